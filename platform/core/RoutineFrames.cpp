// Coroutine frames kept on free lists by size, so that starting a routine in a steady game takes
// no heap allocation once a routine of that size has run before. A frame is at most a few hundred
// bytes (the routine's locals and its promise); the lists grow to the most routines ever alive at
// once and are kept for the life of the process (a routine may end during static destruction,
// after any thread-exit release would have run).
//
// Under AddressSanitizer frames go straight to the heap, so that a frame used after its routine
// ended is still reported.
#include "platform/core/Routine.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_POOL_ROUTINE_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_POOL_ROUTINE_FRAMES 0
#endif
#endif
#ifndef GAME_POOL_ROUTINE_FRAMES
#define GAME_POOL_ROUTINE_FRAMES 1
#endif

namespace engine {

namespace {

#if GAME_POOL_ROUTINE_FRAMES
// Sizes are rounded up to the grain; frames larger than the last class are not kept.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::array<FreeFrame*, kClasses> heads{};
};

thread_local FramePool pool;

// The class of a size, or kClasses when it is too large to keep.
std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
#endif

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
#if GAME_POOL_ROUTINE_FRAMES
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = pool.heads[c]) {
        pool.heads[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kGrain);
#else
    return ::operator new(size);
#endif
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if GAME_POOL_ROUTINE_FRAMES
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.heads[c];
    pool.heads[c] = f;
#else
    ::operator delete(frame);
#endif
}

}  // namespace engine
