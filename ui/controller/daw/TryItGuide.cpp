// The "Try it" guide: opened for a DAW that connects for the first time, its stage from what the
// lanes play, and its words kept current between refreshes: a second look each second while the
// guide is open or Pro Tools' silence is being timed, refreshing only when one of its four facts
// changed.

#include "ui/controller/daw/TryItGuide.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/windowtexts/SetUpWalk.h"

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int tryItTickMs = 1000;
    constexpr double tryItLongSeconds = 20.0;
    constexpr float heardAboveDb = -45.0f;
} // namespace

juce::String tryItCheckKeyOf (const TolvenWindowFacts& windowFacts, bool proToolsSilentTooLong)
{
    const auto bit = [] (bool on) { return juce::String (on ? "1" : "0"); };
    return bit (windowFacts.tryItRunning) + "|" + bit (windowFacts.tryItHeard) + "|" +
           bit (windowFacts.tryItSeconds >= tryItLongSeconds) + "|" + bit (proToolsSilentTooLong);
}

TryItGuide::TryItGuide (Context c) : context (std::move (c)) {}

void TryItGuide::takeStart (const WindowSettings& settings)
{
    dawsSeenAtStart = settings.linksSeen;
    setUpDoneAtStart = settings.setUpDone;
}

void TryItGuide::openOrClose (TolvenWindowFacts& windowFacts, const WindowSettings& settings, bool newWindow,
                              float inputLevelDb)
{
    auto& follow = context.follow;
    const auto& setup = context.setup;
    const auto key = windowFacts.noDaw ? juce::String() : follow.activeLink().dawId();
    // Only a program that keeps its window settings remembers a finished guide. A first start
    // keeps them too, though nothing wrote the file yet: asking for the file itself left "Try it"
    // out of a new user's walk until some other change saved the settings.
    const bool writable = setup.windowSettingsFile.existsAsFile() || !context.session.setup().readOnly;
    const bool mayOpen = setup.windowSettingsFile != juce::File() && writable &&
                         (setup.realProgram || setup.tryItWithoutWindow);
    // For a new user, or for a DAW that had not connected before this start.
    const bool newHere = !setUpDoneAtStart || !dawsSeenAtStart.contains (key);
    const bool couldOpen = newWindow && mayOpen && key.isNotEmpty() && !settings.tryItDone.contains (key) && newHere;
    const bool done = setUpDone (windowFacts);

    if (openKey.isEmpty() && couldOpen && done && context.session.settings().followArmedTrack &&
        follow.linkState() == LiveLinkState::connected)
    {
        openKey = key;
        stage = 0;
        stageSince = context.now();
        juce::Logger::writeToLog ("HALVERIN: Try it opens for " + key);
    }

    windowFacts.tryItInWalk = openKey.isEmpty() && couldOpen && !done;

    if (openKey.isNotEmpty() && openKey != key)
        openKey.clear();

    if (openKey.isEmpty())
        return;

    const bool plays = std::any_of (windowFacts.lanes.begin(), windowFacts.lanes.end(),
                                    [] (const LaneFacts& lane) { return lane.state == 3; });
    const bool heard = plays && inputLevelDb > heardAboveDb;
    int now = heard ? 3 : plays ? 2 : 1;
    if (windowFacts.lanes.empty())
        now = windowFacts.armedNames.isEmpty() ? 0 : 1;

    if (now > stage)
        stageSince = context.now();
    stage = now;

    windowFacts.tryItRunning = true;
    windowFacts.tryItHeard = heard;
    windowFacts.tryItSeconds = (context.now() - stageSince) / 1000.0;
}

void TryItGuide::openFor (const juce::String& dawId)
{
    openKey = dawId;
    stage = 0;
    stageSince = context.now();
}

void TryItGuide::finish (WindowSettings& settings)
{
    if (openKey.isNotEmpty())
    {
        settings.tryItDone.addIfNotAlreadyThere (openKey);
        juce::Logger::writeToLog ("HALVERIN: Try it done for " + openKey);
    }
    openKey.clear();
}

void TryItGuide::recheck()
{
    const auto fresh = context.freshFacts();
    const auto key = tryItCheckKeyOf (fresh, context.proToolsSilentTooLong());
    if (key == checkKey)
        return;

    checkKey = key;
    context.refresh();
}

void TryItGuide::keepTicking()
{
    const bool wanted = openKey.isNotEmpty() || context.proToolsSilenceCounting();
    if (!wanted)
    {
        if (ticker != nullptr)
            ticker->stop();
        return;
    }

    if (ticker == nullptr)
        ticker = std::make_unique<TimedCallback> ([this] { recheck(); });
    if (!ticker->isRunning())
        ticker->start (tryItTickMs);
}

} // namespace quorlin::tolven::ui
