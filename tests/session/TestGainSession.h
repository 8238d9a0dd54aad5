#pragma once

#include "tests/session/SessionRig.h"
#include "tests/support/TestTake.h"

#include "app/base/CrashMemory.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/records/ClassIdConversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorlin::tolven::test
{

/** The track the tests hand chains for directly, in the rig's project. */
inline TrackRef vocalsTrack()
{
    TrackRef ref;
    ref.projectFile = rigProject();
    ref.name = "Vocals";
    ref.index = 1;
    ref.id = "7";
    return ref;
}

/** The gain of a Test Gain copy; -1 without a copy. */
inline float gainOf (const std::shared_ptr<MonitorSlot>& slot)
{
    return slot != nullptr ? slot->getProcessor().getParameters()[0]->getValue() : -1.0f;
}

/** Runs the message loop until the entry of `ref` holds its one row's copy and the chain model
    has no job left (at most 30 s); a preset page's edit is then ready to be worked. */
inline bool oneRowLoadedAndIdle (TolvenSession& session, const TrackRef& ref)
{
    return runMessageLoopUntil (
        [&]
        {
            const auto* entry = session.trackChains().findEntry (ref);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
                   entry->rows[0].slot != nullptr && session.trackChains().currentJob() == nullptr;
        },
        30000);
}

/** A steady level on the simulated source's inputs. */
constexpr float testGainInputLevel = 0.1f;

/** A session on the simulated source whose chain model reads "Vocal" as the link's reader
    hands it, with Test Gain installed. */
struct TestGainSession : ::testing::Test
{
    SessionRig rig;
    InstalledVst3Class gain;
    std::shared_ptr<TrackChain> readChain = std::make_shared<TrackChain>();
    // The name the saved project gives the track it found at the armed track's place; empty when
    // it found it by its name.
    std::shared_ptr<juce::String> foundByPlaceAs = std::make_shared<juce::String>();
    // Run on the reader's thread before each read; set before make, as the reader keeps it.
    std::shared_ptr<std::function<void (const TrackRef&)>> beforeRead =
        std::make_shared<std::function<void (const TrackRef&)>>();
    std::unique_ptr<TolvenSession> session;

    void SetUp() override
    {
        *rig.list = {device ("Babyface")};
        gain = rig.installTestGain();
        ASSERT_TRUE (gain.name.isNotEmpty());
    }

    void TearDown() override
    {
        session.reset();
        crashmemory::installCrashHandler ({}, false);
    }

    /** Changes the session's Setup before make builds it. */
    std::function<void (TolvenSession::Setup&)> adjustSetup;

    void make (int idleReleaseMs = 120000)
    {
        auto setup = rig.sourceSetup();
        setup.idleReleaseMs = idleReleaseMs;

        if (adjustSetup)
            adjustSetup (setup);

        session = std::make_unique<TolvenSession> (std::move (setup));
        rig.source->setSignal ([] (int, juce::int64) { return testGainInputLevel; });

        LinkAbilities abilities;
        abilities.readsChains = true;
        abilities.tellsReturnTracks = true;
        session->setProjectContext (
            abilities,
            [chain = readChain, foundAs = foundByPlaceAs, hook = beforeRead] (const TrackRef& ref)
            {
                if (*hook)
                    (*hook) (ref);
                ChainHandOver handOver;
                handOver.chain = *chain;
                handOver.projectTrackName = *foundAs;
                return handOver;
            },
            "Live");
        rig.chains.attach (*session);
    }

    /** Test Gain as the DAW saved it: its states taken from a copy set to the gain. */
    ChainDevice gainDevice (float value)
    {
        const auto copy = SessionRig::testGainCopy (*session, 1.0f);
        EXPECT_NE (copy, nullptr);
        ChainDevice saved;
        saved.kind = kindVst3;
        saved.name = gain.name;
        saved.classId = gain.classId;
        saved.hasStates = true;

        if (copy == nullptr)
            return saved;

        copy->getProcessor().getParameters()[0]->setValue (value);
        auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor());
        EXPECT_TRUE (readPluginStates (*instance, kindVst3, saved.processorState, saved.controllerState));
        return saved;
    }

    /** Test Gain as an input effect, saved at the gain: states taken from a copy set to it. */
    PresetPlugin gainEffect (float value)
    {
        const auto saved = gainDevice (value);
        PresetPlugin plugin;
        plugin.name = gain.name;
        plugin.kind = kindVst3;
        plugin.id = classIdToHex (gain.classId);
        plugin.module = gain.module;
        plugin.state = saved.processorState;
        plugin.controllerState = saved.controllerState;
        return plugin;
    }

    /** The left and right outputs once the ramps are long over. */
    std::pair<float, float> settledOutput()
    {
        const auto from = rig.source->blocksDelivered();
        EXPECT_TRUE (rig.source->waitForBlocks (from + 40, 10000));
        runMessageLoopFor (10);
        return {rig.source->recorded (0).back(), rig.source->recorded (1).back()};
    }

    bool waitUntilPlaying (const juce::String& name)
    {
        return runMessageLoopUntil (
            [&]
            {
                for (const auto& row : session->laneRows())
                    if (row.track.name == name && row.playing != nullptr)
                        return true;
                return false;
            },
            30000);
    }
};

} // namespace quorlin::tolven::test
