/*
 * Picks a scene by name, list number or file path and puts it into the world. The name and number
 * routes go through a scene list that is read on first use, while a path skips the list. Each
 * route ends in one request step, which loads at once or, during a frame, queues the load for the
 * frame's end. Failures leave one line in lastError_.
 */
#include "platform/scene/SceneManager.h"

#include "platform/nav/NavSystem.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace engine {

const std::vector<SceneManager::Entry>& SceneManager::list() {
    if (listRead_) return list_;
    // Set before the read, so a failed read is remembered too: later calls get the empty list and
    // the same listError_ without opening the file again.
    listRead_ = true;
    list_.clear();
    listError_.clear();
    std::string file;
    try {
        file = contentFile("scenes/list.json");
        Json doc = Json::parse(readTextFile(file));
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
            throw DataError("expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        for (size_t i = 0; i < doc["scenes"].size(); ++i) {
            const Json& e = doc["scenes"][i];
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
                throw DataError("scene " + std::to_string(i) + ": needs a \"name\"");
            // Without a "file" field, the name gives the path: "intro" becomes
            // "scenes/intro.json".
            Entry entry{e["name"].get<std::string>(), "scenes/" + e["name"].get<std::string>() + ".json"};
            if (e.contains("file")) {
                if (!e["file"].is_string()) throw DataError("scene " + entry.name + ": \"file\" must be a content path");
                entry.file = e["file"].get<std::string>();
            }
            contentFile(entry.file);  // refuse a path that leaves the content folder now
            list_.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        // One bad entry refuses the whole list, including the good entries before it.
        list_.clear();
        std::string what = e.what();
        // Drops the JSON library's bracketed exception id, so "[json.exception.type_error.302]
        // text" becomes "bad JSON: text".
        if (auto close = what.find("] "); what.rfind("[json", 0) == 0 && close != std::string::npos)
            what = "bad JSON: " + what.substr(close + 2);
        // file is still empty if contentFile itself threw, hence the fixed name.
        listError_ = "scene list " + (file.empty() ? std::string("scenes/list.json") : displayPath(file)) + ": " + what;
    }
    return list_;
}

// The first entry wins if a name occurs twice; -1 also comes back when the list could not be read.
int SceneManager::numberOf(const std::string& name) {
    const auto& l = list();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].name == name) return int(i);
    return -1;
}

bool SceneManager::fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool SceneManager::load(const std::string& name) {
    int n = numberOf(name);
    if (n < 0) {
        // A broken list makes each name unknown, so its own error is reported first.
        if (!listError_.empty()) return fail(listError_);
        std::vector<std::string> names;
        for (auto& e : list_) names.push_back(e.name);
        std::string listed;
        for (auto& each : names) listed += (listed.empty() ? "" : ", ") + each;
        return fail("no scene '" + name + "' in the scene list" + didYouMean(name, names) + "; the list has " +
                    (listed.empty() ? "no scenes" : listed) + " (or give a path to a .json file)");
    }
    return load(n);
}

bool SceneManager::load(int number) {
    const auto& l = list();
    if (!listError_.empty()) return fail(listError_);
    if (number < 0 || size_t(number) >= l.size())
        return fail("no scene number " + std::to_string(number) + " (the list has " + std::to_string(l.size()) + ")");
    Current target{l[size_t(number)].name, number, {}};
    try {
        target.file = contentFile(l[size_t(number)].file);
    } catch (const DataError& e) {
        return fail(e.what());
    }
    return request(std::move(target));
}

bool SceneManager::loadPath(const std::string& filePath) {
    // "maps/x.json" gives the name "x"; -1 marks a scene loaded without a list number.
    Current target{std::filesystem::path(filePath).stem().string(), -1, filePath};
    return request(std::move(target));
}

// During a frame, true means only that the load is queued; a later failure goes to onError or, if
// that is unset, to stderr.
bool SceneManager::request(Current target) {
    lastError_.clear();
    if (!world_.inFrame()) return loadNow(target);
    // target is copied because the parameter is gone when the callback runs.
    world_.atEndOfFrame([this, target] {
        if (!loadNow(target)) {
            if (onError)
                onError(lastError_);
            else
                std::fprintf(stderr, "%s\n", lastError_.c_str());
        }
    });
    return true;
}

bool SceneManager::loadNow(const Current& target) {
    auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!loadScene(world_, target.file, &error)) {
        // A failed load leaves the world empty, so no scene may remain current.
        current_ = Current{};
        return fail(error);
    }
    current_ = target;
    // Baked here so that the load line's time includes it.
    bakeNavigation(world_);
    if (world_.verbose) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        size_t objects = 0;
        world_.forEachObject([&](SceneObject&) { ++objects; });
        std::fprintf(stderr, "loaded scene %s (%s): %zu objects in %.1f ms\n", target.name.c_str(),
                     displayPath(target.file).c_str(), objects, ms);
    }
    return true;
}

}  // namespace engine
