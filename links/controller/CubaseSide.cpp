/*
 * Follows Cubase through its script, with JSON messages packed as SysEx on the controller link's
 * first unit. Received parts gather in `assembler`; a whole message goes to `inbox`, and a tick of
 * the script link takes it from there and calls the handlers set in the constructor. These keep
 * the newest state and report and ask the controller link for a review, which passes on a whole
 * report or just the mix changes. What the follower tells the script runs the other way, through
 * the script link to `send`.
 */
#include "links/controller/CubaseSide.h"
#include "links/controller/MixChanges.h"

#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    /** The script link's way to the Cubase script: the controller link's first port pair. */
    class CubaseChannel final : public ScriptDawLink::Channel
    {
    public:
        std::function<bool (juce::String&)> openIt;
        std::function<void (const juce::var&)> sendIt;
        std::function<void (std::vector<juce::var>&)> receiveIt;

        bool open (juce::String& error) override { return openIt (error); }
        // The ports belong to the controller link and carry the strips' messages too, so the
        // script link's close leaves them open.
        void close() override {}
        void send (const juce::var& message) override { sendIt (message); }
        void receive (std::vector<juce::var>& messages) override { receiveIt (messages); }
        bool portTaken() const override { return false; }
    };
} // namespace

// Writes a report as text, so that `review` can tell a new reading from a repeated one. A value
// missing here makes no new report when it changes. A track's line starts with its index, name and
// id, then four flags: armed and muted reads "A-M-".
juce::String cubaseReadingText (const LiveArmReport& report)
{
    juce::String text;
    text << report.project << "\n" << report.project << "|" << (report.compare ? "C" : "-") << "\n";

    for (const auto& t : report.tracks)
        text << t.index << "|" << t.name << "|" << t.id << "|" << (t.armed ? "A" : "-") << (t.selected ? "S" : "-")
             << (t.muted ? "M" : "-") << (t.solo ? "O" : "-") << "|" << t.monitor << "|" << t.inputChannel
             << (t.stereo ? "s" : "m") << "\n";

    for (const auto& t : report.tracks)
    {
        // A track whose inserts weren't told gets no line, while one told to have none gets
        // "inserts 2 bank"; learning that there are none is thus a change too.
        if (!t.insertsTold)
            continue;

        text << "inserts " << t.index << (t.insertsFromSelected ? " selected" : " bank");

        for (const auto& insert : t.inserts)
            text << "|" << insert.number << "/" << insert.name << "/" << insert.text << "/" << (insert.flagA ? 1 : 0)
                 << (insert.flagB ? "B" : "");

        text << "\n";
    }

    for (const auto& h : report.heldTracks)
        text << "held " << h.index << "|" << h.name << "|" << h.former << (h.compare ? "|C" : "") << "\n";

    return text;
}

// Makes the script link on top of the owner's ports and sets its handlers. The functions given to
// it hold this side's address, which holds because the side owns the script link.
ControllerDawLink::CubaseSide::CubaseSide (ControllerDawLink& linkOwner) : owner (linkOwner)
{
    ScriptDawLink::Options o;
    o.makeChannel = [this]
    {
        auto channel = std::make_unique<CubaseChannel>();
        channel->openIt = [this] (juce::String& error)
        {
            // Opens nothing itself: it succeeds once the controller link has its ports, and
            // otherwise passes on that link's error, or a text of its own when there is none.
            if (owner.ports != nullptr)
                return true;

            error = owner.portErrorText.isNotEmpty() ? owner.portErrorText
                                                     : juce::String ("HALVERIN's MIDI ports aren't there yet.");
            return false;
        };
        channel->sendIt = [this] (const juce::var& message) { send (message); };
        channel->receiveIt = [this] (std::vector<juce::var>& messages)
        {
            // The messages are moved out and the inbox emptied, so each one is handled once.
            for (auto& m : inbox)
                messages.push_back (std::move (m));

            inbox.clear();
        };
        return channel;
    };
    o.inputOf = [this] (const juce::String& name)
    { return owner.theOptions.inputOf ? owner.theOptions.inputOf (name) : ControllerInput(); };
    // The places in `cubaseTimes` are: 0 the tick while connected, 1 the silence limit, 2 the gap
    // between hellos, 3 the wait when the script doesn't follow.
    o.tickConnectedMs = owner.theOptions.cubaseTimes[0];
    o.tickWaitingMs = 500;
    // A setting below 1 counts as not given and becomes 1000 ms.
    o.helloEveryMs = owner.theOptions.scriptHelloMs < 1 ? 1000 : owner.theOptions.scriptHelloMs;
    o.silentAfterMs = owner.theOptions.cubaseTimes[1];
    o.helloGapMs = owner.theOptions.cubaseTimes[2];
    // The controller link's guard stands between the follower and the script; the script link's own never trips.
    o.guardHoldMs = 0;
    o.guardWindowMs = 0;
    o.guardMostChanges = 1 << 30;
    o.noFollowWaitMs = owner.theOptions.cubaseTimes[3];
    o.clock = owner.theOptions.cubaseClock;

    link = std::make_unique<ScriptDawLink> (ScriptDawLink::cubaseKind, std::move (o));
    auto& script = *link;

    script.state = [this] (LiveLinkState s)
    {
        state = s;

        // A report is worth nothing once its connection ends. Clearing the flag keeps `connected`
        // false after a reconnect until a fresh report comes.
        if (s != LiveLinkState::connected)
        {
            hasReport = false;
            mixTexts.clear();
        }

        if (owner.running)
            owner.reviewNow();
    };
    script.armReport = [this] (const LiveArmReport& r)
    {
        report = r;
        hasReport = true;
        names.clear();

        // The names aren't in the report, so they are read from the state message behind it. If
        // the property is missing or isn't an array, the list stays empty.
        const auto list = link->lastStateMessage().getProperty ("names", {});

        if (const auto* entries = list.getArray())
            for (const auto& name : *entries)
                names.add (name.toString());

        if (owner.running)
            owner.reviewNow();
    };
    script.mixChanges = [this] (const std::vector<LiveMixChange>& changes)
    {
        // Changes that come before the first report are dropped, since `connected` asks for one.
        if (connected() && owner.mixChanges)
            owner.mixChanges (changes);
    };
    script.paramChanges = [this] (const std::vector<LiveParamChange>& changes)
    {
        if (connected() && owner.paramChanges)
            owner.paramChanges (changes);
    };
    script.paramAnswer = [this] (const LiveParamAnswer& answer)
    {
        if (connected() && owner.paramAnswer)
            owner.paramAnswer (answer);
    };
    // A restart and a goodbye are passed on whatever the connection's state, unlike the changes
    // and answers above.
    script.scriptRestarted = [this]
    {
        if (owner.scriptRestarted)
            owner.scriptRestarted();
    };
    script.goodbye = [this] (DawGoodbye kind)
    {
        if (owner.goodbye)
            owner.goodbye (kind);
    };
}

void ControllerDawLink::CubaseSide::send (const juce::var& message)
{
    if (owner.ports == nullptr)
        return;

    // The id stays within 14 bits, as much as two SysEx data bytes can hold: after 16383 comes 0.
    // All parts of one message go out under the same id.
    sendId = (sendId + 1) & 0x3fff;

    for (const auto& part : packJsonSysEx (message, sendId, cubaseSysExUnit))
        owner.sendToUnit (0, part);
}

void ControllerDawLink::CubaseSide::start()
{
    link->start();
}

// The script link stops first, so whatever its handlers set while stopping is overwritten here.
// Half-received messages are dropped, so the next start can't join old parts to new ones.
void ControllerDawLink::CubaseSide::stop()
{
    link->stop();
    inbox.clear();
    assembler.pending.clear();
    assembler.order.clear();
    state = LiveLinkState::off;
    hasReport = false;
    mixTexts.clear();
}

bool ControllerDawLink::CubaseSide::takeMessage (int unitIndex, const MidiBytes& message)
{
    // The script speaks on the first unit only; everything else is left to the units.
    if (unitIndex != 0 || !isScriptSysEx (message.data(), message.size(), cubaseSysExUnit))
        return false;

    if (auto whole = unpackJsonSysEx (assembler, message.data(), message.size()))
    {
        // Ticks at once, so the message is handled on arrival instead of at the link's next own
        // tick, which may be 500 ms away while it waits.
        inbox.push_back (std::move (*whole));
        pump();
    }

    // A part that completes nothing yet is used up as well, so the units never see the script's
    // SysEx.
    return true;
}

void ControllerDawLink::CubaseSide::pump()
{
    if (link->isRunning())
        link->tick();
}

// The state alone isn't enough: until the first report has come there is nothing to pass on.
bool ControllerDawLink::CubaseSide::connected() const
{
    return state == LiveLinkState::connected && hasReport;
}

// Wider than `connected`: a script that follows another copy of the program is there too, though
// it reports nothing to this one.
bool ControllerDawLink::CubaseSide::scriptConnected() const
{
    return ((state == LiveLinkState::connected && hasReport) || state == LiveLinkState::followsOtherCopy);
}

// Works on a copy, so the stored report stays as the script told it. The project comes from the
// owner, and is empty when no project is set or the DAW's project kind is unknown.
LiveArmReport ControllerDawLink::CubaseSide::reportNow() const
{
    auto now = report;
    now.serial = owner.reportSignature.serial();
    now.project = owner.project != juce::File() && projectKindOfDaw (owner.row.id) != ProjectKind::None
                      ? owner.projectRead.getFullPathName()
                      : juce::String();
    return now;
}

void ControllerDawLink::CubaseSide::review()
{
    if (state == LiveLinkState::followsOtherCopy)
    {
        // Forgetting the last reading makes the next one count as new, so a full report goes out
        // when the script comes back to this copy.
        owner.reportSignature.forget();
        owner.setState (LiveLinkState::followsOtherCopy);
        return;
    }

    if (owner.currentState != LiveLinkState::connected)
    {
        owner.hostWatch.connected (owner.theOptions.hostRuns && owner.theOptions.hostRuns());
        // Taken before the state changes, so that it can show whether a handler ended or restarted
        // the run.
        const auto run = owner.watchRun();
        owner.setState (LiveLinkState::connected);

        // The follower's answer to the connect may end the link or start it again.
        if (!run.holds())
            return;
    }

    if (!owner.running || owner.currentState != LiveLinkState::connected)
        return;

    owner.refreshProjectRead();

    {
        // The lock covers the copy of the names alone and is let go before the handlers below run.
        const std::lock_guard<std::mutex> hold (owner.shared->lock);
        owner.shared->cubaseNames = names;
    }

    auto report = reportNow();
    const auto text = "cubase\n" + cubaseReadingText (report);
    const auto trackId = [] (const LiveTrack& t) { return t.id; };

    // A changed text brings a whole report; a mix value that the text leaves out brings only the
    // mix changes further down.
    if (owner.reportSignature.takeNew (text))
    {
        // Stored before the report is handed out, so later mix changes are measured against what
        // this report tells.
        keepMixTexts (report.tracks, mixTexts, trackId);
        // `reportNow` read the serial before `takeNew` accepted this text, so it is read again for
        // the report that goes out.
        report.serial = owner.reportSignature.serial();

        if (owner.armReport)
            owner.armReport (report);

        return;
    }

    const auto changes = changedMixes (report.tracks, mixTexts, trackId);

    if (!changes.empty() && owner.mixChanges)
        owner.mixChanges (changes);
}

void ControllerDawLink::CubaseSide::stripsReport()
{
    // Undoes only the state that `review` sets for another copy; every other state is left to the
    // link.
    if (owner.currentState == LiveLinkState::followsOtherCopy)
    {
        owner.reportSignature.forget();
        owner.setState (LiveLinkState::waiting);
    }
}

void ControllerDawLink::CubaseSide::addAbilities (LinkAbilities& a) const
{
    // The Cubase script turns Monitor off, tells the monitor settings and follows parameters.
    if (!connected())
        return;

    // Only these abilities change; the others keep what they held before the call.
    a.namesOnly = false;
    a.tellsMonitorSetting = true;
    a.followsSeveralTracks = true;
    a.followsParameters = true;
    a.reportsCompare = true;
    a.tellsStoredDeviceValues = true;
}

void ControllerDawLink::CubaseSide::tellAppState (const std::vector<LinkTrack>& monitoring,
                                                  const std::vector<LinkTrack>& ready, const juce::StringArray& know)
{
    link->tellAppState (monitoring, ready, know);
}

void ControllerDawLink::CubaseSide::setCompare (bool on)
{
    link->setCompare (on);
}

void ControllerDawLink::CubaseSide::reset()
{
    // The script link reports its next state again, even when it reads as the last one did.
    link->reset();
}

bool ControllerDawLink::CubaseSide::describeFollowing (juce::StringArray& lines) const
{
    if (!scriptConnected())
        return false;

    lines.add ("followed through: HALVERIN's Cubase script");
    return true;
}

void ControllerDawLink::CubaseSide::askParams (const LinkTrack& track, const juce::String& device, int nth, int from,
                                               bool native)
{
    // Cubase's parameters come from its script alone; the strips know none.
    if (connected())
        link->askParams (track, device, nth, from, native);
}

} // namespace quorlin::tolven
