/*
 * Reads real Live Sets from a test data folder with readLiveSet and checks what comes back. The
 * first test flattens each ReadResult into text, a header line followed by one line per track and
 * device, hashes that text and compares the hash with a recorded one. The field order, separators
 * and number formats in the helpers are therefore part of the recorded values. The second test
 * flips one bit in a temporary copy of a Set and expects one exact error and no tracks.
 */
#include "readers/LiveSetReader.h"

#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/SkipUnlessCi.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <initializer_list>

using namespace quorlin::tolven;

namespace
{
// Empty data gives "-" instead of a hash, so a missing state stands out in the text. Otherwise the
// first 16 hex digits (64 bits) of the SHA-256 are kept.
juce::String hashOf (const juce::MemoryBlock& bytes)
{
    return bytes.isEmpty() ? juce::String ("-") : juce::SHA256 (bytes).toHexString().substring (0, 16);
}

juce::String hashOf (const juce::String& text)
{
    return text.isEmpty() ? juce::String ("-") : juce::SHA256 (text.toUTF8()).toHexString().substring (0, 16);
}

// Empty fields keep their separators, so each value stays at a fixed position: "a", "" and "b"
// give "a||b".
juce::String joined (std::initializer_list<juce::String> fields)
{
    juce::StringArray parts;
    for (const auto& field : fields)
        parts.add (field);
    return parts.joinIntoString ("|");
}

// Keeps three cases apart: "1" for on, "0" for off and "?" when no value was read.
juce::String flag (const std::optional<bool>& value)
{
    return value.has_value() ? juce::String (*value ? "1" : "0") : juce::String ("?");
}

// Everything the Set reader fills in, one line per track and one per device, values as exact text.
juce::String deviceLine (const ChainDevice& d)
{
    // Parameters stay in the order the reader gave them, so a change of order alters the hash as
    // much as a change of value. The 17 decimal places let very small differences in a value show.
    juce::StringArray params;
    for (const auto& p : d.pluginParams)
        params.add (juce::String (p.id) + "=" + p.name + "=" + juce::String (p.value, 17));

    // Adding, dropping or moving a field here changes the hash of a reading that contains a
    // device, and its recorded value must then be taken again. States and parameter lists go in as
    // hashes, which keeps the line short.
    return "  " + joined ({juce::String (d.kind),
                           d.kindTag,
                           d.name,
                           d.userName,
                           flag (d.isOn),
                           juce::String (d.rackDepth),
                           d.rackPath.joinIntoString (">"),
                           juce::String (d.chainInRack),
                           juce::String (d.chainCount),
                           d.classId.has_value() ? classIdToHex (*d.classId) : juce::String ("-"),
                           d.hasStates ? "states" : "-",
                           hashOf (d.processorState),
                           hashOf (d.controllerState),
                           hashOf (params.joinIntoString (";")),
                           d.stockParamsXml != nullptr ? hashOf (d.stockParamsXml->toString()) : juce::String ("-"),
                           d.auType,
                           d.auSubType,
                           d.auManufacturer,
                           d.maker,
                           d.vst2UniqueId,
                           d.vst2File,
                           d.note,
                           juce::String (d.role),
                           d.isInstrument ? "instrument" : "-"});
}

juce::String readingOf (const ReadResult& result)
{
    // A failed read becomes text too, so it can be recorded like a good one, and the wording of
    // the error counts towards the hash.
    if (!result.ok)
        return "error: " + result.error;

    const auto& p = result.project;
    // One digit per return, in order: a pre send followed by a post send gives "1,0".
    juce::StringArray sendsPre;
    for (const auto pre : p.returnSendsPre)
        sendsPre.add (pre ? "1" : "0");

    juce::StringArray lines;
    lines.add (p.savedBy + "|" + p.formatVersion + "|" + juce::String (p.tempo, 17) + "|" +
               (p.tempoKnown ? "known" : "-") + "|" + sendsPre.joinIntoString (",") + "|" +
               p.notes.joinIntoString (";"));

    for (const auto& t : p.tracks)
    {
        // The device count ties the indented device lines below to their track.
        lines.add (joined ({juce::String (t.index), t.kind, t.dawId, t.name, t.otherName, t.parentId,
                            juce::String (t.sendTargetId), t.isMain ? "main" : "-", t.readInFull ? "full" : "-", t.note,
                            juce::String ((int)t.devices.size())}));

        for (const auto& d : t.devices)
            lines.add (deviceLine (d));
    }

    return lines.joinIntoString ("\n");
}

// One way of reading one Set. Only set and options affect the read; how is a label for the failure
// text.
struct Reading
{
    const char* set;
    const char* how;
    ReadOptions options;
    const char* expected; // the first 16 hex digits of the reading's SHA-256
};

// Sets the index alone and leaves the other options at their defaults.
ReadOptions askedByIndex (int index)
{
    ReadOptions options;
    options.trackIndex = index;
    return options;
}

ReadOptions askedByName (const char* name)
{
    ReadOptions options;
    options.trackName = name;
    return options;
}
} // namespace

// The whole reading of each real Set, every track, device and value, as the reader gave it when
// these were recorded: a faster reader must read exactly the same.
TEST (LiveSetRealReads, EachRealSetReadsAsRecorded)
{
    const auto folder = test::realDawFile ("live");
    if (!folder.isDirectory())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    const Reading readings[] = {
        {"live9-patch-markers-noauto.als", "every", {ReadOptions::readEveryTrack}, "a53d682a4cc1357a"},
        {"live9-patch-markers-noauto.als", "list", {ReadOptions::listTracks}, "1307c95df4c702a5"},
        {"live9-patch-markers-noauto.als", "piano", askedByName ("piano"), "cc0a367c74ddfd87"},
        {"live9-patch-markers-noauto.als", "track 3", askedByIndex (3), "0195a72e0a9d8204"},
        {"L12-automation.als", "every", {ReadOptions::readEveryTrack}, "99a4dbfd445f88ed"},
        {"automation.als", "every", {ReadOptions::readEveryTrack}, "e3481c7c53b21cef"},
        {"example-120.als", "every", {ReadOptions::readEveryTrack}, "cd98424e46910507"},
        {"example-140.als", "every", {ReadOptions::readEveryTrack}, "27c6c3536b6e68a4"},
        {"markers-malformed-no-master-ae.als", "every", {ReadOptions::readEveryTrack}, "e6522b335c070521"},
        {"empty.als", "every", {ReadOptions::readEveryTrack}, "15a9ee17a16104d9"},
        {"junk.als", "every", {ReadOptions::readEveryTrack}, "1e09a78670341e3c"},
    };

    // Results are gathered and compared once at the end, so a single failure shows all the
    // readings that differ, each with its new hash.
    juce::StringArray expected, actual;

    for (const auto& r : readings)
    {
        const auto reading = readingOf (readLiveSet (folder.getChildFile (r.set), r.options));
        expected.add (juce::String (r.set) + " " + r.how + ": " + r.expected);
        actual.add (juce::String (r.set) + " " + r.how + ": " + hashOf (reading));
    }

    EXPECT_EQ (actual.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

// A real Set changed in one byte, on disk as a copy: its unpacking meets the damage (or the
// check sum at its end fails), and the Set reads as one cut off there, never as no Set at all
// nor as a Set whose values are the damaged ones.
TEST (LiveSetRealReads, ARealSetChangedInOneByteEndsEarly)
{
    const auto folder = test::realDawFile ("live");
    if (!folder.isDirectory())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    // When fromEnd is above zero it decides the place and at is ignored.
    const struct
    {
        const char* set;
        const char* where;
        double at; // the changed byte's place, as a share of the file
        int fromEnd; // or counted from its end (the check sum, then the length)
    } cases[] = {
        {"example-120.als", "in the packed tracks", 0.5, 0},
        {"automation.als", "near the start of the packed bytes", 0.05, 0},
        {"L12-automation.als", "in the check sum", 0.0, 8},
        {"live9-patch-markers-noauto.als", "in the check sum", 0.0, 7},
        {"example-140.als", "in the length", 0.0, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.set) + ", " + c.where);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile (c.set).loadFileAsData (bytes));
        // The untouched Set must read well first, otherwise the failure expected below could not
        // be put down to the changed byte.
        ASSERT_TRUE (readLiveSet (folder.getChildFile (c.set), {}).ok);

        // In a file of 1000 bytes, a share of 0.5 gives offset 500, and fromEnd 8 gives 992, the
        // first byte of the gzip check sum. The last four bytes hold the length, so fromEnd 2
        // falls inside it.
        const auto at = c.fromEnd > 0 ? bytes.getSize() - (size_t)c.fromEnd : (size_t)((double)bytes.getSize() * c.at);
        // XOR with 0x20 flips exactly one bit, so the byte is sure to differ while the file keeps
        // its size.
        static_cast<char*> (bytes.getData())[at] ^= 0x20;

        // The damage is written only to this copy, which is deleted at the end of each pass; the
        // real Set stays as it was.
        const juce::TemporaryFile copy (".als");
        ASSERT_TRUE (copy.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        const auto result = readLiveSet (copy.getFile(), {ReadOptions::readEveryTrack});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "The Live Set ends early: the file is cut off or damaged.");
        // Damage in the check sum comes to light only after the packed data has been gone through,
        // yet even then no tracks may be handed back.
        EXPECT_TRUE (result.project.tracks.empty());
    }
}
