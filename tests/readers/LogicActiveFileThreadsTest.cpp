// The process's active-file cache asked from several threads at once, for the thread sanitizer.

#include "readers/ProjectFiles.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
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
