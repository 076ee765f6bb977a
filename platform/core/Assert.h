#pragma once
// Checks of the engine's own invariants: a broken one is a bug of the code, never of data (data
// gets a message and goes on). They are on in Debug and sanitizer builds (GAME_ASSERTS) and cost
// nothing in release builds; a failing one names the place and the rule, then aborts.
#include <cstdio>
#include <cstdlib>

#ifdef GAME_ASSERTS
#define ENGINE_ASSERT(condition, rule)                                                                      \
    do {                                                                                                    \
        if (!(condition)) {                                                                                 \
            std::fprintf(stderr, "%s:%d: engine check failed: %s (%s)\n", __FILE__, __LINE__, rule, #condition); \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (0)
#else
#define ENGINE_ASSERT(condition, rule) ((void)sizeof(!(condition)))
#endif
