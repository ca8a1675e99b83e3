// A whole-process allocation counter for measurements, loaded with LD_PRELOAD: every malloc,
// calloc, realloc, aligned allocation and operator new is counted, and each is put down to
// the program ("ours": the nearest caller outside the C and C++ runtime is in the executable)
// or to a library. The program reads the counts through fw_alloc_counts when it finds it.
//   cc -shared -fPIC -O2 -o libfw_alloccount.so tools/perf/alloccount.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static volatile unsigned long long all_count, our_count;
static uintptr_t exe_begin, exe_end;
static __thread int inside;

static int first_object(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* p = &info->dlpi_phdr[i];
        if (p->p_type != PT_LOAD || !(p->p_flags & PF_X)) continue;
        const uintptr_t b = info->dlpi_addr + p->p_vaddr, e = b + p->p_memsz;
        if (!exe_begin || b < exe_begin) exe_begin = b;
        if (e > exe_end) exe_end = e;
    }
    return 1;  // the main program comes first
}

static int runtime(void* address) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname) return 0;
    return strstr(info.dli_fname, "libstdc++") || strstr(info.dli_fname, "libc.so") ||
           strstr(info.dli_fname, "alloccount");
}

static void count(void) {
    __atomic_add_fetch(&all_count, 1, __ATOMIC_RELAXED);
    if (inside) return;
    inside = 1;
    if (!exe_end) dl_iterate_phdr(first_object, NULL);
    void* frames[8];
    const int n = backtrace(frames, 8);
    for (int i = 1; i < n; ++i) {
        const uintptr_t a = (uintptr_t)frames[i];
        if (a >= exe_begin && a < exe_end) {
            __atomic_add_fetch(&our_count, 1, __ATOMIC_RELAXED);
            break;
        }
        if (!runtime(frames[i])) break;
    }
    inside = 0;
}

void fw_alloc_counts(unsigned long long* ours, unsigned long long* all) {
    *ours = __atomic_load_n(&our_count, __ATOMIC_RELAXED);
    *all = __atomic_load_n(&all_count, __ATOMIC_RELAXED);
}

void* malloc(size_t n) {
    if (!inside) count();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    if (!inside) count();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    if (!inside) count();
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    if (!inside) count();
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
