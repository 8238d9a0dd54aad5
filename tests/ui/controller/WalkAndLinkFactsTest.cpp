// What the window says from what the followed DAW's link can tell and from the set-up walk done
// once: a DAW that can't tell its project hears presets by the track's name, and the set-up page
// gives way for good once its walk was done. A controller over a real session on the simulated
// interface, following Live through a test link or another DAW through HALVERIN's own ports.

#include "tests/support/FakePorts.h"
#include "tests/ui/controller/FollowedLiveWindow.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using LinkAbilityFacts = FollowedLiveWindow;
using SetUpDoneFacts = FollowedLiveWindow;

juce::String stepsLeft (const TolvenWindowFacts& facts)
{
    juce::StringArray left;
    for (const auto& step : setUpSteps (facts))
        if (!step.done)
            left.add (step.title);
    return left.joinIntoString (" | ");
}
} // namespace

// Live tells its Set, so an armed track plays its own plug-ins, and the track's source menu offers
// them. A DAW followed only through a Mackie Control tells no project: the window says a track
// plays the preset that fits its name.
TEST_F (LinkAbilityFacts, ADawThatCantTellItsProjectPlaysThePresetThatFitsTheName)
{
    struct Case
    {
        const char* dawId;
        bool tellsProject;
        const char* headline;
        const char* sentence;
    };
    const Case cases[] = {
        {"live", true, "Arm a track\nin Live.", "You'll hear yourself through its plug-ins, without the delay."},
        {"mackie", false, "Arm a track\nin your DAW.",
         "You'll hear yourself through the preset that fits its name, without the delay."},
    };
    // Not on Windows, where the driver's step would come first.
    setOnWindowsFlag (false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dawId);
        auto ports = std::make_shared<FakePorts::Record>();
        dawId = c.dawId;
        windowSettings = juce::String (R"({"setUpDone": true, "monitoringHintDone": true, "linksSeen": [")") + c.dawId +
                         "\"]}";
        link->given.knowsProjectFile = true;
        if (dawId != "live")
            followOptions = [ports] (TolvenFollow::Options& options)
            {
                options.givenLink = nullptr;
                options.useStoredDaw = true;
                options.portMaker = FakePorts::maker (ports);
            };
        start();
        if (dawId == "live")
            link->reportTracks ({}, rigProject().getFullPathName());
        ASSERT_TRUE (refreshUntil ([&] { return controller->windowWords().page == 1; }))
            << controller->windowWords().page << " " << stepsLeft (controller->windowFacts());
        const auto& facts = controller->windowFacts();
        EXPECT_EQ (facts.ability5, c.tellsProject);
        EXPECT_EQ (controller->windowWords().headline, c.headline);
        EXPECT_EQ (controller->windowWords().sentence, c.sentence);
        TearDown();
        SetUp();
        followOptions = nullptr;
    }
    setOnWindowsFlag (true);
}

// A fresh home: Live's walk is to do, and the window shows the set-up page. Once every step is
// done HALVERIN keeps that it was; at the next start, with Live not answering yet, the window tells
// it by a notice on its main page instead of walking the user through the set-up again.
TEST_F (SetUpDoneFacts, TheWalkDoneOnceLeavesTheSetUpPageForGood)
{
    windowSettings = R"({"monitoringHintDone": true})";
    setOnWindowsFlag (false);
    start();
    EXPECT_FALSE (controller->windowFacts().setUpDone);
    EXPECT_EQ (controller->windowWords().page, 0) << stepsLeft (controller->windowFacts());

    link->reportTracks ({}, rigProject().getFullPathName());
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().setUpDone; }))
        << stepsLeft (controller->windowFacts());
    EXPECT_NE (controller->windowWords().page, 0);
    const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
    EXPECT_TRUE (ui::readWindowSettings (windowFile).setUpDone);

    controller.reset();
    follow.reset();
    session.reset();
    windowSettings = windowFile.loadFileAsString();
    start();
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().setUpDone);
    EXPECT_NE (controller->windowWords().page, 0) << stepsLeft (controller->windowFacts());
    EXPECT_EQ (controller->windowWords().headline, "Arm a track\nin Live.");
    const Notice* waiting = nullptr;
    for (const auto& notice : controller->windowWords().notices)
        if (notice.id == 10)
            waiting = &notice;
    ASSERT_NE (waiting, nullptr);
    EXPECT_EQ (waiting->text,
               juce::String (juce::CharPointer_UTF8 (
                   "Live isn't answering, so nothing plays here. Open Live. If it is open, check that HALVERIN is "
                   "chosen as a Control Surface under Settings \xe2\x80\xba Tempo & MIDI.")));
    setOnWindowsFlag (true);
}
} // namespace quorlin::tolven::test
