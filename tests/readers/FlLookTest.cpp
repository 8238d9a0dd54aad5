// The FL project look on its own thread; small enough for the thread sanitizer's pass.

#include "readers/FlProjectFinder.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FlProjectBuilder.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>

using namespace quorlin::tolven;

namespace
{
// Reads that wait until the test lets them go, and note which Ask they read for.
struct Gate
{
    // Guards the three fields below, which the look's thread and the test share. A change to one
    // of them is followed by a notify on the same condition variable, so a waiter has to test its
    // own condition again.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    // Ids in the order their reads began; an ask replaced before its read leaves no id here.
    std::vector<int> looked;
    int readsDone = 0;

    void release()
    {
        std::lock_guard lock (mutex);
        open = true;
        changed.notify_all();
    }

    // Gives false after 30 seconds instead of hanging the run. A counted read has passed the gate
    // but may still be handing back its result.
    bool waitForReadsDone (int count)
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (30), [&] { return readsDone >= count; });
    }
};

FlProjectFinder::Ask askFor (int id, const juce::File& project, const std::shared_ptr<Gate>& gate)
{
    FlProjectFinder::Ask ask;
    ask.candidates = {project};
    ask.facts.known = true;
    ask.facts.windowTitle = "Song - FL Studio 2024";
    ask.titleNames = {"Song"};
    // The reader holds a share of the gate, never the test: a detached look may outlive it.
    ask.reader = [id, gate] (const juce::File&)
    {
        // Noting the id before the wait lets a test see that the read has begun. The wait gives up
        // the mutex while it blocks, so release() can take it.
        std::unique_lock lock (gate->mutex);
        gate->looked.push_back (id);
        gate->changed.notify_all();
        gate->changed.wait (lock, [&] { return gate->open; });
        ++gate->readsDone;
        gate->changed.notify_all();
        ReadResult result;
        result.ok = true;
        return result;
    };
    return ask;
}

juce::File writtenProject (const test::TemporaryHome& home)
{
    const auto file = home.home().getChildFile ("Song.flp");
    const auto bytes = test::fl::Events().insert().project();
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}
} // namespace

TEST (FlLook, AWaitingAskIsReplacedByALaterOne)
{
    test::TemporaryHome home;
    const auto project = writtenProject (home);
    const auto gate = std::make_shared<Gate>();
    std::vector<FlPick> picks;

    FlProjectFinder finder ([&picks] (const FlPick& pick) { picks.push_back (pick); }, 5000);
    // The closed gate keeps ask 1 unfinished while 2 and 3 arrive. Ask 3 takes the place of the
    // waiting 2, so the reads are 1 and then 3, with one pick for each.
    finder.lookInBackground (askFor (1, project, gate));
    finder.lookInBackground (askFor (2, project, gate));
    finder.lookInBackground (askFor (3, project, gate));
    EXPECT_TRUE (finder.isLooking());

    gate->release();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picks.size() == 2; }, 30000));
    // Gives a wrong third pick time to arrive before the count is checked again.
    test::runMessageLoopFor (50);

    EXPECT_EQ (picks.size(), 2u);
    EXPECT_EQ (picks[0].verdict, 1);
    EXPECT_EQ (picks[0].file, project);
    std::lock_guard lock (gate->mutex);
    EXPECT_EQ (gate->looked, (std::vector<int> {1, 3}));
}

TEST (FlLook, AFinderDroppedWhileItsPickIsTakenStartsNothingMore)
{
    // Taking the pick may run plug-in code whose own loop picks another DAW: the finder goes
    // inside its own callback, with a later ask waiting.
    test::TemporaryHome home;
    const auto project = writtenProject (home);
    const auto gate = std::make_shared<Gate>();
    int picks = 0;

    // Declared before it is filled, because the callback refers to it and empties it.
    std::unique_ptr<FlProjectFinder> finder;
    finder = std::make_unique<FlProjectFinder> (
        [&] (const FlPick&)
        {
            ++picks;
            // Has to stay the last step: it destroys the finder that is running this callback, and
            // the captures may go with it.
            finder.reset();
        },
        5000);
    finder->lookInBackground (askFor (1, project, gate));
    finder->lookInBackground (askFor (2, project, gate));

    gate->release();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picks == 1; }, 30000));
    test::runMessageLoopFor (50);

    EXPECT_EQ (picks, 1);
    EXPECT_EQ (finder, nullptr);
    std::lock_guard lock (gate->mutex);
    EXPECT_EQ (gate->looked, (std::vector<int> {1}));
}

TEST (FlLook, DeletingDuringAHangingReadWaitsOnlyTheStopWait)
{
    test::TemporaryHome home;
    const auto project = writtenProject (home);
    const auto gate = std::make_shared<Gate>();
    int picks = 0;
    test::CapturedLog log;

    {
        // 200 is the stop wait in milliseconds, the 0.2 s of the log line below. The lock is
        // declared after the finder and so released first: the finder's destructor runs with the
        // gate's mutex free.
        FlProjectFinder finder ([&picks] (const FlPick&) { ++picks; }, 200);
        finder.lookInBackground (askFor (1, project, gate));

        // Wait until the read hangs.
        std::unique_lock lock (gate->mutex);
        ASSERT_TRUE (gate->changed.wait_for (lock, std::chrono::seconds (30), [&] { return !gate->looked.empty(); }));
    }

    EXPECT_EQ (log.starting ("TOLVEN: the FL project look"),
               juce::StringArray ("TOLVEN: the FL project look didn't stop within 0.2 s (a slow read); it finishes by "
                                  "itself and tells nothing"));

    // The gate opens once the finder is gone, so the read ends with nobody to tell. The loop then
    // runs on, so that a stray pick would be counted.
    gate->release();
    ASSERT_TRUE (gate->waitForReadsDone (1));
    test::runMessageLoopFor (100);
    EXPECT_EQ (picks, 0);
}

TEST (FlLook, AThreadThatCantStartLeavesTheFinderIdle)
{
    test::TemporaryHome home;
    const auto project = writtenProject (home);
    const auto gate = std::make_shared<Gate>();
    test::CapturedLog log;

    // Takes the place of the thread start and throws the error std::thread gives when the system
    // can't supply a thread.
    FlProjectFinder finder ([] (const FlPick&) {}, 5000, [] (std::function<void()>) -> std::thread
                            { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
    EXPECT_NO_THROW (finder.lookInBackground (askFor (1, project, gate)));
    EXPECT_FALSE (finder.isLooking());
    EXPECT_EQ (log.starting ("TOLVEN: the FL project look couldn't start its thread").size(), 1);
    EXPECT_NO_THROW (finder.lookInBackground (askFor (2, project, gate)));
    EXPECT_FALSE (finder.isLooking());
}
