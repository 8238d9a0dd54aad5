#pragma once

#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowFacts.h"

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** Where the window's facts are collected: owns the one set of extras the collecting reads. The
    process watch, the disk look, the script installs and the controller's actions write the
    extras; only the collecting reads them, so a finding reaches the window without being copied.
    Owned by the controller; message thread. */
class FactsCollector
{
public:
    WindowExtras& extras() noexcept { return windowExtras; }
    const WindowExtras& extras() const noexcept { return windowExtras; }

    /** The extras several collaborators write go through these, so each has one writer; an empty
        text clears it. */
    void setQuitDriverUser (const juce::String& daw) { windowExtras.quitDriverUser = daw; }
    void setFollowsNowName (const juce::String& name) { windowExtras.followsNowName = name; }
    // The output switched to and the input it replaced are told together, so they are set together.
    void setOutputSwitch (const juce::String& outputNow, const juce::String& inputBefore)
    {
        windowExtras.outputNowDevice = outputNow;
        windowExtras.inputBeforeDevice = inputBefore;
    }
    void setStandInProblem (const juce::String& text) { windowExtras.standInProblemText = text; }

    /** The window facts and the settings page's facts from the session, the follower and the
        extras; reads only. */
    TolvenWindowFacts windowFacts (TolvenSession& session, const TolvenFollow& follow) const;
    SettingsFacts settingsFacts (TolvenSession& session, const TolvenFollow& follow, bool keepOnTop) const;

private:
    WindowExtras windowExtras;
};

} // namespace quorlin::tolven::ui
