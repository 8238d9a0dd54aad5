/*
 * Feeds hand-built bytes to the layers of the Cubase reader and checks what comes out or which
 * error is named. walkCubaseChunks splits a container into named chunks, CubaseValueReader decodes
 * the named values inside them, and CubaseProjectReader::read goes the whole way to tracks, notes
 * and the saving application. The helpers below run one layer at a time, so a failure points to
 * the layer at fault. Most limits are tested from both sides, and errors are compared word for
 * word, byte position included, so rewording a message in the reader breaks these tests.
 */
#include "readers/CubaseProjectReader.h"
#include "tests/support/CubaseProjectBuilder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
ReadResult readBytes (const juce::MemoryBlock& bytes, int mode = ReadOptions::readEveryTrack)
{
    ReadOptions options;
    options.mode = mode;
    return CubaseProjectReader::read (bytes.getData(), bytes.getSize(), options);
}

const std::uint8_t* bytesOf (const juce::MemoryBlock& block)
{
    return static_cast<const std::uint8_t*> (block.getData());
}

juce::MemoryBlock block (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

CubaseValues namedChannel (const char* name, int type = 1)
{
    // The name sits one level down, as the text "String" inside a list called "Name"; a plain text
    // value called "Name" would be a different shape.
    return CubaseValues().integer ("Type", type).list ("Name", CubaseValues().text ("String", name));
}

// A type and value written by hand: the 16-bit type first.
juce::MemoryBlock typed (std::initializer_list<int> bytes)
{
    juce::MemoryBlock out;
    // Takes one byte from each int, the one stored first. On a little-endian machine that is the
    // low byte, so 0xFE adds FE.
    for (auto b : bytes)
        out.append (&b, 1);
    return out;
}

// The chunks of a container that must walk; empty after a failed test assertion.
std::vector<CubaseChunk> chunksOf (const juce::MemoryBlock& bytes, bool* wide = nullptr)
{
    std::vector<CubaseChunk> chunks;
    bool isWide = false;
    juce::String error;
    // This has to be EXPECT: gtest's ASSERT macros return without a value and so work only in void
    // functions. The callers therefore assert the number of chunks before they index into the
    // list.
    EXPECT_TRUE (walkCubaseChunks (bytesOf (bytes), bytes.getSize(), chunks, isWide, error)) << error;
    if (wide != nullptr)
        *wide = isWide;
    return chunks;
}

struct DecodeAnswer
{
    bool ok = false;
    juce::String error;
    std::vector<CubaseNamedValue> values;
};

DecodeAnswer decode (const CubaseValues& values, juce::int64 count = -1)
{
    DecodeAnswer answer;
    const auto& bytes = values.bytes();
    CubaseValueReader reader (bytesOf (bytes), bytes.getSize(), bytes.getSize(), 0);
    // A negative count means as many values as the builder holds. Passing another count lets a
    // test claim more or fewer than are there.
    answer.ok = reader.readNamedValues (count < 0 ? values.count() : count, answer.values, 0);
    answer.error = reader.error();
    return answer;
}
} // namespace

TEST (CubaseStream, RefusesBytesThatAreNoProject)
{
    const auto good = cubaseProjectOf ({namedChannel ("Vox")});
    auto noNund = good;
    // The tag follows the id and the size: 4 + 4 puts it at byte 8 in a RIFF file. RIF2 has a size
    // of 8 bytes, so further down the same tag is overwritten at byte 12.
    std::memcpy (static_cast<char*> (noNund.getData()) + 8, "WAVE", 4);
    auto wideWithoutNund = cubaseProjectFile ({}, true);
    std::memcpy (static_cast<char*> (wideWithoutNund.getData()) + 12, "NUNX", 4);

    // The lengths are passed to std::string because the literals contain zeros, at which a plain
    // conversion would stop. The first case has the right id and tag and is refused for being too
    // short.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"15 bytes", block (std::string ("RIFF\0\0\0\7NUNDabc", 15))},
        {"no RIFF or RIF2", block (std::string ("RIFX\0\0\0\x10NUND\0\0\0\0\0\0\0\0", 20))},
        {"RIFF without NUND", noNund},
        {"RIF2 without NUND", wideWithoutNund},
    };

    for (const auto& [what, bytes] : cases)
    {
        const auto result = readBytes (bytes);
        EXPECT_FALSE (result.ok) << what;
        EXPECT_EQ (result.error, "it is not a project Cubase saved") << what;
        EXPECT_TRUE (result.project.tracks.empty()) << what;
    }

    // A null pointer with size 0 must get the same answer as any other bytes that are no project,
    // without being read from.
    EXPECT_EQ (CubaseProjectReader::read (nullptr, 0, {}).error, "it is not a project Cubase saved");
}

TEST (CubaseStream, ReadsBothContainerForms)
{
    const auto channels = cubaseChannelEntry (namedChannel ("Vox"));

    for (const bool wide : {false, true})
    {
        const auto bytes =
            cubaseProjectFile ({{"Version", block ("Version 12.0.1")}, {"Arrangement1", channels}}, wide);

        // Starts at the opposite of the expected value, so the check below fails if chunksOf
        // leaves it untouched.
        bool isWide = !wide;
        const auto chunks = chunksOf (bytes, &isWide);
        EXPECT_EQ (isWide, wide);
        ASSERT_EQ (chunks.size(), 2u);
        EXPECT_EQ (chunks[0].name, "Version");
        EXPECT_EQ (chunks[1].name, "Arrangement1");
        // A chunk's offset counts from the start of the file, and its length covers the payload
        // alone, without the id and size in front of it. The comparison below would be shifted
        // otherwise.
        EXPECT_EQ (chunks[1].length, (juce::int64)channels.getSize());
        EXPECT_EQ (std::memcmp (bytesOf (bytes) + chunks[1].offset, channels.getData(), channels.getSize()), 0);

        const auto result = readBytes (bytes);
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.project.formatVersion, wide ? "RIF2" : "RIFF");
        EXPECT_EQ (result.project.savedBy, "Cubase 12.0.1");
        ASSERT_EQ (result.project.tracks.size(), 1u);
        EXPECT_EQ (result.project.tracks[0].name, "Vox");
        // No notes means that the track stream was found in its usual chunk; a scan of the whole
        // file would have left one.
        EXPECT_TRUE (result.project.notes.isEmpty());
    }
}

TEST (CubaseStream, WideSizesAreSixtyFourBits)
{
    // A size whose high word is set claims more than any file holds: an ARCH is listed with the
    // rest of the file, and nothing after it is walked.
    juce::MemoryOutputStream out;
    out.write ("RIF2", 4);
    writeBigEndian64 (out, 0);
    out.write ("NUND", 4);
    out.write ("ARCH", 4);
    // High word 1 and low word 3 make a size of 4,294,967,299. A reader that took only the low
    // word would see a chunk of 3 bytes, which is just what "abc" fills, and would walk on to the
    // ROOT behind it.
    writeBigEndian32 (out, 1);
    writeBigEndian32 (out, 3);
    out.write ("abc", 3);
    out.write ("ROOT", 4);
    writeBigEndian64 (out, 0);
    const auto bytes = out.getMemoryBlock();

    const auto chunks = chunksOf (bytes);
    ASSERT_EQ (chunks.size(), 1u);
    // 4 for RIF2, 8 for its size, 4 for NUND, 4 for ARCH and 8 for the chunk's size make 28. The
    // file has 43 bytes, so 15 are left for the chunk.
    EXPECT_EQ (chunks[0].offset, 28);
    EXPECT_EQ (chunks[0].length, (juce::int64)bytes.getSize() - 28);
}

TEST (CubaseStream, ArchPastTheEndIsListedAndEndsTheWalk)
{
    auto bytes = cubaseProjectFile ({{"First", block ("12345678")}, {"Second", block ("abcdefgh")}});
    // The first ARCH's size (after RIFF head 12, ROOT of 8 + 4 + 6, ARCH id) claims 1000 bytes.
    const size_t firstSizeAt = 12 + 8 + 4 + 6 + 4;
    auto* raw = static_cast<std::uint8_t*> (bytes.getData());
    // The position, 34, is worked out by hand from the builder's layout. This check stops the test
    // if that layout changes, before the wrong bytes are overwritten.
    ASSERT_EQ (std::memcmp (raw + firstSizeAt - 4, "ARCH", 4), 0);
    // The size is big-endian and was 8, so its two upper bytes are already zero. Setting the lower
    // two to 03 E8 makes it 1000.
    raw[firstSizeAt + 2] = 0x03;
    raw[firstSizeAt + 3] = 0xE8;

    const auto chunks = chunksOf (bytes);
    ASSERT_EQ (chunks.size(), 1u);
    EXPECT_EQ (chunks[0].name, "First");
    EXPECT_EQ (chunks[0].offset, (juce::int64)firstSizeAt + 4);
    // The length is cut to what the file holds, not left at the claimed 1000, so offset plus
    // length stays within the data. The second chunk's bytes become part of the first.
    EXPECT_EQ (chunks[0].length, (juce::int64) (bytes.getSize() - firstSizeAt - 4));
}

TEST (CubaseStream, RootNamesOfTwoHundredFiftySixBytesAreUnusable)
{
    // 255 is the longest name that is kept. At 256 the name is dropped, but the chunk it belongs
    // to must still be listed.
    for (const int nameLength : {255, 256})
    {
        const std::string name ((size_t)nameLength, 'n');
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        writeBigEndian32 (out, 0);
        out.write ("NUND", 4);
        out.write ("ROOT", 4);
        // The ROOT's size covers the 4 bytes of the name's length as well as the name, so 255
        // letters make 259. The walk needs it to find the ARCH that follows, even when the name
        // itself is refused.
        writeBigEndian32 (out, (juce::uint32) (4 + nameLength));
        writeBigEndian32 (out, (juce::uint32)nameLength);
        out.write (name.data(), name.size());
        out.write ("ARCH", 4);
        writeBigEndian32 (out, 2);
        out.write ("ok", 2);
        const auto bytes = out.getMemoryBlock();

        const auto chunks = chunksOf (bytes);
        ASSERT_EQ (chunks.size(), 1u);
        EXPECT_EQ (chunks[0].name, nameLength < 256 ? juce::String (name) : juce::String()) << nameLength;
    }
}

TEST (CubaseStream, VersionChunkNamesTheApplication)
{
    // The application and the number are found separately: without "Nuendo" in the text the name
    // is Cubase, and without a version number the name stands alone. What follows the number, such
    // as "Build 189", is left out.
    const std::pair<std::string, const char*> cases[] = {
        {"Cubase Version 13.0.41 Build 189", "Cubase 13.0.41"},
        {"Steinberg Nuendo  Version 13.0.41 Build", "Nuendo 13.0.41"},
        {"no version here", "Cubase"},
        {"Nuendo", "Nuendo"},
        {"Version 9.5 ", "Cubase 9.5"},
    };

    for (const auto& [text, savedBy] : cases)
    {
        const auto result = readBytes (cubaseProjectOf ({}, text));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.project.savedBy, savedBy) << text;
    }

    // "Nuendo" beyond the first 4096 bytes of the chunk is not looked at.
    const auto late = "Version 13.0.41 " + std::string (5000, ' ') + "Nuendo";
    // The word starts at byte 5016 of the text, behind 16 bytes of version and 5000 spaces. The
    // number at the front is still read, so only the application's name falls back to Cubase.
    EXPECT_EQ (readBytes (cubaseProjectOf ({}, late)).project.savedBy, "Cubase 13.0.41");
}

TEST (CubaseStream, WithoutTheTrackStreamTheWholeFileIsScanned)
{
    juce::MemoryBlock stream;
    stream.append ("VST Multitrack\0\0\0\0\1\0\0\0\0", 23); // a marker without its tag is skipped
    const auto entry = cubaseChannelEntry (namedChannel ("Bass"));
    stream.append (entry.getData(), entry.getSize());

    // The entry itself is sound; only the chunk's name differs from the "Arrangement1" used
    // elsewhere. That must cost a note and not the track.
    const auto result = readBytes (cubaseProjectFile ({{"Somewhere", stream}}));
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].name, "Bass");
    EXPECT_EQ (
        result.project.notes.joinIntoString ("|"),
        "The project's track stream wasn't found where it should be. The whole file was looked through instead.");

    // Finding no channel entry even after the scan is not an error here: the project reads as ok,
    // with the one note. The next test has the cases where it is refused.
    const auto empty = readBytes (cubaseProjectFile ({{"", block ("none")}}));
    EXPECT_TRUE (empty.ok);
    EXPECT_EQ (empty.project.notes.size(), 1);
}

TEST (CubaseStream, AnOlderCubaseSaysSo)
{
    // Cubase SX writes "VST Multitrack" without the bytes that start the channel entries read here.
    juce::MemoryBlock older;
    older.append ("VST Multitrack\0\0\0\0\x0c\0\0\0\0\0\0\0\x02", 28);
    // This marker has a single byte after it. Where the stream ends here, a check of the bytes
    // behind the marker must stop at the end of the data.
    older.append ("VST Multitrack\0", 15);

    // An old version number or older entries are each enough to refuse a project, the number being
    // named when it is known. One entry that can be read outweighs both: the last case has version
    // 3.0 and older entries and is still accepted. A recent version without channels is accepted
    // too.
    const struct
    {
        const char* why;
        juce::MemoryBlock project;
        const char* error;
    } cases[] = {
        {"Cubase SX 3",
         cubaseProjectFile ({{"Version", block ("Cubase SX Version 3.1.1 Build 944")}, {"Arrangement1", older}}),
         "it was saved by an older Cubase (3.1.1), whose tracks HALVERIN doesn't read"},
        {"Cubase SX 2, its entries alone",
         cubaseProjectFile ({{"Version", block ("Cubase SX Version 2.2.0")}, {"Arrangement1", block ("none")}}),
         "it was saved by an older Cubase (2.2.0), whose tracks HALVERIN doesn't read"},
        {"no version, older entries", cubaseProjectFile ({{"Arrangement1", older}}),
         "it was saved by an older Cubase, whose tracks HALVERIN doesn't read"},
        {"a newer Cubase without channels", cubaseProjectOf ({}, "Cubase Version 13.0.41"), ""},
        {"older entries beside one it reads",
         [&]
         {
             auto both = older;
             const auto entry = cubaseChannelEntry (namedChannel ("Bass"));
             both.append (entry.getData(), entry.getSize());
             return cubaseProjectFile ({{"Version", block ("Version 3.0")}, {"Arrangement1", both}});
         }(),
         ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = readBytes (c.project);
        // An empty error text in the table means that the project must be read.
        EXPECT_EQ (result.ok, *c.error == 0);
        EXPECT_EQ (result.error, c.error);
    }
}

TEST (CubaseStream, DecodesEveryValueTypeAndNamesEachFault)
{
    const double pi = 3.25;
    juce::MemoryBlock piBits (8);
    {
        juce::uint64 bits = 0;
        std::memcpy (&bits, &pi, 8);
        // Puts the highest byte first whatever the machine's own order is. 3.25 is
        // 0x400A000000000000, so the bytes are 40 0A and then six zeros.
        for (int i = 0; i < 8; ++i)
            static_cast<std::uint8_t*> (piBits.getData())[i] = (std::uint8_t) (bits >> (56 - 8 * i));
    }

    // Each case is one value named "v": its name takes bytes 0 to 5, its type bytes 6 and 7.
    struct Case
    {
        const char* what;
        juce::MemoryBlock typeAndValue;
        CubaseValueKind kind;
        const char* error; // empty: read
    };

    juce::MemoryBlock realValue = typed ({0, 4});
    realValue.append (piBits.getData(), 8);

    // The positions in the errors can be traced from byte 8, where the value starts. A container
    // has its subtype in bytes 8 and 9 and its count or length in bytes 10 to 13, so its content
    // starts at 14, where the item array that is cut off fails. Text has its length in bytes 8 to
    // 11 and fails at 12. An unknown type is named at the byte after it: 8 for a value, 10 for a
    // container, 16 for an object in a list.
    const Case cases[] = {
        {"integer", typed ({0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), CubaseValueKind::integer, ""},
        {"integer cut off", typed ({0, 1, 0, 0, 0, 1}), CubaseValueKind::integer, "the values end early, at byte 8"},
        {"real", realValue, CubaseValueKind::real, ""},
        {"text with a zero inside", typed ({0, 8, 0, 0, 0, 4, 'a', 0, 'b', 'c'}), CubaseValueKind::text, ""},
        {"text longer than the data", typed ({0, 8, 0, 0, 0, 9, 'a'}), CubaseValueKind::text,
         "the values end early, at byte 12"},
        {"type 3", typed ({0, 3, 0, 0}), CubaseValueKind::none,
         "a value of a type this reader doesn't know, at byte 8"},
        {"item array", typed ({0, 2, 0, 2, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}), CubaseValueKind::itemArray, ""},
        {"item array cut off", typed ({0, 2, 0, 2, 0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}), CubaseValueKind::itemArray,
         "the values end early, at byte 14"},
        {"list of texts", typed ({0, 2, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 'x', 0, 0, 0, 0}), CubaseValueKind::textList, ""},
        {"blob", typed ({0, 2, 0, 7, 0, 0, 0, 3, 9, 8, 7}), CubaseValueKind::blob, ""},
        {"blob cut off", typed ({0, 2, 0, 7, 0, 0, 0, 4, 9, 8, 7}), CubaseValueKind::blob,
         "the values end early, at byte 14"},
        {"object reference", typed ({0, 2, 0, 21, 1, 2, 3, 4, 5, 6, 7, 8}), CubaseValueKind::objectReference, ""},
        {"object with no values", typed ({0, 2, 0, 20, 0, 0, 0, 2, 'C', 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}),
         CubaseValueKind::object, ""},
        {"list of objects", typed ({0, 2, 0, 201, 0, 0, 0, 1, 0, 21, 1, 2, 3, 4, 5, 6, 7, 8}),
         CubaseValueKind::listOfObjects, ""},
        {"object of type 22", typed ({0, 2, 0, 201, 0, 0, 0, 1, 0, 22, 1, 2, 3, 4, 5, 6, 7, 8}),
         CubaseValueKind::listOfObjects, "an object of a type this reader doesn't know, at byte 16"},
        {"container of subtype 9", typed ({0, 2, 0, 9, 0, 0}), CubaseValueKind::none,
         "a container of a type this reader doesn't know, at byte 10"},
        {"named list counting more than the data", typed ({0, 2, 0, 6, 0, 0, 0, 100, 0, 0, 0, 0}),
         CubaseValueKind::namedList, "a count is larger than the data, at byte 14"},
        {"list of lists counting more than the data", typed ({0, 2, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF}),
         CubaseValueKind::listOfNamedLists, "a count is larger than the data, at byte 14"},
        {"type cut off", typed ({0}), CubaseValueKind::none, "the values end early, at byte 6"},
    };

    for (const auto& c : cases)
    {
        const auto answer = decode (CubaseValues().raw ("v", c.typeAndValue));
        EXPECT_EQ (answer.ok, juce::String (c.error).isEmpty()) << c.what;
        EXPECT_EQ (answer.error, c.error) << c.what;
        ASSERT_EQ (answer.values.size(), 1u) << c.what; // kept even when its value failed
        EXPECT_EQ (answer.values[0].name, "v");
        // The kind is set before the content is read, so a blob that is cut off still says blob.
        // It stays none only where the type or subtype is unknown or can't be read.
        EXPECT_EQ (answer.values[0].value.kind, c.kind) << c.what;
    }

    // The table above checks kinds and errors; this part checks that the decoded contents come
    // back as they were written.
    const auto values = decode (CubaseValues()
                                    .integer ("i", -2)
                                    .real ("r", pi)
                                    .text ("t", juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"))
                                    .blob ("b", block ("xyz"))
                                    .object ("o", "CmObject", CubaseValues().integer ("n", 7))
                                    .lists ("l", {CubaseValues().integer ("a", 1), CubaseValues()}));
    ASSERT_TRUE (values.ok) << values.error;
    // Gives the decoded values a parent, since the child lookups work on a CubaseValue. The
    // initializer goes by position, so it depends on the order of that type's members.
    const CubaseValue root{CubaseValueKind::namedList, 0, 0.0, {}, 0, 0, values.values, {}};
    EXPECT_EQ (root.integerChild ("i"), -2);
    EXPECT_EQ (root.realChild ("r"), pi);
    // juce::String expects plain ASCII from a char pointer, so text with other letters has to pass
    // through CharPointer_UTF8 on both sides of the comparison.
    EXPECT_EQ (root.textChild ("t"), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f")));
    EXPECT_FALSE (root.integerChild ("r").has_value()); // a child of another kind counts as none
    ASSERT_NE (root.blobChild ("b"), nullptr);
    EXPECT_EQ (root.blobChild ("b")->blobLength, 3);
    ASSERT_NE (root.child ("o"), nullptr);
    EXPECT_EQ (root.child ("o")->text, "CmObject");
    EXPECT_EQ (root.child ("o")->integerChild ("n"), 7);
    ASSERT_NE (root.child ("l"), nullptr);
    // The second list is empty and still counts as an element, so positions in the list are kept.
    EXPECT_EQ (root.child ("l")->elements.size(), 2u);
}

TEST (CubaseStream, NamesAndCountsAreCheckedBeforeUse)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::int64 count;
        const char* error;
    };

    // A name's length is 4 bytes and includes the closing zero: length 2 with 'a', 'b' is refused
    // because its second byte isn't zero. The faults in a name are placed at byte 4, just after
    // the length. Count 0 needs no data at all and succeeds.
    const Case cases[] = {
        {"count 0", {}, 0, ""},
        {"count 1 passes the count check, then ends early", typed ({0, 0}), 1, "the values end early, at byte 0"},
        {"count 2 with 7 bytes", typed ({0, 0, 0, 0, 0, 0, 0}), 2, "a count is larger than the data, at byte 0"},
        {"name length 0", typed ({0, 0, 0, 0, 0, 1}), 1, "a value has no name, at byte 4"},
        {"name without its zero", typed ({0, 0, 0, 2, 'a', 'b', 0, 1}), 1, "a value has no name, at byte 4"},
        {"name of 256 bytes", typed ({0, 0, 1, 0, 'a', 0}), 1, "a value has no name, at byte 4"},
        {"name past the data", typed ({0, 0, 0, 9, 'a', 0}), 1, "a value has no name, at byte 4"},
    };

    for (const auto& c : cases)
    {
        std::vector<CubaseNamedValue> values;
        CubaseValueReader reader (bytesOf (c.bytes), c.bytes.getSize(), c.bytes.getSize(), 0);
        EXPECT_EQ (reader.readNamedValues (c.count, values, 0), juce::String (c.error).isEmpty()) << c.what;
        EXPECT_EQ (reader.error(), c.error) << c.what;
    }
}

TEST (CubaseStream, ReadsFortyEightLevelsAndRefusesFortyNine)
{
    for (const int levels : {48, 49})
    {
        // Built from the inside out: the integer comes first and each pass wraps one more list
        // around it, so it ends up inside exactly that many lists.
        auto values = CubaseValues().integer ("deepest", 1);
        for (int i = 0; i < levels; ++i)
            values = CubaseValues().list ("level", values);

        const auto answer = decode (values);
        EXPECT_EQ (answer.ok, levels == 48) << levels;
        // The byte position after the comma depends on how the levels are laid out, so only the
        // words are compared. An empty error has no comma and comes through unchanged.
        EXPECT_EQ (answer.error.upToFirstOccurrenceOf (",", false, false),
                   levels == 48 ? "" : "the values are nested too deep");
    }
}
