#include "app/platform/WinFolderWatch.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quorlin::tolven;
using quorlin::tolven::platform::makeWinFolderWatch;

namespace
{
/** Folders in a temporary home and the files a watch over them reported. */
class FolderWatchTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    juce::Array<juce::File> reported;

    juce::File folder (const juce::String& relative)
    {
        auto made = home.home().getChildFile ("watched").getChildFile (relative);
        made.createDirectory();
        return made;
    }

    std::function<void (const juce::File&)> recorder()
    {
        return [this] (const juce::File& file) { reported.add (file); };
    }

    int timesReported (const juce::File& file) const
    {
        int count = 0;

        for (const auto& each : reported)
            count += each == file ? 1 : 0;

        return count;
    }

    /** Returns once the watch has taken up the folder (its subfolders are taken up on the watch's
        own thread, which a loaded machine may run late): a probe written there again and again
        is reported, the round it opened is over, and what was reported so far is forgotten. */
    void waitUntilWatching (const juce::File& deepFolder)
    {
        const auto probe = deepFolder.getChildFile ("probe.txt");

        for (int attempt = 0; attempt < 50 && timesReported (probe) == 0; ++attempt)
        {
            ASSERT_TRUE (probe.replaceWithText ("probe " + juce::String (attempt)));
            test::runMessageLoopUntil ([&] { return timesReported (probe) > 0; }, 200);
        }

        ASSERT_GT (timesReported (probe), 0) << "the watch never took up " << deepFolder.getFullPathName();
        test::runMessageLoopFor (700);
        reported.clear();
    }

    /** Waits for the file to be reported, then lets any late report arrive. */
    bool waitFor (const juce::File& file)
    {
        const bool seen = test::runMessageLoopUntil ([&] { return timesReported (file) > 0; }, 5000);
        test::runMessageLoopFor (200);
        return seen;
    }
};

void write (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.replaceWithText (text));
}

} // namespace

TEST_F (FolderWatchTest, NoWatchWithoutCallbackOrAnyLocalFolder)
{
    const auto local = folder ("local").getFullPathName();

    struct Case
    {
        const char* what;
        juce::StringArray folders;
        bool withCallback;
    };

    const Case cases[] = {
        {"no callback", {local}, false},
        {"empty list", {}, true},
        {"UNC path with backslashes", {"\\\\server\\projects"}, true},
        {"UNC path with slashes", {"//server/projects"}, true},
        {"missing folder", {home.home().getChildFile ("nowhere").getFullPathName()}, true},
        {"a file, not a folder", {home.home().getChildFile ("watched/f.txt").getFullPathName()}, true},
        {"relative path", {"watched/local"}, true},
    };

    write (home.home().getChildFile ("watched/f.txt"), "x");

    for (const auto& each : cases)
        EXPECT_EQ (makeWinFolderWatch (each.folders, each.withCallback ? recorder() : nullptr), nullptr) << each.what;

    EXPECT_NE (makeWinFolderWatch ({"//server/projects", local}, recorder()), nullptr)
        << "a network path beside a local folder leaves the local one watched";
}

TEST (FolderWatchNetwork, NetworkPathsAreRecognised)
{
    struct Case
    {
        const char* path;
        bool network;
    };

    const Case cases[] = {
        {"\\\\server\\share\\Projects", true},
        {"//server/share/Projects", true},
        {"/tmp", false},
        {"/", false},
        {"/proc", false},
    };

    for (const auto& each : cases)
        EXPECT_EQ (quorlin::tolven::platform::isNetworkFolder (each.path), each.network) << each.path;
}

// The ways a DAW writes a project: in place, through a temporary file renamed over it, or by
// touching its time only. Each is one change of the project file.
enum class SaveKind
{
    inPlace,
    renamedOver,
    timeOnly
};

class FolderWatchSave : public FolderWatchTest, public ::testing::WithParamInterface<SaveKind>
{
protected:
    static void save (const juce::File& song, SaveKind kind)
    {
        switch (kind)
        {
        case SaveKind::inPlace:
        {
            juce::FileOutputStream out (song);
            out.setPosition (0);
            out.truncate();
            for (int part = 0; part < 5; ++part)
            {
                out.writeText ("part of the song ", false, false, nullptr);
                out.flush();
            }
            break;
        }
        case SaveKind::renamedOver:
        {
            const auto temporary = song.getSiblingFile (song.getFileName() + ".tmp");
            write (temporary, "new");
            ASSERT_TRUE (temporary.moveFileTo (song));
            break;
        }
        case SaveKind::timeOnly:
            ASSERT_TRUE (song.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
            break;
        }
    }
};

TEST_P (FolderWatchSave, FileSavedInSubfolderIsReportedOnceUnderTheWatchedFolder)
{
    const auto root = folder ("projects");
    const auto deeper = folder ("projects/Song Project/Backup");
    const auto song = deeper.getChildFile ("Song.als");
    write (song, "old");

    auto watch = makeWinFolderWatch ({root.getFullPathName()}, recorder());
    ASSERT_NE (watch, nullptr);
    waitUntilWatching (deeper);

    // A save is one round only when its records come close together; a busy machine can hold
    // the writer up between two of them, and then the save is saved again.
    bool saveWasQuick = false;

    for (int attempt = 0; attempt < 5 && !saveWasQuick; ++attempt)
    {
        reported.clear();
        const auto start = std::chrono::steady_clock::now();
        save (song, GetParam());
        saveWasQuick = std::chrono::steady_clock::now() - start < std::chrono::milliseconds (20);
        ASSERT_TRUE (waitFor (song));
    }

    if (!saveWasQuick)
        GTEST_SKIP() << "the machine never let a save finish within one round";

    EXPECT_EQ (timesReported (song), 1);
    EXPECT_EQ (song.getFullPathName(), root.getFullPathName() + "/Song Project/Backup/Song.als");
}

INSTANTIATE_TEST_SUITE_P (SaveKinds, FolderWatchSave,
                          ::testing::Values (SaveKind::inPlace, SaveKind::renamedOver, SaveKind::timeOnly));

TEST_F (FolderWatchTest, SubfolderMadeAfterTheStartIsWatched)
{
    const auto root = folder ("projects");
    auto watch = makeWinFolderWatch ({root.getFullPathName()}, recorder());
    ASSERT_NE (watch, nullptr);
    waitUntilWatching (root);

    const auto late = root.getChildFile ("New Song/Samples");
    ASSERT_TRUE (late.createDirectory());
    const auto first = late.getChildFile ("take 1.wav");
    write (first, "a");
    ASSERT_TRUE (waitFor (first));
    EXPECT_GE (timesReported (root.getChildFile ("New Song")), 1);

    // Later changes come from the new folder's own watch.
    reported.clear();
    const auto second = late.getChildFile ("take 2.wav");
    write (second, "b");
    ASSERT_TRUE (waitFor (second));
    EXPECT_EQ (timesReported (second), 1);
    EXPECT_EQ (timesReported (first), 0);
}

TEST_F (FolderWatchTest, ASaveDeepInABigTreeRightAfterTheStartIsReportedOnce)
{
    // So many folders that the watch's thread is still taking them up when the save comes.
    const auto root = folder ("projects");
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE (root.getChildFile ("Song " + juce::String (i) + "/Samples").createDirectory());
    const auto deep = folder ("projects/Song 700/Samples/Recorded");
    const auto untouched = root.getChildFile ("Song 1/Samples");
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (untouched.setLastModificationTime (anHourAgo));
    ASSERT_TRUE (untouched.getParentDirectory().setLastModificationTime (anHourAgo));

    auto watch = makeWinFolderWatch ({root.getFullPathName()}, recorder());
    ASSERT_NE (watch, nullptr);
    const auto take = deep.getChildFile ("take 1.wav");
    write (take, "a");

    ASSERT_TRUE (waitFor (take));
    test::runMessageLoopFor (500);
    EXPECT_EQ (timesReported (take), 1);

    // What stood unchanged before the start is not reported.
    EXPECT_EQ (timesReported (untouched), 0);
    EXPECT_EQ (timesReported (untouched.getParentDirectory()), 0);
}

TEST_F (FolderWatchTest, FoldersPastTheLimitAreLeftOut)
{
    juce::StringArray paths{home.home().getChildFile ("not there").getFullPathName()};
    juce::Array<juce::File> folders;

    for (int i = 0; i < 70; ++i)
    {
        folders.add (folder ("f" + juce::String (i)));
        paths.add (folders.getLast().getFullPathName());
    }

    auto watch = makeWinFolderWatch (paths, recorder());
    ASSERT_NE (watch, nullptr);

    const auto last = platform::maximumWatchedFolders - 1;
    const juce::File inside[] = {folders[0].getChildFile ("a.txt"), folders[last].getChildFile ("b.txt"),
                                 folders[last + 1].getChildFile ("c.txt"), folders[69].getChildFile ("d.txt")};

    for (const auto& file : inside)
        write (file, "x");

    ASSERT_TRUE (waitFor (inside[1]));
    EXPECT_EQ (timesReported (inside[0]), 1) << "the missing folder does not count";
    EXPECT_EQ (timesReported (inside[1]), 1) << "the last folder within the limit";
    EXPECT_EQ (timesReported (inside[2]), 0) << "the first folder past the limit";
    EXPECT_EQ (timesReported (inside[3]), 0);
}

TEST_F (FolderWatchTest, DeletedFolderStaysQuietWhileTheOthersGoOn)
{
    const auto gone = folder ("gone");
    const auto kept = folder ("kept");
    auto watch = makeWinFolderWatch ({gone.getFullPathName(), kept.getFullPathName()}, recorder());
    ASSERT_NE (watch, nullptr);

    ASSERT_TRUE (gone.deleteRecursively());
    test::runMessageLoopFor (200);
    EXPECT_TRUE (reported.isEmpty()) << "removing the watched folder itself is no file change";

    // A new folder of the same name is another folder: the broken watch does not come back.
    ASSERT_TRUE (gone.createDirectory());
    write (gone.getChildFile ("again.txt"), "x");
    const auto other = kept.getChildFile ("still.txt");
    write (other, "x");

    ASSERT_TRUE (waitFor (other));
    EXPECT_EQ (timesReported (other), 1);

    for (const auto& file : reported)
        EXPECT_FALSE (file.isAChildOf (gone)) << file.getFullPathName();
}

class FolderWatchInFlight : public FolderWatchTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (FolderWatchInFlight, ChangePostedBeforeTheWatchWentCallsNothing)
{
    const bool destroyFirst = GetParam();
    const auto root = folder ("projects");
    auto watch = makeWinFolderWatch ({root.getFullPathName()}, recorder());
    ASSERT_NE (watch, nullptr);
    waitUntilWatching (root);

    const auto song = root.getChildFile ("Song.flp");
    write (song, "x");
    // No message loop runs meanwhile: the watch's report waits in the message queue.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));

    if (destroyFirst)
        watch.reset();

    // Without the destruction the same report arrives, so the one destroyed was in flight.
    if (destroyFirst)
        test::runMessageLoopFor (300);
    else
        EXPECT_TRUE (waitFor (song));

    EXPECT_EQ (timesReported (song), destroyFirst ? 0 : 1);
    if (destroyFirst)
    {
        EXPECT_TRUE (reported.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P (DestroyedOrKept, FolderWatchInFlight, ::testing::Bool());

TEST_F (FolderWatchTest, CallbackThatDropsTheWatchEndsTheRound)
{
    const auto root = folder ("projects");
    std::unique_ptr<platform::FolderWatch> watch;
    int calls = 0;
    watch = makeWinFolderWatch ({root.getFullPathName()},
                                [&] (const juce::File&)
                                {
                                    ++calls;
                                    watch.reset();
                                });
    ASSERT_NE (watch, nullptr);

    for (auto* name : {"one.txt", "two.txt", "three.txt"})
        write (root.getChildFile (name), "x");

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return calls > 0; }));
    test::runMessageLoopFor (200);
    EXPECT_EQ (calls, 1);
}

namespace
{
/** A watch in a child process of its own, whose reports are the lines it prints: stopped, it
    reads nothing while the system's queue of changes fills. */
class WatchInAChild
{
public:
    explicit WatchInAChild (const juce::File& folder)
        : child (test::ChildProgram::builtProgram ("halverin_folder_watch_child"), {folder.getFullPathName()}, {})
    {
    }

    bool start()
    {
        return child.start() && test::waitUntil ([this] { return lines().contains ("watching"); }, 10000);
    }

    juce::StringArray lines()
    {
        juce::StringArray all;
        all.addLines (child.output());
        return all;
    }

    /** Writes the file again and again until the child reports it; false when it never does. */
    bool reportsWritesTo (const juce::File& file)
    {
        for (int attempt = 0; attempt < 25; ++attempt)
        {
            if (!file.replaceWithText ("write " + juce::String (attempt)))
                return false;

            if (test::waitUntil ([&] { return lines().contains (file.getFullPathName()); }, 200))
                return true;
        }

        return false;
    }

    bool stop() { return signal (SIGSTOP, 'T'); }
    bool carryOn() { return signal (SIGCONT, 'S'); }

private:
    test::ChildProgram child;

    bool signal (int number, char state)
    {
        if (::kill (child.processId(), number) != 0)
            return false;

        // Stopped, or running (asleep in its wait) again.
        const auto statFile = juce::File ("/proc/" + juce::String ((int)child.processId()) + "/stat");
        return test::waitUntil (
            [&]
            {
                const auto stat = statFile.loadFileAsString();
                const int close = stat.lastIndexOfChar (')');
                const auto now = close >= 0 ? stat[close + 2] : 0;
                return state == 'T' ? now == 'T' : (now == 'S' || now == 'R');
            },
            5000);
    }
};

int queuedChangesLimit()
{
    const auto text = juce::File ("/proc/sys/fs/inotify/max_queued_events").loadFileAsString().trim();
    return text.containsOnly ("0123456789") && text.isNotEmpty() ? text.getIntValue() : 16384;
}
} // namespace

// More changes than the system's queue holds are lost, and the round with them; so is the news
// of folders made, renamed or taken out of the tree meanwhile. The watch goes on over the tree as
// it is afterwards.
TEST (FolderWatchOverflow, AfterChangesWereLostTheTreeIsWatchedAsItIsNow)
{
    test::TemporaryHome home;
    const auto root = home.home().getChildFile ("watched");
    const auto oldName = root.getChildFile ("Old Name");
    const auto leaving = root.getChildFile ("Leaving");
    const auto outside = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (oldName.createDirectory() && leaving.createDirectory() && outside.createDirectory());

    const juce::File busy[] = {root.getChildFile ("a.txt"), root.getChildFile ("b.txt")};
    for (auto& file : busy)
        write (file, "x");

    WatchInAChild watch (root);
    ASSERT_TRUE (watch.start());
    ASSERT_TRUE (watch.reportsWritesTo (oldName.getChildFile ("probe.txt")));
    ASSERT_TRUE (watch.reportsWritesTo (leaving.getChildFile ("probe.txt")));

    ASSERT_TRUE (watch.stop());

    // Two files by turns: the system merges a change only with the same one right before it.
    const int changes = queuedChangesLimit() + 100;
    for (int i = 0; i < changes; ++i)
        ASSERT_EQ (::utimensat (AT_FDCWD, busy[i % 2].getFullPathName().toRawUTF8(), nullptr, 0), 0);

    const auto fresh = root.getChildFile ("Fresh");
    const auto newName = root.getChildFile ("New Name");
    const auto left = outside.getChildFile ("Leaving");
    ASSERT_TRUE (fresh.createDirectory());
    ASSERT_TRUE (oldName.moveFileTo (newName));
    ASSERT_TRUE (leaving.moveFileTo (left));

    ASSERT_TRUE (watch.carryOn());

    EXPECT_TRUE (watch.reportsWritesTo (fresh.getChildFile ("after.txt"))) << "a folder made meanwhile";
    EXPECT_TRUE (watch.reportsWritesTo (newName.getChildFile ("after.txt"))) << "a folder renamed meanwhile";

    // A folder that left the tree: its changes are no longer told, under its old name or any.
    write (left.getChildFile ("gone.txt"), "x");
    EXPECT_TRUE (watch.reportsWritesTo (root.getChildFile ("last.txt")));

    for (const auto& line : watch.lines())
    {
        EXPECT_FALSE (line.contains ("gone.txt")) << line;
        EXPECT_FALSE (line.contains ("Old Name/after.txt")) << line;
    }
}
