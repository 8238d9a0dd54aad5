#include "ui/controller/ControllerRows.h"

#include "tests/ui/controller/RowActionsRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** The rows of a controller over a session that plays "Vocal" through a Test Gain copy; the
        input effects' switches are the test's. */
    struct ControllerRowsTest : test::RowActions
    {
        std::vector<std::pair<int, bool>> inputEffectSwitches;

        void adjustSetup (TolvenController::Setup& setup) override
        {
            setup.setInputEffectOn = [this] (int index, bool on) { inputEffectSwitches.emplace_back (index, on); };
        }

        ControllerRows& rows() { return controller->rows(); }
    };

    TEST_F (ControllerRowsTest, ARowsSwitchLeavesItsPlugInOutAndPutsItBack)
    {
        const auto row = switchableRow();
        ASSERT_TRUE (row.has_value());
        ASSERT_TRUE (row->on);
        ASSERT_NE (vocalRow (0), nullptr);

        rows().onRowSwitch (*row);
        EXPECT_TRUE (vocalRow (0)->switchedOff);
        const auto off = deviceRow (0);
        ASSERT_TRUE (off.has_value());
        EXPECT_FALSE (off->on);

        rows().onRowSwitch (*off);
        EXPECT_FALSE (vocalRow (0)->switchedOff);

        // A row the face shows without a switch is left as it is.
        auto noSwitch = *deviceRow (0);
        noSwitch.hasSwitch = false;
        rows().onRowSwitch (noSwitch);
        EXPECT_FALSE (vocalRow (0)->switchedOff);
    }

    TEST_F (ControllerRowsTest, AnInputEffectsSwitchAsksForTheOtherWayFromItsRow)
    {
        struct Case
        {
            bool hasSwitch, on;
            std::vector<std::pair<int, bool>> asked;
        };
        const Case cases[] = {{true, true, {{2, false}}}, {true, false, {{2, true}}}, {false, true, {}}};
        for (const auto& c : cases)
        {
            inputEffectSwitches.clear();
            FaceRow row;
            row.inputEffectIndex = 2;
            row.hasSwitch = c.hasSwitch;
            row.on = c.on;
            rows().onRowSwitch (row);
            EXPECT_EQ (inputEffectSwitches, c.asked) << c.hasSwitch << c.on;
        }
        EXPECT_FALSE (vocalRow (0)->switchedOff) << "the chain's rows are not touched";
    }

    TEST_F (ControllerRowsTest, AChainsFactsAreFoundOnlyAtAPlaceInTheList)
    {
        controller->refresh();
        ASSERT_EQ (controller->windowFacts().lanes.size(), 1u);
        const auto* vocal = rows().chainFactsAt (0);
        ASSERT_NE (vocal, nullptr);
        EXPECT_EQ (vocal, &controller->windowFacts().lanes[0]);
        for (const int place : {-1, 1, 99})
            EXPECT_EQ (rows().chainFactsAt (place), nullptr) << place;
    }
} // namespace
} // namespace quorlin::tolven::ui
