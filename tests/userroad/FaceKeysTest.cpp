#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/sharedwords/NumberWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// More of the face's controls in the running program on a display of the case's own, with the
// fake Live: M that mutes and unmutes, a track's source menu opened and chosen by the keys, a
// left-out row's own Try again while no notice stands, the ring's caption with the delay in it,
// and the peak's dash where Tab reaches it before anything is heard. Grabs go to build/user-road/
// as "r3-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;
namespace registry = quorlin::platform::registry;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff), warm (0xffffc23d);
// The window's own menu's fill in the dark look.
const juce::Colour menuColour (0xff060606);

struct FaceKeysWithLive : LiveRoad
{
    static void pressKeys (const juce::StringArray& keys)
    {
        for (const auto& key : keys)
        {
            tool ({"xdotool", "key", key});
            juce::Thread::sleep (150);
        }
    }
};

/** With two tracks, Vocal's heading under the source switch and its row's band. */
const juce::Rectangle<float> vocalHeading (19, 460, 34, 12), headingBand (12, 452, 380, 28);
} // namespace

// "Press M to unmute": while Vocal plays, M mutes HALVERIN, the window says how to unmute, and M
// again unmutes it; each kept in the settings, as the window's own mute button keeps it.
TEST_F (FaceKeysWithLive, MMutesAndUnmutesHalverin)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto settings = home.dataFolder().getChildFile ("tolven-settings.json");
    const auto mutedInSettings = [&] { return (bool)juce::JSON::parse (settings.loadFileAsString())["muted"]; };
    const juce::Rectangle<float> top (0, 0, 404, 300);

    // Live plays through the driver the while: the meter shows the input and the ring its delay.
    ChildProgram live (daw, juce::StringArray{"--run", "30", "HALVERIN"}, environment());
    ASSERT_TRUE (live.start());
    const auto playing = grabWhen (window, "r3-10-playing", [] (const Grab& g) { return playsWithLevel (g); });
    EXPECT_TRUE (playsWithLevel (playing)) << "r3-10 shows no level and no delay while Live plays\n" << log();
    ASSERT_TRUE (window.keys ({"m"}));
    ASSERT_TRUE (waitFor (mutedInSettings, 10000)) << "M didn't mute\n" << log();
    const auto muted =
        grabWhen (window, "r3-11-muted-by-m", [&] (const Grab& g) { return differing (g, playing, top) > 200; });
    EXPECT_GT (differing (muted, playing, top), 200) << "the window shows no mute";
    // Nor does the caption under the ring say Vocal is heard: it no longer reads as long as
    // "Vocal · you hear yourself after 0 ms", which ends right of x 280.
    const auto caption = inkRuns (muted, {19, 262, 366, 12}, 12);
    ASSERT_FALSE (caption.empty()) << "no caption under the ring";
    EXPECT_LT (caption.back().second, 260) << "the caption still says you hear yourself";

    ASSERT_TRUE (window.keys ({"m"}));
    ASSERT_TRUE (waitFor ([&] { return !mutedInSettings(); }, 10000)) << "M didn't unmute\n" << log();
    const auto unmuted =
        grabWhen (window, "r3-12-unmuted-by-m", [&] (const Grab& g) { return differing (g, muted, top) > 200; });
    EXPECT_GT (differing (unmuted, muted, top), 200) << "the window still shows the mute";
    live.kill();
    live.waitForExit (test::road::longWaitMs);
}

// With two tracks armed, Tab reaches Vocal's heading and Return opens its chain source menu;
// Down and Return there choose the saved preset, which Vocal alone then plays, heard (Vocal's
// own Test Gain at 0.5 and Dry's dry input made 1.5 before, as the pointer's case hears).
TEST_F (FaceKeysWithLive, ATracksSourceMenuOpensAndChoosesByTheKeys)
{
    ASSERT_NO_FATAL_FAILURE (saveQuietPreset());
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_NO_FATAL_FAILURE (armDryToo (script));
    window.hover (restingPlace);
    const auto headed =
        grabWhen (window, "r3-01-two-tracks", [] (const Grab& g) { return g.pixelsNear (vocalHeading, ink, 90) > 10; });
    ASSERT_GT (headed.pixelsNear (vocalHeading, ink, 90), 10) << "no heading for Vocal\n" << log();

    // Tab walks the zones until the heading's row shows the focus ring: its band changes beside
    // the name, where nothing else is drawn.
    const auto ringOnHeading = [&] (const Grab& g)
    { return differing (g, headed, headingBand.withTrimmedLeft (60)) > 100; };
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = ringOnHeading (grabWhen (window, {}, ringOnHeading, 400));
    }
    ASSERT_TRUE (reached) << "Tab never reached Vocal's heading";
    const auto ringed = grabWhen (window, "r3-02-heading-focused", ringOnHeading);
    // The ring stands clear of the heading's words: across the heading's middle the ring's line
    // and the first letter are two runs of ink with room between them.
    const auto runs = inkRuns (ringed, {4, 463, 40, 8}, 1);
    ASSERT_GE (runs.size(), 2u) << "the ring's line runs into the heading's first letter";
    EXPECT_GE (runs[1].first - runs[0].second, 4) << "the ring sits on the heading's first letter";

    // The menu: the window's own, its five entries (Automatic, the track's own plug-ins, Quiet,
    // Save this chain as a preset, Presets…); the preset is the third.
    juce::Rectangle<int> menu;
    std::vector<juce::Range<int>> lines;
    const auto menuShows = [&]
    {
        menu = otherWindowPlace (program->processId(), {window.id});
        lines = menu.isEmpty() ? std::vector<juce::Range<int>>()
                               : menuLabelLines (screen ("r3-03-source-menu-by-keys"), menu);
        return lines.size() == 5;
    };
    ASSERT_TRUE (window.keys ({"Return"}));
    const auto menuFound = waitFor (menuShows, 10000);
    keepScreen ("r3-03-source-menu-by-keys");
    ASSERT_TRUE (menuFound) << "Return on the heading opened no menu listing the preset\n" << log();

    // The marked entry is outlined at 3:1 against the menu, so a keyboard user sees what Return
    // takes: the menu opens with its chosen entry (Automatic, above the preset) marked.
    const auto opened = screen ("r3-03-source-menu-by-keys");
    const auto rowsBand = [&] (juce::Range<int> line, int grow)
    { return juce::Rectangle<int> (menu.getX() + 40, line.getStart() - grow, 90, line.getLength() + 2 * grow); };
    EXPECT_GT (contrastLines (opened, rowsBand (lines[0], 12), menuColour, 3.0), 0)
        << "no entry stands marked as the menu opens";

    // The menu has the keys: Down moves the mark past the separator to the preset (its band
    // lights); Return chooses it.
    const auto chosen = [&] { return linesContaining ("chain from preset Quiet (chosen)"); };
    const auto presetBand = rowsBand (lines[2], 3);
    const auto lit = [&] (const juce::Image& now)
    {
        int changed = 0;
        for (int y = presetBand.getY(); now.isValid() && opened.isValid() && y < presetBand.getBottom(); ++y)
            for (int x = presetBand.getX(); x < presetBand.getRight(); ++x)
                changed += near (now.getPixelAt (x, y), opened.getPixelAt (x, y), 8) ? 0 : 1;
        return changed;
    };
    bool marked = false;
    for (int down = 0; down < 4 && !marked; ++down)
    {
        pressKeys ({"Down"});
        marked = waitFor ([&] { return lit (screen ("r3-04-preset-marked-by-keys")) > 300; }, 1500);
    }
    ASSERT_TRUE (marked) << "Down never marks the preset";
    keepScreen ("r3-04-preset-marked-by-keys");
    EXPECT_GT (contrastLines (screen ("r3-04-preset-marked-by-keys"), rowsBand (lines[2], 12), menuColour, 3.0), 0)
        << "the marked preset doesn't stand out from the menu";
    EXPECT_EQ (chosen(), 0) << "a Down chose";
    pressKeys ({"Return"});
    ASSERT_TRUE (waitFor ([&] { return chosen() > 0; }, 10000)) << "Return on the marked preset chose nothing\n"
                                                                << log();

    ASSERT_NO_FATAL_FAILURE (expectQuietOnVocalAlone (window, "r3-05-preset-chosen-for-vocal-by-keys", {200, 740}));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The first row (Test Gain) left out: its "didn't load" in the warning colour; its hover Replace;
    the add row's "+" and "Save as preset" under it; the choice's "All plug-ins" line where it
    drops from the row. */
const juce::Rectangle<float> didNotLoad (310, 405, 56, 14), replaceMark (344, 401, 22, 22), addButton (19, 437, 30, 30),
    saveAsPreset (290, 445, 80, 14), allPlugIns (30, 474, 70, 14);

bool footerShows (const Grab& g)
{
    return g.pixelsOtherThan (addButton, background, 40) > 20 && g.pixelsNear (saveAsPreset, ink, 60) > 40;
}

/** Pixels of a face rectangle on the whole screen's grab near a colour, or other than it. */
int onScreen (const juce::Image& screen, juce::Rectangle<int> window, juce::Rectangle<float> face, juce::Colour colour,
              bool nearIt)
{
    int count = 0;
    const auto area = face.toNearestInt().translated (window.getX(), window.getY());
    for (int y = area.getY(); screen.isValid() && y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (screen.getPixelAt (x, y), colour, nearIt ? 60 : 40) == nearIt ? 1 : 0;
    return count;
}
} // namespace

// Test Gain closes the program while it loads; at the next start its row is left out and the
// crash's notice offers its Try again. The row's hover Replace drops the choice of the user's
// plug-ins from the row, over the add row and "Save as preset" under it; closed, they show again.
TEST_F (FaceKeysWithLive, ALeftOutRowsReplaceDropsItsChoiceOverTheAddRowWhichShowsAgainAfter)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    ASSERT_NO_FATAL_FAILURE (crashInTheLoad (script));

    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("the last run ended in Halverin Test Gain") == 1; })) << log();
    window.hover ({200, 740});
    const auto leftOut =
        grabWhen (window, "r3-10-left-out",
                  [] (const Grab& g) { return g.pixelsNear (didNotLoad, warm, 60) > 20 && footerShows (g); });
    ASSERT_GT (leftOut.pixelsNear (didNotLoad, warm, 60), 20) << "the row doesn't say it didn't load";
    ASSERT_TRUE (footerShows (leftOut)) << "no add row and \"Save as preset\" under the row";

    window.hover ({200, 412});
    const auto hovered = grabWhen (window, "r3-11-left-out-hovered",
                                   [] (const Grab& g) { return g.pixelsOtherThan (replaceMark, background, 40) > 8; });
    ASSERT_GT (hovered.pixelsOtherThan (replaceMark, background, 40), 8) << "no Replace on the hovered row";

    const auto place = window.geometry();
    const auto choiceOpen = [&] (const juce::Image& shot)
    { return onScreen (shot, place, allPlugIns, background, false) > 20; };
    bool asked = false;
    juce::Image shot;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
    {
        window.click (replaceMark.getCentre());
        asked = waitFor ([&] { return choiceOpen (shot = screen ("r3-12-replace-asks")); }, 5000);
    }
    keepScreen ("r3-12-replace-asks");
    ASSERT_TRUE (asked) << "Replace opened no choice under the row\n" << log();
    EXPECT_LT (onScreen (shot, place, saveAsPreset, ink, true), 10) << "the choice doesn't stand over the add row";

    tool ({"xdotool", "key", "Escape"});
    window.hover ({200, 740});
    const auto after = grabWhen (window, "r3-13-choice-closed", footerShows);
    EXPECT_TRUE (footerShows (after)) << "the add row and \"Save as preset\" stayed away after the choice closed";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The ring's caption under the ring reads the whole status with the delay after it where that fits
// the panel: its ink spans the long text's width, centred under the ring, inside the panel.
TEST_F (FaceKeysWithLive, TheRingsCaptionReadsTheDelayAfterTheStatusWhereItFits)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    // The pointer rests in the window's margin, where no control shows its tip in the caption's
    // place: the grab reads the caption itself.
    window.hover ({3, 520});

    // Nothing plays yet, so the ring and the caption read 0 ms. Measured here in the face's font.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto font = ui::faceFont (14.0f, 400);
    const juce::String status = "Vocal" + ui::dotSeparator + "you hear yourself after";
    const auto shortWidth = std::ceil (ui::measuredWidth (font, status));
    const auto longWidth = std::ceil (ui::measuredWidth (font, status + " 0 ms"));
    // Above the tabs, whose selected one has its bar at the panel's foot.
    const juce::Rectangle<int> band (5, 259, 394, 15);
    const auto spansLong = [&] (const Grab& g)
    {
        const auto [first, last] = inkSpan (g, band);
        return first >= 0 && (float)(last - first + 1) > longWidth - 6.0f;
    };
    // The ring's fade to its settled accent done: its top stroke stands well blue of grey.
    const auto ringSettled = [] (const Grab& g)
    {
        int most = 0;
        for (float y = 94; y < 108; ++y)
        {
            const auto c = g.at (202, y);
            most = std::max (most, (int)c.getBlue() - (int)c.getGreen());
        }
        return most >= 70;
    };
    const auto caption =
        grabWhen (window, "r3-20-ring-caption", [&] (const Grab& g) { return spansLong (g) && ringSettled (g); });
    EXPECT_TRUE (ringSettled (caption)) << "the ring is caught grey, before its fade to the accent ends";
    const auto [first, last] = inkSpan (caption, band);
    std::cout << "[ face keys ] caption ink " << first << ".." << last << ", short " << shortWidth << ", long "
              << longWidth << std::endl;
    ASSERT_GE (first, 0) << "no caption under the ring";
    const auto inked = (float)(last - first + 1);
    EXPECT_GT (inked, shortWidth + 12.0f) << "the caption ends at the status, without the delay";
    EXPECT_LE (inked, longWidth + 1.0f);
    EXPECT_GE (first, 19) << "the caption runs past the panel's text edge";
    EXPECT_LE (last, 385) << "the caption runs past the panel's text edge";
    EXPECT_NEAR ((first + last + 1) / 2.0f, 202.0f, 3.0f) << "the caption isn't centred under the ring";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Live plays through the driver while the input is silent: nothing is heard yet, so the peak under
// the meter has no figure. Tab brings the focus onto it and its place shows the dash, as the
// pointer's does there; before Tab gets there it shows nothing.
TEST_F (FaceKeysWithLive, ThePeakReachedByTabBeforeAnythingIsHeardShowsItsDash)
{
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {registry::Value::makeDword ("InputSignal", 0)}),
               registry::Status::ok);
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ChildProgram live (daw, {"--run", "60", "HALVERIN"}, environment());
    ASSERT_TRUE (live.start());
    // The pointer stays off the ring panel, which it would point out itself.
    window.hover ({200, 700});

    // The dash's middle under the meter: the focus ring's sides and edges stand further out.
    const auto k = ui::faceRingMetrics ({false, false, false});
    const juce::Rectangle<float> dash (k.meterX - 1.0f, k.barTop + 140.0f, 9.0f, 13.0f);
    const auto dashShows = [&] (const Grab& g) { return g.pixelsOtherThan (dash, background, 100) > 0; };
    const auto before = grabWhen (window, {}, [] (const Grab&) { return true; });
    EXPECT_FALSE (dashShows (before)) << "a dash before the peak is pointed out";

    bool shown = false;
    for (int i = 0; i < 40 && !shown; ++i)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        shown = dashShows (grabWhen (window, {}, dashShows, 1200));
    }
    const auto focused = grabWhen (window, "r3-13-peak-by-tab-shows-its-dash", dashShows);
    EXPECT_TRUE (dashShows (focused)) << "Tab went round the window and the peak never showed its dash\n" << log();

    EXPECT_EQ (live.waitForExit (test::road::longWaitMs), 0) << live.output();
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
