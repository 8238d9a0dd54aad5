#include "tests/session/SessionRig.h"

#include "app/CrashMemory.h"
#include "hosting/StateHandOver.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::device;

namespace
{
constexpr float inputLevel = 0.1f;

/** A session on the simulated source whose chain model reads "Vocal" as the link's reader
    hands it, with Test Gain installed. */
struct ChainModelTest : ::testing::Test
{
    test::SessionRig rig;
    InstalledVst3Class gain;
    std::shared_ptr<TrackChain> readChain = std::make_shared<TrackChain>();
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

    void make (int idleReleaseMs = 120000)
    {
        auto setup = rig.sourceSetup();
        setup.idleReleaseMs = idleReleaseMs;
        session = std::make_unique<TolvenSession> (std::move (setup));
        rig.source->setSignal ([] (int, juce::int64) { return inputLevel; });

        LinkAbilities abilities;
        abilities.readsChains = true;
        abilities.tellsReturnTracks = true;
        session->setProjectContext (
            abilities,
            [chain = readChain] (const TrackRef&)
            {
                ChainHandOver handOver;
                handOver.chain = *chain;
                return handOver;
            },
            "Live");
        rig.chains.attach (*session);
    }

    /** Test Gain as the DAW saved it: its states taken from a copy set to the gain. */
    ChainDevice gainDevice (float value)
    {
        const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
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

    /** The left and right outputs once the ramps are long over. */
    std::pair<float, float> settledOutput()
    {
        const auto from = rig.source->blocksDelivered();
        EXPECT_TRUE (rig.source->waitForBlocks (from + 40, 10000));
        test::runMessageLoopFor (10);
        return {rig.source->recorded (0).back(), rig.source->recorded (1).back()};
    }

    bool waitUntilPlaying (const juce::String& name)
    {
        return test::runMessageLoopUntil (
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
} // namespace

TEST_F (ChainModelTest, AnArmedTracksChainLoadsForRealPlaysItsSavedStateAndClosesWhenIdle)
{
    make (50);

    // What the same input sounds like dry, for the lane gains and the engine's own stages.
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput();
    ASSERT_GT (dry.first, 0.01f);

    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    auto vocal = test::armedTrack ("Vocal");
    vocal.gainLeft = 0.8f;
    vocal.gainRight = 0.4f;
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    const auto wet = settledOutput();
    EXPECT_NEAR (wet.first, dry.first * 0.5f * 0.8f, 1e-6);
    EXPECT_NEAR (wet.second, dry.second * 0.5f * 0.4f, 1e-6);

    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_NE (entry->rows[0].slot, nullptr);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain ("), 1)
        << rig.logLines().joinIntoString ("\n");
    for (const auto& line : rig.logLines())
        if (line.contains ("TOLVEN: armed Vocal on input 1, plays: "))
            EXPECT_TRUE (line.endsWith (", loaded, 0.0 ms); chain from the track's plug-ins in Set.als")) << line;

    // Disarmed: the copies close once the idle release finds nothing armed.
    session->setArmedTracks ({});
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return rig.linesContaining ("HALVERIN: closed the plug-ins kept for Vocal (nothing armed); they load again "
                                        "when the track is armed") == 1;
        },
        10000));
    EXPECT_EQ (session->trackChains().findEntry (vocal.track), nullptr);
}

TEST_F (ChainModelTest, APlugInTheLastRunCrashedInIsLeftOutAndItsRowLoadsNothing)
{
    crashmemory::noteBuild ("1.1.0");
    const auto key = classIdToHex (gain.classId);
    rig.folder.getChildFile (crashmemory::crashFileName)
        .replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1234\nbuild " + crashmemory::buildText() + "\nin " +
                          key + "\tHalverin Test Gain\tcreate\t1699999999000\n");

    make();
    const auto leftOut = rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (leftOut.contains ("TOLVEN: the last run ended in Halverin Test Gain (" + key + "), "))
        << leftOut;
    EXPECT_TRUE (leftOut.contains (": left out until Try again")) << leftOut;
    ASSERT_TRUE (session->crashGuard().find (key).has_value());

    ChainDevice saved;
    saved.kind = kindVst3;
    saved.name = gain.name;
    saved.classId = gain.classId;
    readChain->name = "Vocal";
    readChain->devices = {saved};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});

    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->state == TrackChainEntry::loaded &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));
    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].slot, nullptr);
    EXPECT_TRUE (entry->rows[0].leftOut);
    EXPECT_TRUE (entry->loadedCopies().empty());
}
