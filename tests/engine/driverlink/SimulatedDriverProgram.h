#pragma once

#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorlin::tolven::test
{

/** The simulated driver as a program of its own on the user's link, at 48 kHz and 64 samples,
    checking that each answer echoes its block; it waits up to 3 s for the program's side. */
inline std::unique_ptr<ChildProgram> startSimulatedDriverProgram (const std::string& user, double seconds)
{
    auto child = std::make_unique<ChildProgram> (
        ChildProgram::builtProgram ("tolven-simulated-driver"),
        juce::StringArray{"--link", juce::String (user), "--seconds", juce::String (seconds), "--rate", "48000",
                          "--block", "64", "--wait-for-app", "3000", "--expect-echo"},
        juce::StringPairArray{});
    EXPECT_TRUE (child->start());
    return child;
}

/** The number the simulated driver printed after the given words. */
inline juce::int64 figureAfter (const juce::String& output, const juce::String& after)
{
    return output.fromFirstOccurrenceOf (after, false, false).getLargeIntValue();
}

} // namespace quorlin::tolven::test
