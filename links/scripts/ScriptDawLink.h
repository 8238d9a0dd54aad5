#pragma once

#include "app/base/LifetimeToken.h"
#include "follow/DawLink.h"
#include "links/controller/ToggleGuard.h"
#include "links/scripts/ScriptMessages.h"
#include "model/records/ControllerInput.h"
#include "readers/BitwigTrackMatching.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorlin::tolven
{

/** What sets one kind of script link apart, one row a kind (scriptDawKind). */
struct ScriptDawKind
{
    /** The script's own way to the DAW when the options give no channel maker. */
    enum class Channel
    {
        exchangeFile, // REAPER: files in the link folder
        osc,          // Bitwig Studio: OSC on the local ports
        none,         // the Cubase side hands its own channel in
    };

    /** Where the link's chain reader reads a track's chain; none: the chain model's default. */
    enum class Chains
    {
        none,
        reaperProject,
        bitwigProject, // with the tracks of the script's last state
    };

    const char* dawId = "";
    const char* dawName = "";
    const char* scriptVersion = "";
    int projectKind = 0; // the project kind the follower finds a file of; 0: none
    Channel channel = Channel::none;
    Chains chains = Chains::none;
    bool namesProjectFile = false; // the script's state names the project file
    bool findsProjectFile = false; // the follower finds the project file and the state is given it
    bool switchesInputMonitoring = false;
    bool showsDevices = false;
    bool tellsReturnTracks = false;
    bool givesPluginStates = false;
    bool tellsStoredDeviceValues = false;
    bool sendsAppFile = false;        // the hello carries the program's executable path
    bool quietWhileOtherCopy = false; // no hello while the script follows another copy: it keeps that copy's file
    bool waitsAgainOnOpen = false;    // a channel opened while another copy is followed starts waiting again
    bool stateAsText = false;         // the state comes as a text to parse, without the tracks' inputs
    const char* tallyWord = nullptr;  // the DAW's word in the parameter tallies; null: changes aren't tallied
    bool talliesAnswers = false;      // a parameter answer starts a tally with its count
};

/** The row of a script link kind; a kind outside the table gets the Cubase side's. */
const ScriptDawKind& scriptDawKind (int kind);

/** The link to a DAW through the script the program installs in it: kind 0 REAPER, 1 Bitwig
    Studio, 2 the Cubase side. It tells the follower the armed tracks and the rest of the
    script's news, and tells the script what the program monitors in a hello that goes out every
    second and carries the program's requests. Every byte goes through a Channel. Made stopped;
    owned (shared) by the follower, or by the Cubase side; message thread only, driven by its
    own timer. Only the chain reader it hands out runs elsewhere. */
class ScriptDawLink : public DawLink, private juce::Timer
{
public:
    static constexpr int reaperKind = 0, bitwigKind = 1, cubaseKind = 2;

    /** The way to the DAW's script: whole JSON message objects both ways. Message thread. */
    class Channel
    {
    public:
        virtual ~Channel() = default;
        /** True when messages can now go both ways; else error says why in a few words. */
        virtual bool open (juce::String& error) = 0;
        /** Gives the transport up; open may follow again. */
        virtual void close() = 0;
        /** Sends one message object; a message that can't be delivered is lost. */
        virtual void send (const juce::var& message) = 0;
        /** Appends the messages that arrived since the last call, in order; never blocks. */
        virtual void receive (std::vector<juce::var>& messages) = 0;
        /** The last open failed because another program holds the endpoint. */
        virtual bool portTaken() const = 0;
    };

    /** What the maker sets; the times keep their defaults outside tests. */
    struct Options
    {
        std::function<std::unique_ptr<Channel>()> makeChannel; // empty: the kind's own channel
        std::function<ControllerInput (const juce::String&)> inputOf;
        int tickConnectedMs = 50;
        int tickWaitingMs = 500;
        int helloEveryMs = 1000;
        int silentAfterMs = 6000;
        int helloGapMs = 0; // least time between hellos that requests cause
        int guardHoldMs = 0, guardWindowMs = 30000, guardMostChanges = 6;
        int noFollowWaitMs = 5000;
        /** The link's millisecond clock; empty: the system's millisecond counter. */
        std::function<juce::uint32()> clock;
    };

    /** The Bitwig Studio script's tracks of the last state message, shared with the chain
        readers the link hands out, which run on the chain model's thread. */
    class BitwigLive
    {
    public:
        void setTracks (BitwigLiveTracks tracks);
        BitwigLiveTracks tracksCopy() const;

    private:
        mutable std::mutex lock;
        BitwigLiveTracks tracks;
    };

    ScriptDawLink (int kind, Options options);
    ~ScriptDawLink() override;

    juce::String dawId() const override;
    juce::String dawName() const override;
    LinkAbilities abilities() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return running; }
    void tellAppState (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready,
                       juce::StringArray know) override;
    void showDevice (const LinkTrack& track, const juce::String& device, int nth) override;
    std::function<ChainHandOver (const TrackRef&)> chainReader() override;
    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override;
    void askChunk (const LinkTrack& track, const juce::String& device, int nth) override;
    void setParameterFollow (bool) override {}
    void setCompare (bool on) override;
    juce::String otherCopyName() const override;
    void reset() override;
    DawLinkMember member() override { return {.script = this}; }

    int kind() const noexcept { return linkKind; }
    const Options& options() const noexcept { return theOptions; }

    /** Reads the script's last state message again and reports it, changed or not; only while
        connected, since any other state reports the script's next state anyway. */
    void rereadState();
    /** 7 (the Bitwig project kind) for Bitwig Studio, else 0. */
    int projectKind() const noexcept;
    /** The Bitwig Studio project file the follower found (Bitwig Studio only). */
    void setBitwigProjectFile (const juce::File& file);
    const juce::File& bitwigProjectFile() const noexcept { return bitwigProject; }
    /** The project name of the script's last state message (Bitwig Studio), as sent. */
    const juce::String& reportedProjectName() const noexcept { return project; }

    /** The script's last state message; void before one came. */
    const juce::var& lastStateMessage() const noexcept { return lastState; }
    /** The version the script told last; empty before it told one. */
    const juce::String& toldScriptVersion() const noexcept { return toldVersion; }

    /** The track the link gave up switching monitoring of, for the window's warning; empty
        while it still switches. */
    const juce::String& muteWarningText() const noexcept { return guard.tripName(); }
    /** The user put that warning away; only a warning that stands can be. */
    bool muteWarningPutAway() const noexcept { return warningPutAway; }
    void putAwayMuteWarning() noexcept { warningPutAway = warningPutAway || guard.tripName().isNotEmpty(); }

    /** One pass of the link's timer; the timer calls it, a test may call it instead. */
    void tick();

private:
    struct PendingRequest
    {
        int id = 0;
        juce::var message;
        juce::uint32 sentAt = 0;
    };

    struct ParamTally
    {
        juce::String dawWord, device;
        int count = 0;
        int total = -1; // -1: unknown
        juce::StringArray samples;
        bool first = false;
        juce::uint32 lastChange = 0, lastLine = 0; // 0: none

        void flush (juce::uint32 now);
    };

    ToggleGuard guard{3000, 30000, 6};
    bool warningPutAway = false;
    int linkKind = 0;
    const ScriptDawKind& facts;
    Options theOptions;

    std::unique_ptr<Channel> channel;
    bool channelOpen = false;
    // Messages taken from the channel and not handed out yet. A tick that comes while another
    // hands messages out (a callback's plug-in code ran a loop of its own) only queues here, so
    // nothing newer is handed out before what came first.
    std::deque<juce::var> inbox;
    bool handingOut = false;
    juce::uint32 lastOpenAttempt = 0;
    juce::String lastOpenError;

    bool running = false;
    // Counts every start and stop: work begun in one run ends when a callback stops or restarts it.
    int runs = 0;
    LiveLinkState linkState = LiveLinkState::off;
    juce::uint32 lastHeard = 0, lastHello = 0;
    bool stateHeard = false;

    juce::String toldVersion, lastReportedText;
    bool reportNext = false;
    juce::var lastState;

    juce::File bitwigProject;
    juce::String project;
    bool direct = false;

    std::vector<LinkTrack> monitoring, ready;
    juce::StringArray know;
    bool compare = false;

    std::vector<PendingRequest> pending;
    bool helloDue = false;
    int nextId = 1;
    juce::String runId, otherCopy;
    int reportSerial = 0;
    juce::int64 lastSerial = -1;
    juce::String lastRun;

    juce::uint32 noFollowSince = 0;
    bool noFollowLogged = false;

    std::map<juce::String, ParamTally> tallies;

    bool lastBye = false, goodbyeRelayed = false;
    DawGoodbye lastGoodbye = DawGoodbye::closing;
    juce::uint32 lastGoodbyeAt = 0;

    juce::uint32 debugSecond = 0;
    int debugLinesThisSecond = 0, debugLinesLeftOut = 0;

    std::shared_ptr<BitwigLive> bitwigLive = std::make_shared<BitwigLive>();
    LifetimeToken aliveToken;

    juce::uint32 now() const;
    void timerCallback() override { tick(); }
    void applyInterval();
    void openChannel();
    void setState (LiveLinkState newState);
    void sendHello();
    juce::var helloMessage (bool bye);
    void sendRequest (juce::var request);
    void forgetRequest (const juce::var& message);
    void handleMessage (const juce::var& message);
    void readState (const juce::var& message);
    void sayGoodbye (DawGoodbye kind);
    void logScriptText (const juce::String& text);
    void tallyParamChanges (const std::vector<LiveParamChange>& changes);
    void flushTallies (juce::uint32 at);
    void log (const juce::String& line) const;

    JUCE_DECLARE_NON_COPYABLE (ScriptDawLink)
};

} // namespace quorlin::tolven
