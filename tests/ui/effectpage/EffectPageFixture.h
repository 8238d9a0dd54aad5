#pragma once

#include "tests/support/EffectPageSamples.h"
#include "tests/support/ManualFrameClock.h"
#include "ui/effectpage/TolvenEffectPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlin::tolven::test
{

using ui::LaidElement;

/** One value report of the page. */
struct ValueReport
{
    juce::String id;
    double value = 0.0;
    bool ended = false;
};

/** A page 408 x 600 on the metric font and a manual frame clock, recording its value reports. */
class EffectPageTest : public ::testing::Test
{
public:
    EffectPageTest();
    ~EffectPageTest() override;

    void show (const EffectPageFacts& facts);
    const LaidElement* element (int type, const juce::String& key = {}) const;
    const LaidElement* rowOf (const juce::String& id) const;
    juce::Point<float> pagePoint (juce::Rectangle<float> contentBox) const;
    const OwnSetting* setting (const juce::String& id) const;

    ManualFrameClock clock;
    ui::TolvenEffectPage page;
    std::vector<ValueReport> reports;
    juce::StringArray hints;
};

} // namespace quorlin::tolven::test
