#pragma once

#include "engine/MonitorEngine.h"
#include "tests/support/TestProcessors.h"

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven::test
{

/** A slot around a GainProcessor, with the processor kept at hand. */
struct GainSlot
{
    std::shared_ptr<MonitorSlot> slot;
    GainProcessor* processor = nullptr;

    explicit GainSlot (float gain, const juce::String& name = "Gain")
    {
        auto owned = std::make_unique<GainProcessor> (gain);
        processor = owned.get();
        slot = std::make_shared<MonitorSlot> (std::move (owned), name);
    }
};

inline std::shared_ptr<MonitorLane> audioLane (std::vector<std::shared_ptr<MonitorSlot>> slots, int firstInput = 0,
                                               bool stereo = true, const juce::String& name = "Lane")
{
    return std::make_shared<MonitorLane> (std::move (slots), firstInput, stereo, name);
}

/** Calls the engine's audioBlock directly from the test's thread, block by block, after a
    prepare of its own: the engine then plays without a running source (sets swap at once). */
class BlockRunner
{
public:
    using Signal = std::function<float (int channel, juce::int64 position)>;

    BlockRunner (MonitorEngine& target, SourceFormat format) : engine (target), fmt (format)
    {
        inputs.assign ((size_t)std::max (1, fmt.inputs), std::vector<float> (8192));
        outputs.assign ((size_t)std::max (1, fmt.outputs), std::vector<float> (8192));
        for (auto& channel : inputs)
            inputPointers.push_back (channel.data());
        for (auto& channel : outputs)
            outputPointers.push_back (channel.data());
        engine.prepare (fmt);
    }

    /** Hands the engine its lanes and prepares it again, as a start would, so their slots are
        prepared (a stopped engine prepares slots only when it prepares). */
    void play (std::vector<std::shared_ptr<MonitorLane>> lanes)
    {
        engine.setLanes (std::move (lanes));
        engine.prepare (fmt);
    }

    /** One block of n samples at the running position (or the given one); outputs start as NaN. */
    void run (int n, juce::int64 at = -2)
    {
        const auto blockPosition = at == -2 ? position : at;
        for (int c = 0; c < fmt.inputs; ++c)
            for (int k = 0; k < n; ++k)
                inputs[(size_t)c][(size_t)k] = signal ? signal (c, blockPosition + k) : 0.0f;
        for (auto& channel : outputs)
            std::fill (channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());

        SourceBlock block;
        block.inputs = inputPointers.data();
        block.numInputs = fmt.inputs;
        block.outputs = outputPointers.data();
        block.numOutputs = fmt.outputs;
        block.numSamples = n;
        block.position = blockPosition;
        engine.audioBlock (block);

        for (int c = 0; c < (int)heard.size() && c < fmt.outputs; ++c)
            heard[(size_t)c].insert (heard[(size_t)c].end(), outputs[(size_t)c].begin(),
                                     outputs[(size_t)c].begin() + n);
        position = blockPosition + n;
    }

    /** Runs blocks of the prepared size until that many samples went through. */
    void runSamples (juce::int64 count)
    {
        for (juce::int64 done = 0; done < count; done += fmt.blockSize)
            run (fmt.blockSize);
    }

    /** Keeps what the first two outputs play from now on. */
    void listen() { heard.assign (2, {}); }

    const std::vector<float>& heardLeft() const { return heard[0]; }
    const std::vector<float>& heardRight() const { return heard[1]; }

    Signal signal;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> outputPointers;
    std::vector<const float*> inputPointers; // an entry set to null stands for an absent channel
    juce::int64 position = 0;

private:
    MonitorEngine& engine;
    SourceFormat fmt;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> heard;
};

inline SourceFormat stereoFormat (double rate = 48000.0, int blockSize = 64)
{
    return {rate, blockSize, 2, 2, 0};
}

/** A gain that runs `whilePreparing` once as it prepares and `whileResetting` once as it resets:
    a plug-in running a message loop of its own there runs the calls posted meanwhile. */
struct LoopingGain final : GainProcessor
{
    std::function<void()> whilePreparing, whileResetting;

    void prepareToPlay (double rate, int blockSize) override
    {
        GainProcessor::prepareToPlay (rate, blockSize);
        if (auto call = std::exchange (whilePreparing, {}))
            call();
    }

    void reset() override
    {
        GainProcessor::reset();
        if (auto call = std::exchange (whileResetting, {}))
            call();
    }
};

inline std::shared_ptr<MonitorSlot> loopingSlot (LoopingGain*& processor, float gain)
{
    auto owned = std::make_unique<LoopingGain>();
    owned->gain = gain;
    processor = owned.get();
    return std::make_shared<MonitorSlot> (std::move (owned), "Looping");
}

} // namespace quorlin::tolven::test
