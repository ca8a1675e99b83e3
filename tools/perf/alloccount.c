// A whole-process allocation counter for measurements, loaded with LD_PRELOAD: every malloc,
// calloc, realloc, aligned allocation and operator new is counted, and each is put down to
// the program ("ours": the nearest caller outside the C and C++ runtime is in the executable)
// or to a library. The program reads the counts through fw_alloc_counts when it finds it.
//   cc -shared -fPIC -O2 -o libfw_alloccount.so tools/perf/alloccount.c -ldl
// With FW_ALLOC_TRACE=FILE every allocation of ours is also written to FILE.PID with its size,
// thread and backtrace, and the program marks each frame's start there (fw_alloc_frame), so
// tools/perf/alloc-trace can tell which frames allocate and from where. FW_ALLOC_TRACE_LIBS=1
// writes the libraries' allocations there too (marked "lib"). FW_ALLOC_MAIN_ONLY=1 counts only
// the thread that marks frames (the main thread) once it has marked one: the frames' own
// allocations, without the loaders' and workers' beside them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sched.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static volatile unsigned long long all_count, our_count;
static uintptr_t exe_begin, exe_end;
static __thread int inside;
static __thread int marks_frames;
static int main_only = -1;  // -1: not looked at yet
static volatile int frames_marked;
static int trace_fd = -2;  // -2: not looked at yet, -1: off
static int trace_libs;
static int trace_lock;

// Plain calls only: nothing here may allocate.
static void put(const char* text) {
    size_t n = strlen(text);
    while (n) {
        const ssize_t w = write(trace_fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= (size_t)w;
    }
}

// Writes v's digits before end (a 0 goes at end) and returns where they start.
static char* decimal(unsigned long long v, char* end) {
    *end = 0;
    do {
        *--end = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    return end;
}

static void put_number(const char* before, unsigned long long v) {
    char digits[24];
    put(before);
    put(decimal(v, digits + sizeof digits - 1));
}

static int tracing(void) {
    if (trace_fd == -2) {
        // One file a process (FILE.PID): a preload reaches the wrappers' children too.
        const char* file = getenv("FW_ALLOC_TRACE");
        char name[4096];
        const size_t n = file ? strlen(file) : 0;
        trace_fd = -1;
        if (n == 0 || n + 24 > sizeof name) return 0;
        char digits[24];
        memcpy(name, file, n);
        name[n] = '.';
        strcpy(name + n + 1, decimal((unsigned long long)getpid(), digits + sizeof digits - 1));
        trace_fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const char* libs = getenv("FW_ALLOC_TRACE_LIBS");
        trace_libs = libs && libs[0] == '1';
    }
    return trace_fd >= 0;
}

static void lock(void) {
    while (__atomic_exchange_n(&trace_lock, 1, __ATOMIC_ACQUIRE))
        ;
}
// For a library's allocation, which may come with the loader's lock held (dlopen) while the
// thread writing a record waits on it to name its frames: after a while the record is dropped.
static int lock_or_give_up(void) {
    for (int i = 0; i < 20000; ++i) {
        if (!__atomic_exchange_n(&trace_lock, 1, __ATOMIC_ACQUIRE)) return 1;
        sched_yield();
    }
    return 0;
}
static void unlock(void) {
    __atomic_store_n(&trace_lock, 0, __ATOMIC_RELEASE);
}

static void trace(size_t size, int ours) {
    void* frames[40];
    const int n = backtrace(frames, 40);
    if (ours)
        lock();
    else if (!lock_or_give_up())
        return;
    put_number("alloc ", ours ? our_count : all_count);
    put_number(" size ", size);
    put_number(" thread ", (unsigned long long)syscall(SYS_gettid));
    put(ours ? "\n" : " lib\n");
    backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, trace_fd);
    unlock();
}

void fw_alloc_frame(unsigned long long frame) {
    marks_frames = 1;
    frames_marked = 1;
    if (inside || !tracing()) return;
    inside = 1;
    lock();
    put_number("frame ", frame);
    put("\n");
    unlock();
    inside = 0;
}

// Executable address ranges of the program and of the C and C++ runtime (and this counter),
// gathered once: dladdr, which reads through a library's whole symbol table, would cost tens of
// microseconds an allocation and make every frame that allocates look slower than it is.
#define MAX_RUNTIME_RANGES 32
static uintptr_t runtime_begin[MAX_RUNTIME_RANGES], runtime_end[MAX_RUNTIME_RANGES];
static int runtime_ranges;
static int looked;

static int is_runtime_name(const char* name) {
    return name && (strstr(name, "libstdc++") || strstr(name, "libc.so") || strstr(name, "alloccount"));
}

static int note_object(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    int* index = data;
    const int main_program = (*index)++ == 0;  // the main program comes first
    const int runtime_object = is_runtime_name(info->dlpi_name);
    if (!main_program && !runtime_object) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* p = &info->dlpi_phdr[i];
        if (p->p_type != PT_LOAD || !(p->p_flags & PF_X)) continue;
        const uintptr_t b = info->dlpi_addr + p->p_vaddr, e = b + p->p_memsz;
        if (main_program) {
            if (!exe_begin || b < exe_begin) exe_begin = b;
            if (e > exe_end) exe_end = e;
        } else if (runtime_ranges < MAX_RUNTIME_RANGES) {
            runtime_begin[runtime_ranges] = b;
            runtime_end[runtime_ranges++] = e;
        }
    }
    return 0;
}

static int runtime(void* address) {
    const uintptr_t a = (uintptr_t)address;
    for (int i = 0; i < runtime_ranges; ++i)
        if (a >= runtime_begin[i] && a < runtime_end[i]) return 1;
    return 0;
}

// Walks the stack from the allocation's caller outwards to the nearest frame outside the
// runtime, and stops there: 1 when it is in the program.
struct walk {
    int frames, ours, decided;
};

static _Unwind_Reason_Code step(struct _Unwind_Context* context, void* data) {
    struct walk* w = data;
    if (w->frames++ == 0) return _URC_NO_REASON;  // this counter's own frame
    const uintptr_t a = (uintptr_t)_Unwind_GetIP(context);
    if (a >= exe_begin && a < exe_end) {
        w->ours = 1;
        w->decided = 1;
    } else if (!runtime((void*)a)) {
        w->decided = 1;
    }
    return w->decided || w->frames >= 8 ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// `caller`: the allocation's return address. Most callers decide at once (the program itself,
// or a library that is not the runtime); only one inside the runtime (operator new, strdup)
// needs the stack walked.
static void count(size_t size, void* caller) {
    if (main_only < 0) {
        const char* only = getenv("FW_ALLOC_MAIN_ONLY");
        main_only = only && only[0] == '1';
    }
    if (main_only && frames_marked && !marks_frames) return;
    __atomic_add_fetch(&all_count, 1, __ATOMIC_RELAXED);
    if (inside) return;
    inside = 1;
    if (!looked) {
        int index = 0;
        dl_iterate_phdr(note_object, &index);
        looked = 1;
    }
    const uintptr_t a = (uintptr_t)caller;
    int ours = a >= exe_begin && a < exe_end;
    if (!ours && runtime(caller)) {
        struct walk w = {0, 0, 0};
        _Unwind_Backtrace(step, &w);
        ours = w.ours;
    }
    if (ours) __atomic_add_fetch(&our_count, 1, __ATOMIC_RELAXED);
    if (tracing() && (ours || trace_libs)) trace(size, ours);
    inside = 0;
}

void fw_alloc_counts(unsigned long long* ours, unsigned long long* all) {
    *ours = __atomic_load_n(&our_count, __ATOMIC_RELAXED);
    *all = __atomic_load_n(&all_count, __ATOMIC_RELAXED);
}

void* malloc(size_t n) {
    if (!inside) count(n, __builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    if (!inside) count(a * b, __builtin_return_address(0));
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    if (!inside) count(n, __builtin_return_address(0));
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    if (!inside) count(n, __builtin_return_address(0));
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    return memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (!p) return 12;
    *out = p;
    return 0;
}
