// The fake DAWs a test starts (copies of sleep by a DAW's name) go with the test program, however
// it ends: a copy left behind stands for a running DAW in every later case on the machine.

#include "tests/support/RunningProgram.h"
#include "app/platform/ProcessQueries.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace quorlin::tolven::test
{
namespace
{
    const char* const holderFolder = "HALVERIN_COPY_HOLDER_FOLDER";
    const char* const holderName = "HALVERIN_COPY_HOLDER_NAME";

    bool copyRuns (const juce::String& name)
    {
        return platform::runningProcessNames().contains (name);
    }

    /** The test program as another test would be: it starts a copy from a thread that ends at once,
        says the copy's id, and waits to be killed. */
    void holdACopy (const juce::File& folder, const juce::String& name)
    {
        std::unique_ptr<RunningProgram> copy;
        std::thread ([&] { copy = std::make_unique<RunningProgram> (folder, name, 600); }).join();
        std::cout << "home " << processHome().getFullPathName() << "\ncopy " << copy->processId() << std::endl;

        for (int i = 0; i < 1200; ++i)
            juce::Thread::sleep (100);
    }
} // namespace

TEST (RunningProgram, AKilledTestProgramLeavesNoCopyBehind)
{
    if (const char* folder = std::getenv (holderFolder))
        return holdACopy (juce::File (folder), std::getenv (holderName));

    // A fake DAW host of tests/peers as it starts its copies.
    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    const char* const pythonHolder =
        "import os, shutil, subprocess, sys, time\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import child_dies_with_us\n"
        "copy = os.path.join(sys.argv[2], sys.argv[3])\n"
        "os.makedirs(sys.argv[2], exist_ok=True)\n"
        "shutil.copy('/bin/sleep', copy)\n"
        "sleeper = subprocess.Popen([copy, '600'], preexec_fn=child_dies_with_us.preexec())\n"
        "print('copy', sleeper.pid, flush=True)\n"
        "time.sleep(120)\n";
    const struct
    {
        const char* what;
        juce::File program;
        juce::StringArray arguments;
    } cases[] = {
        {"a test program",
         juce::File::getSpecialLocation (juce::File::currentExecutableFile),
         {"--gtest_filter=RunningProgram.AKilledTestProgramLeavesNoCopyBehind"}},
        {"a fake DAW host", juce::File ("/usr/bin/python3"), {"-c", pythonHolder, peers.getFullPathName()}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        const auto name = "Left DAW " + juce::String (::getpid()) + "-" + juce::String ((int)(&c - cases));
        const auto folder = home.home().getChildFile ("bin").getFullPathName();
        juce::StringPairArray environment;
        environment.set (holderFolder, folder);
        environment.set (holderName, name);
        auto arguments = c.arguments;
        arguments.addArray ({folder, name});
        ChildProgram holder (c.program, arguments, environment);
        ASSERT_TRUE (holder.start());
        ASSERT_TRUE (waitUntil ([&] { return holder.output().contains ("copy "); }, 30000)) << holder.output();
        ASSERT_GT (holder.output().fromFirstOccurrenceOf ("copy ", false, false).getIntValue(), 0) << holder.output();

        // The test program's copy was started from a thread that has ended: it runs on all the same.
        EXPECT_TRUE (waitUntil ([&] { return copyRuns (name); }, 10000)) << holder.output();
        EXPECT_TRUE (holder.isRunning());

        holder.kill();
        EXPECT_TRUE (waitUntil ([&] { return !copyRuns (name); }, 10000)) << "the copy outlived its starter";
        holder.waitForExit (10000);

        // Killed, a test program leaves its own home behind: inside this one's, which goes with it.
        const auto left =
            holder.output().fromFirstOccurrenceOf ("home ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        if (c.program != juce::File ("/usr/bin/python3"))
            EXPECT_TRUE (juce::File (left).isAChildOf (processHome())) << left;
    }
}

TEST (RunningProgram, ACopyGoesWithItsOwnerAndRunsOnlyAsTheProgram)
{
    TemporaryHome home;
    const auto name = "Owned DAW " + juce::String (::getpid());

    {
        RunningProgram copy (home.home(), name, 600);
        ASSERT_TRUE (copy.started());
        // Started means running as the program: the list names it at once.
        EXPECT_TRUE (copyRuns (name));
    }

    EXPECT_FALSE (copyRuns (name));

    // A program that can't be run is not started.
    ChildProgram missing (home.home().getChildFile ("no such program"), {}, {});
    EXPECT_FALSE (missing.start());
}

} // namespace quorlin::tolven::test
