/*
 * Pins down the setup and follower options this program starts with, and what changes them: port
 * switches in the environment and the saved settings file. It also checks that preparing, first
 * blocks and deletion of a slot show up in the crash memory, and which window the program starts
 * with. The fixture's tests work in a temporary home, where a settings file has to be written
 * before the session that reads it is built. Environment variables, the working folder and the
 * engine's crash steps belong to the whole process, so the tests that change them undo that before
 * they end.
 */
#include "app/base/CrashMemory.h"
#include "app/program/AppSetups.h"
#include "engine/MonitorSlot.h"
#include "engine/PlaySteps.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace quorlin::tolven;

namespace
{
struct AppSetupsTest : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so no settings file carries over from one to
    // the next.
    test::TemporaryHome home;

    // Creates the data folder first, since a new home need not have one. The returned file lets a
    // test check later whether a session left it alone.
    juce::File writeSettings (const juce::String& text) const
    {
        const auto folder = home.dataFolder();
        folder.createDirectory();
        const auto file = folder.getChildFile (TolvenSession::settingsFileName);
        file.replaceWithText (text);
        return file;
    }
};
} // namespace

TEST_F (AppSetupsTest, SessionSetupOfThisProgram)
{
    const auto setup = makeSetup();
    // Shows that makeSetup looks in the temporary home; otherwise the sessions below would work on
    // other settings than the tests write.
    EXPECT_EQ (setup.dataFolder, home.dataFolder());
    // The test program stands in its build folder, with no installer's mark beside it.
    EXPECT_TRUE (setup.buildText.startsWith (
        "HALVERIN 1.1.0, release build, run from its build folder, doesn't update itself (not in "))
        << setup.buildText;
    // The version also stands in the start of the build text above, so a new version number
    // changes both expectations.
    EXPECT_EQ (setup.versionText, "1.1.0");
    EXPECT_TRUE (setup.chooseAutomatically);
    EXPECT_TRUE (setup.followAlways);
    EXPECT_TRUE (setup.readInterfacesOnConnect);
    EXPECT_FALSE (setup.followDefault);
    EXPECT_TRUE (setup.trashDeletedPresets);
    EXPECT_TRUE (setup.scanPluginFolders);
    EXPECT_FALSE (setup.readOnly);
    // Five minutes until closing, against two minutes (120000 ms) until releasing, so an idle
    // release is due before an idle close.
    EXPECT_EQ (setup.idleCloseMs, 300000);
    EXPECT_EQ (setup.idleReleaseMs, 120000);
    EXPECT_EQ (setup.keptTrackLimit, 4);
    EXPECT_EQ (setup.loadStepPauseMs, 30);
    // An assertion that ends the test, because calling an empty std::function on the next line
    // would throw.
    ASSERT_TRUE (setup.listAudioUnits);
    EXPECT_TRUE (setup.listAudioUnits().empty());
    EXPECT_TRUE (setup.microphoneQuestion != nullptr);
}

TEST_F (AppSetupsTest, ProbeProgramStandsBesideTheExecutableFromAnyWorkingFolder)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The working folder is moved only while makeSetup runs and put back before the expectations,
    // so a failure can't leave later tests in the wrong folder.
    home.home().setAsCurrentWorkingDirectory();
    const auto probe = makeSetup().probeProgram;
    previous.setAsCurrentWorkingDirectory();

    // On Linux this link leads to the running executable whatever the working folder is, which
    // gives an independent path to compare with.
    EXPECT_EQ (probe.getParentDirectory(), juce::File ("/proc/self/exe").getLinkedTarget().getParentDirectory());
    EXPECT_EQ (probe.getFileName(), "Quorlin Plug-in Probe");
}

TEST_F (AppSetupsTest, FollowerOptionsOfThisProgram)
{
    const auto options = defaultFollowOptions();
    EXPECT_TRUE (options.liveNative);
    EXPECT_EQ (options.maxTracks, 4);
    EXPECT_EQ (options.emptyPlanWaitMs, 60);
    EXPECT_EQ (options.selectedWaitMs, 300);
    EXPECT_TRUE (options.useStoredDaw);
    EXPECT_TRUE (options.flFinderOn);
    EXPECT_EQ (options.projectLookMs, 20000);
    EXPECT_EQ (options.unarmedNoticeMs, 8000);
    EXPECT_EQ (options.ptslHost, "localhost");
    EXPECT_EQ (options.livePort, 0);
    EXPECT_EQ (options.givenLink, nullptr);
}

// The test switches take a port number and nothing else; anything else leaves the defaults.
TEST_F (AppSetupsTest, PortSwitchesTakeOnlyAPortNumber)
{
    // 0 stands for no port given. Spaces around the number are allowed, 65535 is the highest port
    // and 65536 already gives 0; a sign, a letter among the digits or the hexadecimal form gives 0
    // too.
    const std::pair<const char*, int> cases[] = {
        {"", 0},      {"4000", 4000}, {" 4000 ", 4000}, {"1", 1},    {"65535", 65535}, {"0", 0},
        {"65536", 0}, {"123456", 0},  {"-5", 0},        {"40x0", 0}, {"0x10", 0},
    };
    for (const auto& [text, port] : cases)
    {
        SCOPED_TRACE (text);
        ::setenv ("HALVERIN_LIVE_PORT", text, 1);
        ::setenv ("HALVERIN_PTSL_PORT", text, 1);
        // Each round expects a new answer within one process, so the switches must read the
        // environment on every call and not keep the first value.
        EXPECT_EQ (livePortSwitch(), port);
        EXPECT_EQ (ptslPortSwitch(), port);
        const auto options = defaultFollowOptions();
        EXPECT_EQ (options.livePort, port);
        EXPECT_EQ (options.ptslPort, port);
    }
    ::unsetenv ("HALVERIN_LIVE_PORT");
    ::unsetenv ("HALVERIN_PTSL_PORT");
    // With the variable gone the answer is the same 0 as for empty text.
    EXPECT_EQ (defaultFollowOptions().ptslPort, 0);
}

// The same saved false is read twice: followAlways covers it in the first session and lets it
// through in the second.
TEST_F (AppSetupsTest, AlwaysFollowingOverridesTheSavedChoice)
{
    writeSettings ("{\"followArmedTrack\": false}");
    TolvenSession session (makeSetup());
    EXPECT_TRUE (session.followArmedTrack());

    auto setup = makeSetup();
    setup.followAlways = false;
    // The first session is still open here, so the false below also shows that it did not save its
    // own true over the file.
    TolvenSession free (std::move (setup));
    EXPECT_FALSE (free.followArmedTrack());
}

TEST_F (AppSetupsTest, ReportOnlySessionLeavesAnUnreadableFileWhereItIs)
{
    const auto file = writeSettings ("{ broken");

    auto setup = makeSetup();
    // The inner scope closes the session before the checks, so anything written on closing would
    // be noticed as well.
    setup.readOnly = true;
    {
        TolvenSession session (std::move (setup));
    }

    EXPECT_EQ (file.loadFileAsString(), "{ broken");
    // Counts folders too: the broken file must be the only thing there, with no copy set aside and
    // no new file.
    EXPECT_EQ (home.dataFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // The program's own session sets it aside.
    {
        TolvenSession session (makeSetup());
    }
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (home.dataFolder().getNumberOfChildFiles (juce::File::findFiles, "tolven-settings.json.unreadable-*"), 1);
}

namespace
{
/** Keeps the crash memory's entries of one key as the processor's own code sees them. */
class StepWatchingProcessor : public test::GainProcessor
{
public:
    explicit StepWatchingProcessor (juce::String watchedKey) : key (std::move (watchedKey)) {}

    void prepareToPlay (double rate, int block) override
    {
        // Taken before the base class prepares, so it proves the step is noted before the
        // processor's own code runs and not just afterwards.
        whilePrepared = stepsOfKey();
        test::GainProcessor::prepareToPlay (rate, block);
    }

    // Other entries may be in the crash memory at the same time, so only those with the watched
    // key count.
    std::vector<crashmemory::StepEntry> stepsOfKey() const
    {
        std::vector<crashmemory::StepEntry> found;

        for (const auto& entry : crashmemory::currentSteps())
            if (entry.classKey == key)
                found.push_back (entry);

        return found;
    }

    const juce::String key;
    std::vector<crashmemory::StepEntry> whilePrepared;
};
} // namespace

TEST (EngineCrashStepsOfTheProgram, ASlotsPreparingFirstBlocksAndDeletionAreStepsOfTheCrashMemory)
{
    setEngineCrashSteps (engineCrashSteps());
    // Declared before the slot and so destroyed after it: even when an assertion ends the test
    // early, the slot is deleted while the steps are still installed.
    const juce::ScopeGuard uninstall{[] { setEngineCrashSteps ({}); }};

    const juce::String key ("0123456789ABCDEF0123456789ABCDEF");
    auto owned = std::make_unique<StepWatchingProcessor> (key);
    // The slot takes ownership below, so this pointer is good only until slot.reset().
    auto* processor = owned.get();
    // Read in the base's destructor: only the crash memory is asked, not the object going.
    std::vector<crashmemory::StepEntry> deleted;
    // The key is captured by value because the processor's own key member is already destroyed
    // when the base's destructor runs this.
    processor->onDestroy = [&deleted, key]
    {
        for (const auto& entry : crashmemory::currentSteps())
            if (entry.classKey == key)
                deleted.push_back (entry);
    };

    auto slot = std::make_shared<MonitorSlot> (std::move (owned), "Watched Gain");
    // Must be set before prepare, since the entries are looked up by this key.
    slot->key = key;

    slot->prepare (48000.0, 64);
    ASSERT_EQ (processor->whilePrepared.size(), 1u);
    EXPECT_EQ (processor->whilePrepared[0].step, crashmemory::Step::prepare);
    EXPECT_EQ (processor->whilePrepared[0].name, "Watched Gain");
    EXPECT_TRUE (processor->stepsOfKey().empty());

    PlaySteps plays;
    // No audio is processed here: begin alone opens the step, and end closes it.
    plays.begin (slot);
    const auto playing = processor->stepsOfKey();
    ASSERT_EQ (playing.size(), 1u);
    EXPECT_EQ (playing[0].step, crashmemory::Step::firstBlocks);
    plays.end (true, [] (const MonitorSlot&) { return true; });
    EXPECT_TRUE (processor->stepsOfKey().empty());

    // Drops the last reference. Had the play steps kept the slot, the processor would live on and
    // the list would be empty.
    slot.reset();
    ASSERT_EQ (deleted.size(), 1u);
    EXPECT_EQ (deleted[0].step, crashmemory::Step::close);
    EXPECT_EQ (deleted[0].name, "Watched Gain");

    // The close step must go as well once the deletion is over.
    const auto stillNoted = crashmemory::currentSteps();
    EXPECT_TRUE (std::none_of (stillNoted.begin(), stillNoted.end(),
                               [&key] (const auto& entry) { return entry.classKey == key; }));
}

TEST (StartWindow, DecisionFollowsTheCommandLineThenTheLastRun)
{
    struct Case
    {
        const char* commandLine;
        bool startsHidden, closedByUser, trayShows;
        StartWindow expected;
    };

    // A --settings with a page name wins over everything, even --with-daw. Without a page it
    // counts for nothing and the last run decides: closed by the user gives the tray, otherwise
    // the window shows. --with-daw also counts inside a longer word. A missing tray turns inTray
    // into shown but leaves withDaw as it is.
    const Case cases[] = {
        {"", false, false, true, StartWindow::shown},
        {"", false, true, true, StartWindow::inTray},
        {"", true, false, true, StartWindow::withDaw},
        {"--with-daw", false, false, true, StartWindow::withDaw},
        {"--xyz--with-daw", false, false, true, StartWindow::withDaw},
        {"--settings audio --with-daw", false, true, true, StartWindow::settingsPage},
        {"--settings=audio", false, true, true, StartWindow::settingsPage},
        {"--settings", false, false, true, StartWindow::shown},
        {"--settings", false, true, true, StartWindow::inTray},
        // Without a tray the program would start where the user can't reach it.
        {"", false, true, false, StartWindow::shown},
        {"--settings", false, true, false, StartWindow::shown},
        {"--with-daw", false, true, false, StartWindow::withDaw},
    };

    // Several rows share a command line, so the message also tells when there is no tray.
    for (const auto& c : cases)
        EXPECT_EQ (startWindowFor (c.commandLine, c.startsHidden, c.closedByUser, c.trayShows), c.expected)
            << c.commandLine << (c.trayShows ? "" : " (no tray)");
}
