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
        void close() override {}
        void send (const juce::var& message) override { sendIt (message); }
        void receive (std::vector<juce::var>& messages) override { receiveIt (messages); }
        bool portTaken() const override { return false; }
    };
} // namespace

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

void ControllerDawLink::makeCubaseSide()
{
    cubase = std::make_unique<CubaseSide>();

    ScriptDawLink::Options o;
    o.makeChannel = [this]
    {
        auto channel = std::make_unique<CubaseChannel>();
        channel->openIt = [this] (juce::String& error)
        {
            if (ports != nullptr)
                return true;

            error = portErrorText.isNotEmpty() ? portErrorText : juce::String ("HALVERIN's MIDI ports aren't there yet.");
            return false;
        };
        channel->sendIt = [this] (const juce::var& message) { cubaseSend (message); };
        channel->receiveIt = [this] (std::vector<juce::var>& messages)
        {
            for (auto& m : cubase->inbox)
                messages.push_back (std::move (m));

            cubase->inbox.clear();
        };
        return channel;
    };
    o.inputOf = [this] (const juce::String& name)
    { return theOptions.inputLookup ? theOptions.inputLookup (name) : ControllerInput(); };
    o.tickConnectedMs = theOptions.cubaseTimes[0];
    o.tickWaitingMs = 500;
    o.helloEveryMs = theOptions.scriptHelloMs < 1 ? 1000 : theOptions.scriptHelloMs;
    o.silentAfterMs = theOptions.cubaseTimes[1];
    o.helloGapMs = theOptions.cubaseTimes[2];
    // The controller link's guard stands between the follower and the script; the script link's own never trips.
    o.guardHoldMs = 0;
    o.guardWindowMs = 0;
    o.guardMostChanges = 1 << 30;
    o.noFollowWaitMs = theOptions.cubaseTimes[3];
    o.clock = theOptions.cubaseClock;

    cubase->link = std::make_unique<ScriptDawLink> (ScriptDawLink::cubaseKind, std::move (o));
    auto& script = *cubase->link;

    script.state = [this] (LiveLinkState s)
    {
        cubase->state = s;

        if (s != LiveLinkState::connected)
        {
            cubase->hasReport = false;
            cubase->mixTexts.clear();
        }

        if (running)
            reviewNow();
    };
    script.armReport = [this] (const LiveArmReport& r)
    {
        cubase->report = r;
        cubase->hasReport = true;
        cubase->names.clear();

        const auto list = cubase->link->lastStateMessage().getProperty ("names", {});

        if (const auto* entries = list.getArray())
            for (const auto& name : *entries)
                cubase->names.add (name.toString());

        if (running)
            reviewNow();
    };
    script.mixChanges = [this] (const std::vector<LiveMixChange>& changes)
    {
        if (cubaseConnected() && mixChanges)
            mixChanges (changes);
    };
    script.paramChanges = [this] (const std::vector<LiveParamChange>& changes)
    {
        if (cubaseConnected() && paramChanges)
            paramChanges (changes);
    };
    script.paramAnswer = [this] (const LiveParamAnswer& answer)
    {
        if (cubaseConnected() && paramAnswer)
            paramAnswer (answer);
    };
    script.scriptRestarted = [this]
    {
        if (scriptRestarted)
            scriptRestarted();
    };
    script.goodbye = [this] (DawGoodbye kind)
    {
        if (goodbye)
            goodbye (kind);
    };
}

void ControllerDawLink::cubaseSend (const juce::var& message)
{
    if (ports == nullptr)
        return;

    cubase->sendId = (cubase->sendId + 1) & 0x3fff;

    for (const auto& part : packJsonSysEx (message, cubase->sendId, cubaseSysExUnit))
        sendToUnit (0, part);
}

void ControllerDawLink::startCubaseSide()
{
    if (cubase != nullptr)
        cubase->link->start();
}

void ControllerDawLink::stopCubaseSide()
{
    if (cubase == nullptr)
        return;

    cubase->link->stop();
    cubase->inbox.clear();
    cubase->assembler.pending.clear();
    cubase->assembler.order.clear();
    cubase->state = LiveLinkState::off;
    cubase->hasReport = false;
    cubase->mixTexts.clear();
}

bool ControllerDawLink::takeCubaseMessage (int unitIndex, const MidiBytes& message)
{
    if (cubase == nullptr || unitIndex != 0 || !isScriptSysEx (message.data(), message.size(), cubaseSysExUnit))
        return false;

    if (auto whole = unpackJsonSysEx (cubase->assembler, message.data(), message.size()))
    {
        cubase->inbox.push_back (std::move (*whole));
        pumpCubaseLink();
    }

    return true;
}

void ControllerDawLink::pumpCubaseLink()
{
    if (cubase != nullptr && cubase->link->isRunning())
        cubase->link->tick();
}

bool ControllerDawLink::cubaseConnected() const
{
    return cubase != nullptr && cubase->state == LiveLinkState::connected && cubase->hasReport;
}

bool ControllerDawLink::cubaseScriptConnected() const
{
    return cubase != nullptr &&
           ((cubase->state == LiveLinkState::connected && cubase->hasReport) ||
            cubase->state == LiveLinkState::followsOtherCopy);
}

ScriptDawLink* ControllerDawLink::cubaseLink() const
{
    return cubase != nullptr ? cubase->link.get() : nullptr;
}

juce::StringArray ControllerDawLink::cubaseTrackNames() const
{
    return cubase != nullptr ? cubase->names : juce::StringArray();
}

LiveArmReport ControllerDawLink::cubaseReport() const
{
    auto report = cubase->report;
    report.serial = reportSerial;
    report.project = project != juce::File() && projectKindOfDaw (row.id) != ProjectKind::None
                         ? projectRead.getFullPathName()
                         : juce::String();
    return report;
}

void ControllerDawLink::cubaseReview()
{
    if (cubase->state == LiveLinkState::followsOtherCopy)
    {
        signature.clear();
        setState (LiveLinkState::followsOtherCopy);
        return;
    }

    if (currentState != LiveLinkState::connected)
    {
        ranAtConnect = theOptions.hostCheck && theOptions.hostCheck();
        setState (LiveLinkState::connected);
    }

    if (!running || currentState != LiveLinkState::connected)
        return;

    if (project != juce::File() && !projectRead.existsAsFile())
        projectRead = logicActiveProjectFile (project);

    {
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->cubaseNames = cubase->names;
    }

    auto report = cubaseReport();
    const auto text = "cubase\n" + cubaseReadingText (report);
    const auto trackId = [] (const LiveTrack& t) { return t.id; };

    if (text != signature)
    {
        signature = text;
        keepMixTexts (report.tracks, cubase->mixTexts, trackId);
        report.serial = ++reportSerial;

        if (armReport)
            armReport (report);

        return;
    }

    const auto changes = changedMixes (report.tracks, cubase->mixTexts, trackId);

    if (!changes.empty() && mixChanges)
        mixChanges (changes);
}

} // namespace quorlin::tolven
