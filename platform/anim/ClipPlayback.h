#pragma once
// The playhead of one clip: its time since the start, and which events are still ahead of it.
// Advancing fires every event it passes, in order, however long the step: at a time scale of 100
// one frame may run a whole clip, or loop a short one many times, and no event is skipped.
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace engine {

class ClipPlayback {
public:
    void start(std::shared_ptr<const AnimationClip> clip, bool loop) {
        clip_ = std::move(clip);
        loop_ = loop;
        time_ = 0;
        cycle_ = 0;
        nextEvent_ = 0;
    }
    void clear() { clip_.reset(); }

    const AnimationClip* clip() const { return clip_.get(); }
    bool loop() const { return loop_; }
    // Seconds of clip time since the start, not wrapped.
    double time() const { return time_; }
    double length() const { return clip_ ? clip_->length : 0.0; }
    // Time / length: 1 at the end of the first pass. A clip of no length counts as finished.
    double normalizedTime() const { return length() > 0 ? time_ / length() : 1.0; }
    // The clip time to sample: wrapped when looping, held at the end otherwise.
    float sampleTime() const {
        double len = length();
        if (len <= 0) return 0;
        if (!loop_) return float(std::min(time_, len));
        double t = std::fmod(time_, len);
        return float(t < 0 ? t + len : t);
    }
    bool finished() const { return !loop_ && time_ >= length(); }

    // Advances by dt seconds of clip time. `fire` is called for each event passed (time in
    // (previous, new], and those at 0 on the first advance) and returns false when the owner has
    // restarted or stopped this playback, which ends the advance at once. A template rather than
    // a std::function, which would allocate for the callers' captures every frame.
    template <class Fire>
    bool advance(double dt, Fire&& fire) {
        if (!clip_) return true;
        auto keep = clip_;  // an event may replace the clip
        const auto& events = keep->events;
        double len = keep->length;
        double target = time_ + (dt > 0 ? dt : 0);
        // Guards a clip of tiny length in an enormous step from looping without end.
        for (int wraps = 0; wraps < 100000; ++wraps) {
            double base = double(cycle_) * len;
            double cycleEnd = loop_ && len > 0 ? base + len : std::numeric_limits<double>::infinity();
            double limit = std::min(target, cycleEnd);
            while (nextEvent_ < events.size() && base + events[nextEvent_].time <= limit + 1e-9) {
                const auto& ev = events[nextEvent_++];
                time_ = std::max(time_, std::min(target, base + double(ev.time)));
                if (!fire(ev)) return false;
            }
            if (loop_ && len > 0 && target >= cycleEnd) {
                ++cycle_;
                nextEvent_ = 0;
                continue;
            }
            break;
        }
        time_ = target;
        return true;
    }

private:
    std::shared_ptr<const AnimationClip> clip_;
    bool loop_ = false;
    double time_ = 0;
    uint64_t cycle_ = 0;
    size_t nextEvent_ = 0;
};

}  // namespace engine
