// What the window says as the DAWs on the machine start and close: nothing of a DAW not open in
// the program's first seconds, the followed DAW closed with another to follow next, and a DAW on
// HALVERIN's driver that may be closing. Each made by its cause in a controller over a real
// session: the programs its process watch finds, the devices' users, the link's goodbye.

#include "driver/platform/Registry.h"
#include "engine/DriverInterfaces.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/ui/controller/OpenDawsRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using DawStartFacts = OpenDaws;
struct DawCloseFacts : OpenDaws
{
    TemporaryRegistry temporaryRegistry;
    const LinkNames driverNames = uniqueLinkNames();
    std::unique_ptr<DriverLink> driverSide;

    /** HALVERIN's driver runs the Babyface in REAPER's process and says so in its block, as the
        driver writes it; the registry lists the Babyface's ASIO driver, and the session made next
        reads its interfaces from there, as the program does. */
    void reaperOpensTheDriverOnTheBabyface()
    {
        namespace registry = quorlin::platform::registry;
        registry::allowMachineWrites (true);
        ASSERT_EQ (registry::createKey (registry::Hive::localMachine,
                                        std::string (driverInterfaceList::asioKey) + "\\Babyface"),
                   registry::Status::ok);
        registry::allowMachineWrites (false);
        ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, driverInterfaceList::driverKey,
                                         registry::Value::makeString ("Target", "Babyface")),
                   registry::Status::ok);

        driverSide = std::make_unique<DriverLink> (driverNames);
        std::string error;
        ASSERT_TRUE (driverSide->open (error)) << error;
        auto& header = driverSide->block()->header;
        LinkFormat format;
        format.sampleRate = 48000.0;
        format.blockSize = 64;
        format.appInputs = format.realInputs = format.realOutputs = 2;
        appLink::store (header.driverPid, currentProcessId());
        appLink::writeText (header.driverExe, sizeof (header.driverExe), "reaper.exe");
        appLinkExchange::publishFormat (header, format);
        appLink::store (header.running, 1);
        adjustSetup = [block = driverNames.block] (TolvenSession::Setup& s)
        {
            s.listInterfaces = [block]
            {
                const auto listed = driverInterfaceList::driverInterfaces (block);
                return std::vector<DeviceInfo> (listed.begin(), listed.end());
            };
        };
    }

    /** Live closes, these programs left open: REAPER is named next, once Live has been gone a
        while. The notice that says so, or null. */
    const Notice* liveClosesLeaving (const juce::StringArray& left)
    {
        programs = left;
        look();
        EXPECT_EQ (follow->activeLink().dawId(), "live") << "not before Live has been gone a while";
        EXPECT_EQ (facts().processNote, "REAPER");
        const auto* next = notice (74);
        EXPECT_NE (next, nullptr) << noticeIds();
        if (next != nullptr)
        {
            EXPECT_EQ (next->text, "Live closed. HALVERIN follows REAPER in a moment.");
        }
        return next;
    }

    /** Live closes while REAPER holds the interface and Bitwig Studio is open: REAPER is named
        next, not offered as one more DAW to choose. */
    void liveClosesBesideReaperAndBitwig()
    {
        liveClosesLeaving ({reaperPath, bitwigPath});
        EXPECT_EQ (notice (58), nullptr) << "REAPER isn't one more DAW to choose: " << noticeIds();
    }

    /** 20 seconds on, REAPER is the DAW followed. */
    void reaperFollowedAWhileLater()
    {
        clockMs += 20000.0;
        look();
        EXPECT_EQ (follow->activeLink().dawId(), "reaper");
        EXPECT_EQ (facts().followsNowName, "REAPER");
    }
};
} // namespace

// In its first seconds HALVERIN says nothing of Live not being open: Live may be opening with it.
// Then the window says Live isn't open.
TEST_F (DawStartFacts, LiveNotOpenIsToldOnceTheProgramsFirstSecondsHavePassed)
{
    pastTheFirstSeconds = false;
    start();
    look();
    EXPECT_TRUE (facts().dawStarting);
    EXPECT_TRUE (facts().dawNotRunning);
    EXPECT_EQ (notice (10), nullptr) << noticeIds();

    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return !facts().dawStarting;
        },
        10000));
    const auto* notOpen = notice (10);
    ASSERT_NE (notOpen, nullptr) << noticeIds();
    EXPECT_EQ (notOpen->title, "Live isn't open");
    EXPECT_EQ (notOpen->text,
               "Live isn't open, so nothing plays here. Open Live, and HALVERIN follows the track you arm.");
}

// Live closes while REAPER runs: the window says HALVERIN follows REAPER next, until Live opens
// again.
TEST_F (DawCloseFacts, LiveClosedWithReaperOpenIsFollowedByReaperNext)
{
    programs = {livePath, reaperPath};
    start();
    look();
    EXPECT_TRUE (facts().processNote.isEmpty());
    EXPECT_EQ (notice (74), nullptr) << noticeIds();

    const auto* next = liveClosesLeaving ({reaperPath});
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->title, "Live closed");
    EXPECT_TRUE (next->minor);

    programs = {livePath, reaperPath};
    look();
    EXPECT_TRUE (facts().processNote.isEmpty());
    EXPECT_EQ (notice (74), nullptr) << noticeIds();
}

// REAPER plays through an interface of HALVERIN's list while Bitwig Studio is open too: when Live
// closes, REAPER is the one proposed, and followed once Live has been gone a while; when Live
// stays open but never answers, it is left for REAPER after 20 seconds.
TEST_F (DawCloseFacts, TheDawHoldingTheDriversDeviceIsFollowedWhenLiveIsGoneOrSilent)
{
    for (const bool liveCloses : {true, false})
    {
        SCOPED_TRACE (liveCloses ? "Live closes" : "Live stays open and silent");
        auto babyface = device ("Babyface");
        babyface.heldBy = "reaper.exe";
        *rig.list = {babyface};
        programs = {livePath, reaperPath, bitwigPath};
        start();
        look();
        EXPECT_EQ (follow->activeLink().dawId(), "live");
        EXPECT_TRUE (facts().processNote.isEmpty());

        if (liveCloses)
            liveClosesBesideReaperAndBitwig();
        reaperFollowedAWhileLater();
        TearDown();
        SetUp();
    }
}

// The same, with the holder as the driver tells it in its block.
TEST_F (DawCloseFacts, TheDawTheDriverSaysHoldsItsInterfaceIsFollowedWhenLiveCloses)
{
    reaperOpensTheDriverOnTheBabyface();
    ASSERT_FALSE (HasFatalFailure());
    programs = {livePath, reaperPath, bitwigPath};
    start();
    look();
    ASSERT_EQ (follow->activeLink().dawId(), "live");
    EXPECT_EQ (facts().processDawId, "reaper") << "the driver's holder";

    liveClosesBesideReaperAndBitwig();
    reaperFollowedAWhileLater();
}

// REAPER opened HALVERIN's driver while Live is followed: the window says so, and Follow REAPER,
// on its notice or on the set-up step, follows REAPER.
TEST_F (DawCloseFacts, FollowOnTheNoticeOrStepOfADawOnTheDriverFollowsIt)
{
    for (const bool byStep : {false, true})
    {
        SCOPED_TRACE (byStep ? "the set-up step" : "the notice");
        reaperOpensTheDriverOnTheBabyface();
        ASSERT_FALSE (HasFatalFailure());
        programs = {livePath, reaperPath};
        start();
        look();
        ASSERT_EQ (follow->activeLink().dawId(), "live");
        const auto* other = notice (32);
        ASSERT_NE (other, nullptr) << noticeIds();
        EXPECT_EQ (other->button, "Follow REAPER");

        if (byStep)
            controller->windowFace().onStepButton (SetUpStep::Id::FollowDriverDaw, {});
        else
            controller->windowFace().onNotice (Notice (*other));
        controller->refresh();
        EXPECT_EQ (follow->activeLink().dawId(), "reaper");
        TearDown();
        SetUp();
    }
}

// REAPER, followed, says it may be closing and falls quiet: while it played through HALVERIN's
// driver a moment ago the window says it is closing; otherwise it says nothing of it.
TEST_F (DawCloseFacts, ADawOnTheDriverThatMayBeClosingIsToldClosing)
{
    for (const bool onTheDriver : {true, false})
    {
        SCOPED_TRACE (onTheDriver ? "on the driver" : "on its own interface");
        link->id = "reaper";
        link->name = "REAPER";
        programs = {reaperPath};
        auto babyface = device ("Babyface");
        if (onTheDriver)
            babyface.heldBy = "reaper.exe";
        *rig.list = {babyface};
        start();
        look();
        ASSERT_EQ (facts().dawUsesDriver, onTheDriver);

        link->goodbye (DawGoodbye::mayBeClosing);
        link->state (LiveLinkState::waiting);
        controller->refresh();
        EXPECT_TRUE (facts().dawMayBeClosing);
        EXPECT_FALSE (facts().dawClosing);
        const auto* closing = notice (73);
        if (onTheDriver)
        {
            ASSERT_NE (closing, nullptr) << noticeIds();
            EXPECT_EQ (closing->text, "REAPER is closing, so nothing plays here.");
        }
        else
        {
            EXPECT_EQ (closing, nullptr) << noticeIds();
        }

        // The goodbye withdrawn: REAPER isn't closing after all.
        link->goodbye (DawGoodbye::cancelled);
        controller->refresh();
        EXPECT_FALSE (facts().dawMayBeClosing);
        EXPECT_EQ (notice (73), nullptr) << noticeIds();
        TearDown();
        SetUp();
    }
}
} // namespace quorlin::tolven::test
