#pragma once
// What every fuzz target asks of a message the game gives for bad data: one line, under 300
// characters, printable (no control bytes, no invalid UTF-8). A message that breaks this aborts
// the run, so the fuzzer keeps the input that drew it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzcheck {

inline bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

inline void message(std::string_view m) {
    bool control = false;
    for (unsigned char c : m) control |= c < 0x20 || c == 0x7f;
    if (m.empty() || m.size() >= 300 || control || !validUtf8(m)) {
        std::fprintf(stderr, "fuzz: a message that is not one clear line (%zu bytes): %.*s\n", m.size(),
                     int(m.size() > 2000 ? 2000 : m.size()), m.data());
        std::abort();
    }
}

}  // namespace fuzzcheck
