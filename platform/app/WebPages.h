#pragma once
// Pages in the browser build: a new tab of the browser the game runs in, not a launcher.
#ifdef __EMSCRIPTEN__
#include <string>

namespace engine {
// The caller has checked the address; a blocked pop-up is the browser's to show.
bool openInBrowser(const std::string& url);
}  // namespace engine
#endif
