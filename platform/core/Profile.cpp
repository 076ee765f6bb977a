/*
 * Splits a frame's time among categories by charging at every switch. A charge adds the time since
 * last_ to the current category and moves last_ forward, so nested scopes never count a stretch
 * twice. The allocation counters stand apart and are read with relaxed loads.
 */
#include "platform/core/Profile.h"

#include <atomic>

namespace engine::profile {

// Written by the counting allocator (app/CountingAllocator.cpp) where it is linked in.
std::atomic<uint64_t> gAllocationCount{0};
std::atomic<bool> gAllocationsCounted{false};

uint64_t allocations() { return gAllocationCount.load(std::memory_order_relaxed); }
bool allocationsCounted() { return gAllocationsCounted.load(std::memory_order_relaxed); }

const char* name(Category c) {
    switch (c) {
        case Category::GameLogic: return "game logic";
        case Category::Physics: return "physics";
        case Category::Navigation: return "navigation";
        case Category::Animation: return "animation";
        case Category::MeshBuilds: return "mesh builds";
        case Category::UI: return "UI";
        case Category::Rendering: return "rendering";
        case Category::Count: break;
    }
    return "?";
}

void FrameProfile::beginFrame() {
    costs_.fill(0);
    current_ = Category::GameLogic;
    last_ = Clock::now();
    inFrame_ = true;
}

// Charges the stretch still open since the last switch; without a begun frame it does nothing.
void FrameProfile::endFrame() {
    if (!inFrame_) return;
    charge(Clock::now());
    inFrame_ = false;
}

}  // namespace engine::profile
