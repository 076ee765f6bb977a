#include "app/Window.h"

#include <cstdio>

int runWindowed(const Options&) {
    std::fprintf(stderr, "game: windows are not built yet; run with --headless (see --help)\n");
    return 1;
}
