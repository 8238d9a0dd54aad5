#pragma once

#include "app/base/LifetimeToken.h"
#include "readers/ProjectFiles.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace quorlin::tolven
{

/** Finds the project file that the DAW most likely has open, for DAWs whose links do not name
    it: the DAW's own recent list where it keeps one, else the newest project file in its
    project folders. Each look runs on a short-lived worker ("TOLVEN project look") and posts
    its result back; a timer paces the looks. The follower owns one per followed DAW and reads
    its last result. Message thread, apart from the look itself. */
class ProjectWatch : private juce::Timer
{
public:
    using StopTest = std::function<bool()>;

    /** What a watch is made from. */
    struct Setup
    {
        ProjectKind kind = ProjectKind::None;                 // None: never looks
        std::function<juce::Array<juce::File>()> folders;     // absent: never looks
        std::function<juce::Array<juce::File>()> recentLists; // runs on the worker: must use only copies
        std::function<juce::Array<juce::File> (juce::Time, StopTest)> openedSince; // optional
        std::function<bool()> isConnected;                                         // absent: connected
        int lookWait = 20000; // ms; 0 or less: no timer, looks only when asked
        /** The millisecond clock of the pace; absent: the high-resolution millisecond counter. */
        std::function<juce::int64()> clock;
    };

    /** The file a look found. A plain value. */
    struct LookResult
    {
        juce::File file;
        juce::Time modified;
        bool fromRecentList = false;
        juce::Time listModified;

        bool operator== (const LookResult& other) const
        {
            return file == other.file && modified == other.modified && fromRecentList == other.fromRecentList &&
                   listModified == other.listModified;
        }
    };

    /** When looks are due, in milliseconds of the watch's clock. A plain value. */
    struct Pace
    {
        static constexpr juce::int64 longAgo = -2305843009213693952LL;

        bool active = false;
        bool looking = false;
        bool often = false;
        juce::int64 lastLook = longAgo;
        juce::int64 nextDue = 0;
        juce::int64 soonAt = -1;
        juce::int64 oftenSince = -1;
        juce::int64 interval = 20000;
        juce::int64 minGap = 1000;

        /** The time of the next timed look, or -1 for none. */
        juce::int64 nextLookTime (juce::int64 now) const;
        /** active follows the link; nextDue is now when it just became active. */
        void bringActive (bool connected, juce::int64 now);
    };

    /** One look, shared between the watch and its worker. */
    struct Look
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
    };

    explicit ProjectWatch (Setup setup);
    ~ProjectWatch() override;

    void start();
    void stop();
    /** Looks now, or once the running look is done. Bypasses the pace. */
    void lookSoon();
    /** A file changed in a watched project folder: an early look, unless it lies in an
        auto-save or backup folder. */
    void fileChanged (const juce::File& changed);
    /** Looks every 2 seconds for a minute while on. */
    void setLookingOften (bool on);
    /** The link entered or left the connected state. */
    void linkStateChanged();

    const LookResult& lastResult() const noexcept { return result; }
    const Pace& pace() const noexcept { return *thePace; }
    bool isStarted() const noexcept { return started; }
    /** Whether a look is running now. */
    bool isLooking() const noexcept { return thePace->looking; }

    /** Called after every look result, and at every tick while the link is not connected. The
        owner may replace or drop the watch in it. */
    std::function<void()> onChange;

    /** Ends when the watch is destroyed. */
    LifetimeToken::Watch lifetime() const { return alive.watch(); }

    /** The name the look's worker carries. */
    static constexpr const char* lookThreadName = "TOLVEN project look";

private:
    Setup setup;
    bool started = false;
    std::unique_ptr<Pace> thePace = std::make_unique<Pace>();
    bool pending = false;
    juce::int64 lastOpenedSinceAsk = Pace::longAgo;
    LookResult result;
    std::shared_ptr<Look> current;
    LifetimeToken alive;
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();

    void timerCallback() override;
    void takeResult (const std::shared_ptr<Look>& look, LookResult found);
    /** Calls onChange; false when the watch went meanwhile. */
    bool tellChange();
    void scheduleTick();
    void bringActive();
    juce::int64 now() const;

    JUCE_DECLARE_NON_COPYABLE (ProjectWatch)
};

// The helpers of the watch that the follower, the session and the window texts share. No
// state; any thread.

/** The DAW's default project folders (Documents, Music): "studio-one", "cubase", "logic",
    "fl-studio", "bitwig"; none for other ids. */
juce::Array<juce::File> projectFolders (const juce::String& dawId);

/** The files that hold the DAW's recent lists ("Defaults.xml" of Cubase and Nuendo,
    "RecentDocuments.settings" of Studio One and Studio Pro), under the base, or the
    application-data folder when the base is empty. */
juce::Array<juce::File> recentListFiles (const juce::String& dawId, const juce::File& base = {});

/** The newest project file of the kind in the folders and two levels below them. */
ProjectWatch::LookResult newestProjectFile (const juce::Array<juce::File>& folders, ProjectKind kind,
                                            const ProjectWatch::StopTest& stop = {});

/** Every project file of the kind in the folders, newest first, each once, at most `most`. */
std::vector<ProjectWatch::LookResult> listProjectFiles (const juce::Array<juce::File>& folders, ProjectKind kind,
                                                        int most);

/** A folder above the file is an auto-save, backup or history folder. */
bool isAutoSaveOrBackup (const juce::File& file);

/** The project a changed file stands for: the ".cpr" itself for Cubase, the ".logicx" package
    around it for Logic Pro (none inside its auto-save or undo folders); else none. */
juce::File projectFileToUse (ProjectKind kind, const juce::File& changed);

/** The folders of the list other than the one left out, not empty, not a top folder, each once. */
juce::Array<juce::File> foldersOutside (const juce::Array<juce::File>& folders, const juce::File& leftOut);

/** The look's result when it names another project than the one in use and that one is gone or
    older; else an empty result. */
ProjectWatch::LookResult newerLookResult (const juce::File& inUse, const ProjectWatch::LookResult& found);

/** A file under the home folder as its parts below the home joined by " › "; others unchanged. */
juce::String pathForDisplay (const juce::File& file);

/** "5 minutes", "2 hours", "3 days"; empty for time 0. */
juce::String agoText (juce::Time time, juce::Time now);

/** "saved just now", "saved 5 minutes ago"; empty for time 0. */
juce::String savedAgoText (juce::Time time, juce::Time now);

/** The time is set and lies 15 minutes or more back. */
bool olderThanQuarterHour (juce::Time time, juce::Time now);

/** The paths of Cubase's recent list in a "Defaults.xml" text, in file order. */
juce::StringArray cubaseRecentPaths (const juce::String& xmlText);

/** The paths of Studio One's recent list in a "RecentDocuments.settings" text, pinned entries
    left out, in file order. */
juce::StringArray studioOneRecentPaths (const juce::String& xmlText);

/** The path a "file://" url names, percent-decoded as UTF-8: a drive path for "/C:/..." or
    "/C|/...", "//host/..." for a url naming a host; empty for any other url. */
juce::String pathOfFileUrl (const juce::String& url);

/** The path lies on another computer: it begins with two backslashes or "//", or the platform
    finds it on a network drive. Such a path counts as there without a look at the drive. */
bool isNetworkPath (const juce::String& path);

/** The DAW's recent list: of the list files, the newest one's entries of the kind that are
    there, in its order, each once; with the list file it came from and that file's time as it
    was before the read. */
juce::Array<juce::File> readRecentList (const juce::Array<juce::File>& listFiles, ProjectKind kind,
                                        const ProjectWatch::StopTest& stop, juce::File* listFile = nullptr,
                                        juce::Time* listTime = nullptr);

/** One look's search: the recent list's first entry (for Cubase outweighed by a newer file in
    the folders of its entries), else the newest file in the folders. */
ProjectWatch::LookResult findProject (const juce::Array<juce::File>& folders, const juce::Array<juce::File>& lists,
                                      ProjectKind kind, const ProjectWatch::StopTest& stop);

} // namespace quorlin::tolven
