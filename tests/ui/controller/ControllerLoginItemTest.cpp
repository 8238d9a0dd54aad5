/*
 * Drives a ControllerLoginItem through three injected functions that read the system's state,
 * write it and count refreshes. The first case leaves the read and write empty; the second answers
 * from local variables and follows one failed write, then one that goes through.
 */
#include "ui/controller/ControllerLoginItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (ControllerLoginItemTest, WithoutTheSystemsItemNothingIsOfferedOrWritten)
    {
        int refreshes = 0;
        // With the read and write functions empty, both calls below must leave the item off and
        // must not even refresh.
        ControllerLoginItem item ({{}, {}, [&refreshes] { ++refreshes; }});
        item.readState();
        item.set (true);
        EXPECT_FALSE (item.offered());
        EXPECT_FALSE (item.startsWithDaw());
        EXPECT_EQ (refreshes, 0);
        EXPECT_TRUE (item.problem().isEmpty());
    }

    TEST (ControllerLoginItemTest, AFailureIsToldUntilAWriteGoesThroughAndApprovalPendingCountsAsOn)
    {
        LoginItemState system = LoginItemState::needsApproval;
        // Each write takes the front answer, so the list allows exactly two set calls; a third
        // would call front() on an empty vector.
        std::vector<LoginItemState> answers{LoginItemState::failed, LoginItemState::on};
        int refreshes = 0;
        ControllerLoginItem item ({[&system] { return system; },
                                   [&answers] (bool)
                                   {
                                       const auto answer = answers.front();
                                       answers.erase (answers.begin());
                                       return answer;
                                   },
                                   [&refreshes] { ++refreshes; }});
        EXPECT_TRUE (item.offered());
        item.readState();
        EXPECT_TRUE (item.startsWithDaw());
        EXPECT_TRUE (item.optionText().isEmpty());

        // The failed write reads the state back, and the window and the row both tell it.
        system = LoginItemState::off;
        item.set (true);
        EXPECT_EQ (refreshes, 1);
        EXPECT_FALSE (item.startsWithDaw());
        EXPECT_TRUE (item.problem().isNotEmpty());
        EXPECT_EQ (item.optionText(), item.problem());

        // The system variable still says off here, so being on can only come from the write's own
        // answer.
        item.set (true);
        EXPECT_EQ (refreshes, 2);
        EXPECT_TRUE (item.startsWithDaw());
        EXPECT_TRUE (item.problem().isEmpty());
        EXPECT_TRUE (item.optionText().isEmpty());
    }
} // namespace
} // namespace quorlin::tolven::ui
