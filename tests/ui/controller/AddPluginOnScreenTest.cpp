// The running program on a display of the case's own, worked from outside as a person works it:
// Live arms "Vocal", whose chain holds Test Gain; the chain's "Add a plug-in" row opens the
// search, the typed name and Return add Test Gain again, and the face lists the new row.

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

juce::Rectangle<float> addButton (int row)
{
    return {19, 392.0f + 40.0f * (float)row + 5.0f, 30, 30};
}

bool addRowAt (const Grab& grab, int row)
{
    return grab.pixelsOtherThan (addButton (row), background, 40) > 20;
}

struct AddPluginOnScreen : test::road::RoadTest
{
    PrivateDisplay display;

    void SetUp() override
    {
        ASSERT_TRUE (display.start (1280, 1024)) << display.failure();
        RoadTest::SetUp();
        // A musician who went through the set-up and tried it in Live before.
        ASSERT_TRUE (home.dataFolder()
                         .getChildFile ("tolven-window.json")
                         .replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"]})"));
    }

    /** The window that has the keyboard focus now, by the X server. */
    static juce::String focusedWindow() { return tool ({"xdotool", "getwindowfocus"}).trim(); }
};
} // namespace

TEST_F (AddPluginOnScreen, TheAddRowsSearchTakesTheTypedPlugInAndTheChainListsIt)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // The track's plug-in is the first row, the add row the second.
    const auto before =
        grabWhen (window, "add-plugin-1-chain",
                  [] (const Grab& g) { return g.pixelsNear (rowName (0), ink, 60) > 40 && addRowAt (g, 1); });
    ASSERT_GT (before.pixelsNear (rowName (0), ink, 60), 40) << "no plug-in row\n" << log();
    ASSERT_TRUE (addRowAt (before, 1)) << "no add row\n" << log();
    EXPECT_EQ (before.pixelsNear (rowName (1), ink, 60), 0) << "a second plug-in row already";

    // A click on the add row opens the search with its field focused; a person types and takes
    // the first result. The installed list may still be read in the program's first seconds:
    // the search is asked again until it opens.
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
        if (!opened)
            std::cout << "[ add plug-in ] the search didn't open at click " << attempt + 1 << std::endl;
    }
    ASSERT_TRUE (opened) << "the add row opened no search\n" << log();

    tool ({"xdotool", "type", "--delay", "60", "test gain"});
    juce::Thread::sleep (300);
    tool ({"import", "-window", "root", grabFolder().getChildFile ("add-plugin-2-search.png").getFullPathName()});
    tool ({"xdotool", "key", "Return"});

    // The search goes and the chain lists the added copy under the first.
    const auto after =
        grabWhen (window, "add-plugin-3-added",
                  [] (const Grab& g) { return g.pixelsNear (rowName (1), ink, 60) > 40 && addRowAt (g, 2); });
    EXPECT_TRUE (waitFor ([&] { return focusedWindow() == window.id || focusedWindow().isEmpty(); }, 10000));
    EXPECT_GT (after.pixelsNear (rowName (1), ink, 60), 40) << "no second plug-in row\n" << log();
    EXPECT_TRUE (addRowAt (after, 2)) << "the add row didn't move down\n" << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
