#pragma once

#include "links/controller/ControllerSide.h"
#include "links/scripts/FlScriptSysEx.h"
#include "links/scripts/ScriptDawLink.h"

#include <map>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The Cubase side of the control-surface link: the program's own script inside Cubase, whose
    JSON messages travel as SysEx parts on the first unit's port pair. Message thread. */
class ControllerDawLink::CubaseSide final : public ControllerDawLink::Side
{
public:
    explicit CubaseSide (ControllerDawLink& linkOwner);

    void start() override;
    void stop() override;
    bool takeMessage (int unitIndex, const MidiBytes& message) override;
    bool reportsInsteadOfStrips() const override { return scriptConnected(); }
    void review() override;
    void stripsReport() override;
    void addAbilities (LinkAbilities& abilities) const override;
    bool mutesForFollower() const override { return true; }
    void tellAppState (const std::vector<LinkTrack>& monitoring, const std::vector<LinkTrack>& ready,
                       const juce::StringArray& know) override;
    void setCompare (bool on) override;
    void reset() override;
    bool describeFollowing (juce::StringArray& lines) const override;
    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override;

    /** The script is connected and has reported. */
    bool connected() const;
    /** Connected and reported, or the script follows another copy of the program. */
    bool scriptConnected() const;
    /** Runs the script link's timer work now. */
    void pump();
    LiveArmReport reportNow() const;

    std::unique_ptr<ScriptDawLink> link;
    juce::StringArray names; // every track name of the script's last state

private:
    ControllerDawLink& owner;
    SysExJsonAssembler assembler{cubaseSysExUnit, {}, {}};
    std::vector<juce::var> inbox; // complete messages the script link has not taken yet
    int sendId = 0;
    LiveLinkState state = LiveLinkState::off;
    LiveArmReport report;
    bool hasReport = false;
    std::map<juce::String, juce::String> mixTexts; // track id to "volume text|pan", as last sent

    void send (const juce::var& message);
};

/** The signature of a Cubase report: what a new report must differ in; the serial is left out. */
juce::String cubaseReadingText (const LiveArmReport& report);

} // namespace quorlin::tolven
