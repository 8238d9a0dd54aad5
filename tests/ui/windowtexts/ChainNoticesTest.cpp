/*
 * Builds window facts in memory and checks the notices that windowNotice derives from them: their
 * ids, order and wording, and the track, row, button and subject they carry. Each test starts from
 * quietFacts, adds lanes and rows that describe one kind of trouble, and reads the result through
 * windowNotice, onlyNotice, countId or findId. Sentences are mostly compared in full, so a change
 * of wording in the notices has to be made here too. The tests share no state; several change
 * their own facts halfway and ask again, so the order of steps inside a test matters.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

// Extends rowNamed with the load failure flags; closed chooses between the "didn't load" and the
// "closed HALVERIN" wording. The name doubles as pluginKey, so a leftOutPlugins entry keyed
// "Crasher" has the same key as the row of that name.
RowFacts failedRow (const juce::String& name, int row, bool closed)
{
    auto r = rowNamed (name, row);
    r.didNotLoad = true;
    r.closedProgram = closed;
    r.pluginKey = name;
    return r;
}

} // namespace

TEST (ChainNotices, TrackDoesNotPlayUnlessTheSessionSaidIt)
{
    auto f = quietFacts();
    auto a = laneNamed ("Vocal", 4);
    a.statusText = "Vocal's input isn't on your interface.";
    auto b = laneNamed ("Bass", 4);
    b.statusText = "Your interface stopped.";
    f.lanes = {a, b};
    // The session notice repeats Bass's status text word for word, so of the two lanes built alike
    // only Vocal's text is expected as notice 12. The user doesn't read the same sentence twice.
    f.sessionNotice = b.statusText;
    EXPECT_EQ (onlyNotice (f, 12).text, a.statusText);
}

// The lane's own sentence is passed on unchanged, and a second one is added to say what plays
// meanwhile: nothing but the dry track, or the loaded preset by its name.
TEST (ChainNotices, PluginsNotRead)
{
    auto f = quietFacts();
    auto lane = laneNamed ("Vocal");
    lane.pluginsNotReadText = "HALVERIN couldn't read the plug-ins of Vocal.";
    f.lanes = {lane};
    EXPECT_EQ (onlyNotice (f, 39).text, lane.pluginsNotReadText + " For now HALVERIN plays without plug-ins.");

    // With these three fields the lane describes a loaded preset, and the ending changes from
    // "without plug-ins" to "plays Clean".
    f.lanes[0].entryLoaded = true;
    f.lanes[0].presetKind = 3;
    f.lanes[0].presetName = "Clean";
    EXPECT_EQ (onlyNotice (f, 39).text, lane.pluginsNotReadText + " For now HALVERIN plays Clean.");
}

// Follows the same failed rows through three situations: one lane, two lanes, and a retry-all
// entry on top. Each step adds to the facts of the step before.
TEST (ChainNotices, FailedPluginOnTrackPartAndRetryAll)
{
    auto f = quietFacts();
    auto lane = laneNamed ("Vocal");
    // Three rows failed but two notices are expected: "Unsaved" sits at row -1, outside the saved
    // chain, and gets none.
    lane.rows = {failedRow ("Pro-Q 3", 0, false), failedRow ("Crasher", 1, true), failedRow ("Unsaved", -1, false)};
    f.lanes = {lane};

    auto list = windowNotice (f);
    // This check has to be fatal, because the lines below index list[0] and list[1] and would read
    // past the end of a shorter list.
    ASSERT_EQ (countId (list, 15), 2);
    EXPECT_EQ (list[0].text, "Pro-Q 3 didn't load, so you don't hear it. Press Try again to load it once more.");
    EXPECT_EQ (list[0].title, "A plug-in didn't load");
    EXPECT_EQ (list[0].action, 2);
    EXPECT_EQ (list[0].button, "Try again");
    EXPECT_EQ (list[0].track, 0);
    EXPECT_EQ (list[0].row, 0);
    EXPECT_EQ (list[1].text, "Crasher closed HALVERIN unexpectedly the last time, so you don't hear it. Press Try "
                             "again to load it once more.");
    EXPECT_EQ (list[1].title, "A plug-in closed HALVERIN");

    // A second lane makes the track's name necessary, so "you don't hear it" becomes "you don't
    // hear it on Vocal". The full stop and space in the pattern show that the name closes the
    // sentence.
    f.lanes.push_back (laneNamed ("Bass"));
    EXPECT_TRUE (windowNotice (f)[0].text.contains ("you don't hear it on Vocal. "));

    // The key "*" stands for all left-out plug-ins at once. Its notice 25 takes over the plain
    // load failure, so notice 15 drops from two to one, and the plug-in that closed the program
    // keeps its own.
    f.leftOutPlugins = {{"*", "Some plug-ins were left out after HALVERIN closed."}};
    list = windowNotice (f);
    EXPECT_EQ (countId (list, 15), 1) << "retry-all covers what merely didn't load";
    EXPECT_TRUE (findId (list, 15)->text.startsWith ("Crasher closed"));
    const auto* all = findId (list, 25);
    // Fatal as well, since the pointer is dereferenced in the next lines.
    ASSERT_NE (all, nullptr);
    EXPECT_EQ (all->text, "Some plug-ins were left out after HALVERIN closed. Press Try them again to load them.");
    EXPECT_EQ (all->button, "Try them again");
    EXPECT_EQ (all->subject, "*");
    EXPECT_EQ (all->title, "Plug-ins left out");

    // Only the key counts, at whatever position the entry stands: {"*", "y"} is found in second
    // place, while a "*" in the text of {"a", "*"} isn't taken for one.
    EXPECT_TRUE (anyRetryAllEntry ({{"a", "x"}, {"*", "y"}}));
    EXPECT_FALSE (anyRetryAllEntry ({{"a", "*"}}));
    // The part brings its own leading space and is empty when no track needs naming, so a sentence
    // can append it without a check and without a double space.
    EXPECT_EQ (onTrackPart (false, lane), "");
    EXPECT_EQ (onTrackPart (true, lane), " on Vocal");
}

// A left-out plug-in that still has a failed row in a chain is told once, by its row. "Crasher"
// therefore gives a 15 and no 25, and "Other", which has no row, gives the only 25.
TEST (ChainNotices, LeftOutEntryStillInTheChainGivesOnlyFifteen)
{
    auto f = quietFacts();
    auto lane = laneNamed ("Vocal");
    lane.rows = {failedRow ("Crasher", 0, true)};
    f.lanes = {lane};
    f.leftOutPlugins = {{"Crasher", "Crasher closed HALVERIN."}, {"Other", "Other closed HALVERIN."}};
    const auto list = windowNotice (f);
    EXPECT_EQ (countId (list, 15), 1);
    ASSERT_EQ (countId (list, 25), 1);
    const auto* other = findId (list, 25);
    // An entry with a plug-in's own key speaks of one plug-in and of Try again, unlike the "*"
    // entry with Try them again. The subject hands the key back, so the notice still says which
    // entry it belongs to.
    EXPECT_EQ (other->text, "Other closed HALVERIN. Press Try again to use it once more.");
    EXPECT_EQ (other->subject, "Other");
    EXPECT_EQ (other->title, "A plug-in closed HALVERIN");
}

// Rows whose settings weren't told are grouped by the step that helps, one notice for each group.
// The expected order is Gate, Amp, then Comp with EQ, which follows neither the rows nor the
// sorted status words.
TEST (ChainNotices, SettingsNotToldInKeyOrder)
{
    auto f = quietFacts();
    auto lane = laneNamed ("Vocal");
    // Most rows made here share the default row 0; the index matters only for "New", which is
    // placed at -1.
    auto asked = [] (const juce::String& name, const juce::String& status, int row = 0)
    {
        auto r = rowNamed (name, row);
        r.settingsAsked = true;
        r.settingsStatus = status;
        return r;
    };
    auto off = asked ("Off", "");
    off.offInDaw = true;
    // Seven rows lead to three notices. "Off" is switched off in the DAW, "Gone" has the status
    // "no_device" and "New" isn't in the saved chain, so none of them is named.
    lane.rows = {asked ("Comp", "unreadable"), asked ("EQ", "unreadable"), asked ("Gate", "ok"),         off,
                 asked ("Gone", "no_device"),  asked ("New", "", -1),      asked ("Amp", "not_selected")};
    f.lanes = {lane};

    const auto list = windowNotice (f);
    ASSERT_EQ (countId (list, 71), 3);
    EXPECT_EQ (list[0].text, "Live didn't tell HALVERIN the settings of Gate, so you hear Vocal without it here. Arm "
                             "Vocal again in Live, and HALVERIN asks again.");
    EXPECT_EQ (list[1].text, "Live didn't tell HALVERIN the settings of Amp, so you hear Vocal without it here. Select "
                             "Vocal in Live, and HALVERIN asks again.");
    // Two rows with the same status share one sentence: the names are joined by "and", and the
    // pronouns turn plural.
    EXPECT_EQ (list[2].text, "Live didn't tell HALVERIN the settings of Comp and EQ, so you hear Vocal without them "
                             "here. Turn a knob on each of them in Live, and HALVERIN asks again.");
    EXPECT_EQ (list[2].track, 0);
    EXPECT_EQ (list[2].title, "Effect not heard");
}

TEST (ChainNotices, InstrumentNotHeard)
{
    // The row serves twice, as the index given to the instrument's row and as the index the notice
    // must point to.
    struct Case
    {
        juce::String instrument;
        int kind;
        bool replace;
        juce::String text;
        int row;
    };

    // The kind picks the reason: 3 and 4 give "only runs in Live", 0 gives "can't copy". In the
    // second case " keys " is trimmed and matches the track name "Keys" in spite of its case, so
    // the text says "this track" rather than repeat the name; canReplace there swaps the advice
    // for the Replace button.
    const Case cases[] = {
        {"Wavetable", 3, false,
         "Wavetable on Keys only runs in Live, so you don't hear Keys here. Put one of your instruments on Keys in "
         "Live, then save the Set.",
         2},
        {" keys ", 4, true,
         "keys only runs in Live, so you don't hear this track here. Press Replace next to keys and pick one of "
         "your instruments to play in its place.",
         2},
        {"Kontakt", 0, false,
         "HALVERIN can't copy Kontakt on Keys, so you don't hear Keys here. Put one of your instruments on Keys in "
         "Live, then save the Set.",
         2},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        auto lane = laneNamed ("Keys");
        lane.midiInput = true;
        lane.instrumentNotCopied = true;
        lane.instrumentName = c.instrument;
        // This row has role 2 as well and comes first, so a search that stopped at the first
        // instrument would give row 0 instead of the expected 2.
        auto first = rowNamed ("First", 0);
        first.role = 2;
        first.kind = 0;
        auto inst = rowNamed (c.instrument, c.row);
        inst.role = 2;
        inst.kind = c.kind;
        inst.canReplace = c.replace;
        lane.rows = {first, rowNamed ("Reverb", 1), inst};
        f.lanes = {lane};
        const auto n = onlyNotice (f, 37);
        EXPECT_EQ (n.text, c.text);
        EXPECT_EQ (n.row, c.row) << "the last instrument device wins";
        EXPECT_EQ (n.track, 0);
    }

    auto f = quietFacts();
    auto lane = laneNamed ("Keys");
    lane.midiInput = true;
    lane.instrumentNotCopied = true;
    lane.instrumentName = "Operator";
    f.lanes = {lane};
    // Emptied words fall back to "Live" and "project", so the sentence has no gap. With no rows on
    // the lane, the name comes from instrumentName alone and the notice points to row -1.
    f.dawName = {};
    f.projectWord = {};
    const auto n = onlyNotice (f, 37);
    EXPECT_EQ (n.text,
               "Operator on Keys only runs in Live, so you don't hear Keys here. Put one of your instruments on "
               "Keys in Live, then save the project.");
    EXPECT_EQ (n.row, -1);
}

TEST (ChainNotices, MidiKeyboardNotFound)
{
    // These names single out no keyboard: "All Ins" in any mix of case, an empty name, and blanks.
    // They get the general sentence instead of one that quotes the name.
    for (const auto* input : {"All Ins", "ALL INS", "all ins", "", "  "})
    {
        auto f = quietFacts();
        auto lane = laneNamed ("Keys");
        // The input counts as checked while midiInputFound is left unset, which is the state this
        // notice reports.
        lane.midiInput = lane.midiInputChecked = true;
        lane.midiInputName = input;
        f.lanes = {lane};
        EXPECT_EQ (onlyNotice (f, 36).text, "HALVERIN finds no MIDI keyboard on this PC, so you don't hear Keys here. "
                                            "Plug in your keyboard, and HALVERIN plays it as soon as it is there.")
            << input;
    }

    auto f = quietFacts();
    auto lane = laneNamed ("Keys");
    lane.midiInput = lane.midiInputChecked = true;
    // A real name is trimmed before it is quoted, so the padding doesn't show up in the text.
    lane.midiInputName = " Keystation 49 ";
    f.lanes = {lane};
    EXPECT_EQ (onlyNotice (f, 36).text,
               "Keys plays from Keystation 49 in Live, and HALVERIN can't find it on this PC, so you don't hear Keys "
               "here. Plug it in, or choose another MIDI input for Keys in Live.");

    // Finding the input is enough to clear the notice; the other fields stay as they were.
    f.lanes[0].midiInputFound = true;
    EXPECT_EQ (countId (windowNotice (f), 36), 0);
}

// The 6 comes from reportTrackCount, as the facts hold only four lanes. The lane names are joined
// by commas, with "and" before the last.
TEST (ChainNotices, TooManyArmed)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("A"), laneNamed ("B"), laneNamed ("C"), laneNamed ("D")};
    f.tooManyArmed = true;
    f.reportTrackCount = 6;
    EXPECT_EQ (onlyNotice (f, 14).text, "6 tracks are armed in Live, and HALVERIN plays 4 at a time, so only A, B, C "
                                        "and D play here. Disarm the tracks you aren't recording.");
}

TEST (ChainNotices, NotInstalledAdvice)
{
    struct Case
    {
        bool preset, live;
        juce::String shown;
        int count;
        juce::String text;
    };

    // A preset lane is told to change the preset, not to save the project. The third and fifth
    // cases differ only in the DAW's name, and only the third gets the hint about built-in
    // effects, so that hint depends on the DAW and not just on isLive.
    const Case cases[] = {
        {false, true, "Live", 1,
         "HALVERIN can't find Pro-Q on this PC, so you don't hear it. Install it, then save the Set in Live."},
        {true, true, "Live", 2,
         "HALVERIN can't find Pro-Q and Pro-C on this PC, so you don't hear them. Install them, or take them out of "
         "the preset."},
        {false, false, "Cubase", 1,
         "HALVERIN can't find Pro-Q on this PC, so you don't hear it. If it's one of Cubase's own effects, it only "
         "runs inside Cubase. Otherwise install it, then save the project in Cubase."},
        {false, false, "Cubase", 2,
         "HALVERIN can't find Pro-Q and Pro-C on this PC, so you don't hear them. If they're one of Cubase's own "
         "effects, it only runs inside Cubase. Otherwise install them, then save the project in Cubase."},
        {false, false, "REAPER", 1,
         "HALVERIN can't find Pro-Q on this PC, so you don't hear it. Install it, then save the project in REAPER."},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.isLive = c.live;
        f.dawName = f.dawNameShown = c.shown;
        f.projectWord = c.live ? "Set" : "project";
        auto lane = laneNamed ("Vocal");
        lane.entryLoaded = c.preset;
        lane.presetKind = c.preset ? 1 : 0;
        lane.presetName = "Clean";
        // Adds as many missing rows as the case counts: the loop stops after the first name for 1
        // and takes both for 2. Load state 3 marks them as not found.
        for (const auto* name : {"Pro-Q", "Pro-C"})
        {
            if (lane.rows.size() == (size_t)c.count)
                break;
            auto r = rowNamed (name, (int)lane.rows.size());
            r.inCopy = true;
            r.loadState = 3;
            lane.rows.push_back (r);
        }
        // A row without the missing state sits beside them and must not turn up among the names.
        auto loaded = rowNamed ("Loaded", 5);
        loaded.inCopy = true;
        lane.rows.push_back (loaded);
        f.lanes = {lane};
        EXPECT_EQ (onlyNotice (f, 16).text, c.text);
        // Its title counts them as its words do.
        EXPECT_EQ (noticeTitles (onlyNotice (f, 16), c.shown),
                   c.count == 1 ? "Plug-in not installed" : "Plug-ins not installed");
    }
}

// One lane can differ from the saved project in four ways at once, and each way gives its own
// notice. The second half repeats this with two lanes, plural names and another DAW.
TEST (ChainNotices, SavedProjectDifferences)
{
    auto f = quietFacts();
    auto lane = laneNamed ("Vocal");
    lane.rows = {rowNamed ("Saturn", -1)};
    lane.goneSinceSave = {"Echo"};
    lane.orderChanged = true;
    lane.monitorStillOn = true;
    f.lanes = {lane};

    const auto list = windowNotice (f);
    // Comparing the whole id list fixes the order and rules out extra notices, and the indexed
    // checks below rely on both.
    EXPECT_EQ (idsOf (list), std::vector<int> ({17, 18, 19, 20}));
    EXPECT_EQ (list[0].text, "Saturn isn't in the saved Set yet, and you hear the track without it. Save the Set in "
                             "Live to add it.");
    EXPECT_EQ (list[1].text, "Echo is no longer on the track in Live, and you still hear it here. Save the Set in Live "
                             "to take it out.");
    EXPECT_EQ (list[2].text, "The plug-ins on Vocal are in another order in Live, and you still hear the saved order "
                             "here. Save the Set in Live to hear the new order.");
    EXPECT_EQ (list[3].text,
               "Monitor of Vocal is still on in Live, so you may hear yourself twice. Set it to Off in Live.");

    // Rows -1 and -2 both count as not saved yet. The second lane further down turns "the track"
    // into "Vocal".
    f.lanes[0].rows = {rowNamed ("Saturn", -1), rowNamed ("Decapitator", -2)};
    f.lanes[0].goneSinceSave = {"Echo", "Verb"};
    // The removed plug-ins aren't heard any more, so saving now only takes them out of the list;
    // without this flag the text says they still sound.
    f.lanes[0].goneNotHeard = true;
    f.lanes.push_back (laneNamed ("Bass"));
    f.isLive = false;
    f.dawName = "REAPER";
    f.dawId = "reaper";
    f.projectWord = "project";
    const auto two = windowNotice (f);
    EXPECT_EQ (two[0].text, "Saturn and Decapitator aren't in the saved project yet, and you hear Vocal without them. "
                            "Save the project in REAPER to add them.");
    EXPECT_EQ (two[1].text, "Echo and Verb are no longer on Vocal in REAPER, so you don't hear them here either. Save "
                            "the project in REAPER to take them out of the list.");
    EXPECT_EQ (two[3].text, "The input monitoring of Vocal is still on in REAPER, so you may hear yourself twice. Turn "
                            "it off in REAPER.");
}

TEST (ChainNotices, AnotherTrackCopied)
{
    struct Case
    {
        juce::String refName;
        bool controller;
        bool numbered;
    };

    // The first wording needs both a controller link and a name made of "Track " and digits only.
    // "Track 1a" fails on the letter, "Track " has no digits, and the last case has a fitting name
    // but no link.
    const Case cases[] = {
        {"Track 12", true, true}, {"Track 1a", true, false}, {"Track ", true, false}, {"Track 12", false, false}};

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.isLive = false;
        f.dawName = "Studio One";
        f.dawId = "studio-one";
        f.projectWord = "song";
        f.hasControllerLink = c.controller;
        auto lane = laneNamed ("Vocal");
        lane.trackRef.name = c.refName;
        lane.copiedFrom = "Lead";
        f.lanes = {lane};
        const auto text = onlyNotice (f, 21).text;

        if (c.numbered)
            EXPECT_EQ (text,
                       "Studio One doesn't show HALVERIN this track's name now, so it plays Lead, the track Studio "
                       "One showed in its place earlier. If that isn't the one, close the song in Studio One and "
                       "open it again.");
        else
            EXPECT_EQ (text,
                       "The saved song has no track called Vocal, so HALVERIN copied Lead, the track in its place. "
                       "Save the song in Studio One.")
                << c.refName;
    }
}

// Each input check becomes one notice 13. Once no interface is found they all go, although the
// list itself is unchanged.
TEST (ChainNotices, InputChecksOnlyWithAnInterfaceDriver)
{
    auto f = quietFacts();
    f.inputChecks = {"Vocal listens to input 9.", "Bass listens to input 10."};
    EXPECT_EQ (countId (windowNotice (f), 13), 2);
    f.noInterfaceFound = true;
    EXPECT_EQ (countId (windowNotice (f), 13), 0);
}
