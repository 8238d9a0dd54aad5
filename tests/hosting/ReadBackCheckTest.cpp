/*
 * Feeds compareReadBack with made-up states and checks the verdict, the counts and the exact
 * sentence it writes into a LoadedPlugin. The helpers build blocks whose differences are known by
 * offset, and check() puts the read-back into a StateInstance, wrapped as the device's format
 * saves it, before the comparison asks for it. byteDistance and withoutJucePrivateData are also
 * tested on their own.
 */
#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"
#include "tests/hosting/StateInstance.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// A state of `size` bytes that differs from pattern 0 in the bytes of `changed`.
juce::MemoryBlock patterned (size_t size, int pattern = 0, std::initializer_list<size_t> changed = {})
{
    juce::MemoryBlock block (size);
    auto* data = static_cast<std::uint8_t*> (block.getData());
    // Byte 0 is 3, byte 1 is 10, and the run repeats after 251 bytes. Unchanged bytes depend only
    // on their offset, so patterned (4) is the exact start of patterned (20).
    for (size_t i = 0; i < size; ++i)
        data[i] = std::uint8_t ((i * 7 + 3) % 251);
    // The masks used here are 0x55, 0x56 and 0x57, so a listed byte really changes, and
    // differently for each pattern. With nothing in `changed` the pattern has no effect. Offsets
    // must be below `size`, and one listed twice would be turned back.
    for (auto at : changed)
        data[at] = std::uint8_t (data[at] ^ (0x55 + pattern));
    return block;
}

// A JUCE plug-in's private data: zero word, the data, its length, the tag.
juce::MemoryBlock withTrailer (const juce::MemoryBlock& state, const char* privateData)
{
    juce::MemoryBlock block (state);
    // Appending (true) keeps the state in front of the trailer, which adds 8 + n + 8 + 15 bytes:
    // 39 for "bypass=0".
    juce::MemoryOutputStream out (block, true);
    out.writeInt64 (0);
    out.write (privateData, std::strlen (privateData));
    out.writeInt64 ((juce::int64)std::strlen (privateData));
    out.write ("JUCEPrivateData", 15);
    // The stream may have grown the block beyond what was written; flushing trims it to the real
    // size before it is returned.
    out.flush();
    return block;
}

ChainDevice givenDevice (juce::MemoryBlock processor, int kind = kindVst3)
{
    ChainDevice device;
    device.kind = kind;
    device.hasStates = true;
    device.processorState = std::move (processor);
    return device;
}

// Checks as the chain's loader does: the instance saves a VST3 block of R.
LoadedPlugin check (const ChainDevice& device, const juce::MemoryBlock& readBack, const juce::MemoryBlock& fresh,
                    bool accepted = false)
{
    test::StateInstance instance (device.kind == kindClap ? "CLAP" : "VST3");
    instance.accepted = accepted;
    // A VST3 read-back also gets a controller part, "c", which must not count in the comparison.
    // An empty read-back stays wholly empty, so the instance saves nothing at all rather than a
    // block with an empty processor part.
    instance.saved = readBack.isEmpty() || device.kind == kindClap ? readBack : vst3StateBlock (readBack, bytes ("c"));

    LoadedPlugin result;
    // Set beforehand so that the table test can see compareReadBack clear it.
    result.stateGivenOnce = true;
    compareReadBack (instance, device, fresh, result);
    return result;
}
} // namespace

TEST (ByteDistance, CountsWhatTellsTwoBlocksApart)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock a, b;
        juce::int64 distance;
    };

    // Each distance here equals the longer length less the bytes shared at the start and at the
    // end: for abcdef and abc12def, 8 - 3 - 3 = 2.
    const Case cases[] = {
        {"equal", bytes ("same bytes"), bytes ("same bytes"), 0},
        {"both empty", {}, {}, 0},
        {"one empty", {}, bytes ("four"), 4},
        {"appended", bytes ("state"), bytes ("state+++"), 3},
        {"one byte of equal length", bytes ("abcdef"), bytes ("abXdef"), 1},
        {"inserted in the middle", bytes ("abcdef"), bytes ("abc12def"), 2},
        // Laid from their ends the middles agree, so only the length counts.
        {"shifted by a prefix", bytes ("XYZ0123456789"), bytes ("Q0123456789"), 3},
        {"all differ", bytes ("aaaa"), bytes ("bbbb"), 4},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (byteDistance (c.a, c.b), c.distance) << c.name;
        EXPECT_EQ (byteDistance (c.b, c.a), c.distance) << c.name << " (turned round)";
    }
}

TEST (JucePrivateData, IsCutOnlyWhereTheBlockHoldsAllOfIt)
{
    const auto state = bytes ("settings");
    EXPECT_EQ (withoutJucePrivateData (withTrailer (state, "bypass=0")), state);
    EXPECT_EQ (withoutJucePrivateData (withTrailer ({}, "")), juce::MemoryBlock());
    EXPECT_EQ (withoutJucePrivateData (state), state);

    // A length larger than the block, or one near 2^64, leaves the block whole.
    for (const auto length : {juce::int64 (1000), juce::int64 (-1)})
    {
        // The block is 8 + 8 + 8 + 15 = 39 bytes with the tag in place, so only the length shows
        // that the trailer isn't whole. -1 is written as eight 0xff bytes; read unsigned, it could
        // wrap round in a sum with other sizes and seem to fit.
        juce::MemoryBlock broken (state);
        juce::MemoryOutputStream out (broken, true);
        out.writeInt64 (0);
        out.writeInt64 (length);
        out.write ("JUCEPrivateData", 15);
        out.flush();
        EXPECT_EQ (withoutJucePrivateData (broken), broken) << length;
    }
}

TEST (ReadBackCheck, JudgesTheReadBackAgainstTheGivenAndTheFreshState)
{
    const auto given = patterned (2000, 0, {500});
    const auto fresh = patterned (2000);

    struct Case
    {
        const char* name;
        juce::MemoryBlock given, readBack, fresh;
        // In these rows 0 means the settings were kept or held, 1 that the read-back doesn't
        // confirm them, and 2 that the plug-in still saves a new copy's state.
        juce::int32 outcome;
        bool equal, nearerFresh, givenStateNearlyFresh;
        const char* detail;
    };

    // Ten changed bytes pass as a new copy's defaults in 2000 bytes (0.5 %) but not in 900 (about
    // 1.1 %), so their number alone doesn't decide. In the "nearer fresh" row the read-back
    // differs from the new copy only at 1999, but from the given state at 500 and 1999. The "own
    // form" row keeps the change at 500, so there the given state is the one that differs only at
    // 1999.
    const Case cases[] = {
        {"kept", given, given, fresh, 0, true, false, false,
         "Given its settings once, as a DAW does, and read back once after the load: the 2000 bytes it was given."},
        {"defaults held", patterned (2000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), fresh, fresh, 0, false, false, true,
         "Given its settings once, as a DAW does, and read back once after the load it saves what a new copy saves. "
         "The 2000 bytes it was given are a new copy's but for 10 bytes: they are its default settings, and it holds "
         "them."},
        {"not taken", patterned (900, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), patterned (900), patterned (900), 2, false,
         false, false,
         "Read back once after the load, it saves exactly what a new copy saves, though it was given 900 bytes of "
         "other "
         "settings: it didn't take them."},
        // A new copy's first bytes alone are no defaults held: a plug-in that ignored them reads so too.
        {"the start of a new copy's", patterned (4), patterned (20), patterned (20), 2, false, false, false,
         "Read back once after the load, it saves exactly what a new copy saves, though it was given 4 bytes of "
         "other settings: it didn't take them."},
        {"a shorter form not taken", patterned (4, 0, {1}), patterned (20), patterned (20), 2, false, false, false,
         "Read back once after the load, it saves exactly what a new copy saves, though it was given 4 bytes of "
         "other settings: it didn't take them."},
        {"nearer fresh", given, patterned (2000, 1, {1999}), fresh, 1, false, true, false,
         "Read back once after the load, it saves 2000 bytes nearer a new copy's than the 2000 bytes it was given."},
        {"own form", given, patterned (2000, 0, {500, 1999}), fresh, 0, false, false, false,
         "Given its settings once, as a DAW does, and read back once after the load: 2000 bytes, nearer the 2000 bytes "
         "it was given than a new copy's. It writes them in its own form."},
        {"no fresh state",
         given,
         patterned (1990),
         {},
         1,
         false,
         false,
         false,
         "Read back once after the load, it saves 1990 bytes where 2000 bytes were given, and a new copy's state "
         "wasn't "
         "read to compare with."},
        {"nothing read back",
         given,
         {},
         fresh,
         1,
         false,
         false,
         false,
         "Read back once after the load, it gave nothing to compare with."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = check (givenDevice (c.given), c.readBack, c.fresh);
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.processorBytesEqual, c.equal);
        EXPECT_EQ (result.nearerFreshState, c.nearerFresh);
        EXPECT_EQ (result.givenStateNearlyFresh, c.givenStateNearlyFresh);
        // Equal bytes alone don't set this flag: in the "defaults held" row the read-back is the
        // fresh state too, but the outcome is 0 and the flag must stay false.
        EXPECT_EQ (result.readBackIsFreshState, c.outcome == 2);
        EXPECT_FALSE (result.stateGivenOnce);
        EXPECT_EQ (result.loadedProcessorBytes, (juce::int64)c.given.getSize());
        EXPECT_EQ (result.readBackProcessorBytes, (juce::int64)c.readBack.getSize());
        EXPECT_GE (result.readBackSeconds, 0.0);
        EXPECT_EQ (result.detail, c.detail);
    }
}

TEST (ReadBackCheck, FindsTheFirstDifferenceOverTheCommonLength)
{
    const auto given = patterned (100);

    auto result = check (givenDevice (given), patterned (100, 0, {40, 41, 90}), patterned (100, 2, {0}));
    EXPECT_EQ (result.firstDifferenceAt, 40);
    EXPECT_EQ (result.differingBytes, 3);

    // Only the lengths differ: the shorter length, and no byte within it.
    juce::MemoryBlock longer (given);
    longer.append ("tail", 4);
    result = check (givenDevice (given), longer, {});
    EXPECT_EQ (result.firstDifferenceAt, 100);
    EXPECT_EQ (result.differingBytes, 0);

    result = check (givenDevice (given), given, {});
    EXPECT_EQ (result.firstDifferenceAt, -1);
    EXPECT_EQ (result.differingBytes, 0);
}

TEST (ReadBackCheck, AProToolsStateIsComparedWithoutJucesPrivateData)
{
    const auto settings = patterned (300);
    auto device = givenDevice (withTrailer (settings, "bypass from the AAX build"));
    device.settingsForm = 1;

    // The two trailers hold different text, so the blocks are equal only once both are cut back to
    // the 300 settings bytes.
    auto result = check (device, withTrailer (settings, "bypass=0"), withTrailer (patterned (300, 0, {9}), "x"));
    EXPECT_EQ (result.outcome, 0);
    EXPECT_TRUE (result.processorBytesEqual);
    // The sizes told are those of the states as they came.
    EXPECT_EQ (result.loadedProcessorBytes, (juce::int64)device.processorState.getSize());

    // A DAW's own project keeps the trailer in the comparison.
    device.settingsForm = 0;
    result = check (device, withTrailer (settings, "bypass=0"), {});
    EXPECT_FALSE (result.processorBytesEqual);
}

TEST (ReadBackCheck, AClapPluginThatSaysItTookTheStateIsBelieved)
{
    const auto given = patterned (2000, 0, {500});
    const auto readBack = patterned (2000, 1, {1999});
    const auto fresh = patterned (2000);
    const auto device = givenDevice (given, kindClap);

    // The read-back differs from the new copy in one byte and from the given state in two, which
    // without the plug-in's yes gives outcome 1. The yes outweighs that and also keeps
    // nearerFreshState false.
    auto result = check (device, readBack, fresh, true);
    EXPECT_EQ (result.outcome, 0);
    EXPECT_FALSE (result.nearerFreshState);
    EXPECT_EQ (result.detail, "Given its settings once, as a DAW does: it answered that it took them, and read back "
                              "once after the load it saves 2000 bytes of its own, not a new copy's.");

    result = check (device, readBack, fresh, false);
    EXPECT_EQ (result.outcome, 1);

    // A VST3 has no such answer to give.
    result = check (givenDevice (given), readBack, fresh, true);
    EXPECT_EQ (result.outcome, 1);

    // Nothing read back stays nothing, whatever the plug-in said.
    result = check (device, {}, fresh, true);
    EXPECT_EQ (result.outcome, 1);
}
