#include "tests/road/RoadFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
/** The output pair the program saved, counted from 0 by its first channel; -1 before it saved one. */
int savedOutput (const juce::File& dataFolder)
{
    const auto settings = juce::JSON::parse (dataFolder.getChildFile ("tolven-settings.json"));
    return settings.hasProperty ("output") ? (int)settings["output"] : -1;
}
} // namespace

/** Live's script tells where the armed track goes; the interface has four outputs, all of which
    the DAW opens. */
struct RoadOutputPair : RoadTest
{
    /** In the last run the pair of outputs from this one played the DAW's output alone. */
    void expectTheDawAloneOn (int firstOutput) const
    {
        const auto played = readPlayed (firstOutput);
        ASSERT_GT (played.blocks(), 12000 / blockFrames);
        const auto alone = look (played, played.blocks() - 12000 / blockFrames, played.blocks(), 0.0);
        EXPECT_EQ (alone.alone, alone.blocks)
            << "outputs " << (firstOutput + 1) << " and " << (firstOutput + 2) << ": " << describe (alone);
    }

    /** The script tells the armed track's output as Live names it, while the DAW plays through
        the driver as Live always has it open; the program saves the pair, and the monitor plays
        Vocal's chain there once its engine opened again. */
    void routeTo (FakeLiveScript& script, const juce::String& channels, int firstOutput)
    {
        recording.deleteFile();
        ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), dawRun (6.0), environment());
        ASSERT_TRUE (daw.start());
        ASSERT_TRUE (waitFor ([&] { return recording.getSize() > 4 * outputs * 48000; })) << daw.output();

        script.order (R"({"main_out": {"type": "Ext. Out", "ch": ")" + channels + R"("}})");
        ASSERT_TRUE (waitFor ([&] { return savedOutput (home.dataFolder()) == firstOutput; }))
            << home.dataFolder().getChildFile ("tolven-settings.json").loadFileAsString() << log();
        EXPECT_EQ (daw.waitForExit (longWaitMs), 0) << daw.output();
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto heard = runTheDaw (1.0, 0.5, firstOutput);
                return heard.wet * 2 >= heard.blocks;
            }))
            << log();
    }
};

TEST_F (RoadOutputPair, TheMonitorPlaysOnTheOutputPairTheDawSendsTheArmedTrackTo)
{
    useOutputs (4);
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());

    // Live has the driver open when the program starts: the program reads the interface's four
    // outputs from it (while it monitors it reads no channels again).
    ChildProgram live (ChildProgram::builtProgram ("tolven-test-host"), dawRun (4.0), environment());
    ASSERT_TRUE (live.start());
    ASSERT_TRUE (waitFor ([&] { return recording.getSize() > 4 * outputs * 24000; })) << live.output();
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    EXPECT_EQ (live.waitForExit (longWaitMs), 0) << live.output();

    // Before Live tells a routing the monitor plays on outputs 1 and 2.
    expectPlays (runTheDaw (2.0, 0.5));
    expectTheDawAloneOn (2);

    // Vocal goes to Ext. Out 3/4: the monitor follows it there, and 1 and 2 play the DAW alone.
    routeTo (script, "3/4", 2);
    expectPlays (runTheDaw (2.0, 0.5, 2));
    expectTheDawAloneOn (0);

    // And back to 1/2.
    routeTo (script, "1/2", 0);
    expectPlays (runTheDaw (2.0, 0.5));
    expectTheDawAloneOn (2);

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
