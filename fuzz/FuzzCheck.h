#pragma once
// What every fuzz target asks of a message the game gives for bad data: one line, under 300
// characters, printable (see engine::unclearLine). A message that breaks this aborts the run, so
// the fuzzer keeps the input that drew it.
#include "platform/reflect/JsonText.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzcheck {

inline void message(std::string_view m) {
    if (const char* why = engine::unclearLine(m)) {
        std::fprintf(stderr, "fuzz: a message that is not one clear line (%s, %zu bytes): %.*s\n", why, m.size(),
                     int(m.size() > 2000 ? 2000 : m.size()), m.data());
        std::abort();
    }
}

}  // namespace fuzzcheck
