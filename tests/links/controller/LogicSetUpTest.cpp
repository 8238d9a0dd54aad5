/*
 * Checks when the link tells the user that Logic Pro's control-surface set-up reads wrong, and
 * when it remembers a set-up as one that delivered an arm. The cases write a preferences file,
 * connect a link whose first unit stays blank, move a hand-driven clock past the wait and then
 * light a REC/RDY lamp. What the link learns goes to a JSON file in the temporary home, so a
 * second connect in the same case stands for a restart. The preferences must be written before the
 * step that is to read them.
 */
#include "app/base/JsonParser.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;

namespace
{
const juce::StringArray blank{"", "", "", "", "", "", "", ""};
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
// The escaped bytes are UTF-8 for the single angle mark between menu names; CharPointer_UTF8 is
// needed because a plain char literal given to juce::String must be ASCII.
const juce::String path =
    juce::String (juce::CharPointer_UTF8 ("In Logic Pro \xe2\x80\xba Control Surfaces \xe2\x80\xba Setup"));
const juce::String otherLine =
    "Another Mackie Control may show your first tracks, so HALVERIN never sees them armed. " + path +
    ", drag HALVERIN's two controllers to the far left.";

/** A Logic Pro link whose preferences and remembered set-ups live in a temporary home. */
struct LogicSetUp : test::ControllerLinkFixture
{
    // Declared before the two files because their initialisers ask it for its folders, and members
    // are built in order of declaration.
    test::TemporaryHome home;
    juce::File prefs = home.home().getChildFile ("com.apple.logic.pro.cs");
    juce::File setUps = home.dataFolder().getChildFile ("logic-set-ups-armed.json");

    // Options for one unit. The preferences are handed over as a function, so a case can rewrite
    // or delete the file while a link lives.
    ControllerDawLink::Options logicOptions()
    {
        auto o = defaults (1);
        o.logicPrefsFile = [this] { return prefs; };
        o.setUpsFile = setUps;
        o.setUpAdviceAfterMs = 20000;
        o.logicTimingMs = 0; // no Logic Pro timing: a lit REC/RDY arms at once
        return o;
    }

    // Makes a new link and brings it to connected with blank strip names: that message is the
    // host's first sign of life, and the wait for the set-up line counts from it. Calling it again
    // in a case drops the earlier link's memory and leaves only what is on disk.
    void connect (const juce::String& daw = "logic")
    {
        make (daw, logicOptions());
        link->start();
        dawSends (0, {names (blank)});
    }

    /** Lets the first unit stay blank for the whole wait; the set-up timer reviews. */
    void waitOut()
    {
        // The link reads this clock, so no real time passes; the timer is called by hand because
        // moving the clock fires nothing.
        now += 20000;
        link->timerCallback (ControllerDawLink::setUpTimer);
    }

    // Note 0x02 is REC/RDY of the third strip, so this arms Vocal. The names go first, so the
    // strip has one when its lamp lights.
    void arm()
    {
        dawSends (0, {names (eight)});
        dawSends (0, {lamp (0x02, 0x7f)});
    }

    // Reads the file itself and not the link's list, so a case can tell what was really kept. Text
    // that yields no setUps array gives an empty list.
    juce::StringArray fileSetUps() const
    {
        juce::StringArray list;
        const auto setUpsList = parseJson (setUps.loadFileAsString()).getProperty ("setUps", {});
        if (auto* a = setUpsList.getArray())
            for (auto& v : *a)
                list.add (v.toString());
        return list;
    }
};
} // namespace

TEST (LogicSetUpAdvice, TextsByCounts)
{
    struct Case
    {
        int old, other;
        bool order, refused;
        const char* starts;
    };
    // With a refused press, another controller comes first: 2 old and 1 other gives the line about
    // the other one. Without another controller an old one wins over a wrong order, refused or
    // not. A refusal alone, with nothing wrong in the set-up, gives no advice.
    const Case cases[] = {
        {0, 0, false, false, ""},
        {0, 0, false, true, ""},
        {1, 0, false, false, "An old HALVERIN controller is still set up in Logic Pro. "},
        {1, 0, true, true, "An old HALVERIN controller is still set up in Logic Pro. "},
        {0, 0, true, false, "Logic Pro's controller set-up doesn't match HALVERIN's. "},
        {0, 1, false, false, "Another Mackie Control may show your first tracks, so HALVERIN never sees them armed. "},
        {2, 1, true, true, "Another Mackie Control in Logic Pro may take the press. "},
    };

    for (const auto& c : cases)
    {
        // The pair is old then other, the same order in which logicSurfaceCounts gives them.
        const auto text = ControllerDawLink::logicSetUpAdviceText ({c.old, c.other}, c.order, c.refused);
        const juce::String starts (c.starts);
        SCOPED_TRACE (starts);
        if (starts.isEmpty())
        {
            // Needs its own check, since every text starts with an empty string and the comparison
            // below would pass for a wrong line.
            EXPECT_TRUE (text.isEmpty());
            continue;
        }
        EXPECT_TRUE (text.startsWith (starts + path + ", ")) << text;
    }

    EXPECT_EQ (ControllerDawLink::logicSetUpAdviceText ({0, 1}, false, false), otherLine);
    EXPECT_EQ (ControllerDawLink::logicSetUpAdviceText ({0, 1}, false, true),
               "Another Mackie Control in Logic Pro may take the press. " + path +
                   ", drag HALVERIN's two to the left of it.");
}

TEST_F (LogicSetUp, TheSetUpListsTheOwnUnitsOnlyWhenItsFileDoes)
{
    const struct
    {
        juce::StringArray surfaces;
        bool lists;
    } cases[] = {
        {{"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"}, true},
        {{"Mackie Control:OTHER1"}, false},
        {{}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.surfaces.joinIntoString (", "));
        // Written before connect, so that each link meets this case's file; the empty list gives a
        // file without surfaces.
        test::writeLogicPrefs (prefs, c.surfaces);
        connect();
        EXPECT_EQ (link->logicListsOwnUnits(), c.lists);
        link->stop();
    }

    // No file at all, and another DAW's link, never list them.
    prefs.deleteFile();
    connect();
    EXPECT_FALSE (link->logicListsOwnUnits());
    link->stop();
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    // The file lists the unit this time, so the answer turns on the DAW alone.
    connect ("studio-one");
    EXPECT_FALSE (link->logicListsOwnUnits());
}

TEST_F (LogicSetUp, LineAfterTheWaitThenAnArmRemembersTheSetUp)
{
    test::writeLogicPrefs (prefs, {"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"});
    connect();
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);
    EXPECT_TRUE (link->firstUnitBlank());

    // 19 s, then 1 s more: the line is due at exactly 20 s, not first after it.
    now += 19000;
    link->timerCallback (ControllerDawLink::setUpTimer);
    EXPECT_TRUE (link->setUpLine().isEmpty()) << "not before the wait";

    now += 1000;
    link->timerCallback (ControllerDawLink::setUpTimer);
    EXPECT_EQ (link->setUpLine(), otherLine);
    const auto said = log.starting ("HALVERIN: Logic Pro's strips count, nothing was armed");
    ASSERT_EQ (said.size(), 1);
    EXPECT_TRUE (said[0].contains ("showed nothing for 20 s, and its control surface set-up (Mackie Control: "
                                   "another controller; Mackie Control: HALVERIN's unit 1) reads wrong: said in "
                                   "the window: " +
                                   otherLine));
    // A copy of the report as it stood when the line was first said; later messages may add
    // reports, and the check below is about this one.
    const auto withLine = reports.back();

    // Said once per connection, and kept though the unit shows names now.
    link->timerCallback (ControllerDawLink::setUpTimer);
    dawSends (0, {names (eight)});
    EXPECT_EQ (link->setUpLine(), otherLine);
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro's strips count").size(), 1);
    EXPECT_TRUE (withLine.tracks.empty());

    // The person mends the set-up, then a track is armed.
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1", "Mackie Control:OTHER1"});
    // The file now reads differently from when the line was said, so this arm proves the new order
    // works: the line goes and the new set-up is kept. The text follows the file's order, which is
    // why HALVERIN's unit comes first in it.
    dawSends (0, {lamp (0x02, 0x7f)});
    EXPECT_TRUE (link->setUpLine().isEmpty());
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro's set-up line is no longer said (a track was armed)").size(), 1);
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro's control surface set-up delivered an arm: remembered").size(), 1);
    EXPECT_EQ (fileSetUps(),
               juce::StringArray ("Mackie Control: HALVERIN's unit 1; Mackie Control: another controller"));
    EXPECT_TRUE (setUps.loadFileAsString().contains ("\r\n"));

    // Across a restart: the remembered set-up never gets its line again.
    link->stop();
    // A new link that can know the set-up only from the JSON file. After the whole blank wait it
    // would be time for a line, and none may come.
    connect();
    waitOut();
    EXPECT_TRUE (link->setUpRemembered());
    EXPECT_TRUE (link->setUpLine().isEmpty());
}

TEST_F (LogicSetUp, AnArmWithTheSameSetUpIsNotRemembered)
{
    test::writeLogicPrefs (prefs, {"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"});
    connect();
    waitOut();
    ASSERT_EQ (link->setUpLine(), otherLine);

    // The preferences weren't touched since the line was said. The arm works, but it can't be
    // credited to the set-up just read, so nothing goes to the file or the link's list.
    arm();
    EXPECT_EQ (log.starting ("HALVERIN: Logic Pro's set-up isn't remembered at this arm: it reads as when its line "
                             "was said, and a fix may not be in Logic's file yet")
                   .size(),
               1);
    EXPECT_FALSE (setUps.exists());
    EXPECT_TRUE (link->rememberedSetUps().isEmpty());
}

TEST_F (LogicSetUp, AFailedWriteIsNotCalledRemembered)
{
    // The data folder is a file, so the remembered set-ups can't be written.
    ASSERT_TRUE (setUps.getParentDirectory().getParentDirectory().createDirectory());
    // A plain file now stands where the folder belongs, so neither the folder nor the JSON file in
    // it can be made.
    ASSERT_TRUE (setUps.getParentDirectory().replaceWithText ("in the way"));
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    connect();
    arm();

    EXPECT_TRUE (log.starting ("HALVERIN: Logic Pro's control surface set-up delivered an arm: remembered").isEmpty());
    const auto kept =
        log.starting ("HALVERIN: Logic Pro's control surface set-up delivered an arm, but it couldn't be kept in ");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (kept[0].endsWith ("(Mackie Control: HALVERIN's unit 1)"));
    // The list in memory must stay empty too: an entry there without one on disk would be lost at
    // the next start.
    EXPECT_TRUE (link->rememberedSetUps().isEmpty()) << "the next arm tries again";

    // Once the folder can be made, the next connection's arm keeps it.
    ASSERT_TRUE (setUps.getParentDirectory().deleteFile());
    // This SysEx is the reset, which takes the unit offline. The names after it count as a new
    // connection, and so the arm that follows is a fresh one.
    dawSends (0, {{0xf0, 0x00, 0x00, 0x66, 0x14, 0x63, 0xf7}});
    dawSends (0, {names (blank)});
    arm();
    EXPECT_EQ (fileSetUps(), juce::StringArray ("Mackie Control: HALVERIN's unit 1"));
    EXPECT_EQ (link->rememberedSetUps(), fileSetUps());
}

TEST_F (LogicSetUp, ASetUpsFileTakenAwayIsWrittenAgainAtTheNextArm)
{
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    connect();
    arm();
    ASSERT_EQ (fileSetUps(), juce::StringArray ("Mackie Control: HALVERIN's unit 1"));
    // The link still holds the set-up in memory, so the next arm must not skip the write just
    // because it knows the text.
    ASSERT_TRUE (setUps.deleteFile());

    // Logic Pro connects again and arms with the same set-up.
    dawSends (0, {{0xf0, 0x00, 0x00, 0x66, 0x14, 0x63, 0xf7}});
    dawSends (0, {names (blank)});
    arm();
    EXPECT_EQ (fileSetUps(), juce::StringArray ("Mackie Control: HALVERIN's unit 1"));

    // So a later start still knows it delivered an arm.
    link->stop();
    connect();
    waitOut();
    EXPECT_TRUE (link->setUpRemembered());
}

TEST_F (LogicSetUp, TheSeventeenthPushesOutTheFirst)
{
    juce::StringArray earlier;
    for (int i = 0; i < 16; ++i)
        earlier.add ("set-up " + juce::String (i));
    // Nineteen values go in: an empty text, set-up 0 to set-up 15, a second set-up 3 and the
    // number 7. Sixteen remain, which is the full list.
    juce::String text = "{\"setUps\": [\"\", ";
    for (const auto& e : earlier)
        text << "\"" << e << "\", ";
    text << "\"set-up 3\", 7]}";
    ASSERT_TRUE (setUps.getParentDirectory().createDirectory());
    ASSERT_TRUE (setUps.replaceWithText (text));

    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    connect();
    EXPECT_EQ (link->rememberedSetUps(), earlier) << "empty, repeated and non-text entries are left out";
    arm();

    // The oldest goes first: set-up 0 drops out, set-up 1 to 15 move up, and the new one stands
    // last, so the list stays at sixteen.
    auto expected = earlier;
    expected.remove (0);
    expected.add ("Mackie Control: HALVERIN's unit 1");
    EXPECT_EQ (fileSetUps(), expected);
}

TEST_F (LogicSetUp, OtherDawsOnlyKeepTheArmedMark)
{
    // The same wrong set-up that gives a Logic Pro link its line, so silence here comes from the
    // DAW and not from a good file.
    test::writeLogicPrefs (prefs, {"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"});
    connect ("studio-one");
    waitOut();
    EXPECT_TRUE (link->setUpLine().isEmpty());
    EXPECT_EQ (link->describe()[1], "armed since Studio Pro connected: no");

    arm();
    EXPECT_EQ (link->describe()[1], "armed since Studio Pro connected: yes");
    EXPECT_FALSE (setUps.exists());
    EXPECT_TRUE (log.starting ("HALVERIN: Studio Pro's").isEmpty());
}

TEST_F (LogicSetUp, ARefusedPressGetsTheAdvice)
{
    test::writeLogicPrefs (prefs, {"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"});
    // Made but never started: the advice needs no connection and no wait, just the preferences as
    // they are when it is asked for.
    make ("logic", logicOptions());
    EXPECT_EQ (link->logicSetUpAdvice(), "Another Mackie Control in Logic Pro may take the press. " + path +
                                             ", drag HALVERIN's two to the left of it.");

    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    EXPECT_TRUE (link->logicSetUpAdvice().isEmpty()) << "read afresh";

    make ("studio-one", logicOptions());
    EXPECT_TRUE (link->logicSetUpAdvice().isEmpty());
}

TEST_F (LogicSetUp, RunsButDoesNotAnswer)
{
    struct Case
    {
        bool runs;
        const char* surface;
        bool recently, tooLong;
    };
    // The two facts need both a running host and HALVERIN's unit in its set-up; take either away
    // and both stay false, however long the silence.
    const Case cases[] = {
        {true, "Mackie Control:XYZTVN1", true, true},
        {false, "Mackie Control:XYZTVN1", false, false},
        {true, "Mackie Control:OTHER1", false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.surface) + (c.runs ? " runs" : ""));
        test::writeLogicPrefs (prefs, {c.surface});
        auto o = logicOptions();
        o.hostRuns = [&c] { return c.runs; };
        o.unansweredLimitMs = 45000;
        // Not connect(), because that sends strip names, and a message from the DAW would count as
        // its answer.
        make ("logic", o);
        link->start();
        EXPECT_EQ (link->dawRunsUnansweredRecently(), c.recently);
        EXPECT_FALSE (link->dawRunsUnansweredTooLong());
        // At exactly 45000 ms the silence stops being recent and becomes too long, so the two
        // facts never hold together.
        now += 45000;
        EXPECT_FALSE (link->dawRunsUnansweredRecently());
        EXPECT_EQ (link->dawRunsUnansweredTooLong(), c.tooLong);

        // A single message from the DAW ends the silence, even after the limit has passed.
        dawSends (0, {names (eight)});
        EXPECT_FALSE (link->dawRunsUnansweredTooLong()) << "it answered";
        link->stop();
    }
}
