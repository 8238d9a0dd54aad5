#pragma once

#include "ui/facepieces/FaceColours.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace quorlin::tolven::ui
{

/** The small questions the face asks of its own state while it lays out, paints and speaks,
    without caches; the keeper that carries the keyboard focus across a change of view; the burst
    that lets scrolled rows show partly while the user scrolls. Message thread. */

/** The peak zone reads "Input clipped": an episode on, live, the glow not yet run out. */
bool inputClipShown (bool clipEpisode, bool live, double inputClipGlow);

/** The status block shows the clip notice: an episode on, live, the notice time not run out. */
bool clipNoticeShown (bool clipEpisode, bool live, double clipNoticeTime);

/** The background in force from a custom colour (made opaque, dark or light by that opaque
    colour) or the theme's appearance. */
BackgroundInForce backdropOf (std::optional<juce::Colour> customColour, Appearance themeAppearance);

/** 2 custom, 1 light, 0 dark: the index of the settings page's background choice. */
int backdropKind (const BackgroundInForce& backdrop);

/** A face's own background where it was given one, else the one in force for every window. */
BackgroundInForce backdropIn (const std::optional<BackgroundInForce>& own);

/** The strip draws its status phrase: live, not comparing, no delay figure, a phrase. */
bool showsStatusPhrase (bool live, bool comparing, const juce::String& delayFigure, const juce::String& statusPhrase);

/** An open page that the effect page shows (an effect, an own effect or the reverb's amount). */
bool pageHasContent (bool pageOpen, bool hasEffect, bool hasOwnEffect, int reverbAmount);

/** Where the strip's controls begin: 48 + 22 past the strip's text. */
float stripTextBlockWidth (float stripWidth);

/** Takes the face's view key and focus place when made and hands them back to the face's
    `restoreFocusPlace` once when it goes, an exception leaving the setter included. Lives on a
    setter's stack only. */
template <typename Face>
class FocusKeeper
{
public:
    explicit FocusKeeper (Face& faceToKeep)
        : face (faceToKeep), viewKey (faceToKeep.viewKey()), place (faceToKeep.focusPlace())
    {
    }

    ~FocusKeeper() noexcept
    {
        try
        {
            face.restoreFocusPlace (viewKey, place);
        }
        catch (...)
        {
            // A failed restore leaves the focus where the change put it.
        }
    }

    FocusKeeper (const FocusKeeper&) = delete;
    FocusKeeper& operator= (const FocusKeeper&) = delete;

private:
    Face& face;
    juce::String viewKey;
    decltype (std::declval<Face&>().focusPlace()) place;
};

/** `scrolling` holds from a scroll step until 300 ms after the last one; then the face repaints
    its band clipped to whole rows again. */
class ScrollBurst : private juce::Timer
{
public:
    explicit ScrollBurst (std::function<void()> repaintFace);
    ~ScrollBurst() override;

    void step();
    bool scrolling() const noexcept { return active; }

private:
    static constexpr int holdMs = 300;
    std::function<void()> repaint;
    bool active = false;
    double lastStep = 0.0;

    void timerCallback() override;
};

} // namespace quorlin::tolven::ui
