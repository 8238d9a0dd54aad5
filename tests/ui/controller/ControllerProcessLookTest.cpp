#include "ui/controller/ControllerProcessLook.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/ControllerDawFollowed.h"
#include "ui/controller/daw/ProcessWatch.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    struct ControllerProcessLookTest : ::testing::Test
    {
        test::TemporaryHome home;
        std::unique_ptr<TolvenSession> session;
        std::unique_ptr<TolvenFollow> follow;
        FactsCollector collector;
        int notes = 0, puts = 0, refreshes = 0;

        void SetUp() override
        {
            TolvenSession::Setup setup;
            setup.dataFolder = home.dataFolder();
            session = std::make_unique<TolvenSession> (std::move (setup));
            follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        }

        ControllerProcessLook::Context contextOf (ProcessWatch& watch)
        {
            return {
                watch, *session, *follow, 3600000, [this] { ++notes; }, [this] { ++puts; }, [this] { ++refreshes; }};
        }
    };

    TEST_F (ControllerProcessLookTest, WithoutListsNothingIsLookedAt)
    {
        ProcessWatch watch ({}, collector);
        ControllerProcessLook look (contextOf (watch));
        look.start();
        EXPECT_EQ (notes, 0);
        look.stop();
    }

    TEST_F (ControllerProcessLookTest, TheFirstLookPutsTheScriptsInPlaceAndLaterOnesOnlyWhenTheDawsChange)
    {
        juce::StringArray running{"Studio One.exe"};
        ProcessWatch::Sources sources;
        sources.runningProcesses = [&running] { return running; };
        ProcessWatch watch (sources, collector);
        ControllerProcessLook look (contextOf (watch));

        look.start();
        EXPECT_EQ (notes, 1);
        EXPECT_EQ (puts, 1);
        look.look();
        EXPECT_EQ (notes, 2);
        EXPECT_EQ (puts, 1) << "the same programs run";
        running.add ("Bitwig Studio.exe");
        look.look();
        EXPECT_EQ (puts, 2);
        EXPECT_FALSE (look.switchingByItself());
        look.stop();
    }

    // What a look runs may turn the message loop (a plug-in's code does), and the look's timer
    // fires in it: that look waits for the next tick instead of running inside this one.
    TEST_F (ControllerProcessLookTest, ALookAskedWhileALookRunsWaitsForTheNextTick)
    {
        juce::StringArray running{"Studio One.exe"};
        ProcessWatch::Sources sources;
        sources.runningProcesses = [&running] { return running; };
        ProcessWatch watch (sources, collector);
        std::function<void()> inside;
        auto context = contextOf (watch);
        context.refresh = [&]
        {
            ++refreshes;
            if (inside)
                inside();
        };
        ControllerProcessLook look (std::move (context));
        inside = [&] { look.look(); };

        look.look();
        EXPECT_EQ (notes, 1) << "a look ran inside the look";
        EXPECT_EQ (refreshes, 1);
        inside = nullptr;
        running.add ("Bitwig Studio.exe");
        look.look();
        EXPECT_EQ (notes, 2) << "the next tick looks again";
    }

    // REAPER is the one DAW open and the followed one isn't: the look follows REAPER by itself,
    // once the open plug-in windows' copies have told their states. A copy whose code turns the
    // message loop lets the user pick a DAW meanwhile; that pick is the user's, and it stands.
    TEST_F (ControllerProcessLookTest, ADawPickedWhileTheCopiesTellTheirStatesStandsOverTheLooksOwn)
    {
        for (const bool pickedInLoop : {false, true})
        {
            SCOPED_TRACE (pickedInLoop ? "a pick in the copy's loop" : "no pick");
            // Each case over a session and a follower of its own, following the armed track.
            follow.reset();
            home.dataFolder().createDirectory();
            home.dataFolder()
                .getChildFile (TolvenSession::settingsFileName)
                .replaceWithText (R"({"followArmedTrack": true})");
            SetUp();
            ProcessWatch::Sources sources;
            sources.runningProcesses = [] { return juce::StringArray ("C:\\Program Files\\REAPER (x64)\\reaper.exe"); };
            FactsCollector facts;
            ProcessWatch watch (sources, facts);
            int picks = 0, stored = 0;
            auto context = contextOf (watch);
            context.storeEditorStates = [&]
            {
                ++stored;
                if (pickedInLoop)
                {
                    ++picks;
                    follow->useDaw ("bitwig");
                }
            };
            context.dawPicks = [&] { return picks; };
            ControllerProcessLook look (std::move (context));
            ASSERT_NE (follow->activeLink().dawId(), "reaper");

            look.look();
            EXPECT_EQ (stored, 1);
            EXPECT_EQ (follow->activeLink().dawId(), pickedInLoop ? "bitwig" : "reaper");
            EXPECT_FALSE (look.switchingByItself());
        }
    }

    // The user picks Bitwig Studio; the open plug-in windows' copies tell their states first, and
    // a copy's code turns the message loop, in which the look follows REAPER, the one DAW open, by
    // itself. The user's pick stands, and the window no longer says it follows REAPER.
    TEST_F (ControllerProcessLookTest, TheLooksSwitchInsideAUsersPickGivesWayToThePick)
    {
        follow.reset();
        home.dataFolder().createDirectory();
        home.dataFolder()
            .getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"followArmedTrack": true})");
        SetUp();
        ProcessWatch::Sources sources;
        sources.runningProcesses = [] { return juce::StringArray ("C:\\Program Files\\REAPER (x64)\\reaper.exe"); };
        ProcessWatch watch (sources, collector);
        std::unique_ptr<ControllerProcessLook> look;
        std::unique_ptr<ControllerDawFollowed> followed;
        bool inCopysLoop = false;

        auto lookContext = contextOf (watch);
        lookContext.dawPicks = [&] { return followed->dawPicks(); };
        look = std::make_unique<ControllerProcessLook> (std::move (lookContext));
        followed = std::make_unique<ControllerDawFollowed> (ControllerDawFollowed::Context{
            *session, *follow, collector.extras(), collector, watch.driverHolder,
            [&] { return look->switchingByItself(); }, [] (bool) {}, [this] { ++refreshes; },
            [&]
            {
                if (!std::exchange (inCopysLoop, true))
                    look->look();
            }});
        ASSERT_NE (follow->activeLink().dawId(), "reaper");

        followed->followDaw ("bitwig");
        ASSERT_TRUE (inCopysLoop);
        EXPECT_EQ (follow->activeLink().dawId(), "bitwig");
        EXPECT_TRUE (collector.extras().followsNowName.isEmpty()) << "the window still says it follows the look's DAW";
        EXPECT_EQ (watch.driverHolder.keptDawId, "bitwig") << "the holder forgot the user's pick";
        EXPECT_FALSE (look->switchingByItself());
    }

    TEST_F (ControllerProcessLookTest, TheTimeTheDawLetGoIsKeptOnceUntilItHoldsTheDriverAgain)
    {
        ProcessWatch watch ({}, collector);
        ControllerProcessLook look (contextOf (watch));
        look.noteDriverUse ("reaper", false, 100.0);
        EXPECT_EQ (watch.letGoAt, 0.0) << "it never held one";
        look.noteDriverUse ("reaper", true, 200.0);
        look.noteDriverUse ("reaper", false, 300.0);
        EXPECT_EQ (watch.letGoAt, 300.0);
        look.noteDriverUse ("reaper", false, 400.0);
        EXPECT_EQ (watch.letGoAt, 300.0);
        look.noteDriverUse ("reaper", true, 500.0);
        EXPECT_EQ (watch.letGoAt, 0.0);
    }
} // namespace
} // namespace quorlin::tolven::ui
