#include "driver/DriverSettings.h"
#include "driver/platform/Registry.h"
#include "driver/simulated/SimulatedInterface.h"
#include "driver/simulated/SimulatedSignal.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

/** What the interface's outputs played in one run, as the simulated interface recorded it. */
struct Played
{
    std::vector<int32_t> left, right;

    size_t frames() const { return left.size(); }
};

/** How the monitor's share of a stretch of output relates to the known input: the outputs minus
    the DAW's own output, against input 1 this many frames earlier, times a gain a side. */
struct Fit
{
    bool silent = false;  // the outputs played the DAW's output alone
    int64_t latency = -1; // frames from the input to the output; -1 when nothing fitted
    double gainLeft = 0.0, gainRight = 0.0;
    double worst = 1.0; // the largest difference from the fit, of full scale
};

double knownInput (int64_t frame)
{
    return frame < 0 ? 0.0 : simulatedInputSample (frame, 0) / fullScale;
}

double monitorShare (const Played& played, size_t frame, bool left)
{
    return left ? ((double)played.left[frame] - testHostOutputLeft) / fullScale
                : ((double)played.right[frame] - testHostOutputRight) / fullScale;
}

/** The gain that fits one side over the frames at this latency, and the worst difference. */
double fitSide (const Played& played, size_t from, size_t to, int64_t latency, bool left, double& worst)
{
    double product = 0.0, power = 0.0;
    for (size_t f = from; f < to; ++f)
    {
        const auto x = knownInput ((int64_t)f - latency);
        product += x * monitorShare (played, f, left);
        power += x * x;
    }

    const auto gain = power > 0.0 ? product / power : 0.0;
    worst = 0.0;
    for (size_t f = from; f < to; ++f)
        worst = std::max (worst, std::abs (monitorShare (played, f, left) - gain * knownInput ((int64_t)f - latency)));
    return gain;
}

/** Fits the frames [from, to) of a run: the latency whose input explains the left side's first
    frames best, then both sides' gains and the worst difference over every frame. */
Fit fitMonitor (const Played& played, size_t from, size_t to)
{
    Fit fit;
    fit.silent = true;
    for (size_t f = from; f < to && fit.silent; ++f)
        fit.silent = played.left[f] == testHostOutputLeft && played.right[f] == testHostOutputRight;

    if (fit.silent || to - from < 256)
        return fit;

    double best = 2.0;
    for (int64_t latency = 0; latency < 32768 && latency <= (int64_t)from; ++latency)
    {
        double worst = 0.0;
        fitSide (played, from, from + 64, latency, true, worst);
        if (worst < best)
        {
            best = worst;
            fit.latency = latency;
        }
    }

    double worstLeft = 1.0, worstRight = 1.0;
    fit.gainLeft = fitSide (played, from, to, fit.latency, true, worstLeft);
    fit.gainRight = fitSide (played, from, to, fit.latency, false, worstRight);
    fit.worst = std::max (worstLeft, worstRight);
    return fit;
}

std::string describe (const Fit& fit)
{
    if (fit.silent)
        return "the DAW's output alone";
    return "latency " + std::to_string (fit.latency) + ", gains " + std::to_string (fit.gainLeft) + " and " +
           std::to_string (fit.gainRight) + ", worst " + std::to_string (fit.worst);
}

/** The Live Set as Live saves it (gzip XML): "Vocal" with Test Gain of this class and state,
    and "Dry" with no devices. */
void writeLiveSet (const juce::File& file, const Vst3ClassId& classId, const juce::String& stateHex)
{
    juce::String uid;
    for (int i = 0; i < 4; ++i)
        uid << "<Fields." << i << " Value=\"" << (int32_t)classId.words[i] << "\"/>";

    auto track = [] (int id, const juce::String& name, const juce::String& devices)
    {
        return "<AudioTrack Id=\"" + juce::String (id) + "\"><Name><EffectiveName Value=\"" + name +
               "\"/><UserName Value=\"\"/></Name><DeviceChain><DeviceChain><Devices>" + devices +
               "</Devices></DeviceChain></DeviceChain></AudioTrack>";
    };

    const auto gain = "<PluginDevice Id=\"7\"><On><Manual Value=\"true\"/></On><PluginDesc><Vst3PluginInfo Id=\"0\">"
                      "<Name Value=\"Halverin Test Gain\"/><Uid>" +
                      uid + "</Uid><Preset><Vst3Preset Id=\"0\"><ProcessorState>" + stateHex +
                      "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice>";

    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\" "
                      "MinorVersion=\"12.0_12049\" Creator=\"Ableton Live 12.0.5\"><LiveSet><Tracks>" +
                      track (1, "Vocal", gain) + track (3, "Dry", {}) + "</Tracks></LiveSet></Ableton>\n";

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
        writeLiveSet (set, classes.front().classId, "0000003F");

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
        const auto frames = bytes.getSize() / 8;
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

    /** The DAW runs for these seconds; the fit of its last quarter second, after any ramp. */
    Fit runTheDaw (double seconds, juce::String* hostOutput = nullptr)
    {
        recording.deleteFile();
        const auto [code, output] = host ({"--run", juce::String (seconds), "HALVERIN"});
        EXPECT_EQ (code, 0) << output;
        // The DAW's input is the interface's, whatever the monitor does.
        EXPECT_TRUE (output.contains (", 0 other\n")) << output;
        EXPECT_FALSE (output.contains ("input: 0 buffers")) << output;
        if (hostOutput != nullptr)
            *hostOutput = output;

        const auto played = readPlayed();
        EXPECT_GT (played.frames(), size_t (24000)) << "the interface's own clock played too little";
        if (played.frames() < 24000)
            return {};
        return fitMonitor (played, played.frames() - 12000, played.frames());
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
    ASSERT_TRUE (
        waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain") > 0; }))
        << log();
    std::cout << "[ road ] from the start to the chain loaded: "
              << juce::String (juce::Time::getMillisecondCounterHiRes() - startedAt, 0) << " ms\n";

    juce::String hostOutput;
    const auto wet = runTheDaw (3.0, &hostOutput);
    std::cout << hostOutput << "[ road ] Vocal: " << describe (wet) << std::endl;
    EXPECT_FALSE (wet.silent) << log();
    EXPECT_NEAR (wet.gainLeft, 0.5, 1e-4) << describe (wet);
    EXPECT_NEAR (wet.gainRight, 0.5, 1e-4) << describe (wet);
    EXPECT_LT (wet.worst, 1e-4) << describe (wet);
    std::cout << log() << std::endl;
}
