/*
 * Gathers one record per frame and turns the records into a table once the run is over. System
 * costs come from a profile that the constructor installs as the recording one, while allocations
 * are the difference between two readings of a running counter. Each beginFrame must be matched by
 * an endFrame, which stores the record. Printing sorts a copy of each figure, so the records keep
 * their order.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <string>

using engine::profile::Category;
using engine::profile::FrameProfile;

FrameStats::FrameStats(int expectedFrames) {
    // A negative count is taken as 0, and one spare place is added. A run longer than expected
    // still works, but the vector then grows.
    frames_.reserve(size_t(std::max(expectedFrames, 0)) + 1);
    FrameProfile::record(&profile_);
}

FrameStats::~FrameStats() {
    // Another recorder may have been installed since, and that one must stay. If it is still ours,
    // leaving it would keep a pointer to a dead object.
    if (FrameProfile::recording() == &profile_) FrameProfile::record(nullptr);
}

void FrameStats::beginFrame() {
    allocationsAtBegin_ = engine::profile::allocations();
    profile_.beginFrame();
}

void FrameStats::endFrame(int drawCalls, int64_t triangles) {
    profile_.endFrame();
    // Read before push_back, so that any growth of frames_ is not charged to the frame being
    // stored.
    const uint64_t allocations = engine::profile::allocations() - allocationsAtBegin_;
    frames_.push_back({profile_.costs(), allocations, drawCalls, triangles});
}

namespace {

// Nearest-rank percentile of a sorted list.
template <class T>
T percentile(const std::vector<T>& sorted, double p) {
    if (sorted.empty()) return T{};
    // Adding 0.999999 and cutting off rounds a fraction up but leaves a whole rank alone: p50 of 5
    // values is 2.5, so rank 3; p99 of 200 is rank 198.
    size_t rank = size_t(p / 100.0 * double(sorted.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

// Picks one figure out of every frame and sorts it ascending, which percentile() and the back()
// calls for the maximum rely on.
template <class F>
auto column(const std::vector<FrameStats::Frame>& frames, F&& f) {
    std::vector<decltype(f(frames.front()))> values;
    values.reserve(frames.size());
    for (auto& fr : frames) values.push_back(f(fr));
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

void FrameStats::print(std::ostream& out) const {
    char line[160];
    std::snprintf(line, sizeof line, "frame statistics over %zu frames\n", frames_.size());
    out << line;
    // Must come before the rows: they call back(), which is undefined on an empty vector.
    if (frames_.empty()) return;
    std::snprintf(line, sizeof line, "  %-22s %10s %10s %10s\n", "cost per frame, us", "p50", "p99", "max");
    out << line;
    auto row = [&](const char* label, std::vector<uint64_t> ns) {
        std::snprintf(line, sizeof line, "  %-22s %10.1f %10.1f %10.1f\n", label, double(percentile(ns, 50)) / 1000.0,
                      double(percentile(ns, 99)) / 1000.0, double(ns.back()) / 1000.0);
        out << line;
    };
    for (int c = 0; c < engine::profile::kCategories; ++c)
        row(engine::profile::name(Category(c)), column(frames_, [c](const Frame& f) { return f.costs[size_t(c)]; }));
    // Costs are summed within each frame before sorting, so this p99 is that of real frames, not
    // the sum of the p99s above.
    row("whole frame", column(frames_, [](const Frame& f) {
            uint64_t sum = 0;
            for (uint64_t v : f.costs) sum += v;
            return sum;
        }));
    auto countRow = [&](const char* label, auto values) {
        std::snprintf(line, sizeof line, "  %-22s %10lld %10lld %10lld\n", label, (long long)percentile(values, 50),
                      (long long)percentile(values, 99), (long long)values.back());
        out << line;
    };
    if (engine::profile::allocationsCounted())
        countRow("allocations per frame", column(frames_, [](const Frame& f) { return int64_t(f.allocations); }));
    else
        out << "  allocations per frame: not counted in this build\n";
    // The first frame decides for the whole run: a draw count of -1 there leaves both rows out.
    if (frames_.front().drawCalls >= 0) {
        countRow("draw calls per frame", column(frames_, [](const Frame& f) { return int64_t(f.drawCalls); }));
        countRow("triangles per frame", column(frames_, [](const Frame& f) { return f.triangles; }));
    }
}
