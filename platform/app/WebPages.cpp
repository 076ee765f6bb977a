#ifdef __EMSCRIPTEN__
#include "platform/app/WebPages.h"

#include <emscripten.h>

#include <cstdio>

namespace engine {
namespace {

// noopener: the opened page gets no handle back to the game's page.
EM_JS(int, web_open_page, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w === null ? 0 : 1;
});

}  // namespace

bool openInBrowser(const std::string& url) {
    // With noopener, browsers return null even when the tab opened; only an exception is a refusal.
    web_open_page(url.c_str());
    return true;
}

}  // namespace engine
#endif
