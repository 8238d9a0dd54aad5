#pragma once

#include "app/SupportReport.h"
#include "app/base/CrashGuard.h"
#include "app/base/LifetimeToken.h"
#include "app/base/WorkerThread.h"
#include "engine/AudioSource.h"
#include "engine/DeviceChoice.h"
#include "engine/DeviceInfo.h"
#include "engine/MidiInputBackend.h"
#include "engine/MonitorEngine.h"
#include "engine/MonitorWatch.h"
#include "engine/TolvenMidiInputs.h"
#include "follow/DawLink.h"
#include "follow/ParameterFollower.h"
#include "follow/ProjectPicks.h"
#include "model/ChainSources.h"
#include "model/OwnSendsFile.h"
#include "model/PresetLibrary.h"
#include "model/RetrySchedule.h"
#include "model/TrackChains.h"
#include "model/records/InstalledAudioUnit.h"
#include "model/records/InstalledVst3Index.h"
#include "model/records/PluginIdentity.h"
#include "session/ArmedTrack.h"
#include "session/InputEffects.h"
#include "session/PowerWatch.h"
#include "session/SessionSettings.h"
#include "session/TakePrints.h"
#include "session/TimedCallback.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

class OwnEffectProcessor;

/** Holds the monitoring state of the program: the interface choice and its settings, the
    monitor engine and its watch, the preset library, the chain sources, the installed-module
    index, the MIDI inputs, the settings file and the session's worker threads; it decides when
    the monitor opens for the armed tracks and closes again. The application
    object builds exactly one at start-up and deletes it after the controller and the follower
    that hold references to it. Message thread only: other threads post to it. */
class TolvenSession
{
public:
    /** What the session is built from; moved in and kept unchanged for the session's life.
        The program's start-up fills it; what it leaves out is off or empty. */
    struct Setup
    {
        juce::File dataFolder; // where every file of the session lives; empty: nothing is read or written
        juce::File probeProgram;
        std::unique_ptr<juce::AudioIODeviceType> deviceType; // interfaces opened directly
        std::function<std::unique_ptr<AudioSource>()> makeSource;
        std::function<std::vector<DeviceInfo>()> listInterfaces;
        std::function<int (const juce::String& outputDevice)> outputKindOf;
        std::function<void (std::function<void (bool granted)>)> microphoneQuestion;
        std::function<unsigned int()> clockMs;
        bool chooseAutomatically = false;
        bool followDefault = false;
        bool followAlways = false;
        // The DAW that connects may have just taken or given back the interface: read the list again.
        bool readInterfacesOnConnect = false;
        int idleCloseMs = 300000;
        int idleReleaseMs = 120000; // negative: never
        int keptTrackLimit = 4;
        int loadStepPauseMs = 30;
        bool trackChainSwitches[2]{false, false};
        bool readOnly = false; // read the files, write none, set no unreadable file aside
        std::function<std::vector<InstalledAudioUnit>()> listAudioUnits;
        bool scanPluginFolders = false;
        /** The installed plug-ins a device added in the DAW is matched against, in place of the scan. */
        std::function<std::vector<InstalledPlugin>()> listPlugins;
        bool trashDeletedPresets = false;
        juce::String buildText;
        juce::String versionText;
        std::function<std::unique_ptr<MidiInputBackend>()> makeMidiBackend;
        std::function<bool (const juce::String& interface, double rate)> setInterfaceRate;
        /** Makes what reports sleep (first callback) and waking (second). */
        std::function<std::unique_ptr<PowerWatch> (std::function<void()>, std::function<void()>)> makePowerWatch;
        /** Loads an input effect in place of the plug-in host; gives a processor a saved state. */
        std::function<LoadedPlugin (const ChainDevice&, const InstalledVst3Index&, const LoadOptions&)> pluginLoader;
        std::function<bool (juce::AudioProcessor&, const ChainDevice&)> stateGiver;
        /** Milliseconds for timing an input effect's load; empty: the high-resolution counter. */
        std::function<double()> loadClock;
    };

    /** A job for one of the session's workers; it runs on its own "TOLVEN worker" thread. */
    using Worker = WorkerThread;

    /** The two slots a job can be posted into. */
    enum class WorkerSlot
    {
        job,
        list
    };

    /** Input effects and the printing of takes are built in but switched off in the release;
        the test build switches both on. */
#ifdef HALVERIN_INPUT_EFFECTS
    static constexpr bool inputEffectsSwitch = true;
    static constexpr bool takePrintsSwitch = true;
#else
    static constexpr bool inputEffectsSwitch = false;
    static constexpr bool takePrintsSwitch = false;
#endif

    static constexpr const char* settingsFileName = SessionSettings::fileName;
    static constexpr juce::int64 settingsFileLimit = SessionSettings::fileLimit;
    static constexpr const char* installedIndexFileName = "installed-vst3.json";

    explicit TolvenSession (Setup setup);
    ~TolvenSession();

    //==============================================================================
    // Filled by the observers; each is skipped while empty.

    std::function<void()> onTunerChange;
    std::function<void (const OwnEffectProcessor&)> onOwnEffectChange;
    /** First on every change(): the follower's. */
    std::function<void()> onFollowChange;
    /** Second on every change(), and alone on the small setters and the watch's changes. */
    std::function<void()> onSessionChange;
    /** With loaded copies that leave play, before they are closed: their editor windows go. */
    std::function<void (const std::vector<std::shared_ptr<MonitorSlot>>&)> onSlotsRetired;
    /** Just before a row of the selected track's chain goes, with the row's index; with -1
        just before all of that chain's rows go. */
    std::function<void (int)> onRowRemoving;

    //==============================================================================
    const Setup& setup() const noexcept { return theSetup; }
    const SessionSettings& settings() const noexcept { return values; }
    const AudioSetup& audioSetup() const noexcept { return values.audio; }
    bool followArmedTrack() const noexcept { return values.followArmedTrack; }
    const juce::String& dawLink() const noexcept { return values.dawLink; }
    bool isMuted() const noexcept { return values.muted; }
    bool isMutedByFollow() const noexcept { return mutedByFollow; }
    bool isTunerOpen() const noexcept { return tunerOpen; }

    MonitorEngine& engine() noexcept { return monitorEngine; }
    MonitorWatch& watch() noexcept { return signalWatch; }
    PresetLibrary& presets() noexcept { return *presetLibrary; }
    ChainSources& chainSources() noexcept { return *sources; }
    const InstalledVst3Index& installedIndex() const noexcept { return installed; }
    /** Keeps the loaded copies in step with the values the DAW tells. */
    ParameterFollower& parameterFollower() noexcept { return *paramFollower; }
    const ParameterFollower& parameterFollower() const noexcept { return *paramFollower; }

    /** The chain model: the tracks' chains and their loaded copies. */
    TrackChains& trackChains() noexcept { return *trackChainModel; }
    const TrackChains& trackChains() const noexcept { return *trackChainModel; }
    /** What keeps the plug-ins that brought the program down out of this run: the chain
        model's guard, the one guard of the program. */
    CrashGuard& crashGuard() noexcept { return trackChainModel->crashGuard(); }

    /** The MIDI inputs, made on first use with the Setup's back end. */
    TolvenMidiInputs& midi();

    //==============================================================================
    /** Announces a change: onFollowChange, then onSessionChange. Observers must expect
        several calls for one user action. */
    void changed();

    /** Tells the follower which loaded slot plays a device that its DAW reports on a track. */
    void setFollowCallback (std::function<void (const TrackRef&, const juce::String&, int)> callback);
    /** Keeps and saves the id as given, and announces; the same id does nothing. */
    void setDawLink (const juce::String& dawId);
    /** Keeps and saves the follow switch, and announces; the same value does nothing. */
    void setFollowArmedTrack (bool on);
    /** Keeps and saves whether instrument tracks play their chains; the follower plans anew. */
    void setPlayInstrumentTracks (bool on);
    bool playInstrumentTracks() const noexcept { return values.playInstrumentTracks; }

    // The small setters apply at once, save what lasts and call onSessionChange alone. A value
    // equal to the present one once limited does nothing, except that more me and the reverb
    // share are always applied (and saved when asked) and announced only when they changed.
    // The follower's mute and the tuner view are never saved.
    void setMuted (bool muted);
    void setMutedByFollow (bool muted);
    /** Snapped to -1, -3, -6, -9, -12 or -18 dB: the output guard's ceiling. */
    void setLimiterDb (int db);
    /** Limited to -24..12 dB. */
    void setMoreMeDb (int db, bool save);
    /** Limited to 0..100: the built-in reverb's share. */
    void setReverbPercent (int percent, bool save);
    void setTuner (bool on);
    void setTunerOpen (bool open);
    /** Limited to 430..450 Hz. */
    void setTunerReferenceHz (int hz);

    //==============================================================================
    /** Starts the job at once on a new worker in the slot; only then is the slot's previous
        job asked to stop and waited for. The job works on what it captured, never on the
        session, and hands its result back through a resultPoster it captured. */
    void postJob (WorkerSlot slot, Worker::Job job);

    /** Posts the call to the message thread; it runs there only while this session lives. */
    void postWhileAlive (std::function<void()> call) const;

    /** The same for a job to capture when it is posted; the poster may be used on any thread
        and outlive the session. */
    std::function<void (std::function<void()>)> resultPoster() const;

    /** True while a worker of the slot has not finished its job. */
    bool isJobRunning (WorkerSlot slot) const;

    /** Writes the support report with the session's sections, the given lines joining the DAW
        link's; true when written. */
    bool statusLines (const juce::File& output, const juce::StringArray& extraDawLinkLines = {});
    /** The sections that statusLines writes, for the report and its tests. */
    SupportReportInput statusFacts (const juce::StringArray& extraDawLinkLines = {}) const;
    /** Logs each state line whose text changed: the interface, the problems, each lane and the
        armed tracks; a lane that went and comes back logs again. */
    void logInterfaceState();
    /** Where the track's chain comes from, in words. */
    juce::String chainSourceText (const TrackRef& track) const;
    /** What a lane plays: its input effects, then the rows of its chain, in words. */
    juce::String laneDevicesText (const TrackRef& track, const std::vector<std::shared_ptr<MonitorSlot>>& inputEffects) const;
    /** The engine's status snapshot. */
    MonitorStatus monitorStats() { return monitorEngine.status(); }
    /** The running engine's rate, else the chosen interface's, else the last prepared one. */
    double sampleRate() const;

    /** Where a track's chain comes from now: kind and preset texts (ChainOrigin's kinds). */
    ChainOrigin chainSourceOf (const TrackRef& track, std::optional<int> deviceCount = std::nullopt) const;
    /** The track's key in the chain-source store. */
    juce::String chainSourceKeyOf (const TrackRef& track) const;
    /** The entry's loaded instrument is its first loaded copy. */
    static bool chainStartsWithInstrument (const TrackChainEntry& entry);
    /** The tracks the DAW following asks to forget: their chains close and the lanes re-plan. */
    void forgetTracks (const juce::StringArray& trackIds);

    /** The interfaces that the session chooses from (kept by the interface choice). */
    const std::vector<DeviceInfo>& interfaceList() const noexcept { return interfaces; }
    /** The list was read at least once: an empty list then means no interface, not "not asked yet". */
    bool interfaceListKnown() const noexcept { return interfacesListed; }

    //==============================================================================
    // The installed plug-in list

    /** The probe's own copy of the index, read when the data folder holds none: only from this
        user's private probe folder, never through a link. Empty when there is none. */
    static juce::File probeCacheIndexFile();
    /** The installed effects or instruments, the maker's own left out, by name then vendor. */
    std::vector<InstalledVst3Class> installedPlugins (bool instruments) const;
    /** The class ids last put in place of an own-effect kind, most recent first (at most 3). */
    juce::StringArray recentSwapsFor (const juce::String& kindId) const;
    void addRecentSwap (const juce::String& kindId, const juce::String& classIdText);
    /** The visible search: probes the modules the index does not know, 4 at once, and shows
        its progress in the busy text. Dropped while busy. */
    void findInstalledPlugins();
    /** The quiet completion: once a run, one module at a time, and only a log line at its end. */
    void completeInstalledList();
    void beginPluginCheck (const juce::String& busyText);
    void endPluginCheck (const juce::String& resultText);
    /** Writes the index into the data folder, unless the session writes nothing. */
    void saveInstalledIndex();
    bool isInstalledListComplete() const noexcept { return installedComplete; }
    bool isBusy() const noexcept { return busy; }
    const juce::String& busyText() const noexcept { return busyLine; }
    /** The last job's result: empty, or why the search checked nothing. */
    const juce::String& resultText() const noexcept { return resultLine; }

    //==============================================================================
    // The interface choice (the settings page, its timers and the DAW following)

    /** Takes a new list: follows headphones, chooses by itself where it may, looks the chosen
        names up again and announces. */
    void setInterfaces (std::vector<DeviceInfo> list);
    /** Reads the list again (the Setup's, else the driver's) and takes it. */
    void refreshInterfaces();
    /** Reads the list and takes it only when an entry differs in what the window shows. */
    bool interfacesChanged();
    /** Copies `active` and `heldBy` from a fresh read; true (and announced) when any changed. */
    bool refreshInterfaceStates();
    void setInterfaceAutomatic (bool automatic);
    void setOutputAutomatic (bool automatic);
    /** The user's choice of an input device and an interface (its outputs). */
    void chooseInterface (const juce::String& inputName, const juce::String& outputName);
    bool usesSeparateDevices() const;
    void setSeparateDevices (bool separate);
    /** Stores the set-up ("buffer" kept to 64..256), saves it and restarts a running engine. */
    void applyInterfaceChoice (AudioSetup setup);
    /** "Set both to": sets the separate devices to one rate; true when every change took. */
    bool setBothSampleRates();

    // The reconnect watch: waits for a lost interface to come back, then opens again.
    void showInterfaceBack (const juce::String& name);
    void startReconnectWatch();
    void armReconnectTimer (int milliseconds);
    void reconnectTick();
    /** The engine's report that the interface stopped, with its sentence. */
    void engineStopped (const juce::String& text);

    const ChosenDevices& chosenDevices() const noexcept { return chosen; }
    int lastPickKind() const noexcept { return pickKind; }
    /** How many lists in a row had no interface with a driver (0..2). */
    int noDriverLists() const noexcept { return noDriverCount; }
    const RetrySchedule& reconnectWatch() const noexcept { return retry; }
    bool isReconnectTimerRunning() const noexcept { return reconnectTimer != nullptr && reconnectTimer->isRunning(); }
    /** The interface that came back, while it counts as just back; else empty. */
    juce::String interfaceBack() const;
    const juce::String& headphonesNotice() const noexcept { return headphonesText; }
    void dismissNotice();

    //==============================================================================
    // Monitor on and off

    /** The armed tracks: at most four become lanes, in report order; a track that stays armed
        keeps what the engine plays for it. `heldThroughSwap`: a track of the report is held
        armed while Logic Pro swaps its audio interface. */
    void setArmedTracks (std::vector<ArmedTrack> tracks, bool heldThroughSwap = false);
    /** While the follower waits out a report with no armed track: keeps only the lanes the
        running engine plays, or none when it does not run. */
    void updateLanes();
    /** Drops every lane and what the session heard of the DAW's tracks (another DAW). */
    void forgetLanes();
    /** The DAW's script started anew and forgot what it was asked: every lane's devices already
        told are told again. */
    void refreshLaneDevices();
    /** Every lane of the track (an id matches an id, else the index) takes the gains. */
    void setTrackGains (const juce::String& id, int index, float gainLeft, float gainRight);
    /** Every lane of the track takes the sends; a send without a name keeps the name of the
        lane's send to the same target. */
    void setTrackSends (const juce::String& id, int index, std::vector<ChainSend> sends);
    /** The DAW's return tracks; an equal list does nothing. */
    void setReturnTracks (std::vector<ReturnRow> rows);
    void setReturnGains (int index, float gainLeft, float gainRight);
    void setDawTrackNames (juce::StringArray names);
    /** The main output the DAW reports it plays through: its type and channel texts. */
    void setDawSampleRate (const juce::String& outputType, const juce::String& outputChannel);
    const juce::String& dawOutputType() const noexcept { return dawOutput.type; }
    const juce::String& dawOutputChannel() const noexcept { return dawOutput.channel; }
    /** The session's own input, for tracks that have none. */
    void setInput (int channel, bool stereo);

    struct TrackInput
    {
        int channel = 0;
        bool stereo = false;
        bool kept = false;
    };
    /** The input kept for a track name, else the session's own input (not kept). */
    TrackInput trackInputFor (const juce::String& name) const;
    /** Keeps (or with `keep` false forgets) the input of a track name, and saves. */
    void setTrackInput (const juce::String& name, TrackInput input);
    int trackInputCount() const;

    std::vector<LaneRow> laneRows() const;
    /** The sends of the track's lanes at -100 dB or lower, with their target names. */
    std::vector<std::pair<int, juce::String>> silentSendsOf (const TrackRef& track) const;

    /** One audible send of a lane, for the window texts. */
    struct SendReport
    {
        TrackRef returnTrack;
        juce::String targetName;
        double levelDb = -200.0;
        int targetId = -1;
        bool loading = false;  // the return has no entry yet, or it is still loading
        juce::String failure;  // why the return's chain failed to load
        ReturnPlan summary;    // when the return's entry is loaded
        bool preFaderDefault = false;
        bool muted = false, sendsOn = false;
        juce::String firstRowName;
        int crashedRow = -1; // the first row kept out because its plug-in crashed the program
        bool beforeEffects = false; // the DAW takes the send before the track's effects
    };
    /** The sends of the track's lanes above -100 dB, in their order. */
    std::vector<SendReport> laneSendReport (const TrackRef& track) const;
    /** The tracks whose lanes the running engine plays, in lane order. */
    std::vector<TrackRef> playingTrackRefs() const;
    /** The same without instrument tracks whose chain does not begin with their instrument. */
    std::vector<TrackRef> playingChainRefs() const;
    /** The track the DAW shows; taken while no lane exists, or when it is the one already known.
        Its sends, when the DAW told them, are handed to the chain model, so its Returns are read too. */
    void setSelectedTrack (const TrackRef& track, bool devicesListed, const std::vector<ReportedDevice>& devices,
                           const std::optional<std::vector<ChainSend>>& sends = std::nullopt);
    const std::vector<ReturnRow>& returnRows() const noexcept { return returns; }
    const std::vector<ArmedInput>& armedInputs() const noexcept { return armedInputMemory; }
    const juce::StringArray& dawTrackNames() const noexcept { return trackNames; }
    /** The selected track, and whether one is known. */
    const TrackRef& selectedTrack() const noexcept { return selected; }
    bool isSelectedTrackKnown() const noexcept { return selectedKnown; }
    /** The rows of the selected track's chain entry in order; empty when no track is selected or
        it has no entry. Valid until the chains change. */
    const std::vector<ChainRow>& selectedTrackRows() const;
    /** How many tracks' device lists are kept (at most 12). */
    size_t reportedDeviceListCount() const noexcept { return reportedLists.size(); }

    /** Plans what the engine plays: opens for loaded chains, hands them over, or closes when
        idle. */
    void updateLaneChains();
    /** Rebuilds the sends and returns of the lanes the engine plays now and hands them over when
        they differ (after a change of an own send). */
    void pushChainsToEngine();
    /** True when at least one lane has a loaded chain and every loaded chain is fed by MIDI. */
    bool allLanesFedByMidi() const;
    /** The armed tracks' names, one a line. */
    juce::String armedTrackNames() const;

    void openForArmedTracks();
    void closeAfterIdle();
    void releaseWhenIdle (bool busy);
    /** The DAW following chose another DAW. */
    void stopMonitor();
    void systemWillSleep();
    void systemDidWake();

    /** Why the chosen output is not played through; empty when it may play. */
    juce::String outputAdvice();
    /** The engine's once-a-second question while it plays; a sentence stops it. */
    juce::String outputStopReason();
    int problemKind() const;
    /** The rate and devices for "Set both to", or rate 0 when it is not offered. */
    RateFix engineProblem() const;
    /** "Play anyway". */
    void clearMonitorProblem();
    void recheckHeldBack();
    juce::String recentStopText() const;
    /** The larger buffer to offer after dropouts; 0 none, -1 when the devices were not found. */
    int suggestedBuffer() const;
    void raiseBufferAfterDropouts();

    /** How the armed lanes first came to sound, for the window's notices. */
    struct FirstSound
    {
        int lanesStarted = 0;
        juce::String trackName; // the last lane that started
        juce::int64 msFromArm = 0;
        bool chainLoadedAtArm = false;
    };
    const FirstSound& firstSound() const noexcept { return firstSoundFigures; }

    bool isOpenForTracks() const noexcept { return openForTracks; }
    bool isOpening() const noexcept { return opening; }
    bool isReopenBlocked() const noexcept { return reopenBlocked; }
    bool isHeldBack() const noexcept { return heldBack; }
    int heldBackKind() const noexcept { return heldBackAs; }
    bool isMicrophoneRefused() const noexcept { return micRefused; }
    const juce::String& lastError() const noexcept { return lastErrorText; }

    /** When the audio source last failed, in milliseconds of the high-resolution clock (0: not
        since the times were cleared): it stopped with an error while playing, or it refused to
        start. The follower hands the later one to a link that times the DAW's interface swap
        with it, and clears both when the DAW changes or its program ends. */
    struct InterruptionTimes
    {
        double stoppedAt = 0.0, refusedAt = 0.0;
        double later() const noexcept { return juce::jmax (stoppedAt, refusedAt); }
    };
    const InterruptionTimes& interruptionTimes() const noexcept { return interruptions; }
    void clearInterruptionTimes() noexcept { interruptions = {}; }
    const juce::StringArray& acceptedOutputs() const noexcept { return playAnywayOutputs; }

    //==============================================================================
    // Own sends: up to four effects every playing lane feeds, mixed back like returns.

    struct OwnSendRow
    {
        juce::String name;
        int level = 30;
        bool on = true;
        bool failed = false;
    };
    static constexpr size_t ownSendLimit = 4;

    std::vector<OwnSendRow> ownSends() const;
    /** Adds a send playing the installed VST3 class; the message says why not. */
    bool addOwnSend (const InstalledVst3Class& pluginClass, juce::String& message);
    /** Adds a send playing one of the own effects, fully wet. */
    bool addOwnEffectSend (const juce::String& word, juce::String& message);
    bool replaceOwnSendPlugin (int index, const InstalledVst3Class& pluginClass, juce::String& message);
    bool setOwnSendEffect (int index, const juce::String& word, juce::String& message);
    void removeOwnSend (int index);
    void setOwnSendOn (int index, bool on);
    /** Limited to 0..100; heard at once, saved and announced only when final. */
    void setOwnSendLevel (int index, int level, bool final);
    /** The send's loaded effect (loading it when needed) and its name; empty when it didn't load. */
    std::shared_ptr<MonitorSlot> ownSendEditor (int index, juce::String& name);
    OwnEffectProcessor* ownSendProcessor (int index);
    /** Which send stands at that place (0 for none), and where that send stands now (-1 once it
        went): a caller whose call runs plug-in code finds its send again after it. */
    int ownSendSerial (int index) const;
    int ownSendIndexOf (int serial) const;
    bool setOwnSendParameter (int index, const juce::String& parameterId, double value, bool keep);
    void syncOwnSendSettings (int index);
    void syncAllOwnSendSettings();
    /** Once per settings file: the former built-in reverb becomes an own reverb send. */
    bool moveBuiltInReverbToSend();
    /** With nothing armed: closes the sends' plug-ins the engine does not play; how many closed. */
    int closeOwnSendsWhenIdle();

    //==============================================================================
    // Input effects: plug-ins on the current input, ahead of the lanes' chains (Live only).

    struct InputEffectFact
    {
        juce::String name;
        bool on = true;
        double latencyMs = 0.0;
        bool waiting = false;
        bool failed = false;
        juce::String problem;
        juce::String note;
    };

    struct InputEffectsFacts
    {
        bool canEdit = false;
        juce::String message;
        juce::String inputName;
        std::vector<InputEffectFact> rows;
        bool canAdd = false;
        bool printsIntoTakes = false;
        bool isLive = false;
        bool inputEffectsOn = false;
    };

    InputEffectsFacts inputEffectsStatus() const;
    bool addInputEffect (const PresetPlugin& plugin, int position);
    bool removeInputEffect (int index);
    bool moveInputEffect (int from, int to);
    bool setInputEffectOn (int index, bool on);
    /** The loaded slot for the editor window (loading it when never tried), and its name. */
    std::shared_ptr<MonitorSlot> inputEffectSlot (int index, juce::String& name);
    bool tryInputEffectAgain (int index);
    void setInputEffects (bool on);
    bool inputEffectsOn() const noexcept { return values.inputEffects; }
    void setPrintsIntoTakes (bool on);
    /** What the DAW following knows of Live's script: 0 none, 1 connected, 2 an earlier one. */
    void setTakeMode (int mode);
    int getTakeMode() const noexcept { return takeMode; }
    InputEffects& inputEffects() noexcept { return *inputEffectChains; }
    /** The printed takes; made and remade with the input effects. */
    TakePrints& takePrints() noexcept { return *takePrinter; }
    using TakeSwapSender = std::function<void (const juce::String& take, const juce::String& file,
                                               std::function<void (const LiveTakeAnswer&)>)>;
    using TakeRestoreSender =
        std::function<void (const juce::String& take, std::function<void (const LiveTakeAnswer&)>)>;
    /** How a take's swap and restore reach Live; the follower installs the Live link's and
        empties them when it lets the link go. Without them a request is answered "not_connected". */
    void setTakeSenders (TakeSwapSender swap, TakeRestoreSender restore);
    /** What Live's script tells of takes; handed to the take prints only while input effects
        are on in Live. */
    void takeStarted (const LiveTake& take);
    void takeAnswered (const LiveTakeAnswer& answer);
    void takeChanged (const LiveTakeChange& change);
    /** The takes the take prints hold, newest first; empty unless input effects are on in Live. */
    std::vector<TakeFact> pendingTakes() const;
    /** Takes Live reported since the start, and the last one's length in seconds. */
    int takesSeenCount() const noexcept { return takesSeen; }
    double lastTakeLengthSeconds() const noexcept { return lastTakeSeconds; }
    /** A device's settings changed in its editor: an input effect keeps them in its store. */
    bool keepInputEffectSettings (const MonitorSlot* slot);

    //==============================================================================
    // Projects and controller settings per DAW

    void setProject (const juce::File& projectFile);
    /** The followed track's output routing as the DAW names it. */
    void setDawTrackOutput (const juce::String& kindText, const juce::String& channelText);
    void setProjectContext (const LinkAbilities& abilities, std::function<ChainHandOver (const TrackRef&)> chainReader,
                            const juce::String& dawName);
    const LinkAbilities& linkAbilities() const noexcept { return abilities; }
    const juce::String& dawName() const noexcept { return dawNameText; }
    bool readsChainsItself() const noexcept;

    void setControllerUnits (int units);
    int controllerUnits() const noexcept { return values.controllerUnits; }
    std::optional<bool> controllerNameRowsFor (const juce::String& dawId) const;
    void setControllerNameRows (const juce::String& dawId, bool on);
    bool controllerMutesTracksFor (const juce::String& dawId) const;
    void setControllerMutesTracks (const juce::String& dawId, bool on);
    bool strictProjectPickFor (const juce::String& dawId) const;
    juce::StringArray keptDawTrackIds() const;

    // The project the DAW following settled on per DAW, kept under "projects".
    /** The entry's "file" when it is an absolute path, else an empty file. */
    juce::File projectFileFor (const juce::String& dawId) const;
    /** The entry's absolute "folders", once each, in stored order (newest first). */
    juce::Array<juce::File> projectFoldersFor (const juce::String& dawId) const;
    ProjectPick projectHowFor (const juce::String& dawId) const;
    juce::File projectDawOpenFor (const juce::String& dawId) const;
    /** When the remembered project was picked by hand; time 0 when it was not. */
    juce::Time pickedProjectFor (const juce::String& dawId) const;
    /** Keeps the project with how it was chosen; its folder moves to the front of the folders
        (at most 6). The pick by hand stays only with its file. Saves and announces. */
    void rememberProject (const juce::String& dawId, const juce::File& projectFile, ProjectPick how,
                          const juce::File& dawOpen);
    /** The person picked the remembered project at that time; saved, not announced. */
    void setPickedProject (const juce::String& dawId, const juce::File& projectFile, juce::Time when);

    //==============================================================================
    // What the DAW following reads of the chains

    /** Where a track's chain stands. */
    struct ChainStatus
    {
        int state = 0; // 0 none, 1 waiting, 2 reading, 3 loaded, 4 loaded and played now, 5 failed
        int loadedCount = 0, deviceCount = 0;
        juce::String message;     // why it can't be copied, or the engine's error text with 5
        juce::String handOverNote; // shown with the monitoring sentence
        juce::String jobNote;
        bool busy = false;
    };
    ChainStatus chainStatusOf (const TrackRef& track) const;
    /** The options every plug-in of a chain copy and every input effect loads with: the
        session's rate, the running engine's block (else the stored buffer), the state given
        once as a DAW gives it. */
    LoadOptions loadOptions() const;
    /** The tracks whose chains should be loaded: those played now, then the other loaded DAW tracks. */
    std::vector<TrackRef> wantedChainRefs() const;
    /** The names of the preset edits open in the session. */
    juce::StringArray presetEditNames() const;
    /** Whether a track of that name would play a chain rather than dry. */
    bool trackWouldPlayChain (const juce::String& name) const;
    /** Monitoring stopped while tracks were armed (the error text is lastError). */
    bool isMonitorStopped() const noexcept { return stoppedWithArmedTracks; }

    //==============================================================================
    // Where the chain copies come from, and what the window does to their rows. Every row
    // operation does nothing for a track without an entry or a row outside its rows.

    /** Kind 0 none, 1 the track's own plug-ins, 2 a preset, 3 smart. */
    using ChainSourceChoice = ChainSource;
    /** The track's own choice; while the track plug-ins are shown, a track without one takes
        the choice of "chainMode". */
    ChainSourceChoice storedChainSourceOf (const TrackRef& track) const;
    /** Whether the track's own choice stands over the one chain mode of the shown track plug-ins. */
    bool chainSourceChosenForTrack (const TrackRef& track) const;
    ChainSourceChoice chainReportOf (const TrackRef& track) const { return storedChainSourceOf (track); }
    void setFollowTrackPlugins (bool on);
    bool followTrackPlugins() const noexcept { return values.followTrackPlugins; }
    /** The window's switch that shows track plug-ins; not saved. */
    void setTrackPluginsShown (bool shown);
    bool trackPluginsShown() const noexcept { return pluginsShown; }
    /** 0 track, 1 smart, 2 preset; the preset text counts for mode 2 only. */
    void setChainMode (int mode, const juce::String& preset);
    void setChainSource (const TrackRef& track, const ChainSourceChoice& choice);
    /** The Return stand-in's slot, else the first loaded row's, with its name. */
    std::shared_ptr<MonitorSlot> loadedProcessorOf (const TrackRef& track, juce::String& name) const;
    const std::vector<ReportedDevice>* reportedDevicesOf (const TrackRef& track) const;
    /** When the DAW last listed a changed device list for the track (ms), else 0. */
    juce::int64 trackSeenTimeOf (const TrackRef& track) const;
    bool isInstrumentRow (const TrackRef& track, int row) const;
    const std::vector<TrackChains::ChainMessage>& chainMessages() const { return trackChainModel->chainMessages(); }
    void dismissChainMessage (size_t index);

    void removeReturnStandIn (const TrackRef& track);
    bool replaceDevice (const TrackRef& track, int row, const InstalledVst3Class& installedClass, juce::String& message);
    /** The row's own device comes back in place of the plug-in that replaced it. */
    void resetRow (const TrackRef& track, int row);
    void removeAddedPlugin (const TrackRef& track, int row);
    /** False when it changed nothing; with keep the row's settings are kept, in its preset too. */
    bool setOwnEffectValue (const TrackRef& track, int row, const juce::String& parameter, double value, bool keep);
    /** True when the kept values equal the DAW's, so the row follows the DAW again. */
    bool keepDraggedValue (const TrackRef& track, int row);
    void followDawAgain (const TrackRef& track, int row);
    void copyRowBackToDaw (const TrackRef& track, int row);
    /** Return tracks only. */
    void setChainOn (const TrackRef& track, bool on);
    void toggleRow (const TrackRef& track, int row, bool on);
    void retryRow (const TrackRef& track, int row);
    void retryPlugin (const juce::String& key);
    /** An own-effect row set here whose values equal what the DAW's give follows the DAW again. */
    bool followDawWhenEqual (const TrackRef& track, int row);
    /** The same for every row set here; a call from within returns at once. */
    void followDawWhereEqual();
    /** The own effect the row plays, or null. */
    static OwnEffectProcessor* ownProcessorOf (const ChainRow& row);

    //==============================================================================
    // Making presets from tracks' chains and editing them

    struct MakePresetStatus
    {
        bool ready = false;   // a chain to make the preset from is loaded
        bool reading = false; // the make-preset entry is read or loaded
        juce::String message; // why the track's chain could not be read
    };
    static TrackRef makePresetRef (const TrackRef& track);
    static TrackRef presetEditRef (const Preset& preset);
    /** What a preset made from the track now would hold; empty while no usable chain is loaded. */
    std::vector<PresetPlugin> presetPluginsOf (const TrackRef& track) const;
    void beginMakePreset (const TrackRef& track);
    MakePresetStatus makePresetStatus (const TrackRef& track) const;
    /** Ends the track's request; a request for another track made since goes on. */
    void endMakePreset (const TrackRef& track);
    /** The new preset's key; empty, with nothing made, when the chain holds nothing playable. */
    juce::String addPreset (const TrackRef& track, const juce::String& name, const juce::StringArray& nameWords);
    /** The installed effects and Audio Units a preset may take, for the plug-in menu. */
    std::vector<PresetPlugin> presetPluginChoices() const;
    /** A key naming no preset ends the editing. */
    void setEditedPreset (const juce::String& key);
    const juce::String& editedPresetKey() const noexcept { return editedPreset; }
    /** The entry whose copies stand for the preset's plug-ins: an armed track's playing it, else its edit's. */
    TrackChainEntry* presetEditEntry (const juce::String& key);
    const TrackChainEntry* presetSourceEntry (const TrackRef& track) const;
    void addPresetPlugin (const juce::String& key, PresetPlugin plugin);
    bool addOwnEffectToPreset (const juce::String& key, const juce::String& effectWord);
    /** False when nothing was removed (a list edited while the states were stored included). */
    bool removePresetPlugin (const juce::String& key, int index);
    /** Raised at every change of a preset's plug-in list. */
    juce::uint32 presetListEditCount() const noexcept { return presetListEdits; }
    /** The target is limited to the last index. */
    void movePresetPlugin (const juce::String& key, int from, int to);
    /** A loaded copy's settings may have changed in its editor: written into its preset. */
    void deviceSettingsChanged (const MonitorSlot* slot);
    /** Writes the changed states of the edited preset's loaded plug-ins into the preset. */
    void storeEditedPresetStates();
    /** Stores the edited states, then drops the preset-edit entries that edit another preset
        or one the library no longer has; a gone edited preset ends the editing. */
    void closePresetEdits();
    /** Writes one row's state into the preset the entry plays; unforced, a copy at its defaults never does. */
    bool storeRowStateInPreset (TrackChainEntry& entry, int row, bool force);
    /** After a copy was asked for its state: the entry is still held and idle, its row still
        plays that copy and the preset still holds that plug-in at the row. */
    bool stillStoresInto (const TrackChainEntry* entry, int row, const std::shared_ptr<MonitorSlot>& copy,
                          const PresetPlugin& mine);
    /** Stores the rows `wanted` picks, each looked up again before it is stored. */
    void storeRowStatesInPresets (const std::function<bool (const TrackChainEntry&, const ChainRow&)>& wanted);
    /** An own effect's value changed in a row: its settings go into the preset the track plays. */
    void presetOwnEffectChanged (const TrackRef& track, int row);

    //==============================================================================
    // Following the devices the DAW lists before the project is saved

    /** Compares the track's listed devices with its saved chain and plays the listed chain where it can. */
    void matchReportedDevices (const TrackRef& track);
    /** The DAW's answer for a plug-in it was asked about: Base64 of its two length-prefixed states. */
    void applyDawPluginState (const juce::String& trackId, int trackIndex, const juce::String& pluginName, int number,
                              const juce::String& state);
    /** The installed plug-ins an added device is matched against, made again when out of date. */
    std::vector<InstalledPlugin> installedForAddedDevices();
    /** "VST3", "CLAP" or "AU" when an installed plug-in of that format plays a device of the name. */
    juce::String installedFormatFor (const juce::String& name);
    /** Notes on each VST2 row of a loaded chain which format of it is installed here. */
    void noteInstalledFormats (const TrackRef& track);
    /** Forgets the track's told states and told matches, except those keys. */
    void forgetToldStates (const TrackRef& track, const std::set<juce::String>& keep);

private:
    Setup theSetup;
    std::unique_ptr<TolvenMidiInputs> midiInputs; // goes after the engine
    MonitorEngine monitorEngine;
    MonitorWatch signalWatch;
    SessionSettings values;
    bool mutedByFollow = false;
    bool tunerOpen = false;
    std::vector<DeviceInfo> interfaces;
    bool interfacesListed = false;

    // The interface choice
    int noDriverCount = 0;
    ChosenDevices chosen;
    int pickKind = 2;
    juce::String headphonesDevice, headphonesReplaced, headphonesText;
    bool rateFixFailed = false;
    /** Raised by each press of the automatic-choice switch (a choice by hand turns it off) and
        of the separate-devices switch: a restart for a choice runs plug-in code, whose own loop
        may take a later press. */
    uint32_t automaticSwitchSets = 0, separateSwitchSets = 0;
    RetrySchedule retry;
    std::unique_ptr<TimedCallback> reconnectTimer;
    std::unique_ptr<PowerWatch> powerWatch;
    juce::String backName;
    juce::int64 backUntil = 0, backAt = 0, wokeAt = 0;
    juce::String lastLostName;
    juce::int64 lastLostAt = 0;
    bool asleepOrLost = false, stoppedSaid = false, checkLater = false;

    // Monitor on and off
    struct Lane : ArmedTrack
    {
        std::shared_ptr<MonitorLane> monitorLane; // what the engine plays for it; empty: nothing
        uint32_t chainGeneration = 0;
        bool chainLoadedAtArm = false;
        bool startCounted = false;
        std::vector<std::shared_ptr<MonitorSlot>> inputEffectSlots;
        std::shared_ptr<MidiLaneSource> midiSource;
    };
    std::vector<Lane> lanes;
    /** Raised whenever the lane list is replaced or shrinks: plug-in code run while lanes are
        walked may take a newer report in a message loop of its own. */
    uint32_t laneListSerial = 0;
    /** Raised by every report of a selected track or of a track's sends, for the same reason. */
    uint32_t sendReportSerial = 0;
    /** The lane's sends: its chain entry's when the chain model reads the chains itself, else the told ones. */
    std::vector<ChainSend> laneSends (const Lane& lane) const;
    /** The DAW's row of the send's return, else, when the chain model reads the chains itself,
        one made from the return entry's loaded chain; none otherwise. */
    std::optional<ReturnRow> returnRowFor (const ChainSend& send, const TrackChainEntry* returnEntry) const;
    /** Once per text and track: a lane plays after the follower's wait without the settings
        of some devices the DAW didn't tell. */
    void logLanesPlayingWithoutDawSettings() const;

    // What the last plan handed the engine besides the lanes; kept so an unchanged return or
    // send keeps its state in the engine.
    struct EngineReturn
    {
        TrackRef track;
        std::shared_ptr<MonitorReturn> monitorReturn;
        std::vector<std::shared_ptr<MonitorSlot>> slots;
    };
    struct EngineSend
    {
        std::shared_ptr<MonitorLane> lane;
        std::shared_ptr<MonitorReturn> target;
        std::shared_ptr<MonitorSend> send;
    };
    FirstSound firstSoundFigures;
    std::vector<EngineReturn> engineReturns;
    std::vector<EngineSend> engineSends;

    juce::int64 lanesDroppedAt = 0;
    std::vector<std::pair<TrackRef, std::vector<ReportedDevice>>> reportedLists; // oldest first
    std::vector<std::pair<TrackRef, juce::int64>> deviceListTimes;               // oldest first
    std::vector<TrackRef> saveWaitTracks; // armed tracks the saved project doesn't hold yet
    std::vector<ArmedInput> armedInputMemory;
    std::vector<ReturnRow> returns;
    juce::StringArray trackNames;
    struct DawOutput
    {
        juce::String type, channel;
    } dawOutput;
    TrackRef selected;
    bool selectedKnown = false;
    bool openForTracks = false, opening = false, reopenBlocked = false, stoppedWithArmedTracks = false;
    bool micRefused = false, heldBack = false;
    int heldBackAs = 0;
    juce::StringArray playAnywayOutputs;
    juce::String lastErrorText;
    InterruptionTimes interruptions;
    /** Starts the engine on the setup, noting the time when the source refuses. Gives the start's
        words, or nothing when a start or stop asked in a device's own loop overtook it. */
    std::optional<juce::String> startEngine (const AudioSetup& setup);
    /** Stops the engine. False when a start or stop asked in a device's own loop as it stopped
        overtook it: that later word stands. */
    bool stopEngine();
    int generation = 0;
    bool releasePending = false;
    int releaseGeneration = 0;
    std::unique_ptr<PresetLibrary> presetLibrary;
    std::unique_ptr<ChainSources> sources;
    std::unique_ptr<TrackChains> trackChainModel;
    std::unique_ptr<ParameterFollower> paramFollower; // on the chain model, so it goes first
    InstalledVst3Index installed;
    std::function<void (const TrackRef&, const juce::String&, int)> followCallback;
    std::unique_ptr<Worker> jobWorker, listWorker;
    bool installedComplete = false, completionStarted = false;
    bool busy = false;
    juce::String busyLine, resultLine;
    void runProbePass (WorkerSlot slot, int atOnce, bool withProgress,
                       std::function<void (const std::vector<InstalledVst3Module>&, bool)> done);
    LifetimeToken aliveToken;

    bool writes() const noexcept { return theSetup.dataFolder != juce::File() && !theSetup.readOnly; }
    void loadSettings();
    void saveSettings();
    void loadInstalledIndex();
    void applySettingsToEngine();
    void connectEngine();
    void connectPresetLibrary();
    void applySilence();
    void applyTuner();
    double rateOfInterface (const juce::String& name) const;
    int latencyOfInterface (const juce::String& name, bool inputSide) const;

    juce::int64 nowMs() const;
    std::vector<DeviceInfo> readInterfaces() const;
    juce::String currentInputName() const;
    bool isListed (const juce::String& name) const;
    /** True when it chose another interface or input device. */
    bool chooseOnlyInterface();
    void updateChosenDevices();
    void followHeadphones (const std::vector<DeviceInfo>& previous);
    void switchOutputTo (const juce::String& device);
    void writeDriverSettings();
    void setDawTrackOutput();
    void makeTrackChains();
    void connectTrackChains();
    /** Every path that lets slots go comes here: their windows close before they are retired. */
    void slotsGoing (const std::vector<std::shared_ptr<MonitorSlot>>& slots);
    void makeParameterFollower();
    std::vector<std::shared_ptr<MonitorSlot>> returnSlotsOf (const TrackChainEntry& entry) const;

    struct OwnSend
    {
        OwnSendRecord stored; // label "Own send"; what the file keeps
        std::shared_ptr<MonitorSlot> slot;
        bool tried = false;
        int serial = 0; // which send it is, while the list moves under a plug-in's own message loop
        std::shared_ptr<MonitorReturn> monitorReturn;
        std::vector<EngineSend> engineSends;
    };
    std::vector<OwnSend> ownSendList;
    int nextOwnSendSerial = 1;

    std::unique_ptr<InputEffects> inputEffectChains;
    std::unique_ptr<TakePrints> takePrinter; // holds the input effects' store: goes before them
    void makeTakePrints();
    void updatePrinting();
    InputKey takeInputKey (const LiveTake& take) const;
    bool inputEffectsStored = false;
    int takeMode = 0;
    TakeSwapSender takeSwapSender;
    TakeRestoreSender takeRestoreSender;
    int takesSeen = 0;
    double lastTakeSeconds = 0.0;
    void makeInputEffects (bool withFile);
    LoadedPlugin loadInputEffect (const PresetPlugin& plugin, juce::String& problem, juce::String& note);
    std::optional<InputKey> currentInputKey() const;
    bool inputEffectsPlay() const { return values.inputEffects && values.dawLink == "live"; }
    void loadOwnSends();
    void ensureOwnSendLoaded (OwnSend& send);
    OwnSend* loadListedOwnSend (int serial);
    OwnSend* ownSendWithSerial (int serial);
    void listOwnSend (OwnSend send);
    void saveOwnSends();
    void ownSendsChanged();
    OwnSend* ownSendAt (int index);
    enum class OwnSendAdding
    {
        added,
        notOpened,
        full // another add filled the list while the plug-in opened
    };
    OwnSendAdding addLoadedOwnSend (OwnSend send);
    /** Tells onRowRemoving (-1) when the selected track's chain is about to go: every chain, or
        with a project kept, a chain of another project. */
    void selectedChainGoing (const std::optional<juce::File>& keptProject = std::nullopt);
    void replaceOwnSend (OwnSend& current, OwnSend replacement);

    LinkAbilities abilities;
    juce::String dawNameText{"Live"};
    bool dawNameKnown = false; // set by the first project context
    std::function<ChainHandOver (const TrackRef&)> linkChainReader;
    juce::String trackOutputKind, trackOutputChannel;
    juce::StringArray laneLogKeys;
    void restartEngineForChoice();
    void applyChoiceByHand (const AudioSetup& setup);
    /** After a new choice: armed tracks that are not playing and not held back are planned again. */
    void playArmedTracksAgain();
    void endReconnectWatch();
    void dropMonitorLanes();
    std::vector<std::shared_ptr<MonitorLane>> loadedChains() const;
    std::vector<std::shared_ptr<MonitorLane>> planLanes();
    std::vector<std::shared_ptr<MonitorSlot>> inputEffectSlotsFor (const Lane& lane, std::map<juce::String, int>& instances);
    bool isUnchangedReport (const std::vector<ArmedTrack>& tracks) const;
    bool noteReportedDevices (const ArmedTrack& track);
    void noteArmedInputs (const std::vector<ArmedTrack>& tracks);
    void closeUnusedMidiInputs();
    void keepWantedTracks();
    bool isPlayingLane (const Lane& lane) const;
    void updateWatch();
    void applyChainsToEngine (const std::vector<std::shared_ptr<MonitorLane>>& chains);
    void buildSendsAndReturns (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                               std::vector<std::shared_ptr<MonitorReturn>>& returnsOut,
                               std::vector<LaneSend>& sendsOut);
    void countStarts (const std::vector<std::shared_ptr<MonitorLane>>& chains);
    void addOwnSends (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                      std::vector<std::shared_ptr<MonitorReturn>>& returnsOut, std::vector<LaneSend>& sendsOut);
    bool engineHolds (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                      const std::vector<std::shared_ptr<MonitorReturn>>& returnsIn,
                      const std::vector<LaneSend>& sendsIn) const;
    /** Builds the sends for the lanes; false when a send's plug-in opening meanwhile let the lanes
        change or another set be built, so what was built here is out of date. */
    bool buildSendsForLanes (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                             std::vector<std::shared_ptr<MonitorReturn>>& returnsOut, std::vector<LaneSend>& sendsOut);
    uint32_t sendBuilds = 0;
    void openNow();
    void answerMicrophone (bool granted, juce::int64 askedAt);
    void scheduleRelease();
    void releaseNow();

    // The chain copies' switches and row operations
    bool pluginsShown = false;
    bool followingWhereEqual = false;
    /** Why a chain found in the saved project only by the track's place isn't this track's: the
        devices the DAW lists for it aren't in it. Empty when it may play. The track then waits for
        a save. */
    juce::String unsavedTrackText (const TrackRef& track, const TrackChain& chain);
    /** A track waiting for a save whose listed devices changed reads its chain again. */
    void leaveSaveWait (const TrackRef& track);
    const TrackChainEntry* entryWithRow (const TrackRef& track, int row) const;

    // Preset editing
    TrackRef makePresetKey;
    juce::String editedPreset;
    juce::uint32 editedPresetPicks = 0;
    TrackChainEntry* storingEntry = nullptr; // only while its state is written into its preset
    juce::uint32 presetListEdits = 0;
    /** `byPlace`: the change names places in the list, so it is dropped when the list was edited
        while the states were stored. */
    bool editPresetPlugins (const juce::String& key, bool byPlace,
                            const std::function<bool (std::vector<PresetPlugin>&)>& change);

    // Listed device changes
    std::map<juce::String, std::pair<juce::MemoryBlock, juce::MemoryBlock>> toldStates; // component, controller
    std::set<juce::String> toldMatches;
    std::vector<InstalledPlugin> addedCandidates;
    int candidateIndexChanges = -1, candidateClapCounter = -1;
    std::map<juce::String, std::pair<juce::int64, BundleInfo>> bundleFacts;
    juce::String dawOwnNamesFor{"\n"}; // no DAW id: the names are listed on first use
    juce::StringArray dawOwnNames;
    juce::String lastDecisionLine;
    void writeDecision (const TrackRef& track, const juce::String& decision);
    void tellMatchOnce (const TrackRef& track, const juce::String& name, int number);
    /** The devices told for the track (name and number among the listed ones of its name),
        forgotten with its told states so that they can be told again. */
    std::vector<std::pair<juce::String, int>> takeToldMatches (const TrackRef& track);
    BundleInfo bundleFactsOf (const juce::File& path);

    JUCE_DECLARE_NON_COPYABLE (TolvenSession)
};

} // namespace quorlin::tolven
