/*
 * Checks how the names of mixer strips are matched with the tracks of saved Logic packages, and
 * how the result turns into the facts a project file is chosen by. It goes from single names to
 * lists, then to candidate files, facts and the final choice. Two checks use an outside reference
 * instead of a table: Python's Unicode data for the letter keys and a Boost graph algorithm for
 * the matching. Only the tests of folder times touch real packages on disk; the others work in
 * memory with a fixed current time.
 */
#include "readers/matching/LogicProjectMatching.h"
#include "tests/support/ChildProgram.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/max_cardinality_matching.hpp>
#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace quorlin::tolven;

namespace
{

// Reads the names as UTF-8, so that names with letters outside ASCII could be given as bytes too.
juce::StringArray names (std::initializer_list<const char*> list)
{
    juce::StringArray out;
    for (const auto* n : list)
        out.add (juce::String::fromUTF8 (n));
    return out;
}

// Fills in names and kind and leaves the device chains empty, since these candidates are matched
// by track names alone.
ReadResult projectWithTracks (std::initializer_list<const char*> trackNames)
{
    ReadResult r;
    r.ok = true;
    for (const auto* n : trackNames)
    {
        TrackChain t;
        t.name = juce::String::fromUTF8 (n);
        t.kind = "AudioTrack";
        r.project.tracks.push_back (t);
    }
    return r;
}

juce::File package (const char* name)
{
    return juce::File ("/projects/" + juce::String (name));
}

const juce::Time now (juce::int64 (1'800'000'000'000));

// Takes 64 bits and converts to double, the type RelativeTime::seconds works with; ages here go up
// to days, such as 2 * 86400.
juce::Time secondsAgo (juce::int64 s)
{
    return now - juce::RelativeTime::seconds ((double)s);
}

// The largest matching of the prefix's strips, by the library's own algorithm.
int maxMatchingSize (const std::vector<std::vector<int>>& tracksOfStrip, size_t strips, int tracks)
{
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
    // Strips take the vertices from 0 and tracks follow them: with 3 strips, track 1 is vertex 4.
    // Without this shift a strip and a track of equal index would be one vertex. Edges join a
    // strip to a track and never two of a kind.
    Graph g ((size_t)strips + (size_t)tracks);
    for (size_t s = 0; s < strips; ++s)
        for (const auto t : tracksOfStrip[s])
            boost::add_edge (s, strips + (size_t)t, g);

    // Needs one entry for each vertex, as the algorithm writes the partners through a bare
    // pointer. The size returned counts pairs, not matched vertices, so it can be compared with
    // the number of strips.
    std::vector<boost::graph_traits<Graph>::vertex_descriptor> mate (boost::num_vertices (g));
    boost::edmonds_maximum_cardinality_matching (g, &mate[0]);
    return (int)boost::matching_size (g, &mate[0]);
}

} // namespace

TEST (LogicMatching, LetterKeys)
{
    struct Case
    {
        const char* name;
        const char* key;
    };
    // Digits, spaces and signs fall out, so "Audio 3" gives "audio", and a Greek name leaves
    // nothing. Some letters become two, such as sharp s to "ss" and thorn to "th". An accent may
    // be part of the letter or follow it as a mark of its own. Some literals are split because a
    // hex escape would otherwise swallow a following e, d or a.
    const Case cases[] = {
        {"\xc3\x84rger", "arger"},
        {"Audio 3", "audio"},
        {"Stra\xc3\x9f"
         "e",
         "strasse"},
        {"\xc3\x9e\xc3\xb3r", "thor"},
        {"\xc3\x86on \xc3\x97 2", "aeon"},
        {"\xc5\x81\xc3\xb3\xc5\xba"
         "d\xc5\xba",
         "lozdz"},
        {"\xc5\x92uvre", "ouvre"},
        {"\xc5\xbf", "s"},
        {"\xc4\x90"
         "ur\xc4\x91"
         "a",
         "durda"},
        {"\xce\x94\xce\xb5\xce\xbb\xcf\x84\xce\xb1 5", ""},
        {"A\xcc\x88"
         "r",
         "ar"},
        {"\xc3\xbf", "y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (letterKey (juce::String::fromUTF8 (c.name)), c.key) << c.name;
}

// Every letter of the two blocks that Unicode decomposes onto a Latin letter keys as that letter.
TEST (LogicMatching, LetterKeysAgreeWithUnicodesDecompositions)
{
    // Prints the code point and the first character of its full decomposition, if that is a Latin
    // letter. Sharp s and thorn don't decompose, so they are missing from the output and need the
    // table above. A character that splits into two letters, such as U+0133 into i and j, is
    // expected to key as the first alone.
    const juce::String script = "import unicodedata\n"
                                "for cp in range(0xC0, 0x180):\n"
                                "    first = unicodedata.normalize('NFKD', chr(cp))[0]\n"
                                "    if first.isascii() and first.isalpha():\n"
                                "        print('%04X %s' % (cp, first.lower()))\n";
    // Runs a separate Python, so the test needs one at this path. If the script fails, its output
    // is shown with the exit code.
    const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/python3"), {"-c", script}, {});
    ASSERT_EQ (code, 0) << output;

    juce::StringArray lines;
    lines.addLines (output.trim());
    // Without this an output that is empty or cut short would let the loop below pass with little
    // or nothing checked.
    EXPECT_GT (lines.size(), 150);

    for (const auto& line : lines)
    {
        // A line such as "00C0 a" is cut at its space: the hex part becomes code point 192 and the
        // rest is the expected key.
        const auto codePoint = (juce::juce_wchar)line.upToFirstOccurrenceOf (" ", false, false).getHexValue32();
        const auto expected = line.fromFirstOccurrenceOf (" ", false, false);
        EXPECT_EQ (letterKey (juce::String::charToString (codePoint)), expected) << line;
    }
}

TEST (LogicMatching, DefaultStripNames)
{
    struct Case
    {
        const char* name;
        bool isDefault;
    };
    // "Piste" and "Spur" count as default names only with a number, as they may be real names
    // alone, whereas "Master" and "Stereo Out" need none. Names without a letter, such as "123", "
    // - " or an empty one, say nothing about the project and count as default too.
    const Case cases[] = {
        {"Audio 3", true},
        {"Inst 1", true},
        {"Stereo Out", true},
        {"Software Instrument 2", true},
        {"Piste 4", true},
        {"Piste", false},
        {"Spur 12", true},
        {"Spur", false},
        {"123", true},
        {"", true},
        {"  - ", true},
        {"Lead Vox", false},
        {"\xc3\x84rger", false},
        {"Sa\xc3\xad"
         "da 2",
         true},
        {"Bass", false},
        {"Master", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isDefaultStripName (juce::String::fromUTF8 (c.name)), c.isDefault) << c.name;
}

TEST (LogicMatching, StripsFitTracks)
{
    struct Case
    {
        const char* what;
        juce::StringArray strips, tracks;
        bool fits;
        const char* why;
    };
    // A default strip without a track is passed over, but one that has a track takes part: two
    // strips named Audio 1 can't share one track. The texts tell "no track" from "no track of its
    // own", and show the strip's name trimmed. In the last case, if Vox first takes the track Vox
    // 2, it has to move to the other track once the strip Vox 2 comes.
    const Case cases[] = {
        {"default strip passed over", names ({"Lead Vox", "Audio 3", "Bass"}), names ({"Lead Vox", "Bass"}), true, ""},
        {"one track for two strips", names ({"Guitar", "guitar"}), names ({"Guitar"}), false,
         "no track of its own for guitar"},
        {"a named strip without a track", names ({"Bass", " Keys "}), names ({"Bass"}), false, "no track for Keys"},
        {"no strips", {}, names ({"Bass"}), false, "no strip with a name has a track"},
        {"only empty and default strips", names ({" ", "Audio 1"}), names ({"Bass"}), false,
         "no strip with a name has a track"},
        {"default strip with a track takes part", names ({"Audio 1", "Audio 1"}), names ({"Audio 1"}), false,
         "no track of its own for Audio 1"},
        {"an abbreviation", names ({"Ld Vox"}), names ({"Lead Vox"}), true, ""},
        {"a strip gives way to a later one", names ({"Vox", "Vox 2"}), names ({"Vox 2", "Vox"}), true, ""},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand so that a fit has to clear it; the fitting cases expect an empty text.
        juce::String why = "left over";
        EXPECT_EQ (logicStripsFit (c.strips, c.tracks, why), c.fits) << c.what;
        EXPECT_EQ (why, c.why) << c.what;
    }
}

// Compares the search for the first strip without a track with an independent algorithm on 1000
// small random graphs. The fixed seed makes a failing round come up again on the next run.
TEST (LogicMatching, AgreesWithMaxMatching)
{
    std::mt19937 random (43);

    for (int round = 0; round < 1000; ++round)
    {
        const int strips = std::uniform_int_distribution (1, 8) (random);
        const int tracks = std::uniform_int_distribution (1, 8) (random);
        // The share of strip and track pairs that are joined. It varies by round, so that both
        // sparse graphs, which tend to fail, and dense ones, which tend to match, turn up.
        const double density = std::uniform_real_distribution (0.1, 0.7) (random);
        std::vector<std::vector<int>> tracksOfStrip ((size_t)strips);

        for (auto& list : tracksOfStrip)
            for (int t = 0; t < tracks; ++t)
                if (std::bernoulli_distribution (density) (random))
                    list.push_back (t);

        // The strips fail where a prefix first has no complete matching.
        int expected = -1;
        // Adds one strip at a time and stops at the first prefix that can't be matched in full. If
        // strips 0 and 1 both have only track 0, s = 1 gives size 1, but s = 2 gives 1 as well, so
        // the answer is index 1. It stays -1 when no prefix fails.
        for (int s = 1; s <= strips && expected < 0; ++s)
            if (maxMatchingSize (tracksOfStrip, (size_t)s, tracks) < s)
                expected = s - 1;

        // Stops at the first disagreement and names the round.
        ASSERT_EQ (firstStripWithoutOwnTrack (tracksOfStrip, tracks), expected) << "round " << round;
    }
}

// Runs four packages through a reader backed by a map: one that fits, one that lacks a track, one
// that fails with an error and one the map doesn't hold.
TEST (LogicMatching, MatchesEachCandidate)
{
    std::map<juce::String, ReadResult> projects;
    projects["fits.logicx"] = projectWithTracks ({"Lead Vox", "Bass", "Drums"});
    projects["half.logicx"] = projectWithTracks ({"Lead Vox"});
    ReadResult broken;
    broken.error = "The package holds no project data.";
    projects["broken.logicx"] = broken;

    // Refers to the map in place, so the map must outlive the reader. An unknown name gives a
    // default result with no error text, which leads to the general note.
    const auto reader = [&] (const juce::File& f)
    {
        const auto found = projects.find (f.getFileName());
        return found != projects.end() ? found->second : ReadResult{};
    };

    const auto match = matchLogicProjects (
        names ({"Lead Vox", "Audio 3", "Bass"}),
        {package ("fits.logicx"), package ("half.logicx"), package ("broken.logicx"), package ("gone.logicx")}, reader);
    // Audio 3 is a default name without a track in these packages, so Lead Vox and Bass are the
    // two that count.
    EXPECT_EQ (match.namedCount, 2);
    EXPECT_TRUE (match.namedStrips);
    ASSERT_EQ (match.candidates.size(), 4u);

    EXPECT_TRUE (match.candidates[0].read && match.candidates[0].fits);
    EXPECT_EQ (match.candidates[0].missing, 0);
    EXPECT_EQ (match.candidates[1].note, "no track for Bass");
    EXPECT_EQ (match.candidates[1].missing, 1);
    EXPECT_FALSE (match.candidates[2].read || match.candidates[2].fits);
    EXPECT_EQ (match.candidates[2].note, "The package holds no project data.");
    EXPECT_EQ (match.candidates[3].note, "couldn't be read");
    // These are indexes into candidates; 0 is fits.logicx.
    EXPECT_EQ (match.matches, std::vector<int>{0});

    EXPECT_TRUE (match.fitsByNames (package ("fits.logicx")));
    EXPECT_FALSE (match.fitsByNames (package ("half.logicx")));
    // An empty file must not pass as one of the candidates.
    EXPECT_FALSE (match.fitsByNames (juce::File()));

    // The same package that fitted above no longer fits by names, as the one strip given has a
    // default name.
    const auto unnamed = matchLogicProjects (names ({"Audio 1"}), {package ("fits.logicx")}, reader);
    EXPECT_FALSE (unnamed.namedStrips);
    EXPECT_FALSE (unnamed.fitsByNames (package ("fits.logicx")));
}

TEST (LogicMatching, NewestAlternativeTime)
{
    // Used for its unique name only. The package beside it has another extension, so it isn't
    // removed together with this object and has to be deleted at the end.
    juce::TemporaryFile temp;
    const auto pkg = temp.getFile().withFileExtension ("logicx");
    // The package doesn't exist yet, so there is no time to find, and known has to say so.
    EXPECT_FALSE (newestAlternativeTime (pkg).known);

    const auto alternatives = pkg.getChildFile ("Alternatives");
    ASSERT_TRUE (alternatives.getChildFile ("000").createDirectory());
    ASSERT_TRUE (alternatives.getChildFile ("001").getChildFile ("deeper").createDirectory());
    const juce::Time older (juce::int64 (1'600'000'000'000)), newer (juce::int64 (1'700'000'000'000));
    // The times are set after all folders exist, because creating a folder inside another one
    // changes the modification time of the outer one.
    alternatives.setLastModificationTime (older);
    alternatives.getChildFile ("000").setLastModificationTime (newer);
    alternatives.getChildFile ("001").setLastModificationTime (older);
    // This is later than the other times set here, so a search that went one level too deep would
    // return it instead of newer.
    alternatives.getChildFile ("001").getChildFile ("deeper").setLastModificationTime (now); // not looked at

    const auto found = newestAlternativeTime (pkg);
    EXPECT_TRUE (found.known);
    // Compared in whole seconds, since file systems may store these times with less precision than
    // milliseconds.
    EXPECT_EQ (found.time.toMilliseconds() / 1000, newer.toMilliseconds() / 1000);
    pkg.deleteRecursively();
}

// The newest time sits on a folder whose name begins with a dot. A scan that leaves out hidden
// entries would see only the older time of its neighbour.
TEST (LogicMatching, NewestAlternativeTimeLooksAtEveryName)
{
    juce::TemporaryFile temp;
    const auto pkg = temp.getFile().withFileExtension ("logicx");
    const auto alternatives = pkg.getChildFile ("Alternatives");
    ASSERT_TRUE (alternatives.getChildFile ("000").createDirectory());
    ASSERT_TRUE (alternatives.getChildFile (".001").createDirectory());
    const juce::Time older (juce::int64 (1'600'000'000'000)), newer (juce::int64 (1'700'000'000'000));
    alternatives.setLastModificationTime (older);
    alternatives.getChildFile ("000").setLastModificationTime (older);
    alternatives.getChildFile (".001").setLastModificationTime (newer);

    const auto found = newestAlternativeTime (pkg);
    EXPECT_TRUE (found.known);
    EXPECT_EQ (found.time.toMilliseconds() / 1000, newer.toMilliseconds() / 1000);
    pkg.deleteRecursively();
}

namespace
{

LogicCandidate candidate (const char* name, bool read, bool fits, int missing, juce::Time modified)
{
    LogicCandidate c;
    c.file = package (name);
    c.read = read;
    c.fits = fits;
    c.missing = missing;
    c.modified = modified;
    return c;
}

// Works out the certainty from the package and the kind of pick. By default the project was picked
// by its tracks, with no pick time.
CurrentProject inUse (const char* name, ProjectPick pick = ProjectPick::tracks, juce::Time since = {})
{
    return {{package (name), projectCertainty (package (name), pick), since}, pick};
}

} // namespace

TEST (LogicMatching, StatusOfTheProjectInUse)
{
    struct Case
    {
        const char* what;
        LogicCandidate current;
        int named;
        int status;
        bool beingSaved;
    };
    // The status numbers: 1 being saved, 2 fits, 3 some named strips missing, 4 unreadable or
    // every named strip missing, 5 neither. With two named strips, 1 missing gives 3 and 2 missing
    // gives 4. None missing can still be no fit, when strips would have to share a track. A fit
    // with nothing named proves nothing and gets 5, not 2. An unreadable package counts as being
    // saved at 3 s, no longer at 15 s.
    const Case cases[] = {
        {"unreadable, changed 3 s ago", candidate ("cur.logicx", false, false, 0, secondsAgo (3)), 2, 1, true},
        {"unreadable, changed 15 s ago", candidate ("cur.logicx", false, false, 0, secondsAgo (15)), 2, 4, false},
        {"fits", candidate ("cur.logicx", true, true, 0, secondsAgo (100)), 2, 2, false},
        {"fits, nothing named", candidate ("cur.logicx", true, true, 0, secondsAgo (100)), 0, 5, false},
        {"every named strip missing", candidate ("cur.logicx", true, false, 2, secondsAgo (100)), 2, 4, false},
        {"some missing", candidate ("cur.logicx", true, false, 1, secondsAgo (100)), 2, 3, false},
        {"none missing, no own tracks", candidate ("cur.logicx", true, false, 0, secondsAgo (100)), 2, 5, false},
    };
    for (const auto& c : cases)
    {
        LogicTrackMatch match;
        match.candidates = {c.current};
        match.namedCount = c.named;
        const auto facts = logicProjectFacts (match, inUse ("cur.logicx"), true, {}, now, false, {});
        EXPECT_EQ (facts.inUseFit, c.status) << c.what;
        EXPECT_EQ (facts.inUseBeingSaved, c.beingSaved) << c.what;
        EXPECT_TRUE (facts.inUseSeenMatching) << c.what;
        // savedInRunHolds is false in each of these cases, whereas the Cubase facts have it true.
        EXPECT_FALSE (facts.savedInRunHolds) << c.what;
    }

    // A project in use that isn't among the candidates gets 4. With no project in use the status
    // is 0, and inUseSeenMatching stays false although the same argument is passed as true.
    LogicTrackMatch none;
    EXPECT_EQ (logicProjectFacts (none, inUse ("cur.logicx"), true, {}, now, false, {}).inUseFit, 4);
    const auto empty = logicProjectFacts (none, {}, true, {}, now, false, {});
    EXPECT_EQ (empty.inUseFit, 0);
    EXPECT_FALSE (empty.inUseSeenMatching);
}

TEST (LogicMatching, MatchTellsMuchByAgeAndNamedStrips)
{
    struct Case
    {
        juce::int64 agoSeconds;
        int named;
        bool tellsMuch;
    };
    // An old match needs more names behind it: after two days two named strips are too few and
    // three are enough, while after an hour one will do. With no named strips even a recent match
    // tells little.
    const Case cases[] = {{2 * 86400, 2, false}, {2 * 86400, 3, true}, {3600, 1, true}, {3600, 0, false}};
    for (const auto& c : cases)
    {
        LogicTrackMatch match;
        match.candidates = {candidate ("other.logicx", true, true, 0, secondsAgo (c.agoSeconds))};
        match.matches = {0};
        match.namedCount = c.named;
        EXPECT_EQ (logicProjectFacts (match, {}, false, {}, now, false, {}).matchTellsMuch, c.tellsMuch)
            << c.agoSeconds << " s, " << c.named;
    }

    // Both packages are recent and five strips are named, which would be plenty for one match. Two
    // that fit equally well can't settle which is right.
    LogicTrackMatch two;
    two.candidates = {candidate ("a.logicx", true, true, 0, secondsAgo (10)),
                      candidate ("b.logicx", true, true, 0, secondsAgo (10))};
    two.matches = {0, 1};
    two.namedCount = 5;
    EXPECT_FALSE (logicProjectFacts (two, {}, false, {}, now, false, {}).matchTellsMuch);
}

// Uses a start 3600 s ago and a pick 1800 s ago, and changes the match step by step between calls,
// so each block builds on the state the one before it left.
TEST (LogicMatching, LaterSavesAndThePickByHand)
{
    const auto start = secondsAgo (3600);
    const auto picked = secondsAgo (1800);

    LogicTrackMatch match;
    match.namedCount = 2;
    match.candidates = {
        candidate ("cur.logicx", true, false, 1, secondsAgo (1000)),
        candidate ("before.logicx", true, true, 0, secondsAgo (2000)), // not changed since the pick
        candidate ("later.logicx", true, true, 0, secondsAgo (500)),
        candidate ("unfit.logicx", true, false, 1, secondsAgo (100)),
    };
    match.matches = {1, 2};

    // cur.logicx lacks one of two named strips but changed 1000 s ago, so it counts as saved in
    // this run. matching ignores age and takes both fitting packages, while the later save must be
    // younger than the pick: 500 s passes, 2000 s doesn't. unfit.logicx is the newest at 100 s but
    // isn't a match.
    auto facts =
        logicProjectFacts (match, inUse ("cur.logicx", ProjectPick::hand, picked), false, start, now, false, picked);
    EXPECT_TRUE (facts.inUseSavedInRun); // fits in part
    EXPECT_EQ (facts.matching, (juce::Array<juce::File>{package ("before.logicx"), package ("later.logicx")}));
    EXPECT_EQ (facts.laterSave, package ("later.logicx"));
    EXPECT_FALSE (facts.laterSaveInexact);
    EXPECT_EQ (facts.pickedAt, picked);
    EXPECT_TRUE (facts.savedSincePick);
    EXPECT_EQ (facts.lookAlikes, 0); // before.logicx unchanged and its alternatives unknown

    // Now the alternatives are known to be older than the pick. The count goes from 0 straight to
    // 2, so one match with an unknown time had held back the whole count, not just its own share.
    match.candidates[1].alternativesKnown = true;
    match.candidates[1].alternativesTime = secondsAgo (5000);
    facts =
        logicProjectFacts (match, inUse ("cur.logicx", ProjectPick::hand, picked), false, start, now, false, picked);
    EXPECT_EQ (facts.lookAlikes, 2); // later.logicx changed after the pick

    // Without later.logicx the unchanged before.logicx remains as the one look-alike.
    match.matches = {1};
    facts =
        logicProjectFacts (match, inUse ("cur.logicx", ProjectPick::hand, picked), false, start, now, false, picked);
    EXPECT_EQ (facts.lookAlikes, 1);

    // Picked otherwise, or without a pick time: no pick facts.
    facts =
        logicProjectFacts (match, inUse ("cur.logicx", ProjectPick::tracks, picked), false, start, now, false, picked);
    EXPECT_EQ (facts.pickedAt, juce::Time());
    EXPECT_EQ (facts.lookAlikes, 0);

    // Every named strip missing: no save of this run that holds.
    match.candidates[0].missing = 2;
    EXPECT_FALSE (logicProjectFacts (match, inUse ("cur.logicx"), false, start, now, false, {}).inUseSavedInRun);
}

// The one-step choice has to agree with building the facts and choosing from them. The input is a
// single match with three named strips, changed 60 s ago and so after the start at 600 s; the test
// compares the two results and doesn't say which verdict is expected.
TEST (LogicMatching, ChoosesFromTheFacts)
{
    LogicTrackMatch match;
    match.namedCount = 3;
    match.candidates = {candidate ("a.logicx", true, true, 0, secondsAgo (60))};
    match.matches = {0};

    const auto direct = chooseProjectFile (logicProjectFacts (match, {}, false, secondsAgo (600), now, false, {}));
    const auto chosen = chooseLogicProject (match, {}, false, secondsAgo (600), now, false, {});
    EXPECT_EQ (chosen.verdict, direct.verdict);
    EXPECT_EQ (chosen.rule, direct.rule);
    EXPECT_EQ (chosen.file, direct.file);
    EXPECT_EQ (chosen.reason, direct.reason);
}
