/*
 * Checks how JSON messages travel as SysEx parts: splitting, seven-bit text, and joining on the
 * far side. The tests pack an object or build raw parts with `part`, then feed them through
 * `take`, which gives a value only when a part completes an object. The assembler keeps unfinished
 * messages between calls, so the order of feeding matters within a test. The last test exchanges
 * one message with a Python peer in both directions.
 */
#include "links/scripts/FlScriptSysEx.h"

#include "app/base/JsonWriter.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorlin::tolven
{
namespace
{
    /** An object whose compact text is exactly `length` bytes: {"a":"xxx..."}. */
    juce::var objectOfLength (int length)
    {
        auto* object = new juce::DynamicObject();
        // The text around the x's, {"a":""}, takes 8 characters, so 450 asks for 442 of them;
        // `length` must be at least 8.
        object->setProperty ("a", juce::String::repeatedString ("x", length - 8));
        return juce::var (object);
    }

    // Builds a part without checking it, so the tests can also make ones that break the format.
    // Eight header bytes, the payload and F7 make 9 bytes more than the payload. The id is split
    // into two seven-bit halves, low half first: 300 becomes 0x2c, 0x02. Index and count are not
    // masked, so a count of 128 goes out as 0x80.
    std::vector<uint8_t> part (int index, int count, int id, const std::string& payload, uint8_t unit = flSysExUnit)
    {
        std::vector<uint8_t> bytes{0xf0, 0x7d, 0x52, unit, (uint8_t)index, (uint8_t)count, (uint8_t)(id & 0x7f),
                                   (uint8_t)((id >> 7) & 0x7f)};
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        bytes.push_back (0xf7);
        return bytes;
    }

    std::optional<juce::var> take (SysExJsonAssembler& assembler, const std::vector<uint8_t>& bytes)
    {
        return unpackJsonSysEx (assembler, bytes.data(), bytes.size());
    }

    juce::File testData (const char* name)
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
            .getChildFile ("links/scripts")
            .getChildFile (name);
    }
} // namespace

// A part carries at most 200 characters, so 450 splits into 200, 200 and 50, while exactly 200
// stays one part with no empty one behind it.
TEST (SysExJson, PartSizesCountsAndIds)
{
    struct Case
    {
        int length;
        std::vector<size_t> payloads;
    };

    for (const auto& c : std::vector<Case>{{450, {200, 200, 50}}, {200, {200}}, {201, {200, 1}}})
    {
        const auto parts = packJsonSysEx (objectOfLength (c.length), 5, flSysExUnit);
        ASSERT_EQ (parts.size(), c.payloads.size()) << c.length;

        for (size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_EQ (parts[i].size(), c.payloads[i] + 9);
            EXPECT_EQ (parts[i][4], i);
            EXPECT_EQ (parts[i][5], parts.size());
            EXPECT_EQ (parts[i].back(), 0xf7);
        }
    }

    const auto empty = packJsonSysEx (juce::var (new juce::DynamicObject()), 1, flSysExUnit);
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (std::string (empty[0].begin() + 8, empty[0].end() - 1), "{}");

    // 127 parts of 200 characters are the ceiling, as the count must fit in seven bits; one
    // character more would need a 128th part, and the whole message is refused with an empty list.
    EXPECT_EQ (packJsonSysEx (objectOfLength (25400), 1, flSysExUnit).size(), 127u);
    EXPECT_TRUE (packJsonSysEx (objectOfLength (25401), 1, flSysExUnit).empty());

    // Ids have 14 bits: 0x4000 wraps to 0, while 0x3fff fills both id bytes with 0x7f.
    const auto wrapped = packJsonSysEx (objectOfLength (20), 0x3fff + 1, flSysExUnit);
    EXPECT_EQ (wrapped[0][6], 0);
    EXPECT_EQ (wrapped[0][7], 0);
    const auto high = packJsonSysEx (objectOfLength (20), 0x3fff, cubaseSysExUnit);
    EXPECT_EQ (high[0][3], 0x43);
    EXPECT_EQ (high[0][6], 0x7f);
    EXPECT_EQ (high[0][7], 0x7f);
}

TEST (SysExJson, TextIsSevenBitWithEscapes)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("n", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5")));
    object->setProperty ("v", 0.123456789);
    object->setProperty ("x", std::numeric_limits<double>::infinity());
    EXPECT_EQ (sysExJsonText (juce::var (object)), "{\"n\":\"Caf\\u00e9 \\ud83c\\udfb5\",\"v\":0.123457,\"x\":null}");
}

TEST (SysExJson, AssemblesPartsInAnyOrder)
{
    const auto parts = packJsonSysEx (objectOfLength (450), 9, flSysExUnit);
    SysExJsonAssembler assembler;
    EXPECT_FALSE (take (assembler, parts[2]));
    EXPECT_FALSE (take (assembler, parts[0]));
    const auto joined = take (assembler, parts[1]);
    ASSERT_TRUE (joined);
    EXPECT_EQ (JsonWriter::compact (*joined), JsonWriter::compact (objectOfLength (450)));
    EXPECT_TRUE (assembler.pending.empty());
    EXPECT_TRUE (assembler.order.empty());

    // A part that comes again replaces the earlier one.
    EXPECT_FALSE (take (assembler, part (0, 2, 3, "{\"a\":")));
    EXPECT_FALSE (take (assembler, part (0, 2, 3, "{\"b\":")));
    EXPECT_EQ (JsonWriter::compact (*take (assembler, part (1, 2, 3, "1}"))), "{\"b\":1}");

    // Not an object, or no JSON: nothing.
    EXPECT_FALSE (take (assembler, part (0, 1, 4, "[1]")));
    EXPECT_FALSE (take (assembler, part (0, 1, 4, "{\"a\"")));
}

TEST (SysExJson, NinthIdPushesOutTheOldest)
{
    SysExJsonAssembler assembler;

    for (int id = 1; id <= 9; ++id)
        EXPECT_FALSE (take (assembler, part (0, 2, id, "{\"id\":")));

    // Eight unfinished ids are kept, so the ninth drops id 1 and leaves 2 to 9 in order of
    // arrival.
    EXPECT_EQ (assembler.order.size(), 8u);
    EXPECT_EQ (assembler.order.front(), 2);

    // Id 1's second part now starts it afresh and pushes out id 2; id 4 still completes.
    EXPECT_FALSE (take (assembler, part (1, 2, 1, "1}")));
    EXPECT_EQ (assembler.order.size(), 8u);
    EXPECT_EQ (assembler.order.back(), 1);
    EXPECT_FALSE (assembler.pending.count (2));
    EXPECT_TRUE (take (assembler, part (1, 2, 4, "4}")));
    // Finishing id 4 freed a place, so this part is kept without pushing another id out: seven
    // waiting ids become eight. It can't complete, as id 2's first part went when the id was
    // pushed out.
    EXPECT_FALSE (take (assembler, part (1, 2, 2, "2}")));
    EXPECT_EQ (assembler.order.size(), 8u);
}

TEST (SysExJson, MalformedPartsAreDropped)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };

    // The fixed text takes 8 characters, so 793 x's make a payload of 801 and a part of 810 bytes,
    // one over the limit.
    auto tooLong = part (0, 1, 1, "{\"a\":\"" + std::string (793, 'x') + "\"}");
    auto high = part (0, 1, 1, "{\"a\":1}");
    high[9] = 0x80;
    auto noEnd = part (0, 1, 1, "{\"a\":1}");
    // 0x7d is a valid data byte, so the missing F7 is the only fault.
    noEnd.back() = 0x7d;

    const std::vector<Case> cases{
        {"810 bytes", tooLong},
        {"count 0", part (0, 0, 1, "{}")},
        {"count 128", part (0, 128, 1, "{}")},
        {"index equal to the count", part (1, 1, 1, "{}")},
        {"a payload byte of 0x80", high},
        {"no F7", noEnd},
        {"the Cubase unit", part (0, 1, 1, "{}", cubaseSysExUnit)},
        {"8 bytes", {0xf0, 0x7d, 0x52, 0x46, 0, 1, 1, 0xf7}},
    };

    for (const auto& c : cases)
    {
        SysExJsonAssembler assembler;
        EXPECT_FALSE (take (assembler, c.bytes)) << c.what;
        // An empty result could also mean a part that waits for others; nothing pending shows that
        // it was refused before being stored.
        EXPECT_TRUE (assembler.pending.empty()) << c.what;
    }

    // Incoming parts may carry 800 characters, four times what the packer puts in one.
    const auto longest = part (0, 1, 1, "{\"a\":\"" + std::string (792, 'x') + "\"}");
    ASSERT_EQ (longest.size(), 809u);
    ASSERT_EQ (tooLong.size(), 810u);
    SysExJsonAssembler assembler;
    EXPECT_TRUE (take (assembler, longest));

    EXPECT_TRUE (isScriptSysEx (part (0, 1, 1, "{}").data(), 11, flSysExUnit));
    EXPECT_FALSE (isScriptSysEx (part (0, 1, 1, "{}").data(), 11, cubaseSysExUnit));
}

TEST (SysExJson, OutsideFramerAndParserAgree)
{
    juce::TemporaryFile hexFile (".hex"), jsonFile (".json"), framed (".hex");

    auto* object = new juce::DynamicObject();
    object->setProperty ("t", "tracks");
    object->setProperty ("name", juce::String (juce::CharPointer_UTF8 ("Voc\xc3\xa9 \xf0\x9f\x8e\xb5 ")) +
                                     juce::String::repeatedString ("long ", 80));
    object->setProperty ("vol", 0.8);
    const juce::var message (object);

    juce::StringArray lines;
    // Id 300 needs both id bytes, and group size 0 gives hex without spaces, one part a line.
    for (const auto& p : packJsonSysEx (message, 300, flSysExUnit))
        lines.add (juce::String::toHexString (p.data(), (int)p.size(), 0));
    ASSERT_GT (lines.size(), 2);
    ASSERT_TRUE (hexFile.getFile().replaceWithText (lines.joinIntoString ("\n")));

    const auto script = testData ("fl_sysex_peer.py").getFullPathName();
    const auto read = test::runToEnd (juce::File ("/usr/bin/python3"), {script, "read", hexFile.getFile().getFullPathName()}, {});
    ASSERT_EQ (read.first, 0) << read.second;
    // The text is compared, not a parsed value, so the peer has to join the parts character for
    // character.
    EXPECT_EQ (read.second.trim(), juce::String (sysExJsonText (message)));

    ASSERT_TRUE (jsonFile.getFile().replaceWithText (JsonWriter::compact (message)));
    const auto write = test::runToEnd (juce::File ("/usr/bin/python3"),
                                       {script, "write", jsonFile.getFile().getFullPathName(), framed.getFile().getFullPathName()}, {});
    ASSERT_EQ (write.first, 0) << write.second;

    SysExJsonAssembler assembler;
    std::optional<juce::var> joined;
    juce::StringArray theirs;
    // Trimmed so that blank lines at the ends don't count as parts: the loop expects the last line
    // to complete the message.
    theirs.addLines (framed.getFile().loadFileAsString().trim());
    ASSERT_GT (theirs.size(), 2);

    for (int i = 0; i < theirs.size(); ++i)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (theirs[i]);
        joined = unpackJsonSysEx (assembler, (const uint8_t*)bytes.getData(), bytes.getSize());
        EXPECT_EQ ((bool)joined, i == theirs.size() - 1);
    }

    ASSERT_TRUE (joined);
    EXPECT_EQ (JsonWriter::compact (*joined), JsonWriter::compact (message));
}

} // namespace quorlin::tolven
