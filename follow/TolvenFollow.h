#pragma once

#include "follow/DawLink.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace quorlin::tolven
{

class ManualDawLink;
class TolvenSession;

/** Follows the DAW for the whole program: owns the one active DawLink, replaces it when the
    user picks another DAW, starts and stops it with the session's follow switch, and decides
    what the session plays. The application shell makes it after the session and deletes it
    before the session; the window's controller holds a reference. Message thread only. */
class TolvenFollow : private juce::AsyncUpdater, private juce::Timer
{
public:
    /** The follower's timings, switches and hooks; the follower keeps a copy. */
    struct Options
    {
        bool liveNative = false;
        int livePort = 0; // positive: replaces the port of the Live link's script
        int maxTracks = 1;
        int emptyPlanWaitMs = 60;
        int selectedWaitMs = 300;
        std::shared_ptr<DawLink> givenLink; // set: used as the link, none is made
        bool useStoredDaw = false;          // else the first link is made for "live"
        std::function<bool()> busyCheck;
        std::function<bool()> hostCheck;
        int stripReviewMs = 40;
        std::function<juce::uint32()> linkClock;
        int linkTimes[3]{-1, -1, -1};
        int guardHoldMs = 0, guardWindowMs = 0, guardMostChanges = 0;
        bool guardSet = false;
        juce::String ptslHost = "localhost";
        int ptslPort = 0;
        int ptslTimes[4]{250, 1000, 2000, 5000};
        bool ptslOn = true;
        int ptslQuietMode = 0;
        juce::File ptslHeldFile;
        bool flFinderOn = false;
        std::function<juce::Array<juce::File> (const juce::String&)> projectFoldersHook;
        int projectLookMs = 20000;
        std::function<juce::String()> flWindowTitle;
        std::function<juce::Array<juce::File> (const juce::String&, const juce::File&)> recentListHook;
        int bitwigRecheckMs = 2000;
        int bitwigNameHoldMs = 30000;
        std::function<juce::Array<juce::File> (const juce::String&)> bitwigSettingsHook;
        int connectedLogMs = 10000;
        int unarmedNoticeMs = 8000;
        /** The follower's millisecond clock; empty: the system's millisecond counter. */
        std::function<juce::uint32()> clockMs;
    };

    /** The words for the current DAW that the follow plan and the window use. */
    struct DawWords
    {
        juce::String dawName;
        bool namesByStrip = false;
        bool isLive = false;
        juce::String projectWord;
        bool programMutes = false;
    };

    /** Makes the link (not started: appStarted does that) and listens to the session. */
    TolvenFollow (TolvenSession& session, const Options& options);
    ~TolvenFollow() override;

    const Options& options() const noexcept { return theOptions; }

    /** The program has started: starts the link when following is on. */
    void appStarted();
    /** Switches following on or off, saved in the session. */
    void setFollowing (bool on);
    /** Switches to another DAW: "live", "none" or an id of the DAW table; others are ignored. */
    void useDaw (const juce::String& dawId);

    /** Hands the session's controller settings to the link, then plans anew. */
    void applyControllerSettings();
    /** Whether instrument tracks play their chains, saved in the session. */
    void setPlayInstrumentTracks (bool on);

    /** The DAW says it is closing, may be closing, or is not closing after all. */
    void dawSaysGoodbye (DawGoodbye kind);
    /** A closing goodbye came less than 30 s ago. */
    bool dawClosingSoon() const;
    /** A may-be-closing goodbye came less than 30 s ago. */
    bool dawMayBeClosingSoon() const;
    /** The DAW's process ended: a connected link is taken as silent and starts over. */
    void dawProgramEnded();
    /** Connected now, or at most 9999 ms ago. */
    bool recentlyConnected() const;

    /** Asks the DAW to show a device of the track. */
    void showDevice (const TrackRef& track, const juce::String& device, int nth);

    DawWords dawWords() const;

    /** One name alone; two with " and "; more with ", " and " and " before the last. */
    static juce::String joinWithAnd (const juce::StringArray& names);

    DawLink& activeLink() const noexcept { return *link; }
    /** The link for no DAW when it is the active link, else null. */
    ManualDawLink* manualDawLink() const noexcept { return manualLink; }
    LiveLinkState linkState() const noexcept { return state; }
    const LiveArmReport& lastArmReport() const noexcept { return lastReport; }

private:
    TolvenSession& session;
    Options theOptions;
    std::shared_ptr<DawLink> link;
    ManualDawLink* manualLink = nullptr;
    LiveLinkState state = LiveLinkState::off;
    juce::uint32 connectedAt = 0;
    DawGoodbye goodbyeKind = DawGoodbye::cancelled;
    bool goodbyeSet = false;
    juce::uint32 goodbyeAt = 0;
    LiveArmReport lastReport;
    bool timerFired = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    void handleAsyncUpdate() override;
    void timerCallback() override;

    void makeLink (const juce::String& dawId);
    void takeLink (std::shared_ptr<DawLink> newLink);
    void setLinkCallbacks();
    void clearLinkCallbacks();
    void startLink();
    void stopFollowingTracks();
    void update();
    juce::uint32 nowMs() const;

    JUCE_DECLARE_NON_COPYABLE (TolvenFollow)
    JUCE_DECLARE_NON_MOVEABLE (TolvenFollow)
};

} // namespace quorlin::tolven
