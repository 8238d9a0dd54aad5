/*
 * Drives an effect page in gesture tests by calling its mouse handlers directly, with no window or
 * hit test between. A press fixes the modifiers and start point that later drags and releases
 * reuse, so it has to come first. The row lookup supplies a page position to aim at, and the
 * report counter checks how many gestures ended for a setting.
 */
#pragma once

#include "tests/ui/effectpage/EffectPageFixture.h"

/** The pointer and keys the page's gesture tests hand it, and the rows they work on. */
namespace quorlin::tolven::test
{

/** Mouse events handed straight to the page, as JUCE would after a hit test. */
class Pointer
{
public:
    explicit Pointer (ui::TolvenEffectPage& p) : page (p) {}

    void press (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        down = at;
        // A plain press gains the left button flag; a popup-menu press, such as a right click,
        // keeps its flags unchanged.
        modifiers =
            mods.withFlags (mods.getRawFlags() | (mods.isPopupMenu() ? 0 : juce::ModifierKeys::leftButtonModifier));
        page.mouseDown (event (at, 1));
    }
    void dragTo (juce::Point<float> at) { page.mouseDrag (event (at, 1)); }
    void release (juce::Point<float> at) { page.mouseUp (event (at, 1)); }
    void doubleClick (juce::Point<float> at) { page.mouseDoubleClick (event (at, 2)); }
    void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {})
    {
        // Replaces the stored modifiers, so a drag after a wheel turn carries these until the next
        // press.
        modifiers = mods;
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        page.mouseWheelMove (event (at, 0), details);
    }

    juce::ModifierKeys modifiers;

private:
    juce::MouseEvent event (juce::Point<float> at, int clicks)
    {
        return {juce::Desktop::getInstance().getMainMouseSource(),
                at,
                modifiers,
                juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY,
                &page,
                &page,
                juce::Time::getCurrentTime(),
                down,
                juce::Time::getCurrentTime(),
                clicks,
                false};
    }

    ui::TolvenEffectPage& page;
    juce::Point<float> down;
};

struct Recorder
{
    // Counts only reports matching both id and ended; intermediate value reports add nothing.
    int ends (const juce::String& id, const std::vector<ValueReport>& reports) const
    {
        int n = 0;
        for (const auto& r : reports)
            n += (r.id == id && r.ended) ? 1 : 0;
        return n;
    }
};

inline const juce::KeyPress tab (juce::KeyPress::tabKey);

inline const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

/** The first continuous row of a compressor page and where its value box sits on the page. */
struct RowUnderTest
{
    juce::String id;
    juce::Point<float> at;
};

// Skips rows with scale 2 or no entry from rowOf. Subtracting the scroll offset turns content
// coordinates into page ones: a centre at y 300 scrolled by 120 gives 180. Fetch it again after
// scrolling.
inline RowUnderTest continuousRow (EffectPageTest& test, ui::TolvenEffectPage& page)
{
    for (const auto& row : page.shownFacts().settings)
        if (row.scale != 2)
            if (const auto* e = test.rowOf (row.id))
                return {row.id, e->controlBounds.getCentre().translated (0.0f, -page.scrollOffset())};
    // An empty id tells the caller that no row qualified.
    return {};
}

} // namespace quorlin::tolven::test
