#pragma once

#include "app/CrashGuard.h"
#include "engine/AudioSource.h"
#include "engine/DeviceInfo.h"
#include "engine/MidiInputBackend.h"
#include "engine/MonitorEngine.h"
#include "engine/MonitorWatch.h"
#include "engine/TolvenMidiInputs.h"
#include "model/ChainSources.h"
#include "model/InstalledAudioUnit.h"
#include "model/InstalledVst3Index.h"
#include "model/PresetLibrary.h"
#include "model/WorkerThread.h"
#include "session/SessionSettings.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

class OwnEffectProcessor;
struct TrackRef;

/** Holds the monitoring state of the program: the interface choice and its settings, the
    monitor engine and its watch, the preset library, the chain sources, the installed-module
    index, the MIDI inputs, the settings file and the session's worker threads. The application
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
        int idleCloseMs = 300000;
        int idleReleaseMs = 120000; // negative: never
        int keptTrackLimit = 4;
        int loadStepPauseMs = 30;
        bool trackChainSwitches[2]{false, false};
        bool readOnly = false; // read the files, write none, set no unreadable file aside
        std::function<std::vector<InstalledAudioUnit>()> listAudioUnits;
        bool scanPluginFolders = false;
        bool trashDeletedPresets = false;
        juce::String buildText;
        juce::String versionText;
        std::function<std::unique_ptr<MidiInputBackend>()> makeMidiBackend;
        std::function<bool (const juce::String& interface, double rate)> setInterfaceRate;
    };

    /** A job for one of the session's workers; it runs on its own "TOLVEN worker" thread. */
    using Worker = WorkerThread;

    /** The two slots a job can be posted into. */
    enum class WorkerSlot
    {
        job,
        list
    };

    /** Input effects and the printing of takes are built in but switched off in this release. */
    static constexpr bool inputEffectsSwitch = false;
    static constexpr bool takePrintsSwitch = false;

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
    std::function<void (const std::vector<std::shared_ptr<MonitorSlot>>&)> onSlotsRetired;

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
    /** What keeps the plug-ins that brought the program down out of this run. */
    CrashGuard& crashGuard() noexcept { return *guard; }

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

    /** Writes the support report with the given armed-chain lines; true when written. */
    bool supportReport (const juce::File& output, const juce::StringArray& armedChainLines);

    /** The interfaces that the session chooses from (kept by the interface choice). */
    const std::vector<DeviceInfo>& interfaceList() const noexcept { return interfaces; }

private:
    Setup theSetup;
    std::unique_ptr<TolvenMidiInputs> midiInputs; // goes after the engine
    MonitorEngine monitorEngine;
    MonitorWatch signalWatch;
    SessionSettings values;
    bool mutedByFollow = false;
    bool tunerOpen = false;
    std::vector<DeviceInfo> interfaces;
    std::unique_ptr<PresetLibrary> presetLibrary;
    std::unique_ptr<ChainSources> sources;
    // Made with the chain model's other parts; the plug-in loaders ask it first.
    std::unique_ptr<CrashGuard> guard;
    InstalledVst3Index installed;
    std::function<void (const TrackRef&, const juce::String&, int)> followCallback;
    std::unique_ptr<Worker> jobWorker, listWorker;
    std::shared_ptr<std::atomic<bool>> aliveToken = std::make_shared<std::atomic<bool>> (true);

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

    JUCE_DECLARE_NON_COPYABLE (TolvenSession)
};

} // namespace quorlin::tolven
