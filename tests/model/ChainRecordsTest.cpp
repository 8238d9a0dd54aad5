/*
 * Checks, mostly with tables of cases, the rules for track references and device chains: when two
 * references mean the same track, which role each device has around the instrument, which devices
 * may be copied, and how sends become levels and Return references. The small builders fill in
 * just the fields that a rule looks at and leave the rest at their defaults. A chain goes through
 * markInstrumentRoles first, and rolesOf then flattens the result so that one comparison covers
 * the whole list. The text beside a row is printed when that row fails, so it should say why the
 * row exists.
 */
#include "model/records/ChainHelpers.h"
#include "model/records/ChainRecords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// An empty file text gives a default juce::File, which stands for a track without a project; other
// texts must be absolute paths, as juce::File expects. An empty id makes the comparison fall back
// on name and index.
TrackRef ref (const char* file, const char* name, int index, const char* id, bool isReturn = false)
{
    TrackRef r;
    r.projectFile = juce::String (file).isEmpty() ? juce::File() : juce::File (file);
    r.name = name;
    r.index = index;
    r.id = id;
    r.isReturn = isReturn;
    return r;
}

// The tag doubles as the name. Depth 0 is a top-level device; a greater depth puts the device
// inside the rack that comes before it in the list, so the order of the devices matters.
ChainDevice device (const char* tag, int depth = 0, bool instrument = false)
{
    ChainDevice d;
    d.kindTag = tag;
    d.name = tag;
    d.rackDepth = depth;
    d.isInstrument = instrument;
    return d;
}

std::vector<int> rolesOf (const TrackChain& chain)
{
    std::vector<int> roles;
    for (const auto& d : chain.devices)
        roles.push_back (d.role);
    return roles;
}
} // namespace

// When both sides have an id, the ids decide alone and exactly, and name and index are ignored.
// When either id is missing, name and index must both match, with case and blanks counting. The
// project must agree in each case, ignoring case, and a missing project equals only another
// missing one. Without ids, a Return never equals an ordinary track.
TEST (ChainRecords, SameTrackRule)
{
    struct Case
    {
        const char* why;
        TrackRef a, b;
        bool same;
    };

    const Case cases[] = {
        {"equal ids, other names and indexes", ref ("/p/Song.als", "Bass", 1, "17"),
         ref ("/p/Song.als", "Keys", 4, "17"), true},
        {"different ids, same name and index", ref ("/p/Song.als", "Bass", 1, "17"),
         ref ("/p/Song.als", "Bass", 1, "18"), false},
        {"one id missing: same name and index", ref ("/p/Song.als", "Bass", 1, "17"),
         ref ("/p/Song.als", "Bass", 1, ""), true},
        {"one id missing: same name, other index", ref ("/p/Song.als", "Bass", 1, "17"),
         ref ("/p/Song.als", "Bass", 2, ""), false},
        {"no ids: same name, other index", ref ("/p/Song.als", "Bass", 1, ""), ref ("/p/Song.als", "Bass", 2, ""),
         false},
        {"no ids: names differ only in case", ref ("/p/Song.als", "Bass", 1, ""), ref ("/p/Song.als", "bass", 1, ""),
         false},
        {"no ids: a blank after the name", ref ("/p/Song.als", "Bass", 1, ""), ref ("/p/Song.als", "Bass ", 1, ""),
         false},
        {"ids differ only in case", ref ("/p/Song.als", "Bass", 1, "ab"), ref ("/p/Song.als", "Bass", 1, "AB"), false},
        {"project files differ only in case", ref ("/p/Song.als", "Bass", 1, "17"),
         ref ("/P/SONG.ALS", "Bass", 1, "17"), true},
        {"other project file", ref ("/p/Song.als", "Bass", 1, "17"), ref ("/p/Other.als", "Bass", 1, "17"), false},
        {"no project files", ref ("", "Bass", 1, ""), ref ("", "Bass", 1, ""), true},
        {"one project file missing", ref ("/p/Song.als", "Bass", 1, ""), ref ("", "Bass", 1, ""), false},
        {"Return and ordinary track alike", ref ("/p/Song.als", "A-Reverb", 0, "", true),
         ref ("/p/Song.als", "A-Reverb", 0, "", false), false},
        {"two Returns alike", ref ("/p/Song.als", "A-Reverb", 0, "", true),
         ref ("/p/Song.als", "A-Reverb", 0, "", true), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (isSameTrack (c.a, c.b), c.same);
        // The rule must give the same answer in both directions, which matters most for the rows
        // where just one side has an id or a project.
        EXPECT_EQ (isSameTrack (c.b, c.a), c.same);
    }
}

// The kinds are written as plain numbers so that renumbering them fails here. 6 is a kind of its
// own with its own text, while 8 and -1 lie outside the range and fall back to "unknown".
TEST (ChainRecords, KindNames)
{
    const std::pair<int, const char*> names[] = {
        {0, "VST3 plug-in"},    {1, "AU plug-in"},          {2, "VST2 plug-in"},
        {3, "Live device"},     {4, "Max for Live device"}, {5, "rack"},
        {6, "unknown plug-in"}, {7, "CLAP plug-in"},        {8, "unknown"},
        {-1, "unknown"},
    };

    for (const auto& [kind, name] : names)
        EXPECT_EQ (plugInKindName (kind), name) << kind;
}

// The roles are 0 for none, 1 before the instrument, 2 the instrument and 3 inside its rack. The
// instrument is the top-level device that is flagged or holds the flagged one. In the third row
// the flag sits at index 3, depth 1, so its rack at index 1 gets 2, the deeper devices after it
// get 3, and Reverb, back at depth 0, ends the rack. In the fifth row MidiScale is nested too, but
// it comes before the instrument and so gets 1.
TEST (ChainRecords, InstrumentRoles)
{
    struct Case
    {
        const char* why;
        const char* trackKind;
        std::vector<ChainDevice> devices;
        std::vector<int> roles;
    };

    const Case cases[] = {
        {"an audio track has no roles",
         "AudioTrack",
         {device ("MidiArpeggiator"), device ("PluginDevice", 0, true), device ("Reverb")},
         {0, 0, 0}},
        {"MIDI effect, instrument, effect",
         "InstrumentTrack",
         {device ("MidiArpeggiator"), device ("PluginDevice", 0, true), device ("Reverb")},
         {1, 2, 0}},
        {"instrument inside the second device, a rack",
         "MidiTrack",
         {device ("MidiScale"), device ("InstrumentGroupDevice"), device ("Eq8", 1), device ("PluginDevice", 1, true),
          device ("Compressor2", 2), device ("Reverb"), device ("Delay")},
         {1, 2, 3, 3, 3, 0, 0}},
        {"only MIDI effects", "MidiTrack", {device ("MidiArpeggiator"), device ("MxDeviceMidiEffect")}, {1, 1}},
        {"no flag: the first top-level device that is no MIDI effect",
         "MidiTrack",
         {device ("MidiChord"), device ("MidiScale", 1), device ("InstrumentGroupDevice"), device ("Operator", 1),
          device ("Reverb")},
         {1, 1, 2, 3, 0}},
        {"track kinds are compared exactly", "miditrack", {device ("MidiChord"), device ("Operator")}, {0, 0}},
        {"no devices", "MidiTrack", {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        TrackChain chain;
        chain.kind = c.trackKind;
        chain.devices = c.devices;

        for (auto& d : chain.devices)
            d.role = 3; // every role is set afresh

        markInstrumentRoles (chain);
        EXPECT_EQ (rolesOf (chain), c.roles);
    }
}

TEST (ChainRecords, InstrumentRolesWithTheCallersMidiEffectTest)
{
    TrackChain chain;
    chain.kind = "InstrumentTrack";
    chain.devices = {device ("Arp"), device ("Synth"), device ("Reverb")};

    // The passed test replaces the built-in one. It makes "Arp" a MIDI effect, so the search for
    // an unflagged instrument moves on to "Synth".
    markInstrumentRoles (chain, [] (const ChainDevice& d) { return d.kindTag == "Arp"; });
    EXPECT_EQ (rolesOf (chain), (std::vector<int>{1, 2, 0}));

    // An empty test counts no device as a MIDI effect, not even one tagged "Midi...".
    chain.devices = {device ("MidiArpeggiator"), device ("Synth")};
    // With nothing counted as a MIDI effect, the first top-level device becomes the instrument,
    // and "Synth" after it gets 0.
    markInstrumentRoles (chain, {});
    EXPECT_EQ (rolesOf (chain), (std::vector<int>{2, 0}));
}

// The index is found by role alone, so roles must be marked before it means anything; -1 says that
// no device has the role. With instruments at 2 and 4 the lower index wins, and the device at 0 is
// passed over because it only comes before the instrument.
TEST (ChainRecords, InstrumentIndexIsTheFirstInstrument)
{
    TrackChain chain;
    chain.devices.resize (5);
    EXPECT_EQ (chain.instrumentIndex(), -1);

    chain.devices[2].role = roleInstrument;
    chain.devices[4].role = roleInstrument;
    chain.devices[0].role = roleBeforeInstrument;
    EXPECT_EQ (chain.instrumentIndex(), 2);
}

// A send that is off stays in the list with its target, but its level of -6 dB is replaced by -200
// dB. An unknown pre-fader setting stays without a value and doesn't turn into false.
TEST (ChainRecords, SendsOfAChainAreSilentWhenOff)
{
    TrackChain chain;
    chain.sends = {{0, "A-Reverb", -6.0, true, false, false}, {2, "C-Delay", -12.5, std::nullopt, true, true}};

    const auto sends = sendsOfChain (chain);
    ASSERT_EQ (sends.size(), 2u);
    EXPECT_EQ (sends[0].targetId, 0);
    EXPECT_EQ (sends[0].targetName, "A-Reverb");
    EXPECT_EQ (sends[0].levelDb, -200.0);
    EXPECT_EQ (sends[0].preFader, std::optional<bool> (true));
    EXPECT_EQ (sends[1].levelDb, -12.5);
    EXPECT_EQ (sends[1].preFader, std::nullopt);
    EXPECT_TRUE (sends[1].mark);
}

// A send carries no track id, so the reference has to match by project, name, index and the Return
// flag together.
TEST (ChainRecords, ReturnTrackRefOfASendFindsTheReturn)
{
    const juce::File project ("/p/Song.als");
    const auto r = returnTrackRef (project, {3, "D-Room", -3.0, false, false});

    EXPECT_EQ (r.projectFile, project);
    EXPECT_EQ (r.name, "D-Room");
    EXPECT_EQ (r.index, 3);
    EXPECT_TRUE (r.id.isEmpty());
    EXPECT_TRUE (r.isReturn);
    EXPECT_TRUE (isSameTrack (r, ref ("/p/Song.als", "D-Room", 3, "", true)));
}

// The whole text is compared, so a change of case or a blank at the end already makes it another
// kind.
TEST (ChainHelpers, MidiTrackKindsAreExact)
{
    const std::pair<const char*, bool> kinds[] = {
        {"MidiTrack", true},   {"InstrumentTrack", true}, {"Miditrack", false}, {"MIDITRACK", false},
        {"AudioTrack", false}, {"ReturnTrack", false},    {"", false},          {"MidiTrack ", false},
    };

    for (const auto& [kind, isMidi] : kinds)
    {
        TrackChain chain;
        chain.kind = kind;
        EXPECT_EQ (isMidiTrackKind (chain), isMidi) << kind;
    }
}

// 0 is a real kind, so an unknown name has to give no value at all; callers must test the optional
// and not the number.
TEST (ChainHelpers, ScriptDawKinds)
{
    EXPECT_EQ (scriptDawKind ("reaper"), std::optional<int> (0));
    EXPECT_EQ (scriptDawKind ("bitwig"), std::optional<int> (1));

    for (const auto* other : {"Reaper", "BITWIG", "live", "fl-studio", ""})
        EXPECT_EQ (scriptDawKind (other), std::nullopt) << other;
}

// Kind, role and name must all allow the copy. The role may be none or the instrument itself, but
// not a device before it or inside its rack. The maker's name counts only at the start, after
// leading blanks and in either case: "  quorlin Monitor" is refused, "Not Quorlin" is not.
TEST (ChainRecords, WhichDevicesMayBeCopied)
{
    struct Case
    {
        const char* what;
        int kind, role;
        const char* name;
        bool copyable;
    };

    const Case cases[] = {
        { "a VST3 after the instrument", kindVst3, roleNone, "Pro-Q 3", true },
        { "a CLAP instrument", kindClap, roleInstrument, "Surge", true },
        { "a MIDI effect before the instrument", kindVst3, roleBeforeInstrument, "Arp", false },
        { "a device inside the instrument's rack", kindVst3, roleInsideInstrumentRack, "Pro-Q 3", false },
        { "an Audio Unit, which this platform can't host", kindAudioUnit, roleNone, "AUDelay", false },
        { "a DAW's own device", kindDawDevice, roleNone, "EQ Eight", false },
        { "the maker's own plug-in", kindVst3, roleNone, "  quorlin Monitor", false },
        { "a name that only holds the maker's", kindVst3, roleNone, "Not Quorlin", true },
    };

    for (const auto& c : cases)
    {
        ChainDevice device;
        device.kind = c.kind;
        device.role = c.role;
        device.name = c.name;
        EXPECT_EQ (device.isCopyablePlugin(), c.copyable) << c.what;
    }
}
