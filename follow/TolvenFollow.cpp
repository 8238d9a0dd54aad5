#include "follow/TolvenFollow.h"

#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/WaitingDawLink.h"
#include "links/scripts/LiveLinkMaker.h"
#include "session/TolvenSession.h"

namespace quorlin::tolven
{

namespace
{
    // How long a goodbye counts; the follower looks again just after it has run out.
    constexpr juce::uint32 goodbyeWindowMs = 30000;
    constexpr int goodbyeRecheckMs = 30100;
    constexpr juce::uint32 recentlyConnectedMs = 9999;

    bool isKnownDawId (const juce::String& id)
    {
        return id == "live" || id == "none" || findControllerDaw (id) != nullptr;
    }
} // namespace

TolvenFollow::TolvenFollow (TolvenSession& s, const Options& options) : session (s), theOptions (options)
{
    if (theOptions.givenLink != nullptr)
        takeLink (theOptions.givenLink);
    else
        makeLink (theOptions.useStoredDaw ? session.dawLink() : juce::String ("live"));

    setLinkCallbacks();
    session.onFollowChange = [this] { triggerAsyncUpdate(); };
}

TolvenFollow::~TolvenFollow()
{
    // Deferred work holds a copy of the flag and does nothing from here on.
    *alive = false;
    stopTimer();
    cancelPendingUpdate();
    session.onFollowChange = nullptr;
    clearLinkCallbacks();
    link->stop();
}

//==============================================================================
void TolvenFollow::appStarted()
{
    juce::Logger::writeToLog ("HALVERIN started");

    if (session.followArmedTrack())
        startLink();

    update();
}

void TolvenFollow::setFollowing (bool on)
{
    if (on == session.followArmedTrack() && on == link->isRunning())
        return;

    session.setFollowArmedTrack (on);

    if (on)
    {
        lastReport = {};
        startLink();
    }
    else
    {
        stopTimer();
        stopFollowingTracks();
        link->stop();
        state = LiveLinkState::off;
        lastReport = {};
    }

    update();
}

void TolvenFollow::useDaw (const juce::String& dawId)
{
    if (dawId == link->dawId() || !isKnownDawId (dawId))
        return;

    stopTimer();
    stopFollowingTracks();

    // The old link may outlive this switch (a given link is shared): nothing it posts later
    // may reach the follower.
    clearLinkCallbacks();
    link->stop();

    lastReport = {};
    state = LiveLinkState::off;

    makeLink (dawId);
    session.setDawLink (dawId);
    setLinkCallbacks();
    state = LiveLinkState::off;
    connectedAt = 0;

    if (session.followArmedTrack())
        startLink();

    update();
}

void TolvenFollow::applyControllerSettings()
{
    // The control-surface and script links take their settings here once they are built.
    update();
}

void TolvenFollow::setPlayInstrumentTracks (bool on)
{
    session.setPlayInstrumentTracks (on);
    update();
}

//==============================================================================
void TolvenFollow::dawSaysGoodbye (DawGoodbye kind)
{
    if (kind == DawGoodbye::cancelled)
    {
        goodbyeSet = false;
    }
    else
    {
        goodbyeKind = kind;
        goodbyeSet = true;
        goodbyeAt = nowMs();

        juce::Timer::callAfterDelay (goodbyeRecheckMs,
                                     [this, token = alive]
                                     {
                                         if (*token)
                                             triggerAsyncUpdate();
                                     });

        juce::Logger::writeToLog (
            "HALVERIN: " + link->dawName() +
            (kind == DawGoodbye::closing ? " is closing" : " may be closing (once it goes quiet)"));
    }

    triggerAsyncUpdate();
}

bool TolvenFollow::dawClosingSoon() const
{
    return goodbyeSet && goodbyeKind == DawGoodbye::closing && nowMs() - goodbyeAt < goodbyeWindowMs;
}

bool TolvenFollow::dawMayBeClosingSoon() const
{
    return goodbyeSet && goodbyeKind == DawGoodbye::mayBeClosing && nowMs() - goodbyeAt < goodbyeWindowMs;
}

void TolvenFollow::dawProgramEnded()
{
    goodbyeSet = false;

    if (link->state && (state == LiveLinkState::connected || state == LiveLinkState::followsOtherCopy))
    {
        juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + "'s program ended; taken as silent now");
        link->state (LiveLinkState::silent);
        link->reset();
    }
}

bool TolvenFollow::recentlyConnected() const
{
    return state == LiveLinkState::connected || state == LiveLinkState::followsOtherCopy ||
           (connectedAt != 0 && nowMs() - connectedAt <= recentlyConnectedMs);
}

void TolvenFollow::showDevice (const TrackRef& track, const juce::String& device, int nth)
{
    link->showDevice (LinkTrack::of (track), device, nth);
}

TolvenFollow::DawWords TolvenFollow::dawWords() const
{
    DawWords words;
    words.isLive = link->dawId() == "live";

    if (words.isLive)
    {
        words.dawName = "Live";
        words.projectWord = "Set";
    }
    else
    {
        words.dawName = link->dawName().isNotEmpty() ? link->dawName() : juce::String ("your DAW");
        words.projectWord = "project";
    }

    return words;
}

juce::String TolvenFollow::joinWithAnd (const juce::StringArray& names)
{
    if (names.size() <= 1)
        return names.isEmpty() ? juce::String() : names[0];

    juce::StringArray first (names);
    first.removeRange (names.size() - 1, 1);
    return first.joinIntoString (", ") + " and " + names[names.size() - 1];
}

//==============================================================================
void TolvenFollow::handleAsyncUpdate()
{
    update();
}

void TolvenFollow::timerCallback()
{
    stopTimer();
    timerFired = true;
    update();
}

void TolvenFollow::makeLink (const juce::String& dawId)
{
    if (dawId == "none")
    {
        auto manual = std::make_shared<ManualDawLink>();
        manual->chooseInput (session.audioSetup().input, session.audioSetup().stereoInput);
        takeLink (std::move (manual));
        return;
    }

    if (dawId == "live" || !isKnownDawId (dawId))
    {
        takeLink (makeLiveLink (theOptions.liveNative, theOptions.livePort > 0 ? theOptions.livePort : 0));
        return;
    }

    // The DAWs' own links join here as they are built; until then the DAW is waited for.
    takeLink (std::make_shared<WaitingDawLink> (dawId));
}

void TolvenFollow::takeLink (std::shared_ptr<DawLink> newLink)
{
    link = std::move (newLink);
    manualLink = dynamic_cast<ManualDawLink*> (link.get());
}

void TolvenFollow::setLinkCallbacks()
{
    link->state = [this] (LiveLinkState newState)
    {
        // Leaving connected is the last connected moment too.
        if (newState == LiveLinkState::connected || state == LiveLinkState::connected)
            connectedAt = juce::jmax<juce::uint32> (nowMs(), 1);

        state = newState;
        update();
    };

    link->armReport = [this] (const LiveArmReport& report)
    {
        lastReport = report;
        update();
    };

    link->goodbye = [this] (DawGoodbye kind) { dawSaysGoodbye (kind); };
}

void TolvenFollow::clearLinkCallbacks()
{
    link->armReport = nullptr;
    link->state = nullptr;
    link->mixChanges = nullptr;
    link->info = nullptr;
    link->paramChanges = nullptr;
    link->paramAnswer = nullptr;
    link->chunkAnswer = nullptr;
    link->scriptRestarted = nullptr;
    link->goodbye = nullptr;
}

void TolvenFollow::startLink()
{
    // Links post what they hear, so the state is set before the first report can come.
    state = LiveLinkState::waiting;
    link->start();
}

void TolvenFollow::stopFollowingTracks()
{
    link->tellAppState ({}, {}, {});
}

void TolvenFollow::update()
{
    // The follow plan is made here from the last report once the session keeps lanes.
}

juce::uint32 TolvenFollow::nowMs() const
{
    // 0 means "not set" in the stored times.
    const auto now = theOptions.clockMs ? theOptions.clockMs() : juce::Time::getMillisecondCounter();
    return juce::jmax<juce::uint32> (now, 1);
}

} // namespace quorlin::tolven
