/*
 * Builds small .vstpreset files in memory and checks what readVstPreset makes of them. The builder
 * writes a well-formed file unless a caller overrides an entry's offset or size, the list offset,
 * the count or the class id. The first test reads good files into one result object, call after
 * call. The second runs a table of damaged and borderline files and compares the exact error text,
 * where an empty text means that the file is accepted.
 */
#include "readers/VstPresetReader.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quorlin::tolven;

namespace
{
struct Entry
{
    // Needs at least four characters, since exactly four are written to the list.
    const char* id;
    std::optional<juce::int64> offset; // none: where the chunk's bytes were written
    std::optional<juce::int64> size;   // none: the bytes' size
    std::string bytes;
};

// A preset laid out as the format has it: header, chunk bytes, then the list at the end.
juce::MemoryBlock preset (const std::vector<Entry>& entries, const char* classId = "0123456789abcdef0123456789ABCDEF",
                          std::optional<juce::int64> listOffset = {}, std::optional<juce::int32> count = {})
{
    // The header takes 48 bytes: 4 for the mark, 4 for the version, 32 for the class id and 8 for
    // the list offset. The first chunk therefore starts at 48, and after a single chunk "abcd" the
    // list starts at 52.
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write (classId, 32);
    out.writeInt64 (0); // the list offset, written below

    // Kept from the first loop, because the list follows all the chunks and has to name where each
    // one began.
    std::vector<juce::int64> at;
    for (const auto& e : entries)
    {
        at.push_back ((juce::int64)out.getPosition());
        out.write (e.bytes.data(), e.bytes.size());
    }

    const auto list = (juce::int64)out.getPosition();
    out.write ("List", 4);
    // count changes only the number stated, not the entries written, so a file can claim 2 entries
    // and hold 1.
    out.writeInt (count.value_or ((int)entries.size()));

    for (size_t i = 0; i < entries.size(); ++i)
    {
        out.write (entries[i].id, 4);
        out.writeInt64 (entries[i].offset.value_or (at[i]));
        out.writeInt64 (entries[i].size.value_or ((juce::int64)entries[i].bytes.size()));
    }

    auto block = out.getMemoryBlock();
    const auto offset = listOffset.value_or (list);
    // The offset field is the header's last eight bytes, from 40 on. The value is copied as the
    // machine holds it, which equals the little-endian form of writeInt64 on a little-endian
    // machine.
    std::memcpy (static_cast<char*> (block.getData()) + 40, &offset, 8);
    return block;
}

juce::MemoryBlock bytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}
} // namespace

TEST (VstPreset, ReadsTheClassAndBothStates)
{
    const auto file = preset ({{"Info", {}, {}, "<MetaInfo/>"}, {"Comp", {}, {}, "processor"}, {"Cont", {}, {}, "ctl"}},
                              "0123456789abcdef0123456789abcdef");

    // Shared by the three reads below, so they also show that a read clears what the one before
    // left: the copied states in the second, hasComponentState in the third.
    VstPresetData data;
    juce::String error;
    ASSERT_TRUE (readVstPreset (file.getData(), file.getSize(), data, error, true)) << error;
    // The file holds the digits in lower case; the reader gives them in upper case.
    EXPECT_EQ (data.classIdText, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE (data.classIdValid);
    EXPECT_EQ (classIdToHex (data.classId).toUpperCase(), data.classIdText);
    EXPECT_TRUE (data.hasComponentState);
    EXPECT_TRUE (data.hasControllerState);
    EXPECT_EQ (data.componentState, bytes ("processor"));
    EXPECT_EQ (data.controllerState, bytes ("ctl"));

    ASSERT_TRUE (readVstPreset (file.getData(), file.getSize(), data, error, false));
    EXPECT_TRUE (data.hasComponentState && data.hasControllerState);
    EXPECT_TRUE (data.componentState.isEmpty() && data.controllerState.isEmpty()) << "takeChunks false copies nothing";

    // An empty Comp is accepted but is no state; a later entry of one id replaces the earlier.
    const auto twice = preset ({{"Comp", {}, {}, ""}, {"Cont", {}, {}, "old"}, {"Cont", {}, {}, "new"}});
    ASSERT_TRUE (readVstPreset (twice.getData(), twice.getSize(), data, error, true));
    EXPECT_FALSE (data.hasComponentState);
    EXPECT_TRUE (data.componentState.isEmpty());
    EXPECT_EQ (data.controllerState, bytes ("new"));
}

TEST (VstPreset, FaultsAreNamedAndNothingOutsideIsRead)
{
    // 48 bytes of header whose list offset is 48: no room for the list.
    auto headerOnly = preset ({});
    // preset ({}) is 56 bytes long, a header and an empty list. Cutting it to 48 takes the list
    // away while the offset still points to where it was.
    headerOnly.setSize (48);
    std::int64_t fortyEight = 48;
    std::memcpy (static_cast<char*> (headerOnly.getData()) + 40, &fortyEight, 8);

    auto emptyList = headerOnly;
    // The mark and a count of 0 make the shortest list that is accepted.
    emptyList.append ("List\0\0\0\0", 8);

    auto notVst3 = preset ({});
    static_cast<char*> (notVst3.getData())[0] = 'X';

    // far + 8 passes the largest 64-bit value, so a bounds check that adds offset and size would
    // overflow. A Cont at far with size 4 ends exactly on that largest value, and a Comp at 48
    // with size far goes beyond it. -1 - far is the negative counterpart, four above the smallest
    // value.
    const auto far = std::numeric_limits<juce::int64>::max() - 4;

    const struct
    {
        const char* why;
        juce::MemoryBlock file;
        // Also decides the expected result: readVstPreset has to return true just where this is
        // empty.
        const char* error;
    } cases[] = {
        {"no data", {}, "not a .vstpreset"},
        {"47 bytes", juce::MemoryBlock (47, true), "not a .vstpreset"},
        {"no VST3 mark", notVst3, "not a .vstpreset"},
        {"a class digit that is no hex digit", preset ({}, "0123456789abcdef0123456789abcdeg"),
         "the .vstpreset names no class"},
        {"list offset 48 in 48 bytes", headerOnly, "the .vstpreset has no chunk list"},
        {"list offset below the header", preset ({}, "0123456789abcdef0123456789ABCDEF", 40),
         "the .vstpreset has no chunk list"},
        {"list offset near the 64-bit limit", preset ({}, "0123456789abcdef0123456789ABCDEF", far),
         "the .vstpreset has no chunk list"},
        {"list offset negative", preset ({}, "0123456789abcdef0123456789ABCDEF", -1 - far),
         "the .vstpreset has no chunk list"},
        {"no List mark there", preset ({{"Comp", {}, {}, "abcd"}}, "0123456789abcdef0123456789ABCDEF", 48),
         "the .vstpreset has no chunk list"},
        {"a negative count", preset ({}, "0123456789abcdef0123456789ABCDEF", {}, -5),
         "the .vstpreset's chunk list is cut off"},
        {"more entries than fit", preset ({{"Comp", {}, {}, "x"}}, "0123456789abcdef0123456789ABCDEF", {}, 2),
         "the .vstpreset's chunk list is cut off"},
        {"a far Cont", preset ({{"Cont", far, 4, ""}}), "a chunk of the .vstpreset lies outside the file"},
        {"a Comp running past the end", preset ({{"Comp", {}, 1000, "abc"}}),
         "a chunk of the .vstpreset lies outside the file"},
        {"a Comp whose size is near the limit", preset ({{"Comp", 48, far, ""}}),
         "a chunk of the .vstpreset lies outside the file"},
        {"a negative Comp size", preset ({{"Comp", 48, -1, ""}}), "a chunk of the .vstpreset lies outside the file"},
        {"a negative Comp offset", preset ({{"Comp", -far, 1, ""}}), "a chunk of the .vstpreset lies outside the file"},
        {"a bad Cont stops before a good Comp", preset ({{"Cont", far, 1, ""}, {"Comp", {}, {}, "fine"}}),
         "a chunk of the .vstpreset lies outside the file"},
        {"a far Info is not looked at", preset ({{"Info", far, far, ""}, {"Comp", {}, {}, "fine"}}), ""},
        {"an empty list", emptyList, ""},
        {"a version is never looked at",
         []
         {
             auto p = preset ({});
             static_cast<char*> (p.getData())[4] = 'z';
             return p;
         }(),
         ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        VstPresetData data;
        // Filled beforehand, so a successful read has to empty it.
        juce::String error = "left over";
        // A file without bytes goes in as a null pointer, so the first row covers null together
        // with size 0.
        const auto ok =
            readVstPreset (c.file.getSize() > 0 ? c.file.getData() : nullptr, c.file.getSize(), data, error, true);
        EXPECT_EQ (ok, juce::String (c.error).isEmpty());
        EXPECT_EQ (error, c.error);
    }
}
