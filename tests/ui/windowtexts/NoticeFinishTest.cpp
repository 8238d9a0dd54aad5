/*
 * Checks the last steps of building the notice list: which tip is offered, where take notices go
 * in, how minor notices move behind a project question, and which notices stay away once they were
 * put away. Most Tips tests call nextTip with facts and the notices already in the list, since
 * both decide whether a tip may show. The FinishedList tests run windowNotice as a whole, because
 * the places of its notices depend on each other.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"
#include "ui/windowtexts/WindowFactsCollect.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

// One lane with three rows, each a reason for a different tip: HALVERIN's own version of an
// effect, a plug-in that can't load (load state 4) and a swap. nextTip takes them in that order,
// so marking one as seen brings up the next.
TolvenWindowFacts tipFacts()
{
    auto f = quietFacts();
    f.newWindow = true;
    f.tipsOn = true;
    auto lane = laneNamed ("Vocal");
    auto own = rowNamed ("EQ Eight", 0);
    own.ownEffectName = "EQ";
    auto failed = rowNamed ("Pro-Q", 1);
    failed.loadState = 4;
    auto swapped = rowNamed ("Glue Compressor", 2);
    swapped.userStandIn = "Pro-C";
    lane.rows = {own, failed, swapped};
    f.lanes = {lane};
    return f;
}

Notice minorNotice (int id)
{
    Notice n;
    n.id = id;
    n.text = "x.";
    n.minor = true;
    return n;
}

// The name is also what the put-away key is built from, as in "take:a". shown has to be true, or
// the take gives no notice.
WindowTakeFact take (const juce::String& name, int state, double progress = 0.0)
{
    WindowTakeFact t;
    t.name = name;
    t.label = "Take " + name;
    t.state = state;
    t.progress = progress;
    t.message = "Take " + name + " is done.";
    t.shown = true;
    return t;
}

} // namespace

TEST (Tips, KeysAndSeen)
{
    // The index is the tip's number. tipSeen compares these words with tipsSeen, so changing a key
    // would bring back a tip already seen.
    const juce::StringArray keys{"stand-in", "left-out", "swap", "compare", "muted", "scroll", "slow-interface"};

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (tipKey (i), keys[i]);

    EXPECT_EQ (tipKey (-1), "");
    EXPECT_EQ (tipKey (7), "");

    auto f = tipFacts();
    // The empty entry matters: tipKey (7) is empty too, and a plain lookup would call tip 7 seen.
    f.tipsSeen = {"swap", ""};
    EXPECT_TRUE (tipSeen (f, 2));
    EXPECT_FALSE (tipSeen (f, 7)) << "an empty key is never seen";
    f.tipsSeen = {"Swap"};
    EXPECT_FALSE (tipSeen (f, 2)) << "exact comparison";

    const auto n = tipNotice (5, "Scroll.");
    EXPECT_EQ (n.id, 65);
    EXPECT_EQ (n.action, 6);
    EXPECT_EQ (n.button, "Got it");
    EXPECT_EQ (n.tip, "scroll");
    EXPECT_TRUE (n.minor);
    EXPECT_EQ (n.track, -1);
}

TEST (Tips, SeenKeysSkippedInOrder)
{
    auto f = tipFacts();
    auto tip = nextTip (f, {});
    ASSERT_TRUE (tip);
    EXPECT_EQ (tip->tip, "stand-in");
    EXPECT_EQ (tip->text,
               "HALVERIN plays its own version of EQ Eight, close to how it sounds in Live. Click its row to "
               "see or swap it.");

    f.tipsSeen = {"stand-in"};
    tip = nextTip (f, {});
    ASSERT_TRUE (tip);
    EXPECT_EQ (tip->tip, "left-out");
    EXPECT_EQ (tip->text,
               "Pro-Q can't load in HALVERIN, so it's left out and you hear the rest without it. Point at its "
               "row to read why.");
    EXPECT_EQ (tip->track, 0);
    EXPECT_EQ (tip->row, 1);

    f.tipsSeen.add ("left-out");
    tip = nextTip (f, {});
    ASSERT_TRUE (tip);
    EXPECT_EQ (tip->text,
               "Your Pro-C plays in place of Glue Compressor, only in HALVERIN. Live keeps Glue Compressor as "
               "it is. To go back, click Pro-C on its row.");

    f.tipsSeen.add ("swap");
    // All three rows are used up, so no tip is left. The scroll tip after it depends on the short
    // screen and not on a row.
    EXPECT_FALSE (nextTip (f, {}));

    f.screenShort = true;
    EXPECT_EQ (nextTip (f, {})->tip, "scroll");
}

TEST (Tips, ApproximateStandInAndNoDaw)
{
    auto f = tipFacts();
    // approximate replaces "close to how it sounds" with a warning that it may not sound the same.
    // The DAW name ends in s, so its possessive takes a bare apostrophe.
    f.lanes[0].rows[0].approximate = true;
    f.dawName = "Pro Tools";
    EXPECT_EQ (nextTip (f, {})->text, "HALVERIN plays its own version of EQ Eight in place of Pro Tools'. It may not "
                                      "sound exactly like EQ Eight yet. Click its row to see or swap it.");

    auto g = quietFacts();
    g.newWindow = true;
    g.noDaw = true;
    g.comparing = true;
    g.ability17 = true;
    EXPECT_EQ (nextTip (g, {})->text, "You hear your DAW's own chain now, at your DAW's delay, and HALVERIN plays "
                                      "nothing. Compare how they sound, then click Comparing at the top to hear "
                                      "HALVERIN again.");

    // Either switch alone stops the tips, so the first is turned back on before the second is
    // tested.
    g.tipsOn = false;
    EXPECT_FALSE (nextTip (g, {}));
    g.tipsOn = true;
    g.newWindow = false;
    EXPECT_FALSE (nextTip (g, {}));
}

TEST (Tips, BlockedByNoticesNeedingActionAndSomeInformativeOnes)
{
    const auto f = tipFacts();
    // Being minor isn't enough to let a tip through: 59 does, but 26, 34 and 65 block it, and 65
    // is the id of a tip itself. A notice that needs action blocks it too, as 48 does here.
    EXPECT_TRUE (nextTip (f, {minorNotice (59)}));

    for (int id : {26, 34, 65})
        EXPECT_FALSE (nextTip (f, {minorNotice (id)})) << id;

    auto big = minorNotice (48);
    big.minor = false;
    EXPECT_FALSE (nextTip (f, {big}));
}

TEST (Tips, NeverForDidNotLoad)
{
    auto f = tipFacts();
    f.tipsSeen = {"stand-in"};
    // Load state 4 is still set, but didNotLoad takes the row out, and the search goes on to the
    // swap in row 2.
    f.lanes[0].rows[1].didNotLoad = true;
    EXPECT_EQ (nextTip (f, {})->tip, "swap");

    f.lanes[0].rows[1].didNotLoad = false;
    f.lanes[0].state = 1;
    EXPECT_FALSE (nextTip (f, {})) << "rows only of lanes that play";
}

TEST (Tips, SlowInterfaceRoundsHalfToEven)
{
    struct Case
    {
        double ms;
        juce::String number;
    };

    // The limit is tested before rounding: 4.99 would round to 5 but gives no tip. Halves go to
    // the even neighbour, so 5.5 and 6.5 both give 6, and 7.5 gives 8.
    const Case cases[] = {{4.99, ""}, {5.0, "5"}, {5.5, "6"}, {6.5, "6"}, {7.5, "8"}, {12.49, "12"}};

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.newWindow = true;
        auto lane = laneNamed ("Vocal");
        // A plain row gives no tip of its own, which leaves the turn to the interface tip. That
        // tip still needs a row, as the end of the test checks.
        lane.rows = {rowNamed ("Plain", 0)};
        f.lanes = {lane};
        f.extraLatencyMs = c.ms;
        const auto tip = nextTip (f, {});

        if (c.number.isEmpty())
        {
            EXPECT_FALSE (tip) << c.ms;
            continue;
        }

        ASSERT_TRUE (tip) << c.ms;
        EXPECT_EQ (tip->text, "Your interface adds " + c.number +
                                  " ms by itself. Many interfaces have a lower latency setting in their own control "
                                  "panel or app. Try it, and the number in the ring goes down.");
    }

    auto none = quietFacts();
    none.newWindow = true;
    none.extraLatencyMs = 9.0;
    EXPECT_FALSE (nextTip (none, {})) << "no candidate row";
}

TEST (FinishedList, TakeNotices)
{
    struct Case
    {
        double progress;
        juce::String percent;
    };

    // Progress becomes a whole percent between 0 and 100, with halves going to the even number:
    // 0.125 is 12.5 and gives 12, 0.375 is 37.5 and gives 38. 1.5 is held at 100 and -0.2 at 0.
    const Case cases[] = {{0.125, "12"}, {0.375, "38"}, {1.5, "100"}, {-0.2, "0"}, {0.5, "50"}};

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        auto t = take ("a", 2, c.progress);
        t.canCancel = true;
        f.takes = {t};
        const auto n = onlyNotice (f, 53);
        EXPECT_EQ (n.text, "Printing Take a " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")) + " " +
                               c.percent + " %");
        EXPECT_EQ (n.action, 11);
        EXPECT_EQ (n.button, "Cancel");
        EXPECT_TRUE (n.minor);
        EXPECT_EQ (n.take, "a");
    }

    auto f = quietFacts();
    auto failed = take ("b", 6);
    // With both flags set, retrying wins: action 14, not 13.
    failed.canRetry = failed.canPrintAgain = true;
    auto hidden = take ("c", 4);
    hidden.shown = false;
    auto printed = take ("d", 4);
    printed.canUseDry = true;
    auto dry = take ("e", 5);
    dry.canPrintAgain = true;
    auto empty = take ("f", 4);
    empty.message = {};
    auto unknown = take ("g", 9);
    // Six takes give three notices: c isn't shown, f has no message and g has a state without a
    // notice. The failed b comes before d and e.
    f.takes = {failed, hidden, printed, dry, empty, unknown};
    const auto list = windowNotice (f);
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].action, 14);
    EXPECT_FALSE (list[0].minor);
    EXPECT_EQ (list[0].title, "Take didn't print");
    EXPECT_EQ (list[1].action, 12);
    EXPECT_EQ (list[1].button, "Use dry take");
    EXPECT_TRUE (list[1].canPutAway);
    EXPECT_EQ (list[2].action, 13);
    EXPECT_EQ (list[2].button, "Print again");

    auto bare = quietFacts();
    bare.takes = {take ("h", 6)};
    const auto n = onlyNotice (bare, 53);
    EXPECT_EQ (n.action, 0);
    EXPECT_TRUE (n.button.isEmpty());
    // Printing again is action 13 here and for a dry take, but after a failure the button says
    // "Try again" instead of "Print again".
    auto again = take ("i", 6);
    again.canPrintAgain = true;
    bare.takes = {again};
    EXPECT_EQ (onlyNotice (bare, 53).action, 13);
    EXPECT_EQ (onlyNotice (bare, 53).button, "Try again");
}

TEST (FinishedList, TakesAfterTheLastNoticeNeedingAction)
{
    auto f = quietFacts();
    f.limiterActive = true;       // 49, minor
    f.clippingTracks = {"Vocal"}; // 48
    f.followsNowName = "REAPER";  // 59, minor
    // The failed c goes to the front. a and b go in after 48, the last notice that needs action,
    // and before the minor 49 and 59.
    f.takes = {take ("a", 1, 0.5), take ("b", 2, 0.25), take ("c", 6)};
    const auto list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({53, 48, 53, 53, 49, 59}));
    EXPECT_EQ (list[0].take, "c");
    EXPECT_EQ (list[2].take, "a");
    EXPECT_EQ (list[3].take, "b");

    // No notice needs action here, so the takes go in at the start of the list.
    auto informative = quietFacts();
    informative.followsNowName = "REAPER";
    informative.takes = {take ("a", 1), take ("b", 3)};
    EXPECT_EQ (idsOf (windowNotice (informative)), std::vector<int> ({53, 53, 59}));
}

TEST (FinishedList, MinorNoticesMoveAfterTheLastProjectQuestion)
{
    auto f = quietFacts();
    f.projectKnown = true;
    f.lanes = {laneNamed ("Vocal")};
    f.followsNowName = "REAPER"; // 59, minor, before the question
    f.quitDriverUser = "REAPER"; // 62, needs action
    f.update.known = true;
    f.update.kind = quorlin::updates::UpdateStatus::installerReady;
    f.update.version = "1.4.0";
    f.update.installWhilePlaying = f.update.lanePlaying = true; // 51 "Install anyway" at the front
    // Two candidates make the project question 40. 59 moves behind it, while 62 stays in front
    // because it needs action.
    f.candidateFiles = {"A", "B"};
    const auto list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({51, 62, 40, 59}));
    EXPECT_EQ (list[0].button, "Install anyway");
}

TEST (FinishedList, PutAwayKeysAndTipsOff)
{
    auto f = quietFacts();
    f.takes = {take ("a", 4), take ("b", 2)};
    f.otherDawsToTell = {"REAPER"};
    auto list = windowNotice (f);
    ASSERT_EQ (list.size(), 3u);

    // The key names the take and not its sentence, so it holds through later states: a stays away
    // in state 4 and in state 5. b is printing and keeps its notice in spite of its key.
    f.putAwayKeys = {"take:a", "take:b"};
    list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({53, 57})) << "a printing take has no second button";
    EXPECT_EQ (list[0].take, "b");

    f.takes = {take ("a", 5)};
    EXPECT_EQ (idsOf (windowNotice (f)), std::vector<int> ({57})) << "the same take's later notice stays away";

    auto q = quietFacts();
    q.quitHeldTracks = {"Vocal"};
    const auto quit = onlyNotice (q, 64);
    // Other notices are put away by id and text together. A sentence that changes, say by a second
    // track, makes a new key, and the notice shows again.
    q.putAwayKeys = {"64:" + quit.text};
    EXPECT_TRUE (windowNotice (q).empty());
    EXPECT_EQ (noticeKey (quit), "64:" + quit.text);

    auto tips = quietFacts();
    tips.newWindow = true;
    tips.screenShort = true;
    // 34 holds back the scroll tip until compareHintDone is set. Then 65 takes its place, and
    // turning tipsOn off clears that as well.
    tips.comparing = true;
    tips.compareHintDone = false;
    EXPECT_EQ (idsOf (windowNotice (tips)), std::vector<int> ({34}));
    tips.compareHintDone = true;
    EXPECT_EQ (idsOf (windowNotice (tips)), std::vector<int> ({65}));
    tips.tipsOn = false;
    EXPECT_TRUE (windowNotice (tips).empty());
}

TEST (FinishedList, ShortTexts)
{
    // A short text leaves out the cause and keeps "Nothing plays here." and the advice.
    auto notOpen = quietFacts();
    notOpen.lanes = {laneNamed ("Vocal")};
    notOpen.viaDriver = true;
    notOpen.linkState = 1;
    notOpen.dawRunning = false;
    auto n = onlyNotice (notOpen, 10);
    EXPECT_EQ (n.shortText, "Nothing plays here. Open Live, and HALVERIN follows the track you arm.");

    auto silent = quietFacts();
    silent.linkState = 4;
    n = onlyNotice (silent, 9);
    EXPECT_EQ (n.shortText, "Nothing plays here. HALVERIN carries on by itself when it answers. If it doesn't in a "
                            "minute, restart Live.");

    auto failed = quietFacts();
    failed.linkState = 1;
    failed.liveLinkFailed = true;
    n = onlyNotice (failed, 45);
    EXPECT_EQ (n.shortText,
               "Nothing plays here. Quit HALVERIN and open it again. If that doesn't help, restart your PC.");

    auto mic = quietFacts();
    mic.lanes = {laneNamed ("Vocal")};
    mic.problemKind = 1;
    EXPECT_TRUE (onlyNotice (mic, 0).shortText.startsWith ("Nothing plays here. Press Open System Settings"));

    auto answering = quietFacts();
    answering.linkState = 1;
    answering.hasScriptLink = true;
    answering.isLive = false;
    answering.dawName = "REAPER";
    EXPECT_TRUE (onlyNotice (answering, 10).shortText.isEmpty()) << "its title doesn't end with \" isn't open\"";

    auto compare = quietFacts();
    compare.linkState = 4;
    // An ended comparison changes the advice of notice 9: turning off input monitoring for the
    // track comes before waiting and restarting.
    compare.compareEnd = 1;
    compare.compareTrack = "Vocal";
    EXPECT_EQ (onlyNotice (compare, 9).shortText,
               "Nothing plays here. If you turned on input monitoring for Vocal in Live, turn it off again. If Live "
               "doesn't answer again in a minute, restart it.");
}

TEST (FinishedList, QuitQuestionFirstAfterEveryInsertion)
{
    auto f = quietFacts();
    f.quitHeldTracks = {"Vocal"};
    f.update.known = true;
    f.update.kind = quorlin::updates::UpdateStatus::installerReady;
    f.update.version = "1.4.0";
    f.update.installWhilePlaying = f.update.lanePlaying = true;
    // Three notices want the front: the quit question, the failed take and the update that may
    // install while playing. They have to end up in that order.
    f.takes = {take ("a", 6)};
    EXPECT_EQ (idsOf (windowNotice (f)), std::vector<int> ({64, 53, 51}));
}

TEST (FinishedList, TakePrintsBecomeTakeNotices)
{
    TakeFact printing;
    printing.take = "t1";
    printing.clip = "Vocal 3";
    printing.state = 2;
    printing.progress = 0.125;
    printing.canCancel = true;
    TakeFact failed;
    failed.take = "t2";
    // No clip is set, so the label falls back to the take's own id, t2. canSwapAgain comes out as
    // a retry, action 14.
    failed.state = 6;
    failed.text = "Vocal 4 didn't print. Press Try again to print it once more.";
    failed.canSwapAgain = true;

    auto f = quietFacts();
    f.takes = windowTakeFacts ({printing, failed});
    ASSERT_EQ (f.takes.size(), 2u);
    EXPECT_EQ (f.takes[1].label, "t2");
    const auto list = windowNotice (f);
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].text, failed.text);
    EXPECT_EQ (list[0].action, 14);
    EXPECT_EQ (list[1].text, "Printing Vocal 3 " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")) + " 12 %");
    EXPECT_EQ (list[1].take, "t1");
}

// A printed take whose dry take Live is putting back, and a dry take back while printing is
// switched off, have no button: they keep the title of what happened to the take.
TEST (FinishedList, TakeNoticesWithoutAButtonKeepTheirTitle)
{
    // Neither fact sets a can flag, so no button is offered. The title follows the state instead:
    // 4 gives "Take printed" and 5 "Dry take back".
    TakeFact restoring;
    restoring.take = "12";
    restoring.clip = "Bass 12";
    restoring.state = 4;
    restoring.progress = 1.0;
    restoring.text = "Bass take 12: Live is putting the dry take back.";
    TakeFact dry;
    dry.take = "13";
    dry.clip = "Bass 13";
    dry.state = 5;
    dry.text = "Bass take 13 plays its dry take again. The printed file stays beside it.";

    auto f = quietFacts();
    f.takes = windowTakeFacts ({restoring, dry});
    const auto list = windowNotice (f);
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].text, restoring.text);
    EXPECT_EQ (list[0].button, "");
    EXPECT_EQ (list[0].title, "Take printed");
    EXPECT_EQ (list[1].text, dry.text);
    EXPECT_EQ (list[1].button, "");
    EXPECT_EQ (list[1].title, "Dry take back");
}
