#include "tests/road/RoadFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::FakeLiveScript;

TEST_F (RoadTest, AfterLivesScriptRestartsWithAChangedChainTheArmedTrackPlaysTheNewChain)
{
    const auto port = FakeLiveScript::freePort();
    const juce::StringArray arguments{"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed",
                                      "Vocal"};
    auto script = std::make_unique<FakeLiveScript> (port, arguments);
    ASSERT_TRUE (script->start());
    const auto program = startProgram (*script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    expectPlays (runTheDaw (2.0, 0.5));

    // Live quits, its script with it; the Set is saved with Test Gain at 0.25 and Live starts again.
    const auto connected = linesContaining ("script in Live: connected");
    const auto away = linesContaining ("script in Live: silent");
    script.reset();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("script in Live: silent") > away; })) << log();
    writeLiveSet (set, testGainDevice (gainClass, "0000803E"));
    script = std::make_unique<FakeLiveScript> (port, arguments);
    ASSERT_TRUE (script->start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("script in Live: connected") > connected; })) << log();

    // The lane plays the chain the Set holds now.
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto heard = runTheDaw (1.0, 0.25);
            return heard.wet * 2 >= heard.blocks;
        }))
        << log();
    expectPlays (runTheDaw (2.0, 0.25));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
