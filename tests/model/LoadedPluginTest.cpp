/*
 * Pins down how a plug-in load is owned and reported: the defaults of LoadedPlugin, the numbers of
 * its outcomes, how its processor moves from holder to holder, and how saved state is compared
 * with what was read back. Ownership is checked by counting: a test instance adds to a counter
 * when it is deleted, and the tests read that counter while holders are alive and again after they
 * are gone.
 */
#include "hosting/LoadedPlugin.h"
#include "hosting/ReadBackCheck.h"
#include "model/ChainRow.h"
#include "tests/hosting/StateInstance.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace quorlin::tolven;

namespace
{
// An instance that counts its own deletions.
struct CountedInstance : test::StateInstance
{
    // Keeps a reference to the caller's counter, so the counter must outlive the instance. That is
    // why the tests declare it outside the block that holds the plug-in.
    explicit CountedInstance (int& deletionsToCount) : deletions (deletionsToCount) {}
    ~CountedInstance() override { ++deletions; }
    int& deletions;
};

// Holds one VST3 device, so 0 is the only device index that fits it.
TrackChain oneDeviceChain()
{
    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindVst3;
    device.name = "Gain";
    chain.devices.push_back (device);
    return chain;
}
} // namespace

static_assert (!std::is_copy_constructible_v<LoadedPlugin>, "a load travels by moving");
// A vector that grows moves its elements to new storage. As this move can't throw, growth can't
// stop halfway with some loads already moved out.
static_assert (std::is_nothrow_move_constructible_v<LoadedPlugin>);

TEST (LoadedPlugin, NewHoldsCouldNotCreateNoDifferenceAndNoProcessor)
{
    // The default is a failure because 0 means loaded and verified: a load that nobody filled in
    // must not pass for a success.
    const LoadedPlugin loaded;
    EXPECT_EQ (loaded.outcome, 8);
    EXPECT_EQ (loaded.outcome, LoadedPlugin::couldNotCreate);
    EXPECT_EQ (loaded.firstDifferenceAt, -1);
    EXPECT_EQ (loaded.processor, nullptr);
    EXPECT_TRUE (loaded.freshState.isEmpty());
    EXPECT_EQ (loaded.playedDevice, nullptr);
    EXPECT_FALSE (loaded.stateGivenOnce || loaded.nearerFreshState || loaded.givenStateNearlyFresh ||
                  loaded.stateShapeMismatch);
}

TEST (LoadedPlugin, OutcomeCodesHoldTheirNumbers)
{
    // The numbers are written out so that an outcome inserted in the middle, which would shift all
    // those after it, fails here.
    EXPECT_EQ (LoadedPlugin::loadedAndVerified, 0);
    EXPECT_EQ (LoadedPlugin::loadedReadBackDiffers, 1);
    EXPECT_EQ (LoadedPlugin::stateRefused, 2);
    EXPECT_EQ (LoadedPlugin::pluginNotInstalled, 3);
    EXPECT_EQ (LoadedPlugin::notVst3, 4);
    EXPECT_EQ (LoadedPlugin::notReadable, 5);
    EXPECT_EQ (LoadedPlugin::noStateInSet, 6);
    EXPECT_EQ (LoadedPlugin::skipped, 7);
    EXPECT_EQ (LoadedPlugin::couldNotCreate, 8);
    EXPECT_EQ (LoadedPlugin::crashed, 9);
    EXPECT_EQ (LoadedPlugin::timedOut, 10);
}

TEST (LoadedPlugin, MovedFromHoldsNoProcessorAndTheProcessorIsDeletedOnceByItsLastHolder)
{
    int deletions = 0;
    {
        LoadedPlugin first;
        first.outcome = LoadedPlugin::loadedAndVerified;
        first.pluginName = "Gain";
        first.processor = std::make_unique<CountedInstance> (deletions);
        first.freshState.append ("abc", 3);

        LoadedPlugin second (std::move (first));
        // Reading a moved-from object is intended here. The unique_ptr is null by the language's
        // own rules, but the emptied state block is something the type's move has to see to.
        EXPECT_EQ (first.processor, nullptr);
        EXPECT_TRUE (first.freshState.isEmpty()) << "no size left over no data";
        EXPECT_EQ (second.outcome, LoadedPlugin::loadedAndVerified);
        EXPECT_EQ (second.pluginName, "Gain");
        EXPECT_NE (second.processor, nullptr);
        EXPECT_EQ (second.freshState.getSize(), 3u);

        LoadedPlugin third;
        third = std::move (second);
        EXPECT_EQ (second.processor, nullptr);
        EXPECT_TRUE (second.freshState.isEmpty());
        // An object that was moved from must still be usable as the target of a later move.
        second = std::move (third);

        std::vector<LoadedPlugin> list;
        list.push_back (std::move (second));
        list.emplace_back();
        list.emplace_back(); // the list grows by moving what it holds
        // The processor has now passed through three holders and a growing list. A deletion on the
        // way would already have been counted.
        EXPECT_EQ (deletions, 0);
    }
    EXPECT_EQ (deletions, 1);
}

TEST (LoadedPlugin, OnlyAPlayableOutcomeHandsItsProcessorToASlot)
{
    struct Case
    {
        juce::int32 outcome;
        bool slot;
    };

    // A refused state or a differing read-back still leaves a plug-in that can play, so those
    // outcomes get a slot as a verified load does. The others get none, even though a processor is
    // present in each case here.
    const Case cases[] = {
        {LoadedPlugin::loadedAndVerified, true}, {LoadedPlugin::loadedReadBackDiffers, true},
        {LoadedPlugin::stateRefused, true},      {LoadedPlugin::pluginNotInstalled, false},
        {LoadedPlugin::couldNotCreate, false},   {LoadedPlugin::crashed, false},
    };

    for (const auto& c : cases)
    {
        int deletions = 0;
        {
            LoadedPlugin loaded;
            loaded.outcome = c.outcome;
            loaded.processor = std::make_unique<CountedInstance> (deletions);
            const auto row = makeChainRow (oneDeviceChain(), 0, std::move (loaded), "Live");
            EXPECT_EQ (row.slot != nullptr, c.slot) << "outcome " << c.outcome;
            // Read while loaded is still in scope. For an outcome without a slot the count is
            // already 1, so makeChainRow took the processor over and released it, and did not
            // leave it behind in loaded.
            EXPECT_EQ (deletions, c.slot ? 0 : 1) << "outcome " << c.outcome << ": deleted with the load";
        }
        // The row is gone by now. With a slot the processor lived until here; in both cases it was
        // deleted exactly once.
        EXPECT_EQ (deletions, 1) << "outcome " << c.outcome;
    }
}

TEST (LoadedPlugin, FirstDifferenceIsMinusOneForEqualTheCommonLengthForAPrefixElseTheFirstDifferingByte)
{
    struct Case
    {
        const char* given;
        const char* readBack;
        juce::int64 first;
        juce::int64 differing;
    };

    // Positions count from 0. The strings abcdef and abXdYf differ at 2 and 4, so the first is 2
    // and the count is 2. When one block is a prefix of the other, the position is the shorter
    // length, 3 here, and the extra bytes do not count as differing.
    const Case cases[] = {
        {"abcdef", "abcdef", -1, 0},
        {"abc", "abcdef", 3, 0},
        {"abcdef", "abc", 3, 0},
        {"abcdef", "abXdYf", 2, 2},
        {"", "", -1, 0},
    };

    for (const auto& c : cases)
    {
        const juce::MemoryBlock given (c.given, std::strlen (c.given)), readBack (c.readBack, std::strlen (c.readBack));
        // 99 is not an expected result in any case, so an output the function failed to set would
        // show.
        juce::int64 first = 99, differing = 99;
        findFirstDifference (given, readBack, first, differing);
        EXPECT_EQ (first, c.first) << c.given << " / " << c.readBack;
        EXPECT_EQ (differing, c.differing) << c.given << " / " << c.readBack;
    }
}
