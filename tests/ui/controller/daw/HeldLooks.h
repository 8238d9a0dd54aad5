#pragma once

#include "ui/controller/TolvenController.h"

#include "tests/support/MessageLoop.h"

#include <functional>
#include <vector>

namespace quorlin::tolven::test
{

/** A background runner that holds the controller's disk looks until the test lets each one run.
    Test thread only; a look runs on a thread of its own. */
struct HeldLooks
{
    std::vector<std::function<void()>> jobs;

    std::function<void (std::function<void()>)> runner()
    {
        return [this] (std::function<void()> job) { jobs.push_back (std::move (job)); };
    }

    /** Lets the next look run and waits until the controller has its results. */
    bool runNextLook (ui::TolvenController& controller)
    {
        if (!runMessageLoopUntil ([this] { return !jobs.empty(); }, 60000))
            return false;
        const int before = controller.scriptFolders().diskLooksDone();
        juce::Thread::launch (std::move (jobs.front()));
        jobs.erase (jobs.begin());
        return runMessageLoopUntil ([&] { return controller.scriptFolders().diskLooksDone() == before + 1; }, 60000);
    }
};

} // namespace quorlin::tolven::test
