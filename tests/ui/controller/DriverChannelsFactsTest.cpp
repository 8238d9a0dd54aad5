// An interface reached through HALVERIN's driver before the driver ever ran it: its two stand-in
// channels don't refuse a track armed on a higher input, and the settings say when HALVERIN will
// know its channels. A controller over a real session whose interfaces come from the driver's
// list in the registry, as the program reads them, following Live through a test link.

#include "driver/platform/Registry.h"
#include "engine/DriverInterfaces.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/ui/controller/FollowedLiveWindow.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    /** The settings page's help under the interface row. */
    juce::String interfaceRowHelp (ui::TolvenController& controller)
    {
        controller.openSettings();
        controller.refresh();
        for (const auto& row : controller.windowFace().shownSettings())
            if (row.setting.id == 0 && row.setting.title.isNotEmpty())
                return row.more[0];
        return "no interface row";
    }

    /** Babyface's ASIO driver installed, and HALVERIN's driver not yet run on it by any DAW. */
    struct DriverChannelFacts : FollowedLiveWindow
    {
        TemporaryRegistry temporaryRegistry;
        const LinkNames driverNames = uniqueLinkNames();

        void SetUp() override
        {
            FollowedLiveWindow::SetUp();
            namespace registry = quorlin::platform::registry;
            registry::allowMachineWrites (true);
            ASSERT_EQ (registry::createKey (registry::Hive::localMachine,
                                            std::string (driverInterfaceList::asioKey) + "\\Babyface"),
                       registry::Status::ok);
            registry::allowMachineWrites (false);
            adjustSetup = [block = driverNames.block] (TolvenSession::Setup& s)
            {
                s.listInterfaces = [block]
                {
                    const auto listed = driverInterfaceList::driverInterfaces (block);
                    return std::vector<DeviceInfo> (listed.begin(), listed.end());
                };
            };
        }

        /** Live arms Vocal on this input of the interface. */
        void armVocalOn (const juce::String& input)
        {
            auto vocal = ArmingLiveLink::armedOnInputOne ("Vocal");
            vocal.inputChannel = input;
            link->reportTracks ({vocal}, rigProject().getFullPathName());
        }

        juce::String interfaceHelp() { return interfaceRowHelp (*controller); }
    };

    /** No interface on this PC has a driver HALVERIN can use: only the PC's own sound is listed. */
    struct NoUsableDriverFacts : FollowedLiveWindow
    {
        void SetUp() override
        {
            FollowedLiveWindow::SetUp();
            auto ownSound = device ("Realtek High Definition Audio");
            ownSound.hasDriver = false;
            *rig.list = {ownSound};
        }
    };
} // namespace

// Vocal armed on input 3 of the Babyface, whose channels the driver hasn't told yet: HALVERIN
// plays it from input 3, names no missing input, and the settings say it learns the channels
// once Live opens HALVERIN.
TEST_F (DriverChannelFacts, AHigherInputOfAnInterfaceNotKnownYetPlays)
{
    start();
    ASSERT_EQ (session->interfaceList().size(), 1u);
    EXPECT_TRUE (session->interfaceList().front().anyInputNumber);

    armVocalOn ("3");
    ASSERT_TRUE (refreshUntil ([&] { return !follow->followPlan().tracks.empty(); }))
        << follow->followPlan().message << " | " << follow->followPlan().notes.joinIntoString (" | ");
    EXPECT_EQ (follow->followPlan().tracks.front().firstInput, 2);
    EXPECT_TRUE (controller->windowFacts().inputChecks.isEmpty())
        << controller->windowFacts().inputChecks.joinIntoString (" | ");
    EXPECT_FALSE (noticeList().contains ("has 2 inputs")) << noticeList();

    EXPECT_EQ (interfaceHelp(), "HALVERIN knows how many channels Babyface has once Live opens HALVERIN.");
}

// Once HALVERIN's driver has run the Babyface, its eight inputs are remembered: the settings give
// the row's own help, and input 9 is refused for what the interface has.
TEST_F (DriverChannelFacts, AnInterfaceWhoseChannelsAreKnownChecksTheInput)
{
    driverInterfaceList::rememberInterface ("Babyface", {8, 8, 32, 48});
    start();
    ASSERT_EQ (session->interfaceList().size(), 1u);
    EXPECT_FALSE (session->interfaceList().front().anyInputNumber);
    EXPECT_EQ (interfaceHelp(),
               "The interface HALVERIN plays through, by driver name. A Steinberg UR22 is Yamaha Steinberg USB ASIO.");

    armVocalOn ("9");
    ASSERT_TRUE (refreshUntil ([&] { return !controller->windowFacts().inputChecks.isEmpty(); })) << noticeList();
    EXPECT_TRUE (controller->windowFacts().inputChecks[0].contains ("Babyface has 8 inputs"))
        << controller->windowFacts().inputChecks[0];
    EXPECT_TRUE (follow->followPlan().tracks.empty());
}

// HALVERIN has looked twice and found no interface driver it can use: the interface row says so
// under it, as its menu says "None installed"; once an interface with a driver is listed, the
// row's own help comes back.
TEST_F (NoUsableDriverFacts, TheInterfaceRowSaysNoUsableDriverIsOnThePC)
{
    start();
    session->refreshInterfaces();
    session->refreshInterfaces();
    ASSERT_EQ (session->noDriverLists(), 2);
    EXPECT_EQ (interfaceRowHelp (*controller), "No interface driver HALVERIN can use is on this PC. Install your "
                                               "interface's driver from its maker's website.");

    *rig.list = {device ("Babyface")};
    session->refreshInterfaces();
    EXPECT_EQ (interfaceRowHelp (*controller),
               "The interface HALVERIN plays through, by driver name. A Steinberg UR22 is Yamaha Steinberg USB ASIO.");
}

} // namespace quorlin::tolven::test
