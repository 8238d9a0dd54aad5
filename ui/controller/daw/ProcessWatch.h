#pragma once

#include "ui/controller/FactsCollector.h"
#include "ui/windowtexts/DriverHolder.h"
#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** Which DAWs ran at the last looks, and since when. A DAW ends only when it is missing at
    two looks in a row, so one unlucky process list doesn't end it. Message thread. */
struct DawRunningWatch
{
    juce::StringArray running;                     // seen at the last look
    juce::StringArray goneOnce;                    // ran at the look before the last, missing at the last
    std::map<juce::String, juce::int64> startedAt; // first seen after the program's first look
    std::map<juce::String, juce::int64> seenSince; // since when it stands in the settle list

    /** Takes one look's DAW ids; returns the ids that ended. With skipStamps (the program's
        first look) nothing gets a start stamp: those DAWs ran before the program. */
    juce::StringArray update (const juce::StringArray& now, bool skipStamps, juce::int64 nowMs);
    /** Started at most 59999 ms ago. */
    bool startedRecently (const juce::String& dawId, juce::int64 nowMs) const;
    /** A DAW that stood in the list of settled programs for 4000 ms counts as started long ago. */
    void settle (const juce::StringArray& list, juce::int64 nowMs);
};

/** Whether the followed Logic Pro's or Studio Pro's main window has gone while its program
    runs, for platforms that list the programs showing a main window. Message thread. */
struct DawWindowWatch
{
    enum class Event
    {
        none,
        gone, // missing for windowGoneMs while the DAW runs
        back  // shown again after a gone event
    };

    juce::int64 windowGoneMs = 0; // 0: the watch is off
    juce::String watchedDaw;
    bool windowSeen = false;
    bool goneTold = false;
    juce::int64 goneSince = 0; // 0: not counting

    void reset (juce::int64 goneMs);
    /** One look: the followed DAW, whether it runs, whether it shows its window, and now. */
    Event look (const juce::String& linkId, bool linkRuns, bool windowShown, juce::int64 nowMs);
};

/** The controller's watch of the DAWs that run on the machine: reads the process lists,
    turns them into DAW ids and tells the follower and its control-surface link what changed.
    Owned by the controller; message thread. */
class ProcessWatch
{
public:
    /** Where the lists come from; each optional. Without runningProcesses the watch does
        nothing. A list that can't be read is the single entry "?process list unread". */
    struct Sources
    {
        std::function<juce::StringArray()> runningProcesses;
        // Programs with a responding visible window and no hung one; else the running list.
        std::function<juce::StringArray()> windowPrograms;
        // Programs that show a main window, and how long it must be missing; both or neither.
        std::function<juce::StringArray()> windowList;
        int windowGoneMs = 0;
        // Programs whose start has settled.
        std::function<juce::StringArray()> settleList;
        // Milliseconds; the system's high-resolution counter when empty.
        std::function<double()> clock;
    };

    /** What one look found. */
    struct Look
    {
        bool read = false;       // the lists were read
        bool changed = false;    // the window's facts changed
        bool putScripts = false; // the running DAWs changed (or it was the first look)
        juce::StringArray ended;
        // The driver's holder is to be followed by itself: the controller switches to it (when it
        // isn't followed already) and refreshes.
        juce::String followByItself;
    };

    /** The watch writes its findings into the extras the window's facts are collected from; the
        followed-now name, which others write too, through the collector's setter. */
    ProcessWatch (Sources sources, FactsCollector& collector);

    bool enabled() const noexcept { return (bool)sources.runningProcesses; }

    /** One look over the process lists. */
    Look look (TolvenSession& session, TolvenFollow& follow);

    const DawRunningWatch& dawRunningWatch() const noexcept { return dawWatch; }
    /** The followed DAW's link answers: its start is over, so it no longer counts as just started. */
    void startAnswered (const juce::String& dawId);
    /** The followed DAW's program started a moment ago and its link hasn't answered since. */
    bool justStarted (const juce::String& dawId) const;
    const DawWindowWatch& windowWatch() const noexcept { return windowState; }
    const WindowExtras& extras() const noexcept { return windowExtras; }
    WindowExtras& extras() noexcept { return windowExtras; }

    double nowMs() const;

    /** Pro Tools is followed, runs and hasn't answered for a minute; starts the count when it
        first finds it silent. */
    bool proToolsSilentTooLong (TolvenFollow& follow);
    /** Pro Tools' silence is being timed. */
    bool proToolsSilenceCounting() const noexcept { return proToolsSilentSince >= 0.0; }

    // When the followed DAW let go of the session's interface (0: it holds one, or it is
    // forgotten); the refresh sets it, a look clears it once the DAW plainly runs on.
    double letGoAt = 0.0;
    // The DAW that holds another of the session's interfaces, as the last window facts named it.
    juce::String deviceHolderDawId;
    DriverHolder driverHolder;

private:
    Sources sources;
    DawRunningWatch dawWatch;
    DawWindowWatch windowState;
    FactsCollector& collector;
    WindowExtras& windowExtras;
    bool listsUnread = false;
    double proToolsSilentSince = -1.0;

    JUCE_DECLARE_NON_COPYABLE (ProcessWatch)
};

} // namespace quorlin::tolven::ui
