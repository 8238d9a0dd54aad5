/*
 * Turns the two display rows of each unit into eight strip names and eight values, and decides
 * when a changed name is believed. A read first picks the row that holds names, judged over all
 * displays together, then puts each cell through the press hold, the bank test and the settling
 * time. A name that has to wait is kept as pending, and the link is asked to read again later, as
 * the DAW may send nothing more. unitsMade has to run before names can be read, since it makes
 * their storage.
 */
#include "links/controller/StripNames.h"

#include "links/controller/DisplayCells.h"

#include <functional>

namespace quorlin::tolven
{
namespace
{
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }
} // namespace

// A negative hold becomes 0, and with 0 no press holds a name, as no time passed is below 0.
StripNames::StripNames (Displays& displaysToRead, juce::String name, bool cellGaps, int settle, bool lower,
                        int pressHold)
    : displays (displaysToRead), dawName (std::move (name)), needsCellGaps (cellGaps), settleMs (settle),
      lowerRow (lower), pressHoldMs (juce::jmax (0, pressHold))
{
}

void StripNames::unitsMade (int count)
{
    // New strips also drop pending names and presses, and with all names empty the first read
    // takes what it finds at once.
    strips.assign ((size_t)count, Strips());
    readEveryDisplay();
}

void StripNames::setLowerRow (bool lower)
{
    lowerRow = lower;
    readEveryDisplay();
}

const juce::String& StripNames::nameAt (int unit, int strip) const
{
    static const juce::String none;
    jassert (unit >= 0 && unit < (int)strips.size() && strip >= 0 && strip < 8);

    if (unit < 0 || unit >= (int)strips.size() || strip < 0 || strip >= 8)
        return none;

    return strips[(size_t)unit].names[(size_t)strip];
}

void StripNames::notePress (int unit, int strip, Press press)
{
    if (unit >= 0 && unit < (int)strips.size() && strip >= 0 && strip < 8)
        strips[(size_t)unit].presses[(size_t)strip] = std::move (press);
}

const StripNames::Press& StripNames::pressAt (int unit, int strip) const
{
    static const Press none;

    if (unit < 0 || unit >= (int)strips.size() || strip < 0 || strip >= 8)
        return none;

    return strips[(size_t)unit].presses[(size_t)strip];
}

juce::StringArray StripNames::inPlaceOrder() const
{
    juce::StringArray names;

    for (int place = 0; place < (int)strips.size(); ++place)
        for (const auto& name : strips[(size_t)displays.unitAtPlace (place)].names)
            names.add (name);

    return names;
}

bool StripNames::anyPending() const
{
    for (const auto& unit : strips)
        for (const auto& p : unit.pending)
            if (p.name.isNotEmpty())
                return true;

    return false;
}

int StripNames::nameRowOf (int unit) const
{
    const int nameRow = lowerRow ? 1 : 0;
    const int other = 1 - nameRow;

    if (unit >= displays.displayCount())
        return nameRow;

    auto anyCell = [this] (int r, const std::function<bool (const juce::String&)>& test)
    {
        for (int u = 0; u < displays.displayCount(); ++u)
            for (int k = 0; k < 8; ++k)
                if (test (displayCell (displays.displayOf (u).display, r, k)))
                    return true;
        return false;
    };

    // The row set wins as soon as one cell on any unit looks like a name, so all units agree on
    // one row.
    if (anyCell (nameRow, looksLikeName))
        return nameRow;

    if (!anyCell (other, looksLikeName))
        return nameRow;

    if (anyCell (nameRow, isNumberCell))
        return other;

    // Here the other row has names and the set row has neither names nor numbers. Only a side that
    // allows it moves up from row 1; a set upper row stays.
    return displays.namesOnUpperRow() && nameRow == 1 ? other : nameRow;
}

void StripNames::readEveryDisplay()
{
    for (int i = 0; i < displays.displayCount(); ++i)
        readUnitDisplay (i);
}

void StripNames::readUnitDisplay (int unit)
{
    if (unit < 0 || unit >= displays.displayCount() || unit >= (int)strips.size())
        return;

    // While the DAW shows nothing at all, a press has nothing left to hold.
    if (displays.showsNothing())
        for (auto& unitStrips : strips)
            for (auto& press : unitStrips.presses)
            {
                press.at = 0;
                press.heldArmed = false;
            }

    const auto& u = displays.displayOf (unit);
    const int r = nameRowOf (unit);
    const bool otherRow = r != (lowerRow ? 1 : 0);

    if (otherRow != otherRowSaid)
    {
        // Set before the other units are read again below: those nested reads find it up to date
        // and go no deeper.
        otherRowSaid = otherRow;
        juce::Logger::writeToLog (
            "HALVERIN: " + dawName +
            (otherRow ? " shows no track name on the display row set for it; HALVERIN reads the names on the other one"
                      : " shows names on the row set for it again") +
            " (upper \"" + displayRow (u.display, 0).trim() + "\", lower \"" + displayRow (u.display, 1).trim() +
            "\")");

        for (int other = 0; other < displays.displayCount(); ++other)
            if (other != unit)
                readUnitDisplay (other);
    }

    const auto rowText = displayRow (u.display, r);

    // Cells are 7 characters wide, so for k = 1 characters 6 and 7 are the end of one cell and the
    // start of the next. With both filled, the unit keeps its old names, values and pending names.
    if (needsCellGaps)
        for (int k = 1; k < 8; ++k)
            if (rowText[7 * k - 1] != ' ' && rowText[7 * k] != ' ')
                return; // a message across the cells, not names

    auto& s = strips[(size_t)unit];
    // Settling needs eight known names to protect; with one strip empty, changes are taken at
    // once.
    bool allNamed = true;

    for (const auto& name : s.names)
        allNamed = allNamed && name.isNotEmpty();

    const bool settles = displays.settlesNames() && settleMs > 0 && allNamed;
    const auto now = atLeastOne (displays.nowMs());
    const bool blank = unitBlank (unit);
    bool waiting = false, heldHere = false;

    auto shownName = [&] (int k)
    {
        auto name = displayCell (u.display, r, k);
        return needsCellGaps && isNumberCell (name) ? juce::String() : name;
    };
    auto pressedRecently = [&] (int k) { return s.presses[(size_t)k].within (now, pressHoldMs); };

    // Right after the program's MUTE press the DAW may redraw the pressed strip ("Mute On"): the
    // track is the same, so its name and key stay. A display that names other strips anew too
    // is a bank or a reorder, which the hold must not split into a rename of the pressed track.
    bool othersRenamed = false;

    // If only strip 2 was pressed and only it shows new text, nothing else is renamed and its name
    // holds. After a bank the other strips differ too, and no name is held.
    for (int k = 0; k < 8; ++k)
        othersRenamed = othersRenamed || (!pressedRecently (k) && shownName (k) != s.names[(size_t)k]);

    for (int k = 0; k < 8; ++k)
    {
        s.values[(size_t)k] = displayCell (u.display, 1 - r, k);
        auto name = displayCell (u.display, r, k);
        // Taken before the name is cleared, so that while names settle a number still counts as
        // one below and doesn't wipe the name kept.
        const bool numberCell = isNumberCell (name);

        if (needsCellGaps && numberCell)
            name.clear();

        auto& current = s.names[(size_t)k];
        auto& pending = s.pending[(size_t)k];

        if (!blank && !othersRenamed && pressedRecently (k) && name != current)
        {
            pending = {};
            held = heldHere = true;
            continue;
        }

        if (!settles || name == current || current.isEmpty() || name.isEmpty())
        {
            // Unchanged, or one side empty: taken at once (a control word never replaces a name
            // that Logic Pro shows).
            if (!(settles && (isControlWord (name) || (numberCell && current.isNotEmpty()))))
                current = name;
            pending = {};
            continue;
        }

        if (isControlWord (name) || numberCell)
        {
            pending = {};
            continue;
        }

        // A name that moved with a bank or a reorder is taken at once.
        bool shownElsewhere = false;

        // When "Kick" and "Snare" swap places, strip 0 finds "Kick" on strip 1 and takes "Snare"
        // without waiting. The search goes over the displays, not the stored names, which this
        // loop is changing.
        for (int other = 0; other < (int)strips.size() && !shownElsewhere; ++other)
            for (int j = 0; j < 8 && !shownElsewhere; ++j)
                shownElsewhere = !(other == unit && j == k) &&
                                 displayCell (displays.displayOf (other).display, nameRowOf (other), j) == current;

        if (shownElsewhere)
        {
            current = name;
            pending = {};
            continue;
        }

        // A different name starts the time again: with settleMs 400, "Bas" seen at 1000 and "Bass"
        // at 1200 give "Bass" at 1600 at the earliest.
        if (pending.name != name)
            pending = {name, now};

        if ((int)(now - pending.since) < settleMs)
        {
            waiting = true;
        }
        else
        {
            current = name;
            pending = {};
        }
    }

    // The delay is a quarter of the settling time, at least 10 ms: 400 gives 100. The held flag
    // outlives this read, so the second branch keeps asking until clearNamesHeld, and a name still
    // shown after the hold is taken up.
    if (settles && (waiting || heldHere))
        displays.settleNamesLater (juce::jmax (10, settleMs / 4));
    else if (held)
        displays.settleNamesLater (100);
}

bool StripNames::isBlankMaster (int unit, int strip) const
{
    // Checks no range, unlike nameAt: unit and strip must exist.
    return strips[(size_t)unit].names[(size_t)strip] == "Master" &&
           strips[(size_t)unit].values[(size_t)strip].trim().isEmpty();
}

bool StripNames::displaysShowValuesOnly() const
{
    bool anyName = false, anyNumber = false;

    for (int u = 0; u < displays.displayCount(); ++u)
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 8; ++k)
            {
                const auto cell = displayCell (displays.displayOf (u).display, r, k);
                anyName = anyName || looksLikeName (cell);
                anyNumber = anyNumber || isNumberCell (cell);
            }

    return !anyName && anyNumber;
}

bool StripNames::unitBlank (int unit) const
{
    if (unit < 0 || unit >= displays.displayCount())
        return false;

    const auto& display = displays.displayOf (unit).display;

    for (int r = 0; r < 2; ++r)
        if (displayRow (display, r).trim().isNotEmpty())
            return false;

    return true;
}

juce::StringArray StripNames::currentNameRows() const
{
    juce::StringArray rows;

    for (int i = 0; i < displays.displayCount(); ++i)
        rows.add (displayRow (displays.displayOf (i).display, nameRowOf (i)));

    return rows;
}

void StripNames::noteNameRows()
{
    const auto rows = currentNameRows();

    if (rows != nameRowTexts)
    {
        // Kept before the call, so nameRowsChangedSinceNoted is already false inside
        // nameRowsChanged. The rows are compared as shown, not as settled names.
        nameRowTexts = rows;
        displays.nameRowsChanged();
    }
}

} // namespace quorlin::tolven
