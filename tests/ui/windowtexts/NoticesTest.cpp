/*
 * Checks the rules that turn a notice into words on screen, with literal inputs and expected
 * strings and no window or audio device. The small builders in the unnamed namespace make single
 * notices or lists of them, and the tests pass these to the title, list, sentence and naming
 * functions. Title tests are split by where the wording comes from: the id alone, the DAW name, or
 * the notice's own text, action and button. List tests depend on order, because finding a notice
 * changes the list it is given. The tip tests at the end carry one state object through a sequence
 * of calls, so their lines cannot be reordered.
 */
#include "ui/windowtexts/Notices.h"

#include "tests/support/ProcessLocale.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Non-ASCII literals are written as escaped bytes and must be decoded explicitly, because
// juce::String expects plain ASCII when it is built from a bare char pointer.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Fills a Notice directly instead of going through addNotice, so a test can set further fields
// such as minor, title or take on the result before using it.
Notice notice (int id, const juce::String& text, int action = 0, const juce::String& button = {})
{
    Notice n;
    n.id = id;
    n.text = text;
    n.action = action;
    n.button = button;
    return n;
}

// Goes through addNotice with id 8 and no action, so the entries differ in text alone. An empty
// string would add no entry, since addNotice drops notices without text.
NoticeList listOf (std::initializer_list<const char*> texts)
{
    NoticeList list;
    for (const auto* text : texts)
        addNotice (list, 8, text);
    return list;
}

// Keeps list order, so a whole arrangement can be compared as one joined string such as "C,D,A,B".
juce::StringArray textsOf (const NoticeList& list)
{
    juce::StringArray texts;
    for (const auto& n : list)
        texts.add (n.text);
    return texts;
}
} // namespace

TEST (NoticeTitles, EveryIdHasItsTitle)
{
    // Fixed titles: every id that is not worked out of the text or the buttons.
    const std::map<int, const char*> fixed{{0, "Microphone not allowed"},
                                           {1, "Choose your interface"},
                                           {2, "Your interface stopped"},
                                           {5, "Two sample rates"},
                                           {6, "Speakers can feed back"},
                                           {7, "Wireless headphones lag"},
                                           {8, "Nothing plays yet"},
                                           {11, "Not playing here yet"},
                                           {12, "A track doesn't play"},
                                           {13, "Check the input"},
                                           {14, "Too many armed tracks"},
                                           {16, "Plug-in not installed"},
                                           {17, "Save to hear it"},
                                           {18, "Save to take it out"},
                                           {19, "Save to hear the new order"},
                                           {20, "You may hear yourself twice"},
                                           {21, "Another track was copied"},
                                           {22, "Save to take it out"},
                                           {23, "Your plug-in didn't open"},
                                           {24, "You may hear yourself twice"},
                                           {26, "Tracks muted while you play"},
                                           {28, "A track is still muted"},
                                           {29, "Tracks unmuted"},
                                           {30, "Choose HALVERIN's driver"},
                                           {32, "Another DAW is playing"},
                                           {33, "Compare ended"},
                                           {35, "Your plug-in stopped"},
                                           {36, "MIDI keyboard not found"},
                                           {37, "Instrument not heard"},
                                           {38, "Instrument tracks"},
                                           {39, "Plug-ins not read"},
                                           {41, "A newer project"},
                                           {42, "Saved a while ago"},
                                           {43, "Files not read"},
                                           {44, "Not saved"},
                                           {45, "No connection to Live"},
                                           {46, "Monitor left Off"},
                                           {48, "Your input is clipping"},
                                           {49, "The limiter is on"},
                                           {50, "Your input is low"},
                                           {52, "Update didn't install"},
                                           {54, "HALVERIN"},
                                           {55, "HALVERIN"},
                                           {56, "HALVERIN has a new name"},
                                           {57, "New name in other DAWs"},
                                           {60, "Scripts installed"},
                                           {61, "Script folder not ready"},
                                           {62, "HALVERIN stays open"},
                                           {64, "Quit HALVERIN?"},
                                           {65, "Tip"},
                                           {66, "Headphones found"},
                                           {67, "Track names on"},
                                           {68, "Is the track armed?"},
                                           {69, "Outputs moved"},
                                           {71, "Effect not heard"},
                                           {75, "Sound dropped out"},
                                           {77, "HALVERIN"},
                                           {-1, "HALVERIN"}};

    // The sample text holds both a comma and a sentence end, and a DAW name is passed too. A title
    // wrongly cut from the text or built from the name would therefore differ from the fixed one.
    // The streamed id tells which row failed, as EXPECT_EQ lets the loop go on.
    for (const auto& [id, title] : fixed)
        EXPECT_EQ (noticeTitles (notice (id, "Some text, more. Rest"), "REAPER"), title) << id;
}

// A DAW name that opens the title gets a capital, so "bitwig Studio" becomes "Bitwig Studio
// stopped answering". Inside the title it stays as given, as in "Check the Mute in cubase". An
// empty name turns into "Your DAW" or "your DAW" by the same position rule.
TEST (NoticeTitles, TitlesNamingTheDaw)
{
    struct Case
    {
        int id;
        const char* daw;
        const char* title;
    };

    const Case cases[] = {
        {9, "bitwig Studio", "Bitwig Studio stopped answering"},
        {9, "", "Your DAW stopped answering"},
        {10, "REAPER", "REAPER isn't answering"},
        {27, "", "Check the Mute in your DAW"},
        {27, "cubase", "Check the Mute in cubase"},
        {34, "Live", "Comparing with Live"},
        {47, "", "Check the track in your DAW"},
        {59, "Pro Tools", "Following Pro Tools"},
        {72, "", "Your DAW is starting"},
        {73, "logic Pro", "Logic Pro is closing"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (noticeTitles (notice (c.id, "x"), c.daw), c.title) << c.id << " " << c.daw;
}

TEST (NoticeTitles, TitlesCutFromTheTextAtTheirMarkers)
{
    struct Case
    {
        int id;
        // Ids 3, 74 and 76 show the cut: "Input 3 is quiet, check it." ends at the comma, and
        // "First part. Second part." ends before the first full stop. Without its marker the text
        // is used whole, so id 4 keeps "No comma here." with the stop.
        const char* text;
        // Decides the title for some ids: with id 53 and text "x", 11 gives "Printing your take",
        // 12 "Take printed" and 13 "Take didn't print".
        int action;
        // Button wording matters too. Id 25 tells "Try them again" (several plug-ins left out)
        // from "Try again" (one plug-in), and id 58 takes the DAW name from what follows "Follow
        // ".
        const char* button;
        const char* title;
    };

    // Several ids test more than one thing, and the rows fix which wins. For id 40, text saying
    // that files look the same gives "Which project is open?" even with action 8, while "Pick
    // one." with action 8 gives "Choose your project". For id 15, "closed HALVERIN." and "closed
    // HALVERIN twice." lead to different titles, so changing the notice wording can change its
    // title.
    const Case cases[] = {
        {3, "Input 3 is quiet, check it.", 0, "", "Input 3 is quiet"},
        {4, "No comma here.", 0, "", "No comma here."},
        {15, "ReaComp didn't load.", 0, "", "A plug-in didn't load"},
        {15, "ReaComp closed HALVERIN.", 0, "", "A plug-in didn't load"},
        {15, "ReaComp closed HALVERIN twice.", 0, "", "A plug-in closed HALVERIN"},
        {25, "x", 2, "Try them again", "Plug-ins left out"},
        {27, "Vocal kept changing, so HALVERIN stops switching monitoring there.", 6, "Got it",
         "Check the monitoring in your DAW"},
        {27, "Vocal kept changing, so HALVERIN stops muting tracks there.", 6, "Got it", "Check the Mute in your DAW"},
        {25, "x", 2, "Try again", "A plug-in closed HALVERIN"},
        {31, "Your interface stopped or was unplugged, so nothing plays.", 0, "", "Your interface stopped"},
        {31, "The driver couldn't open it.", 0, "", "The driver didn't start"},
        {40, "Two files look the same to HALVERIN.", 8, "", "Which project is open?"},
        {40, "Live's title doesn't name the Set.", 0, "", "Which project is open?"},
        {40, "Pick one.", 8, "", "Choose your project"},
        {40, "HALVERIN finds no Set.", 0, "", "Choose your project"},
        {40, "Still looking.", 0, "", "Looking for your project"},
        {51, "x", 10, "Install anyway", "Install the update now"},
        {51, "x", 10, "Install", "Update ready"},
        {53, "x", 11, "", "Printing your take"},
        {53, "Printing Take 3", 0, "", "Printing your take"},
        {53, "x", 12, "", "Take printed"},
        {53, "x", 13, "", "Take didn't print"},
        {58, "x", 18, "Follow REAPER", "Choose the DAW you record in"},
        {58, "x", 0, "Follow REAPER", "REAPER is open"},
        {58, "x", 0, "Use it", " is open"},
        {63, "The Scarlett 2i2 is your output now, and more.", 0, "", "Input switched to the Scarlett 2i2"},
        {63, "The Scarlett without the marker", 0, "", "Input switched to the Scarlett without the marker"},
        {63, "Something else", 0, "", "Input switched"},
        {70, "REAPER is open too, so choose.", 0, "", "REAPER is open too"},
        {70, "No marker", 0, "", "No marker is open too"},
        {74, "First part. Second part.", 0, "", "First part"},
        {76, "Row note. More.", 0, "", "Row note"},
    };

    // The DAW name is left empty here, so "REAPER is open" can only come from the button, and the
    // id 27 rows end in "your DAW".
    for (const auto& c : cases)
        EXPECT_EQ (noticeTitles (notice (c.id, c.text, c.action, c.button), {}), c.title) << c.id << " " << c.text;

    // Same id and action as the "Take didn't print" row above; the minor flag alone switches the
    // title.
    auto dry = notice (53, "x", 13);
    dry.minor = true;
    EXPECT_EQ (noticeTitles (dry, {}), "Dry take back");

    // A title set on the notice takes precedence over the one cut from its text, which would be
    // "Row note".
    auto own = notice (76, "Row note. More.");
    own.title = "Own title";
    EXPECT_EQ (noticeTitles (own, {}), "Own title");
}

TEST (NoticeList, AddingAndDefaults)
{
    const Notice fresh;
    EXPECT_EQ (fresh.id, 8);
    EXPECT_EQ (fresh.action, 0);
    EXPECT_EQ (fresh.track, -1);
    EXPECT_EQ (fresh.row, -1);
    EXPECT_TRUE (fresh.text.isEmpty() && fresh.button.isEmpty() && fresh.title.isEmpty() && fresh.rows.empty());
    EXPECT_FALSE (fresh.minor || fresh.canPutAway);

    NoticeList list;
    // Empty text means nothing to say, so the call adds no entry even though an action, a button,
    // a track and a row are given.
    addNotice (list, 26, {}, 6, "Got it", 1, 2);
    EXPECT_TRUE (list.empty());

    addNotice (list, 26, "Muted.", 6, "Got it", 1, 2);
    // ASSERT rather than EXPECT, because the lines below read list[0] and must not run on an empty
    // list.
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].id, 26);
    EXPECT_EQ (list[0].action, 6);
    EXPECT_EQ (list[0].button, "Got it");
    EXPECT_EQ (list[0].track, 1);
    EXPECT_EQ (list[0].row, 2);
    EXPECT_TRUE (list[0].subject.isEmpty());
}

// The list is rotated, not just reordered by pulling one entry out: keeping "C" in A,B,C,D gives
// C,D,A,B, so the cyclic order survives. The index reports where the notice stood before the
// rotation, here 2.
TEST (NoticeList, FindNoticeRotatesTheKeptNoticeToTheFront)
{
    auto list = listOf ({"A", "B", "C", "D"});
    int index = -1;

    EXPECT_TRUE (findNotice (list, "C", &index));
    EXPECT_EQ (index, 2);
    EXPECT_EQ (textsOf (list).joinIntoString (","), "C,D,A,B");

    // Rebuilt because the previous search changed the order.
    list = listOf ({"A", "B", "C", "D"});
    EXPECT_TRUE (findNotice (list, "A", &index));
    EXPECT_EQ (index, 0);
    EXPECT_EQ (textsOf (list).joinIntoString (","), "A,B,C,D");

    // Preset to a value no search here returns, which proves that a failed search writes 0. Since
    // "A" at the front also gives 0, callers must use the returned bool to tell the two apart.
    index = 7;
    EXPECT_FALSE (findNotice (list, {}, &index));
    EXPECT_EQ (index, 0);
    index = 7;
    EXPECT_FALSE (findNotice (list, "E", &index));
    EXPECT_EQ (index, 0);
    // Failed searches leave the order alone.
    EXPECT_EQ (textsOf (list).joinIntoString (","), "A,B,C,D");
}

TEST (NoticeList, NextNoticeText)
{
    // With a single notice there is no next one, so the result is empty.
    EXPECT_EQ (nextNoticeText (listOf ({"A"}), "A"), "");
    const auto three = listOf ({"A", "B", "C"});
    // The search wraps past the end. A kept text that is empty or not in the list counts as the
    // first notice being shown, which is why both cases below give "B".
    EXPECT_EQ (nextNoticeText (three, "C"), "A");
    EXPECT_EQ (nextNoticeText (three, "A"), "B");
    EXPECT_EQ (nextNoticeText (three, "nobody"), "B");
    EXPECT_EQ (nextNoticeText (three, {}), "B");

    // A notice that says the same as the one shown is stepped over, also when nothing is kept.
    const auto repeated = listOf ({"A", "A", "B", "B"});
    EXPECT_EQ (nextNoticeText (repeated, {}), "B");
    EXPECT_EQ (nextNoticeText (repeated, "A"), "B");
    EXPECT_EQ (nextNoticeText (repeated, "B"), "A");
    // Two entries with the same text still give that text back, unlike the single-entry list
    // above.
    EXPECT_EQ (nextNoticeText (listOf ({"A", "A"}), "A"), "A");
}

TEST (NoticeList, AlarmsQuietIdsAndTheKeptNotice)
{
    auto first = [] (Notice n)
    {
        NoticeList list{std::move (n)};
        return firstNoticeIsAlarm (list);
    };

    // Id 31 raises the alarm even when marked minor and without an action. For id 8 the action
    // decides: 4 is an alarm, 0 and 6 are not.
    auto minorStop = notice (31, "x");
    minorStop.minor = true;
    EXPECT_TRUE (first (minorStop));
    EXPECT_FALSE (first (notice (8, "x", 6)));
    EXPECT_FALSE (first (notice (51, "x", 10)));
    EXPECT_TRUE (first (notice (8, "x", 4)));
    EXPECT_FALSE (first (notice (8, "x", 0)));
    EXPECT_FALSE (firstNoticeIsAlarm ({}));

    // These ids need nothing from the user even with action 4, the value that makes id 8 an alarm.
    for (const int quiet : {51, 59, 60, 65, 66})
        EXPECT_TRUE (needsNoAction (notice (quiet, "x", 4))) << quiet;
    EXPECT_FALSE (needsNoAction (notice (64, "x")));

    // The headphones notice has a quiet id, so the count below is 2 although the list holds three.
    NoticeList list{notice (66, "Headphones"), notice (8, "One", 4), notice (12, "Two", 4)};
    EXPECT_EQ (countNoticesNeedingAction (list), 2);
    EXPECT_TRUE (noticeStillShown (list, "Headphones", 1));
    EXPECT_FALSE (noticeStillShown (list, "Headphones", 2));
    EXPECT_FALSE (noticeStillShown (list, "One", 0));
    // An empty text and one that has left the list both count as no longer shown.
    EXPECT_FALSE (noticeStillShown (list, {}, 0));
    EXPECT_FALSE (noticeStillShown (list, "Gone", 0));
}

TEST (NoticeText, FirstSentence)
{
    struct Case
    {
        const char* text;
        const char* first;
        const char* rest;
    };

    // A sentence ends at a full stop followed by space and a capital. "It stopped. try again."
    // therefore stays together, and the stops inside "1.2.0" do not split. Outer spaces, and those
    // between the two parts, are trimmed.
    const Case cases[] = {
        {"  It stopped. try again. Then press Play.  ", "It stopped. try again.", "Then press Play."},
        {"HALVERIN 1.2.0 is ready", "HALVERIN 1.2.0 is ready", ""},
        {"Version 1.2.0 is here.", "Version 1.2.0 is here.", ""},
        {"One.   Two", "One.", "Two"},
        {"Ends with a stop. ", "Ends with a stop.", ""},
        {"", "", ""},
    };

    for (const auto& c : cases)
    {
        const auto split = firstSentenceOf (c.text);
        EXPECT_EQ (split.first, c.first) << c.text;
        EXPECT_EQ (split.rest, c.rest) << c.text;
    }

    // The capital after the stop is a two-byte letter, so the test for a capital has to work on
    // characters rather than bytes or ASCII.
    const auto accented = firstSentenceOf (utf8 ("Done. \xc3\x89tape two"));
    EXPECT_EQ (accented.first, "Done.");
    EXPECT_EQ (accented.rest, utf8 ("\xc3\x89tape two"));
}

TEST (NoticeText, CapitalFirstIgnoresTheProcessLocale)
{
    // Pass 0 uses the locale the process already has, pass 1 plain C and pass 2 German UTF-8. In
    // the C locale the standard toupper leaves accented letters alone, so a capitalFirst built on
    // it would fail here.
    for (int pass = 0; pass < 3; ++pass)
    {
        test::ProcessLocale locale;
        if (pass == 1)
        {
            // The C locale exists on every platform, so failing to set it is a real error.
            ASSERT_TRUE (locale.usePlainC());
        }
        // German UTF-8 may not be installed on the machine, so its absence skips the pass instead
        // of failing the test.
        if (pass == 2 && !locale.useGermanUtf8())
            continue;

        EXPECT_EQ (capitalFirst (utf8 ("\xc3\xa9lectro")), utf8 ("\xc3\x89lectro")) << pass;
        EXPECT_EQ (capitalFirst ("reaper"), "Reaper");
        EXPECT_EQ (capitalFirst ("1 track"), "1 track");
        EXPECT_EQ (capitalFirst (""), "");
    }

    EXPECT_EQ (notConnectedText ("bitwig Studio"), "Bitwig Studio isn't connected to HALVERIN yet");
}

TEST (Explainers, CountingStopsAtThreeAndRefusesOtherIndexes)
{
    ExplainerState state;

    // Indexes 0 and 6 are refused, while 1, 2 and 5 are accepted below.
    EXPECT_FALSE (countTipShown (state, 0));
    EXPECT_FALSE (countTipShown (state, 6));
    EXPECT_FALSE (mayShowTip (state, 6));

    // Three showings are counted; the fourth is refused and leaves the counter at 3. Counts are
    // kept per index, so tip 5 may still be shown.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (countTipShown (state, 2)) << i;
    EXPECT_FALSE (countTipShown (state, 2));
    EXPECT_EQ (state.seen[2], 3);
    EXPECT_TRUE (mayShowTip (state, 5));

    // Switching tips on when they are already on must not clear the counts.
    setTipsOn (state, true);
    EXPECT_EQ (state.seen[2], 3);

    // While tips are off nothing is counted, not even a tip never seen. Going off and on again
    // starts the counts afresh, so tip 2 can be shown once more.
    setTipsOn (state, false);
    EXPECT_FALSE (countTipShown (state, 1));
    setTipsOn (state, true);
    EXPECT_EQ (state.seen[2], 0);
    EXPECT_TRUE (countTipShown (state, 2));
}

TEST (NameHelpers, KeysNamesAndLists)
{
    // A take's notice is keyed by the take name, not its text, so the key stays the same when the
    // wording changes. Others use id and text, as in "7:X".
    auto take = notice (53, "Printing");
    take.take = "Take 4";
    EXPECT_EQ (noticeKey (take), "take:Take 4");
    EXPECT_EQ (noticeKey (notice (7, "X")), "7:X");

    EXPECT_EQ (nbspName ("Lead"), "Lead");
    // Spaces become no-break spaces. The literal is split before the 2 because a hex escape takes
    // in every hex digit that follows, and would otherwise swallow it.
    EXPECT_EQ (nbspName ("Lead Vox 2"), utf8 ("Lead\xc2\xa0Vox\xc2\xa0"
                                              "2"));

    // Five names show three plus "and 2 more", but four are written out in full, so "and 1 more"
    // does not appear.
    EXPECT_EQ (listWithMore ({"A", "B", "C", "D", "E"}), "A, B, C and 2 more");
    EXPECT_EQ (listWithMore ({"A", "B", "C", "D"}), "A, B, C and D");
    EXPECT_EQ (listWithMore ({"A"}), "A");
    EXPECT_EQ (listWithMore ({}), "");
}
