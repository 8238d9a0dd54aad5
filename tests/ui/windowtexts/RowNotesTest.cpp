/*
 * Checks the notes shown for plug-ins, sends and input effects that aren't heard as the user might
 * expect. Small helpers build the facts for a row or send, and the tests pass them to
 * chainRowNotes, sendsNote or inputEffectNotes. A note carries two versions of its text: rowText
 * for use beside the row, and pageText, which also names the section to go to, such as "under
 * Plug-ins". Most checks are about wording that must agree with the number of names, and about
 * which reason wins when several apply.
 */
#include "ui/windowtexts/RowNotes.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A row in its normal state, copied and opened, which gives no note. The other row helpers start
// here and change only what makes their row stand out.
RowFacts rowOf (const juce::String& name, int row)
{
    RowFacts r;
    r.name = name;
    r.row = row;
    r.inCopy = true;
    r.opened = true;
    return r;
}

// Sets the general leftOut flag together with its reason. The reason decides which sentence is
// used, so tests always set the two as a pair.
RowFacts delayed (const juce::String& name, int row, double ms)
{
    auto r = rowOf (name, row);
    r.leftOut = r.leftOutForDelay = true;
    r.delayMs = ms;
    return r;
}

// One of the DAW's own devices, which never opens here as a plug-in. canReplace is on by default
// because it brings the "Press Replace" ending that most checks expect.
RowFacts dawDevice (const juce::String& name, int row, bool canReplace = true)
{
    auto r = rowOf (name, row);
    r.opened = false;
    r.kind = 3;
    r.canReplace = canReplace;
    return r;
}

// Words for a DAW given by name. Only "Cubase" gets "FX channel"; another name gets "FX track", so
// the return word in an expected text depends on the exact spelling passed in.
DawWords named (const juce::String& daw)
{
    DawWords words;
    words.dawName = daw;
    words.projectWord = "project";
    words.returnWord = daw == "Cubase" ? "FX channel" : "FX track";
    return words;
}

// A send with a name and nothing else counts as not heard, so tests for other states have to set a
// field that says so.
SendFacts sendOf (const juce::String& name)
{
    SendFacts send;
    send.name = name;
    return send;
}
} // namespace

// Two slow plug-ins share one note, while EQ, which plays, is in neither its text nor its rows.
// Delays are written with one decimal, so 3.0 stays "3.0 ms".
TEST (ChainRowNotes, DelayNoteAndItsKey)
{
    LaneFacts lane;
    lane.rows = {delayed ("Reverb", 0, 12.5), delayed ("Delay", 1, 3.0), rowOf ("EQ", 2)};
    const auto notes = chainRowNotes (lane, liveDawWords(), 1, "Song.als|Vox|");
    // An ASSERT, because the lines below read notes[0] and the test must stop if the list is
    // empty.
    ASSERT_EQ (notes.size(), 1u);
    const auto& note = notes[0];
    EXPECT_EQ (note.rowText, "Reverb and Delay would add 12.5 ms and 3.0 ms, so they are left out while you record. "
                             "Turn them on to hear them anyway.");
    EXPECT_EQ (note.pageText, "Reverb and Delay would add 12.5 ms and 3.0 ms, so they are left out while you record. "
                              "Turn them on under Plug-ins to hear them anyway.");
    // Made of the caller's prefix, the word for this sort of note, and the names in alphabetical
    // order. The text says Reverb and Delay, but the key says Delay|Reverb, so moving the plug-ins
    // around doesn't bring back a note the user has put away.
    EXPECT_EQ (note.putAwayKey, "Song.als|Vox|slow|Delay|Reverb");
    EXPECT_EQ (note.summary, "2 plug-ins are left out");
    EXPECT_EQ (note.turnOnAll, "Turn them on");
    EXPECT_EQ (note.turnOnLabel, "Turn on 2 plug-ins");
    EXPECT_EQ (note.rows, (std::vector<int>{0, 1}));
    EXPECT_EQ (note.laneIndex, 1);
    EXPECT_EQ (note.kind, 0);
}

// Each reason for leaving a plug-in out has its own sentence, and verbs and pronouns change with
// the count. The table compares the text, the summary and both button labels, since all four have
// to agree.
TEST (ChainRowNotes, ItAndTheyForms)
{
    struct Case
    {
        const char* what;
        std::vector<RowFacts> rows;
        const char* rowText;
        const char* summary;
        const char* turnOnAll;
        const char* turnOnLabel;
    };

    // These three helpers differ only in the reason flag set beside leftOut, which is what selects
    // the sentence.
    auto byChoice = [] (const juce::String& name, int row)
    {
        auto r = rowOf (name, row);
        r.leftOut = r.leftOutByChoice = true;
        return r;
    };
    auto inRack = [] (const juce::String& name, int row)
    {
        auto r = rowOf (name, row);
        r.leftOut = r.inMultiChainRack = true;
        return r;
    };
    auto notTaken = [] (const juce::String& name, int row)
    {
        auto r = rowOf (name, row);
        r.leftOut = r.settingsNotTaken = true;
        return r;
    };

    // In the case with three left out, C plays and sits between B and D. It must be skipped in the
    // list and in the count, giving "A, B and D" and "3 plug-ins".
    const Case cases[] = {
        {"one delay",
         {delayed ("Reverb", 0, 12.5)},
         "Reverb would add 12.5 ms, so it is left out while you record. Turn it on to hear it anyway.",
         "Reverb is left out",
         "Turn it on",
         "Turn on Reverb"},
        {"one left out",
         {byChoice ("Comp", 0)},
         "Comp is left out while you record.",
         "Comp is left out",
         "Turn it on",
         "Turn on Comp"},
        {"three left out",
         {byChoice ("A", 0), byChoice ("B", 1), rowOf ("C", 2), byChoice ("D", 3)},
         "A, B and D are left out while you record.",
         "3 plug-ins are left out",
         "Turn them on",
         "Turn on 3 plug-ins"},
        {"one in a rack",
         {inRack ("Amp", 0)},
         "Amp sits in a rack with several chains, so it is left out here. Turn it on to hear it anyway.",
         "Amp is left out",
         "Turn it on",
         "Turn on Amp"},
        {"two in racks",
         {inRack ("Amp", 0), inRack ("Cab", 1)},
         "Amp and Cab sit in a rack with several chains, so they are left out here. Turn them on to hear them anyway.",
         "2 plug-ins are left out",
         "Turn them on",
         "Turn on 2 plug-ins"},
        {"one without its settings",
         {notTaken ("Synth", 0)},
         "Synth didn't take its settings from the project, so it starts switched off. Turn it on to hear it with the "
         "settings it opened with.",
         "Synth starts switched off",
         "Turn it on",
         "Turn on Synth"},
        {"two without their settings",
         {notTaken ("Synth", 0), notTaken ("Pad", 1)},
         "Synth and Pad didn't take their settings from the project, so they start switched off. Turn them on to hear "
         "them with the settings they opened with.",
         "2 plug-ins start switched off",
         "Turn them on",
         "Turn on 2 plug-ins"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LaneFacts lane;
        lane.rows = c.rows;
        const auto notes = chainRowNotes (lane, named ("Bitwig Studio"), 0, "p|");
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].rowText, c.rowText);
        EXPECT_EQ (notes[0].summary, c.summary);
        EXPECT_EQ (notes[0].turnOnAll, c.turnOnAll);
        EXPECT_EQ (notes[0].turnOnLabel, c.turnOnLabel);
        // The expected value is worked out from the case's name: an empty key for every case
        // except "one delay". Renaming that case would turn its expectation around. Wrapping the
        // name in juce::String compares the characters and not the pointers.
        EXPECT_EQ (notes[0].putAwayKey.isEmpty(), juce::String (c.what) != "one delay")
            << "only the delay and not-heard notes can be put away";
    }
}

// Starts with rows that must stay silent, then goes through the notes for devices that aren't
// heard, where the words depend on the count, the DAW and the kind of device.
TEST (ChainRowNotes, RowsThatSayNothingAndTheNotHeardNotes)
{
    LaneFacts quiet;
    // Left out, but only because it is off in the DAW as well. The user already hears the track
    // without it there, so there is nothing to explain; the same holds for the bypassed row.
    auto off = rowOf ("Off", 1);
    off.leftOut = off.offInDaw = true;
    auto bypassed = rowOf ("By", 2);
    bypassed.leftOut = bypassed.bypassedInDaw = true;
    auto vst3 = rowOf ("Missing", 3);
    // Not opened, but without the kind that dawDevice sets, so it isn't reported as one of the
    // DAW's own devices.
    vst3.opened = false;
    // The same helper gives a note at rows 0 to 2 below, so it is the row number -1 that keeps
    // this one quiet.
    auto unsaved = dawDevice ("New", -1);
    auto loading = dawDevice ("Later", 4);
    // Not in the copy yet, so it would be too early to say that it isn't heard.
    loading.inCopy = false;
    quiet.rows = {rowOf ("Plays", 0), off, bypassed, vst3, unsaved, loading};
    EXPECT_TRUE (chainRowNotes (quiet, liveDawWords(), 0, "").empty());

    LaneFacts lane;
    // Three devices with the same problem are gathered into one note, with the count in the
    // summary and the names in the text.
    lane.rows = {dawDevice ("Glue", 0), dawDevice ("Saturator", 1), dawDevice ("Utility", 2)};
    auto notes = chainRowNotes (lane, named ("Bitwig Studio"), 0, "p|");
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].summary, "3 devices aren't heard here");
    EXPECT_EQ (notes[0].rowText,
               "Glue, Saturator and Utility are Bitwig Studio's own devices, and HALVERIN doesn't have "
               "its own version of them yet, so you hear the track without them. Press Replace on a "
               "row to play one of your plug-ins in its place.");
    EXPECT_EQ (notes[0].putAwayKey, "p|own|Glue|Saturator|Utility");
    // Same rows, other DAW: the noun follows the DAW's own usage, "effects" here and "devices"
    // above.
    EXPECT_EQ (chainRowNotes (lane, named ("Cubase"), 0, "p|")[0].summary, "3 effects aren't heard here");

    // A single device is named in the summary instead of counted, and the text turns to "it" and
    // "its row".
    lane.rows = {dawDevice ("Glue", 0)};
    notes = chainRowNotes (lane, liveDawWords(), 0, "");
    EXPECT_EQ (notes[0].summary, "Glue isn't heard here");
    EXPECT_EQ (notes[0].pageText, "Glue is one of Live's own devices, and HALVERIN doesn't have its own version of it "
                                  "yet, so you hear the track without it. Press Replace on its row under Plug-ins to "
                                  "play one of your plug-ins in its place.");

    // One device that can't be replaced takes the ending off both notes.
    auto maxDevice = rowOf ("LFO", 1);
    maxDevice.opened = false;
    maxDevice.kind = 4;
    // This row could be replaced, so a missing ending can only come from Glue, which was built
    // with canReplace off.
    maxDevice.canReplace = true;
    lane.rows = {dawDevice ("Glue", 0, false), maxDevice};
    notes = chainRowNotes (lane, liveDawWords(), 0, "");
    // The two kinds of device aren't merged. Kind 3 gives the first note, and kind 4 gets its own
    // sentence and its own key word, "notcopied".
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_FALSE (notes[0].rowText.contains ("Press Replace"));
    EXPECT_EQ (notes[1].rowText, "You don't hear LFO here, because HALVERIN only plays plug-ins.");
    EXPECT_EQ (notes[1].putAwayKey, "notcopied|LFO");
    EXPECT_EQ (notes[1].summary, "LFO isn't heard here");
}

// A lane has at most one note about its sends, so the reasons have an order: a send that isn't
// heard comes first, then one left out for its delay, then one that sends on. The test adds and
// removes sends to show each step giving way to the one before.
TEST (SendsNote, NotHeardBeforeDelayBeforeSendingOn)
{
    LaneFacts lane;
    lane.sends = {sendOf ("Verb")};
    auto note = sendsNote (lane, named ("Cubase"));
    EXPECT_EQ (note.kind, 1);
    EXPECT_EQ (note.summary, "Verb isn't heard");
    EXPECT_EQ (note.rowText, "HALVERIN can't play Verb as it is in Cubase, so you don't hear it here. Press Replace on "
                             "its row to play one of your plug-ins in its place.");
    EXPECT_EQ (note.pageText,
               "HALVERIN can't play Verb as it is in Cubase, so you don't hear it here. Press Replace on "
               "its row under Sends to play one of your plug-ins in its place.");

    // Placed between two sends that aren't heard. It must not be counted with them, so the summary
    // says 2 and the text names only Verb and Plate.
    auto slow = sendOf ("Hall");
    slow.delayNames = {"Big"};
    slow.delayMs = 20;
    lane.sends.push_back (slow);
    lane.sends.push_back (sendOf ("Plate"));
    note = sendsNote (lane, named ("Cubase"));
    EXPECT_EQ (note.summary, "2 returns aren't heard") << "the delay list waits";
    EXPECT_TRUE (note.rowText.contains ("Verb and Plate as they are in Cubase, so you don't hear them here"));

    // With Hall on its own, nothing ranks above the delay and its sentence comes through.
    lane.sends = {slow};
    note = sendsNote (lane, named ("Cubase"));
    EXPECT_EQ (note.rowText,
               "Hall would add 20.0 ms, so it is left out while you record. Turn it on to hear it anyway.");
    EXPECT_EQ (note.summary, "Hall is left out");

    // This send plays, so sending on is the only thing left to tell. Adding Verb below pushes that
    // out again.
    auto plays = sendOf ("Bus");
    plays.playMode = 1;
    plays.sendsOn = true;
    lane.sends = {plays};
    note = sendsNote (lane, named ("Cubase"));
    EXPECT_EQ (note.rowText, "Bus sends on to another FX channel in Cubase. HALVERIN doesn't play that.");
    EXPECT_EQ (note.summary, "Bus sends on");

    lane.sends.push_back (sendOf ("Verb"));
    EXPECT_EQ (sendsNote (lane, named ("Cubase")).summary, "Verb isn't heard");

    // Left out by the user's choice, or still getting ready: neither calls for a note.
    auto left = sendOf ("Out");
    left.leftOut = true;
    auto ready = sendOf ("Soon");
    ready.gettingReady = true;
    lane.sends = {left, ready};
    note = sendsNote (lane, named ("Cubase"));
    // No note is given back as an empty one. Kind 0 alone doesn't prove that, because a delay note
    // for a row also has kind 0, so the texts are checked as well.
    EXPECT_EQ (note.kind, 0);
    EXPECT_TRUE (note.rowText.isEmpty() && note.summary.isEmpty());

    // Within the lane's chain notes it comes after the rows' own.
    lane.sends = {sendOf ("Verb")};
    // The row is given a delay to show the order in the joined list: its note is at index 0 and
    // the sends note, kind 1, follows.
    lane.rows = {delayed ("Reverb", 0, 12.5)};
    const auto notes = chainRowNotes (lane, named ("Cubase"), 0, "");
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].kind, 1);
}

// Only the first effect that failed is reported, and only while the input effects are in use.
TEST (InputEffectNotes, TheFirstThatDidNotLoad)
{
    InputEffectsFacts effects;
    // Tuner is fine, Gate failed without a message and Comp failed with one. Gate comes first, so
    // Comp's message has to wait until Gate is gone.
    effects.effects = {{"Tuner", false, {}}, {"Gate", true, {}}, {"Comp", true, "Comp crashed. Press Try again."}};
    EXPECT_TRUE (inputEffectNotes (effects).empty()) << "not in use";

    effects.active = true;
    auto notes = inputEffectNotes (effects);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].kind, 2);
    EXPECT_EQ (notes[0].rowText, "Gate didn't load, so it doesn't play or print. Remove it, then add it again.");
    EXPECT_EQ (notes[0].pageText,
               "Gate didn't load, so it doesn't play or print. Remove it under Input, then add it again.");
    EXPECT_EQ (notes[0].summary, "Gate didn't load");

    // When loading can be tried again, the advice changes from removing the effect to pressing Try
    // again.
    effects.canRetry = true;
    notes = inputEffectNotes (effects);
    EXPECT_EQ (notes[0].pageText,
               "Gate didn't load, so it doesn't play or print. Under Input, press Try again next to it "
               "to load it once more.");

    // Takes out Gate, at index 1, so Comp is now the first failure. Its own message is used word
    // for word in rowText, while pageText rewrites the advice to say where the button is.
    effects.effects.erase (effects.effects.begin() + 1);
    notes = inputEffectNotes (effects);
    EXPECT_EQ (notes[0].rowText, "Comp crashed. Press Try again.");
    EXPECT_EQ (notes[0].pageText, "Comp crashed. Under Input, press Try again next to it.");
}
