#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a reader that the fuzzer must not be able to break. A failure aborts, which
// libFuzzer records as a crash and keeps the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
