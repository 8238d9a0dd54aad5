#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Paints the page from what the other parts hold; keeps only the stroked outlines of the graph's
    curves, made again when a curve, its width or the pixel scale changes (an animated repaint
    draws the same curves every tick). The page owns it and hands it the page's view, which it only
    reads; message thread. */
class TolvenEffectPage::PagePainter
{
public:
    explicit PagePainter (PageView view);

    void paint (juce::Graphics& g);
    /** The open explainer panel and the keyboard focus ring, over everything else. */
    void paintOver (juce::Graphics& g);

private:
    PageView page;

    juce::Colour colour (int index) const;
    float hoverAmount (const juce::String& key) const;
    float pressAmount (const juce::String& key) const;
    bool held (const juce::String& key) const;
    float emphasis (const juce::String& key) const;
    /** The graph's control under the key moves this setting. */
    bool movedByKey (const juce::String& key, const juce::String& id) const;
    float valueEmphasis (const juce::String& id) const;
    float rowShadeOf (const OwnSetting& setting) const;

    void paintShifted (juce::Graphics& g, const LaidElement& element, float offset, float opacity);
    void paintItem (juce::Graphics& g, const LaidElement& element);
    void paintSettingRow (juce::Graphics& g, const LaidElement& element);
    void paintGraph (juce::Graphics& g);
    void paintValueReadout (juce::Graphics& g);
    void strokeCurve (juce::Graphics& g, size_t slot, const std::vector<juce::Point<float>>& points, float width);

    /** A curve's outline as Graphics::strokePath makes it, and what it was made from. */
    struct StrokedCurve
    {
        std::vector<juce::Point<float>> points;
        float width = 0.0f;
        float scale = 0.0f;
        bool increasingX = false;
        juce::Path outline;
    };
    std::vector<StrokedCurve> strokedCurves;
    // The stretch of a curve that a narrow repaint crosses, and its outline; kept to reuse their room.
    juce::Path stretchLine, stretchOutline;
    std::vector<juce::Point<float>> eqLine;

    JUCE_DECLARE_NON_COPYABLE (PagePainter)
};

} // namespace quorlin::tolven::ui
