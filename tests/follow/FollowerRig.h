/*
 * Puts a real chain model and a ParameterFollower together in a temporary home, with a test
 * plug-in for the copies and two clocks that stand still until a test moves them. A test loads a
 * chain with put or putGain, tells the follower values built with changeOf or answerOf, moves time
 * with advance or tickFor, and then reads the copy's parameters and the captured log lines. The
 * follower is built on the chains and the chains on the module index, so they are made in that
 * order and let go in the reverse.
 */
#pragma once

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "follow/ParameterFollower.h"
#include "model/ChainKeys.h"
#include "model/TrackChains.h"
#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

/** Catches the log lines while it lives. */
struct FollowerLog : juce::Logger
{
    // JUCE has one current logger for the whole process and does not own it, so the destructor
    // must clear it before this object is gone.
    FollowerLog() { juce::Logger::setCurrentLogger (this); }
    ~FollowerLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    // The prefix match minds case and keeps the order of logging, so callers can count the lines
    // or compare them joined.
    juce::StringArray starting (const juce::String& start) const
    {
        juce::StringArray found;
        for (const auto& line : lines)
            if (line.startsWith (start))
                found.add (line);
        return found;
    }

    juce::StringArray lines;
};

/** A parameter follower on a chain model whose rows hold real copies of "Halverin Test Gain",
    opened the way the chain model opens stored copies, under a clock the test drives. */
/** Stands for a copy whose code, while it takes a value, runs a loop of its own in which posted
    calls change the chains: the call runs at the next change of the parameter it listens to. */
struct RunsCodeOnChange : juce::AudioProcessorParameter::Listener
{
    std::function<void()> once;

    void parameterValueChanged (int, float) override
    {
        // The call leaves the member before it runs, so a further change made from inside it finds
        // null and does not run it again. Tests also check for that null to know the call took
        // place.
        if (auto call = std::exchange (once, nullptr))
            call();
    }

    void parameterGestureChanged (int, bool) override {}
};

class FollowerRig : public ::testing::Test
{
protected:
    TemporaryHome home;
    // Built from home, so it must stay declared after it. A test may point it at another file, and
    // track() then names that project.
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    InstalledVst3Index index;
    std::unique_ptr<TrackChains> chains;
    std::unique_ptr<ParameterFollower> follower;
    juce::uint32 clockMs = 100000;
    juce::int64 wallMs = 1700000000000;
    std::vector<ParameterFollower::Ask> asks;
    FollowerLog log;
    juce::String gainClassHex;

    static juce::File gainBundle()
    {
        // The code folder is Contents/x86_64-linux inside the bundle.
        return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    }

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (home.dataFolder().createDirectory());

        InstalledVst3Module module;
        module.path = gainBundle().getFullPathName();
        module.examined = true;
        juce::String error;
        ASSERT_TRUE (listModuleClasses (gainBundle(), module.classes, error)) << error;
        gainClassHex = classIdToHex (module.classes.front().classId);
        index.put (module);

        TrackChains::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.installedIndex = &index;
        // Hands over nothing but the track's name, so no project file is parsed; tests supply
        // devices and rows through put.
        setup.chainReader = [] (const TrackRef& ref)
        {
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            return handOver;
        };
        chains = std::make_unique<TrackChains> (setup);
        follower = std::make_unique<ParameterFollower> (*chains, home.dataFolder());
        // Both clocks read the members at each call, so a change by advance is seen at once.
        follower->clock = [this] { return clockMs; };
        follower->wallClock = [this] { return wallMs; };
    }

    void TearDown() override
    {
        follower.reset();
        chains.reset();
    }

    void askInto() { follower->setAsker ([this] (const ParameterFollower::Ask& ask) { asks.push_back (ask); }); }

    TrackRef track (const juce::String& name = "Vocals", int trackIndex = 1, const juce::String& id = {}) const
    {
        TrackRef ref;
        ref.projectFile = project;
        ref.name = name;
        ref.index = trackIndex;
        ref.id = id;
        return ref;
    }

    // rowName changes what the row is called, not the plug-in that is opened, so one test plug-in
    // can play several devices: gainCopy ("Late") goes with plugInDevice ("Late").
    ChainRow gainCopy (const juce::String& rowName = "Halverin Test Gain")
    {
        auto row = chains->openCopy ({"Vocals / Gain", "Halverin Test Gain", gainClassHex, gainBundle().getFullPathName(), {}});
        row.deviceName = rowName;
        row.text = rowName;
        // It stands for the copy of the track's own device, not one the user added.
        row.userPlugin = false;
        return row;
    }

    static ChainDevice plugInDevice (const juce::String& name = "Halverin Test Gain")
    {
        ChainDevice device;
        device.kind = kindVst3;
        device.name = name;
        return device;
    }

    static ChainDevice dawDevice (const juce::String& kindTag, const juce::String& name)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = kindTag;
        device.name = name;
        return device;
    }

    /** Puts a loaded chain of these devices and rows for the track. */
    TrackChainEntry& put (const TrackRef& ref, std::vector<ChainDevice> devices, std::vector<ChainRow> rows)
    {
        TrackChain chain;
        chain.name = ref.name;
        chain.devices = std::move (devices);
        chains->putReadChain (ref, chain, std::move (rows), true);
        auto* entry = chains->entryFor (ref);
        // gtest's ASSERT macros need a function that returns void, hence EXPECT. Fetch the entry
        // again with entryFor after the track is closed or put anew.
        EXPECT_NE (entry, nullptr);
        return *entry;
    }

    TrackChainEntry& putGain (const TrackRef& ref, std::vector<PluginParamValue> saved = {})
    {
        auto device = plugInDevice();
        device.pluginParams = std::move (saved);
        std::vector<ChainRow> rows;
        rows.push_back (gainCopy());
        return put (ref, {device}, std::move (rows));
    }

    // nth counts the matches from 0, because nth-- runs just when the name fits: with nth 1 the
    // first match compares 1 and leaves 0, and the second is returned. Null when there are too
    // few.
    static juce::HostedAudioProcessorParameter* parameterNamed (const ChainRow& row, const juce::String& name, int nth = 0)
    {
        for (auto* parameter : row.slot->getProcessor().getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getName (128) == name && nth-- == 0)
                    return hosted;
        return nullptr;
    }

    static juce::uint32 idOf (const juce::HostedAudioProcessorParameter& parameter)
    {
        // Reading 64 bits first keeps ids above 2147483647 intact, which a 32-bit signed read
        // would not.
        return (juce::uint32)parameter.getParameterID().getLargeIntValue();
    }

    static LiveParamRow byText (const juce::String& name, double value, double min, double max, const juce::String& text)
    {
        LiveParamRow row;
        row.name = name;
        row.value = value;
        row.min = min;
        row.max = max;
        row.text = text;
        return row;
    }

    // The flag is set apart from the number, so an id of 0 still counts as one. Tests compare
    // value with getValue(), so it runs from 0 to 1.
    static LiveParamRow byId (juce::uint32 id, double value, const juce::String& name = {})
    {
        LiveParamRow row;
        row.name = name;
        row.value = value;
        row.paramId = id;
        row.hasParamId = true;
        return row;
    }

    // The track goes in by id and index alone, without its name or project file; answerOf adds the
    // name.
    static LiveParamChange changeOf (const TrackRef& ref, const juce::String& device, std::vector<LiveParamRow> rows,
                                     bool first = false, int nth = 0)
    {
        LiveParamChange change;
        change.id = ref.id;
        change.index = ref.index;
        LiveParamDevice told;
        told.name = device;
        told.nth = nth;
        told.rows = std::move (rows);
        told.first = first;
        change.devices.push_back (std::move (told));
        return change;
    }

    static LiveParamAnswer answerOf (const TrackRef& ref, const juce::String& device, int from, int next,
                                     std::vector<LiveParamRow> rows, bool ok = true, int nth = 0)
    {
        LiveParamAnswer answer;
        answer.valid = true;
        answer.ok = ok;
        answer.trackId = ref.id;
        answer.trackName = ref.name;
        answer.trackIndex = ref.index;
        answer.device = device;
        answer.nth = nth;
        answer.from = from;
        answer.next = next;
        answer.rows = std::move (rows);
        return answer;
    }

    void advance (juce::uint32 ms)
    {
        clockMs += ms;
        wallMs += ms;
    }

    /** Ticks every 500 ms until the time has passed, as the follower's timer would. */
    void tickFor (juce::uint32 ms)
    {
        // Whole steps are made, so the time is rounded up: tickFor (1200) ticks three times and
        // passes 1500 ms.
        for (juce::uint32 passed = 0; passed < ms; passed += 500)
        {
            advance (500);
            follower->tick();
        }
    }
};

} // namespace quorlin::tolven::test
