/*
 * Checks how a follower learns which project the DAW has open: from watched folders for Cubase and
 * Logic Pro, from the DAW's own recent list for Studio One. The fixture puts projects and lists
 * into the rig's home folder and hands the follower hooks that lead there. A test makes the
 * session, then the follower on it, calls appStarted and, where a folder watch is wanted, reports
 * the link as connected. Looks answer later, so the tests run the message loop until the watcher
 * is idle before they judge its result. What then counts is the watcher's last result, the link's
 * project file, the session's record of how it was picked, and the log.
 */
#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorlin::tolven;

namespace
{
// Makes the parent folders too and returns the file, so a test can write and name a project in one
// expression. A time of 0 leaves the time of writing; another value is set last, because writing
// the text would renew it.
juce::File writeFile (const juce::File& file, const juce::String& text, juce::int64 modifiedMs = 0)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    if (modifiedMs != 0)
        file.setLastModificationTime (juce::Time (modifiedMs));
    return file;
}

// The rig comes first because the two paths below are built from its home folder. The hooks from
// options() point back into this fixture, so a follower must not outlive it; the tests keep theirs
// as locals.
struct ProjectFollowRig : ::testing::Test
{
    test::SessionRig rig;
    juce::File folder = rig.home.home().getChildFile ("Projects");
    juce::File recentList = rig.home.home().getChildFile ("PreSonus/Studio One 6/RecentDocuments.settings");
    // One hour ago, cut to whole seconds so that a file system with coarse times gives the same
    // value back: 1700003600789 less 3600000 is 1700000000789, and the division and multiplication
    // leave 1700000000000.
    const juce::int64 past = (juce::Time::getCurrentTime().toMilliseconds() - 3600000) / 1000 * 1000;
    int watchesMade = 0;
    juce::Array<juce::File> watchedFolders;
    // What the follower wants called when a file under the watched folders changes. Empty until a
    // watch is made; the tests call it in place of a real watch.
    std::function<void (const juce::File&)> changed;

    std::unique_ptr<TolvenSession> makeSession (const juce::String& dawLink)
    {
        // The settings have to be on disk before the session is made: the follower's options say
        // useStoredDaw, so the DAW it starts with comes from here and not from the options.
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText ("{\"dawLink\": \"" + dawLink + "\", \"followArmedTrack\": true}");
        return std::make_unique<TolvenSession> (rig.baseSetup());
    }

    // A follower with these options looks only when something asks it to, and sees only this
    // fixture's folder and list. A test that wants the real folders or the real watch clears the
    // hook concerned in its own copy.
    TolvenFollow::Options options()
    {
        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.flFinderOn = true;
        o.projectLookMs = 0;
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        // Stands in for the real folder watch: it watches nothing, but counts the requests and
        // keeps the newest folders and callback. A second watch would overwrite the first, which
        // is why the count is checked as well.
        o.folderWatchMaker = [this] (const juce::Array<juce::File>& folders, std::function<void (const juce::File&)> c)
        {
            ++watchesMade;
            watchedFolders = folders;
            changed = std::move (c);
        };
        // The path is copied, not the contents, so a list rewritten by listFirst is what the next
        // read of that path finds.
        o.recentListHook = [list = recentList] (const juce::String&, const juce::File&)
        { return juce::Array<juce::File>{list}; };
        return o;
    }

    // Replaces the whole list, so the song is its only entry and therefore its first. The file
    // gets the present time; a test that needs an older or newer list sets the time after this
    // call.
    void listFirst (const juce::File& song)
    {
        writeFile (recentList, "<Settings><Section path=\"Recent\"><Attributes url=\"file://" + song.getFullPathName() +
                                   "\"/></Section></Settings>");
    }

    // Asks for one look and waits for it, at most 20 s. The result is compared only while no look
    // is running, as a running one may still replace it. An empty file as the expected value means
    // that nothing was found; false means the time ran out.
    static bool look (TolvenFollow& follow, const juce::File& expected)
    {
        follow.lookForProjectNow();
        return test::runMessageLoopUntil (
            [&]
            { return !follow.projectWatcher()->isLooking() && follow.projectWatcher()->lastResult().file == expected; },
            20000);
    }
};

struct ProjectFolderWatch : ProjectFollowRig
{
};
struct ListedSong : ProjectFollowRig
{
};
} // namespace

TEST_F (ProjectFolderWatch, OnlyForCubaseAndLogicAndOnlyWhileConnected)
{
    {
        // The inner block ends this follower and then its session before the Cubase pair is made.
        // The fixture's watch count carries over, so the zero checked here is also the start value
        // for Cubase.
        auto session = makeSession ("studio-one");
        TolvenFollow follow (*session, options());
        follow.appStarted();
        follow.controllerDawLink()->state (LiveLinkState::connected);
        EXPECT_NE (follow.projectWatcher(), nullptr);
        EXPECT_EQ (watchesMade, 0) << "a Studio One link gets no folder watch";
    }

    auto session = makeSession ("cubase");
    TolvenFollow follow (*session, options());
    follow.appStarted();
    ASSERT_NE (follow.projectWatcher(), nullptr);
    EXPECT_EQ (watchesMade, 0) << "not connected yet";

    follow.controllerDawLink()->state (LiveLinkState::connected);
    EXPECT_EQ (watchesMade, 1);
    EXPECT_EQ (watchedFolders, (juce::Array<juce::File>{folder}));

    // A look brings the same folders: no new watch.
    writeFile (folder.getChildFile ("Song/Song.cpr"), "x", past);
    ASSERT_TRUE (look (follow, folder.getChildFile ("Song/Song.cpr")));
    EXPECT_EQ (watchesMade, 1);

    // A saved .cpr brings an early look; a file that is no project, or one in Backups, none.
    ASSERT_TRUE (changed != nullptr);
    // Taken before the two files that must not count, so an early look planned for either of them
    // would show as a changed time.
    const auto before = follow.projectWatcher()->pace().soonAt;
    changed (folder.getChildFile ("Song/Song.bak"));
    changed (folder.getChildFile ("Song/Backups/Song.cpr"));
    EXPECT_EQ (follow.projectWatcher()->pace().soonAt, before);
    changed (folder.getChildFile ("Song/Song.cpr"));
    EXPECT_GE (follow.projectWatcher()->pace().soonAt, 0);
}

TEST_F (ProjectFolderWatch, ALogicSaveInsideThePackageTellsOfThePackage)
{
    auto session = makeSession ("logic");
    TolvenFollow follow (*session, options());
    follow.appStarted();
    follow.controllerDawLink()->state (LiveLinkState::connected);
    ASSERT_EQ (watchesMade, 1);

    // The Autosave path has to come first: soonAt is -1 while no early look is planned, and the
    // real save below sets it to a time, after which an ignored file could no longer be told by
    // the -1.
    changed (folder.getChildFile ("Song.logicx/Alternatives/000/Autosave/ProjectData"));
    EXPECT_EQ (follow.projectWatcher()->pace().soonAt, -1) << "inside Autosave: nothing";
    changed (folder.getChildFile ("Song.logicx/Alternatives/000/ProjectData"));
    EXPECT_GE (follow.projectWatcher()->pace().soonAt, 0);

    // The save above left an early look planned; losing the connection has to take it back, so
    // soonAt goes from a time to -1 again.
    follow.controllerDawLink()->state (LiveLinkState::silent);
    changed = nullptr;
    EXPECT_EQ (follow.projectWatcher()->pace().soonAt, -1) << "not active while not connected";
}

TEST_F (ProjectFolderWatch, ARealSaveUnderAWatchedFolderBringsALook)
{
    ::setenv ("XDG_DOCUMENTS_DIR", rig.home.home().getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    const auto projects = rig.home.home().getChildFile ("Documents/Cubase Projects");
    const auto old = writeFile (projects.getChildFile ("Band/Old/Old.cpr"), "x", past);

    auto session = makeSession ("cubase");
    auto o = options();
    // Without these two hooks the follower works out Cubase's usual folders itself and sets a real
    // watch on them; the documents folder set above keeps that inside the rig's home.
    o.projectFoldersHook = nullptr;
    o.folderWatchMaker = nullptr;
    o.recentListHook = [] (const juce::String&, const juce::File&) { return juce::Array<juce::File>(); };
    o.projectLookMs = 20000;
    TolvenFollow follow (*session, o);
    follow.appStarted();
    follow.controllerDawLink()->state (LiveLinkState::connected);
    // The first look has to be over before the new project is saved. Otherwise that look could
    // find New.cpr itself and the test would show nothing about the watch.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.projectWatcher()->lastResult().file == old; }, 20000));

    // Another process saves as DAWs do: a temporary file renamed over the project.
    const auto song = projects.getChildFile ("Band/New/New.cpr");
    // The folder is made after the watch began, so the watch must also cover folders that appear
    // later. New.cpr gets the present time, an hour after Old.cpr.
    song.getParentDirectory().createDirectory();
    juce::ChildProcess save;
    ASSERT_TRUE (save.start (juce::StringArray{"python3", "-c",
                                               "import os,sys; p=sys.argv[1]; open(p+'.tmp','w').write('x'); "
                                               "os.replace(p+'.tmp', p)",
                                               song.getFullPathName()}));
    save.waitForProcessToFinish (20000);

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return follow.projectWatcher()->lastResult().file == song; }, 20000))
        << "the save is seen before the regular look 20 s later";
    ::unsetenv ("XDG_DOCUMENTS_DIR");
}

TEST_F (ProjectFolderWatch, ACubaseProjectOpenedElsewhereAddsItsFolderToTheLook)
{
    ::setenv ("XDG_DOCUMENTS_DIR", rig.home.home().getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    const auto gig = writeFile (rig.home.home().getChildFile ("Elsewhere/Gig/Gig.cpr"), "x", past);
    // The desktop's list of recently used files names it, opened just now.
    writeFile (
        rig.home.home().getChildFile ("data/recently-used.xbel"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
        "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n  <bookmark href=\"file://" +
            gig.getFullPathName() + "\" added=\"2026-01-01T08:00:00Z\" visited=\"" +
            juce::Time::getCurrentTime().toISO8601 (true) + "\"/>\n</xbel>\n");

    struct Case
    {
        const char* what;
        bool foldersGiven;
        juce::File found;
    };
    // Both cases have the same project and the same desktop list on disk. Only the folder hook
    // differs, so it alone decides whether Gig.cpr is found or the result stays empty.
    const Case cases[] = {
        {"the usual folders, and the recently opened ones", false, gig},
        {"only the folders the options give", true, juce::File()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto session = makeSession ("cubase");
        auto o = options();
        // With an empty DAW list, the desktop's list of recently used files is the one place left
        // that names Gig.cpr, which lies outside the project folders.
        o.recentListHook = [] (const juce::String&, const juce::File&) { return juce::Array<juce::File>(); };
        if (!c.foldersGiven)
            o.projectFoldersHook = nullptr;
        TolvenFollow follow (*session, o);
        follow.appStarted();
        follow.controllerDawLink()->state (LiveLinkState::connected);
        ASSERT_TRUE (look (follow, juce::File())) << "the recent files are asked only while it looks often";

        // As while the follower's Cubase choice waits for a project.
        follow.projectWatcher()->setLookingOften (true);
        EXPECT_TRUE (look (follow, c.found));
    }
    ::unsetenv ("XDG_DOCUMENTS_DIR");
}

//==============================================================================
TEST_F (ListedSong, APickByHandHoldsWhileTheListNamesTheSameSong)
{
    // All three songs have the same file time, so the newest file can't decide: what changes the
    // project below is the list or the pick.
    const auto a = writeFile (folder.getChildFile ("A/A.song"), "x", past);
    const auto b = writeFile (folder.getChildFile ("B/B.song"), "x", past);
    const auto c = writeFile (folder.getChildFile ("C/C.song"), "x", past);
    auto session = makeSession ("studio-one");
    TolvenFollow follow (*session, options());
    follow.appStarted();

    listFirst (b);
    ASSERT_TRUE (look (follow, b));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), b);
    EXPECT_EQ (session->projectHowFor ("studio-one"), ProjectPick::open);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Studio Pro's open song is " + b.getFullPathName() +
                                    " (first in its recent list)"),
               1);

    follow.pickProject (a);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), a);
    // The pick also keeps which song the DAW's list named at that moment, here B. Later looks are
    // held against it: B again leaves the picked A in use, while C is news and takes over.
    EXPECT_EQ (session->projectDawOpenFor ("studio-one"), b);

    ASSERT_TRUE (look (follow, b));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), a) << "the list still names the song it named at the pick";

    listFirst (c);
    ASSERT_TRUE (look (follow, c));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), c);
    EXPECT_EQ (session->projectHowFor ("studio-one"), ProjectPick::open);
}

TEST_F (ListedSong, ADawPickedWhileTheListedSongIsTakenStands)
{
    // Taking the song lets the old chains go; their plug-in code runs a loop of its own, in which
    // the person picks another DAW. Its watch replaces the one whose answer is running.
    const auto a = writeFile (folder.getChildFile ("A/A.song"), "x", past);
    auto session = makeSession ("studio-one");
    TolvenFollow follow (*session, options());
    follow.appStarted();
    // Lets the first look finish while the list doesn't exist yet, so that A is taken only after
    // the hook below is in place.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !follow.projectWatcher()->isLooking(); }, 20000));

    std::function<void()> whileTaking = [&] { follow.useDaw ("cubase"); };
    // Runs inside the taking of A. The exchange empties whileTaking before the call, because
    // useDaw changes the session as well and would otherwise enter the same pick again. The
    // emptied function also tells the wait below that the pick has happened.
    session->onSessionChange = [&]
    {
        const auto* studio = follow.controllerDawLink();
        if (studio != nullptr && studio->projectFile() == a)
            if (auto call = std::exchange (whileTaking, {}))
                call();
    };

    listFirst (a);
    follow.lookForProjectNow();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return whileTaking == nullptr; }, 20000));
    EXPECT_EQ (follow.activeLink().dawId(), "cubase");
    EXPECT_EQ (session->dawLink(), "cubase");

    // The new DAW's watch answers its own looks.
    auto* watch = follow.projectWatcher();
    ASSERT_NE (watch, nullptr);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !watch->isLooking(); }, 20000));
    EXPECT_EQ (rig.linesContaining ("Cubase's open"), 0);
    // The hook refers to locals of this test, which go before the session does, so it is removed
    // first.
    session->onSessionChange = nullptr;
}

TEST_F (ListedSong, CubaseIsNeverFollowedByItsList)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), "x", past);
    writeFile (recentList.getSiblingFile ("Defaults.xml"), "");
    auto session = makeSession ("cubase");
    auto o = options();
    TolvenFollow follow (*session, o);
    follow.appStarted();
    // Finding and taking are separate steps: the watcher reports Song.cpr as its result, yet the
    // link's project stays empty, since for Cubase a found file alone doesn't settle what is open.
    ASSERT_TRUE (look (follow, song));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), juce::File());
}

// The doubled slash or backslash at the start makes the difference in these cases; a single slash
// or a drive letter is a local path.
TEST (ProjectWatchPaths, NetworkPaths)
{
    EXPECT_TRUE (isNetworkPath ("\\\\server\\share\\a.flp"));
    EXPECT_TRUE (isNetworkPath ("//server/share/a.flp"));
    EXPECT_FALSE (isNetworkPath ("/home/me/a.flp"));
    EXPECT_FALSE (isNetworkPath ("C:\\Songs\\a.flp"));
}

TEST_F (ListedSong, ASongFromBeforeTheDawClosedPlaysDryUntilTheListNamesItAgain)
{
    const auto s = writeFile (folder.getChildFile ("S/S.song"), "x", past);
    auto session = makeSession ("studio-one");
    TolvenFollow follow (*session, options());
    follow.appStarted();

    listFirst (s);
    // Dates the list an hour back, so that it is older than the context started below and can't
    // count as word from it.
    recentList.setLastModificationTime (juce::Time (past));
    ASSERT_TRUE (look (follow, s));
    ASSERT_EQ (follow.controllerDawLink()->projectFile(), s);
    ASSERT_EQ (session->projectHowFor ("studio-one"), ProjectPick::open);

    // The DAW closes and starts again; a new context starts.
    follow.dawProgramEnded();
    // Turning following off and on starts the new context, and the log names that as the reason.
    // S.song stays the link's project from here to the end; only whether its plug-ins are used
    // changes.
    follow.setFollowing (false);
    follow.setFollowing (true);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Studio Pro: S.song is from before (following is on again); armed tracks "
                                    "play without its plug-ins until Studio Pro's list names the song open now"),
               1);

    // A list from before the context releases nothing, nor a file of another DAW's kind (a
    // chooser asked while another DAW was followed may answer late).
    ASSERT_TRUE (look (follow, s));
    follow.pickProject (writeFile (folder.getChildFile ("C/C.cpr"), "x", past));
    EXPECT_EQ (rig.linesContaining ("no longer plays dry"), 0);

    // A list written in this context that names the held song releases it (file times are
    // whole seconds here: the list's is set past the context's start).
    listFirst (s);
    // Has to follow listFirst, whose writing sets the present time. Two seconds ahead stays later
    // than the context's start even when the time is cut to whole seconds.
    recentList.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2));
    ASSERT_TRUE (look (follow, s));
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Studio Pro's list names S.song in this context: S.song no longer plays "
                                    "dry"),
               1);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), s);
}

TEST_F (ListedSong, ArmingOtherTracksOnStudioOneReadsItsListAgainAtOnce)
{
    const auto a = writeFile (folder.getChildFile ("A/A.song"), "x", past);
    const auto b = writeFile (folder.getChildFile ("B/B.song"), "x", past);
    auto session = makeSession ("studio-one");
    auto o = options();
    // Atomic because the hook may be called off the message thread, and shared so that the hook's
    // copy keeps the counter alive.
    auto reads = std::make_shared<std::atomic<int>>();
    o.recentListHook = [list = recentList, reads] (const juce::String&, const juce::File&)
    {
        ++*reads;
        return juce::Array<juce::File>{list};
    };
    TolvenFollow follow (*session, o);
    follow.appStarted();
    auto* watch = follow.projectWatcher();
    ASSERT_NE (watch, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !watch->isLooking(); }, 20000));

    // Reports the same three tracks each time and changes only which are armed. The count doubles
    // as the index: Kick, Vocal and Bass get 0, 1 and 2, leaving audioTrackCount at 3; arming
    // Vocal alone gives an armedCount of 1.
    auto arm = [&] (const juce::StringArray& armed)
    {
        LiveArmReport report;
        report.valid = 1;
        for (const auto& name : {"Kick", "Vocal", "Bass"})
        {
            LiveTrack track;
            track.index = report.audioTrackCount++;
            track.name = name;
            track.id = "mc:" + track.name.toLowerCase();
            track.armed = armed.contains (name);
            report.armedCount += track.armed ? 1 : 0;
            report.tracks.push_back (track);
        }
        follow.controllerDawLink()->armReport (report);
    };
    // Unlike look(), this asks for nothing and only waits, so a result here proves that the arm
    // report itself brought the look.
    auto lookedAt = [&] (const juce::File& song) {
        return test::runMessageLoopUntil ([&] { return !watch->isLooking() && watch->lastResult().file == song; },
                                          20000);
    };

    // No regular look runs here (the look wait is 0): only arming brings one.
    listFirst (a);
    arm ({"Vocal"});
    ASSERT_TRUE (lookedAt (a));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), a);

    // The same armed names, or none, ask nothing; other names ask once.
    listFirst (b);
    const int before = reads->load();
    arm ({"Vocal"});
    arm ({});
    arm ({"Vocal", "Bass"});
    ASSERT_TRUE (lookedAt (b));
    // The arm's look, and the one that taking a new song brings.
    EXPECT_EQ (reads->load(), before + 2);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), b);
}
