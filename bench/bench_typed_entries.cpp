// Reading typed entries: an everyday entry, and the longest texts an entry accepts, which
// must still read at once (expressions are evaluated by repeated substitution).
#include <benchmark/benchmark.h>

#include <string>

#include "core/settings/typed_entries.hpp"

namespace {

// Appends whole copies of unit while the result stays within length, so it never exceeds it; e.g.
// "1+" with length 9 gives "1+1+1+1+" (8 characters).
std::string repeated(const std::string& unit, std::size_t length) {
    std::string text;
    while (text.size() + unit.size() <= length) text += unit;
    return text;
}

// Only process_input_string is timed; the label records the text length afterwards.
void read_entry(benchmark::State& state, const char* keyword, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(morphalyst::process_input_string(keyword, text));
    state.SetLabel(std::to_string(text.size()) + " characters");
}

void BM_EntryAxis(benchmark::State& state) { read_entry(state, "raw_custom_axis", "1/3, 2/3, 0.5"); }
BENCHMARK(BM_EntryAxis);

void BM_EntryLongestSum(benchmark::State& state) {
    // The "1+" pairs are bounded by MAX_ENTRY_LENGTH - 1 and the final "1" closes the sum, so the
    // text is at most MAX_ENTRY_LENGTH characters.
    read_entry(state, "d_max", repeated("1+", morphalyst::MAX_ENTRY_LENGTH - 1) + "1");
}
BENCHMARK(BM_EntryLongestSum)->Unit(benchmark::kMillisecond);

void BM_EntryLongestNesting(benchmark::State& state) {
    // The total length is 2·depth + 1, e.g. MAX_ENTRY_LENGTH 100 gives depth 49 and 99 characters.
    const std::size_t depth = morphalyst::MAX_ENTRY_LENGTH / 2 - 1;
    read_entry(state, "d_max", std::string(depth, '(') + "1" + std::string(depth, ')'));
}
BENCHMARK(BM_EntryLongestNesting)->Unit(benchmark::kMillisecond);

void BM_EntryLongestVectors(benchmark::State& state) {
    read_entry(state, "dummy_coordinates", repeated("(0.25, 1/3, 0.5), ", morphalyst::MAX_ENTRY_LENGTH));
}
BENCHMARK(BM_EntryLongestVectors)->Unit(benchmark::kMillisecond);

// 1 << 20 is 1 048 576 digits.
void BM_EntryRefusedMegabyte(benchmark::State& state) { read_entry(state, "d_max", std::string(1 << 20, '1')); }
BENCHMARK(BM_EntryRefusedMegabyte);

}  // namespace
