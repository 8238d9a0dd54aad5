#include "tests/userroad/LiveRoadFixture.h"

#include <iostream>

// The driver's panel asks a running program for its settings page ("HALVERIN --settings audio",
// a second start that hands its command line over): the page the user left scrolled down opens
// again at its top with the DAW buffer row lit, read from what the window shows.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;

namespace
{
/** The settings button, first of the header's four at the right. */
const juce::Point<float> settingsButton (268, 25);
/** The settings page's rows below the header, above the hint lines. */
const juce::Rectangle<float> pageRows (25, 100, 354, 540);
} // namespace

// The program runs with its settings page scrolled down by the wheel; the driver's panel then
// runs "HALVERIN --settings audio". The page opens again at its top, the DAW buffer row lit for
// a moment and then plain again. A click on the lit row opens its choices, and the last one is
// the DAW buffer the program keeps.
TEST_F (LiveRoad, TheDriversSettingsRequestOpensTheScrolledPageAtItsTopWithTheDawBufferRowLit)
{
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    // The settings page by the header's button, the pointer then away and the page settled.
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    clickUntilShows (window, settingsButton, {}, [&] (const Grab& g) { return differing (g, main, pageRows) > 2000; });
    pointerAway (window);
    Grab top;
    const auto settled = [&] (const Grab& g)
    {
        const bool same = top.isValid() && differing (g, top, pageRows) == 0;
        top = g;
        return same;
    };
    top = grabWhen (window, "s1-settings-at-top", settled);

    // Each of the audio rows shows its value words between its title and its chevron.
    for (const float y : {155.0f, 195.0f, 235.0f, 275.0f, 315.0f})
    {
        const juce::Rectangle<float> value (150, y - 8, 205, 16);
        EXPECT_GT (top.pixelsOtherThan (value, top.at (150, y - 12)), 20) << "no value words on the row at y " << y;
    }

    // Down by the wheel over the page.
    window.hover ({200, 400});
    tool ({"xdotool", "click", "--repeat", "8", "--delay", "80", "5"});
    pointerAway (window);
    const auto scrolled = grabWhen (window, "s2-settings-scrolled-down",
                                    [&] (const Grab& g) { return differing (g, top, pageRows) > 4000; });
    ASSERT_GT (differing (scrolled, top, pageRows), 4000) << "the wheel didn't scroll the page\n" << log();

    // The driver's panel starts the program again with the request; the running one takes it.
    ChildProgram again (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, environment());
    ASSERT_TRUE (again.start());
    // One band of rows lit, and the rest of the page as it stands at its top.
    std::set<int> litRows;
    juce::Rectangle<float> band;
    int elsewhere = -1;
    const auto litAtTop = [&] (const Grab& g)
    {
        litRows = rowsLitAgainst (g, top, pageRows);
        if (litRows.empty())
            return false;
        const int first = *litRows.begin(), last = *litRows.rbegin();
        band = {pageRows.getX(), (float)first, pageRows.getWidth(), (float)(last - first + 1)};
        elsewhere = differing (g, top, pageRows.withBottom (band.getY())) +
                    differing (g, top, pageRows.withTop (band.getBottom()));
        return (int)litRows.size() == last - first + 1 && elsewhere < 50;
    };
    const auto lit = grabWhen (window, "s3-settings-request-at-dawbuffer", litAtTop);
    EXPECT_EQ (again.waitForExit (test::road::longWaitMs), 0) << again.output();
    ASSERT_TRUE (litAtTop (lit)) << "no single row lit on the page at its top: " << litRows.size() << " rows lit, "
                                 << elsewhere << " pixels changed elsewhere\n"
                                 << log();
    EXPECT_GE (band.getHeight(), 24.0f);
    EXPECT_LE (band.getHeight(), 72.0f);

    // The light goes out by itself, the page staying at its top, and its help goes with it: the
    // tip line under the page is empty again, as before the request. (The light's last frames are
    // too faint to tell from none, so both are waited for.)
    const juce::Rectangle<float> tipLine (19, 652, 366, 40);
    const auto plain = grabWhen (window, "s4-settings-light-gone",
                                 [&] (const Grab& g)
                                 { return rowsLitAgainst (g, top, pageRows).empty() && differing (g, top, tipLine) < 20; });
    EXPECT_TRUE (rowsLitAgainst (plain, top, pageRows).empty()) << "the row stays lit";
    EXPECT_LT (differing (plain, top, pageRows), 50);
    EXPECT_LT (differing (plain, top, tipLine), 20) << "the tip line still gives the lit row's help";

    // The lit row is the DAW buffer's: its last choice is kept as the DAW's buffer.
    const auto settingsFile = home.dataFolder().getChildFile ("tolven-settings.json");
    const auto dawBuffer = [&] { return (int)juce::JSON::parse (settingsFile.loadFileAsString())["dawBuffer"]; };
    EXPECT_NE (dawBuffer(), 4096);
    window.click (band.getCentre());
    juce::Thread::sleep (1000);
    ASSERT_TRUE (window.keys ({"End", "Return"}));
    EXPECT_TRUE (waitFor ([&] { return dawBuffer() == 4096; }))
        << "the lit row's last choice isn't the DAW buffer's: " << settingsFile.loadFileAsString();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
