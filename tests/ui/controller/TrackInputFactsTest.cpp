// The input a musician keeps for one track, chosen from the track's source menu: the menu ticks
// it and the lane plays from it, until the default is chosen again. Made by its cause: Studio One
// arming Vocal on fake ports, a real session on the simulated interface and a real controller.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include "ui/controller/ControllerStandIns.h"
#include "ui/windowtexts/PresetRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorlin::tolven::test
{
namespace
{
/** The Input entry of the lane's source menu, as the window offers it. */
std::optional<SourceMenuRow> inputMenu (const TolvenWindowFacts& facts)
{
    for (const auto& row : chainSourceRows (facts, 0))
        if (row.kind == 7 && row.text == "Input")
            return row;
    return std::nullopt;
}

/** The texts of the menu's ticked entries. */
juce::StringArray tickedOf (const SourceMenuRow& menu)
{
    juce::StringArray ticked;
    for (const auto& child : menu.children)
        if (child.ticked)
            ticked.add (child.text);
    return ticked;
}
} // namespace

// Vocal armed in Studio One plays from the default input 1. The musician picks input 2 for
// Vocal from its menu: the menu ticks it, the lane plays from it and the settings keep it for
// the track. Back on the default, the menu ticks that again.
TEST (TrackInputFacts, AnInputKeptForTheTrackIsTickedInItsMenuAndPlays)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.lanes.empty() && facts.lanes[0].state == 3; }))
        << daw.noticeList();
    EXPECT_FALSE (facts.lanes[0].hasOwnInput);

    auto menu = inputMenu (facts);
    ASSERT_TRUE (menu.has_value());
    EXPECT_EQ (tickedOf (*menu), juce::StringArray ("The default input, 1"));
    const SourceMenuRow* second = nullptr;
    for (const auto& child : menu->children)
        if (child.channel == 1 && !child.stereo)
            second = &child;
    ASSERT_NE (second, nullptr) << menu->children.size();
    const auto secondText = second->text;

    daw.controller->standIns().chooseChainSource (0, *second);
    ASSERT_TRUE (daw.stepsUntil (
        [&] { return !facts.lanes.empty() && facts.lanes[0].hasOwnInput && facts.lanes[0].state == 3; }))
        << daw.noticeList();
    EXPECT_EQ (facts.lanes[0].laneValue1, 1);
    EXPECT_EQ (facts.lanes[0].laneValue2, 0);
    menu = inputMenu (facts);
    ASSERT_TRUE (menu.has_value());
    EXPECT_EQ (tickedOf (*menu), juce::StringArray (secondText));
    EXPECT_TRUE (daw.controller->windowWords().routeLine.startsWith ("Input 2")) << daw.controller->windowWords().routeLine;
    EXPECT_TRUE (daw.session->trackInputFor ("Vocal").kept);

    daw.controller->standIns().chooseChainSource (0, menu->children.front());
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.lanes.empty() && !facts.lanes[0].hasOwnInput; }))
        << daw.noticeList();
    menu = inputMenu (facts);
    ASSERT_TRUE (menu.has_value());
    EXPECT_EQ (tickedOf (*menu), juce::StringArray ("The default input, 1"));
    EXPECT_TRUE (daw.controller->windowWords().routeLine.startsWith ("Input 1")) << daw.controller->windowWords().routeLine;
}

// The source menu offers the inputs of the device in use. Vocal's menu is opened on Box with its
// eight inputs; answered after Duo, with two, took over, its inputs 7 + 8 are not kept for Vocal:
// Duo has no such inputs. Answered on Box, they are.
TEST (TrackInputFacts, AnInputChosenAfterAnotherDeviceTookOverIsNotKept)
{
    for (const bool switched : {false, true})
    {
        SCOPED_TRACE (switched ? "Duo took over" : "Box still plays");
        StudioOneMutes daw;
        auto box = device ("Box");
        box.inputNames.clear();
        for (int i = 1; i <= 8; ++i)
            box.inputNames.add ("In " + juce::String (i));
        daw.rig.list->push_back (box);
        std::vector<quorlin::platform::TolvenMenuItem> menuRows;
        std::function<void (int)> menuAnswer;
        daw.showMenu = [&] (std::vector<quorlin::platform::TolvenMenuItem> rows, std::function<void (int)> answer)
        {
            menuRows = std::move (rows);
            menuAnswer = std::move (answer);
        };
        daw.startWithVocalArmed (StudioOneMutes::Takes::asPressed);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        const auto& facts = daw.controller->windowFacts();
        daw.controller->chooseInterfaceByIndex (1);
        ASSERT_TRUE (daw.stepsUntil (
            [&] { return !facts.lanes.empty() && facts.lanes[0].state == 3 && facts.deviceInputNames.size() == 8; }))
            << daw.noticeList();

        daw.controller->windowFace().onSourceMenu (0, {10, 10});
        ASSERT_TRUE (menuAnswer);
        int lastPair = -1;
        std::function<void (const std::vector<quorlin::platform::TolvenMenuItem>&)> find =
            [&] (const std::vector<quorlin::platform::TolvenMenuItem>& rows)
        {
            for (const auto& item : rows)
            {
                if (juce::String::fromUTF8 (item.text.c_str()).contains ("7 + 8"))
                    lastPair = item.id;
                find (item.children);
            }
        };
        find (menuRows);
        ASSERT_GE (lastPair, 0);

        if (switched)
        {
            daw.controller->chooseInterfaceByIndex (0);
            ASSERT_EQ (daw.session->audioSetup().interface, "Duo");
        }
        menuAnswer (lastPair);
        daw.stepsUntil ([] { return false; }, 50, 4);

        const auto kept = daw.session->trackInputFor ("Vocal");
        if (switched)
            EXPECT_FALSE (kept.kept) << kept.channel;
        else
            EXPECT_TRUE (kept.kept && kept.channel == 6 && kept.stereo) << kept.channel;
    }
}

} // namespace quorlin::tolven::test
