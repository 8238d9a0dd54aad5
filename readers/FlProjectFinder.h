#pragma once

#include "model/records/ChainRecords.h"
#include "readers/FlTitleFacts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quorlin::tolven
{

/** One effect slot of a mixer track as FL Studio's script reports it. */
struct FlSlot
{
    int slot = 0;
    juce::String name;
    juce::String plugin;
    int nth = 0;
    bool on = true;
    double mix = 1.0;
};

/** One mixer track as FL Studio's script reports it: 0 is the master, 1 and up the inserts. */
struct FlTrack
{
    int index = 0;
    juce::String name; // may be empty
    std::vector<FlSlot> slots;
    bool armed = false, selected = false, muted = false, solo = false;
    double volume = 0.8;
    juce::String volumeText; // as FL shows it, in dB; may be empty
    double pan = 0.0;        // -1 to 1
    bool effectsOn = true;
    bool held = false; // the script holds it muted for the program
    bool was = false;  // its mute before the script took it
};

/** One effect slot of a mixer track as read from the project. */
struct FlFileSlot
{
    int slot = -1;
    juce::String name;
    juce::String plugin;
    bool flEffect = false;
};

/** The slots of a track read from an FL Studio project, in chain order. */
std::vector<FlFileSlot> flFileSlotsOf (const TrackChain& chain);

/** The reported slot's name and the name hold one another (ignoring case), else the plug-in
    names are equal. */
bool flSlotNameMatches (const FlSlot& live, const juce::String& name, const juce::String& plugin);

/** One text value of FL Studio's stored settings. */
struct FlStoredText
{
    juce::String keyPath;
    juce::String name;
    juce::String text;
};

/** One file the finder reads, with what its place in the list and the pick rest on. */
struct FlCandidate
{
    juce::File file;
    juce::int64 modified = 0;
    bool nameFits = false;
    bool savedSinceOpen = false;
    bool isLinkFile = false;
};

/** The finder's answer: verdict 0 keep (FL told nothing), 1 found, 2 several fit, 3 not found. */
struct FlPick
{
    int verdict = 0;
    juce::File file;
    juce::Array<juce::File> tied;
    bool untitled = false;
    bool byTitleWithUnsavedChanges = false;
    juce::File savedSinceOpen;
    juce::Array<juce::File> sameMixerOtherName;
    int filesRead = 0;
};

using FlStopTest = std::function<bool()>;

/** Finds which project file FL Studio has open, off the message thread: one look at a time,
    the latest waiting Ask kept, a look no longer wanted told to stop and never waited for
    longer than the stop wait. Made, driven and deleted on the message thread. */
class FlProjectFinder
{
public:
    /** What the finder is asked; moved in, never shared. */
    struct Ask
    {
        juce::File linkFile;
        juce::Array<juce::File> candidates;
        juce::Array<juce::File> projectFolders;
        juce::StringArray titleNames;
        juce::int64 openedAt = 0;
        juce::Array<juce::File> changedSinceOpen;
        int readLimit = 16;
        std::function<std::vector<FlStoredText>()> storedTexts;
        juce::File recentFolder;
        std::function<juce::Array<juce::File> (const juce::StringArray&, const FlStopTest&)> findByName;
        std::function<juce::Array<juce::File> (juce::int64, const FlStopTest&)> findChangedSince;
        std::function<ReadResult (const juce::File&)> reader;
        FlProjectFacts facts;
        std::vector<FlTrack> tracks;
        bool strictPick = false;
    };

    /** Starts a look's thread with its body; throws when the system can't start one. */
    using ThreadStarter = std::function<std::thread (std::function<void()>)>;

    /** The thread starter is for tests; by default a plain thread is started. */
    FlProjectFinder (std::function<void (const FlPick&)> onPick, int stopWaitMs, ThreadStarter startThread = {});
    ~FlProjectFinder();

    /** A look is running (an Ask may be waiting behind it). */
    bool isLooking() const { return running != nullptr; }

    /** An Ask waits behind the running look. Asked while a pick is handed over, it says that
        the finder was asked again during the look that made the pick. */
    bool hasAskWaiting() const { return pendingAsk != nullptr; }

    /** Looks for the Ask on the look's thread; while a look runs, the Ask waits, replacing any
        Ask that waited before. */
    void lookInBackground (Ask ask);

    /** The look itself, on the caller's thread; the stop test may be empty. */
    static FlPick findNow (Ask ask, const FlStopTest& stop);
    static FlPick findNowUnstoppable (Ask ask);

    class Looker;

private:
    void startLook (Ask ask);
    void lookFinished (const FlPick& pick);

    std::function<void (const FlPick&)> onPick;
    int stopWaitMs;
    ThreadStarter startThread;
    std::unique_ptr<Looker> running;
    std::unique_ptr<Ask> pendingAsk;
    std::shared_ptr<std::atomic<bool>> alive;

    JUCE_DECLARE_NON_COPYABLE (FlProjectFinder)
};

// The candidates: which files are read, in which order.

/** Project files that FL Studio's stored settings name, "LastSavedBackup"'s project first,
    then the recent lists in their numbering, then the rest. */
juce::Array<juce::File> flProjectCandidates (const std::vector<FlStoredText>& storedTexts);

/** The project a backup file's name belongs to ("Song (overwritten at 10h12).flp" to "Song"). */
juce::String flBackupBaseName (const juce::String& fileName);

/** The file's folder is "Backup" or "Backups". */
bool isInFlBackupFolder (const juce::File& file);

/** A file found by a folder scan, with its modification time. */
struct FlScannedFile
{
    juce::File file;
    juce::int64 modified = 0;
};

/** Appends the projects in the folder and its subfolders, `depth` levels down, to `out`;
    hidden, backup and bundle folders are not entered. */
void flFolderScan (const juce::File& folder, int depth, bool includeBackups, const FlStopTest& stop,
                   std::vector<FlScannedFile>& out);

/** The folder a project folder tree hangs off, for widening a scan. */
juce::File volumeRootOf (const juce::File& file);

/** The ordered, limited list that is read, from the gathered Ask. */
std::vector<FlCandidate> flCandidateList (const FlProjectFinder::Ask& lists, const FlStopTest& stop);

/** The gathering steps on the Ask's lists: stored texts, the Recent folder, the time and name
    sources. */
void flGatherCandidates (FlProjectFinder::Ask& lists, const FlStopTest& stop);

// The pick: which candidate is FL's open project.

using FlCandidateReader = std::function<ReadResult (const juce::File&)>;

/** One candidate read for a look: local, at most 256 MiB, in pieces with the stop test between. */
ReadResult readFlProjectForLook (const juce::File& file, const FlStopTest& stop);

/** 0 the project fits FL's report, 1 it differs, 2 it couldn't be read. */
int flProjectFits (const ReadResult& project, const FlProjectFacts& facts, const std::vector<FlTrack>& tracks);

FlPick flChooseProject (const std::vector<FlCandidate>& candidates, const FlProjectFacts& facts,
                        const std::vector<FlTrack>& tracks, const FlCandidateReader& reader);

FlPick flPickProject (const std::vector<FlCandidate>& candidates, const FlProjectFacts& facts,
                      const std::vector<FlTrack>& tracks, const FlCandidateReader& reader, bool checkUntitled,
                      juce::int64 openedAt);

/** With a strict pick, a single answer stands only on its name or its save time. */
FlPick flStrictPick (const FlPick& pick, const FlProjectFacts& facts, juce::int64 openedAt, juce::int64 now,
                     bool strict);

/** The file to follow after a pick. */
juce::File flFileForPick (const FlPick& pick, const juce::File& currentFile, const FlProjectFacts& facts);

} // namespace quorlin::tolven
