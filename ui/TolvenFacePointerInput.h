#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The pointer over the face: the hovered and pressed zones, the cursor and the hovered row, the
    press, drag and wheel gestures, and where each hands on to the zone's part. Owned by the face;
    message thread only. */
class TolvenFace::PointerInput
{
public:
    explicit PointerInput (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    /** The zone that takes the pointer at the face point: never the tuner, the peak only while
        lit, and no row part while a source pick waits. */
    const Zone* zoneForPointer (juce::Point<float> point) const;
    /** "notice", "settings", "page", "steps", "list" or empty: what scrolls at the window point. */
    juce::String scrollRegionAt (juce::Point<float> windowPoint) const;
    /** Scrolls the region at the window point; false when nothing scrolls there. */
    bool scrollAt (juce::Point<float> windowPoint, float amount);
    /** The zone, cursor, hovered row and tip line for the pointer at the face point. */
    void updateHover (juce::Point<float> point);
    int hoveredListRow() const noexcept { return hoveredRow; }
    /** The hovered zone's kind, 0 none. */
    int hoverKindNow() const noexcept { return hoverKind; }
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    /** The row menu of the row under a face point, as a right click opens it: nothing where no
        row is, or for a row that offers no menu. */
    void showRowMenuAt (juce::Point<float> point);
    void clearHover();
    juce::Point<float> facePoint (const juce::MouseEvent& e) const;
    const Zone* pressedZone() const;
    void setSliderValue (const Zone& zone, float x, bool ended);
    float hoverAmount (std::uint32_t kind) const noexcept;
    float pressAmount (std::uint32_t kind) const noexcept;
    PointerMarks marks() const noexcept { return {hoverKind, hoverIndex, pressKind, pressIndex}; }
    int hoverKind = 0, hoverIndex = -1, pressKind = 0, pressIndex = -1;
    int hoveredRow = -1;
    juce::Point<float> lastPointer{-1.0f, -1.0f};
    PointerPress gesture;

    JUCE_DECLARE_NON_COPYABLE (PointerInput)
};

} // namespace quorlin::tolven::ui
