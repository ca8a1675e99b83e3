#pragma once
#include <cstdio>
#include <cstdlib>

// A broken property aborts, so both libFuzzer and the corpus replay report it as a crash.
#define FUZZ_CHECK(cond)                                                                \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)
