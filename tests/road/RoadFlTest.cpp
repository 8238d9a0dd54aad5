#include "model/records/ClassIdConversion.h"
#include "tests/road/RoadFixture.h"
#include "tests/stockdevices/ScriptRowKit.h"
#include "tests/support/FlProjectBuilder.h"
#include "tests/support/JackDummyServer.h"
#include "tests/support/ShellLinkBuilder.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;
namespace fl = quorlin::tolven::test::fl;

namespace
{
const char* const flTitle = "Road.flp - FL Studio 2024";
const char* const windowsProject = "C:\\users\\me\\Documents\\Image-Line\\FL Studio\\Projects\\Road.flp";

/** What FL's Fruity Parametric EQ 2 on "Bright" shows: its fourth band (632 Hz) up 9 dB, the
    others flat. */
const test::ToldRows brightEq{{"Band 1 level", "0.0 dB"},  {"Band 2 level", "0.0 dB"}, {"Band 3 level", "0.0 dB"},
                              {"Band 4 level", "+9.0 dB"}, {"Band 5 level", "0.0 dB"}, {"Band 6 level", "0.0 dB"},
                              {"Band 7 level", "0.0 dB"},  {"Main level", "0.0 dB"}};

/** One more insert after Bright: its name, its plug-in on the first slot and what FL's script
    shows of that. */
struct MoreInsert
{
    const char* name;
    const char* plugin;
    test::ToldRows told;
};

/** Fruity PanOMatic on "Pan": its LFO on PAN at 80 % speed, half its amount. */
const MoreInsert panner{
    "Pan", "Fruity PanOMatic", {{"LFO amount", "50%"}, {"LFO speed", "80%"}, {"LFO target", "PAN"}}};

/** Fruity Delay 3 on "Echo", its echoes and its dry signal at half. */
const MoreInsert echo{"Echo", "Fruity Delay 3", {{"Output wet", "50%"}, {"Output dry", "50%"}}};

/** An effect insert after Bright that Vocal sends to at 0 dB, with Test Gain on its first slot and
    its effects switched on or off in FL's mixer. */
struct SendTarget
{
    const char* name;
    float gain;
    bool effectsOn;
};

/** Test Gain as FL's wrapper keeps it, its state one little-endian float. */
fl::Bytes testGainWrapper (const Vst3ClassId& gainClass, float gain)
{
    fl::Bytes gainState;
    juce::MemoryOutputStream state;
    state.writeFloat (gain);
    gainState.assign (static_cast<const std::uint8_t*> (state.getData()),
                      static_cast<const std::uint8_t*> (state.getData()) + state.getDataSize());

    const auto id = classIdToBytes (gainClass, true);
    return fl::Entries()
        .text (54, "Halverin Test Gain")
        .text (55, "C:\\Program Files\\Common Files\\VST3\\HalverinTestGain.vst3")
        .text (56, "Halverin Tests")
        .entry (52, fl::Bytes (id.begin(), id.end()))
        .entry (53, fl::Entries().entry (3, gainState).data())
        .data();
}

/** The project as FL saves it: Master, "Vocal" with Test Gain on its first slot (that slot named
    `vocalSlot`), "Dry" with nothing and "Bright" with Fruity Parametric EQ 2; and the one more
    insert, or the send target, when given, after them. */
fl::Bytes projectFile (const Vst3ClassId& gainClass, float gain, const MoreInsert* more = nullptr,
                       const SendTarget* target = nullptr, const char* vocalSlot = "Halverin Test Gain")
{
    fl::Events events;
    events.insert().insert ("Vocal").plugin (0, "Fruity Wrapper", testGainWrapper (gainClass, gain), vocalSlot);
    if (target != nullptr)
    {
        // Vocal feeds the master and sends to the target, insert 4.
        fl::Bytes routing (5, 0);
        routing[0] = routing[4] = 1;
        events.data (235, routing);
    }
    events.insert ("Dry").insert ("Bright").plugin (0, "Fruity Parametric EQ 2");
    if (more != nullptr)
        events.insert (more->name).plugin (0, more->plugin);
    if (target != nullptr)
        events.insert (target->name, true, target->effectsOn)
            .plugin (0, "Fruity Wrapper", testGainWrapper (gainClass, target->gain), "Halverin Test Gain");
    return events.project();
}

/** What FL's mixer shows of a slot's own controls: its switch and its mix knob; and the slot's
    name when the user renamed it. */
struct SlotControls
{
    bool on = true;
    double mix = 1.0;
    const char* name = nullptr;
};

/** The mixer FL's script sees, as tests/peers/fake_fl_studio.py reads it, with the one more
    insert or the send target when given, what Bright's EQ shows and the controls of Vocal's slot. */
juce::String mixerOf (const MoreInsert* more = nullptr, const test::ToldRows& bright = brightEq,
                      SlotControls vocal = {}, const SendTarget* target = nullptr)
{
    auto slot = [] (const char* plugin, SlotControls controls = {})
    {
        auto* s = new juce::DynamicObject();
        s->setProperty ("s", 0);
        s->setProperty ("n", controls.name != nullptr ? controls.name : plugin);
        s->setProperty ("u", plugin);
        s->setProperty ("nth", 0);
        s->setProperty ("on", controls.on);
        s->setProperty ("mix", controls.mix);
        return juce::var (juce::Array<juce::var> ({juce::var (s)}));
    };
    auto* slots = new juce::DynamicObject();
    slots->setProperty ("1", slot ("Halverin Test Gain", vocal));
    slots->setProperty ("3", slot ("Fruity Parametric EQ 2"));

    auto* params = new juce::DynamicObject();
    const auto tell = [params] (const char* where, const test::ToldRows& told)
    {
        juce::Array<juce::var> rows;
        for (const auto& row : told)
            rows.add (juce::Array<juce::var> ({row.name, 0.5, row.text}));
        params->setProperty (where, rows);
    };
    tell ("3:0", bright);
    juce::Array<juce::var> names ({"Master", "Vocal", "Dry", "Bright"});
    if (more != nullptr)
    {
        slots->setProperty ("4", slot (more->plugin));
        tell ("4:0", more->told);
        names.add (more->name);
    }
    if (target != nullptr)
    {
        slots->setProperty ("4", slot ("Halverin Test Gain"));
        names.add (target->name);
    }

    auto* mixer = new juce::DynamicObject();
    // FL's program title names no file: the project's name is read from its window.
    mixer->setProperty ("prog", "FL Studio 2024");
    mixer->setProperty ("title", "Road");
    mixer->setProperty ("names", names);
    mixer->setProperty ("slots", juce::var (slots));
    mixer->setProperty ("params", juce::var (params));
    if (target != nullptr && !target->effectsOn)
        mixer->setProperty ("fxOff", juce::Array<juce::var> ({target->name}));
    return juce::JSON::toString (juce::var (mixer));
}

/** What FL's mixer heard the script do to this insert's mute, in order: 1 muted, 0 given back. */
std::vector<int> muteSets (ChildProgram& flStudio, int insert)
{
    std::vector<int> sets;
    for (const auto& line : juce::StringArray::fromLines (flStudio.output()))
    {
        const auto said = juce::JSON::parse (line);
        if (said["event"].toString() == "fl_mute" && (int)said["index"] == insert)
            sets.push_back ((bool)said["on"] ? 1 : 0);
    }
    return sets;
}
} // namespace

/** FL Studio with the program's shipped script, played by tests/peers' fake FL Studio over a JACK
    server on its dummy backend. */
struct RoadFl : RoadTest
{
    std::unique_ptr<test::JackDummyServer> server;
    std::unique_ptr<ChildProgram> flWindow, program, flStudio;
    juce::File project =
        home.home().getChildFile (".wine/drive_c/users/me/Documents/Image-Line/FL Studio/Projects/Road.flp");
    juce::File arms = home.home().getChildFile ("armed.txt");

    /** FL's window, the program and FL's script running over this project and mixer, Vocal
        armed and playing: the log tells `playing`. */
    void startFl (const fl::Bytes& bytes, const juce::String& mixerText,
                  const juce::String& playing = vocalPlaysLoadedChain)
    {
        server = std::make_unique<test::JackDummyServer>();
        if (server->problem().isNotEmpty())
            GTEST_SKIP() << server->problem();

        // FL runs under Wine: its drive C is a folder of the home, the project in FL's folder there
        // and a shortcut to it in the Recent folder.
        const auto driveC = home.home().getChildFile (".wine/drive_c");
        ASSERT_TRUE (project.getParentDirectory().createDirectory());
        ASSERT_TRUE (project.replaceWithData (bytes.data(), bytes.size()));

        test::lnk::ShellLink shortcut;
        shortcut.unicodeBase = windowsProject;
        shortcut.ansiBase = windowsProject;
        const auto link = shortcut.bytes();
        const auto recent = home.home().getChildFile (".config/Microsoft/Windows/Recent/Road.flp.lnk");
        ASSERT_TRUE (recent.getParentDirectory().createDirectory());
        ASSERT_TRUE (recent.replaceWithData (link.data(), link.size()));

        auto environment = this->environment();
        environment.set ("HALVERIN_DRIVE_MAP", "C=" + driveC.getFullPathName());

        // FL's window, titled with the project, of a process by FL's program name.
        const auto flProgram = home.home().getChildFile ("bin/FL64.exe");
        ASSERT_TRUE (flProgram.getParentDirectory().createDirectory());
        ASSERT_TRUE (ChildProgram::builtProgram ("window_helper").copyFileTo (flProgram));
        ASSERT_TRUE (flProgram.setExecutePermission (true));
        flWindow = std::make_unique<ChildProgram> (flProgram, juce::StringArray{flTitle, "visible"}, environment);
        ASSERT_TRUE (flWindow->start());

        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "fl-studio", "followArmedTrack": true})");
        environment.set ("HALVERIN_MIDI_TRACE", "1");
        program =
            std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{}, environment);
        ASSERT_TRUE (program->start());
        ASSERT_TRUE (waitFor (
            [&] { return midiTrace().loadFileAsString().contains ("HALVERIN opens its ports for FL Studio"); }))
            << log();

        // FL's script, the shipped one, bound to the program's ports; "Vocal" armed.
        ASSERT_TRUE (arms.replaceWithText ("Vocal"));
        const auto mixer = home.home().getChildFile ("mixer.json");
        ASSERT_TRUE (mixer.replaceWithText (mixerText));
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        const auto script = ChildProgram::builtProgram ("HALVERIN")
                                .getSiblingFile ("Resources")
                                .getChildFile ("FL Scripts/HALVERIN/device_HALVERIN.py");
        flStudio = std::make_unique<ChildProgram> (
            juce::File ("/usr/bin/python3"),
            juce::StringArray{peers.getChildFile ("fake_fl_studio.py").getFullPathName(), "road", "--script",
                              script.getFullPathName(), "--mixer", mixer.getFullPathName(), "--arms",
                              arms.getFullPathName()},
            environment);
        ASSERT_TRUE (flStudio->start());

        ASSERT_TRUE (
            waitFor ([&] { return log().contains ("HALVERIN: FL Studio's project is " + project.getFullPathName()); }))
            << log() << flStudio->output();
        ASSERT_TRUE (waitFor ([&] { return linesContaining (playing) > 0; })) << log() << flStudio->output();
    }

    /** FL with the one more insert, that insert armed and its plug-in loaded. */
    void playTheMoreInsert (const MoreInsert& more)
    {
        ASSERT_NO_FATAL_FAILURE (startFl (projectFile (gainClass, 0.25f, &more), mixerOf (&more)));
        if (program == nullptr)
            return; // skipped

        ASSERT_TRUE (arms.replaceWithText (more.name));
        const auto loaded = juce::String ("TOLVEN: armed ") + more.name + " on input 1, plays: " + more.plugin +
                            " (FL Studio effect, loaded";
        ASSERT_TRUE (waitFor ([&] { return linesContaining (loaded) > 0; })) << log() << flStudio->output();
    }

    /** Vocal's slot, named `renamed` when given, switched off in FL's mixer, then on with its mix
        at half: the copy follows each, as heard. */
    void switchAndMixReachTheCopy (const char* renamed)
    {
        const auto slotName = renamed != nullptr ? renamed : "Halverin Test Gain";
        const auto playing = renamed != nullptr ? "TOLVEN: armed Vocal on input 1, plays: " + juce::String (renamed) +
                                                      " (Halverin Test Gain) (VST3 plug-in, loaded"
                                                : juce::String (vocalPlaysLoadedChain);
        ASSERT_NO_FATAL_FAILURE (startFl (projectFile (gainClass, 0.25f, nullptr, nullptr, slotName),
                                          mixerOf (nullptr, brightEq, {true, 1.0, renamed}), playing));
        if (program == nullptr)
            return; // skipped
        expectPlays (runTheDaw (3.0, 0.25));

        const auto mixer = home.home().getChildFile ("mixer.json");
        ASSERT_TRUE (mixer.replaceWithText (mixerOf (nullptr, brightEq, {false, 1.0, renamed})));
        ASSERT_TRUE (
            waitFor ([&] { return linesContaining (" switched off in FL Studio; TOLVEN's copy is bypassed.") > 0; }))
            << log() << flStudio->output();
        expectPlays (runTheDaw (3.0, 1.0));

        // On again with its mix at half: half the copy, half the dry input.
        ASSERT_TRUE (mixer.replaceWithText (mixerOf (nullptr, brightEq, {true, 0.5, renamed})));
        ASSERT_TRUE (waitFor ([&] { return linesContaining (" plays 50 % wet, as in FL Studio.") > 0; }))
            << log() << flStudio->output();
        expectPlays (runTheDaw (3.0, 0.5 * 0.25 + 0.5));
    }

    void TearDown() override
    {
        if (flStudio != nullptr)
            flStudio->kill();
        if (flWindow != nullptr)
            flWindow->kill();
    }
};

TEST_F (RoadFl, AnArmedFlStudioTracksChainPlaysFromTheProjectItsTitleNames)
{
    ASSERT_NO_FATAL_FAILURE (startFl (projectFile (gainClass, 0.25f), mixerOf()));
    if (program == nullptr)
        return; // skipped

    // Test Gain's saved 0.25, read from the project FL's title names.
    expectPlays (runTheDaw (3.0, 0.25));

    // FL's script mutes Vocal in FL's mixer while the program plays it.
    ASSERT_TRUE (waitFor ([&] { return !muteSets (*flStudio, 1).empty(); })) << flStudio->output() << log();
    EXPECT_EQ (muteSets (*flStudio, 1), std::vector<int> ({1})) << flStudio->output();

    // The support report, made while both run: a session of its own without ports, so it names
    // the link and the project in use, and through the held file and the log the armed insert
    // and where its chain comes from.
    const auto text = supportReportWhileTheDawPlays();
    for (const auto& line :
         {juce::String ("== Armed tracks and their chains =="), juce::String ("dawLink\": \"fl-studio\""),
          project.getFullPathName(), juce::String ("--- fl-studio-held.json ---"), juce::String ("\"name\": \"Vocal\""),
          juce::String ("armed Vocal on input 1, plays: Halverin Test Gain (VST3 plug-in, loaded"),
          juce::String ("; chain from the track's plug-ins in Road.flp")})
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;

    // The insert without plug-ins armed instead plays dry; nothing armed, nothing plays.
    ASSERT_TRUE (arms.replaceWithText ("Dry"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
        << log();
    expectPlays (runTheDaw (2.0, 1.0));
    // Dry is muted in FL while it plays here, and Vocal, no longer armed, sounds in FL again
    // though its copy is kept ready.
    ASSERT_TRUE (waitFor ([&] { return !muteSets (*flStudio, 2).empty() && muteSets (*flStudio, 1).size() >= 2; }))
        << flStudio->output() << log();
    EXPECT_EQ (muteSets (*flStudio, 1), std::vector<int> ({1, 0})) << flStudio->output();

    ASSERT_NO_FATAL_FAILURE (expectSilenceOnceNothingIsArmed ([&] { return arms.replaceWithText (""); }));
    ASSERT_TRUE (waitFor ([&] { return muteSets (*flStudio, 2).size() >= 2; })) << flStudio->output();
    EXPECT_EQ (muteSets (*flStudio, 2), std::vector<int> ({1, 0})) << "nothing armed, nothing held muted";
    // What it gave back in the saved project it forgets: the held file names neither Dry nor
    // Vocal, so a mute their user puts on them later is never taken for one HALVERIN left.
    const auto held = home.dataFolder().getChildFile ("fl-studio-held.json");
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto rows = held.loadFileAsString();
            return !rows.contains ("\"Dry\"") && !rows.contains ("\"Vocal\"");
        }))
        << held.loadFileAsString();

    // Fruity Parametric EQ 2 plays as the own EQ with the values FL's script tells.
    ASSERT_TRUE (arms.replaceWithText ("Bright"));
    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining ("TOLVEN: armed Bright on input 1, plays: Fruity Parametric EQ 2 (FL Studio effect, "
                                    "loaded") > 0;
        }))
        << log();
    const auto told = test::toldRows ("FlEffect", "Fruity Parametric EQ 2", brightEq);
    const auto response = settledResponse (told.standIn);
    ASSERT_GT (awayFromDry (response), 0.05)
        << "the EQ's values must change the sound for the test to tell them from dry";
    expectPlays (runTheDaw (3.0, filteredInput (response), "through Fruity Parametric EQ 2"));
    ASSERT_TRUE (waitFor ([&] { return !muteSets (*flStudio, 3).empty(); })) << flStudio->output() << log();

    // Armed again, Vocal plays the copy it kept.
    const auto playedBefore = linesContaining (vocalPlaysLoadedChain);
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > playedBefore; })) << log();
    expectPlays (runTheDaw (2.0, 0.25));
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

    // Vocal is muted in FL again; Bright, no longer armed, is given back.
    ASSERT_TRUE (waitFor ([&] { return muteSets (*flStudio, 1).size() >= 3 && muteSets (*flStudio, 3).size() >= 2; }))
        << flStudio->output();

    // Once the program has quit, FL's script gives back what it held muted.
    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    ASSERT_TRUE (waitFor ([&] { return muteSets (*flStudio, 1).size() >= 4; })) << flStudio->output();
    EXPECT_EQ (muteSets (*flStudio, 1), std::vector<int> ({1, 0, 1, 0})) << flStudio->output();
    EXPECT_EQ (muteSets (*flStudio, 2), std::vector<int> ({1, 0})) << flStudio->output();
    EXPECT_EQ (muteSets (*flStudio, 3), std::vector<int> ({1, 0})) << flStudio->output();
    EXPECT_EQ (muteSets (*flStudio, 0), std::vector<int>()) << "the master is never muted";
}

// Vocal sends to Room, whose effects are switched off in FL's mixer: Room's Test Gain is copied
// bypassed, so what Vocal sends comes back through Room as it went in.
TEST_F (RoadFl, ASendTargetWhoseEffectsAreOffPlaysThemBypassed)
{
    const SendTarget room{"Room", 0.5f, false};
    ASSERT_NO_FATAL_FAILURE (startFl (projectFile (gainClass, 0.25f, nullptr, &room), mixerOf (nullptr, brightEq, {}, &room)));
    if (program == nullptr)
        return; // skipped

    ASSERT_TRUE (waitFor ([&] { return log().contains ("for Return track Room"); })) << log();
    expectPlays (runTheDaw (3.0, 0.25 + 0.25 * 1.0));
}

// A knob turned in FL Studio reaches the copy: FL's script tells it moved, and the armed track's
// EQ plays the new value.
TEST_F (RoadFl, AKnobTurnedInFlStudioIsFollowedByTheArmedTracksCopy)
{
    ASSERT_NO_FATAL_FAILURE (startFl (projectFile (gainClass, 0.25f), mixerOf()));
    if (program == nullptr)
        return; // skipped

    ASSERT_TRUE (arms.replaceWithText ("Bright"));
    const auto eqPlays = "TOLVEN: armed Bright on input 1, plays: Fruity Parametric EQ 2 (FL Studio effect, loaded";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (eqPlays) > 0; })) << log();
    const auto boosted = test::toldRows ("FlEffect", "Fruity Parametric EQ 2", brightEq);
    expectPlays (runTheDaw (3.0, filteredInput (settledResponse (boosted.standIn)), "through Fruity Parametric EQ 2"));

    // The user takes the fourth band back to 0 dB in FL's EQ window.
    const auto turned = test::withText (brightEq, {"Band 4 level", "0.0 dB"});
    ASSERT_TRUE (home.home().getChildFile ("mixer.json").replaceWithText (mixerOf (nullptr, turned)));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("followed 1 value on Fruity Parametric EQ 2") > 0; }))
        << log() << flStudio->output();
    const auto flat = test::toldRows ("FlEffect", "Fruity Parametric EQ 2", turned);
    expectPlays (runTheDaw (3.0, filteredInput (settledResponse (flat.standIn)), "through the turned-back EQ"));
}

// A slot switched off in FL's mixer is bypassed in the copy, and one turned half dry plays half
// dry: FL's script reads each slot's own switch and mix knob. A slot the user renamed in FL
// (the project keeps that name beside the plug-in's) does the same.
TEST_F (RoadFl, AnFlSlotsSwitchAndMixKnobReachTheArmedTracksCopy)
{
    ASSERT_NO_FATAL_FAILURE (switchAndMixReachTheCopy (nullptr));
}

TEST_F (RoadFl, ARenamedFlSlotsSwitchAndMixKnobReachTheArmedTracksCopy)
{
    ASSERT_NO_FATAL_FAILURE (switchAndMixReachTheCopy ("Gain Stage"));
}

// Fruity PanOMatic with its LFO on PAN swings a balance: at every moment one side plays the input
// in full and the other is turned down, by at most the amount.
TEST_F (RoadFl, PanOMaticOnPanSwingsABalance)
{
    ASSERT_NO_FATAL_FAILURE (playTheMoreInsert (panner));
    if (program == nullptr)
        return; // skipped

    const auto told = test::toldRows ("FlEffect", panner.plugin, panner.told);
    ASSERT_GT (told.standIn.tremolo.rate, 1.0f) << "two seconds hold more than a turn";

    const auto found = runTheDawForSideGains (3.0);
    ASSERT_FALSE (found.gains.empty());

    double low = 1.0, worstLouder = 0.0;
    for (const auto& [left, right] : found.gains)
    {
        worstLouder = std::max (worstLouder, std::abs (std::max (left, right) - 1.0));
        low = std::min ({low, left, right});
    }
    std::cout << "[ road ] PanOMatic: " << found.gains.size() << " of " << found.blocks << " blocks at latency "
              << found.latency << ", the quieter side down to " << low << std::endl;
    EXPECT_LT (worstLouder, 0.01) << "one side always plays in full";
    EXPECT_NEAR (low, 0.5, 0.02);
}

// Fruity Delay 3's loop cuts what is steady: the echoes play as the own delay with its DC cut,
// not as the same delay without it.
TEST_F (RoadFl, FruityDelay3PlaysWithTheDcCutInItsLoop)
{
    ASSERT_NO_FATAL_FAILURE (playTheMoreInsert (echo));
    if (program == nullptr)
        return; // skipped

    // The own delay as FL's values set it, with the loop's cut at 5 Hz, and without it; the cut's
    // slow tail is long, so the responses are too.
    auto cut = test::toldRows ("FlEffect", echo.plugin, echo.told).standIn;
    cut.delay.feedbackDcCut = 5.0f;
    auto uncut = cut;
    uncut.delay.feedbackDcCut = 0.0f;
    constexpr int taps = 24000;
    const auto withCut = filteredInput (settledResponse (cut, taps));
    const auto withoutCut = filteredInput (settledResponse (uncut, taps));

    // A late block disturbs the echoes for as long as they ring, and a busy machine makes many:
    // of the run's last seconds, a good many blocks play the delay with its cut, and next to
    // none the delay without it.
    recording.deleteFile();
    const auto [code, output] = host (dawRun (4.0));
    lastDawOutput = output;
    ASSERT_EQ (code, 0) << output;
    const auto played = readPlayed();
    constexpr size_t window = 12000 / blockFrames;
    ASSERT_GT (played.blocks(), 12 * window);
    int heard = 0, heardWithout = 0;
    for (size_t end = played.blocks(); end >= played.blocks() - 10 * window; end -= window)
    {
        const auto stretch = look (played, end - window, end, withCut);
        const auto without = look (played, end - window, end, withoutCut);
        std::cout << "[ road ] Fruity Delay 3, blocks to " << end << ": " << describe (stretch)
                  << "; without its cut: " << describe (without) << std::endl;
        heard += stretch.wet;
        heardWithout += without.wet;
    }
    EXPECT_GE (heard, 50) << log().getLastCharacters (6000) << "\n" << lastDawOutput;
    EXPECT_LT (heardWithout * 10, heard) << "not the delay without its cut";
}
