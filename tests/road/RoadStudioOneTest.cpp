#include "model/records/ClassIdConversion.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/JackDummyServer.h"
#include "tests/support/StudioSongBuilder.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;

namespace
{
/** The fake host's lines about the MUTE presses it took: (presses so far, lamp lit) of a strip
    (0 for the first). */
std::vector<std::pair<int, bool>> pressesOn (ChildProgram& host, int strip)
{
    std::vector<std::pair<int, bool>> presses;
    juce::StringArray lines;
    lines.addLines (host.output());

    for (const auto& line : lines)
    {
        const auto said = juce::JSON::parse (line);
        if (said["phase"].toString() == "mute" && (int)said["strip"] == strip)
            presses.emplace_back ((int)said["presses"], (bool)said["lit"]);
    }

    return presses;
}

/** Those of strip 3, where the fake host shows Vocal. */
std::vector<std::pair<int, bool>> vocalPresses (ChildProgram& host)
{
    return pressesOn (host, 2);
}
/** The song as Studio One saves it: "Vocal" with Test Gain on its first insert, its state of
    this gain in the song's preset entry (a VST3 preset of one little-endian float), and "Dry"
    with none. */
bool writeSong (const juce::File& file, const Vst3ClassId& classId, float gain)
{
    const auto hex = classIdToHex (classId);
    const auto uid = "{" + hex.substring (0, 8) + "-" + hex.substring (8, 12) + "-" + hex.substring (12, 16) + "-" +
                     hex.substring (16, 20) + "-" + hex.substring (20) + "}";
    const juce::String insert =
        "<Attributes x:id=\"Inserts\"><Attributes name=\"Insert\" bypass=\"0\"><UID x:id=\"deviceClassID\" uid=\"" +
        uid +
        "\"/><Attributes x:id=\"deviceData\" name=\"Halverin Test Gain\"/><Attributes x:id=\"ghostData\">"
        "<Attributes x:id=\"classInfo\" name=\"Halverin Test Gain\" subCategory=\"VST3\"/></Attributes>"
        "<String x:id=\"presetPath\" text=\"Presets/Channels/Vocal/Halverin Test Gain.vstpreset\"/></Attributes>"
        "<Attributes x:id=\"Presets\"/><Attributes x:id=\"Combinator\"/></Attributes>";
    const juce::String mixer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer><Attributes x:id=\"channels\"><ChannelGroup "
        "name=\"AudioTrack\"><AudioTrackChannel label=\"Vocal\"><UID x:id=\"uniqueID\" uid=\"{A}\"/>" +
        insert +
        "</AudioTrackChannel><AudioTrackChannel label=\"Dry\"><UID x:id=\"uniqueID\" uid=\"{B}\"/>"
        "</AudioTrackChannel></ChannelGroup></Attributes></AudioMixer>";
    const juce::String song =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Song><Attributes x:id=\"Root\"><List x:id=\"Tracks\">"
        "<MediaTrack name=\"Vocal\" trackID=\"t1\" mediaType=\"Audio\"><UID x:id=\"channelID\" "
        "uid=\"{A}\"/></MediaTrack>"
        "<MediaTrack name=\"Dry\" trackID=\"t2\" mediaType=\"Audio\"><UID x:id=\"channelID\" uid=\"{B}\"/></MediaTrack>"
        "</List></Attributes></Song>";

    return file.getParentDirectory().createDirectory() &&
           test::writeSongZip (
               file,
               {test::textEntry ("Song/song.xml", song),
                test::textEntry ("Devices/audiomixer.xml", mixer),
                {"Presets/Channels/Vocal/Halverin Test Gain.vstpreset", testGainPreset (classId, gain), true, {}}});
}
} // namespace

/** Studio One through its control surface: the fake host shows eight tracks on the first unit
    and arms "Vocal", as Studio One does, and answers each MUTE press with its lamp. */
struct RoadStudioOne : RoadTest
{
    /** Studio One's side of its control surface, holding its tracks armed and answering MUTE
        presses with their lamps, with these options of the fake host's. */
    std::unique_ptr<ChildProgram> surfaceHolds (const juce::StringArray& options = {}) const
    {
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        juce::StringArray arguments{peers.getChildFile ("fake_mackie_host.py").getFullPathName(),
                                    "hold",
                                    "--harness",
                                    "none",
                                    "--seconds",
                                    "200",
                                    "--answer-mutes"};
        arguments.addArray (options);
        auto daw = std::make_unique<ChildProgram> (juce::File ("/usr/bin/python3"), arguments, environment());
        EXPECT_TRUE (daw->start());
        return daw;
    }

    /** The song with Test Gain at 0.25 on Vocal, first in Studio One's recent list. */
    void songFirstInRecentList() const
    {
        const auto song = home.home().getChildFile ("Documents/Studio Pro/Songs/Road/Road.song");
        ASSERT_TRUE (writeSong (song, gainClass, 0.25f));
        const auto list =
            juce::File (environment()["XDG_DATA_HOME"]).getChildFile ("Fender/Studio Pro 7/RecentDocuments.settings");
        ASSERT_TRUE (list.getParentDirectory().createDirectory());
        ASSERT_TRUE (list.replaceWithText ("<Settings><Section path=\"Recent\"><Attributes url=\"file://" +
                                           song.getFullPathName() + "\"/></Section></Settings>"));
    }

    /** The program starts, then Studio One (`opens` runs in between, as the person opens a song
        there; the surface with these options), and Vocal is armed: the program plays it as told
        and mutes it in Studio One once until it quits. `pressed` runs once the press is seen. */
    void playVocal (const juce::String& plays, double gain, const std::function<void()>& opens = {},
                    const juce::StringArray& surfaceOptions = {},
                    const std::function<void (ChildProgram& surface)>& pressed = {})
    {
        test::JackDummyServer server;
        ASSERT_TRUE (server.problem().isEmpty()) << server.problem();

        const auto running = studioOneRuns();

        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "studio-one", "followArmedTrack": true})");
        const auto program = startTracedProgram ("Studio Pro");
        ASSERT_NE (program, nullptr);

        if (opens)
            opens();

        const auto surface = surfaceHolds (surfaceOptions);
        auto& daw = *surface;
        ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: " + plays) > 0; }))
            << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (6000);
        // A busy machine may tell the arm before the chain has loaded.
        if (plays.isNotEmpty())
        {
            ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
        }

        // Studio One's own Vocal is muted while the program plays it: one press, its lamp lit.
        const auto muteLine = "HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to mute it in Studio Pro";
        ASSERT_TRUE (waitFor ([&] { return linesContaining (muteLine) > 0 && !vocalPresses (daw).empty(); }))
            << log() << daw.output();
        if (pressed)
        {
            ASSERT_NO_FATAL_FAILURE (pressed (daw));
        }

        expectPlays (runTheDaw (2.0, gain));

        // Held, not pressed again, while it plays on.
        EXPECT_EQ (linesContaining (muteLine), 1) << log();
        auto presses = vocalPresses (daw);
        ASSERT_EQ (presses.size(), 1u) << daw.output();
        EXPECT_TRUE (presses.back().second);
        EXPECT_TRUE (home.dataFolder().getChildFile ("studio-one-held.json").existsAsFile());

        // Quitting gives Vocal its own MUTE back before the ports close.
        program->askToQuit();
        EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
        EXPECT_EQ (linesContaining ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to unmute it in Studio Pro"),
                   1)
            << log();
        ASSERT_TRUE (waitFor ([&] { return vocalPresses (daw).size() == 2; })) << daw.output();
        presses = vocalPresses (daw);
        EXPECT_FALSE (presses.back().second);
        EXPECT_FALSE (home.dataFolder().getChildFile ("studio-one-held.json").existsAsFile());

        daw.kill();
        running->kill();
    }
};

TEST_F (RoadStudioOne, WithoutASavedSongTheArmedTrackPlaysDryAndIsMutedOnceUntilQuit)
{
    // No song is saved anywhere the program looks.
    playVocal ({}, 1.0);
}

TEST_F (RoadStudioOne, TheSongItsRecentListNamesGivesTheArmedTrackItsChain)
{
    // The song in Studio One's songs folder; Studio One opens it once the program runs, so its
    // recent list names it first only then, and arming Vocal has the program read the list again.
    const auto song = home.home().getChildFile ("Documents/Studio Pro/Songs/Road/Road.song");
    ASSERT_TRUE (writeSong (song, gainClass, 0.25f));
    const auto list =
        juce::File (environment()["XDG_DATA_HOME"]).getChildFile ("Fender/Studio Pro 7/RecentDocuments.settings");
    ASSERT_TRUE (list.getParentDirectory().createDirectory());
    auto opens = [&]
    {
        ASSERT_TRUE (list.replaceWithText ("<Settings><Section path=\"Recent\"><Attributes url=\"file://" +
                                           song.getFullPathName() + "\"/></Section></Settings>"));
    };

    playVocal ("Halverin Test Gain", 0.25, opens);
    EXPECT_EQ (linesContaining ("HALVERIN: Studio Pro's open song is " + song.getFullPathName() +
                                " (first in its recent list)"),
               1)
        << log();
}

TEST_F (RoadStudioOne, TwoArmedTracksPlayEachTheirOwnWayAndOnlyTheUnmutedOneIsPressed)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    const auto running = studioOneRuns();

    // Vocal with Test Gain at 0.25 on input 1, Dry with nothing on input 2.
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "studio-one", "followArmedTrack": true,
                              "trackInputs": {"dry": {"input": 1, "stereo": false}}})");
    const auto program = startTracedProgram ("Studio Pro");
    ASSERT_NE (program, nullptr);

    ASSERT_NO_FATAL_FAILURE (songFirstInRecentList());

    // Both armed on the surface; the person had muted Dry there before.
    const auto surface =
        surfaceHolds ({"--names", "Kick,Snare,Vocal,Dry,Keys,Gtr,Pad,FX", "--armed", "Vocal,Dry", "--muted", "Dry"});
    auto& daw = *surface;
    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining (vocalPlaysLoadedChain) > 0 &&
                   linesContaining ("TOLVEN: armed Dry on input 2, plays: no plug-ins") > 0;
        }))
        << log() << daw.output() << midiTrace().loadFileAsString().getLastCharacters (6000);

    // The program mutes Vocal there with one press; Dry is muted already, so nothing is pressed on it.
    const auto muteLine = "HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to mute it in Studio Pro";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (muteLine) > 0 && !vocalPresses (daw).empty(); }))
        << log() << daw.output();

    // Each plays: Vocal through its chain, Dry as it comes in, its mute in Studio One no mute of
    // the program's copy.
    const auto both = [] (int64_t frame)
    {
        const auto second = frame < 0 ? 0.0 : simulatedInputSample (frame, 1) / fullScale;
        return 0.25 * knownInput (frame) + second;
    };
    expectPlays (runTheDaw (2.0, both, "Vocal at 0.25 with Dry"));

    EXPECT_EQ (linesContaining (muteLine), 1) << log();
    ASSERT_EQ (vocalPresses (daw).size(), 1u) << daw.output();
    EXPECT_TRUE (vocalPresses (daw).back().second);
    EXPECT_TRUE (pressesOn (daw, 3).empty()) << daw.output();

    // Quitting gives Vocal its MUTE back and leaves Dry muted as the person had it.
    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    EXPECT_EQ (linesContaining ("HALVERIN: pressed MUTE on strip 3 of HALVERIN (Vocal) to unmute it in Studio Pro"), 1)
        << log();
    ASSERT_TRUE (waitFor ([&] { return vocalPresses (daw).size() == 2; })) << daw.output();
    EXPECT_FALSE (vocalPresses (daw).back().second);
    EXPECT_TRUE (pressesOn (daw, 3).empty()) << daw.output();
    EXPECT_EQ (linesContaining ("(Dry)"), 0) << log();

    daw.kill();
    running->kill();
}

// Studio One shows "Mute On" on the pressed strip for a moment after the program's MUTE press:
// the strip keeps its name and track, so Vocal plays its chain on, held muted by that one press.
TEST_F (RoadStudioOne, AStripRedrawnAsMuteOnAfterThePressKeepsPlayingItsTrack)
{
    const auto namesAgain = [this] (ChildProgram& surface)
    { ASSERT_TRUE (waitFor ([&] { return surface.output().contains ("\"names again\""); })) << surface.output(); };
    playVocal (
        "Halverin Test Gain", 0.25, [this] { songFirstInRecentList(); }, {"--mute-on"}, namesAgain);
    EXPECT_EQ (linesContaining ("Mute On"), 0) << log();
}
