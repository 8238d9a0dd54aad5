#pragma once

#include "links/controller/ControllerDawLink.h"

#include <optional>

namespace quorlin::tolven
{

/** What one DAW adds to the common emulated surface. Each hook stands where the link asks
    which DAW it serves and does nothing by default, so a DAW without a side is served by the
    surface alone. Owned by its link; message thread. */
class ControllerDawLink::Side
{
public:
    virtual ~Side() = default;

    virtual void start() {}
    virtual void stop() {}
    /** The strips answer after a silence (or for the first time since the start). */
    virtual void connected() {}
    /** Offered each received message before the units; true when the side used it up. */
    virtual bool takeMessage (int /*unit*/, const MidiBytes& /*message*/) { return false; }
    /** The side reports instead of the strips now; the strip review then runs `review`. */
    virtual bool reportsInsteadOfStrips() const { return false; }
    virtual void review() {}
    /** One step of each strip review, with the report just built; false when the side has no
        set-up to check, so the link keeps the arm itself. */
    virtual bool checkSetUp (const LiveArmReport& /*report*/) { return false; }
    /** A unit's lamps or display changed with a received message. */
    virtual void unitChanged() {}
    /** The units' displays changed, after their answers went out. */
    virtual void displaysShown() {}
    /** Orders the units' places in the link (its unit order) as the DAW shows its tracks on them. */
    virtual void orderPlaces() {}
    /** What the DAW's use of the units' places and models says; empty when all is as built. */
    virtual juce::String placeOrderText() const { return {}; }
    /** The DAW's master strips at the end of the named strips: 0, 1 or 2. */
    virtual int masterAtEnd() const { return 0; }
    /** A changed strip name is believed only once it has stood a while. */
    virtual bool settlesNames() const { return false; }
    /** When the name row set shows numbers and the other names, the lower set row yields to the upper. */
    virtual bool namesOnUpperRow() const { return false; }
    /** One of the link's timers that the side runs fired; false when the side has none by that id. */
    virtual bool takeTimer (int /*timerId*/) { return false; }
    /** The strips report again: the side lets go of any state it set in the link. */
    virtual void stripsReport() {}
    virtual void addAbilities (LinkAbilities& /*abilities*/) const {}
    /** The side mutes for the follower's lists, behind the link's guard. */
    virtual bool mutesForFollower() const { return false; }
    virtual void tellAppState (const std::vector<LinkTrack>& /*monitoring*/, const std::vector<LinkTrack>& /*ready*/,
                               const juce::StringArray& /*know*/)
    {
    }
    virtual void setCompare (bool /*on*/) {}
    virtual void reset() {}
    /** Lines of the support report that tell how the DAW is followed; false when it has none. */
    virtual bool describeFollowing (juce::StringArray& /*lines*/) const { return false; }
    /** Lines of the support report after the units' lines. */
    virtual void describeSurface (juce::StringArray& /*lines*/) const {}
    /** Adds what the side knows of the mutes to the link's facts. */
    virtual void addMuteFacts (MuteFacts& /*facts*/) const {}
    /** The window's notice buttons: the side's mute notices are put away, or its saved mutes and
        refusals taken note of. */
    virtual void dismissMuteNotices() {}
    virtual void acknowledgeSavedMutes() {}
    /** A message the side used up left its report due: the strips review soon. */
    virtual bool reviewDue() const { return false; }
    /** The side's script mutes the tracks now, where the link keeps no mute bookkeeping. */
    virtual bool mutesNow() const { return false; }
    /** The mutes-tracks setting changed while the link runs. */
    virtual void mutesTracksChanged() {}
    /** The DAW quit after it ran while connected: what its side was told is stale. */
    virtual void dawQuit() {}
    virtual void askParams (const LinkTrack& /*track*/, const juce::String& /*device*/, int /*nth*/, int /*from*/,
                            bool /*native*/)
    {
    }
    /** The copy of the program the DAW's script follows instead of this one; empty when none. */
    virtual juce::String otherCopyName() const { return {}; }
    /** A reader of the side's own tracks' chains, for the chain reader's thread; empty when the
        side reads none. The reader gives nothing for a track that isn't the side's. */
    virtual std::function<std::optional<ChainHandOver> (const TrackRef&)> chainReading() const { return {}; }
    /** The DAW's own service answers and tells more than the strips: the side leads over the
        strips' reports (its `review` runs instead) and their mutes, and what the strips told
        stays as it was for when it stops. */
    virtual bool leadsOverStrips() const { return false; }
    /** While it leads: the side quiets the DAW's other tracks by muting them. */
    virtual bool quietsByMuting() const { return false; }
    /** The side keeps its own guard: the follower's lists and compare go straight to its
        `tellAppState` and `setCompare`, before the link's guard. */
    virtual bool guardsItself() const { return false; }
    /** The side's own reader of the armed track's chain; empty leaves it to the link's. */
    virtual std::function<ChainHandOver (const TrackRef&)> chainReader() { return {}; }
    /** At a start, once the ports are open: the side looks whether the DAW runs and keeps what
        it needs of the start; true when it runs. The link looks only when a side asks. */
    virtual bool hostRanAtStart() { return false; }
    /** Shown each received message the units are about to take; true when a strip review is due. */
    virtual bool messageSeen (const MidiBytes& /*message*/) { return false; }
    /** The link made its units afresh. */
    virtual void unitsMade() {}
    /** A unit took a message; its lamps stood as given before it. */
    virtual void lampsTaken (int /*unit*/, const std::array<int, 32>& /*before*/) {}
    /** The strip at this unit, strip and position counts as armed though its REC/RDY is off. */
    virtual bool keptArmedAt (int /*unit*/, int /*strip*/, int /*position*/) const { return false; }
    /** The link's strip tracker changed: the side says which track it keeps as armed. */
    virtual void noteKeptArmed() {}
    /** Each strip review while connected, before the mutes' look and the report. */
    virtual void stripsRead() {}
    /** The mute bookkeeping tripped at this look. */
    virtual void muteTripped() {}
    /** The ledger of the mutes the side's script made, kept over a restart with the strips'; null
        when the side has none. */
    virtual FlMuteLedger* scriptMuteLedger() { return nullptr; }
    /** The shortest lamp time the blink timer must tell apart, from the REC/RDY off time. */
    virtual int shortestLampMs (int offMs) const { return offMs; }
    /** The trace line for a REC/RDY lamp that changed to this state (0 off, 1 blinking, 2
        flashing); empty leaves it to the link. */
    virtual std::optional<juce::String> recRdyTraceLine (const juce::String& /*lamp*/, int /*state*/) const
    {
        return std::nullopt;
    }
};

} // namespace quorlin::tolven
