/*
 * Checks how a mixer strip's track is found in a DAW's project file and handed over as a plug-in
 * chain, and which message the user gets when that fails. Most tests call readChainFromProject
 * with a scripted reader: a first call lists the tracks, a second reads the chosen one in full,
 * and the fixture keeps the options of both calls. The later tests work on real Live Sets, through
 * the project readers and through the reader a ControllerDawLink hands out. That reader shares
 * state with the link under a lock and must still work after the link is destroyed.
 */
#include "links/controller/ControllerChainReading.h"
#include "links/controller/ControllerDawLink.h"
#include "readers/ReadProjectFile.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// GoogleTest builds a new fixture for each test, so the files, the captured log and the list of
// calls start fresh every time.
struct ControllerChain : ::testing::Test
{
    // Declared before song and cubase because their initialisers ask it for the folder, and
    // members are built in the order of declaration.
    test::TemporaryHome home;
    juce::File song = home.home().getChildFile ("Songs/Take.song");
    juce::File cubase = home.home().getChildFile ("Projects/Mix.cpr");
    test::CapturedLog log;
    // The options of each call made to a reader from readerOf, in order, so a test can check how
    // many readings took place and what each asked for.
    std::vector<ReadOptions> asked;

    void SetUp() override
    {
        // The files stay empty because the scripted readers never open them. They have to exist,
        // though: a missing project file gives the "isn't there any more" message instead of a
        // chain.
        song.create();
        cubase.create();
    }

    static TrackChain track (int index, const juce::String& name, const juce::String& kind = "AudioTrack")
    {
        TrackChain t;
        t.index = index;
        t.name = name;
        t.kind = kind;
        return t;
    }

    /** A reader that lists these tracks and gives the asked one in full, with a tempo. */
    ProjectReader readerOf (std::vector<TrackChain> tracks, bool secondFails = false)
    {
        // The tracks are copied into the lambda, but asked is reached through this, so a reader
        // must not be used after its fixture is gone.
        return [this, tracks, secondFails] (const juce::File&, const ReadOptions& options)
        {
            asked.push_back (options);
            ReadResult result;
            result.ok = true;

            if (options.mode == ReadOptions::listTracks)
            {
                result.project.tracks = tracks;
                return result;
            }

            // The result is still ok but holds no track. This plays a project in which the listed
            // track can't be found any more at the second reading, which is a different case from
            // a reader that reports an error.
            if (secondFails)
                return result;

            // The match goes by the track's own index, not by its place in the vector. Each track
            // is taken by value because the captured list is const and the mark set below must not
            // show up in a listing.
            for (auto t : tracks)
                if (t.index == options.trackIndex)
                {
                    // The listing leaves this field alone, so finding the text in a handed-over
                    // chain proves that the chain came from the full read.
                    t.otherName = "read in full";
                    result.project.tracks.push_back (t);
                }

            result.project.tempo = 98.0;
            result.project.tempoKnown = true;
            return result;
        };
    }

    TrackRef ref (const juce::String& name, int index, const juce::File& file) const
    {
        // The id is left at its default here; the Cubase test sets it afterwards, because there it
        // decides which list of names is used.
        TrackRef r;
        r.projectFile = file;
        r.name = name;
        r.index = index;
        return r;
    }
};

// The bytes outside ASCII go through CharPointer_UTF8 because juce::String's plain char
// constructor expects ASCII. The full stop belongs to the text, so the expected messages that end
// with it add none of their own.
const auto settingsPlace =
    juce::String ("Settings") + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "DAW.";
} // namespace

// The DAW saves between the listing and the full read: the chain comes from the newer file, and
// so does the time handed over with it, or the project watch reads the same save again.
TEST_F (ControllerChain, TheTimeHandedOverIsTheFileTheTrackWasReadFrom)
{
    // Months count from 0 in juce::Time, so both times are in January, five minutes apart. Whole
    // minutes also survive a file system that stores times coarsely.
    const auto listed = juce::Time (2026, 0, 10, 12, 0);
    const auto saved = juce::Time (2026, 0, 10, 12, 5);
    ASSERT_TRUE (song.setLastModificationTime (listed));
    const auto reader = readerOf ({track (0, "Kick"), track (1, "Vox")});
    // Moves the file's time on just before the full read, so the listing sees 12:00 and the full
    // read 12:05. A hand-over that kept the time from the listing would give 12:00 and fail below.
    const ProjectReader savingReader = [&] (const juce::File& file, const ReadOptions& options)
    {
        if (options.mode != ReadOptions::listTracks)
            song.setLastModificationTime (saved);

        return reader (file, options);
    };

    const auto handOver =
        readChainFromProject (ref ("Vox", 1, song), {"Kick", "Vox"}, "Studio Pro", {}, nullptr, nullptr, savingReader);
    ASSERT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.fileTime.toMilliseconds(), saved.toMilliseconds());
}

TEST_F (ControllerChain, FindsTheStripsTrackAndReadsOnlyIt)
{
    const auto reader = readerOf ({track (0, "Kick"), track (1, "Vox"), track (2, "Bass")});
    ProjectTrackKinds kinds;
    const auto handOver =
        readChainFromProject (ref ("Vox", 1, song), {"Kick", "Vox", "Bass"}, "Studio Pro", {}, &kinds, nullptr, reader);
    EXPECT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.name, "Vox");
    EXPECT_EQ (handOver.chain.otherName, "read in full");
    EXPECT_DOUBLE_EQ (handOver.chain.tempo, 98.0);
    // Stays empty when the strip's name is the track's name. It is filled when the track was found
    // under another name, as for the unnamed strip in StripsSettleWhichNameIsMeant.
    EXPECT_EQ (handOver.projectTrackName, "");
    // One listing and one full read: a third call would mean that tracks nobody asked for were
    // read too. The second call carries index 1, the place of Vox in the listing.
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].mode, ReadOptions::listTracks);
    EXPECT_EQ (asked[1].trackIndex, 1);
    // The full read returned Vox alone, so these three names can't have been taken from it.
    EXPECT_EQ (kinds.names, juce::StringArray ({"Kick", "Vox", "Bass"}));
    EXPECT_EQ (kinds.projectFile, song);
}

TEST_F (ControllerChain, MessagesWordForWord)
{
    struct Case
    {
        const char* what;
        TrackRef ref;
        juce::StringArray names;
        // An empty daw turns into "your DAW" in the message and drops the pointer to the settings.
        // A folder that is given adds the words about the newest song found in it.
        juce::String daw, folder;
        std::vector<TrackChain> tracks;
        bool secondFails;
        juce::String message;
    };

    // Nothing creates this file; a juce::File only holds a path.
    auto gone = ref ("Vox", 0, home.home().getChildFile ("Songs/Gone.song"));
    // The index in a ref is a strip's place in names, counted from 0. In "two names fit" index 5
    // lies outside an empty list, so only the name is left, and it fits tracks 0 and 1. In
    // "unnamed strip, never named" index 2 finds an empty name and no earlier names are passed, so
    // Lead can't be tied to the strip even though it is the third track. The Cubase case expects
    // "project" where the others say "song".
    const Case cases[] = {
        {"the song is gone",
         gone,
         {"Vox"},
         "Studio Pro",
         {},
         {},
         false,
         "Gone.song isn't there any more. Choose the song again in " + settingsPlace},
        {"two names fit",
         ref ("Vox", 5, song),
         {},
         "Studio Pro",
         {},
         {track (0, "Vox"), track (1, "Vox")},
         false,
         "HALVERIN couldn't tell which track in Take.song is Vox, because more than one name there fits. Give the "
         "track a name of its own in Studio Pro, then save."},
        {"no such track, folder given",
         ref ("Lead", 0, song),
         {"Lead"},
         "Studio Pro",
         "D:\\Songs",
         {track (0, "Kick")},
         false,
         "HALVERIN found no track called Lead in Take.song, the newest song it found in D:\\Songs. If the track is new "
         "or was renamed, save the song in Studio Pro. If you are working in another song, choose it in " +
             settingsPlace},
        {"no such track, Cubase",
         ref ("Lead", 0, cubase),
         {"Lead"},
         "Cubase",
         {},
         {track (0, "Kick")},
         false,
         "HALVERIN found no track called Lead in Mix.cpr. If the track is new or was renamed, save the project in "
         "Cubase. If you are working in another project, choose it in " +
             settingsPlace},
        {"no such track, your DAW",
         ref ("Lead", 0, song),
         {"Lead"},
         "",
         {},
         {track (0, "Kick")},
         false,
         "HALVERIN found no track called Lead in Take.song. If the track is new or was renamed, save the song in your "
         "DAW."},
        {"not audio",
         ref ("Synth", 0, song),
         {"Synth"},
         "Studio Pro",
         {},
         {track (0, "Synth", "InstrumentTrack")},
         false,
         "Synth isn't an audio track in Take.song, so HALVERIN doesn't copy its plug-ins. Arm an audio track to hear "
         "its own plug-ins."},
        {"saved between the readings",
         ref ("Vox", 0, song),
         {"Vox"},
         "Studio Pro",
         {},
         {track (0, "Vox")},
         true,
         "HALVERIN couldn't read Take.song while Studio Pro was saving it, and reads it again by itself. Wait until "
         "Studio Pro has saved."},
        {"unnamed strip, never named",
         ref ("Track 3", 2, song),
         {"Kick", "Snare", ""},
         "Studio Pro",
         {},
         {track (0, "Kick"), track (1, "Snare"), track (2, "Lead")},
         false,
         "Studio Pro doesn't show HALVERIN this track's name since HALVERIN started, so you hear it without plug-ins. "
         "Close the song in Studio Pro and open it again."},
    };

    for (const auto& c : cases)
    {
        const auto handOver = readChainFromProject (c.ref, c.names, c.daw, c.folder, nullptr, nullptr,
                                                    readerOf (c.tracks, c.secondFails));
        EXPECT_EQ (handOver.message, c.message) << c.what;
        // Tracks count from 0, so -1 can't be mistaken for the first track. Each refusal has to
        // leave it there, whatever the listing had found before.
        EXPECT_EQ (handOver.chain.index, -1) << c.what;
    }

    // Kept out of the table because readers from readerOf always report ok. Here ok keeps its
    // default and the error text is set, and that text has to appear in brackets in the message.
    ReadResult broken;
    broken.error = "the file ends early";
    const auto failed = readChainFromProject (ref ("Vox", 0, song), {"Vox"}, "Studio Pro", {}, nullptr, nullptr,
                                              [&] (const juce::File&, const ReadOptions&) { return broken; });
    EXPECT_EQ (failed.message, "HALVERIN couldn't read Take.song (the file ends early). Save the song in Studio Pro "
                               "again, or choose another in " +
                                   settingsPlace);
}

TEST_F (ControllerChain, InstrumentAndMidiTracksFlagTheirKind)
{
    const auto instrument = readChainFromProject (ref ("Synth", 0, song), {"Synth"}, "Studio Pro", {}, nullptr, nullptr,
                                                  readerOf ({track (0, "Synth", "InstrumentTrack")}));
    EXPECT_FALSE (instrument.noDeviceList);
    // Neither kind is an audio track, but the flag tells them apart: it stays false for the
    // instrument track above and is true for a MIDI track.
    const auto midi = readChainFromProject (ref ("Notes", 0, song), {"Notes"}, "Studio Pro", {}, nullptr, nullptr,
                                            readerOf ({track (0, "Notes", "MidiTrack")}));
    EXPECT_TRUE (midi.noDeviceList);
}

TEST_F (ControllerChain, StripsSettleWhichNameIsMeant)
{
    // Two strips show Vox; the ref's own strip shows Bass: the one-name way with Vox.
    auto handOver = readChainFromProject (ref ("Vox", 2, song), {"Vox", "Vox", "Bass"}, "Studio Pro", {}, nullptr,
                                          nullptr, readerOf ({track (0, "Vox"), track (1, "Bass")}));
    // Strip 2 shows Bass, so going by position would hand over the wrong track. The name in the
    // ref decides, and although two strips show Vox, the song has just one track of that name.
    EXPECT_EQ (handOver.chain.name, "Vox");

    // An unnamed strip found by the name it showed earlier.
    const juce::StringArray earlier{"Kick", "Snare", "Lead"};
    // The ref's index 2 finds an empty name in the current list and Lead in the earlier one, and
    // Lead is a track in the song. "Track 3" matches no track here, so without the earlier list
    // this ends in the message about a strip that was never named.
    handOver = readChainFromProject (ref ("Track 3", 2, song), {"Kick", "Snare", ""}, "Studio Pro", {}, nullptr,
                                     &earlier, readerOf ({track (0, "Kick"), track (1, "Snare"), track (2, "Lead")}));
    EXPECT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.name, "Lead");
    EXPECT_EQ (handOver.projectTrackName, "Lead");
    // The log counts strips from 1, so index 2 is strip 3. The size of 1 also checks that the line
    // isn't written twice.
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro shows strip 3 without a name now; it showed Lead there earlier, "
                             "Lead in the song")
                   .size(),
               1);

    // A project that has a track called Track 3 takes it.
    handOver = readChainFromProject (ref ("Track 3", 2, song), {"", "", ""}, "Studio Pro", {}, nullptr, nullptr,
                                     readerOf ({track (0, "Track 3")}));
    // No strip shows a name and no earlier names are passed, so the match can only rest on the
    // ref's own name.
    EXPECT_EQ (handOver.chain.name, "Track 3");
}

TEST_F (ControllerChain, ReadsARealLiveSetThroughTheProjectReaders)
{
    const juce::File set ("/work/shared/realdata/live/example-120.als");

    if (!set.existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("no Live Set here");

    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto listed = readProjectFile (set, listing);
    ASSERT_TRUE (listed.ok) << listed.error;

    // The name is taken from the Set itself, the first audio track in the listing, so the test
    // doesn't depend on what the tracks in that file are called.
    juce::String audio;
    for (const auto& t : listed.project.tracks)
        if (t.kind == "AudioTrack" && audio.isEmpty())
            audio = t.name;

    if (audio.isEmpty())
        GTEST_SKIP() << "the Set has no audio track";

    // Index -1 means no strip position helps, so the track has to be found by name. The last
    // argument is left out so that the default reader opens the file.
    const auto handOver = readChainFromProject (ref (audio, -1, set), {audio}, "your DAW", {}, nullptr, nullptr);
    EXPECT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.name, audio);
}

TEST_F (ControllerChain, AReaderOutlivesItsLink)
{
    const juce::File set ("/work/shared/realdata/live/example-120.als");
    ControllerDawLink::Options o;
    // No MIDI ports are made and the link is never started; handing out a chain reader needs
    // neither.
    o.makePorts = [] { return std::unique_ptr<ControllerPorts>(); };
    auto link = std::make_unique<ControllerDawLink> (*findControllerDaw ("studio-one"), o);
    int notices = 0;
    link->projectNotice = [&notices] { ++notices; };
    auto reader = link->chainReader();
    ASSERT_TRUE ((bool)reader);
    // A DAW without a project file to read gets an empty function, so callers have to test the
    // reader before they call it.
    EXPECT_FALSE ((bool)ControllerDawLink (*findControllerDaw ("mackie"), o).chainReader()) << "no project kind";
    // Fetched while there is still a link to ask. The state is read again at the end, after the
    // link is gone.
    auto shared = link->sharedState();
    link.reset();

    const auto gone = reader (ref ("Vox", 0, home.home().getChildFile ("Gone.song")));
    EXPECT_TRUE (gone.message.contains ("isn't there any more"));

    if (set.existsAsFile())
    {
        // The answer is ignored. The call is made for its side effects: it records the Set's track
        // kinds in the shared state and may post a notice meant for the link.
        reader (ref ("Nothing here", 0, set));
        // A posted notice runs only when the message loop does. Without this wait the count would
        // be 0 no matter what the notice does.
        test::runMessageLoopFor (50);
        EXPECT_EQ (notices, 0) << "the posted notice does nothing once the link is gone";
        const std::lock_guard<std::mutex> guard (shared->lock);
        // One change for two calls: the missing file recorded nothing, the Set that was read
        // counts once.
        EXPECT_EQ (shared->kinds.changes, 1);
    }
}

TEST_F (ControllerChain, CubaseTracksAreFoundByTheScriptsNames)
{
    // A set with two tracks named "1-Audio": only the right list of names tells them apart.
    const juce::File original ("/work/shared/realdata/live/automation.als");
    if (!original.existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("no Live Set here");

    juce::MemoryBlock packed;
    ASSERT_TRUE (original.loadFileAsData (packed));
    // With false the stream reads the block in place, so packed has to outlive it. The
    // decompressor below doesn't own its source either, and the order of these locals keeps both
    // alive long enough.
    juce::MemoryInputStream packedIn (packed, false);
    juce::GZIPDecompressorInputStream unpacked (&packedIn, false, juce::GZIPDecompressorInputStream::gzipFormat);
    auto text = unpacked.readEntireStreamAsString();
    const int start = text.indexOf ("<AudioTrack Id=\"14\">");
    const int end = text.indexOf ("</AudioTrack>");
    // A missing tag gives -1 and stops the test here. The second half makes sure that the first
    // closing tag belongs to the track that was found, since a cut between unrelated places would
    // leave broken XML.
    ASSERT_TRUE (start > 0 && end > start);
    const auto track = text.substring (start, end + 13);
    // The closing tag is 13 characters long, so end + 13 is the place right behind it, and
    // replacing 0 characters there inserts the copy. The copy gets another Id but keeps its name,
    // which makes two tracks called 1-Audio.
    text = text.replaceSection (end + 13, 0, track.replace ("<AudioTrack Id=\"14\">", "<AudioTrack Id=\"15\">"));
    const auto set = home.home().getChildFile ("Twice.als");
    {
        // The block ends before the file is read: the compressor is destroyed first and writes the
        // rest of its data, then the file stream closes. Reading earlier could meet a file that is
        // cut short.
        juce::FileOutputStream out (set);
        ASSERT_TRUE (out.openedOk());
        juce::GZIPCompressorOutputStream zipped (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zipped.writeText (text, false, false, nullptr);
    }

    ControllerDawLink::Options o;
    o.makePorts = [] { return std::unique_ptr<ControllerPorts>(); };
    ControllerDawLink link (*findControllerDaw ("cubase"), o);
    const juce::StringArray scriptNames{"1-Audio", "1-Audio"};
    {
        // The block gives the lock back before the reader runs. A std::mutex can't be taken twice
        // by the same thread, so keeping it here would hang a reader that needs the shared state.
        auto shared = link.sharedState();
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->cubaseNames = scriptNames;
    }
    const auto reader = link.chainReader();
    ASSERT_TRUE ((bool)reader);

    struct Case
    {
        const char* id;
        bool found;
    };
    // The "cubase:" id makes the script's names count. Strip 1 is then the second 1-Audio in that
    // list, which leads to the second track of that name, index 1. The other two ids leave the
    // script's names out, and the strips gave none, so both tracks fit and a message comes back.
    const Case cases[] = {{"cubase:12", true}, {"mc:1-audio#2", false}, {"", false}};

    for (const auto& c : cases)
    {
        auto r = ref ("1-Audio", 1, set);
        r.id = c.id;
        const auto handOver = reader (r);
        if (c.found)
        {
            EXPECT_EQ (handOver.message, "") << c.id;
            EXPECT_EQ (handOver.chain.name, "1-Audio") << c.id;
            // Both tracks have the same name, so only the index shows that the second one was
            // chosen.
            EXPECT_EQ (handOver.chain.index, 1) << c.id;
        }
        else
        {
            EXPECT_NE (handOver.message, "") << c.id << ": the strips told no names, so two tracks fit";
        }
    }
}
