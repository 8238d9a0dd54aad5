/*
 * Feeds Live Sets to the reader and checks the project it returns or the exact error text. Short
 * XML strings are wrapped by set, packed or left plain by readText and handed to
 * LiveSetChainReader::readBytes, while fixtures, real Sets and files in a temporary folder go in
 * by path. The result is compared directly or through two reducers, trackNames and fullyRead,
 * which turn the track list into a string and a list of indexes. CountingStream stands in for the
 * input where the amount read matters as well as the outcome. The tests share no state, so each
 * can run alone; real Sets must be present for theirs.
 */
#include "readers/LiveSetReader.h"

#include "readers/ChainReaders.h"

#include "tests/model/TrackChainsRefs.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
juce::File testData (const char* name)
{
    return test::readerTestData (name);
}

juce::File realSet (const char* name)
{
    return test::realDawFile ("live").getChildFile (name);
}

// Packs at level 6 with a gzip header and trailer, not a bare deflate stream, so the result has
// the form of a packed .als file.
juce::MemoryBlock gzipped (const std::string& text)
{
    juce::MemoryOutputStream packed;
    {
        // The compressor needs its own scope: its destructor writes the last deflate block and the
        // trailer into packed. Taking the block while zip is still alive would give a stream that
        // ends early.
        juce::GZIPCompressorOutputStream zip (packed, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.write (text.data(), text.size());
    }
    return packed.getMemoryBlock();
}

// With compress false the reader gets the XML as plain bytes, which it accepts as well. maxBytes
// limits the unpacked size, so the same number applies to both forms of a document.
ReadResult readText (const std::string& text, const ReadOptions& options = {}, bool compress = true,
                     juce::int64 maxBytes = LiveSetChainReader::maxSetBytes)
{
    auto bytes = compress ? gzipped (text) : juce::MemoryBlock (text.data(), text.size());
    // The reader takes ownership of the stream, and the true makes the stream hold its own copy of
    // the bytes rather than point into the local block.
    return LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (bytes, true), options, maxBytes);
}

// A stream of bytes in memory that counts what was read from it, in a count that outlives it.
class CountingStream final : public juce::InputStream
{
public:
    // Copies the bytes, so a temporary block may be passed, but keeps only a reference to the
    // count. The caller declares the count first and reads it after readBytes has destroyed the
    // stream.
    CountingStream (const juce::MemoryBlock& bytes, juce::int64& count) : memory (bytes, true), bytesRead (count) {}

    int read (void* destination, int maxBytes) override
    {
        const auto got = memory.read (destination, maxBytes);
        // A negative return from the inner read adds nothing, so a failed read can't lower the
        // count.
        bytesRead += juce::jmax (0, got);
        return got;
    }

    juce::int64 getTotalLength() override { return memory.getTotalLength(); }
    bool isExhausted() override { return memory.isExhausted(); }
    juce::int64 getPosition() override { return memory.getPosition(); }
    // Seeking costs nothing in the count, but bytes read again after a seek back are counted
    // again. The total is therefore bytes delivered, not the furthest position reached.
    bool setPosition (juce::int64 position) override { return memory.setPosition (position); }

private:
    juce::MemoryInputStream memory;
    juce::int64& bytesRead;
};

ReadResult readFixture (const ReadOptions& options)
{
    return readLiveSet (testData ("mixed-tracks.als"), options);
}

// The tracks' names in order, joined by "|".
juce::String trackNames (const ReadResult& result)
{
    juce::StringArray names;
    for (const auto& t : result.project.tracks)
        names.add (t.name);
    return names.joinIntoString ("|");
}

// Gives the indexes stored in the tracks themselves, in track order, so a test can state in one
// list both which tracks were read in full and that no others were.
std::vector<int> fullyRead (const ReadResult& result)
{
    std::vector<int> indexes;
    for (const auto& track : result.project.tracks)
        if (track.readInFull)
            indexes.push_back (track.index);
    return indexes;
}

// Puts the fragment directly inside LiveSet, so callers supply their own Tracks or MainTrack
// element. The result is the whole document, and tests that append blanks to it add them after the
// root element, where XML allows white space.
std::string set (const std::string& liveSet)
{
    return "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 12\" MinorVersion=\"12.0_1\"><LiveSet>" + liveSet +
           "</LiveSet></Ableton>";
}
} // namespace

// A folder whose name ends in .als has to give the same answer as a path with nothing at it, so
// existence alone is not enough: the path must be a file.
TEST (LiveSetReader, ASetThatIsNotThereIsNamedByItsPath)
{
    test::TemporaryHome home;
    const auto missing = home.home().getChildFile ("Sets/Gone.als");
    const auto folder = home.home().getChildFile ("Sets/Folder.als");
    // Also creates the parent folder Sets, so the missing path fails for lack of the file itself
    // and not of its folder.
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& file : {missing, folder})
    {
        const auto result = readLiveSet (file, {});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "There is no file at " + file.getFullPathName() + ".");
        EXPECT_TRUE (result.project.tracks.empty());
    }
}

// Pins the whole track list of one fixture, row by row. The order is the regular tracks, then the
// Returns, then the main track, and index is simply the position in that list.
TEST (LiveSetReader, TracksReturnsMainTrackTempoAndSendsPre)
{
    const auto result = readFixture ({});
    ASSERT_TRUE (result.ok) << result.error;

    const auto& project = result.project;
    EXPECT_EQ (project.savedBy, "Ableton Live 11.3");
    EXPECT_EQ (project.formatVersion, "11.0_433");
    EXPECT_DOUBLE_EQ (project.tempo, 98.5);
    EXPECT_TRUE (project.tempoKnown);
    EXPECT_EQ (project.returnSendsPre, (std::vector<bool>{true, false}));
    EXPECT_TRUE (project.notes.isEmpty());

    // A track outside any group has parent "-1", while the main track has no id and an empty
    // parent. Only Returns have a send target, counted from 0 among the Returns: the track at
    // index 4 is send target 1. The second name keeps its spaces, as in " Drums ".
    const struct
    {
        const char* kind;
        const char* id;
        const char* name;
        const char* otherName;
        const char* parent;
        int sendTarget;
        bool isMain;
    } expected[] = {
        {"GroupTrack", "3", "Band", "Band", "-1", -1, false},    {"AudioTrack", "8", "1-Guitar", "", "3", -1, false},
        {"MidiTrack", "9", "2-Keys", " Drums ", "3", -1, false}, {"ReturnTrack", "10", "A-Reverb", "", "-1", 0, false},
        {"ReturnTrack", "11", "B-Delay", "", "-1", 1, false},    {"MasterTrack", "", "Master", "", "", -1, true},
    };

    // Must stop the test on a mismatch, because the loop below indexes the project's tracks by the
    // length of the expected table.
    ASSERT_EQ (project.tracks.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& track = project.tracks[i];
        const auto& want = expected[i];
        EXPECT_EQ (track.index, (int)i);
        EXPECT_EQ (track.kind, want.kind);
        EXPECT_EQ (track.dawId, want.id);
        EXPECT_EQ (track.name, want.name) << "a device's name is not the track's";
        EXPECT_EQ (track.otherName, want.otherName);
        EXPECT_EQ (track.parentId, want.parent) << "a device's group id is not the track's";
        EXPECT_EQ (track.sendTargetId, want.sendTarget);
        EXPECT_EQ (track.isMain, want.isMain);
    }
}

// Each row gives mode, name, track index, whether a Return is asked for, and the Return's index;
// -1 leaves an index out. Whatever the options, the read succeeds, and a request that matches
// nothing leaves the list of fully read tracks empty.
TEST (LiveSetReader, TheAskedTrackIsReadInFull)
{
    // Names match without regard to case or outer spaces, and against the second name too: "
    // drums " finds index 2 through " Drums ". When name and index point at different tracks both
    // are read, so "2-KEYS" with 5 gives 2 and 5. Asking for a Return restricts the search: Return
    // 1 is track 4, and "1-Guitar" finds nothing because it is an audio track.
    const struct
    {
        ReadOptions options;
        std::vector<int> full;
    } cases[] = {
        {{ReadOptions::listTracks, "1-Guitar", 1, false, -1}, {}},
        {{ReadOptions::readEveryTrack, "", -1, false, -1}, {0, 1, 2, 3, 4, 5}},
        {{ReadOptions::readAskedTrack, "", 1, false, -1}, {1}},
        {{ReadOptions::readAskedTrack, "  drums ", -1, false, -1}, {2}},
        {{ReadOptions::readAskedTrack, "2-KEYS", 5, false, -1}, {2, 5}},
        {{ReadOptions::readAskedTrack, "", -1, true, 1}, {4}},
        {{ReadOptions::readAskedTrack, "a-reverb", -1, true, -1}, {3}},
        {{ReadOptions::readAskedTrack, "1-Guitar", -1, true, -1}, {}},
        {{ReadOptions::readAskedTrack, "Nobody", -1, false, -1}, {}},
    };

    for (const auto& c : cases)
    {
        const auto result = readFixture (c.options);
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (fullyRead (result), c.full) << c.options.mode << " " << c.options.trackName;
    }
}

// Separates Sets that are merely empty, which succeed with a note, from documents that are not
// Live Sets, stop early or break XML rules, which fail with no tracks and a message of their own.
TEST (LiveSetReader, DocumentEdgeCases)
{
    const auto track =
        std::string ("<Tracks><AudioTrack Id=\"1\"><Name><EffectiveName Value=\"A\"/></Name></AudioTrack>"
                     "</Tracks>");

    // The row cut at 150 characters ends inside a tag: the text before the track's closing Name
    // tag is 147 characters long, so only "</N" of it is left. The other short rows end between
    // elements and inside an attribute value, and the three must give the same message.
    const struct
    {
        std::string document;
        const char* error; // empty: the read succeeds
        size_t tracks;
    } cases[] = {
        {set (track), "", 1},
        {set (""), "", 0},
        {"<Ableton/>", "", 0},
        {"<?xml version=\"1.0\"?>\n<NotLive><LiveSet/></NotLive>",
         "This is not a Live Set: the file's first element is <NotLive>, not <Ableton>.", 0},
        {"just some text", "This is not a Live Set: the file holds no XML.", 0},
        {"<?xml version=\"1.0\"?><!-- only a comment -->", "This is not a Live Set: the file holds no XML.", 0},
        {set (track).substr (0, 150), "The Live Set ends early: the file is cut off or damaged.", 0},
        {"<Ableton><LiveSet><Tracks>", "The Live Set ends early: the file is cut off or damaged.", 0},
        {"<Ableton><LiveSet><Tracks><AudioTrack Id=\"1", "The Live Set ends early: the file is cut off or damaged.", 0},
        {"<Ableton><LiveSet></Tracks></LiveSet></Ableton>",
         "The Live Set's XML is damaged: </Tracks> closes an element that is not open.", 0},
        {"<Ableton/></Ableton>", "The Live Set's XML is damaged: </Ableton> closes an element that is not open.", 0},
        {"<Ableton><LiveSet Bad=value/></Ableton>",
         "The Live Set's XML could not be read: an attribute value is not quoted.", 0},
        {"<!DOCTYPE Ableton [<!ENTITY big \"big\">]><Ableton Creator=\"&big;\"/>",
         "The Live Set's XML could not be read: the file holds a document type declaration, which HALVERIN doesn't "
         "read.",
         0},
    };

    for (const auto& c : cases)
    {
        // Packing must not change the answer: every document has to give the same error and the
        // same track count as gzip and as plain text.
        for (const auto compress : {true, false})
        {
            const auto result = readText (c.document, {}, compress);
            EXPECT_EQ (result.error, c.error) << c.document;
            EXPECT_EQ (result.ok, juce::String (c.error).isEmpty()) << c.document;
            EXPECT_EQ (result.project.tracks.size(), c.tracks) << c.document;

            // Zero tracks is a success with exactly one note, which is how a caller can tell an
            // empty Set from a failed read. Failed rows also have no tracks, hence the check on
            // ok.
            if (result.ok && c.tracks == 0)
            {
                EXPECT_EQ (result.project.notes, juce::StringArray ("The Set holds no tracks this reader recognises."));
            }
        }
    }
}

// A Manual value that can't serve as a tempo falls back to 120, yet the tempo still counts as
// known because the element was there. 133.25 is the one row whose value comes through.
TEST (LiveSetReader, TempoAndSendsPre)
{
    // The three send flags test how strictly the text is read: only lower-case "true" counts, so
    // "True" and an element without a Value both give false. They still take their places in the
    // list, which keeps each flag lined up with its Return.
    const auto main = [] (const char* tempo)
    {
        return set (std::string ("<MainTrack><DeviceChain><Mixer><Tempo><Manual Value=\"") + tempo +
                    "\"/></Tempo></Mixer></DeviceChain></MainTrack><SendsPre><SendPreBool Value=\"true\"/>"
                    "<SendPreBool Value=\"True\"/><SendPreBool/></SendsPre>");
    };

    const struct
    {
        const char* value;
        double tempo;
    } cases[] = {{"0", 120.0},
                 {"-5", 120.0},
                 {"nan", 120.0},
                 {"133.25", 133.25},
                 {"", 120.0},
                 // Exponents past any int: no overflow on the way, and out of range is no tempo.
                 {"1e99999999999", 120.0},
                 {"120e-99999999999", 120.0}};

    for (const auto& c : cases)
    {
        const auto result = readText (main (c.value));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_DOUBLE_EQ (result.project.tempo, c.tempo) << c.value;
        EXPECT_TRUE (result.project.tempoKnown);
        EXPECT_EQ (result.project.returnSendsPre, (std::vector<bool>{true, false, false}));
        // There is no Tracks element here, so the main track is the only one and stands at index
        // 0.
        ASSERT_EQ (result.project.tracks.size(), 1u);
        EXPECT_TRUE (result.project.tracks[0].isMain);
        EXPECT_EQ (result.project.tracks[0].kind, "MainTrack");
    }

    // A tempo in some other track is not the Set's.
    const auto audio = readText (set ("<Tracks><AudioTrack><DeviceChain><Mixer><Tempo><Manual Value=\"90\"/></Tempo>"
                                      "</Mixer></DeviceChain></AudioTrack></Tracks>"));
    // The read itself succeeds and the tempo keeps its default of 120; tempoKnown is what tells
    // this apart from a Set that really runs at 120.
    ASSERT_TRUE (audio.ok);
    EXPECT_FALSE (audio.project.tempoKnown);
    EXPECT_DOUBLE_EQ (audio.project.tempo, 120.0);
}

TEST (LiveSetReader, Live8NamesAndTempo)
{
    // Live 8 writes no EffectiveName, names the main track's chain MasterChain and keeps the tempo as
    // arranger automation, without a Manual value; Live 9 and later write DeviceChain.
    const auto liveSet =
        [] (const std::string& name, const std::string& mainName, const std::string& chain, const std::string& tempo)
    {
        // Tempo always gets a LomId child first, so the reader has to pass over an element that
        // carries a Value but is not the tempo.
        return "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 8.2.2\" MinorVersion=\"8.2_261\"><LiveSet>"
               "<Tracks><AudioTrack Id=\"3\"><Name>" +
               name + "</Name></AudioTrack></Tracks><MasterTrack><Name>" + mainName + "</Name><" + chain +
               "><Mixer><Tempo><LomId Value=\"0\"/>" + tempo + "</Tempo></Mixer></" + chain +
               "></MasterTrack></LiveSet></Ableton>";
    };
    // Two events with different values show which one is taken: the first, 96.5, and not the later
    // 140.
    const std::string events = "<ArrangerAutomation><Events><FloatEvent Time=\"-63072000\" Value=\"96.5\"/>"
                               "<FloatEvent Time=\"16\" Value=\"140\"/></Events></ArrangerAutomation>";
    // An empty typed name counts as no name, so the reader has to supply one: "1-Audio" for the
    // first audio track and "Master" for the main track.
    const std::string untyped = "<UserName Value=\"\"/>";
    const std::string live9Master = "<EffectiveName Value=\"Master\"/><UserName Value=\"\"/>";

    // The rows fix two orders of preference. For names it is EffectiveName, then a UserName that
    // isn't empty, then the default. For the tempo it is Manual, then the first automation event,
    // then 120. An event of 0 gives 120 but still counts as a known tempo, while no tempo element,
    // or one under a chain of another name, leaves it unknown.
    const struct
    {
        const char* why;
        std::string name;
        std::string mainName;
        const char* chain;
        std::string tempo;
        const char* trackName;
        const char* shownMainName;
        double setTempo;
        bool tempoKnown;
    } cases[] = {
        {"Live 8", "<UserName Value=\"Drums\"/>", untyped, "MasterChain", events, "Drums", "Master", 96.5, true},
        {"Live 8 with a Manual tempo", "<UserName Value=\"Keys\"/>", untyped, "MasterChain",
         "<Manual Value=\"100\"/>" + events, "Keys", "Master", 100.0, true},
        {"a typed name on Live 8's main track", "<UserName Value=\"Keys\"/>", "<UserName Value=\"Sum\"/>",
         "MasterChain", events, "Keys", "Sum", 96.5, true},
        {"an empty user name", untyped, untyped, "MasterChain", events, "1-Audio", "Master", 96.5, true},
        {"Live 9 and later", "<EffectiveName Value=\"1-Audio\"/><UserName Value=\"\"/>", live9Master, "DeviceChain",
         "<Manual Value=\"133\"/>", "1-Audio", "Master", 133.0, true},
        {"an effective name wins", "<EffectiveName Value=\"Bass\"/><UserName Value=\"Typed\"/>",
         "<EffectiveName Value=\"Main\"/>", "DeviceChain", "<Manual Value=\"90\"/>", "Bass", "Main", 90.0, true},
        {"a Manual value wins over the events", "<UserName Value=\"Keys\"/>", untyped, "DeviceChain",
         "<Manual Value=\"100\"/>" + events, "Keys", "Master", 100.0, true},
        {"a first event of 0", "<UserName Value=\"Keys\"/>", untyped, "DeviceChain",
         "<ArrangerAutomation><Events><FloatEvent Value=\"0\"/></Events></ArrangerAutomation>", "Keys", "Master", 120.0,
         true},
        {"no tempo at all", "<UserName Value=\"Keys\"/>", untyped, "MasterChain", "", "Keys", "Master", 120.0, false},
        {"a chain of another name", "<UserName Value=\"Keys\"/>", untyped, "OtherChain", events, "Keys", "Master",
         120.0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = readText (liveSet (c.name, c.mainName, c.chain, c.tempo));
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (result.project.tracks.size(), 2u);
        EXPECT_EQ (result.project.tracks[0].name, c.trackName);
        EXPECT_EQ (result.project.tracks[1].name, c.shownMainName);
        EXPECT_DOUBLE_EQ (result.project.tempo, c.setTempo);
        EXPECT_EQ (result.project.tempoKnown, c.tempoKnown);
    }

    // The asked track is found by the typed name, as before, and the main track by the name Live shows.
    ReadOptions options;
    options.mode = ReadOptions::readAskedTrack;
    options.trackName = "drums";
    const auto drums = liveSet ("<UserName Value=\"Drums\"/>", untyped, "MasterChain", events);
    const auto asked = readText (drums, options);
    ASSERT_TRUE (asked.ok) << asked.error;
    EXPECT_EQ (fullyRead (asked), std::vector<int>{0});

    // The main track's typed name is empty in this Set, so "master" can only match the supplied
    // name "Master", again without regard to case.
    options.trackName = "master";
    const auto main = readText (drums, options);
    ASSERT_TRUE (main.ok) << main.error;
    EXPECT_EQ (fullyRead (main), std::vector<int>{1});

    // A track other than the main one keeps its tempo to itself whatever its chain is called.
    const auto audio = readText (set ("<Tracks><AudioTrack><MasterChain><Mixer><Tempo><Manual Value=\"90\"/></Tempo>"
                                      "</Mixer></MasterChain></AudioTrack></Tracks>"));
    ASSERT_TRUE (audio.ok) << audio.error;
    EXPECT_FALSE (audio.project.tempoKnown);
}

// Numbers and letters count places, not unnamed tracks. "Keys" has a typed name but still uses up
// number 2, so the group after it is "3-Group"; "Verb" uses up B, so the Return after it is
// "C-Return".
TEST (LiveSetReader, Live8TracksWithoutATypedNameGetTheNamesLiveShows)
{
    // Live 8 writes only the typed names; Live numbers the tracks that are neither Returns nor the
    // main track and letters the Returns, as later Sets' EffectiveName shows ("1-Audio", "A-Reverb").
    const auto track = [] (const char* kind, const char* typed)
    {
        // The tracks share Id 0, so the tests can't succeed by telling tracks apart through their
        // ids. Each also holds a Reverb, an effect, which must not lend its name to a MIDI track:
        // the fourth stays "4-MIDI".
        return std::string ("<") + kind + " Id=\"0\"><Name><UserName Value=\"" + typed +
               "\"/></Name><DeviceChain>"
               "<DeviceChain><Devices><Reverb Id=\"1\"><Decay><Manual Value=\"1\"/></Decay></Reverb></Devices>"
               "</DeviceChain></DeviceChain></" +
               kind + ">";
    };
    const auto text = "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 8.2.2\" MinorVersion=\"8.2_261\">"
                      "<LiveSet><Tracks>" +
                      track ("AudioTrack", "") + track ("MidiTrack", "Keys") + track ("GroupTrack", "") +
                      track ("MidiTrack", "") + track ("AudioTrack", "") + track ("ReturnTrack", "") +
                      track ("ReturnTrack", "Verb") + track ("ReturnTrack", "") +
                      "</Tracks><MasterTrack><Name><UserName Value=\"\"/></Name><MasterChain/></MasterTrack>"
                      "</LiveSet></Ableton>";

    const auto listed = readText (text);
    ASSERT_TRUE (listed.ok) << listed.error;
    EXPECT_EQ (trackNames (listed), "1-Audio|Keys|3-Group|4-MIDI|5-Audio|A-Return|Verb|C-Return|Master");
    EXPECT_EQ (listed.project.tracks[0].otherName, "") << "the second name stays what was typed";

    // The script names the armed track as Live shows it: that name finds it.
    const struct
    {
        const char* name;
        // False doesn't shut Returns out: "A-Return" is found at index 5 without it. True narrows
        // the search to Returns.
        bool isReturn;
        std::vector<int> read;
    } asked[] = {
        {"4-MIDI", false, {3}},   {"5-audio", false, {4}}, {"C-Return", true, {7}},
        {"A-Return", false, {5}}, {"Keys", false, {1}},
    };

    for (const auto& a : asked)
    {
        SCOPED_TRACE (a.name);
        // Fresh options for each row, so no name or Return flag carries over from the row before.
        ReadOptions options;
        options.mode = ReadOptions::readAskedTrack;
        options.trackName = a.name;
        options.isReturn = a.isReturn;
        const auto result = readText (text, options);
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (fullyRead (result), a.read);
    }

    // More Returns than letters still get names of their own.
    EXPECT_EQ (liveDefaultTrackName ("ReturnTrack", 0, 25), "Z-Return");
    // The letters run on like spreadsheet columns, counted from 0: 25 is Z, 26 starts again with
    // two letters as AA, and 27 is AB.
    EXPECT_EQ (liveDefaultTrackName ("ReturnTrack", 0, 26), "AA-Return");
    EXPECT_EQ (liveDefaultTrackName ("ReturnTrack", 0, 27), "AB-Return");
    EXPECT_EQ (liveDefaultTrackName ("PreHearTrack", 2, -1), "") << "a kind Live doesn't number keeps no name";
}

// The track number is joined to the name of the instrument, found among the track's devices. The
// order tried is the instrument's typed name, then for a Simpler its sample, then its kind; a
// track with no instrument falls back to "MIDI".
TEST (LiveSetReader, Live8MidiTracksWithoutATypedNameAreNamedAfterTheirInstrument)
{
    // As Live's own clip names in such Sets show: "2-Operator", the instrument's own name if typed.
    const auto midiTrack = [] (const std::string& typed, const std::string& devices)
    {
        return "<MidiTrack Id=\"0\"><Name><UserName Value=\"" + typed +
               "\"/></Name><DeviceChain><DeviceChain><Devices>" + devices +
               "</Devices></DeviceChain></DeviceChain></MidiTrack>";
    };
    const std::string operatorDevice = "<Operator Id=\"1\"><UserName Value=\"\"/></Operator>";
    // Builds one sample part whose own name may be empty, so a test can choose which source of the
    // name, the part or its file reference, is the first that holds something.
    const auto part = [] (const std::string& name, const std::string& fileRef)
    {
        return "<MultiSamplePart><Name Value=\"" + name + "\"/><SampleRef><FileRef>" + fileRef +
               "</FileRef></SampleRef></MultiSamplePart>";
    };
    const auto simpler = [] (const std::string& parts)
    {
        return "<OriginalSimpler Id=\"8\"><UserName Value=\"\"/><Player><MultiSampleMap><SampleParts>" + parts +
               "</SampleParts></MultiSampleMap></Player></OriginalSimpler>";
    };
    // The order of the tracks fixes the expected numbers. The second has a MIDI effect ahead of
    // its Operator, and the effect must be passed over. The rack must give its own typed name and
    // not that of the Operator nested in it. "Bass" is typed, so it gets no number, but it still
    // takes place 6 and the next track is "7-MIDI".
    const auto text =
        "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 8.2.2\" MinorVersion=\"8.2_261\"><LiveSet><Tracks>"
        "<AudioTrack Id=\"0\"><Name><UserName Value=\"\"/></Name></AudioTrack>" +
        midiTrack ("", "<MidiPitcher Id=\"2\"/>" + operatorDevice) +
        midiTrack ("", "<PluginDevice Id=\"3\"><PluginDesc><VstPluginInfo Id=\"0\"><PlugName Value=\"Massive\"/>"
                       "</VstPluginInfo></PluginDesc></PluginDevice>") +
        midiTrack ("", "<InstrumentGroupDevice Id=\"4\"><UserName Value=\"Keys Rack\"/><Branches><InstrumentBranch>"
                       "<DeviceChain><MidiToAudioDeviceChain><Devices>" +
                           operatorDevice +
                           "</Devices></MidiToAudioDeviceChain></DeviceChain></InstrumentBranch></Branches>"
                           "</InstrumentGroupDevice>") +
        midiTrack ("", "<Reverb Id=\"5\"/>") + midiTrack ("Bass", operatorDevice) + midiTrack ("", "") +
        // A Simpler is shown by its sample, and by its own word while it has none.
        midiTrack ("", "<OriginalSimpler Id=\"6\"><UserName Value=\"\"/><Player><MultiSampleMap><SampleParts>"
                       "<MultiSamplePart><Name Value=\"GET_tom_03\"/><SampleRef><FileRef><Name "
                       "Value=\"GET_tom_03.wav\"/></FileRef></SampleRef></MultiSamplePart></SampleParts>"
                       "</MultiSampleMap></Player></OriginalSimpler>") +
        midiTrack ("", "<OriginalSimpler Id=\"7\"><UserName Value=\"\"/><Player><MultiSampleMap><SampleParts/>"
                       "</MultiSampleMap></Player></OriginalSimpler>") +
        // With no name of its own, the first part is shown by its file's name or its path's last step;
        // a second part never names it.
        midiTrack ("", simpler (part ("", "<Name Value=\"Kick 808.wav\"/>"))) +
        midiTrack ("", simpler (part ("", "<Path Value=\"C:\\Samples\\Snare.aif\"/>"))) +
        midiTrack ("", simpler ("<MultiSamplePart><SampleRef><FileRef><RelativePath Value=\"Samples/Hat\"/>"
                                "</FileRef></SampleRef></MultiSamplePart>")) +
        midiTrack ("", simpler (part ("", "<Name Value=\"Low C.wav\"/>") + part ("High", ""))) +
        "</Tracks><MasterTrack><Name><UserName Value=\"\"/></Name><MasterChain/></MasterTrack></LiveSet></Ableton>";

    const auto listed = readText (text);
    ASSERT_TRUE (listed.ok) << listed.error;
    // File names lose folder and extension on the way: "Kick 808.wav" becomes "10-Kick 808", the
    // path ending in "\Snare.aif" becomes "11-Snare", and the relative path "Samples/Hat" becomes
    // "12-Hat". Both kinds of slash must therefore be understood. In the last Simpler "Low C"
    // comes from the first part's file even though the second part has a name of its own.
    EXPECT_EQ (
        trackNames (listed),
        "1-Audio|2-Operator|3-Massive|4-Keys Rack|5-MIDI|Bass|7-MIDI|8-GET_tom_03|9-Simpler|10-Kick 808|11-Snare|"
        "12-Hat|13-Low C|Master");

    // The name Live shows finds the track, by itself too.
    ReadOptions options;
    options.mode = ReadOptions::readAskedTrack;
    options.trackName = "3-Massive";
    const auto asked = readText (text, options);
    ASSERT_TRUE (asked.ok) << asked.error;
    EXPECT_EQ (fullyRead (asked), std::vector<int>{2});

    // Armed by the name and place Live gives it, the track is read with no note of another name.
    test::TemporaryHome home;
    // The Set is written as plain XML, so this also takes the unpacked form through a real file.
    // The track is asked for by both the supplied name and its index, 1, which agree.
    const auto file = home.home().getChildFile ("Live 8 Jam.als");
    ASSERT_TRUE (file.replaceWithText (text));
    const auto handOver = readLiveChainFromSet (test::trackOf (file, "2-Operator", 1));
    EXPECT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.name, "2-Operator");
    EXPECT_EQ (handOver.projectTrackName, "");
}

TEST (LiveSetReader, Live8MainTrackDevices)
{
    // Live 8's main track holds its devices in MasterChain/DeviceChain/Devices.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 8.2.2\" MinorVersion=\"8.2_261\"><LiveSet><Tracks/>"
        "<MasterTrack><Name><UserName Value=\"\"/></Name><MasterChain><DeviceChain><Devices><Limiter Id=\"0\">"
        "<On><Manual Value=\"true\"/></On></Limiter></Devices></DeviceChain></MasterChain></MasterTrack>"
        "</LiveSet></Ableton>";
    const auto result = readText (text);
    ASSERT_TRUE (result.ok) << result.error;
    // The Tracks element is empty, so index 0 is the main track. The assertions on both sizes
    // guard the indexing that follows.
    ASSERT_EQ (result.project.tracks.size(), 1u);
    ASSERT_EQ (result.project.tracks[0].devices.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].devices[0].kindTag, "Limiter");

    // The same chain name on another track is not its device chain.
    auto other = text;
    // The 9 is the length of "<Tracks/>", which is swapped for a Tracks element with one audio
    // track. The main track stays, so two tracks are expected and the audio track is at index 0.
    other.replace (other.find ("<Tracks/>"), 9,
                   "<Tracks><AudioTrack><MasterChain><DeviceChain><Devices><Limiter/></Devices></DeviceChain>"
                   "</MasterChain></AudioTrack></Tracks>");
    const auto audio = readText (other);
    ASSERT_TRUE (audio.ok) << audio.error;
    ASSERT_EQ (audio.project.tracks.size(), 2u);
    EXPECT_TRUE (audio.project.tracks[0].devices.empty());
}

TEST (LiveSetReader, EmptyShortAndNestedTooDeep)
{
    // A file of a single byte is treated like one with none, even when that byte could open a tag.
    EXPECT_EQ (readText ("", {}, false).error, "The file is empty.");
    EXPECT_EQ (readText ("<", {}, false).error, "The file is empty.");

    // The root and 399 nested elements make 400 levels, which the reader still walks, so it
    // reports the missing end tags. One more element makes 401 and the message changes to the one
    // about depth, which fixes the limit between them.
    std::string deep = "<Ableton>";
    for (int i = 0; i < 399; ++i)
        deep += "<a>";
    EXPECT_EQ (readText (deep).error, "The Live Set ends early: the file is cut off or damaged.");
    EXPECT_EQ (readText (deep + "<a>").error, "The Live Set's XML is nested deeper than a Live Set should be.");
}

// The limit is inclusive and counts unpacked bytes: a document of exactly that size is read, and
// with a limit one byte lower the same document is refused with no tracks. The message names the
// limit, not the size of the Set.
TEST (LiveSetReader, ASetLargerThanTheLimitIsRefused)
{
    const auto document = set ("<Tracks><AudioTrack/></Tracks>") + std::string (4096, ' ');

    for (const auto compress : {true, false})
    {
        const auto fits = readText (document, {}, compress, (juce::int64)document.size());
        EXPECT_TRUE (fits.ok) << fits.error;

        const auto refused = readText (document, {}, compress, (juce::int64)document.size() - 1);
        EXPECT_FALSE (refused.ok);
        EXPECT_EQ (refused.error, "The Live Set is larger than HALVERIN reads: it unpacks to more than " +
                                      juce::File::descriptionOfSizeInBytes ((juce::int64)document.size() - 1) + ".");
        EXPECT_TRUE (refused.project.tracks.empty());
    }

    // A few hundred KiB that unpack to twice a limit stop at the limit (one far below the
    // reader's own, which is far above real Sets, so the case stays quick).
    constexpr juce::int64 bombLimit = (juce::int64)64 * 1024 * 1024;
    juce::MemoryOutputStream bombBytes;
    {
        juce::GZIPCompressorOutputStream zip (bombBytes, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        const auto head = set ("<Tracks><AudioTrack/></Tracks>");
        // Leaves off the root's end tag, which is written after the blanks. The blanks thus lie
        // inside the open root element and the walk can't be done before it reaches them.
        zip.write (head.data(), head.size() - std::string ("</Ableton>").size());
        const std::string blanks (1 << 20, ' ');
        // Writes 1 MiB at a time up to 128 MiB, twice the limit of 64 MiB, without ever holding
        // the unpacked document in memory.
        for (juce::int64 written = 0; written < 2 * bombLimit; written += (juce::int64)blanks.size())
            zip.write (blanks.data(), blanks.size());
        zip.write ("</Ableton>", 10);
    }
    // Whatever the gzip trailer tells (a cut Set's last bytes tell anything), the unpacking stops
    // at the limit as the bytes come.
    for (const auto claim : {0x00, 0xFF})
    {
        SCOPED_TRACE (claim);
        auto packed = bombBytes.getMemoryBlock();
        // The last four bytes of a gzip stream state the unpacked size. Filled with 0x00 they
        // claim nothing at all, filled with 0xFF nearly 4 GiB, and neither may change the outcome.
        std::memset (packed.begin() + packed.getSize() - 4, claim, 4);

        juce::int64 bytesRead = 0;
        const auto bomb =
            LiveSetChainReader::readBytes (std::make_unique<CountingStream> (packed, bytesRead), {}, bombLimit);
        EXPECT_FALSE (bomb.ok);
        EXPECT_TRUE (bomb.error.startsWith ("The Live Set is larger than HALVERIN reads")) << bomb.error;
        // The limit falls about halfway through the unpacked data, so roughly half of the packed
        // bytes are needed to reach it. Three quarters leaves room for reading ahead in blocks,
        // but not for going through the whole stream.
        EXPECT_LT (bytesRead, (juce::int64)packed.getSize() * 3 / 4) << "it went on past the limit";
    }

    // A plain Set longer than the limit is refused before a byte of it is walked.
    juce::int64 plainRead = 0;
    const auto plain = set ("<Tracks><AudioTrack/></Tracks>") + std::string (4096, ' ');
    const auto plainRefused = LiveSetChainReader::readBytes (
        std::make_unique<CountingStream> (juce::MemoryBlock (plain.data(), plain.size()), plainRead), {}, 1024);
    EXPECT_TRUE (plainRefused.error.startsWith ("The Live Set is larger than HALVERIN reads")) << plainRefused.error;
    // Two bytes are as many as gzip's signature has, enough to tell packed from plain. The refusal
    // must then rest on the stream's length and not on counting bytes as they are read.
    EXPECT_LE (plainRead, 2);

    // A fault early in a packed Set past the limit is that fault: the unpacking runs ahead of the
    // walk, but the walk stopped long before the limit.
    const auto faulty = set ("<Tracks><AudioTrack></MidiTrack></Tracks>") + std::string (3 << 20, ' ');
    EXPECT_EQ (readText (faulty, {}, true, 2 << 20).error,
               "The Live Set's XML is damaged: </MidiTrack> closes an element that is not open.");

    // A damaged gzip stream ends early.
    auto packed = gzipped (set ("<Tracks><AudioTrack/></Tracks>"));
    // Half the packed bytes still begin with a valid gzip header, so the stream is recognised and
    // opened, then runs out. The reader must report that as a file cut short and not accept what
    // it had unpacked so far.
    packed.setSize (packed.getSize() / 2);
    const auto cut = LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (packed, true), {});
    EXPECT_FALSE (cut.ok);
    EXPECT_EQ (cut.error, "The Live Set ends early: the file is cut off or damaged.");
}

// Packed Sets that pack well and badly, around the limit: a plug-in's state of random hex packs
// to about half, so the count's inflate and the walk's share packed bytes over megabytes, each
// from its own place in them. Every byte reaches the walk, and only a Set past the limit is refused.
TEST (LiveSetReader, APackedSetIsWalkedWholeUpToTheLimit)
{
    // The seed is fixed, so each run produces the same bytes and a failure can be repeated.
    juce::Random random (91);
    // 4 KiB of hex keeps the Set small; 3 MiB makes it large enough that reading the packed bytes
    // takes many steps.
    for (const auto hexBytes : {(size_t)4 << 10, (size_t)3 << 20})
    {
        SCOPED_TRACE ((juce::int64)hexBytes);
        std::string hex (hexBytes, '0');
        std::vector<unsigned char> state (hexBytes / 2);
        // Each state byte becomes two hex digits, high half first: 0xA7 gives "A" from index 10
        // and then "7". The raw bytes are kept in state, to compare with what the reader decodes
        // from the text.
        for (size_t i = 0; i < state.size(); ++i)
        {
            state[i] = (unsigned char)random.nextInt (256);
            hex[2 * i] = "0123456789ABCDEF"[state[i] >> 4];
            hex[2 * i + 1] = "0123456789ABCDEF"[state[i] & 15];
        }
        // The second track, "Small", comes after the long state. Finding it shows that the walk
        // went on past the hex to the end of the Set.
        const auto document =
            set ("<Tracks><AudioTrack Id=\"1\"><Name><EffectiveName Value=\"Big\"/></Name><DeviceChain><DeviceChain>"
                 "<Devices><PluginDevice Id=\"2\"><PluginDesc><Vst3PluginInfo><Name Value=\"Big Verb\"/><Uid>"
                 "<Fields.0 Value=\"1\"/><Fields.1 Value=\"2\"/><Fields.2 Value=\"3\"/><Fields.3 Value=\"4\"/></Uid>"
                 "<Preset><Vst3Preset><ProcessorState>" +
                 hex +
                 "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice></Devices>"
                 "</DeviceChain></DeviceChain></AudioTrack><AudioTrack Id=\"3\"><Name><EffectiveName "
                 "Value=\"Small\"/></Name></AudioTrack></Tracks>");
        ReadOptions options;
        options.mode = ReadOptions::readEveryTrack;

        // The limit is the exact size of the document, so one byte counted twice or too many would
        // wrongly refuse the Set.
        const auto fits = readText (document, options, true, (juce::int64)document.size());
        ASSERT_TRUE (fits.ok) << fits.error;
        ASSERT_EQ (fits.project.tracks.size(), 2u);
        EXPECT_EQ (fits.project.tracks[1].name, "Small");
        ASSERT_EQ (fits.project.tracks[0].devices.size(), 1u);
        const auto& read = fits.project.tracks[0].devices[0].processorState;
        // The decoded size is half the hex: 1.5 MiB for the 3 MiB case. It has to be asserted
        // first, since memcmp reads state.size() bytes from both blocks.
        ASSERT_EQ (read.getSize(), state.size());
        EXPECT_EQ (std::memcmp (read.getData(), state.data(), state.size()), 0);

        const auto refused = readText (document, options, true, (juce::int64)document.size() - 1);
        EXPECT_EQ (refused.error, "The Live Set is larger than HALVERIN reads: it unpacks to more than " +
                                      juce::File::descriptionOfSizeInBytes ((juce::int64)document.size() - 1) + ".");
    }
}

TEST (LiveSetReader, RealSets)
{
    // One file stands for the whole folder of real Sets: if it isn't there, none of the others is
    // tried.
    if (!realSet ("example-120.als").existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    const struct
    {
        const char* file;
        const char* program;
        // Kind and name are joined with a colon, so one comparison of lists checks the order, the
        // count, the kinds and the names, and a failure prints both lists.
        std::vector<std::string> tracks; // kind:name
        double tempo;
    } cases[] = {
        {"example-120.als", "Ableton Live 10.1.7", {"AudioTrack:1-divineboys-v1", "MasterTrack:Master"}, 119.999992},
        {"example-140.als", "Ableton Live 10.1.7", {"AudioTrack:1-divineboys-v1", "MasterTrack:Master"}, 140.0},
        {"automation.als", "Ableton Live 10.1.7", {"AudioTrack:1-Audio", "MasterTrack:Master"}, 120.0},
        {"L12-automation.als", "Ableton Live 12.0b16", {"AudioTrack:1-Audio", "MainTrack:Main"}, 120.0},
        {"markers-malformed-no-master-ae.als",
         "Ableton Live 10.1.9",
         {"AudioTrack:1-Audio", "MasterTrack:Master"},
         120.0},
        {"live9-patch-markers-noauto.als",
         "Ableton Live 9.7.1",
         {"MidiTrack:1-offline panda rack",
          "AudioTrack:2-Audio",
          "AudioTrack:3-Audio",
          "AudioTrack:fx im[act",
          "AudioTrack:fx stems",
          "AudioTrack:6-Audio",
          "AudioTrack:audio samp",
          "AudioTrack:junio chords",
          "MidiTrack:9-GET_tom_03",
          "MidiTrack:piano",
          "MidiTrack:11-offline gentle flute",
          "AudioTrack:12-Audio",
          "AudioTrack:fx atmos",
          "GroupTrack:Bass",
          "MidiTrack:15-cool808",
          "MidiTrack:16-cool808",
          "MidiTrack:17-offline wave sub",
          "MidiTrack:rvb piano",
          "AudioTrack:and clap",
          "AudioTrack:funk samp",
          "AudioTrack:funk samp2",
          "MidiTrack:BOW_TO_MAURICE_FullKit_92_Fm",
          "AudioTrack:leads",
          "AudioTrack:strings",
          "AudioTrack:25-Audio",
          "ReturnTrack:A-Reverb",
          "ReturnTrack:B-Delay",
          "MasterTrack:Master"},
         135.0},
    };

    for (const auto& c : cases)
    {
        const auto result = readLiveSet (realSet (c.file), {});
        ASSERT_TRUE (result.ok) << c.file << ": " << result.error;
        EXPECT_EQ (result.project.savedBy, c.program) << c.file;
        // The tolerance is tight on purpose: 119.999992 is 0.000008 away from 120, more than the
        // 0.000001 allowed, so a reader that rounded the tempo to 120 would fail on the first Set.
        EXPECT_NEAR (result.project.tempo, c.tempo, 1e-6) << c.file;
        EXPECT_TRUE (result.project.tempoKnown) << c.file;

        std::vector<std::string> tracks;
        for (const auto& track : result.project.tracks)
            tracks.push_back ((track.kind + ":" + track.name).toStdString());

        EXPECT_EQ (tracks, c.tracks) << c.file;
        // back() on an empty list is undefined, so the test has to stop here if there are no
        // tracks.
        ASSERT_FALSE (result.project.tracks.empty());
        EXPECT_TRUE (result.project.tracks.back().isMain) << c.file;
        EXPECT_EQ (result.project.tracks.back().index, (int)c.tracks.size() - 1);
    }

    // The Live 9 Set: its two Returns are send targets 0 and 1, both taking their sends after the fader.
    auto options = ReadOptions{};
    options.isReturn = true;
    options.returnIndex = 1;
    const auto live9 = readLiveSet (realSet ("live9-patch-markers-noauto.als"), options);
    ASSERT_TRUE (live9.ok);
    EXPECT_EQ (live9.project.returnSendsPre, (std::vector<bool>{false, false}));
    EXPECT_EQ (live9.project.tracks[25].sendTargetId, 0);
    EXPECT_EQ (live9.project.tracks[26].sendTargetId, 1);
    EXPECT_EQ (fullyRead (live9), (std::vector<int>{26}));
    // Index 13 is the group "Bass" and 14 the first track inside it, so the child's parent id has
    // to equal the group's own id.
    EXPECT_EQ (live9.project.tracks[13].dawId, juce::String (live9.project.tracks[14].parentId));

    EXPECT_EQ (readLiveSet (realSet ("empty.als"), {}).error, "The file is empty.");
    EXPECT_EQ (readLiveSet (realSet ("junk.als"), {}).error, "This is not a Live Set: the file holds no XML.");
}

// A bad byte costs only itself: the letters on both sides stay, the Set still reads, and the name
// can be used as valid text.
TEST (LiveSetReader, BrokenBytesInANameBecomeReplacementCharacters)
{
    // The byte 0xFF never occurs in UTF-8, so it can't be the start or the middle of a character.
    // The escape ends before the x, which is no hex digit, so the name has four bytes.
    const auto result = readText (set ("<Tracks><AudioTrack Id=\"1\"><Name><EffectiveName Value=\"Vo\xFFx\"/></Name>"
                                       "</AudioTrack></Tracks>"),
                                  {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 1u);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, so one bad byte gives
    // exactly one character and the name is four characters long.
    EXPECT_EQ (result.project.tracks[0].name, juce::String (juce::CharPointer_UTF8 ("Vo\xef\xbf\xbdx")));
}
