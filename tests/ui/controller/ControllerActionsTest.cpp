/*
 * Presses the controller's buttons, rows and menus through the callbacks its window face and tray
 * would call, then checks what changed in the session, the follower, the settings files and the
 * log. ActionsRig builds these in a private home and records menus, file dialogs, tray and window
 * host instead of showing them, so a test decides when and how each question is answered.
 * UpdatesRig adds a local release server and an updater to that rig. Objects are made in the order
 * session, follower, controller and go in reverse, because each refers to the earlier ones. Much
 * of the work ends later, on the message loop or the settings writer, so tests wait for a state
 * before reading it.
 */
#include "app/SupportReport.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/WithinTime.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/controller/LocalRelease.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "updates/SignatureChecks.h"
#include "updates/UpdateConfig.h"
#include "updates/UpdateWords.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::tolven;
using quorlin::platform::TolvenMenuItem;

namespace
{
// Builds a device whose channel counts decide its role: 2 and 0 is a microphone, 0 and 2 a pair of
// headphones, 2 and 2 an interface that plays both ways. Channel names count from 1, while the
// session's input and output settings count from 0.
DeviceInfo device (const juce::String& name, int inputs, int outputs)
{
    DeviceInfo info;
    info.name = name;
    for (int i = 0; i < inputs; ++i)
        info.inputNames.add ("In " + juce::String (i + 1));
    for (int i = 0; i < outputs; ++i)
        info.outputNames.add ("Out " + juce::String (i + 1));
    info.sampleRate = 48000.0;
    info.hasDriver = true;
    return info;
}

// Makes the row a click hands to the controller. It has no title, so what the click does rests on
// the id and the choices; a switch such as row 22 needs no choices at all. Each choice is its
// text, whether it is ticked, and the value to apply.
SettingRow settingRow (int kind, std::vector<SettingChoice> choices = {}, const juce::String& button = {})
{
    SettingRow row;
    row.id = kind;
    row.button = button;
    row.choices = std::move (choices);
    return row;
}

/** A controller over a real session and follower in a private home, with its menus, file
    dialogs, window host and tray answered by the test. */
struct ActionsRig : ::testing::Test
{
    // Must stay declared above windowFile, whose initialiser asks it for the data folder. The home
    // lasts for the whole test, so files written before a TearDown are still there at the next
    // start.
    test::TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    // The controller's clock, moved by hand. Timers still fire on the real message loop, so a test
    // that waits for a delay has to move this and run the loop too.
    double clockMs = 0.0;
    int refreshes = 0; // the microphone is asked on every refresh
    MicrophoneAccess microphone = MicrophoneAccess::allowed;
    // Like tray below, a borrowed pointer: the controller receives the owning one. It is null
    // until the controller asks for a host, and must not be used once the controller is gone.
    test::FakeWindowHost* host = nullptr;
    test::FakeStatusItem* tray = nullptr;
    // Rows of the last menu shown. They stay after the answer, so a test that expects no menu
    // clears them first or compares menusShown.
    std::vector<TolvenMenuItem> menuRows;
    // The open menu's answer, kept until a test calls it. That gap lets a test unplug a device, or
    // destroy the controller, while the menu is still open.
    std::function<void (int)> menuAnswer;
    // TearDown doesn't set this back, so tests that start the rig several times compare it with
    // the count taken just before the click.
    int menusShown = 0;
    juce::String fileTitle, filePattern;
    juce::File fileStart;
    std::function<void (const juce::File&)> fileAnswer;
    int filesAsked = 0;
    // The follower refers to the session, and the controller to both. Declared in this order they
    // are also destroyed in the right one.
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    test::CapturedLog log;

    // Gives the hooks by value, so a test can replace or empty single ones before it passes the
    // setup to start. The lambdas hold this rig and write what they are given into its fields.
    ui::TolvenController::Setup rigSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.clock = [this] { return clockMs; };
        setup.microphoneAccess = [this]
        {
            ++refreshes;
            return microphone;
        };
        setup.screenArea = [] { return juce::Rectangle<double> (0, 0, 1280, 1024); };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost =
            [this] (int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
        {
            auto made = std::make_unique<test::FakeWindowHost> (width, height, keepOnTop, std::move (callbacks),
                                                                juce::Rectangle<double> (0, 0, 1280, 1024));
            // Taken before the move below, after which made is null.
            host = made.get();
            return std::unique_ptr<quorlin::platform::TolvenWindowHost> (std::move (made));
        };
        setup.makeStatusItem = [this] (std::function<void (int)> command)
        {
            auto made = std::make_unique<test::FakeStatusItem> (std::move (command));
            tray = made.get();
            return std::unique_ptr<quorlin::platform::TolvenStatusItem> (std::move (made));
        };
        // Only records the menu and returns, as if the user hadn't picked yet; the test picks by
        // calling menuAnswer with a row's id.
        setup.showMenu = [this] (std::vector<TolvenMenuItem> rows, std::function<void (int)> answer)
        {
            menuRows = std::move (rows);
            menuAnswer = std::move (answer);
            ++menusShown;
        };
        // The start folder and the pattern are not kept here; tests read those from the
        // controller's projectQuestion().
        setup.askForFile = [this] (const juce::String& title, const juce::File&, const juce::String&,
                                   std::function<void (const juce::File&)> answer)
        {
            fileTitle = title;
            fileAnswer = std::move (answer);
            ++filesAsked;
        };
        return setup;
    }

    // Starts everything on the given setup. To start again within one test, call TearDown first:
    // assigning a new session destroys the old one while the old follower and controller still
    // refer to it.
    void start (ui::TolvenController::Setup setup, std::vector<DeviceInfo> devices = {})
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        // Set before the follower and the controller exist, so both find the devices from their
        // first look. An empty list leaves the session's own interfaces alone.
        if (!devices.empty())
            session->setInterfaces (std::move (devices));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
    }

    void start (std::vector<DeviceInfo> devices = {}) { start (rigSetup(), std::move (devices)); }

    // Runs after each test, and is also called by hand at the end of a case in the tests that
    // loop. Resetting an empty pointer does nothing, so the second call is harmless.
    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** The face's click on a row, answered with the menu row of this text. */
    void chooseInMenu (const SettingRow& row, const juce::String& text)
    {
        // The click makes the controller call showMenu, which fills menuRows and menuAnswer before
        // this returns; the loop below then looks for the text in those rows.
        controller->windowFace().onSettingClicked (row, {10, 10});
        for (const auto& item : menuRows)
            if (item.text == text.toStdString())
            {
                // Leaves the loop right after answering, because an answer that opens another menu
                // replaces menuRows while it is being walked.
                menuAnswer (item.id);
                return;
            }
        // Doesn't end the test: the checks after it still run, and then report the unchanged state
        // as well.
        ADD_FAILURE() << "no menu row " << text;
    }

    // The session's settings are written on the stores' writer: read them once it has written.
    juce::var savedSession() const
    {
        OwnStoreWriter::shared().waitForWrites();
        // A file that is missing or can't be parsed gives an empty var, which reads as false and
        // 0. An expected true or a non-zero number therefore also shows that the key was written.
        return juce::JSON::parse (home.dataFolder().getChildFile ("tolven-settings.json"));
    }

    // Read without waiting for the stores' writer, unlike savedSession: the tests count on this
    // file being written by the time the click's callback returns.
    juce::var savedWindow() const { return juce::JSON::parse (windowFile); }

    // A stand-in opener first on PATH writes down what it was handed, one line per argument.
    juce::String pathBefore;
    juce::File putOpenerFirstOnPath()
    {
        const auto bin = home.home().getChildFile ("bin");
        bin.createDirectory();
        const auto said = home.home().getChildFile ("opened.txt");
        const auto opener = bin.getChildFile ("xdg-open");
        // The quoted "$@" keeps an argument with spaces whole, so one line is one argument, and >>
        // collects the calls of several clicks in one file. Line ends are forced to \n because a
        // \r after /bin/sh would be read as part of the interpreter's name.
        opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                    said.getFullPathName() + "\"\n",
                                false, false, "\n");
        // Without the execute bit the search along PATH would pass over this file and go on to the
        // system's own opener.
        opener.setExecutePermission (true);
        pathBefore = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (bin.getFullPathName() + ":" + pathBefore).toRawUTF8(), 1);
        return said;
    }

    // Needs an earlier putOpenerFirstOnPath: before it pathBefore is empty, and so would PATH be.
    void restorePath() const { setenv ("PATH", pathBefore.toRawUTF8(), 1); }

    // The opener is a process of its own and may write after the click has returned, so this runs
    // the message loop until the lines are there. After 10 seconds it gives back what it has, and
    // the caller's comparison fails on the shorter list.
    static juce::StringArray linesOf (const juce::File& file, int count)
    {
        test::runMessageLoopUntil (
            [&] { return juce::StringArray::fromLines (file.loadFileAsString().trimEnd()).size() >= count; }, 10000);
        return juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    }
};
} // namespace

// Starts the rig anew for each case, picks one choice and checks both the running session and the
// written settings file.
TEST_F (ActionsRig, SettingsPageChoicesChangeTheSessionAndItsFile)
{
    // Duo and Box play both ways, Mic only listens, Phones only plays.
    const std::vector<DeviceInfo> devices{device ("Duo", 2, 2), device ("Mic", 2, 0), device ("Phones", 0, 2),
                                          device ("Box", 4, 4)};
    // One pick: the row's id, the value of the choice, and what must hold afterwards.
    struct Case
    {
        const char* what;
        int kind;
        int value;
        std::function<void (const TolvenSession&, const juce::var&)> check;
    };
    // How values are read depends on the row. On the device rows -2 turns the separate-devices
    // switch over. On the input row 1002 is a pair whose first channel is 2 counted from 0, so
    // channels 3 + 4, while a plain 2 is channel 3 alone. On the Interface row 3 is the device's
    // place in the whole list: Duo 0, Mic 1, Phones 2, Box 3. A buffer of 4096 ends as 256.
    const std::vector<Case> cases{
        {"separate devices from the Interface row", 0, -2,
         [] (const TolvenSession& s, const juce::var& file)
         {
             EXPECT_TRUE (s.settings().separateDevices);
             EXPECT_TRUE ((bool)file["separateDevices"]);
         }},
        {"one device again from the Input device row", 1, -2,
         [] (const TolvenSession& s, const juce::var& file)
         {
             EXPECT_FALSE (s.settings().separateDevices);
             EXPECT_FALSE ((bool)file["separateDevices"]);
         }},
        {"one device again from the Output device row", 2, -2,
         [] (const TolvenSession& s, const juce::var&) { EXPECT_FALSE (s.settings().separateDevices); }},
        {"a stereo pair from the third channel", 8, 1002,
         [] (const TolvenSession& s, const juce::var& file)
         {
             EXPECT_EQ (s.audioSetup().input, 2);
             EXPECT_TRUE (s.audioSetup().stereoInput);
             EXPECT_EQ ((int)file["input"], 2);
             EXPECT_TRUE ((bool)file["stereoInput"]);
         }},
        {"the third channel alone", 8, 2,
         [] (const TolvenSession& s, const juce::var& file)
         {
             EXPECT_EQ (s.audioSetup().input, 2);
             EXPECT_FALSE (s.audioSetup().stereoInput);
             EXPECT_FALSE ((bool)file["stereoInput"]);
         }},
        {"a buffer of 128", 4, 128,
         [] (const TolvenSession& s, const juce::var& file)
         {
             EXPECT_EQ (s.audioSetup().buffer, 128);
             EXPECT_EQ ((int)file["buffer"], 128);
         }},
        {"a buffer beyond the limit stays within it", 4, 4096,
         [] (const TolvenSession& s, const juce::var&) { EXPECT_EQ (s.audioSetup().buffer, 256); }},
        {"three headroom blocks", 17, 3,
         [] (const TolvenSession& s, const juce::var&) { EXPECT_EQ (s.audioSetup().queueBlocks, 3); }},
        {"the DAW's buffer", 18, 512,
         [] (const TolvenSession& s, const juce::var&) { EXPECT_EQ (s.audioSetup().dawBuffer, 512); }},
        {"the interface Box for both ways", 0, 3,
         [] (const TolvenSession& s, const juce::var&)
         {
             // Picking an interface by hand also ends the automatic choice, or the next change of
             // devices could override it.
             EXPECT_EQ (s.audioSetup().interface, "Box");
             EXPECT_FALSE (s.settings().interfaceAutomatic);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        start (devices);
        // The Input device and Output device rows can only switch separate devices off when they
        // are on. The Interface row's first case goes the other way, so it starts with them off.
        if (c.kind != 0)
            session->setSeparateDevices (true);
        // The wanted choice stands second, after one with the value 0, so a controller that mixed
        // up a choice's place and its value would set something else.
        chooseInMenu (settingRow (c.kind, {{"first", false, 0}, {"the one", false, c.value}}), "the one");
        c.check (*session, savedSession());
        TearDown();
    }
}

// Choosing the automatic entry must only turn the automatic flag on. Its value of -1 is no
// channel, so the output set before has to stay as it was.
TEST_F (ActionsRig, TheAutomaticOutputsEntryChangesNothingElse)
{
    start ({device ("Duo", 2, 4)});
    auto choice = session->audioSetup();
    // The third output counted from 0, which the device's four outputs allow; being different from
    // 0, it would show if the entry reset the output.
    choice.output = 2;
    session->applyInterfaceChoice (choice);
    session->setOutputAutomatic (false);
    // Taken after both changes above, so the comparison at the end sees only what the menu did.
    const auto before = session->audioSetup();

    chooseInMenu (settingRow (3, {{"Same as Live", false, -1}, {"1 + 2", true, 0}}), "Same as Live");

    EXPECT_TRUE (session->settings().outputAutomatic);
    EXPECT_TRUE ((bool)savedSession()["outputAutomatic"]);
    const auto after = session->audioSetup();
    EXPECT_EQ (after.interface, before.interface);
    EXPECT_EQ (after.output, before.output);
    EXPECT_EQ (after.buffer, before.buffer);
    EXPECT_EQ (after.input, before.input);
}

// With one device for both ways, choosing an input device that also has outputs moves the whole
// interface to it and logs the move. With separate devices the same pick sets the input device
// only.
TEST_F (ActionsRig, AnInputDeviceWithOutputsTakesTheOutputUnlessDevicesAreSeparate)
{
    for (const bool separate : {false, true})
    {
        SCOPED_TRACE (separate ? "separate devices" : "one device");
        start ({device ("Duo", 2, 2), device ("Box", 4, 4)});
        controller->chooseInterfaceByIndex (0);
        ASSERT_EQ (session->audioSetup().interface, "Duo");
        if (separate)
            session->setSeparateDevices (true);
        // Empties the log, so that a line found later comes from the menu's choice and not from
        // the start.
        log.take();

        chooseInMenu (settingRow (1, {{"Duo", true, 0}, {"Box", false, 1}}), "Box");

        const auto moved = log.starting ("HALVERIN: Box chosen for the input");
        if (separate)
        {
            EXPECT_EQ (session->audioSetup().interface, "Duo");
            EXPECT_EQ (session->audioSetup().inputDevice, "Box");
            EXPECT_TRUE (moved.isEmpty());
        }
        else
        {
            EXPECT_EQ (session->audioSetup().interface, "Box");
            EXPECT_EQ (moved, juce::StringArray ("HALVERIN: Box chosen for the input, so it plays through it too (was "
                                                 "Duo)"));
        }
        TearDown();
    }
}

// Row ids count from 1, and 0 stands for a menu closed without a choice. An answer outside the
// rows, or one that comes after the controller is destroyed, must change nothing.
TEST_F (ActionsRig, MenusOutOfRangeOrAfterTheControllerWentDoNothing)
{
    start ({device ("Duo", 2, 2)});
    const auto before = session->audioSetup();

    // A single choice, so the only row that can be answered is 1: the 2 below is one past the end.
    controller->windowFace().onSettingClicked (settingRow (4, {{"128", false, 128}}), {});
    menuAnswer (2);
    menuAnswer (0);
    EXPECT_EQ (session->audioSetup().buffer, before.buffer);

    controller->windowFace().onSettingClicked (settingRow (4, {{"128", false, 128}}), {});
    // The menu is still open here. The answer held by the rig outlives the controller, so it has
    // to notice that the controller is gone before it touches it.
    controller.reset();
    menuAnswer (1);
    // The session outlives the controller, so it can still be asked whether the valid row 1 got
    // through.
    EXPECT_FALSE (session->settings().audio.buffer == 128);
}

// Opening the settings page asks for a device scan a little later, and a second opening before
// that scan joins the first one's.
TEST_F (ActionsRig, TwoOpeningsWithin40MsGiveOneScan)
{
    start ({device ("Duo", 2, 2)});
    controller->openSettings();
    // Only 20 ms on the controller's clock, so the first opening's scan is still due when the page
    // is opened again.
    clockMs += 20;
    controller->openSettings();
    clockMs += 100;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller->settingsActions().deviceScans() > 0; }));
    // The wait above ends at the first scan; this gives a second one time to show itself before
    // the count is checked.
    test::runMessageLoopFor (60);
    EXPECT_EQ (controller->settingsActions().deviceScans(), 1);

    // Closed before its time, the page asks for no scan.
    controller->settingsActions().scanDevicesAfterFirstFrame();
    // The page is open, so this press closes it, and the scan asked for just above must be dropped
    // although its time then passes.
    controller->windowFace().onSettings();
    clockMs += 100;
    test::runMessageLoopFor (60);
    EXPECT_EQ (controller->settingsActions().deviceScans(), 1);
}

// Clicks the window's switches by row id. Switching tips off keeps the list of tips already seen;
// switching them on again empties it, so every tip can be shown once more.
TEST_F (ActionsRig, WindowSwitchesAreSavedAndTipsComeBackWhenSwitchedOnAgain)
{
    start();
    // Puts one tip away first, so there is something in the list for the switch to keep and then
    // clear.
    controller->buttons().noticeButton (
        []
        {
            Notice tip;
            tip.id = 65;
            tip.action = 6;
            tip.tip = "tip-mute";
            return tip;
        }());
    ASSERT_EQ (controller->windowSettings().tipsSeen, juce::StringArray ("tip-mute"));

    auto& face = controller->windowFace();
    face.onSettingClicked (settingRow (22), {});
    EXPECT_FALSE (controller->windowSettings().tipsOn);
    EXPECT_EQ (controller->windowSettings().tipsSeen.size(), 1);
    face.onSettingClicked (settingRow (22), {});
    EXPECT_TRUE (controller->windowSettings().tipsOn);
    EXPECT_TRUE (controller->windowSettings().tipsSeen.isEmpty());
    EXPECT_FALSE (controller->windowSettings().muteToldDone);
    EXPECT_EQ (savedWindow()["tipsSeen"].size(), 0);

    face.onSettingClicked (settingRow (19), {});
    EXPECT_TRUE ((bool)savedWindow()["stripTuner"]);

    face.onSettingClicked (settingRow (20), {});
    EXPECT_FALSE (controller->windowSettings().explanationsOn);

    // Read before the click and compared after it, so the check holds whichever way the switch
    // stands at the start.
    const bool following = session->followTrackPlugins();
    face.onSettingClicked (settingRow (9), {});
    EXPECT_NE (session->followTrackPlugins(), following);

    const bool instruments = session->playInstrumentTracks();
    face.onSettingClicked (settingRow (24), {});
    EXPECT_NE (session->playInstrumentTracks(), instruments);
    EXPECT_EQ ((bool)savedSession()["playInstrumentTracks"], !instruments);
}

// With no tray icon, a hidden taskbar button would leave the user neither of the two to reach the
// window by, so the row must be refused.
TEST_F (ActionsRig, WithoutATrayTheTaskbarButtonNeverHides)
{
    auto setup = rigSetup();
    // An empty hook stands for a system that has no tray to offer.
    setup.makeStatusItem = nullptr;
    std::vector<int> shown;
    setup.dockIcon = [&shown] (int show) { shown.push_back (show); };
    start (std::move (setup));

    controller->windowFace().onSettingClicked (settingRow (12), {});
    // The hook wasn't even called: the controller refuses before it touches the taskbar, rather
    // than hiding the button and bringing it back.
    EXPECT_TRUE (shown.empty());
    EXPECT_FALSE (controller->windowSettings().dockHidden);
}

// Checks that each address arrives as a single argument, so nothing in it is split or read by a
// shell.
TEST_F (ActionsRig, HelpAndTheDownloadPageReachTheSystemsOpenerAsOneArgumentEach)
{
    const auto said = putOpenerFirstOnPath();
    start();

    chooseInMenu (settingRow (23), "Open the help page");
    // Each click waits for its own line before the next one. The openers are separate processes,
    // and without the wait their lines could land in either order.
    auto lines = linesOf (said, 1);
    chooseInMenu (settingRow (23), "Write to support@quorlin.audio");
    lines = linesOf (said, 2);
    Notice page;
    page.action = 27;
    controller->windowFace().onNotice (page);
    lines = linesOf (said, 3);
    // Put back before the first ASSERT, which would leave the test with PATH still changed, and
    // before python3 is looked up.
    restorePath();

    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "https://quorlin.audio/halverin/help");
    EXPECT_EQ (lines[1], "mailto:support@quorlin.audio");
    EXPECT_TRUE (lines[2].startsWith ("https://"));

    // The mail address in the form mail programs read.
    juce::ChildProcess python;
    // Reads the address with Python's URL parser: the mailbox must be the path, with no host and
    // no query. The address goes in as an argument, so it needs no quoting inside the script.
    ASSERT_TRUE (python.start (juce::StringArray{"python3", "-c",
                                                 "import sys, urllib.parse as p; u = p.urlparse(sys.argv[1]); "
                                                 "print(u.scheme, u.path, u.netloc == '' and u.query == '')",
                                                 lines[1]}));
    EXPECT_EQ (python.readAllProcessOutput().trim(), "mailto support@quorlin.audio True");
}

// Reads the clipboard back with another program, as a paste would, and counts the files before and
// after to show that the report never went through one.
TEST_F (ActionsRig, TheSupportReportGoesToTheClipboardAndLeavesNoFile)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";
    if (!juce::File ("/usr/bin/xclip").existsAsFile())
        GTEST_SKIP() << "needs xclip";

    start();
    // A temporary folder of the test's own: the shared one changes under other tests.
    const auto temporary = home.home().getChildFile ("tmp");
    temporary.createDirectory();
    const juce::String tmpBefore = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    // What the start asked the stores' writer for is in the data folder before it is counted.
    OwnStoreWriter::shared().waitForWrites();
    // The count for the last check. It is taken after the writer has finished, so a file still on
    // its way from the start can't be mistaken for one left by the report.
    const auto dataBefore = home.dataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();
    log.take();

    controller->windowFace().onSettingClicked (settingRow (25), {});
    // Built after the click from the same facts, so it can differ from the copied text in its
    // clock line only.
    const auto expected = supportReportText (session->statusFacts());

    // xclip waits for this program's answer, which the message loop gives: it writes to a file
    // so that nothing here blocks on its output.
    const auto pasted = home.home().getChildFile ("pasted.txt");
    juce::ChildProcess xclip;
    // The target path goes in as $0 of the small script, so any character in it is handled by the
    // quotes there.
    ASSERT_TRUE (xclip.start (
        juce::StringArray{"/bin/sh", "-c", "xclip -o -selection clipboard > \"$0\"", pasted.getFullPathName()}));
    // A plain wait for the process would block both sides: this program owns the clipboard and can
    // answer xclip only while its message loop runs.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !xclip.isRunning(); }, 20000));
    EXPECT_EQ (xclip.getExitCode(), 0u);

    // The two were written a moment apart: their clock lines may name different seconds.
    const auto withoutClock = [] (const juce::String& report)
    {
        juce::StringArray kept;
        for (const auto& line : juce::StringArray::fromLines (report))
            if (!line.startsWith ("Written: "))
                kept.add (line);
        return kept.joinIntoString ("\n");
    };
    // The comparison below drops the clock line, so its presence is checked here on its own.
    EXPECT_TRUE (pasted.loadFileAsString().contains ("\nWritten: "));
    EXPECT_EQ (withoutClock (pasted.loadFileAsString()), withoutClock (expected));
    EXPECT_TRUE (controller->settingsActions().supportReportCopied());
    // The log counts UTF-8 bytes, not characters. The two texts may name different seconds, and
    // the check relies on their clock lines being equally long.
    EXPECT_EQ (log.starting ("TOLVEN: support report copied"),
               juce::StringArray ("TOLVEN: support report copied to the clipboard (" +
                                  juce::String ((juce::int64)expected.getNumBytesAsUTF8()) + " bytes)"));
    // An empty value means it wasn't set before. Setting it to an empty text would not be the same
    // as taking it away.
    if (tmpBefore.isEmpty())
        unsetenv ("TMPDIR");
    else
        setenv ("TMPDIR", tmpBefore.toRawUTF8(), 1);
    EXPECT_TRUE (temporary.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (home.dataFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), dataBefore);
}

// Menu ids come from a device's place in the whole list, not from its place in the menu. Mic and
// Phones are left out because they don't play both ways, yet they keep their numbers: Duo at index
// 1 is row 2, Box at index 3 is row 4, and the entry after the four devices is 5.
TEST_F (ActionsRig, TheInterfaceMenuKeepsEveryDevicesPlace)
{
    start ({device ("Mic", 2, 0), device ("Duo", 2, 2), device ("Phones", 0, 2), device ("Box", 4, 4)});

    controller->windowFace().onStepButton (SetUpStep::Id::Interface, {5, 5});
    ASSERT_EQ (menusShown, 1);

    std::vector<std::pair<std::string, int>> chosen;
    // Only rows with an id above 0 can be picked; the others, such as the note at the end, are
    // there to be read.
    for (const auto& row : menuRows)
        if (row.id > 0)
            chosen.emplace_back (row.text, row.id);
    const std::vector<std::pair<std::string, int>> expected{{"Duo", 2}, {"Box", 4}, {"Input and output separately", 5}};
    EXPECT_EQ (chosen, expected);
    EXPECT_EQ (menuRows.back().text, "By driver name: a Steinberg UR22 is Yamaha Steinberg USB ASIO");
    EXPECT_FALSE (menuRows.back().enabled);

    // Row 4 is index 3, which is Box. Counting only the two rows shown would find no such device.
    menuAnswer (4);
    EXPECT_EQ (session->audioSetup().interface, "Box");
    // An empty input device means that the interface is used for both ways.
    EXPECT_TRUE (session->audioSetup().inputDevice.isEmpty());

    controller->windowFace().onStepButton (SetUpStep::Id::Interface, {5, 5});
    menuAnswer (5);
    EXPECT_TRUE (session->settings().separateDevices);
    EXPECT_TRUE (controller->settingsOpen());
}

// The interface step's title says what its button does: "Choose your interface" while some device
// plays both ways opens the menu of those devices, whatever the separate-devices switch says;
// "Choose your input and output" (no such device) goes straight to separate devices in Settings.
TEST_F (ActionsRig, TheInterfaceStepsButtonDoesWhatItsTitleSays)
{
    const struct
    {
        const char* what;
        std::vector<DeviceInfo> devices;
        bool separateBefore;
        const char* title;
        bool menu;
    } cases[] = {
        {"only a mic and headphones",
         {device ("Mic", 2, 0), device ("Phones", 0, 2)},
         false,
         "Choose your input and output",
         false},
        {"an interface, separate devices on",
         {device ("Mic", 2, 0), device ("Duo", 2, 2)},
         true,
         "Choose your interface",
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        start (c.devices);
        session->setSeparateDevices (c.separateBefore);
        // The steps are built on refresh, so without this the face would still show those from
        // before the switch was changed.
        controller->refresh();
        auto& face = controller->windowFace();

        // Points into the state the face holds, so the title and button are read before the press
        // below, which may rebuild that state.
        const SetUpStep* shown = nullptr;
        for (const auto& step : face.shownState().steps)
            if (step.id == SetUpStep::Id::Interface)
                shown = &step;
        ASSERT_NE (shown, nullptr) << "the walk asks for the interface";
        EXPECT_EQ (shown->title, juce::String (c.title));
        EXPECT_EQ (shown->button, "Choose");

        const int menusBefore = menusShown;
        face.onStepButton (SetUpStep::Id::Interface, {5, 5});

        if (c.menu)
        {
            ASSERT_EQ (menusShown, menusBefore + 1);
            std::vector<std::string> devices;
            for (const auto& row : menuRows)
                if (row.id > 0)
                    devices.push_back (row.text);
            // The microphone is missing from the menu because it has no outputs, although separate
            // devices are on.
            EXPECT_EQ (devices, (std::vector<std::string>{"Duo", "Input and output separately"}));
            EXPECT_FALSE (face.isSettingsOpen());
        }
        else
        {
            EXPECT_EQ (menusShown, menusBefore) << "a menu with no device to choose";
            EXPECT_TRUE (session->settings().separateDevices);
            EXPECT_TRUE (controller->settingsOpen());
            EXPECT_TRUE (face.isSettingsOpen());
        }
        TearDown();
    }
}

// An interface plugged in or out while a device menu is open moves the others in the list: the
// row the user picks still chooses the device it named, and none when that device is gone.
TEST_F (ActionsRig, ADeviceMenuChoosesTheDeviceItsRowNamedWhenTheListChangesUnderIt)
{
    const std::vector<DeviceInfo> before{device ("Duo", 2, 2), device ("Box", 2, 2), device ("Quad", 4, 4)};
    const struct
    {
        const char* change;
        std::vector<DeviceInfo> now;
        const char* chosen; // empty: nothing is chosen
    } changes[] = {
        {"one plugged in ahead of it", {device ("Desk", 2, 2), before[0], before[1], before[2]}, "Duo"},
        {"it unplugged", {before[1], before[2]}, ""},
    };
    const struct
    {
        const char* menu;
        std::function<void()> open;
    } menus[] = {
        {"the set-up step's menu",
         [&] { controller->windowFace().onStepButton (SetUpStep::Id::Interface, {5, 5}); }},
        {"the settings page's Interface row",
         [&]
         {
             // The row is taken from the page itself, not made by settingRow, so its choices are
             // the ones a user would be offered. The refresh fills the page first.
             controller->openSettings();
             controller->refresh();
             for (const auto& shown : controller->windowFace().shownSettings())
                 if (shown.setting.id == 0 && shown.setting.title == "Interface")
                 {
                     controller->windowFace().onSettingClicked (shown.setting, {10, 10});
                     return;
                 }
         }},
    };

    for (const auto& menu : menus)
        for (const auto& change : changes)
        {
            SCOPED_TRACE (std::string (menu.menu) + ", " + change.change);
            start (before);
            const int shownBefore = menusShown;
            menu.open();
            ASSERT_EQ (menusShown, shownBefore + 1);
            // Found by its text, since the two menus need not number their rows alike. 0 means not
            // found, as pickable rows start at 1.
            int duo = 0;
            for (const auto& row : menuRows)
                if (row.text == "Duo")
                    duo = row.id;
            ASSERT_GT (duo, 0);

            session->setInterfaces (change.now);
            // Read after the list changed, because losing a device can itself move the session to
            // another one. The check is that the answer adds nothing to that.
            const auto setUp = session->audioSetup().interface;
            const bool automatic = session->settings().interfaceAutomatic;
            menuAnswer (duo);

            if (juce::String (change.chosen).isNotEmpty())
            {
                EXPECT_EQ (session->audioSetup().interface, juce::String (change.chosen));
                EXPECT_FALSE (session->settings().interfaceAutomatic);
            }
            else
            {
                EXPECT_EQ (session->audioSetup().interface, setUp) << "nothing else is chosen in its place";
                EXPECT_EQ (session->settings().interfaceAutomatic, automatic);
            }
            TearDown();
        }
}

// The Input and Outputs menus offer the channels of the device in use: a choice answered after
// another device took its place is not set on that one.
TEST_F (ActionsRig, AChannelMenuAnsweredAfterTheDeviceChangedLeavesTheNewDeviceAlone)
{
    const struct
    {
        const char* what;
        int kind;
        int value;
        std::function<int (const TolvenSession&)> setting;
    } cases[] = {
        {"inputs 7 + 8", 8, 1006, [] (const TolvenSession& s) { return s.audioSetup().input; }},
        {"outputs 7 + 8", 3, 6, [] (const TolvenSession& s) { return s.audioSetup().output; }},
    };

    for (const auto& c : cases)
        for (const bool switched : {false, true})
        {
            SCOPED_TRACE (std::string (c.what) + (switched ? ", another device since" : ", same device"));
            start ({device ("Duo", 2, 2), device ("Box", 8, 8)});
            controller->chooseInterfaceByIndex (1);
            // The outputs case needs a channel set by hand, so the automatic choice is turned off
            // before the starting value is read.
            session->setOutputAutomatic (false);
            ASSERT_EQ (session->audioSetup().interface, "Box");
            const int before = c.setting (*session);

            // For inputs the value 1006 is a pair from channel 6 counted from 0, so 7 + 8; for
            // outputs 6 names the same pair. Box has eight channels each way and Duo only two.
            controller->windowFace().onSettingClicked (
                settingRow (c.kind, {{"first", false, 0}, {"the one", false, c.value}}), {10, 10});
            ASSERT_TRUE (menuAnswer);
            if (switched)
                controller->chooseInterfaceByIndex (0);
            // Read again after the switch, which may have moved the channel by itself; only a
            // change made by the late answer would be wrong.
            const int now = c.setting (*session);
            // Cleared here, so that the line about the device that no longer plays can only come
            // from the answer below.
            log.take();
            menuAnswer (2);

            if (switched)
            {
                EXPECT_EQ (session->audioSetup().interface, "Duo");
                EXPECT_EQ (c.setting (*session), now) << "Duo has no such channels";
                EXPECT_TRUE (log.take().joinIntoString ("\n").contains ("which no longer plays"));
            }
            else
            {
                EXPECT_NE (c.setting (*session), before);
            }
            TearDown();
        }
}

// A notice's "Open Settings", the step to choose input and output and the interface menu's
// "Input and output separately" open the settings page as it is, with no row lit; the driver's
// request for the settings lights the DAW buffer row.
TEST_F (ActionsRig, OpenSettingsOpensThePlainPageAndOnlyTheDriversRequestLightsTheDawBuffer)
{
    start ({device ("Duo", 2, 2)});
    auto& face = controller->windowFace();
    Notice openSettings;
    openSettings.id = 1;
    openSettings.action = 4;
    // "Choose your input and output" stands where no device plays both ways.
    const std::vector<DeviceInfo> duo{device ("Duo", 2, 2)}, apart{device ("Mic", 2, 0), device ("Phones", 0, 2)};
    const struct
    {
        const char* what;
        bool separate;
        // A reference to one of the two lists above, which live until the end of the test.
        const std::vector<DeviceInfo>& devices;
        std::function<void()> press;
    } cases[] = {
        {"a notice's Open Settings", false, duo, [&] { face.onNotice (openSettings); }},
        {"Choose your input and output", false, apart,
         [&] { face.onStepButton (SetUpStep::Id::Interface, {5, 5}); }},
        {"Input and output separately",
         false,
         duo,
         [&]
         {
             face.onStepButton (SetUpStep::Id::Interface, {5, 5});
             ASSERT_FALSE (menuRows.empty());
             for (const auto& row : menuRows)
                 if (row.text == "Input and output separately")
                     menuAnswer (row.id);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        session->setInterfaces (c.devices);
        session->setSeparateDevices (c.separate);
        controller->refresh();
        // The press closes an open page and opens a closed one, so it is made only when the page
        // left by the case before is still open.
        if (face.isSettingsOpen())
            face.onSettings();
        ASSERT_FALSE (face.isSettingsOpen());
        c.press();
        EXPECT_TRUE (controller->settingsOpen());
        EXPECT_TRUE (face.isSettingsOpen());
        EXPECT_EQ (face.highlightedSetting(), -1);
    }

    // The last case left the page open. Closing it first makes the controller's request open it
    // anew.
    face.onSettings();
    controller->openSettings();
    ASSERT_TRUE (face.isSettingsOpen());
    // The lit row is an index into the rows shown, not a setting's id, so its range is checked
    // before the lookup.
    const auto& shown = face.shownSettings();
    const auto lit = face.highlightedSetting();
    ASSERT_GE (lit, 0);
    ASSERT_LT (lit, (int)shown.size());
    EXPECT_EQ (shown[(size_t)lit].setting.id, 18) << "the DAW buffer row";
}

// No guide is open, so there is nothing to mark as done. Each of the two presses still saves the
// window's file and refreshes once.
TEST_F (ActionsRig, TryItDoneWithoutAnOpenGuideOnlySavesAndRefreshes)
{
    start();
    const int before = refreshes;
    log.take();

    controller->windowFace().onStepButton (SetUpStep::Id::TryIt, {});
    controller->windowFace().onStepButton (SetUpStep::Id::TryIt, {});

    EXPECT_TRUE (controller->windowSettings().tryItDone.isEmpty());
    EXPECT_TRUE (log.starting ("HALVERIN: Try it done").isEmpty());
    EXPECT_TRUE (windowFile.existsAsFile());
    EXPECT_EQ (refreshes, before + 2);
}

TEST_F (ActionsRig, FollowingTheFollowedDawDoesntRestartItsLink)
{
    start();
    follow->useDaw ("reaper");
    // The link's address is the test: a restarted link would be a new object, even under the same
    // DAW id.
    auto* link = &follow->activeLink();
    ASSERT_EQ (link->dawId(), "reaper");
    const int before = refreshes;

    controller->followDaw ("reaper");
    EXPECT_EQ (&follow->activeLink(), link);
    // The window is refreshed all the same, so the page shows the choice even when nothing had to
    // change.
    EXPECT_EQ (refreshes, before + 1);

    controller->followDaw ("bitwig");
    EXPECT_EQ (follow->activeLink().dawId(), "bitwig");
}

// After a write that didn't succeed, the controller asks the system what the state really is and
// shows that; after one that did, it keeps the state the write gave back.
TEST_F (ActionsRig, StartWithDawKeepsAFailedWriteAsTheErrorAndReadsTheStateBack)
{
    // What the write answers, what a later look finds, whether the user is told of a problem, and
    // which state the window must then hold. In the third case the write says on and the look says
    // off: on is held, so the look didn't override the successful write.
    struct Case
    {
        LoginItemState written, readBack;
        bool told;
        LoginItemState held;
    };
    // This platform has no words for a login item that isn't found: only the failure is told.
    const Case cases[]{{LoginItemState::notFound, LoginItemState::off, false, LoginItemState::off},
                       {LoginItemState::failed, LoginItemState::on, true, LoginItemState::on},
                       {LoginItemState::on, LoginItemState::off, false, LoginItemState::on}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.written);
        auto setup = rigSetup();
        std::vector<bool> asked;
        setup.writeLoginItem = [&asked, c] (bool on)
        {
            asked.push_back (on);
            return c.written;
        };
        setup.readLoginItem = [c] { return c.readBack; };
        start (std::move (setup));

        controller->windowFace().onStepButton (SetUpStep::Id::StartAtLogin, {});
        // One write only, asking for on: a failed attempt isn't repeated by itself.
        EXPECT_EQ (asked, std::vector<bool>{true});
        const auto settings = controller->windowFacts();
        EXPECT_EQ (settings.startsAtLogin, c.held == LoginItemState::on);
        EXPECT_EQ (settings.startAtLoginProblem.isNotEmpty(), c.told);

        // The settings row turns a held state of on off again.
        controller->windowFace().onSettingClicked (settingRow (13), {});
        // The row asks for the opposite of the held state. In the failed case the state read back
        // is on, so this click asks for off, although switching on was what had failed.
        EXPECT_EQ (asked.back(), c.held != LoginItemState::on);
        // Ends the controller inside the loop, while the list its write hook refers to still
        // exists.
        TearDown();
    }
}

// A failed start-with-DAW change stays told until the state is found changed from outside when
// the window shows again.
TEST_F (ActionsRig, AFailedStartWithDawGoesWhenTheWindowShowsItChangedMeanwhile)
{
    auto setup = rigSetup();
    auto readBack = LoginItemState::off;
    setup.writeLoginItem = [] (bool) { return LoginItemState::failed; };
    // Looks at the local variable each time, so the test can change the system's state between two
    // showings of the window.
    setup.readLoginItem = [&readBack] { return readBack; };
    start (std::move (setup));
    controller->windowFace().onStepButton (SetUpStep::Id::StartAtLogin, {});
    ASSERT_TRUE (controller->windowFacts().startAtLoginProblem.isNotEmpty());

    // Showing the window reads the state again. It is still off, as it was after the failure, so
    // the message must stay.
    controller->showWindow (true);
    EXPECT_TRUE (controller->windowFacts().startAtLoginProblem.isNotEmpty()) << "nothing changed meanwhile";

    // Switched on in the system's own settings while the window was away.
    readBack = LoginItemState::on;
    controller->showWindow (true);
    EXPECT_TRUE (controller->windowFacts().startAtLoginProblem.isEmpty());
    EXPECT_TRUE (controller->windowFacts().startsAtLogin);
}

// All of these share action 6; the notice's id, tip and key decide which setting remembers that it
// was put away.
TEST_F (ActionsRig, NoticeButtonsPutAwayWhatTheySay)
{
    start();
    auto& face = controller->windowFace();
    const auto putAway = [] (int id, const juce::String& tip = {}, const juce::String& key = {})
    {
        Notice notice;
        notice.id = id;
        notice.action = 6;
        notice.tip = tip;
        notice.putAwayKey = key;
        return notice;
    };

    face.onNotice (putAway (65, "tip-a"));
    // The same tip a second time, as a double click would send it, must not be listed twice.
    face.onNotice (putAway (65, "tip-a"));
    EXPECT_EQ (controller->windowSettings().tipsSeen, juce::StringArray ("tip-a"));
    EXPECT_EQ (savedWindow()["tipsSeen"].size(), 1);

    EXPECT_FALSE (controller->windowSettings().monitoringHintDone);
    face.onNotice (putAway (76));
    EXPECT_TRUE (controller->windowSettings().monitoringHintDone);
    EXPECT_TRUE (controller->windowSettings().rowNotesPutAway.isEmpty());
    // The same id as above, but with a key: the key is remembered in a list, so that one note goes
    // and others of its kind can still appear.
    face.onNotice (putAway (76, {}, "note-1"));
    EXPECT_EQ (controller->windowSettings().rowNotesPutAway, juce::StringArray ("note-1"));

    face.onNotice (putAway (34));
    EXPECT_TRUE ((bool)savedWindow()["compareHintDone"]);
    face.onNotice (putAway (26));
    EXPECT_TRUE ((bool)savedWindow()["muteToldDone"]);

    // A settings file that couldn't be read is set aside and named until the notice goes.
    const auto damaged = home.dataFolder().getChildFile ("damaged.json");
    damaged.replaceWithText ("{");
    setAsideUnreadable (damaged, true);
    ASSERT_FALSE (setAsideFiles().isEmpty());
    face.onNotice (putAway (43));
    // The list of files set aside is shared by the whole program and not kept by the controller,
    // so emptying it here also keeps it from reaching a later test.
    EXPECT_TRUE (setAsideFiles().isEmpty());
}

// "Got it" on headphones the card still names puts away only their notice: a second pair
// plugged in before the window refreshed keeps its own.
TEST_F (ActionsRig, GotItOnHeadphonesLeavesASecondPairsNotice)
{
    const auto headphones = [] (const juce::String& name)
    {
        auto info = device (name, 0, 2);
        info.kind = 1;
        return info;
    };
    auto speakers = headphones ("MacBook Speakers");
    // One input makes these speakers a device that plays both ways, unlike the headphones made by
    // the same helper.
    speakers.inputNames = {"In 1"};
    start ({speakers});
    session->chooseInterface ("MacBook Speakers", "MacBook Speakers");
    // Arrives after the session has its interface, which is what makes the pair new and worth a
    // notice.
    session->setInterfaces ({speakers, headphones ("Headphones A")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().headphonesFound, "Headphones A");

    Notice gotIt;
    gotIt.id = 66;
    gotIt.action = 6;
    gotIt.text = "HALVERIN plays through Headphones A now that they're plugged in.";
    // The session now names B, but the window hasn't been refreshed and its card still names A.
    // Clearing whatever the session holds at this press would lose B's notice before anyone had
    // seen it.
    session->setInterfaces ({speakers, headphones ("Headphones A"), headphones ("Headphones B")});
    ASSERT_EQ (session->headphonesNotice(), "Headphones B");
    controller->windowFace().onNotice (gotIt);
    EXPECT_EQ (session->headphonesNotice(), "Headphones B");

    // Now the card names B too, so the same button may put it away.
    controller->refresh();
    gotIt.text = "HALVERIN plays through Headphones B now that they're plugged in.";
    controller->windowFace().onNotice (gotIt);
    EXPECT_TRUE (session->headphonesNotice().isEmpty());
}

// With no DAW followed there is nothing to switch between, so the press must leave the mute alone
// and skip the refresh.
TEST_F (ActionsRig, CompareThatCantSwitchLeavesTheWindowUnrefreshed)
{
    start();
    follow->useDaw ("none");
    const int before = refreshes;
    Notice compare;
    compare.action = 15;
    controller->windowFace().onNotice (compare);
    EXPECT_FALSE (session->isMutedByFollow());
    EXPECT_EQ (refreshes, before);
}

// Checks who is asked for a project at all, which files are accepted as the answer, and that each
// accepted one becomes the follower's project.
TEST_F (ActionsRig, TheProjectChooserAsksOnlyForTheFollowedDawsKind)
{
    start();

    // Live names its Set itself: nothing to choose.
    follow->useDaw ("live");
    controller->buttons().chooseProjectFile();
    EXPECT_EQ (filesAsked, 0);

    follow->useDaw ("fl-studio");
    ASSERT_EQ (follow->projectStatus().kind, ProjectKind::FlStudio);
    controller->windowFace().onChooseProject();
    ASSERT_EQ (filesAsked, 1);
    EXPECT_EQ (fileTitle, "Choose your FL Studio project");

    const auto realData = juce::File ("/work/shared/realdata/fl");
    const auto projects = realData.getChildFile ("projects").findChildFiles (juce::File::findFiles, true, "*.flp");
    const auto corrupted = realData.getChildFile ("corrupted").findChildFiles (juce::File::findFiles, true, "*.flp");

    // Another DAW's file, and a cancelled dialog, change nothing.
    const auto reaperFile = home.home().getChildFile ("song.rpp");
    reaperFile.replaceWithText ("<REAPER_PROJECT\n>");
    // The dialog's answer is called twice here, first with a file of the wrong kind and then with
    // an empty File, which is how a cancelled dialog answers.
    fileAnswer (reaperFile);
    fileAnswer ({});
    EXPECT_EQ (follow->projectStatus().file, juce::File());

    // These files are optional. Where they exist, a damaged project of the right kind is still
    // kept as the user's choice.
    if (!corrupted.isEmpty())
    {
        controller->buttons().chooseProjectFile();
        fileAnswer (corrupted.getFirst());
        EXPECT_EQ (follow->projectStatus().file, corrupted.getFirst());
    }

    // The sample projects, in contrast, are required: without one, the file taken below would be
    // empty.
    ASSERT_FALSE (projects.isEmpty());
    controller->buttons().chooseProjectFile();
    // The last project chosen is where the dialog starts.
    fileAnswer (projects.getFirst());
    EXPECT_EQ (follow->projectStatus().file, projects.getFirst());
}

TEST_F (ActionsRig, TheChooserStartsInDocumentsWhenNothingElseIsThere)
{
    start();
    follow->useDaw ("studio-one");
    ASSERT_NE (follow->projectStatus().kind, ProjectKind::None);
    // A condition for the test: if one of the DAW's own project folders existed, the dialog would
    // have a better place to start than Documents.
    for (const auto& folder : follow->projectFolders ("studio-one"))
        ASSERT_FALSE (folder.isDirectory()) << folder.getFullPathName();

    controller->buttons().chooseProjectFile();
    ASSERT_EQ (filesAsked, 1);
    EXPECT_EQ (controller->buttons().projectQuestion().start,
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    // Shows that Documents was looked up inside the private home and not in the home of whoever
    // runs the tests.
    EXPECT_TRUE (controller->buttons().projectQuestion().start.isAChildOf (home.home()));
    EXPECT_EQ (controller->buttons().projectQuestion().pattern, "*.song");
    EXPECT_EQ (fileTitle, "Choose your Studio Pro song");
}

// The project line's "Pick another ... project" opens the followed DAW's page and presses its
// project row there when the page shows one: with no song known the file question opens at once;
// with one, the row's menu opens beside the row, which takes the keyboard focus. The walk of one
// step at a time shows no project row, so there the page only opens.
TEST_F (ActionsRig, PickAnotherProjectOpensTheFollowedDawsPageAtItsProjectRow)
{
    // The content is no real song. The menu depends only on a song having been picked.
    const auto song = home.home().getChildFile ("Songs/Take.song");
    ASSERT_TRUE (song.getParentDirectory().createDirectory());
    ASSERT_TRUE (song.replaceWithText ("x"));

    for (const bool songKnown : {false, true})
    {
        SCOPED_TRACE (songKnown ? "a song known" : "no song known");
        start();
        // The count and the rows carry over from the case before, so both are cleared for the
        // checks on no question and no menu.
        filesAsked = 0;
        menuRows.clear();
        follow->useDaw ("studio-one");
        ASSERT_NE (follow->projectStatus().kind, ProjectKind::None);
        if (songKnown)
            follow->pickProject (song);
        auto& face = controller->windowFace();
        const auto& list = face.chainListChild();
        // Looks at the list anew on each call, since the rows are replaced when the page changes
        // from the walk to all steps.
        const auto showsProjectRow = [&]
        {
            const auto& rows = list.rows();
            return std::any_of (rows.begin(), rows.end(), [] (const ListRow& row)
                                { return row.action == (int32_t)ListRow::Link::songOrProject; });
        };

        // The first press comes while the page still walks one step at a time: it opens page 3 for
        // the followed DAW, and with no project row there it asks nothing.
        face.onChangeProject();
        EXPECT_EQ (controller->pages().openPageNumber(), 3);
        EXPECT_EQ (controller->dawPage().daw(), "studio-one");
        ASSERT_TRUE (face.shownPage().has_value());
        EXPECT_EQ (face.shownPage()->identity, "daw|studio-one");
        ASSERT_FALSE (showsProjectRow());
        EXPECT_EQ (filesAsked, 0);
        EXPECT_TRUE (menuRows.empty());

        // The link at which the walk turns into one page with every step. After this click the
        // project row is there, but the click alone must not open anything.
        ListRow everyStep;
        everyStep.kind = 4;
        everyStep.action = (int32_t)ListRow::Link::everyStepOnOnePage;
        face.onListRowClicked (everyStep, ui::TolvenFace::ListRowPart::name, {});
        ASSERT_EQ (filesAsked, 0);
        ASSERT_TRUE (menuRows.empty());

        face.onChangeProject();
        ASSERT_TRUE (showsProjectRow());
        juce::StringArray texts;
        // The menu holds UTF-8 bytes, and the ellipsis takes three of them, so the text is decoded
        // as UTF-8 before it is compared.
        for (const auto& item : menuRows)
            texts.add (juce::String::fromUTF8 (item.text.c_str()));
        if (songKnown)
        {
            EXPECT_EQ (filesAsked, 0);
            EXPECT_EQ (texts, juce::StringArray (juce::String::fromUTF8 ("Choose another song\xe2\x80\xa6"),
                                                 "Don't read a song"));
        }
        else
        {
            EXPECT_EQ (filesAsked, 1) << "no song known: the question opens with the page";
            EXPECT_TRUE (texts.isEmpty());
        }

        ASSERT_GE (list.focusedRow(), 0) << "the project row takes the keyboard focus";
        // focusedRow counts the rows as laid out, and each of those holds its index in rows(), so
        // the lookup takes two steps.
        const auto& focused = list.rows()[(size_t)list.laidRows()[(size_t)list.focusedRow()].index];
        EXPECT_EQ (focused.title, "Song");
        EXPECT_TRUE (list.focusKey().endsWith (":row")) << list.focusKey();
        TearDown();
    }
}

TEST_F (ActionsRig, ACubaseProjectPickedInTheWindowIsKeptInTheSettingsFile)
{
    start();
    follow->useDaw ("cubase");
    controller->buttons().chooseProjectFile();
    ASSERT_EQ (filesAsked, 1);
    EXPECT_EQ (controller->buttons().projectQuestion().pattern, "*.cpr");

    const auto project = home.home().getChildFile ("Songs/Take one.cpr");
    // An empty file is enough: picking it keeps its path, and nothing here depends on what is in
    // it.
    project.create();
    fileAnswer (project);
    EXPECT_EQ (follow->projectStatus().file, project);
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_TRUE (home.dataFolder().getChildFile ("tolven-settings.json").loadFileAsString().contains ("Take one.cpr"));

    // Asked again, the dialog opens where that project lies.
    controller->buttons().chooseProjectFile();
    EXPECT_EQ (controller->buttons().projectQuestion().start, project.getParentDirectory());
}

namespace
{
namespace updates = quorlin::updates;

/** The rig with the updater on. */
struct UpdatesRig : ActionsRig
{
    // Members of this rig are destroyed before those of ActionsRig. It is TearDown, which runs
    // earlier, that ends the controller and its updater while the server still answers.
    test::LocalHttpServer server;
    // While false, an update stays busy with its version already known; setting it to true lets it
    // go on to ready. Tests use it to press a button in the middle of a download.
    std::shared_ptr<std::atomic<bool>> letCheckGo = std::make_shared<std::atomic<bool>> (true);
    // Names of the installers that were opened, in order. Comparing the whole list also shows that
    // none was opened twice.
    juce::StringArray started;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so missing installers are
        // reported once and not as a long wait.
        ASSERT_TRUE (test::SignedInstallers::folder().isDirectory());
        test::serveRelease (server);
    }

    // With no delay the updater makes its first check as soon as the loop runs; a long one keeps
    // it quiet, so that a request can only come from a button.
    ui::TolvenController::Setup updatesSetup (juce::int64 firstDelayMs = 0)
    {
        auto setup = rigSetup();
        test::addUpdater (setup, server, home.dataFolder(), started, letCheckGo, firstDelayMs);
        return setup;
    }

    // Runs the message loop for up to a minute until the update reaches this kind. On failure it
    // adds the kind it stuck at and the log; callers still wrap it in ASSERT_TRUE to stop there.
    bool waitForKind (updates::UpdateStatus::Kind kind)
    {
        const bool reached =
            test::runMessageLoopUntil ([&] { return controller->updates().status().kind == kind; }, 60000);
        if (!reached)
            ADD_FAILURE() << "the update stays at kind " << (int)controller->updates().status().kind << ": "
                          << log.take().joinIntoString ("\n");
        return reached;
    }

    // The number of the action the update row offers in its present state; in these tests 1 checks
    // for an update and 2 installs it.
    int wordsAction() const { return updates::updateStatusText (controller->updates().status(), false).action; }

    void pressUpdateRow() { controller->windowFace().onSettingClicked (settingRow (14), {}); }
};
} // namespace

TEST_F (UpdatesRig, InstallNowWhileItDownloadsOpensTheInstallerByItselfOnceReady)
{
    // Held before the start, or the update could be ready before the button is pressed.
    letCheckGo->store (false);
    start (updatesSetup());
    // Waits for the version as well as for busy, so the press comes when it is known what would be
    // installed.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return controller->updates().status().kind == updates::UpdateStatus::busy &&
                   controller->updates().status().version == "1.2.0";
        },
        60000));
    ASSERT_EQ (wordsAction(), 2);

    pressUpdateRow();
    // The press during the download is only remembered; the installer opens by itself once the
    // check is let go.
    EXPECT_TRUE (controller->updates().status().installWhenReady);
    EXPECT_TRUE (started.isEmpty());

    letCheckGo->store (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !started.isEmpty(); }, 60000));
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
}

TEST_F (UpdatesRig, InstallNowOnAReadyUpdateOpensIt)
{
    start (updatesSetup());
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    ASSERT_EQ (wordsAction(), 2);
    // Being ready opens nothing by itself when nobody has pressed the button.
    EXPECT_TRUE (started.isEmpty());

    pressUpdateRow();
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
}

TEST_F (UpdatesRig, CheckNowChecksAtOnce)
{
    // The updater's own first check would come an hour from now.
    start (updatesSetup (3600000));
    // Gives an early check the time to show itself, so the request seen later is the button's
    // doing.
    test::runMessageLoopFor (300);
    ASSERT_TRUE (server.requests().isEmpty());
    ASSERT_EQ (wordsAction(), 1);

    pressUpdateRow();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !server.requests().isEmpty(); }, 30000));
    EXPECT_TRUE (server.requests()[0].startsWith ("/manifest.json"));
}

TEST_F (UpdatesRig, AReadyUpdateIsToldOncePerVersionWhileTheWindowIsHidden)
{
    start (updatesSetup());
    ASSERT_NE (tray, nullptr);
    tray->acceptNotifications = true;
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    log.take();

    // The update is ready and the window hidden, but the start hasn't ended, so nothing may be
    // told yet.
    controller->refresh();
    EXPECT_TRUE (tray->notifications.empty()) << "told before the start finished";

    controller->afterStart();
    controller->refresh();
    // A second refresh in the same state, to show that the version is told only once.
    controller->refresh();
    ASSERT_EQ (tray->notifications.size(), 1u);
    EXPECT_EQ (tray->notifications[0],
               "HALVERIN 1.2.0 is ready\nDownloaded and checked. Click to open HALVERIN, then press Install.");
    EXPECT_EQ (tray->notificationClick, ui::TolvenController::updateDetailsCommand);
    EXPECT_EQ (log.starting ("HALVERIN: told about"), juce::StringArray ("HALVERIN: told about 1.2.0 (notification)"));

    // The balloon's click shows the window at the update row, unfolded.
    controller->foldToStrip (true);
    tray->callback (tray->notificationClick);
    EXPECT_TRUE (controller->windowVisible());
    EXPECT_FALSE (controller->mainWindow().strip());
    EXPECT_TRUE (controller->settingsOpen());
    auto& face = controller->windowFace();
    const int highlighted = face.highlightedSetting();
    ASSERT_GE (highlighted, 0);
    EXPECT_EQ (face.shownSettings()[(size_t)highlighted].setting.id, 14);
    // An area that isn't empty means the row was laid out on the page and not only marked as lit.
    const auto area = face.settingRowArea (highlighted);
    EXPECT_FALSE (area.isEmpty());
}

// Closing the window tells a ready update through the tray at once.
TEST_F (UpdatesRig, AReadyUpdateIsToldAsTheWindowCloses)
{
    start (updatesSetup());
    ASSERT_NE (tray, nullptr);
    tray->acceptNotifications = true;
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    // Shown before the start ends, since a hidden window at that moment would have the update told
    // at once.
    controller->showWindow (true);
    controller->afterStart();
    controller->refresh();
    ASSERT_TRUE (tray->notifications.empty()) << "told while the window shows";

    controller->windowFace().onClose();
    EXPECT_EQ (tray->notifications.size(), 1u);
}

TEST_F (UpdatesRig, ATrayWithoutBalloonsIsAskedAgainQuietly)
{
    start (updatesSetup());
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    controller->afterStart();
    controller->refresh();
    // A refused notification must not count as told and is not logged, however often the window
    // refreshes; otherwise the version would be lost once the tray accepts one.
    controller->refresh();
    EXPECT_TRUE (log.starting ("HALVERIN: told about").isEmpty());

    // Once it takes one, the version is told.
    tray->acceptNotifications = true;
    controller->refresh();
    EXPECT_EQ (tray->notifications.size(), 1u);
}

// Started in the tray with an update already downloaded: the end of the start tells it, without
// waiting for the window's next change.
TEST_F (UpdatesRig, AReadyUpdateIsToldAsTheStartEnds)
{
    start (updatesSetup());
    ASSERT_NE (tray, nullptr);
    tray->acceptNotifications = true;
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    ASSERT_TRUE (tray->notifications.empty());

    controller->afterStart();
    ASSERT_EQ (tray->notifications.size(), 1u);
    EXPECT_EQ (tray->notifications[0],
               "HALVERIN 1.2.0 is ready\nDownloaded and checked. Click to open HALVERIN, then press Install.");
}

// The notification of an earlier run is still the one to click while the update stays ready:
// the next start neither takes it away nor tells it twice.
TEST_F (UpdatesRig, AnUpdateToldInAnEarlierRunStandsAtTheNextStart)
{
    start (updatesSetup());
    tray->acceptNotifications = true;
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    controller->afterStart();
    ASSERT_EQ (tray->notifications.size(), 1u);

    // Ends the first run as closing the program would. The home stays, so the second run can find
    // there which version was already told.
    controller.reset();
    follow.reset();
    session.reset();
    start (updatesSetup());
    // A new run makes a new tray object, so its lists start empty and hold only what the second
    // run did.
    tray->acceptNotifications = true;
    ASSERT_TRUE (waitForKind (updates::UpdateStatus::installerReady));
    controller->afterStart();
    controller->refresh();
    EXPECT_EQ (tray->withdrawals, 0);
    EXPECT_TRUE (tray->notifications.empty());
}

// Opening a FIFO to read waits until someone opens it to write, which stands in for a folder that
// doesn't answer. Pressing install must come back at once and must not write over a script whose
// version couldn't be read.
TEST_F (ActionsRig, AStalledFlScriptFileDoesntHoldTheMessageThreadWhenInstallIsPressed)
{
    // An installed script that is a FIFO: reading its version waits for a writer.
    const auto hardware = quorlin::platform::flHardwareFolder();
    // Checked before anything is created there, so the test can't touch the FL Studio folder of
    // whoever runs it.
    ASSERT_TRUE (hardware.isAChildOf (home.home()));
    const auto installed = hardware.getChildFile ("HALVERIN/device_HALVERIN.py");
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (installed.getFullPathName().toRawUTF8(), 0600), 0);

    const char* data = std::getenv ("HALVERIN_TEST_DATA");
    ASSERT_NE (data, nullptr);
    const auto source = juce::File (data).getChildFile ("../../resources/FL Scripts/HALVERIN");
    ASSERT_TRUE (source.getChildFile ("device_HALVERIN.py").existsAsFile());

    // Shared and atomic because the install hook may run on another thread than the one that reads
    // the count.
    auto installs = std::make_shared<std::atomic<int>> (0);
    auto setup = rigSetup();
    setup.flScriptOnDisk = [hardware] { return quorlin::platform::flScriptFile (hardware); };
    setup.installFlScript = [source, hardware, installs]
    {
        ++*installs;
        return quorlin::platform::installFlScript (source, hardware);
    };
    // As in the program: the disk looks run on a thread of their own.
    setup.runInBackground = [] (std::function<void()> job) { juce::Thread::launch (std::move (job)); };
    start (std::move (setup));

    // The start's look gives up on the stalled file after its time and says FL Studio's folder
    // is waiting.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller->scriptFolders().diskLooksDone() >= 1; }, 30000));
    ASSERT_TRUE (controller->scriptFolders().lastDiskLook()->waiting.contains ("fl-studio"));

    // The only writer comes ten seconds late, unless the test lets it go sooner.
    juce::WaitableEvent letGo;
    std::atomic<bool> released{false};
    // Between this thread's start and its join there must be no ASSERT: it would leave the
    // function with the thread still joinable, which ends the whole program.
    std::thread writer (
        [&]
        {
            letGo.wait (10000);
            // Set before the FIFO is first opened for writing. If the install call had waited for
            // that writer, the flag would already be true when it returned.
            released = true;
            while (onceKeys ("read:fl", 0))
            {
                // With O_NONBLOCK this open fails at once when nobody is reading, so the writer
                // itself never hangs. When it succeeds, the close right after gives the waiting
                // reader an end of file.
                if (const int fd = open (installed.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    close (fd);
                juce::Thread::sleep (10);
            }
        });

    controller->scriptFolders().installFlOrCubaseScript ("fl-studio");
    // Read before the signal, which lets the writer set the flag; the other way round the result
    // would depend on which thread was faster.
    const bool returnedBeforeTheWriter = !released;
    letGo.signal();
    writer.join();

    EXPECT_TRUE (returnedBeforeTheWriter) << "the message thread waited for the stalled file";
    EXPECT_EQ (installs->load(), 0) << "a folder that doesn't answer isn't written over";
    EXPECT_TRUE (controller->windowFacts().waitingDaws.contains ("fl-studio"));
}

// The program's own window says in the log which engine draws it.
TEST_F (ActionsRig, TheWindowTellsWhichEngineDrawsIt)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";
    const auto logs = home.home().getChildFile ("logs");
    // A log of the program's own kind, writing to a file in the private home, takes the place of
    // the rig's log while the window is made.
    TolvenLog programLog{logs, 1048576};
    auto* before = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&programLog);
    auto setup = rigSetup();
    // With no hook the controller makes its real window host, which is the one that writes the
    // line looked for.
    setup.makeWindowHost = nullptr;
    start (std::move (setup));
    controller->showWindow (true);
    // Put back before the first ASSERT, so that no way out of the test leaves the current logger
    // pointing at the local one.
    juce::Logger::setCurrentLogger (before);
    ASSERT_TRUE (controller->mainWindow().hasHost());
    const auto lines = logs.getChildFile (TolvenLog::currentFileName).loadFileAsString();
    EXPECT_TRUE (lines.contains ("TOLVEN: window: drawn by ")) << lines;
}

// The whole way from a pointer click on the X server to the saved switch, with no callback called
// by hand.
TEST_F (ActionsRig, AClickOnTheTipsRowOnScreenSwitchesTheTips)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";

    // The program's own window host: a real window, clicked by the X server's pointer.
    auto setup = rigSetup();
    setup.makeWindowHost = nullptr;
    start (std::move (setup));
    controller->openSettings();
    controller->refresh();
    auto& face = controller->windowFace();
    // A click sent before the window is on screen would go to whatever lies at that place.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller->windowVisible() && face.isShowing(); }, 10000));

    int index = -1;
    for (size_t i = 0; i < face.shownSettings().size(); ++i)
        if (face.shownSettings()[i].setting.id == 22)
            index = (int)i;
    ASSERT_GE (index, 0);
    // Brings the row into view, since a row scrolled away has no place on screen to click; the
    // short run of the loop after it lets the page settle before the area is read.
    ASSERT_TRUE (face.showSettingRow (22));
    test::runMessageLoopFor (100);

    // The row's area is in the face's own coordinates, while xdotool moves the pointer in those of
    // the screen.
    const auto at = face.localPointToGlobal (face.settingRowArea (index).getCentre()).roundToInt();
    ASSERT_TRUE (controller->windowSettings().tipsOn);
    juce::ChildProcess xdotool;
    // --sync holds the click back until the pointer has really moved.
    ASSERT_TRUE (xdotool.start (
        juce::StringArray{"xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1"}));
    xdotool.waitForProcessToFinish (10000);

    // The click arrives as an event that only the message loop hands on, so the switch can't have
    // turned before the loop runs here.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !controller->windowSettings().tipsOn; }, 10000));
    // The file keeps the opposite of tipsOn, so switching the tips off is saved as true.
    EXPECT_TRUE ((bool)savedWindow()["tipsOff"]);
}
