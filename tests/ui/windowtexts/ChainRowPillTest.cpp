#include "ui/windowtexts/ChainRowPill.h"
#include "ui/windowtexts/LanePills.h"
#include "ui/sharedwords/DawWordsOf.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// A middle dot between spaces, written as UTF-8 bytes. It goes through CharPointer_UTF8 because a
// juce::String built from a plain char pointer expects ASCII.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// The baseline of a row that is copied, opened and heard. Other fields keep their defaults, so
// what a test sets on top is what makes the difference.
RowFacts playing()
{
    RowFacts row;
    row.name = "Echo";
    row.dawDeviceName = "Echo";
    row.inCopy = true;
    row.opened = true;
    return row;
}

// Only opened and kind differ from a playing row. The row still counts as in the copy, so a case
// about an unfinished copy has to clear inCopy itself.
RowFacts notOpened (int kind)
{
    auto row = playing();
    row.opened = false;
    row.kind = kind;
    return row;
}

// Keeps the order of the commands, so a comparison also checks the order of the buttons. Labels
// are dropped here and checked separately. Plain integers let the tables list numbers and make
// failures readable.
std::vector<int> commandsOf (const Pill& pill)
{
    std::vector<int> ids;
    for (const auto& [command, label] : pill.commands)
        ids.push_back ((int)command);
    return ids;
}

// Goes through dawWordsOf for other DAWs, so those tests also cover how the words are derived from
// the window facts.
DawWords wordsOf (const juce::String& daw)
{
    if (daw == "Live")
        return liveDawWords();
    TolvenWindowFacts facts;
    facts.isLive = false;
    facts.dawName = daw;
    facts.projectWord = "project";
    return dawWordsOf (facts);
}

// The ending shared by many explanations, with its leading space. As a plain char pointer it can't
// be added to a string literal, which is why the cases wrap their first part in juce::String.
const char* const useAPlugin = " Use a plug-in in its place in Live, then save the Set.";
} // namespace

// Cases with the same number are variants of one reason. The rows are made one at a time and all
// are turned into pills with the same arguments, so only the row facts explain the different
// results.
TEST (ChainRowPill, CaseTable)
{
    // The maker is a std::function so that lambdas of different types fit one array. The status
    // stays a raw char pointer and is decoded as UTF-8 when compared, as one of them holds a
    // middle dot.
    struct Case
    {
        const char* what;
        std::function<RowFacts()> make;
        int state;
        const char* status;
        juce::String explanation;
        std::vector<int> commands;
        int click;
    };

    // In the whole table a click gives 7 for rows that aren't opened, even where they offer
    // command 4 or 5, and 3 for rows that are.
    const Case cases[] = {
        {"1 added after the save",
         []
         {
             // Row -1 alone leads to this text: the row still counts as in the copy and has a kind
             // that can be played.
             auto r = notOpened (0);
             r.row = -1;
             return r;
         },
         1,
         "Not ready yet",
         "Echo was added in Live after the last save, so you don't hear it here yet. Save the Set in Live to add it.",
         {},
         7},
        {"2 not reached by the copy",
         []
         {
             // The copy hasn't got to this row yet, so it is neither a failure nor something to
             // act on: no explanation and no command.
             auto r = notOpened (0);
             r.inCopy = false;
             return r;
         },
         1,
         "Getting ready",
         "",
         {},
         7},
        {"3 a note effect",
         []
         {
             // Role 1 changes the message from a lost sound to notes played without the effect,
             // and there is no advice to replace it.
             auto r = notOpened (3);
             r.role = 1;
             return r;
         },
         3,
         "Not heard",
         "Echo only runs in Live, so HALVERIN plays your notes without it.",
         {},
         7},
        {"4 the DAW's instrument",
         []
         {
             // The role is looked at before the kind. Kind 5 without a role gives the "can't tell
             // what kind" text of case 9, but as an instrument it gets this one.
             auto r = notOpened (5);
             r.role = 2;
             return r;
         },
         3,
         "Not heard",
         juce::String ("Echo only runs in Live, so you don't hear it here.") + useAPlugin,
         {},
         7},
        {"4 waiting for the DAW",
         []
         {
             // Waiting changes the status word and the explanation, while the state stays 3 as for
             // the devices that aren't heard.
             auto r = notOpened (3);
             r.waitingForDaw = true;
             return r;
         },
         3,
         "Waiting for Live",
         "Waiting for Live to tell Echo's settings.",
         {},
         7},
        {"4 the DAW's own device, replaceable",
         []
         {
             // A replaceable device offers command 5, and the advice points to that choice instead
             // of ending with a change in the DAW.
             auto r = notOpened (3);
             r.canReplace = true;
             return r;
         },
         3,
         "Not heard",
         "Echo is one of Live's own devices, and HALVERIN doesn't have its own version of it yet, so you hear the "
         "track "
         "without it. Pick one of your plug-ins to play in its place.",
         {5},
         7},
        {"4 Max for Live",
         [] { return notOpened (4); },
         3,
         "Not heard",
         juce::String ("Echo is a Max for Live device, and HALVERIN only copies plug-ins, so you don't hear it here.") +
             useAPlugin,
         {},
         7},
        {"5 an Audio Unit",
         []
         {
             // Load state 4 doesn't decide here. With kind 1 the format is the reason given, while
             // the same state with kind 0 leads to the unreadable settings of case 17.
             auto r = notOpened (1);
             r.loadState = 4;
             return r;
         },
         3,
         "Not heard",
         juce::String ("Echo is an Audio Unit, and HALVERIN can't copy those yet, so you don't hear it here.") +
             useAPlugin,
         {},
         7},
        {"6 a shell",
         []
         {
             // For this note, kind 6 quotes it in brackets as the reason.
             auto r = notOpened (6);
             r.kindNote = "a shell that hosts VST3";
             return r;
         },
         3,
         "Not heard",
         juce::String ("HALVERIN can't copy Echo (a shell that hosts VST3), so you don't hear it here.") + useAPlugin,
         {},
         7},
        {"7 unreadable save",
         []
         {
             // Same kind, other note: this one isn't quoted but selects the sentence about an
             // unreadable save. The text of kindNote therefore steers the result and can't be
             // reworded freely.
             auto r = notOpened (6);
             r.kindNote = "saved in a new form";
             return r;
         },
         3,
         "Not heard",
         juce::String ("HALVERIN can't read how Live saved Echo, so you don't hear it here.") + useAPlugin,
         {},
         7},
        {"8 VST2",
         [] { return notOpened (2); },
         3,
         "Not heard",
         juce::String ("Echo is a VST2 plug-in, and HALVERIN can't play those, so you don't hear it here. If it also "
                       "comes as VST3 or CLAP, install that, and HALVERIN plays it.") +
             useAPlugin,
         {},
         7},
        {"8 VST2 with a counterpart",
         []
         {
             // A known counterpart replaces both the general hint about other formats and the
             // shared ending, since there is now one definite thing to do.
             auto r = notOpened (2);
             r.vst2Counterpart = "VST3 version";
             return r;
         },
         3,
         "Not heard",
         "Echo is a VST2 plug-in, and HALVERIN can't play those, so you don't hear it here. Use its VST3 version in "
         "Live "
         "instead, and HALVERIN plays it.",
         {},
         7},
        {"9 an unknown kind",
         [] { return notOpened (5); },
         3,
         "Not heard",
         juce::String ("HALVERIN can't tell what kind of plug-in Echo is, so you don't hear it here.") + useAPlugin,
         {},
         7},
        {"10 didn't load",
         []
         {
             // A failed load can be tried again from here, so command 4 is offered. The other rows
             // that aren't opened have no such command.
             auto r = notOpened (0);
             r.didNotLoad = true;
             return r;
         },
         2,
         "Didn't load",
         "Echo didn't load, so you don't hear it. Press Try again to load it once more.",
         {4},
         7},
        {"10 closed the program",
         []
         {
             // Set together with didNotLoad, this flag changes only the explanation; state, status
             // word and command stay the same.
             auto r = notOpened (0);
             r.didNotLoad = r.closedProgram = true;
             return r;
         },
         2,
         "Didn't load",
         "Echo closed HALVERIN unexpectedly the last time, so you don't hear it. Press Try again to load it once more.",
         {4},
         7},
        {"11 AUv3",
         []
         {
             // This problem is a limit of the program and gives state 3. The problems "licence"
             // and "start" below are ones the user can solve, and they give state 2 and "Didn't
             // open".
             auto r = notOpened (1);
             r.auProblem = "v3";
             return r;
         },
         3,
         "Not heard",
         juce::String (
             "Echo is an AUv3 plug-in, which runs as an app of its own, and HALVERIN can't play those yet, so "
             "you don't hear it here.") +
             useAPlugin,
         {},
         7},
        {"12 licence",
         []
         {
             auto r = notOpened (1);
             r.auProblem = "licence";
             return r;
         },
         2,
         "Didn't open",
         "Echo is waiting for its licence, so it didn't open in HALVERIN and you don't hear it. Authorize it in Live, "
         "then "
         "save the Set again.",
         {},
         7},
        {"13 AU didn't start",
         []
         {
             auto r = notOpened (1);
             r.auProblem = "start";
             return r;
         },
         2,
         "Didn't open",
         "Echo is installed as an AU plug-in, but it didn't open in HALVERIN, so you don't hear it. Check that it "
         "opens in "
         "Live, then save the Set again.",
         {},
         7},
        {"14 only another format",
         []
         {
             // Load state 3 is also the plain "not found" state. Knowing that another format is
             // installed makes the text name both, the CLAP version that is there and the VST3
             // version to install.
             auto r = notOpened (0);
             r.loadState = 3;
             r.onlyFormatInstalled = "CLAP";
             return r;
         },
         2,
         "Not found",
         "Only the CLAP version of Echo is on this PC, and it may not take these settings, so you don't hear it. "
         "Install "
         "the VST3 version, then save the Set in Live.",
         {},
         7},
        {"14 AU not found",
         []
         {
             // With kind 1 the text names the format, "the AU plug-in Echo"; with kind 0 in the
             // next case it gives the name alone.
             auto r = notOpened (1);
             r.loadState = 3;
             return r;
         },
         2,
         "Not found",
         "HALVERIN can't find the AU plug-in Echo on this PC, so you don't hear it. Install it, then save the Set in "
         "Live.",
         {},
         7},
        {"14 not found",
         []
         {
             auto r = notOpened (0);
             r.loadState = 3;
             return r;
         },
         2,
         "Not found",
         "HALVERIN can't find Echo on this PC, so you don't hear it. Install it, then save the Set in Live.",
         {},
         7},
        {"15 left out for its delay",
         []
         {
             // Left-out rows start from playing because they are opened and merely silent, so they
             // offer commands 2 and 3. The delay of 12.5 shows up in both the status word and the
             // explanation.
             auto r = playing();
             r.leftOut = r.leftOutForDelay = true;
             r.delayMs = 12.5;
             return r;
         },
         2,
         "Left out \xc2\xb7 12.5 ms",
         "Echo would add 12.5 ms, so it is left out while you record. Turn it on to hear it anyway.",
         {2, 3},
         3},
        {"15 left out by choice",
         []
         {
             auto r = playing();
             r.leftOut = r.leftOutByChoice = true;
             return r;
         },
         2,
         "Left out",
         "Left out while you record.",
         {2, 3},
         3},
        {"15 off in the preset",
         []
         {
             // Rows that are off or bypassed in the preset or the DAW get state 3. Rows left out
             // for their delay, by choice, for a rack or for their settings get state 2.
             auto r = playing();
             r.leftOut = r.offInPreset = true;
             return r;
         },
         3,
         "Off in the preset",
         "It was off when the preset was saved. Turn it on to hear it.",
         {2, 3},
         3},
        {"15 switched off in the DAW",
         []
         {
             // The extra switch flag keeps the status word of the next case and changes only the
             // sentence below it.
             auto r = playing();
             r.leftOut = r.offInDaw = r.offInDawSwitch = true;
             return r;
         },
         3,
         "Off in Live",
         "It is switched off in Live.",
         {2, 3},
         3},
        {"15 off in the DAW",
         []
         {
             auto r = playing();
             r.leftOut = r.offInDaw = true;
             return r;
         },
         3,
         "Off in Live",
         "Off in Live, so it is off here too.",
         {2, 3},
         3},
        {"15 bypassed",
         []
         {
             auto r = playing();
             r.leftOut = r.bypassedInDaw = true;
             return r;
         },
         3,
         "Bypassed in Live",
         "Bypassed in Live, so it is bypassed here too.",
         {2, 3},
         3},
        {"15 in a rack",
         []
         {
             auto r = playing();
             r.leftOut = r.inMultiChainRack = true;
             return r;
         },
         2,
         "Left out",
         "Echo sits in a rack with several chains, which HALVERIN can't play side by side, so it is left out. Turn it "
         "on "
         "to hear it anyway.",
         {2, 3},
         3},
        {"15 left out",
         []
         {
             // With no reason flag set, the result is the same as for a row left out by choice, so
             // this wording is also the fallback.
             auto r = playing();
             r.leftOut = true;
             return r;
         },
         2,
         "Left out",
         "Left out while you record.",
         {2, 3},
         3},
        {"15 settings not taken",
         []
         {
             // The plug-in did open but without its saved settings, so it starts silent, and the
             // text says which settings will be heard once it is turned on.
             auto r = playing();
             r.leftOut = r.settingsNotTaken = true;
             r.loadState = 2;
             return r;
         },
         2,
         "Settings not taken",
         "Echo didn't take its settings from the Set, so it starts switched off. Turn it on to hear it with the "
         "settings "
         "it opened with.",
         {2, 3},
         3},
        {"16 plays", [] { return playing(); }, 0, "Plays", "", {1, 3}, 3},
        {"16 default settings",
         []
         {
             // The row still plays, with state 0 and the usual commands; only the status word and
             // the explanation tell of the doubt.
             auto r = playing();
             r.defaultsUncertain = true;
             return r;
         },
         0,
         "Defaults",
         "Echo plays with its default settings. The Set's settings were nearly the same as a new copy's, so HALVERIN "
         "can't tell whether you changed it in Live. If you did, set it here.",
         {1, 3},
         3},
        {"16 another format",
         []
         {
             auto r = playing();
             r.playsAsFormat = "CLAP";
             return r;
         },
         0,
         "Plays",
         "Echo plays as its CLAP version here, because the VST3 version Live uses isn't installed on this PC. Its "
         "settings are the same in both.",
         {1, 3},
         3},
        {"17 settings unreadable",
         []
         {
             // Compare the Audio Unit case above, which has the same load state but another kind.
             auto r = notOpened (0);
             r.loadState = 4;
             return r;
         },
         3,
         "Not heard",
         "HALVERIN couldn't read Echo's settings from the Set, so you don't hear it here. Save the Set in Live again.",
         {},
         7},
        {"18 didn't open",
         [] { return notOpened (0); },
         2,
         "Didn't open",
         "Echo didn't open in HALVERIN, so you don't hear it here. Check that it opens in Live, then save the Set "
         "again.",
         {},
         7},
    };

    for (const auto& c : cases)
    {
        // All cases run inside one test, so the trace is what tells which of them failed.
        SCOPED_TRACE (c.what);
        // The 2 is an arbitrary lane index that must come back in laneIndex. The first false
        // leaves out the command that shows the row in the DAW, which is why no case lists command
        // 0.
        const auto pill = chainRowPill (c.make(), 2, false, false, liveDawWords());
        EXPECT_EQ (pill.state, c.state);
        EXPECT_EQ (pill.statusWord, juce::String (juce::CharPointer_UTF8 (c.status)));
        EXPECT_EQ (pill.explanation, c.explanation);
        EXPECT_EQ (commandsOf (pill), c.commands);
        EXPECT_EQ (pill.clickCommand, c.click);
        EXPECT_EQ (pill.laneIndex, 2);
    }
}

TEST (ChainRowPill, TitlesCommandsAndTheShortForm)
{
    auto row = playing();
    // The row is opened, yet outside the saved chain it keeps only command 0. The click follows
    // that command, where the table without it expects 7.
    row.row = -1;
    auto pill = chainRowPill (row, 0, true, false, liveDawWords());
    EXPECT_EQ (commandsOf (pill), (std::vector<int>{0}));
    EXPECT_EQ (pill.commands[0].second, "Show in Live");
    EXPECT_EQ (pill.clickCommand, 0) << "a click shows it in the DAW";

    // A row left out for its delay carries the figure in its title too, after the middle dot.
    row = playing();
    row.leftOut = row.leftOutForDelay = true;
    row.delayMs = 12.5;
    EXPECT_EQ (chainRowPill (row, 0, false, false, liveDawWords()).title, "Echo" + dot + "12.5 ms");

    row = playing();
    // An effect of the program's own plays in place of the device: the title keeps the device's
    // name first, and the button and explanation name the effect.
    row.ownEffectName = "Delay";
    row.standInFor = "Echo";
    pill = chainRowPill (row, 0, false, false, liveDawWords());
    EXPECT_EQ (pill.title, "Echo" + dot + "HALVERIN's Delay");
    EXPECT_EQ (pill.commands[1].second, "Open HALVERIN's Delay");
    EXPECT_EQ (pill.explanation, "HALVERIN plays its own Delay with Echo's settings from the saved Set. Save the Set "
                                 "after you change it in Live.");
    // On a plug-in this flag gives the word "Defaults", as in the table; the program's own effect
    // overrides it.
    row.defaultsUncertain = true;
    EXPECT_EQ (chainRowPill (row, 0, false, false, liveDawWords()).statusWord, "Plays") << "an own effect still plays";

    row = playing();
    row.userStandIn = "MyVerb";
    row.canReplace = true;
    pill = chainRowPill (row, 0, true, false, liveDawWords());
    EXPECT_EQ (pill.title, "Echo" + dot + "MyVerb");
    EXPECT_EQ (commandsOf (pill), (std::vector<int>{0, 1, 3, 5, 6}));
    EXPECT_EQ (pill.commands[3].second, "Use another plug-in instead");
    EXPECT_EQ (pill.commands[4].second, "Remove the stand-in");
    EXPECT_EQ (pill.clickCommand, 3);
    // When there is an own effect to return to, command 6 keeps its place but its label names that
    // effect instead of a removal.
    row.ownEffectBackName = "Reverb";
    EXPECT_EQ (chainRowPill (row, 0, true, false, liveDawWords()).commands[4].second, "Back to HALVERIN's Reverb");

    row = playing();
    row.addedByUser = true;
    // Only name is changed and dawDeviceName stays "Echo", so the label shows that the remove
    // command is worded from name.
    row.name = "Comp";
    pill = chainRowPill (row, 0, false, false, liveDawWords());
    EXPECT_EQ (pill.statusWord, "Plays");
    EXPECT_EQ (pill.explanation, "Your plug-in, after the track's own, only in what you hear here.");
    EXPECT_EQ (pill.commands.back().second, "Remove Comp");
    EXPECT_EQ (pill.clickCommand, 3);

    // From here on the shorter overload is used, which takes the DAW's name and its word for a
    // project instead of lane index, flags and DawWords.
    row = playing();
    row.dawSharesSettings = true;
    EXPECT_EQ (
        chainRowPill (row, "Cubase", "project").explanation,
        "Echo plays with the settings Cubase shares. Save the project in Cubase to hear it with all its settings.");
    // Added to the flag above, not in place of it. Nothing is missing any more, so the advice to
    // save goes away.
    row.allSettingsShared = true;
    EXPECT_EQ (chainRowPill (row, "Cubase", "project").explanation, "Echo plays with all its settings from Cubase.");

    // The short form still knows which DAWs have effects of their own and adds the same hint that
    // the window's notice gives.
    row = notOpened (0);
    row.loadState = 3;
    EXPECT_EQ (
        chainRowPill (row, "Cubase", "project").explanation,
        "HALVERIN can't find Echo on this PC, so you don't hear it. If it's one of Cubase's own effects, it only "
        "runs inside Cubase. Otherwise install it, then save the project in Cubase.");
}

// Covers the small grammar rules that decide how plug-in and DAW names fit into a sentence.
TEST (ChainRowPill, PossessivesAndTheDawsWords)
{
    auto row = notOpened (3);
    row.waitingForDaw = true;
    // A final lower-case s takes an apostrophe alone, giving "Bass'", while the capital S of
    // "BASS" takes the full "'s".
    row.name = "Bass";
    EXPECT_EQ (chainRowPill (row, 0, false, false, liveDawWords()).explanation,
               "Waiting for Live to tell Bass' settings.");
    row.name = "BASS";
    EXPECT_EQ (chainRowPill (row, 0, false, false, liveDawWords()).explanation,
               "Waiting for Live to tell BASS's settings.");

    row = notOpened (3);
    // The noun depends on the DAW, "devices" for the first two and "effects" for the others. The
    // last name ends in s and so takes the bare apostrophe, which shows that the possessive rule
    // also covers DAW names.
    const std::pair<const char*, const char*> daws[] = {
        {"Live", "one of Live's own devices"},
        {"Bitwig Studio", "one of Bitwig Studio's own devices"},
        {"Cubase", "one of Cubase's own effects"},
        {"Pro Tools", "one of Pro Tools' own effects"},
    };
    for (const auto& [daw, words] : daws)
        EXPECT_TRUE (chainRowPill (row, 0, false, false, wordsOf (daw)).explanation.contains (words)) << daw;
}

// On a lane filled from a preset, advice about the DAW's project would lead nowhere, so texts and
// commands have to speak of the preset. The same rows are then shown on an ordinary lane for
// contrast.
TEST (ChainRowPill, APresetLaneSpeaksOfThePreset)
{
    LaneFacts lane;
    lane.entryLoaded = true;
    lane.presetKind = 1;
    auto replaceable = playing();
    replaceable.canReplace = true;
    auto missing = notOpened (0);
    missing.loadState = 3;
    missing.canReplace = true;
    auto unreadable = notOpened (0);
    unreadable.loadState = 4;
    lane.rows = {replaceable, missing, unreadable, notOpened (4)};

    // The lane asks for the show command with true, and the preset still has to suppress it for
    // each row.
    const auto pills = chainRowPills (lane, 0, true, liveDawWords());
    // Fatal, because the checks below index up to pills[3].
    ASSERT_EQ (pills.size(), 4u);
    for (const auto& pill : pills)
        for (const auto& [command, label] : pill.commands)
        {
            EXPECT_NE (command, PillCommand::showInDaw);
            EXPECT_NE (label, "Use one of your plug-ins instead");
        }
    EXPECT_EQ (pills[1].explanation,
               "HALVERIN can't find Echo on this PC, so you don't hear it. Install it, or take it out of the preset.");
    EXPECT_EQ (pills[2].explanation,
               "HALVERIN couldn't read Echo's settings from the preset, so you don't hear it here. "
               "Save the preset again from a track where it plays.");
    // This row isn't playable because of its kind. Its ending names the preset instead of the
    // shared advice to use a plug-in in the DAW.
    EXPECT_TRUE (pills[3].explanation.endsWith (" Take it out of the preset, or add a plug-in in its place."));

    // The same rows on a lane of the track's own plug-ins offer both.
    lane.presetKind = 0;
    // Only presetKind was set back and entryLoaded is still true, so presetKind is what makes the
    // difference between the two results.
    const auto own = chainRowPills (lane, 0, true, liveDawWords());
    EXPECT_EQ (own[0].commands[0].first, PillCommand::showInDaw);
    EXPECT_EQ (own[0].commands.back().second, "Use one of your plug-ins instead");
}

// The format word says nothing about whether a kind can be played: kind 2 reads as "VST3" and
// still isn't playable, and the plain name "VST" gives "VST3" as well.
TEST (ChainRowPill, WordHelpers)
{
    EXPECT_EQ (formatWordOfKind (1), "AU");
    EXPECT_EQ (formatWordOfKind (7), "CLAP");
    EXPECT_EQ (formatWordOfKind (2), "VST3");
    EXPECT_EQ (formatWordOfName ("Audio Unit"), "AU");
    EXPECT_EQ (formatWordOfName ("CLAP"), "CLAP");
    EXPECT_EQ (formatWordOfName ("VST"), "VST3");
    // Kinds 0 and 7 are the playable ones among those checked; 7 is the kind whose format word is
    // "CLAP".
    EXPECT_TRUE (isPlayableKind (0));
    EXPECT_TRUE (isPlayableKind (7));
    EXPECT_FALSE (isPlayableKind (1)) << "Audio Units aren't hosted here";
    EXPECT_FALSE (isPlayableKind (2));
}
