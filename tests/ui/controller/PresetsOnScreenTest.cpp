#include "tests/session/InstalledClasses.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/userroad/UserRoadScreen.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;

namespace
{
const juce::Colour background (0xff060606);

/** The settings page as it opens with an interface known: its Presets row under "Sound". */
const juce::Point<float> presetsRow (200, 572);
/** The presets page: the first preset's row with its menu button at the right. */
const juce::Point<float> firstPreset (100, 118);
const juce::Rectangle<float> firstMenuButton (355, 103, 30, 30);
/** One preset's page: its "Default preset" row, third under the name and the name words, each
    with its sentence under it; the start of "Name" (left of where the presets page puts a
    preset's name) and the top of the sentence under it ("Click to rename it."). */
const juce::Point<float> defaultRow (200, 230);
const juce::Rectangle<float> defaultRowText (19, 222, 120, 16);
const juce::Rectangle<float> nameRowText (19, 110, 30, 16);
const juce::Rectangle<float> underName (19, 128, 120, 10);
/** Its first plug-in's row, under those three and the "Plug-ins" heading. */
const juce::Point<float> pluginRow (100, 327);
const juce::Rectangle<float> pluginRowText (52, 319, 100, 16);
/** That row's words, right-aligned before its remove button, and the room between them and its
    name that a Try again beside the words would take. */
const juce::Rectangle<float> pluginWords (226, 314, 74, 26);
const juce::Rectangle<float> besidePluginName (120, 314, 104, 26);
/** The page header's Back button. */
const juce::Point<float> backButton (50, 74);

/** A preset made from the chain of an armed track that plays Test Gain, then the program on a
    display of the test's own with the simulated interface known, so its settings page has the
    Presets row. */
struct PresetsOnScreen : test::TestGainSession
{
    test::TemporaryHome home;
    test::TemporaryRegistry registry;
    PrivateDisplay display;

    void SetUp() override
    {
        test::TestGainSession::SetUp();
        if (!juce::File ("/usr/bin/xdotool").existsAsFile() || !juce::File ("/usr/bin/import").existsAsFile())
            GTEST_SKIP() << "needs xdotool and ImageMagick";
        ASSERT_TRUE (display.start (1280, 1024)) << display.failure();
        const auto host = ChildProgram::builtProgram ("tolven-test-host");
        ASSERT_EQ (test::runToEnd (host, {"--register", SIMULATED_INTERFACE_MODULE}, {}).first, 0);
    }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    /** The chain of an armed "Vocal" playing Test Gain at half its gain, kept as the preset
        "Vocal" in the program's data folder; its key. */
    juce::String vocalPresetInHome()
    {
        make();
        readChain->name = "Vocal";
        readChain->devices = {gainDevice (0.5f)};
        const auto vocal = test::armedTrack ("Vocal");
        session->setArmedTracks ({vocal});
        if (!waitUntilPlaying ("Vocal"))
            return {};
        const auto stem = session->addPreset (vocal.track, "Vocal", {"vox"});
        session.reset();
        const auto presets = home.dataFolder().getChildFile (PresetLibrary::folderName);
        return rig.folder.getChildFile (PresetLibrary::folderName).copyDirectoryTo (presets) ? stem : juce::String();
    }
};

/** What xwininfo says of the window with this title, found in the display's window tree (the
    title as the window names itself); empty when there is none. */
juce::String windowTitled (const juce::String& title)
{
    for (const auto& line : juce::StringArray::fromLines (tool ({"xwininfo", "-root", "-tree"})))
        if (line.contains ("\"" + title + "\":"))
            return tool ({"xwininfo", "-id", line.trim().upToFirstOccurrenceOf (" ", false, false)});
    return {};
}

int infoNumber (const juce::String& info, const char* label)
{
    return info.fromFirstOccurrenceOf (label, false, false)
        .upToFirstOccurrenceOf ("\n", false, false)
        .trim()
        .getIntValue();
}

} // namespace

TEST_F (PresetsOnScreen, ThePresetsRowOpensThePageAndAPresetSavedFromAChainIsOnIt)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    const auto stem = session->addPreset (vocal.track, "Vocal", {"vox"});
    ASSERT_TRUE (stem.isNotEmpty());
    session.reset();
    const auto presets = home.dataFolder().getChildFile (PresetLibrary::folderName);
    ASSERT_TRUE (rig.folder.getChildFile (PresetLibrary::folderName).copyDirectoryTo (presets));

    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto window = FaceWindow::find (halverin.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << log();
    window.settledGeometry();

    // The settings page with its Sound rows, then a click on Presets.
    const auto settings = grabWhen (window, "presets-01-settings",
                                    [] (const Grab& grab) {
                                        return grab.pixelsOtherThan ({19, 562, 80, 20}, background, 40) > 30;
                                    });
    ASSERT_GT (settings.pixelsOtherThan ({19, 562, 80, 20}, background, 40), 30) << "no Presets row" << log();
    EXPECT_EQ (settings.pixelsOtherThan (firstMenuButton, background, 40), 0);
    // A click the program was slow to answer (or missed) gets one more, said on the run's output
    // and in its test report.
    const auto clickFor =
        [&] (juce::Point<float> at, const juce::String& step, const std::function<bool (const Grab&)>& shows)
    { return clickUntilShows (window, at, step, shows); };

    // The presets page lists the saved preset with its menu button.
    const auto list =
        clickFor (presetsRow, "presets-02-list",
                  [] (const Grab& grab) { return grab.pixelsOtherThan (firstMenuButton, background, 40) > 20; });
    ASSERT_GT (list.pixelsOtherThan (firstMenuButton, background, 40), 20) << "the presets page didn't show";
    EXPECT_GT (list.pixelsOtherThan ({52, 110, 60, 16}, background, 40), 20) << "no preset's name";

    // Its row opens the preset's page; "Default preset" there makes it the default on disk.
    const auto page =
        clickFor (firstPreset, "presets-03-preset",
                  [] (const Grab& grab) { return grab.pixelsOtherThan (nameRowText, background, 40) > 30; });
    ASSERT_GT (page.pixelsOtherThan (nameRowText, background, 40), 30) << "the preset's page didn't show";
    ASSERT_GT (page.pixelsOtherThan (underName, background, 40), 15) << "nothing says what a click on Name does";
    EXPECT_GT (page.pixelsOtherThan (defaultRowText, background, 40), 30) << "no Default preset row under them";
    window.click (defaultRow);

    // One more click when the file showed nothing, said on the run's output and in its report.
    const auto order = presets.getChildFile (PresetLibrary::orderFileName);
    const auto isDefault = [&] { return juce::JSON::parse (order)["default"].toString() == stem; };
    if (!test::waitUntil (isDefault, 10000))
    {
        std::cout << "[  RETRY   ] the click on Default preset changed nothing within 10 s; clicking again"
                  << std::endl;
        RecordProperty ("clickRetried", "Default preset");
        window.click (defaultRow);
    }
    EXPECT_TRUE (test::waitUntil (isDefault, 10000)) << order.loadFileAsString();

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0) << log();
}

TEST_F (PresetsOnScreen, APresetsPlugInRowOpensThePlugInsWindow)
{
    if (!juce::File ("/usr/bin/xwininfo").existsAsFile())
        GTEST_SKIP() << "needs xwininfo";
    ASSERT_TRUE (vocalPresetInHome().isNotEmpty());

    // Installed where a user's VST3 plug-ins go, so the program's scan finds it.
    const auto built = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    const auto installed = home.home().getChildFile (".vst3").getChildFile (built.getFileName());
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (built.copyDirectoryTo (installed));

    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto window = FaceWindow::find (halverin.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << log();
    window.settledGeometry();
    grabWhen (window, {},
              [] (const Grab& grab) {
                  return grab.pixelsOtherThan ({19, 562, 80, 20}, background, 40) > 30;
              });

    clickUntilShows (window, presetsRow, "editor-01-list",
                     [] (const Grab& grab) { return grab.pixelsOtherThan (firstMenuButton, background, 40) > 20; });
    const auto page =
        clickUntilShows (window, firstPreset, "editor-02-preset",
                         [] (const Grab& grab) { return grab.pixelsOtherThan (pluginRowText, background, 40) > 30; });
    ASSERT_GT (page.pixelsOtherThan (pluginRowText, background, 40), 30) << "the preset's page shows no plug-in";

    // The plug-in's row opens its window once the preset's copy has loaded: clicked again until then.
    juce::String shown;
    for (int attempt = 0; attempt < 12 && shown.isEmpty(); ++attempt)
    {
        window.click (pluginRow);
        test::waitUntil ([&] { return (shown = windowTitled ("Halverin Test Gain")).isNotEmpty(); }, 5000);
    }
    ASSERT_TRUE (shown.isNotEmpty()) << "no window titled Halverin Test Gain\n"
                                     << tool ({"xwininfo", "-root", "-tree"}) << log();
    EXPECT_GE (infoNumber (shown, "Width:"), 320) << shown;
    tool ({"import", "-window", "root", grabFolder().getChildFile ("editor-03-window.png").getFullPathName()});

    // Back to the list, then back to the settings: the edit ends and the window of its copy goes.
    const auto list = clickUntilShows (window, backButton, "editor-04-list-again",
                                       [] (const Grab& grab)
                                       {
                                           return grab.pixelsOtherThan (firstMenuButton, background, 40) > 20 &&
                                                  grab.pixelsOtherThan (defaultRowText, background, 40) < 5;
                                       });
    ASSERT_GT (list.pixelsOtherThan (firstMenuButton, background, 40), 20) << "Back didn't show the presets page";
    const auto settings = clickUntilShows (window, backButton, "editor-05-settings",
                                           [] (const Grab& grab)
                                           {
                                               return grab.pixelsOtherThan (firstMenuButton, background, 40) == 0 &&
                                                      grab.pixelsOtherThan ({19, 562, 80, 20}, background, 40) > 30;
                                           });
    ASSERT_EQ (settings.pixelsOtherThan (firstMenuButton, background, 40), 0) << "Back didn't show the settings";
    EXPECT_TRUE (test::waitUntil ([] { return windowTitled ("Halverin Test Gain").isEmpty(); }, 10000))
        << "the plug-in's window outlived the preset's edit\n"
        << tool ({"xwininfo", "-root", "-tree"}) << log();

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0) << log();
}

// A preset holding a plug-in the installed list has whose bundle holds no code: its row on the
// preset's page says it didn't open, and offers no Try again, which loads only what the crash
// guard keeps out.
TEST_F (PresetsOnScreen, APresetsPlugInThatDidntOpenOffersNothingToTryAgain)
{
    InstalledVst3Class shaper;
    shaper.name = "Shaper";
    shaper.vendor = "Test";
    shaper.classId.words[0] = 0x0b0c0d0e;
    const auto bundle = home.home().getChildFile (".vst3").getChildFile ("Shaper.vst3");
    ASSERT_TRUE (bundle.getChildFile ("Contents/x86_64-linux").createDirectory());
    shaper.module = bundle.getFullPathName();
    ASSERT_TRUE (test::installClasses (home.dataFolder(), {shaper}));
    {
        PresetLibrary library (home.dataFolder(), false, false);
        PresetPlugin plugin;
        plugin.name = shaper.name;
        plugin.maker = shaper.vendor;
        plugin.id = classIdToHex (shaper.classId);
        plugin.module = shaper.module;
        ASSERT_TRUE (library.add ("Shaped", {plugin}, {}).isNotEmpty());
    }

    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto window = FaceWindow::find (halverin.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << log();
    window.settledGeometry();
    grabWhen (window, {},
              [] (const Grab& grab) {
                  return grab.pixelsOtherThan ({19, 562, 80, 20}, background, 40) > 30;
              });

    clickUntilShows (window, presetsRow, "shaper-01-list",
                     [] (const Grab& grab) { return grab.pixelsOtherThan (firstMenuButton, background, 40) > 20; });
    const auto page =
        clickUntilShows (window, firstPreset, "shaper-02-preset",
                         [] (const Grab& grab) { return grab.pixelsOtherThan (pluginRowText, background, 40) > 30; });
    ASSERT_GT (page.pixelsOtherThan (pluginRowText, background, 40), 30) << "the preset's page shows no plug-in";
    // Its words stand right-aligned before the row's remove button once the load was tried:
    // "Didn't open" alone. A Try again beside them would push them left, towards the name.
    const auto tried =
        grabWhen (window, "shaper-03-tried",
                  [] (const Grab& grab) { return grab.pixelsOtherThan (pluginWords, background, 40) > 30; });
    EXPECT_GT (tried.pixelsOtherThan (pluginWords, background, 40), 30) << "no words on the plug-in's row" << log();
    EXPECT_EQ (tried.pixelsOtherThan (besidePluginName, background, 40), 0)
        << "the row offers more than its words: a Try again that loads nothing";

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0) << log();
}
