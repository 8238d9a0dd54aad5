#include "model/records/ChainRecords.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// A report is applied on the message thread; its cost is shown as a share of one 60 Hz frame.
constexpr double frameSeconds = 0.0167;

/** Times the loop itself, so the share printed is plain per cent of a frame. */
template <typename Body>
void runTimed (benchmark::State& state, Body&& body)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (auto _ : state)
        body();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    state.counters["frame_share_pct"] = seconds / double (state.iterations()) / frameSeconds * 100.0;
}

// Every parameter of EQ+ told at once, as Bitwig's script reports a device first.
void applyBitwigEqPlus (benchmark::State& state)
{
    const auto* row = findDawDeviceMapping ("BitwigDevice", "EQ+");
    if (row == nullptr)
    {
        state.SkipWithError ("no EQ+ row");
        return;
    }

    std::vector<LiveParamRow> report;
    const auto add = [&report] (const juce::String& name, const juce::String& text)
    {
        LiveParamRow row;
        row.name = name;
        row.text = text;
        report.push_back (row);
    };
    for (int band = 1; band <= 8; ++band)
    {
        const auto b = juce::String (band);
        add ("Band " + b + " Type", band == 1 ? "Low Shelf" : "Bell");
        add ("Band " + b + " Gain", "+3.0 dB");
        add ("Band " + b + " Frequency", juce::String (100 * band) + " Hz");
        add ("Band " + b + " Q", "1.20");
        add ("Band " + b + " On", "On");
    }
    for (const auto* name : {"Adaptive-Q", "Solo"})
        add (name, "Off");
    add ("Output Gain", "-1.5 dB");
    add ("Global Shift", "0.00 st");

    const auto fresh = standInFromMapping (*row);
    runTimed (state,
              [&]
              {
                  NativeParamMemory memory;
                  benchmark::DoNotOptimize (applyDawParams (*row, fresh, memory, report, 120.0));
              });
}

// The file-kind row that reads the most parameters, every one of them saved.
void standInForTheLargestFileRow (benchmark::State& state)
{
    const DawDeviceMapping* largest = nullptr;
    for (const auto& row : dawDeviceMappings())
        if (isFileDawDeviceKind (row.kind) && (largest == nullptr || row.params.size() > largest->params.size()))
            largest = &row;
    if (largest == nullptr)
    {
        state.SkipWithError ("no file-kind row");
        return;
    }

    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = largest->kind;
    device.name = largest->names[0];
    for (const auto& pattern : largest->params)
        device.stockParams.push_back ({pattern.name.replace ("#", "1"), 0.5, {}, {}});

    runTimed (state, [&] { benchmark::DoNotOptimize (standInForFileDevice (device, 120.0)); });
    state.SetLabel (
        (largest->kind + " " + largest->names[0] + ", " + juce::String ((int)largest->params.size()) + " values")
            .toStdString());
}
} // namespace

static const int registered = []
{
    benchmark::RegisterBenchmark ("BM_ApplyRow/BitwigEqPlus", applyBitwigEqPlus)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_StandInForFileDevice", standInForTheLargestFileRow)
        ->Unit (benchmark::kMicrosecond);
    return 0;
}();
