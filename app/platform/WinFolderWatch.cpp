#include "app/platform/WinFolderWatch.h"
#include "app/base/Utf8Text.h"
#include "app/base/platform/CrashSignals.h"
#include "app/platform/PathQueries.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::platform
{
namespace
{
    // What the Windows build asks to hear of: names of files and folders (made, removed,
    // renamed), sizes and write times. Attribute changes carry the write time here.
    constexpr uint32_t changeMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    constexpr uint32_t selfMask = IN_DELETE_SELF | IN_MOVE_SELF;
    constexpr uint32_t rootMask = changeMask | selfMask | IN_ONLYDIR | IN_EXCL_UNLINK;
    // Symbolic links inside a tree are not followed, so a link back up can't loop.
    constexpr uint32_t subfolderMask = rootMask | IN_DONT_FOLLOW;

    // Changes that come close together are one round: a save is several records, and the
    // callback hears each file of a round once.
    constexpr int quietMsEndingRound = 30;
    constexpr double longestRoundMs = 500.0;
    constexpr size_t bufferBytes = 65536;
    // File times lag the clock by up to a scheduler tick; a change this close before the start
    // counts as one after it.
    constexpr int startSlackMs = 100;

    using ChangeCallback = std::function<void (const juce::File&)>;

    /** The inotify watch of a set of folders: one inotify watch per folder of each tree,
        subfolders added as they appear, one thread that waits on the inotify descriptor and
        a stop descriptor. Owned by the caller of makeWinFolderWatch; constructed and
        destroyed on the message thread, its folder table belongs to its thread once that
        runs. */
    class WinFolderWatch final : public FolderWatch
    {
    public:
        WinFolderWatch (int inotify, int stop, ChangeCallback callback)
            : inotifyFd (inotify), stopFd (stop), madeAt (juce::Time::getCurrentTime()),
              alive (std::make_shared<std::atomic<bool>> (true)),
              onChange (std::make_shared<const ChangeCallback> (std::move (callback)))
        {
        }

        ~WinFolderWatch() override
        {
            // Calls already posted find the flag down and call nothing.
            alive->exchange (false, std::memory_order_relaxed);
            stopping.store (true, std::memory_order_relaxed);

            if (thread.joinable())
            {
                const uint64_t one = 1;
                [[maybe_unused]] const auto written = ::write (stopFd, &one, sizeof (one));
                thread.join();
            }

            ::close (inotifyFd);
            ::close (stopFd);
        }

        /** Adds one folder of the caller's list as the root of a tree; false when it can't be
            watched. Before the thread starts only. */
        bool addRoot (const juce::File& folder)
        {
            const int wd = ::inotify_add_watch (inotifyFd, folder.getFullPathName().toRawUTF8(), rootMask);

            // The same folder twice in the list is one inotify watch; it counts once.
            if (wd < 0 || folders.count (wd) != 0)
                return false;

            const auto root = roots.size();
            roots.push_back (folder);
            folders[wd] = {folder, root};
            return true;
        }

        size_t rootCount() const { return roots.size(); }

        void start()
        {
            thread = std::thread ([this] { run(); });
        }

    private:
        struct Folder
        {
            juce::File folder;
            size_t root = 0;
        };

        const int inotifyFd;
        const int stopFd;
        const juce::Time madeAt;
        std::vector<juce::File> roots;
        std::map<int, Folder> folders;
        std::atomic<bool> stopping{false};
        bool limitLogged = false;
        std::thread thread;
        const std::shared_ptr<std::atomic<bool>> alive;
        const std::shared_ptr<const ChangeCallback> onChange;

        struct Round
        {
            std::vector<juce::File> files;
            std::set<juce::String> seen;

            void add (const juce::File& file)
            {
                if (seen.insert (file.getFullPathName()).second)
                    files.push_back (file);
            }
        };

        void run()
        {
            ::pthread_setname_np (::pthread_self(), "TOLVEN folders");
            quorlin::platform::keepCrashStackOnThisThread();

            // The subtrees are walked here rather than in the constructor, so a large tree
            // never holds up the message thread. A folder's watch stands before its contents are
            // listed, so what changed there since the start was either heard or is listed now:
            // the first round takes both, once each.
            Round round;

            for (const auto& [wd, folder] : std::map<int, Folder> (folders))
                addSubfolders (folder.folder, folder.root, &round, true);

            std::vector<char> buffer (bufferBytes);

            while (!stopping.load (std::memory_order_relaxed))
            {
                if (round.files.empty() && waitForChanges (-1) != Wait::changes)
                    return;

                const auto roundStart = juce::Time::getMillisecondCounterHiRes();

                for (;;)
                {
                    readChanges (buffer, round);

                    if (juce::Time::getMillisecondCounterHiRes() - roundStart > longestRoundMs)
                        break;

                    const auto wait = waitForChanges (quietMsEndingRound);

                    if (wait == Wait::stop)
                        return;

                    if (wait == Wait::quiet)
                        break;
                }

                post (std::move (round.files));
                round = {};
            }
        }

        enum class Wait
        {
            changes,
            quiet,
            stop
        };

        Wait waitForChanges (int timeoutMs)
        {
            pollfd fds[2] = {{stopFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};

            for (;;)
            {
                const int ready = ::poll (fds, 2, timeoutMs);

                if (ready < 0 && errno == EINTR)
                    continue;

                if (ready < 0 || (fds[0].revents & POLLIN) != 0 || stopping.load (std::memory_order_relaxed))
                    return Wait::stop;

                if (ready == 0)
                    return Wait::quiet;

                if ((fds[1].revents & POLLIN) != 0)
                    return Wait::changes;

                // The descriptor broke: nothing more will come.
                return Wait::stop;
            }
        }

        void readChanges (std::vector<char>& buffer, Round& round)
        {
            const auto got = ::read (inotifyFd, buffer.data(), buffer.size());

            if (got <= 0)
                return;

            bool overflowed = false;

            for (ssize_t offset = 0; offset + (ssize_t)sizeof (inotify_event) <= got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer.data() + offset);
                const auto recordSize = (ssize_t)(sizeof (inotify_event) + event->len);

                if (offset + recordSize > got)
                    break;

                overflowed = handle (*event, round) || overflowed;
                offset += recordSize;
            }

            if (overflowed)
                retakeTrees();
        }

        /** Handles one record; true when it says changes were lost. */
        bool handle (const inotify_event& event, Round& round)
        {
            if ((event.mask & IN_Q_OVERFLOW) != 0)
            {
                // Lost changes are not guessed at: the round goes without a report.
                round = {};
                return true;
            }

            const auto found = folders.find (event.wd);

            if (found == folders.end())
                return false;

            if ((event.mask & IN_IGNORED) != 0)
            {
                folders.erase (found);
                return false;
            }

            const auto [folder, root] = found->second;

            // A tree whose top folder went (deleted, moved, its drive unmounted) goes quiet;
            // the other trees go on.
            if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0)
            {
                if (folder == roots[root])
                    forgetTree (root, folder);

                return false;
            }

            if (event.len == 0 || event.name[0] == 0)
                return false;

            const auto changed = folder.getChildFile (quorlin::tolven::textOfUtf8Bytes (event.name));
            round.add (changed);

            if ((event.mask & IN_ISDIR) == 0)
                return false;

            if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
            {
                // What was put into the folder before its watch stood counts as changed too.
                if (addFolder (changed, root, subfolderMask) >= 0)
                    addSubfolders (changed, root, &round, false);
            }
            else if ((event.mask & IN_MOVED_FROM) != 0)
            {
                forgetTree (root, changed);
            }

            return false;
        }

        /** Watches the folder; its watch, or -1 when it can't be watched. A folder watched
            already keeps its watch, under the name it has now. */
        int addFolder (const juce::File& folder, size_t root, uint32_t mask)
        {
            const int wd = ::inotify_add_watch (inotifyFd, folder.getFullPathName().toRawUTF8(), mask);

            if (wd < 0)
            {
                if (errno == ENOSPC && !limitLogged)
                {
                    limitLogged = true;
                    juce::Logger::writeToLog ("TOLVEN: folder watch: the system's limit of watched folders is reached; "
                                              "changes below " +
                                              folder.getFullPathName() + " and in further new folders go unseen");
                }

                return -1;
            }

            const auto [entry, added] = folders.try_emplace (wd, Folder{folder, root});

            // A folder renamed while its move went unheard: its changes are named where it is now.
            // The top of a tree keeps its name, also where it lies in another tree of the list.
            if (!added && entry->second.folder != folder && entry->second.folder != roots[entry->second.root])
                entry->second = {folder, root};

            return wd;
        }

        /** After changes were lost (the system's queue ran over), the trees are walked again, as
            the folders made, moved or removed meanwhile went unheard: a new folder gets its watch,
            a moved one its name, and one that left a tree its watch taken away. Nothing is
            reported for the lost round. */
        void retakeTrees()
        {
            std::set<int> found;

            for (size_t root = 0; root < roots.size(); ++root)
            {
                const auto top = std::find_if (
                    folders.begin(), folders.end(),
                    [&] (const auto& each) { return each.second.root == root && each.second.folder == roots[root]; });

                // A tree whose top went is quiet for good.
                if (top == folders.end())
                    continue;

                // Its top moved or went meanwhile (another folder may stand at its place now).
                const int again = ::inotify_add_watch (inotifyFd, roots[root].getFullPathName().toRawUTF8(), rootMask);

                if (again != top->first)
                {
                    if (again >= 0 && folders.count (again) == 0)
                        ::inotify_rm_watch (inotifyFd, again);

                    forgetTree (root, roots[root]);
                    continue;
                }

                found.insert (top->first);
                addSubfolders (roots[root], root, nullptr, false, &found);

                if (stopping.load (std::memory_order_relaxed))
                    return;
            }

            for (auto it = folders.begin(); it != folders.end();)
            {
                if (found.count (it->first) == 0)
                {
                    ::inotify_rm_watch (inotifyFd, it->first);
                    it = folders.erase (it);
                }
                else
                {
                    ++it;
                }
            }
        }

        /** Watches every folder below the given one and notes in the round what it finds there,
            or with onlyChangedSinceStart what changed since the watch was made. The watches of
            the folders walked go into found when it is given. */
        void addSubfolders (const juce::File& top, size_t root, Round* round, bool onlyChangedSinceStart,
                            std::set<int>* found = nullptr)
        {
            const auto since = madeAt.toMilliseconds() - startSlackMs;

            std::vector<juce::File> pending{top};

            while (!pending.empty() && !stopping.load (std::memory_order_relaxed))
            {
                const auto folder = pending.back();
                pending.pop_back();

                for (const auto& entry :
                     juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                {
                    const auto file = entry.getFile();

                    if (round != nullptr && (!onlyChangedSinceStart || changedSince (file, since)))
                        round->add (file);

                    if (!entry.isDirectory() || file.isSymbolicLink())
                        continue;

                    if (const int wd = addFolder (file, root, subfolderMask); wd >= 0)
                    {
                        if (found != nullptr)
                            found->insert (wd);

                        pending.push_back (file);
                    }
                }
            }
        }

        /** Whether the file or folder changed since then; its time to the millisecond (the
            directory entry's time is whole seconds here). */
        static bool changedSince (const juce::File& file, juce::int64 sinceMs)
        {
            struct stat info
            {
            };

            if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
                return false;

            const auto changedMs = (juce::int64)info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
            // A time far ahead is a clock's or an archive's, not a change just made.
            return changedMs >= sinceMs && changedMs <= juce::Time::currentTimeMillis() + startSlackMs;
        }

        void forgetTree (size_t root, const juce::File& top)
        {
            for (auto it = folders.begin(); it != folders.end();)
            {
                const auto& folder = it->second;

                if (folder.root == root && (folder.folder == top || folder.folder.isAChildOf (top)))
                {
                    ::inotify_rm_watch (inotifyFd, it->first);
                    it = folders.erase (it);
                }
                else
                {
                    ++it;
                }
            }
        }

        void post (std::vector<juce::File> files)
        {
            if (files.empty())
                return;

            juce::MessageManager::callAsync (
                [alive = alive, onChange = onChange, files = std::move (files)]
                {
                    for (const auto& file : files)
                    {
                        // The callback may drop the watch; the rest of the round is then dropped too.
                        if (!alive->load (std::memory_order_relaxed))
                            return;

                        (*onChange) (file);
                    }
                });
        }

        JUCE_DECLARE_NON_COPYABLE (WinFolderWatch)
    };
} // namespace

bool isNetworkFolder (const juce::String& path)
{
    return quorlin::platform::isNetworkPath (path);
}

std::unique_ptr<FolderWatch> makeWinFolderWatch (const juce::StringArray& paths, ChangeCallback onChange)
{
    if (!onChange)
        return {};

    const int inotifyFd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

    if (inotifyFd < 0)
        return {};

    const int stopFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

    if (stopFd < 0)
    {
        ::close (inotifyFd);
        return {};
    }

    auto watch = std::make_unique<WinFolderWatch> (inotifyFd, stopFd, std::move (onChange));

    for (const auto& path : paths)
    {
        if (watch->rootCount() >= (size_t)maximumWatchedFolders)
            break;

        if (path.isEmpty() || isNetworkFolder (path) || !juce::File::isAbsolutePath (path))
            continue;

        const juce::File folder (path);

        if (folder.isDirectory())
            watch->addRoot (folder);
    }

    if (watch->rootCount() == 0)
        return {};

    try
    {
        watch->start();
    }
    catch (const std::system_error& error)
    {
        juce::Logger::writeToLog (juce::String ("TOLVEN: folder watch: its thread could not start (") + error.what() +
                                  ")");
        return {};
    }

    return watch;
}

} // namespace quorlin::tolven::platform
