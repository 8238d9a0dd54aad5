#pragma once

#include "session/TimedCallback.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/WindowFacts.h"

#include <functional>
#include <memory>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The four facts the Try-it guide's words hang on, as "0|1|0|0": open, the performer heard, 20 s
    since its stage rose, Pro Tools silent too long. */
juce::String tryItCheckKeyOf (const TolvenWindowFacts& windowFacts, bool proToolsSilentTooLong);

/** The "Try it" guide of the set-up walk: the DAW it is open for, its stage and since when, and
    its words kept current between refreshes by a second look each second while it is open or
    Pro Tools' silence is timed. Owned by the controller; message thread. */
class TryItGuide
{
public:
    /** What the guide reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        TolvenSession& session;
        TolvenFollow& follow;
        std::function<double()> now;
        // The window facts collected and completed afresh, for the second look.
        std::function<TolvenWindowFacts()> freshFacts;
        std::function<bool()> proToolsSilentTooLong;
        std::function<bool()> proToolsSilenceCounting;
        std::function<void()> refresh;
    };

    explicit TryItGuide (Context context);

    /** The DAWs seen and the set-up as they were at start. */
    void takeStart (const WindowSettings& settings);
    /** Opens the guide for a newly connected DAW when it may, closes it when the DAW changed, and
        writes its state into the facts; the user is heard once a row plays and the input's level
        (dB) is above -45. */
    void openOrClose (TolvenWindowFacts& windowFacts, const WindowSettings& settings, bool newWindow,
                      float inputLevelDb);
    /** Starts or stops the second look as the guide's state wants it. */
    void keepTicking();
    /** Opens the guide again for the DAW, from its first stage. */
    void openFor (const juce::String& dawId);
    /** The user is done with the guide: its DAW isn't offered it again. */
    void finish (WindowSettings& settings);
    /** The DAW the guide is open for; empty when it is closed. */
    const juce::String& openDaw() const noexcept { return openKey; }
    /** The second look runs each second. */
    bool ticking() const noexcept { return ticker != nullptr && ticker->isRunning(); }

private:
    void recheck();

    Context context;
    juce::String openKey;
    int stage = 0;
    double stageSince = 0.0;
    juce::StringArray dawsSeenAtStart;
    bool setUpDoneAtStart = false;
    std::unique_ptr<TimedCallback> ticker;
    juce::String checkKey;

    JUCE_DECLARE_NON_COPYABLE (TryItGuide)
};

} // namespace quorlin::tolven::ui
