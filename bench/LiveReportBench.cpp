#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ReportedDevices.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quorlin::tolven;

namespace
{
// Live's script reports arrive on the message thread while the face draws: each report is
// printed as the per cent of one 16.7 ms frame that its translation takes.
constexpr double frameSeconds = 0.0167;

LiveParamRow reportRow (const juce::String& name, const juce::String& text, double value)
{
    LiveParamRow row;
    row.name = name;
    row.text = text;
    row.value = value;
    return row;
}

// Every parameter of the class's row, as many times over as it takes to make the count.
std::vector<LiveParamRow> classReport (const char* className, size_t count)
{
    std::vector<LiveParamRow> rows;
    const auto* spec = findClassSpec (className);
    std::vector<juce::String> names;
    for (const auto& param : spec->params)
        names.push_back (param.name);
    for (const auto* name : spec->unfollowed)
        names.push_back (name);
    for (size_t i = 0; rows.size() < count; ++i)
        rows.push_back (reportRow (names[i % names.size()], i % 3 == 0 ? "-6.0 dB" : "50 %", 0.5));
    return rows;
}

} // namespace

static void BM_LiveReport (benchmark::State& state, const char* className, size_t count)
{
    const auto rows = classReport (className, count);
    const auto current = standInForLiveClass (className, nullptr, 120.0);
    NativeParamMemory memory;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize (translateLiveDevice (className, current, memory, rows, 120.0));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["frame_percent"] = 100.0 * elapsed.count() / double (state.iterations()) / frameSeconds;
}
BENCHMARK_CAPTURE (BM_LiveReport, roar_100_rows, "Roar", 100)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_LiveReport, eq_eight, "Eq8", 84)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_LiveReport, filter_delay, "FilterDelay", 34)->Unit (benchmark::kMicrosecond);
