/*
 * Reads songs made of a mixer and a few presets and checks what comes out for one channel: its mix
 * values, its input, its inserts and the settings those carry. An insert is written as XML,
 * wrapped in a folder, placed in a channel and zipped with any preset entries, and the reader's
 * result is narrowed to the one track. The song has no track list, so that track comes from the
 * mixer itself. Whether presets are opened depends on the read option.
 */
#include "hosting/ByteStream.h"
#include "readers/StudioProSongReader.h"
#include "tests/support/StudioSongBuilder.h"

#include <gtest/gtest.h>

#include <public.sdk/source/vst/vstpresetfile.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const char* const pluginClass = "0123456789ABCDEF0123456789ABCDEF";
const char* const bracedClass = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
// Type "aufx", subtype "abcd" (stored 3rd, 4th, 1st, 2nd), maker "Mfgr" (stored backwards), then "BALK".
const char* const audioUnitClass = "61756678636461627267664D42414C4B";

// A VST3 preset written by the VST3 SDK's own preset writer.
juce::MemoryBlock vstPreset (const char* classId, const std::string& component, const std::string& controller)
{
    // The class text has to be one that classIdFromHex accepts, because its result is used at
    // once. Its four words make the class id the preset carries, which has to match the insert's
    // class for the settings to be taken.
    const auto words = classIdFromHex (classId)->words;
    ByteStreamReference file (new ByteStream());
    ByteStreamReference componentState (new ByteStream (juce::MemoryBlock (component.data(), component.size())));
    ByteStreamReference controllerState (new ByteStream (juce::MemoryBlock (controller.data(), controller.size())));
    const bool saved =
        Steinberg::Vst::PresetFile::savePreset (file.get(), Steinberg::FUID (words[0], words[1], words[2], words[3]),
                                                componentState.get(), controllerState.get());
    EXPECT_TRUE (saved);
    return file->contents();
}

// Filled by position in the tests, so the order of the fields matters: {pluginClass, "Q", "VST3",
// "", "Presets/Gone.vstpreset"} skips the preset type with an empty string. Values go into the XML
// unescaped and must hold no quotes, ampersands or angle brackets.
struct InsertXml
{
    juce::String classText;
    juce::String className;
    juce::String subCategory;
    juce::String presetType;
    juce::String presetPath;
    // Rows that leave this out get Device as the insert's own name, which is why several of them
    // expect that as the user name.
    juce::String deviceName = "Device";
    juce::String bypass = "0";
    // When false, the element with the class name and category is missing, so the reader has only
    // the device name and the preset to go by.
    bool classInfo = true;

    juce::String xml() const
    {
        juce::String text;
        text << "<Attributes name=\"Insert\" bypass=\"" << bypass << "\">";
        text << "<UID x:id=\"deviceClassID\" uid=\"" << classText << "\"/>";
        text << "<Attributes x:id=\"deviceData\" name=\"" << deviceName << "\"/>";
        text << "<Attributes x:id=\"ghostData\""
             << (presetType.isNotEmpty() ? " presetType=\"" + presetType + "\"" : "") << ">";
        if (classInfo)
            text << "<Attributes x:id=\"classInfo\" name=\"" << className << "\" subCategory=\"" << subCategory
                 << "\"/>";
        text << "</Attributes>";
        if (presetPath.isNotEmpty())
            text << "<String x:id=\"presetPath\" text=\"" << presetPath << "\"/>";
        return text << "</Attributes>";
    }
};

// The attributes follow the label directly, so a text that isn't empty has to start with a space,
// as the rows of the mix test do.
juce::String channelWith (const juce::String& inner, const juce::String& attributes = {})
{
    return "<AudioMixer><ChannelGroup><AudioTrackChannel label=\"Vox\"" + attributes +
           "><UID x:id=\"uniqueID\" uid=\"{A}\"/>" + inner + "</AudioTrackChannel></ChannelGroup></AudioMixer>";
}

ReadResult readMixer (const juce::String& mixer, std::vector<SongEntry> more = {},
                      ReadOptions options = {ReadOptions::readEveryTrack})
{
    // The list is a copy, so adding the mixer leaves the caller's entries as they were and one
    // list can serve many reads.
    more.push_back (textEntry ("Devices/audiomixer.xml", mixer));
    const auto bytes = songZipBytes (more);
    auto result = StudioProSongReader::read (bytes.getData(), bytes.getSize(), options);
    EXPECT_TRUE (result.ok) << result.error;
    return result;
}

// With no track or several, an empty chain is returned, so a wrong count shows up in the
// expectations and not as an access past the end.
TrackChain onlyTrack (const ReadResult& result)
{
    return result.project.tracks.size() == 1 ? result.project.tracks[0] : TrackChain();
}

juce::String inserts (const char* folder, const std::vector<InsertXml>& devices)
{
    juce::String text = "<Attributes x:id=\"" + juce::String (folder) + "\">";
    for (const auto& device : devices)
        text << device.xml();
    // These two elements sit among the inserts but are none; the tests that count devices would
    // see them if the reader took them in.
    return text + "<Attributes x:id=\"Presets\"/><Attributes x:id=\"Combinator\"/></Attributes>";
}
} // namespace

TEST (StudioChannel, MixAttributesBecomeTheTrackMix)
{
    struct Case
    {
        const char* attributes;
        std::optional<double> volume, pan;
        std::optional<bool> muted;
    };
    // Gain 1 is 0 dB and gain 0 the floor of -200 dB. Pan runs from 0 to 1 and becomes 2p - 1, so
    // 0.25 gives -0.5, while 1.2 would give 1.4 and is held at 1. Values that aren't finite count
    // as 0, giving -200 dB and -1. Mute is true for "1" but not for "true", and a missing
    // attribute leaves its value unset.
    const Case cases[] = {
        {" gain=\"1\" pan=\"0.25\" mute=\"1\"", 0.0, -0.5, true},
        {" gain=\"0\" pan=\"1.2\" mute=\"true\"", -200.0, 1.0, false},
        {" gain=\"nan\" pan=\"0\"", -200.0, -1.0, {}},
        {" gain=\"inf\" pan=\"inf\"", -200.0, -1.0, {}},
        {" gain=\"1e999\" pan=\"nan\"", -200.0, -1.0, {}},
        {" pan=\"0.5\"", {}, 0.0, {}},
        {"", {}, {}, {}},
    };

    for (const auto& c : cases)
    {
        const auto track = onlyTrack (readMixer (channelWith ("", c.attributes)));
        EXPECT_EQ (track.volumeDb, c.volume) << c.attributes;
        EXPECT_EQ (track.pan, c.pan) << c.attributes;
        EXPECT_EQ (track.muted, c.muted) << c.attributes;
    }
}

TEST (StudioChannel, InputUnitAndInsertFolders)
{
    InsertXml pre{pluginClass, "Pre", "VST3"};
    InsertXml post{pluginClass, "Post", "VST3"};
    const auto unit = "<Attributes x:id=\"RecordUnit\"><Connection x:id=\"recordPort\" friendlyName=\"In 1+2\">"
                      "<Attributes x:id=\"data\" recordArmed=\"1\" monitorActive=\"0\"/></Connection></Attributes>";

    // The post-fader folder is written first, yet the pre-fader insert has to lead the list.
    // Listing the tracks is enough to get the input, its arming and monitoring as well as the
    // inserts.
    const auto track =
        onlyTrack (readMixer (channelWith (inserts ("PostFaderInserts", {post}) + inserts ("Inserts", {pre}) + unit),
                              {}, {ReadOptions::listTracks}));

    ASSERT_EQ (track.devices.size(), 2u);
    EXPECT_EQ (track.devices[0].name, "Pre");
    EXPECT_FALSE (track.devices[0].postFader);
    EXPECT_EQ (track.devices[1].name, "Post");
    EXPECT_TRUE (track.devices[1].postFader);
    EXPECT_EQ (track.recordInput, "In 1+2");
    EXPECT_EQ (track.armed, true);
    EXPECT_EQ (track.inputMonitoring, false);
    EXPECT_FALSE (track.readInFull);
}

TEST (StudioInserts, InsertsAreClassifiedByCategoryThenPresetType)
{
    struct Case
    {
        const char* what;
        InsertXml insert;
        int kind;
        const char* kindTag;
        const char* name;
        // The device name, but only where it differs from the name shown: "Pro-Q" with "My EQ"
        // keeps it, "Pro EQ" twice leaves it empty, and so does a missing class name, because the
        // device name then serves as the name.
        const char* userName;
        const char* note;
    };

    // A category such as VST3/Fx/EQ or (Native)/EQ settles the kind. Without one the preset path's
    // ending does, even in capitals, so .VSTPRESET means VST3; the preset type VSTPreset is not
    // recognised. A class that can't be used, with 31 digits or without the Audio Unit tail, keeps
    // the kind and only adds a note.
    const Case cases[] = {
        {"VST3 with a braced class",
         {bracedClass, "Pro-Q", "VST3/Fx/EQ", "", "", "My EQ"},
         kindVst3,
         "Insert",
         "Pro-Q",
         "My EQ",
         ""},
        {"VST3 whose class misses a digit",
         {"{01234567-89AB-CDEF-0123-456789ABCDE}", "Pro-Q", "VST3"},
         kindVst3,
         "Insert",
         "Pro-Q",
         "Device",
         "The song gives no class for this plug-in."},
        {"own effect by category",
         {"{1}", "Pro EQ", "(Native)/EQ", "", "", "Pro EQ"},
         kindDawDevice,
         "StudioProDevice",
         "Pro EQ",
         "",
         ""},
        {"own effect by the preset path",
         {"{1}", "", "", "", "Presets/x.fxpreset", "Compressor", "0", false},
         kindDawDevice,
         "StudioProDevice",
         "Compressor",
         "",
         ""},
        {"VST3 by a capitalised preset path",
         {pluginClass, "", "", "", "Presets/x.VSTPRESET", "Synth", "1", false},
         kindVst3,
         "Insert",
         "Synth",
         "",
         ""},
        {"a capitalised preset type",
         {pluginClass, "", "", "VSTPreset", "", "Synth", "0", false},
         kindUnknownPlugIn,
         "Insert",
         "Synth",
         "",
         "The song doesn't say what kind of plug-in this is."},
        {"Audio Unit", {audioUnitClass, "Delay", "AudioUnit"}, kindAudioUnit, "Insert", "Delay", "Device", ""},
        {"Audio Unit without its tail",
         {pluginClass, "Delay", "AudioUnit"},
         kindAudioUnit,
         "Insert",
         "Delay",
         "Device",
         "The song gives no codes for this Audio Unit."},
        {"another kind",
         {pluginClass, "Thing", "LV2/Fx"},
         kindUnknownPlugIn,
         "Insert",
         "Thing",
         "Device",
         "A kind of plug-in HALVERIN doesn't know (LV2/Fx)."},
    };

    for (const auto& c : cases)
    {
        const auto track =
            onlyTrack (readMixer (channelWith (inserts ("Inserts", {c.insert})), {}, {ReadOptions::listTracks}));
        ASSERT_EQ (track.devices.size(), 1u) << c.what;
        const auto& device = track.devices[0];
        EXPECT_EQ (device.kind, c.kind) << c.what;
        EXPECT_EQ (device.kindTag, c.kindTag) << c.what;
        EXPECT_EQ (device.name, c.name) << c.what;
        EXPECT_EQ (device.userName, c.userName) << c.what;
        EXPECT_EQ (device.note, c.note) << c.what;
        EXPECT_EQ (device.bypassedInDaw, c.insert.bypass == "1") << c.what;
        EXPECT_FALSE (device.hasStates) << c.what;
    }

    const auto unit =
        onlyTrack (readMixer (channelWith (inserts ("Inserts", {{audioUnitClass, "Delay", "AudioUnit"}}))))
            .devices.at (0);
    EXPECT_EQ (unit.auType, "aufx");
    EXPECT_EQ (unit.auSubType, "abcd");
    EXPECT_EQ (unit.auManufacturer, "Mfgr");

    const auto vst3 =
        onlyTrack (readMixer (channelWith (inserts ("Inserts", {{bracedClass, "Pro-Q", "VST3"}})))).devices.at (0);
    ASSERT_TRUE (vst3.classId.has_value());
    EXPECT_EQ (classIdToHex (*vst3.classId).toUpperCase(), pluginClass);
}

TEST (StudioInserts, SettingsComeFromThePresetEntriesWhenReadInFull)
{
    const char* const otherClass = "FEDCBA9876543210FEDCBA9876543210";
    const auto preset = vstPreset (pluginClass, "component", "controller");

    struct Case
    {
        const char* what;
        InsertXml insert;
        // The start of the note expected when read in full; the one for the broken preset stops at
        // the bracket, where the reader's reason follows.
        const char* note;
        bool hasStates;
    };
    const Case cases[] = {
        {"its own preset", {bracedClass, "Q", "VST3", "", "Presets/Q.vstpreset"}, "", true},
        {"another plug-in's preset",
         {pluginClass, "Q", "VST3", "", "Presets/Other.vstpreset"},
         "The song's settings file belongs to another plug-in.",
         false},
        {"no preset path", {pluginClass, "Q", "VST3"}, "The song holds no settings for this plug-in.", false},
        {"a preset the song lacks",
         {pluginClass, "Q", "VST3", "", "Presets/Gone.vstpreset"},
         "The song holds no settings for this plug-in (it is not in the song).",
         false},
        {"a preset that is none",
         {pluginClass, "Q", "VST3", "", "Presets/Broken.vstpreset"},
         "The song's settings for this plug-in can't be read (",
         false},
        {"an Audio Unit's preset", {audioUnitClass, "D", "AudioUnit", "", "Presets/D.aupreset"}, "", true},
        {"an empty Audio Unit preset",
         {audioUnitClass, "D", "AudioUnit", "", "Presets/Empty.aupreset"},
         "The song's settings file for this Audio Unit is empty.",
         false},
    };

    // No entry is called Presets/Gone.vstpreset, which the case of the missing preset relies on.
    // The two real VST3 presets differ in whether they are compressed.
    const std::vector<SongEntry> entries = {
        {"Presets/Q.vstpreset", preset, true, {}},
        {"Presets/Other.vstpreset", vstPreset (otherClass, "x", "y"), false, {}},
        textEntry ("Presets/Broken.vstpreset", "not a preset"),
        textEntry ("Presets/D.aupreset", "<plist/>"),
        textEntry ("Presets/Empty.aupreset", ""),
    };

    for (const auto& c : cases)
    {
        for (const int mode : {ReadOptions::listTracks, ReadOptions::readEveryTrack})
        {
            const auto device =
                onlyTrack (readMixer (channelWith (inserts ("Inserts", {c.insert})), entries, {mode})).devices.at (0);
            const bool inFull = mode == ReadOptions::readEveryTrack;
            // Listed only, no preset entry is opened and no settings note is added.
            EXPECT_TRUE (device.note.startsWith (inFull ? c.note : "")) << c.what << ": " << device.note;
            // Any text starts with an empty one, so the check above can't tell whether a listed
            // track has a note; this one does.
            if (!inFull)
            {
                EXPECT_TRUE (device.note.isEmpty()) << c.what;
            }
            EXPECT_EQ (device.hasStates, inFull && c.hasStates) << c.what;
        }
    }

    // Rows are picked by their place: 0 is the VST3 insert with its own preset and 5 the Audio
    // Unit with one, so a new row belongs after them.
    const auto taken =
        onlyTrack (readMixer (channelWith (inserts ("Inserts", {cases[0].insert})), entries)).devices.at (0);
    EXPECT_EQ (taken.processorState.toString(), "component");
    EXPECT_EQ (taken.controllerState.toString(), "controller");
    const auto unit =
        onlyTrack (readMixer (channelWith (inserts ("Inserts", {cases[5].insert})), entries)).devices.at (0);
    EXPECT_EQ (unit.processorState.toString(), "<plist/>");
}

TEST (StudioInserts, OwnEffectsTakeTheirValuesFromTheirPreset)
{
    const auto json = "{\"parameters\": {\"threshold\": -12.5, \"ratio\": 4}}";
    // The entry's name has a backslash and a single é, the insert's path a slash and an e followed
    // by a combining accent; the two must still meet.
    const std::vector<SongEntry> entries = {
        textEntry (juce::String (juce::CharPointer_UTF8 ("Presets\\Comp\xc3\xa9.fxpreset")), json)};
    InsertXml own{"{1}", "Compressor", "(Native)", "", juce::CharPointer_UTF8 ("Presets/Compe\xcc\x81.fxpreset")};

    for (const int mode : {ReadOptions::listTracks, ReadOptions::readEveryTrack})
    {
        const auto device =
            onlyTrack (readMixer (channelWith (inserts ("Inserts", {own})), entries, {mode})).devices.at (0);
        EXPECT_EQ (device.kindTag, "StudioProDevice");
        EXPECT_EQ (device.stockParams.size(), mode == ReadOptions::readEveryTrack ? 2u : 0u);
        EXPECT_TRUE (device.note.isEmpty());
    }

    // A preset the song lacks adds no note to one of Studio One's own effects.
    own.presetPath = "Presets/Gone.fxpreset";
    EXPECT_TRUE (
        onlyTrack (readMixer (channelWith (inserts ("Inserts", {own})), entries)).devices.at (0).note.isEmpty());
}

TEST (StudioInserts, ClassTextsAndAudioUnitCodes)
{
    EXPECT_EQ (normalizedClassHex (" {01234567-89ab-cdef-0123-456789abcdef}\t"), pluginClass);
    // Here there are 32 characters, but G is no hex digit; the next text has 33 digits.
    EXPECT_EQ (normalizedClassHex ("01234567-89AB-CDEF-0123-456789ABCDEG"), "");
    EXPECT_EQ (normalizedClassHex ("0123456789ABCDEF0123456789ABCDEF0"), "");

    juce::String type, subtype, maker;
    EXPECT_TRUE (auCodesOfSongClassId (audioUnitClass, type, subtype, maker));
    EXPECT_EQ (type + subtype + maker, "aufxabcdMfgr");
    // The last byte is 4C instead of 4B, so the tail is not the expected one and the text gives no
    // codes.
    EXPECT_FALSE (auCodesOfSongClassId ("61756678636461627267664D42414C4C", type, subtype, maker));
}
