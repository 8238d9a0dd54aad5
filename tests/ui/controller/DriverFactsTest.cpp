// What the window says about HALVERIN's driver: a DAW the driver turned away, written into the
// driver's own block as the driver writes it, and a DAW that opened the driver while HALVERIN
// follows another. Each in a session on the simulated interface, read as the window says it.

#include "engine/DriverAudioSource.h"
#include "engine/DriverInterfaces.h"
#include "engine/driverlink/AppLinkBlock.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/ProcessClaim.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/engine/driverlink/SimulatedDriverProgram.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const Notice* findNotice (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String noticeIds (const NoticeList& list)
{
    juce::StringArray ids;
    for (const auto& notice : list)
        ids.add (juce::String (notice.id) + ": " + notice.text);
    return ids.joinIntoString ("\n");
}

/** The driver's block on a link of the test's own; the window reads its refusal from there. */
struct DriverBlockSession : test::TestGainSession
{
    const LinkNames names = test::uniqueLinkNames();
    DriverLink driverSide{names};
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        TestGainSession::SetUp();
        std::string error;
        ASSERT_TRUE (driverSide.open (error)) << error;
        setDriverRefusalHook ([block = names.block] { return driverInterfaceList::readDriverRefusal (block); });
    }

    void TearDown() override
    {
        setDriverRefusalHook ({});
        follow.reset();
        TestGainSession::TearDown();
    }

    /** The listed interface, held through the driver by that program (empty: by none). */
    void interfaceHeldBy (const juce::String& program)
    {
        auto babyface = test::device ("Babyface");
        babyface.heldBy = program;
        *rig.list = {babyface};
    }

    /** What the driver writes when it turns a DAW away: the code, the refusing DAW's number and
        the holder's, and its own process, still running. */
    void driverRefuses (int code, int refusingDaw, int holderDaw)
    {
        auto& header = driverSide.block()->header;
        appLink::store (header.refusalDaws, (uint32_t (holderDaw) << 16) | uint32_t (refusingDaw));
        appLink::store (header.refusalPid, currentProcessId());
        appLink::store (header.refusalCode, int32_t (code));
    }

    void followNoDaw()
    {
        follow = test::followByHand (*session);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
    }

    TolvenWindowFacts collect() { return collectTolvenWindowFacts (*session, *follow, {}); }
};

using DriverRefusalFacts = DriverBlockSession;
using DriverHolderFacts = DriverBlockSession;

/** REAPER as the follower sees it: it answers and arms the track the test names. */
struct ArmingReaper : DawLink
{
    bool running = false;

    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override
    {
        LinkAbilities given;
        given.tellsArmedTracks = true;
        return given;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    void arm (const TrackRef& armed)
    {
        LiveTrack track;
        track.name = armed.name;
        track.id = armed.id;
        track.index = 0;
        track.armed = true;
        track.inputCategory = "external";
        track.inputType = "Ext. In";
        track.inputChannel = "1";
        LiveArmReport report;
        report.valid = 1;
        report.project = armed.projectFile.getFullPathName();
        report.tracks = {track};
        report.armedCount = 1;
        state (LiveLinkState::connected);
        armReport (report);
    }
};

struct RefusalCase
{
    const char* what;
    int code;
    int refusingDaw, holderDaw; // the driver's numbers: 1 Live, 3 REAPER, 4 Bitwig Studio
    const char* heldBy;
    const char* dawId;
    const char* dawName;
    const char* takerId;
    const char* takerName;
    bool takerHolds;
    const char* notice;
};
} // namespace

// The driver turned a DAW away: the window names the DAW it turned away, the one that had the
// interface and whether that one still holds it, and says what to do in the turned-away DAW.
TEST_F (DriverRefusalFacts, ADawTheDriverTurnedAwayIsToldWhatToDo)
{
    const RefusalCase cases[] = {
        {"REAPER refused while Live holds the interface", 5, 3, 1, "Ableton Live 12 Suite.exe", "reaper", "REAPER",
         "live", "Live", true,
         "REAPER couldn't use HALVERIN while Live had it, so nothing plays here. Close Live, then press Retry in "
         "REAPER, or switch to another window and back."},
        {"REAPER refused, and Live has let go since", 5, 3, 1, "", "reaper", "REAPER", "live", "Live", false,
         "REAPER couldn't use HALVERIN while Live had it, so nothing plays here. REAPER can open HALVERIN now. Press "
         "Retry in REAPER, or switch to another window and back."},
        {"Bitwig Studio found no driver for the interface", 3, 4, 0, "", "bitwig", "Bitwig Studio", "", "", false,
         "HALVERIN can't find Babyface on this PC, so Bitwig Studio couldn't open HALVERIN and nothing plays. Install "
         "the interface's driver from its maker's website, or choose another interface in Settings, then choose "
         "HALVERIN again in Bitwig Studio's audio settings."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        interfaceHeldBy (c.heldBy);
        make();
        followNoDaw();
        driverRefuses (c.code, c.refusingDaw, c.holderDaw);

        const auto facts = collect();
        EXPECT_FALSE (facts.engineRunning) << "nothing armed";
        EXPECT_FALSE (facts.viaDriver);
        EXPECT_EQ (facts.driverProblem, c.code);
        EXPECT_EQ (facts.driverDawId, c.dawId);
        EXPECT_EQ (facts.driverDawName, c.dawName);
        EXPECT_EQ (facts.driverTakerId, c.takerId);
        EXPECT_EQ (facts.driverTakerName, c.takerName);
        EXPECT_EQ (facts.driverTakerHolds, c.takerHolds);

        const auto notices = windowNotice (facts);
        const auto* refused = findNotice (notices, 31);
        ASSERT_NE (refused, nullptr) << noticeIds (notices);
        EXPECT_EQ (refused->text, c.notice);

        // The driver clears its refusal once the DAW opens it; the window's notice goes with it.
        driverRefuses (0, 0, 0);
        const auto cleared = collect();
        EXPECT_EQ (cleared.driverProblem, 0);
        EXPECT_TRUE (cleared.driverDawId.isEmpty());
        EXPECT_EQ (findNotice (windowNotice (cleared), 31), nullptr);

        follow.reset();
        session.reset();
    }
}

// A DAW that opened HALVERIN's driver while HALVERIN follows no DAW: the window names it, offers
// to follow it in a notice and in the walk, and a program that is no DAW is not offered.
TEST_F (DriverHolderFacts, ADawOnTheDriverThatIsNotFollowedIsOffered)
{
    interfaceHeldBy ("Ableton Live 12 Suite.exe");
    make();
    followNoDaw();

    auto facts = collect();
    EXPECT_TRUE (facts.deviceInUseElsewhere);
    EXPECT_EQ (facts.processDawId, "live");
    EXPECT_EQ (facts.processDawName, "Live");
    EXPECT_FALSE (facts.dawUsesDriver) << "the DAW followed is none";
    const auto notices = windowNotice (facts);
    const auto* offer = findNotice (notices, 32);
    ASSERT_NE (offer, nullptr) << noticeIds (notices);
    EXPECT_EQ (offer->text, "Live opened HALVERIN's driver, but HALVERIN follows no DAW, so nothing you arm in Live "
                            "plays here. Press Follow Live.");
    EXPECT_EQ (offer->button, "Follow Live");
    bool stepShown = false;
    for (const auto& step : setUpSteps (facts))
        if (step.id == SetUpStep::Id::FollowDriverDaw)
        {
            stepShown = true;
            EXPECT_EQ (step.title, "Follow Live");
            EXPECT_EQ (step.text, "Live opened HALVERIN's driver, but HALVERIN is set up for no DAW.");
        }
    EXPECT_TRUE (stepShown);

    follow.reset();
    session.reset();
    interfaceHeldBy ("Audacity.exe");
    make();
    followNoDaw();
    facts = collect();
    EXPECT_TRUE (facts.deviceInUseElsewhere);
    EXPECT_TRUE (facts.processDawId.isEmpty());
    EXPECT_TRUE (facts.processDawName.isEmpty());
    EXPECT_EQ (findNotice (windowNotice (facts), 32), nullptr);
    for (const auto& step : setUpSteps (facts))
        EXPECT_NE (step.id, SetUpStep::Id::FollowDriverDaw);
}

// The session plays REAPER's track through HALVERIN's driver (the simulated driver, a program of
// its own), and then the driver finds the interface gone under it: the window says the interface
// stopped and how REAPER gets it back.
TEST (DriverPlaysFacts, AnInterfaceGoneWhileTheDriverPlaysIsSaid)
{
    test::SessionRig rig;
    const auto user = test::uniqueLinkUser();
    *rig.list = {test::device ("Duo")};
    auto setup = rig.baseSetup();
    setup.makeSource = [user] { return std::unique_ptr<AudioSource> (new DriverAudioSource (appLinkNames (user))); };
    TolvenSession session (std::move (setup));
    rig.chains.attach (session);
    session.refreshInterfaces();

    auto driver = test::startSimulatedDriverProgram (user, 60.0);
    DriverLink look (appLinkNames (user));
    std::string error;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return look.open (error) && appLink::load (look.block()->header.formatReady) != 0; }, 20000));

    auto link = std::make_shared<ArmingReaper>();
    TolvenFollow::Options options;
    options.givenLink = link;
    TolvenFollow follow (session, options);
    follow.setFollowing (true);
    const auto vocal = test::armedTrack ("Vocal").track;
    rig.chains.load (vocal);
    link->arm (vocal);

    const auto collectUntil = [&] (const std::function<bool (const TolvenWindowFacts&)>& done)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                follow.driverSourceMayHaveChanged();
                return done (collectTolvenWindowFacts (session, follow, {}));
            },
            20000);
    };
    ASSERT_TRUE (collectUntil ([] (const TolvenWindowFacts& f) { return f.engineRunning && !f.lanes.empty(); }));
    auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_TRUE (facts.viaDriver);
    EXPECT_TRUE (facts.driverHadStarted);
    EXPECT_EQ (facts.driverProblem, 0);

    // What the driver writes when the interface stops under REAPER.
    auto& header = look.block()->header;
    appLink::store (header.refusalDaws, uint32_t (3));
    appLink::store (header.refusalPid, currentProcessId());
    appLink::store (header.refusalCode, int32_t (4));
    ASSERT_TRUE (collectUntil ([] (const TolvenWindowFacts& f) { return f.driverProblem == 4; }));
    facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_TRUE (facts.viaDriver);
    EXPECT_TRUE (facts.driverHadStarted);
    const auto notices = windowNotice (facts);
    const auto* stopped = findNotice (notices, 31);
    ASSERT_NE (stopped, nullptr) << noticeIds (notices);
    EXPECT_EQ (stopped->text, "Your interface (Duo) stopped or was unplugged, so nothing plays. When it's back, click "
                              "Retry in REAPER, or choose HALVERIN again in REAPER's audio settings.");

    driver->askToQuit();
    driver->waitForExit (10000);
}
