/*
 * Finds the newest saved project of one DAW on a worker thread and paces such looks with a timer.
 * Events and timer ticks update Pace, which says when the next look is due; lookSoon starts it,
 * runLook does the disk work and posts back, and takeResult stores the answer and tells the owner.
 * Only the look in `current` counts, and a request during a running look waits in `pending`. The
 * worker shares a mutex and a lifetime token with the watch, so it can outlive it. The free
 * functions below scan folders, read recent lists and word the results.
 */
#include "follow/ProjectWatch.h"

#include "app/base/FilesOnce.h"
#include "app/base/XmlParser.h"
#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/ThreadDescription.h"
#include "app/platform/DrivePathMap.h"
#include "app/platform/KnownFolders.h"
#include "app/platform/PathQueries.h"
#include "follow/ProjectLooks.h"
#include "follow/ProjectPicks.h"
#include "readers/ByteText.h"

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    // In bytes, 16 MiB; a larger list file is not read.
    constexpr juce::int64 recentListLimit = 16777216;
    // Counts what lies directly in one folder, skipped entries included; each subfolder has a
    // count of its own.
    constexpr int entriesPerFolder = 4000;
    constexpr int scanDepth = 2;
    constexpr juce::int64 soonAfterChangeMs = 1000;
    constexpr juce::int64 oftenPaceMs = 2000;
    constexpr juce::int64 oftenForMs = 60000;
    // Compared with ">", so in whole milliseconds two asks lie at least 5000 ms apart.
    constexpr juce::int64 openedSinceGapMs = 4999;
    constexpr int lookingTickMs = 250;
    constexpr int lowPriorityNice = 10;

    juce::File home()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    juce::File documents()
    {
        return quorlin::platform::knownFolder (quorlin::platform::KnownFolder::documents);
    }

    // Both sides must be lowercase already; nothing is converted here.
    bool endsWithAny (const juce::String& lowerName, std::initializer_list<const char*> endings)
    {
        for (const auto* ending : endings)
            if (lowerName.endsWith (ending))
                return true;

        return false;
    }

    bool isSkippedFolder (const juce::File& folder, ProjectKind kind)
    {
        const auto name = folder.getFileName();
        const auto lower = name.toLowerCase();

        if (name == "History" || name.startsWith ("."))
            return true;

        // Only the "Music" folder directly inside the system's music folder is left out; one
        // elsewhere is scanned.
        if (name == "Music" &&
            folder.getParentDirectory() == juce::File::getSpecialLocation (juce::File::userMusicDirectory))
            return true;

        if (const auto* look = projectLookOf (kind);
            look != nullptr && look->isBackupFolder != nullptr && look->isBackupFolder (name))
            return true;

        // These endings mark folders that act as one document or program. A Logic scan takes its
        // ".logicx" packages before this test is reached; for other kinds they are not entered.
        return endsWithAny (lower, {".app", ".vst3", ".vst", ".component", ".bundle", ".logicx", ".band",
                                    ".photoslibrary", ".musiclibrary", ".tvlibrary", ".imovielibrary", ".theater"});
    }

    // One scan of the folders: the newest candidate, and every candidate when asked.
    struct Scan
    {
        ProjectKind kind;
        juce::String pattern;
        // Borrowed, as is the vector below: both must outlive the scan. A null pointer or an empty
        // function means that the scan is not stopped from outside.
        const ProjectWatch::StopTest* stop = nullptr;
        std::vector<ProjectWatch::LookResult>* every = nullptr;
        ProjectWatch::LookResult newest;

        bool stopped() const { return stop != nullptr && *stop && (*stop)(); }

        void take (const juce::File& file, juce::Time modified)
        {
            if (every != nullptr)
                every->push_back ({file, modified, false, {}});

            // Strictly later, so of two files with the same time the one found first stays.
            if (newest.file == juce::File() || modified > newest.modified)
                newest = {file, modified, false, {}};
        }

        void folder (const juce::File& dir, int depth)
        {
            int entries = 0;

            for (const auto& entry :
                 juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
            {
                // Reaching the limit ends this folder alone, while a stop ends the whole scan,
                // since each level asks again. Entries come in the file system's order, so which
                // ones lie past the limit is not fixed.
                if (++entries > entriesPerFolder || stopped())
                    return;

                const auto file = entry.getFile();
                const auto name = file.getFileName();
                const bool isFolder = entry.isDirectory();

                // A Logic project is a folder, so it is taken whole, with the time that
                // projectModificationTime gives for it, and is not searched inside.
                if (isFolder && kind == ProjectKind::LogicPackage && name.matchesWildcard (pattern, true))
                {
                    take (file, projectModificationTime (file));
                    continue;
                }

                if (!isFolder)
                {
                    // Names with a leading dot are left out, such as the "._" companions macOS
                    // writes on some drives.
                    if (isProjectFileName (name, kind) && !name.startsWith ("."))
                        take (file, file.getLastModificationTime());
                    continue;
                }

                // Starting with depth 2, files in dir, dir/a and dir/a/b are seen, but dir/a/b/c
                // is not entered.
                if (depth > 0 && !isSkippedFolder (file, kind))
                    folder (file, depth - 1);
            }
        }

        void run (const juce::Array<juce::File>& folders)
        {
            if (pattern.isEmpty())
                return;

            for (const auto& dir : folders)
                if (!stopped() && dir.isDirectory())
                    folder (dir, scanDepth);
        }
    };

    // Looks at the element itself first, then depth first in document order, so the earliest match
    // in the text is returned.
    const juce::XmlElement* firstNamed (const juce::XmlElement& element, const char* tag, const char* name)
    {
        if (hasExactTag (element, tag) && element.getStringAttribute ("name") == name)
            return &element;

        for (const auto* child : element.getChildIterator())
            if (const auto* found = firstNamed (*child, tag, name))
                return found;

        return nullptr;
    }

    void urlsOf (const juce::XmlElement& element, juce::StringArray& paths)
    {
        // Leaves out the whole section with all below it, so pinned entries do not mix with the
        // recent ones. The document order of the rest is kept, because findProject takes the first
        // usable path as its candidate.
        if (hasExactTag (element, "Section") && element.getStringAttribute ("path").endsWithIgnoreCase (".pinned"))
            return;

        if (element.hasAttribute ("url"))
            if (const auto path = pathOfFileUrl (element.getStringAttribute ("url")); path.isNotEmpty())
                paths.add (path);

        for (const auto* child : element.getChildIterator())
            urlsOf (*child, paths);
    }

    int hexValue (juce::juce_wchar c)
    {
        if (c >= '0' && c <= '9')
            return (int)(c - '0');
        if (c >= 'a' && c <= 'f')
            return (int)(c - 'a') + 10;
        if (c >= 'A' && c <= 'F')
            return (int)(c - 'A') + 10;
        return -1;
    }

    // A url's text past "file://", its "%hh" turned into bytes and read as UTF-8.
    juce::String percentDecoded (const juce::String& text)
    {
        // Bytes are gathered before any decoding because one character can span several escapes:
        // "%C3%A9" is two bytes and a single letter.
        juce::MemoryOutputStream bytes;
        const auto utf8 = text.toRawUTF8();
        const auto size = std::strlen (utf8);

        for (size_t i = 0; i < size; ++i)
        {
            // Both digits must lie inside the text. A "%" without two hex digits after it is
            // copied as it stands, so "50%" stays "50%".
            const int high = i + 2 < size ? hexValue ((unsigned char)utf8[i + 1]) : -1;
            const int low = i + 2 < size ? hexValue ((unsigned char)utf8[i + 2]) : -1;

            if (utf8[i] == '%' && high >= 0 && low >= 0)
            {
                bytes.writeByte ((char)(high * 16 + low));
                i += 2;
                continue;
            }

            bytes.writeByte (utf8[i]);
        }

        return textOfUtf8Bytes (bytes.getData(), bytes.getDataSize());
    }

    // A recent entry's path as a file of this system. A network path can't be looked at from
    // here and is never read as the local path it resembles.
    juce::File fileOfRecentPath (const juce::String& path)
    {
        if (path.startsWith ("//") || path.startsWith ("\\\\"))
            return {};

        return quorlin::platform::fileOfWindowsPath (path);
    }

    void addOnce (FilesOnce& files, const juce::File& file)
    {
        if (file != juce::File())
            files.add (file);
    }

    using Deliver = std::function<void (ProjectWatch::LookResult)>;

    // Declared ahead because lookSoon starts it. All is passed by value, since the thread may
    // still run after the watch is destroyed.
    void runLook (std::shared_ptr<ProjectWatch::Look> look, Deliver deliver, LifetimeToken::Watch alive,
                  std::shared_ptr<std::mutex> lock, juce::Array<juce::File> folders,
                  std::function<juce::Array<juce::File>()> recentLists,
                  std::function<juce::Array<juce::File> (juce::Time, ProjectWatch::StopTest)> openedSince,
                  ProjectKind kind);
} // namespace

//==============================================================================
juce::int64 ProjectWatch::Pace::nextLookTime (juce::int64 now) const
{
    // -1 means that no look is due: the watch is inactive, or a look is still out.
    if (!active || looking)
        return -1;

    auto t = soonAt >= 0 && soonAt < nextDue ? soonAt : nextDue;

    // For the first 60 seconds of looking often the pace is 2 seconds. With oftenSince 10000,
    // lastLook 9000 and nextDue 40000 the look is due at 11000.
    if (often && oftenSince >= 0 && now - oftenSince <= oftenForMs)
        t = juce::jmin (t, juce::jmax (oftenSince, lastLook + oftenPaceMs));

    // The smallest gap has the last word, even over a change that asks for a look soon.
    return juce::jmax (t, lastLook + minGap);
}

// Coming back to active makes a look due at once; a call while already active leaves nextDue
// alone, or repeated calls would keep bringing it forward. Going inactive also forgets a look
// asked for by a file change.
void ProjectWatch::Pace::bringActive (bool connected, juce::int64 now)
{
    if (connected)
    {
        if (!active)
            nextDue = now;
        active = true;
        return;
    }

    active = false;
    soonAt = -1;
}

//==============================================================================
ProjectWatch::ProjectWatch (Setup s) : setup (std::move (s))
{
    // A wait of 30000 gives a smallest gap of 1000, a wait of 200 one of 200. With 0 or less
    // scheduleTick starts no timer, so looks come only from direct calls.
    if (setup.lookWait > 0)
    {
        thePace->interval = juce::jmax (1, setup.lookWait);
        thePace->minGap = juce::jmin<juce::int64> (thePace->interval, 1000);
    }
}

ProjectWatch::~ProjectWatch()
{
    {
        // No recentLists call begins after this, and a result still on its way is dropped.
        const std::lock_guard<std::mutex> hold (*lock);
        // Waits for a recentLists call in progress, because the worker holds the same lock during
        // it.
        alive.end();
    }

    started = false;
    pending = false;
    stopTimer();

    // The flag carries no data with it, so relaxed order is enough. The worker keeps its own
    // reference to the look, so dropping this one frees nothing it still uses.
    if (current != nullptr)
        current->stop.store (true, std::memory_order_relaxed);

    current.reset();
    thePace.reset();
}

// A second call does nothing. `started` has to be set before scheduleTick, which returns without
// it; the first look is made even when the DAW is not connected.
void ProjectWatch::start()
{
    if (setup.kind == ProjectKind::None || started)
        return;

    started = true;
    bringActive();
    lookSoon();
    scheduleTick();
}

void ProjectWatch::stop()
{
    started = false;
    pending = false;
    stopTimer();
    // The answer of the abandoned look will be dropped, so nothing else would clear this flag, and
    // nextLookTime would keep answering -1.
    thePace->looking = false;

    if (current != nullptr)
        current->stop.store (true, std::memory_order_relaxed);

    current.reset();
}

void ProjectWatch::lookSoon()
{
    if (setup.kind == ProjectKind::None || !setup.folders)
        return;

    // The acquire pairs with the worker's release. Once done is set a new look may start even if
    // the old answer is still on its way; takeResult then drops the old one.
    if (current != nullptr && !current->done.load (std::memory_order_acquire))
    {
        pending = true;
        return;
    }

    auto& p = *thePace;
    const auto t = now();
    p.looking = true;
    p.lastLook = t;
    p.nextDue = t + p.interval;

    // This look serves a request already due. One still ahead stays: a change at 5000 asks for
    // 6000, and a look at 5500 may come too early to see the finished save.
    if (p.soonAt >= 0 && p.soonAt <= t)
        p.soonAt = -1;

    const bool askOpened = p.active && p.often && setup.openedSince && t - lastOpenedSinceAsk > openedSinceGapMs;

    if (askOpened)
        lastOpenedSinceAsk = t;

    auto look = std::make_shared<Look>();
    current = look;
    auto folders = setup.folders();

    // Runs on the message thread, and only while the watch lives (the worker checks alive there).
    Deliver deliver = [this, look] (LookResult found) { takeResult (look, std::move (found)); };

    // Starting a thread can fail for lack of resources. The look is then marked done, so that the
    // next request is not held back as pending.
    try
    {
        // Detached, so that neither stop nor the destructor waits for a slow disk.
        std::thread (runLook, look, std::move (deliver), alive.watch(), lock, std::move (folders), setup.recentLists,
                     askOpened ? setup.openedSince : decltype (setup.openedSince)(), setup.kind)
            .detach();
    }
    catch (const std::system_error&)
    {
        look->done.store (true, std::memory_order_release);
        p.looking = false;
    }
}

void ProjectWatch::fileChanged (const juce::File& changed)
{
    bringActive();

    // Each further change moves the time on, so a burst of writes asks for one look a second after
    // the last of them. Changes below an auto-save or backup folder ask for none.
    if (thePace->active && !isAutoSaveOrBackup (changed))
        thePace->soonAt = now() + soonAfterChangeMs;

    scheduleTick();
}

void ProjectWatch::setLookingOften (bool on)
{
    bringActive();

    // Only the step from off to on starts the 60 seconds; passing true again does not renew them.
    if (on && !thePace->often)
        thePace->oftenSince = now();

    thePace->often = on;
    scheduleTick();
}

void ProjectWatch::linkStateChanged()
{
    if (!started)
        return;

    bringActive();
    const auto next = thePace->nextLookTime (now());

    // Looks now instead of at the next tick; if the smallest gap still forbids it, scheduleTick
    // below sets the timer for that moment.
    if (thePace->active && !thePace->looking && next >= 0 && next <= now())
        lookSoon();

    scheduleTick();
}

void ProjectWatch::timerCallback()
{
    const bool connected = !setup.isConnected || setup.isConnected();
    // Without a connection no look is made, but the owner is still told at each tick. That call
    // may destroy the watch, hence the bare return below.
    thePace->bringActive (connected, now());

    if (connected)
    {
        const auto next = thePace->nextLookTime (now());

        if (thePace->active && !thePace->looking && next >= 0 && next <= now())
            lookSoon();
    }
    else if (!tellChange())
    {
        return;
    }

    scheduleTick();
}

void ProjectWatch::takeResult (const std::shared_ptr<Look>& look, LookResult found)
{
    // A look that was stopped or replaced since it posted is no answer any more.
    if (look != current || look->stop.load (std::memory_order_relaxed))
        return;

    result = std::move (found);
    // Cleared only after the test above, since the answer of a replaced look must not end the wait
    // for the one now running.
    thePace->looking = false;

    if (!tellChange())
        return;

    // `started` is asked again because the owner may have called stop during tellChange.
    if (pending && started)
    {
        pending = false;
        lookSoon();
    }

    scheduleTick();
}

// False means that the watch was destroyed during the call; the caller must then return without
// touching a member.
bool ProjectWatch::tellChange()
{
    // Run from a copy: the owner's answer may run plug-in code whose own loop replaces this watch.
    const auto token = alive.watch();

    if (auto call = onChange)
        call();

    return token.isAlive();
}

void ProjectWatch::scheduleTick()
{
    if (!started || setup.lookWait <= 0)
        return;

    auto wait = (juce::int64)setup.lookWait;
    const auto t = now();

    // An overdue look gives a wait of 1 ms, one far ahead no more than lookWait.
    if (const auto next = thePace->nextLookTime (t); next >= 0)
        wait = juce::jlimit<juce::int64> (1, setup.lookWait, next - t);

    // While a look is out nextLookTime gives -1 and the wait is lookWait; a shorter one, say 100,
    // is raised to 250 to avoid idle ticks.
    if (thePace->looking && wait < lookingTickMs)
        wait = lookingTickMs;

    startTimer ((int)wait);
}

void ProjectWatch::bringActive()
{
    thePace->bringActive (!setup.isConnected || setup.isConnected(), now());
}

juce::int64 ProjectWatch::now() const
{
    // A running counter in milliseconds, not the time of day: these values must not be compared
    // with file times.
    return setup.clock ? setup.clock() : (juce::int64)juce::Time::getMillisecondCounterHiRes();
}

namespace
{
    // Collects the lists under the lock, does the slow disk work without it and takes it again to
    // post. On Linux, setpriority with a thread id lowers the priority of that thread alone.
    void runLook (std::shared_ptr<ProjectWatch::Look> look, Deliver deliver, LifetimeToken::Watch alive,
                  std::shared_ptr<std::mutex> lock, juce::Array<juce::File> folders,
                  std::function<juce::Array<juce::File>()> recentLists,
                  std::function<juce::Array<juce::File> (juce::Time, ProjectWatch::StopTest)> openedSince,
                  ProjectKind kind)
    {
        quorlin::platform::describeCurrentThread (ProjectWatch::lookThreadName);
        quorlin::platform::keepCrashStackOnThisThread();
        ::setpriority (PRIO_PROCESS, (id_t)::gettid(), lowPriorityNice);

        const ProjectWatch::StopTest stopped = [look] { return look->stop.load (std::memory_order_relaxed); };
        juce::Array<juce::File> lists;

        {
            // Holding the lock keeps the destructor waiting until recentLists returns, so the call
            // can't outlast the watch; a slow one would hold up the message thread.
            const std::lock_guard<std::mutex> hold (*lock);

            if (alive.isAlive() && !stopped() && recentLists)
                lists = recentLists();
        }

        // Empty unless lookSoon decided to ask. It runs outside the lock and may still be busy
        // after the watch is gone, so it must not rely on the watch.
        if (openedSince && !stopped())
        {
            // Adds to `folders` itself, so the folders of files opened in the last minute are
            // scanned below as well.
            FilesOnce once (folders);

            for (const auto& file :
                 openedSince (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1), stopped))
                addOnce (once, watchFolderOf (file));
        }

        ProjectWatch::LookResult found;

        if (!stopped())
            found = findProject (folders, lists, kind, stopped);

        // Set for a stopped look too, and before the post, so a request made between the two
        // starts a new look instead of waiting.
        look->done.store (true, std::memory_order_release);

        // Posted under the lock the watch's destructor takes, so no look posts once the watch is
        // gone: at program end the message queue goes soon after it.
        const std::lock_guard<std::mutex> hold (*lock);

        if (stopped() || !alive.isAlive())
            return;

        // The token is asked again on the message thread, because the watch can go between the
        // post and the delivery.
        juce::MessageManager::callAsync (
            [deliver = std::move (deliver), alive, found]() mutable
            {
                if (alive.isAlive())
                    deliver (std::move (found));
            });
    }
} // namespace

//==============================================================================
juce::Array<juce::File> projectFolders (const juce::String& dawId)
{
    // The `folders` pointer is called without a null test, so each row of the table has to set it.
    const auto* look = projectLookOf (dawId);
    return look != nullptr
               ? look->folders (documents(), juce::File::getSpecialLocation (juce::File::userMusicDirectory))
               : juce::Array<juce::File>();
}

juce::Array<juce::File> recentListFiles (const juce::String& dawId, const juce::File& givenBase)
{
    const auto* look = projectLookOf (dawId);

    if (look == nullptr || look->recentLists == nullptr)
        return {};

    // An empty base stands for the system's application-data folder; the flag lets the row's
    // function search a given base more widely.
    const bool baseGiven = givenBase != juce::File();
    const auto base =
        baseGiven ? givenBase : quorlin::platform::knownFolder (quorlin::platform::KnownFolder::localApplicationData);
    return look->recentLists (base, baseGiven);
}

ProjectWatch::LookResult newestProjectFile (const juce::Array<juce::File>& folders, ProjectKind kind,
                                            const ProjectWatch::StopTest& stop)
{
    // A stopped scan returns the newest file found so far, not an empty result.
    Scan scan{kind, projectFilePattern (kind), &stop};
    scan.run (folders);
    return scan.newest;
}

std::vector<ProjectWatch::LookResult> listProjectFiles (const juce::Array<juce::File>& folders, ProjectKind kind,
                                                        int most)
{
    std::vector<ProjectWatch::LookResult> every;

    if (most <= 0)
        return every;

    Scan scan{kind, projectFilePattern (kind)};
    scan.every = &every;
    scan.run (folders);

    std::vector<ProjectWatch::LookResult> once;
    // Folders that overlap give the same file more than once; the first is kept.
    for (auto& found : every)
        if (std::none_of (once.begin(), once.end(), [&] (const auto& kept) { return kept.file == found.file; }))
            once.push_back (std::move (found));

    // Newest first; files with equal times keep the order of the scan. The cut to `most` has to
    // come after it, or newer files could be lost.
    std::stable_sort (once.begin(), once.end(), [] (const auto& a, const auto& b) { return a.modified > b.modified; });

    if (once.size() > (size_t)most)
        once.resize ((size_t)most);

    return once;
}

bool isAutoSaveOrBackup (const juce::File& file)
{
    // Judges the folders above the file, at any height and in any case, but not the file's own
    // name: Song/Auto Save/a.cpr counts, Song/backup.cpr does not.
    for (auto folder = file.getParentDirectory(); !isTopFolder (folder); folder = folder.getParentDirectory())
    {
        const auto name = folder.getFileName().toLowerCase();

        if (name == "auto save" || name == "autosave" || name == "autosaves" || name == "backup" || name == "backups" ||
            name == "history")
            return true;
    }

    return false;
}

juce::File projectFileToUse (ProjectKind kind, const juce::File& changed)
{
    const auto* look = projectLookOf (kind);
    return look != nullptr && look->fileToUse != nullptr ? look->fileToUse (changed) : juce::File();
}

juce::Array<juce::File> foldersOutside (const juce::Array<juce::File>& folders, const juce::File& leftOut)
{
    juce::Array<juce::File> kept;
    FilesOnce once (kept);

    // Only leftOut itself is dropped, by equality; the order of the others stays.
    for (const auto& folder : folders)
        if (folder != juce::File() && folder != leftOut && !isTopFolder (folder))
            once.add (folder);

    return kept;
}

ProjectWatch::LookResult newerLookResult (const juce::File& inUse, const ProjectWatch::LookResult& found)
{
    if (found.file == juce::File() || found.file == inUse)
        return {};

    // With no project in use, or one that is gone, any find is worth telling. Otherwise it must be
    // strictly newer; an empty result means that there is nothing to suggest.
    if (inUse == juce::File() || !projectFileExists (inUse) || found.modified > projectModificationTime (inUse))
        return found;

    return {};
}

juce::String pathForDisplay (const juce::File& file)
{
    const auto h = home();
    const auto arrow = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xba")) + " ";

    // The words around a folder are Windows' (its menus, its pictures): a stand-in for an
    // application-data folder is named as the Windows folder it stands for.
    const auto windows = quorlin::platform::windowsPartsOf (file);
    if (!windows.isEmpty())
        return windows.joinIntoString (arrow);

    if (!file.isAChildOf (h))
        return file.getFullPathName();

    // With the home folder /home/me, /home/me/Music/Songs shows as Music and Songs joined by the
    // arrow; the home part is left out.
    return juce::StringArray::fromTokens (file.getRelativePathFrom (h), "/", "").joinIntoString (arrow);
}

juce::String agoText (juce::Time time, juce::Time now)
{
    if (time == juce::Time())
        return {};

    // Whole minutes, rounded down; a time ahead of now counts as 0.
    const auto m = juce::jmax<juce::int64> (0, (now.toMilliseconds() - time.toMilliseconds()) / 60000);
    const auto counted = [] (juce::int64 n, const char* word)
    { return juce::String (n) + " " + word + (n == 1 ? "" : "s"); };

    // The unit changes only at two of the next: 119 minutes stay minutes, 120 become "2 hours",
    // 2879 are "47 hours" and 2880 "2 days".
    if (m < 120)
        return counted (m, "minute");
    if (m < 2880)
        return counted (m / 60, "hour");
    return counted (m / 1440, "day");
}

juce::String savedAgoText (juce::Time time, juce::Time now)
{
    if (time == juce::Time())
        return {};

    // Also catches a time ahead of now, so agoText is asked here only for a minute or more.
    if (now.toMilliseconds() - time.toMilliseconds() < 60000)
        return "saved just now";

    return "saved " + agoText (time, now) + " ago";
}

bool olderThanQuarterHour (juce::Time time, juce::Time now)
{
    return time != juce::Time() && now.toMilliseconds() - time.toMilliseconds() >= 15 * 60000;
}

juce::StringArray cubaseRecentPaths (const juce::String& xmlText)
{
    juce::StringArray paths;
    const auto root = parseXml (xmlText);

    if (root == nullptr)
        return paths;

    // The member may lie at any depth, but the list, its items and their strings are sought one
    // level at a time. A missing level gives an empty result.
    const auto* member = firstNamed (*root, "member", "GRecentDocumentPaths");
    if (member == nullptr)
        return paths;

    const juce::XmlElement* list = nullptr;
    for (const auto* child : childrenWithTag (*member, "list"))
        if (child->getStringAttribute ("name") == "Paths")
        {
            list = child;
            break;
        }

    if (list == nullptr)
        return paths;

    for (const auto* item : childrenWithTag (*list, "item"))
    {
        juce::String path, name;

        for (const auto* text : childrenWithTag (*item, "string"))
        {
            if (text->getStringAttribute ("name") == "Path" && path.isEmpty())
                path = text->getStringAttribute ("value");
            else if (text->getStringAttribute ("name") == "Name" && name.isEmpty())
                name = text->getStringAttribute ("value");
        }

        // An item needs both its folder and its file name; half an entry is left out.
        if (path.isEmpty() || name.isEmpty())
            continue;

        // The separator follows the path's own style: "D:\Songs" gets a backslash, a path with a
        // "/" or with neither gets "/". One already at the end is not doubled.
        if (!path.endsWithChar ('\\') && !path.endsWithChar ('/'))
            path << (path.containsChar ('\\') && !path.containsChar ('/') ? "\\" : "/");

        paths.add (path + name);
    }

    return paths;
}

juce::StringArray studioOneRecentPaths (const juce::String& xmlText)
{
    juce::StringArray paths;

    if (const auto root = parseXml (xmlText))
        urlsOf (*root, paths);

    return paths;
}

juce::String pathOfFileUrl (const juce::String& url)
{
    if (!url.startsWithIgnoreCase ("file://"))
        return {};

    auto path = percentDecoded (url.substring (7));

    // Cuts 9 of the 10 characters, so the slash that begins the path stays.
    if (path.startsWithIgnoreCase ("localhost/"))
        path = path.substring (9);

    if (!path.startsWithChar ('/'))
        path = "//" + path;

    // "/C:/Songs/a.song" becomes "C:/Songs/a.song"; the older form "/C|/" is read the same way.
    if (path.length() >= 3 && juce::CharacterFunctions::isLetter (path[1]) && (path[2] == ':' || path[2] == '|'))
        path = juce::String::charToString (path[1]) + ":" + path.substring (3);

    return path;
}

juce::Array<juce::File> readRecentList (const juce::Array<juce::File>& listFiles, ProjectKind kind,
                                        const ProjectWatch::StopTest& stop, juce::File* listFile, juce::Time* listTime)
{
    juce::File newest;
    juce::Time newestTime;

    // The time is taken before the read: a list rewritten meanwhile counts as not read yet.
    for (const auto& file : listFiles)
    {
        if (!file.existsAsFile())
            continue;

        const auto time = file.getLastModificationTime();

        // Only the list file written last is read; the others, such as those of other program
        // versions, are passed over.
        if (newest == juce::File() || time > newestTime)
        {
            newest = file;
            newestTime = time;
        }
    }

    // Both outputs are filled before the read, so the caller learns which list was chosen even
    // when reading it fails.
    if (listFile != nullptr)
        *listFile = newest;

    if (listTime != nullptr)
        *listTime = newestTime;

    juce::Array<juce::File> found;

    if (newest == juce::File() || newest.getSize() > recentListLimit)
        return found;

    juce::MemoryBlock bytes;
    // The size is checked again because the file can grow between the first check and the load.
    if (!newest.loadFileAsData (bytes) || (juce::int64)bytes.getSize() > recentListLimit)
        return found;

    const auto text = textOfUtf8Bytes (bytes.getData(), bytes.getSize());
    const auto paths =
        newest.getFileName().equalsIgnoreCase ("Defaults.xml") ? cubaseRecentPaths (text) : studioOneRecentPaths (text);

    FilesOnce once (found);

    for (const auto& path : paths)
    {
        if (stop && stop())
            break;

        const auto file = fileOfRecentPath (path);

        // Only files that still exist and are of this kind stay, in the list's order, so the first
        // result is the first usable entry.
        if (file != juce::File() && projectKindOfFile (file) == kind && projectFileExists (file))
            once.add (file);
    }

    return found;
}

ProjectWatch::LookResult findProject (const juce::Array<juce::File>& folders, const juce::Array<juce::File>& lists,
                                      ProjectKind kind, const ProjectWatch::StopTest& stop)
{
    juce::File listFile;
    juce::Time listTime;
    const auto recent = readRecentList (lists, kind, stop, &listFile, &listTime);

    // Without a usable entry the newest file in the folders decides.
    if (recent.isEmpty())
        return newestProjectFile (folders, kind, stop);

    ProjectWatch::LookResult candidate{recent.getFirst(), projectModificationTime (recent.getFirst()), true, listTime};

    // For other lists the first entry is the answer and no folder is scanned.
    if (!listFile.getFileName().equalsIgnoreCase ("Defaults.xml"))
        return candidate;

    auto wider = folders;
    FilesOnce once (wider);

    // The folders around the listed projects join the scan, so a new save beside one of them is
    // found outside the usual folders too.
    for (const auto& file : recent)
        addOnce (once, watchFolderOf (file));

    const auto scanned = newestProjectFile (wider, kind, stop);

    // A scanned file wins only when strictly newer; at equal times the listed one stays.
    if (scanned.file != juce::File() && scanned.file != candidate.file && scanned.modified > candidate.modified)
        return scanned;

    return candidate;
}

bool isNetworkPath (const juce::String& path)
{
    return path.startsWith ("\\\\") || path.startsWith ("//") || quorlin::platform::isNetworkPath (path);
}

} // namespace quorlin::tolven
