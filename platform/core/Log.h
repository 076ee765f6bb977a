#pragma once
// The engine's log: diagnostic lines from components. Lines are kept (the last kKept of them) so
// tests and tools can read them; verbose runs also print them on stderr. A component that writes
// the same line every frame would drown a terminal, so a line repeated without change is printed
// once and counted, not printed again.
#include "platform/core/World.h"

#include <cstddef>
#include <deque>
#include <string>

namespace engine {

class Log : public WorldSystem {
public:
    explicit Log(World& w) : world_(w) {}

    static constexpr size_t kKept = 256;

    enum class Level { Info, Warning };
    struct Line {
        Level level;
        std::string text;
        int repeats = 1;  // how many times in a row it was written
    };

    void info(const std::string& text) { write(Level::Info, text); }
    void warning(const std::string& text) { write(Level::Warning, text); }

    const std::deque<Line>& lines() const { return lines_; }
    // Every line written so far, repeats included.
    size_t written() const { return written_; }

private:
    void write(Level level, const std::string& text);
    World& world_;
    std::deque<Line> lines_;
    size_t written_ = 0;
};

inline Log& logger(World& w) { return w.system<Log>(); }

}  // namespace engine
