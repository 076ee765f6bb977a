// Preference values: the input is taken as a store file as it lies on disk. What opens is read,
// a few values written, committed and read back from a second open; a store that is refused
// must stay as it was, with nothing created beside it.
#include "fuzz/FuzzCheck.h"

#include "platform/prefs/Prefs.h"
#include "platform/reflect/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Floats compare bit for bit, as the store does: a NaN read back is the same NaN.
bool same(const engine::Prefs::Values& a, const engine::Prefs::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.index() != j->second.index()) return false;
        if (const float* f = std::get_if<float>(&i->second)) {
            if (std::memcmp(f, &std::get<float>(j->second), sizeof(float)) != 0 && !(std::isnan(*f) && std::isnan(std::get<float>(j->second))))
                return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("housegame-fuzz-prefs-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    fs::path file = dir / "prefs.db";
    for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + side);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    std::string problem;
    engine::Prefs::Values before;
    {
        auto store = engine::openPrefs(file.string(), &problem);
        if (!problem.empty()) {
            fuzzcheck::message(problem);
            if (readAll(file) != bytes) {
                std::fprintf(stderr, "fuzz: a refused store was changed\n");
                std::abort();
            }
            for (const char* side : {"-wal", "-shm", "-journal"})
                if (fs::exists(file.string() + side)) {
                    std::fprintf(stderr, "fuzz: a refused store gained %s\n", side);
                    std::abort();
                }
            return 0;
        }
        // What the game writes: a counter, a flag string, a slider; keys and text from the input.
        store->setInt("Coins", store->getInt("Coins") + 1);
        store->setString(bytes.substr(0, 16), bytes.substr(std::min<size_t>(16, size), 64));
        store->setFloat("distanceSlider", float(size));
        store->commit();
        before = store->values();
    }
    auto again = engine::openPrefs(file.string(), &problem);
    if (!problem.empty()) fuzzcheck::message(problem);
    if (problem.empty() && !same(again->values(), before)) {
        std::fprintf(stderr, "fuzz: a committed value did not come back (%zu values written, %zu read)\n", before.size(),
                     again->values().size());
        for (auto& [k, v] : before)
            if (!again->values().count(k)) std::fprintf(stderr, "fuzz: missing %s\n", engine::oneLine(k).c_str());
        std::abort();
    }
    return 0;
}
