#include "tests/road/RoadFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
/** Vocal's Test Gain at 0.5 sends to A-Reverb at 0 dB, post-fader; A-Reverb's Test Gain at 0.25. */
constexpr double vocalGain = 0.5, returnGain = 0.25;

/** Live's script's track objects: Vocal, armed or selected as given, sending to A-Reverb at 0 dB,
    and Dry. */
juce::String tracksOrder (bool vocalArmed, bool vocalSelected)
{
    const auto flag = [] (bool on) { return on ? juce::String ("true") : juce::String ("false"); };
    const juce::String common =
        R"("in_type":"Ext. In","in_cat":"external","in_ch":"1","stereo":false,"monitor":"auto")";
    return R"({"tracks":[{"index":0,"name":"Vocal","id":"t0","armed":)" + flag (vocalArmed) + R"(,"selected":)" +
           flag (vocalSelected) + "," + common +
           R"(,"sends":[[0,"A-Reverb",1.0,"0.0 dB",false,true]]},{"index":1,"name":"Dry","id":"t1","armed":false,)"
           R"("selected":)" +
           flag (!vocalSelected) + "," + common + "}]}";
}

/** Live's one Return as its script tells it, at this volume. */
juce::String returnsOrder (double volume, const juce::String& volumeText)
{
    return R"({"returns":[{"index":0,"id":"r0","name":"A-Reverb","vol":)" + juce::String (volume) + R"(,"vol_db":")" +
           volumeText + R"(","pan":0.0,"sends_on":true}]})";
}

} // namespace

/** Live with a Return: the Set holds A-Reverb's chain, the script tells the Return and Vocal's send. */
struct RoadReturns : RoadTest
{
    std::unique_ptr<FakeLiveScript> script;
    std::unique_ptr<ChildProgram> program;

    static constexpr const char* returnLoads = "TOLVEN: loads Halverin Test Gain for Return track A-Reverb";

    void startLive()
    {
        writeLiveSet (set, testGainDevice (gainClass, "0000003F"), testGainDevice (gainClass, "0000803E"));
        script = std::make_unique<FakeLiveScript> (
            FakeLiveScript::freePort(),
            juce::StringArray{"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry"});
        ASSERT_TRUE (script->start());
        program = startProgram (*script);
        ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in Live: connected"); })) << log();
        script->order (returnsOrder (0.85, "0.0 dB"));
    }

    void TearDown() override
    {
        if (program != nullptr)
        {
            program->askToQuit();
            EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
        }
    }
};

// A Return's volume moved in Live is heard at once: Live's script tells the move alone, with no
// new state, and the playing Return takes it.
TEST_F (RoadReturns, AReturnsVolumeMovedWhilePlayingIsHeardAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (startLive());
    script->order (tracksOrder (true, true));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0 && log().contains (returnLoads); }))
        << log();

    // Vocal's chain, and what it sends through A-Reverb's.
    expectPlays (runTheDaw (3.0, vocalGain + vocalGain * returnGain));

    // A-Reverb's fader down to -6 dB in Live.
    script->order (
        R"({"send":{"event":"tolven_mix","tracks":[],"returns":[{"index":0,"vol":0.7,"vol_db":"-6.0 dB","pan":0.0}]}})");
    const auto down = std::pow (10.0, -6.0 / 20.0);
    expectPlays (runTheDaw (3.0, vocalGain + vocalGain * returnGain * down));
}

// The sends Live tells of a selected track that isn't armed have their Returns read ahead; once
// the track is armed, the Return plays with it.
TEST_F (RoadReturns, ASelectedTracksReturnIsReadAheadAndHeardOnceItIsArmed)
{
    ASSERT_NO_FATAL_FAILURE (startLive());
    script->order (tracksOrder (false, true));
    const auto readAhead = "TOLVEN: holds 1 plug-in for Return track A-Reverb (not armed: loaded when it is armed";
    ASSERT_TRUE (waitFor ([&] { return log().contains (readAhead); })) << log();
    EXPECT_EQ (linesContaining (vocalPlaysLoadedChain), 0) << "nothing armed yet";

    script->order (tracksOrder (true, true));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    expectPlays (runTheDaw (3.0, vocalGain + vocalGain * returnGain));
    EXPECT_EQ (linesContaining (returnLoads), 1) << log();
}
