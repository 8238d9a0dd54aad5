#include "bench/FrameShare.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

// The largest rows of the DAWs read from project files, every parameter they read saved, from
// saved values to stand-in: the work one chain row does on the message thread as it is made.
static void BM_ApplyRow (benchmark::State& state, const char* kindTag, const char* name)
{
    const auto* row = findDawDeviceMapping (kindTag, name);
    if (row == nullptr)
    {
        state.SkipWithError ("no such row");
        return;
    }
    ChainDevice device;
    device.kindTag = kindTag;
    device.name = name;
    // Off-default values, so that every branch that reads them runs.
    int n = 0;
    for (const auto& pattern : row->params)
        if (pattern.name != "Project Tempo")
            device.stockParams.push_back ({pattern.name, double (++n % 7) * 0.5, {}});
    const auto rows = dawParamRowsOf (device, 120.0);
    state.counters["params"] = double (rows.size());
    bench::measureFrameShare (state,
                              [&]
                              {
                                  NativeParamMemory memory;
                                  benchmark::DoNotOptimize (
                                      applyDawParams (*row, standInFromMapping (*row), memory, rows, 0.0));
                              });
}
BENCHMARK_CAPTURE (BM_ApplyRow, VocalChain, "CubaseDevice", "VocalChain")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ApplyRow, Frequency, "CubaseDevice", "Frequency")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_ApplyRow, FatChannel, "StudioProDevice", "Fat Channel")->Unit (benchmark::kMicrosecond);
