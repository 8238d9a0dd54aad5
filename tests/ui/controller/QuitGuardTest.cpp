// What holds a quit: a DAW that plays through the driver would open it again at once, so the
// program stays open and names it; another program on the driver, or none, lets the quit through.
// A real session on the simulated interface list, whose holders the test sets.

#include "ui/controller/QuitGuard.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "ui/controller/FactsCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlin::tolven::test
{
namespace
{
    struct QuitGuardTest : TestGainSession
    {
        std::unique_ptr<TolvenFollow> follow;
        ui::FactsCollector collector;
        std::unique_ptr<ui::QuitGuard> guard;
        int quits = 0, whys = 0, inFront = 0, refreshes = 0;
        std::vector<bool> foldBacks;

        void TearDown() override
        {
            guard.reset();
            follow.reset();
            TestGainSession::TearDown();
        }

        void start()
        {
            make();
            follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
            guard = std::make_unique<ui::QuitGuard> (
                ui::QuitGuard::Context{*session, *follow, collector.extras(), collector, [this] { ++quits; },
                                       [] { return true; }, [this] { ++whys; }, [] {}, [this] { ++inFront; },
                                       [this] (bool quitting)
                                       {
                                           foldBacks.push_back (quitting);
                                           return true;
                                       },
                                       [this] { ++refreshes; }});
        }
    };
} // namespace

// REAPER takes the driver after the window's last read of the list: the quit reads it anew, stays
// open and names REAPER, with its answer in front. Once REAPER lets go, the same quit goes through.
TEST_F (QuitGuardTest, ADawThatPlaysThroughTheDriverHoldsTheQuitUntilItLetsGo)
{
    start();
    rig.list->front().heldBy = "reaper.exe";

    guard->quitAsked();
    EXPECT_EQ (quits, 0);
    EXPECT_EQ (collector.extras().quitDriverUser, "REAPER");
    EXPECT_EQ (whys, 1);
    EXPECT_EQ (inFront, 1) << "the answer to the quit comes before the notices already there";
    EXPECT_GE (refreshes, 1);
    EXPECT_TRUE (foldBacks.empty()) << "the window stays as it is to say why";
    EXPECT_FALSE (guard->pending()) << "nothing to answer: the user quits the DAW first";

    rig.list->front().heldBy.clear();
    guard->quitAsked();
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (foldBacks, std::vector<bool> ({true}));
    EXPECT_EQ (whys, 1);
}

// Only a DAW on an interface in use holds the quit.
TEST_F (QuitGuardTest, NoDawOnTheDriverLetsTheQuitThrough)
{
    struct Case
    {
        const char* what;
        juce::String heldBy;
        bool active;
    };
    const Case cases[] = {
        {"nothing holds it", {}, true},
        {"a program that isn't a DAW", "vlc", true},
        {"a DAW on an interface not in use", "reaper.exe", false},
    };

    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.list->front().heldBy = c.heldBy;
        rig.list->front().active = c.active;
        quits = whys = 0;
        foldBacks.clear();

        guard->quitAsked();
        EXPECT_EQ (quits, 1);
        EXPECT_EQ (whys, 0);
        EXPECT_TRUE (collector.extras().quitDriverUser.isEmpty());
        EXPECT_EQ (foldBacks, std::vector<bool> ({true}));
    }
}

} // namespace quorlin::tolven::test
