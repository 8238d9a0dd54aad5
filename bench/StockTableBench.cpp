#include "bench/FrameShare.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/internal/TextReaders.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

// The look-ups and steps run on the message thread while the face draws.
using bench::measureFrameShare;

// The whole table, as the first look-up builds it.
static void BM_BuildStockTable (benchmark::State& state)
{
    measureFrameShare (state, [] { benchmark::DoNotOptimize (allDawDeviceMappings()); });
}
BENCHMARK (BM_BuildStockTable)->Unit (benchmark::kMicrosecond);

// The first row, the last row and a name no row has.
static void BM_FindRow (benchmark::State& state, const char* kindTag, const char* name)
{
    // Called once before the timing, so that whatever the first call has to set up is not charged
    // to the look-up.
    dawDeviceMappings();
    measureFrameShare (state, [&] { benchmark::DoNotOptimize (findDawDeviceMapping (kindTag, name)); });
}
// The three cases share one kind tag and differ only in the name, so a gap between first and last
// shows whether the cost grows with a row's place in the table.
BENCHMARK_CAPTURE (BM_FindRow, first, "LogicPlugin", "Channel EQ")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_FindRow, last, "LogicPlugin", "Tremolo")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_FindRow, miss, "LogicPlugin", "No Such Device")->Unit (benchmark::kMicrosecond);

// A report's worth of shown texts through the readers.
static void BM_ReadTexts (benchmark::State& state)
{
    const juce::String texts[] = {"-6.0 dB", "2.50 kHz", "1.2 s", "4:1", "50 %", "-inf dB", "Bypassed", "0.7"};
    measureFrameShare (state,
                       [&]
                       {
                           // Each of the 8 texts goes through all 5 readers, 40 calls a pass, so a
                           // reader also meets texts of other units: the ratio reader gets "2.50
                           // kHz" as well as "4:1".
                           for (const auto& text : texts)
                           {
                               benchmark::DoNotOptimize (stockrows::dbFromText (text));
                               benchmark::DoNotOptimize (stockrows::hzFromText (text));
                               benchmark::DoNotOptimize (stockrows::msFromText (text));
                               benchmark::DoNotOptimize (stockrows::ratioFromText (text));
                               benchmark::DoNotOptimize (stockrows::switchFromText (text));
                           }
                       });
}
BENCHMARK (BM_ReadTexts)->Unit (benchmark::kMicrosecond);

// Logic's Compressor at its Default Preset with a Studio FET, saved values to stand-in.
static void BM_ApplyRow (benchmark::State& state, const char* name)
{
    ChainDevice device;
    device.kindTag = "LogicPlugin";
    // The captured name sets both the device and the mapping looked up, while the values below are
    // fixed. Another device registered here would need values of its own.
    device.name = name;
    device.stockParams = {{"Compressor Threshold", -20, {}},
                          {"Ratio", 2.1, {}},
                          {"Attack", 15, {}},
                          {"Release", 51, {}},
                          {"Knee", 0.7, {}},
                          {"Auto Gain", 2, {}},
                          {"Auto Release", 1, {}},
                          {"Circuit Type", 2, {}},
                          {"Mix", 100, {}}};
    const auto* row = findDawDeviceMapping (device.kindTag, device.name);
    // The saved values become rows before the timing starts, so the figure leaves that conversion
    // out.
    const auto rows = dawParamRowsOf (device, 120.0);
    measureFrameShare (state,
                       [&]
                       {
                           // Starting with a new memory makes later passes do the same work as the
                           // first, instead of meeting values an earlier pass left there.
                           NativeParamMemory memory;
                           benchmark::DoNotOptimize (
                               applyDawParams (*row, standInFromMapping (*row), memory, rows, 0.0));
                       });
}
BENCHMARK_CAPTURE (BM_ApplyRow, LogicCompressor, "Compressor")->Unit (benchmark::kMicrosecond);
