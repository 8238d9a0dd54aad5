// The process's active-file cache asked from several threads at once, for the thread sanitizer.

#include "readers/ProjectFiles.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace quorlin::tolven;

TEST (ProjectFiles, TwoThreadsThatMissAtOnceBothWalkAndAgree)
{
    test::TemporaryHome home;
    const auto package = home.home().getChildFile ("Music/Threads.logicx");
    const auto data = package.getChildFile ("Alternatives/000/ProjectData");
    ASSERT_TRUE (data.create());

    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};

    const auto ask = [&]
    {
        while (!go.load (std::memory_order_acquire))
            std::this_thread::yield();

        for (int i = 0; i < 200; ++i)
            if (logicActiveProjectFile (package) != data ||
                projectModificationTime (package) != data.getLastModificationTime())
                wrong.fetch_add (1, std::memory_order_relaxed);
    };

    std::thread first (ask), second (ask);
    go.store (true, std::memory_order_release);
    first.join();
    second.join();
    EXPECT_EQ (wrong.load(), 0);
}

TEST (ProjectFiles, ALookStillRunningWhileTheProgramQuitsFindsTheCacheInPlace)
{
    test::TemporaryHome home;
    const auto first = home.home().getChildFile ("Music/First.logicx");
    const auto second = home.home().getChildFile ("Music/Second.logicx");
    ASSERT_TRUE (first.getChildFile ("Alternatives/000/ProjectData").create());
    ASSERT_TRUE (second.getChildFile ("Alternatives/000/ProjectData").create());

    // A detached look asks on while the process runs its exit: the cache must still be there
    // (under the address sanitizer a destroyed one is a use after free).
    EXPECT_EXIT (
        {
            std::atomic<bool> asking{false};
            std::thread (
                [&]
                {
                    for (;;)
                    {
                        logicActiveProjectFile (first);
                        logicActiveProjectFile (second);
                        asking.store (true, std::memory_order_release);
                    }
                })
                .detach();
            while (!asking.load (std::memory_order_acquire))
                std::this_thread::yield();
            std::exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}
