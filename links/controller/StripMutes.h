#pragma once

#include "links/controller/MuteHeldFile.h"
#include "links/controller/MuteLedger.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quorlin::tolven
{

class FlMuteLedger;

/** The control-surface link's MUTE presses on the strips: the ledger that decides them, the file
    that keeps them over a restart, the presses that give them back at a stop and wait for the
    lamps, and the tracks left muted for the next link of the same DAW. Message thread. */
class StripMutes
{
public:
    /** What the presses need of the units they press on. */
    struct Surface
    {
        virtual ~Surface() = default;
        /** Presses MUTE on a strip position and logs it; the unit and strip pressed, or unit -1
            when no press went out. */
        virtual std::pair<int, int> pressMuteAt (int position, const juce::String& name, bool mute) = 0;
        /** The unit and strip of a strip position. */
        virtual std::pair<int, int> unitAndStripAt (int position) const = 0;
        virtual int stripPositions() const = 0;
        /** The unit's MUTE lamp of that strip shows this mute; false for no such unit. */
        virtual bool muteLampShows (int unit, int strip, bool mute) const = 0;
        /** Takes the messages received so far, so the lamps answer. */
        virtual void takeAnswers() = 0;
        virtual StripsLook look() const = 0;
        /** Moves the toggle guard's entry of a renamed track to its new key; true when it moved. */
        virtual bool renameGuarded (const juce::String& oldKey, const LinkTrack& renamed) = 0;
        /** One line a unit, in unit order, for the log. */
        virtual juce::StringArray unitTexts() const = 0;
    };

    /** One JSON object a line: the tracks left muted, for the next link of this DAW. */
    using HeldPresses = juce::StringArray;

    StripMutes (Surface& surface, juce::String dawName);

    /** Makes the ledger: only for the DAWs whose units take MUTE presses. */
    void makeLedger (const MuteLedgerSettings& settings, bool mutesTracks);
    /** Keeps the held mutes in this file, with the FL side's when it has one. */
    void keepIn (const juce::File& file, const juce::String& dawId, const FlMuteLedger* flLedger);
    MuteLedger* ledger() const noexcept { return book.get(); }

    /** Reads the kept mutes once in the link's life, into the ledger and the FL side's. */
    void loadHeld (FlMuteLedger* flLedger);
    void saveHeld();

    /** A press of the ledger or the link's own. */
    void press (int position, const juce::String& name, bool mute);

    struct Review
    {
        bool factsChanged = false, trippedNow = false;
        // Compare's unmute went unanswered: Compare ends, the track stays muted in the DAW.
        bool compareTripped = false;
    };

    /** One look of the ledger over the strips, with the project it plays in. */
    Review review (const juce::String& projectPath, juce::int64 projectTime, juce::uint32 now);
    /** The DAW answers after a silence: the last look is forgotten, a recoverable trip cleared. */
    void answersAgain();
    /** The DAW fell silent: the presses are released, given back when it still runs. */
    void silence (bool hostRuns);
    /** The stop's give-back: presses and waits for the lamps while connected on confirmed
        ports, else names what it leaves held. */
    void giveBackAtStop (bool connected, bool confirmed, const juce::String& sharingText, juce::uint32 now, int waitMs);

    void lines (juce::StringArray& names, bool running, juce::uint32 now) const;
    const juce::StringArray& namesLeftMuted() const noexcept { return leftMuted; }
    HeldPresses heldPresses() const;
    void takeHeldPresses (const HeldPresses& presses);

private:
    struct GiveBack
    {
        int unit = 0, strip = 0;
        bool mute = false;
        juce::String name;
    };

    Surface& surface;
    juce::String dawName;
    std::unique_ptr<MuteLedger> book;
    std::unique_ptr<MuteHeldFile> heldFile;
    const FlMuteLedger* flRows = nullptr;
    bool heldLoaded = false, collecting = false;
    std::vector<GiveBack> giveBacks;
    StripsLook previousLook;
    juce::StringArray leftMuted;
    HeldPresses held;

    void carryRenames (const StripsLook& before, const StripsLook& after);
    bool answered (const GiveBack& press) const;
    void log (const juce::String& text) const;
};

} // namespace quorlin::tolven
