// The list rows' own controls in the running program on a display of the case's own, worked from
// outside as a person works them: a plug-in added on the face goes again by its row's Remove, and
// the built-in reverb's slider, opened from its row on the Sends tab and dragged, changes what the
// interface plays.

#include "tests/road/RoadFixture.h"
#include "tests/userroad/UserRoadScreen.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff);

/** The plug-ins tab's rows in the narrow window: the first from y 392, each 40 high, its name
    from x 57; the add row's "+" button (x 19, 30 wide) follows the last. */
juce::Rectangle<float> rowName (int row)
{
    return {57, 392.0f + 40.0f * (float)row + 10.0f, 160, 20};
}

float rowMiddle (int row)
{
    return 392.0f + 40.0f * (float)row + 20.5f;
}

juce::Rectangle<float> addButton (int row)
{
    return {19, 392.0f + 40.0f * (float)row + 5.0f, 30, 30};
}

bool addRowAt (const Grab& grab, int row)
{
    return grab.pixelsOtherThan (addButton (row), background, 40) > 20;
}

/** The worded button at a device row's right end, 15 before the text right (385). */
juce::Rectangle<float> rowButton (int row)
{
    return {300, rowMiddle (row) - 11.0f, 70, 22};
}

/** The second tab ("Sends") in the band under the ring panel. */
const juce::Point<float> sendsTab (302, 300);

/** The middle of the first row on the shown tab whose name stands in ink from x 57; -1 none. */
float firstRowMiddle (const Grab& grab)
{
    for (float y = 330; y < 620; ++y)
        if (grab.pixelsNear ({57, y, 120, 14}, ink, 60) > 25)
            return y + 6.0f;
    return -1.0f;
}

struct RowControlsOnScreen : test::road::RoadTest
{
    PrivateDisplay display;
    juce::File daw = home.home().getChildFile ("daw").getChildFile ("Live");

    void SetUp() override
    {
        ASSERT_TRUE (display.start (1280, 1024)) << display.failure();
        RoadTest::SetUp();
        ASSERT_TRUE (daw.getParentDirectory().createDirectory());
        ASSERT_TRUE (ChildProgram::builtProgram ("tolven-test-host").copyFileTo (daw));
        ASSERT_TRUE (daw.setExecutePermission (true));
        // A musician who went through the set-up and tried it in Live before.
        ASSERT_TRUE (home.dataFolder()
                         .getChildFile ("tolven-window.json")
                         .replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"]})"));
    }

    static juce::String focusedWindow() { return tool ({"xdotool", "getwindowfocus"}).trim(); }

    /** The DAW plays through TolvenAsio for these seconds; what the monitor added in its last
        quarter second, against the input at this gain. */
    test::road::Stretch livePlays (double seconds, double gain)
    {
        recording.deleteFile();
        ChildProgram run (daw, juce::StringArray{"--run", juce::String (seconds), "HALVERIN"}, environment());
        EXPECT_TRUE (run.start());
        EXPECT_EQ (run.waitForExit (test::road::longWaitMs), 0) << run.output();
        const auto played = readPlayed();
        if (played.blocks() < 24000 / test::road::blockFrames)
        {
            ADD_FAILURE() << "the interface's own clock played too little";
            return {};
        }
        const auto stretch =
            test::road::look (played, played.blocks() - 12000 / test::road::blockFrames, played.blocks(), gain);
        std::cout << "[ row controls ] the monitor at " << gain << ": " << test::road::describe (stretch) << std::endl;
        return stretch;
    }
};
} // namespace

TEST_F (RowControlsOnScreen, APlugInAddedOnTheFaceGoesAgainByItsRowsRemove)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    grabWhen (window, "row-controls-1-chain",
              [] (const Grab& g) { return g.pixelsNear (rowName (0), ink, 60) > 40 && addRowAt (g, 1); });

    // Test Gain added once more from the add row's search.
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt)
    {
        window.click (addButton (1).getCentre());
        for (int i = 0; i < 50 && !opened; ++i)
        {
            const auto focused = focusedWindow();
            opened = focused.isNotEmpty() && focused != window.id;
            if (!opened)
                juce::Thread::sleep (100);
        }
    }
    ASSERT_TRUE (opened) << "the add row opened no search\n" << log();
    tool ({"xdotool", "type", "--delay", "60", "test gain"});
    juce::Thread::sleep (300);
    tool ({"xdotool", "key", "Return"});
    const auto added =
        grabWhen (window, "row-controls-2-added",
                  [] (const Grab& g) { return g.pixelsNear (rowName (1), ink, 60) > 40 && addRowAt (g, 2); });
    ASSERT_GT (added.pixelsNear (rowName (1), ink, 60), 40) << "no added row\n" << log();
    EXPECT_EQ (added.pixelsOtherThan (rowButton (1).reduced (0, 3), background, 40), 0)
        << "Remove shows before the pointer comes to its row";

    // The pointer on the added row shows its Remove; a click there takes the plug-in out.
    window.hover ({200, rowMiddle (1)});
    const auto hovered = grabWhen (window, "row-controls-3-remove-shows", [] (const Grab& g)
                                   { return g.pixelsOtherThan (rowButton (1), background, 40) > 60; });
    ASSERT_GT (hovered.pixelsOtherThan (rowButton (1), background, 40), 60) << "no Remove on the hovered row";
    const auto gone = clickUntilShows (window, rowButton (1).getCentre(), "row-controls-4-removed",
                                       [] (const Grab& g) { return addRowAt (g, 1) && !addRowAt (g, 2); });
    EXPECT_TRUE (addRowAt (gone, 1)) << "the add row didn't move up: the added plug-in stayed\n" << log();
    EXPECT_GT (gone.pixelsNear (rowName (0), ink, 60), 40) << "the track's own plug-in went too";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

TEST_F (RowControlsOnScreen, TheReverbsSliderOpenedFromItsRowAndDraggedIsHeard)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // The Sends tab lists the built-in reverb first; a click on its row opens its slider.
    window.click (sendsTab);
    const auto sends = grabWhen (window, "row-controls-5-sends", [] (const Grab& g) { return firstRowMiddle (g) > 0; });
    const auto middle = firstRowMiddle (sends);
    ASSERT_GT (middle, 0.0f) << "no row on the Sends tab\n" << log();
    const juce::Rectangle<float> sliderBand (130, middle - 14, 170, 28);
    const auto closed = sends.pixelsOtherThan (sliderBand, background, 40);
    window.click ({200, middle});
    const auto open = grabWhen (window, "row-controls-6-slider-open", [&] (const Grab& g)
                                { return g.pixelsOtherThan (sliderBand, background, 40) > closed + 60; });
    ASSERT_GT (open.pixelsOtherThan (sliderBand, background, 40), closed + 60) << "the row opened no slider";

    // All the way down: the track's plug-in alone is heard, at Test Gain's 0.5.
    window.drag ({220, middle}, {60, middle});
    juce::Thread::sleep (500);
    grabWhen (window, "row-controls-7-reverb-down", [] (const Grab&) { return true; });
    expectPlays (livePlays (3.0, 0.5));

    // All the way up: the reverb is heard over it, so the monitor no longer plays the plain input.
    window.drag ({220, middle}, {384, middle});
    juce::Thread::sleep (500);
    grabWhen (window, "row-controls-8-reverb-up", [] (const Grab&) { return true; });
    const auto wet = livePlays (3.0, 0.5);
    EXPECT_LT (wet.wet * 4, wet.blocks) << "the dragged reverb isn't heard: " << test::road::describe (wet);

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
