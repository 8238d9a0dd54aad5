// An interface chosen for a side it no longer lists: headphones chosen as both input and output
// while they have no input. The session can't find its chosen devices, and the walk asks for
// the interface again.

#include "tests/session/TestGainSession.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
using ChosenDeviceFacts = test::TestGainSession;
} // namespace

TEST_F (ChosenDeviceFacts, ADeviceChosenForASideItLacksAsksForTheInterfaceAgain)
{
    const struct
    {
        const char* input;
        const char* output;
        bool lacks;
    } cases[] = {
        {"Phones", "Phones", true}, // headphones have no input
        {"Babyface", "Phones", false},
        {"Babyface", "Babyface", false},
    };

    *rig.list = {test::device ("Babyface"), test::outputOnly ("Phones")};
    make();
    auto follow = test::followByHand (*session);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " / " + c.output);
        session->chooseInterface (c.input, c.output);
        const auto facts = collectTolvenWindowFacts (*session, *follow, {});
        EXPECT_EQ (facts.chosenDevicesFound, !c.lacks);
        EXPECT_EQ (facts.chosenDeviceLacksChannels, c.lacks);
        EXPECT_TRUE (facts.interfaceName.isNotEmpty()) << "a name is chosen either way";

        SetUpStep interface;
        for (const auto& step : setUpSteps (facts))
            if (step.id == SetUpStep::Id::Interface)
                interface = step;
        if (c.lacks)
        {
            EXPECT_EQ (interface.title, "Choose your interface");
            EXPECT_EQ (interface.text, "HALVERIN plays your input through it.");
            EXPECT_EQ (interface.button, "Choose");
        }
        else
        {
            EXPECT_TRUE (interface.title.isEmpty()) << interface.title;
        }
    }
    follow.reset();
}
