/*
 * Checks ManualDawLink, the link that stands in when no DAW is followed and reports a single audio
 * track for the input chosen by hand. Starting, choosing an input and arming queue a report
 * instead of calling back at once, so the tests act, call settle to run the message loop, and then
 * count what arrived in reports and states. The rules they hold the link to are that connected
 * comes before the first report of each start, that a newer report replaces one still queued, and
 * that stopping or destroying the link drops what is queued.
 */
#include "follow/ManualDawLink.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct ManualDawLinkTest : ::testing::Test
{
    // Held by pointer so that a test can destroy the link while something is still queued, or swap
    // in a new one.
    std::unique_ptr<ManualDawLink> link = std::make_unique<ManualDawLink>();
    std::vector<LiveArmReport> reports;
    std::vector<LiveLinkState> states;

    void SetUp() override
    {
        link->armReport = [this] (const LiveArmReport& report) { reports.push_back (report); };
        link->state = [this] (LiveLinkState state) { states.push_back (state); };
    }

    // Lets every posted report arrive (or be dropped).
    static void settle() { test::runMessageLoopFor (30); }
};
} // namespace

TEST_F (ManualDawLinkTest, NamesItselfNoneAndCanDoNothingADawWould)
{
    EXPECT_EQ (link->dawId(), "none");
    EXPECT_EQ (link->dawName(), "");
    EXPECT_EQ (link->abilities().text(), "0");
    EXPECT_FALSE (link->abilities().givesPluginStates);
    EXPECT_FALSE (link->isRunning());
}

TEST_F (ManualDawLinkTest, StartTellsConnectedOnceThenTheReport)
{
    link->start();
    // A second start while running must leave no trace: one connected and one report are all that
    // arrive.
    link->start();
    EXPECT_TRUE (reports.empty()) << "reports are posted, never told inside the call";
    settle();

    ASSERT_EQ (states, std::vector<LiveLinkState> ({LiveLinkState::connected}));
    ASSERT_EQ (reports.size(), 1u);

    const auto& report = reports[0];
    EXPECT_EQ (report.valid, 1);
    EXPECT_EQ (report.audioTrackCount, 1);
    EXPECT_EQ (report.armedCount, 0);
    EXPECT_EQ (report.selectedIndex, 0);
    EXPECT_GT (report.timeStamp, 0);
    ASSERT_EQ (report.tracks.size(), 1u);
    EXPECT_FALSE (report.tracks[0].armed);
    EXPECT_TRUE (report.tracks[0].selected);
    EXPECT_EQ (report.tracks[0].inputType, "Ext. In");
    EXPECT_EQ (report.tracks[0].inputCategory, "external");
    EXPECT_DOUBLE_EQ (report.tracks[0].volume, 0.85);
    EXPECT_EQ (report.tempo, 0.0);
    EXPECT_EQ (report.mainTrackCount, -1);

    // Stopped and started again: connected is told once more, before the new report.
    link->stop();
    link->start();
    settle();
    EXPECT_EQ (states, std::vector<LiveLinkState> ({LiveLinkState::connected, LiveLinkState::connected}));
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (ManualDawLinkTest, InputChoiceNamesTheTrack)
{
    struct Case
    {
        int input;
        bool pair;
        const char* name;
        const char* channel;
        const char* id;
    };

    // The input counts from zero and the shown numbers from one. Input 2 as a pair covers 2 and 3,
    // so it reads "Inputs 3 + 4", with channel "3/4" and id "input-3/4". A negative input is
    // limited to 0, so -3 as a pair becomes "Inputs 1 + 2".
    const Case cases[] = {
        {0, false, "Input 1", "1", "input-1"},
        {2, true, "Inputs 3 + 4", "3/4", "input-3/4"},
        {7, false, "Input 8", "8", "input-8"},
        {-3, true, "Inputs 1 + 2", "1/2", "input-1/2"},
    };

    for (const auto& c : cases)
    {
        ManualDawLink fresh;
        // This link is not started and has no callbacks: choosing an input and making a report
        // must work without either.
        fresh.chooseInput (c.input, c.pair);
        const auto report = fresh.makeReport();
        ASSERT_EQ (report.tracks.size(), 1u);
        EXPECT_EQ (report.tracks[0].name, c.name);
        EXPECT_EQ (report.tracks[0].inputChannel, c.channel);
        EXPECT_EQ (report.tracks[0].id, c.id);
        EXPECT_EQ (report.tracks[0].stereo, c.pair);
    }
}

TEST_F (ManualDawLinkTest, ChoosingTheSameInputAgainTellsNothing)
{
    link->chooseInput (-3, false);
    EXPECT_EQ (link->chosenInput(), 0);

    link->start();
    settle();
    ASSERT_EQ (reports.size(), 1u);

    link->chooseInput (0, false);
    // The limit to 0 is applied before the comparison, so -1 equals the present choice and counts
    // as no change.
    link->chooseInput (-1, false);
    settle();
    EXPECT_EQ (reports.size(), 1u);

    // The input is the same, but turning it into a pair is a change of its own and gives a report.
    link->chooseInput (0, true);
    settle();
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[1].tracks[0].name, "Inputs 1 + 2");
}

TEST_F (ManualDawLinkTest, OnlyTheNewestOfSeveralQuickChangesIsDelivered)
{
    link->start();
    link->chooseInput (1, false);
    link->chooseInput (4, true);
    settle();

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].tracks[0].name, "Inputs 5 + 6");
    // The number rises for replaced reports too, so a receiver can see gaps: the first report it
    // gets here already carries 3.
    EXPECT_EQ (reports[0].serial, 3) << "start, then two changes";
}

TEST_F (ManualDawLinkTest, ArmingByHandWorksOnlyWhileRunning)
{
    // Ignored rather than remembered, and nothing is queued for it.
    link->setArmed (true);
    EXPECT_FALSE (link->isArmed());
    settle();
    EXPECT_TRUE (reports.empty());
    EXPECT_TRUE (states.empty());

    link->start();
    link->setArmed (true);
    settle();
    // The report of the start and that of the arming were queued in the same turn, so only the
    // later one arrives.
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].armedCount, 1);
    EXPECT_TRUE (reports[0].tracks[0].armed);

    link->setArmed (true);
    settle();
    EXPECT_EQ (reports.size(), 1u) << "no change, no report";

    link->setArmed (!link->isArmed());
    settle();
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[1].armedCount, 0);

    // Stopping disarms without a report, and a report queued before the stop is dropped.
    link->setArmed (true);
    link->stop();
    EXPECT_FALSE (link->isArmed());
    settle();
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (ManualDawLinkTest, EmptyCallbacksAreSkipped)
{
    link->armReport = nullptr;
    link->state = nullptr;
    // Calling an empty std::function throws, so the link has to test both callbacks before it uses
    // them. That it is still armed at the end shows that the delivery did not upset its state.
    link->start();
    link->setArmed (true);
    settle();
    EXPECT_TRUE (link->isArmed());
}

TEST_F (ManualDawLinkTest, AReportQueuedWhenTheLinkGoesIsNotDelivered)
{
    link->start();
    link->setArmed (true);
    // The queued message outlives the link, so it must find out that the link is gone before it
    // touches it. The states stay empty as well, since connected is told at delivery and not
    // inside start.
    link.reset();
    settle();

    EXPECT_TRUE (reports.empty());
    EXPECT_TRUE (states.empty());
}

// The follower's answer to connected may run plug-in code whose own loop ends the link, starts
// it again or picks another input: the report of the delivery it interrupted is not sent.
TEST_F (ManualDawLinkTest, AConnectedAnswerThatEndsRestartsOrRechoosesSendsOnlyTheNewestReport)
{
    enum class Answer { end, restart, otherInput };

    for (const auto answer : {Answer::end, Answer::restart, Answer::otherInput})
    {
        SCOPED_TRACE ((int)answer);
        // A new link for each answer, since the first case destroys the one it was given.
        link = std::make_unique<ManualDawLink>();
        reports.clear();
        states.clear();
        link->armReport = [this] (const LiveArmReport& report) { reports.push_back (report); };
        bool answered = false;
        link->state = [&] (LiveLinkState state)
        {
            states.push_back (state);
            if (answered)
                return;
            // Set before the answer acts: a restart leads to a second connected, which would
            // otherwise restart the link again without end.
            answered = true;
            if (answer == Answer::end)
            {
                // This destroys the link from inside its own callback, and with it the lambda that
                // is running. Nothing the lambda captured may be used after this statement.
                link.reset();
            }
            else if (answer == Answer::restart)
            {
                link->stop();
                link->start();
            }
            else
            {
                link->chooseInput (3, false);
            }
        };

        link->start();
        settle();

        if (answer == Answer::end)
        {
            EXPECT_EQ (link, nullptr);
            EXPECT_TRUE (reports.empty());
            continue;
        }

        // Only a restart tells connected again; picking another input during the answer just
        // replaces the report that was about to go out.
        const auto connectedCount = answer == Answer::restart ? 2u : 1u;
        EXPECT_EQ (states, std::vector<LiveLinkState> (connectedCount, LiveLinkState::connected));
        ASSERT_EQ (reports.size(), 1u);
        ASSERT_EQ (reports[0].tracks.size(), 1u);
        EXPECT_EQ (reports[0].tracks[0].name, answer == Answer::otherInput ? "Input 4" : "Input 1");
    }
}
