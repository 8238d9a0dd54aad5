/*
 * Checks what happens when the followed DAW changes, on a real session and follower in a temporary
 * data folder. The tests set the shared window facts and the holder by hand, call followDaw with a
 * DAW's id, then read the follower's active link and those same objects for the result. Plain
 * callbacks tell whether the switch came from the process look, and count refreshes and shown
 * windows. One test builds its own object with a further callback, which picks again in the middle
 * of a switch.
 */
#include "ui/controller/ControllerDawFollowed.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/FactsCollector.h"
#include "ui/windowtexts/DriverHolder.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/sharedwords/WindowFacts.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    // Members go in reverse order of declaration, so the tested object is destroyed before the
    // holder, facts, follower, session and folder it was built on.
    struct ControllerDawFollowedTest : ::testing::Test
    {
        test::TemporaryHome home;
        std::unique_ptr<TolvenSession> session;
        std::unique_ptr<TolvenFollow> follow;
        FactsCollector collector;
        // Bound to the collector's own facts, so the collector has to be declared first.
        WindowExtras& extras = collector.extras();
        DriverHolder holder;
        bool byItself = false;
        int refreshes = 0, shows = 0;
        std::unique_ptr<ControllerDawFollowed> followed;

        void SetUp() override
        {
            TolvenSession::Setup setup;
            setup.dataFolder = home.dataFolder();
            session = std::make_unique<TolvenSession> (std::move (setup));
            follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
            followed = std::make_unique<ControllerDawFollowed> (
                ControllerDawFollowed::Context{*session, *follow, extras, collector, holder, [this] { return byItself; },
                                               [this] (bool) { ++shows; }, [this] { ++refreshes; }});
        }
    };

    TEST_F (ControllerDawFollowedTest, TheUsersChoiceIsKeptAndTheLooksOwnLeavesTheHolderFree)
    {
        extras.followsNowName = "Bitwig Studio";
        extras.otherDawIds = juce::StringArray ({"reaper", "bitwig"});

        followed->followDaw ("reaper");
        EXPECT_EQ (follow->activeLink().dawId(), "reaper");
        EXPECT_TRUE (extras.followsNowName.isEmpty());
        // The picked DAW leaves the list of others: reaper and bitwig become bitwig alone.
        EXPECT_EQ (extras.otherDawIds, juce::StringArray ("bitwig"));
        EXPECT_EQ (holder.keptDawId, "reaper");
        EXPECT_EQ (holder.keptWhileOpenDawId, "reaper");
        EXPECT_EQ (refreshes, 1);

        // Switched by the process look: the name it follows now stays, and only the kept DAW with it.
        byItself = true;
        extras.followsNowName = "Bitwig Studio";
        followed->followDaw ("bitwig");
        EXPECT_EQ (follow->activeLink().dawId(), "bitwig");
        EXPECT_EQ (extras.followsNowName, "Bitwig Studio");
        EXPECT_TRUE (extras.otherDawIds.isEmpty());
        // A switch by the look must not replace the user's own choice, so reaper stays in
        // keptDawId while keptWhileOpenDawId is emptied.
        EXPECT_EQ (holder.keptDawId, "reaper");
        EXPECT_TRUE (holder.keptWhileOpenDawId.isEmpty());
        EXPECT_EQ (refreshes, 2);
    }

    TEST_F (ControllerDawFollowedTest, APickMadeWhileTheHolderProposedAnotherDawDropsTheProposal)
    {
        // Live closed and REAPER was proposed; the user picks Bitwig Studio before the next look.
        extras.processesLooked = true;
        extras.runningDaws = juce::StringArray ("reaper");
        extras.processNote = "REAPER";
        holder.pickName = "reaper";

        followed->followDaw ("bitwig");
        EXPECT_TRUE (extras.processNote.isEmpty());

        // Built from the same extras that followDaw changed, so a proposal left there could reach
        // the notices below.
        const auto facts = collectTolvenWindowFacts (*session, *follow, extras);
        ASSERT_TRUE (facts.dawNotRunning) << "the picked DAW isn't open";
        for (const auto& notice : windowNotice (facts))
            EXPECT_FALSE (notice.text.contains ("follows REAPER")) << notice.text;
    }

    TEST_F (ControllerDawFollowedTest, AWindowThatOpensWithTheDawWaitsWhileNoDawIsFollowed)
    {
        // Asked before and after openWhenFollowed, since the wish to open with the DAW must not
        // count as a DAW being followed.
        followed->showWhenFollowed();
        followed->openWhenFollowed();
        followed->showWhenFollowed();
        EXPECT_EQ (shows, 0) << "no link answers and no program holds an interface";
    }

    // Before a switch the open plug-in windows' copies tell their states; a copy whose code turns
    // the message loop lets the user's next pick through meanwhile. That later pick stands.
    TEST_F (ControllerDawFollowedTest, ADawPickedWhileTheCopiesTellTheirStatesStands)
    {
        std::function<void()> inCopysLoop;
        ControllerDawFollowed looping ({*session, *follow, extras, collector, holder, [this] { return byItself; },
                                        [this] (bool) { ++shows; }, [this] { ++refreshes; },
                                        [&inCopysLoop]
                                        {
                                            // The function is emptied before it is called, so a
                                            // pick made inside finds nothing to run here and the
                                            // switches can't nest without end.
                                            if (auto call = std::exchange (inCopysLoop, {}))
                                                call();
                                        }});
        inCopysLoop = [&looping] { looping.followDaw ("bitwig"); };

        looping.followDaw ("reaper");
        EXPECT_EQ (follow->activeLink().dawId(), "bitwig") << "the pick asked first covered the later one";
        // Both picks count: reaper starts, the callback picks bitwig inside it, and the outer pick
        // then leaves bitwig in place.
        EXPECT_EQ (looping.dawPicks(), 2);
    }
} // namespace
} // namespace quorlin::tolven::ui
