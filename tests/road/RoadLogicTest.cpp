#include "model/StandInOfDevice.h"
#include "readers/ReadProjectFile.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/JackDummyServer.h"
#include "tests/support/LogicProjectDataBuilder.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using Builder = test::LogicProjectDataBuilder;

namespace
{
const juce::StringArray strips{"Kick", "Snare", "Vocal", "Dry", "Keys", "Gtr", "Pad", "FX"};

/** Channel EQ's parameter block as Logic saves it: every band off but Peak 3, a bell of +6 dB
    at 1 kHz. */
juce::MemoryBlock channelEqBlock()
{
    std::vector<float> values (44, 0.0f);
    values[17] = 1.0f;    // Peak 3 On/Off
    values[18] = 1000.0f; // Peak 3 Frequency
    values[19] = 6.0f;    // Peak 3 Gain
    values[20] = 0.71f;   // Peak 3 Q-Factor

    juce::MemoryOutputStream out;
    out.writeInt ((int)(24 + 4 * values.size()));
    out.writeByte (1);
    out.writeByte (0);
    out.writeByte (0);
    out.writeByte (0);
    out.writeInt ((int)values.size());
    out.write ("GAMETSPP", 8);
    out.writeInt (236);
    for (const auto value : values)
        out.writeFloat (value);
    return out.getMemoryBlock();
}

/** The package as Logic saves it: the eight tracks on strips 1 to 8, Channel EQ on Vocal's. */
bool writePackage (const juce::File& package)
{
    Builder builder;
    for (int i = 0; i < strips.size(); ++i)
        builder.namedTrack ({i + 1, 64}, strips[i].toStdString(), i);

    Builder::Slot eq;
    eq.strip = 3;
    eq.name = "Channel EQ";
    eq.manufacturer = Builder::code ("EMAG");
    eq.type = Builder::code ("aufx");
    eq.subtype = 0;
    eq.state = channelEqBlock();
    builder.slot (eq);

    const auto data = package.getChildFile ("Alternatives/000/ProjectData");
    const auto bytes = builder.build();
    return data.getParentDirectory().createDirectory() && data.replaceWithData (bytes.getData(), bytes.getSize());
}

/** The fake host's lines about the MUTE presses it took: (presses so far, lamp lit) of strip 3. */
std::vector<std::pair<int, bool>> vocalPresses (ChildProgram& host)
{
    std::vector<std::pair<int, bool>> presses;
    for (const auto& line : juce::StringArray::fromLines (host.output()))
    {
        const auto said = juce::JSON::parse (line);
        if (said["phase"].toString() == "mute" && (int)said["strip"] == 2)
            presses.emplace_back ((int)said["presses"], (bool)said["lit"]);
    }
    return presses;
}
} // namespace

TEST_F (RoadTest, AnArmedLogicTracksChannelEqPlaysFromItsPackage)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();

    const auto package = home.home().getChildFile ("Music/Logic/Road.logicx");
    ASSERT_TRUE (writePackage (package));
    // Logic's control-surface set-up lists HALVERIN's unit.
    const auto prefs = home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
    ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});

    // Logic Pro runs: a copy of sleep by its program's name.
    const auto logic = home.home().getChildFile ("bin/Logic Pro");
    ASSERT_TRUE (logic.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (logic));
    ASSERT_TRUE (logic.setExecutePermission (true));
    ChildProgram running (logic, {"200"}, environment());
    ASSERT_TRUE (running.start());

    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "logic", "followArmedTrack": true})");
    const auto program = startTracedProgram ("Logic Pro");
    ASSERT_NE (program, nullptr);

    const auto arms = home.home().getChildFile ("armed.txt");
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    ChildProgram daw (juce::File ("/usr/bin/python3"),
                      {peers.getChildFile ("fake_mackie_host.py").getFullPathName(), "hold", "--harness", "none",
                       "--seconds", "200", "--answer-mutes", "--names", strips.joinIntoString (","), "--blink",
                       "--arms", arms.getFullPathName()},
                      environment());
    ASSERT_TRUE (daw.start());

    const auto playsEq = "TOLVEN: armed Vocal on input 1, plays: Channel EQ (Logic Pro plug-in, loaded";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (playsEq) > 0; }))
        << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (6000);

    const auto read = readProjectFile (package, {ReadOptions::readEveryTrack});
    ASSERT_TRUE (read.ok) << read.error;
    ASSERT_GE (read.project.tracks.size(), 3u);
    ASSERT_EQ (read.project.tracks[2].devices.size(), 1u);
    const auto standIn = standInOfDevice (read.project.tracks[2].devices[0], 120.0);
    ASSERT_TRUE (standIn.has_value());
    const auto response = settledResponse (*standIn);
    ASSERT_GT (awayFromDry (response), 0.05)
        << "the EQ's settings must change the sound for the test to tell them from dry";
    expectPlays (runTheDaw (3.0, filteredInput (response), "through Channel EQ"));

    // Logic's own Vocal is muted while the program plays it: one press, its lamp lit.
    ASSERT_TRUE (waitFor ([&] { return !vocalPresses (daw).empty(); })) << log() << daw.output();
    EXPECT_TRUE (vocalPresses (daw).back().second);

    const auto text = supportReportWhileTheDawPlays();
    for (const auto& line :
         {juce::String ("== Armed tracks and their chains =="), juce::String ("dawLink\": \"logic\"")})
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;

    // The track without plug-ins armed instead plays dry; nothing armed, nothing plays. Logic
    // blinks an armed strip's lamp, so Vocal's dark lamp ends its arm only a second later: until
    // then both play.
    ASSERT_TRUE (arms.replaceWithText ("Dry"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
        << log();
    const auto armedNow = [&]
    {
        return log()
            .fromLastOccurrenceOf ("TOLVEN: armed tracks: ", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    };
    ASSERT_TRUE (waitFor ([&] { return armedNow() == "Dry"; })) << log();
    expectPlays (runTheDaw (2.0, 1.0));

    const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
    ASSERT_TRUE (arms.replaceWithText (""));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; })) << log();
    const auto none = runTheDaw (2.0, 0.0);
    EXPECT_EQ (none.alone, none.blocks) << describe (none);

    // Armed again, Vocal plays its EQ again.
    const auto playedBefore = linesContaining (playsEq);
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (playsEq) > playedBefore; })) << log();
    expectPlays (runTheDaw (2.0, filteredInput (response), "through Channel EQ again"));

    // Quitting gives Vocal its own MUTE back.
    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    ASSERT_TRUE (waitFor ([&] { return !vocalPresses (daw).back().second; })) << daw.output();

    daw.kill();
    running.kill();
}
