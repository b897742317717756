/*
 * Packs a run's stage, done count and total into one 64-bit atomic. snapshot reads all three in a
 * single load, so a reader on another thread never mixes values from two different stores.
 */
#include "core/run/run_progress.hpp"

#include <algorithm>

namespace morphalyst {
namespace {

// Stage in the top 8 bits, then 28 bits each for the count done and the total.
constexpr int COUNT_BITS = 28;
constexpr std::uint64_t COUNT_MASK = (std::uint64_t{1} << COUNT_BITS) - 1;

// Negative counts become 0 and counts above 2^28 − 1 (268435455) are capped, so no count spills
// into the neighbouring field; for example, 300000000 is stored as 268435455.
std::uint64_t clamped(int count) {
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(count, 0)), COUNT_MASK);
}

}  // namespace

RunProgressSnapshot RunProgress::snapshot() const noexcept {
    const std::uint64_t state = state_.load(std::memory_order_relaxed);
    return {static_cast<RunStage>(state >> (2 * COUNT_BITS)), static_cast<int>((state >> COUNT_BITS) & COUNT_MASK),
            static_cast<int>(state & COUNT_MASK)};
}

void RunProgress::store(RunStage stage, int done, int total) noexcept {
    state_.store((static_cast<std::uint64_t>(stage) << (2 * COUNT_BITS)) | (clamped(done) << COUNT_BITS) | clamped(total),
                 std::memory_order_relaxed);
}

// A load followed by a store, not one atomic step; it holds only while the driver's thread is the
// sole writer.
void RunProgress::step_done() noexcept {
    const RunProgressSnapshot now = snapshot();
    store(now.stage, now.done + 1, now.total);
}

void RunProgress::check() const {
    if (cancel_requested()) throw RunCancelled();
}

}  // namespace morphalyst
