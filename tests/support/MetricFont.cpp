#include "tests/support/MetricFont.h"

namespace quorlin::tolven::test
{

juce::Font metricFont (float height, bool withH)
{
    static const auto load = [] (const char* name)
    {
        juce::MemoryBlock bytes;
        juce::File (HALVERIN_METRIC_FONTS).getChildFile (name).loadFileAsData (bytes);
        return juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
    };
    static const auto metric = load ("Metric.ttf");
    static const auto noH = load ("MetricNoH.ttf");
    jassert (metric != nullptr && noH != nullptr);
    juce::Font font (withH ? metric : noH);
    font.setHeight (height);
    return font;
}

} // namespace quorlin::tolven::test
