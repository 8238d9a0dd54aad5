/*
 * Checks the decoder that turns a project file's object stream into a flat list of objects with
 * typed field values. Most tests write a few words with StreamBytes, run decode over them and
 * compare fields, object indexes or the exact error text. The root object lies first in the list,
 * and references hold indexes into that list. Error texts carry a byte offset, so adding or
 * dropping a byte in the test data moves the expected numbers. The last tests check the header
 * numbers, the version name and the refusal of whole files.
 */
#include "readers/BitwigObjectStream.h"
#include "readers/BitwigProjectReader.h"
#include "tests/support/BitwigProjectBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::bitwig;
using quorlin::tolven::test::bitwig::StreamBytes;

namespace
{
// The bracket stays open because locatedError adds what was met, the offset and the closing
// bracket.
const juce::String laidOut = "the project's data isn't laid out as HALVERIN knows it (";

struct Decoded
{
    bool ok = false;
    juce::String error;
    std::vector<Object> objects;
};

// Copies the objects out, after a failure too, since the stream and its block end with this call.
// A Bytes value can then still be checked by offset and size, though its data is gone.
Decoded decode (const StreamBytes& bytes)
{
    const auto block = bytes.block();
    ObjectStream stream (block.getData(), block.getSize());
    Decoded result;
    result.ok = decodeObjects (stream, 0, block.getSize(), result.error);
    result.objects = stream.objects;
    return result;
}

// A root object of class 7 with field 50 of the tag and bytes given, then field 51 holding the
// integer 99, which shows that the value before it took exactly its own bytes.
StreamBytes oneField (int tag, const StreamBytes& after)
{
    // The first value starts at offset 9: class id 4 bytes, field id 4, tag 1. One more 4-byte
    // word, such as a count, leads to 13. The last zero word ends the root's fields.
    StreamBytes s;
    s.u32 (7).u32 (50).u8 (tag).raw (after.block()).u32 (51).u8 (3).u32 (99).u32 (0);
    return s;
}

// Each value becomes one byte, so wider numbers are split by hand with the high byte first: 0x80,
// 0x00 reads back as -32768.
StreamBytes bytesOf (std::initializer_list<int> values)
{
    StreamBytes s;
    for (auto v : values)
        s.u8 (v);
    return s;
}

juce::String locatedError (const char* what, size_t at)
{
    return laidOut + what + " at " + juce::String ((int)at) + ")";
}
} // namespace

TEST (BitwigStream, EveryTagReadsAsItsTableSays)
{
    // The bit patterns are copied with memcpy, because a cast would convert 0.5 to the integer 0.
    // A third has no exact binary form, so a double read with float precision would show.
    juce::uint32 singleHalf = 0;
    const float half = 0.5f;
    std::memcpy (&singleHalf, &half, 4);
    juce::uint64 doubleWord = 0;
    const double third = 1.0 / 3.0;
    std::memcpy (&doubleWord, &third, 8);

    // Object numbers in the stream count from 1 and indexes from 0: tag 11 with the word 7 gives
    // index 6, while an object written inline comes next after the root and gets index 1. For
    // text, the high bit of the length selects two-byte units, so 0x80000002 announces two of
    // them.
    const struct
    {
        int tag;
        StreamBytes after;
        FieldValueKind kind;
        // Holds whichever number the kind has: the integer itself, a flag as zero or non-zero, an
        // object index, or the size of a byte array.
        std::int64_t integer = 0;
        double real = 0.0;
        juce::String text = {};
        std::vector<int> items = {};
    } cases[] = {
        {1, bytesOf ({0xFF}), FieldValueKind::Integer, -1},
        {2, bytesOf ({0x80, 0x00}), FieldValueKind::Integer, -32768},
        {3, StreamBytes().u32 (0xFFFFFFFBu), FieldValueKind::Integer, -5},
        {4, StreamBytes().u64 (0x0102030405060708ull), FieldValueKind::NoValue},
        {5, bytesOf ({2}), FieldValueKind::Flag, 1},
        {5, bytesOf ({0}), FieldValueKind::Flag, 0},
        {6, StreamBytes().u32 (singleHalf), FieldValueKind::Real, 0, 0.5},
        {7, StreamBytes().u64 (doubleWord), FieldValueKind::Real, 0, third},
        {8, StreamBytes().text (juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"))), FieldValueKind::Text, 0,
         0, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"))},
        {8, StreamBytes().u32 (0x80000002u).u16 (0x00E9).u16 (0x20AC), FieldValueKind::Text, 0, 0,
         juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac"))},
        {8, StreamBytes().u32 (0), FieldValueKind::Text, 0, 0, ""},
        {9, StreamBytes().u32 (30).u32 (0), FieldValueKind::ObjectIndex, 1},
        {10, StreamBytes(), FieldValueKind::NoValue},
        {11, StreamBytes().u32 (7), FieldValueKind::ObjectIndex, 6},
        {12, StreamBytes().u8 (3).u32 (42), FieldValueKind::Integer, 42},
        {12, StreamBytes().u8 (12).u8 (1).u8 (5), FieldValueKind::Integer, 5},
        {13, StreamBytes().u32 (3).u8 (1).u8 (2).u8 (3), FieldValueKind::Bytes, 3},
        {14, StreamBytes().u32 (2).u16 (1).u16 (2), FieldValueKind::NoValue},
        {15, StreamBytes().u32 (1).u32 (1), FieldValueKind::NoValue},
        {16, StreamBytes().u32 (2).u64 (1).u64 (2), FieldValueKind::NoValue},
        {17, StreamBytes().u32 (1).u8 (9), FieldValueKind::Bytes, 1},
        {13, StreamBytes().u32 (0), FieldValueKind::Bytes, 0},
        {23, StreamBytes().u32 (2).u32 (1).u32 (2), FieldValueKind::NoValue},
        {24, StreamBytes().u32 (1).u64 (5), FieldValueKind::NoValue},
        // An inline object, a reference to object number 7 and the end word.
        {18, StreamBytes().u32 (31).u32 (0).u32 (1).u32 (7).u32 (3), FieldValueKind::List, 0, 0, "", {1, 6}},
        {18, StreamBytes().u32 (3), FieldValueKind::List},
        // Two keyed objects; the keys are dropped.
        {20,
         StreamBytes().u8 (1).text ("a").u32 (32).u32 (0).u8 (1).text ("b").u32 (33).u32 (0).u8 (0),
         FieldValueKind::List,
         0,
         0,
         "",
         {1, 2}},
        {21, StreamBytes().u64 (1).u64 (2), FieldValueKind::NoValue},
        {22, StreamBytes().u64 (1).u64 (2), FieldValueKind::NoValue},
        {25, StreamBytes().u32 (2).text ("x").text16 ("yz"), FieldValueKind::NoValue},
        {26, StreamBytes().u32 (1).u32 (4).text ("dropped"), FieldValueKind::ObjectIndex, 3},
        {26, StreamBytes().u32 (34).u32 (0).text ("dropped"), FieldValueKind::ObjectIndex, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("tag " + juce::String (c.tag) + " of " + juce::String ((int)c.after.size()) + " bytes");
        const auto d = decode (oneField (c.tag, c.after));
        // These asserts end the test at the first bad row, because the lines below use the front
        // object and its fields, which must exist.
        ASSERT_TRUE (d.ok) << d.error;
        ASSERT_FALSE (d.objects.empty());
        const auto& root = d.objects.front();
        ASSERT_EQ (root.classId, 7);
        ASSERT_EQ (root.fields.size(), 2u);
        const auto& value = root.fields[0].value;
        EXPECT_EQ (root.fields[0].id, 50);
        EXPECT_EQ (value.kind, c.kind);
        EXPECT_EQ (integerField (root, 51), std::optional<std::int64_t> (99));

        switch (c.kind)
        {
        case FieldValueKind::Integer:
            EXPECT_EQ (value.integer, c.integer);
            break;
        case FieldValueKind::Flag:
            EXPECT_EQ (value.flag, c.integer != 0);
            break;
        case FieldValueKind::Real:
            EXPECT_DOUBLE_EQ (value.real, c.real);
            break;
        case FieldValueKind::Text:
            EXPECT_EQ (value.text, c.text);
            break;
        case FieldValueKind::ObjectIndex:
            EXPECT_EQ (value.objectIndex, (int)c.integer);
            break;
        // Elements keep the stream's order, and inline objects and references both come out as
        // indexes. In the row giving 1 and 6, the word 1 marks a reference and the 7 after it
        // becomes index 6.
        case FieldValueKind::List:
        {
            std::vector<int> items;
            for (const auto& item : value.items)
            {
                EXPECT_EQ (item.kind, FieldValueKind::ObjectIndex);
                items.push_back (item.objectIndex);
            }
            EXPECT_EQ (items, c.items);
            break;
        }
        case FieldValueKind::Bytes:
            // The array's place: after the class id, the field id, the tag and the count.
            EXPECT_EQ (value.bytesSize, (size_t)c.integer);
            // 4 + 4 + 1 + 4 = 13, also for an empty array, whose count is still read.
            EXPECT_EQ (value.bytesOffset, 13u);
            break;
        // The payload is dropped, so only field 51 reading as 99 shows that the right number of
        // bytes was passed over.
        case FieldValueKind::NoValue:
            break;
        }
    }
}

TEST (BitwigStream, NamesAndDroppedTextsKeepTheirFields)
{
    // Class 4 carries a text before its fields; field id 1 a name before its tag.
    StreamBytes s;
    // Both fields have id 1 and both are kept, in stream order. The class text and the field names
    // add no fields.
    s.u32 (4).text ("class name").u32 (1).text ("field name").u8 (3).u32 (5).u32 (1).text ("again").u8 (8).text ("t");
    s.u32 (0);
    const auto d = decode (s);
    ASSERT_TRUE (d.ok) << d.error;
    const auto& root = d.objects.front();
    EXPECT_EQ (root.classId, 4);
    ASSERT_EQ (root.fields.size(), 2u);
    EXPECT_EQ (root.fields[0].id, 1);
    EXPECT_EQ (integerField (root, 1), std::optional<std::int64_t> (5));
    // The getters look at the first field of an id only.
    EXPECT_EQ (textField (root, 1), "");
    EXPECT_FALSE (flagField (root, 1).has_value());
    EXPECT_EQ (findField (root, 1), &root.fields[0]);
    EXPECT_EQ (findField (root, 2), nullptr);
}

TEST (BitwigStream, UnknownTagsFail)
{
    // The tag byte lies at offset 8 and has been read by the time the failure is noted, hence 9.
    for (const int tag : {0, 19, 27, 128, 255})
    {
        SCOPED_TRACE (tag);
        const auto d = decode (oneField (tag, StreamBytes()));
        EXPECT_FALSE (d.ok);
        EXPECT_EQ (d.error, locatedError ("a value of a kind HALVERIN doesn't know", 9));
    }
}

TEST (BitwigStream, NestingStopsBelowTheLimit)
{
    // Objects nested through tag 9: the root has depth 0.
    for (const int depth : {256, 257})
    {
        // Each turn opens one more object inside the last, and every object, the root included,
        // needs its own closing zero, hence depth + 1 zeros. At 256 the innermost object is still
        // accepted, which makes 257 objects with the root.
        StreamBytes s;
        s.u32 (7);
        for (int i = 0; i < depth; ++i)
            s.u32 (50).u8 (9).u32 (8);
        for (int i = 0; i <= depth; ++i)
            s.u32 (0);
        const auto d = decode (s);
        EXPECT_EQ (d.ok, depth == 256) << d.error;
        if (depth == 257)
        {
            EXPECT_TRUE (d.error.startsWith (laidOut + "objects nested too deep at ")) << d.error;
        }
        else
        {
            EXPECT_EQ (d.objects.size(), 257u);
        }
    }

    // A chain of tag 12 bytes in a field of the root.
    for (const int links : {256, 257})
    {
        // Here the nesting runs through values and adds no objects, so it meets a limit with its
        // own error text: 256 wrappers around one integer pass, 257 fail.
        StreamBytes s;
        s.u32 (7).u32 (50);
        for (int i = 0; i < links; ++i)
            s.u8 (12);
        s.u8 (3).u32 (1).u32 (0);
        const auto d = decode (s);
        EXPECT_EQ (d.ok, links == 256) << d.error;
        if (links == 257)
        {
            EXPECT_TRUE (d.error.startsWith (laidOut + "values nested too deep at ")) << d.error;
        }
    }
}

TEST (BitwigStream, FailuresAreLocatedAndTheFirstIsKept)
{
    // Class, field id, tag and a text of 1221 bytes end at 1234; two bytes follow.
    StreamBytes s;
    // 4 + 4 + 1 + 4 + 1221 = 1234, the second to last 4 being the text's length word. Two bytes
    // are too few for the next field id, and the error gives the place where that word starts, not
    // the block's size of 1236.
    s.u32 (7).u32 (50).u8 (8).text (juce::String::repeatedString ("x", 1221)).u8 (0).u8 (0);
    const auto block = s.block();
    ObjectStream stream (block.getData(), block.getSize());
    juce::String error;
    EXPECT_FALSE (decodeObjects (stream, 0, block.getSize(), error));
    EXPECT_EQ (error, "the project's data isn't laid out as HALVERIN knows it (the end at 1234)");

    // A later failure still returns false but must not replace the stored text or its offset.
    stream.position = 7;
    EXPECT_FALSE (stream.fail ("a string"));
    EXPECT_EQ (stream.error, error);
    EXPECT_EQ (stream.objects.size(), 1u) << "the objects read before the failure stay";
}

TEST (BitwigStream, CountsAreCheckedBeforeUse)
{
    // The offset tells how far the reader got: 9 when the integer itself is short, 13 when a count
    // or list word was read first. Three 8-byte elements need 24 bytes where 16 are left, so none
    // is taken and the position stays at 13.
    const struct
    {
        int tag;
        StreamBytes after;
        juce::String error;
    } cases[] = {
        {13, StreamBytes().u32 (0x80000000u), locatedError ("an array", 13)},
        {16, StreamBytes().u32 (3).u64 (1).u64 (2), locatedError ("the end", 13)},
        {25, StreamBytes().u32 (0x7FFFFFFFu), locatedError ("strings", 13)},
        {8, StreamBytes().u32 (0x7FFFFFFFu), locatedError ("a string", 13)},
        {8, StreamBytes().u32 (0xFFFFFFFFu), locatedError ("a string", 13)},
        {18, StreamBytes().u32 (1).u8 (0), locatedError ("the end", 13)},
        {3, StreamBytes().u8 (1), locatedError ("the end", 9)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        StreamBytes s;
        // Unlike oneField, nothing follows the value, as more bytes could satisfy a read that has
        // to run short.
        s.u32 (7).u32 (50).u8 (c.tag).raw (c.after.block());
        const auto d = decode (s);
        EXPECT_FALSE (d.ok);
        EXPECT_EQ (d.error, c.error);
    }
}

TEST (BitwigStream, ReferencesMayNameNoObject)
{
    // A reference becomes an index while decoding and is looked up only later, so 40 decodes to
    // index 39 without error although the root is the only object.
    const auto d = decode (oneField (11, StreamBytes().u32 (40)));
    ASSERT_TRUE (d.ok) << d.error;

    // The values come from d, but the lookups return pointers into this stream's own copy of the
    // objects, so addresses are compared with that copy.
    ObjectStream stream (nullptr, 0);
    stream.objects = d.objects;
    EXPECT_EQ (objectOf (stream, d.objects[0].fields[0].value), nullptr);
    EXPECT_EQ (objectAt (stream, 39), nullptr);
    EXPECT_EQ (objectAt (stream, -1), nullptr);
    EXPECT_EQ (objectAt (stream, 0), &stream.objects[0]);
    EXPECT_EQ (objectOf (stream, d.objects[0].fields[1].value), nullptr) << "an integer names no object";

    // Numbers at the ends of a word (the smallest signed one once overflowed) name nothing.
    for (const auto number : {0u, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0x7FFFFFFFu})
    {
        SCOPED_TRACE (number);
        const auto hostile = decode (oneField (11, StreamBytes().u32 (number)));
        ASSERT_TRUE (hostile.ok) << hostile.error;
        EXPECT_EQ (objectOf (stream, hostile.objects[0].fields[0].value), nullptr);
    }
}

TEST (BitwigStream, HeaderNumbersAndVersion)
{
    // Characters that are no hex digits are skipped and add no zero digit: xx00zG2f leaves 0, 0, 2
    // and f, which is 0x2F.
    EXPECT_EQ (headerNumber ("0000 1A2", 0), 0x1A2u);
    EXPECT_EQ (headerNumber ("xx00zG2f", 0), 0x2Fu);
    EXPECT_EQ (headerNumber ("--------FFFFFFFF", 8), 0xFFFFFFFFu);

    StreamBytes s;
    // The first tag's text of 64 characters isn't taken as a version, and the search goes on to
    // the second tag.
    s.raw ("abc", 3).raw ("application_version_name", 24).u8 (8).text (juce::String::repeatedString ("9", 64));
    s.raw ("application_version_name", 24).u8 (8).text ("5.2.7");
    const auto block = s.block();
    EXPECT_EQ (bitwigVersionName (block.getData(), block.getSize(), block.getSize()), "Bitwig Studio 5.2.7");
    // The stream start bounds the search: a tag that ends after it does not count.
    EXPECT_EQ (bitwigVersionName (block.getData(), block.getSize(), block.getSize() - 1), "Bitwig Studio");
    EXPECT_EQ (bitwigVersionName ("BtWg", 4, 4), "Bitwig Studio");
}

TEST (BitwigStream, ShortOrUnreadableFilesAreRefused)
{
    juce::MemoryBlock shortFile (43, true);
    std::memcpy (shortFile.getData(), "BtWg", 4);
    EXPECT_EQ (BitwigProjectReader::read (shortFile.getData(), shortFile.getSize(), {}).error,
               "not a Bitwig Studio project");
    EXPECT_EQ (BitwigProjectReader::read (nullptr, 0, {}).error, "not a Bitwig Studio project");

    // 0x2B is 43, 0x7FFFFFFF lies far past the end, and the last start is zero. The file is
    // recognised by now, so the error differs from the one for short files.
    for (const auto* start : {"0000002B", "7FFFFFFF", "00000000"})
    {
        test::bitwig::ProjectParts parts;
        parts.root.emplace (1);
        parts.streamStartText = start;
        const auto file = test::bitwig::projectFile (parts);
        const auto result = BitwigProjectReader::read (file.getData(), file.getSize(), {});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "a Bitwig Studio project HALVERIN can't read") << start;
    }
}
