/*
 * Runs looks at the DAWs' script folders, first straight through runDiskLook and then through a
 * controller whose background runner holds each look until the test lets it go. Scripts are
 * written into a temporary home, and a FIFO in place of a start file makes a read block as a
 * stalled folder would. A read or start step that outlasts its limit goes on by itself and keeps
 * its key in onceKeys until it ends. So a test that stalls something has to release it and wait
 * for that key to go before it looks again or finishes.
 */
#include "ui/controller/daw/DiskLook.h"

#include "follow/TolvenFollow.h"
#include "links/scripts/WithinTime.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/controller/daw/HeldLooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::tolven;
namespace platform = quorlin::platform;

namespace
{
// putScript writes this line into REAPER's start file; the started cases count on
// reaperScriptState recognising it, so the two have to stay in step.
const char* const startLine = "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/HALVERIN.lua\")";

// Polls every 10 ms for about 10 seconds, then asks once more, so done must bear being called
// again after it was true. It sleeps without running the message loop, so it suits conditions that
// other threads bring about.
bool waitFor (const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return done();
}

/** A FIFO in a file's place: opening it blocks until somebody opens it for writing. */
struct Stall
{
    juce::File file;

    // mkfifo fails on a path that exists, so the old file goes first, and the folder has to be
    // there. The check is an EXPECT because an ASSERT returns from the function, which a
    // constructor can't do.
    explicit Stall (juce::File f) : file (std::move (f))
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        EXPECT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    }

    /** Lets the blocked reader go: it reads an empty file. */
    void release() const
    {
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody reads it, so this
        // can't hang itself. Where a reader waits, its open succeeds, and the close right after
        // gives it the end of the file. A reader that comes later blocks again.
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }
};

struct DiskLookTest : ::testing::Test
{
    // Declared before the folders below, whose initialisers use it.
    test::TemporaryHome home;
    juce::File reaper = home.home().getChildFile ("REAPER");
    juce::File bitwig = home.home().getChildFile ("Bitwig");

    // Kind 0 is REAPER and any other kind Bitwig; started matters for REAPER alone. REAPER's start
    // file is written either way, so an unstarted script means a missing line, not a missing file.
    void putScript (int kind, const juce::String& tag, bool started)
    {
        const auto folder = kind == 0 ? reaper : bitwig;
        const auto file = platform::scriptTargetFile (kind, folder);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ((kind == 0 ? "local VERSION = \"" : "const VERSION = \"") + tag + "\"\n");
        if (kind == 0)
        {
            folder.getChildFile ("Scripts").createDirectory();
            folder.getChildFile ("Scripts/__startup.lua")
                .replaceWithText (started ? juce::String ("-- mine\n") + startLine + "\n" : "-- mine\n");
        }
    }

    // readMs is how long the look waits for its folder reads before it lists a folder as waiting.
    // The folders are copied into the lambda, so it doesn't refer back to the fixture.
    ui::DiskLookJob job (int readMs)
    {
        ui::DiskLookJob j;
        j.scriptFolder = [r = reaper, b = bitwig] (int kind) { return kind == 0 ? r : b; };
        j.readMs = readMs;
        return j;
    }
};
} // namespace

TEST_F (DiskLookTest, ScriptNeed)
{
    // With a current, started REAPER script, link states 0 and 4 give 3, state 3 gives 4 and state
    // 5 gives 5. An older version or a foreign tag gives 1. Bitwig's 1.9.0 is older than 1.14.0,
    // so the parts have to be compared as numbers: as text, "1.9.0" would sort after "1.14.0".
    const struct
    {
        int kind;
        const char* tag; // nullptr: no script
        bool started;
        int linkState;
        int need;
    } cases[] = {
        {0, nullptr, false, 0, 0},
        {0, nullptr, false, 2, 5},
        {0, "tolven-reaper-1.9.1", false, 0, 1}, // the dofile line is missing
        {0, "tolven-reaper-1.9.1", true, 0, 3},
        {0, "tolven-reaper-1.9.1", true, 3, 4},
        {0, "tolven-reaper-1.9.1", true, 4, 3},
        {0, "tolven-reaper-1.9.1", true, 5, 5},
        {0, "tolven-reaper-1.8.0", true, 0, 1},
        {0, "tolven-reaper-2.0.0", false, 0, 2}, // newer stays, even unstarted
        {0, "someone-else-9.0", true, 0, 1},
        {1, "tolven-bitwig-1.14.0", false, 0, 3}, // Bitwig starts whatever lies in its folder
        {1, "tolven-bitwig-1.14.0", false, 3, 4},
        {1, "tolven-bitwig-1.15.0", false, 0, 2},
        {1, "tolven-bitwig-1.9.0", false, 0, 1},
    };

    for (const auto& c : cases)
    {
        // Both folders go before each case, or the last case's script would still be there for one
        // that expects none.
        reaper.deleteRecursively();
        bitwig.deleteRecursively();
        if (c.tag != nullptr)
            putScript (c.kind, c.tag, c.started);
        const auto onDisk = reaperScriptState (c.kind, c.kind == 0 ? reaper : bitwig);
        EXPECT_EQ (ui::scriptNeed (c.kind, onDisk, c.linkState), c.need)
            << c.kind << " " << (c.tag ? c.tag : "none") << " " << c.started << " " << c.linkState;
    }
}

TEST_F (DiskLookTest, TheInstalledStartLineRunsTheScriptInLua)
{
    const auto lua = juce::File ("/usr/bin/lua5.4");
    if (!lua.existsAsFile())
        GTEST_SKIP() << "lua5.4 isn't installed";

    const auto source = home.home().getChildFile ("program/HALVERIN.lua");
    source.getParentDirectory().createDirectory();
    source.replaceWithText ("local VERSION = \"tolven-reaper-1.9.1\"\nreturn VERSION\n");
    reaper.getChildFile ("Scripts").createDirectory();
    // The user's own lines are there before the install, so the start line has to work in a file
    // that holds other code.
    reaper.getChildFile ("Scripts/__startup.lua").replaceWithText ("-- the user's own line\nlocal x = 1\n");
    juce::String failed;
    ASSERT_TRUE (platform::installReaperOrBitwigScript (0, source, reaper, failed)) << failed;

    const auto onDisk = reaperScriptState (0, reaper);
    EXPECT_EQ (ui::scriptNeed (0, onDisk, 0), 3);

    // REAPER runs the start file with its resource path; the one thing it loads is our script.
    juce::ChildProcess child;
    // The stub stands in for REAPER: it answers GetResourcePath and replaces dofile with a
    // function that prints the path instead of running the file. The output is compared whole, so
    // a second dofile or a wrong path fails the test.
    const auto stub = "reaper = {GetResourcePath = function() return \"" + reaper.getFullPathName() +
                      "\" end}; dofile = function(p) print(p) end";
    ASSERT_TRUE (child.start (juce::StringArray (lua.getFullPathName(), "-e", stub,
                                                 reaper.getChildFile ("Scripts/__startup.lua").getFullPathName())));
    const auto printed = child.readAllProcessOutput().trim();
    EXPECT_EQ (child.getExitCode(), 0u) << printed;
    EXPECT_EQ (printed, platform::scriptTargetFile (0, reaper).getFullPathName());

    // luac -p parses without running, so this checks the syntax of the script itself too, which
    // the stubbed dofile didn't load.
    juce::ChildProcess check;
    ASSERT_TRUE (check.start (juce::StringArray ("/usr/bin/luac5.4", "-p",
                                                 platform::scriptTargetFile (0, reaper).getFullPathName(),
                                                 reaper.getChildFile ("Scripts/__startup.lua").getFullPathName())));
    const auto said = check.readAllProcessOutput();
    EXPECT_EQ (check.getExitCode(), 0u) << said;
}

TEST_F (DiskLookTest, AStalledFolderKeepsItsLastStateAndIsReadOnceAtATime)
{
    putScript (0, "tolven-reaper-1.9.1", true);
    putScript (1, "tolven-bitwig-1.14.0", false);

    auto first = job (5000);
    ui::runDiskLook (first);
    ASSERT_TRUE (first.result.waiting.isEmpty());
    // operator[] would add a default entry for a missing key, so the count is checked before the
    // entry is read.
    ASSERT_EQ (first.result.scripts.count ("reaper"), 1u);
    EXPECT_TRUE (first.result.scripts["reaper"].startLine);

    // REAPER's start file turns into a FIFO: its read blocks.
    Stall stall (reaper.getChildFile ("Scripts/__startup.lua"));
    // 200 ms is enough for Bitwig's plain file, while REAPER's read can't end until the FIFO is
    // released. One stalled folder mustn't cost the others their result.
    auto second = job (200);
    ui::runDiskLook (second);
    EXPECT_EQ (second.result.waiting, juce::StringArray ("reaper"));
    EXPECT_EQ (second.result.scripts.count ("reaper"), 0u);
    EXPECT_EQ (second.result.scripts.count ("bitwig"), 1u);
    EXPECT_TRUE (onceKeys ("read:reaper", 0)) << "the late read goes on";

    ui::keepLastWhereWaiting (second.result, first.result);
    ASSERT_EQ (second.result.scripts.count ("reaper"), 1u);
    EXPECT_TRUE (second.result.scripts["reaper"].startLine) << "the last state stands";
    EXPECT_EQ (second.result.scripts["reaper"].version, "tolven-reaper-1.9.1");

    // The next look starts no second read of the stalled folder and doesn't wait for it.
    auto third = job (60000);
    const auto started = std::chrono::steady_clock::now();
    ui::runDiskLook (third);
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30));
    EXPECT_EQ (third.result.waiting, juce::StringArray ("reaper"));

    stall.release();
    // While the key stands, a look doesn't read REAPER's folder again, so the fourth look has to
    // come after it has gone. The FIFO is deleted as well, or the new read would block on it.
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("read:reaper", 0); }));
    stall.file.deleteFile();
    // The start line is left out this time, so a false startLine below can only come from a fresh
    // read, not from the state kept earlier.
    putScript (0, "tolven-reaper-1.9.1", false);
    auto fourth = job (5000);
    ui::runDiskLook (fourth);
    EXPECT_TRUE (fourth.result.waiting.isEmpty());
    EXPECT_FALSE (fourth.result.scripts["reaper"].startLine);
}

TEST_F (DiskLookTest, AStalledStartStepIsNotFinished)
{
    // Created with manual reset, so once signalled it stays so. It is shared because the start
    // step holds it on after the look has given up waiting.
    const auto gate = std::make_shared<juce::WaitableEvent> (true);
    auto look = job (100);
    // With no folder function the look has no script folders to read, which leaves the start step
    // as the one thing that can stall.
    look.scriptFolder = nullptr;
    look.startWork = [gate]
    {
        gate->wait (-1);
        return juce::StringArray ("HALVERIN: started");
    };
    look.nameMover = [] { return DawNameMove{{"reaper"}, {"reaper"}, {}}; };
    ui::runDiskLook (look);
    EXPECT_TRUE (look.result.notFinished);
    EXPECT_EQ (
        look.result.lines,
        juce::StringArray ("HALVERIN: the start's look at the DAWs' folders hasn't ended (the system may be asking "
                           "whether HALVERIN may open one); it is tried again at the next look"));
    ASSERT_TRUE (look.result.nameMove.has_value()) << "the name move still runs";
    EXPECT_EQ (look.result.nameMove->moved, juce::StringArray ("reaper"));

    gate->signal();
    // The second look can start its own step once the first one's key has gone; its line in the
    // result shows that the new step ran to its end.
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("start-work", 0); }));
    auto again = job (5000);
    again.scriptFolder = nullptr;
    again.startWork = [] { return juce::StringArray ("HALVERIN: started"); };
    ui::runDiskLook (again);
    EXPECT_FALSE (again.result.notFinished);
    EXPECT_EQ (again.result.lines, juce::StringArray ("HALVERIN: started"));
}

namespace
{
/** A controller whose background runner the test drives, one look at a time. */
struct ControllerDiskLookTest : DiskLookTest
{
    test::HeldLooks held;
    // A shorter name for the held looks; it refers to held, so it has to be declared after it.
    std::vector<std::function<void()>>& jobs = held.jobs;

    std::unique_ptr<TolvenSession> makeSession()
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        return std::make_unique<TolvenSession> (std::move (setup));
    }

    ui::TolvenController::Setup controllerSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        setup.realProgram = false;
        // The runner keeps a pointer to held, so a controller made from this set-up mustn't
        // outlive the fixture.
        setup.runInBackground = held.runner();
        return setup;
    }

    bool runNextLook (ui::TolvenController& controller) { return held.runNextLook (controller); }
};
} // namespace

TEST_F (ControllerDiskLookTest, RequestsGatherIntoOneLookAndOneMore)
{
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    auto setup = controllerSetup();
    // The start's chores run on the look's own thread, while the test reads the count here, hence
    // the atomic.
    const auto startCalls = std::make_shared<std::atomic<int>> (0);
    setup.startNotes = [startCalls]
    {
        ++*startCalls;
        return juce::StringArray ("HALVERIN: the start's chores");
    };
    test::CapturedLog log;
    ui::TolvenController controller (*session, follow, setup);

    // The constructor asked for the start's look; another request before it runs joins it.
    controller.scriptFolders().lookAtDisk (false, true);
    ASSERT_TRUE (runNextLook (controller));
    ASSERT_NE (controller.scriptFolders().lastDiskLook(), nullptr);
    // The one look carries both requests: the start steps from the constructor's and autoPlace
    // from the call above. Joining must not drop what either asked for.
    EXPECT_TRUE (controller.scriptFolders().lastDiskLook()->withStartSteps);
    EXPECT_TRUE (controller.scriptFolders().lastDiskLook()->autoPlace);
    EXPECT_EQ (startCalls->load(), 1);
    EXPECT_EQ (log.starting ("HALVERIN: the start's chores").size(), 1);
    // Gives the message loop time to hand over a look too many, so that an empty list means
    // something.
    test::runMessageLoopFor (50);
    EXPECT_TRUE (jobs.empty());

    // Requests while a look runs give exactly one more, without the start steps.
    controller.scriptFolders().lookAtDisk (false, false);
    // The look has to be handed to the runner before the next requests are made, or they would
    // join it instead of asking for another.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !jobs.empty(); }, 60000));
    controller.scriptFolders().lookAtDisk (false, true);
    // Asks without autoPlace after a request with it; the gathered look below must still have
    // autoPlace true.
    controller.scriptFolders().lookAtDisk (false, false);
    ASSERT_TRUE (runNextLook (controller));
    EXPECT_FALSE (controller.scriptFolders().lastDiskLook()->autoPlace);
    ASSERT_TRUE (runNextLook (controller));
    EXPECT_TRUE (controller.scriptFolders().lastDiskLook()->autoPlace);
    EXPECT_FALSE (controller.scriptFolders().lastDiskLook()->withStartSteps);
    test::runMessageLoopFor (50);
    EXPECT_TRUE (jobs.empty());
    // The start's look, the one held above and the one gathered while it was held.
    EXPECT_EQ (controller.scriptFolders().diskLooksDone(), 3);
    EXPECT_EQ (startCalls->load(), 1);
}

TEST_F (ControllerDiskLookTest, AStalledFolderIsListedAsWaiting)
{
    putScript (0, "tolven-reaper-1.9.1", true);
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    test::CapturedLog log;
    ui::TolvenController controller (*session, follow, controllerSetup());
    ASSERT_TRUE (runNextLook (controller));

    // The controller reads REAPER's own resource folder, which the temporary home holds.
    const auto ownReaper = ui::dawScriptFolder (0);
    ownReaper.getChildFile ("Scripts").createDirectory();
    Stall stall (ownReaper.getChildFile ("Scripts/__startup.lua"));
    controller.scriptFolders().lookAtDisk (false, false);
    ASSERT_TRUE (runNextLook (controller));
    EXPECT_EQ (controller.scriptFolders().lastDiskLook()->waiting, juce::StringArray ("reaper"));
    EXPECT_EQ (log.starting ("HALVERIN: script folders waiting: reaper; refused: ").size(), 1);
    EXPECT_EQ (controller.scriptFolders().scriptOnDiskFor (0).exists, false) << "nothing known before either";

    stall.release();
    // onceKeys goes by name alone, so a read left blocked here would still hold REAPER's key in a
    // later test of the same process.
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("read:reaper", 0); }));
}

TEST_F (ControllerDiskLookTest, TheNameMoveKeepsKnownDawsOnce)
{
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    test::CapturedLog log;
    ui::TolvenController controller (*session, follow, controllerSetup());
    // The three lists are found, moved and left. Of the found names, notepad is dropped as no
    // known DAW and the second bitwig as a repeat, which leaves bitwig, live and mackie in their
    // first order.
    controller.scriptFolders().moveOldScripts (
        {{"bitwig", "notepad", "live", "bitwig", "mackie"}, {"bitwig"}, {"live"}});
    EXPECT_EQ (log.starting ("TOLVEN: DAW names: ").joinIntoString ("\n"),
               "TOLVEN: DAW names: old scripts found bitwig,notepad,live,bitwig,mackie, moved bitwig, old left live; "
               "to tell bitwig,live,mackie ( knew FENWIX)");
}

TEST_F (ControllerDiskLookTest, TheLooksFindingsReachTheWindowFacts)
{
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    auto setup = controllerSetup();
    const auto liveFolder = home.home().getChildFile ("Live/User Library/Remote Scripts/HALVERIN");
    setup.liveScriptOnDisk = [liveFolder] { return TolvenScriptOnDisk{liveFolder, true, "tolven-0.15.2"}; };
    ui::TolvenController controller (*session, follow, setup);
    // The constructor merely asks for a look, and held keeps it back, so the facts can't know of
    // the script yet.
    EXPECT_FALSE (controller.windowFacts().liveScriptInstalled) << "nothing looked at yet";

    ASSERT_TRUE (runNextLook (controller));
    EXPECT_TRUE (controller.windowFacts().liveScriptInstalled) << "Live's script on disk reaches the window";
    EXPECT_TRUE (controller.windowFacts().liveScriptCurrent);

    // A folder that stalls is told in the window too.
    const auto ownReaper = ui::dawScriptFolder (0);
    ownReaper.getChildFile ("Scripts").createDirectory();
    Stall stall (ownReaper.getChildFile ("Scripts/__startup.lua"));
    controller.scriptFolders().lookAtDisk (false, false);
    ASSERT_TRUE (runNextLook (controller));
    EXPECT_EQ (controller.windowFacts().waitingDaws, juce::StringArray ("reaper"));
    EXPECT_TRUE (controller.windowFacts().waitingToOpenText.isNotEmpty());

    stall.release();
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("read:reaper", 0); }));
}

TEST_F (ControllerDiskLookTest, LivesScriptInstalledFromTheWalkIsLookedAtAgainOffTheMessageThread)
{
    auto session = makeSession();
    session->setDawLink ("live");
    TolvenFollow follow (*session, TolvenFollow::Options{});
    auto setup = controllerSetup();
    const auto liveFolder = home.home().getChildFile ("Live/User Library/Remote Scripts/HALVERIN");
    // Stands for the script's presence on disk: the install sets it and the look reads it from
    // another thread.
    const auto present = std::make_shared<std::atomic<bool>> (false);
    setup.liveScriptOnDisk = [liveFolder, present]
    { return TolvenScriptOnDisk{liveFolder, present->load(), present->load() ? "tolven-0.15.2" : ""}; };
    setup.installLiveScript = [present]
    {
        *present = true;
        return true;
    };
    ui::TolvenController controller (*session, follow, setup);
    ASSERT_TRUE (runNextLook (controller));

    // Returns a copy of the step, or a default one when the window no longer lists it. An empty
    // button below therefore covers both a step without its button and a step that has gone.
    const auto liveStep = [&controller]
    {
        for (const auto& step : controller.windowWords().steps)
            if (step.id == SetUpStep::Id::LiveScript)
                return step;
        return SetUpStep{};
    };
    EXPECT_FALSE (controller.windowFacts().liveScriptInstalled);
    EXPECT_EQ (liveStep().title, "Install HALVERIN's script");
    EXPECT_EQ (liveStep().button, "Install");

    // The walk's Install: the script goes in, and the next look finds it without the message
    // thread reading the folder.
    controller.scriptFolders().installLiveScript();
    ASSERT_TRUE (runNextLook (controller)) << "the install asked for a look";
    EXPECT_TRUE (controller.windowFacts().liveScriptInstalled);
    EXPECT_TRUE (liveStep().button.isEmpty()) << "the Install button goes";
    for (const auto& step : controller.windowWords().steps)
        EXPECT_NE (step.title, "Install HALVERIN's script");
}
