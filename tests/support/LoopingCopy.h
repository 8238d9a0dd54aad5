#pragma once

#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TestGainStates.h"

#include <functional>
#include <utility>

namespace quorlin::tolven::test
{

/** A copy that runs a message loop of its own while it tells its state (Test Gain's, at 0.75), in
    which the window's posted clicks come through: `whileAsked` stands for them, run once, at the
    `atAsk`th time it is asked. */
class LoopingCopy final : public QuietPluginInstance
{
public:
    explicit LoopingCopy (std::function<void()> whileAsked) : LoopingCopy (1, std::move (whileAsked)) {}

    LoopingCopy (int atAsk, std::function<void()> whileAsked)
        : QuietPluginInstance ("Looping"), asksLeft (atAsk), whileAsked (std::move (whileAsked))
    {
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        state = testGainWholeState (0.75f);

        if (--asksLeft == 0)
            if (auto call = std::exchange (whileAsked, {}))
                call();
    }

private:
    int asksLeft;
    std::function<void()> whileAsked;
};

} // namespace quorlin::tolven::test
