#pragma once
// `game --stats`: what each frame of the run cost, by system, and how many heap allocations it
// made (and, with a window, how many draw calls and triangles it drew), printed after the run as
// the median, the 99th percentile and the worst frame.
#include "platform/core/Profile.h"

#include <cstdint>
#include <ostream>
#include <vector>

class FrameStats {
public:
    // Room for the frames to come, so that keeping the figures allocates nothing during the run.
    explicit FrameStats(int expectedFrames);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    void beginFrame();
    // Rendering is counted from the scopes; draws and triangles are the renderer's, -1 headless.
    void endFrame(int drawCalls = -1, int64_t triangles = -1);

    void print(std::ostream& out) const;

    struct Frame {
        engine::profile::FrameCosts costs;
        uint64_t allocations;
        int drawCalls;
        int64_t triangles;
    };

private:
    engine::profile::FrameProfile profile_;
    std::vector<Frame> frames_;
    uint64_t allocationsAtBegin_ = 0;
};
