// Included first in every source of the browser build. The C++ library of this emscripten lacks
// a few C++20 pieces the game uses; they are supplied here in their standard form.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// The shortest text that reads back to the same value, as the standard's to_chars gives.
template <class F>
    requires is_floating_point_v<F>
to_chars_result to_chars(char* first, char* last, F value) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (F(std::strtod(buf, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, size_t(n));
    return {first + n, errc{}};
}
#endif

}  // namespace std
#endif
