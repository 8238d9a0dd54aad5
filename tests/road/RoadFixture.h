#pragma once

#include "driver/DriverSettings.h"
#include "driver/platform/Registry.h"
#include "driver/simulated/SimulatedInterface.h"
#include "driver/simulated/SimulatedSignal.h"
#include "model/InputChainStore.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/StandInSoundCheck.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

/** What every road case shares: the home, the registry stand-in and the built programs, and the
    reading of what the simulated interface played. */
namespace quorlin::tolven::test::road
{
namespace registry = quorlin::platform::registry;
using registry::Value;

constexpr int longWaitMs = 60000;
constexpr double fullScale = 2147483648.0;
constexpr size_t blockFrames = 64; // the interface's block, as the registry sets it

/** What two of the interface's outputs played in one run, as the simulated interface recorded
    it, and what the DAW itself plays on them. */
struct Played
{
    std::vector<int32_t> left, right;
    int32_t dawLeft = testHostOutputLeft, dawRight = testHostOutputRight;

    size_t blocks() const { return left.size() / blockFrames; }
};

inline double knownInput (int64_t frame)
{
    return frame < 0 ? 0.0 : simulatedInputSample (frame, 0) / fullScale;
}

/** What the monitor should add to the DAW's output, of full scale, for the input frame that
    played it. */
using Expected = std::function<double (int64_t inputFrame)>;

/** An own effect's answer to an impulse on both sides, taken long after it started so that
    nothing of its start is in it; the left side, this many taps of it. */
inline std::vector<float> settledResponse (const LiveDeviceStandIn& standIn, int taps = 1024)
{
    constexpr int settle = 48000;
    juce::AudioBuffer<float> impulse (2, settle + taps);
    impulse.clear();
    impulse.setSample (0, settle, 1.0f);
    impulse.setSample (1, settle, 1.0f);
    const auto answered = test::playStandIn (standIn, impulse);
    return {answered.getReadPointer (0, settle), answered.getReadPointer (0, settle) + taps};
}

/** How far an impulse response is from a unit impulse, summed over its taps. */
inline double awayFromDry (const std::vector<float>& response)
{
    double away = std::abs (response[0] - 1.0);
    for (size_t k = 1; k < response.size(); ++k)
        away += std::abs (response[k]);
    return away;
}

inline Expected inputAt (double gain)
{
    return [gain] (int64_t frame) { return gain * knownInput (frame); };
}

/** The known input through a filter of this impulse response, each frame worked out once. */
inline Expected filteredInput (std::vector<float> response)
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
inline double monitorShare (const Played& played, size_t frame, bool left)
{
    return left ? ((double)played.left[frame] - played.dawLeft) / fullScale
                : ((double)played.right[frame] - played.dawRight) / fullScale;
}

/** One block of the interface: 'A' the DAW's output alone (a few steps of rounding aside), 'W'
    the DAW's output plus what is expected of input 1 this many frames earlier (to 1e-4), 'X' else. */
inline char blockKind (const Played& played, size_t block, int64_t latency, const Expected& expected)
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

inline char blockKind (const Played& played, size_t block, int64_t latency, double gain)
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

inline Stretch look (const Played& played, size_t from, size_t to, const Expected& gain)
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

inline Stretch look (const Played& played, size_t from, size_t to, double gain)
{
    return look (played, from, to, inputAt (gain));
}

/** The gain at which one block is input 1 at some latency, when it is (the dry signal's gain
    is the driver's to choose); nothing when no latency fits. */
inline std::optional<double> gainOfBlock (const Played& played, size_t block)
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

/** The gains at which one block's two sides are input 1 at this latency, by least squares, when
    both fit them to 5e-3 of full scale (an LFO moves a gain a little within a block). */
inline std::optional<std::pair<double, double>> sideGainsOfBlock (const Played& played, size_t block, int64_t latency)
{
    const auto f0 = block * blockFrames;
    if (latency < 0 || latency > (int64_t)f0)
        return std::nullopt;

    double left = 0.0, right = 0.0, power = 0.0;
    for (size_t f = f0; f < f0 + blockFrames; ++f)
    {
        const auto x = knownInput ((int64_t)f - latency);
        left += x * monitorShare (played, f, true);
        right += x * monitorShare (played, f, false);
        power += x * x;
    }
    if (power <= 0.0)
        return std::nullopt;
    left /= power;
    right /= power;

    for (size_t f = f0; f < f0 + blockFrames; ++f)
    {
        const auto x = knownInput ((int64_t)f - latency);
        if (std::abs (monitorShare (played, f, true) - left * x) > 5e-3 ||
            std::abs (monitorShare (played, f, false) - right * x) > 5e-3)
            return std::nullopt;
    }
    return std::pair{left, right};
}

/** What an effect that moves the sides' gains played over the blocks [from, to): each block's
    pair of gains at the latency most of them fit; the blocks a busy machine made late fit none. */
struct SideGains
{
    int64_t latency = -1;
    int blocks = 0;
    std::vector<std::pair<double, double>> gains; // of the blocks that fit
};

inline SideGains sideGains (const Played& played, size_t from, size_t to)
{
    SideGains found;
    found.blocks = (int)(to - from);

    std::vector<int64_t> candidates;
    for (size_t block = from, tries = 0; block < to && tries < 8; block += 16, ++tries)
        for (int64_t latency = 0; latency < 32768 && latency <= (int64_t)(block * blockFrames); ++latency)
            if (sideGainsOfBlock (played, block, latency).has_value())
            {
                if (std::find (candidates.begin(), candidates.end(), latency) == candidates.end())
                    candidates.push_back (latency);
                break;
            }

    for (const auto latency : candidates)
    {
        std::vector<std::pair<double, double>> gains;
        for (size_t block = from; block < to; ++block)
            if (const auto pair = sideGainsOfBlock (played, block, latency))
                gains.push_back (*pair);
        if (gains.size() > found.gains.size())
        {
            found.latency = latency;
            found.gains = std::move (gains);
        }
    }
    return found;
}

inline std::string describe (const Stretch& stretch)
{
    return "latency " + std::to_string (stretch.latency) + " frames; blocks " + stretch.map;
}

/** Test Gain of this class and state as a Live Set holds it. */
inline juce::String testGainDevice (const Vst3ClassId& classId, const juce::String& stateHex)
{
    juce::String uid;
    for (int i = 0; i < 4; ++i)
        uid << "<Fields." << i << " Value=\"" << (int32_t)classId.words[i] << "\"/>";

    return "<PluginDevice Id=\"7\"><On><Manual Value=\"true\"/></On><PluginDesc><Vst3PluginInfo Id=\"0\">"
           "<Name Value=\"Halverin Test Gain\"/><Uid>" +
           uid + "</Uid><Preset><Vst3Preset Id=\"0\"><ProcessorState>" + stateHex +
           "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice>";
}

/** Test Gain's state of this gain as a VST3 preset file holds it: the class, then the
    component state (one little-endian float) and its chunk list. */
inline juce::MemoryBlock testGainPreset (const Vst3ClassId& classId, float gain)
{
    juce::MemoryOutputStream preset;
    preset.write ("VST3", 4);
    preset.writeInt (1);
    preset.write (classIdToHex (classId).toRawUTF8(), 32);
    preset.writeInt64 (48 + 4);
    preset.writeFloat (gain);
    preset.write ("List", 4);
    preset.writeInt (1);
    preset.write ("Comp", 4);
    preset.writeInt64 (48);
    preset.writeInt64 (4);
    return preset.getMemoryBlock();
}

/** Test Gain of this class at this gain as REAPER keeps it in an FX chain: its "<VST" block, the
    state in REAPER's VST3 chunk (the pin header, then the component state and an empty
    controller state, each after its size) as Base64 lines of 128 characters. */
inline juce::String reaperTestGainBlock (const Vst3ClassId& classId, float gain)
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
        lines << "        " << base64.substring (at, at + 128) << "\n";

    return "      <VST \"VST3: Halverin Test Gain (Halverin Tests)\" \"Halverin Test Gain.vst3\" 0 \"\" 1{" + guid +
           "} \"\"\n" + lines + "      >\n";
}

/** The Live Set as Live saves it (gzip XML): "Vocal" with these devices and "Dry" with none,
    and when given, the Return "A-Reverb" with its devices. */
inline void writeLiveSet (const juce::File& file, const juce::String& vocalDevices,
                          const std::optional<juce::String>& returnDevices = std::nullopt)
{
    auto track = [] (const char* kind, int id, const juce::String& name, const juce::String& devices)
    {
        return juce::String ("<") + kind + " Id=\"" + juce::String (id) + "\"><Name><EffectiveName Value=\"" + name +
               "\"/><UserName Value=\"\"/></Name><DeviceChain><DeviceChain><Devices>" + devices +
               "</Devices></DeviceChain></DeviceChain></" + kind + ">";
    };

    auto tracks = track ("AudioTrack", 1, "Vocal", vocalDevices) + track ("AudioTrack", 3, "Dry", {});
    if (returnDevices.has_value())
        tracks += track ("ReturnTrack", 5, "A-Reverb", *returnDevices);

    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\" "
                      "MinorVersion=\"12.0_12049\" Creator=\"Ableton Live 12.0.5\"><LiveSet><Tracks>" +
                      tracks + "</Tracks></LiveSet></Ableton>\n";

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::GZIPCompressorOutputStream zipped (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
    zipped.writeText (text, false, false, nullptr);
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
    int outputs = 2; // the interface's outputs, all of which the DAW opens and the recording holds
    // "<switch>:<ms>": the DAW stays that long in that buffer switch of each run; empty: never.
    juce::String dawBusy;
    juce::String lastDawOutput; // what the DAW said of its last run
    Vst3ClassId gainClass{};
    InstalledVst3Class gainInstalled; // Test Gain as the user has it installed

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
        gainInstalled = classes.front();
        gainClass = gainInstalled.classId;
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
        ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                          {Value::makeDword ("OwnClock", 1), Value::makeDword ("InputSignal", 1),
                                           Value::makeString ("RecordTo", recording.getFullPathName().toStdString())}),
                   registry::Status::ok);
    }

    /** Test Gain at this gain as the input effect of the interface's first input, as the user
        puts it there. */
    void addInputEffectOnFirstInput (float gainValue) const
    {
        InputChainStore inputs (home.dataFolder(), false);
        PresetPlugin gain;
        gain.name = gainInstalled.name;
        gain.id = classIdToHex (gainClass);
        gain.module = gainInstalled.module;
        gain.state.append (&gainValue, sizeof (gainValue));
        ASSERT_TRUE (inputs.addPlugin ({SimulatedInterface::listName, 0, false}, gain, -1));
    }

    /** The interface gets this many outputs; the DAW opens them all and the recording holds them. */
    void useOutputs (int count)
    {
        outputs = count;
        ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                          {Value::makeDword ("Outputs", (uint32_t)count),
                                           Value::makeDword ("RecordOutputs", (uint32_t)count)}),
                   registry::Status::ok);
    }

    /** The DAW's run mode for these seconds, opening every output of the interface. */
    juce::StringArray dawRun (double seconds) const
    {
        juce::StringArray arguments{"--run", juce::String (seconds)};
        if (outputs != 2)
            arguments.addArray ({"--outputs", juce::String (outputs)});
        arguments.add ("HALVERIN");
        return arguments;
    }

    std::pair<int, juce::String> host (const juce::StringArray& arguments) const
    {
        auto e = environment();
        if (dawBusy.isNotEmpty())
            e.set ("TOLVEN_TEST_HOST_BUSY", dawBusy);
        return test::runToEnd (ChildProgram::builtProgram ("tolven-test-host"), arguments, e, longWaitMs);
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
        auto program = std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{},
                                                       environment());
        EXPECT_TRUE (program->start());
        return program;
    }

    /** Studio One runs: a copy of sleep by its program's name. */
    std::unique_ptr<ChildProgram> studioOneRuns() const
    {
        const auto studio = home.home().getChildFile ("bin/Studio Pro");
        EXPECT_TRUE (studio.getParentDirectory().createDirectory());
        EXPECT_TRUE (juce::File ("/bin/sleep").copyFileTo (studio));
        EXPECT_TRUE (studio.setExecutePermission (true));
        auto running = std::make_unique<ChildProgram> (studio, juce::StringArray{"200"}, environment());
        EXPECT_TRUE (running->start());
        return running;
    }

    /** The program started as the person starts it, its MIDI traced (and, with `forReader`, what
        its window tells a screen reader); null when it never opened its ports for the DAW of this
        short name. */
    std::unique_ptr<ChildProgram> startTracedProgram (const juce::String& dawShortName, bool forReader = false) const
    {
        auto traced = environment();
        traced.set ("HALVERIN_MIDI_TRACE", "1");
        if (forReader)
            traced.set ("HALVERIN_ACCESSIBILITY_TRACE", "1");
        auto program =
            std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{}, traced);
        const auto opened = "HALVERIN opens its ports for " + dawShortName;
        if (!program->start() || !waitFor ([&] { return midiTrace().loadFileAsString().contains (opened); }))
        {
            ADD_FAILURE() << "never said: " << opened << "\n" << log();
            return nullptr;
        }
        return program;
    }

    juce::File midiTrace() const { return home.dataFolder().getChildFile ("midi-trace.log"); }

    /** The support report the command line writes while the DAW plays, over the same data folder. */
    juce::String supportReportWhileTheDawPlays() const
    {
        ChildProgram daw (ChildProgram::builtProgram ("tolven-test-host"), {"--run", "3", "HALVERIN"}, environment());
        EXPECT_TRUE (daw.start());
        const auto report = home.home().getChildFile ("report.txt");
        const auto [code, said] =
            test::runToEnd (ChildProgram::builtProgram ("HALVERIN"), {"--support-report", report.getFullPathName()},
                            environment(), longWaitMs);
        EXPECT_EQ (code, 0) << said;
        EXPECT_EQ (daw.waitForExit (longWaitMs), 0) << daw.output();
        return report.loadFileAsString();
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
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
             juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (25))
            if (condition())
                return true;
        return false;
    }

    /** The pair of outputs from this one (0 for outputs 1 and 2), as the last run played it. */
    Played readPlayed (int firstOutput = 0) const
    {
        juce::MemoryBlock bytes;
        Played played;
        if (firstOutput != 0)
            played.dawLeft = played.dawRight = 0; // the DAW plays silence beyond outputs 1 and 2
        if (!recording.loadFileAsData (bytes) || firstOutput < 0 || firstOutput + 1 >= outputs)
            return played;
        const auto width = (size_t)outputs;
        const auto frames = bytes.getSize() / (4 * width) / blockFrames * blockFrames;
        const auto* samples = static_cast<const int32_t*> (bytes.getData());
        played.left.resize (frames);
        played.right.resize (frames);
        for (size_t f = 0; f < frames; ++f)
        {
            played.left[f] = samples[f * width + (size_t)firstOutput];
            played.right[f] = samples[f * width + (size_t)firstOutput + 1];
        }
        return played;
    }

    // The loaded form: the shorter text also matches a chain that is "not loaded".
    static constexpr const char* vocalPlaysLoadedChain =
        "TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain (VST3 plug-in, loaded";

    /** Most blocks played the input at the stretch's gain on both sides, to 1e-4; the blocks a
        busy machine made late are printed, not failed. A stretch that fails prints the end of
        the program's log, where its timing shows (when the monitor joined, what was armed). */
    void expectPlays (const Stretch& stretch) const
    {
        const bool plays = stretch.latency >= 0 && stretch.wet * 2 >= stretch.blocks;
        EXPECT_TRUE (plays) << describe (stretch) << "\nthe program's log, its end:\n"
                            << log().getLastCharacters (6000) << "\nthe DAW's run:\n"
                            << lastDawOutput;
    }

    /** The DAW disarms every track: once the program says so, the DAW plays alone. */
    void expectSilenceOnceNothingIsArmed (const std::function<bool()>& disarm)
    {
        const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
        ASSERT_TRUE (disarm());
        ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; })) << log();
        const auto none = runTheDaw (2.0, 0.0);
        EXPECT_EQ (none.alone, none.blocks) << describe (none);
    }

    /** The DAW runs for these seconds through an effect that moves the sides' gains: each block's
        gains over its last two seconds, most blocks fitting them. */
    SideGains runTheDawForSideGains (double seconds)
    {
        recording.deleteFile();
        const auto [code, output] = host (dawRun (seconds));
        lastDawOutput = output;
        EXPECT_EQ (code, 0) << output;

        const auto played = readPlayed();
        if (played.blocks() < 96000 / blockFrames)
        {
            ADD_FAILURE() << "the interface's own clock played too little";
            return {};
        }
        auto found = sideGains (played, played.blocks() - 96000 / blockFrames, played.blocks());
        EXPECT_GE (found.gains.size() * 2, (size_t)found.blocks) << "latency " << found.latency << "\n" << log();
        return found;
    }

    /** The DAW runs for these seconds with the monitor expected at this gain (0: silent) on the
        pair of outputs from this one; its last quarter second, long after any ramp. */
    Stretch runTheDaw (double seconds, double gain, int firstOutput = 0)
    {
        auto what = "at " + juce::String (gain);
        if (firstOutput != 0)
            what << " on outputs " << (firstOutput + 1) << " and " << (firstOutput + 2);
        return runTheDaw (seconds, inputAt (gain), what, firstOutput);
    }

    /** The same, with the monitor expected to play what is told of the input on the pair of
        outputs from this one. */
    Stretch runTheDaw (double seconds, const Expected& expected, const juce::String& what, int firstOutput = 0)
    {
        recording.deleteFile();
        const auto [code, output] = host (dawRun (seconds));
        lastDawOutput = output;
        EXPECT_EQ (code, 0) << output;
        // The DAW's input is the interface's, whatever the monitor does.
        EXPECT_TRUE (output.contains (", 0 other\n")) << output;
        EXPECT_FALSE (output.contains ("input: 0 buffers")) << output;

        const auto played = readPlayed (firstOutput);
        EXPECT_GT (played.blocks(), 24000 / blockFrames) << "the interface's own clock played too little";
        if (played.blocks() < 24000 / blockFrames)
            return {};
        const auto stretch = look (played, played.blocks() - 12000 / blockFrames, played.blocks(), expected);
        std::cout << "[ road ] the monitor " << what << ": " << describe (stretch) << std::endl;
        return stretch;
    }
};

} // namespace quorlin::tolven::test::road
