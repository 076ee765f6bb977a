/*
 * Builds one scratch folder per process and points the engine's content lookup at it. The first
 * call of folder(), direct or through write(), does the work.
 */
#include "fuzz/FuzzContent.h"

#include "platform/scene/Content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzzcontent {

const std::string& folder() {
    static const std::string dir = [] {
        fs::path root = fs::temp_directory_path() / ("housegame-fuzz-" + std::to_string(getpid()));
        // Made before the links: a content entry also named "fuzz" then fails to link, and inputs
        // stay in the scratch folder.
        fs::create_directories(root / "fuzz");
        for (const auto& entry : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "content")) {
            std::error_code ec;
            fs::create_directory_symlink(entry.path(), root / entry.path().filename(), ec);
            if (ec) fs::create_symlink(entry.path(), root / entry.path().filename(), ec);
        }
        engine::setContentDir(root.string());
        // The folder goes with the process; libFuzzer ends with exit(), which runs this.
        std::atexit([] {
            std::error_code ec;
            // The path is put together again because atexit takes a plain function, which cannot
            // capture root.
            fs::remove_all(fs::temp_directory_path() / ("housegame-fuzz-" + std::to_string(getpid())), ec);
        });
        return root.string();
    }();
    return dir;
}

std::string write(const std::string& name, std::string_view text) {
    // Truncating lets each input replace the last one of that name.
    std::ofstream out(fs::path(folder()) / "fuzz" / name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    return "fuzz/" + name;
}

}  // namespace fuzzcontent
