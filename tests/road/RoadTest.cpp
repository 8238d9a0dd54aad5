#include "links/scripts/DawScriptInstall.h"
#include "model/records/ClassIdConversion.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/JackDummyServer.h"
#include "tests/support/MachineTurn.h"
#include "tests/support/StandInSoundCheck.h"

#include <regex>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
// Bitwig Studio's script talks on fixed ports, which the program's cases with it take in turns
// across every suite on the machine.
const std::string bitwigPortsTurn = "halverin-bitwig-osc-ports";

/** A device parameter as a Set holds it. */
juce::String manual (const juce::String& name, const juce::String& value)
{
    return "<" + name + "><Manual Value=\"" + value + "\"/></" + name + ">";
}

/** Live's EQ Eight as a Set holds it: the first band a bell of +6 dB at 1 kHz, the others off. */
juce::String eqEightDevice()
{
    juce::String bands;
    for (int band = 0; band < 8; ++band)
        bands << "<Bands." << band << "><ParameterA>" << manual ("IsOn", band == 0 ? "true" : "false")
              << manual ("Mode", "3") << manual ("Freq", "1000") << manual ("Gain", band == 0 ? "6" : "0")
              << manual ("Q", "0.71") << "</ParameterA></Bands." << band << ">";

    return "<Eq8 Id=\"9\">" + manual ("On", "true") + "<UserName Value=\"\"/>" + manual ("Scale", "1") +
           manual ("GlobalGain", "0") + bands + "</Eq8>";
}

/** Live's Multiband Dynamics as a Set holds it: its mid band up 6 dB, no band compressing. */
juce::String multibandDevice()
{
    return "<MultibandDynamics Id=\"9\">" + manual ("On", "true") + "<UserName Value=\"\"/>" + manual ("GainMid", "6") +
           "</MultibandDynamics>";
}

/** REAPER's project as it saves it: "Vocal" with Test Gain of this class at this gain. */
void writeReaperProject (const juce::File& file, const Vst3ClassId& classId, float gain)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (
        "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n  <TRACK {00000000-0000-0000-0000-000000000000}\n"
        "    NAME \"Vocal\"\n    <FXCHAIN\n      SHOW 0\n" +
        reaperTestGainBlock (classId, gain) + "    >\n  >\n>\n"));
}

} // namespace

TEST_F (RoadTest, AnArmedTracksChainPlaysThroughTolvenAsio)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    const auto startedAt = juce::Time::getMillisecondCounterHiRes();

    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in Live: connected"); })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    std::cout << "[ road ] from the start to the chain loaded: "
              << juce::String (juce::Time::getMillisecondCounterHiRes() - startedAt, 0) << " ms" << std::endl;

    // Test Gain's saved 0.5; the latency the monitor adds is printed with each run.
    expectPlays (runTheDaw (3.0, 0.5));
    EXPECT_EQ (linesContaining ("TOLVEN: interface Simulated Interface open, buffer 64 (asked 64), 48000 Hz"), 1)
        << log();

    // The track without devices plays dry; nothing armed, nothing plays.
    script.order (R"({"arm": "Dry"})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
        << log();
    expectPlays (runTheDaw (2.0, 1.0));

    script.order (R"({"arm": ""})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > 1; })) << log();
    const auto none = runTheDaw (2.0, 0.0);
    EXPECT_EQ (none.alone, none.blocks) << describe (none);

    // Armed again, Vocal plays the copy it kept.
    const auto before = linesContaining (vocalPlaysLoadedChain);
    script.order (R"({"arm": "Vocal"})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > before; })) << log();
    expectPlays (runTheDaw (2.0, 0.5));
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

    // The support report, made while the program and the DAW run, over the same data folder.
    const auto text = supportReportWhileTheDawPlays();
    for (const auto* line : {"== Armed tracks and their chains ==", "link: ", "dawLink\": \"live\"",
                             "VST3 / Halverin Tests: Halverin Test Gain"})
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;

    // The round trip as the program's own status line tells it, printed.
    juce::StringArray lines;
    lines.addLines (log());
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].contains ("round trip"))
        {
            std::cout << "[ road ] " << lines[i].fromFirstOccurrenceOf ("TOLVEN: ", false, false) << std::endl;
            break;
        }

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// A DAW that stays 60 ms in one switch, about three of its buffers, while the program plays the
// armed track: its input goes on from where the position it is handed tells, none of it another
// buffer's, and the monitor plays the chain on.
TEST_F (RoadTest, ADawSeveralBuffersLateReadsItsOwnInputAndTheChainPlaysOn)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Its 1,024-sample buffers come about 47 times a second: the 100th is two seconds in.
    dawBusy = "100:60";
    expectPlays (runTheDaw (3.0, 0.5));
    std::smatch skipped;
    const auto said = lastDawOutput.toStdString();
    ASSERT_TRUE (std::regex_search (said, skipped, std::regex ("input skipped as the position told: (\\d+) buffers")))
        << said;
    EXPECT_GT (std::stoll (skipped[1].str()), 0) << said;

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// The DAW lets go of the driver (stop, dispose, release) while one of its buffer switches is still
// under way: the let-go waits for the switch to leave, up to its limit, and past it goes on and
// keeps what the switch may still use. Either way the DAW's run ends whole and its next open
// plays the chain again.
TEST_F (RoadTest, ADawThatLetsGoOfTheDriverDuringABufferSwitchPlaysTheChainOnItsNextOpen)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto driverLog = home.home().getChildFile (".local/share/Quorlin/TOLVEN/driver.log");
    // The DAW's switch runs inside the interface's callback, and the interface's stop returns
    // without waiting for its callback, as a real driver's need not.
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, driverKey::path, {Value::makeDword ("Inline", 1)}),
               registry::Status::ok);
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("CallBackAfterStopMs", 100)}),
               registry::Status::ok);

    struct Case
    {
        const char* what;
        int holdMs;
        bool pastTheLimit;
    };
    // The 125th of its 1,024-sample buffers comes about 2.7 s into a run of 3 s: the DAW lets go
    // while still inside it.
    for (const Case c :
         {Case{"a switch that leaves within the limit", 800, false}, Case{"a switch held past the limit", 3500, true}})
    {
        SCOPED_TRACE (c.what);
        dawBusy = "125:" + juce::String (c.holdMs);
        const auto [code, output] = host (dawRun (3.0));
        dawBusy = {};
        EXPECT_EQ (code, 0) << output;
        for (const auto* line : {"buffers: 125\n", "stop: 0\n", "disposeBuffers: 0\n", "release: 0\n"})
            EXPECT_TRUE (output.contains (line)) << line << "\n" << output;
        EXPECT_EQ (
            driverLog.loadFileAsString().contains ("still inside HALVERIN after 2 s: the DAW's buffers are kept"),
            c.pastTheLimit)
            << driverLog.loadFileAsString().getLastCharacters (4000);

        expectPlays (runTheDaw (2.0, 0.5));
    }

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, TheDawPlaysOnWhenTheProgramDiesAndANewOneAttachesAgain)
{
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    recording.deleteFile();
    ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), {"--run", "14", "HALVERIN"}, environment());
    ASSERT_TRUE (daw.start());
    const auto framesSoFar = [&] { return (size_t)(recording.getSize() / 8); };

    // Killed about two seconds in; the DAW plays on for two seconds more before a new program starts.
    ASSERT_TRUE (waitFor ([&] { return framesSoFar() > 96000; })) << daw.output();
    program->kill();
    EXPECT_NE (program->waitForExit (longWaitMs), -1);
    const auto killedAt = framesSoFar();
    ASSERT_TRUE (waitFor ([&] { return framesSoFar() > killedAt + 96000; })) << daw.output();

    const auto starts = linesContaining ("TOLVEN: start, HALVERIN");
    program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: start, HALVERIN") > starts; })) << log();
    ASSERT_NE (daw.waitForExit (longWaitMs), -1) << "the DAW hung";
    const auto output = daw.output();
    EXPECT_TRUE (output.contains (", 0 other\n")) << output;

    const auto played = readPlayed();
    ASSERT_GT (played.blocks(), 12000 / blockFrames);
    const auto end = look (played, played.blocks() - 12000 / blockFrames, played.blocks(), 0.5);
    std::cout << output << "[ road ] the new program: " << describe (end) << std::endl;
    expectPlays (end);

    // The run as runs of blocks: wet, then the dry input while the driver waits for answers,
    // then the DAW's output alone while no program runs, then wet again.
    std::vector<std::pair<char, size_t>> runs;
    for (size_t block = 0; block < played.blocks(); ++block)
    {
        const auto kind = blockKind (played, block, end.latency, 0.5);
        if (runs.empty() || runs.back().first != kind)
            runs.push_back ({kind, 0});
        ++runs.back().second;
    }

    size_t gapStart = 0, gapLength = 0, at = 0, lastWetEnd = 0;
    for (const auto& [kind, length] : runs)
    {
        if (kind == 'A' && length > gapLength)
        {
            gapStart = at;
            gapLength = length;
        }
        at += length;
    }
    at = 0;
    for (const auto& [kind, length] : runs)
    {
        if (at + length > gapStart)
            break;
        if (kind == 'W' && length > 8)
            lastWetEnd = at + length;
        at += length;
    }

    const auto whole = look (played, 0, played.blocks(), 0.5);
    std::cout << "[ road ] the whole run: " << whole.map << std::endl;
    EXPECT_GE (gapLength, size_t (48000 / blockFrames)) << whole.map;
    EXPECT_GT (lastWetEnd, size_t (48000 / blockFrames)) << whole.map;
    EXPECT_GT (played.blocks(), gapStart + gapLength + 12000 / blockFrames) << whole.map;

    ASSERT_GT (gapStart, lastWetEnd + 8) << whole.map;
    const auto dryGain = gainOfBlock (played, (lastWetEnd + gapStart) / 2);
    ASSERT_TRUE (dryGain.has_value()) << "no dry input after the kill";
    const auto dry = look (played, lastWetEnd, gapStart, *dryGain);
    std::cout << "[ road ] after the kill, the dry input at " << *dryGain << ": " << describe (dry) << std::endl;
    expectPlays (dry);
}

TEST_F (RoadTest, AnArmedReaperTracksChainPlaysThroughItsScriptLink)
{
    // REAPER chosen; its resource folder holds the saved project and the exchange its script uses.
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "reaper", "followArmedTrack": true})");
    const auto resources = home.home().getChildFile (".config/REAPER");
    writeReaperProject (resources.getChildFile ("Song.rpp"), gainClass, 0.25f);

    ChildProgram script (juce::File ("/usr/bin/python3"),
                         {juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                              .getChildFile ("links/scripts/fake_reaper_script.py")
                              .getFullPathName(),
                          resources.getFullPathName(), "--track", "Vocal", "--seconds", "120"},
                         environment());
    ASSERT_TRUE (script.start());
    const auto program = startProgram();

    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in REAPER: connected"); })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Test Gain's saved 0.25, read from REAPER's project.
    expectPlays (runTheDaw (3.0, 0.25));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    script.askToQuit();
    script.waitForExit (longWaitMs);
}

TEST_F (RoadTest, ALiveStockDeviceOnTheArmedTrackPlaysAsItsOwnEffect)
{
    writeLiveSet (set, eqEightDevice());
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor (
        [&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: EQ Eight (Live device, loaded") > 0; }))
        << log();
    EXPECT_TRUE (log().contains ("HALVERIN plays its own EQ with EQ Eight's settings from the saved Set.")) << log();

    // The sound the Set's settings make through the own EQ.
    const auto xml = juce::parseXML (eqEightDevice());
    ASSERT_NE (xml, nullptr);
    const auto response = settledResponse (standInFromLiveSetDevice (*xml, 120.0, nullptr));
    ASSERT_GT (awayFromDry (response), 0.05)
        << "the EQ's settings must change the sound for the test to tell them from dry";

    expectPlays (runTheDaw (3.0, filteredInput (response), "through EQ Eight"));

    // The same run is not the dry input.
    const auto played = readPlayed();
    ASSERT_GT (played.blocks(), 12000 / blockFrames);
    const auto dry = look (played, played.blocks() - 12000 / blockFrames, played.blocks(), 1.0);
    EXPECT_EQ (dry.wet, 0) << describe (dry);

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, AMackieControlDawsArmedTrackPlaysDryWithoutAProject)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();

    // "Your DAW": a Mackie Control DAW whose project the program doesn't read.
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "mackie", "followArmedTrack": true})");
    const auto program = startTracedProgram ("your DAW");
    ASSERT_NE (program, nullptr);

    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    ChildProgram daw (
        juce::File ("/usr/bin/python3"),
        {peers.getChildFile ("fake_mackie_host.py").getFullPathName(), "hold", "--harness", "none", "--seconds", "100"},
        environment());
    ASSERT_TRUE (daw.start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: ") > 0; }))
        << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (6000);

    expectPlays (runTheDaw (2.0, 1.0));

    daw.kill();
    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, AnArmedBitwigTracksChainPlaysFromItsProjectThroughTheScriptLink)
{
    using namespace test::bitwig;
    // The script's ports are fixed: a second copy of the suite beside this one takes its turn.
    const test::MachineTurn ports (bitwigPortsTurn);
    ASSERT_TRUE (ports.taken());

    // The project as Bitwig Studio saves it: Test Gain on "Vocal", its state a VST3 preset in
    // the project's archive.
    const auto writeProject = [&] (const juce::File& project, float gain)
    {
        const auto archive = pythonZip ({{"plugin-states/vocal.vstpreset", testGainPreset (gainClass, gain), true}});
        ASSERT_FALSE (archive.isEmpty());

        TrackSpec vocal, dry;
        vocal.name = "Vocal";
        vocal.devices = {vst3Device ("Halverin Test Gain", classIdToHex (gainClass), "vocal.vstpreset")};
        dry.name = "Dry";
        const auto header = headerNode (643, "", {headerNode (647, "Vocal"), headerNode (647, "Dry")});
        const auto bytes = projectOf ({trackNode (vocal), trackNode (dry)}, {}, archive, header);
        ASSERT_TRUE (project.getParentDirectory().createDirectory());
        ASSERT_TRUE (project.replaceWithData (bytes.getData(), bytes.getSize()));
    };

    // Two projects called "Road" that Bitwig's settings remember, on drive C, neither in the
    // default projects folder: the newer one, with Test Gain at 0.25, is the one the script names.
    const auto drive = home.home().getChildFile ("windows-c");
    const auto older = drive.getChildFile ("Old/Road/Road.bwproject");
    const auto newer = drive.getChildFile ("Users/me/Music/Road/Road.bwproject");
    writeProject (older, 0.5f);
    writeProject (newer, 0.25f);
    ASSERT_TRUE (older.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2)));
    const auto prefs = StreamBytes()
                           .raw ("prefs\x01\x02", 7)
                           .u32 (0x12345678u)
                           .text ("C:\\Old\\Road\\Road.bwproject")
                           .u8 (0)
                           .u32 (0x12345678u)
                           .text ("C:\\Users\\me\\Music\\Road\\Road.bwproject")
                           .u8 (0)
                           .block();
    const auto prefsFile = home.home().getChildFile ("data/Bitwig Studio/prefs/main.prefs");
    ASSERT_TRUE (prefsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (prefsFile.replaceWithData (prefs.getData(), prefs.getSize()));
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "bitwig", "followArmedTrack": true})");

    auto environment = this->environment();
    environment.set ("HALVERIN_DRIVE_MAP", "C=" + drive.getFullPathName());
    ChildProgram script (juce::File ("/usr/bin/python3"),
                         {juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                              .getChildFile ("links/scripts/bitwig_script_peer.py")
                              .getFullPathName(),
                          "--project", "Road", "--track", "Vocal", "--track", "Dry", "--seconds", "100"},
                         environment);
    ASSERT_TRUE (script.start());
    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, environment);
    ASSERT_TRUE (program.start());

    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("TOLVEN: Bitwig Studio's project Road is " + newer.getFullPathName()); }))
        << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Test Gain's saved 0.25, read from the project the script names.
    expectPlays (runTheDaw (3.0, 0.25));

    program.askToQuit();
    EXPECT_EQ (program.waitForExit (longWaitMs), 0) << log();
    script.kill();
}

namespace
{
/** Bitwig Studio chosen, with the project it saved (its own EQ+ on "Vocal", whose values only the
    script tells) and the program's own script run as Bitwig Studio runs it: EQ+'s bands off, its
    output 6 dB down. The script's stub is given these further settings. */
struct BitwigRoad
{
    // Before the programs, so it is let go only after they have gone.
    test::MachineTurn ports{bitwigPortsTurn};
    std::unique_ptr<ChildProgram> script, program;

    BitwigRoad (RoadTest& road, const juce::StringPairArray& scriptSettings)
    {
        using namespace test::bitwig;
        EXPECT_TRUE (ports.taken());
        TrackSpec vocal, dry;
        vocal.name = "Vocal";
        vocal.devices = {bitwigDevice ("EQ+")};
        dry.name = "Dry";
        const auto header = headerNode (643, "", {headerNode (647, "Vocal"), headerNode (647, "Dry")});
        const auto bytes = projectOf ({trackNode (vocal), trackNode (dry)}, {}, {}, header);
        const auto drive = road.home.home().getChildFile ("windows-c");
        const auto project = drive.getChildFile ("Users/me/Music/Road/Road.bwproject");
        EXPECT_TRUE (project.getParentDirectory().createDirectory());
        EXPECT_TRUE (project.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto prefs = StreamBytes()
                               .raw ("prefs\x01\x02", 7)
                               .u32 (0x12345678u)
                               .text ("C:\\Users\\me\\Music\\Road\\Road.bwproject")
                               .u8 (0)
                               .block();
        const auto prefsFile = road.home.home().getChildFile ("data/Bitwig Studio/prefs/main.prefs");
        EXPECT_TRUE (prefsFile.getParentDirectory().createDirectory());
        EXPECT_TRUE (prefsFile.replaceWithData (prefs.getData(), prefs.getSize()));
        road.home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "bitwig", "followArmedTrack": true})");

        auto environment = road.environment();
        environment.set ("HALVERIN_DRIVE_MAP", "C=" + drive.getFullPathName());
        auto scriptEnvironment = environment;
        scriptEnvironment.set ("BITWIG_PROJECT", "Road");
        scriptEnvironment.set ("BITWIG_DEVICES", R"({"Vocal": [{"name": "EQ+", "params": [
            ["B1T", "Band 1 Type", 0, "Off"], ["OUT", "Output Gain", 0.4, "-6.02 dB"]]}]})");
        scriptEnvironment.addArray (scriptSettings);
        const auto testData = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
        script = std::make_unique<ChildProgram> (
            juce::File ("/usr/bin/node"),
            juce::StringArray {testData.getChildFile ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                               quorlin::platform::bundledScriptFile (1).getFullPathName(), "47257", "47258", "Vocal",
                               "Dry"},
            scriptEnvironment);
        EXPECT_TRUE (script->start());
        program = std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray {},
                                                  environment);
        EXPECT_TRUE (program->start());
    }

    void end()
    {
        program->askToQuit();
        EXPECT_EQ (program->waitForExit (longWaitMs), 0);
        script->askToQuit();
        script->waitForExit (longWaitMs);
    }
};

constexpr const char* vocalPlaysEqPlus =
    "TOLVEN: armed Vocal on input 1, plays: EQ+ (Bitwig Studio device, loaded";
} // namespace

TEST_F (RoadTest, BitwigsOwnEqPlusPlaysWithTheValuesItsShippedScriptTells)
{
    if (!juce::File ("/usr/bin/node").existsAsFile())
        GTEST_SKIP() << "node is not installed";

    // The script mutes Vocal in Bitwig Studio for HALVERIN, and HALVERIN plays on.
    BitwigRoad bitwig (*this, {});
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysEqPlus) > 0; })) << log() << bitwig.script->output();
    expectPlays (runTheDaw (3.0, 0.5));
    bitwig.end();
}

TEST_F (RoadTest, ATrackMutedInBitwigStudioIsSilentInHalverinToo)
{
    if (!juce::File ("/usr/bin/node").existsAsFile())
        GTEST_SKIP() << "node is not installed";

    juce::StringPairArray muted;
    muted.set ("BITWIG_MUTED", "Vocal");
    BitwigRoad bitwig (*this, muted);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysEqPlus) > 0; })) << log() << bitwig.script->output();
    const auto played = runTheDaw (3.0, 0.0);
    EXPECT_EQ (played.alone, played.blocks) << describe (played);
    bitwig.end();
}

// The user deletes the track HALVERIN plays and Bitwig Studio's undo brings it back, still muted
// for HALVERIN: HALVERIN plays it again, not silent as if the user had muted it.
TEST_F (RoadTest, ATrackDeletedAndBroughtBackInBitwigStudioPlaysAgain)
{
    if (!juce::File ("/usr/bin/node").existsAsFile())
        GTEST_SKIP() << "node is not installed";

    juce::StringPairArray change;
    change.set ("BITWIG_CHANGE", "delete:Vocal");
    BitwigRoad bitwig (*this, change);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysEqPlus) > 1; })) << log() << bitwig.script->output();
    expectPlays (runTheDaw (3.0, 0.5));
    bitwig.end();
}

TEST_F (RoadTest, TheValuesLivesScriptTellsOfAStockDevicePlayOverTheSets)
{
    // The Set saved EQ Eight's first band at +6 dB; Live's script, asked, tells -6 dB now.
    writeLiveSet (set, eqEightDevice());
    juce::StringArray rows;
    for (int band = 1; band <= 8; ++band)
    {
        const juce::String n (band);
        const bool on = band == 1;
        rows.add ("[\"" + n + " Filter On A\"," + (on ? "1" : "0") + ",0,1,\"" + (on ? "On" : "Off") + "\"]");
        rows.add ("[\"" + n + " Filter Type A\",3,0,7,\"Bell\"]");
        rows.add ("[\"" + n + " Frequency A\",0.5,0,1,\"1.00 kHz\"]");
        rows.add ("[\"" + n + " Gain A\",-6,-15,15,\"" + (on ? "-6.00 dB" : "0.00 dB") + "\"]");
        rows.add ("[\"" + n + " Q A\",0.71,0.1,18,\"0.71\"]");
    }
    const auto devices = home.home().getChildFile ("devices.json");
    ASSERT_TRUE (devices.replaceWithText (
        R"({"Vocal": [{"name": "EQ Eight", "class_name": "Eq8", "class_display_name": "EQ Eight", "params": [)" +
        rows.joinIntoString (",") + "]}]}"));

    auto script = FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"},
                                           {"--set", set.getFullPathName(), "--devices", devices.getFullPathName()});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor (
        [&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: EQ Eight (Live device, loaded") > 0; }))
        << log();
    // The program asked for the device by the name Live shows; the script's answer was read in full.
    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("TOLVEN: Live's EQ Eight (Eq8, no. 1), list from 0: 40 read"); }))
        << log();
    EXPECT_EQ (script.receivedNamed ("tolven_params")[0]["native"], juce::var (true));

    auto told = standInFromLiveSetDevice (*juce::parseXML (eqEightDevice()), 120.0, nullptr);
    told.eq.bands[0].gain = -6.0f;
    expectPlays (runTheDaw (3.0, filteredInput (settledResponse (told)), "through EQ Eight as Live tells it"));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// Multiband Dynamics plays with the device's own voicing of its crossovers.
TEST_F (RoadTest, LivesMultibandDynamicsPlaysWithItsDevicesVoicing)
{
    writeLiveSet (set, multibandDevice());
    FakeLiveScript script (FakeLiveScript::freePort(),
                           {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    ASSERT_TRUE (waitFor (
        [&] {
            return linesContaining ("TOLVEN: armed Vocal on input 1, plays: Multiband Dynamics (Live device, loaded") >
                   0;
        }))
        << log();

    // The Set's settings with the voicing the device plays at, and the same without it.
    auto voiced = standInFromLiveSetDevice (*juce::parseXML (multibandDevice()), 120.0, nullptr);
    voiced.multiband.voicingAmount = 0.85f;
    auto plain = voiced;
    plain.multiband.voicingAmount = 0.0f;
    const auto response = settledResponse (voiced);
    ASSERT_GT (awayFromDry (response), 0.05) << "the raised mid band must change the sound";

    expectPlays (runTheDaw (3.0, filteredInput (response), "through Multiband Dynamics"));

    const auto played = readPlayed();
    ASSERT_GT (played.blocks(), 12000 / blockFrames);
    const auto unvoiced =
        look (played, played.blocks() - 12000 / blockFrames, played.blocks(), filteredInput (settledResponse (plain)));
    EXPECT_LT (unvoiced.wet * 2, unvoiced.blocks) << "not the device without its voicing: " << describe (unvoiced);

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
