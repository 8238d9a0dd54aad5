#include "engine/MonitorEngine.h"
#include "tests/support/TestProcessors.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

// The cost of one monitor block at 48 kHz beside the block's own period: "share_%" is the time one
// block takes in per cent of the time it lasts (100 would leave nothing for anything else).
//   idle      no lanes: the master stages and the guard alone
//   chains    4 lanes of 4 unity slots each, 2 returns with a slot each, every lane sending to both
//   reverb    the chains with the more-me reverb sounding (share 0.5)

namespace
{

using namespace quorlin::tolven;

enum Scenario
{
    idle,
    chains,
    chainsWithReverb
};

std::shared_ptr<MonitorSlot> unitySlot()
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor> (1.0f), "Unity");
}

void oneBlock (benchmark::State& state)
{
    const auto scenario = (Scenario)state.range (0);
    const int blockSize = (int)state.range (1);
    const double rate = 48000.0;

    MonitorEngine engine;
    std::vector<std::shared_ptr<MonitorLane>> lanes;
    std::vector<std::shared_ptr<MonitorReturn>> returns;
    std::vector<LaneSend> sends;
    if (scenario != idle)
    {
        for (int r = 0; r < 2; ++r)
            returns.push_back (
                std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{unitySlot()}, "Own return"));
        for (int l = 0; l < 4; ++l)
        {
            auto lane = std::make_shared<MonitorLane> (
                std::vector<std::shared_ptr<MonitorSlot>>{unitySlot(), unitySlot(), unitySlot(), unitySlot()},
                (l % 2) * 2, true, "Lane");
            lane->setGains (0.25f, 0.25f);
            for (const auto& ret : returns)
                sends.push_back ({lane, std::make_shared<MonitorSend> (ret, 0.2f, l % 2 == 0)});
            lanes.push_back (std::move (lane));
        }
    }
    engine.setChains (lanes, returns, sends);
    engine.prepare ({rate, blockSize, 4, 2, 0});
    if (scenario == chainsWithReverb)
        engine.setShare (0.5f);

    std::mt19937 random (3);
    std::uniform_real_distribution<float> spread (-0.3f, 0.3f);
    std::vector<std::vector<float>> inputs (4, std::vector<float> ((size_t)blockSize));
    std::vector<std::vector<float>> outputs (2, std::vector<float> ((size_t)blockSize));
    for (auto& channel : inputs)
        for (auto& sample : channel)
            sample = spread (random);
    const float* inputPointers[4] = {inputs[0].data(), inputs[1].data(), inputs[2].data(), inputs[3].data()};
    float* outputPointers[2] = {outputs[0].data(), outputs[1].data()};

    SourceBlock block;
    block.inputs = inputPointers;
    block.numInputs = 4;
    block.outputs = outputPointers;
    block.numOutputs = 2;
    block.numSamples = blockSize;
    block.position = 0;

    // Past the fades, so every lane plays at its level.
    for (int k = 0; k < 100; ++k, block.position += blockSize)
        engine.audioBlock (block);

    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        engine.audioBlock (block);
        block.position += blockSize;
        benchmark::DoNotOptimize (outputs[0].data());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;

    const double period = blockSize / rate;
    state.counters["period_us"] = period * 1.0e6;
    state.counters["block_us"] = took.count() / (double)state.iterations() * 1.0e6;
    state.counters["share_%"] = 100.0 * took.count() / ((double)state.iterations() * period);
    state.SetLabel (scenario == idle     ? "idle"
                    : scenario == chains ? "4 lanes x 4 slots, returns, sends"
                                         : "chains and the more-me reverb");
}

} // namespace

BENCHMARK (oneBlock)
    ->ArgNames ({"scenario", "block"})
    ->ArgsProduct ({{idle, chains, chainsWithReverb}, {32, 64}})
    ->UseRealTime();
