// A DAW's script folder that doesn't open (the system may be asking whether HALVERIN may open it):
// the window says HALVERIN is still waiting for it, and stops saying so once the folder opens.
// Made by its cause: a FIFO in the private home in place of a file the disk look reads, in a
// controller whose looks run off the message thread as in the program.

#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptInstall.h"
#include "ui/controller/daw/DiskLook.h"

#include "tests/ui/controller/OpenDawsRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::test
{
namespace
{
/** A FIFO in a file's place: opening it for reading blocks until somebody opens it for writing. */
struct Stall
{
    juce::File file;

    explicit Stall (juce::File f) : file (std::move (f))
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        EXPECT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    }

    /** Lets the blocked reader go: it reads an empty file. */
    void release() const
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }
};

struct StalledFolderFacts : OpenDaws
{
    void SetUp() override
    {
        OpenDaws::SetUp();
        background = [] (std::function<void()> job) { juce::Thread::launch (std::move (job)); };
    }

    const Notice* shownNow (int id)
    {
        controller->refresh();
        return notice (id);
    }

    /** Lets every reader of the stall through, over and over, while call runs here: a call that
        reads the stalled file then goes on instead of holding the test. */
    static void whileLetThrough (const Stall& stall, const std::function<void()>& call)
    {
        std::atomic<bool> done{false};
        std::thread letGo (
            [&]
            {
                while (!done)
                {
                    stall.release();
                    std::this_thread::yield();
                }
            });
        call();
        done = true;
        letGo.join();
    }
};
} // namespace

// REAPER's Scripts folder stalls at the start's look: notice 61 says HALVERIN waits to open it
// and can't put its script there yet. Once the folder opens, the next look ends the notice.
TEST_F (StalledFolderFacts, AFolderThatDoesntOpenIsWaitedFor)
{
    Stall stall (ui::dawScriptFolder (0).getChildFile ("Scripts/__startup.lua"));
    start();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return shownNow (61) != nullptr; }, 20000)) << noticeIds();
    EXPECT_EQ (facts().waitingDaws, juce::StringArray ("reaper"));
    const auto* waiting = notice (61);
    EXPECT_EQ (waiting->title, "Script folder not ready");
    EXPECT_EQ (waiting->text,
               "HALVERIN is still waiting to open REAPER's Scripts folder. Until then, HALVERIN can't put its "
               "script there.");

    // The system answers: the blocked read ends, and the next look finds the folder readable.
    stall.release();
    ASSERT_TRUE (runMessageLoopUntil ([] { return !onceKeys ("read:reaper", 0); }, 10000));
    stall.file.deleteFile();
    const int looked = controller->scriptFolders().diskLooksDone();
    controller->scriptFolders().lookAtDisk (false, false);
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return controller->scriptFolders().diskLooksDone() > looked; }, 20000));
    EXPECT_EQ (shownNow (61), nullptr) << noticeIds();
    EXPECT_TRUE (facts().waitingDaws.isEmpty());
    EXPECT_TRUE (facts().waitingToOpenText.isEmpty());
}

// Install pressed on REAPER's page while its folder still doesn't answer: the press asks for a
// new look and leaves the folder alone, so the window isn't held until the system answers.
TEST_F (StalledFolderFacts, InstallWaitsForAFolderThatDoesntOpen)
{
    if (!platform::bundledScriptFile (0).existsAsFile())
        GTEST_SKIP() << "the program's scripts aren't beside the tests";

    Stall stall (ui::dawScriptFolder (0).getChildFile ("Scripts/__startup.lua"));
    start();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shownNow (61) != nullptr; }, 20000)) << noticeIds();

    const auto script = platform::scriptTargetFile (0, ui::dawScriptFolder (0));
    const int looked = controller->scriptFolders().diskLooksDone();
    whileLetThrough (stall, [&] { controller->scriptFolders().installScriptFor ("reaper"); });
    EXPECT_FALSE (script.existsAsFile()) << "written into a folder that hadn't answered";
    EXPECT_NE (shownNow (61), nullptr) << noticeIds();

    // The look it asked for reads the folder once it answers.
    whileLetThrough (stall,
                     [&]
                     {
                         ASSERT_TRUE (runMessageLoopUntil (
                             [&] {
                                 return controller->scriptFolders().diskLooksDone() > looked &&
                                        !onceKeys ("read:reaper", 0);
                             },
                             20000));
                     });
    stall.file.deleteFile();
}

// The same for Live's script: its User Library didn't answer the last look, so the step's
// button asks for a look and installs nothing yet.
TEST_F (StalledFolderFacts, LiveInstallWaitsForAFolderThatDoesntOpen)
{
    Stall stall (rig.home.home().getChildFile ("Live User Library/stalled"));
    int installs = 0;
    setupChange = [&] (ui::TolvenController::Setup& s)
    {
        s.liveScriptOnDisk = [file = stall.file]
        {
            file.loadFileAsString();
            return TolvenScriptOnDisk{};
        };
        s.installLiveScript = [&installs] { return ++installs > 0; };
    };
    start();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return facts().waitingDaws.contains ("live"); }, 20000));

    const int looked = controller->scriptFolders().diskLooksDone();
    controller->scriptFolders().installLiveScript();
    EXPECT_EQ (installs, 0) << "installed into a folder that hadn't answered";

    whileLetThrough (stall,
                     [&]
                     {
                         ASSERT_TRUE (runMessageLoopUntil (
                             [&] {
                                 return controller->scriptFolders().diskLooksDone() > looked &&
                                        !onceKeys ("read:live", 0);
                             },
                             20000));
                     });
    stall.file.deleteFile();
}

} // namespace quorlin::tolven::test
