#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};

/** Vocal armed on strip 3 of a DAW whose MUTE lamp doesn't answer the first press in time, so the
    link presses a second time; the test then plays the lamps a slow DAW sends after that. */
struct LateMuteAnswer : ControllerLinkFixture, ::testing::WithParamInterface<const char*>
{
    TemporaryHome home;

    void SetUp() override
    {
        auto o = defaults();
        o.heldMutesFile = home.dataFolder().getChildFile ("held.json");
        make (GetParam(), o);
        link->start();
        dawSends (0, {names (eight), lamp (0x02, 0x7f)});
        link->tellAppState ({{2, "Vocal", "mc:vocal", false}}, {}, {});
        ASSERT_EQ (presses(), 1u);

        for (int step = 0; step < 40 && presses() < 2; ++step)
            tick();

        ASSERT_EQ (presses(), 2u) << "the second press, once the names stood still";
    }

    /** MUTE presses sent on strip 3 (each a press and a release). */
    size_t presses() const
    {
        size_t count = 0;

        for (auto& bytes : record->sentTo (0))
            if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] == 0x12 && bytes[2] == 0x7f)
                ++count;

        return count;
    }

    void tick (juce::uint32 ms = 250)
    {
        now += ms;
        link->timerCallback (ControllerDawLink::muteTimer);
    }

    void lampSays (bool lit) { dawSends (0, {lamp (0x12, lit ? 0x7f : 0x00)}); }

    void waitMs (juce::uint32 ms)
    {
        for (juce::uint32 waited = 0; waited < ms; waited += 250)
            tick();
    }

    int linesWith (const juce::String& text)
    {
        int count = 0;

        for (auto& line : log.starting ("HALVERIN: "))
            count += line.contains (text) ? 1 : 0;

        return count;
    }

    bool held() const { return link->muteFacts().heldNames == juce::StringArray{"Vocal"}; }
};
} // namespace

TEST_P (LateMuteAnswer, BothPressesTakenIsNoUnmuteOfThePersons)
{
    // The first press's answer comes after the second press went out, and the second's after it.
    tick (100);
    lampSays (true);
    tick (100);
    lampSays (false);
    tick();
    EXPECT_EQ (presses(), 3u) << "pressed once more, as the lamp went off through its own presses";
    EXPECT_EQ (linesWith ("took both MUTE presses on Vocal, the first late; HALVERIN presses it once more"), 1);

    lampSays (true);
    waitMs (5000);
    EXPECT_TRUE (held());
    EXPECT_EQ (presses(), 3u);
    EXPECT_FALSE (link->muteLedger()->isTripped());
}

TEST_P (LateMuteAnswer, OnlyOneOfTheTwoTakenHoldsWithoutAnotherPress)
{
    tick (100);
    lampSays (true);
    waitMs (6000);
    EXPECT_TRUE (held());
    EXPECT_EQ (presses(), 2u);
}

TEST_P (LateMuteAnswer, ThePersonsUnmuteAfterTheSecondPressCouldLandIsStillLetGo)
{
    tick (100);
    lampSays (true);
    waitMs (4000); // both presses are long answered by now
    lampSays (false);
    waitMs (1000);
    EXPECT_EQ (presses(), 2u) << "nothing is pressed against the person's own unmute";
    EXPECT_TRUE (link->muteFacts().heldNames.isEmpty());
    EXPECT_EQ (link->muteLedger()->stateOf ("mc:vocal"), std::nullopt) << "let go";
}

INSTANTIATE_TEST_SUITE_P (StudioOne, LateMuteAnswer, ::testing::Values ("studio-one"));
