// What the window says about the DAWs that run on the machine (the followed one not open, then
// open; other DAWs open while it isn't; the one DAW open followed by itself; a script put in place
// while its DAW ran or while it didn't) and about an output chosen that takes the input with it.
// Each made by its cause in a controller over a real session: the programs its process watch
// finds, the script folders in the private home, the settings page's device choice.

#include "tests/ui/controller/OpenDawsRig.h"
#include "ui/windowtexts/DawPage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorlin::tolven::test
{
namespace
{
using OpenDawFacts = OpenDaws;
using ScriptPutFacts = OpenDaws;
using InputSwitchFacts = OpenDaws;
using DriverUserFacts = OpenDaws;
using OldNameFacts = OpenDaws;
} // namespace

// Live followed and not running: the window says it isn't open. Once its program runs, it no
// longer says so.
TEST_F (OpenDawFacts, TheFollowedDawNotOpenAndThenOpen)
{
    start();
    look();
    EXPECT_FALSE (facts().dawRunning);
    EXPECT_TRUE (facts().dawNotRunning);
    const auto* notOpen = notice (10);
    ASSERT_NE (notOpen, nullptr) << noticeIds();
    EXPECT_EQ (notOpen->title, "Live isn't open");
    EXPECT_EQ (notOpen->text,
               "Live isn't open, so nothing plays here. Open Live, and HALVERIN follows the track you arm.");

    programs = {livePath};
    look();
    EXPECT_TRUE (facts().dawRunning);
    EXPECT_FALSE (facts().dawNotRunning);
    EXPECT_EQ (notice (10), nullptr) << noticeIds();
    EXPECT_TRUE (facts().otherDawIds.isEmpty());

    // Closed again: missing at two looks, it isn't open.
    programs.clear();
    look();
    EXPECT_FALSE (facts().dawRunning);
    EXPECT_TRUE (facts().dawNotRunning);
}

// Two other DAWs run while the followed Live doesn't: the window names both and lets the user
// choose, in a notice and in the walk.
TEST_F (OpenDawFacts, OtherDawsOpenWhileTheFollowedOneIsNot)
{
    programs = {reaperPath, bitwigPath};
    start();
    look();
    EXPECT_EQ (facts().otherDawIds, juce::StringArray ({"reaper", "bitwig"}));
    EXPECT_EQ (facts().otherDawNames, juce::StringArray ({"REAPER", "Bitwig Studio"}));
    EXPECT_TRUE (facts().followsNowName.isEmpty()) << "two DAWs open: HALVERIN doesn't pick one";
    const auto* others = notice (58);
    ASSERT_NE (others, nullptr) << noticeIds();
    EXPECT_EQ (others->text,
               "REAPER and Bitwig Studio are open, and HALVERIN follows Live. Choose the one you record in.");
    EXPECT_EQ (others->button, "Choose");
    bool stepShown = false;
    for (const auto& step : setUpSteps (facts()))
        if (step.id == SetUpStep::Id::ChooseDaw)
        {
            stepShown = true;
            EXPECT_EQ (step.title, "Choose the DAW you record in");
        }
    EXPECT_TRUE (stepShown);

    // Both close: nothing more to offer.
    programs.clear();
    look();
    EXPECT_TRUE (facts().otherDawIds.isEmpty());
    EXPECT_EQ (notice (58), nullptr) << noticeIds();
}

// Two other DAWs run: the notice's Choose, pressed on the window, opens the menu of the DAWs under
// the notice's button, and the DAW chosen there is followed.
TEST_F (OpenDawFacts, TheChooseButtonOfOtherDawsOpensTheirMenuUnderIt)
{
    programs = {reaperPath, bitwigPath};
    start();
    controller->showWindow (true);
    look();
    ASSERT_NE (notice (58), nullptr) << noticeIds();

    auto& face = controller->windowFace();
    // The card's own step to the next notice, until it shows this one.
    for (int i = 0; i < 8 && face.shownState().notice.id != 58; ++i)
        face.onMore();
    ASSERT_EQ (face.shownState().notice.id, 58);
    ASSERT_EQ (face.shownState().notice.button, "Choose");
    const auto button = face.zoneBounds ("notice");
    ASSERT_FALSE (button.isEmpty());

    auto* host = static_cast<FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (face.focusZoneNamed ("notice"));
    ASSERT_TRUE (face.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->menus > 0; }, 10000)) << "no menu opened";

    const auto scale = (float)controller->mainWindow().scaleInForce();
    const juce::Point<float> under ((float)juce::roundToInt (button.getX()),
                                    (float)(juce::roundToInt (button.getBottom() - face.panelHeaderHeight()) + 2));
    EXPECT_EQ (host->menuAt, under * scale);

    ASSERT_TRUE ((bool)host->menuChoice);
    host->menuChoice (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return follow->activeLink().dawId() == "bitwig"; }, 10000));
}

// The DAW menu stays open while the DAW it names quits and HALVERIN follows the one left by itself:
// the row chosen afterwards is still the user's choice of that DAW. It is followed, the news of
// the switch by itself goes, and the next looks don't take it back while that DAW stays closed.
TEST_F (OpenDawFacts, AFollowRowChosenAfterItsDawQuitStandsOverTheSwitchByItself)
{
    programs = {reaperPath, bitwigPath};
    start();
    controller->showWindow (true);
    look();
    ASSERT_NE (notice (58), nullptr) << noticeIds();

    auto* host = static_cast<FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_NE (host, nullptr);
    auto& face = controller->windowFace();
    for (int i = 0; i < 8 && face.shownState().notice.id != 58; ++i)
        face.onMore();
    ASSERT_EQ (face.shownState().notice.button, "Choose");
    ASSERT_TRUE (face.focusZoneNamed ("notice"));
    ASSERT_TRUE (face.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->menus > 0; }, 10000)) << "no menu opened";
    ASSERT_TRUE ((bool)host->menuChoice);
    const auto chooseBitwig = host->menuChoice;

    // Bitwig Studio quits under the open menu; REAPER, the one DAW left, is followed by itself.
    programs = {reaperPath};
    look();
    ASSERT_EQ (follow->activeLink().dawId(), "reaper");
    ASSERT_EQ (facts().followsNowName, "REAPER");

    chooseBitwig (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return follow->activeLink().dawId() == "bitwig"; }, 10000));
    EXPECT_TRUE (facts().followsNowName.isEmpty()) << "the switch by itself is no longer the news";

    for (int i = 0; i < 3; ++i)
        look();
    EXPECT_EQ (follow->activeLink().dawId(), "bitwig") << "the user's choice was taken back by itself";
    EXPECT_TRUE (facts().followsNowName.isEmpty());
}

// The one DAW open while the followed Live isn't: HALVERIN follows it by itself and says so on
// the set-up page REAPER's steps open on.
TEST_F (OpenDawFacts, TheOneDawOpenIsFollowedByItself)
{
    programs = {reaperPath};
    start();
    look();
    EXPECT_EQ (follow->activeLink().dawId(), "reaper");
    EXPECT_EQ (facts().followsNowName, "REAPER");
    EXPECT_EQ (controller->windowWords().page, 0) << "REAPER's link is still to set up";
    EXPECT_EQ (controller->windowWords().sentence, "HALVERIN follows REAPER, the DAW that's open. You do this once.");
    // Its notice, for when the page turns to the notices.
    const auto list = windowNotice (facts());
    const auto followed = std::find_if (list.begin(), list.end(), [] (const Notice& n) { return n.id == 59; });
    ASSERT_NE (followed, list.end());
    EXPECT_EQ (followed->text, "HALVERIN follows REAPER now, the DAW that's open.");

    // REAPER closes: the news goes with it.
    programs.clear();
    look();
    EXPECT_TRUE (facts().followsNowName.isEmpty());
    EXPECT_EQ (controller->windowWords().sentence, "You do this once. After that you only arm a track in REAPER.");
}

// Live runs when HALVERIN's script goes into its folder: Live finds it only after a restart, and
// the walk says so until Live has closed.
TEST_F (ScriptPutFacts, LiveOpenWhenItsScriptWentInIsToldToRestart)
{
    liveScriptThere = false;
    programs = {livePath};
    start();
    look();
    EXPECT_FALSE (facts().liveScriptInstalled);
    EXPECT_FALSE (facts().dawOpenAtScriptPut);

    controller->scriptFolders().installLiveScript();
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return facts().liveScriptInstalled;
        },
        10000));
    EXPECT_TRUE (facts().dawOpenAtScriptPut);
    const auto restart = walkStep (SetUpStep::Id::LiveControlSurface);
    EXPECT_EQ (restart.title, "Restart Live");
    EXPECT_EQ (restart.text, "Live was open when HALVERIN's script went in, so Live finds it after a restart.");

    // Live closed: when it opens again it finds the script, so there's nothing to restart.
    programs.clear();
    look();
    EXPECT_FALSE (facts().dawOpenAtScriptPut);
    EXPECT_EQ (walkStep (SetUpStep::Id::LiveControlSurface).title, "Choose HALVERIN in Live");
}

// Bitwig Studio doesn't run at the first look, so HALVERIN puts its script in place at once and
// says where.
TEST_F (ScriptPutFacts, AScriptPutInPlaceIsSaid)
{
    start();
    look();
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return facts().scriptsPutText.isNotEmpty();
        },
        10000));
    EXPECT_TRUE (bitwigFolder.getChildFile ("Quorlin/HALVERIN.control.js").existsAsFile());
    const auto* put = notice (60);
    ASSERT_NE (put, nullptr) << noticeIds();
    EXPECT_EQ (put->text, "HALVERIN put its script in Bitwig Studio's Controller Scripts folder.");
    EXPECT_EQ (put->title, "Scripts installed");
}

// The computer's own microphone listens and its speakers play; the user chooses a USB interface
// as the output on the settings page. It listens to the interface's inputs too, and the window
// says so once, until the user has read it.
TEST_F (InputSwitchFacts, AnOutputChosenThatTakesTheInputWithItIsSaid)
{
    auto microphone = inputOnly ("MacBook Pro Microphone");
    microphone.kind = 1;
    auto speakers = outputOnly ("MacBook Pro Speakers", 1);
    *rig.list = {microphone, speakers, device ("Scarlett 2i2", 2)};
    start();
    session->chooseInterface ("MacBook Pro Microphone", "MacBook Pro Speakers");
    controller->refresh();
    ASSERT_TRUE (facts().chosenDevicesFound);

    controller->settingsActions().chooseSourceDevice (false, 2);
    controller->refresh();
    EXPECT_EQ (facts().outputNowDevice, "Scarlett 2i2");
    EXPECT_EQ (facts().inputBeforeDevice, "MacBook Pro Microphone");
    EXPECT_EQ (session->audioSetup().interface, "Scarlett 2i2");
    const auto* switched = notice (63);
    ASSERT_NE (switched, nullptr) << noticeIds();
    EXPECT_EQ (switched->text, "The Scarlett 2i2 is your output now, so HALVERIN listens to its inputs, not to the "
                               "MacBook Pro Microphone. To use another input, open Settings.");
    EXPECT_EQ (switched->title, "Input switched to the Scarlett 2i2");
    EXPECT_EQ (switched->button, "Got it");

    // Choosing the input by hand ends it.
    controller->settingsActions().chooseSourceDevice (true, 0);
    controller->refresh();
    EXPECT_TRUE (facts().outputNowDevice.isEmpty());
    EXPECT_EQ (notice (63), nullptr) << noticeIds();
}

// Quit asked while REAPER plays through HALVERIN's driver: REAPER would open it again at once, so
// HALVERIN stays open and says why. Once REAPER has let go, Quit quits.
TEST_F (DriverUserFacts, AQuitWhileADawPlaysThroughTheDriverIsHeld)
{
    auto babyface = device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    start();

    controller->controllerCommand (ui::TolvenController::quitCommand);
    EXPECT_EQ (quits, 0);
    EXPECT_EQ (facts().quitDriverUser, "REAPER");
    const auto* held = notice (62);
    ASSERT_NE (held, nullptr) << noticeIds();
    EXPECT_EQ (held->text, "REAPER plays through HALVERIN, so HALVERIN stays open: REAPER would open it again at "
                           "once. Quit REAPER first, or choose another audio device in REAPER. Then quit HALVERIN.");
    // REAPER holds the driver, so HALVERIN follows it, and REAPER's steps are still to do: the
    // reason stays in front of the walk, or Quit would seem to do nothing.
    EXPECT_EQ (controller->windowWords().page, 0);
    EXPECT_EQ (controller->windowWords().notices.front().id, 62) << "the answer to the Quit comes first";

    rig.list->front().heldBy.clear();
    controller->controllerCommand (ui::TolvenController::quitCommand);
    EXPECT_EQ (quits, 1);
}

// REAPER followed: the walk's audio device step is done once REAPER plays through HALVERIN's
// driver, and open while it doesn't.
TEST_F (DriverUserFacts, TheFollowedDawOnTheDriverIsDoneInTheWalk)
{
    link->id = "reaper";
    link->name = "REAPER";
    start();
    EXPECT_FALSE (facts().dawUsesDriver);
    auto step = walkStep (SetUpStep::Id::AudioDevice);
    EXPECT_FALSE (step.done);
    EXPECT_EQ (step.title, "Choose HALVERIN as the audio device");

    auto babyface = device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    session->refreshInterfaces();
    controller->refresh();
    EXPECT_TRUE (facts().dawUsesDriver);
    EXPECT_TRUE (facts().dawUsedDriverLately);
    EXPECT_TRUE (facts().processDawId.isEmpty()) << "the DAW on the driver is the one followed";
    step = walkStep (SetUpStep::Id::AudioDevice);
    EXPECT_TRUE (step.done);
    EXPECT_EQ (step.title, "REAPER plays through HALVERIN");
}

// REAPER plays through HALVERIN's driver and the user follows Bitwig Studio, which holds no
// interface: Bitwig didn't just let go of the driver. Followed again while REAPER lets go, REAPER
// did.
TEST_F (DriverUserFacts, AnotherDawFollowedHasNotJustLetGoOfTheDriver)
{
    link->id = "reaper";
    link->name = "REAPER";
    start();
    auto babyface = device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    session->refreshInterfaces();
    controller->refresh();
    ASSERT_TRUE (facts().dawUsesDriver);

    controller->followDaw ("bitwig");
    ASSERT_EQ (follow->activeLink().dawId(), "bitwig");
    EXPECT_FALSE (facts().dawUsesDriver);
    EXPECT_FALSE (facts().dawUsedDriverLately) << "the DAW followed now let go of nothing";

    controller->followDaw ("reaper");
    ASSERT_TRUE (facts().dawUsesDriver);
    babyface.heldBy.clear();
    *rig.list = {babyface};
    session->refreshInterfaces();
    controller->refresh();
    EXPECT_FALSE (facts().dawUsesDriver);
    EXPECT_TRUE (facts().dawUsedDriverLately) << "REAPER let go of the driver just now";
}

// Live's set-up still carries the earlier product's name, as the name move stored it in the
// window's settings: the window tells the user to choose HALVERIN in Live again, naming the old
// name it carried. It goes once Live has been told.
TEST_F (OldNameFacts, ADawSetUpUnderTheOldNameIsTold)
{
    windowSettings = "{\"setUpDone\": true, \"dawNamesToTell\": [\"live\"], \"dawNamesWereFenwix\": [\"live\"]}";
    programs = {livePath};
    start();
    look();
    EXPECT_TRUE (facts().dawNameToTell);
    EXPECT_EQ (facts().oldSetUpWord, "FENWIX");
    const auto* told = notice (56);
    ASSERT_NE (told, nullptr) << noticeIds();
    EXPECT_EQ (told->text, juce::String (juce::CharPointer_UTF8 (
                               "Live lists HALVERIN's script as HALVERIN now, no longer Quorlin FENWIX, so nothing "
                               "plays here yet. In Live, open Settings \xe2\x80\xba Tempo & MIDI and choose HALVERIN "
                               "as the Control Surface. Then, under Audio, set Audio Device to HALVERIN.")));
    EXPECT_EQ (told->button, "Got it");
}

// The earlier name that isn't the other product's is the product's own earlier one.
TEST_F (OldNameFacts, TheOwnEarlierNameIsToldAsSuch)
{
    windowSettings = "{\"setUpDone\": true, \"dawNamesToTell\": [\"live\"]}";
    programs = {livePath};
    start();
    look();
    EXPECT_EQ (facts().oldSetUpWord, "TOLVEN");
    const auto* told = notice (56);
    ASSERT_NE (told, nullptr) << noticeIds();
    EXPECT_TRUE (told->text.startsWith ("Live lists HALVERIN's script as HALVERIN now, no longer Quorlin TOLVEN, so "))
        << told->text;
}

// REAPER followed and playing a track, while a program that is no DAW holds the interface
// through the driver: the window takes it that REAPER plays through HALVERIN (it can't tell who
// that program plays for), so the audio device step is done.
TEST_F (DriverUserFacts, AnUnknownProgramOnTheDriverCountsAsTheDaw)
{
    link->id = "reaper";
    link->name = "REAPER";
    auto babyface = device ("Babyface");
    babyface.heldBy = "Audacity.exe";
    *rig.list = {babyface};
    start();
    rig.chains.load ("Vocal");
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    controller->refresh();

    EXPECT_TRUE (facts().engineRunning);
    EXPECT_FALSE (facts().viaDriver) << "the simulated interface, not the driver, plays";
    EXPECT_TRUE (facts().deviceInUseElsewhere);
    EXPECT_TRUE (facts().processDawId.isEmpty());
    EXPECT_FALSE (facts().dawUsesDriver);
    EXPECT_TRUE (facts().usedByUnknownProgram);
    const auto step = walkStep (SetUpStep::Id::AudioDevice);
    EXPECT_TRUE (step.done);
    EXPECT_EQ (step.title, "REAPER plays through HALVERIN");

    // Once that program lets go, nothing says REAPER does.
    rig.list->front().heldBy.clear();
    session->refreshInterfaces();
    controller->refresh();
    EXPECT_FALSE (facts().usedByUnknownProgram);
    EXPECT_FALSE (walkStep (SetUpStep::Id::AudioDevice).done);
}

// REAPER plays through HALVERIN's driver and doesn't answer yet: the page's audio device steps
// are done, the script's are still to do. "Show the steps" opens the page on the first step still
// to do, as its sentence says ("The steps show what is left"), not on a step done before it.
TEST_F (DriverUserFacts, ShowTheStepsOpensTheDawPageAtItsFirstStepStillToDo)
{
    link->id = "reaper";
    link->name = "REAPER";
    auto babyface = device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    start();
    session->refreshInterfaces();
    controller->refresh();
    ASSERT_TRUE (facts().dawUsesDriver);

    const auto steps = dawPageStepList (controller->dawScriptStatus ("reaper"));
    const auto open = std::find_if (steps.begin(), steps.end(), [] (const auto& s) { return !s.done; });
    ASSERT_FALSE (steps.empty());
    ASSERT_TRUE (steps.front().done);
    ASSERT_NE (open, steps.end());

    Notice notice;
    notice.id = 11;
    notice.text = "REAPER isn't connected to HALVERIN yet.";
    notice.action = 7;
    notice.button = "Show the steps";
    controller->buttons().noticeButton (notice);

    ASSERT_EQ (controller->pages().openPageNumber(), 3);
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, open->key);
    const auto& page = controller->windowFace().shownPage();
    ASSERT_TRUE (page.has_value());
    EXPECT_EQ (page->walkStep, (int)(open - steps.begin()));
}

} // namespace quorlin::tolven::test
