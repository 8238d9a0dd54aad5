#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

class TolvenSession;

/** Follows the armed track in the DAW and decides whose chain plays. Message thread. */
class TolvenFollow
{
public:
    /** The follower's timings and switches. */
    struct Options
    {
        bool halverinWording = false;
        int linkMode = 0;
        int maxArmedTracks = 1;
        int recheckTimerMs = 60;
        int settleDelayMs = 300;
        bool restoreLastDaw = false;
        int proToolsHostCount = 40;
        int controllerOverrides[3]{-1, -1, -1};
        bool useControllerOverrides = false;
        juce::String proToolsHost = "localhost";
        int proToolsPort = 0;
        int proToolsTimeoutsMs[4]{250, 1000, 2000, 5000};
        bool watchProjects = false;
        int projectWatchMs = 20000;
        int bitwigSaveRecentMs = 2000;
        int bitwigSaveWaitMs = 30000;
        int linkStateMs = 10000;
        int flNoArmedTrackNoticeMs = 8000;
    };

    TolvenFollow (TolvenSession& session, Options options);
    ~TolvenFollow();

    const Options& options() const noexcept { return theOptions; }

    /** The DAW followed at start: the session's saved DAW link when restoreLastDaw is set, else "live". */
    juce::String dawAtStart() const;

    /** Logs "HALVERIN started" and starts the link when following is on. */
    void appStarted();

private:
    TolvenSession& session;
    Options theOptions;

    JUCE_DECLARE_NON_COPYABLE (TolvenFollow)
};

} // namespace quorlin::tolven
