/*
 * Turns made-up Bitwig Studio projects into bytes and checks the tracks, mixer values, devices and
 * plug-in states the reader gets from them. Tests describe tracks as TrackSpec values, which the
 * builder turns into nodes and then into a project in memory; readBytes hands that to
 * BitwigProjectReader. VST3 states come from sdkPreset or handPreset and are packed by pythonZip
 * under plugin-states/ names, whose last part must equal the state id given to the device. The
 * ReadOptions decide whether a track's states are read at all, so a test of states has to ask for
 * more than the default listing. Tests assert result.ok before they index the tracks, since a
 * failed read need not have any.
 */
#include "hosting/ByteStream.h"
#include "readers/BitwigProjectReader.h"
#include "readers/ReadProjectFile.h"
#include "readers/VstPresetReader.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <public.sdk/source/vst/vstpresetfile.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::bitwig;

namespace
{
// Thirty-two hex digits, the text form of the class id sdkPreset builds from four 32-bit numbers.
// The two have to change together, and handPreset relies on the length because it writes exactly
// 32 characters.
const juce::String gainClass = "0123456789ABCDEF0123456789ABCDEF";
// Compared with a device's note as a whole, so a change of wording in the reader has to be made
// here too.
const juce::String notLaidOut = "its settings in the project aren't laid out as HALVERIN knows them";
const juce::String tooLarge = "its settings in the project are too large for HALVERIN to read";

// Without options the tracks are merely listed: devices are identified, but their hasStates stays
// false even when the project names a state for them.
ReadResult readBytes (const juce::MemoryBlock& file, ReadOptions options = {ReadOptions::listTracks})
{
    return BitwigProjectReader::read (file.getData(), file.getSize(), options);
}

ReadOptions everyTrack()
{
    return {ReadOptions::readEveryTrack};
}

// The size comes from the string, so no terminating zero ends up in the block and comparisons with
// a state read back are exact.
juce::MemoryBlock bytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// A preset as the VST3 SDK's own writer makes it.
juce::MemoryBlock sdkPreset (const std::string& processor, const std::string& controller)
{
    // The four numbers read back as the text in gainClass, which PresetRulesOfTheProject checks.
    const Steinberg::FUID classId (0x01234567u, 0x89ABCDEFu, 0x01234567u, 0x89ABCDEFu);
    ByteStreamReference file (new ByteStream());
    ByteStreamReference component (new ByteStream (bytes (processor)));
    ByteStreamReference control (new ByteStream (bytes (controller)));
    // An empty controller text passes a null stream, which gives a preset without a controller
    // part; the reader then reports an empty controllerState. The 11 is the length of the meta
    // text without its terminating zero.
    const bool saved = Steinberg::Vst::PresetFile::savePreset (
        file.get(), classId, component.get(), controller.empty() ? nullptr : control.get(), "<MetaInfo/>", 11);
    // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions return without a value
    // and so don't compile in a function that returns one.
    EXPECT_TRUE (saved);
    return file->contents();
}

// A preset written by hand, for the layouts the SDK never writes.
juce::MemoryBlock handPreset (const std::vector<std::tuple<const char*, juce::int64, juce::int64>>& entries,
                              size_t payload, char fill = 'p')
{
    // The layout is a 48-byte header (4 mark, 4 version, 32 class id, 8 list offset), the payload,
    // then a list of 8 bytes plus 20 for each entry. A payload of 4 with one entry makes 48 + 4 +
    // 8 + 20 = 80 bytes. The offsets and sizes of the entries are written unchecked, so that a
    // test can point them outside the file.
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write (gainClass.toRawUTF8(), 32);
    // The list starts right after the payload, so its offset is the header's 48 bytes plus the
    // payload: 52 for a payload of 4.
    out.writeInt64 ((juce::int64) (48 + payload));
    out.writeRepeatedByte ((juce::uint8)fill, payload);
    out.write ("List", 4);
    out.writeInt ((int)entries.size());
    for (const auto& [id, offset, size] : entries)
    {
        // Takes four characters without looking for the end of the text, so an id must have at
        // least four.
        out.write (id, 4);
        out.writeInt64 (offset);
        out.writeInt64 (size);
    }
    return out.getMemoryBlock();
}

// Gives a default device when there is no track or no device, so that an expectation fails with a
// message instead of indexing an empty vector. The returned reference points into the result,
// which has to outlive it; the fallback is static for the same reason.
const ChainDevice& firstDevice (const ReadResult& result)
{
    static const ChainDevice none;
    return result.project.tracks.empty() || result.project.tracks[0].devices.empty()
               ? none
               : result.project.tracks[0].devices[0];
}
} // namespace

// Effect tracks come after the other tracks of their own level: the nested one closes its group,
// the top ones close the project. Those at the top are numbered from 0 as send targets, while the
// nested one keeps -1.
TEST (BitwigReader, EffectTracksFollowTheirGroupAndNumberTheChannels)
{
    TrackSpec a;
    a.name = "A";
    // The three sends cover a target inside a group, full level and a low level. A send level v
    // becomes 60 * log10 (v) dB, so 1.0 gives 0 dB and 0.001 gives -180 dB.
    a.sends = {{"nested", 0.5}, {"top1", 1.0}, {"top2", 0.001}};
    TrackSpec b;
    b.name = "B";
    b.instrument = true;
    TrackSpec nested;
    nested.label = "nested";
    TrackSpec group;
    group.group = true;
    group.name = "G";
    group.tracks = {trackNode (a), trackNode (b)};
    group.effects = {trackNode (nested)};
    TrackSpec c;
    TrackSpec top1, top2;
    top1.label = "top1";
    top2.label = "top2";

    ProjectParts parts;
    Node main (2);
    // The reference leads to no track, and it must neither add one nor use up an index: the
    // unnamed track after the group is still the fifth, hence "Audio 5".
    main.items (1246, {inlineItem (trackNode (group)), referenceItem ("nowhere"), inlineItem (trackNode (c))});
    main.list (1247, {trackNode (top1), trackNode (top2)});
    parts.root.emplace (1);
    parts.root->object (1245, main);
    const auto file = projectFile (parts);

    const auto result = readBytes (file);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.project.savedBy, "Bitwig Studio 5.2.7");

    // Rows stand in reading order, and the row number is also the track's index and dawId. A
    // parent of "0" therefore means the group in the first row, and "-1" means no parent.
    const struct
    {
        const char* name;
        const char* kind;
        const char* parent;
        int channel;
    } expected[] = {
        {"G", "GroupChannel", "-1", -1}, {"A", "AudioTrack", "0", -1},        {"B", "InstrumentTrack", "0", -1},
        {"FX 0", "FxChannel", "0", -1},  {"Audio 5", "AudioTrack", "-1", -1}, {"FX 1", "FxChannel", "-1", 0},
        {"FX 2", "FxChannel", "-1", 1},
    };

    // Fatal, because the loop below indexes the tracks by the rows of the table.
    ASSERT_EQ (result.project.tracks.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& track = result.project.tracks[i];
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (track.index, (int)i);
        EXPECT_EQ (track.dawId, juce::String ((int)i));
        EXPECT_EQ (track.name, expected[i].name);
        EXPECT_EQ (track.kind, expected[i].kind);
        EXPECT_EQ (track.parentId, expected[i].parent);
        EXPECT_EQ (track.sendTargetId, expected[i].channel);
        EXPECT_FALSE (track.readInFull);
    }

    // The send to the nested effect track is dropped; the others point at the channels.
    const auto& sends = result.project.tracks[1].sends;
    ASSERT_EQ (sends.size(), 2u);
    EXPECT_EQ (sends[0].targetId, 0);
    EXPECT_NEAR (sends[0].levelDb, 0.0, 1e-9);
    EXPECT_EQ (sends[1].targetId, 1);
    EXPECT_NEAR (sends[1].levelDb, -180.0, 1e-9);
    EXPECT_TRUE (sends[0].isOn);
    EXPECT_FALSE (sends[0].preFader.has_value());
    // A name stored in the project is kept in otherName as well, whereas a made-up one such as
    // "Audio 5" leaves it empty.
    EXPECT_EQ (result.project.tracks[2].otherName, "B");
    EXPECT_EQ (result.project.tracks[4].otherName, "");
}

// Volume and send share the 60 * log10 (v) curve with a floor of -200 dB, but differ for values
// that aren't finite: the volume is then left unset, while the send falls to the floor. Pan is
// limited to -1 to 1 and left unset when it isn't finite.
TEST (BitwigReader, MixerValuesAreTakenOnlyWhenTheyAreNumbers)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Worked rows: a volume of 0.5 gives 60 * log10 (0.5) = -18.0618 dB; 1.0e-5 would give -300
    // and is held at -200, as is a send of 0.0001, which would give -240. Zero and negative levels
    // have no logarithm and go to the floor too.
    const struct
    {
        double volume, pan, send;
        std::optional<double> volumeDb, panOut;
        double sendDb;
    } cases[] = {
        {1.0, 0.25, 0.001, 0.0, 0.25, -180.0},
        {0.5, 1.7, 0.0001, -18.0618, 1.0, -200.0},
        {0.0, -3.0, 0.0, -200.0, -1.0, -200.0},
        {-1.0, 0.0, -0.5, -200.0, 0.0, -200.0},
        {inf, nan, inf, std::nullopt, std::nullopt, -200.0},
        {nan, -inf, nan, std::nullopt, std::nullopt, -200.0},
        {1.0e-5, 0.0, 1.0, -200.0, 0.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.volume) + " " + juce::String (c.pan) + " " + juce::String (c.send));
        TrackSpec track;
        track.name = "T";
        track.volume = c.volume;
        track.pan = c.pan;
        track.muted = true;
        track.armed = true;
        track.sends = {{"fx", c.send}};
        TrackSpec fx;
        fx.label = "fx";
        const auto result = readBytes (projectOf ({trackNode (track)}, {trackNode (fx)}));
        ASSERT_TRUE (result.ok) << result.error;
        const auto& t = result.project.tracks[0];
        // Both sides must agree on having a value before the volume is dereferenced below; a
        // mismatch ends the test here.
        ASSERT_EQ (t.volumeDb.has_value(), c.volumeDb.has_value());
        if (c.volumeDb)
        {
            // The wider tolerance is for the expected -18.0618, which is rounded to four decimals.
            EXPECT_NEAR (*t.volumeDb, *c.volumeDb, 1e-3);
        }
        // Compares the optionals themselves, so an unset pan matches an unset expectation and a
        // pan of 1.7 has to come back as exactly 1.0.
        EXPECT_EQ (t.pan, c.panOut);
        EXPECT_EQ (t.muted, std::optional<bool> (true));
        EXPECT_EQ (t.armed, std::optional<bool> (true));
        ASSERT_EQ (t.sends.size(), 1u);
        EXPECT_NEAR (t.sends[0].levelDb, c.sendDb, 1e-9);
    }

    // Without a channel nothing of the mix is told.
    const auto bare = readBytes (projectOf ({Node (112)}));
    ASSERT_TRUE (bare.ok) << bare.error;
    EXPECT_FALSE (bare.project.tracks[0].volumeDb.has_value());
    EXPECT_FALSE (bare.project.tracks[0].muted.has_value());
    EXPECT_EQ (bare.project.tracks[0].name, "Audio 1");
}

// A VST2 plug-in is recognised by a "vst:" or "vst2:" prefix in any of the letter cases tried
// here. The colon and the digit matter: "vst3:" and "vstplugins" begin with the same letters and
// leave the device a Bitwig one.
TEST (BitwigReader, Vst2IdTextsOfEachVersion)
{
    const struct
    {
        const char* text;
        int kind;
    } cases[] = {
        {"vst:1449296963:0", kindVst2}, // Bitwig Studio 2
        {"VST:1282368363:1", kindVst2}, {"vst2:1449296963", kindVst2},   {"vst3:ABCDEF", kindDawDevice},
        {"vstplugins", kindDawDevice},  {"clap:com.vendor.x", kindClap},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TrackSpec spec;
        spec.name = "Keys";
        // The text is the sole clue to the format, as the device has neither a module path nor a
        // state id.
        spec.devices = {bitwigDevice ("Synth").text (500, c.text)};
        const auto result = readBytes (projectOf ({trackNode (spec)}));
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (result.project.tracks[0].devices.size(), 1u);
        const auto& device = result.project.tracks[0].devices[0];
        EXPECT_EQ (device.kind, c.kind);
        // The tag tells plug-ins from Bitwig's own devices and doesn't name the format, so CLAP
        // and VST2 share one.
        EXPECT_EQ (device.kindTag, c.kind == kindDawDevice ? "BitwigDevice" : "BitwigPlugin");
        if (c.kind == kindVst2)
        {
            EXPECT_EQ (device.note, "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units");
        }
    }
}

// Any one of the clues is enough to make the device a VST2 plug-in: the module path, the id text
// or a state id ending in .fxb or .fxp. Look-alikes that must stay Bitwig devices follow in the
// same chain, and both ways of reading have to agree.
TEST (BitwigReader, Vst2PluginsOfBitwigStudio2AsItLaysThemOut)
{
    // Bitwig Studio 2.x keeps none of its VST2 plug-in's texts on the device itself: the module's
    // path lies in an object of a list, the "vst:<id>:<n>" text inside the preset the device
    // embeds as a byte array, and the state id names a bank in the plug-in states.
    const Vst2DeviceSpec whole{"Synth1", "C:\\Program Files\\VSTPlugins\\Synth1 VST.dll", "vst:1449296963:0",
                               "9f3c1e0a2b7d4c6e.fxb"};
    // Makes a device that keeps the name and a single clue, with the others empty, so that each
    // way of recognising the plug-in is tested without help from the rest. The "program" variant
    // carries an upper-case extension, which has to count as well.
    const auto only = [&whole] (const char* part)
    {
        Vst2DeviceSpec spec;
        spec.name = whole.name;
        const juce::String which (part);
        spec.modulePath = which == "path" ? whole.modulePath : juce::String();
        spec.idText = which == "id" ? whole.idText : juce::String();
        spec.stateId = which == "bank" ? whole.stateId : which == "program" ? "a1.FXP" : juce::String();
        return spec;
    };

    // A preset-like array that is not a preset, and texts in lists that name no plug-in.
    StreamBytes idBytes;
    // The right text inside a byte array that isn't a project file: the array must be parsed as a
    // preset, not searched for the text.
    idBytes.text ("vst:1449296963:0");
    auto notAPreset = bitwigDevice ("EQ-5");
    notAPreset.bytes (5390, idBytes.block());
    // The id text lies in a preset that is itself inside an embedded preset. One level of
    // embedding is followed, the second is not, so this device stays a Bitwig one.
    auto presetInPreset = bitwigDevice ("Chain");
    presetInPreset.bytes (
        5390, projectFileOfRoot (
                  Node (305).bytes (5390, projectFileOfRoot (Node (306).text (5382, "vst:1:0"), "2.3.5")), "2.3.5"));

    TrackSpec spec;
    spec.name = "Keys";
    spec.instrument = true;
    spec.devices = {
        bitwig2Vst2Device (whole),
        bitwig2Vst2Device (only ("path")),
        bitwig2Vst2Device (only ("id")),
        bitwig2Vst2Device (only ("bank")),
        bitwig2Vst2Device (only ("program")),
        notAPreset,
        presetInPreset,
        bitwigDevice ("Polysynth")
            .list (5370, {Node (303).text (5373, "Init"), Node (303).text (5373, "Bass.bwpreset")}),
        bitwigDevice ("Sampler").text (3045, "sampler.state"),
    };

    // The bank is where Bitwig Studio keeps it; a VST2 plug-in's state is never read.
    StreamBytes bank; // an opaque chunk bank: magic, size, kind, version, plug-in id, its version, programs
    bank.raw ("CcnK", 4).u32 (160).raw ("FBCh", 4).u32 (1).u32 (1449296963).u32 (1).u32 (1);
    bank.raw (juce::MemoryBlock (128 + 4, true));
    const auto file =
        projectOf ({trackNode (spec)}, {}, pythonZip ({{"plugin-states/" + whole.stateId, bank.block()}}));

    // Listing and full reading must give the same devices. In the second pass the bank named by
    // the first device is present in the archive and still must not set hasStates.
    for (const auto& options : {ReadOptions{ReadOptions::listTracks}, everyTrack()})
    {
        const auto result = readBytes (file, options);
        ASSERT_TRUE (result.ok) << result.error;
        const auto& devices = result.project.tracks[0].devices;
        ASSERT_EQ (devices.size(), spec.devices.size());

        for (size_t i = 0; i < devices.size(); ++i)
        {
            // The first five devices are the VST2 variants and the rest the look-alikes, so a
            // device added to the list above has to go on the right side of this border.
            const auto vst2 = i < 5;
            SCOPED_TRACE (juce::String ((int)i) + " " + devices[i].name);
            EXPECT_EQ (devices[i].kind, vst2 ? kindVst2 : kindDawDevice);
            EXPECT_EQ (devices[i].kindTag, vst2 ? "BitwigPlugin" : "BitwigDevice");
            EXPECT_EQ (devices[i].note, vst2 ? "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units" : "");
            EXPECT_FALSE (devices[i].hasStates);
        }
        EXPECT_EQ (devices[0].name, "Synth1");
    }
}

TEST (BitwigReader, DevicesByFormat)
{
    TrackSpec spec;
    // The second to fourth devices show how texts are weighed. A CLAP id goes before a .dll path
    // on the same device, and a .dll path by itself means VST2. A trailing version is cut from the
    // CLAP id, so "com.vendor.plugin:1.2.0" becomes "com.vendor.plugin", but ":beta" isn't a
    // version number and stays.
    spec.name = "Keys";
    spec.instrument = true;
    spec.devices = {
        vst3Device ("Gain", gainClass, "gain.vstpreset"),
        bitwigDevice ("Plugin").text (500, "CLAP:com.vendor.plugin:1.2.0").text (501, "C:\\Plugins\\x.dll"),
        bitwigDevice ("Old").text (500, "C:\\Plugins\\x.dll"),
        bitwigDevice ("Beta").text (500, "clap:com.vendor.other:beta"),
        // The texts may stand two references away from the device, not three.
        bitwigDevice ("Deep").object (502, Node (400).object (503, Node (401).text (504, "x.clap"))),
        bitwigDevice ("Deeper").object (
            502, Node (400).object (503, Node (401).object (505, Node (402).text (504, "x.clap")))),
        vst3Device ("Short", gainClass.substring (1), "short.vstpreset"),
        bitwigDevice ({}),
        Node (0),
        vst3Device ({}, gainClass, {}),
    };

    // Listing suffices here, since the format is found from the device's own data and no state
    // archive is given.
    const auto result = readBytes (projectOf ({trackNode (spec)}));
    ASSERT_TRUE (result.ok) << result.error;
    const auto& devices = result.project.tracks[0].devices;
    // Fatal, as the loop below uses each device's position to index the ten expected rows.
    ASSERT_EQ (devices.size(), 10u);

    const struct
    {
        int kind;
        const char* tag;
        const char* name;
        const char* clapId;
        const char* note;
    } expected[] = {
        {kindVst3, "BitwigPlugin", "Gain", "", ""},
        {kindClap, "BitwigPlugin", "Plugin", "com.vendor.plugin", ""},
        {kindVst2, "BitwigPlugin", "Old", "", "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units"},
        {kindClap, "BitwigPlugin", "Beta", "com.vendor.other:beta", ""},
        {kindClap, "BitwigPlugin", "Deep", "", ""},
        {kindDawDevice, "BitwigDevice", "Deeper", "", ""},
        {kindUnknownPlugIn, "BitwigPlugin", "Short", "", "a VST3 plug-in whose class id HALVERIN can't read"},
        {kindDawDevice, "BitwigDevice", "a Bitwig device", "", ""},
        {kindDawDevice, "BitwigDevice", "a Bitwig device", "", ""},
        {kindVst3, "BitwigPlugin", "a plug-in", "", ""},
    };

    for (size_t i = 0; i < devices.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (devices[i].kind, expected[i].kind);
        EXPECT_EQ (devices[i].kindTag, expected[i].tag);
        EXPECT_EQ (devices[i].name, expected[i].name);
        EXPECT_EQ (devices[i].clapId, expected[i].clapId);
        EXPECT_EQ (devices[i].note, expected[i].note);
        EXPECT_EQ (devices[i].slot, (int)i);
        EXPECT_FALSE (devices[i].hasStates) << "listing reads no states";
    }

    EXPECT_EQ (devices[0].classId, classIdFromHex (gainClass));
    EXPECT_EQ (devices[0].isOn, std::optional<bool> (true));
    // Device 4 is known to be CLAP from a file path alone, which gives no id; device 1 has one and
    // needs no search by name.
    EXPECT_TRUE (devices[4].lookUpByName) << "a CLAP plug-in without an id is found by name";
    EXPECT_FALSE (devices[1].lookUpByName);
    // The empty node says nothing of being on or off, and the reader must leave that open instead
    // of assuming a value.
    EXPECT_FALSE (devices[8].isOn.has_value());
}

// Names are compared without regard to case or surrounding spaces, and just for Bitwig's own
// devices: a VST3 plug-in called "Arpeggiator" is no note effect. A name that merely starts with
// "Note", such as "Notepad", or is just "Note" doesn't count.
TEST (BitwigReader, NoteEffects)
{
    const struct
    {
        int kind;
        const char* name;
        bool noteEffect;
    } cases[] = {
        {kindDawDevice, "Note Echo", true},  {kindDawDevice, " NOTE-Length", true},
        {kindDawDevice, "multi-note", true}, {kindDawDevice, "Arpeggiator", true},
        {kindDawDevice, "Key Filter", true}, {kindDawDevice, "micro-pitch", true},
        {kindDawDevice, "Ricochet", true},   {kindDawDevice, "Diatonic Transposer", true},
        {kindDawDevice, "Notepad", false},   {kindDawDevice, "Note", false},
        {kindVst3, "Arpeggiator", false},    {kindDawDevice, "EQ+", false},
    };

    for (const auto& c : cases)
    {
        ChainDevice device;
        device.kind = c.kind;
        device.name = c.name;
        EXPECT_EQ (isBitwigNoteEffect (device), c.noteEffect) << c.name;
    }

    // On an instrument track they stand before the instrument.
    TrackSpec spec;
    spec.name = "Synth";
    spec.instrument = true;
    // The note effect stands ahead of the plug-in so that the role has to skip it: taking the
    // first device of an instrument track as the instrument would be wrong here.
    spec.devices = {bitwigDevice ("Note Echo"), vst3Device ("Synth", gainClass, {}), bitwigDevice ("EQ+")};
    const auto result = readBytes (projectOf ({trackNode (spec)}));
    ASSERT_TRUE (result.ok) << result.error;
    const auto& devices = result.project.tracks[0].devices;
    EXPECT_EQ (devices[0].role, roleBeforeInstrument);
    EXPECT_EQ (devices[1].role, roleInstrument);
}

// Reads one track of two in full, with a preset for each outcome: good, refused for its layout,
// missing from the archive, or never named by the device. A state that fails leaves a note on its
// own device and none on the project.
TEST (BitwigReader, StatesWrittenByTheSdkAreRead)
{
    const auto first = sdkPreset ("processor bytes", "controller bytes");
    const auto second = sdkPreset ("other processor", "");
    // The first two names differ in letter case alone but hold different states, so a lookup that
    // ignores case would hand one device the other's settings.
    const auto archive = pythonZip (
        {{"plugin-states/abc.vstpreset", first, false},
         {"plugin-states/ABC.vstpreset", second, true},
         {"plugin-states/cont.vstpreset", handPreset ({{"Cont", 48, 4}}, 4), true},
         {"plugin-states/65.vstpreset",
          handPreset (std::vector<std::tuple<const char*, juce::int64, juce::int64>> (65, {"Comp", 48, 4}), 4), false},
         {"plugin-states/past.vstpreset", handPreset ({{"Comp", 48, 4}, {"Info", 50, 1000}}, 4), false},
         {"plugin-states/notes.vstpreset", bytes ("not a preset"), false}});
    ASSERT_FALSE (archive.isEmpty());

    TrackSpec vox;
    vox.name = "Vox";
    vox.devices = {vst3Device ("A", gainClass, "abc.vstpreset"),     vst3Device ("B", gainClass, "ABC.vstpreset"),
                   vst3Device ("C", gainClass, "cont.vstpreset"),    vst3Device ("D", gainClass, "65.vstpreset"),
                   vst3Device ("E", gainClass, "past.vstpreset"),    vst3Device ("F", gainClass, "notes.vstpreset"),
                   vst3Device ("G", gainClass, "missing.vstpreset"), vst3Device ("H", gainClass, {}),
                   bitwigDevice ("Clap").text (500, "CLAP:org.c")};
    TrackSpec other;
    other.name = "Other";
    other.devices = {vst3Device ("A", gainClass, "abc.vstpreset")};
    const auto file = projectOf ({trackNode (vox), trackNode (other)}, {}, archive);

    // With an empty track name the index decides, so track 0 is read in full. The second track
    // uses the same state and must still come back without it.
    const auto result = readBytes (file, {ReadOptions::readAskedTrack, {}, 0});
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_TRUE (result.project.notes.isEmpty()) << result.project.notes.joinIntoString ("; ");
    const auto& devices = result.project.tracks[0].devices;
    EXPECT_TRUE (result.project.tracks[0].readInFull);
    EXPECT_FALSE (result.project.tracks[1].readInFull);
    EXPECT_FALSE (result.project.tracks[1].devices[0].hasStates);

    EXPECT_TRUE (devices[0].hasStates) << devices[0].note;
    EXPECT_EQ (devices[0].processorState, bytes ("processor bytes"));
    EXPECT_EQ (devices[0].controllerState, bytes ("controller bytes"));
    EXPECT_TRUE (devices[1].hasStates) << devices[1].note;
    EXPECT_EQ (devices[1].processorState, bytes ("other processor")) << "names are compared exactly";
    EXPECT_TRUE (devices[1].controllerState.isEmpty());

    // Devices 2 to 5 name entries that exist but are refused: no "Comp" part, 65 list entries, an
    // entry running past the end, and no preset at all. Device 6 names an entry that isn't in the
    // archive and gets a different note.
    const struct
    {
        size_t at;
        juce::String note;
    } notes[] = {
        {2, notLaidOut}, {3, notLaidOut}, {4, notLaidOut}, {5, notLaidOut}, {6, "its settings aren't in the project"}};
    for (const auto& n : notes)
    {
        EXPECT_EQ (devices[n.at].note, n.note) << devices[n.at].name;
        EXPECT_FALSE (devices[n.at].hasStates) << devices[n.at].name;
    }

    // No state id counts as a state that was read and found empty, unlike a missing entry, which
    // leaves hasStates false.
    EXPECT_TRUE (devices[7].stateEmpty && devices[7].hasStates) << "no state id: no state to read";
    EXPECT_EQ (devices[8].kind, kindClap);
    // The CLAP device counts as read too, but settingsMissing marks that its settings exist in a
    // form that can't be taken over.
    EXPECT_TRUE (devices[8].stateEmpty && devices[8].settingsMissing && devices[8].hasStates);
    EXPECT_EQ (devices[8].settingsMissingReason,
               "HALVERIN can't read a CLAP plug-in's settings in a Bitwig Studio project yet");
}

// Calls the preset parser directly, without a project around it. The list may have up to 64
// entries, a "Comp" part that isn't empty is required, and each entry has to lie within the file
// even when, like "Info", it isn't needed for the states.
TEST (BitwigReader, PresetRulesOfTheProject)
{
    const auto sdk = sdkPreset ("p", "c");
    juce::String classId;
    juce::MemoryBlock processor, controller;
    // Fatal, as the class id checked next is filled in by this call.
    ASSERT_TRUE (statesFromVst3Preset (sdk.getData(), sdk.getSize(), classId, processor, controller));
    EXPECT_EQ (classId, "0123456789ABCDEF0123456789ABCDEF");

    const struct
    {
        const char* what;
        juce::MemoryBlock preset;
        bool ok;
    } cases[] = {
        {"64 entries",
         handPreset (std::vector<std::tuple<const char*, juce::int64, juce::int64>> (64, {"Comp", 48, 4}), 4), true},
        {"65 entries",
         handPreset (std::vector<std::tuple<const char*, juce::int64, juce::int64>> (65, {"Comp", 48, 4}), 4), false},
        {"Cont alone", handPreset ({{"Cont", 48, 4}}, 4), false},
        {"an empty Comp", handPreset ({{"Comp", 48, 0}}, 4), false},
        {"an Info entry past the end", handPreset ({{"Comp", 48, 4}, {"Info", 48, 1000}}, 4), false},
        {"a negative offset", handPreset ({{"Comp", 48, 4}, {"Info", -1, 1}}, 4), false},
        {"an entry at the very end", handPreset ({{"Comp", 48, 4}, {"Info", 80, 0}}, 4), true},
        {"no VST3 mark", bytes (std::string (60, 'x')), false},
    };

    for (const auto& c : cases)
    {
        // The same output variables are passed for each case, so they may hold leftovers from an
        // earlier one; the return value is what counts here.
        EXPECT_EQ (statesFromVst3Preset (c.preset.getData(), c.preset.getSize(), classId, processor, controller), c.ok)
            << c.what;
    }

    // The preset file reader, by its own rules, takes what the project's rules refuse.
    const auto& many = cases[1].preset;
    VstPresetData data;
    juce::String error;
    EXPECT_TRUE (readVstPreset (many.getData(), many.getSize(), data, error, true)) << error;
}

// The limit applies to the whole preset as stored, header and list included, and not just to the
// processor state inside it. A preset of exactly maxStateBytes is read and one byte more is
// refused.
TEST (BitwigReader, StatesUpToTheLimitAreRead)
{
    constexpr auto limit = (size_t)BitwigProjectReader::maxStateBytes;
    // The bytes handPreset adds around a payload with one entry: 48 of header, 8 before the list's
    // entries and 20 for the entry.
    constexpr size_t overhead = 48 + 8 + 20;
    const auto exact = handPreset ({{"Comp", 48, (juce::int64) (limit - overhead)}}, limit - overhead, 0);
    const auto over = handPreset ({{"Comp", 48, (juce::int64) (limit + 1 - overhead)}}, limit + 1 - overhead, 0);
    // Checks the sum above, so that a change to handPreset fails here rather than quietly moving
    // the test off the limit.
    ASSERT_EQ (exact.getSize(), limit);
    ASSERT_EQ (over.getSize(), limit + 1);

    // The last entry claims 1000 bytes but unpacks to one more than the limit, so the limit has to
    // hold for the bytes that really come out, not just for the size in the header.
    const auto archive = pythonZip ({{"plugin-states/exact", exact, true},
                                     {"plugin-states/over", over, true},
                                     {"plugin-states/lying", over, true, 1000}});
    ASSERT_FALSE (archive.isEmpty());

    TrackSpec spec;
    spec.name = "Big";
    spec.devices = {vst3Device ("Exact", gainClass, "exact"), vst3Device ("Over", gainClass, "over"),
                    vst3Device ("Lying", gainClass, "lying")};
    const auto result = readBytes (projectOf ({trackNode (spec)}, {}, archive), everyTrack());
    ASSERT_TRUE (result.ok) << result.error;
    const auto& devices = result.project.tracks[0].devices;
    EXPECT_TRUE (devices[0].hasStates) << devices[0].note;
    EXPECT_EQ (devices[0].processorState.getSize(), limit - overhead);
    EXPECT_EQ (devices[1].note, tooLarge);
    EXPECT_EQ (devices[2].note, tooLarge) << "a header that understates the size";
}

// The total is shared by the tracks of the project and counted in the order they are read. Passing
// it costs a state its place but doesn't stop the reading of later ones.
TEST (BitwigReader, StatesPastTheProjectsTotalAreLeftOutWithANote)
{
    // Three states of three eighths of the total each: the third would pass it; a small one after
    // them still fits, and one whose header understates its size is stopped at the total.
    constexpr auto each = (size_t)BitwigProjectReader::maxStatesBytes * 3 / 8 - 76;
    const auto big = handPreset ({{"Comp", 48, (juce::int64)each}}, each, 0);
    const auto small = handPreset ({{"Comp", 48, 16}}, 16, 0);
    const std::vector<ZipEntry> entries = {{"plugin-states/s0", big, true},
                                           {"plugin-states/s1", big, true},
                                           {"plugin-states/s2", big, true},
                                           {"plugin-states/small", small, true},
                                           {"plugin-states/lying", big, true, 1000}};
    std::vector<Node> tracks;

    for (const auto* id : {"s0", "s1", "s2", "small", "lying"})
    {
        TrackSpec spec;
        spec.name = id;
        spec.devices = {vst3Device ("Big", gainClass, id)};
        tracks.push_back (trackNode (spec));
    }

    const auto archive = pythonZip (entries);
    ASSERT_FALSE (archive.isEmpty());

    const auto result = readBytes (projectOf (tracks, {}, archive), everyTrack());
    ASSERT_TRUE (result.ok) << result.error;
    const auto& read = result.project.tracks;
    ASSERT_EQ (read.size(), 5u);
    const auto pastTheTotal =
        "its settings weren't read: the project's plug-in settings together are larger than the " +
        juce::File::descriptionOfSizeInBytes (BitwigProjectReader::maxStatesBytes) + " HALVERIN reads";

    // Track 3 is the small state after the refused one: a refused state must not use up any of the
    // total, or this one would be left out as well.
    for (const auto t : {0, 1, 3})
    {
        EXPECT_TRUE (read[(size_t)t].devices[0].hasStates) << t << ": " << read[(size_t)t].devices[0].note;
        EXPECT_TRUE (read[(size_t)t].devices[0].note.isEmpty()) << t;
    }

    EXPECT_EQ (read[0].devices[0].processorState.getSize(), each);
    EXPECT_EQ (read[3].devices[0].processorState.getSize(), 16u);

    for (const auto t : {2, 4})
    {
        EXPECT_FALSE (read[(size_t)t].devices[0].hasStates) << t;
        EXPECT_EQ (read[(size_t)t].devices[0].note, pastTheTotal) << t;
    }
}

// Listing ignores both the name and the index. When one track is asked for, the name goes first,
// and the index is used if the name is empty or matches no track.
TEST (BitwigReader, TracksReadInFull)
{
    TrackSpec a, b, c;
    a.name = "Gtr";
    b.name = "Bass";
    c.name = "gtr";
    const auto file = projectOf ({trackNode (a), trackNode (b), trackNode (c)});

    // "GTR " matches both "Gtr" and "gtr", since case and outer spaces don't count, and the index
    // 1 beside it is then ignored. "Keys" matches nothing, so index 1 picks "Bass". An index of -1
    // picks no track and isn't an error.
    const struct
    {
        ReadOptions options;
        std::vector<bool> inFull;
    } cases[] = {
        {{ReadOptions::listTracks, "Gtr", 0}, {false, false, false}},
        {{ReadOptions::readEveryTrack}, {true, true, true}},
        {{ReadOptions::readAskedTrack, "GTR ", 1}, {true, false, true}},
        {{ReadOptions::readAskedTrack, "Keys", 1}, {false, true, false}},
        {{ReadOptions::readAskedTrack, {}, 2}, {false, false, true}},
        {{ReadOptions::readAskedTrack, {}, -1}, {false, false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.trackName + " " + juce::String (c.options.trackIndex));
        const auto result = readBytes (file, c.options);
        ASSERT_TRUE (result.ok) << result.error;
        std::vector<bool> inFull;
        for (const auto& t : result.project.tracks)
            inFull.push_back (t.readInFull);
        EXPECT_EQ (inFull, c.inFull);
    }
}

// The header's entries are matched to the tracks by position. A track's name is its own one, else
// the one shown in the header, else a made-up one with its number, such as "Audio 2" for the
// second track.
TEST (BitwigReader, HeaderSummaryNamesAndKinds)
{
    TrackSpec unnamedInst, unnamedAudio, named;
    unnamedInst.instrument = false; // the header's class decides over the hint
    named.name = "Own";
    // The first child has another class than its neighbours, which is what turns the first track
    // into an instrument track although its own hint says otherwise.
    const auto header =
        headerNode (643, "", {headerNode (648, "Diva"), headerNode (647, ""), headerNode (647, "Shown")});
    const auto result =
        readBytes (projectOf ({trackNode (unnamedInst), trackNode (unnamedAudio), trackNode (named)}, {}, {}, header));
    ASSERT_TRUE (result.ok) << result.error;
    const auto& tracks = result.project.tracks;
    ASSERT_EQ (tracks.size(), 3u);
    EXPECT_EQ (tracks[0].name, "Diva");
    EXPECT_EQ (tracks[0].kind, "InstrumentTrack");
    // A name taken from the header isn't the user's own, so otherName stays empty.
    EXPECT_EQ (tracks[0].otherName, "");
    EXPECT_EQ (tracks[1].name, "Audio 2");
    EXPECT_EQ (tracks[2].name, "Own") << "the user's name goes before the shown one";
}

// Tells three outcomes apart: a stream that parses but lacks the expected main object, a stream
// that breaks off, and a sound project whose states can't be found. The last is still a successful
// read with a note.
TEST (BitwigReader, ProjectsThatCantBeRead)
{
    // Has to exist before the reads below, since their log lines are what it collects.
    test::CapturedLog log;

    ProjectParts noMain;
    noMain.root.emplace (1);
    ProjectParts numberMain;
    numberMain.root.emplace (1);
    // The field is present but holds a number where an object is expected, which must give the
    // same error as a missing field.
    numberMain.root->integer (1245, 4);
    ProjectParts damaged;
    damaged.stream = StreamBytes().u32 (1).u32 (1245).u8 (19).block();

    EXPECT_EQ (readBytes (projectFile (noMain)).error,
               "a project from a Bitwig Studio version HALVERIN doesn't know yet");
    EXPECT_EQ (readBytes (projectFile (numberMain)).error,
               "a project from a Bitwig Studio version HALVERIN doesn't know yet");
    EXPECT_EQ (readBytes (projectFile (damaged)).error, "a Bitwig Studio project HALVERIN can't read");
    // The count covers the three reads above, so it also shows that an unknown version isn't
    // logged as damaged data.
    EXPECT_EQ (
        log.starting ("TOLVEN: a Bitwig Studio project that can't be read: the project's data isn't laid out").size(),
        1);

    // States start at the stream start: the tracks are read, the settings are not found.
    TrackSpec spec;
    spec.name = "Vox";
    spec.devices = {vst3Device ("Gain", gainClass, "gain"), vst3Device ("Plain", gainClass, {})};
    ProjectParts noStates;
    noStates.root = projectRoot ({trackNode (spec)}, {});
    noStates.statesStartText = "00000000";
    const auto result = readBytes (projectFile (noStates), everyTrack());
    ASSERT_TRUE (result.ok) << result.error;
    // The project gets one note for the missing settings as a whole, and the device that names a
    // state gets its own; the device without a state id has nothing to miss.
    EXPECT_EQ (result.project.notes, juce::StringArray ("the project's plug-in settings weren't found"));
    EXPECT_EQ (firstDevice (result).note, "its settings aren't in the project");
    EXPECT_TRUE (result.project.tracks[0].devices[1].stateEmpty);
}

// Writes a project to disk and reads it through readProjectFile, then checks that a file that
// isn't there gives an error in the result.
TEST (BitwigReader, TheFileFormAndTheDispatcher)
{
    // Deletes its file when it goes out of scope, so it has to live until the reads are done.
    const juce::TemporaryFile temporary (".bwproject");
    const auto file = temporary.getFile();
    TrackSpec spec;
    spec.name = "Vox";
    const auto project = projectOf ({trackNode (spec)});
    ASSERT_TRUE (file.replaceWithData (project.getData(), project.getSize()));

    const auto result = readProjectFile (file, {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.project.tracks[0].name, "Vox");

    // The sibling is never created, so opening it fails before the options could matter.
    EXPECT_EQ (BitwigProjectReader::readFile (file.getSiblingFile ("gone.bwproject"), {}).error,
               "the file can't be opened");
}
