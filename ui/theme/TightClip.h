#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quorlin::tolven::ui
{

/** A graphics context that hands everything to the one it wraps, with the clip first narrowed
    to a path's bounds wherever a path is filled or clipped to. JUCE's software renderer builds a
    path's edge table over the whole clip's height, so without it a small mark on a tall window
    costs as much as the window is tall. The pixels drawn are the same. Message thread, for the
    length of one paint. */
class TightClipContext final : public juce::LowLevelGraphicsContext
{
public:
    explicit TightClipContext (juce::LowLevelGraphicsContext& wrapped) : inner (wrapped) {}

    bool isVectorDevice() const override { return inner.isVectorDevice(); }
    void setOrigin (juce::Point<int> origin) override { inner.setOrigin (origin); }
    void addTransform (const juce::AffineTransform& t) override { inner.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }

    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& path, const juce::AffineTransform& t) override;
    void clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t) override
    {
        inner.clipToImageAlpha (image, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }

    void saveState() override { inner.saveState(); }
    void restoreState() override { inner.restoreState(); }
    void beginTransparencyLayer (float opacity) override { inner.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { inner.endTransparencyLayer(); }

    void setFill (const juce::FillType& fill) override { inner.setFill (fill); }
    void setOpacity (float opacity) override { inner.setOpacity (opacity); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality quality) override
    {
        inner.setInterpolationQuality (quality);
    }

    void fillAll() override { inner.fillAll(); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { inner.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { inner.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { inner.fillRectList (list); }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override;
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override { inner.drawImage (image, t); }
    void drawLine (const juce::Line<float>& line) override;

    void setFont (const juce::Font& font) override { inner.setFont (font); }
    const juce::Font& getFont() override { return inner.getFont(); }
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override { inner.drawGlyph (glyphNumber, t); }
    bool drawTextLayout (const juce::AttributedString& text, const juce::Rectangle<float>& area) override
    {
        return inner.drawTextLayout (text, area);
    }

private:
    /** The clip's bounds when it reaches past these ones (whole units, a unit wider all round,
        so no pixel the shape touches is cut); nothing when the clip already lies within them. */
    std::optional<juce::Rectangle<int>> narrowerArea (juce::Rectangle<float> shapeBounds) const;

    juce::LowLevelGraphicsContext& inner;
};

} // namespace quorlin::tolven::ui
