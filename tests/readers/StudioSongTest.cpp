/*
 * Builds whole songs from small pieces of XML, reads them and checks the project that comes out or
 * the error that refuses them. Channels are wrapped into a mixer and media tracks into a track
 * list, both become entries of a zip, and the reader joins them through the channel ids they
 * share. Look-ups of single entries go through a zip held open over memory, while the file tests
 * write a song into a temporary home. The remaining tests bound what hostile or oversized XML can
 * cost: expanding entities, deep nesting and floods of new names.
 */
#include "readers/StudioProSongReader.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/StudioSongBuilder.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const juce::String mixerHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer><Attributes x:id=\"channels\">";
const juce::String mixerTail = "</Attributes></AudioMixer>";

juce::String channelXml (const char* tag, const char* label, const char* uid, const juce::String& inner = {},
                         const juce::String& attributes = {})
{
    // An empty uid leaves the id element out, which gives a channel that nothing can refer to by
    // id. The attributes follow the label directly and need a space of their own in front.
    juce::String xml;
    xml << "<" << tag << " label=\"" << label << "\"" << attributes << ">";
    if (juce::String (uid).isNotEmpty())
        xml << "<UID x:id=\"uniqueID\" uid=\"" << uid << "\"/>";
    return xml << inner << "</" << tag << ">";
}

juce::String destination (const char* uid)
{
    // The channel is named by what stands before the slash, and /Input marks the connection as one
    // into that channel.
    return "<Connection x:id=\"destination\" objectID=\"" + juce::String (uid) + "/Input\"/>";
}

juce::String mixerOf (const juce::String& channels)
{
    return mixerHead + "<ChannelGroup name=\"all\">" + channels + "</ChannelGroup>" + mixerTail;
}

juce::String songOf (const juce::String& tracks)
{
    return "<Song><Attributes x:id=\"Root\"><List x:id=\"Tracks\">" + tracks + "</List></Attributes></Song>";
}

juce::String mediaTrack (const char* name, const char* mediaType, const char* channelId)
{
    // The track id is t- and the name, so an expected id like t-Other shows that the track was
    // listed under its own id and not under its channel's, such as {A}.
    return juce::String ("<MediaTrack name=\"") + name + "\" trackID=\"t-" + name + "\" mediaType=\"" + mediaType +
           "\"><UID x:id=\"channelID\" uid=\"" + channelId + "\"/></MediaTrack>";
}

ReadResult readSong (const std::vector<SongEntry>& entries, ReadOptions options = {ReadOptions::readEveryTrack})
{
    const auto bytes = songZipBytes (entries);
    EXPECT_FALSE (bytes.isEmpty()) << "Python didn't write the song";
    return StudioProSongReader::read (bytes.getData(), bytes.getSize(), options);
}

// A song zip held open with a read state over it, for the entry look-ups.
struct OpenSong
{
    // The order of these members matters, because they are built from top to bottom: the stream
    // reads the block without copying it, the zip reads the stream and the state uses the zip.
    // Moved around, one would start on another that isn't there yet.
    juce::MemoryBlock bytes;
    juce::MemoryInputStream stream;
    juce::ZipFile zip;
    StudioSongState state;

    explicit OpenSong (const std::vector<SongEntry>& entries)
        : bytes (songZipBytes (entries)), stream (bytes, false), zip (stream), state (zip, {})
    {
    }

    juce::String read (const juce::String& name, juce::int64 limit = 1000)
    {
        // Text and error come back as one string. The prefix keeps an empty entry, which gives
        // "read: ", apart from a failure.
        juce::MemoryBlock out;
        juce::String error;
        return state.readEntry (name, limit, out, error) ? "read: " + out.toString() : error;
    }
};

// The last argument is the size the zip states for the entry where that should differ from the
// real one; left out, none is forced.
SongEntry entry (const juce::String& name, const std::string& text, bool deflated = true,
                 std::optional<juce::int64> declared = {})
{
    return {name, juce::MemoryBlock (text.data(), text.size()), deflated, declared};
}
} // namespace

TEST (StudioSong, WhatIsNoSongIsRefused)
{
    const std::string text = "this is not a zip at all";
    EXPECT_EQ (StudioProSongReader::read (text.data(), text.size(), {}).error,
               "it is not a song Studio Pro saved, or the file is damaged");
    // A null pointer has to be refused even though the size claims 4096 bytes behind it.
    EXPECT_EQ (StudioProSongReader::read (nullptr, 4096, {}).error,
               "it is not a song Studio Pro saved, or the file is damaged");

    TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.song");
    // Has to run before the file is written: a missing file has a message of its own, unlike one
    // that holds no song.
    EXPECT_EQ (StudioProSongReader::readFile (file, {}).error, "the file is not there");
    ASSERT_TRUE (file.replaceWithText (text));
    EXPECT_EQ (StudioProSongReader::readFile (file, {}).error,
               "it is not a song Studio Pro saved, or the file is damaged");

    // The mixer itself is well formed; what fails is the entry's name, because its backslash isn't
    // taken for a slash.
    const auto noMixer = readSong ({entry ("Devices\\audiomixer.xml", mixerOf ("").toStdString())});
    EXPECT_FALSE (noMixer.ok);
    EXPECT_EQ (noMixer.error, "its mixer can't be read");
    EXPECT_TRUE (noMixer.project.tracks.empty());
}

TEST (StudioSong, EntriesAreFoundExactlyThenLooselyOnce)
{
    const juce::String nfc (juce::CharPointer_UTF8 ("Presets/Caf\xc3\xa9.vstpreset"));
    const juce::String nfd (juce::CharPointer_UTF8 ("Presets/Cafe\xcc\x81.vstpreset"));
    const juce::String upperNfd (juce::CharPointer_UTF8 ("presets/CAFE\xcc\x81.vstpreset"));

    {
        OpenSong song (
            {entry (nfd, "one"), entry ("Devices\\audiomixer.xml", "<x/>"), entry ("Song/Song.XML", "<y/>")});
        // The é asked for is one character while the entry spells it as e and a combining accent,
        // and the entry is still found.
        EXPECT_EQ (song.read (nfc), "read: one");
        EXPECT_EQ (song.read ("song/song.xml"), "read: <y/>"); // ignoring case
        EXPECT_EQ (song.read ("Devices/audiomixer.xml"), "it is not in the song");
        EXPECT_EQ (song.read ("Devices\\audiomixer.xml"), "read: <x/>");
    }
    {
        // One name differs from the one asked for by its slash, the other by letter case and
        // accent. Picking either would be a guess, so neither is read.
        OpenSong song ({entry (juce::String (juce::CharPointer_UTF8 ("Presets\\Caf\xc3\xa9.vstpreset")), "one"),
                        entry (upperNfd, "two")});
        EXPECT_EQ (song.read (nfc), "it is not in the song"); // two entries fold alike
    }
    {
        // Of entries of one name the first is read, and an exact name comes before one ignoring case.
        OpenSong song ({entry ("Presets/a.xml", "first"), entry ("Presets/a.xml", "second"),
                        entry ("Presets/B.xml", "upper"), entry ("Presets/b.XML", "lower")});
        EXPECT_EQ (song.read ("Presets/a.xml"), "read: first");
        // Both Presets/B.xml and Presets/b.XML match when case is ignored, and the first in the
        // zip wins. Unlike the two names that fold alike above, this is no reason to refuse.
        EXPECT_EQ (song.read ("presets/b.xml"), "read: upper");
        EXPECT_EQ (song.read ("Presets/b.XML"), "read: lower");
    }
}

TEST (StudioSong, EntrySizesAreCheckedAndShortReadsRefused)
{
    const std::string twenty = "01234567890123456789";
    // The stated sizes are 5 or 40 where the data holds 20 bytes. Stored entries are refused for a
    // difference either way, so a stated size of 5 can't pass off a part as the whole.
    OpenSong song ({entry ("big", twenty), entry ("stored-claims-less", twenty, false, 5),
                    entry ("deflated-claims-more", twenty, true, 40), entry ("stored-claims-more", twenty, false, 40),
                    entry ("empty", "", false)});

    // The limit itself is allowed: 20 bytes pass at 20 and fail at 19.
    EXPECT_EQ (song.read ("big", 19), "it is too large");
    EXPECT_EQ (song.read ("big", 20), "read: " + juce::String (twenty));
    EXPECT_EQ (song.read ("stored-claims-less"), "it is cut off");
    EXPECT_EQ (song.read ("deflated-claims-more"), "it is cut off");
    EXPECT_EQ (song.read ("stored-claims-more"), "it is cut off");
    EXPECT_EQ (song.read ("empty"), "read: ");
}

TEST (StudioSong, SongFactsAndTempo)
{
    struct Case
    {
        const char* tempo; // null: no tempo attribute
        double expected;
        bool known;
    };
    // 999 is taken as it is, while 1000, 4.5 and the values that aren't finite fall back to 120.
    // The tempo still counts as known then, since the song names one; only the missing attribute
    // makes it unknown.
    const Case cases[] = {
        {"128", 128.0, true}, {"1000", 120.0, true},  {"4.5", 120.0, true}, {"nan", 120.0, true},
        {"inf", 120.0, true}, {"1e999", 120.0, true}, {"999", 999.0, true}, {nullptr, 120.0, false},
    };

    for (const auto& c : cases)
    {
        juce::String meta = "<MetaInfo><Attribute id=\"Document:Generator\" value=\"Studio One/6.5.2\"/>"
                            "<Attribute id=\"Document:FormatVersion\" value=\"4\"/>";
        if (c.tempo != nullptr)
            meta << "<Attribute id=\"Media:Tempo\" value=\"" << c.tempo << "\"/>";
        meta << "</MetaInfo>";

        const auto result = readSong ({textEntry ("Devices/audiomixer.xml", mixerOf ("")),
                                       textEntry ("metainfo.xml", meta), textEntry ("Song/song.xml", songOf (""))});
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.project.savedBy, "Studio One/6.5.2");
        EXPECT_EQ (result.project.formatVersion, "4");
        EXPECT_EQ (result.project.tempo, c.expected) << (c.tempo ? c.tempo : "none");
        EXPECT_EQ (result.project.tempoKnown, c.known) << (c.tempo ? c.tempo : "none");
    }
}

TEST (StudioSong, AMixerThatWouldExpandIsRefusedAtOnce)
{
    juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE AudioMixer [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity after the first holds ten of the one before it, from a with 10 letters to j with
    // 10 to the power of 10, so a parser that expanded the label would need some ten billion
    // characters.
    for (int i = 1; i < 10; ++i)
        bomb << "<!ENTITY " << juce::String::charToString ('a' + i) << " \""
             << juce::String::repeatedString ("&" + juce::String::charToString ('a' + i - 1) + ";", 10) << "\">";
    bomb << "]><AudioMixer label=\"&j;\"/>";

    // Has to be in place before the read to catch its log line. The error in the result stays
    // general, and the log gives the reason.
    CapturedLog log;
    const auto result = readSong ({textEntry ("Devices/audiomixer.xml", bomb)});
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, "its mixer can't be read");
    EXPECT_EQ (log.starting ("TOLVEN: a Studio Pro song whose mixer can't be read: ").joinIntoString ("|"),
               "TOLVEN: a Studio Pro song whose mixer can't be read: it is not XML");

    // 5000 elements inside one another, none of them closed; the read has to come back with the
    // same error as for any other bad mixer.
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";
    EXPECT_EQ (readSong ({textEntry ("Devices/audiomixer.xml", deep)}).error, "its mixer can't be read");
}

TEST (StudioSong, SongTracksClaimTheirChannelsAndTheRestFollow)
{
    // Two channels carry {A}. The song's track takes the later one, and since it has no name of
    // its own it shows that channel's label, Second.
    const auto mixer = mixerOf (channelXml ("AudioTrackChannel", "First", "{A}", "", " gain=\"0.5\"") +
                                channelXml ("AudioTrackChannel", "Second", "{A}", "", " gain=\"1\"") +
                                channelXml ("AudioEffectChannel", "Wrong tag", "{B}") +
                                channelXml ("AudioSynthChannel", "Synth", "{S}") +
                                channelXml ("AudioOutputChannel", "Main", "{MAIN}"));
    const auto song = songOf (mediaTrack ("", "Audio", "{A}") + mediaTrack ("Other", "Audio", "{B}") +
                              mediaTrack ("Keys", "Music", "{S}") + mediaTrack ("Tempo", "Tempo", ""));

    const auto result = readSong ({textEntry ("Devices/audiomixer.xml", mixer), textEntry ("Song/song.xml", song)});
    ASSERT_TRUE (result.ok) << result.error;

    struct Expected
    {
        const char* name;
        const char* kind;
        const char* dawId;
        std::optional<double> volume;
        const char* note;
        bool isMain;
    };
    // The song's tracks come first in their order, then the channels none of them took, in mixer
    // order. {B} belongs to an effect channel, so the audio track Other gets a note and keeps its
    // own id, while Wrong tag is listed apart. Keys points to a synth channel and Tempo to none,
    // and neither gets a note. A gain of 0.5 is 20 log10 0.5, about -6.02 dB.
    const Expected expected[] = {
        {"Second", "AudioTrack", "{A}", 0.0, "", false},
        {"Other", "AudioTrack", "t-Other", {}, "The song's mixer has no channel for this track.", false},
        {"Keys", "InstrumentTrack", "t-Keys", {}, "", false},
        {"Tempo", "OtherChannel", "t-Tempo", {}, "", false},
        {"First", "OtherChannel", "{A}", -6.0205999132796239, "", false},
        {"Wrong tag", "FxChannel", "{B}", {}, "", false},
        {"Synth", "OtherChannel", "{S}", {}, "", false},
        {"Main", "OutputChannel", "{MAIN}", {}, "", true},
    };

    ASSERT_EQ (result.project.tracks.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& track = result.project.tracks[i];
        const auto& e = expected[i];
        EXPECT_EQ (track.index, (int)i);
        EXPECT_EQ (track.name, e.name) << i;
        EXPECT_EQ (track.kind, e.kind) << e.name;
        EXPECT_EQ (track.dawId, e.dawId) << e.name;
        EXPECT_EQ (track.note, e.note) << e.name;
        EXPECT_EQ (track.isMain, e.isMain) << e.name;
        // Compared first, and fatally, because the values are read below only when both sides have
        // one.
        ASSERT_EQ (track.volumeDb.has_value(), e.volume.has_value()) << e.name;
        if (e.volume)
        {
            EXPECT_NEAR (*track.volumeDb, *e.volume, 1e-9) << e.name;
        }
    }
}

// Tags are read as written, and a run of text between elements is no channel and no insert: a
// tag in other letters names another element.
TEST (StudioSong, TagsCompareExactlyAndTextIsNoElement)
{
    const juce::String insert = "<Attributes name=\"Insert\" bypass=\"0\"><Attributes x:id=\"deviceData\" "
                                "name=\"Pro EQ\"/><Attributes x:id=\"ghostData\"><Attributes x:id=\"classInfo\" "
                                "name=\"Pro EQ\" subCategory=\"(Native)\"/></Attributes></Attributes>";
    // Three tags differ from the known ones only in case: audioTrackChannel, connection and uid.
    // So the track Vox finds no channel, its would-be channel is listed as another kind, and the
    // id of Main stays empty. The stray text must add neither a track nor an insert.
    const auto mixer =
        mixerOf ("stray text" + channelXml ("audioTrackChannel", "Vox", "{A}") +
                 channelXml ("AudioTrackChannel", "Bass", "{B}",
                             "<Attributes x:id=\"Inserts\">more text" + insert + "</Attributes>"
                             "<connection x:id=\"destination\" objectID=\"{MAIN}/Input\"/>") +
                 "<AudioOutputChannel label=\"Main\"><uid x:id=\"uniqueID\" uid=\"{MAIN}\"/></AudioOutputChannel>");
    const auto song = songOf (mediaTrack ("Vox", "Audio", "{A}") + mediaTrack ("Bass", "Audio", "{B}"));

    const auto result = readSong ({textEntry ("Devices/audiomixer.xml", mixer), textEntry ("Song/song.xml", song)});
    ASSERT_TRUE (result.ok) << result.error;

    // One line for each track: name, kind, id, number of inserts and any note. Main's empty id
    // leaves two spaces in its line.
    juce::StringArray listed;
    for (const auto& track : result.project.tracks)
        listed.add (track.name + " " + track.kind + " " + track.dawId + " " + juce::String ((int)track.devices.size()) +
                    (track.note.isNotEmpty() ? " (" + track.note + ")" : juce::String()));

    EXPECT_EQ (listed.joinIntoString ("|"), "Vox AudioTrack t-Vox 0 (The song's mixer has no channel for this track.)|"
                                            "Bass AudioTrack {B} 1|"
                                            "Vox OtherChannel {A} 0|"
                                            "Main OutputChannel  0");
    ASSERT_EQ (result.project.tracks.size(), 4u);
    EXPECT_EQ (result.project.tracks[1].devices[0].name, "Pro EQ");
}

TEST (StudioSong, WithoutTheTrackListTheMixerIsListed)
{
    // There is no Song/song.xml here. That isn't fatal as a missing mixer is, and the channel
    // keeps the kind AudioTrack, where one left over beside a track list becomes OtherChannel.
    const auto result =
        readSong ({textEntry ("Devices/audiomixer.xml", mixerOf (channelXml ("AudioTrackChannel", "Vox", "{A}")))});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].kind, "AudioTrack");
    EXPECT_EQ (result.project.notes.joinIntoString ("|"),
               "The song's track list can't be read (it is not in the song). The mixer's channels are listed instead.");
}

TEST (StudioSong, SendsAndRoutesFindTheirChannels)
{
    // Of these five sends two count. The third goes to the main output, the fourth is tied to an
    // /Output instead of an /Input, and the last has the id settings; none of those three becomes
    // a send.
    const juce::String sends = "<Attributes x:id=\"Sends\">"
                               "<Send level=\"0.5\">" +
                               destination ("{FX1}") +
                               "</Send>"
                               "<Send level=\"1\" prefader=\"1\" bypass=\"1\">" +
                               destination ("{G}") +
                               "</Send>"
                               "<Send>" +
                               destination ("{MAIN}") +
                               "</Send>"
                               "<Send><Connection x:id=\"destination\" objectID=\"{FX2}/Output\"/></Send>"
                               "<Send x:id=\"settings\">" +
                               destination ("{FX2}") +
                               "</Send>"
                               "</Attributes>";
    const auto mixer = mixerOf (channelXml ("AudioTrackChannel", "Vox", "{A}", sends) +
                                channelXml ("AudioEffectChannel", "Reverb", "{FX1}", destination ("{G}")) +
                                channelXml ("AudioEffectChannel", "Delay", "{FX2}", destination ("{MAIN}")) +
                                channelXml ("AudioEffectChannel", "Nameless", "") +
                                channelXml ("AudioEffectChannel", "Loose", "{FX3}") +
                                channelXml ("AudioGroupChannel", "Bus", "{G}", destination ("{MAIN}")) +
                                channelXml ("AudioOutputChannel", "Main", "{MAIN}"));
    const auto result = readSong ({textEntry ("Devices/audiomixer.xml", mixer),
                                   textEntry ("Song/song.xml", songOf (mediaTrack ("Vox", "Audio", "{A}")))});
    ASSERT_TRUE (result.ok) << result.error;

    const auto& tracks = result.project.tracks;
    ASSERT_EQ (tracks.size(), 7u);
    // Effect and group channels are numbered from 0 in the order they are listed, even Nameless
    // without an id; the track and the output channel get -1.
    const int channelIds[] = {-1, 0, 1, 2, 3, 4, -1};
    // True for Reverb alone, whose own destination is the group Bus. Delay and Bus lead to the
    // main output and Loose nowhere, and the send of Vox that is on doesn't set the flag for Vox.
    const bool routesOn[] = {false, true, false, false, false, false, false};
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        EXPECT_EQ (tracks[i].sendTargetId, channelIds[i]) << tracks[i].name;
        EXPECT_EQ (tracks[i].hasAudibleSend, routesOn[i]) << tracks[i].name;
    }

    const auto& vox = tracks[0].sends;
    ASSERT_EQ (vox.size(), 2u);
    EXPECT_EQ (vox[0].targetName, "Reverb");
    EXPECT_NEAR (vox[0].levelDb, -6.0206, 1e-4);
    EXPECT_TRUE (vox[0].isOn);
    EXPECT_EQ (vox[0].preFader, false);
    EXPECT_EQ (vox[1].targetName, "Bus");
    EXPECT_EQ (vox[1].levelDb, 0.0);
    EXPECT_FALSE (vox[1].isOn);
    EXPECT_EQ (vox[1].preFader, true);
}

TEST (StudioSong, ReadsASongFromItsFile)
{
    TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.song");
    ASSERT_TRUE (writeSongZip (
        file, {textEntry ("Devices/audiomixer.xml", mixerOf (channelXml ("AudioTrackChannel", "Vox", "{A}"))),
               textEntry ("Song/song.xml", songOf (mediaTrack ("Vox", "Audio", "{A}")), false)}));
    const auto result = StudioProSongReader::readFile (file, {});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].dawId, "{A}");
}

TEST (StudioSong, ASongSavedAgainDuringTheReadIsReadAsItWasOpened)
{
    TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.song");
    const auto saved = home.home().getChildFile ("Saved.song");
    ASSERT_TRUE (writeSongZip (
        file, {textEntry ("Devices/audiomixer.xml", mixerOf (channelXml ("AudioTrackChannel", "Vox", "{A}"))),
               textEntry ("Song/song.xml", songOf (mediaTrack ("Vox", "Audio", "{A}")), false)}));
    // The next save lays its entries out elsewhere: another entry comes first.
    ASSERT_TRUE (writeSongZip (
        saved, {textEntry ("metainfo.xml", "<MetaInformation><Attribute id=\"Document:Generator\" "
                                           "value=\"Studio Pro/7\"/></MetaInformation>"),
                textEntry ("Song/song.xml", songOf (mediaTrack ("Guitar", "Audio", "{B}")), false),
                textEntry ("Devices/audiomixer.xml",
                           mixerOf (channelXml ("AudioTrackChannel", "Guitar", "{B}") +
                                    channelXml ("AudioEffectChannel", "Reverb", "{R}")))}));

    // The order of steps is the test: open, then replace, then parse. The open zip has to go on
    // giving the old entries; the new file has other names and one more channel, so a mixture of
    // the two would show.
    StudioSongFile song (file);
    StudioSongState state (song.zip(), {});
    ASSERT_TRUE (saved.moveFileTo (file));

    const auto result = StudioProSongReader::parse (state);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].name, "Vox");
    EXPECT_EQ (result.project.tracks[0].dawId, "{A}");
}

TEST (StudioSong, ElementsAreCollectedDownToSixtyFiveLevels)
{
    // A <t/> at each level from 1 to 70 below the root, each inside the chain of <a> elements.
    juce::String xml = "<root>";
    for (int level = 1; level <= 70; ++level)
        xml << "<a><t level=\"" << level << "\"/>";
    for (int level = 1; level <= 70; ++level)
        xml << "</a>";
    xml << "</root>";

    const auto root = juce::parseXML (xml);
    ASSERT_NE (root, nullptr);
    // Holds pointers into the tree that root owns, so root has to stay alive while they are used.
    std::vector<const juce::XmlElement*> found;
    collectElements (*root, "t", found);

    ASSERT_EQ (found.size(), 64u); // the <t/> of level n lies n + 1 levels below the root
    EXPECT_EQ (found.front()->getIntAttribute ("level"), 1);
    EXPECT_EQ (found.back()->getIntAttribute ("level"), 64);
}

// The song's presets share one budget of names new to JUCE's pool: of three presets of 6,000 names
// each, all their own, the first two are read and the third is refused, its values left out.
TEST (StudioSong, ThePresetsOfOneSongShareABudgetOfNames)
{
    juce::String mixer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer xmlns:x=\"urn:x\"><ChannelGroup "
                         "name=\"tracks\">";
    juce::String tracks;
    std::vector<SongEntry> entries;
    // Runs on from one preset to the next so that no name repeats: the first gets budget0 to
    // budget5989 and the second starts at budget5990. A name met before would not be new to the
    // pool.
    int next = 0;

    for (int c = 0; c < 3; ++c)
    {
        const auto n = juce::String (c);
        mixer << "<AudioTrackChannel label=\"Track " << n << "\"><UID x:id=\"uniqueID\" uid=\"{" << n
              << "}\"/><Attributes x:id=\"Inserts\"><Attributes name=\"Insert\" bypass=\"0\"><Attributes "
                 "x:id=\"deviceData\" name=\"Compressor\"/><Attributes x:id=\"ghostData\"><Attributes "
                 "x:id=\"classInfo\" name=\"Compressor\" subCategory=\"(Native)/Dynamics\"/></Attributes><String "
                 "x:id=\"presetPath\" text=\"Presets/p"
              << n << ".fxpreset\"/></Attributes></Attributes></AudioTrackChannel>";
        tracks << "<MediaTrack name=\"Track " << n << "\" trackID=\"t" << n << "\" mediaType=\"Audio\"><UID "
               << "x:id=\"channelID\" uid=\"{" << n << "}\"/></MediaTrack>";

        // The threshold is the one value a preset gives, so a preset that is read yields 1 and a
        // refused one 0.
        std::string preset = "<AudioEffectPreset><Attributes x:id=\"ParameterData\" threshold=\"0.5\"/>";
        for (int i = 0; i < 5990; ++i)
            preset += "<budget" + std::to_string (next++) + "/>";
        entries.push_back (entry ("Presets/p" + n + ".fxpreset", preset + "</AudioEffectPreset>"));
    }

    entries.push_back (entry ("Devices/audiomixer.xml", (mixer + "</ChannelGroup></AudioMixer>").toStdString()));
    entries.push_back (entry ("Song/song.xml", songOf (tracks).toStdString()));

    const auto result = readSong (entries);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 3u);
    std::vector<size_t> values;
    // 99 marks a track without a device, which would otherwise look like a refused preset with 0
    // values.
    for (const auto& track : result.project.tracks)
        values.push_back (track.devices.empty() ? 99 : track.devices[0].stockParams.size());
    EXPECT_EQ (values, (std::vector<size_t>{1, 1, 0}));
}
