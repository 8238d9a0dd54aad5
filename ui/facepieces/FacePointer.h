#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace quorlin::tolven::ui
{

/** One pointer gesture from press to release, as the face keeps it. */
struct PointerPress
{
    static constexpr float windowDragDistance = 3.0f;   // a press on the hear pill drags the window beyond it
    static constexpr float settingsDragDistance = 4.0f; // a press on the settings page scrolls it beyond it

    int kind = 0, index = -1;
    juce::Point<float> point; // window coordinates
    bool windowDragging = false, sliderPressed = false, resizing = false;
    float noticeGrabY = -1.0f, noticeGrabScroll = 0.0f;
    float settingsGrabY = -1.0f, settingsGrabScroll = 0.0f;
    bool settingsDragged = false;

    void clearZone() noexcept
    {
        kind = 0;
        index = -1;
        sliderPressed = false;
    }

    /** The pointer has gone further than `distance` from the press. */
    bool movedBeyond (juce::Point<float> now, float distance) const noexcept
    {
        return now.getDistanceFrom (point) > distance;
    }
};

/** The zones under the pointer and pressed, as the face's parts paint them; kind 0 is none. */
struct PointerMarks
{
    int hoverKind = 0, hoverIndex = -1, pressKind = 0, pressIndex = -1;

    /** 1 over the kind's zone of index 0, else 0. */
    float hoverAmount (std::uint32_t kind) const noexcept
    {
        return hoverKind == (int)kind && hoverIndex == 0 ? 1.0f : 0.0f;
    }

    /** 1 while that zone is both hovered and pressed, else 0. */
    float pressAmount (std::uint32_t kind) const noexcept
    {
        return pressKind == (int)kind && pressIndex == 0 && hoverAmount (kind) > 0.0f ? 1.0f : 0.0f;
    }
};

/** The pointer's cursor over a zone of the kind: a plain arrow over nothing, the level icon,
    the hear zone while the switch is not offered and a setting row that takes no focus of its
    own; the resize arrows on the edges (0 corner, 1 right, 2 bottom); else the pointing hand. */
juce::MouseCursor::StandardCursorType hoverCursorFor (std::uint32_t kind, int index, bool hearOffered,
                                                      bool hiddenSetting);

/** Kinds that stand on list and setting rows: they take no pointer while a source pick waits. */
bool isRowPartKind (std::uint32_t kind);

/** Where x lies on a slider zone's track (12 px in from each side), 0..1. */
float sliderFraction (juce::Rectangle<float> zone, float x) noexcept;

/** The level slider's whole dB at x: -24..+12, 0 for a fraction that is not a number. */
int levelDbAt (juce::Rectangle<float> zone, float x) noexcept;

/** The reverb or send slider's percent at x, 0..100. */
int sliderPercentAt (juce::Rectangle<float> zone, float x) noexcept;

/** The built-in reverb's value: "off" below 1 %, else the percent. */
juce::String reverbValueText (int percent);

/** The thumb's travel on the notice card's scroll bar, at least 1 px. */
float noticeThumbTravel (float cardHeight, float maxScroll) noexcept;

} // namespace quorlin::tolven::ui
