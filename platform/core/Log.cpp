/*
 * Keeps a bounded list of lines; one equal to the line just before it only raises counts, and so
 * is neither stored nor printed again.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {

void Log::write(Level level, const std::string& text) {
    ++written_;
    if (!lines_.empty() && lines_.back().level == level && lines_.back().text == text) {
        ++lines_.back().repeats;
        return;
    }
    lines_.push_back({level, text});
    if (lines_.size() > kKept) lines_.pop_front();
    if (world_.verbose) std::fprintf(stderr, "%s%s\n", level == Level::Warning ? "warning: " : "", text.c_str());
}

}  // namespace engine
