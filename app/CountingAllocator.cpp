// Replaces the global allocation functions with ones that count, so that `game --stats` and the
// benchmarks can tell how many heap allocations a frame makes. Linked into those executables only.
#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::profile {
extern std::atomic<uint64_t> gAllocationCount;
extern std::atomic<bool> gAllocationsCounted;
}  // namespace engine::profile

namespace {
// Set by static initialization, so linking this code in is enough to mark the count as live.
const bool counting = [] {
    engine::profile::gAllocationsCounted.store(true);
    return true;
}();

// Counts the request before malloc runs, so a failed one is counted too. Relaxed order is enough
// because the total guards no other data.
void* counted(std::size_t size) {
    engine::profile::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure and throw; asking for
    // one byte avoids that.
    return std::malloc(size ? size : 1);
}

void* countedAligned(std::size_t size, std::align_val_t align) {
    engine::profile::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = std::size_t(align);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 give 35 / 16 * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand malloc's null straight to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = countedAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = countedAligned(size, align)) return p;
    throw std::bad_alloc();
}
// free takes blocks from both malloc and aligned_alloc, so every delete form can ignore its size
// and alignment. These must stay paired with the operators above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
