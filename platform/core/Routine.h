#pragma once
// Routines: C++20 coroutines that wait on game time.
//
//   Routine Blink() {
//       for (;;) { light->setEnabled(!light->enabled()); co_await waitSeconds(0.5f); }
//   }
//   startRoutine(Blink());
//
// A routine runs at once up to its first wait. Waits count game time, so a time scale of 0
// holds them and 10 runs them ten times faster; `co_await nextFrame()` resumes on the next frame.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

struct RoutineClock {
    double time = 0;       // game time, seconds
    uint64_t frame = 0;    // frames run so far
};

class Routine {
public:
    struct promise_type {
        enum class Wait { Running, Seconds, Frame, Done };
        const RoutineClock* clock = nullptr;
        Wait wait = Wait::Running;
        double wakeAt = 0;
        uint64_t wakeFrame = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            wait = Wait::Done;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Frames are reused (RoutineFrames.cpp): a strand's timers and a cooldown start every few
        // seconds in a steady game, and a frame taken from the heap each time would be the only
        // allocation of those frames.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Routine::promise_type::Wait::Seconds;
        p.wakeAt = (p.clock ? p.clock->time : 0.0) + double(seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Routine::promise_type::Wait::Frame;
        p.wakeFrame = (p.clock ? p.clock->frame : 0) + 1;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }

}  // namespace engine
