/*
 * Drives the active-file cache with a scripted walk and a settable clock, so that what is checked
 * is when the cache asks again, not how a package is searched. The tests make a small package in a
 * temporary home, ask the cache, change one thing (a time, a file, the tick) and compare both the
 * answer and the number of walks. Order matters within a test: the walk's next answer is set
 * before the call that should fetch it, and a change on disk comes before the call that should
 * notice it. Later tests put the real walk behind the same counter and check the file patterns,
 * send words and package times built around it.
 */
#include "readers/LogicActiveFileCache.h"
#include "readers/ProjectFiles.h"
#include "readers/ProjectWords.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quorlin::tolven;

namespace
{
// A package on disk with one alternative and an empty information list. The second alternative is
// just a path until a test creates it.
struct LogicPackage
{
    // Declared first because the paths below are initialised from it, and members are initialised
    // in the order of their declaration.
    test::TemporaryHome home;
    juce::File package = home.home().getChildFile ("Music/My Song.logicx");
    juce::File first = package.getChildFile ("Alternatives/000/ProjectData");
    juce::File second = package.getChildFile ("Alternatives/001/ProjectData");

    LogicPackage()
    {
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE (first.create());
        EXPECT_TRUE (package.getChildFile ("Resources/ProjectInformation.plist").create());
    }
};

// A walk that answers what the test sets and counts how often it was asked.
struct CountingWalk
{
    // Left empty, this stands for a walk that found nothing.
    juce::File answer;
    int walks = 0;

    // The function returned holds a pointer to this object and reads the answer when it is called.
    // A test can therefore change the answer after the cache is built, but the object must stay
    // where it is for as long as the cache may walk.
    LogicActiveFileCache::Walk walk()
    {
        return [this] (const juce::File&)
        {
            ++walks;
            return answer;
        };
    }
};
} // namespace

TEST (LogicActiveFileCache, AFoundAnswerLastsUntilThePackageChanges)
{
    LogicPackage logic;
    CountingWalk walk{logic.first};
    std::uint32_t tick = 5000;
    // The tick stays at 5000 throughout, so time passing cannot explain a new walk here.
    LogicActiveFileCache cache (walk.walk(), [&] { return tick; });

    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (walk.walks, 1);

    // A new alternative changes the Alternatives folder's time: the package is walked again.
    walk.answer = logic.second;
    ASSERT_TRUE (logic.second.create());
    // Set ten seconds ahead so that the folder's time surely differs from the one seen before,
    // however quickly the steps above ran.
    ASSERT_TRUE (logic.package.getChildFile ("Alternatives")
                     .setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10)));
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.second);
    EXPECT_EQ (walk.walks, 2);

    // The answer's file went away: walk again.
    ASSERT_TRUE (logic.second.deleteFile());
    // Deleting ProjectData touches the folder 001 and not Alternatives, so the missing file itself
    // has to prompt this walk.
    walk.answer = logic.first;
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (walk.walks, 3);
}

TEST (LogicActiveFileCache, AChangeWithinTheSameSecondIsSeen)
{
    LogicPackage logic;
    // Created before the times are set, because making the folder 001 later would move the time of
    // Alternatives as well.
    ASSERT_TRUE (logic.second.create());
    CountingWalk walk{logic.first};
    LogicActiveFileCache cache (walk.walk());

    // Times to the millisecond, both within one second long ago.
    const auto setTime = [] (const juce::File& item, long milliseconds)
    {
        // Nanoseconds: 100 ms becomes 100000000 and 600 ms becomes 600000000, both below the full
        // second that utimensat requires. The two entries are the access time and the modification
        // time.
        const timespec times[2] = {{1600000000, milliseconds * 1000000}, {1600000000, milliseconds * 1000000}};
        return ::utimensat (AT_FDCWD, item.getFullPathName().toRawUTF8(), times, 0) == 0;
    };

    const auto alternatives = logic.package.getChildFile ("Alternatives");
    const auto information = logic.package.getChildFile ("Resources/ProjectInformation.plist");

    // Pinning all three leaves the later change to the information list as the one difference
    // between the calls.
    for (const auto& item : {logic.package, alternatives, information})
        ASSERT_TRUE (setTime (item, 100));

    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);

    // Logic names the other alternative half a second later: its list's time moved within the second.
    walk.answer = logic.second;
    // Compared in whole seconds, both times would be 1600000000 and the first answer would wrongly
    // stay.
    ASSERT_TRUE (setTime (information, 600));
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.second);
    EXPECT_EQ (walk.walks, 2);

    // Nothing changed since: the answer holds.
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.second);
    EXPECT_EQ (walk.walks, 2);
}

TEST (LogicActiveFileCache, APackageWithoutAnAnswerIsWalkedAtMostOnceASecond)
{
    LogicPackage logic;
    CountingWalk walk;
    std::uint32_t tick = 0xFFFFFF00u; // close to wrapping round
    LogicActiveFileCache cache (walk.walk(), [&] { return tick; });

    // With nothing found the cache hands back the package itself, not an empty file.
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.package);
    // 0xFFFFFF00 plus 999 wraps round to 743. The unsigned difference from the first tick is still
    // 999, so no walk is due yet.
    tick += 999;
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.package);
    EXPECT_EQ (walk.walks, 1);

    // Exactly 1000 ms after the first walk. Nothing on disk has changed, so the time alone lets
    // the cache ask again.
    tick += 1;
    walk.answer = logic.first;
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (walk.walks, 2);
}

TEST (ProjectFiles, PatternsActiveFilesAndRefusals)
{
    const std::pair<ProjectKind, const char*> patterns[] = {
        {ProjectKind::None, ""},
        {ProjectKind::LiveSet, "*.als"},
        {ProjectKind::StudioOneSong, "*.song"},
        {ProjectKind::Cubase, "*.cpr"},
        {ProjectKind::LogicPackage, "*.logicx"},
        {ProjectKind::Reaper, "*.rpp"},
        {ProjectKind::FlStudio, "*.flp"},
        {ProjectKind::Bitwig, "*.bwproject"},
    };

    for (const auto& [kind, pattern] : patterns)
        EXPECT_EQ (projectFilePattern (kind), pattern);

    LogicPackage logic;
    const auto set = logic.home.home().getChildFile ("Jam.als");
    EXPECT_EQ (logicActiveProjectFile (set), set);
    // What is not a package comes back as it went in, even a file that lies inside one.
    EXPECT_EQ (logicActiveProjectFile (logic.first), logic.first);
    EXPECT_EQ (logicActiveProjectFile (logic.package), logic.first);

    EXPECT_EQ (projectReadRefusal (set), 0);
    EXPECT_EQ (projectReadRefusalText (1, "Jam.als", "Live Set"), "");
}

TEST (ProjectWords, SendWordsAndAudioTracks)
{
    const struct
    {
        const char* daw;
        const char* plural;
        const char* singular;
    } cases[] = {
        {"REAPER", "Sends", "track"},
        {"Bitwig Studio", "FX tracks", "FX track"},
        {"FL Studio", "Mixer sends", "mixer track"},
        {"Logic Pro", "Aux sends", "Aux"},
        {"Cubase", "FX channels", "FX channel"},
        {"Studio Pro", "FX channels", "FX channel"},
        {"Pro Tools", "Aux sends", "Aux track"},
        {"Live", "Return tracks", "Return"},
        {"reaper", "Return tracks", "Return"},
    };

    // The lower-case "reaper" gets the same words as Live, not those of REAPER: names match by
    // exact case, and one that is not known falls back to the return tracks.
    for (const auto& c : cases)
    {
        const auto words = dawSendWords (c.daw);
        EXPECT_EQ (words.plural, c.plural) << c.daw;
        EXPECT_EQ (words.singular, c.singular) << c.daw;
    }

    TrackChain track;
    track.kind = "AudioTrack";
    EXPECT_TRUE (isAudioTrackKind (track));
    track.kind = "audiotrack";
    EXPECT_FALSE (isAudioTrackKind (track));
}

TEST (ProjectFiles, ThePackageIsWalkedAgainOnlyWhenItChanges)
{
    LogicPackage logic;
    int walks = 0;
    std::uint32_t tick = 100;
    const auto realWalk = logicActiveFileWalk();
    // The real walk wrapped in a counter, so that the search and the cache's timing are tested
    // together.
    LogicActiveFileCache cache (
        [&] (const juce::File& package)
        {
            ++walks;
            return realWalk (package);
        },
        [&] { return tick; });

    // The information list is empty, so the one alternative is found by listing.
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (walks, 1);

    // No usable alternative: the package itself, walked again after 1000 ms and not before.
    ASSERT_TRUE (logic.second.create());
    ASSERT_TRUE (logic.package.getChildFile ("Alternatives")
                     .setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    // Two alternatives now hold a ProjectData and the empty list names neither, so the walk does
    // not pick one.
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.package);
    EXPECT_EQ (walks, 2);
    tick += 999;
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.package);
    EXPECT_EQ (walks, 2);
    tick += 1;
    // The folder 001 stays but no longer holds a ProjectData, which leaves a single usable
    // alternative. The 1000 ms reached above are what let the cache look again.
    ASSERT_TRUE (logic.second.deleteFile());
    EXPECT_EQ (cache.activeFileOf (logic.package), logic.first);
    EXPECT_EQ (walks, 3);
}

TEST (ProjectFiles, APackagesTimeIsItsActiveProjectDatas)
{
    LogicPackage logic;
    // The month counts from 0, so this is 2 February 2024, 03:04 local time.
    const juce::Time saved (2024, 1, 2, 3, 4);
    ASSERT_TRUE (logic.first.setLastModificationTime (saved));
    // Makes sure the folder's own time is a different one. Otherwise the next check could pass by
    // reading the folder.
    ASSERT_NE (logic.package.getLastModificationTime(), saved);
    EXPECT_EQ (projectModificationTime (logic.package), saved);
    EXPECT_EQ (projectModificationTime (logic.first), saved);
}
