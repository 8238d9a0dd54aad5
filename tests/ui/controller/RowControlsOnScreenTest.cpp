// The list rows' own controls in the running program on a display of the case's own, worked from
// outside as a person works them: a plug-in added on the face goes again by its row's Remove, by
// the pointer and by the keys, and a stand-in's row offers Replace, which asks for a plug-in.

#include "tests/road/RoadFixture.h"
#include "tests/userroad/UserRoadScreen.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff);
/** The keys' focus ring, in the window's accent. */
const juce::Colour accent (0xff9a8cff);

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

/** The worded button at a device row's right end, before its chevron (Remove spans 300 to 358). */
juce::Rectangle<float> rowButton (int row)
{
    return {296, rowMiddle (row) - 11.0f, 66, 22};
}

/** The hint line under the list, above the level row. */
const juce::Rectangle<float> hintLine (19, 652, 366, 40);

/** How many pixels of the area differ between two grabs. */
int differing (const Grab& a, const Grab& b, juce::Rectangle<float> area)
{
    int count = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            count += near (a.at (x, y), b.at (x, y), 24) ? 0 : 1;
    return count;
}

bool sameHint (const Grab& a, const Grab& b)
{
    return differing (a, b, hintLine) < 10;
}

struct RowControlsOnScreen : test::road::RoadTest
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

    static juce::String focusedWindow() { return tool ({"xdotool", "getwindowfocus"}).trim(); }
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
    const auto addTestGain = [&]
    {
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
        if (!opened)
            return false;
        tool ({"xdotool", "type", "--delay", "60", "test gain"});
        juce::Thread::sleep (300);
        tool ({"xdotool", "key", "Return"});
        // The pointer leaves the list, where the add row's click left it over the new row.
        window.hover ({200, 700});
        return true;
    };
    ASSERT_TRUE (addTestGain()) << "the add row opened no search\n" << log();
    const auto added = grabWhen (window, "row-controls-2-added",
                                 [] (const Grab& g)
                                 {
                                     return g.pixelsNear (rowName (1), ink, 60) > 40 && addRowAt (g, 2) &&
                                            g.pixelsOtherThan (rowButton (1).reduced (0, 3), background, 40) == 0;
                                 });
    ASSERT_GT (added.pixelsNear (rowName (1), ink, 60), 40) << "no added row\n" << log();
    EXPECT_EQ (added.pixelsOtherThan (rowButton (1).reduced (0, 3), background, 40), 0)
        << "Remove shows before the pointer comes to its row";

    // The pointer on the added row shows its Remove; a click there takes the plug-in out.
    window.hover ({200, rowMiddle (1)});
    const auto hovered =
        grabWhen (window, "row-controls-3-remove-shows",
                  [] (const Grab& g) { return g.pixelsOtherThan (rowButton (1), background, 40) > 60; });
    ASSERT_GT (hovered.pixelsOtherThan (rowButton (1), background, 40), 60) << "no Remove on the hovered row";
    // On Remove itself the hint line says what it does.
    window.hover (rowButton (1).getCentre());
    const auto tipsRemove = [&] (const Grab& g) { return differing (g, hovered, hintLine) > 30; };
    const auto onRemove = grabWhen (window, {}, tipsRemove, 10000);
    ASSERT_TRUE (tipsRemove (onRemove)) << "the hint line never said what Remove does";
    const auto gone = clickUntilShows (window, rowButton (1).getCentre(), "row-controls-4-removed",
                                       [&] (const Grab& g)
                                       { return addRowAt (g, 1) && !addRowAt (g, 2) && !sameHint (g, onRemove); });
    EXPECT_TRUE (addRowAt (gone, 1)) << "the add row didn't move up: the added plug-in stayed\n" << log();
    EXPECT_GT (gone.pixelsNear (rowName (0), ink, 60), 40) << "the track's own plug-in went too";
    EXPECT_FALSE (sameHint (gone, onRemove)) << "the hint line still tells of the gone row's Remove";

    // By the keys: added again, Tab walks to the row's Remove (its focus ring stands left of the
    // button, and the button shows), Return takes the plug-in out.
    ASSERT_TRUE (addTestGain()) << "the add row opened no search the second time\n" << log();
    ASSERT_GT (grabWhen (window, "row-controls-5-added-again",
                         [] (const Grab& g) { return g.pixelsNear (rowName (1), ink, 60) > 40 && addRowAt (g, 2); })
                   .pixelsNear (rowName (1), ink, 60),
               40);
    const auto focusOnRemove = [] (const Grab& g)
    {
        return g.pixelsOtherThan (rowButton (1), background, 40) > 60 &&
               g.pixelsOtherThan ({288, rowMiddle (1) - 8, 9, 16}, background, 40) > 8;
    };
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = focusOnRemove (grabWhen (window, {}, focusOnRemove, 400));
    }
    ASSERT_TRUE (reached) << "Tab never reached the row's Remove";
    const auto removeFocused = grabWhen (window, "row-controls-6-remove-focused", focusOnRemove);
    ASSERT_TRUE (window.keys ({"Return"}));
    const auto goneByKeys = grabWhen (window, "row-controls-7-removed-by-keys",
                                      [] (const Grab& g) { return addRowAt (g, 1) && !addRowAt (g, 2); });
    EXPECT_TRUE (addRowAt (goneByKeys, 1)) << "Return on Remove left the added plug-in\n" << log();
    // The gone row was the last plug-in: the focus ring goes to the row before, not up to the
    // title's On switch.
    const juce::Rectangle<float> header (0, 0, 404, 50), rowBefore (19, 388, 366, 44);
    EXPECT_LE (goneByKeys.pixelsNear (header, accent, 30), removeFocused.pixelsNear (header, accent, 30) + 10)
        << "the focus went up to the title";
    EXPECT_GT (goneByKeys.pixelsNear (rowBefore, accent, 30), removeFocused.pixelsNear (rowBefore, accent, 30) + 20)
        << "the focus ring isn't on the row before the removed one";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** Live's Utility at unity gain, as a Set holds it: HALVERIN plays its own effect in its place. */
juce::String unityUtility()
{
    juce::String values;
    for (auto [name, value] :
         {std::pair{"Gain", "1"}, std::pair{"Balance", "0"}, std::pair{"ChannelMode", "1"},
          std::pair{"StereoWidth", "1"}, std::pair{"MidSideBalance", "1"}, std::pair{"Mono", "false"},
          std::pair{"BassMono", "false"}, std::pair{"BassMonoFrequency", "120"}, std::pair{"DcFilter", "false"},
          std::pair{"PhaseInvertL", "false"}, std::pair{"PhaseInvertR", "false"}, std::pair{"Mute", "false"}})
        values << "<" << name << "><Manual Value=\"" << value << "\"/></" << name << ">";
    return "<StereoGain Id=\"12\"><On><Manual Value=\"true\"/></On><UserName Value=\"\"/>" + values + "</StereoGain>";
}

/** The round Replace button of a row, 45 before the text right (385), 30 across. */
juce::Rectangle<float> replaceButton (int row)
{
    return {340, rowMiddle (row) - 15.0f, 30, 30};
}
} // namespace

TEST_F (RowControlsOnScreen, AStandInsRowOffersReplaceThatAsksForOneOfTheUsersPlugIns)
{
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F") + unityUtility());
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Utility (Live device, loaded") > 0; })) << log();
    window.hover ({200, 700});
    // The pointer may have come from the row: its Replace fades out after the hover leaves.
    const auto rows = grabWhen (window, "row-controls-8-stand-in",
                                [] (const Grab& g)
                                {
                                    return g.pixelsNear (rowName (1), ink, 60) > 40 &&
                                           g.pixelsOtherThan (replaceButton (1).reduced (4), background, 40) == 0;
                                });
    ASSERT_GT (rows.pixelsNear (rowName (1), ink, 60), 40) << "no stand-in row";
    EXPECT_EQ (rows.pixelsOtherThan (replaceButton (1).reduced (4), background, 40), 0)
        << "Replace shows before the pointer comes to its row";

    // On the row its Replace shows; a click asks which of the user's plug-ins takes its place.
    window.hover ({200, rowMiddle (1)});
    const auto shown =
        grabWhen (window, "row-controls-9-replace-shows",
                  [] (const Grab& g) { return g.pixelsOtherThan (replaceButton (1).reduced (4), background, 40) > 8; });
    ASSERT_GT (shown.pixelsOtherThan (replaceButton (1).reduced (4), background, 40), 8) << "no Replace on the row";
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
    {
        window.click (replaceButton (1).getCentre());
        asked = waitFor (
            [&]
            {
                const auto focused = focusedWindow();
                return focused.isNotEmpty() && focused != window.id;
            },
            5000);
    }
    tool ({"import", "-window", "root",
           grabFolder().getChildFile ("row-controls-10-replace-asks.png").getFullPathName()});
    EXPECT_TRUE (asked) << "Replace opened no choice\n" << log();
    tool ({"xdotool", "key", "Escape"});
    EXPECT_TRUE (waitFor ([&] { return focusedWindow() == window.id || focusedWindow().isEmpty(); }, 10000));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
