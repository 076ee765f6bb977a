/*
 * Locates the content folder, turns paths written in data into files below it, and reads files
 * whole. contentFile judges the path by its text before joining it to contentDir, so a refused
 * path never reaches the disk. Failures are thrown as DataError, and callers add the context they
 * know.
 */
#include "platform/scene/Content.h"

#include "platform/reflect/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string& contentOverride() {
    static std::string dir;
    return dir;
}
}  // namespace

// The environment is read again on each call without an override, and the result is stored in one
// static string, so a later call may change the text behind a reference returned earlier.
const std::string& contentDir() {
    static std::string fallback;
    if (!contentOverride().empty()) return contentOverride();
    if (const char* env = std::getenv("GAME_CONTENT"); env && *env)
        fallback = env;
    else
        fallback = std::string(GAME_SOURCE_DIR) + "/content";
    return fallback;
}

void setContentDir(std::string dir) { contentOverride() = std::move(dir); }

std::string contentFile(const std::string& contentPath) {
    if (contentPath.empty()) throw DataError("empty content path");
    if (contentPath.find('\0') != std::string::npos) throw DataError("content path contains a NUL byte");
    fs::path p(contentPath);
    if (p.is_absolute() || contentPath.front() == '/' || contentPath.front() == '\\')
        throw DataError("content path '" + contentPath + "' is absolute; write it relative to the content folder");
    // Whole segments are compared: "a..b/c" passes, while "a/../b" is refused even though it would
    // end inside the folder.
    for (const auto& part : p)
        if (part == "..")
            throw DataError("content path '" + contentPath + "' leaves the content folder ('..' is not allowed)");
    if (contentPath.find('\\') != std::string::npos)
        throw DataError("content path '" + contentPath + "' uses '\\'; separate folders with '/'");
    // Normalizing gives "templates/./door.json" and "templates/door.json" the same result, which
    // lets the loader use it as a cache key.
    return (fs::path(contentDir()) / p).lexically_normal().string();
}

std::string displayPath(const std::string& filePath) {
    std::error_code ec;
    fs::path abs = fs::absolute(filePath, ec).lexically_normal();
    fs::path cwd = fs::current_path(ec);
    if (ec) return filePath;
    fs::path rel = abs.lexically_relative(cwd);
    // From /work, /work/content/a.json becomes content/a.json; from /work/app the relative form
    // would begin with "..", so the path is returned as given.
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
    return filePath;
}

std::string readTextFile(const std::string& filePath) {
    std::error_code ec;
    if (fs::is_directory(filePath, ec)) throw DataError("it is a folder, not a file");
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw DataError(fs::exists(filePath, ec) ? "cannot read the file" : "no such file");
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw DataError("cannot read the file");
    return s.str();
}

}  // namespace engine
