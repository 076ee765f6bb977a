#pragma once
// Pages in the browser build: a new tab of the browser the game runs in, not a launcher.
#ifdef __EMSCRIPTEN__
#include <string>

namespace engine {
// False when the browser refused (a blocked pop-up); the caller has checked the address.
bool openInBrowser(const std::string& url);
}  // namespace engine
#endif
