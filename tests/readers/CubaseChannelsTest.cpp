/*
 * Checks how mixer channels of a project file become tracks with devices, sends and fader values.
 * The helpers at the top build channel entries from named values. Most tests pass them through
 * readChannels, which wraps them in a whole project and runs the full reader. The others decode a
 * single entry with DecodedEntry and call the insert or strip function directly, which lets them
 * alter decoded lengths first. The read mode matters throughout: devices are listed in every mode,
 * but their states and parameter values are taken only for tracks read in full.
 */
#include "readers/CubaseProjectReader.h"
#include "tests/support/CubaseProjectBuilder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
// The reader treats plainClass as an ordinary plug-in and knows the four classes after it as
// built-in modules, which it names itself. Class texts count as 32 hex digits; the same digits
// with braces and dashes give no class.
const char* const plainClass = "0123456789ABCDEF0123456789ABCDEF";
const char* const channelEqClass = "297BA567D83144E1AE921DEF07B41156";
const char* const stockCompressorClass = "5B38F28281144FFE80285FF7CCF20483";
const char* const stripCompressorClass = "E022B5972163463CBA2036708D5AF5A5";
const char* const stripGateClass = "C3B0615A2A444991B423673DEE2379A7";

juce::MemoryBlock block (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// The id is derived from the name, so a test can foretell dawId: a channel named Vox gets id-Vox.
CubaseValues channel (const char* name, int type = 1)
{
    return CubaseValues()
        .integer ("Type", type)
        .text ("IDString", juce::String ("id-") + name)
        .list ("Name", CubaseValues().text ("String", name));
}

// Without a state both blobs are left out, the controller's too, which stands for a plug-in with
// no stored settings. An empty block would instead write a state of zero length.
CubaseValues plugin (const char* name, const char* classText,
                     std::optional<juce::MemoryBlock> state = block ("processor"))
{
    auto values =
        CubaseValues().text ("Plugin Name", name).list ("Plugin UID", CubaseValues().text ("GUID", classText));
    if (state)
        values.blob ("audioComponent", *state).blob ("editController", block ("controller"));
    return values;
}

CubaseValues insertSlot (const CubaseValues& pluginValues)
{
    return CubaseValues().list ("Plugin", pluginValues);
}

// With no separation given the value is absent from the folder, which the reader treats
// differently from 0: absent puts every insert before the fader, 0 puts every insert after it.
CubaseValues insertFolder (const std::vector<CubaseValues>& slots, std::optional<int> separation = {}, int bypass = 0)
{
    CubaseValues folder;
    folder.integer ("Bypass", bypass);
    if (separation)
        folder.integer ("SeparationPosition", *separation);
    return folder.lists ("Slot", slots);
}

// State is the slot's own switch, while the blob can carry a bypass value besides; tests set the
// two apart. SlotType is 6 for every filled slot, so the gate and the compressor can be told apart
// only by class.
CubaseValues stripSlot (const char* classText, int state, const char* name = "",
                        std::optional<juce::MemoryBlock> blob = cubaseNamedValueState ({{"bypass", 0}}))
{
    auto module =
        CubaseValues().text ("Plugin Name", name).list ("Plugin UID", CubaseValues().text ("GUID", classText));
    if (blob)
        module.blob ("audioComponent", *blob);
    return CubaseValues().list ("Plugin", module).integer ("State", state).integer ("SlotType", 6);
}

// With no Plugin entry, the slot type is all that can tell which module belongs here.
CubaseValues emptyStripSlot (int state, int slotType)
{
    return CubaseValues().integer ("State", state).integer ("SlotType", slotType);
}

// Reads every track in full unless told otherwise.
ReadResult readChannels (const std::vector<CubaseValues>& channels, ReadOptions options = {ReadOptions::readEveryTrack})
{
    const auto bytes = cubaseProjectOf (channels);
    auto result = CubaseProjectReader::read (bytes.getData(), bytes.getSize(), options);
    // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns one. Callers therefore check the number of tracks or use at().
    EXPECT_TRUE (result.ok) << result.error;
    return result;
}

// A channel entry decoded on its own, for the tests that damage what was decoded.
struct DecodedEntry
{
    // Must outlive any use of entry, whose blobs are offsets and lengths into these bytes, and
    // must be initialised before the constructor's body reads from them.
    juce::MemoryBlock bytes;
    CubaseValue entry;

    explicit DecodedEntry (const CubaseValues& values) : bytes (values.bytes())
    {
        // The kind is set by hand because the bytes hold only the list's contents, which are read
        // straight into the children.
        entry.kind = CubaseValueKind::namedList;
        CubaseValueReader reader (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(), bytes.getSize(),
                                  0);
        EXPECT_TRUE (reader.readNamedValues (values.count(), entry.children, 0)) << reader.error();
    }

    const std::uint8_t* data() const { return static_cast<const std::uint8_t*> (bytes.getData()); }
};

// Gives the first child of that name, or null. The pointer leads into the tree itself, so a write
// through it changes what the reader functions see next; it holds only while the children aren't
// added to or removed.
CubaseValue* mutableChild (CubaseValue& value, const char* name)
{
    for (auto& entry : value.children)
        if (entry.name == name)
            return &entry.value;
    return nullptr;
}

std::vector<juce::String> namesOf (const TrackChain& track)
{
    std::vector<juce::String> names;
    for (const auto& device : track.devices)
        names.push_back (device.name);
    return names;
}
} // namespace

TEST (CubaseChannels, TypesGiveTrackKinds)
{
    // The kind also serves as the channel's name. Types 4, 20 and 21 all mean an instrument track,
    // and a number without a kind of its own, such as 99, falls back to OtherChannel.
    const std::pair<int, const char*> cases[] = {
        {1, "AudioTrack"},       {2, "GroupChannel"},  {3, "OtherChannel"},  {4, "InstrumentTrack"},
        {6, "FxChannel"},        {7, "InputChannel"},  {8, "OutputChannel"}, {20, "InstrumentTrack"},
        {21, "InstrumentTrack"}, {99, "OtherChannel"},
    };

    std::vector<CubaseValues> channels;
    for (const auto& [type, kind] : cases)
        channels.push_back (channel (kind, type));
    // A channel with neither a type nor an id still becomes a track, with the same fallback kind
    // as an unknown type.
    channels.push_back (CubaseValues().list ("Name", CubaseValues().text ("String", "untyped")));

    const auto result = readChannels (channels);
    ASSERT_EQ (result.project.tracks.size(), std::size (cases) + 1);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& track = result.project.tracks[i];
        EXPECT_EQ (track.index, (int)i);
        EXPECT_EQ (track.kind, cases[i].second) << cases[i].first;
        EXPECT_EQ (track.dawId, juce::String ("id-") + cases[i].second);
        // Only type 8, the output channel, counts as main.
        EXPECT_EQ (track.isMain, cases[i].first == 8);
        EXPECT_FALSE (track.readInFull); // the reader never sets it
    }

    EXPECT_EQ (result.project.tracks.back().kind, "OtherChannel");
    EXPECT_EQ (result.project.tracks.back().muted, false); // always told
    EXPECT_FALSE (result.project.tempoKnown);
}

TEST (CubaseChannels, StripModulesStandWhereTheFolderSaysAmongTheInserts)
{
    struct Case
    {
        std::optional<int> separation;
        std::optional<int> preInserts;
        std::vector<juce::String> names;
        std::vector<bool> postFader;
    };

    const juce::String strip = "Standard Compressor (strip)";
    // A separation of 2 puts the slots A and B before the fader and C after it, with the strip
    // standing between them by default. When ChannelStripsPreInserts is set, the strip moves in
    // front of A. With no separation nothing is after the fader and the strip comes last. The
    // strip itself is never marked post-fader, even in the last row, where all three inserts are.
    const Case cases[] = {
        {2, {}, {"A", "B", strip, "C"}, {false, false, false, true}},
        {2, 1, {strip, "A", "B", "C"}, {false, false, false, true}},
        {{}, {}, {"A", "B", "C", strip}, {false, false, false, false}},
        {0, 0, {strip, "A", "B", "C"}, {false, true, true, true}},
    };

    for (const auto& c : cases)
    {
        auto values = channel ("Vox").list (
            "InsertFolder", insertFolder ({insertSlot (plugin ("A", plainClass)), insertSlot (plugin ("B", plainClass)),
                                           insertSlot (plugin ("C", plainClass))},
                                          c.separation));
        values.list ("StripFolder", CubaseValues().lists ("Slot", {stripSlot (stripCompressorClass, 1)}));
        // Left out altogether when the case has no value, since absent and present are separate
        // cases here.
        if (c.preInserts)
            values.integer ("ChannelStripsPreInserts", *c.preInserts);

        const auto result = readChannels ({values});
        const auto& track = result.project.tracks.at (0);
        EXPECT_EQ (namesOf (track), c.names) << c.separation.value_or (-1) << " " << c.preInserts.value_or (-1);

        std::vector<bool> postFader;
        for (const auto& device : track.devices)
            postFader.push_back (device.postFader);
        EXPECT_EQ (postFader, c.postFader);
    }
}

TEST (CubaseChannels, InsertsBecomeDevicesOrNotedUnknowns)
{
    // Two named values, which become two stock parameters when the track is read in full; bypass
    // is counted among them.
    auto rows = cubaseNamedValueState ({{"threshold", -20.0}, {"bypass", 1.0}});
    auto inactive = plugin ("Off one", plainClass);
    inactive.integer ("Active", 0);

    // Six slots, of which the third is empty. The trailing 1 bypasses the whole folder, which must
    // show on every device, whatever its own state.
    const auto values = channel ("Vox").list (
        "InsertFolder", insertFolder ({insertSlot (plugin ("Braced", "{01234567-89AB-CDEF-0123-456789ABCDEF}")),
                                       CubaseValues().text ("Plugin isA", "CmSomethingElse"), CubaseValues(),
                                       insertSlot (plugin ("Comp", stockCompressorClass, rows)), insertSlot (inactive),
                                       insertSlot (plugin ("No state", plainClass, std::nullopt))},
                                      {}, 1));

    for (const int mode : {ReadOptions::listTracks, ReadOptions::readEveryTrack})
    {
        // Both modes must give the same devices, names and notes; only states and parameters may
        // differ.
        const auto result = readChannels ({values}, {mode});
        const auto& devices = result.project.tracks.at (0).devices;
        ASSERT_EQ (devices.size(), 5u) << mode; // the empty slot is none

        EXPECT_EQ (devices[0].kind, kindUnknownPlugIn);
        EXPECT_EQ (devices[0].name, "Braced");
        EXPECT_EQ (devices[0].note, "The project gives no class for this plug-in.");

        EXPECT_EQ (devices[1].kind, kindUnknownPlugIn);
        EXPECT_EQ (devices[1].name, "CmSomethingElse");
        EXPECT_EQ (devices[1].note, "The project names an insert here that HALVERIN can't read.");

        EXPECT_EQ (devices[2].kind, kindDawDevice);
        EXPECT_EQ (devices[2].kindTag, "CubaseDevice");
        EXPECT_EQ (devices[2].name, "Compressor");
        EXPECT_FALSE (devices[2].classId.has_value());
        EXPECT_EQ (devices[2].stockParams.size(), mode == ReadOptions::listTracks ? 0u : 2u);

        EXPECT_EQ (devices[3].kind, kindVst3);
        EXPECT_EQ (devices[3].kindTag, "Insert");
        // Active 0 switches this one plug-in off and is kept apart from the folder's bypass, which
        // is checked in the loop below.
        EXPECT_EQ (devices[3].isOn, false);
        EXPECT_EQ (devices[3].hasStates, mode != ReadOptions::listTracks);
        EXPECT_EQ (devices[3].processorState,
                   mode == ReadOptions::listTracks ? juce::MemoryBlock() : block ("processor"));
        EXPECT_EQ (devices[3].controllerState,
                   mode == ReadOptions::listTracks ? juce::MemoryBlock() : block ("controller"));
        EXPECT_EQ (classIdToHex (*devices[3].classId).toUpperCase(), plainClass);
        EXPECT_TRUE (devices[3].note.isEmpty());

        EXPECT_EQ (devices[4].note, "The project holds no settings for this plug-in.");

        for (size_t i = 0; i < devices.size(); ++i)
        {
            EXPECT_EQ (devices[i].bypassedInDaw, true) << i; // the whole folder is bypassed
            // The slot keeps the position in the folder, not in the device list. The empty slot 2
            // is passed over but still counted, so the third device, index 2, has slot 3.
            EXPECT_EQ (devices[i].slot, i < 2 ? (int)i : (int)i + 1);
        }
    }
}

TEST (CubaseChannels, StatesCutOffAreNotedOnlyWhenReadInFull)
{
    DecodedEntry decoded (insertSlot (plugin ("Synth", plainClass)));
    auto* state = mutableChild (*mutableChild (decoded.entry, "Plugin"), "audioComponent");
    ASSERT_NE (state, nullptr);
    // The length alone equals the size of the bytes and would pass a check against it. Only
    // together with the blob's offset, which is above zero because names stand before it, does it
    // run past the end.
    state->blobLength = (juce::int64)decoded.bytes.getSize();

    for (const bool inFull : {false, true})
    {
        const auto device =
            cubaseInsertDevice (decoded.data(), decoded.bytes.getSize(), decoded.entry, 0, false, {}, inFull);
        ASSERT_TRUE (device.has_value());
        // No state is taken in either mode. The note depends on inFull, because a listing doesn't
        // ask for the states and so has nothing to report about them.
        EXPECT_FALSE (device->hasStates);
        EXPECT_TRUE (device->processorState.isEmpty());
        EXPECT_EQ (device->note, inFull ? "The project's settings for this plug-in are cut off." : "");
    }
}

TEST (CubaseChannels, VolumePanAndMuteTakeOnlyWhatAFaderCanHave)
{
    // Infinity stands for a level beyond any fader: the negative one is lowered to the floor, the
    // positive one gives no volume.
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        std::optional<double> anchor;
        bool anchorAsInteger;
        // The panner's stored position runs from 0 to 1 and comes out from -1 to 1.
        std::optional<float> pan;
        const char* panner;
        std::optional<juce::int64> soloFlag;
        std::optional<double> volume, expectedPan;
        bool muted;
    };

    // Volume has a floor of -200, so -500 and minus infinity both end there, and so does a NaN. An
    // anchor stored as an integer is not taken. Pan is twice the stored value less 1: 0.25 gives
    // -0.5 and 0.5 gives 0. A value of 1.5, a NaN or the Combined Panner gives none. Muting
    // follows the lowest bit of SoloFlag, so 1 and 3 mute while 0 and 2 don't.
    const Case cases[] = {
        {"-500 dB", -500.0, false, 0.25f, "Standard Panner", 1, -200.0, -0.5, true},
        {"+inf", inf, false, 1.5f, "Standard Panner V2", 2, {}, {}, false},
        {"-inf", -inf, false, 0.5f, "Standard Panner", 3, -200.0, 0.0, true},
        {"nan", std::numeric_limits<double>::quiet_NaN(), false, 0.0f, "Standard Panner", {}, -200.0, -1.0, false},
        {"integer anchor", 3.0, true, 1.0f, "Combined Panner", {}, {}, {}, false},
        {"-6 dB", -6.0, false, std::numeric_limits<float>::quiet_NaN(), "Standard Panner", 0, -6.0, {}, false},
    };

    std::vector<CubaseValues> channels;
    for (const auto& c : cases)
    {
        auto values = channel (c.what);
        if (c.anchor)
            values.list ("Volume", c.anchorAsInteger ? CubaseValues().integer ("AnchorValue", (juce::int64)*c.anchor)
                                                     : CubaseValues().real ("AnchorValue", *c.anchor));
        if (c.pan)
            values.list (
                "Panner",
                CubaseValues().text ("Plugin Name", c.panner).blob ("audioComponent", littleEndianFloat (*c.pan)));
        if (c.soloFlag)
            values.integer ("SoloFlag", *c.soloFlag);
        // All cases go into one project, so the index of a case is also the index of its track.
        channels.push_back (values);
    }

    const auto result = readChannels (channels);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& track = result.project.tracks.at (i);
        EXPECT_EQ (track.volumeDb, cases[i].volume) << cases[i].what;
        EXPECT_EQ (track.pan, cases[i].expectedPan) << cases[i].what;
        EXPECT_EQ (track.muted, cases[i].muted) << cases[i].what;
    }
}

TEST (CubaseChannels, FxAndGroupChannelsAreNumberedAndSendsFindThem)
{
    // A channel is reached through the UID of its own input bus, and its output names the UID of
    // the bus it plays into. Sends use the same numbers as their target.
    const auto bus = [] (juce::int64 in, juce::int64 out) {
        return std::pair{CubaseValues().integer ("Bus UID", in), CubaseValues().integer ("Value", out)};
    };
    const auto withBuses = [&] (CubaseValues values, juce::int64 in, juce::int64 out)
    {
        auto [input, output] = bus (in, out);
        return values.list ("OwnInputBus", input).list ("OutputBusValue", output);
    };
    const auto send = [] (juce::int64 target, std::optional<double> level, int on, int pre)
    {
        auto values = CubaseValues()
                          .list ("Output", CubaseValues().integer ("Value", target))
                          .integer ("On", on)
                          .integer ("Pre", pre);
        // A send without a level has no Volume entry at all, which must read as the floor of -200.
        if (level)
            values.list ("Volume", CubaseValues().real ("AnchorValue", *level));
        return values;
    };

    // Guitar owns bus 104, so its second slot sends to itself. Bus 999 belongs to no channel. The
    // slots for 101, 103 and 105 are the three that remain.
    auto audio = withBuses (channel ("Guitar", 1), 104, 1);
    audio.list ("SendFolder",
                CubaseValues().lists ("Slot", {send (101, -6.0, 1, 0), send (104, 0.0, 1, 0), send (0, 0.0, 1, 0),
                                               send (103, std::numeric_limits<double>::infinity(), 1, 1),
                                               send (999, 0.0, 1, 0), send (105, {}, 0, 0)}));
    // The bypass belongs to the folder, so its one send is dropped although it is switched on at 0
    // dB.
    auto bypassedSends = withBuses (channel ("Keys", 1), 106, 1);
    bypassedSends.list ("SendFolder", CubaseValues().integer ("Bypass", 1).lists ("Slot", {send (101, 0.0, 1, 0)}));

    const auto result = readChannels ({
        withBuses (channel ("Reverb", 6), 101, 1),
        audio,
        withBuses (channel ("Delay", 6), 102, 103),
        withBuses (channel ("Drums", 2), 103, 1),
        withBuses (channel ("Loop", 6), 105, 105),
        bypassedSends,
        withBuses (channel ("Stereo Out", 8), 1, 0),
    });

    const auto& tracks = result.project.tracks;
    ASSERT_EQ (tracks.size(), 7u);
    // FX and group channels share one numbering, in channel order and from 0: Reverb 0, Delay 1,
    // Drums 2, Loop 3. The others get -1.
    const int channelIds[] = {0, -1, 1, 2, 3, -1, -1};
    // Only Delay has the flag, because its output 103 is the input bus of Drums. Loop plays into
    // its own bus 105, which doesn't count, and bus 1 belongs to Stereo Out, which has no number.
    // Guitar stays false although its send to Reverb is on, so the flag here comes from the
    // output.
    const bool routesOn[] = {false, false, true, false, false, false, false};
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        EXPECT_EQ (tracks[i].sendTargetId, channelIds[i]) << tracks[i].name;
        EXPECT_EQ (tracks[i].hasAudibleSend, routesOn[i]) << tracks[i].name;
        EXPECT_TRUE (tracks[i].sendsResolved);
    }

    // Ordered by target; the send to its own bus, to bus 0 and to no channel are gone.
    const auto& sends = tracks[1].sends;
    ASSERT_EQ (sends.size(), 3u);
    EXPECT_EQ (sends[0].targetId, 0);
    EXPECT_EQ (sends[0].targetName, "Reverb");
    EXPECT_DOUBLE_EQ (sends[0].levelDb, -6.0);
    EXPECT_TRUE (sends[0].isOn);
    EXPECT_EQ (sends[0].preFader, false);
    EXPECT_EQ (sends[1].targetId, 2);
    EXPECT_EQ (sends[1].levelDb, -200.0); // an endless level is none a send can have
    EXPECT_EQ (sends[1].preFader, true);
    EXPECT_EQ (sends[2].targetId, 3);
    EXPECT_EQ (sends[2].levelDb, -200.0);
    EXPECT_FALSE (sends[2].isOn);
    EXPECT_TRUE (tracks[5].sends.empty());
}

TEST (CubaseChannels, ACutOffChannelKeepsWhatWasReadWithItsNote)
{
    juce::MemoryBlock badValue;
    // The size is given because the first byte is zero and would end a C string at once.
    badValue.append ("\0\3", 2);
    auto broken = channel ("Broken");
    // SoloFlag 1 would mute the track if it were read, so an unmuted track shows that reading
    // stopped at the bad value before it.
    broken.raw ("odd", badValue).integer ("SoloFlag", 1);

    const auto result = readChannels ({broken, channel ("After")});
    ASSERT_EQ (result.project.tracks.size(), 2u);
    const auto& track = result.project.tracks[0];
    EXPECT_EQ (track.name, "Broken");
    EXPECT_TRUE (track.note.startsWith (
        "This track's channel couldn't be read to its end (a value of a type this reader doesn't know, at byte "))
        << track.note;
    EXPECT_TRUE (track.note.endsWith (")."));
    EXPECT_EQ (track.muted, false); // read after the fault, so not taken
    // The fault stays within its own channel: the next one is read as usual and carries no note.
    EXPECT_EQ (result.project.tracks[1].name, "After");
    EXPECT_TRUE (result.project.tracks[1].note.isEmpty());
}

TEST (CubaseChannels, OnlyTheAskedTrackIsReadInFull)
{
    const auto withPlugin = [] (const char* name)
    { return channel (name).list ("InsertFolder", insertFolder ({insertSlot (plugin ("Synth", plainClass))})); };

    struct Case
    {
        ReadOptions options;
        bool first, second;
    };
    // Listing ignores the name and index given with it. A name is matched without regard to case
    // or outer spaces, so " vox " finds Vox, and with an empty name the index decides: 1 picks
    // Bass.
    const Case cases[] = {
        {{ReadOptions::listTracks, "Vox", 0}, false, false},
        {{ReadOptions::readAskedTrack, juce::CharPointer_UTF8 (" vox "), -1}, true, false},
        {{ReadOptions::readAskedTrack, "", 1}, false, true},
        {{ReadOptions::readEveryTrack}, true, true},
    };

    for (const auto& c : cases)
    {
        const auto result = readChannels ({withPlugin ("Vox"), withPlugin ("Bass")}, c.options);
        // The device is there in every mode, so at(0) holds; only its states depend on the
        // options.
        EXPECT_EQ (result.project.tracks.at (0).devices.at (0).hasStates, c.first) << c.options.mode;
        EXPECT_EQ (result.project.tracks.at (1).devices.at (0).hasStates, c.second) << c.options.mode;
    }
}

TEST (CubaseStrip, ModulesAreListedAsTheStripIsUsed)
{
    struct Case
    {
        const char* what;
        std::vector<CubaseValues> slots;
        int folderBypass;
        std::vector<std::pair<juce::String, bool>> modules; // name, bypassed
    };

    // Gives the EQ two independent switches, its own bypass value and the slot's state, since
    // either can turn it off.
    const auto eq = [] (double bypass, int state) {
        return stripSlot (channelEqClass, state, "EQ", cubaseNamedValueState ({{"on2", 1.0}, {"bypass", bypass}}));
    };

    // A strip counts as used when its folder isn't bypassed and some module is active. Then
    // switched-off modules are listed too, marked as bypassed; otherwise nothing is listed. An
    // empty slot of type 7 shows up as the limiter in a used strip, while the empty slots of types
    // 4 and 5 don't. Names come from the known classes first, then from the project's trimmed
    // name, then from a general one.
    const Case cases[] = {
        {"a bypassed strip", {stripSlot (stripCompressorClass, 1)}, 1, {}},
        {"an active Channel EQ alone", {eq (0.0, 1)}, 0, {{"Channel EQ", false}}},
        {"a bypassed Channel EQ alone", {eq (1.0, 1)}, 0, {}},
        {"a switched-off gate and an active compressor",
         {stripSlot (stripGateClass, 0), stripSlot (stripCompressorClass, 1)},
         0,
         {{"Noise Gate (strip)", true}, {"Standard Compressor (strip)", false}}},
        {"empty slots of a strip in use",
         {emptyStripSlot (0, 7), emptyStripSlot (0, 4), emptyStripSlot (1, 5), stripSlot (stripCompressorClass, 1)},
         0,
         {{"Limit (strip)", true}, {"Standard Compressor (strip)", false}}},
        {"empty slots of a strip not in use", {emptyStripSlot (0, 7), stripSlot (stripGateClass, 0)}, 0, {}},
        {"a module no table knows",
         {stripSlot ("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1, "  ")},
         0,
         {{"A module (strip)", false}}},
        {"a module named by the project",
         {stripSlot ("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1, " Odd ")},
         0,
         {{"Odd (strip)", false}}},
        {"a module whose values say bypass",
         {stripSlot (stripCompressorClass, 1, "", cubaseNamedValueState ({{"bypass", 1.0}}))},
         0,
         {{"Standard Compressor (strip)", true}}},
        {"a switched-off Channel EQ in a strip in use",
         {eq (0.0, 0), stripSlot (stripCompressorClass, 1)},
         0,
         {{"Channel EQ", true}, {"Standard Compressor (strip)", false}}},
    };

    for (const auto& c : cases)
    {
        const DecodedEntry decoded (CubaseValues().list (
            "StripFolder", CubaseValues().integer ("Bypass", c.folderBypass).lists ("Slot", c.slots)));
        const auto modules = cubaseStripDevices (decoded.data(), decoded.bytes.getSize(), decoded.entry, true);

        std::vector<std::pair<juce::String, bool>> listed;
        for (const auto& module : modules)
        {
            // A module that tells nothing about its bypass is compared as not bypassed.
            listed.push_back ({module.name, module.bypassedInDaw.value_or (false)});
            EXPECT_EQ (module.kind, kindDawDevice);
            EXPECT_EQ (module.kindTag, "CubaseDevice");
            // Strip modules occupy no insert slot, so they carry -1 and can't be mistaken for the
            // insert in slot 0.
            EXPECT_EQ (module.slot, -1);
        }
        EXPECT_EQ (listed, c.modules) << c.what;
    }
}

TEST (CubaseStrip, AChannelEqWhoseStateRunsPastTheFileIsNotListed)
{
    DecodedEntry decoded (CubaseValues().list (
        "StripFolder",
        CubaseValues().lists ("Slot", {stripSlot (channelEqClass, 1, "EQ", cubaseNamedValueState ({{"on1", 1.0}}))})));
    // The undamaged entry is listed, so the empty result below can only come from the changed
    // length.
    EXPECT_EQ (cubaseStripDevices (decoded.data(), decoded.bytes.getSize(), decoded.entry, false).size(), 1u);

    // The folder holds nothing but the Slot list, which makes it the first child, and its first
    // element is the EQ's slot. Adding a value such as Bypass before it would break this path.
    auto* slot = &mutableChild (decoded.entry, "StripFolder")->children[0].value.elements[0];
    auto* state = mutableChild (*mutableChild (*slot, "Plugin"), "audioComponent");
    // Makes the blob end exactly one byte past the data: with 200 bytes and an offset of 150, the
    // length becomes 51 and the end 201.
    state->blobLength = (juce::int64)decoded.bytes.getSize() - state->blobOffset + 1;
    // Not read in full, and still the state matters: the EQ's own values decide whether it is in
    // use, so without them it can't be listed.
    EXPECT_TRUE (cubaseStripDevices (decoded.data(), decoded.bytes.getSize(), decoded.entry, false).empty());
}

TEST (CubaseStrip, ValuesAreTakenOnlyWhenReadInFull)
{
    // One named value in the state, so one parameter is expected in full and none otherwise.
    DecodedEntry decoded (CubaseValues().list (
        "StripFolder", CubaseValues().lists ("Slot", {stripSlot (stripCompressorClass, 1, "",
                                                                 cubaseNamedValueState ({{"threshold", -12.0}}))})));

    for (const bool inFull : {false, true})
    {
        const auto modules = cubaseStripDevices (decoded.data(), decoded.bytes.getSize(), decoded.entry, inFull);
        // The module itself is listed either way, since it is found by its class and slot state;
        // inFull only decides about its values.
        ASSERT_EQ (modules.size(), 1u);
        EXPECT_EQ (modules[0].stockParams.size(), inFull ? 1u : 0u);
    }
}
