#include "ui/facepieces/FaceQueries.h"

#include <cmath>

namespace quorlin::tolven::ui
{

bool inputClipShown (bool clipEpisode, bool live, double inputClipGlow)
{
    return clipEpisode && live && inputClipGlow > 0.0;
}

bool clipNoticeShown (bool clipEpisode, bool live, double clipNoticeTime)
{
    return clipEpisode && live && clipNoticeTime > 0.0;
}

BackgroundInForce backdropOf (std::optional<juce::Colour> customColour, Appearance themeAppearance)
{
    BackgroundInForce backdrop;
    if (customColour)
    {
        backdrop.colour = customColour->withAlpha (static_cast<juce::uint8> (255));
        backdrop.appearance = isDarkColour (backdrop.colour) ? Appearance::dark : Appearance::light;
        backdrop.isCustom = true;
        return backdrop;
    }
    backdrop.appearance = themeAppearance;
    return backdrop;
}

int backdropKind (const BackgroundInForce& backdrop)
{
    if (backdrop.isCustom)
        return 2;
    return backdrop.appearance == Appearance::light ? 1 : 0;
}

BackgroundInForce backdropIn (const std::optional<BackgroundInForce>& own)
{
    return own ? *own : currentBackground();
}

bool showsStatusPhrase (bool live, bool comparing, const juce::String& delayFigure, const juce::String& statusPhrase)
{
    return live && !comparing && delayFigure.isEmpty() && statusPhrase.isNotEmpty();
}

bool pageHasContent (bool pageOpen, bool hasEffect, bool hasOwnEffect, int reverbAmount)
{
    return pageOpen && (hasEffect || hasOwnEffect || reverbAmount >= 0);
}

float stripTextBlockWidth (float stripWidth)
{
    return static_cast<float> (48 + 22) + stripWidth;
}

ScrollBurst::ScrollBurst (std::function<void()> repaintFace) : repaint (std::move (repaintFace)) {}

ScrollBurst::~ScrollBurst()
{
    stopTimer();
}

void ScrollBurst::step()
{
    active = true;
    lastStep = juce::Time::getMillisecondCounterHiRes();
    if (!isTimerRunning())
        startTimer (holdMs);
}

void ScrollBurst::timerCallback()
{
    // JUCE's timers may fire up to a tick early, and a restart keeps the old countdown: the
    // burst ends by the clock, not by the timer alone.
    const auto left = holdMs - (juce::Time::getMillisecondCounterHiRes() - lastStep);
    stopTimer();
    if (left > 0.0)
    {
        startTimer (juce::jmax (1, static_cast<int> (std::ceil (left))));
        return;
    }
    active = false;
    if (repaint)
        repaint();
}

} // namespace quorlin::tolven::ui
