/*
 * Checks how the chain of one DAW track is read from a saved project. For REAPER,
 * readChainFromReaperProject lists the tracks, picks one by id, name or index, then reads that one
 * in full and makes sure it is still the same track. FakeReaper stands in for the file reader and
 * gives each of the two reads its own track list; one test uses the real reader on a small
 * project. For Bitwig, OneStateChannel feeds a single script state into a ScriptDawLink, whose
 * chain reader must go on using that state after the link is gone.
 */
#include "app/base/JsonParser.h"
#include "links/scripts/ScriptChainReading.h"
#include "links/scripts/ScriptDawLink.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/SavedWhileRead.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
// Sets only what the track search compares; the rest of the chain keeps its defaults.
TrackChain listed (int index, const juce::String& name, const juce::String& guid, bool master = false)
{
    TrackChain t;
    t.index = index;
    t.name = name;
    t.dawId = guid;
    t.isMain = master;
    return t;
}

/** A REAPER reader that lists these tracks, and on the full read gives the second list. */
struct FakeReaper
{
    // first answers the listing and second any other read; tests make them differ to act out a
    // project that changed in between.
    std::vector<TrackChain> first, second;
    bool fails = false;
    // The options of each call in order, to show how many reads were made and of what kind.
    std::vector<ReadOptions> asked;

    ProjectReader reader()
    {
        // Captures this, so the FakeReaper must outlive its reader. The file argument is ignored:
        // tracks come from the vectors alone.
        return [this] (const juce::File&, const ReadOptions& options)
        {
            asked.push_back (options);
            ReadResult result;
            result.ok = !fails;
            result.error = fails ? "not a REAPER project" : "";
            result.project.tracks = options.mode == ReadOptions::listTracks ? first : second;
            // Differs from the 120 of an empty hand-over, so a test can see whether the project's
            // tempo was taken over.
            result.project.tempo = 98.0;
            result.project.tempoKnown = true;

            // No track counts as read in full after the listing, and only the asked one after the
            // second read, so readInFull on the result shows it came from that second read.
            for (auto& t : result.project.tracks)
                t.readInFull = options.mode != ReadOptions::listTracks && t.index == options.trackIndex;

            return result;
        };
    }
};

// Without an id, the name and index must find the track.
TrackRef refTo (const juce::File& file, const juce::String& name, int index, const juce::String& id = {})
{
    TrackRef ref;
    ref.projectFile = file;
    ref.name = name;
    ref.index = index;
    ref.id = id;
    return ref;
}

// "Guitar" and "guitar " differ only in case and a trailing space and count as one name, with
// Vocal between them at index 1. The master has no id and must never be found by its name.
const std::vector<TrackChain> guitars{listed (0, "Guitar", "{A}"), listed (1, "Vocal", "{B}"),
                                      listed (2, "guitar ", "{C}"), listed (3, "Master", "", true)};
} // namespace

TEST (ReaperChain, FindsTheTrackOrSaysWhy)
{
    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.rpp");
    // The file has to exist, or the read ends with the "isn't there any more" message; its text
    // doesn't matter to the fake reader.
    file.replaceWithText ("<REAPER_PROJECT\n>\n");

    // The id comes first: "Lead" with {B} finds Vocal. Then comes the name: "VOCAL" is found at 1
    // although the ref says 7, as only one track has that name. The index decides only between
    // tracks of one name: "Guitar" at 2 is found, while 9 (outside) and 1 (Vocal) give the message
    // rather than a guess.
    const struct
    {
        const char* what;
        TrackRef ref;
        std::vector<TrackChain> first;
        bool fails;
        int foundIndex; // -1: the message
        const char* message;
        // The track's name in the project when it isn't the one asked for; a difference in case or
        // outer spaces alone leaves this empty.
        const char* foundUnder;
    } cases[] = {
        {"gone", refTo (home.home().getChildFile ("Gone.rpp"), " Vocal ", 1), guitars, false, -1,
         "Gone.rpp isn't there any more, so HALVERIN can't copy the FX of Vocal. Save the project in REAPER again.",
         ""},
        {"unreadable", refTo (file, "Vocal", 1), guitars, true, -1,
         "HALVERIN couldn't read Song.rpp (not a REAPER project). Save the project in REAPER again.", ""},
        {"no such track", refTo (file, "Bass", 0), guitars, false, -1,
         "HALVERIN found no track called Bass in Song.rpp. If the track is new or was renamed, save the project in "
         "REAPER.",
         ""},
        {"no name and no id", refTo (file, "", 0), guitars, false, -1,
         "HALVERIN found no track called this track in Song.rpp. If the track is new or was renamed, save the project "
         "in REAPER.",
         ""},
        {"by its one name", refTo (file, "VOCAL", 7), guitars, false, 1, "", ""},
        {"by id, renamed since", refTo (file, "Lead", 1, "{B}"), guitars, false, 1, "", "Vocal"},
        {"an id that matches nothing falls back to the name", refTo (file, "Vocal", 1, "{Z}"), guitars, false, 1, "",
         ""},
        {"two of one name: the index decides", refTo (file, "Guitar", 2), guitars, false, 2, "", ""},
        {"two of one name, the index outside", refTo (file, "Guitar", 9), guitars, false, -1,
         "HALVERIN found no track called Guitar in Song.rpp. If the track is new or was renamed, save the project in "
         "REAPER.",
         ""},
        {"two of one name, another name at the index", refTo (file, "Guitar", 1), guitars, false, -1,
         "HALVERIN found no track called Guitar in Song.rpp. If the track is new or was renamed, save the project in "
         "REAPER.",
         ""},
        {"the master is no track of that name", refTo (file, "Master", 3), guitars, false, -1,
         "HALVERIN found no track called Master in Song.rpp. If the track is new or was renamed, save the project in "
         "REAPER.",
         ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeReaper fake;
        fake.first = c.first;
        // The same list for both reads, so only the search can make a case fail.
        fake.second = c.first;
        fake.fails = c.fails;
        const auto handOver = readChainFromReaperProject (c.ref, fake.reader());
        EXPECT_EQ (handOver.message, c.message);
        EXPECT_FALSE (handOver.returnSendsPreFader);
        EXPECT_TRUE (handOver.noDeviceList);
        EXPECT_EQ (handOver.projectTrackName, c.foundUnder);

        if (c.foundIndex >= 0)
        {
            EXPECT_EQ (handOver.chain.index, c.foundIndex);
            EXPECT_TRUE (handOver.chain.readInFull);
            EXPECT_DOUBLE_EQ (handOver.chain.tempo, 98.0);
            EXPECT_TRUE (handOver.chain.tempoKnown);
            EXPECT_EQ (handOver.fileTime, file.getLastModificationTime());
            // Exactly two reads: the cheap listing, then the full read of the one track picked.
            ASSERT_EQ (fake.asked.size(), 2u);
            EXPECT_EQ (fake.asked[0].mode, ReadOptions::listTracks);
            EXPECT_EQ (fake.asked[1].mode, ReadOptions::readAskedTrack);
            EXPECT_EQ (fake.asked[1].trackIndex, c.foundIndex);
        }
        else
        {
            // A failed search hands over an empty chain: the listing's tempo of 98 doesn't get
            // through, even though the fake reader gave it.
            EXPECT_EQ (handOver.chain.index, -1);
            EXPECT_DOUBLE_EQ (handOver.chain.tempo, 120.0);
        }
    }
}

TEST (ReaperChain, ATrackThatMovedBetweenTheReadsIsReadAgainLater)
{
    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.rpp");
    file.replaceWithText ("<REAPER_PROJECT\n>\n");
    const auto saving =
        "HALVERIN couldn't read Song.rpp while REAPER was saving it, and reads it again by itself. Wait "
        "until REAPER has saved.";

    // The listing picks Guitar {A} at index 0, and each of these lists breaks that at the second
    // read. In the first, {A} is still there at index 1, but the reader doesn't go looking for it:
    // whatever is at index 0 must match. The empty list has nothing at that index.
    const std::vector<std::vector<TrackChain>> seconds{
        {listed (0, "Intro", "{X}"), listed (1, "Guitar", "{A}")}, // moved to another index
        {listed (0, "Guitar", "{Q}")},                             // another id
        {listed (0, "Guitar 2", "{A}")},                           // renamed
        {},
    };

    for (const auto& second : seconds)
    {
        FakeReaper fake;
        fake.first = {listed (0, "Guitar", "{A}")};
        fake.second = second;
        // The ref has no id, so the id checked in the second read is the one the listing gave.
        EXPECT_EQ (readChainFromReaperProject (refTo (file, "Guitar", 0), fake.reader()).message, saving);
    }
}

TEST (ReaperChain, AProjectSavedDuringTheReadsKeepsTheTimeFromBeforeThem)
{
    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.rpp");
    file.replaceWithText ("<REAPER_PROJECT\n>\n");

    const struct
    {
        const char* what;
        // Counts the reader's calls from 1: the listing is 1, the full read 2.
        int savingRead;
    } cases[] = {
        {"saved during the listing", 1},
        {"saved during the full read", 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeReaper fake;
        fake.first = guitars;
        // The tracks stay the same, so the save changes nothing but the file's time.
        fake.second = guitars;
        const auto before = file.getLastModificationTime();
        const auto handOver =
            readChainFromReaperProject (refTo (file, "Vocal", 1), test::savedDuringRead (fake.reader(), c.savingRead));

        EXPECT_EQ (handOver.message, "");
        EXPECT_EQ (handOver.chain.index, 1);
        // With a time taken after the reads, the file would look already read and the save could
        // go unnoticed. The older time makes the next comparison differ.
        EXPECT_EQ (handOver.fileTime, before);
        EXPECT_NE (file.getLastModificationTime(), handOver.fileTime) << "the next look sees the save";
    }
}

TEST (ReaperChain, AReturnTrackGoesToTheReturnReading)
{
    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Song.rpp");
    file.replaceWithText ("<REAPER_PROJECT\n>\n");
    FakeReaper fake;
    fake.first = guitars;
    auto ref = refTo (file, "Verb", 0);
    // Sends the ref down another path: the message speaks of what the track sends to, where the
    // ordinary search would say it found no track called Verb.
    ref.isReturn = true;
    const auto handOver = readChainFromReaperProject (ref, fake.reader());
    EXPECT_EQ (handOver.message, "Song.rpp has nothing called Verb that the track sends to, so you don't hear it. Save "
                                 "the project in REAPER again.");
}

TEST (ReaperChain, AHandWrittenProjectThroughTheReaperReader)
{
    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Live Take.rpp");
    file.replaceWithText ("<REAPER_PROJECT 0.1 \"7.0\" 1\n"
                          "  TEMPO 98 4 4\n"
                          "  <TRACK {11111111-0000-0000-0000-000000000001}\n"
                          "    NAME Guitar\n"
                          "  >\n"
                          "  <TRACK {11111111-0000-0000-0000-000000000002}\n"
                          "    NAME \"Lead Vocal\"\n"
                          "  >\n"
                          "  <TRACK {11111111-0000-0000-0000-000000000003}\n"
                          "    NAME Guitar\n"
                          "  >\n"
                          ">\n");

    // No reader is passed, so the default one parses the file. Tracks count from 0 in file order:
    // Guitar is at 0 and 2, and the index picks the second.
    const auto byIndex = readChainFromReaperProject (refTo (file, "Guitar", 2));
    EXPECT_EQ (byIndex.message, "");
    EXPECT_EQ (byIndex.chain.index, 2);
    EXPECT_EQ (byIndex.chain.dawId, "{11111111-0000-0000-0000-000000000003}");
    EXPECT_DOUBLE_EQ (byIndex.chain.tempo, 98.0);

    // The id outweighs both a wrong name and a wrong index: "Vox" at 0 still gives the track at 1.
    const auto byId = readChainFromReaperProject (refTo (file, "Vox", 0, "{11111111-0000-0000-0000-000000000002}"));
    EXPECT_EQ (byId.message, "");
    EXPECT_EQ (byId.chain.index, 1);
    EXPECT_EQ (byId.projectTrackName, "Lead Vocal");

    file.replaceWithText ("nothing of REAPER's");
    // Only the start is compared, because the reason in the brackets is the reader's own wording.
    EXPECT_TRUE (readChainFromReaperProject (refTo (file, "Guitar", 0))
                     .message.startsWith ("HALVERIN couldn't read Live Take.rpp ("));
}

//==============================================================================
namespace
{
// A channel that needs no port: it delivers one state, once, and notes in it whose hello it got.
class OneStateChannel final : public ScriptDawLink::Channel
{
public:
    explicit OneStateChannel (juce::var s) : state (std::move (s)) {}
    bool open (juce::String&) override { return true; }
    void close() override {}
    void send (const juce::var& message) override
    {
        // Writes the hello's run into the state, so the state says it follows this very link. A
        // juce::var shares its object, so this changes the object for every holder of it, the
        // test's own state included. A state that isn't an object is left alone.
        if (message["cmd"].toString() == "tolven_hello" && state.getDynamicObject() != nullptr)
            state.getDynamicObject()->setProperty ("follows", message["run"]);
    }
    void receive (std::vector<juce::var>& messages) override
    {
        if (!given && state.getDynamicObject() != nullptr)
            messages.push_back (state);
        // Set on the first call whatever the state is, so later calls deliver nothing, like a
        // script with no news.
        given = true;
    }
    bool portTaken() const override { return false; }

private:
    juce::var state;
    bool given = false;
};
} // namespace

TEST (BitwigChain, TheReaderKeepsReadingTheLastToldTracksAfterTheLinkIsGone)
{
    using namespace quorlin::tolven::test::bitwig;
    const test::TemporaryHome home;
    TrackSpec a, b, c;
    const auto header =
        headerNode (643, "", {headerNode (647, "Audio 1"), headerNode (647, "Audio 2"), headerNode (647, "Audio 3")});
    const auto file = home.home().getChildFile ("Song.bwproject");
    const auto bytes = projectOf ({trackNode (a), trackNode (b), trackNode (c)}, {}, {}, header);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    TrackRef ref;
    ref.projectFile = file;
    ref.name = "Audio 3";
    ref.index = 2;

    // Declared outside the block, so the reader and the first result outlive the link.
    std::function<ChainHandOver (const TrackRef&)> reader;
    ChainHandOver untold;
    {
        // Five main tracks now against three in the saved file means two were added, so the track
        // at index 2 now was at 2 - 2 = 0 then.
        const auto state = parseJson (
            R"({"event":"tolven_tracks","version":"tolven-bitwig-1.14.0","serial":1,"main_tracks":5,"tracks":[)"
            R"({"index":0,"name":"Audio 1"},{"index":1,"name":"Audio 2"},{"index":2,"name":"Audio 3","armed":true,"devices":[["Diva","PluginDevice",true,0]]}]})");
        ScriptDawLink::Options o;
        o.makeChannel = [state] { return std::make_unique<OneStateChannel> (state); };
        ScriptDawLink link (1, std::move (o));
        // Taken before the link has heard anything. The same reader gives another answer later, so
        // it must look up the latest report at each call instead of keeping a copy.
        reader = link.chainReader();
        untold = reader (ref);
        int reports = 0;
        link.armReport = [&] (const LiveArmReport&) { ++reports; };
        link.start();
        link.tick();
        // The reader has a report to use only if the state got through, so the test stops here if
        // that one tick didn't bring it.
        ASSERT_EQ (reports, 1);
        link.stop();
    }

    // On the chain model's thread, after the link is gone.
    ChainHandOver told;
    std::thread worker ([&] { told = reader (ref); });
    // The join must come before told is read, as the worker thread writes it.
    worker.join();
    // Without the script's word the made-up name at its place is taken; told that two tracks
    // were added since the save and that this one holds a plug-in the saved one lacks, the
    // reader takes the track that stood two places earlier then.
    EXPECT_EQ (untold.message, "");
    EXPECT_EQ (untold.chain.index, 2);
    EXPECT_EQ (told.message, "");
    EXPECT_EQ (told.chain.index, 0);
    // Filled in because the saved name isn't the "Audio 3" that was asked for.
    EXPECT_EQ (told.projectTrackName, "Audio 1");
}
