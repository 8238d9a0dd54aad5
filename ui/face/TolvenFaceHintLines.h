#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneFocus.h"

#include <functional>
#include <utility>

namespace quorlin::tolven::ui
{

/** The hint line at the foot with its undo button, the bottom line, and the tip line beside
    the ring: their texts, places, zones and painting, and the keyboard's held tip. Owned by the
    face; message thread only. */
class TolvenFace::HintLines : public ZoneFocus::Tips, public PointerInput::Tips
{
public:
    /** What the lines read of the face beyond their own state; the hooks are the face's. */
    struct Context : PartView
    {
        std::function<RingMetrics()> ringMetrics;
        std::function<float()> normalListBottom;
        // Measures the list's end again and lays the face out when it moved.
        std::function<void()> followListEnd;
        // The face's scale on the screen, which the undo button's edges are snapped to.
        std::function<float()> scale;
        // A tip held where the pointer last was, while the keyboard's focus ring shows.
        std::function<juce::Point<float>()> lastPointer;
        std::function<bool()> keyboardFocusShown;
        // The notice card, which the lines make room for.
        std::function<juce::Rectangle<float>()> noticeCardArea;
        std::function<bool()> noticeShows;
        // The settings page's own words for the tip: a lit setting's help or the colour pick's.
        std::function<juce::String()> settingsTip;
        // The main page's: whether a track is followed, the ring panel shows, and the source's title.
        std::function<bool()> followsNoTrack;
        std::function<bool()> ringPanelShows;
        std::function<juce::String()> sourceTitle;
    };

    explicit HintLines (Context c) : face (std::move (c)) {}

    /** The keyboard's tip stays while the pointer stays within half a pixel of where it was. */
    bool tipIsHeld() const noexcept override { return tipHeld; }
    juce::Point<float> heldTipPlace() const noexcept override { return tipHeldAt; }
    void showTip (const juce::String& text) override { tipLine = text; }
    /** The tip line says this; false when it already did. */
    bool changeTip (const juce::String& text) { return std::exchange (tipLine, text) != text; }
    const juce::String& tipText() const noexcept override { return tipLine; }
    // The hint line.
    juce::Rectangle<float> hintArea() const;
    juce::Rectangle<float> undoArea() const;
    /** The hint line says this; false when it already did. */
    bool changeHint (const juce::String& text) { return std::exchange (hint, text) != text; }
    void clearHint() { hint.clear(); }
    juce::String hintText() const { return hint; }
    bool hintShown() const noexcept { return hint.isNotEmpty(); }
    /** What the tip line beside the ring says: the hovered or focused zone's help, else a lit
        setting's help or the colour pick's words on the settings page, else on the main page the
        status sentence (narrow window) or the source's title. */
    juce::String tipLineText() const;
    /** Where the tip line's first line stands. */
    float tipLineTop() const;
    void layoutUndo();
    void drawHintLine (juce::Graphics& g);
    float hintMeasuredHeight() const;
    // A tip put up by a keyboard move is held where the pointer last was; the hover leaves it
    // alone until the pointer really moves (updateHover).
    void showFocusTip (const juce::String& text) override;
    void clearTip() override { tipLine.clear(); }
    void releaseHeldTip() override { tipHeld = false; }
    void dropFocusTip (const juce::String& text) override
    {
        if (tipLine != text)
            return;
        tipLine.clear();
        tipHeld = false;
    }
    /** On the settings page a tall tip ends the list above it: the list's end is worked out again
        after the tip changed, and the zones laid out again when it moved. */
    void listEndFollowsTip() override;
    /** The most height the tip may take: on the settings page no more than the room under the
        list's end. */
    float tipHeightCap() const;
    /** The most height the tip may take wherever the list ends. */
    float tipHeightLimit() const;
    void drawTipLine (juce::Graphics& g);

private:
    Context face;
    juce::String hint;
    bool tipHeld = false;
    juce::Point<float> tipHeldAt;
    juce::String tipLine;

    JUCE_DECLARE_NON_COPYABLE (HintLines)
};

} // namespace quorlin::tolven::ui
