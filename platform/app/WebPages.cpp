#ifdef __EMSCRIPTEN__
#include "platform/app/WebPages.h"

#include <emscripten.h>

#include <cstdio>

namespace engine {
namespace {

// noopener: the opened page gets no handle back to the game's page (and window.open then
// returns null whether or not the tab opened, so there is nothing to report back).
EM_JS(void, web_open_page, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});

}  // namespace

bool openInBrowser(const std::string& url) {
    web_open_page(url.c_str());
    return true;
}

}  // namespace engine
#endif
