#pragma once

#include "links/protools/PtslBodies.h"
#include "links/protools/PtslClient.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace quorlin::tolven
{

/** The Pro Tools side's settings, copied into its worker and its chain reader. */
struct ProToolsSettings
{
    juce::String host = "127.0.0.1";
    /** 0 or less: PTSL's default port unless it is turned off for this process. */
    int port = 0;
    /** Between passes while no events flow; also paces the session path questions. */
    int idleWaitMs = 250;
    /** Between passes while the events thread runs. */
    int eventWaitMs = 1000;
    /** After a failed connect or registration. */
    int retryWaitMs = 2000;
    int callDeadlineMs = 5000;
    /** Non-zero: subscribe to events and run the events thread. */
    int useEvents = 1;
    /** 0: quiet a track by muting it; 1: by turning its input monitoring off. */
    int quietMode = 0;
    juce::File heldFile;
};

/** One queued change of named tracks: quiet true asks for the quiet state, false gives the
    tracks back. */
struct TrackCommand
{
    int serial = 0;
    juce::StringArray trackNames;
    bool quiet = false;
};

/** What the worker saw in one pass, by value. */
struct ProToolsSnapshot
{
    bool answers = false;
    bool sessionOpen = false;
    juce::String sessionPath;
    juce::File sessionFile;
    std::vector<ProToolsTrack> tracks;
    bool eventsOn = false;
    /** This pass's error text; empty when all went well. */
    juce::String state;
    bool endedByProTools = false;
    /** The highest command serial carried out (or refused) so far. */
    int lastCommand = 0;
    juce::StringArray refusedQuiet;
    juce::StringArray refusedGiveBack;
    juce::StringArray quieted;
    juce::StringArray givenBack;

    /** The first track with this id, or, among tracks without one, with this name. */
    const ProToolsTrack* findTrack (const juce::String& key) const;

    /** The session file's modification time (ms since 1970) when it exists, else 0. */
    juce::int64 sessionFileTime() const;
};

/** The thread "HALVERIN Pro Tools" that keeps the link to Pro Tools alive: it connects and
    registers, and pass after pass sends the queued track commands, reads the session path and
    the track list, and hands a snapshot to its owner's callback (on this thread). Its Events
    thread holds PTSL's event stream open and wakes it early. Made, started, fed and stopped by
    the Pro Tools side on the message thread. */
class ProToolsPtslWorker : private juce::Thread
{
public:
    ProToolsPtslWorker (ProToolsSettings settings, std::function<void (ProToolsSnapshot)> onSnapshot);
    ~ProToolsPtslWorker() override;

    /** Starts the thread at low priority. */
    void start();

    /** Message thread: appends the command and wakes a waiting pass. */
    void queueCommand (TrackCommand command);

    /** The registered session id (empty before the first registration). Any thread. */
    juce::String sessionId() const;

    /** Asks the thread to end, sending what is queued first, and waits up to waitMs. Past that
        every call in progress is cancelled, so the thread still ends by itself. */
    void stopWorker (int waitMs);

    /** What the last pass and the last commands left, for the owner once the thread has ended:
        the names given back at the stop among them. */
    const ProToolsSnapshot& endedResults() const noexcept { return ended; }

    /** The settings every client of the link starts from: the port rule, the fixed connect
        wait and company. */
    static PtslClient::Settings clientSettings (const ProToolsSettings& settings, int deadlineMs);

    /** The event stream's thread, "HALVERIN Pro Tools events". */
    class Events : public juce::Thread
    {
    public:
        Events (ProToolsPtslWorker& worker, PtslClient::Settings settings, juce::String sessionId);
        ~Events() override;

        void run() override;

        std::atomic<bool> running{true};
        std::atomic<bool> stop{false};

    private:
        ProToolsPtslWorker& worker;
        PtslClient client;
        juce::String sessionId;
    };

private:
    void run() override;
    bool readSession (ProToolsSnapshot& snapshot, int pass);
    void applyTrackCommands (ProToolsSnapshot& snapshot);
    void startEvents (const ProToolsSnapshot& snapshot);
    void dropEvents();
    PtslClient::Answer call (ptsl::Command command, const juce::String& body);
    void post (const ProToolsSnapshot& snapshot);

    ProToolsSettings settings;
    std::function<void (ProToolsSnapshot)> onSnapshot;
    std::unique_ptr<PtslClient> client;
    std::unique_ptr<Events> events;
    std::set<juce::String> subscribedTracks;
    bool noEvents = false;
    bool sessionEventsSubscribed = false;
    std::atomic<bool> stopRequested{false};
    // Set when the stop's wait runs out: every call's stop flag, so a hung call ends at once.
    std::atomic<bool> abortCalls{false};
    std::mutex queueLock;
    std::vector<TrackCommand> queue;
    mutable std::mutex sessionIdLock;
    juce::String registeredSessionId;
    ProToolsSnapshot ended;
};

} // namespace quorlin::tolven
