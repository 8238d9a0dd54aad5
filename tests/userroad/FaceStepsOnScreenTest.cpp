#include "tests/userroad/LiveRoadFixture.h"

#include <cmath>
#include <iostream>

// The face's last steps in the running program, on a display of the case's own with the fake
// Live: the hear switch reached by Tab and switched by the keys, heard; the add row's shade under
// the pointer; a row drag whose rows a refresh takes away under it, ended with them; the tuner's
// note fading out after playback stops; with no DAW, the status switch turning Monitor on and
// off, heard; the walk's "Choose your interface" opening the interface menu. Grabs go to
// build/user-road/ as "r10-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff);

/** The header's status pill, with its dot and word, where the hear switch stands. */
const juce::Rectangle<float> statusPill (96, 10, 90, 30);

struct FaceStepsWithLive : LiveRoad
{
    struct VocalRun
    {
        std::unique_ptr<FakeLiveScript> script;
        std::unique_ptr<ChildProgram> program;
        FaceWindow window;
    };

    /** Live's script with Vocal armed, the program on it (with the screen reader's trace when
        asked) and its window once Vocal's Test Gain has loaded; the window's `id` is empty, with
        the reason in the test's report, when that never came. */
    VocalRun startOnVocal (bool forReader = false)
    {
        VocalRun run;
        run.script = std::make_unique<FakeLiveScript> (FakeLiveScript::freePort(), vocalArmed());
        if (!run.script->start())
        {
            ADD_FAILURE() << "Live's script did not start";
            return run;
        }
        run.program = forReader ? startProgramForReader (*run.script) : startProgram (*run.script);
        run.window = FaceWindow::find (run.program->processId());
        if (run.window.id.isEmpty())
            ADD_FAILURE() << "no window\n" << log();
        else if (!waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; }))
        {
            ADD_FAILURE() << "Vocal's Test Gain never loaded\n" << log();
            run.window.id.clear();
        }
        return run;
    }
};

/** Pixels of a face rectangle at the background, to a few steps. */
int atBackground (const Grab& g, juce::Rectangle<float> area)
{
    return g.pixelsNear (area, background, 4);
}
} // namespace

// Tab walks the header to the status pill, which a screen reader reads as HALVERIN's switch;
// Return switches it: HALVERIN stops playing the track and the DAW is heard in its place, the
// pill says so, and Return again brings HALVERIN's sound back.
TEST_F (FaceStepsWithLive, TabReachesTheHearSwitchAndTheKeysSwitchWhatIsHeard)
{
    auto run = startOnVocal (true);
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    EXPECT_NEAR (heardGain(), 0.5, 0.01) << "Vocal's Test Gain isn't heard before the switch\n" << log();
    window.hover (restingPlace);
    const auto before = grabWhen (window, "r10-01-hear-switch-at-rest",
                                  [] (const Grab& g) { return g.pixelsOtherThan (statusPill, background, 40) > 20; });

    // Tab until the screen reader is moved to the switch: the trace's newest focus line.
    const auto readerOnHear = [&]
    {
        juce::String last;
        for (const auto& line : juce::StringArray::fromLines (readerTrace().loadFileAsString()))
            if (line.startsWith ("focus: "))
                last = line;
        return last.startsWith ("focus: HALVERIN");
    };
    bool reached = false;
    for (int tab = 0; tab < 60 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = waitFor (readerOnHear, 700);
    }
    ASSERT_TRUE (reached) << "Tab never reached the hear switch\n"
                          << readerTrace().loadFileAsString().getLastCharacters (2000);
    const auto ringed = grabWhen (window, "r10-02-hear-switch-by-tab",
                                  [&] (const Grab& g) { return differing (g, before, statusPill.expanded (4)) > 20; });
    EXPECT_GT (differing (ringed, before, statusPill.expanded (4)), 20) << "no focus ring on the hear switch";

    // One press, never a second: the pill shows when it arrived.
    ASSERT_TRUE (window.keys ({"Return"}));
    // The caption under the ring: "Vocal · you hear yourself after 3.0 ms" starts at x 108, the
    // shorter "You hear Live" stands clear of its left end.
    const juce::Rectangle<float> captionStart (100, 261, 50, 14), caption (100, 261, 204, 14);
    const auto off = grabWhen (window, "r10-03-hear-switched-off-by-return",
                               [&] (const Grab& g) {
                                   return differing (g, ringed, statusPill) > 20 &&
                                          g.pixelsOtherThan (captionStart, background, 40) == 0;
                               });
    ASSERT_GT (differing (off, ringed, statusPill), 20) << "the pill never changed after Return\n" << log();
    EXPECT_EQ (off.pixelsOtherThan (captionStart, background, 40), 0)
        << "the caption still tells of HALVERIN's delay while Live's own chain is heard";
    EXPECT_GT (off.pixelsOtherThan (caption, background, 40), 20) << "no caption says what is heard";
    const auto heardOff = heardGain();
    std::cout << "[ face steps ] heard with HALVERIN switched off: " << heardOff << std::endl;
    EXPECT_GT (std::abs (heardOff - 0.5), 0.1) << "HALVERIN's chain still heard with the switch off\n" << log();

    ASSERT_TRUE (window.keys ({"Return"}));
    ASSERT_TRUE (waitFor ([&] { return std::abs (heardGain() - 0.5) < 0.01; }, 30000))
        << "Return again didn't bring HALVERIN's sound back\n"
        << log();
    grabWhen (window, "r10-04-hear-switched-on-again",
              [&] (const Grab& g) { return differing (g, off, statusPill) > 20; });

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** Test Gain's row, and the add row's button under it with its "+" in the middle. */
const juce::Rectangle<float> addButton (19, 437, 30, 30), plusMark (28, 446, 12, 12);
} // namespace

// The chain's add row under Test Gain: its button is bare at rest and shaded under the pointer.
TEST_F (FaceStepsWithLive, TheAddRowsButtonIsShadedUnderThePointer)
{
    auto run = startOnVocal();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;

    // The button's frame without its "+": at rest it is the background.
    const auto ring = [] (const Grab& g)
    { return atBackground (g, addButton.reduced (3)) - atBackground (g, plusMark); };
    const int frame = (int)(addButton.reduced (3).getWidth() * addButton.reduced (3).getHeight() -
                            plusMark.getWidth() * plusMark.getHeight());
    window.hover (restingPlace);
    const auto rest = grabWhen (
        window, "r10-10-add-row-at-rest",
        [&] (const Grab& g) { return g.pixelsOtherThan (plusMark, background, 40) > 10 && ring (g) > frame * 9 / 10; });
    ASSERT_GT (rest.pixelsOtherThan (plusMark, background, 40), 10) << "no add row under Test Gain\n" << log();
    EXPECT_GT (ring (rest), frame * 9 / 10) << "the add row's button is shaded with the pointer away";

    window.hover (addButton.getCentre());
    const auto hovered =
        grabWhen (window, "r10-11-add-row-hovered", [&] (const Grab& g) { return ring (g) < frame / 4; });
    EXPECT_LT (ring (hovered), frame / 4) << "the add row's button isn't shaded under the pointer";

    window.hover ({200, 740});
    const auto left =
        grabWhen (window, "r10-12-add-row-left", [&] (const Grab& g) { return ring (g) > frame * 9 / 10; });
    EXPECT_GT (ring (left), frame * 9 / 10) << "the shade stayed after the pointer left";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** Vocal's two rows, Test Gain's and the Utility's; on each, the part of the name only Test Gain's
    long name reaches. */
constexpr float gainRow = 412.0f, utilityRow = 452.0f;
const juce::Rectangle<float> firstLongName (115, 404, 30, 16), secondLongName (115, 444, 30, 16),
    rowsBand (19, 392, 366, 80);

/** Lines two rows apart with the background between them, down the rows' band at x 300: a frame
    beside a rule, read as a doubled line. */
int doubledLines (const Grab& g)
{
    const auto lit = [&] (int y) { return !near (g.at (300, (float)y), background, 12); };
    int count = 0;
    for (int y = (int)rowsBand.getY(); y < (int)rowsBand.getBottom(); ++y)
        count += lit (y) && !lit (y + 1) && lit (y + 2) ? 1 : 0;
    return count;
}

/** The real pointer at a face point of the window, a button held or not. */
void pointerTo (const FaceWindow& window, juce::Point<float> face)
{
    const auto place = window.geometry();
    const auto s = window.scale();
    tool ({"xdotool", "mousemove", juce::String (place.getX() + juce::roundToInt (face.x * s)),
           juce::String (place.getY() + juce::roundToInt (face.y * s))});
}

/** Live's order that arms Vocal or disarms it. */
juce::String vocalArmedOrder (bool armed)
{
    return juce::String (R"({"tracks": [{"index": 0, "name": "Vocal", "id": "t0", "armed": )") +
           (armed ? "true" : "false") +
           R"(, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": true},)"
           R"({"index": 1, "name": "Dry", "id": "t1", "armed": false, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": false}]})";
}
} // namespace

// Test Gain's row held in a drag while Live arms Dry beside Vocal (the rows move under the
// tracks' headings), and again while Live disarms Vocal (the rows go from under the pointer).
// Each time the drag ends with the rows it held: the release moves nothing, and back on Vocal
// alone its rows stand in the Set's order. The program quits cleanly.
TEST_F (FaceStepsWithLive, ARowDragEndsWhenARefreshShortensTheListUnderIt)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    window.hover ({200, 740});
    // Test Gain first, the Utility under it; swapped, Test Gain's name reads on the second row.
    const auto firstIsTestGain = [&] (const Grab& g, bool first)
    {
        // White only: the Utility's grey "Stand-in" runs under the same columns.
        return g.pixelsNear (first ? firstLongName : secondLongName, ink, 40) > 10 &&
               g.pixelsNear (first ? secondLongName : firstLongName, ink, 40) < 5;
    };
    const auto inOrder = [&] (const Grab& g) { return firstIsTestGain (g, true); };
    const auto before = grabWhen (window, "r10-20-rows-before-the-drag", inOrder);
    ASSERT_TRUE (inOrder (before)) << "no Test Gain and Utility rows\n" << log();
    // The tabs' small counts read at 4.5:1 on their tabs: the selected one's background, the band.
    EXPECT_GE (textInkContrast (before.face, {120, 290, 16, 20}, background), 4.5) << "the Plug-ins tab's count";
    EXPECT_GE (textInkContrast (before.face, {316, 290, 16, 20}, juce::Colour (0xff2e2e2e)), 4.5)
        << "the Sends tab's count";

    const struct
    {
        const char* name;
        bool dryArmed; // else Vocal disarmed
    } refreshes[] = {{"r10-21-dry-armed", true}, {"r10-24-vocal-disarmed", false}};
    for (const auto& refresh : refreshes)
    {
        SCOPED_TRACE (refresh.name);
        // Pressed on Test Gain's name and moved down onto the Utility's row, held there.
        window.hover ({200, 740});
        ASSERT_TRUE (window.activate());
        pointerTo (window, {120, gainRow});
        juce::Thread::sleep (200);
        tool ({"xdotool", "mousedown", "1"});
        for (int step = 1; step <= 10; ++step)
        {
            pointerTo (window, {120, gainRow + 5.0f * (float)step});
            juce::Thread::sleep (40);
        }
        const auto lifted = [&] (const Grab& g) { return firstIsTestGain (g, false); };
        const auto held = grabWhen (window, juce::String (refresh.name) + "-row-held", lifted);
        EXPECT_TRUE (lifted (held)) << "the held row didn't move with the pointer";
        EXPECT_EQ (doubledLines (held), 0) << "the held row's frame runs beside the list's rules";
        // The drop mark stands where the held row lands, under the Utility that slid up, not on
        // the list's top rule as if the row went first.
        EXPECT_LT (held.pixelsNear ({19, 390, 366, 4}, ink, 40), 40) << "a drop mark on the list's top";

        // Live's change while the button is still down.
        const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
        if (refresh.dryArmed)
            ASSERT_NO_FATAL_FAILURE (armDryToo (*run.script));
        else
        {
            run.script->order (vocalArmedOrder (false));
            ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; }))
                << log();
        }
        const auto moved = [&] (const Grab& g) { return differing (g, held, rowsBand) > 200; };
        const auto changed = grabWhen (window, juce::String (refresh.name) + "-drag-ended-by-the-refresh", moved);
        EXPECT_TRUE (moved (changed)) << "the rows stayed where they were after Live's change\n" << log();
        // The refresh ended the drag: no row stays lifted in its pressed fill (a row's fill is
        // thousands of pixels; a few letters' edges share its grey).
        const juce::Rectangle<float> list (19, 392, 366, 240);
        const auto liftedFill = held.at (300, utilityRow);
        ASSERT_GT (held.pixelsNear (list, liftedFill, 4), 5000) << "no lifted row to tell apart";
        EXPECT_LT (changed.pixelsNear (list, liftedFill, 4), 1000) << "a row stays held after the refresh";
        if (!refresh.dryArmed)
        {
            // No track followed: no row's tip stays on the hint line from the rows that went,
            // and the level row still stands at the foot.
            EXPECT_EQ (changed.pixelsOtherThan ({19, 652, 366, 40}, background, 40), 0)
                << "a tip of a row that went stays on the hint line";
            EXPECT_GT (changed.pixelsOtherThan ({355, 716, 30, 30}, background, 40), 40) << "no mute button";
        }

        // Moved on and let go below where the Utility was.
        pointerTo (window, {120, utilityRow + 20.0f});
        juce::Thread::sleep (100);
        tool ({"xdotool", "mouseup", "1"});
        EXPECT_TRUE (window.isMapped()) << "the window went away\n" << log();

        // Back on Vocal alone, its rows stand in the Set's order: nothing moved.
        run.script->order (vocalArmedOrder (true));
        window.hover ({200, 740});
        const auto after = grabWhen (window, juce::String (refresh.name) + "-rows-back-in-their-order", inOrder);
        EXPECT_TRUE (inOrder (after)) << "Vocal's rows aren't in the Set's order after the release\n" << log();
    }

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

namespace
{
/** The rows of the wide window's ring column left of the meter (x 19 to 270, window pixels) from
    the name line's foot down to the level row, as runs of rows that hold ink: [first, last] each. */
std::vector<std::pair<int, int>> inkRunsOfTheRingColumn (const Grab& g)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 90; y < 560 && g.face.isValid() && y < g.face.getHeight(); ++y)
    {
        bool inked = false;
        for (int x = 19; x < 270 && !inked; ++x)
            inked = !near (g.face.getPixelAt (x, y), background, 40);
        if (!inked)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back ({y, y});
    }
    return runs;
}
} // namespace

// The wide window with the tall card of the DAW names' move: the ring, the caption under it and
// the card stand apart in the ring column, on the first notice and on the next.
TEST_F (FaceStepsWithLive, TheWideWindowsTallCardLeavesTheCaptionClearOfTheRing)
{
    ASSERT_TRUE (windowFile.replaceWithText (
        R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"], "windowShape": "wide",)"
        R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["live", "reaper"]})"));
    auto run = startOnVocal();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    window.hover ({300, 300});
    // Test Gain's row in the list column, once the window shows the chain.
    const auto rowName = juce::Rectangle<float> (387, 180, 100, 12) * (404.0f / 740.0f);

    // The ring (with the meter beside it), the caption, the card: three runs, with room between.
    const auto apart = [&rowName] (const Grab& g)
    {
        const auto runs = inkRunsOfTheRingColumn (g);
        return g.face.getWidth() > 700 && g.pixelsNear (rowName, ink, 90) > 10 && runs.size() == 3 &&
               runs[2].second - runs[2].first > 100 && runs[1].first - runs[0].second >= 4 &&
               runs[2].first - runs[1].second >= 4;
    };
    const auto describe = [] (const Grab& g)
    {
        juce::String text;
        for (const auto& [first, last] : inkRunsOfTheRingColumn (g))
            text << first << ".." << last << " ";
        return text;
    };
    const auto first = grabWhen (window, "r10-30-wide-tall-card", apart);
    EXPECT_TRUE (apart (first)) << "ring, caption and card don't stand apart: " << describe (first) << "\n" << log();

    // Next shows the other notice; the card changes once, and stands as the first did.
    const juce::Point<float> next (285.0f * 404.0f / 740.0f, 525.0f * 404.0f / 740.0f);
    window.click (next);
    const auto card = juce::Rectangle<float> (19, 390, 293, 165) * (404.0f / 740.0f);
    const auto second = grabWhen (window, "r10-31-wide-tall-card-next",
                                  [&] (const Grab& g) { return differing (g, first, card) > 100 && apart (g); });
    EXPECT_GT (differing (second, first, card), 100) << "Next showed no other notice";
    EXPECT_TRUE (apart (second)) << "ring, caption and card don't stand apart: " << describe (second);
    // The last of the two notices leads round to the first: its link no longer reads "Next".
    const auto link = juce::Rectangle<float> (265, 515, 40, 20) * (404.0f / 740.0f);
    EXPECT_GT (differing (second, first, link), 20) << "the last notice's link still reads Next";
    // The pointer on the card's Next points at no meter: no placeholder dash under it.
    const auto underTheMeter = juce::Rectangle<float> (280, 258, 24, 16) * (404.0f / 740.0f);
    EXPECT_EQ (second.pixelsOtherThan (underTheMeter, background, 40), 0) << "a dash stands under the meter";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The header's status dot in the wide window (window pixels): its middle and its left side. */
juce::Colour dotMiddle (const Grab& g)
{
    return g.face.getPixelAt (110, 25);
}

bool dotHollowAndGrey (const Grab& g)
{
    const auto side = g.face.getPixelAt (106, 25);
    const bool grey =
        std::abs (side.getRed() - side.getBlue()) < 12 && std::abs (side.getGreen() - side.getBlue()) < 12;
    return near (dotMiddle (g), background, 12) && !near (side, background, 40) && grey;
}
} // namespace

// With no track armed a notice colours the status dot; the card folded away by its mark leaves
// the dot hollow and grey, as it is with no notice.
TEST_F (FaceStepsWithLive, ANoticePutAwayLeavesTheStatusDotHollowAndGrey)
{
    ASSERT_TRUE (windowFile.replaceWithText (
        R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"], "windowShape": "wide",)"
        R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["live"]})"));
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    window.hover ({300, 300});

    const auto cardTitle = juce::Rectangle<float> (57, 405, 140, 12) * (404.0f / 740.0f);
    const auto coloured = [&] (const Grab& g)
    {
        return g.face.getWidth() > 700 && g.pixelsOtherThan (cardTitle, background, 40) > 20 &&
               !near (dotMiddle (g), background, 40);
    };
    const auto told = grabWhen (window, "r10-40-notice-colours-the-dot", coloured);
    ASSERT_TRUE (coloured (told)) << "no notice colouring the status dot\n" << log();

    // The card's fold mark at the right of its title, 23 under the card's top edge (the card
    // stands on the column's foot, so its top follows its words' lines).
    int cardTop = 300;
    while (cardTop < 560 && !near (told.face.getPixelAt (200, cardTop), juce::Colour (0xffffc23d), 40))
        ++cardTop;
    ASSERT_LT (cardTop, 560) << "no card's top edge";
    window.click (juce::Point<float> (289, (float)cardTop + 23.0f) * (404.0f / 740.0f));
    const auto away = grabWhen (window, "r10-41-notice-put-away-hollow-grey-dot", dotHollowAndGrey);
    EXPECT_TRUE (dotHollowAndGrey (away)) << "the dot isn't hollow and grey with the notice put away: middle "
                                          << dotMiddle (away).toDisplayString (false) << "\n"
                                          << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The tuner left of the ring in the narrow window: its bar, the in-tune needle's right half
    beside the bar, above and below the centre tick's rows (24 pixels in all), and the note with
    its cents words under the bar, left of where the ring's caption starts. */
const juce::Rectangle<float> tunerBar (72, 110, 6, 50), needleBeside (78, 167, 6, 4),
    needleBesideBelow (78, 173, 6, 4), tunerReadout (19, 244, 78, 16);

int needleInk (const Grab& g)
{
    return g.pixelsOtherThan (needleBeside, background, 40) + g.pixelsOtherThan (needleBesideBelow, background, 40);
}
} // namespace

// The interface's input holds A at 440 Hz while Live plays: the tuner shows it in tune, its
// needle at the middle and the note under the bar. Once Live stops, the tuner holds a moment,
// then fades out whole: the window comes to rest with the bar bare, no needle and no note left
// half drawn.
TEST_F (FaceStepsWithLive, TheTunersNoteFadesOutWholeAfterPlaybackStops)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "tuner": true})"));
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("InputTone", 440)}),
               registry::Status::ok);
    auto run = startOnVocal();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    window.hover (restingPlace);

    ChildProgram live (daw, juce::StringArray{"--run", "8", "HALVERIN"}, environment());
    ASSERT_TRUE (live.start());
    const auto holds = [] (const Grab& g)
    { return needleInk (g) >= 20 && g.pixelsOtherThan (tunerReadout, background, 40) > 40; };
    const auto held = grabWhen (window, "r10-50-tuner-holds-a-note", holds);
    ASSERT_TRUE (holds (held)) << "the tuner shows no note while Live plays a held A\n" << log();
    EXPECT_GT (held.pixelsOtherThan (tunerBar, background, 12), 250) << "no tuner bar";

    EXPECT_EQ (live.waitForExit (test::road::longWaitMs), 0) << live.output();
    const auto gone = [] (const Grab& g)
    { return needleInk (g) == 0 && g.pixelsOtherThan (tunerReadout, background, 40) == 0; };
    const auto after = grabWhen (window, "r10-51-tuner-after-playback-stops", gone);
    EXPECT_EQ (needleInk (after), 0) << "the needle stays drawn after playback stopped";
    EXPECT_EQ (after.pixelsOtherThan (tunerReadout, background, 40), 0) << "the note stays drawn after playback stopped";
    EXPECT_GT (after.pixelsOtherThan (tunerBar, background, 12), 250) << "the tuner's bar went with its note";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// With no DAW to follow, the header's status switch is Monitor: off at first, so nothing of the
// input is heard; a click turns it on and the input plays through its chain (the preset Quiet,
// Test Gain at 0.25), and a second click turns it off again.
TEST_F (FaceStepsWithLive, WithNoDawTheStatusSwitchTurnsMonitorOnAndTheInputIsHeardThroughItsChain)
{
    ASSERT_NO_FATAL_FAILURE (saveQuietPreset());
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "none", "followArmedTrack": true, "input": 0,)"
                                       R"( "chainMode": "preset", "chainPreset": ")" +
                                       quietPreset + "\"}"));
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    window.hover (restingPlace);
    const auto off = grabWhen (window, "r10-60-no-daw-monitor-off",
                               [] (const Grab& g) { return g.pixelsOtherThan (statusPill, background, 40) > 20; });
    ASSERT_GT (off.pixelsOtherThan (statusPill, background, 40), 20) << "no status switch\n" << log();
    const auto silent = runTheDaw (2.0, 0.0);
    EXPECT_EQ (silent.alone, silent.blocks) << "the input is heard with Monitor off: " << describe (silent);

    const auto playsQuiet = "TOLVEN: armed Input 1 on input 1, plays: Halverin Test Gain (VST3 plug-in, loaded";
    const auto on = clickUntilShows (window, statusPill.getCentre(), "r10-61-no-daw-monitor-on",
                                     [&] (const Grab& g) { return differing (g, off, statusPill) > 20; });
    EXPECT_GT (differing (on, off, statusPill), 20) << "the switch didn't change";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (playsQuiet) > 0; })) << log();
    expectPlays (runTheDaw (3.0, 0.25));

    const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
    window.click (statusPill.getCentre());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; })) << log();
    grabWhen (window, "r10-62-no-daw-monitor-off-again",
              [&] (const Grab& g) { return differing (g, off, statusPill) <= 20; });
    const auto quiet = runTheDaw (2.0, 0.0);
    EXPECT_EQ (quiet.alone, quiet.blocks) << "the input is still heard with Monitor off again: " << describe (quiet);

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The musician once switched to separate devices, and no interface is chosen now; the simulated
// interface plays both ways, so the walk's second step says "Choose your interface". Its button
// opens the menu of that interface, as the title says, not the settings page; the menu's first
// row chooses it, and the program keeps it.
TEST_F (FaceStepsWithLive, ChooseYourInterfaceOpensTheInterfaceMenuAfterSeparateDevices)
{
    ASSERT_TRUE (windowFile.replaceWithText (R"({"look": "dark"})"));
    const auto settingsFile = home.dataFolder().getChildFile ("tolven-settings.json");
    ASSERT_TRUE (settingsFile.replaceWithText (R"({"dawLink": "live", "followArmedTrack": true,)"
                                               R"( "separateDevices": true, "interfaceAutomatic": false})"));
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    const auto drawn = [&]
    { return log().contains ("TOLVEN: window: no notice") || log().contains ("TOLVEN: window says: "); };
    ASSERT_TRUE (waitFor (drawn)) << log();

    // Next opens the walk's second step, whose button stands in white under its sentence.
    window.hover (restingPlace);
    const juce::Rectangle<float> walkBody (10, 130, 384, 300), chooseButton (60, 253, 62, 24);
    const auto first = grabWhen (window, {}, [] (const Grab&) { return true; });
    const auto step = clickUntilShows (window, {358, 733}, "r10-70-choose-your-interface",
                                       [&] (const Grab& g) { return differing (g, first, walkBody) > 200; });
    ASSERT_GT (step.pixelsNear (chooseButton, ink, 40), 600) << "no Choose button on the interface step\n" << log();

    // Its button opens a menu beside the window, and the settings page stays shut.
    window.click (chooseButton.getCentre());
    juce::String menuId;
    const auto menuShown = [&]
    {
        for (const auto& line : juce::StringArray::fromLines (
                 tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String ((int)program->processId())})))
            if (const auto id = line.trim(); id.isNotEmpty() && id != window.id)
                menuId = id;
        return menuId.isNotEmpty();
    };
    ASSERT_TRUE (waitFor (menuShown, 10000)) << "no menu opened\n" << log();
    keepScreen ("r10-71-interface-menu");
    const juce::Rectangle<float> walkHeading (10, 55, 384, 60);
    const auto withMenu = grabWhen (window, {}, [] (const Grab&) { return true; });
    EXPECT_LT (differing (withMenu, step, walkHeading), 50) << "the walk gave way to another page";
    FaceWindow menuWindow;
    menuWindow.id = menuId;
    const auto menu = menuWindow.geometry();
    ASSERT_GT (menu.getHeight(), 30) << menu.toString();

    // Its first row is the interface.
    tool ({"xdotool", "mousemove", "--sync", juce::String (menu.getX() + 40), juce::String (menu.getY() + 12)});
    juce::Thread::sleep (300);
    tool ({"xdotool", "click", "1"});
    const auto chosen = [&]
    { return juce::JSON::parse (settingsFile.loadFileAsString())["interface"].toString() == "Simulated Interface"; };
    EXPECT_TRUE (waitFor (chosen)) << settingsFile.loadFileAsString() << "\n" << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
