/*
 * Checks how the plug-ins of a REAPER project become devices: who they are, judged by the line
 * that opens their block, and which saved state each one is given. The helpers build a project
 * from the inside out: vst3Parts or propertyList packs a state, framed wraps it, base64Lines turns
 * it into text, project sets it into a chain, and readText hands it to the reader. The later tests
 * call the functions that take a state apart directly, with cut data and wrong sizes. The tests
 * share only constants and helpers, so none depends on another.
 */
#include "readers/ReaperPluginStates.h"
#include "readers/ReaperProjectReader.h"

#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::MemoryBlock bytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// REAPER's frame around a plug-in's own state.
juce::MemoryBlock framed (const juce::MemoryBlock& chunk, juce::uint32 inputs = 2, juce::uint32 outputs = 2,
                          juce::uint32 magic = 0xFEED5EEF, std::optional<juce::uint32> told = {})
{
    // JUCE writes these numbers little-endian. With two inputs and two outputs the chunk starts at
    // byte 60: three ints (12), two masks (16), the output count (4), two masks (16), the size (4)
    // and eight more bytes.
    juce::MemoryOutputStream out;
    out.writeInt (0x12345678);
    out.writeInt ((int)magic);
    out.writeInt ((int)inputs);
    // Each pin gets an eight-byte mask with one bit set. The remainder keeps the shift in range
    // when a case asks for 4097 pins; pin 32 uses bit 0 again.
    for (juce::uint32 i = 0; i < inputs; ++i)
        out.writeInt64 ((juce::int64)1 << (i % 32));
    out.writeInt ((int)outputs);
    for (juce::uint32 i = 0; i < outputs; ++i)
        out.writeInt64 ((juce::int64)1 << (i % 32));
    out.writeInt ((int)told.value_or ((juce::uint32)chunk.getSize()));
    out.writeInt64 (0x100000);
    out.write (chunk.getData(), chunk.getSize());
    // Four bytes follow the chunk, so a reader that took everything up to the end instead of the
    // told size would return too much.
    out.write ("tail", 4);
    return out.getMemoryBlock();
}

// A VST3 state in REAPER's framed layout: each size is followed by four unread bytes.
juce::MemoryBlock vst3Parts (const std::string& component, const std::string& controller, bool withGaps = true)
{
    // "comp" and "ctrl" give 24 bytes with the gaps and 16 without. A size counts only its part,
    // not the gap.
    juce::MemoryOutputStream out;
    out.writeInt ((int)component.size());
    if (withGaps)
        out.writeInt (1);
    out.write (component.data(), component.size());
    out.writeInt ((int)controller.size());
    if (withGaps)
        out.writeInt (1);
    out.write (controller.data(), controller.size());
    return out.getMemoryBlock();
}

// Base64 lines of whole groups, as REAPER writes them.
std::string base64Lines (const juce::MemoryBlock& state, const std::string& indent = "      ")
{
    const auto text = juce::Base64::toBase64 (state.getData(), state.getSize()).toStdString();
    std::string lines;
    // 128 characters are 32 groups of four, or 96 bytes, so a line break never splits a group and
    // padding can stand only on the last line.
    for (size_t at = 0; at < text.size(); at += 128)
        lines += indent + text.substr (at, 128) + "\n";
    return lines;
}

// Puts the blocks into the chain of a single track. They must bring their own closing marks and
// end in a line break, because the marks added here close the chain, the track and the project.
std::string project (const std::string& fxChain, const std::string& name = "Vox")
{
    return "<REAPER_PROJECT 0.1 \"7.0\" 1\n  <TRACK {1}\n    NAME \"" + name + "\"\n    <FXCHAIN\n" + fxChain +
           "    >\n  >\n>\n";
}

ReadResult readText (const std::string& text, const ReadOptions& options = {ReadOptions::readEveryTrack})
{
    return ReaperProjectReader::read (text.data(), text.size(), options);
}

// The class in the braces of gainLine without its hyphens, so the two have to change together.
// gainLine leaves its block open: state lines may follow before the caller adds the closing mark.
const std::string gainClass = "5A3B9C1D2E4F40718293A4B5C6D7E8F9";
const std::string gainLine =
    "    <VST \"VST3: Halverin Test Gain (Quorlin)\" \"Halverin Test Gain.vst3\" 0 \"My Gain\" "
    "1234{5A3B9C1D-2E4F-4071-8293-A4B5C6D7E8F9} \"\"\n";

// The type has to stay the last entry: a case in AudioUnitPropertyLists finds its value by the
// closing dict tag right behind it.
juce::MemoryBlock propertyList (const char* type, const char* subtype, const char* manufacturer)
{
    // Packs four characters into one number, the first one highest: "aufx" is 0x61756678, or
    // 1635083896. Going through unsigned char keeps a character above 127 from spreading its sign
    // over the other bytes.
    const auto integer = [] (const char* code)
    {
        return juce::String ((juce::int64) (((juce::uint32) (unsigned char)code[0] << 24) |
                                            ((juce::uint32) (unsigned char)code[1] << 16) |
                                            ((juce::uint32) (unsigned char)code[2] << 8) | (unsigned char)code[3]));
    };
    const auto text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
        "<key>manufacturer</key><integer>" +
        integer (manufacturer) + "</integer><key>name</key><string>Untitled</string><key>subtype</key><integer>" +
        integer (subtype) + "</integer><key>type</key><integer>" + integer (type) + "</integer></dict></plist>";
    return bytes (text.toStdString());
}
} // namespace

// The blocks hold no state lines and the tracks are only listed, so what is expected here has to
// come from the opening line alone.
TEST (ReaperPlugins, IdentitiesFromTheBlockLine)
{
    const struct
    {
        const char* why;
        std::string block;
        int kind;
        const char* tag;
        const char* name;
        const char* note;
    } cases[] = {
        {"REAPER's own", "<VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1919247729<5653545265657172656165>\n>",
         kindDawDevice, "ReaPlug", "ReaEQ", ""},
        {"REAPER's own as VST3",
         "<VST \"VST3: ReaEQ (Cockos)\" reaeq.vst3 0 \"\" 1{00000000000000000000000000000001}\n>", kindDawDevice,
         "ReaPlug", "ReaEQ", ""},
        {"a VST3 without braces", "<VST \"VST3: Lost (Maker)\" lost.vst3 0 \"\" 1234\n>", kindVst3, "VST", "Lost",
         "The project gives no class for this plug-in."},
        {"a VST2", "<VST \"VSTi: Synth (Maker)\" synth.dll 0 \"\" 1397316168<56535453>\n>", kindVst2, "VST", "Synth",
         ""},
        {"an Audio Unit with two codes", "<AU \"AU: Filter (Apple)\" \"Apple: Filter\" \"\" 1635083896 1718185075\n>",
         kindAudioUnit, "AU", "Filter", "The project gives no codes for this Audio Unit."},
        {"a CLAP without id", "<CLAP \"CLAP: Thing\" \"\"\n>", kindClap, "CLAP", "Thing",
         "The project gives no id for this CLAP plug-in."},
        {"a CLAP with no name part", "<CLAP \"CLAPi: (Maker)\" org.thing\n>", kindClap, "CLAP", "(Maker)", ""},
        {"an LV2 instrument", "<LV2 \"LV2i: Piano (Maker)\"\n>", kindUnknownPlugIn, "LV2", "Piano",
         "A LV2 instrument. HALVERIN plays VST3 plug-ins and Audio Units."},
        {"a DX effect", "<DX \"DX: Echo\"\n>", kindUnknownPlugIn, "DX", "Echo",
         "A DX plug-in. HALVERIN plays VST3 plug-ins and Audio Units."},
        {"a DX without prefix", "<DX \"Echo\"\n>", kindUnknownPlugIn, "DX", "Echo",
         "A kind of plug-in HALVERIN doesn't know. HALVERIN plays VST3 plug-ins and Audio Units."},
        {"a JS effect", "<JS \"utility/volume_pan\" \"\"\n>", kindDawDevice, "ReaPlug", "volume_pan", ""},
        {"a JS effect without folder", "<JS tone \"\"\n>", kindDawDevice, "ReaPlug", "tone", ""},
        {"the stock saturation", "<JS \"distortion/SATURATION\" \"\"\n>", kindDawDevice, "ReaPlug", "Saturation", ""},
        {"the stock de-esser", "<JS Dynamics/deesser \"\"\n>", kindDawDevice, "ReaPlug", "De-esser", ""},
        {"a video effect", "<VIDEO_EFFECT \"Video processor\" \"\"\n>", kindDawDevice, "VIDEO_EFFECT",
         "Video processor", ""},
        {"a long prefix is no prefix", "<VST \"Seven77: Name (Maker)\" x.dll 0 \"\" 1\n>", kindVst2, "VST",
         "Seven77: Name", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = readText (project (c.block + "\n"), {ReadOptions::listTracks});
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (result.project.tracks[0].devices.size(), 1u);
        const auto& device = result.project.tracks[0].devices[0];
        EXPECT_EQ (device.kind, c.kind);
        EXPECT_EQ (device.kindTag, c.tag);
        EXPECT_EQ (device.name, c.name);
        EXPECT_EQ (device.note, c.note);
    }

    // Four plug-ins in one chain show the fields the table leaves out. The numbers are four packed
    // characters, so 1635085685 is 0x61756D75 and comes back as "aumu".
    const auto detailed = readText (
        project (gainLine + "    >\n    <AU \"AUi: Pro-Q 2 (FabFilter)\" \"FabFilter: Pro-Q 2\" \"Stored Q\" "
                            "1635085685 1179726448 1180787270\n    >\n"
                            "    <VST \"VSTi: Synth (Maker)\" synth.dll 0 \"Stored\" 1397248840<56535453>\n    >\n"
                            "    <CLAP \"CLAPi: Surge (Team)\" org.surge\n    >\n"),
        {ReadOptions::listTracks});
    ASSERT_TRUE (detailed.ok);
    const auto& devices = detailed.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 4u);
    ASSERT_TRUE (devices[0].classId.has_value());
    EXPECT_EQ (classIdToHex (*devices[0].classId).toUpperCase(), gainClass.c_str());
    EXPECT_EQ (devices[0].userName, "My Gain");
    // The field is filled for a VST3 as well, with the file name from the block line.
    EXPECT_EQ (devices[0].vst2File, "Halverin Test Gain.vst3");
    EXPECT_EQ (devices[1].auType, "aumu");
    EXPECT_EQ (devices[1].auSubType, "FQ2p");
    EXPECT_EQ (devices[1].auManufacturer, "FabF");
    EXPECT_EQ (devices[1].maker, "FabFilter");
    EXPECT_EQ (devices[1].userName, "Stored Q");
    EXPECT_EQ (devices[2].vst2UniqueId, "SHSH");
    EXPECT_EQ (devices[3].clapId, "org.surge");
    EXPECT_EQ (devices[3].vendor, "Team");
    EXPECT_EQ (detailed.project.tracks[0].kind, "InstrumentTrack");
    // The gain is an effect ahead of the "AUi" block, the first instrument of the chain, and gets
    // its role from that place.
    EXPECT_EQ (devices[0].role, roleBeforeInstrument);
    EXPECT_EQ (devices[1].role, roleInstrument);
}

// A last group is dropped only when it reads as a channel layout, and the group before it, if
// there is one, becomes the vendor. "(2->6ch)" goes, "(Live)" stays and is the vendor, and
// "some_fx (6ch)" is left with none.
TEST (ReaperPlugins, ChannelGroupsAfterTheVendorAreSetAside)
{
    // Display texts of real projects; the channel layout REAPER appends is neither name nor vendor.
    const struct
    {
        const char* text;
        const char* name;
        const char* vendor;
    } cases[] = {
        {"VST3i: Kontakt (Native Instruments) (64 out)", "Kontakt", "Native Instruments"},
        {"VSTi: Absynth 5 (x86) (Native Instruments GmbH) (2->6ch)", "Absynth 5 (x86)", "Native Instruments GmbH"},
        {"VSTi: Reaktor 6 (Native Instruments GmbH) (2->16ch)", "Reaktor 6", "Native Instruments GmbH"},
        {"VST3i: some_synth (CabbageAudio) (16ch)", "some_synth", "CabbageAudio"},
        {"VST: some_fx (CabbageAudio) (6ch)", "some_fx", "CabbageAudio"},
        {"VST: Mixer (Maker) (8 in 8 out)", "Mixer", "Maker"},
        {"VST: some_fx (6ch)", "some_fx", ""},
        {"VSTi: Absynth 5 (x86)", "Absynth 5", "x86"},
        {"VST: Band (Maker) (Live)", "Band (Maker)", "Live"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The vendor is kept on CLAP devices; the split of the display text is the same for every block.
        const auto asClap =
            readText (project ("<CLAP \"" + std::string (c.text) + "\" org.thing\n>\n"), {ReadOptions::listTracks});
        ASSERT_TRUE (asClap.ok) << asClap.error;
        EXPECT_EQ (asClap.project.tracks[0].devices[0].name, c.name);
        EXPECT_EQ (asClap.project.tracks[0].devices[0].vendor, c.vendor);

        const auto asVst = readText (project ("<VST \"" + std::string (c.text) + "\" x.dll 0 \"\" 1<56535453>\n>\n"),
                                     {ReadOptions::listTracks});
        ASSERT_TRUE (asVst.ok) << asVst.error;
        EXPECT_EQ (asVst.project.tracks[0].devices[0].name, c.name);
        EXPECT_NE (asVst.project.tracks[0].devices[0].kindTag, "ReaPlug");
    }

    // The group "(2ch)" behind the vendor must not hide that the plug-in is REAPER's own.
    const auto own = readText (
        project ("<VST \"VST: ReaEQ (Cockos) (2ch)\" reaeq.dll 0 \"\" 1919247729<5653545265657172656165>\n>\n"),
        {ReadOptions::listTracks});
    ASSERT_TRUE (own.ok) << own.error;
    EXPECT_EQ (own.project.tracks[0].devices[0].kindTag, "ReaPlug");
    EXPECT_EQ (own.project.tracks[0].devices[0].name, "ReaEQ");
}

// The first track holds one plug-in for each way a state can turn out, in the order of the
// expected table, so a block added to the text needs a row at the same place. The second track is
// only listed.
TEST (ReaperPlugins, StatesForTheTracksReadInFull)
{
    const auto state = framed (vst3Parts ("component", "controller"));
    const auto unsplit = framed (bytes ("no layout at all"));
    const auto text = "<REAPER_PROJECT 0.1\n"
                      "  <TRACK {1}\n    NAME Asked\n    <FXCHAIN\n" +
                      gainLine + base64Lines (state) + "    >\n" + gainLine + base64Lines (unsplit) + "    >\n" +
                      gainLine + base64Lines (unsplit) + "    >\n" + gainLine + "      not*base64\n" +
                      base64Lines (state) + "    >\n" + gainLine + "      QUJD\n    >\n" + gainLine +
                      "      QUJ\n    >\n" +
                      "    <AU \"AU: Q (FabFilter)\" \"FabFilter: Q\" \"\" 1635083896 1179726448 1180787270\n" +
                      base64Lines (framed (propertyList ("aufx", "FQ2p", "FabF"))) + "    >\n" +
                      "    <AU \"AU: Q (FabFilter)\" \"FabFilter: Q\" \"\" 1635083896 1179726448 1180787270\n" +
                      base64Lines (propertyList ("aufx", "XXXX", "FabF")) + "    >\n" +
                      "    <AU \"AU: Q (FabFilter)\" \"FabFilter: Q\" \"\" 1635083896 1179726448 1180787270\n" +
                      base64Lines (bytes ("nothing of a list")) + "    >\n" +
                      "    <CLAP \"CLAP: Surge (Team)\" org.surge\n      <STATE\n        Zg==\n        Zm8=\n        "
                      "Zm9v\n        Zm9vYg==\n"
                      "        Zm9vYmE=\n        Zm9vYmFy\n      >\n      IGNORED=\n    >\n"
                      "    <CLAP \"CLAP: Surge (Team)\" org.surge\n    >\n"
                      "    >\n  >\n  <TRACK {2}\n    NAME Listed\n    <FXCHAIN\n" +
                      gainLine + base64Lines (state) + "    >\n" + gainLine + "      QUJ\n    >\n    >\n  >\n>\n";

    ReadOptions options;
    // Matches the track named "Asked": blanks around the name and the case of its letters don't
    // count.
    options.trackName = " asked ";
    const auto result = readText (text, options);
    ASSERT_TRUE (result.ok) << result.error;

    const struct
    {
        // A null pointer stands for the whole property list, which the loop builds.
        const char* processor;
        const char* controller;
        // Compared with hasStates. It is true for the last row too: a CLAP plug-in without state
        // lines counts as read, whereas a VST3 whose bytes hold no frame doesn't.
        bool detailsRead;
        const char* note;
    } expected[] = {
        {"component", "controller", true, ""},
        {"no layout at all", "", true, ""},
        {"no layout at all", "", true, ""},
        {"", "", false, "The project's settings for this plug-in can't be read."},
        {"", "", false, "The project holds no settings HALVERIN can read for this plug-in."},
        {"", "", false, "The project's settings for this plug-in can't be read."},
        {nullptr, "", true, ""},
        {"", "", false, "The project's settings for this plug-in belong to another one."},
        {"", "", false, "The project holds no settings HALVERIN can read for this plug-in."},
        {"ffofoofoobfoobafoobar", "", true, ""},
        {"", "", true, ""},
    };

    // "QUJD" decodes to three bytes, too few for a frame, while "QUJ" is no full group and can't
    // be decoded, hence the two different notes. One bad line spoils the block even with good
    // lines below it.
    const auto& asked = result.project.tracks[0].devices;
    ASSERT_EQ (asked.size(), std::size (expected));

    // The CLAP lines each carry their own padding and are decoded one by one, then joined: "Zg=="
    // is "f", "Zm8=" is "fo", and so on up to "foobar". The line behind the STATE block adds
    // nothing.
    for (size_t i = 0; i < asked.size(); ++i)
    {
        SCOPED_TRACE (i);
        // An Audio Unit is given the property list alone, with the frame removed. A list without a
        // frame is found too: the row after it is refused for its other subtype, not as
        // unreadable.
        const auto processor =
            expected[i].processor != nullptr ? bytes (expected[i].processor) : propertyList ("aufx", "FQ2p", "FabF");
        EXPECT_EQ (asked[i].processorState, processor);
        EXPECT_EQ (asked[i].controllerState, bytes (expected[i].controller));
        EXPECT_EQ (asked[i].hasStates, expected[i].detailsRead);
        EXPECT_EQ (asked[i].note, expected[i].note);
    }

    EXPECT_TRUE (asked[10].stateEmpty) << "a CLAP plug-in without state lines";
    EXPECT_EQ (
        result.project.notes,
        juce::StringArray ("A VST3 plug-in's settings didn't split into its two parts, so all of them were given "
                           "to the plug-in as its main settings."))
        << "the note is given once";

    // One of these has the same broken line that gave a note on the first track, so an empty note
    // shows that listing passes over the state.
    for (const auto& device : result.project.tracks[1].devices)
    {
        EXPECT_TRUE (device.processorState.isEmpty());
        EXPECT_FALSE (device.hasStates);
        EXPECT_TRUE (device.note.isEmpty()) << "a listed track gets no state notes: " << device.note;
    }
}

// The lines come from a separate encoder, wrapped at 76 characters and without indent, unlike
// those of base64Lines. The test needs the program at /usr/bin/base64.
TEST (ReaperPlugins, StateLinesFromCoreutilsBase64)
{
    // The digits of 0 to 2999 in a row, 10 + 180 + 2700 + 8000 = 10890 bytes. They don't repeat
    // from line to line, so a lost or swapped line changes the result.
    juce::MemoryBlock state;
    for (int i = 0; i < 3000; ++i)
        state.append (juce::String (i).toRawUTF8(), (size_t)juce::String (i).length());

    const auto chunk = framed (vst3Parts (state.toString().toStdString(), "ctl", false));
    juce::TemporaryFile file;
    ASSERT_TRUE (file.getFile().replaceWithData (chunk.getData(), chunk.getSize()));
    const auto [code, lines] =
        test::runToEnd (juce::File ("/usr/bin/base64"), {"-w", "76", file.getFile().getFullPathName()}, {});
    ASSERT_EQ (code, 0);
    // Makes sure the output was wrapped at all: 10965 framed bytes become 14620 characters, or 193
    // lines.
    ASSERT_GT (juce::StringArray::fromLines (lines.trim()).size(), 10);

    const auto result = readText (project (gainLine + lines.toStdString() + "    >\n"));
    ASSERT_TRUE (result.ok);
    const auto& device = result.project.tracks[0].devices[0];
    EXPECT_EQ (device.processorState, state) << "the plain layout";
    EXPECT_EQ (device.controllerState, bytes ("ctl"));
}

// A container comes first and its contents follow it in the same flat list, so the nesting
// survives only in rackDepth and rackPath. BYPASS stands before the plug-in it is about, WET
// behind it.
TEST (ReaperPlugins, ContainersAreFlattenedBehindTheContainer)
{
    const auto text = project ("    <CONTAINER Container \"Wet Chain\"\n      CONTAINER_CFG 2 2 2 0\n"
                               "      BYPASS 1 0\n      <JS inner \"\"\n      >\n"
                               "      <CONTAINER Container \"\"\n        <JS deeper \"\"\n        >\n      >\n"
                               "    >\n    WET 0.5\n    <JS after \"\"\n    >\n");
    const auto result = readText (text, {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;

    const auto& devices = result.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 5u);
    EXPECT_EQ (devices[0].kind, kindRack);
    EXPECT_EQ (devices[0].name, "Wet Chain");
    EXPECT_EQ (devices[0].chainCount, 1);
    // WET 0.5 stands behind the outer container's closing mark, so it belongs to that container
    // and not to "deeper", the device read last.
    EXPECT_EQ (devices[0].wetShare, std::optional<double> (0.5));
    EXPECT_EQ (devices[1].name, "inner");
    EXPECT_EQ (devices[1].rackDepth, 1);
    EXPECT_EQ (devices[1].rackPath, juce::StringArray ("Wet Chain"));
    EXPECT_EQ (devices[1].bypassedInDaw, std::optional<bool> (true));
    // With an empty name of its own, the container is called by the first word of its line, and
    // the path of its contents uses the same word.
    EXPECT_EQ (devices[2].name, "Container");
    EXPECT_EQ (devices[3].rackDepth, 2);
    EXPECT_EQ (devices[3].rackPath, (juce::StringArray{"Wet Chain", "Container"}));
    EXPECT_EQ (devices[4].rackDepth, 0);
    EXPECT_FALSE (devices[4].wetShare.has_value());
}

TEST (ReaperPlugins, ChunkFramesAndVst3Layouts)
{
    const auto inner = bytes ("the plug-in's own");
    const struct
    {
        const char* why;
        juce::MemoryBlock data;
        bool found;
    } frames[] = {
        {"a frame", framed (inner), true},
        {"the other magic", framed (inner, 1, 1, 0xFEED5EEE), true},
        {"no pins", framed (inner, 0, 0), true},
        {"a wrong magic", framed (inner, 2, 2, 0xFEED5EED), false},
        {"4097 input pins", framed (inner, 4097, 0), false},
        {"a size near 2^32", framed (inner, 2, 2, 0xFEED5EEF, 0xFFFFFFF0u), false},
        {"a size one past the end", framed (inner, 2, 2, 0xFEED5EEF, (juce::uint32)inner.getSize() + 5), false},
        {"11 bytes", juce::MemoryBlock (11, true), false},
    };

    // The 4097 pins are there with their masks, so the count itself is refused. The default frame
    // has 81 bytes and its chunk starts at 60: a size of 22 would end at 82, one too far, and
    // 0xFFFFFFF0 added in 32 bits would wrap to 44 and seem to fit.
    for (const auto& f : frames)
    {
        SCOPED_TRACE (f.why);
        juce::MemoryBlock chunk;
        EXPECT_EQ (reaperChunkOf (f.data.getData(), f.data.getSize(), chunk), f.found);
        EXPECT_EQ (chunk, f.found ? inner : juce::MemoryBlock());
    }

    // A frame cut anywhere inside its fields never reads past the cut.
    const auto whole = framed (inner);
    // The last four bytes are the tail behind the chunk. A cut at 77 would leave the chunk
    // complete, so the loop ends at 76.
    for (size_t cut = 0; cut < whole.getSize() - 4; ++cut)
    {
        juce::MemoryBlock part (whole.getData(), cut), chunk;
        EXPECT_FALSE (reaperChunkOf (part.getData(), part.getSize(), chunk)) << cut;
    }

    const struct
    {
        const char* why;
        juce::MemoryBlock blob;
        bool split;
        // A null pointer stands for the whole blob: a state that doesn't split is handed over
        // entire as the component.
        const char* component;
        const char* controller;
    } layouts[] = {
        {"7 bytes", bytes ("1234567"), false, "1234567", ""},
        {"framed", vst3Parts ("comp", "ctrl"), true, "comp", "ctrl"},
        {"plain", vst3Parts ("comp", "ctrl", false), true, "comp", "ctrl"},
        {"framed, empty controller", vst3Parts ("comp", ""), true, "comp", ""},
        {"sizes that don't fill it",
         []
         {
             auto b = vst3Parts ("comp", "ctrl");
             b.append ("x", 1);
             return b;
         }(),
         false, nullptr, ""},
        {"a size near 2^32",
         []
         {
             auto b = vst3Parts ("comp", "ctrl");
             // Byte 3 is the highest of the little-endian size, so 4 becomes 0xFF000004, far
             // beyond the 24 bytes there are.
             static_cast<std::uint8_t*> (b.getData())[3] = 0xFF;
             return b;
         }(),
         false, nullptr, ""},
    };

    for (const auto& l : layouts)
    {
        SCOPED_TRACE (l.why);
        // Both start with a byte in them, so the comparisons also show that old contents are
        // replaced, on failure too.
        juce::MemoryBlock component ("x", 1), controller ("y", 1);
        EXPECT_EQ (splitVst3StateBlob (l.blob, component, controller), l.split);
        EXPECT_EQ (component, l.component != nullptr ? bytes (l.component) : l.blob);
        EXPECT_EQ (controller, bytes (l.controller));
    }
}

TEST (ReaperPlugins, AudioUnitPropertyLists)
{
    const auto xml = propertyList ("aufx", "FQ2p", "FabF");
    auto withPrefix = bytes ("junk");
    withPrefix.append (xml.getData(), xml.getSize());
    withPrefix.append ("after", 5);

    juce::MemoryBlock binary;
    // The four bytes ahead of a binary list hold its length: 8 for "bplist00" and 12 behind it.
    // The list starts at byte 6, after "xx" and the length, and the ten bytes that follow it stay
    // out.
    const juce::uint32 length = 20;
    binary.append ("xx", 2);
    binary.append (&length, 4);
    binary.append ("bplist00", 8);
    binary.append ("123456789012", 12);
    binary.append ("more bytes", 10);

    const struct
    {
        const char* why;
        juce::MemoryBlock data;
        bool found;
        juce::MemoryBlock list;
    } cases[] = {
        {"XML inside other bytes", withPrefix, true, xml},
        {"a binary list with its length", binary, true,
         juce::MemoryBlock (static_cast<const char*> (binary.getData()) + 6, 20)},
        {"a binary list at the start runs to the end", bytes ("bplist00abc"), true, bytes ("bplist00abc")},
        {"a plist without declaration", bytes ("..<plist><dict/></plist>.."), true, bytes ("<plist><dict/></plist>")},
        {"no end", bytes ("<?xml version=\"1.0\"?><plist>"), false, {}},
        {"nothing", bytes ("abc"), false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        juce::MemoryBlock list;
        EXPECT_EQ (reaperAuPropertyList (c.data.getData(), c.data.getSize(), list), c.found);
        EXPECT_EQ (list, c.list);
    }

    juce::String type, subtype, manufacturer;
    EXPECT_TRUE (auCodesOfPropertyList (xml, type, subtype, manufacturer));
    EXPECT_EQ (type + subtype + manufacturer, "aufxFQ2pFabF");
    EXPECT_FALSE (auCodesOfPropertyList (bytes ("<plist><dict><key>type</key><integer>1</integer></dict></plist>"),
                                         type, subtype, manufacturer));
    EXPECT_FALSE (auCodesOfPropertyList (
        bytes ("<!DOCTYPE p [<!ENTITY t "
               "\"1635083896\">]><plist><dict><key>type</key><integer>&t;</integer></dict></plist>"),
        type, subtype, manufacturer))
        << "entities are refused, not expanded";

    // The list's tags are case-sensitive: an element spelt otherwise is none of its own.
    const auto text = xml.toString();
    // A second list with other codes. If the reader took the misspelt Dict for the real one, these
    // would come back instead of aufx, FQ2p and FabF.
    const auto planted = propertyList ("aumu", "Bad1", "Fake").toString();
    const auto inner =
        planted.fromFirstOccurrenceOf ("<dict>", false, false).upToLastOccurrenceOf ("</dict>", false, false);
    const struct
    {
        const char* why;
        juce::String list;
        bool read;
    } spelt[] = {
        {"a Dict before the dict", text.replace ("<dict>", "<Dict>" + inner + "</Dict><dict>"), true},
        {"a PList root", text.replace ("<plist ", "<PList ").replace ("</plist>", "</PList>"), false},
        {"a Key", text.replace ("<key>type</key>", "<Key>type</Key>"), false},
        {"an Integer",
         text.replace ("</integer></dict>", "</Integer></dict>")
             .replace ("<key>type</key><integer>", "<key>type</key><Integer>"),
         false},
    };
    // Opening and closing tags are changed as a pair, so the lists stay well-formed and the
    // spelling alone decides.
    for (const auto& c : spelt)
    {
        SCOPED_TRACE (c.why);
        // Clears the codes read before; they equal the expected ones and would hide a call that
        // sets nothing.
        type = subtype = manufacturer = {};
        EXPECT_EQ (auCodesOfPropertyList (bytes (c.list.toStdString()), type, subtype, manufacturer), c.read);
        if (c.read)
        {
            EXPECT_EQ (type + subtype + manufacturer, "aufxFQ2pFabF");
        }
    }
}
