/*
 * Pins down, byte by byte, how plug-in states are read, rewritten and carried between CLAP and
 * VST3, and how Audio Units become class records and merge with the installed ones. Small builders
 * assemble states in three layouts, and the tests compare whole blocks as hex, so a wrong length,
 * byte order or tail shows. In the conversions the values come from one side, and older states
 * serve as templates for what that side lacks. Output blocks are reused from call to call, which
 * shows that a refused call empties them.
 */
#include "model/records/PluginStateHelpers.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorlin::tolven;

namespace
{
// Builds a state byte by byte.
struct StateBuilder
{
    juce::MemoryBlock block;

    // The length comes from strlen, so the closing zero is not part of the state and a text with a
    // zero inside would be cut there.
    StateBuilder& text (const char* t)
    {
        block.append (t, std::strlen (t));
        return *this;
    }

    // Lowest byte first whatever the host's own order: 1 becomes 01 00 00 00. The FFBS and FabF
    // layouts use this form.
    StateBuilder& little (std::uint32_t v)
    {
        const std::uint8_t b[] = {std::uint8_t (v), std::uint8_t (v >> 8), std::uint8_t (v >> 16),
                                  std::uint8_t (v >> 24)};
        block.append (b, 4);
        return *this;
    }

    // Highest byte first: 1 becomes 00 00 00 01. The parameter list uses this order for its count,
    // indexes and values.
    StateBuilder& big (std::uint32_t v)
    {
        const std::uint8_t b[] = {std::uint8_t (v >> 24), std::uint8_t (v >> 16), std::uint8_t (v >> 8),
                                  std::uint8_t (v)};
        block.append (b, 4);
        return *this;
    }

    StateBuilder& zeros (size_t n)
    {
        const juce::MemoryBlock z (n, true);
        block.append (z.getData(), n);
        return *this;
    }
};

// The layout is the mark, version 1, the count and then the values, 12 + 4 * count bytes, followed
// by a free tail that the count does not cover.
juce::MemoryBlock floatBlock (std::vector<std::uint32_t> values, const char* tail = "")
{
    StateBuilder s;
    s.text ("FFBS").little (1).little ((std::uint32_t)values.size());

    for (auto v : values)
        s.little (v);

    return s.text (tail).block;
}

// Eight zeros, the count, then 8 bytes for each index and value pair. Two entries give 8 + 4 + 16
// = 28 bytes.
juce::MemoryBlock parameterList (std::vector<std::pair<std::uint32_t, std::uint32_t>> entries)
{
    StateBuilder s;
    s.zeros (8).big ((std::uint32_t)entries.size());

    for (auto [index, value] : entries)
        s.big (index).big (value);

    return s.block;
}

// The record is 12 bytes, the mark FFed and two words. It stands at the end, after whatever bytes
// the caller puts before it.
juce::MemoryBlock editRecord (const char* before)
{
    return StateBuilder().text (before).text ("FFed").little (7).little (9).block;
}

// Hex without gaps, so a failed comparison prints the bytes that differ.
juce::String bytesOf (const juce::MemoryBlock& b)
{
    return juce::String::toHexString (b.getData(), (int)b.getSize(), 0);
}
} // namespace

TEST (PluginStateHelpers, LayoutsAreRecognisedOnlyWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock state;
        bool readable;
        // What the reader must leave behind, which for a refused state is an empty list.
        std::vector<std::uint32_t> values;
    };

    // A FabF state holds version 2, a length n, n bytes, 4 more bytes, the count and the values,
    // hence zeros (3 + 4) for a length of 3. A parameter list must have exactly the length its
    // count gives, and its entries may come in any order: the result reaches to the highest index,
    // with 0 in the gaps, so indexes 5 and 2 give six values.
    const Case cases[] = {
        {"FFBS with no values", StateBuilder().text ("FFBS").little (1).little (0).block, false, {}},
        {"FFBS one value cut short", StateBuilder().text ("FFBS").little (1).little (1).text ("abc").block, false, {}},
        {"FFBS of version 2", StateBuilder().text ("FFBS").little (2).little (1).little (5).block, false, {}},
        {"FFBS above its count limit", StateBuilder().text ("FFBS").little (1).little (100001).block, false, {}},
        {"FFBS with a tail", floatBlock ({10, 20}, "tail"), true, {10, 20}},
        {"FabF",
         StateBuilder().text ("FabF").little (2).little (3).zeros (3 + 4).little (2).little (4).little (5).block,
         true,
         {4, 5}},
        {"FabF header above 1024",
         StateBuilder().text ("FabF").little (2).little (1025).zeros (1029).little (1).little (4).block,
         false,
         {}},
        {"FabF of version 1",
         StateBuilder().text ("FabF").little (1).little (0).zeros (4).little (1).little (4).block,
         false,
         {}},
        {"FabF shorter than its values",
         StateBuilder().text ("FabF").little (2).little (0).zeros (4).little (2).little (4).block,
         false,
         {}},
        {"parameter list of two, 28 bytes", parameterList ({{1, 11}, {0, 10}}), true, {10, 11}},
        {"parameter list of two, 29 bytes",
         StateBuilder{parameterList ({{1, 11}, {0, 10}})}.zeros (1).block,
         false,
         {}},
        {"parameter list with indexes 5 and 2", parameterList ({{5, 55}, {2, 22}}), true, {0, 0, 22, 0, 0, 55}},
        {"parameter list whose only index is too high", parameterList ({{100000, 1}}), false, {}},
        {"parameter list not starting with zeros",
         StateBuilder().zeros (7).text ("x").big (1).big (0).big (1).block,
         false,
         {}},
        {"empty state", {}, false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The 99 is there to be cleared: a reader that returned false and left its output alone
        // would fail the next comparison.
        std::vector<std::uint32_t> values{99};
        EXPECT_EQ (readStateValues (c.state, values), c.readable);
        EXPECT_EQ (values, c.values);
    }

    // 12 bytes of header and 3 * 4 of values, without the tail.
    EXPECT_EQ (floatBlockLength (floatBlock ({1, 2, 3}, "tail")), 24u);
    EXPECT_EQ (floatBlockLength (StateBuilder().text ("FFBS").little (1).little (0).block), 0u);
}

TEST (PluginStateHelpers, WritingValuesKeepsTheTemplatesLayoutAndTail)
{
    juce::MemoryBlock out;

    // The template's count stays. Fewer values than it holds leave the rest as they were, here the
    // 3; surplus values, as in the next call, are dropped.
    ASSERT_TRUE (writeStateValues (floatBlock ({1, 2, 3}, "tail"), {7, 8}, out));
    EXPECT_EQ (bytesOf (out), bytesOf (floatBlock ({7, 8, 3}, "tail")));

    ASSERT_TRUE (writeStateValues (floatBlock ({1}), {7, 8, 9}, out));
    EXPECT_EQ (bytesOf (out), bytesOf (floatBlock ({7})));

    // The index picks the value, not the entry's place in the list: index 2 gets 42, and index 7
    // lies past the three given values and keeps its 1.
    ASSERT_TRUE (writeStateValues (parameterList ({{2, 1}, {7, 1}}), {0, 0, 42}, out));
    EXPECT_EQ (bytesOf (out), bytesOf (parameterList ({{2, 42}, {7, 1}})));

    const auto fab =
        StateBuilder().text ("FabF").little (2).little (0).zeros (4).little (2).little (4).little (5).block;
    ASSERT_TRUE (writeStateValues (fab, {6}, out));
    std::vector<std::uint32_t> values;
    ASSERT_TRUE (readStateValues (out, values));
    EXPECT_EQ (values, (std::vector<std::uint32_t>{6, 5}));

    // Filled beforehand, so that the empty size below shows the refused call cleared it.
    out = floatBlock ({1});
    EXPECT_FALSE (writeStateValues (StateBuilder().text ("nothing known").block, {1}, out));
    EXPECT_EQ (out.getSize(), 0u);
}

TEST (PluginStateHelpers, StatesCarryOverBetweenClapAndVst3)
{
    const auto clap = floatBlock ({1, 2}, "CLAPTAIL");
    const auto processor = floatBlock ({9, 9, 9}, "PTAIL");
    const auto controller = editRecord ("CTRL");
    juce::MemoryBlock outProcessor, outController;

    // The value block is taken over whole, so the count falls from 3 to 2, unlike in
    // writeStateValues. The processor keeps its own tail, while the CLAP tail becomes the
    // controller's text, with the old controller's edit record put after it.
    ASSERT_TRUE (clapStateToVst3 (clap, processor, controller, outProcessor, outController));
    EXPECT_EQ (bytesOf (outProcessor), bytesOf (floatBlock ({1, 2}, "PTAIL")));
    EXPECT_EQ (bytesOf (outController), bytesOf (editRecord ("CLAPTAIL")));

    // A CLAP state without a tail gives an empty controller state, without the edit record.
    ASSERT_TRUE (clapStateToVst3 (floatBlock ({1}), processor, controller, outProcessor, outController));
    EXPECT_EQ (outController.getSize(), 0u);

    EXPECT_FALSE (
        clapStateToVst3 (StateBuilder().text ("junk").block, processor, controller, outProcessor, outController));
    EXPECT_EQ (outProcessor.getSize() + outController.getSize(), 0u);

    juce::MemoryBlock outClap;
    // The way back: the controller's bytes before its edit record become the CLAP tail, and the
    // processor's tail P is dropped.
    ASSERT_TRUE (vst3StateToClap (floatBlock ({4, 5}, "P"), editRecord ("CTRL"), clap, outClap));
    EXPECT_EQ (bytesOf (outClap), bytesOf (floatBlock ({4, 5}, "CTRL")));

    // With no controller state the tail comes from the older CLAP state instead.
    ASSERT_TRUE (vst3StateToClap (floatBlock ({4, 5}), {}, clap, outClap));
    EXPECT_EQ (bytesOf (outClap), bytesOf (floatBlock ({4, 5}, "CLAPTAIL")));

    EXPECT_FALSE (vst3StateToClap (floatBlock ({4}), {}, StateBuilder().text ("junk").block, outClap));
    EXPECT_EQ (outClap.getSize(), 0u);
}

TEST (PluginStateHelpers, RandomBytesNeverCrashTheReaders)
{
    // Under the sanitizer build this is the fuzz run: random states and random corruptions of
    // valid ones, so that every bounds check is met.
    std::mt19937 random (20261221);
    const juce::MemoryBlock seeds[] = {
        floatBlock ({1, 2, 3}, "tailFFed12345678"),
        StateBuilder().text ("FabF").little (2).little (4).zeros (8).little (2).little (4).little (5).block,
        parameterList ({{3, 1}, {1, 2}}),
    };

    for (int round = 0; round < 20000; ++round)
    {
        juce::MemoryBlock state;

        if (round % 2 == 0)
        {
            // Sizes run from 0 to 63, so empty states occur too. The new bytes are not cleared,
            // and the loop below fills each of them.
            state.setSize ((size_t)(random() % 64), false);
            for (size_t i = 0; i < state.getSize(); ++i)
                state[i] = (char)(random() & 0xff);
        }
        else
        {
            // Odd rounds modulo 3 still reach all three seeds: 1, 3 and 5 give 1, 0 and 2.
            state = seeds[round % 3];
            // Cuts off 0 to 7 bytes. The shortest seed has 28, so at least 21 remain and the
            // modulo below does not divide by zero.
            state.setSize (state.getSize() - (size_t)(random() % 8), false);
            for (int flips = 0; flips < 3; ++flips)
                state[random() % state.getSize()] = (char)(random() & 0xff);
        }

        std::vector<std::uint32_t> values;
        juce::MemoryBlock out, out2;
        readStateValues (state, values);
        writeStateValues (state, values, out);
        floatBlockLength (state);
        clapStateToVst3 (state, seeds[0], state, out, out2);
        vst3StateToClap (seeds[0], state, state, out);
    }
}

TEST (PluginStateHelpers, AudioUnitIdsAndTheirClassForm)
{
    AudioUnitIdentity unit{"aufx", "Rvb1", "Acme", "Reverb", "Acme", "1.0"};
    const auto c = audioUnitClassOf (unit);
    EXPECT_EQ (c.module, "AudioUnit:aufx/Rvb1/Acme");
    EXPECT_EQ (c.subCategories, "Fx");
    // Four characters packed into a word, the first in the highest byte.
    EXPECT_EQ (c.classId.words[0], 0x61756678u); // "aufx"
    EXPECT_EQ (c.classId.words[3], 0x41552020u); // "AU  "
    EXPECT_TRUE (isAudioUnitId (c.module));

    const auto back = parseAudioUnitId (c);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->subtype, "Rvb1");
    EXPECT_EQ (back->maker, "Acme");

    // A short text is padded with blanks.
    EXPECT_EQ (audioUnitClassOf ({"ab", "x", "y", "", "", ""}).classId.words[0], 0x61622020u);

    // In turn: a subtype of three characters, no maker, a fourth part, and a path without the
    // prefix.
    for (const auto* module :
         {"AudioUnit:aufx/Rv1/Acme", "AudioUnit:aufx/Rvb1", "AudioUnit:aufx/Rvb1/Acme/x", "/x/aufx/Rvb1/Acme"})
    {
        SCOPED_TRACE (module);
        InstalledVst3Class other;
        other.module = module;
        EXPECT_FALSE (parseAudioUnitId (other).has_value());
    }
}

TEST (PluginStateHelpers, ProductNamesAndMakers)
{
    // The maker is taken off, in any case, where a separator follows it; run together with the
    // name, as in the next line, it stays. Blanks and colons left in front go too.
    EXPECT_EQ (plainProductName ("FabFilter Pro-Q 3", "FabFilter"), "pro-q 3");
    EXPECT_EQ (plainProductName ("FabFilterPro", "FabFilter"), "fabfilterpro");
    EXPECT_EQ (plainProductName (" Acme: : Reverb ", " acme "), "reverb");
    EXPECT_EQ (plainProductName ("Reverb", ""), "reverb");

    // The full name matches in any case with blanks around it, the short form just as written, and
    // a longer name does not match.
    EXPECT_TRUE (isFabFilterMaker ("  fabfilter  "));
    EXPECT_TRUE (isFabFilterMaker ("FabF"));
    EXPECT_FALSE (isFabFilterMaker ("fabf"));
    EXPECT_FALSE (isFabFilterMaker ("FabFilter Software"));
}

TEST (PluginStateHelpers, AudioUnitsMergeIntoTheInstalledClasses)
{
    InstalledVst3Class vst3;
    vst3.name = "Acme: Reverb";
    vst3.vendor = "Acme";
    vst3.module = "/vst3/Acme Reverb.vst3";
    InstalledVst3Class other;
    other.name = "Delay";
    other.vendor = "Zed";
    const AudioUnitIdentity reverb{"aufx", "Rvb1", "Acme", "Reverb", "Acme", "2.0"};
    const AudioUnitIdentity chorus{"aufx", "Chr1", "Acme", "chorus", "acme", "1.0"};

    // Both Reverbs have the same plain name and maker, so they count as one product and 2 + 2
    // entries give 3. With true the Audio Unit takes the place of the VST3 class. The result is
    // sorted by vendor, then name, ignoring case.
    const auto preferred = mergeAudioUnits ({other, vst3}, {reverb, chorus}, true);
    ASSERT_EQ (preferred.size(), 3u);
    EXPECT_EQ (preferred[0].name, "chorus"); // vendor acme, name chorus before Reverb
    EXPECT_EQ (preferred[1].name, "Reverb");
    EXPECT_EQ (preferred[1].module, "AudioUnit:aufx/Rvb1/Acme");
    EXPECT_EQ (preferred[2].name, "Delay");

    // With false the VST3 class stays and the matching Audio Unit is left out; chorus has no
    // counterpart and is added either way.
    const auto kept = mergeAudioUnits ({other, vst3}, {reverb, chorus}, false);
    ASSERT_EQ (kept.size(), 3u);
    EXPECT_EQ (kept[0].name, "Acme: Reverb"); // "acme: reverb" sorts before "chorus"
    EXPECT_EQ (kept[0].module, "/vst3/Acme Reverb.vst3");
    EXPECT_EQ (kept[1].name, "chorus");

    // An Audio Unit already in the list is never replaced by a second of the same identity.
    const auto twice = mergeAudioUnits ({}, {reverb, {"aufx", "Rvb2", "Acme", "Reverb", "Acme", "3.0"}}, true);
    // The two differ in subtype and version, but name and vendor decide, and the first one given
    // stays.
    ASSERT_EQ (twice.size(), 1u);
    EXPECT_EQ (twice[0].version, "2.0");
}
