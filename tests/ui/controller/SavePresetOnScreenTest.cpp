// The running program on a display of the case's own, worked from outside as a person works it:
// Live arms "Vocal", whose chain plays Test Gain; the add row's "Save as preset" asks for the
// preset's name and then for the track names it is for, and the presets library keeps it.

#include "model/PresetLibrary.h"
#include "tests/road/RoadFixture.h"
#include "tests/userroad/UserRoadScreen.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff);

/** The plug-ins tab in the narrow window: the first row from y 392, 40 high, its name from x 57;
    the add row under it with its "+" at the text left and "Save as preset" ending at the text
    right (385), both 30 high around the row's middle. */
const juce::Rectangle<float> firstRowName (57, 402, 160, 20);
const juce::Rectangle<float> addButton (19, 437, 30, 30);
const juce::Rectangle<float> saveButtonEnd (330, 438, 55, 29);
const juce::Point<float> saveButtonPoint (352, 452);

bool saveButtonShows (const Grab& grab)
{
    return grab.pixelsOtherThan (saveButtonEnd, background, 40) > 60;
}

struct SavePresetOnScreen : test::road::RoadTest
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

    /** Waits for a window other than the face's to take the keyboard focus: a prompt opened. */
    static bool promptOpens (const FaceWindow& window, int ms)
    {
        return waitFor (
            [&]
            {
                const auto focused = focusedWindow();
                return focused.isNotEmpty() && focused != window.id;
            },
            ms);
    }

    juce::File presetFolder() const { return home.dataFolder().getChildFile (PresetLibrary::folderName); }

    /** The presets kept on disk, each file's JSON, the order file left out. */
    std::vector<juce::var> savedPresets() const
    {
        std::vector<juce::var> found;
        for (const auto& file :
             presetFolder().findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json"))
            if (file.getFileName() != PresetLibrary::orderFileName)
                found.push_back (juce::JSON::parse (file));
        return found;
    }
};
} // namespace

TEST_F (SavePresetOnScreen, TheAddRowsSaveButtonKeepsThePlayingChainAsAPresetForTheTrack)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_TRUE (savedPresets().empty());

    // The track's plug-in is the first row; the add row under it offers "Save as preset".
    const auto before = grabWhen (window, "save-preset-1-chain",
                                  [] (const Grab& g)
                                  {
                                      return g.pixelsNear (firstRowName, ink, 60) > 40 &&
                                             g.pixelsOtherThan (addButton, background, 40) > 20 && saveButtonShows (g);
                                  });
    ASSERT_GT (before.pixelsNear (firstRowName, ink, 60), 40) << "no plug-in row\n" << log();
    ASSERT_TRUE (saveButtonShows (before)) << "no Save as preset on the add row\n" << log();

    // The click asks for the preset's name, the track's name filled in. A busy machine's program
    // sometimes misses a click that comes as the face is laid out anew: a person clicks again.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
    {
        window.click (saveButtonPoint);
        asked = promptOpens (window, 5000);
        if (!asked)
            std::cout << "[ save preset ] no prompt after click " << attempt + 1 << "; clicking again" << std::endl;
    }
    ASSERT_TRUE (asked) << "the save button asked for no name\n" << log();
    juce::Thread::sleep (300);
    tool ({"import", "-window", "root", grabFolder().getChildFile ("save-preset-2-name.png").getFullPathName()});
    tool ({"xdotool", "key", "Return"});

    // The library keeps the chain under the track's name.
    ASSERT_TRUE (waitFor ([&] { return savedPresets().size() == 1; }, 20000))
        << presetFolder().getFullPathName() << "\n"
        << log();
    const auto saved = savedPresets().front();
    EXPECT_EQ (saved["name"].toString(), "Vocal");
    ASSERT_TRUE (saved["plugins"].isArray());
    EXPECT_EQ (saved["plugins"].size(), 1);

    // Then it asks which tracks it is for, the track's name in lower case filled in.
    ASSERT_TRUE (promptOpens (window, 20000)) << "no question for the track names\n" << log();
    juce::Thread::sleep (300);
    tool ({"import", "-window", "root", grabFolder().getChildFile ("save-preset-3-words.png").getFullPathName()});
    tool ({"xdotool", "key", "Return"});
    const auto words = [&]
    {
        const auto all = savedPresets();
        return all.size() == 1 ? juce::JSON::toString (all.front()["nameWords"], true) : juce::String();
    };
    EXPECT_TRUE (waitFor ([&] { return words().contains ("vocal"); }, 20000)) << words();

    EXPECT_TRUE (waitFor ([&] { return focusedWindow() == window.id || focusedWindow().isEmpty(); }, 10000));
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
