/*
 * Checks what windowNotice makes of a TolvenWindowFacts: which notice ids appear, in what words,
 * and with which button and action. Each test builds its facts from quietFacts or linkFacts,
 * changes a few fields, and reads the result through onlyNotice or straight from the returned
 * list; a few call a text helper directly. Texts are mostly compared word for word, so rewording a
 * notice means changing its expectation here as well. Tests share no state, but within a test the
 * same facts are often changed again, so later expectations also rest on fields set earlier.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/FollowPlanner.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{
// The bytes are UTF-8, so they go through CharPointer_UTF8; juce::String's plain char constructor
// expects ASCII. The space after \xba also ends the hex escape, which a hex digit there would
// extend.
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
}

TEST (LevelNotices, Clipping)
{
    struct Case
    {
        // Kept apart from the names because the two decide different things: the lane count picks
        // between "Your input" and naming tracks, the names fill in the sentence.
        int lanes;
        juce::StringArray names;
        juce::String heading, advice;
    };

    // With 0 or 1 lanes the wording stays "Your input", even in the first row where two names
    // clip. With 2 lanes and one name it becomes "The input of Vocal is" and "its gain"; with 3
    // lanes and three names, "The inputs of Vocal, Guitar and Bass are" and "their gain".
    const Case cases[] = {
        {1, {"Vocal", "Guitar"}, "Your input is clipping", "Turn the gain down on your interface."},
        {0, {"Vocal"}, "Your input is clipping", "Turn the gain down on your interface."},
        {2, {"Vocal"}, "The input of Vocal is clipping", "Turn its gain down on your interface."},
        {3,
         {"Vocal", "Guitar", "Bass"},
         "The inputs of Vocal, Guitar and Bass are clipping",
         "Turn their gain down on your interface."},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();

        // The lanes are called "Lane 0", "Lane 1" and so on, matching no clipping name, so the
        // track names in the heading can only come from clippingTracks.
        for (int i = 0; i < c.lanes; ++i)
            f.lanes.push_back (laneNamed ("Lane " + juce::String (i)));

        f.clippingTracks = c.names;
        const auto n = onlyNotice (f, 48);
        EXPECT_EQ (n.title, c.heading);
        EXPECT_EQ (n.shortText, c.advice);
        // The long text is the heading and the advice joined by ". ", which is why the heading
        // must not end in a full stop of its own.
        EXPECT_EQ (n.text, c.heading + ". " + c.advice);
        EXPECT_FALSE (n.minor);
    }
}

TEST (LevelNotices, LimiterAndDropouts)
{
    auto f = quietFacts();
    f.limiterActive = true;
    const auto limiter = onlyNotice (f, 49);
    EXPECT_TRUE (limiter.minor);
    EXPECT_EQ (limiter.title, "The limiter is on");

    struct Case
    {
        // The suggested buffer has three outcomes: a size above 0 is offered on a button, -1 gives
        // the same advice without a button, and 0 says the largest buffer is already in use and
        // advises leaving out a plug-in.
        int count, buffer;
        int action;
        juce::String button, text;
    };

    // The count also decides the plural: 1 gives "1 time", 2 gives "2 times".
    const Case cases[] = {
        {1, 256, 20, "Use 256 samples",
         "HALVERIN's sound dropped out 1 time in the last 10 seconds. A bigger buffer gives your computer more time."},
        {2, -1, 0, "",
         "HALVERIN's sound dropped out 2 times in the last 10 seconds. A bigger buffer gives your computer more time."},
        {3, 0, 0, "",
         "HALVERIN's sound dropped out 3 times in the last 10 seconds, at its largest buffer. Leaving out a plug-in "
         "gives your computer more time."},
    };

    for (const auto& c : cases)
    {
        auto g = quietFacts();
        g.dropoutCount = c.count;
        g.suggestedBuffer = c.buffer;
        const auto n = onlyNotice (g, 75);
        EXPECT_EQ (n.text, c.text);
        EXPECT_EQ (n.action, c.action);
        EXPECT_EQ (n.button, c.button);
    }

    // A suggested buffer alone is no reason for a notice; without dropouts the whole list stays
    // empty.
    auto none = quietFacts();
    none.suggestedBuffer = 256;
    EXPECT_TRUE (windowNotice (none).empty());
}

TEST (FollowNotices, AnotherDawOnTheDriver)
{
    auto f = quietFacts();
    f.processDawId = "reaper";
    f.processDawName = "REAPER";
    const auto n = onlyNotice (f, 32);
    EXPECT_EQ (n.text, "REAPER opened HALVERIN's driver, but HALVERIN follows Live, so nothing you arm in REAPER plays "
                       "here. Press Follow REAPER.");
    EXPECT_EQ (n.action, 16);
    EXPECT_EQ (n.button, "Follow REAPER");

    // Only the clause about whom HALVERIN follows is checked again; the notice keeps id 32 when no
    // DAW is followed.
    f.noDaw = true;
    EXPECT_TRUE (onlyNotice (f, 32).text.contains (", but HALVERIN follows no DAW, so "));
}

TEST (FollowNotices, OtherDawsOpen)
{
    auto f = quietFacts();
    // Ids and names are parallel lists: the names go into the text and the button, while the id
    // comes back in the notice's daw field to tell which DAW to follow.
    f.otherDawIds = {"reaper"};
    f.otherDawNames = {"REAPER"};
    auto n = onlyNotice (f, 58);
    EXPECT_EQ (n.text, "REAPER is open, and HALVERIN follows Live. If you record in REAPER, press Follow REAPER.");
    EXPECT_EQ (n.action, 17);
    EXPECT_EQ (n.button, "Follow REAPER");
    EXPECT_EQ (n.daw, "reaper");
    EXPECT_EQ (n.title, "REAPER is open");

    // The names differ from the ids on purpose here, so the text is shown to use the names. With
    // three DAWs open no single one can be offered, so the button turns from "Follow REAPER" with
    // action 17 into "Choose" with action 18.
    f.otherDawIds = {"reaper", "bitwig", "cubase"};
    f.otherDawNames = {"A", "B", "C"};
    f.noDaw = true;
    n = onlyNotice (f, 58);
    EXPECT_EQ (n.text, "A, B and C are open, and HALVERIN follows no DAW. Choose the one you record in.");
    EXPECT_EQ (n.action, 18);
    EXPECT_EQ (n.button, "Choose");
    EXPECT_EQ (n.title, "Choose the DAW you record in");
}

namespace
{

// One row of the link table. Rows are filled by position and five bools stand side by side, so
// swapping two of them still compiles and quietly tests another case.
struct LinkCase
{
    int state;
    bool running, starting, controller, script, live;
    int id;             // 0: nothing from the link block
    juce::String start; // the text's beginning
};

// Turns a row into facts on top of quietFacts. It doesn't read id or start, which hold only
// expectations. Both dawName and dawNameShown are set, so a test that renames the DAW afterwards
// may have to change both.
TolvenWindowFacts linkFacts (const LinkCase& c)
{
    auto f = quietFacts();
    f.linkState = c.state;
    f.dawRunning = c.running;
    f.dawStarting = c.starting;
    f.hasControllerLink = c.controller;
    f.hasScriptLink = c.script;
    f.isLive = c.live;
    f.dawName = c.live ? "Live" : "Studio One";
    f.dawNameShown = f.dawName;
    f.dawId = c.live ? "live" : "studio-one";
    f.projectWord = c.live ? "Set" : "song";
    f.otherCopyName = "HALVERIN (2)";
    return f;
}

} // namespace

TEST (LinkNotices, FirstMatchOverStatesAndLinks)
{
    // The same state can give different advice depending on the links. For state 1 with the DAW
    // running, a script link gives "isn't answering", a controller link alone gives "Press Show
    // the steps to add HALVERIN there as a Mackie Control", and neither gives the Mackie advice
    // without the steps. With starting also set, that controller row gives no notice at all. An
    // empty start matches any text, so the state 5 row with id 10 checks only the id.
    const LinkCase cases[] = {
        {0, true, false, false, false, true, 10, "Live is open but isn't answering, so nothing plays here. Check that"},
        {0, false, false, false, false, true, 10,
         "Live isn't answering, so nothing plays here. Open Live. If it is open, check that HALVERIN is chosen"},
        {1, true, false, false, true, false, 10,
         "Studio One is open but isn't answering, so nothing plays here. Press Show the steps to start"},
        {1, false, false, false, true, false, 10,
         "Studio One isn't answering, so nothing plays here. Open Studio One. If it is open, press Show the steps"},
        {1, true, false, true, false, false, 10,
         "Studio One is open but isn't sending HALVERIN anything yet, so nothing plays here. Press Show the steps to "
         "add HALVERIN there as a Mackie Control."},
        {1, true, false, false, false, false, 10,
         "Studio One is open but isn't sending HALVERIN anything yet, so nothing plays here. Add HALVERIN there as a "
         "Mackie Control."},
        {1, true, true, true, false, false, 0, ""},
        {2, true, false, true, true, true, 0, ""},
        {3, true, false, false, true, false, 10,
         "Studio One still runs an earlier HALVERIN script, so nothing plays here. Restart Studio One once."},
        {4, true, false, false, true, true, 9,
         "Live is open but has stopped answering, so nothing plays here. HALVERIN carries on by itself when it "
         "answers. If it doesn't in a minute, restart Live."},
        {4, false, false, false, true, false, 9,
         "Studio One has stopped answering, so nothing plays here. Check that Studio One is still open. HALVERIN "
         "carries on by itself when it answers."},
        {5, true, false, false, false, true, 10, ""},
        {5, true, true, false, true, false, 0, ""},
    };

    for (const auto& c : cases)
    {
        const auto f = linkFacts (c);
        const auto list = windowNotice (f);
        // Several rows share a state, so the label spells out the flags too; otherwise a failure
        // wouldn't tell which row it came from.
        const auto label = juce::String ("state ") + juce::String (c.state) + (c.running ? " running" : "") +
                           (c.starting ? " starting" : "") + (c.controller ? " controller" : "") +
                           (c.script ? " script" : "") + (c.live ? " live" : "");

        // An id of 0 asks for an entirely empty list, so this also needs the other facts from
        // quietFacts to raise nothing.
        if (c.id == 0)
        {
            EXPECT_TRUE (list.empty()) << label << ": " << (list.empty() ? juce::String() : list[0].text);
            continue;
        }

        // This must be an ASSERT, since list[0] is read next and an empty list has no such
        // element. A wrong size therefore ends the test, and later rows don't run.
        ASSERT_EQ (list.size(), 1u) << label;
        EXPECT_EQ (list[0].id, c.id) << label;
        EXPECT_TRUE (list[0].text.startsWith (c.start)) << label << ": " << list[0].text;
    }
}

TEST (LinkNotices, ButtonsAndCases)
{
    // The trailing 10 and "" only complete the row; linkFacts ignores them.
    auto f = linkFacts ({3, true, false, false, true, false, 10, ""});
    auto n = onlyNotice (f, 10);
    EXPECT_EQ (n.action, 0);
    EXPECT_TRUE (n.button.isEmpty()) << "an earlier script that needs only a restart";
    EXPECT_EQ (n.title, "Studio One isn't answering");

    // The marker changes the remedy for state 3 from a restart, which needs no button, to
    // installing the script again, which brings "Show the steps" and action 7.
    f.scriptOldMarker = true;
    n = onlyNotice (f, 10);
    EXPECT_EQ (n.text, "Studio One runs an earlier HALVERIN script, so nothing plays here. Press Show the steps and "
                       "install it again.");
    EXPECT_EQ (n.action, 7);
    EXPECT_EQ (n.button, "Show the steps");

    // Only the names and the flag make this Cubase; dawId is still "studio-one" from linkFacts.
    auto cubase = linkFacts ({1, true, false, true, false, false, 10, ""});
    cubase.dawNameShown = "Cubase";
    cubase.dawName = "Cubase";
    cubase.cubaseScriptFlag = true;
    n = onlyNotice (cubase, 10);
    EXPECT_EQ (n.title, "Cubase isn't connected to HALVERIN yet");

    cubase.cubaseScriptFlag = false;
    EXPECT_TRUE (onlyNotice (cubase, 10).text.endsWith ("Press Show the steps to set HALVERIN up there."));

    auto logic = linkFacts ({1, true, false, true, false, false, 10, ""});
    logic.dawId = "logic";
    logic.dawName = "Logic Pro";
    // This replaces the usual advice for a missing controller with quitting and reopening Logic
    // Pro, then reopening the project from its menu.
    logic.dawUnansweredTooLong = true;
    EXPECT_EQ (onlyNotice (logic, 10).text, "Logic Pro lost HALVERIN when HALVERIN opened again, so nothing plays "
                                            "here. Quit Logic Pro and open it again. Then open your project with File" +
                                                arrow + "Open Recent.");

    auto ports = linkFacts ({1, true, false, true, false, false, 10, ""});
    ports.midiPortsProblem = "no ports";
    // A ports problem takes over the whole text. It is compared with midiPortsText itself, so this
    // checks that the helper is used, not how it words things.
    EXPECT_EQ (onlyNotice (ports, 10).text, midiPortsText (ports));
}

TEST (LinkNotices, ClosingStartingAndCompare)
{
    auto f = quietFacts();
    f.dawClosing = true;
    f.controllerShowsValues = true;
    f.reportNote = "Nothing armed.";
    const auto list = windowNotice (f);
    // Closing gives 73, controllerShowsValues gives 12 and reportNote gives 11. The vector
    // comparison fixes their order as well, with the closing notice first.
    EXPECT_EQ (idsOf (list), std::vector<int> ({73, 12, 11})) << "blocks 11 and 12 still run";
    EXPECT_EQ (list[0].text, "Live is closing, so nothing plays here.");
    EXPECT_TRUE (list[0].minor);

    auto start = quietFacts();
    // Not the same fact as dawStarting, which in the table above leads to an empty list; this one
    // gives its own minor notice.
    start.dawJustStarted = true;
    const auto starting = onlyNotice (start, 72);
    EXPECT_EQ (starting.text,
               "Live is starting, so nothing plays yet. HALVERIN follows the track you arm once Live is open.");
    EXPECT_TRUE (starting.minor);
    EXPECT_EQ (starting.title, "Live is starting");

    auto compare = quietFacts();
    compare.linkState = 4;
    // An interrupted comparison keeps id 9 but replaces the usual state 4 text, because the
    // track's monitoring may need to be put back.
    compare.compareEnd = 1;
    compare.compareTrack = "Vocal";
    compare.ability17 = true;
    EXPECT_EQ (
        onlyNotice (compare, 9).text,
        "Live stopped answering while you compared, so nothing plays here. The Monitor of Vocal in Live goes back "
        "to how you had it. If Live doesn't answer again in a minute, restart it.");
    // Both facts change before the next check, and two sentences differ: the Monitor no longer
    // goes back by itself, so the user is asked to turn it off, and the ending asks whether Live
    // is still open instead of advising a restart.
    compare.ability17 = false;
    compare.dawRunning = false;
    EXPECT_EQ (
        onlyNotice (compare, 9).text,
        "Live stopped answering while you compared, so nothing plays here. If you turned on input monitoring for "
        "Vocal in Live, turn it off again, then check that Live is still open.");

    auto failed = quietFacts();
    failed.linkState = 1;
    // A failed connection on HALVERIN's side is reported as 45, not as 10 with advice about Live.
    failed.liveLinkFailed = true;
    EXPECT_EQ (onlyNotice (failed, 45).text, "HALVERIN couldn't open its connection to Live, so nothing plays here. "
                                             "Quit HALVERIN and open it again. If that doesn't help, restart your PC.");
}

TEST (LinkNotices, OpenDawFirst)
{
    auto f = quietFacts();
    // The instruction is passed in lower case because it may follow "If it is open, ". When the
    // DAW runs it stands alone, and the helper capitalises it.
    EXPECT_EQ (openDawFirst (f, "press Show the steps."), "Press Show the steps.");
    f.dawRunning = false;
    EXPECT_EQ (openDawFirst (f, "press Show the steps."), "Open Live. If it is open, press Show the steps.");
}

TEST (LinkNotices, DawHelpNoticeButtons)
{
    auto f = quietFacts();
    NoticeList list;
    // An empty text adds nothing, so the list stays as it was. Otherwise the helper appends, and
    // the two calls below leave two entries in call order.
    addDawHelpNotice (f, list, "");
    EXPECT_TRUE (list.empty());

    addDawHelpNotice (f, list, "Live lists HALVERIN's script as HALVERIN now.");
    // With Cubase on a controller link the notice leads to the steps with action 7, where the Live
    // one above is only acknowledged with "Got it" and action 6.
    f.dawId = "cubase";
    f.hasControllerLink = true;
    addDawHelpNotice (f, list, "Cubase lists HALVERIN's MIDI ports as HALVERIN now.");
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].action, 6);
    EXPECT_EQ (list[0].button, "Got it");
    EXPECT_EQ (list[1].action, 7);
    EXPECT_EQ (list[1].button, "Show the steps");
    EXPECT_EQ (list[1].id, 56);
}

TEST (LinkNotices, WhileConnected)
{
    auto f = quietFacts();
    f.dawName = "Studio One";
    f.controllerShowsValues = true;
    EXPECT_EQ (onlyNotice (f, 12).text, "Studio One shows HALVERIN values instead of track names. In Studio One's "
                                        "Control Surfaces setup (Studio One" +
                                            arrow + "Control Surfaces" + arrow +
                                            "Setup), select HALVERIN and set Display Mode to Name.");

    auto logic = quietFacts();
    logic.dawName = "Logic Pro";
    logic.dawId = "logic";
    // This shares id 12 with the display notice above but has a title of its own.
    logic.logicDisplayText = "Logic Pro shows no armed track.";
    EXPECT_EQ (onlyNotice (logic, 12).title, "HALVERIN sees no armed track");

    // The second DAW's name, id and track names each show up in the notice: the id lands in daw
    // for the Follow button, and the names become "Unmute Vocal and Bass".
    logic.logicSetUpText = "MainStage";
    logic.logicSetUpDawId = "mainstage";
    logic.logicSetUpFlag = true;
    logic.logicSetUpNames = {"Vocal", "Bass"};
    auto n = onlyNotice (logic, 70);
    EXPECT_EQ (n.text, "MainStage is open too and uses the same ports as HALVERIN, so HALVERIN doesn't follow Logic "
                       "Pro's tracks now. Quit MainStage, or follow it instead. Unmute Vocal and Bass in Logic Pro "
                       "yourself.");
    EXPECT_EQ (n.action, 17);
    EXPECT_EQ (n.button, "Follow MainStage");
    EXPECT_EQ (n.daw, "mainstage");
    EXPECT_EQ (n.title, "MainStage is open too");
    EXPECT_TRUE (n.shortText.startsWith ("It uses the same ports"));

    // With these three cleared, "uses the same ports" weakens to "may use", the Unmute sentence
    // goes, and there is no DAW to follow, so action, button and daw are empty too.
    logic.logicSetUpDawId = {};
    logic.logicSetUpFlag = false;
    logic.logicSetUpNames = {};
    n = onlyNotice (logic, 70);
    EXPECT_EQ (n.text, "MainStage is open too and may use the same ports as HALVERIN, so HALVERIN doesn't follow Logic "
                       "Pro's tracks now. Quit MainStage.");
    EXPECT_EQ (n.action, 0);
    EXPECT_TRUE (n.button.isEmpty());
    EXPECT_TRUE (n.daw.isEmpty());

    // Counted by id instead of expecting an empty list, since logicDisplayText is still set and
    // may bring a notice of its own.
    logic.dawNotRunning = true;
    EXPECT_EQ (countId (windowNotice (logic), 70), 0);
}

TEST (LinkNotices, NotPlayingHereYet)
{
    auto f = quietFacts();
    f.flNoArmedTrackText = "FL Studio reports no armed track.";
    EXPECT_EQ (onlyNotice (f, 11).text, f.flNoArmedTrackText);
    // Both texts are now set and share id 11; reportNote wins. Each is shown exactly as it stands
    // in the facts.
    f.reportNote = "Arm a track in Live.";
    EXPECT_EQ (onlyNotice (f, 11).text, f.reportNote);
    EXPECT_EQ (onlyNotice (f, 11).title, "Not playing here yet");
}

TEST (LinkNotices, AnotherCopyFollowsInTheDawsWords)
{
    auto f = linkFacts ({5, true, false, false, true, false, 10, ""});
    const auto n = onlyNotice (f, 10);
    // The copy's name must match otherCopyName in linkFacts. As the expected text comes from the
    // same helper, the next check makes sure that the DAW's own name really is in it.
    EXPECT_EQ (n.text, ui::otherCopyFollowsText (dawWordsOf (f), "HALVERIN (2)"));
    EXPECT_TRUE (n.text.contains ("Studio One")) << n.text;
}
