#pragma once

#include "follow/DawLink.h"
#include "links/controller/ControllerSide.h"
#include "links/controller/FlMuteLedger.h"
#include "links/scripts/FlScriptMessages.h"
#include "links/scripts/FlScriptSysEx.h"
#include "model/records/LiveArmReport.h"

#include <functional>
#include <map>
#include <vector>

namespace quorlin::tolven
{

/** The FL side of the control-surface link for FL Studio: the talk with HALVERIN's script in FL
    Studio, which shares the first port pair. Message thread. */
class ControllerDawLink::FlScriptSide final : public ControllerDawLink::Side
{
public:
    explicit FlScriptSide (ControllerDawLink& linkOwner);

    void start() override;
    void stop() override;
    /** Takes one received message when it is the script's; true when it was used up. */
    bool takeMessage (int unitIndex, const MidiBytes& message) override;
    bool reviewDue() const override { return reportDue; }
    bool reportsInsteadOfStrips() const override { return answering(); }
    /** The strip review while the script answers. */
    void review() override;
    void stripsReport() override;
    bool takeTimer (int timerId) override;
    void addAbilities (LinkAbilities& abilities) const override;
    bool mutesForFollower() const override { return true; }
    bool mutesNow() const override;
    void tellAppState (const std::vector<LinkTrack>& monitoring, const std::vector<LinkTrack>& ready,
                       const juce::StringArray& know) override;
    void setCompare (bool on) override;
    void mutesTracksChanged() override { helloWithMutes(); }
    void dawQuit() override { flResetState (state); }
    bool describeFollowing (juce::StringArray& lines) const override;
    void addMuteFacts (MuteFacts& facts) const override;
    void dismissMuteNotices() override { muteLedger.clearNotices(); }
    void acknowledgeSavedMutes() override { muteLedger.acknowledge(); }
    FlMuteLedger* scriptMuteLedger() override { return &muteLedger; }
    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override;
    juce::String otherCopyName() const override;
    std::function<std::optional<ChainHandOver> (const TrackRef&)> chainReading() const override;

    /** The script answers now. */
    bool answering() const;
    /** The report as the script's tracks give it. */
    LiveArmReport reportNow() const;
    /** The hello, the window title, the answering state. */
    void tick();
    /** The chain reader found new slots of a track in the project. */
    void reportAgain();

    FlScriptState state;
    bool answeringSeen = false;
    FlMuteLedger muteLedger;

private:
    ControllerDawLink& owner;
    SysExJsonAssembler assembler;
    int messageCount = 0; // the id of the last message sent
    bool reportDue = false;
    std::map<int, juce::String> mixTexts; // volume text "|" pan, as last reported
    std::vector<LinkTrack> muteTracks, readyTracks;
    bool compare = false;
    juce::String titleLogged;
    bool titleLoggedSet = false;
    juce::String tracksLine, projectLine;

    /** Back to a new side's state; the ledger's log stays. */
    void resetToNew();
    void send (const juce::var& message);
    void helloWithMutes();
    bool readWindowTitle();
    void reviewMutes();
    void fileNameOfSlot (int track, int slot, juce::String& name, int& nth) const;
    std::vector<FlFileSlot> fileSlotsFor (int track) const;
};

using FlScriptSide = ControllerDawLink::FlScriptSide;

/** The armed and selected tracks the script told, as the follower takes them. */
LiveArmReport flReading (const FlScriptState& state,
                         const std::function<ControllerInput (const juce::String&)>& inputOf);

/** The text that tells whether a report changed: volume and pan travel as mix changes. */
juce::String flReadingText (const LiveArmReport& report);

/** The script's slots of each reported track as its devices, named as the project names them. */
void addFlDevices (const ControllerDawLink& link, LiveArmReport& report);

/** [number, name] of each track of the list but the master; empty while the program doesn't mute
    tracks. */
juce::var flTrackPairs (const std::vector<LinkTrack>& list, bool mutesTracks);

/** The "tells" line of a tracks message: "armed 3 Vocal; selected 3 Vocal". */
juce::String flTracksLine (const FlScriptState& state);

/** The "tells the project" line of a project message. */
juce::String flProjectLine (const FlScriptState& state);

} // namespace quorlin::tolven
