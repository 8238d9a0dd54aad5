/*
 * Checks how a track shown live in Bitwig Studio is matched to a track of a saved project, and
 * what is handed over or said afterwards. The first tests work in memory on name splitting,
 * matching and the conversion of a live report. The later ones write whole projects into a
 * temporary home and go through readBitwigChainFromProject, which first lists the tracks and then
 * reads the file in full. A reader passed in from outside lets a test change the file between or
 * during these reads.
 */
#include "readers/BitwigProjectReader.h"
#include "readers/BitwigTrackMatching.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/SavedWhileRead.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::bitwig;

namespace
{
const juce::String settingsDaw = juce::String (juce::CharPointer_UTF8 ("Settings \xe2\x80\xba DAW"));

struct SavedTrack
{
    const char* kind;
    const char* name; // the name the project gives
    // Left empty for a track whose name Bitwig Studio made up, such as Audio 2; filled for a name
    // the user gave.
    const char* stored = "";
    std::vector<const char*> plugins = {};
};

std::vector<TrackChain> tracksOf (const std::vector<SavedTrack>& saved)
{
    std::vector<TrackChain> tracks;
    for (const auto& s : saved)
    {
        TrackChain t;
        t.index = (int)tracks.size();
        t.kind = s.kind;
        t.name = s.name;
        t.otherName = s.stored;
        for (const auto* plugin : s.plugins)
        {
            ChainDevice d;
            d.kindTag = "BitwigPlugin";
            d.name = plugin;
            t.devices.push_back (d);
        }
        tracks.push_back (t);
    }
    return tracks;
}

BitwigLiveTrack shown (int index, const char* name, bool midi, bool complete, juce::StringArray plugins,
                       bool namedAfterDevice = false)
{
    return {index, name, midi, complete, plugins, namedAfterDevice};
}

const char* const audio = "AudioTrack";
const char* const inst = "InstrumentTrack";

// Six saved tracks; the user named two of them.
std::vector<SavedTrack> mixedProject()
{
    // By index: 0 Kick, 1 Audio 2, 2 Gtr, 3 Audio 4, 4 Inst 5, 5 Lead Vox, 6 Gtr again, 7 FX 1.
    // Entries with a third value have a stored name. Without the FX channel there are seven
    // tracks, the count that agrees in the Audio 4 case.
    return {{audio, "Kick", "Kick"}, {audio, "Audio 2"},   {audio, "Gtr", "Gtr"},
            {audio, "Audio 4"},      {inst, "Inst 5"},     {audio, "Lead Vox", "Lead Vox"},
            {audio, "Gtr", "Gtr"},   {"FxChannel", "FX 1"}};
}

juce::File writeProject (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (BitwigMatch, TrailingNumbers)
{
    // A number counts with up to six digits, at least one blank before it and a base in front. So
    // Audio 123456 is split but one digit more isn't, 12 alone has no base, and "Lead  2" loses
    // both blanks. A blank at the start also stops the split.
    const struct
    {
        const char* name;
        TrailingNumber split;
    } cases[] = {
        {"Audio 12", {"Audio", 12, true}},
        {"Audio 1234567", {}},
        {"Audio 123456", {"Audio", 123456, true}},
        {"Audio 3b", {}},
        {"12", {}},
        {"Lead  2", {"Lead", 2, true}},
        {" Audio 2", {}},
        {"Audio ", {}},
        {"", {}},
    };

    for (const auto& c : cases)
    {
        const auto split = splitTrailingNumber (c.name);
        // All three fields are compared for the failures too, so a name that can't be split must
        // leave base and number at their defaults.
        EXPECT_EQ (split.found, c.split.found) << c.name;
        EXPECT_EQ (split.base, c.split.base) << c.name;
        EXPECT_EQ (split.number, c.split.number) << c.name;
    }

    EXPECT_TRUE (sameNameLists ({" EQ ", "comp"}, {"eq", "Comp "}));
    EXPECT_FALSE (sameNameLists ({"EQ"}, {"EQ", "Comp"}));
    EXPECT_FALSE (sameNameLists ({"EQ", "Comp"}, {"Comp", "EQ"}));
}

TEST (BitwigMatch, TheScenarios)
{
    // Four tracks are saved, while the cases that use them have five live. The armed track is now
    // Audio 4 at place 3; in the file it is Audio 3 at place 2. Place 3 of the file holds Audio 6
    // with another plug-in, so going by place alone would give the wrong chain.
    const auto added = std::vector<SavedTrack>{
        {audio, "Audio 1"}, {audio, "Audio 2"}, {audio, "Audio 3", "", {"A", "B"}}, {audio, "Audio 6", "", {"C"}}};
    auto addedRenamed = added;
    // Audio 5 no longer fits what one added track would make of Audio 4, so the same track is
    // expected, this time with the flag set.
    addedRenamed[2].name = "Audio 5";

    const struct
    {
        const char* what;
        std::vector<SavedTrack> saved;
        const char* refName;
        // -1 stands for no known place; with no live tracks either, only the name can decide, and
        // Bass, which no saved track is called, gives no match.
        int refIndex;
        int mainCount;
        // An empty plug-in list from a full device list says the track has none, so Audio 2 with X
        // is ruled out. Without a full list it says nothing, and the renumbered Audio 7 is still
        // found at its place. In the last case FX 1 has the same plug-ins as Bus, but an FX
        // channel doesn't compete, so Bus is the one match.
        std::vector<BitwigLiveTrack> live;
        int expected;
        // True when a track is found although its saved name doesn't fit the live one. A name that
        // merely moved on with an added track, Audio 3 to Audio 4, still fits; no match at all
        // leaves it false.
        bool foundOtherwise;
    } cases[] = {
        {"a stored name at another place", mixedProject(), "Lead Vox", 4, -1, {}, 5, false},
        {"a stored name twice, one at the place", mixedProject(), "gtr", 6, -1, {}, 6, false},
        {"a stored name twice, none at the place", mixedProject(), "gtr", 9, -1, {}, 2, false},
        {"a made-up name with the counts agreeing",
         mixedProject(),
         "Audio 4",
         3,
         7,
         {shown (3, "Audio 4", false, false, {})},
         3,
         false},
        {"Audio 3 where it was saved, the counts agreeing",
         {{audio, "Audio 1"}, {audio, "Audio 2"}, {audio, "Audio 3"}},
         "Audio 3",
         2,
         3,
         {shown (2, "Audio 3", false, true, {})},
         2,
         false},
        {"a track added: the plug-ins find the moved one",
         added,
         "Audio 4",
         3,
         5,
         {shown (3, "Audio 4", false, true, {"A", "B"})},
         2,
         false},
        {"a track added, no full device list: the number fits",
         added,
         "Audio 4",
         3,
         5,
         {shown (3, "Audio 4", false, false, {})},
         2,
         false},
        {"a track added, no full device list: the number differs",
         addedRenamed,
         "Audio 4",
         3,
         5,
         {shown (3, "Audio 4", false, false, {})},
         2,
         true},
        {"an instrument named after its instrument",
         {{audio, "Audio 1"}, {inst, "Inst 2", "", {"Diva"}}, {inst, "Inst 3", "", {"Diva"}}},
         "Diva",
         1,
         -1,
         {shown (1, "Diva", true, true, {"Diva"}, true)},
         1,
         false},
        {"no index: the made-up name",
         {{audio, "Kick", "Kick"}, {audio, "Audio 2"}, {audio, "Audio 3"}},
         "Audio 3",
         -1,
         -1,
         {},
         2,
         false},
        {"no index: a stored name", mixedProject(), "Kick", -1, -1, {}, 0, false},
        {"no index and no name that fits", mixedProject(), "Bass", -1, -1, {}, -1, false},
        {"by position, under another name", mixedProject(), "Bass", 3, -1, {}, 3, true},
        {"a renumbered name at its place, marked",
         {{audio, "Audio 1"}, {audio, "Audio 2"}},
         "Audio 7",
         1,
         5,
         {shown (1, "Audio 7", false, false, {})},
         1,
         true},
        {"a full list without plug-ins passes a track that has some",
         {{audio, "Audio 1"}, {audio, "Audio 2", "", {"X"}}},
         "Audio 7",
         1,
         5,
         {shown (1, "Audio 7", false, true, {})},
         -1,
         false},
        {"one track has the plug-in list",
         {{audio, "Drums", "Drums", {"X"}},
          {audio, "Bus", "Bus", {"Comp", "EQ"}},
          {"FxChannel", "FX 1", "", {"Comp", "EQ"}}},
         "Bass",
         7,
         -1,
         {shown (7, "Bass", false, true, {"comp", "eq"})},
         1,
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto tracks = tracksOf (c.saved);
        TrackRef ref;
        ref.name = c.refName;
        ref.index = c.refIndex;
        BitwigLiveTracks live{c.mainCount, c.live};
        // Starts as the opposite of what is expected, so a call that forgets to write the flag
        // fails, also when it finds no track.
        bool foundOtherwise = !c.foundOtherwise;
        const auto* match = matchBitwigTrack (tracks, ref, live, &foundOtherwise);
        EXPECT_EQ (match != nullptr ? match->index : -1, c.expected);
        EXPECT_EQ (foundOtherwise, c.foundOtherwise);
        // The result points into tracks, so equal pointers mean the very same entry and not just
        // one with the same index.
        EXPECT_EQ (matchBitwigTrack (tracks, ref, live, nullptr), match) << "the flag may be left out";
    }
}

TEST (BitwigMatch, LiveTracksFromTheReport)
{
    LiveArmReport report;
    LiveTrack synth;
    synth.index = 1;
    synth.name = " Diva ";
    synth.midiTrack = true;
    synth.devicesTold = true;
    // Only entries of type PluginDevice end up in the plug-in list, with blanks cut off. "diva "
    // equals " Diva " once both are trimmed and case is ignored, which is how the track counts as
    // named after its device.
    synth.devices = {{" Note Echo", "NoteDevice"}, {"diva ", "PluginDevice"}, {" Comp", "PluginDevice"}};
    LiveTrack cut = synth;
    cut.index = 2;
    cut.devicesCut = true;
    cut.midiTrack = false;
    LiveTrack untold;
    untold.index = 3;
    untold.name = "Audio 4";
    report.tracks = {synth, cut, untold};

    const auto live = bitwigLiveTracksOf (report, 9);
    EXPECT_EQ (live.mainTrackCount, 9);
    ASSERT_EQ (live.tracks.size(), 3u);
    EXPECT_EQ (live.tracks[0].plugins, juce::StringArray ({"diva", "Comp"}));
    EXPECT_TRUE (live.tracks[0].deviceListComplete);
    EXPECT_TRUE (live.tracks[0].namedAfterDevice);
    EXPECT_TRUE (live.tracks[0].isMidi);
    EXPECT_FALSE (live.tracks[1].deviceListComplete);
    EXPECT_FALSE (live.tracks[1].namedAfterDevice) << "only a MIDI track is named after a device";
    EXPECT_FALSE (live.tracks[2].deviceListComplete);

    // Place and name must both fit, and here case matters: the trimmed Diva is found, diva isn't.
    // Tracks 1 and 2 share the name, so the place tells them apart.
    EXPECT_EQ (findBitwigLiveTrack (live, 1, "Diva"), &live.tracks[0]);
    EXPECT_EQ (findBitwigLiveTrack (live, 1, "diva"), nullptr);
    EXPECT_EQ (findBitwigLiveTrack (live, 2, "Diva"), &live.tracks[1]);
}

TEST (BitwigMatch, TheChainIsHandedOverOrTheReasonIsGiven)
{
    const test::TemporaryHome home;
    TrackSpec vox, group, keys, unnamed;
    vox.name = "Vox";
    vox.devices = {vst3Device ("Gain", "0123456789ABCDEF0123456789ABCDEF", {}), bitwigDevice ("EQ+")};
    vox.volume = 0.5;
    group.name = "Bus";
    group.group = true;
    keys.name = "Keys";
    keys.instrument = true;
    // The header's names stand in the order of the tracks. The fourth track has no name of its
    // own, so its name comes from here: Audio 5 at index 3.
    const auto header = headerNode (
        643, "",
        {headerNode (647, "Vox"), headerNode (643, "Bus"), headerNode (648, "Keys"), headerNode (647, "Audio 5")});
    const auto songFile = writeProject (
        home.home(), "Song.bwproject",
        projectOf ({trackNode (vox), trackNode (group), trackNode (keys), trackNode (unnamed)}, {}, {}, header));
    const auto brokenFile = writeProject (home.home(), "Broken.bwproject", juce::MemoryBlock ("nothing", 7));

    // Each case with a message expects an empty chain name. Without a place, Audio 7 gets the
    // message about renumbering because it ends in a number, while Bass is reported as not found
    // and an empty name is spoken of as "this track". The group is found but refused for its kind.
    const struct
    {
        const char* what;
        juce::File file;
        const char* name;
        int index;
        juce::String message;
        const char* chainName;
        // Filled only when the track was found under a name other than the one asked for, as Piano
        // at index 2 is Keys in the file.
        const char* projectTrackName;
    } cases[] = {
        {"the track by its name", songFile, "Vox", 0, {}, "Vox", ""},
        {"gone", home.home().getChildFile ("Gone.bwproject"), "Vox", 0,
         "Gone.bwproject isn't there any more. Choose the project again in " + settingsDaw + ".", "", ""},
        {"unreadable", brokenFile, "Vox", 0,
         "HALVERIN couldn't read Broken.bwproject (not a Bitwig Studio project). Save the project in Bitwig Studio "
         "again, or choose another in " +
             settingsDaw + ".",
         "", ""},
        {"renumbered", songFile, "Audio 7", -1,
         "HALVERIN couldn't tell which track in Song.bwproject is Audio 7, because Bitwig Studio renumbers the names "
         "it "
         "gives when tracks are added or moved. Save the project in Bitwig Studio.",
         "", ""},
        {"no such track", songFile, "Bass", -1,
         "HALVERIN found no track called Bass in Song.bwproject. If the track is new, save the project in Bitwig "
         "Studio.",
         "", ""},
        {"no name", songFile, "", -1,
         "HALVERIN found no track called this track in Song.bwproject. If the track is new, save the project in "
         "Bitwig Studio.",
         "", ""},
        {"a group", songFile, "Bus", 1,
         "Bus isn't an audio or instrument track in Song.bwproject, so HALVERIN doesn't copy its plug-ins. Arm an "
         "audio or instrument track to hear its own plug-ins.",
         "", ""},
        {"by position under another name", songFile, "Piano", 2, {}, "Keys", "Keys"},
        {"a made-up name that changed", songFile, "Audio 4", 3, {}, "Audio 5", "Audio 5"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackRef ref;
        ref.projectFile = c.file;
        ref.name = c.name;
        ref.index = c.index;
        BitwigLiveTracks live;
        const auto handOver = readBitwigChainFromProject (ref, live);
        EXPECT_EQ (handOver.message, c.message);
        EXPECT_EQ (handOver.chain.name, c.chainName);
        EXPECT_EQ (handOver.projectTrackName, c.projectTrackName);
        EXPECT_FALSE (handOver.returnSendsPreFader);
        EXPECT_TRUE (handOver.noDeviceList);
        // The time is given on failure too, so the broken file has one; only the missing file has
        // the empty time.
        EXPECT_EQ (handOver.fileTime, c.file.existsAsFile() ? c.file.getLastModificationTime() : juce::Time());

        if (c.message.isEmpty())
        {
            EXPECT_TRUE (handOver.chain.readInFull);
        }
    }

    TrackRef ref;
    ref.projectFile = songFile;
    ref.name = "Vox";
    ref.index = 0;
    const auto handOver = readBitwigChainFromProject (ref, {});
    ASSERT_EQ (handOver.chain.devices.size(), 2u);
    EXPECT_TRUE (handOver.chain.devices[0].hasStates);
    // The saved 0.5 acts as a cubed gain: 0.5 * 0.5 * 0.5 = 0.125, and 20 * log10 (0.125) is about
    // -18.06 dB.
    EXPECT_NEAR (*handOver.chain.volumeDb, -18.06, 0.01);
}

TEST (BitwigMatch, AFileReplacedBetweenTheReads)
{
    const test::TemporaryHome home;
    TrackSpec vox, other;
    vox.name = "Vox";
    other.name = "Other";
    const auto file = writeProject (home.home(), "Song.bwproject", projectOf ({trackNode (vox)}));
    const auto replacement = projectOf ({trackNode (other)});

    int reads = 0;
    const ProjectReader replacing = [&] (const juce::File& f, const ReadOptions& options)
    {
        // reads++ gives the old count, so the file is replaced just before the second read: the
        // listing saw Vox, the full read finds only Other.
        if (reads++ == 1)
            f.replaceWithData (replacement.getData(), replacement.getSize());
        return BitwigProjectReader::readFile (f, options);
    };

    TrackRef ref;
    ref.projectFile = file;
    ref.name = "Vox";
    ref.index = 0;
    const auto handOver = readBitwigChainFromProject (ref, {}, replacing);
    EXPECT_EQ (reads, 2);
    EXPECT_EQ (handOver.message, "HALVERIN couldn't read Song.bwproject while Bitwig Studio was saving it, and reads "
                                 "it again by itself. Wait until Bitwig Studio has saved.");
    EXPECT_TRUE (handOver.chain.devices.empty());
    EXPECT_FALSE (handOver.returnSendsPreFader);
    EXPECT_TRUE (handOver.noDeviceList);
}

TEST (BitwigMatch, AProjectSavedDuringTheReadsKeepsTheTimeFromBeforeThem)
{
    const test::TemporaryHome home;
    TrackSpec vox, fx;
    vox.name = "Vox";
    vox.sends = {{"verb", 1.0}};
    // The send refers to this label and not to the track's name, so it must equal the one in
    // vox.sends.
    fx.label = "verb";
    fx.name = "Verb";
    fx.devices = {vst3Device ("Room", "0123456789ABCDEF0123456789ABCDEF", {})};
    const auto file = writeProject (home.home(), "Song.bwproject", projectOf ({trackNode (vox)}, {trackNode (fx)}));

    const struct
    {
        const char* what;
        const char* name;
        bool isReturn;
        // Counted from 1: read 1 lists the tracks, read 2 takes the chosen one in full.
        int savingRead;
    } cases[] = {
        {"a track, saved during the listing", "Vox", false, 1},
        {"a track, saved during the full read", "Vox", false, 2},
        {"a Return, saved during the full read", "Verb", true, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackRef ref;
        ref.projectFile = file;
        ref.name = c.name;
        ref.index = 0;
        ref.isReturn = c.isReturn;
        // Taken anew in each round, since the save in the round before has changed the file's
        // time.
        const auto before = file.getLastModificationTime();
        const auto handOver =
            readBitwigChainFromProject (ref, {}, test::savedDuringRead (BitwigProjectReader::readFile, c.savingRead));

        EXPECT_EQ (handOver.message, "");
        EXPECT_EQ (handOver.chain.name, c.name);
        EXPECT_EQ (handOver.fileTime, before);
        EXPECT_NE (file.getLastModificationTime(), handOver.fileTime) << "the next look sees the save";
    }
}

TEST (BitwigMatch, ReturnTracksGoThroughTheReturnReader)
{
    const test::TemporaryHome home;
    TrackSpec vox, fx;
    vox.name = "Vox";
    vox.sends = {{"verb", 1.0}};
    fx.label = "verb";
    fx.name = "Verb";
    fx.devices = {vst3Device ("Room", "0123456789ABCDEF0123456789ABCDEF", {})};
    const auto file = writeProject (home.home(), "Song.bwproject", projectOf ({trackNode (vox)}, {trackNode (fx)}));

    TrackRef ref;
    ref.projectFile = file;
    ref.name = "Verb";
    // Verb is the first of the Returns passed to projectOf, so its place is 0 although Vox has
    // place 0 among the tracks.
    ref.index = 0;
    ref.isReturn = true;
    const auto handOver = readBitwigChainFromProject (ref, {});
    EXPECT_TRUE (handOver.message.isEmpty()) << handOver.message;
    EXPECT_EQ (handOver.chain.name, "Verb");
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_TRUE (handOver.chain.devices[0].hasStates);
}
