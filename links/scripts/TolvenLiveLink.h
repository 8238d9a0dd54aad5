#pragma once

#include "app/base/LifetimeToken.h"
#include "follow/DawLink.h"
#include "model/records/LiveTakes.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quorlin::tolven
{

/** The link to Live: talks to the program's Live script (or the maker's other one) with one
    JSON message per UDP datagram on the loopback interface. Its own thread, "TOLVEN Live link",
    owns the socket, says hello every second, reads what the script sends and posts every
    callback to the message thread. The follower owns it and calls its operations on the message
    thread; it also carries the take commands of the take prints. */
class TolvenLiveLink : public DawLink, private juce::Thread
{
public:
    static constexpr int ownScriptPort = 47255;
    static constexpr int otherScriptPort = 47155;

    /** ownScript: the program's own script with the full protocol; else the maker's other
        script, with a reduced hello and no requests or takes. Made stopped. */
    explicit TolvenLiveLink (bool ownScript);
    ~TolvenLiveLink() override;

    std::function<void (const LiveTake&)> onTake;
    std::function<void (const LiveTakeAnswer&)> onTakeAnswer;
    std::function<void (const LiveTakeChange&)> onTakeChanged;

    /** The script's port; replaced before start (the follower's port option). */
    void setPort (int newPort) { port.exchange (newPort); }
    int scriptPort() const { return port.load(); }

    /** Timings, set before start; the defaults are the program's. */
    std::atomic<int> helloEveryMs{1000};
    std::atomic<int> silentAfterMs{10000};
    std::atomic<int> takeWaitMs{15000};
    /** Off, stop sends no wake-up datagram: the loop must end by itself within one pass. */
    std::atomic<bool> wakesOnStop{true};

    juce::String dawId() const override { return "live"; }
    juce::String dawName() const override { return "Live"; }
    LinkAbilities abilities() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return isThreadRunning(); }
    void tellAppState (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready,
                       juce::StringArray know) override;
    void showDevice (const LinkTrack& track, const juce::String& device, int nth) override;
    std::function<ChainHandOver (const TrackRef&)> chainReader() override;
    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override;
    void askChunk (const LinkTrack&, const juce::String&, int) override {}
    void setParameterFollow (bool on) override { followNative.store (on); }
    void setCompare (bool on) override;
    juce::String otherCopyName() const override;
    void reset() override { forgetLastText.store (true); }
    DawLinkMember member() override { return {.live = this}; }

    /** Asks Live to play the printed file in the take's clip; done is called once, later, on
        the message thread, unless the link is destroyed first. Message thread. */
    void swapTake (const juce::String& take, const juce::String& file,
                   std::function<void (const LiveTakeAnswer&)> done);
    /** Asks Live to put the dry take back; as swapTake. */
    void restoreTake (const juce::String& take, std::function<void (const LiveTakeAnswer&)> done);

    /** Live tracks whose Monitor setting the script could not put back. Any thread. */
    juce::StringArray monitorsNotRestored() const;

    std::atomic<bool> scriptIsHalverin{false}; // the last hello answer came from "HALVERIN"
    std::atomic<bool> noSocket{false};         // the last start found no socket

private:
    struct PendingTake
    {
        int id = 0;
        juce::String cmd;
        juce::String take;
        juce::uint32 deadline = 0;
        std::function<void (const LiveTakeAnswer&)> done;
    };

    std::atomic<bool> byeSeen{false};
    const bool ownScript;
    std::atomic<int> port;

    mutable std::mutex appStateLock;
    std::vector<LinkTrack> monitoring, ready;
    juce::StringArray know;

    std::atomic<bool> helloDue{false};
    std::atomic<bool> followNative{false};
    std::atomic<bool> compare{false};

    mutable std::mutex socketLock;
    juce::DatagramSocket* socket = nullptr;

    std::atomic<int> nextId{1};

    // Link thread only.
    LiveLinkState linkState = LiveLinkState::off;
    juce::uint32 lastHeardMs = 0;
    bool heard = false;
    juce::String lastStateText;
    juce::String lastTrouble;
    juce::StringArray troubleSeen;
    juce::String lastSet;
    bool setKnown = false;
    juce::String scriptVersion;
    bool foreignLogged = false;

    mutable std::mutex notesLock;
    juce::StringArray notRestored;

    std::atomic<bool> followsOther{false};

    mutable std::mutex copyLock;
    juce::String runId;
    juce::String otherCopy;

    std::atomic<bool> forgetLastText{false};
    std::atomic<bool> reportNextHelloAnswer{false};

    std::mutex takeLock;
    std::vector<PendingTake> pendingTakes;

    LifetimeToken aliveToken;
    // Counts the stops; a run's callbacks still on their way when it stopped do nothing.
    std::atomic<int> stops{0};
    int thisRun = 0; // the count the running thread began under; set by start

    void run() override;
    void sendHello();
    void sendRequest (const juce::String& name, const LinkTrack& track, const juce::String& device, int nth, int from,
                      bool native);
    void handle (const juce::var& message);
    void takeState (const juce::var& message);
    void noteTrouble (const juce::var& message);
    void setState (LiveLinkState newState);
    bool fromScript (const juce::String& address, int senderPort, int ownPort);

    void sendTakeCommand (const juce::String& name, const juce::String& take, const juce::String& file,
                          std::function<void (const LiveTakeAnswer&)> done);
    void expireTakeCommands (bool all);
    void answerTake (std::function<void (const LiveTakeAnswer&)> done, const LiveTakeAnswer& answer);
    void takeAnswerArrived (const LiveTakeAnswer& answer);

    /** Runs the call on the message thread while the link lives and the run that posted it
        has not stopped. Link thread. */
    void post (std::function<void()> call);
    /** Runs the call on the message thread while the link lives. */
    void postWhileAlive (std::function<void()> call);

    JUCE_DECLARE_NON_COPYABLE (TolvenLiveLink)
};

/** The words of a link state in the log: "connected", "waiting for Live", ... */
juce::String liveLinkStateWord (LiveLinkState state);

/** Sends the message as one datagram of one-line JSON to 127.0.0.1 at the port; a failed send is
    not reported. */
void sendJsonDatagram (juce::DatagramSocket& socket, int port, const juce::var& message);

} // namespace quorlin::tolven
