// The read-back once a copy has loaded: which rows it judges, and what stays of the load's own words.

#include "tests/model/TrackChainsLoadFixture.h"

#include "model/TrackChainJob.h"
#include "tests/hosting/StateInstance.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::TrackChainsLoadTest;

// A CLAP copy that answered it can't take its settings keeps that answer: the read-back, which
// judges only settings given once and taken, would call its state merely different.
TEST_F (TrackChainsLoadTest, ACopyThatRefusedItsSettingsIsNotReadBackAndKeepsItsAnswer)
{
    const juce::MemoryBlock fresh (64, true);
    juce::MemoryBlock given (64);
    given.fillWith (2);
    // Read back, the copy saves its own defaults but for one byte: nearer a new copy's state.
    auto readBack = fresh;
    static_cast<char*> (readBack.getData())[0] = 9;

    const struct
    {
        const char* what;
        bool taken;
        juce::int32 outcome;
        bool readBackFollows, notTaken;
    } cases[] = {
        {"refused", false, LoadedPlugin::stateRefused, false, true},
        {"given once and taken", true, LoadedPlugin::loadedAndVerified, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setup.replacementLoader = [&c, fresh, readBack] (const ChainDevice& device, const LoadOptions&)
        {
            LoadedPlugin loaded;
            loaded.outcome = c.outcome;
            loaded.pluginName = device.name;
            loaded.processorSetStateCalled = true;
            loaded.processorSetStateResult = c.taken ? 0 : 1;
            loaded.stateGivenOnce = c.taken;
            loaded.freshState = fresh;
            loaded.detail = c.taken ? "Given its settings once, as a DAW does. Read back once after the load."
                                    : "It answered that it can't load the settings it was given.";
            auto instance = std::make_unique<test::StateInstance> ("CLAP");
            instance->saved = readBack;
            loaded.processor = std::move (instance);
            return loaded;
        };
        make();

        ChainDevice squash;
        squash.kind = kindClap;
        squash.name = "Squash";
        squash.clapId = "com.example.squash";
        squash.hasStates = true;
        squash.processorState = given;
        TrackChain chain;
        chain.devices = {squash};

        auto row = chains->loadRow (chain, 0);
        ASSERT_NE (row.slot, nullptr);
        EXPECT_EQ (row.freshState != nullptr, c.readBackFollows) << "the load step reads back only what it holds";
        const auto loadWords = row.loadWords.detail;
        chains->readBackRow (row, chain, 0);
        EXPECT_EQ (row.settingsNotTaken, c.notTaken);

        if (!c.taken)
        {
            EXPECT_EQ (row.loadWords.detail, loadWords) << "the refusal's words stand";
        }

        chains.reset();
    }
}

// The owner's hook runs plug-in code, whose own loop may close the loading track so that the next
// track's read starts at once: that read's chain is loaded from its own answer, not finished empty
// by the closed load's next step.
TEST_F (TrackChainsLoadTest, ATrackClosedAsItsRowIsToldLeavesTheNextTracksReadToItsAnswer)
{
    readsAs ({gainDevice (0.5f), gainDevice (0.25f)});
    make();
    auto bass = vocals();
    bass.name = "Bass";
    bass.index = 1;

    bool closed = false;
    chains->onChanged = [this, &closed]
    {
        const auto* job = chains->currentJob();

        if (!closed && job != nullptr && job->ref.name == "Vocals" && job->rows.size() == 1)
        {
            closed = true;
            chains->closeTrack (vocals());
        }
    };
    chains->ensureEntry (vocals(), true);
    chains->ensureEntry (bass, true);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, &bass]
        {
            const auto* entry = chains->findEntry (bass);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
        },
        30000));
    ASSERT_TRUE (closed);
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    const auto* entry = chains->findEntry (bass);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_NE (entry->rows[0].slot, nullptr);
    EXPECT_NE (entry->rows[1].slot, nullptr);
}

// Closed by the hook that tells its read has started, the track's read never starts: the next
// track's read goes on.
TEST_F (TrackChainsLoadTest, ATrackClosedAsItsReadIsToldStartsNoRead)
{
    readsAs ({gainDevice (0.5f)});
    make();
    auto bass = vocals();
    bass.name = "Bass";
    bass.index = 1;

    bool closed = false;
    chains->onChanged = [this, &closed]
    {
        const auto* job = chains->currentJob();

        if (!closed && job != nullptr && job->ref.name == "Vocals")
        {
            closed = true;
            chains->closeTrack (vocals());
        }
    };
    chains->ensureEntry (bass, true);
    chains->ensureEntry (vocals(), true);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, &bass]
        {
            const auto* entry = chains->findEntry (bass);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
        },
        30000));
    ASSERT_TRUE (closed);
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    ASSERT_EQ (chains->findEntry (bass)->rows.size(), 1u);
    EXPECT_NE (chains->findEntry (bass)->rows[0].slot, nullptr);
}

// Told that it plays dry for want of a device list, a track closed by that hook starts no second
// read of its own.
TEST_F (TrackChainsLoadTest, ATrackClosedAsItGoesDryStartsNoRead)
{
    readsAs ({gainDevice (0.5f)});
    const ChainOrigin ownPlugins{ChainOrigin::ownPlugins, {}, {}};
    setup.chainOrigin = [ownPlugins] (const TrackRef&, std::optional<int>) { return ownPlugins; };
    setup.chainReader = [chain = readChain, time = savedAt] (const TrackRef& ref)
    {
        ChainHandOver handOver;
        handOver.fileTime = *time;

        if (ref.name == "Vocals")
        {
            handOver.message = "The DAW hasn't told the track's plug-ins yet.";
            handOver.noDeviceList = true;
        }
        else
        {
            handOver.chain = *chain;
        }

        return handOver;
    };
    make();
    auto bass = vocals();
    bass.name = "Bass";
    bass.index = 1;

    bool closed = false;
    chains->onChanged = [this, &closed]
    {
        const auto* job = chains->currentJob();

        if (!closed && job != nullptr && job->ref.name == "Vocals" && job->origin.kind == ChainOrigin::dry)
        {
            closed = true;
            chains->closeTrack (vocals());
        }
    };
    chains->ensureEntry (vocals(), true);
    chains->ensureEntry (bass, true);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, &bass]
        {
            const auto* entry = chains->findEntry (bass);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
        },
        30000));
    ASSERT_TRUE (closed);
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    ASSERT_EQ (chains->findEntry (bass)->rows.size(), 1u);
}

// A reload that holds the plug-ins of a track no longer armed lets its copies go; their code may
// close the track, and the hook that tells it may start the next track's read. That read goes on.
TEST_F (TrackChainsLoadTest, AHeldTrackClosedAsItsCopiesGoLeavesTheNextTracksReadToItsAnswer)
{
    readsAs ({gainDevice (0.5f)});
    make();
    ASSERT_NE (loadVocals(), nullptr);
    auto bass = vocals();
    bass.name = "Bass";
    bass.index = 1;

    bool closed = false, bassAsked = false;
    chains->onCopiesGone = [this, &closed] (const auto&)
    {
        if (!closed)
        {
            closed = true;
            chains->closeTrack (vocals());
        }
    };
    chains->onChanged = [this, &closed, &bassAsked, &bass]
    {
        if (closed && !bassAsked && chains->findEntry (vocals()) == nullptr && chains->currentJob() == nullptr)
        {
            bassAsked = true;
            chains->ensureEntry (bass, true);
        }
    };

    // Saved again with a second plug-in to load while the track isn't armed: its copies are held.
    readsAs ({gainDevice (0.5f), gainDevice (0.25f)});
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));

    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, &bass]
        {
            const auto* entry = chains->findEntry (bass);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
        },
        30000))
        << "Bass stays in state " << (chains->findEntry (bass) != nullptr ? chains->findEntry (bass)->state : -1);
    EXPECT_TRUE (closed);
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_EQ (chains->findEntry (bass)->rows.size(), 2u);
}

namespace
{
// A plug-in that runs a call of its own when it is asked for its state.
class StateAskedInstance final : public test::StateInstance
{
public:
    explicit StateAskedInstance (std::function<void()> onAsked) : asked (std::move (onAsked)) {}

    void getStateInformation (juce::MemoryBlock& state) override
    {
        StateInstance::getStateInformation (state);
        asked();
    }

private:
    std::function<void()> asked;
};
} // namespace

// A Pro Tools plug-in kept through a save is asked for its state before it takes the newer one;
// its code may run a message loop of its own in which the track closes. The copy that left with
// its track is given nothing more.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileAProToolsCopyTellsItsStateGivesTheCopyNothing)
{
    juce::MemoryBlock saved (32);
    saved.fillWith (7);
    std::memcpy (saved.getData(), "SQSHstat", 8);
    auto closing = std::make_shared<bool> (false);
    auto instances = std::make_shared<std::vector<StateAskedInstance*>>();
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = [this, closing, instances, saved] (const ChainDevice& device, const LoadOptions&)
    {
        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        auto instance = std::make_unique<StateAskedInstance> (
            [this, closing]
            {
                if (std::exchange (*closing, false))
                    chains->closeTrack (vocals());
            });
        instance->saved = saved;
        instances->push_back (instance.get());
        loaded.processor = std::move (instance);
        return loaded;
    };
    ChainDevice squash;
    squash.kind = kindVst3;
    squash.name = "Squash";
    squash.hasStates = true;
    squash.settingsForm = 2;
    squash.processorState = saved;
    readsAs ({squash});
    make();
    chains->dawName = "Pro Tools";
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->loadedCopies().size(), 1u);
    ASSERT_EQ (instances->size(), 1u);
    // Held here, so what it was given can be read once it left with its track.
    const auto held = entry->loadedCopies().front();
    auto* copy = instances->front();
    const auto givenBefore = copy->given.size();

    // A later save with other settings of the same shape: the copy is kept and given them.
    auto newer = squash;
    static_cast<char*> (newer.processorState.getData())[20] = 3;
    readsAs ({newer});
    *closing = true;
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));

    ASSERT_TRUE (
        test::runMessageLoopUntil ([this, closing] { return !*closing && chains->currentJob() == nullptr; }, 30000));
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_EQ (instances->size(), 1u) << "the closed track loaded nothing again";
    EXPECT_EQ (copy->given.size(), givenBefore) << "a copy that left with its track took the newer settings";
}
