/*
 * Runs one project look on its own thread and hands the pick back on the message thread.
 * lookInBackground either starts a Looker or parks the Ask; the Looker's thread runs findNow and
 * posts lookFinished, which drops the Looker, calls onPick and then starts the parked Ask. Thread
 * and Looker share a State, so the thread can outlive the Looker; the alive flag keeps a late
 * message from touching a deleted finder.
 */
#include "readers/FlProjectFinder.h"

#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/ThreadDescription.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorlin::tolven
{

class FlProjectFinder::Looker
{
public:
    // Owned jointly by the Looker and its thread; the mutex guards finished and orders it against
    // stopRequested.
    struct State
    {
        explicit State (Ask a) : ask (std::move (a)) {}

        Ask ask;
        std::atomic<bool> stopRequested {false};
        std::mutex mutex;
        std::condition_variable changed;
        bool finished = false;
    };

    Looker (FlProjectFinder& finder, Ask ask, int waitMs)
        : state (std::make_shared<State> (std::move (ask))), stopWaitMs (waitMs)
    {
        // The thread gets copies of the shared pointers and not the Looker itself, because the
        // Looker may be deleted while the thread still runs.
        auto body = [state = state, finderAddress = &finder, alive = finder.alive]
        { run (state, finderAddress, alive); };

        thread = finder.startThread ? finder.startThread (std::move (body)) : std::thread (std::move (body));
    }

    ~Looker()
    {
        // Setting the flag under the mutex means that run either has posted its pick already or
        // will see the stop and post nothing.
        std::unique_lock lock (state->mutex);
        state->stopRequested = true;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (std::max (0, stopWaitMs));
        // The loop guards against spurious wakes; with a stop wait of 0 it is skipped, and an
        // unfinished thread is detached at once.
        while (!state->finished && stopWaitMs > 0)
            if (state->changed.wait_until (lock, deadline) == std::cv_status::timeout)
                break;

        const auto finished = state->finished;
        lock.unlock();

        if (finished)
        {
            if (thread.joinable())
                thread.join();
            return;
        }

        juce::Logger::writeToLog ("TOLVEN: the FL project look didn't stop within " +
                                  juce::String (stopWaitMs / 1000.0, 1) +
                                  " s (a slow read); it finishes by itself and tells nothing");
        // The thread holds its own share of the state, so it may finish after this Looker.
        if (thread.joinable())
            thread.detach();
    }

private:
    static void run (std::shared_ptr<State> state, FlProjectFinder* finder, std::shared_ptr<std::atomic<bool>> alive)
    {
        platform::describeCurrentThread ("HALVERIN FL project look");
        quorlin::platform::keepCrashStackOnThisThread();

        auto pick = findNow (state->ask, [&state] { return state->stopRequested.load(); });

        std::lock_guard lock (state->mutex);
        state->finished = true;

        // finder is a bare address here: it is used on the message thread alone, after alive has
        // been read there, where the finder is also deleted.
        if (!state->stopRequested)
            juce::MessageManager::callAsync ([finder, alive, pick = std::move (pick)]
                                             {
                                                 if (*alive)
                                                     finder->lookFinished (pick);
                                             });

        state->changed.notify_all();
    }

    std::shared_ptr<State> state;
    std::thread thread;
    int stopWaitMs;
};

FlProjectFinder::FlProjectFinder (std::function<void (const FlPick&)> callback, int waitMs, ThreadStarter starter)
    : onPick (std::move (callback)), stopWaitMs (waitMs), startThread (std::move (starter)),
      alive (std::make_shared<std::atomic<bool>> (true))
{
}

FlProjectFinder::~FlProjectFinder()
{
    *alive = false;
    running.reset();
    pendingAsk.reset();
    onPick = nullptr;
}

void FlProjectFinder::lookInBackground (Ask ask)
{
    if (running != nullptr)
        pendingAsk = std::make_unique<Ask> (std::move (ask));
    else
        startLook (std::move (ask));
}

void FlProjectFinder::startLook (Ask ask)
{
    try
    {
        running = std::make_unique<Looker> (*this, std::move (ask), stopWaitMs);
    }
    catch (const std::exception& error)
    {
        // Without its thread there is no look: the finder stays idle for the next Ask.
        running.reset();
        juce::Logger::writeToLog ("TOLVEN: the FL project look couldn't start its thread (" + juce::String (error.what()) + ")");
    }
}

void FlProjectFinder::lookFinished (const FlPick& pick)
{
    running.reset();

    // Run from a copy: taking the pick may run plug-in code whose own loop replaces this finder.
    const auto stillHere = alive;

    if (auto call = onPick)
        call (pick);

    if (!*stillHere)
        return;

    if (pendingAsk != nullptr)
    {
        // If the callback already started a look, the parked Ask goes back to waiting and starts
        // when that look ends.
        auto next = std::move (pendingAsk);

        if (running != nullptr)
            pendingAsk = std::move (next);
        else
            startLook (std::move (*next));
    }
}

} // namespace quorlin::tolven
