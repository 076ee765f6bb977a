/*
 * Carries out the game's requests to the application. Quality changes are stored with a revision
 * number, while volume and scene loads are passed on to the audio system and the scene manager. A
 * page request must pass several checks (known name, address, player's tap, time since the last
 * page) before it is recorded and, unless headless, handed to a browser. The launcher processes
 * this starts are collected later, in frame.
 */
#include "platform/app/Application.h"
#include "platform/app/WebPages.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/PlayerAction.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace engine {

bool Application::setQualityLevel(int level, bool applyExpensiveChanges) {
    if (level < 0 || level >= kQualityLevels) return false;
    // Compared before the new values are stored: repeating the current level and flag succeeds
    // without raising the revision, while a changed flag alone raises it.
    if (level != qualityLevel_ || applyExpensiveChanges != expensive_) ++qualityRevision_;
    qualityLevel_ = level;
    expensive_ = applyExpensiveChanges;
    return true;
}

float Application::listenerVolume() const {
    auto* a = world_.findSystem<AudioSystem>();
    return a ? a->listenerVolume() : 1.0f;
}

void Application::setListenerVolume(float v) { world_.system<AudioSystem>().setListenerVolume(v); }

bool Application::loadScene(int number) {
    // Recorded before the load is tried, so a refused request is still remembered; clearing the
    // name leaves only the latest request showing.
    lastSceneNumber_ = number;
    lastSceneName_.clear();
    return world_.system<SceneManager>().load(number);
}

bool Application::loadScene(const std::string& name) {
    lastSceneNumber_ = -1;
    lastSceneName_ = name;
    return world_.system<SceneManager>().load(name);
}

bool Application::acceptableAddress(const std::string& url) {
    std::string rest;
    if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest.size() > 2000) return false;
    // Read as unsigned, so that bytes of UTF-8 text, 0x80 and up, do not turn negative and pass
    // for control characters.
    for (unsigned char ch : url)
        if (ch <= ' ' || ch == 0x7f || ch == '"' || ch == '\'' || ch == '\\' || ch == '`') return false;
    return true;
}

const std::map<std::string, std::string>& Application::pages() {
    if (pagesRead_) return pages_;
    // Set before reading, so a missing or broken file is reported once and not read again on each
    // request.
    pagesRead_ = true;
    const std::string where = "settings/pages.json";
    try {
        Json j = parseJson(readTextFile(contentFile(where)));
        if (!j.is_object()) throw DataError("expected an object of page names and addresses");
        // A bad entry is reported and skipped; the pages after it still open.
        for (auto& [name, url] : j.items()) {
            if (name.rfind("//", 0) == 0) continue;
            if (!url.is_string())
                std::fprintf(stderr, "%s\n", oneLine(where + ": page " + quotedName(name) + ": the address must be a string").c_str());
            else if (!acceptableAddress(url.get<std::string>()))
                std::fprintf(stderr, "%s\n",
                             oneLine(where + ": page " + quotedName(name) +
                                     ": only plain http:// and https:// addresses are accepted")
                                 .c_str());
            else
                pages_[name] = url.get<std::string>();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", oneLine(where + ": " + e.what()).c_str());
    }
    return pages_;
}

bool Application::openPage(const std::string& name) {
    auto& p = pages();
    auto it = p.find(name);
    if (it == p.end()) {
        std::vector<std::string> names;
        for (auto& [n, u] : p) names.push_back(n);
        std::fprintf(stderr, "no page %s in settings/pages.json%s\n", quotedName(name).c_str(), didYouMean(name, names).c_str());
        return false;
    }
    const std::string& url = it->second;
    // Addresses given through setPages have not been checked before this point.
    if (!acceptableAddress(url)) return false;
    // A browser window is the player's to ask for: never from data on its own, and a burst of taps
    // (or a looping animation) cannot open a stack of them.
    if (!PlayerAction::inProgress()) {
        std::fprintf(stderr, "page %s: not opened, pages open only when the player taps for one\n", quotedName(name).c_str());
        return false;
    }
    // The frame clock's real time, so a paused game still counts and a scripted run counts its frames.
    const double now = world_.time().realTime;
    // Refused requests do not restart the wait: after a page opened at 10.0, a tap at 10.5 is
    // refused and one at 11.0 passes.
    if (lastOpened_ && now - *lastOpened_ < 1.0) return false;
    lastOpened_ = now;
    opened_.push_back(url);
    if (headless) return true;
#ifdef __EMSCRIPTEN__
    return openInBrowser(url);
#else
    // No shell: the address reaches the launcher as one argument and is never parsed as a command.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "could not start xdg-open for page %s\n", quotedName(name).c_str());
        return false;
    }
    // Kept so that frame can collect the exit status; until then a finished child stays behind as
    // a zombie process.
    children_.push_back(int(pid));
    return true;
#endif
}

void Application::frame(float) {
    // WNOHANG makes waitpid return 0 at once for a running child; a finished one gives its pid and
    // an error gives -1, and both drop the entry.
    std::erase_if(children_, [](int pid) { return waitpid(pid_t(pid), nullptr, WNOHANG) != 0; });
}

}  // namespace engine
