#pragma once

#include "links/controller/MackieUnit.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace quorlin::tolven
{

/** The strip names and values the control-surface link reads off its units' displays: which
    display row holds the names, the changed names a side lets settle before it believes them,
    and the name rows as last shown, which the port sharing waits on. Owned by the link;
    message thread. */
class StripNames
{
public:
    /** What the names need of the link's units and side. */
    struct Displays
    {
        virtual ~Displays() = default;
        /** The units built now; the names read each one's display. */
        virtual int displayCount() const = 0;
        virtual const UnitSurface& displayOf (int unit) const = 0;
        /** The unit that stands at a place, in the order the DAW sees the units. */
        virtual int unitAtPlace (int place) const = 0;
        virtual juce::uint32 nowMs() const = 0;
        /** The side lets a changed name settle before it takes it. */
        virtual bool settlesNames() const = 0;
        /** The side shows names on the upper row when the lower one shows none. */
        virtual bool namesOnUpperRow() const = 0;
        /** A changed name waits: the link reads the displays again after this delay, while it runs. */
        virtual void settleNamesLater (int delayMs) = 0;
        /** The name rows differ from those shown before. */
        virtual void nameRowsChanged() = 0;
        /** The DAW blanks every unit and lights no SELECT, as Logic Pro does while it swaps its
            interface: no press is held then. */
        virtual bool showsNothing() const { return false; }
    };

    /** `needsCellGaps`: a row whose cells run into each other is a message, not names.
        `settleMs`: how long a changed name must stand when the side settles names.
        `pressHoldMs`: how long after a MUTE press a strip keeps its name. */
    StripNames (Displays& displays, juce::String dawName, bool needsCellGaps, int settleMs, bool lowerRow,
                int pressHoldMs = 0);

    /** The units were built again: every name is forgotten, then read. */
    void unitsMade (int count);
    void readUnitDisplay (int unit);
    void readEveryDisplay();

    /** Track names go on the display's lower row. */
    bool onLowerRow() const noexcept { return lowerRow; }
    /** Sets the row the names go on, and reads every display again. */
    void setLowerRow (bool lower);

    /** The name a unit's strip shows; empty for no such strip. */
    const juce::String& nameAt (int unit, int strip) const;
    /** The strip names of every unit in place order, 8 a unit. */
    juce::StringArray inPlaceOrder() const;
    /** Some changed name still waits to settle. */
    bool anyPending() const;
    /** The strip shows "Master" and no value under it. */
    bool isBlankMaster (int unit, int strip) const;
    /** No cell of any unit looks like a name, and some cell shows a number. */
    bool displaysShowValuesOnly() const;
    /** The first unit's display shows nothing on either row; false with no unit. */
    bool firstUnitBlank() const { return unitBlank (0); }
    /** The unit's display shows nothing on either row; false for no such unit. */
    bool unitBlank (int unit) const;

    /** What the program's last MUTE press on a strip left: its time (0 none), and whether the
        strip was the one kept as armed then, with the kept name. */
    struct Press
    {
        juce::uint32 at = 0;
        bool heldArmed = false;
        juce::String heldName;

        /** The press came less than this long before now (the clock may wrap). */
        bool within (juce::uint32 now, juce::int64 ms) const noexcept
        {
            return at != 0 && (juce::int64) (juce::uint32) (now - at) < ms;
        }
    };

    /** The program pressed MUTE on the strip: a DAW that redraws it right after ("Mute On")
        doesn't rename it for a while. */
    void notePress (int unit, int strip, Press press);
    /** The last press on a strip; none for no such strip. */
    const Press& pressAt (int unit, int strip) const;
    /** A changed name was held back because of a recent press. */
    bool namesHeld() const noexcept { return held; }
    void clearNamesHeld() noexcept { held = false; }

    /** Keeps the name rows as shown now, and tells when they changed: the sharing waits for
        them to stand still. */
    void noteNameRows();
    /** The name rows changed since `noteNameRows` last kept them: a change no review noted yet. */
    bool nameRowsChangedSinceNoted() const { return currentNameRows() != nameRowTexts; }
    /** The next `noteNameRows` counts as a change. */
    void forgetNameRows() { nameRowTexts.clear(); }

private:
    struct PendingName
    {
        juce::String name;
        juce::uint32 since = 0;
    };

    struct Strips
    {
        std::array<juce::String, 8> names, values;
        std::array<PendingName, 8> pending; // Logic Pro: a changed name not believed yet
        std::array<Press, 8> presses;
    };

    Displays& displays;
    juce::String dawName;
    bool needsCellGaps = false;
    int settleMs = 0;
    bool lowerRow = false;
    std::vector<Strips> strips;
    juce::StringArray nameRowTexts;
    bool otherRowSaid = false;
    int pressHoldMs = 0;
    bool held = false;

    int nameRowOf (int unit) const;
    /** Each unit's 56-character name row as it shows now. */
    juce::StringArray currentNameRows() const;
};

} // namespace quorlin::tolven
