#include "driver/DriverSettings.h"
#include "driver/platform/Registry.h"
#include "driver/simulated/SimulatedInterface.h"
#include "driver/simulated/SimulatedSignal.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/JackDummyServer.h"
#include "tests/support/StandInSoundCheck.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <iostream>

using namespace quorlin::tolven;
namespace registry = quorlin::platform::registry;
using registry::Value;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
constexpr int longWaitMs = 60000;
constexpr double fullScale = 2147483648.0;
constexpr size_t blockFrames = 64; // the interface's block, as the registry sets it

/** What the interface's outputs played in one run, as the simulated interface recorded it. */
struct Played
{
    std::vector<int32_t> left, right;

    size_t blocks() const { return left.size() / blockFrames; }
};

double knownInput (int64_t frame)
{
    return frame < 0 ? 0.0 : simulatedInputSample (frame, 0) / fullScale;
}

/** What the monitor should add to the DAW's output, of full scale, for the input frame that
    played it. */
using Expected = std::function<double (int64_t inputFrame)>;

Expected inputAt (double gain)
{
    return [gain] (int64_t frame) { return gain * knownInput (frame); };
}

/** The known input through a filter of this impulse response, each frame worked out once. */
Expected filteredInput (std::vector<float> response)
{
    auto cache = std::make_shared<std::vector<double>>();
    return [response = std::move (response), cache] (int64_t frame)
    {
        if (frame < 0)
            return 0.0;
        if ((size_t)frame >= cache->size())
            cache->resize ((size_t)frame + 48000, std::numeric_limits<double>::quiet_NaN());
        auto& value = (*cache)[(size_t)frame];
        if (std::isnan (value))
        {
            value = 0.0;
            for (size_t k = 0; k < response.size() && (int64_t)k <= frame; ++k)
                value += (double)response[k] * knownInput (frame - (int64_t)k);
        }
        return value;
    };
}

/** What the monitor added to the DAW's output at this frame, of full scale. */
double monitorShare (const Played& played, size_t frame, bool left)
{
    return left ? ((double)played.left[frame] - testHostOutputLeft) / fullScale
                : ((double)played.right[frame] - testHostOutputRight) / fullScale;
}

/** One block of the interface: 'A' the DAW's output alone (a few steps of rounding aside), 'W'
    the DAW's output plus what is expected of input 1 this many frames earlier (to 1e-4), 'X' else. */
char blockKind (const Played& played, size_t block, int64_t latency, const Expected& expected)
{
    bool alone = true, wet = latency >= 0;
    for (size_t f = block * blockFrames; f < (block + 1) * blockFrames; ++f)
        for (bool left : {true, false})
        {
            const auto share = monitorShare (played, f, left);
            alone = alone && std::abs (share) <= 1e-6;
            wet = wet && std::abs (share - expected ((int64_t)f - latency)) < 1e-4;
        }
    return alone ? 'A' : wet ? 'W' : 'X';
}

char blockKind (const Played& played, size_t block, int64_t latency, double gain)
{
    return blockKind (played, block, latency, inputAt (gain));
}

/** The blocks [from, to) of a run against an expected gain: the latency at which the first
    blocks with sound fit it, and how many blocks were the input at that gain, the DAW's output
    alone, or anything else. A busy machine may make the odd block late: those count as other. */
struct Stretch
{
    int64_t latency = -1; // -1 when no block fitted
    int blocks = 0, wet = 0, alone = 0, other = 0;
    std::string map; // the blocks in order as runs of their kinds, "12W 2X 300W"
};

Stretch look (const Played& played, size_t from, size_t to, const Expected& gain)
{
    Stretch stretch;

    // Late blocks play the dry input at once, which may fit the gain too: of the latencies that
    // fit the first blocks with sound, the one that most blocks fit wins.
    std::vector<int64_t> candidates;
    int tries = 0;
    for (size_t block = from; block < to && tries < 32; ++block)
    {
        if (blockKind (played, block, -1, gain) == 'A')
            continue;
        ++tries;
        for (int64_t latency = 0; latency < 32768 && latency <= (int64_t)(block * blockFrames); ++latency)
            if (blockKind (played, block, latency, gain) == 'W')
            {
                if (std::find (candidates.begin(), candidates.end(), latency) == candidates.end())
                    candidates.push_back (latency);
                break;
            }
    }

    int mostWet = -1;
    for (const auto latency : candidates)
    {
        int wet = 0;
        for (size_t block = from; block < to; ++block)
            wet += blockKind (played, block, latency, gain) == 'W' ? 1 : 0;
        if (wet > mostWet)
        {
            mostWet = wet;
            stretch.latency = latency;
        }
    }

    char last = 0;
    int run = 0;
    auto flush = [&]
    {
        if (run > 0)
            stretch.map += std::to_string (run) + last + " ";
    };

    for (size_t block = from; block < to; ++block)
    {
        const auto kind = blockKind (played, block, stretch.latency, gain);
        ++stretch.blocks;
        (kind == 'W' ? stretch.wet : kind == 'A' ? stretch.alone : stretch.other)++;
        if (kind != last)
        {
            flush();
            last = kind;
            run = 0;
        }
        ++run;
    }
    flush();
    return stretch;
}

Stretch look (const Played& played, size_t from, size_t to, double gain)
{
    return look (played, from, to, inputAt (gain));
}

/** The gain at which one block is input 1 at some latency, when it is (the dry signal's gain
    is the driver's to choose); nothing when no latency fits. */
std::optional<double> gainOfBlock (const Played& played, size_t block)
{
    const auto f0 = block * blockFrames;
    for (int64_t latency = 0; latency < 4096 && latency <= (int64_t)f0; ++latency)
    {
        double product = 0.0, power = 0.0;
        for (size_t f = f0; f < f0 + blockFrames; ++f)
        {
            const auto x = knownInput ((int64_t)f - latency);
            product += x * monitorShare (played, f, true);
            power += x * x;
        }
        if (power > 0.0 && blockKind (played, block, latency, product / power) == 'W')
            return product / power;
    }
    return std::nullopt;
}

std::string describe (const Stretch& stretch)
{
    return "latency " + std::to_string (stretch.latency) + " frames; blocks " + stretch.map;
}

/** An own effect's answer to an impulse on both sides, taken long after it started so that
    nothing of its start is in it; the left side. */
std::vector<float> settledResponse (const LiveDeviceStandIn& standIn)
{
    constexpr int settle = 48000, taps = 1024;
    juce::AudioBuffer<float> impulse (2, settle + taps);
    impulse.clear();
    impulse.setSample (0, settle, 1.0f);
    impulse.setSample (1, settle, 1.0f);
    const auto answered = test::playStandIn (standIn, impulse);
    return {answered.getReadPointer (0, settle), answered.getReadPointer (0, settle) + taps};
}

/** Test Gain of this class and state as a Live Set holds it. */
juce::String testGainDevice (const Vst3ClassId& classId, const juce::String& stateHex)
{
    juce::String uid;
    for (int i = 0; i < 4; ++i)
        uid << "<Fields." << i << " Value=\"" << (int32_t)classId.words[i] << "\"/>";

    return "<PluginDevice Id=\"7\"><On><Manual Value=\"true\"/></On><PluginDesc><Vst3PluginInfo Id=\"0\">"
           "<Name Value=\"Halverin Test Gain\"/><Uid>" +
           uid + "</Uid><Preset><Vst3Preset Id=\"0\"><ProcessorState>" + stateHex +
           "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice>";
}

/** Live's EQ Eight as a Set holds it: the first band a bell of +6 dB at 1 kHz, the others off. */
juce::String eqEightDevice()
{
    auto manual = [] (const juce::String& name, const juce::String& value)
    { return "<" + name + "><Manual Value=\"" + value + "\"/></" + name + ">"; };

    juce::String bands;
    for (int band = 0; band < 8; ++band)
        bands << "<Bands." << band << "><ParameterA>" << manual ("IsOn", band == 0 ? "true" : "false")
              << manual ("Mode", "3") << manual ("Freq", "1000") << manual ("Gain", band == 0 ? "6" : "0")
              << manual ("Q", "0.71") << "</ParameterA></Bands." << band << ">";

    return "<Eq8 Id=\"9\">" + manual ("On", "true") + "<UserName Value=\"\"/>" + manual ("Scale", "1") +
           manual ("GlobalGain", "0") + bands + "</Eq8>";
}

/** The Live Set as Live saves it (gzip XML): "Vocal" with these devices and "Dry" with none. */
void writeLiveSet (const juce::File& file, const juce::String& vocalDevices)
{
    auto track = [] (int id, const juce::String& name, const juce::String& devices)
    {
        return "<AudioTrack Id=\"" + juce::String (id) + "\"><Name><EffectiveName Value=\"" + name +
               "\"/><UserName Value=\"\"/></Name><DeviceChain><DeviceChain><Devices>" + devices +
               "</Devices></DeviceChain></DeviceChain></AudioTrack>";
    };

    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\" "
                      "MinorVersion=\"12.0_12049\" Creator=\"Ableton Live 12.0.5\"><LiveSet><Tracks>" +
                      track (1, "Vocal", vocalDevices) + track (3, "Dry", {}) + "</Tracks></LiveSet></Ableton>\n";

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::GZIPCompressorOutputStream zipped (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
    zipped.writeText (text, false, false, nullptr);
}

/** REAPER's project as it saves it: "Vocal" with Test Gain of this class, its state in REAPER's
    VST3 chunk (the pin header, then the component state and an empty controller state, each
    after its size), written as base64 lines of 128 characters. */
void writeReaperProject (const juce::File& file, const Vst3ClassId& classId, float gain)
{
    juce::MemoryOutputStream states;
    states.writeInt (4);
    states.writeFloat (gain);
    states.writeInt (0);

    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x48616c76);
    chunk.writeInt ((int)0xFEED5EEEu);
    for (int pins = 0; pins < 2; ++pins)
    {
        chunk.writeInt (2);
        for (int pin = 0; pin < 2; ++pin)
            chunk.writeInt64 ((juce::int64)1 << pin);
    }
    chunk.writeInt ((int)states.getDataSize());
    chunk.writeInt64 (0x100000);
    chunk.write (states.getData(), states.getDataSize());

    const auto hex = classIdToHex (classId);
    const auto guid = hex.substring (0, 8) + "-" + hex.substring (8, 12) + "-" + hex.substring (12, 16) + "-" +
                      hex.substring (16, 20) + "-" + hex.substring (20);
    const auto base64 = juce::Base64::toBase64 (chunk.getData(), chunk.getDataSize());
    juce::String lines;
    for (int at = 0; at < base64.length(); at += 128)
        lines << "      " << base64.substring (at, at + 128) << "\n";

    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (
        "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n  <TRACK {00000000-0000-0000-0000-000000000000}\n"
        "    NAME \"Vocal\"\n    <FXCHAIN\n      SHOW 0\n      <VST \"VST3: Halverin Test Gain (Halverin Tests)\" "
        "\"Halverin Test Gain.vst3\" 0 \"\" 1{" +
        guid + "} \"\"\n" + lines + "      >\n    >\n  >\n>\n"));
}

/** A home with Test Gain installed, Live chosen and a saved Set; the registry stand-in with the
    simulated interface as the user's interface and TolvenAsio as the DAW's driver. */
struct RoadTest : ::testing::Test
{
    test::TemporaryHome home;
    test::TemporaryRegistry registryFolder;
    juce::File set = home.home().getChildFile ("Music/Road Project/Road.als");
    juce::File recording = home.home().getChildFile ("played.raw");
    std::string linkUser = test::uniqueLinkUser();
    Vst3ClassId gainClass{};

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

        ::setenv ("TOLVEN_LINK_USER", linkUser.c_str(), 1);
        ASSERT_TRUE (registryFolder.localMachine().createDirectory());

        // The plug-in installed where a user's VST3 plug-ins go, so the program's scan finds it.
        const auto built = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
        const auto installed = home.home().getChildFile (".vst3").getChildFile (built.getFileName());
        ASSERT_TRUE (installed.getParentDirectory().createDirectory());
        ASSERT_TRUE (built.copyDirectoryTo (installed));

        std::vector<InstalledVst3Class> classes;
        juce::String error;
        ASSERT_TRUE (listModuleClasses (installed, classes, error)) << error;
        ASSERT_FALSE (classes.empty());
        // Its state is the gain as one little-endian float: 0.5.
        gainClass = classes.front().classId;
        writeLiveSet (set, testGainDevice (gainClass, "0000003F"));

        home.dataFolder().createDirectory();
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true})");

        ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
        ASSERT_EQ (host ({"--register", SIMULATED_INTERFACE_MODULE}).first, 0);
        ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, driverKey::path,
                                          {Value::makeString ("Target", SimulatedInterface::listName),
                                           Value::makeDword ("SmallBuffer", 64), Value::makeDword ("DawBuffer", 1024),
                                           Value::makeDword ("OpenWithDaw", 0)}),
                   registry::Status::ok);
        ASSERT_EQ (registry::writeValues (
                       registry::Hive::currentUser, SimulatedInterface::settingsKey,
                       {Value::makeDword ("OwnClock", 1), Value::makeDword ("InputSignal", 1),
                        Value::makeString ("RecordTo", recording.getFullPathName().toStdString())}),
                   registry::Status::ok);
    }

    std::pair<int, juce::String> host (const juce::StringArray& arguments) const
    {
        return test::runToEnd (ChildProgram::builtProgram ("tolven-test-host"), arguments, environment(), longWaitMs);
    }

    juce::StringPairArray environment (int livePort = 0) const
    {
        auto e = home.environment();
        e.set ("TOLVEN_LINK_USER", linkUser);
        e.set ("QUORLIN_REGISTRY_ROOT", registryFolder.root().getFullPathName());
        if (livePort > 0)
            e.set ("HALVERIN_LIVE_PORT", juce::String (livePort));
        return e;
    }

    std::unique_ptr<ChildProgram> startProgram (const FakeLiveScript& script) const
    {
        auto program = std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{},
                                                       environment (script.port()));
        EXPECT_TRUE (program->start());
        return program;
    }

    std::unique_ptr<ChildProgram> startProgram() const
    {
        auto program =
            std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{}, environment());
        EXPECT_TRUE (program->start());
        return program;
    }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    int linesContaining (const juce::String& text) const
    {
        juce::StringArray lines;
        lines.addLines (log());
        int count = 0;
        for (const auto& line : lines)
            count += line.contains (text) ? 1 : 0;
        return count;
    }

    static bool waitFor (const std::function<bool()>& condition, int ms = longWaitMs)
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms; juce::Time::getMillisecondCounter() < end;
             juce::Thread::sleep (25))
            if (condition())
                return true;
        return false;
    }

    Played readPlayed() const
    {
        juce::MemoryBlock bytes;
        Played played;
        if (!recording.loadFileAsData (bytes))
            return played;
        const auto frames = bytes.getSize() / 8 / blockFrames * blockFrames;
        const auto* samples = static_cast<const int32_t*> (bytes.getData());
        played.left.resize (frames);
        played.right.resize (frames);
        for (size_t f = 0; f < frames; ++f)
        {
            played.left[f] = samples[f * 2];
            played.right[f] = samples[f * 2 + 1];
        }
        return played;
    }

    static constexpr const char* vocalPlaysChain = "TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain";

    /** Most blocks played the input at the stretch's gain on both sides, to 1e-4; the blocks a
        busy machine made late are printed, not failed. */
    static void expectPlays (const Stretch& stretch)
    {
        EXPECT_GE (stretch.latency, 0) << describe (stretch);
        EXPECT_GE (stretch.wet * 2, stretch.blocks) << describe (stretch);
    }

    /** The DAW runs for these seconds with the monitor expected at this gain (0: silent); its
        last quarter second, long after any ramp. */
    Stretch runTheDaw (double seconds, double gain)
    {
        return runTheDaw (seconds, inputAt (gain), "at " + juce::String (gain));
    }

    /** The same, with the monitor expected to play what is told of the input. */
    Stretch runTheDaw (double seconds, const Expected& expected, const juce::String& what)
    {
        recording.deleteFile();
        const auto [code, output] = host ({"--run", juce::String (seconds), "HALVERIN"});
        EXPECT_EQ (code, 0) << output;
        // The DAW's input is the interface's, whatever the monitor does.
        EXPECT_TRUE (output.contains (", 0 other\n")) << output;
        EXPECT_FALSE (output.contains ("input: 0 buffers")) << output;

        const auto played = readPlayed();
        EXPECT_GT (played.blocks(), 24000 / blockFrames) << "the interface's own clock played too little";
        if (played.blocks() < 24000 / blockFrames)
            return {};
        const auto stretch = look (played, played.blocks() - 12000 / blockFrames, played.blocks(), expected);
        std::cout << "[ road ] the monitor " << what << ": " << describe (stretch) << std::endl;
        return stretch;
    }
};
} // namespace

TEST_F (RoadTest, AnArmedTracksChainPlaysThroughTolvenAsio)
{
    FakeLiveScript script (FakeLiveScript::freePort(), {"--set", set.getFullPathName(), "--track", "Vocal", "--track",
                                                        "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    const auto program = startProgram (script);
    const auto startedAt = juce::Time::getMillisecondCounterHiRes();

    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in Live: connected"); })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysChain) > 0; })) << log();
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
    const auto before = linesContaining (vocalPlaysChain);
    script.order (R"({"arm": "Vocal"})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysChain) > before; })) << log();
    expectPlays (runTheDaw (2.0, 0.5));
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

    // The support report, made while the program and the DAW run, over the same data folder.
    ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), {"--run", "3", "HALVERIN"}, environment());
    ASSERT_TRUE (daw.start());
    const auto report = home.home().getChildFile ("report.txt");
    const auto [code, said] = test::runToEnd (ChildProgram::builtProgram ("HALVERIN"),
                                              {"--support-report", report.getFullPathName()}, environment(), longWaitMs);
    EXPECT_EQ (code, 0) << said;
    const auto text = report.loadFileAsString();
    for (const auto* line : {"== Armed tracks and their chains ==", "link: ", "dawLink\": \"live\"",
                             "VST3 / Halverin Tests: Halverin Test Gain"})
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;
    EXPECT_EQ (daw.waitForExit (longWaitMs), 0) << daw.output();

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

TEST_F (RoadTest, TheDawPlaysOnWhenTheProgramDiesAndANewOneAttachesAgain)
{
    FakeLiveScript script (FakeLiveScript::freePort(), {"--set", set.getFullPathName(), "--track", "Vocal", "--track",
                                                        "Dry", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysChain) > 0; })) << log();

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
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysChain) > 0; })) << log();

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
    FakeLiveScript script (FakeLiveScript::freePort(), {"--set", set.getFullPathName(), "--track", "Vocal", "--track",
                                                        "Dry", "--armed", "Vocal"});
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
    double away = std::abs (response[0] - 1.0);
    for (size_t k = 1; k < response.size(); ++k)
        away += std::abs (response[k]);
    ASSERT_GT (away, 0.05) << "the EQ's settings must change the sound for the test to tell them from dry";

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
    auto traced = environment();
    traced.set ("HALVERIN_MIDI_TRACE", "1");
    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, traced);
    ASSERT_TRUE (program.start());
    const auto trace = home.dataFolder().getChildFile ("midi-trace.log");
    ASSERT_TRUE (waitFor ([&] { return trace.loadFileAsString().contains ("HALVERIN opens its ports for your DAW"); }))
        << log();

    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    ChildProgram daw (juce::File ("/usr/bin/python3"),
                      {peers.getChildFile ("fake_mackie_host.py").getFullPathName(), "hold", "--harness", "none",
                       "--seconds", "100"},
                      environment());
    ASSERT_TRUE (daw.start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: ") > 0; }))
        << log() << daw.output() << trace.loadFileAsString().getLastCharacters (6000);

    expectPlays (runTheDaw (2.0, 1.0));

    daw.kill();
    program.askToQuit();
    EXPECT_EQ (program.waitForExit (longWaitMs), 0) << log();
}

TEST_F (RoadTest, AnArmedBitwigTracksChainPlaysFromItsProjectThroughTheScriptLink)
{
    using namespace test::bitwig;

    // The project as Bitwig Studio saves it: Test Gain on "Vocal", its state of 0.25 a VST3
    // preset in the project's archive.
    juce::MemoryOutputStream preset;
    preset.write ("VST3", 4);
    preset.writeInt (1);
    preset.write (classIdToHex (gainClass).toRawUTF8(), 32);
    preset.writeInt64 (48 + 4);
    preset.writeFloat (0.25f);
    preset.write ("List", 4);
    preset.writeInt (1);
    preset.write ("Comp", 4);
    preset.writeInt64 (48);
    preset.writeInt64 (4);
    const auto archive = pythonZip ({{"plugin-states/vocal.vstpreset", preset.getMemoryBlock(), true}});
    ASSERT_FALSE (archive.isEmpty());

    TrackSpec vocal, dry;
    vocal.name = "Vocal";
    vocal.devices = {vst3Device ("Halverin Test Gain", classIdToHex (gainClass), "vocal.vstpreset")};
    dry.name = "Dry";
    const auto header = headerNode (643, "", {headerNode (647, "Vocal"), headerNode (647, "Dry")});
    const auto bytes = projectOf ({trackNode (vocal), trackNode (dry)}, {}, archive, header);
    const auto project = home.home().getChildFile ("Documents/Bitwig Studio/Projects/Road/Road.bwproject");
    ASSERT_TRUE (project.getParentDirectory().createDirectory());
    ASSERT_TRUE (project.replaceWithData (bytes.getData(), bytes.getSize()));

    // The project as the person picked it in the window: the follower doesn't yet look a
    // project up by the name the script reports.
    auto picked = std::make_unique<juce::DynamicObject>();
    picked->setProperty ("file", project.getFullPathName());
    picked->setProperty ("how", "hand");
    auto projects = std::make_unique<juce::DynamicObject>();
    projects->setProperty ("bitwig", juce::var (picked.release()));
    auto settings = std::make_unique<juce::DynamicObject>();
    settings->setProperty ("dawLink", "bitwig");
    settings->setProperty ("followArmedTrack", true);
    settings->setProperty ("projects", juce::var (projects.release()));
    home.dataFolder().getChildFile ("tolven-settings.json").replaceWithText (juce::JSON::toString (juce::var (settings.release())));

    ChildProgram script (juce::File ("/usr/bin/python3"),
                         {juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                              .getChildFile ("links/scripts/bitwig_script_peer.py")
                              .getFullPathName(),
                          "--project", "Road", "--track", "Vocal", "--track", "Dry", "--seconds", "100"},
                         environment());
    ASSERT_TRUE (script.start());
    const auto program = startProgram();

    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysChain) > 0; })) << log();

    // Test Gain's saved 0.25, read from the project the script names.
    expectPlays (runTheDaw (3.0, 0.25));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    script.kill();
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
    // The program asked; the script's answer was read in full.
    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: Live's Eq8 (Eq8, no. 1), list from 0: 40 read"); }))
        << log();
    EXPECT_EQ (script.receivedNamed ("tolven_params")[0]["native"], juce::var (true));

    auto told = standInFromLiveSetDevice (*juce::parseXML (eqEightDevice()), 120.0, nullptr);
    told.eq.bands[0].gain = -6.0f;
    expectPlays (runTheDaw (3.0, filteredInput (settledResponse (told)), "through EQ Eight as Live tells it"));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
