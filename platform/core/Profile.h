#pragma once
// Where a frame's time goes, by system, for `game --stats` and the benchmarks. Code marks its
// stretches with a Scope naming its category; a scope inside another charges its time to its own
// category only. Nothing is measured unless a FrameProfile is recording, and then each scope costs
// two clock reads. Also the count of heap allocations, when the executable counts them.
#include <array>
#include <chrono>
#include <cstdint>

namespace engine::profile {

enum class Category { GameLogic, Physics, Navigation, Animation, MeshBuilds, UI, Rendering, Count };
inline constexpr int kCategories = int(Category::Count);
const char* name(Category c);

// One frame's costs in nanoseconds.
using FrameCosts = std::array<uint64_t, kCategories>;

class FrameProfile {
public:
    // Starts charging time to game logic; the frame's costs so far are cleared.
    void beginFrame();
    // Stops charging: the frame's costs are then in costs().
    void endFrame();
    const FrameCosts& costs() const { return costs_; }

    // The profile scopes charge to, or null.
    static FrameProfile* recording() { return active_; }
    static void record(FrameProfile* p) { active_ = p; }

private:
    friend class Scope;
    using Clock = std::chrono::steady_clock;
    void charge(Clock::time_point now) {
        costs_[size_t(current_)] += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count());
        last_ = now;
    }

    inline static FrameProfile* active_ = nullptr;
    FrameCosts costs_{};
    Category current_ = Category::GameLogic;
    Clock::time_point last_{};
    bool inFrame_ = false;
};

class Scope {
public:
    explicit Scope(Category c) {
        FrameProfile* p = FrameProfile::active_;
        if (!p || !p->inFrame_) return;
        profile_ = p;
        p->charge(FrameProfile::Clock::now());
        saved_ = p->current_;
        p->current_ = c;
    }
    ~Scope() {
        if (!profile_) return;
        profile_->charge(FrameProfile::Clock::now());
        profile_->current_ = saved_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    FrameProfile* profile_ = nullptr;
    Category saved_ = Category::GameLogic;
};

// Heap allocations so far in this process, when the executable links the counting allocator
// (the game and the benchmarks do); counted() says whether it does.
uint64_t allocations();
bool allocationsCounted();

}  // namespace engine::profile
