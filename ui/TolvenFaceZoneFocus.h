#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The keyboard over the face's zones: the focused zone and its ring, the visiting order, the
    keys, the sliders' steps and the focus each mode keeps. Owned by the face; message thread only. */
class TolvenFace::ZoneFocus
{
public:
    explicit ZoneFocus (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    const Zone* focusedZone() const;
    /** Puts the keyboard focus on the zone with the key; false when there is none. */
    bool focusZoneNamed (const juce::String& key);
    juce::String currentZoneKey() const;
    // The keyboard over the zones.
    bool keyPressed (const juce::KeyPress& key);
    /** The zones Tab visits, in visiting order. */
    std::vector<const Zone*> focusOrder() const;
    /** Tab (forward) or Shift+Tab: scrolls the list or the settings page before the focus leaves it. */
    void moveFocus (bool forward);
    /** Makes the zone, or none, the focused zone; an off-view zone is scrolled into view first. */
    void setFocusZone (const Zone* zone);
    /** A keyboard step of the level or a reverb or send row; false for any other zone. */
    bool stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd);
    void focusEdgeZone (bool last);
    bool isFocusAtEdge (bool last) const;
    void clearZoneFocus();
    /** Set by a key: the ring shows and the screen reader follows the focus. */
    bool showsKeyboardFocus() const noexcept { return keyboardFocusShown; }
    std::optional<FocusRingPlan> focusRingPlan() const;
    void drawFocusRing (juce::Graphics& g);
    bool childHoldsFocus() const;
    /** "chain", "strip", "settings", "page:<title>" or "main": the mode a focus is remembered for. */
    juce::String modeName() const;
    void switchModeFocus (const juce::String& before, FocusMemo memo);
    std::map<juce::String, FocusMemo> modeFocus;
    bool moveRowFocus (const Zone& zone, int direction);
    int focusKind = 0, focusIndex = -1;
    bool keyboardFocusShown = false;

    JUCE_DECLARE_NON_COPYABLE (ZoneFocus)
};

} // namespace quorlin::tolven::ui
