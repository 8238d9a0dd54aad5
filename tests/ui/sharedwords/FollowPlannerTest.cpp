/*
 * Checks how a report of armed tracks, the state of the link and the open interface become a plan:
 * the tracks to play, a kind, one message and extra notes. The helpers build the DAW words, a
 * device and a report. The first tests check the input of a single track and the small sentence
 * builders, and the later ones run whole reports through armedTracksStatusText, where the same
 * sentences come back as message or notes. Expected texts are compared in full, so a change of
 * wording has to be made here too.
 */
#include "ui/sharedwords/FollowPlanner.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
// Only the exact text "Live" sets isLive and the word "Set"; every other name, the empty one
// included, gets "project". Fields not set here keep their defaults.
DawWords wordsFor (const juce::String& daw)
{
    DawWords words;
    words.dawName = daw;
    words.isLive = daw == "Live";
    words.projectWord = words.isLive ? "Set" : "project";
    return words;
}

// The inputs are named "In 1", "In 2" and so on, and 0 gives a device with no inputs. The name Duo
// appears in the expected sentences, so changing it breaks them.
DeviceInfo interfaceWith (int inputs)
{
    DeviceInfo info;
    info.name = "Duo";
    for (int i = 0; i < inputs; ++i)
        info.inputNames.add ("In " + juce::String (i + 1));
    return info;
}

// Builds an armed track that records from the interface. The channel is passed on as raw text,
// spaces included, so that the code under test has to read it. Tests for other kinds of track
// start from this one and overwrite fields.
LiveTrack audioTrack (const juce::String& name, const juce::String& channel, int index = 0)
{
    LiveTrack track;
    track.name = name;
    track.index = index;
    track.armed = true;
    track.inputCategory = "external";
    track.inputType = "Ext. In";
    track.inputChannel = channel;
    return track;
}

// Counts the armed tracks from report.tracks, because the parameter has been moved from by then. A
// test that wants a count differing from the list has to set armedCount after this call. An empty
// project stands for a Set that was never saved.
LiveArmReport reportOf (std::vector<LiveTrack> tracks, const juce::String& project = "/p/song.als")
{
    LiveArmReport report;
    report.valid = 1;
    report.project = project;
    report.tracks = std::move (tracks);
    for (const auto& t : report.tracks)
        report.armedCount += t.armed ? 1 : 0;
    return report;
}
} // namespace

TEST (PlanWordsInput, ChannelTextsAgainstTheInterface)
{
    struct Case
    {
        const char* channel;
        int inputs; // -1: no interface open
        // Copied to anyInputNumber. When true, a number beyond the listed inputs is accepted,
        // which is how "9/10" passes with a two-input device.
        bool any;
        bool ok;
        // Counted from 0, while the channel text counts from 1: "3/4" gives 2 and "9/10" gives 8.
        // A refused channel leaves this at 0 and stereo false, so ok has to be read first, as 0 is
        // also the real first input.
        int first;
        bool stereo;
        const char* sentence;
    };
    // A pair needs both of its inputs: "3/4" fits four inputs but not three. "3/5" is refused as
    // unreadable although both numbers exist on a four-input device, because the two are not
    // neighbours. "0" and "12345" also count as unreadable and not as too high, so they get a
    // different sentence from "2" on a one-input device. Spaces are trimmed before the text is
    // read or quoted. A blank channel is refused without any sentence, so an empty sentence does
    // not mean ok.
    const Case cases[] = {
        {"3/4", 4, false, true, 2, true, ""},
        {" 1 ", 2, false, true, 0, false, ""},
        {"3/4", 3, false, false, 0, false,
         "Vox records from inputs 3/4 in Live, and Duo has 3 inputs, so you don't hear Vox here. Choose the "
         "interface Live records from in Settings."},
        {"2", 1, false, false, 0, false,
         "Vox records from input 2 in Live, and Duo has 1 input, so you don't hear Vox here. Choose the interface "
         "Live records from in Settings."},
        {"9/10", 2, true, true, 8, true, ""},
        {"3/5", 4, false, false, 0, false,
         "HALVERIN can't tell which input of your interface Live calls \"3/5\", so it doesn't monitor Vox. Choose "
         "the input in Settings and turn Monitor on by hand."},
        {" 0 ", 4, false, false, 0, false,
         "HALVERIN can't tell which input of your interface Live calls \"0\", so it doesn't monitor Vox. Choose the "
         "input in Settings and turn Monitor on by hand."},
        {"12345", 4, false, false, 0, false,
         "HALVERIN can't tell which input of your interface Live calls \"12345\", so it doesn't monitor Vox. Choose "
         "the input in Settings and turn Monitor on by hand."},
        {"1", -1, false, false, 0, false,
         "HALVERIN doesn't know your interface yet, so it doesn't monitor Vox. Choose your interface in Settings."},
        {"  ", 4, false, false, 0, false, ""},
    };

    for (const auto& c : cases)
    {
        // std::max keeps the -1 marker from being used as a count. The device is still built in
        // that case, but the call below gets nullptr in its place.
        auto info = interfaceWith (std::max (0, c.inputs));
        info.anyInputNumber = c.any;
        const auto check =
            armedInputCheck (audioTrack ("Vox", c.channel), c.inputs < 0 ? nullptr : &info, wordsFor ("Live"));
        EXPECT_EQ (check.ok, c.ok) << c.channel;
        EXPECT_EQ (check.firstInput, c.first) << c.channel;
        EXPECT_EQ (check.stereo, c.stereo) << c.channel;
        EXPECT_EQ (check.sentence, juce::String (c.sentence)) << c.channel;
    }
}

// The sentence for an unreadable channel has to name whichever DAW is followed, and falls back to
// "your DAW" when the name is empty.
TEST (PlanWordsInput, AnUnreadableChannelNamesTheDawFollowed)
{
    struct Case
    {
        const char* daw;
        const char* named;
    };
    const Case cases[] = {
        {"Live", "Live"},
        {"REAPER", "REAPER"},
        {"Bitwig Studio", "Bitwig Studio"},
        {"", "your DAW"},
    };

    // Four inputs leave room for both numbers of "3/5", so the refusal comes from the text itself
    // and not from the size of the device.
    const auto info = interfaceWith (4);

    for (const auto& c : cases)
        EXPECT_EQ (armedInputCheck (audioTrack ("Vox", "3/5"), &info, wordsFor (c.daw)).sentence,
                   "HALVERIN can't tell which input of your interface " + juce::String (c.named) +
                       " calls \"3/5\", so it doesn't monitor Vox. Choose the input in Settings and turn Monitor on "
                       "by hand.")
            << c.daw;
}

TEST (PlanWordsInput, TracksThatDoNotRecordFromTheInterface)
{
    auto words = wordsFor ("REAPER");
    // An empty name makes each sentence speak of "The armed track".
    auto track = audioTrack ("", "1");
    track.inputCategory = "none";
    // The device is null on purpose. An external track would get the sentence about an unknown
    // interface here, so this result shows that the input category is judged before the device is
    // looked at.
    EXPECT_EQ (armedInputCheck (track, nullptr, words).sentence,
               "The armed track has no input in REAPER, so there is nothing to monitor. Choose an input of your "
               "interface for it in REAPER.");

    track.inputCategory = "track";
    // For the category "track" the input type holds the name of the source, which the sentence
    // repeats. Once it is cleared below, the sentence has to work without a name.
    track.inputType = "Bass";
    EXPECT_EQ (armedInputCheck (track, nullptr, words).sentence,
               "The armed track takes its input from Bass in REAPER, not from an input of your interface, so "
               "HALVERIN doesn't monitor it. Set its input to your interface in REAPER to hear it here.");

    track.inputType = {};
    EXPECT_EQ (armedInputCheck (track, nullptr, words).sentence,
               "The armed track doesn't take its input from your interface in REAPER, so HALVERIN doesn't monitor "
               "it. Set its input to your interface in REAPER to hear it here.");

    // A control surface names inputs by number only.
    words.namesByStrip = true;
    const auto info = interfaceWith (2);
    EXPECT_EQ (armedInputCheck (audioTrack ("Gtr", "3/4"), &info, words).sentence,
               "HALVERIN plays Gtr from inputs 3 + 4, and Duo has 2 inputs, so you don't hear Gtr here. Choose "
               "another input for the track, or another interface in Settings.");
}

TEST (PlanWordsInput, InstrumentTrackInputs)
{
    const auto words = wordsFor ("Live");
    struct Case
    {
        const char* category;
        const char* type;
        // Serves as the expected value for ok as well: in this table a track passes exactly when
        // there is nothing to say.
        const char* sentence; // empty: ok
    };
    // The type is looked at even when the category is "external": " no input " gives the same
    // sentence as the category "none", despite its spaces and lower case. The computer keyboard is
    // likewise found by type or by category. Found by type, it is called "the computer keyboard";
    // found by category, the sentence uses the type text, here QWERTY.
    const Case cases[] = {
        {"external", "All Ins", ""},
        {"none", "All Ins",
         "Keys has no MIDI input in Live, so HALVERIN gets no notes for it. Choose your keyboard as its input in "
         "Live."},
        {"external", " no input ",
         "Keys has no MIDI input in Live, so HALVERIN gets no notes for it. Choose your keyboard as its input in "
         "Live."},
        {"external", "computer keyboard",
         "Keys plays from the computer keyboard in Live, and HALVERIN can't hear that. Choose your MIDI keyboard as "
         "its input in Live."},
        {"computer_keyboard", "QWERTY",
         "Keys plays from QWERTY in Live, and HALVERIN can't hear that. Choose your MIDI keyboard as its input in "
         "Live."},
        {"track", "Drums",
         "Keys takes its notes from Drums in Live, not from a keyboard, so HALVERIN doesn't play it. Choose your "
         "keyboard as its input in Live."},
    };

    for (const auto& c : cases)
    {
        LiveTrack track;
        track.name = "Keys";
        track.inputCategory = c.category;
        track.inputType = c.type;
        // No device is passed, since notes do not come through the audio inputs of the interface.
        const auto check = midiInputCheck (track, words);
        EXPECT_EQ (check.ok, juce::String (c.sentence).isEmpty()) << c.type;
        EXPECT_EQ (check.sentence, juce::String (c.sentence)) << c.type;
    }
}

TEST (PlanWordsSentences, SmallSentences)
{
    // Only the last two names are joined with "and", with no comma before it. One name comes back
    // unchanged and an empty list gives an empty text.
    EXPECT_EQ (joinWithAnd ({"A", "B", "C"}), "A, B and C");
    EXPECT_EQ (joinWithAnd ({"A", "B"}), "A and B");
    EXPECT_EQ (joinWithAnd ({"A"}), "A");
    EXPECT_EQ (joinWithAnd ({}), "");

    // The second argument names the other copy. After trimming it equals the product name here, so
    // it would tell the reader nothing and is left out, while "Studio PC" below is added in
    // brackets.
    EXPECT_EQ (otherCopyFollowsText (wordsFor (""), " HALVERIN "),
               "Another copy of HALVERIN already follows your DAW, so nothing plays here. Quit it, and this one "
               "follows the track you arm.");
    EXPECT_EQ (otherCopyFollowsText (wordsFor ("REAPER"), "Studio PC"),
               "Another copy of HALVERIN (Studio PC) already follows REAPER, so nothing plays here. Quit it, and "
               "this one follows the track you arm.");

    // With no instrument tracks there is nothing to report, so the text is empty even though the
    // setting could be offered.
    EXPECT_EQ (instrumentTracksText ({}, "Live", true), "");
    EXPECT_EQ (instrumentTracksText ({"Keys"}, "Live", true),
               "Live plays Keys, an instrument track. To play it here, turn on Play instrument tracks in Settings.");
    // An empty DAW name opens the sentence, so it becomes "Your DAW" with a capital. With the last
    // argument false, the text leaves out the advice about the setting.
    EXPECT_EQ (instrumentTracksText ({"Keys", "Pad"}, "", false),
               "Your DAW plays the instrument tracks Keys and Pad. HALVERIN plays the audio tracks you arm.");
}

TEST (FollowPlanStates, LinkStatesGiveTheirSentences)
{
    struct Case
    {
        bool following;
        LiveLinkState state;
        bool valid;
        // Passed as the argument after the track limit. It changes the wording for
        // otherScriptVersion: true speaks of an earlier HALVERIN script, false of an earlier
        // Quorlin.
        bool native;
        const char* daw;
        // 0 goes with waiting or having nothing to do, 2 with something the user should know or
        // act on. The value 1, for tracks that play with nothing to add, appears in the next
        // table.
        int kind;
        const char* message;
    };
    // Not following, or a link that is off, gives no text at all, even with a valid report. A
    // connected link alone is not enough: while the report is not valid, the plan still says it is
    // waiting. The waiting sentence depends on the DAW: Live is pointed to its script entry, Logic
    // Pro to Settings.
    const Case cases[] = {
        {false, LiveLinkState::connected, true, true, "Live", 0, ""},
        {true, LiveLinkState::off, true, true, "Live", 0, ""},
        {true, LiveLinkState::otherScriptVersion, true, true, "Live", 2,
         "Restart Live once. It still runs an earlier HALVERIN script."},
        {true, LiveLinkState::otherScriptVersion, true, false, "Live", 2,
         "Restart Live once. It still runs an earlier Quorlin and can't tell HALVERIN which track is armed."},
        {true, LiveLinkState::silent, true, true, "REAPER", 2,
         "REAPER has stopped answering, so Monitor is off. HALVERIN follows the armed track again when REAPER "
         "answers."},
        {true, LiveLinkState::followsOtherCopy, true, true, "REAPER", 2,
         "Another copy of HALVERIN already follows REAPER, so nothing plays here. Quit it, and this one follows the "
         "track you arm."},
        {true, LiveLinkState::waiting, true, true, "Live", 0,
         "Waiting for Live to answer. Script in Live, below, says what is missing."},
        {true, LiveLinkState::connected, false, false, "Live", 0,
         "Waiting for Live. Start Live, or restart it once if you just installed this version of Quorlin."},
        {true, LiveLinkState::waiting, true, true, "Logic Pro", 0,
         "Waiting for Logic Pro. Settings says how to add HALVERIN there."},
    };

    // The track is armed and its input exists on the device, so it could be played. An empty track
    // list below therefore comes from the link state, the switch or the invalid report, not from
    // the track.
    const auto report = reportOf ({audioTrack ("Vox", "1")});
    const auto info = interfaceWith (2);

    for (const auto& c : cases)
    {
        // Each case changes its own copy, so a report marked invalid does not carry over to the
        // next one.
        auto sent = report;
        sent.valid = c.valid ? 1 : 0;
        const auto plan =
            armedTracksStatusText (c.following, c.state, sent, &info, 4, c.native, {}, wordsFor (c.daw), false, true);
        EXPECT_EQ (plan.kind, c.kind) << c.message;
        EXPECT_EQ (plan.message, juce::String (c.message));
        EXPECT_TRUE (plan.tracks.empty());
    }
}

TEST (FollowPlanCases, ArmedTracksGiveTheirPlans)
{
    // Starts as an audio track on channel "1"; the MIDI flag makes it an instrument track, and
    // "All Ins" is a type the MIDI check accepts.
    auto keys = audioTrack ("Keys", "1");
    keys.midiTrack = true;
    keys.inputType = "All Ins";
    auto unnamedKeys = keys;
    unnamedKeys.name = {};

    auto bySix =
        reportOf ({audioTrack ("A", "1"), audioTrack ("B", "2"), audioTrack ("C", "1/2"), audioTrack ("D", "2")});
    // Set after reportOf, which would have counted 4. The DAW then tells of more armed tracks than
    // it lists, so the planner cannot name the ones left out.
    bySix.armedCount = 6;

    auto unsavedTold = audioTrack ("Vox", "1");
    // Marks the devices as told by the DAW while none are listed. The saved project is then not
    // needed to find out the plug-ins, and the track plays from a Set that was never saved.
    unsavedTold.devicesTold = true;

    struct Case
    {
        const char* what;
        LiveArmReport report;
        int maxTracks;
        bool playInstruments;
        const char* daw;
        int kind;
        // Checked against both tracks and reportedTracks, which have the same size in every case
        // here.
        size_t tracks;
        // Used when nothing plays. As soon as at least one track plays, the reasons for the others
        // go to notes and message stays empty.
        const char* message;
        const char* notes;
    };
    // The limit works in two ways. With 1, two armed tracks stop everything and no track is
    // chosen. With 4, the first four in report order play and the fifth is named in a note, but
    // kind is 2 since one track is not heard. The case "six told, four listed" gives the same note
    // without names. The last two cases show one sentence in both places: B wants input 5 of 2,
    // which is a note while A plays and the message when B is alone.
    const Case cases[] = {
        {"nothing armed", reportOf ({}), 4, false, "Live", 0, 0,
         "No track is armed. Arm one in Live, and HALVERIN monitors it.", ""},
        {"nothing armed elsewhere", reportOf ({}), 4, false, "REAPER", 0, 0,
         "No track is armed. Arm one in REAPER, and HALVERIN monitors it.", ""},
        {"instrument only", reportOf ({keys}), 4, false, "Live", 0, 0,
         "Live plays Keys, an instrument track. To play it here, turn on Play instrument tracks in Settings.", ""},
        {"instrument played", reportOf ({keys}), 4, true, "Live", 1, 1, "", ""},
        {"unnamed instrument", reportOf ({unnamedKeys}), 4, false, "Live", 0, 0,
         "Live plays the armed track, an instrument track. To play it here, turn on Play instrument tracks in "
         "Settings.",
         ""},
        {"one at a time", reportOf ({audioTrack ("A", "1"), audioTrack ("B", "2")}), 1, false, "REAPER", 2, 0,
         "2 tracks are armed in REAPER. HALVERIN monitors one track at a time, so Monitor is off. Arm only the "
         "track you record.",
         ""},
        {"five with four",
         reportOf ({audioTrack ("Audio 1", "1"), audioTrack ("Audio 2", "1"), audioTrack ("Audio 3", "1"),
                    audioTrack ("Audio 4", "1"), audioTrack ("Audio 5", "1")}),
         4, false, "REAPER", 2, 4, "",
         "5 tracks are armed in REAPER. HALVERIN monitors 4 at a time, so you don't hear Audio 5 here."},
        {"six told, four listed", bySix, 4, false, "REAPER", 2, 4, "",
         "6 tracks are armed in REAPER. HALVERIN monitors 4 at a time."},
        {"never saved", reportOf ({audioTrack ("Vox", "1")}, ""), 4, false, "Live", 2, 0,
         "This Set was never saved, so HALVERIN can't copy the plug-ins of Vox and nothing plays yet. Save the Set in "
         "Live.",
         ""},
        {"never saved, devices told empty", reportOf ({unsavedTold}, ""), 4, false, "Live", 1, 1, "", ""},
        {"one of two does not fit", reportOf ({audioTrack ("A", "1"), audioTrack ("B", "5")}), 4, false, "REAPER", 2, 1,
         "",
         "B records from input 5 in REAPER, and Duo has 2 inputs, so you don't hear B here. Choose the interface "
         "REAPER records from in Settings."},
        {"none fits", reportOf ({audioTrack ("B", "5")}), 4, false, "REAPER", 2, 0,
         "B records from input 5 in REAPER, and Duo has 2 inputs, so you don't hear B here. Choose the interface "
         "REAPER records from in Settings.",
         ""},
    };

    // Two inputs are enough for "1", "2" and "1/2", so "5" is the only channel in the table that
    // does not fit.
    const auto info = interfaceWith (2);

    for (const auto& c : cases)
    {
        const auto plan = armedTracksStatusText (true, LiveLinkState::connected, c.report, &info, c.maxTracks, true, {},
                                                 wordsFor (c.daw), c.playInstruments, true);
        EXPECT_EQ (plan.kind, c.kind) << c.what;
        EXPECT_EQ (plan.tracks.size(), c.tracks) << c.what;
        EXPECT_EQ (plan.reportedTracks.size(), c.tracks) << c.what;
        EXPECT_EQ (plan.message, juce::String (c.message)) << c.what;
        EXPECT_EQ (plan.notes.joinIntoString ("|"), juce::String (c.notes)) << c.what;
    }
}

// A most-at-once of 0 or less is taken as one track at a time.
TEST (FollowPlanCases, FewerThanOneTrackAtATimeCountsAsOne)
{
    const auto info = interfaceWith (2);

    for (const int most : {0, -3})
    {
        // A single armed track still plays, so 0 does not mean that no track may be played.
        auto plan = armedTracksStatusText (true, LiveLinkState::connected, reportOf ({audioTrack ("A", "1")}), &info,
                                           most, true, {}, wordsFor ("REAPER"), false, true);
        ASSERT_EQ (plan.tracks.size(), 1u) << most;
        EXPECT_EQ (plan.tracks[0].name, "A") << most;
        EXPECT_TRUE (plan.notes.isEmpty()) << most;

        // Two armed tracks get the same refusal as with a limit of 1, and neither of them is
        // picked.
        plan = armedTracksStatusText (true, LiveLinkState::connected,
                                      reportOf ({audioTrack ("A", "1"), audioTrack ("B", "2")}), &info, most, true, {},
                                      wordsFor ("REAPER"), false, true);
        EXPECT_TRUE (plan.tracks.empty()) << most;
        EXPECT_EQ (plan.message, "2 tracks are armed in REAPER. HALVERIN monitors one track at a time, so Monitor is "
                                 "off. Arm only the track you record.")
            << most;
    }
}

TEST (FollowPlanCases, PlanEntriesCarryTheInputsAndTheChainTestRescuesAnUnsavedSet)
{
    auto keys = audioTrack ("Keys", "", 3);
    keys.midiTrack = true;
    keys.inputType = "All Ins";
    // Replaces the empty channel given above. "Ch. 2" is a MIDI channel text and is not read as an
    // input of the interface; it has to reach the plan unchanged.
    keys.inputChannel = "Ch. 2";
    auto pair = audioTrack ("Gtr", "1/2", 2);
    pair.id = "t2";

    const auto info = interfaceWith (2);
    // pair comes first in the report, and the plan keeps that order, which the indexes below rely
    // on.
    auto plan = armedTracksStatusText (true, LiveLinkState::connected, reportOf ({pair, keys}), &info, 4, true, {},
                                       wordsFor ("Live"), true, true);
    ASSERT_EQ (plan.tracks.size(), 2u);
    // The project belongs to the report, and the plan copies it into its track entries.
    EXPECT_EQ (plan.tracks[0].projectFile, "/p/song.als");
    EXPECT_EQ (plan.tracks[0].id, "t2");
    EXPECT_EQ (plan.tracks[0].index, 2);
    // "1/2" starts at input 1, which is 0 counted from 0, and the pair makes the entry stereo.
    EXPECT_EQ (plan.tracks[0].firstInput, 0);
    EXPECT_TRUE (plan.tracks[0].stereoInput);
    EXPECT_TRUE (plan.tracks[1].instrument);
    EXPECT_EQ (plan.tracks[1].inputType, "All Ins");
    EXPECT_EQ (plan.tracks[1].inputChannel, "Ch. 2");
    EXPECT_EQ (plan.armedNames.joinIntoString ("|"), "Gtr|Keys");
    EXPECT_EQ (plan.armedCount, 2);

    // A Set never saved still plays the track whose chain is a preset; the other gets the note.
    const auto preset = [] (const LiveTrack& t) { return t.name == "A"; };
    plan = armedTracksStatusText (true, LiveLinkState::connected,
                                  reportOf ({audioTrack ("A", "1"), audioTrack ("B", "2")}, ""), &info, 4, true, preset,
                                  wordsFor ("Live"), false, true);
    ASSERT_EQ (plan.tracks.size(), 1u);
    EXPECT_EQ (plan.tracks[0].name, "A");
    EXPECT_EQ (plan.projectWord, "Set");
    EXPECT_EQ (plan.projectWordWhenUnsaved, "");
    // B's input 2 exists on the device, so the unsaved Set is the only thing that keeps it out.
    // The reason is a note and not the message, because A plays.
    EXPECT_EQ (plan.notes.joinIntoString ("|"),
               "This Set was never saved, so HALVERIN can't copy the plug-ins of B and nothing plays yet. Save the Set "
               "in Live.");
}
