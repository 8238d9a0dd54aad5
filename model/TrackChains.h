#pragma once

#include "app/base/CrashGuard.h"
#include "app/base/LifetimeToken.h"
#include "app/base/WorkerThread.h"
#include "hosting/LoadedPlugin.h"
#include "model/ChainSources.h"
#include "model/CopyEditWatch.h"
#include "model/KeptRowStates.h"
#include "model/StandInTable.h"
#include "model/TrackChainEntry.h"
#include "model/records/InstalledAudioUnit.h"
#include "model/records/InstalledVst3Index.h"
#include "model/records/InstalledVst3Module.h"

#include <algorithm>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

struct TrackChainJob;
struct TrackChainReadAnswer;

/** What a Return track plays for the session's send returns, and the words the face shows. */
struct ReturnPlan
{
    juce::int32 mode = 0; // 0 nothing plays, 1 the Return's own rows, 2 its stand-in
    juce::StringArray playing, playingShown, notLoaded, dawOnly, leftOut, latencyBypassed;
    double maxLatency = 0.0;
    bool multiChainRack = false;
    bool switchedOff = false;
    bool nothingToPlay = false;
    bool hasStandIn = false; // a plug-in of the user's is picked for it, playing or not
    juce::StringArray notPlaying;
};

/** For every DAW track the program follows, a playable copy of its chain: one entry per track,
    at most a few besides the armed and playing ones, read and loaded one job at a time in order
    of priority, read again when the saved project changes. Owned by the monitoring session,
    which tells it the armed, selected and kept tracks. Message thread only; chains are read on
    a worker whose answer comes back as a posted message. */
class TrackChains : private juce::Timer
{
public:
    struct Setup
    {
        juce::File dataFolder; // empty: no files are read or written
        // Without a data folder, the stand-in tables are read from here for a report, and kept
        // report-only: nothing is written back.
        juce::File reportFolder;
        juce::File probeProgram;
        InstalledVst3Index* installedIndex = nullptr; // not owned; may be null
        std::function<void()> indexChanged;
        std::function<double()> sampleRate;
        std::function<void (const std::vector<std::shared_ptr<MonitorSlot>>&)> copiesReady;
        std::function<bool (const MonitorSlot*)> slotIsPlaying;
        bool holdPresetsOfUnarmedTracks = true;
        bool holdPluginsOfUnarmedTracks = true;
        int maxKeptEntries = 4;
        int pauseBeforeLoadMs = 30;
        std::function<juce::StringArray()> crashGuardTexts; // empty: no texts are listed
        std::function<ChainHandOver (const TrackRef&)> chainReader;
        // The installed Audio Units a plug-in saved by name may be found among; empty: none.
        std::function<std::vector<InstalledAudioUnit>()> listAudioUnits;
        std::function<ChainOrigin (const TrackRef&, std::optional<int>)> chainOrigin;
        std::function<std::optional<TrackChain> (const juce::String&)> presetChain;
        std::function<juce::String (const TrackRef&, const TrackChain&)> foreignChainCheck;
        std::function<LoadOptions()> loadOptions; // empty: copies open at 48000 Hz, 64 samples
        // Hooks the session leaves empty: a loader of one device in place of the plug-in host's,
        // a giver of a device's newer saved state to its copy, and the millisecond clock that
        // times each load.
        std::function<LoadedPlugin (const ChainDevice&, const LoadOptions&)> replacementLoader;
        std::function<bool (juce::AudioPluginInstance&, const ChainDevice&)> replacementStateGiver;
        std::function<double()> loadClock;
    };

    /** A stand-in dropped because its device left the saved project, until the user saw it. */
    struct ChainMessage
    {
        juce::String trackName, deviceName, pluginName;
    };

    /** The one job at a time and what its worker found (model/TrackChainJob.h). */
    using Job = TrackChainJob;
    using ReadAnswer = TrackChainReadAnswer;

    /** The thread "TOLVEN chain reader": runs one read once, then ends. */
    using Worker = WorkerThread;

    static constexpr int tickPeriodMs = 500;
    static constexpr int workerRetryMs = 50;

    explicit TrackChains (Setup setup);
    ~TrackChains() override;

    // Entries ----------------------------------------------------------------------------

    /** The first entry of the same track, or null. */
    TrackChainEntry* entryFor (const TrackRef& ref);
    const TrackChainEntry* findEntry (const TrackRef& ref) const;

    const std::vector<std::unique_ptr<TrackChainEntry>>& getEntries() const noexcept { return entries; }

    bool isKeptTrack (const TrackChainEntry& entry) const;

    /** Asks for a track's chain: force for an armed track (it then loads first), without force
        for the selected one, which is only taken while fewer tracks are armed or kept than the
        limit. */
    void ensureEntry (const TrackRef& ref, bool force);

    /** Closes the least recently asked entries that are neither kept nor armed while there are
        more track entries than the limit. */
    void dropSpareEntries();

    /** Closes the entry: its job ends, its copies are handed to onCopiesGone first. */
    void closeEntry (size_t index);

    /** Replaces the tracks whose chains play or are armed. */
    void setKeptTracks (std::vector<TrackRef> tracks);

    /** Takes a track's sends as the session or the DAW tells them; Returns are planned again. */
    void setTrackSends (const TrackRef& ref, std::vector<TrackSend> sends);

    /** Takes the levels of theirs into mine, matched by target; true when any level changed. */
    static bool updateSendLevels (std::vector<TrackSend>& mine, const std::vector<TrackSend>& theirs);

    /** Closes the first entry of the same track, then plans the Returns again. */
    void closeTrack (const TrackRef& ref);

    /** Closes every entry whose id is in the list. */
    void closeTracksById (const juce::StringArray& ids);

    /** Closes the entries of other projects; preset edits and kept tracks without a project stay. */
    void keepOnlyProject (const juce::File& projectFile);

    /** Closes the unkept track entries that have no project file; true when any was closed. */
    bool closeUnkeptWithoutProject();

    /** Closes every entry but the preset edits. */
    void closeAllButPresetEdits();

    /** Closes the plug-in copies of tracks no longer armed, keeping their rows' states for their
        next load; returns how many entries it closed. */
    int closeUnarmedCopies();

    /** Asks the chain origin again for every entry; those whose source changed are read again. */
    void recheckChains();

    /** A preset was written: the entries that play it read it again; the editing one takes it in place. */
    void presetSaved (const juce::String& stem, TrackChainEntry* edited);

    /** The chain's name as the saved project holds it, for a loaded entry read from a project. */
    juce::String savedNameOfEntry (const TrackChainEntry& entry) const;

    /** The saved name of a track the DAW shows by this name, when all loaded entries agree. */
    juce::String savedTrackName (const juce::String& shownName, const juce::Array<juce::File>& projectFiles) const;

    // Latency, switches and kept settings --------------------------------------------------

    /** Measures the latency of every entry's rows. */
    void measureLatencies();

    /** Measures the latency of the entry's copies and bypasses those too slow to monitor. */
    void measureRowLatency (TrackChainEntry& entry);

    /** The user's keep-on choice for a row bypassed for its latency. */
    void setRowKeepOn (TrackChainEntry& entry, int rowIndex, bool keepOn);

    /** Keeps the states of the entry's rows before its copies close, for its next load. */
    void keepClosedCopyStates (TrackChainEntry& entry);

    /** The kept states of closed copies, oldest first. */
    const std::vector<KeptRowStates>& closedCopyStateRecords() const noexcept { return closedCopyStates; }

    /** Row i's choices made in the program, when it has any worth keeping. */
    std::optional<KeptRowState> keptRowStateOf (const TrackChainEntry& entry, int rowIndex) const;

    /** Puts kept choices back on row i. */
    void applyKeptRowState (TrackChainEntry& entry, int rowIndex, const KeptRowState& kept);

    /** Keeps the states of the rows that the new chain does not reuse. */
    void keepRowStates (TrackChainEntry& entry, const std::vector<int>& reuse);

    /** Puts the states kept by keepRowStates on the new rows. */
    void applyKeptRowStates (TrackChainEntry& entry, const std::vector<std::shared_ptr<MonitorSlot>>& copies,
                             bool final);

    /** Puts the states kept when the entry's copies closed on its new rows. */
    void applyClosedCopyStates (TrackChainEntry& entry);

    // The user's edits ---------------------------------------------------------------------

    /** Adds one of the user's plug-ins at the end of a track's own chain; false with the message. */
    bool addPlugin (const TrackRef& ref, StandIn standIn, juce::String& message);
    bool addVst3Class (const TrackRef& ref, const InstalledVst3Class& installedClass, juce::String& message);
    bool addOwnEffect (const TrackRef& ref, const juce::String& word, juce::String& message);
    void removeAddedPlugin (const TrackRef& ref, int rowIndex);

    /** Keeps an added plug-in's current state in the device stand-ins table. */
    void keepAddedPluginState (TrackChainEntry& entry, int rowIndex);

    /** Keeps the own-effect values changed here for the row's device in the own-effect table. */
    void keepOwnEffectSettings (TrackChainEntry& entry, int rowIndex);

    /** Plays an installed plug-in in place of row i's device. */
    bool replaceDevice (const TrackRef& ref, int rowIndex, const InstalledVst3Class& installedClass,
                        juce::String& message);

    /** Takes a replacement away: the row's own device plays again. */
    void removeReplacement (const TrackRef& ref, int rowIndex);

    /** Plays one installed plug-in in place of a Return's whole chain. */
    bool putReturnStandIn (const TrackRef& ref, const InstalledVst3Class& installedClass, juce::String& message);
    void removeReturnStandIn (const TrackRef& ref);

    /** Keeps the states of every stand-in, added plug-in and Return stand-in. */
    void keepStandInStates();

    void setReturnSwitchedOff (const TrackRef& ref, bool off);

    /** The chain as the user rearranged it, for the entry's next reload; false when refused. */
    bool putEditedChain (const TrackRef& ref, TrackChain chain);
    bool dropPendingChain (const TrackRef& ref);
    const TrackChain* ownChainOf (const TrackRef& ref) const;

    // Own-effect values ----------------------------------------------------------------------

    /** Sets one value of an own-effect row's settings; false when nothing changed. With keep the
        settings are stored: for a row that follows the DAW, the DAW is no longer followed. */
    bool setOwnEffectValue (const TrackRef& ref, int rowIndex, const juce::String& parameterId, double value,
                            bool keep);

    /** The user let go of a dragged value: the settings it left are stored. */
    void keepDraggedValue (const TrackRef& ref, int rowIndex);

    /** An own-effect row set here plays what the DAW's device holds again. */
    void followDawAgain (const TrackRef& ref, int rowIndex);

    /** An own-effect row set here takes the DAW's settings and follows the DAW again. */
    void resetRowSettings (const TrackRef& ref, int rowIndex, const LiveDeviceStandIn& daw);

    /** What the DAW's device gives an own-effect row that follows it; empty for other rows. */
    std::optional<LiveDeviceStandIn> standInOfRow (const TrackRef& ref, int rowIndex) const;

    /** Plays an own effect with the values the DAW told in a DAW device's row that plays nothing;
        false, with nothing changed, for any other row or values naming no own effect. */
    bool takeDawValues (const TrackRef& ref, int rowIndex, const LiveDeviceStandIn& values);

    // The DAW's reports on rows ----------------------------------------------------------------

    /** The DAW's switches of an own-effect row's device: only the reported ones change it. */
    void applyRowSwitch (const TrackRef& ref, int rowIndex, const SwitchReport& report);

    /** The DAW's switches of a plug-in row's device: only the reported ones change it. */
    void applyRowPlayState (const TrackRef& ref, int rowIndex, std::optional<bool> deviceOn,
                            std::optional<bool> missing, std::optional<bool> bypassParameter);

    // One report each, for own-effect rows; a gone device is reported quietly: it never
    // overrides a switch set here.
    void setRowDeviceOn (const TrackRef& ref, int rowIndex, bool on);
    void setRowBypassParameter (const TrackRef& ref, int rowIndex, bool bypassed);
    void setRowMissing (const TrackRef& ref, int rowIndex, bool missing);
    void setRowOffByName (const TrackRef& ref, int rowIndex, bool off);
    void setRowGone (const TrackRef& ref, int rowIndex);

    // The same for plug-in rows.
    void setPluginRowDeviceOn (const TrackRef& ref, int rowIndex, bool on);
    void setPluginRowMissing (const TrackRef& ref, int rowIndex, bool missing);
    void setPluginRowBypassParameter (const TrackRef& ref, int rowIndex, bool bypassed);
    void setPluginRowGone (const TrackRef& ref, int rowIndex);

    /** How wet the DAW plays a plug-in row's device (0..1); a share that is no number is ignored. */
    void setRowWet (const TrackRef& ref, int rowIndex, double wet);

    /** Marks the row as waiting, or no longer waiting, for the DAW to tell its settings. */
    void waitForDawSettings (const TrackRef& ref, int rowIndex, bool waiting);

    /** The follower's sentence about asking the DAW for the row's settings, with the DAW's
        answer; an empty sentence takes the earlier one away. */
    void setRowAskNote (const TrackRef& ref, int rowIndex, const juce::String& sentence, const juce::String& detail);

    /** The DAW can't tell the row's knobs here (the saved settings play), or tells them again. */
    void setKnobsNotTold (const TrackRef& ref, int rowIndex, bool cannot);

    /** For a VST2 device: the words naming its counterpart installed here. */
    void noteVst2Installed (const TrackRef& ref, int rowIndex, const juce::String& words);

    /** Gives a copy edited here the device's saved state again; false for a copy not edited, or
        one that did not take the state (it keeps the values set here). */
    bool copyBackToDaw (const TrackRef& ref, int rowIndex);

    // Returns ------------------------------------------------------------------------------

    /** What a Return plays for the session's send returns. */
    ReturnPlan returnPlan (const TrackChainEntry& entry) const;

    /** The copies to play for a Return, by its plan. */
    std::vector<std::shared_ptr<MonitorSlot>> copiesOfReturn (const TrackChainEntry& entry) const;

    /** Keeps one entry for every Return track that a followed track sends to audibly. */
    void syncReturnEntries();

    /** Some armed or kept track sends to this Return above -100 dB. */
    bool isReturnWanted (const TrackChainEntry& returnEntry) const;

    /** Watches the copies again, then calls onChanged. */
    void tellChanged();

    /** Makes one edit watch for every loaded copy of a track's own plug-ins, and no other. */
    void watchCopies();

    /** The copy's edit watch; null for a copy that is not watched. */
    CopyEditWatch* copyEditWatchOf (const MonitorSlot* copy) const;

    /** The copy is watched and the user changed it in the program. */
    bool wasCopyEdited (const std::shared_ptr<MonitorSlot>& copy) const;

    // Loading one device ----------------------------------------------------------------

    /** Device i of the chain as a row: loaded under the crash guard when it is a plug-in from
        another maker, timed, and left out when it crashed, hung or took too long. */
    ChainRow loadRow (const TrackChain& chain, int deviceIndex);

    /** The turn after a load: reads the copy's settings back once and words the row by them. */
    void readBackRow (ChainRow& row, const TrackChain& chain, int deviceIndex);

    /** Logs once what a row's own effect plays in place of. */
    void logOwnEffectRow (const ChainRow& row, const TrackChain& chain, int deviceIndex);

    /** The 20 seconds a plug-in may take to load. */
    static constexpr double loadLimitSeconds = 20.0;

    // Copies opened from stored records -------------------------------------------------

    /** A row playing the plug-in or own effect of a stored record: a stand-in, an added plug-in
        or a plug-in kept for a send. A plug-in that did not open, or that the crash guard leaves
        out, gives a row without a copy that says why. */
    ChainRow openCopy (const StandIn& standIn);

    /** For a Return entry: its stand-in key, and its stand-in row when one is stored. */
    void openReturnStandIn (TrackChainEntry& entry);

    /** Puts the stored stand-ins of a track's own chain on its new rows; a previous row with the
        same key hands its playing copy over rather than opening it again. */
    void openDeviceStandIns (std::vector<ChainRow>& rows, const TrackChain& chain, TrackChainEntry& entry,
                             int originKind, const std::vector<ChainRow>& previousRows);

    /** Appends the plug-ins the user added to a track's own chain, in their order. */
    void openAddedPlugins (std::vector<ChainRow>& rows, const TrackChain& chain, TrackChainEntry& entry, int originKind,
                           const std::vector<ChainRow>& previousRows);

    /** The added rows again after plug-ins' code ran (it may run a message loop of its own): one
        added on the playing rows meanwhile comes along, one removed stays away, and the choices
        made on a playing one go with it. */
    void takeAddedRowsChangedSince (std::vector<ChainRow>& rows, const TrackChain& chain, const TrackChainEntry& entry,
                                    int originKind) const;

    /** Drops the stand-ins and kept own-effect settings of devices no longer in the chain; each
        dropped stand-in leaves a chain message and a log line. */
    void dropStaleStandIns (const TrackChain& chain, TrackChainEntry& entry, int originKind);

    /** Puts the own-effect settings kept for device i on the row's own effect; false when none
        are kept or the own effect does not take them. */
    bool applyKeptOwnEffectSettings (ChainRow& row, const TrackChain& chain, int deviceIndex, const TrackRef& ref);

    /** The dropped stand-ins not yet shown, oldest first. */
    const std::vector<ChainMessage>& chainMessages() const noexcept { return messages; }

    /** Removes the chain message at `index` (of `chainMessages`) once the window showed it;
        an index out of range removes nothing. */
    void dismissChainMessage (size_t index);

    /** How many plug-ins were tried through the crash guard so far. */
    juce::int32 loadCount() const noexcept { return loadCounter; }

    // The job queue ----------------------------------------------------------------------

    /** Starts the next job when none runs. */
    void pump();

    /** Ends the current job; inside a load step only once the step is done. */
    void endJob();

    const Job* currentJob() const noexcept { return job.get(); }

    /** Asks for a loaded entry to be read again; false when there is no loaded entry. */
    bool markForReread (const TrackRef& ref);

    /** Reads again the loaded entries that play dry because of what their read said. */
    void rereadSavedProjects();

    /** The DAW's track count changed: reads again every loaded entry of a saved project that
        is known by its place and name, not by an id (Returns keep their chains). */
    void rereadTracksWithoutId();

    /** The DAW's track count changed: as rereadTracksWithoutId, and an entry known only by its
        place whose chain couldn't be copied is read again too. */
    void rereadAfterProjectChange();

    /** Takes a left-out plug-in ("*" for all) back in and reads its chains again. */
    void retryPlugin (const juce::String& pluginKey);

    /** Hands in a chain whose rows are already loaded, in place of the track's entry. */
    void putReadChain (const TrackRef& ref, TrackChain chain, std::vector<ChainRow> rows, bool keepAsOwnChain);

    /** The words of the job under way, empty without one. */
    juce::String progressText() const;

    /** The rows of the job loading that track so far, then a placeholder for each device not
        yet reached; empty when no job loads it. */
    std::vector<ChainRow> currentJobRows (const TrackRef& ref, int& count) const;

    /** The tick: notices saved project files that changed and stayed unchanged for a tick. */
    void timerCallback() override;

    using juce::Timer::isTimerRunning;

    /** Where the entry's chain comes from: the set-up's decision, or the track's own plug-ins. */
    ChainOrigin chainOriginOf (const TrackChainEntry& entry, std::optional<int> deviceCount) const;

    /** Where the chain the entry plays, or is being made to play, comes from: the choice of the
        job loading the entry's chain, else the entry's own. */
    const ChainOrigin& originInForce (const TrackChainEntry& entry) const;

    /** The chain a preset origin names; false and an empty chain (dry) otherwise. */
    bool chainFromSource (TrackChain& chain, const ChainOrigin& origin) const;

    /** The words for the current job in log lines. */
    juce::String jobDescription() const;

    // Set by the owner ---------------------------------------------------------------------

    std::function<void (const TrackRef&)> onChainReady;
    std::function<void (const std::vector<std::shared_ptr<MonitorSlot>>&)> onCopiesGone;
    std::function<void()> onChanged;

    juce::String dawName{"Live"};
    bool readSends = false;

    void setChainReader (std::function<ChainHandOver (const TrackRef&)> reader)
    {
        setup.chainReader = std::move (reader);
    }

    const StandInTable& returnStandInTable() const noexcept { return returnStandIns; }
    const StandInTable& deviceStandInTable() const noexcept { return deviceStandIns; }
    const StandInTable& ownEffectSettingsTable() const noexcept { return ownEffectSettings; }
    CrashGuard& crashGuard() noexcept { return guard; }

private:
    Setup setup;

    // The Return tracks that the followed tracks' sends feed audibly now, each once.
    std::vector<TrackRef> wantedReturns() const;

    // While set, a switch the DAW reports never overrides one set here.
    bool quietSwitch = false;

    std::map<const MonitorSlot*, std::unique_ptr<CopyEditWatch>> copyWatches;

    std::vector<KeptRowStates> closedCopyStates;
    std::vector<KeptRowStates> pendingLoadStates;

    StandInTable returnStandIns;
    StandInTable deviceStandIns;
    StandInTable ownEffectSettings;

    std::vector<std::unique_ptr<TrackChainEntry>> entries;
    std::vector<const TrackChainEntry*> entriesClosing; // while their copies' code runs
    bool isClosing (const TrackChainEntry* entry) const
    {
        return std::find (entriesClosing.begin(), entriesClosing.end(), entry) != entriesClosing.end();
    }
    std::vector<const TrackChainEntry*> closesAsked; // of those, by that code's message loops

    // Tracks asked for again (ensureEntry) while their entry's copies' code closed it: each opens
    // afresh once that close is over, unless a close was asked after it.
    struct ReopenAsked
    {
        const TrackChainEntry* closing = nullptr;
        TrackRef ref;
        bool force = false;
    };
    std::vector<ReopenAsked> reopensAsked;
    std::optional<ReopenAsked> takeReopenAsked (const TrackChainEntry* closing);
    std::vector<TrackRef> keptTracks;

    CrashGuard guard;

    std::map<juce::String, juce::Time> lastSeenFileTimes;

    std::unique_ptr<Job> job;
    bool inLoadStep = false;
    bool endRequested = false;

    std::unique_ptr<WorkerThread> worker;

    struct LoggedText
    {
        juce::String text;
        juce::uint32 time = 0;
    };

    std::map<juce::String, LoggedText> ownEffectLog;

    std::vector<ChainMessage> messages;
    juce::int32 loadCounter = 0;

    int nextJobId = 1;
    int useCounter = 0;

    LifetimeToken alive;

    bool giveSavedState (const std::shared_ptr<MonitorSlot>& copy, const ChainDevice& device);
    void applyQuietly (const std::function<void()>& report);
    void startJob (TrackChainEntry& entry, bool reload);
    void runWorker (int jobId, const TrackRef& ref, std::optional<TrackChain> chain, bool fromSource);
    static std::unique_ptr<Worker> makeWorker (Worker::Job work);
    void takeReadAnswer (int jobId, std::shared_ptr<ReadAnswer> answer);
    // The steps of taking a read answer, in order: a chain of another track is dropped, what the
    // scan found joins the index, the chain's origin may hold the entry or read a preset or a
    // dry chain instead, then the failed or read chain is taken.
    void dropForeignChain (const TrackChainEntry& entry, ReadAnswer& answer);
    void mergeScannedModules (const ReadAnswer& answer);
    bool takeChainOrigin (TrackChainEntry& entry, ReadAnswer& answer);
    void takeFailedRead (TrackChainEntry& entry, const ReadAnswer& answer);
    void takeReadChain (TrackChainEntry& entry, ReadAnswer& answer);
    /** A track played from a preset waits, unread, until it is armed: not on a reload, nor for
        a track loaded first, kept, or opened to edit or make a preset. */
    bool shouldHoldUntilArmed (const TrackChainEntry& entry, const ChainOrigin& origin, bool reload) const;
    static void holdUntilArmed (TrackChainEntry& entry);
    /** Marks for reading again the loaded entries, not yet marked, that `wanted` names. */
    void rereadLoadedEntries (const std::function<bool (const TrackChainEntry&)>& wanted);
    bool holdUnarmedPlugins (TrackChainEntry& entry);
    bool countsAsHeldStandIn (const TrackChainEntry& entry, const juce::String& key) const;
    void loadNext();
    // Tells the owner; true while the job is still the one it was. The owner's hook may run
    // plug-in code whose own loop ended it and started the next job's read.
    bool tellChangedKeepsJob();
    void tellChangedThenLoadNext();
    void matchOldRows (const TrackChainEntry& entry);
    void loadNextStep (int jobId, size_t deviceIndex);
    void readBackStep (int jobId, size_t deviceIndex, std::shared_ptr<ChainRow> row);
    void appendLoadedRow (ChainRow row, size_t deviceIndex);
    void finishJob();
    ChainRow reuseRow (TrackChainEntry& entry, size_t deviceIndex, int oldRow);
    void announce (TrackChainEntry& entry);
    void measureAndAnnounce (TrackChainEntry& entry);
    /** Hands every copy of an entry that is going to onCopiesGone, also those put on it while
        the others' code ran. */
    void letEveryCopyGo (const TrackChainEntry& entry);
    /** Hands copies to onCopiesGone; false when the entry closed meanwhile. */
    bool letCopiesGo (const std::vector<std::shared_ptr<MonitorSlot>>& copies, const TrackChainEntry& entry);
    ChainRow* rowOf (const TrackRef& ref, int rowIndex, TrackChainEntry** entry = nullptr);
    void postPump();
    int scoreOf (const TrackChainEntry& entry) const;
    void keepEntryStandInStates (TrackChainEntry& entry);
    void keepEveryEntrysStandInStates();
    void keepRowStandInStates (TrackChainEntry& entry);
    /** Keeps the copy's current state in its stored record, unless another plug-in took the
        record over while the copy's code ran. */
    void keepCopyState (StandInTable& table, const juce::File& projectFile, const juce::String& key,
                        const std::shared_ptr<MonitorSlot>& copy);
    void startTickIfNeeded();
    /** closeEntry by the entry, once however often it is asked meanwhile; with keepRowStates,
        its rows' states are kept for its next load first. */
    void closeEntryOf (TrackChainEntry* entry, bool keepRowStates);
    bool closeEntriesWhere (const std::function<bool (const TrackChainEntry&)>& shouldClose, bool planReturns);

    JUCE_DECLARE_NON_COPYABLE (TrackChains)
};

/** The numbers and keys of the plug-ins the user added to the chain, by number. */
std::vector<std::pair<juce::int32, juce::String>>
addedPluginKeys (const StandInTable& table, const TrackChainEntry& entry, const TrackChain& chain);

} // namespace quorlin::tolven
