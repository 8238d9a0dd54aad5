#include "model/records/InstalledVst3Index.h"
#include "tests/support/TestGainStates.h"
#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <tuple>

// What a row says of itself, and a notice answered for good, on the user's road: a plug-in given
// a new copy's settings, an input effect that couldn't be loaded and its own Try again, and the
// notice about the other DAWs' old name answered and gone at the next start. Each cause happens
// for real in the running program, on a display of the case's own with the fake Live; grabs go to
// build/user-road/ as "r7-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff), warm (0xffffc23d);

/** The first list row of a tab: its name from x 57, and its status at the right, where the
    delay of a playing plug-in stands. */
namespace firstRow
{
    constexpr float middle = 392.0f + 1.0f + 39.0f / 2.0f;
    const juce::Rectangle<float> name (57, middle - 10, 120, 18);
    const juce::Rectangle<int> statusBand (200, (int)middle - 9, 172, 18); // short of the row's ">"
} // namespace firstRow

/** The hint line under the list, where the hovered control's help stands. */
const juce::Rectangle<float> hintArea (19, 640, 366, 50);

/** The Input tab, its input effect's row (its name, and its status or button at the right). */
const juce::Point<float> inputTab (337, 300);
constexpr float effectMiddle = 398.0f;
const juce::Rectangle<float> effectName (57, effectMiddle - 9, 140, 18), effectRight (240, effectMiddle - 11, 145, 22),
    effectSwitch (19, effectMiddle - 8, 26, 16);

/** A minor notice alone folds to one line at the card's foot: its title, and at the right only
    the mark that opens it (its "Got it" waits under the text); the card's band. Opened, the
    card's text above its foot and its first button at the foot. */
const juce::Rectangle<float> foldedButton (292, 656, 58, 32), cardBand (19, 645, 366, 48),
    foldedTitle (50, 662, 180, 20), cardText (32, 560, 340, 80), cardButton (33, 651, 52, 28);
/** The right edge of a card of any height at the foot, where the hint line's text never reaches. */
const juce::Rectangle<float> cardEdge (383, 615, 3, 79);

constexpr const char* noNotice = "TOLVEN: window: no notice";

struct RowWordsOnScreen : LiveRoad
{
    /** The log of the program's last start only. */
    juce::String lastRunLog() const { return log().fromLastOccurrenceOf ("TOLVEN: start,", true, false); }

    /** What the window of the last start told last, as its log line has it. */
    juce::String lastNoticeLine() const
    {
        juce::String line;
        for (const auto& logged : juce::StringArray::fromLines (lastRunLog()))
            if (logged.contains ("TOLVEN: window says: ") || logged.contains (noNotice))
                line = logged.fromFirstOccurrenceOf ("TOLVEN: window", true, false);
        return line;
    }
};
} // namespace

// Live's Set holds Vocal's Test Gain saved with settings a few bytes from a new copy's, with a byte
// it reads past: read back, the copy keeps them in its own form, and a change made in Live since
// may not be in them. Its row reads "Defaults" where its delay would stand, and the hint over its
// name says why.
TEST_F (RowWordsOnScreen, APlugInGivenANewCopysSettingsReadsDefaultsOnItsRow)
{
    const auto saved = test::testGainWholeState (0.5f, juce::MemoryBlock (1, true));
    test::road::writeLiveSet (
        set, test::road::testGainDevice (
                 gainClass, juce::String::toHexString (saved.getData(), (int)saved.getSize(), 0).toUpperCase()));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("nearer the 52 bytes it was given than a new copy's") > 0; }))
        << "the read-back never found the settings kept in the copy's own form\n"
        << log();

    // "Defaults" at the row's right, in the face's row font.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto width = std::ceil (ui::measuredWidth (ui::faceFont (14.0f, 400), "Defaults"));
    const auto saysDefaults = [&] (const Grab& g)
    {
        const auto [first, last] = inkSpan (g, firstRow::statusBand);
        return first >= 0 && std::abs ((float)(last - first + 1) - width) <= 3.0f;
    };
    window.hover (restingPlace);
    const auto row = grabWhen (window, "r7-01-defaults-row", saysDefaults);
    const auto [first, last] = inkSpan (row, firstRow::statusBand);
    std::cout << "[ row words ] status ink " << first << ".." << last << ", \"Defaults\" " << width << std::endl;
    EXPECT_TRUE (saysDefaults (row)) << "the row's status isn't \"Defaults\" wide";
    EXPECT_GT (row.pixelsOtherThan (firstRow::name, background, 40), 40) << "the row doesn't name the plug-in";
    EXPECT_EQ (row.pixelsNear (firstRow::statusBand.toFloat(), warm, 60), 0) << "a playing row warns";

    // The pointer over its name: the hint says why, in more than the line a plain row's takes.
    const auto before = grabWhen (window, {}, [] (const Grab&) { return true; });
    window.hover (firstRow::name.getCentre());
    const auto why =
        grabWhen (window, "r7-02-defaults-why", [&] (const Grab& g) { return differing (g, before, hintArea) > 300; });
    EXPECT_GT (differing (why, before, hintArea), 300) << "no hint over the row's name";

    // Heard at the gain it was given, a half.
    expectPlays (playedAt (3.0, 0.5));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Test Gain is the input effect of the interface's first input, checked here before, but its
// files are out of reach as HALVERIN starts: it couldn't be loaded, its row on the Input tab says
// so, and no notice stands. Its files back, the row's own Try again (by the pointer) loads it,
// and it is heard.
TEST_F (RowWordsOnScreen, AFailedInputEffectsOwnTryAgainBringsItBack)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    // Vocal has no plug-ins of its own: only the input effect changes what is heard.
    test::road::writeLiveSet (set, {});
    addInputEffectOnFirstInput (0.5f);
    // The installed plug-ins as an earlier run checked them.
    const juce::File bundle (gainInstalled.module);
    {
        InstalledVst3Module module;
        module.path = bundle.getFullPathName();
        module.modified = bundle.getLastModificationTime().toMilliseconds();
        module.examined = true;
        module.classes = {gainInstalled};
        InstalledVst3Index index;
        index.put (module);
        ASSERT_TRUE (index.save (home.dataFolder().getChildFile ("installed-vst3.json")));
    }
    // Out of reach, as on a drive not yet there.
    const auto aside = home.home().getChildFile ("aside").getChildFile (bundle.getFileName());
    ASSERT_TRUE (aside.getParentDirectory().createDirectory());
    ASSERT_TRUE (bundle.moveFileTo (aside));

    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect") == 1; }))
        << log();
    // No notice (the program counts only this case's Live, not one elsewhere on the machine).
    ASSERT_TRUE (waitFor ([&] { return lastNoticeLine() == noNotice; })) << "a notice stands\n" << log();

    // The Input tab: the row has no switch, and its own Try again stands at its right.
    window.hover ({200, 740});
    const auto failed = [] (const Grab& g)
    {
        return g.pixelsNear (effectName, ink, 60) > 40 && g.pixelsOtherThan (effectSwitch, background, 40) < 10 &&
               g.pixelsOtherThan (effectRight, background, 40) > 40;
    };
    const auto shown = clickUntilShows (window, inputTab, "r7-10-input-effect-try-again", failed);
    ASSERT_TRUE (failed (shown)) << "no failed row with its Try again on the Input tab\n" << log();
    // The card at the foot is the row's own note, folded; the window tells no notice.
    EXPECT_EQ (lastNoticeLine(), noNotice);
    int buttonLeft = -1, buttonRight = -1;
    std::tie (buttonLeft, buttonRight) = inkSpan (shown, effectRight.toNearestInt());
    ASSERT_GE (buttonLeft, 0);

    // The files are back; Try again, by the pointer, loads it and the row plays it.
    ASSERT_TRUE (aside.moveFileTo (bundle));
    const auto loadedBefore = linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect");
    window.click ({(float)(buttonLeft + buttonRight) / 2.0f, effectMiddle});
    if (!waitFor ([&]
                  { return linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect") > loadedBefore; },
                  10000))
    {
        std::cout << "[  RETRY   ] Try again did nothing within 10 s; clicking again" << std::endl;
        RecordProperty ("clickRetried", "the input effect's Try again");
        window.click ({(float)(buttonLeft + buttonRight) / 2.0f, effectMiddle});
    }
    ASSERT_TRUE (waitFor (
        [&] { return linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect") > loadedBefore; }))
        << "the row's Try again loaded nothing\n"
        << log();
    window.hover ({200, 740});
    const auto plays = [] (const Grab& g)
    { return g.pixelsNear (effectName, ink, 60) > 40 && g.pixelsOtherThan (effectSwitch, background, 40) > 40; };
    const auto back = grabWhen (window, "r7-12-input-effect-tried-again", plays);
    EXPECT_TRUE (plays (back)) << "the row still says it didn't load\n" << log();

    // Heard through it: the input at the effect's 0.5.
    expectPlays (playedAt (3.0, 0.5));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// REAPER and Cubase are still set up under HALVERIN's old name: the window says so until the
// musician answers it by its "Got it". Quit and started again, HALVERIN doesn't say it again.
TEST_F (RowWordsOnScreen, TheOtherDawsOldNameAnsweredIsNotToldAgainAtTheNextStart)
{
    ASSERT_TRUE (
        windowFile.replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"],)"
                                    R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["reaper", "cubase"]})"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    const juce::String told = "still set up for HALVERIN's old name";
    // Folded, it shows its title and no "Got it" beside it; opened, its text and its Got it.
    const auto folded = [] (const Grab& g)
    {
        return g.pixelsOtherThan (foldedTitle, background, 40) > 40 &&
               g.pixelsOtherThan (foldedButton.reduced (8), background, 40) < 10;
    };
    const auto cardShows = [] (const Grab& g)
    {
        return g.pixelsOtherThan (cardText, background, 40) > 300 &&
               g.pixelsOtherThan (cardButton.reduced (6), background, 40) > 60;
    };

    {
        auto program = startProgram (script);
        const auto window = FaceWindow::find (program->processId());
        ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
        ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
        // That notice alone (the program counts only this case's Live).
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto said = lastNoticeLine();
                return said.contains ("REAPER and Cubase are " + told) && !said.contains ("|");
            }))
            << "other notices show\n"
            << log();
        window.hover ({200, 120});
        const auto one = grabWhen (window, {}, folded);
        ASSERT_TRUE (folded (one)) << "the card isn't folded to its title alone\n" << log();
        // Its title opens it: the text about the old name, then its Got it.
        const auto asked = clickUntilShows (window, foldedTitle.getCentre(), "r7-20-other-daws-old-name", cardShows);
        ASSERT_TRUE (cardShows (asked)) << "the opened card shows no text with its Got it\n" << log();

        const auto gone =
            clickUntilShows (window, cardButton.getCentre(), "r7-21-answered",
                             [] (const Grab& g) { return g.pixelsOtherThan (cardBand, background, 40) < 20; });
        EXPECT_TRUE (waitFor ([&] { return !lastNoticeLine().contains (told); })) << "the Got it answered nothing\n"
                                                                                  << log();
        ASSERT_TRUE (waitFor ([&] { return (bool)juce::JSON::parse (windowFile)["otherDawNamesSaid"]; }))
            << windowFile.loadFileAsString();
        ASSERT_TRUE (window.keys ({"ctrl+q"}));
        ASSERT_EQ (program->waitForExit (60000), 0) << log();
    }

    // Started again: Vocal plays, the window doesn't tell the old name, and no card shows.
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return lastRunLog().contains (vocalPlaysLoadedChain); })) << log();
    ASSERT_TRUE (waitFor ([&] { return lastNoticeLine().isNotEmpty(); })) << lastRunLog();
    // The first looks are done a few seconds after the start: a notice they brought would show by then.
    juce::Thread::sleep (4000);
    EXPECT_FALSE (lastRunLog().contains (told)) << lastRunLog();
    window.hover ({200, 120});
    const auto none = grabWhen (window, "r7-22-not-told-again", [] (const Grab&) { return true; });
    // A Live program started elsewhere on the machine brings the driver's notice: then the card
    // is that one's, as the log says.
    if (lastNoticeLine() == noNotice)
        EXPECT_LT (none.pixelsOtherThan (cardEdge, background, 40), 20) << "a card shows at the next start";
    else
        std::cout << "[ row words ] the card shows another notice: " << lastNoticeLine() << std::endl;
    EXPECT_FALSE (lastNoticeLine().contains (told));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Vocal holds Live's Vocoder, which nothing here plays, before Test Gain. Vocoder's row asks for
// one of the musician's plug-ins in its place, and Test Gain's, which plays, offers Replace: a
// screen reader walked there by Tab reads both.
TEST_F (RowWordsOnScreen, RowsThatMayTakeOneOfYourPlugInsTellTheScreenReaderSo)
{
    test::road::writeLiveSet (set, "<Vocoder Id=\"6\"><On><Manual Value=\"true\"/></On></Vocoder>" +
                                       test::road::testGainDevice (gainClass, "0000003F"));
    auto run = startRun ("Halverin Test Gain (VST3 plug-in, loaded", "Vocal's Test Gain never played", true);
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    window.hover (restingPlace);
    const auto rested = grabWhen (window, "r22-01-vocoder-and-test-gain", [] (const Grab&) { return true; });

    const auto read = [&] (const juce::String& start, const juce::String& end)
    {
        for (const auto& line : juce::StringArray::fromLines (readerTrace().loadFileAsString()))
            if (line.startsWith (start) && line.endsWith (end))
                return true;
        return false;
    };
    const auto readsPick = [&]
    { return read ("focus: Replace Vocoder", " | Pick one of your plug-ins to play in place of Vocoder."); };
    const auto readsReplace = [&]
    {
        return read ("focus: Replace Halverin Test Gain",
                     " | Replace Halverin Test Gain with one of your plug-ins, only in what you hear here.");
    };
    for (int tab = 0; tab < 40 && !(readsPick() && readsReplace()); ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        waitFor ([&] { return readsPick() && readsReplace(); }, 600);
    }
    EXPECT_TRUE (readsPick()) << "no screen reader was told to pick a plug-in for Vocoder\n"
                              << readerTrace().loadFileAsString().getLastCharacters (3000);
    EXPECT_TRUE (readsReplace()) << "no screen reader read Test Gain's Replace with what it does\n"
                                 << readerTrace().loadFileAsString().getLastCharacters (3000);
    const auto replaceFocused =
        grabWhen (window, "r22-02-replace-by-tab", [&] (const Grab& g) { return differing (g, rested, hintArea) > 20; });
    // The ring goes round Replace inside its row: clear of the row's lines above and below, and
    // with room before the chevron.
    const auto ring = inkBox (replaceFocused, {290, 400, 114, 100}, juce::Colour (0xff9a8cff), 30);
    ASSERT_FALSE (ring.isEmpty()) << "no focus ring on the second row's buttons";
    const auto middle = (float)ring.getCentreY();
    const auto lineAt = [&] (int step)
    {
        for (int y = (int)middle; y > 380 && y < 520; y += step)
            if (near (replaceFocused.at (200, (float)y), juce::Colour (0xff2e2e2e), 8))
                return y;
        return -1;
    };
    const auto above = lineAt (-1), below = lineAt (1);
    ASSERT_TRUE (above > 0 && below > 0) << "no row lines round the focused row";
    EXPECT_GE (ring.getY() - above, 3) << "the ring runs onto the row's top line";
    EXPECT_GE (below - ring.getBottom(), 2) << "the ring runs onto the row's bottom line";
    int chevron = -1;
    for (int x = ring.getRight(); x < 400 && chevron < 0; ++x)
        for (int y = ring.getY(); y < ring.getBottom() && chevron < 0; ++y)
            if (!near (replaceFocused.at ((float)x, (float)y), background, 40))
                chevron = x;
    ASSERT_GT (chevron, 0) << "no chevron after the ring";
    EXPECT_GE (chevron - ring.getRight(), 3) << "the ring touches the chevron";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}
