/*
 * Plays out the loss of an audio interface and checks what the session does until the interface is
 * back or the watch gives up. Except in the test on the system's clock, time is a counter that
 * rig.advance moves, and the tests call reconnectTick by hand to make the watch look at it. The
 * rig's shared list decides whether an interface can be seen, while the simulated source or device
 * decides whether it opens. Tests arm a track so that the session plays, raise the loss, then step
 * through the waits and tries.
 */
#include "tests/session/SessionRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::audioLane;
using test::device;

namespace
{
struct ReconnectWatchTest : ::testing::Test
{
    // Setups made by the rig capture the rig itself, so it has to outlive the session. As a
    // fixture member it does, because the session is a local of the test body.
    test::SessionRig rig;

    // Loses the interface while it plays, through the source's own error report.
    static void loseWhilePlaying (TolvenSession& session, test::SimulatedAudioSource& source)
    {
        source.raiseError ("unplugged");
        // ASSERT_TRUE returns from this helper only, so a failed wait is reported but the calling
        // test goes on.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.reconnectWatch().active; }));
    }
};
} // namespace

// With the clock at 100000 when the loss comes, the ticks fall at 101000 (not listed), 102000
// (seen, try planned), 102999 (too early) and 103000 (opened).
TEST_F (ReconnectWatchTest, InterfaceThatGoesAndComesBackOpensAgainASecondAfterItIsSeen)
{
    SimulatedDeviceType::Interface babyface;
    babyface.name = "Babyface";
    *rig.list = {device ("Babyface")};
    TolvenSession session (rig.deviceSetup ({babyface}));
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_TRUE (session.engine().isPlaying()) << session.lastError();
    ASSERT_NE (rig.deviceType->lastDevice(), nullptr);
    ASSERT_TRUE (rig.deviceType->lastDevice()->waitForBlocks (4));

    // The device type and the shared list are separate: removing the interface from one leaves it
    // in the other, so a real disappearance needs both, and so does the return further down.
    rig.deviceType->lastDevice()->fail ("unplugged");
    rig.deviceType->removeInterface ("Babyface");
    rig.list->clear();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.reconnectWatch().active; }));
    EXPECT_FALSE (session.engine().isPlaying());
    EXPECT_FALSE (session.isOpenForTracks());
    EXPECT_EQ (session.lastError(), "Babyface stopped, so Monitor is off (unplugged).");
    EXPECT_EQ (session.problemKind(), 3);
    EXPECT_EQ (session.reconnectWatch().kept, "Vocal");
    EXPECT_TRUE (session.isReconnectTimerRunning());
    EXPECT_EQ (session.audioSetup().interface, "Babyface") << "the choice waits for it";
    EXPECT_TRUE (session.chosenDevices().found) << "the last look-up stands while the watch waits";

    rig.advance (1000);
    session.reconnectTick();
    EXPECT_EQ (session.reconnectWatch().nextTime, -1) << "not there: no try planned";
    EXPECT_TRUE (session.isReconnectTimerRunning()) << "but it goes on looking";

    rig.deviceType->setInterface (babyface);
    *rig.list = {device ("Babyface")};
    rig.advance (1000);
    session.reconnectTick();
    EXPECT_FALSE (session.engine().isPlaying());
    rig.advance (999);
    session.reconnectTick();
    EXPECT_FALSE (session.engine().isPlaying()) << "the first try comes 1000 ms after it is seen";

    rig.advance (1);
    session.reconnectTick();
    EXPECT_TRUE (session.engine().isPlaying()) << session.lastError();
    EXPECT_TRUE (session.isOpenForTracks());
    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_FALSE (session.isReconnectTimerRunning());
    EXPECT_EQ (session.interfaceBack(), "Babyface");
    EXPECT_EQ (session.problemKind(), 0);

    // No tick follows this advance: the name runs out by the clock alone, at the moment it is
    // asked for.
    rig.advance (6000);
    EXPECT_EQ (session.interfaceBack(), "") << "back only for a few seconds";
}

// The wait doubles after each failure, so the four tries come 0, 2000, 6000 and 14000 ms after the
// first one, and the fourth failure ends the watch.
TEST_F (ReconnectWatchTest, InterfaceThatCanNotOpenIsTriedThreeTimesMoreThenTheWatchEnds)
{
    *rig.list = {device ("Babyface")};
    TolvenSession session (rig.sourceSetup());
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_TRUE (session.engine().isPlaying());
    loseWhilePlaying (session, *rig.source);
    // Set only after the loss, so the opening by arm succeeds, and this one call makes all four
    // tries fail.
    rig.source->failStart ("Babyface is busy.", 2);

    rig.advance (10);
    session.reconnectTick();
    // Babyface is still listed, so this tick already plans a try. Its time is read from the watch
    // and used as the starting point for the gaps.
    const auto firstTry = session.reconnectWatch().nextTime;
    ASSERT_GT (firstTry, 0);

    const int gaps[]{2000, 4000, 8000};
    auto now = (juce::int64)rig.clock->load();
    // The cast to unsigned needs a planned time that is not behind the clock, or the difference
    // would wrap to a huge advance.
    rig.advance ((unsigned)(firstTry - now));
    session.reconnectTick();
    EXPECT_EQ (session.reconnectWatch().count, 1);
    EXPECT_EQ (session.lastError(), "Babyface is busy.");
    EXPECT_TRUE (session.isReopenBlocked());

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (session.reconnectWatch().active);
        EXPECT_EQ (session.reconnectWatch().nextTime, (juce::int64)rig.clock->load() + gaps[i]);
        // One millisecond short of the gap a tick must change nothing: in the first pass the count
        // is still 1 after 1999 ms, and the tick at 2000 ms makes the second try.
        rig.advance ((unsigned)gaps[i] - 1);
        session.reconnectTick();
        EXPECT_EQ (session.reconnectWatch().count, i + 1) << "not due yet";
        rig.advance (1);
        session.reconnectTick();
    }

    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_FALSE (session.isReconnectTimerRunning());
    EXPECT_FALSE (session.engine().isPlaying());
}

// The program asks for the microphone before each opening and hears the answer a turn later,
// so every try is finished by the tick after it.
TEST_F (ReconnectWatchTest, TriesThatWaitForTheMicrophoneAnswerStillEndAfterTheLastOne)
{
    *rig.list = {device ("Babyface")};
    // The question kept by the session refers to these two locals, so they are declared ahead of
    // it and outlive it.
    std::function<void (bool)> answer;
    int asked = 0;
    auto s = rig.sourceSetup();
    s.microphoneQuestion = [&] (std::function<void (bool)> reply)
    {
        ++asked;
        answer = std::move (reply);
    };
    TolvenSession session (std::move (s));
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_EQ (asked, 1);
    answer (true);
    ASSERT_TRUE (session.engine().isPlaying());
    loseWhilePlaying (session, *rig.source);
    rig.source->failStart ("Babyface is busy.", 2);

    rig.advance (10);
    session.reconnectTick();

    for (int tryNumber = 1; tryNumber <= 4; ++tryNumber)
    {
        SCOPED_TRACE (tryNumber);
        ASSERT_TRUE (session.reconnectWatch().active);
        const auto due = session.reconnectWatch().nextTime;
        rig.advance ((unsigned)(due - (juce::int64)rig.clock->load()));
        session.reconnectTick();
        // The first question came from arming, so the first try brings the total to 2 and the
        // fourth to 5.
        ASSERT_EQ (asked, 1 + tryNumber) << "the try asks before it opens";
        ASSERT_TRUE (session.isOpening());
        answer (true);
        EXPECT_FALSE (session.engine().isPlaying());
        // Well below the shortest gap of 2000 ms, so this tick settles the failed try without
        // being due for another.
        rig.advance (250);
        session.reconnectTick();
    }

    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_FALSE (session.isReconnectTimerRunning());
    EXPECT_FALSE (session.isOpening());
    EXPECT_EQ (asked, 5) << "no try after the last one";
    EXPECT_EQ (session.lastError(), "Babyface is busy.");
    EXPECT_TRUE (session.isReopenBlocked());
}

// The other interface chosen while the watch waits for the lost one: busy, or opening at once.
// Either way the watch ends at its next tick, and the lost interface is never said to be back.
namespace
{
struct OtherInterfaceRow
{
    const char* name;
    bool opens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the row's own
// namespace; failures then show the row's name instead of its bytes.
void PrintTo (const OtherInterfaceRow& row, std::ostream* out)
{
    *out << row.name;
}

// The base fixture already derives from ::testing::Test, so only the parameter interface is added,
// not TestWithParam, which would bring in a second Test.
struct ReconnectWatchOtherInterfaceTest : ReconnectWatchTest, ::testing::WithParamInterface<OtherInterfaceRow>
{
};
} // namespace

TEST_P (ReconnectWatchOtherInterfaceTest, ChoosingAnotherInterfaceEndsTheWatchAtTheNextTick)
{
    *rig.list = {device ("Babyface"), device ("Scarlett")};
    TolvenSession session (rig.sourceSetup());
    // Two interfaces are listed and the rig lets the session choose automatically, so Babyface is
    // chosen by hand to make it the one that is lost.
    session.chooseInterface ("Babyface", "Babyface");
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_TRUE (session.engine().isPlaying());
    loseWhilePlaying (session, *rig.source);

    if (!GetParam().opens)
        rig.source->failStart ("Scarlett is busy.", 2);

    session.chooseInterface ("Scarlett", "Scarlett");
    EXPECT_EQ (session.engine().isPlaying(), GetParam().opens) << session.lastError();
    // The choice takes effect at once but leaves the watch standing, even if Scarlett already
    // plays. The tick that ends it needs no advance of the clock.
    EXPECT_TRUE (session.reconnectWatch().active);
    session.reconnectTick();
    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_FALSE (session.isReconnectTimerRunning());
    EXPECT_EQ (session.interfaceBack(), "") << "Babyface never came back";
    EXPECT_EQ (session.engine().isPlaying(), GetParam().opens);
    EXPECT_EQ (session.isOpenForTracks(), GetParam().opens);
}

// The generator turns each row's name into part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Rows, ReconnectWatchOtherInterfaceTest,
                          ::testing::Values (OtherInterfaceRow{"busy", false}, OtherInterfaceRow{"opens", true}),
                          [] (const auto& info) { return std::string (info.param.name); });

// The try that succeeded still counts. A loss 3000 ms later therefore finds count at 1 and waits
// the second gap, 2000 ms, while a loss 20000 ms after the next success starts again from 0.
TEST_F (ReconnectWatchTest, InterfaceThatFailsRightAfterComingBackGoesOnWithTheTriesItHasLeft)
{
    *rig.list = {device ("Babyface")};
    TolvenSession session (rig.sourceSetup());
    rig.arm (session, {audioLane ("Vocal")});
    loseWhilePlaying (session, *rig.source);

    rig.advance (10);
    session.reconnectTick();
    rig.advance (1000);
    session.reconnectTick();
    ASSERT_TRUE (session.engine().isPlaying());
    ASSERT_EQ (session.interfaceBack(), "Babyface");

    rig.advance (3000);
    loseWhilePlaying (session, *rig.source);
    EXPECT_EQ (session.reconnectWatch().count, 1) << "the same watch goes on";
    EXPECT_EQ (session.reconnectWatch().nextTime, (juce::int64)rig.clock->load() + 2000);

    // Long after it came back, a loss starts afresh.
    rig.advance (2000);
    session.reconnectTick();
    ASSERT_TRUE (session.engine().isPlaying());
    rig.advance (20000);
    loseWhilePlaying (session, *rig.source);
    EXPECT_EQ (session.reconnectWatch().count, 0);
}

TEST_F (ReconnectWatchTest, DroppedTracksRightAfterALossNameTheLostInterface)
{
    *rig.list = {device ("Babyface")};
    TolvenSession session (rig.sourceSetup());
    rig.arm (session, {audioLane ("Vocal")});
    loseWhilePlaying (session, *rig.source);
    EXPECT_EQ (session.recentStopText(), "") << "tracks are still armed";

    rig.advance (10000);
    // An empty lane list disarms everything but leaves the rig's chain loaded, so arming Vocal
    // again needs no new load. Exactly 10000 ms after the loss still counts as recent.
    rig.arm (session, {});
    EXPECT_EQ (session.recentStopText(), "Babyface");
    EXPECT_FALSE (session.reconnectWatch().active) << "a change of the armed tracks ends the watch";

    rig.arm (session, {audioLane ("Vocal")});
    // The loss raised above now lies 20001 ms back: 10000 before the first disarming and 10001
    // since.
    rig.advance (10001);
    rig.arm (session, {});
    EXPECT_EQ (session.recentStopText(), "") << "too far apart";
}

TEST_F (ReconnectWatchTest, WatchRunsOnItsOwnTimerUntilTheInterfaceIsBack)
{
    *rig.list = {device ("Babyface")};
    auto s = rig.sourceSetup();
    s.clockMs = nullptr; // the system's clock, so the watch's own timer decides
    TolvenSession session (std::move (s));
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_TRUE (session.engine().isPlaying());
    // Emptied before the loss, so the timer can't find Babyface still listed and bring it back
    // during the wait below.
    rig.list->clear();
    loseWhilePlaying (session, *rig.source);

    test::runMessageLoopFor (1200);
    EXPECT_FALSE (session.engine().isPlaying());

    *rig.list = {device ("Babyface")};
    // The limit has to cover, in real time, both the timer's next look at the list and the second
    // between seeing the interface and trying it.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return session.engine().isPlaying(); }, 10000));
    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_EQ (session.interfaceBack(), "Babyface");
}

TEST_F (ReconnectWatchTest, MutingEndsTheWatchSoAReturningInterfaceStaysClosed)
{
    *rig.list = {device ("Babyface")};
    TolvenSession session (rig.sourceSetup());
    int announced = 0;
    session.onSessionChange = [&] { ++announced; };
    rig.arm (session, {audioLane ("Vocal")});
    ASSERT_TRUE (session.engine().isPlaying());
    rig.list->clear();
    loseWhilePlaying (session, *rig.source);
    ASSERT_TRUE (session.isReconnectTimerRunning());

    const auto before = announced;
    session.setMuted (true);
    EXPECT_FALSE (session.reconnectWatch().active);
    EXPECT_FALSE (session.isReconnectTimerRunning());
    EXPECT_GE (announced - before, 2) << "the watch's end and the mute are both announced";

    // The interface comes back while muted: nothing opens it.
    *rig.list = {device ("Babyface")};
    // A watch still running would see the interface at the first tick and open it at the second,
    // 1000 ms later, so four ticks are enough to show that it has ended.
    for (int i = 0; i < 4; ++i)
    {
        rig.advance (1000);
        session.reconnectTick();
    }
    EXPECT_FALSE (session.engine().isPlaying());
    EXPECT_EQ (session.interfaceBack(), "");
}
