// The read-back once a copy has loaded: which rows it judges, and what stays of the load's own words.

#include "tests/model/TrackChainsLoadFixture.h"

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
            loaded.givenAsDaw = c.taken;
            loaded.freshProcessorState = fresh;
            loaded.detail = c.taken ? "Given its settings once, as a DAW does. Read back once after the load."
                                    : "It answered that it can't load the settings it was given.";
            auto instance = std::make_unique<test::StateInstance> ("CLAP");
            instance->saved = readBack;
            loaded.instance = std::move (instance);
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
