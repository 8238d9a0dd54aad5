#pragma once

#include "ui/face/TolvenFace.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The face's header and the strip that stands in for the whole face: their zones, the status
    pill, the strip's tuner and clip mark, and their painting. Owned by the face; message thread only. */
class TolvenFace::HeaderBar
{
public:
    /** What the header reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        std::function<int()> modeWidth;
        // The ring part's motion and its ring, which the strip draws small.
        std::function<const LevelMotion&()> level;
        std::function<void (juce::Graphics&, juce::Rectangle<float>, float)> drawRing;
        // The shown notice is put away: it no longer colours the status dot.
        std::function<bool()> isNoticePutAway;
    };

    explicit HeaderBar (Context c) : face (std::move (c)) {}

    /** What the strip's own text needs beyond its fixed part. */
    int stripWidth() const;
    void layoutHeader();
    void layoutStrip();
    void drawHeader (juce::Graphics& g);
    void drawStrip (juce::Graphics& g);
    /** The strip shows the tuner's note in place of the delay. */
    bool stripTunerShown() const;
    /** Around the header's status dot and word: where the hear switch is clicked. */
    juce::Rectangle<float> statusPillArea() const;
    /** Where the strip's places after the status dot start from. */
    float stripBase() const;
    /** Follows the clip light in the strip's status dot: the dot's area when the light came or
        went, else empty. */
    juce::Rectangle<float> followStripClip (bool shown);

private:
    bool stripClipShown = false;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (HeaderBar)
};

} // namespace quorlin::tolven::ui
