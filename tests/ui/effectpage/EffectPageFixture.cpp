/*
 * Sets up a page whose value reports and hints are collected in the fixture, and looks up rows and
 * elements in what the page currently shows.
 */
#include "tests/ui/effectpage/EffectPageFixture.h"

#include "tests/support/MetricFont.h"

namespace quorlin::tolven::test
{

EffectPageTest::EffectPageTest()
{
    page.setFontSource ([] (float size, int) { return metricFont (size); });
    page.setSize (408, 600);
    page.onValueChanged = [this] (const juce::String& id, double value, bool ended) {
        reports.push_back ({id, value, ended});
    };
    page.onHint = [this] (const juce::String& text) { hints.add (text); };
}

EffectPageTest::~EffectPageTest()
{
    // The flag is shared by the whole program, so a test that sets it would otherwise change the
    // tests after it.
    motion::reducedMotion = false;
}

void EffectPageTest::show (const EffectPageFacts& facts)
{
    page.showEffect (facts);
}

const LaidElement* EffectPageTest::element (int type, const juce::String& key) const
{
    // An empty key matches any element of the type; the first match wins.
    for (const auto& e : page.laidElements())
        if (e.type == type && (key.isEmpty() || e.key == key))
            return &e;
    return nullptr;
}

const LaidElement* EffectPageTest::rowOf (const juce::String& id) const
{
    const auto& settings = page.shownFacts().settings;
    // The type is tested first, so index reaches into settings only for setting rows.
    for (const auto& e : page.laidElements())
        if (e.type == LaidElement::settingRow && settings[(size_t)e.index].id == id)
            return &e;
    return nullptr;
}

juce::Point<float> EffectPageTest::pagePoint (juce::Rectangle<float> contentBox) const
{
    // Content centred at y 700 with the page scrolled by 200 is at 500 on the page.
    return contentBox.getCentre().translated (0.0f, -page.scrollOffset());
}

const OwnSetting* EffectPageTest::setting (const juce::String& id) const
{
    for (const auto& row : page.shownFacts().settings)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace quorlin::tolven::test
