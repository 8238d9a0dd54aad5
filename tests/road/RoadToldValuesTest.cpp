#include "tests/road/RoadFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using test::FakeLiveScript;

TEST_F (RoadTest, AKnobTurnedInLiveReachesThePlayingCopy)
{
    // The VST3 id of Test Gain's gain, as Live's script names a plug-in's parameter.
    juce::PluginDescription description;
    describeInstalledClass (gainInstalled, description);
    juce::VST3PluginFormat format;
    juce::String error;
    const auto instance = format.createInstanceFromDescription (description, 48000.0, 64, error);
    ASSERT_NE (instance, nullptr) << error;
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance->getParameters()[0]);
    ASSERT_NE (gain, nullptr);
    const auto gainId = gain->getParameterID().getLargeIntValue();

    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // The DAW plays for ten seconds; two seconds in, the gain is turned down to 0.25 in Live and
    // its script tells the new value.
    recording.deleteFile();
    ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), {"--run", "10", "HALVERIN"}, environment());
    ASSERT_TRUE (daw.start());
    const auto framesSoFar = [&] { return (size_t)(recording.getSize() / 8); };
    ASSERT_TRUE (waitFor ([&] { return framesSoFar() > 96000; })) << daw.output();

    const auto orderedAt = framesSoFar();
    script.order (R"({"send": {"event": "tolven_params", "tracks": [{"index": 0, "id": "t0", "name": "Vocal", )"
                  R"("devices": [{"name": "Halverin Test Gain", "nth": 0, "first": true, "count": 1, "vst3": [[)" +
                  juce::String (gainId) + R"(, 0.25]]}]}]}})");
    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: Halverin Test Gain on Vocal, told: "); })) << log();
    const auto toldAt = framesSoFar();
    EXPECT_TRUE (log().contains ("is \"Gain\", 0.500 then 0.250")) << log();
    EXPECT_EQ (daw.waitForExit (longWaitMs), 0) << daw.output();
    EXPECT_TRUE (daw.output().contains (", 0 other\n")) << daw.output();

    // The Set's 0.5 before the turn, the told 0.25 from a second after the program took it (the
    // recording may lag what plays), by the copy it loaded once.
    const auto played = readPlayed();
    const auto settled = toldAt / blockFrames + 48000 / blockFrames;
    ASSERT_GT (played.blocks(), settled + 12000 / blockFrames) << "the told value came too late to be heard";
    const auto before = look (played, 24000 / blockFrames, orderedAt / blockFrames, 0.5);
    const auto after = look (played, settled, played.blocks(), 0.25);
    std::cout << "[ road ] before the turn: " << describe (before) << "\n[ road ] after it: " << describe (after)
              << std::endl;
    expectPlays (before);
    expectPlays (after);
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, ALiveDeviceLeftOutPlaysOnceLiveTellsTheSettingItLacked)
{
    // The Set holds Test Gain at 0.5, then a Utility without its settings, so the program asks
    // Live; Live's answer shows the Utility's width as a text that reads as nothing, so the
    // Utility stays out until the user turns that knob.
    writeLiveSet (set, testGainDevice (gainClass, "0000003F") +
                           R"(<StereoGain Id="9"><On><Manual Value="true"/></On><UserName Value=""/></StereoGain>)");
    const auto devices = home.home().getChildFile ("devices.json");
    ASSERT_TRUE (devices.replaceWithText (
        R"({"Vocal": [{"name": "Halverin Test Gain", "class_name": "PluginDevice", "params": []},)"
        R"({"name": "Utility", "class_name": "StereoGain", "class_display_name": "Utility", "params": [)"
        R"(["Device On",1,0,1,"On"],["Output",-6,-35,35,"-6.0 dB"],["Stereo Width",1,0,4,"?"]]}]})"));

    auto script = FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"},
                                           {"--set", set.getFullPathName(), "--devices", devices.getFullPathName()});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return log().contains ("so it stays out (needs: Output; Stereo Width)."); })) << log();
    expectPlays (runTheDaw (3.0, 0.5));

    script.order (
        R"({"turn": {"track": "Vocal", "device": 1, "param": "Stereo Width", "value": 1, "shown": "100 %"}})");
    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: Live's Utility (StereoGain, no. 1), told: 1 read"); }))
        << log();
    EXPECT_TRUE (log().contains ("It plays now, with the settings Live told.")) << log();

    expectPlays (runTheDaw (3.0, 0.5 * std::pow (10.0, -6.0 / 20.0)));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, ALiveDeviceAloneOnItsTrackAndShortOfSettingsPlaysAsLiveTellsThem)
{
    // The Set's only device on Vocal is a Utility without its settings; Live's answer tells them
    // all, so it plays from the start of following.
    writeLiveSet (set, R"(<StereoGain Id="9"><On><Manual Value="true"/></On><UserName Value=""/></StereoGain>)");
    const auto devices = home.home().getChildFile ("devices.json");
    ASSERT_TRUE (devices.replaceWithText (
        R"({"Vocal": [{"name": "Utility", "class_name": "StereoGain", "class_display_name": "Utility", "params": [)"
        R"(["Device On",1,0,1,"On"],["Output",-6,-35,35,"-6.0 dB"],["Stereo Width",1,0,4,"100 %"]]}]})"));

    auto script = FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"},
                                           {"--set", set.getFullPathName(), "--devices", devices.getFullPathName()});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return log().contains ("It plays now, with the settings Live told."); })) << log();

    expectPlays (runTheDaw (3.0, std::pow (10.0, -6.0 / 20.0)));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
