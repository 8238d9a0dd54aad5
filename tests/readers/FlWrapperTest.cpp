/*
 * Checks how a plug-in that FL Studio wraps is read from the bytes of a project. Entries builds
 * the wrapper's data as a run of numbered, sized entries, Events puts it into a project with two
 * inserts, and FlProjectReader::read turns that into the ChainDevice the tests compare. The entry
 * walk, the split into processor and controller state and the searches for Audio Unit codes and
 * property lists are also called directly. The last test puts the events of real presets into a
 * built project, so it needs the preset files.
 */
#include "readers/FlProjectReader.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/FlProjectBuilder.h"
#include "tests/support/PropertyListWriters.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::fl;

namespace
{
// A VST3 class id is 16 bytes long, and the cast to an array of 16 further down relies on this
// length.
const Bytes classIdBytes {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8};

// The device of one wrapped plug-in in slot 0 of insert 1, that insert read in full.
ChainDevice wrappedDevice (const Bytes& pluginData, const juce::String& defaultName = "Fruity Wrapper",
                           const juce::String& slotName = {})
{
    // Inserts count from 0, so two are built to put the plug-in on index 1, the one the options
    // ask for.
    const auto project = Events().insert().insert().plugin (0, defaultName, pluginData, slotName).project();
    const auto result = FlProjectReader::read (project.data(), project.size(), {ReadOptions::readAskedTrack, {}, 1});
    EXPECT_TRUE (result.ok);
    // The ASSERT macros can't be used in a function that returns a value, so a missing device is
    // reported here and an empty one handed back. The caller's checks then run on that instead of
    // indexing past the end.
    if (result.project.tracks.size() < 2 || result.project.tracks[1].devices.size() != 1)
    {
        ADD_FAILURE() << "no device";
        return {};
    }
    return result.project.tracks[1].devices[0];
}

Bytes blockBytes (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

Bytes fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return blockBytes (block);
}

// A failed walk ends in this one note, whether bytes were left over or there was no data at all.
const char* const badLayout = "FL's data for this plug-in isn't laid out as HALVERIN knows it";
} // namespace

TEST (FlWrapper, TheEntryWalkEndsExactlyAtTheEnd)
{
    // The walks start at 4 because four bytes come ahead of the first entry. An entry is a 4-byte
    // id, an 8-byte size and then its content, so these two take 13 and 14 bytes.
    const auto two = Entries().entry (54, bytesOf ("A")).entry (55, bytesOf ("BC")).data();
    auto extra = two;
    // Five bytes are fewer than the 12 of an entry's id and size, so they can't pass for another
    // entry.
    extra.insert (extra.end(), 5, 0);
    auto pastEnd = Entries().entry (54, bytesOf ("A")).data();
    appendLittleEndian (pastEnd, 53, 4);
    appendLittleEndian (pastEnd, ~0ull, 8); // a size that would wrap a sum

    // When the walk returns false, the callback has already run for the entries before the fault:
    // two with bytes left over, one before the size past the end. A caller can rely on what it
    // collected only after a true result. A start equal to the size is an empty run and succeeds;
    // one byte further fails.
    const struct
    {
        const char* what;
        Bytes data;
        size_t start;
        bool ok;
        int entries;
    } cases[] = {
        {"two entries", two, 4, true, 2},
        {"five bytes left over", extra, 4, false, 2},
        {"a size past the end", pastEnd, 4, false, 1},
        {"a start past the end", two, two.size() + 1, false, 0},
        {"nothing after the start", two, two.size(), true, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int entries = 0;
        EXPECT_EQ (walkFlWrapperEntries (c.data.data(), c.data.size(), c.start,
                                         [&] (std::uint32_t, const std::uint8_t*, size_t) { ++entries; }),
                   c.ok);
        EXPECT_EQ (entries, c.entries);
    }

    juce::MemoryBlock processor, controller;
    // Four bytes are just the part before the first entry, so there is no state to split.
    const Bytes four (4, 0);
    EXPECT_FALSE (FlProjectReader::statesOf (four.data(), four.size(), processor, controller));
    // Entry 3 is the processor state and entry 2 the controller state. Entry 3 comes twice and the
    // later one replaces the first, so three bytes are kept; entry 9 is passed over.
    const auto states = Entries().entry (3, {1}).entry (2, {2, 2}).entry (3, {3, 3, 3}).entry (9, {9}).data();
    EXPECT_TRUE (FlProjectReader::statesOf (states.data(), states.size(), processor, controller));
    EXPECT_EQ (blockBytes (processor), (Bytes {3, 3, 3}));
    EXPECT_EQ (blockBytes (controller), (Bytes {2, 2}));
}

TEST (FlWrapper, ThePathDecidesThePluginsKind)
{
    // The plug-in's own state is again a run of entries, and goes as a whole into entry 53 of the
    // wrapper's data.
    const auto state = Entries().entry (3, {1, 2}).entry (2, {4}).data();
    // Entry 54 is the name, 55 the path, 56 the maker and 52 the class id, which std::nullopt
    // leaves out. The blanks around Comp have to be trimmed for the name check below.
    const auto wrapper = [&] (const std::string& path, std::optional<Bytes> classId = classIdBytes)
    {
        Entries entries;
        entries.text (54, " Comp ").text (55, path).text (56, "Maker");
        if (classId)
            entries.entry (52, *classId);
        return entries.entry (53, state).data();
    };
    const std::uint8_t (&raw)[16] = *reinterpret_cast<const std::uint8_t (*)[16]> (classIdBytes.data());

    // The ending in the path picks the kind in either case, and for a VST3 it may belong to a
    // folder, as in Comp.vst3/Contents. A drive letter also decides how the class id's bytes are
    // read: the flag is true with one and false for a path with slashes. A VST3 whose id is absent
    // or not 16 bytes long ends as kindUnknownPlugIn.
    const struct
    {
        const char* what;
        Bytes data;
        int kind;
        std::optional<Vst3ClassId> classId;
        const char* note;
        bool hasState;
        const char* vst2File;
    } cases[] = {
        {"a VST3 under a drive letter", wrapper ("C:\\Program Files\\Common Files\\VST3\\Comp.vst3"), kindVst3,
         classIdFromBytes (raw, true), "", true, ""},
        {"a VST3 with slashes", wrapper ("/usr/lib/vst3/Comp.vst3/Contents/x86_64-linux/Comp.so"), kindVst3,
         classIdFromBytes (raw, false), "", true, ""},
        {"no class id", wrapper ("C:\\VST3\\Comp.vst3", std::nullopt), kindUnknownPlugIn, std::nullopt,
         "a VST3 plug-in without its class id", false, ""},
        {"a class id of 15 bytes", wrapper ("C:\\VST3\\Comp.vst3", Bytes (15, 1)), kindUnknownPlugIn, std::nullopt,
         "a VST3 plug-in without its class id", false, ""},
        {"a VST2 in capitals", wrapper ("C:\\VstPlugins\\Comp.DLL"), kindVst2, std::nullopt,
         "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units", false, "Comp.DLL"},
        {"a VST2 bundle", wrapper ("/Library/Audio/Plug-Ins/VST/Comp.vst"), kindVst2, std::nullopt,
         "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units", false, "Comp.vst"},
        {"an unknown kind", wrapper ("C:\\Plugins\\Comp.lv2"), kindUnknownPlugIn, std::nullopt,
         "a plug-in of a kind HALVERIN doesn't know (Comp.lv2)", false, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto device = wrappedDevice (c.data);
        EXPECT_EQ (device.kindTag, "FlWrapper");
        EXPECT_EQ (device.name, "Comp");
        EXPECT_EQ (device.kind, c.kind);
        EXPECT_EQ (device.classId, c.classId);
        EXPECT_EQ (device.note, c.note);
        EXPECT_EQ (device.vst2File, c.vst2File);
        // Every row's data holds the same state, so an empty one here means that the reader
        // dropped it for that kind.
        EXPECT_EQ (device.processorState.getSize() > 0, c.hasState);
        if (c.hasState)
        {
            EXPECT_EQ (blockBytes (device.controllerState), (Bytes {4}));
        }
    }
}

TEST (FlWrapper, ClapAndAudioUnitPlugins)
{
    const auto clapState = Entries().entry (3, {5, 5}).data();
    const auto clap = wrappedDevice (
        Entries().text (54, "Synth").text (55, "C:\\CLAP\\Synth.clap").text (56, "Maker").entry (53, clapState).data());
    EXPECT_EQ (clap.kind, kindClap);
    EXPECT_EQ (clap.vendor, "Maker");
    EXPECT_TRUE (clap.lookUpByName);
    EXPECT_EQ (blockBytes (clap.processorState), (Bytes {5, 5}));
    EXPECT_FALSE (clap.settingsMissing);

    // A state with entry 2 but no entry 3 gives no CLAP settings. The device still reports that it
    // has states, and settingsMissing with its reason tells this apart from a plug-in that saved
    // nothing.
    const auto unreadableClap = wrappedDevice (
        Entries().text (55, "/clap/Synth.clap").entry (53, Entries().entry (2, {1}).data()).data());
    EXPECT_EQ (unreadableClap.kind, kindClap);
    EXPECT_TRUE (unreadableClap.stateEmpty);
    EXPECT_TRUE (unreadableClap.hasStates);
    EXPECT_TRUE (unreadableClap.settingsMissing);
    EXPECT_EQ (unreadableClap.settingsMissingReason,
               "HALVERIN can't read a CLAP plug-in's settings in an FL Studio project yet");

    const auto list = test::plistlibBytes ("{'data': b'abc', 'version': 3}", true);
    ASSERT_GT (list.getSize(), 0u);
    // Junk before the list and a zero after it mean the reader has to find both ends itself: the
    // processor state must equal the list byte for byte.
    auto auState = bytesOf ("junk");
    const auto listBytes = blockBytes (list);
    auState.insert (auState.end(), listBytes.begin(), listBytes.end());
    auState.push_back (0);

    // The codes as one entry of three little-endian words: the type reads in reverse byte order.
    const auto au = wrappedDevice (Entries()
                                       .text (55, "/Library/Audio/Plug-Ins/Components/Verb.component")
                                       .text (56, "Maker")
                                       .entry (60, bytesOf ("xfuaabrVrAmX"))
                                       .entry (53, auState)
                                       .data());
    EXPECT_EQ (au.kind, kindAudioUnit);
    EXPECT_EQ (au.maker, "Maker");
    EXPECT_EQ (au.vendor, "Maker");
    // Each word is turned round on its own: xfua reads aufx, abrV reads Vrba and rAmX reads XmAr.
    // With the three codes known, no look-up by name is needed.
    EXPECT_EQ (au.auType, "aufx");
    EXPECT_EQ (au.auSubType, "Vrba");
    EXPECT_EQ (au.auManufacturer, "XmAr");
    EXPECT_FALSE (au.lookUpByName);
    EXPECT_TRUE (au.hasStates);
    EXPECT_EQ (blockBytes (au.processorState), listBytes);

    // Without a codes entry the plug-in can be found by name only, and a state without a property
    // list leaves a note instead of settings.
    const auto auWithoutCodes =
        wrappedDevice (Entries().text (55, "/Components/Verb.component").entry (53, bytesOf ("no list here")).data());
    EXPECT_TRUE (auWithoutCodes.lookUpByName);
    EXPECT_EQ (auWithoutCodes.note, "its settings in the project aren't laid out as HALVERIN knows them");
}

TEST (FlWrapper, NamesAndFailedWalks)
{
    // There is no entry 54 here, so the name comes from the slot or, when that is empty too, falls
    // back to "a plug-in".
    const auto good = Entries().text (55, "C:\\VST3\\A.vst3").entry (52, classIdBytes).data();
    // The name survives the failed walk, but the VST3 path and class id that were also read don't
    // count: the kind ends as unknown.
    auto fiveOver = Entries().text (54, "Named").text (55, "C:\\VST3\\A.vst3").entry (52, classIdBytes).data();
    fiveOver.insert (fiveOver.end(), 5, 0);

    // The wrapper is recognised by its exact default name. With a blank at the end or in lower
    // case it is taken for one of FL's own effects and keeps the name as written.
    const struct
    {
        const char* what;
        Bytes data;
        const char* defaultName;
        const char* slotName;
        const char* kindTag;
        const char* name;
        int kind;
        const char* note;
    } cases[] = {
        {"the slot's name", good, "Fruity Wrapper", "My Comp", "FlWrapper", "My Comp", kindVst3, ""},
        {"no name at all", good, "Fruity Wrapper", "", "FlWrapper", "a plug-in", kindVst3, ""},
        {"five bytes after the last entry", fiveOver, "Fruity Wrapper", "", "FlWrapper", "Named", kindUnknownPlugIn,
         badLayout},
        {"no data", {}, "Fruity Wrapper", "", "FlWrapper", "a plug-in", kindUnknownPlugIn, badLayout},
        {"a blank after the wrapper's name", good, "Fruity Wrapper ", "", "FlEffect", "Fruity Wrapper ", kindDawDevice,
         ""},
        {"lower case", good, "fruity wrapper", "", "FlEffect", "fruity wrapper", kindDawDevice, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto device = wrappedDevice (c.data, c.defaultName, c.slotName);
        EXPECT_EQ (device.kindTag, c.kindTag);
        EXPECT_EQ (device.name, c.name);
        EXPECT_EQ (device.kind, c.kind);
        EXPECT_EQ (device.note, c.note);
        EXPECT_EQ (device.slot, 0);
    }
}

TEST (FlWrapper, AudioUnitCodesInBothOrders)
{
    // The codes start at offset 2, so the search can't step in whole words from the beginning. In
    // the first row xfua, " qe2" and lppa are each reversed to aufx, "2eq " and appl. Three codes
    // need 12 bytes, and the last row has 11.
    const struct
    {
        const char* what;
        std::string bytes;
        bool found;
        const char* type;
        const char* subType;
        const char* manufacturer;
    } cases[] = {
        {"little-endian words", "..xfua qe2lppa..", true, "aufx", "2eq ", "appl"},
        {"byte order", "..aumu2eq appl..", true, "aumu", "2eq ", "appl"},
        {"a type not in the list", "..aumx2eq appl..", false, "", "", ""},
        {"an unprintable subtype", std::string ("..aufx2e\x01 appl..", 16), false, "", "", ""},
        {"too short", "aufx2eq app", false, "", "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String type, subType, manufacturer;
        const auto bytes = bytesOf (c.bytes);
        EXPECT_EQ (findAuComponentCodes (bytes.data(), bytes.size(), type, subType, manufacturer), c.found);
        EXPECT_EQ (type, c.type);
        EXPECT_EQ (subType, c.subType);
        EXPECT_EQ (manufacturer, c.manufacturer);
    }
}

TEST (FlWrapper, PropertyListsInAState)
{
    // The doubled backslashes reach Python as escapes, which makes 80 data bytes of alternating
    // zeros and ones inside the list.
    const auto binary = blockBytes (test::plistlibBytes (
        "{'name': 'Verb', 'data': b'" + juce::String::repeatedString ("\\x00\\x01", 40) + "'}", true));
    auto xml = blockBytes (test::plistlibBytes ("{'name': 'Verb'}", false));
    while (!xml.empty() && xml.back() != '>') // the list ends with its closing tag
        xml.pop_back();
    ASSERT_FALSE (binary.empty());
    ASSERT_FALSE (xml.empty());

    // The fixed seed gives the same noise on every run, so a chance match can't come and go.
    juce::Random random (39);
    const auto noise = [&random] (size_t size)
    {
        Bytes bytes (size);
        for (auto& b : bytes)
            b = (std::uint8_t)random.nextInt (256);
        return bytes;
    };
    const auto joined = [] (std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    };
    auto brokenTrailer = binary;
    // A binary property list ends in a 32-byte trailer whose byte 6 is the width of its table
    // offsets. Size minus 26 is that byte, and an offset 9 bytes wide doesn't fit a 64-bit number.
    brokenTrailer[brokenTrailer.size() - 26] = 9;

    // After a broken binary list the search goes on and finds the XML one. An XML list that never
    // closes ends it instead, even with a whole binary list behind it.
    const struct
    {
        const char* what;
        Bytes state;
        std::optional<Bytes> list;
    } cases[] = {
        {"a binary list in random bytes", joined ({noise (300), binary, noise (300)}), binary},
        {"an XML list in random bytes", joined ({noise (100), xml, noise (100)}), xml},
        {"a broken trailer is skipped", joined ({brokenTrailer, noise (20), xml}), xml},
        {"an XML list without its end", joined ({noise (10), bytesOf ("<?xml version=\"1.0\"?><plist>"), binary}),
         std::nullopt},
        {"no list", noise (2000), std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The block starts with old content to show that a search without a result empties it.
        juce::MemoryBlock found ("old", 3);
        EXPECT_EQ (findPropertyList (c.state.data(), c.state.size(), found), c.list.has_value());
        EXPECT_EQ (blockBytes (found), c.list.value_or (Bytes {}));
    }
}

TEST (FlWrapper, RealPresetsPutAfterAnInsert)
{
    for (const auto& preset :
         juce::File (test::realDawFile ("fl/presets")).findChildFiles (juce::File::findFiles, false, "*.fst"))
    {
        SCOPED_TRACE (preset.getFileName());
        const auto bytes = fileBytes (preset);
        // A preset read on its own is valid but has no inserts, so no track comes out.
        const auto result = FlProjectReader::read (bytes.data(), bytes.size(), {});
        EXPECT_TRUE (result.ok) << result.error;
        EXPECT_TRUE (result.project.tracks.empty());
    }

    // The preset's own events, after an insert and before the slot event that ends the plug-in.
    const auto inAProject = [] (const char* name)
    {
        const auto bytes = fileBytes (test::realDawFile ((juce::String ("fl/presets/") + name).toRawUTF8()));
        const auto stream = Bytes (bytes.begin() + 22, bytes.end()); // the header and data marks of FL's preset
        // The slot event 98 with value 2 follows the preset's events and closes the plug-in, which
        // is why the device is expected in slot 2 of the second insert.
        const auto project = Events().insert().insert().raw (stream).value (98, 2).project();
        auto result = FlProjectReader::read (project.data(), project.size(), {ReadOptions::readEveryTrack});
        EXPECT_TRUE (result.ok);
        EXPECT_EQ (result.project.tracks.size(), 2u);
        // The at calls throw when the insert or the device is absent, so the test fails there
        // instead of reading past the end.
        return result.project.tracks.at (1).devices.at (0);
    };

    const auto vst3 = inAProject ("fruity-wrapper.fst");
    EXPECT_EQ (vst3.kind, kindVst3) << vst3.note;
    EXPECT_TRUE (vst3.classId.has_value());
    EXPECT_TRUE (vst3.hasStates);
    EXPECT_GT (vst3.processorState.getSize(), 0u);
    EXPECT_EQ (vst3.slot, 2);

    const auto vst2 = inAProject ("xfer-djmfilter.fst");
    EXPECT_EQ (vst2.kind, kindVst2);
    EXPECT_EQ (vst2.name, "DJMFilter");
    EXPECT_EQ (vst2.note, "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units");
    EXPECT_EQ (vst2.processorState.getSize(), 0u);
}
