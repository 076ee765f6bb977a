#include "platform/prefs/Prefs.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Floats compare by their bits: a NaN written twice is unchanged, and 0 and -0 are different
// values to store.
bool sameValue(const Prefs::Value& a, const Prefs::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

template <typename T>
const T* find(const Prefs::Values& cache, std::string_view key) {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

Prefs::Prefs(Values initial) : cache(std::move(initial)) {}

std::string Prefs::getString(std::string_view key) const {
    const std::string* v = find<std::string>(cache, key);
    return v ? *v : std::string();
}

int32_t Prefs::getInt(std::string_view key) const {
    const int32_t* v = find<int32_t>(cache, key);
    return v ? *v : 0;
}

float Prefs::getFloat(std::string_view key) const {
    const float* v = find<float>(cache, key);
    return v ? *v : 0.0f;
}

bool Prefs::has(std::string_view key) const { return cache.find(key) != cache.end(); }

void Prefs::setString(std::string_view key, std::string_view value) {
    // Checked before building a Value so that rewriting the same text every frame allocates nothing.
    if (const std::string* v = find<std::string>(cache, key); v && *v == value) return;
    put(key, Value(std::in_place_type<std::string>, value));
}

void Prefs::setInt(std::string_view key, int32_t value) { put(key, Value(value)); }

void Prefs::setFloat(std::string_view key, float value) { put(key, Value(value)); }

void Prefs::put(std::string_view key, Value value) {
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        cache.emplace(std::string(key), std::move(value));
    }
    if (dirtyKeys.find(key) == dirtyKeys.end()) dirtyKeys.emplace(key);
    ++changeCount;
}

std::string defaultPrefsPath() {
    namespace fs = std::filesystem;
    fs::path folder;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        folder = fs::path(xdg) / "housegame";
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = fs::path(home) / ".local" / "share" / "housegame";
    else
        return "prefs.db";
    // A failure here shows up when the store is opened, with the file's name in the message.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / "prefs.db").string();
}

}  // namespace engine
