#include "tests/userroad/LiveRoadFixture.h"

#include <iostream>
#include <optional>

// The own effects' pages as the running program draws them, opened from their chain row by a
// real pointer on a display of the case's own, with the fake Live of the user's road.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;

namespace
{
const juce::Colour ink (0xffffffff);

/** The second list row of the plug-ins tab: the Live device after Test Gain, its name from x 57. */
const juce::Rectangle<float> secondRowName (57, 432.0f + 1.0f + 39.0f / 2.0f - 10.0f, 160, 20);

/** How much brighter a is than b, summed over its channels. */
int brighter (juce::Colour a, juce::Colour b)
{
    return (a.getRed() - b.getRed()) + (a.getGreen() - b.getGreen()) + (a.getBlue() - b.getBlue());
}

/** The upright lines across a graph's frame between the rows `top` and `bottom`: runs of columns
    each lighter than the plot three columns to each side on nearly every row, as (first x, last x). */
std::vector<std::pair<int, int>> uprightLines (const Grab& grab, int left, int right, int top, int bottom)
{
    std::vector<std::pair<int, int>> lines;
    for (int x = left; x < right; ++x)
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
        {
            const auto here = grab.at ((float)x, (float)y);
            lit += brighter (here, grab.at ((float)x - 3.0f, (float)y)) >= 6 &&
                           brighter (here, grab.at ((float)x + 3.0f, (float)y)) >= 6
                       ? 1
                       : 0;
        }
        if (lit * 10 < (bottom - top) * 7)
            continue;
        if (!lines.empty() && lines.back().second >= x - 1)
            lines.back().second = x;
        else
            lines.push_back ({x, x});
    }
    return lines;
}

struct EffectPagesOnScreen : LiveRoad
{
    /** Opens the page of the chain's second row by the pointer; the page's grab with its graph. */
    Grab openSecondRowsPage (const FaceWindow& window, const juce::String& step)
    {
        grabWhen (window, step + "-chain", [] (const Grab& g) { return g.pixelsNear (secondRowName, ink, 60) > 40; });
        return clickUntilShows (window, secondRowName.getCentre(), step + "-page",
                                [] (const Grab& g) { return graphFrame (g).has_value(); });
    }
};
} // namespace

// Live's EQ Eight plays as the own EQ: its page's plot has the eight frequency lines, each named
// under the plot from "50" to "10k".
TEST_F (EffectPagesOnScreen, TheEqPagesPlotShowsItsEightLabelledFrequencyLines)
{
    auto run = startWithLiveDevice (R"(<Eq8 Id="12"><On><Manual Value="true"/></On></Eq8>)", "EQ Eight");
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto page = openSecondRowsPage (run.window, "e1-01-eq");
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a plot\n" << log();

    // The lines stand over the plot, clear of the frame's sides and of the labels at its foot.
    const auto lines = uprightLines (page, 24, 380, frame->first + 6, frame->second - 24);
    juce::String where;
    for (const auto& [first, last] : lines)
        where << first << "-" << last << " ";
    EXPECT_EQ (lines.size(), 8u) << "the plot's upright lines: " << where;

    // One label under each line: the ink of the band at the frame's foot, in eight runs, each
    // centred within a few pixels of its line.
    const auto labels = inkRuns (page, {24, frame->second - 18, 356, 14}, 5);
    juce::String labelled;
    for (const auto& [first, last] : labels)
        labelled << first << "-" << last << " ";
    ASSERT_EQ (labels.size(), 8u) << "the label runs under the plot: " << labelled;
    for (size_t i = 0; i < lines.size() && i < labels.size(); ++i)
        EXPECT_NEAR ((labels[i].first + labels[i].second) / 2.0, (lines[i].first + lines[i].second) / 2.0, 3.0)
            << "label " << i << " stands off its line: " << labelled << "/ " << where;

    ASSERT_TRUE (run.window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// Live's Chorus-Ensemble plays as the own modulation: its page's graph moves, stands still while
// the window is minimised, and moves again once the window is back on screen.
TEST_F (EffectPagesOnScreen, AModulationPageMovesAgainAfterTheWindowIsMinimisedAndRestored)
{
    juce::String chorus = R"(<Chorus2 Id="12"><On><Manual Value="true"/></On>)";
    for (auto [name, value] : {std::pair{"Rate", "2"}, std::pair{"Amount", "0.8"}, std::pair{"Feedback", "0"},
                               std::pair{"InvertFeedback", "false"}, std::pair{"DryWet", "0.5"}, std::pair{"Mode", "0"},
                               std::pair{"ChorusDelayTime", "5"}})
        chorus << "<" << name << "><Manual Value=\"" << value << "\"/></" << name << ">";
    auto run = startWithLiveDevice (chorus + "</Chorus2>", "Chorus-Ensemble");
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto page = openSecondRowsPage (window, "e1-02-modulation");
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph\n" << log();
    const juce::Rectangle<float> graph (20, (float)frame->first + 1.0f, 363, (float)(frame->second - frame->first - 1));

    // The graph moves: two grabs in a row differ inside it.
    const auto movesIn = [&] (const juce::String& step, Grab previous)
    {
        bool moved = false;
        grabWhen (window, {},
                  [&] (const Grab& g)
                  {
                      moved = previous.isValid() && differing (g, previous, graph) > 20;
                      previous = g;
                      return moved;
                  });
        // Kept apart: a moving graph is never at rest, so its grab waits the settling's whole time.
        if (moved)
            grabWhen (window, step, [] (const Grab&) { return true; });
        return moved;
    };
    ASSERT_TRUE (movesIn ("e1-03-modulation-moving", page)) << "the modulation graph never moved";

    // Minimised, the window leaves the screen.
    tool ({"xdotool", "windowminimize", "--sync", window.id});
    ASSERT_TRUE (window.waitUntilUnmapped()) << "the window was not minimised";
    juce::Thread::sleep (1500);

    // Restored through the window manager, the page is back and its graph moves again.
    tool ({"xdotool", "windowactivate", "--sync", window.id});
    ASSERT_TRUE (waitFor ([&] { return window.isMapped(); })) << "the window never came back";
    const auto back =
        grabWhen (window, "e1-04-modulation-restored", [] (const Grab& g) { return graphFrame (g).has_value(); });
    ASSERT_TRUE (graphFrame (back).has_value()) << "the restored window shows no modulation page";
    // One marker only: none stays behind at the plot's start (t = 0, on its left edge) from the
    // paint that came with the restore. The moving one passes there once in two seconds, so two
    // grabs apart can't both find it there.
    {
        const juce::Rectangle<float> plotStart (58, 214, 8, 24);
        juce::Thread::sleep (300);
        const auto later = grabWhen (window, {}, [] (const Grab&) { return true; });
        EXPECT_FALSE (back.pixelsNear (plotStart, ink, 40) > 5 && later.pixelsNear (plotStart, ink, 40) > 5)
            << "a marker stays at the plot's start";
    }
    EXPECT_TRUE (movesIn ("e1-05-modulation-moving-again", back))
        << "the modulation graph stood still after the restore";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// The keys on Live's EQ Eight, its band 1 a bell, with a screen reader traced: Tab from Back opens
// the explainer in the page's column (the graph moves down under it) and Shift+Tab back to Back
// closes it again. On band 1's type Home sets it Off, which would put the band in the closed fold
// of the bands that are off; its row stays in reach, the reader hears it read Off, and Right steps
// it on again.
TEST_F (EffectPagesOnScreen, TheKeysWalkTheEqPageAndABandTheySwitchOffStaysInReach)
{
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F") +
                                       R"(<Eq8 Id="12"><On><Manual Value="true"/></On><Bands.0><ParameterA>)"
                                       R"(<IsOn><Manual Value="true"/></IsOn><Mode><Manual Value="3"/></Mode>)"
                                       R"(<Freq><Manual Value="1000"/></Freq></ParameterA></Bands.0></Eq8>)");
    auto run = startRun ("EQ Eight (Live device, loaded", "EQ Eight never loaded", true);
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto page = openSecondRowsPage (window, "e1-06-eq-keys");
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a plot\n" << log();

    const auto lowered = [&] (const Grab& g)
    {
        const auto now = graphFrame (g);
        return now.has_value() && now->first > frame->first + 20;
    };
    const auto lastFocus = [&]
    {
        const auto lines = juce::StringArray::fromLines (readerTrace().loadFileAsString());
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].startsWith ("focus: "))
                return lines[i];
        return juce::String();
    };
    bool opened = false;
    for (int tab = 0; tab < 40 && !opened; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        opened = lowered (grabWhen (window, {}, lowered, 400));
    }
    ASSERT_TRUE (opened) << "Tab never opened the page's explainer";
    const auto openedGrab = grabWhen (window, "e1-07-explainer-opened-by-tab", lowered);
    // The keys stand on the explainer of the header's mark: the keys' ring (the accent's violet)
    // goes round that mark, and nowhere else in the header.
    {
        const auto mark = explainerMark (page);
        ASSERT_TRUE (mark.has_value()) << "no explainer mark after the page's title";
        const juce::Colour focusRing (0xff9a8cff);
        const auto around = juce::Rectangle<float> (36.0f, 36.0f).withCentre (*mark);
        EXPECT_GT (openedGrab.pixelsNear (around, focusRing, 30), 20)
            << "the explainer the keys opened shows no ring on its mark";
        EXPECT_EQ (openedGrab.pixelsNear ({8, 52, 80, 44}, focusRing, 30), 0) << "a ring stands on Back";
        // The screen reader goes there with the keys.
        EXPECT_TRUE (waitFor ([&] { return lastFocus().startsWith ("focus: About this page"); }, 2000))
            << "the reader stayed off the explainer the keys opened: " << lastFocus();
    }

    // With the pointer on band 1's frequency, its whole line is shaded, and the type cell still
    // reads "1 · Bell" over the shade.
    {
        const float line = (float)graphFrame (openedGrab)->second + 36.0f; // the band line's top, 30 high
        window.hover ({250.0f, line + 15.0f});
        const juce::Rectangle<float> shadeSpot (300, line + 2, 40, 4), typeCell (18, line + 6, 70, 12);
        const auto hovered = grabWhen (window, "e1-07-band-line-pointed-at", [&] (const Grab& g)
                                       { return g.pixelsOtherThan (shadeSpot, juce::Colour (0xff060606), 6) > 120; });
        EXPECT_GT (hovered.pixelsOtherThan (shadeSpot, juce::Colour (0xff060606), 6), 120)
            << "the band line under the pointer is not shaded";
        EXPECT_GT (hovered.pixelsNear (typeCell, ink, 60), 20) << "the shaded band line lost its type's words";
    }
    ASSERT_TRUE (window.keys ({"shift+Tab"}));
    const auto atRest = [&] (const Grab& g)
    {
        const auto now = graphFrame (g);
        return now.has_value() && now->first == frame->first;
    };
    EXPECT_TRUE (atRest (grabWhen (window, "e1-08-explainer-closed-by-shift-tab", atRest)))
        << "Shift+Tab took the focus back to Back and left the explainer open";

    const auto readerSays = [&] (const juce::String& start)
    { return readerLine ([&] (const juce::String& line) { return line.startsWith (start); }); };
    bool onType = false;
    for (int tab = 0; tab < 12 && !onType; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        onType = waitFor ([&] { return lastFocus().startsWith ("focus: Band 1 type = Bell"); }, 400);
    }
    ASSERT_TRUE (onType) << "Tab never reached band 1's type\n"
                         << readerTrace().loadFileAsString().getLastCharacters (2000);

    ASSERT_TRUE (window.keys ({"Home"}));
    const auto off = readerSays ("value: Band 1 = Off");
    EXPECT_TRUE (off.isNotEmpty()) << "the reader never heard band 1 go Off\n"
                                   << readerTrace().loadFileAsString().getLastCharacters (2000);
    grabWhen (window, "e1-09-band-off-in-its-fold", [] (const Grab&) { return true; });
    ASSERT_TRUE (window.keys ({"Right"}));
    const auto on = readerSays ("value: Band 1 type = Low cut 12 dB");
    EXPECT_TRUE (on.isNotEmpty()) << "the next key didn't reach band 1\n"
                                  << readerTrace().loadFileAsString().getLastCharacters (2000);
    std::cout << "[ user road ] the reader on band 1: " << off << " / " << on << std::endl;

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// Live's Utility plays as the own utility. Tab from Back opens the page's explainer with the ring
// on the header's mark; Escape closes it and the ring stays on the mark, alone; the next Tab puts
// the ring on the page's Replace… button and takes it off the mark.
TEST_F (EffectPagesOnScreen, EscapeOnTheExplainerTheKeysOpenedKeepsOneRingAndTabGoesOnInThePage)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto page = openSecondRowsPage (window, "e1-10-utility-keys");
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph\n" << log();
    const auto mark = explainerMark (page);
    ASSERT_TRUE (mark.has_value()) << "no explainer mark after the page's title";
    const juce::Colour focusRing (0xff9a8cff);
    const auto onMark = juce::Rectangle<float> (36.0f, 36.0f).withCentre (*mark);
    // The "Stand-in for Utility" line and its Replace… button, under the header.
    const juce::Rectangle<float> replaceLine (200, 100, 200, 44);
    const auto ringsOn = [&] (const Grab& g, juce::Rectangle<float> area) { return g.pixelsNear (area, focusRing, 30); };

    const auto lowered = [&] (const Grab& g)
    {
        const auto now = graphFrame (g);
        return now.has_value() && now->first > frame->first + 20;
    };
    bool opened = false;
    for (int tab = 0; tab < 40 && !opened; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        opened = lowered (grabWhen (window, {}, lowered, 400));
    }
    ASSERT_TRUE (opened) << "Tab never opened the page's explainer";
    EXPECT_GT (ringsOn (grabWhen (window, "e1-11-explainer-opened-by-tab", lowered), onMark), 20)
        << "the explainer the keys opened shows no ring on its mark";

    ASSERT_TRUE (window.keys ({"Escape"}));
    const auto atRest = [&] (const Grab& g)
    {
        const auto now = graphFrame (g);
        return now.has_value() && now->first == frame->first;
    };
    const auto closed = grabWhen (window, "e1-12-explainer-closed-by-escape", atRest);
    ASSERT_TRUE (atRest (closed)) << "Escape left the explainer open";
    EXPECT_GT (ringsOn (closed, onMark), 20) << "the ring left the mark";
    EXPECT_EQ (ringsOn (closed, replaceLine), 0) << "a ring stands on Replace… too";

    ASSERT_TRUE (window.keys ({"Tab"}));
    const auto next = grabWhen (window, "e1-13-tab-after-escape",
                                [&] (const Grab& g) { return ringsOn (g, replaceLine) > 20 && atRest (g); });
    EXPECT_GT (ringsOn (next, replaceLine), 20) << "Tab after Escape didn't go on to Replace…";
    EXPECT_EQ (ringsOn (next, onMark), 0) << "a second ring stayed on the mark";
    EXPECT_TRUE (atRest (next)) << "Tab after Escape opened the explainer again";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}
