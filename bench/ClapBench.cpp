#include "engine/MonitorEngine.h"
#include "hosting/clap/ClapHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// The cost of one 64-sample monitor block at 48 kHz through a lane holding the test CLAP gain, beside
// the block's period of 1333 us: "share_%" is the block's time in per cent of the time it lasts.
// The argument is the number of parameter changes handed to the plug-in with each block (set
// before the block and not timed; the block carries them into the plug-in's process call).

namespace
{

using namespace quorlin::tolven;

std::unique_ptr<juce::AudioPluginInstance> testGain()
{
    const auto module = juce::File (HALVERIN_CLAP_MODULES).getChildFile ("halverin-clap-gain.clap");

    for (const auto& plugin : pluginsOfClapFile (module))
        if (plugin.id == "org.halverin.tests.clap-gain")
        {
            juce::String error;
            return createClapInstance (plugin, 48000.0, 64, error);
        }

    return nullptr;
}

void clapLaneBlock (benchmark::State& state)
{
    const auto changes = (int)state.range (0);
    const int blockSize = 64;
    const double rate = 48000.0;

    auto instance = testGain();

    if (instance == nullptr)
    {
        state.SkipWithError ("the test CLAP gain did not load");
        return;
    }

    auto* gain = instance->getParameters()[0];
    gain->setValue (0.5f);

    MonitorEngine engine;
    auto lane = std::make_shared<MonitorLane> (
        std::vector<std::shared_ptr<MonitorSlot>>{std::make_shared<MonitorSlot> (std::move (instance), "Clap Gain")}, 0,
        true, "Lane");
    engine.setChains ({lane}, {}, {});
    engine.prepare ({rate, blockSize, 2, 2, 0});

    std::vector<std::vector<float>> inputs (2, std::vector<float> ((size_t)blockSize));
    std::vector<std::vector<float>> outputs (2, std::vector<float> ((size_t)blockSize));
    for (size_t k = 0; k < (size_t)blockSize; ++k)
        inputs[0][k] = inputs[1][k] = 0.3f * std::sin ((float)k * 0.1f);
    const float* inputPointers[2] = {inputs[0].data(), inputs[1].data()};
    float* outputPointers[2] = {outputs[0].data(), outputs[1].data()};

    SourceBlock block;
    block.inputs = inputPointers;
    block.numInputs = 2;
    block.outputs = outputPointers;
    block.numOutputs = 2;
    block.numSamples = blockSize;
    block.position = 0;

    for (int k = 0; k < 100; ++k, block.position += blockSize)
        engine.audioBlock (block);

    double seconds = 0.0;
    for (auto _ : state)
    {
        for (int c = 0; c < changes; ++c)
            gain->setValue ((float)(c % 100) / 100.0f);

        const auto began = std::chrono::steady_clock::now();
        engine.audioBlock (block);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        block.position += blockSize;
        benchmark::DoNotOptimize (outputs[0].data());
        state.SetIterationTime (took.count());
        seconds += took.count();
    }

    const double period = blockSize / rate;
    state.counters["period_us"] = period * 1.0e6;
    state.counters["block_us"] = seconds / (double)state.iterations() * 1.0e6;
    state.counters["share_%"] = 100.0 * seconds / ((double)state.iterations() * period);
    state.SetLabel (juce::String (changes).toStdString() + " parameter changes a block");
}

} // namespace

BENCHMARK (clapLaneBlock)->Arg (0)->Arg (256)->UseManualTime();
