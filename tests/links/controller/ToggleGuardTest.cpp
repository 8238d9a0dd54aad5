/*
 * Drives a ToggleGuard through series of filter calls and checks which tracks stay on, when a held
 * switch is due and when the guard trips. Time is an argument, a 32-bit millisecond stamp, so the
 * tests step it by hand, need no waiting and can place calls right at the clock's wrap. Calls on
 * one guard build on each other: filter records the switches, nextDue and tripName report the
 * state after the latest call, and renameKey moves a track's entry to another key.
 */
#include "links/controller/ToggleGuard.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Leaving out the id makes trackKey build the key from the index, the return mark and the name, so
// the key changes when one of these does.
LinkTrack track (int index, const juce::String& name, const juce::String& id = {}, bool isReturn = false)
{
    return {index, name, id, isReturn};
}

const LinkTrack vocal = track (3, "Vocal");
const std::vector<LinkTrack> none;

juce::StringArray names (const std::vector<LinkTrack>& tracks)
{
    juce::StringArray out;
    for (const auto& t : tracks)
        out.add (t.name);
    return out;
}

// Switches the track on and off by turns at the given times.
void toggleAt (ToggleGuard& guard, const LinkTrack& t, std::initializer_list<juce::uint32> times)
{
    // The first time switches the track on, so an even number of times ends with it unwanted.
    bool on = true;
    for (auto at : times)
    {
        guard.filter (on ? std::vector<LinkTrack>{t} : none, at);
        on = !on;
    }
}
} // namespace

TEST (TrackKey, IdFirstElseIndexReturnMarkAndName)
{
    // The rows with index 2 show what keeps keys apart: a return and a plain track of the same
    // index and name differ by the "r", and a given id replaces the whole built key. An index of
    // -1 and an empty name still give a key, "#-1:".
    struct Case
    {
        LinkTrack track;
        const char* key;
    } cases[] = {
        {track (3, "Vocal"), "#3:Vocal"},
        {track (0, "Reverb", {}, true), "#0r:Reverb"},
        {track (2, "Bass"), "#2:Bass"},
        {track (2, "Bass", {}, true), "#2r:Bass"},
        {track (2, "Bass", "mc:bass"), "mc:bass"},
        {track (-1, ""), "#-1:"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (trackKey (c.track), c.key) << c.key;
}

TEST (ToggleGuard, HoldsBackASwitchInsideTheHoldAndSaysWhenItIsDue)
{
    // Hold of 3000 ms, counting window of 30000 ms, at most 6 switches inside that window.
    ToggleGuard guard (3000, 30000, 6);
    EXPECT_EQ (names (guard.filter ({vocal}, 1000)), juce::StringArray ("Vocal"));
    EXPECT_FALSE (guard.nextDue().has_value());

    // Unwanted 1 s later: still held on, as a stored copy.
    EXPECT_EQ (names (guard.filter (none, 2000)), juce::StringArray ("Vocal"));
    ASSERT_TRUE (guard.nextDue().has_value());
    // The hold runs from the switch at 1000, not from the call at 2000 that asked for the change:
    // 1000 + 3000 = 4000.
    EXPECT_EQ (*guard.nextDue(), 4000u);

    // Wanted again inside the hold: no switch was needed, nothing held back.
    EXPECT_EQ (names (guard.filter ({vocal}, 2500)), juce::StringArray ("Vocal"));
    EXPECT_FALSE (guard.nextDue().has_value());

    // The end of the hold is inclusive: 2999 ms after the switch the track is still held, at 3000
    // ms it goes off.
    guard.filter (none, 3999);
    EXPECT_EQ (*guard.nextDue(), 4000u);
    EXPECT_TRUE (guard.filter (none, 4000).empty());
    EXPECT_FALSE (guard.nextDue().has_value());
    // One switch on and one off are far below the limit of 6, so the guard has not tripped.
    EXPECT_TRUE (guard.tripName().isEmpty());
}

TEST (ToggleGuard, TripsOnTheSwitchBeyondTheLimitAndStaysTripped)
{
    struct Case
    {
        const char* what;
        int hold, window, most;
        // With a hold of 3000 the gaps of 4000 let each change through, so all seven count and the
        // one at 24000 exceeds the limit of 6. At 30000 the stamp 0 is a full window old and no
        // longer counts. In the wrap row the second stamp overflows to 1976, which is 6072 ms
        // after the first. In the last row 10 - 50000 wraps to 4294917306 ms, far outside the
        // window.
        std::vector<juce::uint32> times; // switches, on and off by turns, the last one trips
        bool trips;
    } cases[] = {
        {"six switches over 20 s, the seventh in the window",
         3000,
         30000,
         6,
         {0, 4000, 8000, 12000, 16000, 20000, 24000},
         true},
        {"the seventh after the first left the window",
         3000,
         30000,
         6,
         {0, 4000, 8000, 12000, 16000, 20000, 30000},
         false},
        {"a most of 0 counts as 1", 0, 30000, 0, {10, 20}, true},
        {"a negative most counts as 1", 0, 30000, -5, {10, 20}, true},
        {"a window of 0 counts nothing", 0, 0, 1, {10, 20, 30, 40}, false},
        {"a negative window counts nothing", 0, -10, 1, {10, 20, 30, 40}, false},
        {"across the wrap of the clock", 3000, 30000, 2, {0xFFFFF000u, 0xFFFFFC00u + 3000u, 0x2000u}, true},
        {"a stamp in the future counts as very old", 0, 30000, 1, {50000, 10}, false},
    };

    for (const auto& c : cases)
    {
        ToggleGuard guard (c.hold, c.window, c.most);
        bool on = true;
        std::vector<LinkTrack> last;

        for (auto at : c.times)
        {
            last = guard.filter (on ? std::vector<LinkTrack>{vocal} : none, at);
            on = !on;
        }

        EXPECT_EQ (guard.tripName().isNotEmpty(), c.trips) << c.what;

        if (c.trips)
        {
            EXPECT_EQ (guard.tripName(), "Vocal") << c.what;
            // In the row with seven switches the last call asks for the track, and the result is
            // still empty: the switch that trips is not carried out.
            EXPECT_TRUE (last.empty()) << c.what;
            // 100000 ms later the window has long passed, yet a wanted track stays off, so a trip
            // doesn't wear off with time.
            EXPECT_TRUE (guard.filter ({vocal}, c.times.back() + 100000).empty()) << c.what;
            EXPECT_FALSE (guard.nextDue().has_value()) << c.what;
        }
    }
}

TEST (ToggleGuard, ATripNamesTheKeyWhenTheNameIsEmpty)
{
    // A limit of 1 with no hold makes the second switch trip.
    ToggleGuard guard (0, 30000, 1);
    const auto unnamed = track (4, "", "strip-4");
    toggleAt (guard, unnamed, {10, 20});
    EXPECT_EQ (guard.tripName(), "strip-4");
}

TEST (ToggleGuard, TheResultKeepsTheGivenOrderThenHeldOnesInKeyOrder)
{
    ToggleGuard guard (3000, 30000, 6);
    const auto a = track (0, "A"), b = track (1, "B"), c = track (2, "C");
    // The keys are "#0:A", "#1:B" and "#2:C", the reverse of the order given here, so the two
    // orders can't be mistaken for each other.
    guard.filter ({c, b, a}, 100);
    EXPECT_EQ (names (guard.filter ({c, b, a}, 200)), juce::StringArray ({"C", "B", "A"}));
    // B and A unwanted inside the hold stay on, behind the wanted C, in key order.
    EXPECT_EQ (names (guard.filter ({c}, 300)), juce::StringArray ({"C", "A", "B"}));
}

TEST (ToggleGuard, RenameMovesTheHistoryAndHolds)
{
    ToggleGuard guard (3000, 30000, 6);
    guard.filter ({vocal}, 0x10000);
    const auto renamed = track (3, "Lead");

    // The rename comes 65536 ms after the switch on, long past the first hold. Whatever holds the
    // track at 0x20010 must therefore come from the rename itself.
    EXPECT_TRUE (guard.renameKey ("#3:Vocal", renamed, 0x20000));
    EXPECT_FALSE (guard.renameKey ("#3:Vocal", renamed, 0x20000)) << "the old key is gone";
    EXPECT_FALSE (guard.renameKey ("#3:Lead", renamed, 0x20000)) << "same key";

    // The renamed track is on and can't be switched off until the hold after the rename ends.
    EXPECT_EQ (names (guard.filter (none, 0x20010)), juce::StringArray ("Lead"));
    EXPECT_EQ (*guard.nextDue(), 0x20000u + 3000u);
    EXPECT_TRUE (guard.filter (none, 0x20000 + 3000).empty());
}

TEST (ToggleGuard, RenameOntoATakenKeyChangesNothingAndATimeOfZeroIsStoredAsOne)
{
    ToggleGuard guard (3000, 30000, 6);
    const auto other = track (4, "Lead");
    guard.filter ({vocal, other}, 5000);
    // The new key "#4:Lead" belongs to the other track. Both entries must survive, or one track
    // would take over the other's history.
    EXPECT_FALSE (guard.renameKey ("#3:Vocal", track (4, "Lead"), 6000));
    EXPECT_EQ (names (guard.filter ({vocal, other}, 6000)), juce::StringArray ({"Vocal", "Lead"}));

    // A rename at 0 must not read as never: the hold still runs from 1.
    ToggleGuard fresh (3000, 30000, 6);
    fresh.filter ({}, 0);
    EXPECT_FALSE (fresh.renameKey ("#3:Vocal", vocal, 0)) << "no entry yet";
    ToggleGuard held (3000, 0, 6);
    // The rename at 0 comes 5001 ms after this switch, past its hold of 3000, so only the rename
    // can hold the track at 2.
    held.filter ({vocal}, 0xFFFFFFFFu - 5000);
    EXPECT_TRUE (held.renameKey ("#3:Vocal", track (3, "Lead"), 0));
    EXPECT_EQ (names (held.filter (none, 2)), juce::StringArray ("Lead"));
    EXPECT_EQ (*held.nextDue(), 1u + 3000u);
}

// Two switches held back on either side of the clock's wrap: the one due before the wrap comes
// first, though its time is the larger number.
TEST (ToggleGuard, TheEarliestDueSwitchIsTakenAcrossTheClocksWrap)
{
    ToggleGuard guard (3000, 30000, 6);
    const auto a = track (0, "A"), b = track (1, "B");
    // The hold of A ends at 4294966200, before the wrap, and that of B at 904, after it. A plain
    // comparison of the numbers would pick B.
    const juce::uint32 aOn = 0xFFFFF000u, bOn = aOn + 2000u;
    guard.filter ({a}, aOn);
    guard.filter ({a, b}, bOn);
    EXPECT_EQ (names (guard.filter (none, bOn + 500u)), juce::StringArray ({"A", "B"}));

    ASSERT_TRUE (guard.nextDue().has_value());
    EXPECT_EQ (*guard.nextDue(), aOn + 3000u);
    // At its due time A goes off alone, and nextDue moves on to B.
    EXPECT_EQ (names (guard.filter (none, aOn + 3000u)), juce::StringArray ("B"));
    EXPECT_EQ (*guard.nextDue(), bOn + 3000u);
}
