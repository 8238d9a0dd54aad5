/*
 * Checks how HostRunWatch turns a series of yes-or-no looks at the DAW's process into the news
 * that it quit. A run begins with start, connected may follow, and then come the looks. A first
 * miss only asks for another look, and a second miss in a row ends the run, reported as a quit if
 * the link had connected. A table plays whole sequences, and the later tests cover what start sets
 * and forgets.
 */
#include "links/controller/HostRunWatch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorlin::tolven;

namespace
{
using Seen = HostRunWatch::Seen;

struct Look
{
    bool runs, connected;
    Seen seen;
};
} // namespace

TEST (HostRunWatch, EachLookSaysWhatTheLinkDoes)
{
    struct Case
    {
        const char* what;
        bool ranAtStart, runsAtStart;
        bool connectedRunning; // the link connected, the DAW running, before the looks
        std::vector<Look> looks;
        // Counts ended runs that start or a look saw. In the fifth case only connected tells of
        // the running DAW, so the quit is reported and the count stays 0.
        int goneCount;
        // The second miss clears ranAtStart in the third case, where the link never connected; in
        // the first case it had connected, and the flag stays true.
        bool ranAtStartAfter, goneAtLastLook;
    } cases[] = {
        {"gone while connected: one look again, then the quit",
         true,
         true,
         true,
         {{true, true, Seen::nothing}, {false, true, Seen::lookAgain}, {false, true, Seen::quitWhileConnected}},
         1,
         true,
         true},
        {"back at the look again: nothing ended",
         true,
         true,
         true,
         {{false, true, Seen::lookAgain}, {true, true, Seen::nothing}},
         0,
         true,
         false},
        {"gone before connecting: the start's run is forgotten",
         true,
         true,
         false,
         {{false, false, Seen::lookAgain}, {false, false, Seen::nothing}, {false, false, Seen::nothing}},
         1,
         false,
         true},
        {"never ran: no look again and no end",
         false,
         false,
         false,
         {{false, false, Seen::nothing}, {false, true, Seen::nothing}},
         0,
         false,
         true},
        {"started before the DAW, connected, then it quit",
         false,
         false,
         true,
         {{false, true, Seen::lookAgain}, {false, true, Seen::quitWhileConnected}, {false, true, Seen::nothing}},
         0,
         false,
         true},
        {"gone twice: each end counts",
         false,
         true,
         false,
         {{false, false, Seen::lookAgain},
          {false, false, Seen::nothing},
          {true, false, Seen::nothing},
          {false, false, Seen::lookAgain},
          {false, false, Seen::nothing}},
         2,
         false,
         true},
    };

    for (const auto& c : cases)
    {
        HostRunWatch watch;
        watch.start (c.ranAtStart, c.runsAtStart, true);

        if (c.connectedRunning)
            watch.connected (true);

        // One watch takes the looks in order, as the answer to a miss depends on the look before
        // it.
        for (size_t i = 0; i < c.looks.size(); ++i)
        {
            const auto& look = c.looks[i];
            EXPECT_EQ (watch.look (look.runs, look.connected), look.seen) << c.what << ", look " << i + 1;
            EXPECT_EQ (watch.looksAgain(), look.seen == Seen::lookAgain) << c.what << ", look " << i + 1;
        }

        EXPECT_EQ (watch.goneCount(), c.goneCount) << c.what;
        EXPECT_EQ (watch.ranAtStart(), c.ranAtStartAfter) << c.what;
        EXPECT_EQ (watch.goneAtLastLook(), c.goneAtLastLook) << c.what;
    }
}

TEST (HostRunWatch, AStartWithoutLookingKnowsNothingGone)
{
    HostRunWatch watch;
    watch.start (false, false, false);
    EXPECT_FALSE (watch.goneAtLastLook());

    watch.start (false, false, true);
    EXPECT_TRUE (watch.goneAtLastLook()) << "a start that looks and finds nothing";
}

TEST (HostRunWatch, AStartForgetsTheLookAgainOfTheRunBefore)
{
    HostRunWatch watch;
    watch.start (false, true, true);
    watch.connected (true);
    ASSERT_EQ (watch.look (false, true), Seen::lookAgain);
    // The number ties a delayed second look to the miss that asked for it, so a late one can tell
    // that its run is over.
    const int before = watch.lookAgainNumber();

    // The link stopped and started again before its second look came.
    watch.start (false, true, true);
    EXPECT_FALSE (watch.looksAgain (before)) << "the run before's look again does nothing now";
    watch.connected (true);
    // Had the earlier miss survived the start, this one would count as the second in a row and be
    // reported as a quit.
    EXPECT_EQ (watch.look (false, true), Seen::lookAgain) << "one miss of this run is not believed";
    EXPECT_TRUE (watch.looksAgain (watch.lookAgainNumber()));
    // The old number stays dead even while a new look again is pending.
    EXPECT_FALSE (watch.looksAgain (before));
    EXPECT_EQ (watch.look (false, true), Seen::quitWhileConnected);
}
