// Damaged input never crashes a reader, never reads outside its bytes and never answers both
// ways: every prefix of a good file and many seeded byte flips, insertions and deletions give ok
// or one error. Each reader joins by adding its traits to the list of types below.

#include "readers/BitwigProjectReader.h"
#include "readers/CubaseProjectReader.h"
#include "readers/FlProjectReader.h"
#include "readers/LiveSetReader.h"
#include "readers/LogicProjectReader.h"
#include "readers/PropertyList.h"
#include "readers/ReaperProjectReader.h"
#include "readers/ShellLink.h"
#include "readers/StudioProSongReader.h"
#include "readers/VstPresetReader.h"
#include "tests/readers/LogicTestProjects.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/PropertyListWriters.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/support/FlProjectBuilder.h"
#include "tests/support/ShellLinkBuilder.h"
#include "tests/support/StudioSongBuilder.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// What a reader answered, reduced to what the suite checks.
struct Answer
{
    // Exactly one of ok and a non-empty error may hold, which expectOneAnswer checks for every
    // damaged copy.
    bool ok = false;
    juce::String error;
    bool holdsNothing = true; // a failed read must drop what it read before
};

// Tracks and notes stand for the whole project here. A good read of an empty project also sets
// holdsNothing, which does no harm because the flag is looked at only after a failure.
Answer answerOf (const ReadResult& result)
{
    return {result.ok, result.error, result.project.tracks.empty() && result.project.notes.isEmpty()};
}

// The block copies the characters, so the text it came from may go away.
juce::MemoryBlock textBlock (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// The same seed gives the same digits on each run, so a failure on a damaged copy can be repeated.
std::string hexOf (int bytes, int seed)
{
    juce::Random random (seed);
    std::string hex;
    // Padding keeps two digits for each byte: 5 becomes 05. Without it the text would be shorter
    // than twice the byte count and the pairs after it would shift, so hexOf (200, 1) would not
    // reliably give 400 digits.
    for (int i = 0; i < bytes; ++i)
        hex += juce::String::toHexString (random.nextInt (256)).paddedLeft ('0', 2).toStdString();
    return hex;
}

// Like the other reader types below, this offers samples, which gives good input, and read, which
// turns one block into an Answer. The typed tests call nothing else, so a new format needs just
// these two functions.
struct LiveSetDevicesReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        // One track carries a VST3 device with both states and a parameter, a rack with a stock
        // gain and an Audio Unit nested inside it, and a Max device. The name holds an escaped
        // ampersand and one id word is negative, so damage can land in escapes, signs, hex text
        // and deep nesting.
        const std::string set =
            "<?xml version=\"1.0\"?><Ableton Creator=\"Ableton Live 12\" MinorVersion=\"12.0_1\"><LiveSet><Tracks>"
            "<MidiTrack Id=\"1\"><Name><EffectiveName Value=\"Keys &amp; "
            "more\"/></Name><DeviceChain><DeviceChain><Devices>"
            "<PluginDevice Id=\"2\"><On><Manual Value=\"true\"/></On><PluginDesc><Vst3PluginInfo><Name Value=\"Gain\"/>"
            "<Uid><Fields.0 Value=\"1\"/><Fields.1 Value=\"-2\"/><Fields.2 Value=\"3\"/><Fields.3 Value=\"4\"/></Uid>"
            "<Preset><Vst3Preset><ProcessorState>" +
            hexOf (200, 1) + "</ProcessorState><ControllerState>" + hexOf (40, 2) +
            "</ControllerState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc><ParameterList>"
            "<PluginFloatParameter><ParameterName Value=\"G\"/><ParameterId Value=\"1\"/><ParameterValue>"
            "<Manual Value=\"0.5\"/></ParameterValue></PluginFloatParameter></ParameterList></PluginDevice>"
            "<InstrumentGroupDevice Id=\"3\"><Branches><InstrumentBranch><Name><EffectiveName Value=\"A\"/></Name>"
            "<DeviceChain><MidiToAudioDeviceChain><Devices><StereoGain Id=\"4\"><LegacyMode Value=\"true\"/>"
            "<Gain><Manual Value=\"1\"/></Gain></StereoGain><AuPluginDevice Id=\"5\"><PluginDesc><AuPluginInfo>"
            "<ComponentType Value=\"1635083896\"/><Preset><AuPreset><Buffer>" +
            hexOf (64, 3) +
            "</Buffer></AuPreset></Preset></AuPluginInfo></PluginDesc></AuPluginDevice></Devices>"
            "</MidiToAudioDeviceChain></DeviceChain></InstrumentBranch></Branches></InstrumentGroupDevice>"
            "<MxDeviceAudioEffect Id=\"6\"><PatchSlot><Value><MxPatchRef><FileRef><Name Value=\"Echo.amxd\"/>"
            "</FileRef></MxPatchRef></Value></PatchSlot></MxDeviceAudioEffect>"
            "</Devices></DeviceChain></DeviceChain></MidiTrack></Tracks></LiveSet></Ableton>";
        return {textBlock (set)};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        // The stream is told not to copy, so the reader works directly on the caller's block. The
        // block outlives the call.
        return answerOf (LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (bytes, false),
                                                        {ReadOptions::readEveryTrack}));
    }
};

struct ReaperReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        // hexOf (90, 4) gives 180 characters, of which the first 90 are encoded as plain bytes. 90
        // divides by three, so the result is 120 characters without padding and can be repeated on
        // several lines.
        const auto state = juce::Base64::toBase64 (hexOf (90, 4).data(), 90).toStdString();
        // The text starts with a UTF-8 byte order mark. It then goes through a VST3 plug-in with
        // two state lines, a container with a script inside, an Audio Unit, a CLAP plug-in with
        // its own state block, a second track with a receive line, and a master chain.
        const std::string project =
            "\xEF\xBB\xBF<REAPER_PROJECT 0.1 \"7.0\" 1\n  TEMPO 120 4 4\n  <TRACK {1}\n    NAME \"A B\"\n"
            "    VOLPAN 0.5 0.1\n    ISBUS 1 1\n    REC 1 1026 1\n    <FXCHAIN\n      BYPASS 0 0\n"
            "      <VST \"VST3: Gain (Maker)\" gain.vst3 0 \"\" 1{0123456789ABCDEF0123456789ABCDEF} \"\"\n        " +
            state + "\n        " + state +
            "\n      >\n      WET 0.5\n      <CONTAINER Container \"Box\"\n        <JS a/b \"\"\n        >\n      >\n"
            "      <AU \"AUi: Q (F)\" \"F: Q\" \"\" 1635083896 1179726448 1180787270\n        " +
            state + "\n      >\n      <CLAP \"CLAP: C (T)\" org.c\n        <STATE\n          " + state +
            "\n        >\n      >\n    >\n  >\n  <TRACK {2}\n    NAME Bus\n    ISBUS 2 -1\n"
            "    AUXRECV 0 0 1 0 0\n  >\n  <MASTERFXLIST\n    <JS limit \"\"\n    >\n  >\n>\n";
        return {textBlock (project)};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (ReaperProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

struct VstPresetFileReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        // The preset is written by hand, so its offsets must be kept in step with its text. JUCE
        // writes the integers in little-endian order, as the format needs.
        juce::MemoryOutputStream out;
        out.write ("VST3", 4);
        out.writeInt (1);
        out.write ("0123456789ABCDEF0123456789ABCDEF", 32);
        // The header takes 4 + 4 + 32 + 8 = 48 bytes and the data after it 30, so the chunk list
        // starts at byte 78.
        out.writeInt64 (48 + 30);
        out.write ("component-state-bytes-ctl-info", 30);
        out.write ("List", 4);
        out.writeInt (3);
        // Each entry starts where the one before ends: 48 + 21 = 69, 69 + 4 = 73, and 73 + 5 = 78,
        // which is where the list begins. Changing the data text means changing these numbers too.
        const std::tuple<const char*, int, int> entries[] = {{"Comp", 48, 21}, {"Cont", 69, 4}, {"Info", 73, 5}};
        for (const auto& [id, offset, size] : entries)
        {
            out.write (id, 4);
            out.writeInt64 (offset);
            out.writeInt64 (size);
        }
        return {out.getMemoryBlock()};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        // The preset data is dropped after the call, and holdsNothing keeps its default of true.
        // For this reader the suite therefore checks only that ok and the error text agree.
        VstPresetData data;
        Answer answer;
        answer.ok = readVstPreset (bytes.getData(), bytes.getSize(), data, answer.error, true);
        return answer;
    }
};

struct LogicProjectDataReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        using test::Builder;
        // Both slots carry strip 20, the number that the Vox track and its send below also start
        // with. One slot holds an Audio Unit state and the other a stock block, so both kinds of
        // state get damaged.
        Builder::Slot unit;
        unit.strip = 20;
        unit.subtype = Builder::code ("Chrm");
        unit.state = test::auStateList ("aufx", "Chrm", "Appl");

        Builder::Slot stock;
        stock.strip = 20;
        stock.area = 2;
        stock.manufacturer = Builder::code ("EMAG");
        stock.state = test::stockBlock (154, 0, {0.f, -20.f, 4.f});

        // Two plain strips come first, then the Verb and Vox tracks, and the send and both slots
        // are chained on after Vox.
        Builder builder;
        builder.strip ({1, 65}).strip ({9, 68});
        builder.namedTrack ({10, 66, 90, {}, 64, false, 1}, "Verb", 1);
        builder.namedTrack ({20, 64, 100, {}, 30, true}, "Vox", 0).send ({20, 0, 1}).slot (unit).slot (stock);
        return {builder.build()};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (LogicProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

// A property list has no error to give: every damaged list answers a value or nothing.
struct PlistLookup
{
    static std::vector<juce::MemoryBlock> samples()
    {
        // The list has 16 entries. A binary property list keeps counts up to 14 in the marker byte
        // itself and needs a separate integer from 15 on, so this size reaches the longer form.
        // The second character of Wide lies beyond 16 bits and takes a surrogate pair in UTF-16,
        // D83C DFB5. The doubled backslashes leave both escapes for whoever parses the list text.
        const char* const list = "{'ActiveVariant': 1, 'LastSavedFrom': 'Logic Pro', 'BeatsPerMinute': 97.5, "
                                 "'Wide': '\\u266b\\U0001F3B5', 'K1': 1, 'K2': 2, 'K3': 3, 'K4': 4, 'K5': 5, 'K6': 6, "
                                 "'K7': 7, 'K8': 8, 'K9': 9, 'K10': 10, 'K11': 11, 'K12': 12}";
        // The same list is written with the flag set both ways, so the same lookups run over both
        // outputs.
        return {test::plistlibBytes (list, true), test::plistlibBytes (list, false)};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        // The keys ask for an integer, a text, a real number, a wide text, the last entry and a
        // key that is not there. The values are dropped, since damage may change them.
        for (const auto* key : {"ActiveVariant", "LastSavedFrom", "BeatsPerMinute", "Wide", "K12", "Missing"})
            plistValue (bytes.getData(), bytes.getSize(), key);

        // A fixed answer that satisfies the suite's checks: what is tested is that each lookup
        // comes back at all.
        return {true, {}, true};
    }
};

struct BitwigReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        using namespace test::bitwig;
        // The hand-written preset sample serves as the plug-in state, so damage can also land
        // inside a preset nested in the project.
        const auto preset = VstPresetFileReader::samples().front();
        // The names end in a and b, the same names the two VST3 devices below are given. The same
        // preset is stored twice with the flag set both ways.
        const auto states = pythonZip ({{"plugin-states/a", preset, false}, {"plugin-states/b", preset, true}});

        TrackSpec vox, keys, group, fx;
        vox.name = "Vox";
        vox.volume = 0.5;
        vox.pan = -0.25;
        vox.muted = false;
        // The send names fx, the label given to the effect track below.
        vox.sends = {{"fx", 0.5}};
        vox.devices = {vst3Device ("Gain", "0123456789ABCDEF0123456789ABCDEF", "a"),
                       bitwigDevice ("Plugin").text (500, "CLAP:com.vendor.plugin:1.2.0"), bitwigDevice ("EQ+")};
        keys.instrument = true;
        keys.devices = {bitwigDevice ("Note Echo"), vst3Device ("Synth", "0123456789ABCDEF0123456789ABCDEF", "b")};
        group.group = true;
        group.name = "Bus";
        // keys is filled before trackNode is called on it, and the group that holds it is
        // completed before projectOf. Keep this order when adding fields.
        group.tracks = {trackNode (keys)};
        fx.label = "fx";
        // The header nests like the tracks do: Vox on its own, and Inst below Bus, as keys lies
        // inside group. keys is given no name of its own here.
        const auto header =
            headerNode (643, "", {headerNode (647, "Vox"), headerNode (643, "Bus", {headerNode (648, "Inst")})});
        return {projectOf ({trackNode (vox), trackNode (group)}, {trackNode (fx)}, states, header)};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (BitwigProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

struct CubaseReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        using namespace quorlin::tolven::test;
        // Builds the value list shared by both insert plug-ins, which differ only in name and
        // class id. The lengths 11 and 3 leave out the closing zero of each text.
        const auto plugin = [] (const char* name, const char* classText)
        {
            return CubaseValues()
                .text ("Plugin Name", name)
                .list ("Plugin UID", CubaseValues().text ("GUID", classText))
                .integer ("Active", 1)
                .blob ("audioComponent", juce::MemoryBlock ("state-bytes", 11))
                .blob ("editController", juce::MemoryBlock ("ctl", 3));
        };
        // The strip's equaliser state uses named values, unlike the opaque bytes of the insert
        // plug-ins.
        const auto eqState = cubaseNamedValueState ({{"on1", 1.0}, {"bypass", 0.0}});
        // The first insert keeps its plug-in as a plain list and the second as an object with a
        // class name, so both ways of nesting are read. The track also has a strip slot, a volume,
        // a panner whose position is the raw bytes of a float, and a send whose output value is 8.
        auto vox =
            CubaseValues()
                .integer ("Type", 1)
                .text ("IDString", "v")
                .list ("Name", CubaseValues().text ("String", "Vox"))
                .list ("InsertFolder",
                       CubaseValues()
                           .integer ("SeparationPosition", 1)
                           .lists ("Slot",
                                   {CubaseValues().list ("Plugin", plugin ("Gain", "0123456789ABCDEF0123456789ABCDEF")),
                                    CubaseValues().object ("Plugin", "CmPlugin",
                                                           plugin ("Comp", "5B38F28281144FFE80285FF7CCF20483"))}))
                .list ("StripFolder",
                       CubaseValues().lists (
                           "Slot", {CubaseValues()
                                        .list ("Plugin",
                                               CubaseValues()
                                                   .list ("Plugin UID", CubaseValues().text (
                                                                            "GUID", "297BA567D83144E1AE921DEF07B41156"))
                                                   .blob ("audioComponent", eqState))
                                        .integer ("State", 1)}))
                .list ("Volume", CubaseValues().real ("AnchorValue", -3.0))
                .list ("Panner",
                       CubaseValues()
                           .text ("Plugin Name", "Standard Panner")
                           .blob ("audioComponent", littleEndianFloat (0.25f)))
                .list ("OwnInputBus", CubaseValues().integer ("Bus UID", 7))
                .list ("SendFolder", CubaseValues().lists (
                                         "Slot", {CubaseValues()
                                                      .list ("Output", CubaseValues().integer ("Value", 8))
                                                      .integer ("On", 1)
                                                      .list ("Volume", CubaseValues().real ("AnchorValue", -6.0))}));
        // Its bus id is 8, the value the send of the first track points to. If one of the two
        // changes, the other has to follow or the send no longer leads to this channel.
        auto fx = CubaseValues()
                      .integer ("Type", 6)
                      .list ("Name", CubaseValues().text ("String", "Reverb"))
                      .list ("OwnInputBus", CubaseValues().integer ("Bus UID", 8))
                      .list ("OutputBusValue", CubaseValues().integer ("Value", 1));
        return {cubaseProjectOf ({vox, fx})};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (CubaseProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

struct StudioSongReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        using namespace quorlin::tolven::test;
        // The preset path has to match the name of an entry in the zip built below, as that is
        // where the device's state lies.
        const juce::String insert = "<Attributes name=\"Insert\" bypass=\"0\"><UID x:id=\"deviceClassID\" "
                                    "uid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\"/>"
                                    "<Attributes x:id=\"ghostData\"><Attributes x:id=\"classInfo\" name=\"Q\" "
                                    "subCategory=\"VST3/Fx\"/></Attributes>"
                                    "<String x:id=\"presetPath\" text=\"Presets/Q.vstpreset\"/></Attributes>";
        // This insert has no class id, and its path leads to an entry holding JSON text, so the
        // second preset is of a quite different kind from the first.
        const juce::String own =
            "<Attributes name=\"Comp\"><String x:id=\"presetPath\" text=\"Presets/C.fxpreset\"/></Attributes>";
        // The ids tie the parts together: the send's destination starts with {FX}, the id of the
        // effect channel, and the audio channel's {A} is the channel id that the song's track
        // names.
        const juce::String mixer =
            "<AudioMixer><ChannelGroup><AudioTrackChannel label=\"Vox\" gain=\"0.5\" pan=\"0.25\" mute=\"0\">"
            "<UID x:id=\"uniqueID\" uid=\"{A}\"/><Attributes x:id=\"Inserts\">" +
            insert + own +
            "</Attributes><Attributes x:id=\"Sends\"><Send level=\"0.5\"><Connection x:id=\"destination\" "
            "objectID=\"{FX}/Input\"/></Send></Attributes></AudioTrackChannel>"
            "<AudioEffectChannel label=\"Reverb\"><UID x:id=\"uniqueID\" uid=\"{FX}\"/></AudioEffectChannel>"
            "</ChannelGroup></AudioMixer>";
        const juce::String song =
            "<Song><MediaTrack name=\"Vox\" mediaType=\"Audio\"><UID x:id=\"channelID\" uid=\"{A}\"/>"
            "</MediaTrack></Song>";

        // A smaller preset than the one in VstPresetFileReader, with a single chunk: 4 bytes at
        // 48, so its list starts at 52.
        juce::MemoryOutputStream preset;
        preset.write ("VST3", 4);
        preset.writeInt (1);
        preset.write ("0123456789ABCDEF0123456789ABCDEF", 32);
        preset.writeInt64 (52);
        preset.write ("comp", 4);
        preset.write ("List", 4);
        preset.writeInt (1);
        preset.write ("Comp", 4);
        preset.writeInt64 (48);
        preset.writeInt64 (4);

        // Only the song entry has its flag set, so the zip mixes both kinds of entry. Mixer,
        // tempo, song and presets are separate entries, and damage can spoil one while the others
        // stay whole.
        return {
            songZipBytes ({textEntry ("Devices/audiomixer.xml", mixer, false),
                           textEntry ("metainfo.xml", "<M><Attribute id=\"Media:Tempo\" value=\"128\"/></M>", false),
                           textEntry ("Song/song.xml", song, true),
                           {"Presets/Q.vstpreset", preset.getMemoryBlock(), false, {}},
                           textEntry ("Presets/C.fxpreset", "{\"parameters\": {\"a\": 1}}", false)})};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (StudioProSongReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

struct FlReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        using namespace test::fl;
        // Entry 53 holds a list of entries of its own, so a damaged length can be wrong at either
        // level.
        const auto vst3 = Entries()
                              .text (54, "Comp")
                              .text (55, "C:\\VST3\\Comp.vst3")
                              .entry (52, Bytes (16, 3))
                              .entry (53, Entries().entry (3, {1, 2}).entry (2, {3}).data())
                              .data();
        const auto list = test::plistlibBytes ("{'data': b'abc'}", true);
        // The pointer leads into list, which must stay alive until the bytes between the two
        // pointers have been copied into the entry below.
        const auto* listBytes = static_cast<const std::uint8_t*> (list.getData());
        const auto au = Entries()
                            .text (55, "/Components/Verb.component")
                            .entry (60, bytesOf ("xfuaabrVrAmX"))
                            .entry (53, Bytes (listBytes, listBytes + list.getSize()))
                            .data();
        // The shortest of the three wrapped states: a path and one nested entry with a single
        // byte.
        const auto clap = Entries().text (55, "/clap/Synth.clap").entry (53, Entries().entry (3, {9}).data()).data();
        // params starts empty and is filled by the append calls, while routing starts as three
        // zero bytes.
        Bytes params, routing (3, 0);
        appendInsertLevel (params, 1, 0x1FC0, 9000);
        appendInsertLevel (params, 1, 0x2002, 6400);
        appendMixerParam (params, 1, 31, 0x7000 + 64 + 1, 6400);
        // Routing becomes 1, 0, 1: the first and third of its three bytes are set.
        routing[0] = routing[2] = 1;

        // The order of the events matters, as the routing and the plug-ins are placed after the
        // Vocals insert and before Reverb. The wrapper appears three times, with a VST3, an Audio
        // Unit and a CLAP state, and the fourth plug-in is added without any state.
        const auto project = Events()
                                 .text (199, "24.1.1")
                                 .value (156, 128000)
                                 .insert()
                                 .insert ("Vocals")
                                 .data (235, routing)
                                 .plugin (0, "Fruity Wrapper", vst3, "Comp")
                                 .plugin (1, "Fruity Wrapper", au)
                                 .plugin (2, "Fruity Wrapper", clap)
                                 .plugin (3, "Fruity Chorus")
                                 .insert ("Reverb")
                                 .data (225, params)
                                 .project();
        return {juce::MemoryBlock (project.data(), project.size())};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        return answerOf (FlProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack}));
    }
};

// A shortcut reports no errors: damage only ever loses its target, and never reads outside it.
struct ShortcutReader
{
    static std::vector<juce::MemoryBlock> samples()
    {
        // The target is given twice: the ANSI base and suffix join to D:\Work\Song.flp, and the
        // Unicode base holds that path whole. Damage to one leaves the other for the reader to
        // meet.
        test::lnk::ShellLink link;
        // Twelve equal filler bytes give the id list a length without meaningful content.
        link.idList = test::fl::Bytes (12, 0x20);
        link.ansiBase = "D:\\Work\\";
        link.ansiSuffix = "Song.flp";
        link.unicodeBase = "D:\\Work\\Song.flp";
        link.name = "Song";
        link.relativePath = "..\\Work\\Song.flp";
        link.workingDir = "D:\\Work";
        const auto bytes = link.bytes();
        return {juce::MemoryBlock (bytes.data(), bytes.size())};
    }

    static Answer read (const juce::MemoryBlock& bytes)
    {
        // Both lookups run on the same bytes and their results are dropped, so the fixed answer
        // below is reached whenever the two calls return.
        shellLinkPaths (bytes.getData(), bytes.getSize());
        shellLinkTargetPath (bytes.getData(), bytes.getSize());
        return {true, {}, true};
    }
};

template <typename Reader>
class ReaderRobustness : public ::testing::Test
{
protected:
    // Judges one damaged copy. The texts what and where serve only the failure message.
    static void expectOneAnswer (const juce::MemoryBlock& bytes, const char* what, size_t where)
    {
        const auto answer = Reader::read (bytes);
        // Comparing two booleans for inequality asks for exactly one of them. Success without an
        // error passes and so does failure with one, while success with an error or failure
        // without one is reported.
        EXPECT_NE (answer.ok, answer.error.isNotEmpty()) << what << " " << where << ": " << answer.error;
        // A partly read project is acceptable only together with ok, so the contents are looked at
        // only after a failure.
        if (!answer.ok)
        {
            EXPECT_TRUE (answer.holdsNothing) << what << " " << where;
        }
    }
};

using Readers = ::testing::Types<LiveSetDevicesReader, ReaperReader, VstPresetFileReader, LogicProjectDataReader,
                                 PlistLookup, BitwigReader, CubaseReader, StudioSongReader, FlReader,
                                 ShortcutReader>;
// Ties the fixture to the type list and has to come after the list and before the first
// TYPED_TEST. Each test below then runs once for each type.
TYPED_TEST_SUITE (ReaderRobustness, Readers);
} // namespace

// Keeps the damage test meaningful. A sample that could not be read even when whole would answer
// with an error for its damaged copies too, and the other test would pass without getting far into
// the reader.
TYPED_TEST (ReaderRobustness, TheSamplesRead)
{
    for (const auto& sample : TypeParam::samples())
    {
        const auto answer = TypeParam::read (sample);
        EXPECT_TRUE (answer.ok) << answer.error;
    }
}

TYPED_TEST (ReaderRobustness, DamagedCopiesGiveOkOrOneError)
{
    for (const auto& sample : TypeParam::samples())
    {
        // An empty sample would leave nothing to damage, and the test would pass without having
        // tried anything useful.
        ASSERT_FALSE (sample.isEmpty());
        // The fixture is a template, so its static member is found only through this, which the
        // lambda has to capture. The message names the kind of damage and the size of the damaged
        // copy.
        test::DamagedBytes().forEach (sample, [this] (const juce::MemoryBlock& damaged, const juce::String& how)
                                      { this->expectOneAnswer (damaged, how.toRawUTF8(), damaged.getSize()); });
    }
}
