#include "effects/OwnEffectProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// A loud, busy stereo signal: a chirp-like sum with bursts, so every stage (detectors, holds,
// filters, delays) carries memory after it.
juce::AudioBuffer<float> busy (int samples, int offset)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double t = double (i + offset);
            const double burst = (int (t / 700.0) % 3 == 0) ? 1.0 : 0.15;
            b.setSample (c, i, float (burst * (0.6 * std::sin (0.031 * t * (c + 1)) + 0.3 * std::sin (0.47 * t + c))));
        }
    return b;
}

void play (OwnEffectProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

LiveDeviceStandIn settingsOfKind (int kind)
{
    LiveDeviceStandIn s;
    s.kind = ownEffectKindOf (kind);
    return s;
}

// Plays the same blocks through both and returns the largest difference.
float largestDifference (OwnEffectProcessor& a, OwnEffectProcessor& b, int blocks, int blockSize)
{
    float worst = 0.0f;
    for (int k = 0; k < blocks; ++k)
    {
        auto x = busy (blockSize, 100000 + k * blockSize), y = busy (blockSize, 100000 + k * blockSize);
        play (a, x);
        play (b, y);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                worst = std::max (worst, std::abs (x.getSample (c, i) - y.getSample (c, i)));
    }
    return worst;
}
} // namespace

// A processor prepared again at another rate plays as one prepared at that rate from the start, and
// one reset after a run plays as a fresh one: nothing heard before the second event is left in it.
TEST (OwnEffectSecondEvents, ARateChangeOrAResetLeavesNothingOfTheEarlierRun)
{
    for (int kind = firstOwnEffectKind; kind <= lastOwnEffectKind; ++kind)
    {
        // The compressor keeps its mix and output ramps through a reset by design.
        if (ownEffectKindOf (kind) == OwnEffectKind::compressor)
            continue;
        const auto s = settingsOfKind (kind);
        for (const bool byReset : {false, true})
        {
            OwnEffectProcessor used (s), fresh (s);
            used.prepareToPlay (44100.0, 512);
            for (int k = 0; k < 40; ++k)
            {
                auto x = busy (512, k * 512);
                play (used, x);
            }
            used.prepareToPlay (48000.0, 512);
            if (byReset)
                used.reset();
            fresh.prepareToPlay (48000.0, 512);
            EXPECT_LT (largestDifference (used, fresh, 40, 512), 1e-6f)
                << used.getName() << (byReset ? " after a reset" : " after a rate change");
        }
    }
}
