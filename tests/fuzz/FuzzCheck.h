#pragma once
// Shared by the fuzz targets: one-time quiet set-up, and an invariant check that stops the
// run with a message the fuzzer keeps next to the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "engine/Debug.h"

#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace FuzzCheck {
inline void QuietOnce() {
    static bool done = [] {
        Debug::SetQuiet(true);
        return true;
    }();
    (void)done;
}
}  // namespace FuzzCheck
