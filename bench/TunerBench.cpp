#include "engine/PitchEstimate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

// One pitch estimate of the tuner's window (2048 samples) at the tuner's rates, beside the
// watch's 100 ms tick: "tick_permille" is the share of a tick that one estimate takes, in 1/1000.

namespace
{

using namespace quorlin::tolven;

void onePitchEstimate (benchmark::State& state)
{
    const double rate = (double)state.range (0);
    std::vector<float> window (2048);
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = 0.3f * (float)std::sin (2.0 * 3.141592653589793 * 110.0 * (double)i / rate);

    PitchScratch scratch;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        auto estimate = estimatePitch (scratch, window.data(), (int)window.size(), rate);
        benchmark::DoNotOptimize (estimate);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    const double seconds = took.count() / (double)state.iterations();
    state.counters["estimate_us"] = seconds * 1.0e6;
    state.counters["tick_permille"] = 1000.0 * seconds / 0.1;
}

} // namespace

BENCHMARK (onePitchEstimate)->ArgNames ({"rate"})->Arg (22050)->Arg (24000)->UseRealTime();
