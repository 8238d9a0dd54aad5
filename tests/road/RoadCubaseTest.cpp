#include "model/StandInOfDevice.h"
#include "model/records/ClassIdConversion.h"
#include "readers/ReadProjectFile.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/support/JackDummyServer.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
using test::CubaseValues;

namespace
{
CubaseValues channel (const char* name)
{
    return CubaseValues()
        .integer ("Type", 1)
        .text ("IDString", juce::String ("id-") + name)
        .list ("Name", CubaseValues().text ("String", name));
}

CubaseValues insert (const juce::String& name, const juce::String& classText, const juce::MemoryBlock& state)
{
    const auto plugin = CubaseValues()
                            .text ("Plugin Name", name)
                            .list ("Plugin UID", CubaseValues().text ("GUID", classText))
                            .blob ("audioComponent", state)
                            .blob ("editController", {});
    return CubaseValues().list ("Plugin", plugin);
}

CubaseValues withInserts (CubaseValues values, const std::vector<CubaseValues>& slots)
{
    return values.list ("InsertFolder", CubaseValues().integer ("Bypass", 0).lists ("Slot", slots));
}

/** The project as Cubase saves it: "Vocal" with Test Gain at this gain (its state one
    little-endian float), "Dry" with nothing and "Bright" with StudioEQ, its first peak at +6 dB
    (or the gain given) at 1 kHz and its other bands off. */
juce::MemoryBlock projectFile (const Vst3ClassId& gainClass, float gain, const juce::String& savedBy,
                               double peakDb = 6.0)
{
    const auto studioEq = test::cubaseNamedValueState ({{"bypass", 0},
                                                        {"on1l", 0},
                                                        {"on2l", 1},
                                                        {"freqp1l", 1000},
                                                        {"gainp1l", peakDb},
                                                        {"qp1l", 1},
                                                        {"on3l", 0},
                                                        {"on4l", 0},
                                                        {"outputl", 0},
                                                        {"autogain", 0}});
    return test::cubaseProjectOf (
        {withInserts (channel ("Vocal"),
                      {insert ("Halverin Test Gain", classIdToHex (gainClass), test::littleEndianFloat (gain))}),
         channel ("Dry"),
         withInserts (channel ("Bright"), {insert ("StudioEQ", "946051208E29496E804F64A825C8A047", studioEq)})},
        (savedBy + " Version 13.0.41 Build 123").toStdString());
}

/** What Bright's StudioEQ in this project plays, as its own EQ plays it. */
void brightResponse (const juce::File& project, std::vector<float>& response)
{
    const auto read = readProjectFile (project, {ReadOptions::readEveryTrack});
    ASSERT_TRUE (read.ok) << read.error;
    ASSERT_EQ (read.project.tracks.size(), 3u);
    ASSERT_EQ (read.project.tracks[2].devices.size(), 1u);
    const auto standIn = standInOfDevice (read.project.tracks[2].devices[0], 120.0);
    ASSERT_TRUE (standIn.has_value());
    response = settledResponse (*standIn);
}

/** What Cubase's script said it set on this channel's Monitor, in order: 1 on, 0 off. */
std::vector<int> monitorSets (ChildProgram& cubase, int channel)
{
    std::vector<int> sets;
    for (const auto& line : juce::StringArray::fromLines (cubase.output()))
    {
        const auto said = juce::JSON::parse (line);
        if (said["set"].toString() == "monitor" && (int)said["channel"] == channel)
            sets.push_back ((double)said["value"] > 0.5 ? 1 : 0);
    }
    return sets;
}
} // namespace

/** Cubase or Nuendo with the program's MIDI Remote script: the script runs under nodejs on a
    stand-in of Cubase's API, its bank "Vocal", "Dry" and "Bright", the track the arms file names
    armed. */
struct RoadCubase : RoadTest
{
    std::unique_ptr<test::JackDummyServer> server;
    std::unique_ptr<ChildProgram> daw, program, cubase;
    juce::File arms = home.home().getChildFile ("armed.txt");
    juce::File changes = home.home().getChildFile ("changes.txt"); // each line a change made in Cubase

    /** The DAW, the program and Cubase's script running over this project, Vocal armed; the
        script's bank is these tracks, the first selected, this plug-in's window ("<name>,<maker>")
        in focus on it with these parameters (the stand-in's form; empty: its own). */
    void startCubase (const juce::String& app, const juce::File& project, const juce::MemoryBlock& bytes,
                      const juce::String& bankTracks = "Vocal,Dry,Bright",
                      const juce::String& focus = "Halverin Test Gain,Halverin Tests",
                      const juce::String& focusParams = {})
    {
        server = std::make_unique<test::JackDummyServer>();
        ASSERT_TRUE (server->problem().isEmpty()) << server->problem();
        if (!juce::File ("/usr/bin/node").existsAsFile())
            GTEST_SKIP() << "needs Debian's nodejs (scripts/setup.sh installs it)";

        ASSERT_TRUE (project.getParentDirectory().createDirectory());
        ASSERT_TRUE (project.replaceWithData (bytes.getData(), bytes.getSize()));

        // The DAW runs: a copy of sleep by its program's name.
        const auto running = home.home().getChildFile ("bin/" + app);
        ASSERT_TRUE (running.getParentDirectory().createDirectory());
        ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
        ASSERT_TRUE (running.setExecutePermission (true));
        daw = std::make_unique<ChildProgram> (running, juce::StringArray{"200"}, environment());
        ASSERT_TRUE (daw->start());

        // The person picked the project in the program's window in an earlier run: the script
        // tells no plug-ins of a track that the follower could compare with saved projects.
        auto* picked = new juce::DynamicObject();
        picked->setProperty ("file", project.getFullPathName());
        picked->setProperty ("how", "hand");
        auto* projects = new juce::DynamicObject();
        projects->setProperty ("cubase", juce::var (picked));
        auto* settings = new juce::DynamicObject();
        settings->setProperty ("dawLink", "cubase");
        settings->setProperty ("followArmedTrack", true);
        settings->setProperty ("projects", juce::var (projects));
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (juce::JSON::toString (juce::var (settings)));
        program = startTracedProgram ("Cubase");
        ASSERT_NE (program, nullptr);

        ASSERT_TRUE (arms.replaceWithText ("Vocal"));
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        const auto script = ChildProgram::builtProgram ("HALVERIN")
                                .getSiblingFile ("Resources")
                                .getChildFile ("DAW Scripts/Quorlin_HALVERIN.js");
        auto bank = environment();
        bank.set ("CUBASE_HOST_TRACKS", bankTracks);
        bank.set ("CUBASE_HOST_PLUGIN", focus);
        if (focusParams.isNotEmpty())
            bank.set ("CUBASE_HOST_PARAMS", focusParams);
        cubase = std::make_unique<ChildProgram> (
            juce::File ("/usr/bin/python3"),
            juce::StringArray{peers.getChildFile ("fake_cubase.py").getFullPathName(), "--script",
                              script.getFullPathName(), "--hold", "200", "--arms", arms.getFullPathName(), "--changes",
                              changes.getFullPathName()},
            bank);
        ASSERT_TRUE (cubase->start());

        ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; }))
            << log() << cubase->output() << midiTrace().loadFileAsString().getLastCharacters (6000);
        EXPECT_TRUE (log().contains (project.getFileName())) << log();
    }

    void TearDown() override
    {
        if (cubase != nullptr)
            cubase->kill();
        if (daw != nullptr)
            daw->kill();
    }

    void playTheProject (const juce::String& app, const juce::File& project)
    {
        ASSERT_NO_FATAL_FAILURE (startCubase (app, project, projectFile (gainClass, 0.25f, app)));
        if (program == nullptr)
            return; // skipped

        // Test Gain's saved 0.25, read from the project, and Vocal's fader in Cubase at -3 dB.
        const auto vocal = 0.25 * std::pow (10.0, -3.0 / 20.0);
        expectPlays (runTheDaw (3.0, vocal));

        // Cubase's own Monitor on Vocal is off while the program plays it.
        ASSERT_TRUE (waitFor ([&] { return !monitorSets (*cubase, 0).empty(); })) << cubase->output() << log();
        EXPECT_EQ (monitorSets (*cubase, 0), std::vector<int> ({0})) << cubase->output();

        // The support report, made while both run: a session of its own without ports, so it
        // names the link and the project in use, not what the running program plays.
        const auto text = supportReportWhileTheDawPlays();
        for (const auto& line : {juce::String ("== Armed tracks and their chains =="),
                                 juce::String ("dawLink\": \"cubase\""), project.getFullPathName()})
            EXPECT_TRUE (text.contains (line)) << line << "\n" << text;

        // The track without plug-ins armed instead plays dry; nothing armed, nothing plays.
        ASSERT_TRUE (arms.replaceWithText ("Dry"));
        ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
            << log();
        expectPlays (runTheDaw (2.0, 1.0));

        const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
        ASSERT_TRUE (arms.replaceWithText (""));
        ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; })) << log();
        const auto none = runTheDaw (2.0, 0.0);
        EXPECT_EQ (none.alone, none.blocks) << describe (none);

        // StudioEQ plays as the own EQ with its saved settings.
        ASSERT_TRUE (arms.replaceWithText ("Bright"));
        ASSERT_TRUE (waitFor (
            [&] {
                return linesContaining ("TOLVEN: armed Bright on input 1, plays: StudioEQ (Cubase device, loaded") > 0;
            }))
            << log();
        std::vector<float> response;
        ASSERT_NO_FATAL_FAILURE (brightResponse (project, response));
        ASSERT_GT (awayFromDry (response), 0.05)
            << "the EQ's settings must change the sound for the test to tell them from dry";
        expectPlays (runTheDaw (3.0, filteredInput (response), "through StudioEQ"));

        // Armed again, Vocal plays the copy it kept.
        const auto playedBefore = linesContaining (vocalPlaysLoadedChain);
        ASSERT_TRUE (arms.replaceWithText ("Vocal"));
        ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > playedBefore; })) << log();
        expectPlays (runTheDaw (2.0, vocal));
        EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

        // Once the program has quit, Vocal's Monitor is on again in Cubase.
        program->askToQuit();
        EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
        ASSERT_TRUE (waitFor ([&] { return monitorSets (*cubase, 0).size() >= 2; })) << cubase->output();
        EXPECT_EQ (monitorSets (*cubase, 0).back(), 1) << cubase->output();
    }
};

TEST_F (RoadCubase, AnArmedCubaseTracksChainPlaysFromThePickedProject)
{
    playTheProject ("Cubase", home.home().getChildFile ("Documents/Cubase Projects/Road/Road.cpr"));
}

TEST_F (RoadCubase, AnArmedNuendoTracksChainPlaysFromThePickedProject)
{
    playTheProject ("Nuendo", home.home().getChildFile ("Documents/Nuendo Projects/Road/Road.npr"));
}

// AutoPan at its default Width of 75 % pans by the linear law: at every moment the sides add up to
// the input, and each swings from 0.125 to 0.875 of it.
TEST_F (RoadCubase, AutoPanAtItsDefaultWidthSwingsSidesThatAddUpToTheInput)
{
    const auto autoPan =
        test::cubaseNamedValueState ({{"bypass", 0}, {"temposync", 0}, {"rate", 2}, {"width", 75}, {"shape", 1}});
    const auto bytes = test::cubaseProjectOf (
        {withInserts (channel ("Vocal"),
                      {insert ("Halverin Test Gain", classIdToHex (gainClass), test::littleEndianFloat (0.25f))}),
         withInserts (channel ("Pan"), {insert ("AutoPan", "1CA6E894E4624F73ADEB29CD01DDE9EE", autoPan)})},
        "Cubase Version 13.0.41 Build 123");
    const auto project = home.home().getChildFile ("Documents/Cubase Projects/Road/Road.cpr");
    ASSERT_NO_FATAL_FAILURE (startCubase ("Cubase", project, bytes, "Vocal,Pan"));
    if (program == nullptr)
        return; // skipped

    ASSERT_TRUE (arms.replaceWithText ("Pan"));
    ASSERT_TRUE (waitFor (
        [&] { return linesContaining ("TOLVEN: armed Pan on input 1, plays: AutoPan (Cubase device, loaded") > 0; }))
        << log();

    // Two seconds of its 2 Hz swing, long after the DAW started.
    const auto found = runTheDawForSideGains (3.0);
    ASSERT_FALSE (found.gains.empty());

    double low = 1.0, high = 0.0, worstSum = 0.0;
    for (const auto& [left, right] : found.gains)
    {
        worstSum = std::max (worstSum, std::abs (left + right - 1.0));
        low = std::min (low, left);
        high = std::max (high, left);
    }
    std::cout << "[ road ] AutoPan: " << found.gains.size() << " of " << found.blocks << " blocks at latency "
              << found.latency << ", left " << low << " to " << high << std::endl;
    EXPECT_LT (worstSum, 0.01) << "the sides add up to the input";
    EXPECT_NEAR (low, 0.125, 0.02);
    EXPECT_NEAR (high, 0.875, 0.02);
}

// Cubase's script tells a knob of the device in focus by the text Cubase shows and its unit: the
// own EQ in its place moves to the told gain while the DAW plays.
TEST_F (RoadCubase, AStudioEqGainToldLiveWithItsUnitChangesWhatTheOwnEqPlays)
{
    const auto project = home.home().getChildFile ("Documents/Cubase Projects/Road/Road.cpr");
    // Bright selected, StudioEQ's window in focus with its first peak's gain as the project has it.
    ASSERT_NO_FATAL_FAILURE (startCubase ("Cubase", project, projectFile (gainClass, 0.25f, "Cubase"),
                                          "Bright,Vocal,Dry", "StudioEQ,Steinberg Media Technologies",
                                          "gainp1l=0.6=6.0"));
    if (program == nullptr)
        return; // skipped

    // The same EQ at the saved +6 dB and at the +12 dB about to be told, worked out apart.
    std::vector<float> atSix, atTwelve;
    ASSERT_NO_FATAL_FAILURE (brightResponse (project, atSix));
    const auto twelve = home.home().getChildFile ("Elsewhere/Twelve.cpr");
    const auto twelveBytes = projectFile (gainClass, 0.25f, "Cubase", 12.0);
    ASSERT_TRUE (twelve.getParentDirectory().createDirectory());
    ASSERT_TRUE (twelve.replaceWithData (twelveBytes.getData(), twelveBytes.getSize()));
    ASSERT_NO_FATAL_FAILURE (brightResponse (twelve, atTwelve));
    ASSERT_GT (std::abs (atTwelve[0] - atSix[0]) + std::abs (atTwelve[20] - atSix[20]), 0.05)
        << "the two gains must sound apart for the test to tell them";
    // Bright's fader in Cubase, the first channel's, stands at -3 dB.
    for (auto* response : {&atSix, &atTwelve})
        for (auto& tap : *response)
            tap *= (float)std::pow (10.0, -3.0 / 20.0);

    ASSERT_TRUE (arms.replaceWithText ("Bright"));
    ASSERT_TRUE (waitFor (
        [&]
        { return linesContaining ("TOLVEN: armed Bright on input 1, plays: StudioEQ (Cubase device, loaded") > 0; }))
        << log();
    expectPlays (runTheDaw (2.0, filteredInput (atSix), "through StudioEQ at +6 dB"));

    // The gain is turned to +12 dB in Cubase; its script tells "12.0 dB".
    const auto playsBefore =
        linesContaining ("TOLVEN: armed Bright on input 1, plays: StudioEQ (Cubase device, loaded");
    ASSERT_TRUE (changes.replaceWithText ("#param 0 0.8 12.0\n"));
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto heard = runTheDaw (1.0, filteredInput (atTwelve), "through StudioEQ told +12 dB");
            return heard.wet * 2 >= heard.blocks;
        }))
        << cubase->output() << log();
    expectPlays (runTheDaw (2.0, filteredInput (atTwelve), "through StudioEQ told +12 dB"));
    EXPECT_EQ (linesContaining ("TOLVEN: armed Bright on input 1, plays: StudioEQ (Cubase device, loaded"), playsBefore)
        << "the told value reaches the playing EQ, not a new one\n"
        << log();
}
