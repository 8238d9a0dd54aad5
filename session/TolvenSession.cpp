#include "session/TolvenSession.h"

#include "app/SupportReport.h"
#include "app/base/OwnStore.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "engine/DriverInterfaces.h"
#include "session/CrashDecisionLines.h"

#include <cmath>

namespace quorlin::tolven
{

namespace
{
    // A level of -100 dB or lower is silence rather than a tiny gain.
    float levelGain (int db)
    {
        return db <= -100 ? 0.0f : static_cast<float> (std::pow (10.0, db / 20.0));
    }
} // namespace

TolvenSession::TolvenSession (Setup setup)
    : theSetup (std::move (setup)), monitorEngine (std::move (theSetup.deviceType)), signalWatch (monitorEngine)
{
    if (theSetup.makeSource)
        monitorEngine.setSource (theSetup.makeSource());

    monitorEngine.setClientName (theSetup.versionText);

    // The platform makes no watch of its own here, so only the Setup's reports sleep and wake.
    if (theSetup.makePowerWatch)
        powerWatch = theSetup.makePowerWatch ([this] { systemWillSleep(); }, [this] { systemDidWake(); });

    connectEngine();

    if (theSetup.dataFolder != juce::File())
    {
        loadInstalledIndex();
        loadSettings();

        // The driver runs under the chosen interface at the chosen buffers; interfaces listed
        // by the setup are not the driver's, so there is no driver to tell. A read-only
        // session (the support report) changes nothing, the registry included.
        writeDriverSettings();
    }
    else
    {
        values.followArmedTrack = theSetup.followDefault || theSetup.followAlways;
    }

    applySettingsToEngine();

    signalWatch.onChange = [this]
    {
        if (onSessionChange)
            onSessionChange();
    };
    signalWatch.onTuner = [this]
    {
        if (onTunerChange)
            onTunerChange();
    };

    presetLibrary =
        std::make_unique<PresetLibrary> (theSetup.dataFolder, theSetup.readOnly, theSetup.trashDeletedPresets);
    sources = std::make_unique<ChainSources> (theSetup.dataFolder, theSetup.readOnly);

    makeTrackChains();
    makeParameterFollower();

    // The chain model's guard decided at its start what the last run's crash leaves out.
    for (const auto& line : crashDecisionLines (trackChainModel->crashGuard().history(),
                                                trackChainModel->crashGuard().unblamedCrashCode()))
        juce::Logger::writeToLog (line);

    loadOwnSends();
    makeInputEffects (values.inputEffects);
    connectTrackChains();
    connectPresetLibrary();
    refreshInterfaces();
}

TolvenSession::~TolvenSession()
{
    monitorEngine.onStatus = nullptr;
    monitorEngine.onFigures = nullptr;
    powerWatch.reset();
    monitorEngine.onStopped = nullptr;
    monitorEngine.stopReason = nullptr;
    reconnectTimer.reset();

    presetLibrary->onPresetPluginsChanged = nullptr;
    presetLibrary->onChanged = nullptr;
    // A copy asked for its state below may run a loop of its own, in which the follower's wait
    // ends: that no longer plans lanes for a session on its way out.
    paramFollower->changed = nullptr;
    signalWatch.onChange = nullptr;
    signalWatch.onTuner = nullptr;
    signalWatch.setTaps ({});

    // What the user changed in the edited preset's copies is not lost with them; with the
    // library's callbacks gone, writing it reloads no other copy of the preset on the way out.
    storeEditedPresetStates();

    // From here on no posted call touches the session.
    aliveToken.end();

    monitorEngine.stop();

    // Each waits for its running job, however long it takes.
    jobWorker.reset();
    listWorker.reset();

    for (auto& lane : lanes)
    {
        lane.monitorLane = nullptr;
        lane.midiSource = nullptr;
        lane.inputEffectSlots.clear();
    }
    lanes.clear();
    engineReturns.clear();
    engineSends.clear();
    ownSendList.clear();

    monitorEngine.setChains ({}, {}, {});

    // Its reader thread stops and its copies close after the engine let go of them; the
    // parameter follower on it goes first, once nothing the chains tell reaches it.
    trackChainModel->onChainReady = nullptr;
    trackChainModel->onChanged = nullptr;
    trackChainModel->onCopiesGone = nullptr;
    paramFollower.reset();
    trackChainModel.reset();
    takePrinter.reset();
    inputEffectChains.reset();

    // The session's stores are on disk as it last asked when it goes.
    OwnStoreWriter::shared().waitForWrites();
}

//==============================================================================
void TolvenSession::makeTrackChains()
{
    TrackChains::Setup chainSetup;
    chainSetup.dataFolder = theSetup.readOnly ? juce::File() : theSetup.dataFolder;
    chainSetup.reportFolder = theSetup.readOnly ? theSetup.dataFolder : juce::File();
    chainSetup.probeProgram = theSetup.probeProgram;
    chainSetup.listAudioUnits = theSetup.listAudioUnits;
    chainSetup.installedIndex = &installed;
    chainSetup.indexChanged = [this] { saveInstalledIndex(); };
    chainSetup.sampleRate = [this] { return sampleRate(); };
    chainSetup.copiesReady = [this] (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
    {
        if (monitorEngine.isPlaying() && monitorEngine.getSampleRate() >= 8000.0)
            monitorEngine.prepareOutsideDevices (slots, monitorEngine.getSampleRate(), values.audio.buffer);
    };
    chainSetup.slotIsPlaying = [this] (const MonitorSlot* slot)
    { return slot != nullptr && monitorEngine.isPlaying() && monitorEngine.holdsDevice (*slot); };
    // The switches say which behaviour is off, so both are on by default.
    chainSetup.holdPresetsOfUnarmedTracks = !theSetup.trackChainSwitches[0];
    chainSetup.holdPluginsOfUnarmedTracks = !theSetup.trackChainSwitches[1];
    chainSetup.maxKeptEntries = theSetup.keptTrackLimit;
    chainSetup.pauseBeforeLoadMs = theSetup.loadStepPauseMs;
    chainSetup.chainOrigin = [this] (const TrackRef& ref, std::optional<int> deviceCount)
    { return chainSourceOf (ref, deviceCount); };
    chainSetup.presetChain = [this] (const juce::String& stem) -> std::optional<TrackChain>
    {
        if (const auto* preset = presetLibrary->find (stem))
            return chainOfPreset (*preset);

        return std::nullopt;
    };
    chainSetup.loadOptions = [this] { return loadOptions(); };
    chainSetup.foreignChainCheck = [this] (const TrackRef& ref, const TrackChain& chain)
    { return unsavedTrackText (ref, chain); };
    trackChainModel = std::make_unique<TrackChains> (std::move (chainSetup));
}

void TolvenSession::connectTrackChains()
{
    trackChainModel->onCopiesGone = [this] (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
    { slotsGoing (slots); };
    // The parameter follower hears of every chain change first, so a row that waits for the
    // DAW's values holds its chain back before the lanes are planned.
    trackChainModel->onChanged = [this]
    {
        paramFollower->chainsChanged();
        followDawWhereEqual();
        changed();
    };
    trackChainModel->onChainReady = [this] (const TrackRef& ref)
    {
        noteInstalledFormats (ref);
        matchReportedDevices (ref);
        paramFollower->chainsChanged();
        updateLaneChains();
        changed();
    };
}

void TolvenSession::slotsGoing (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
{
    if (slots.empty())
        return;

    if (onSlotsRetired)
        onSlotsRetired (slots);
}

void TolvenSession::makeParameterFollower()
{
    paramFollower =
        std::make_unique<ParameterFollower> (*trackChainModel, theSetup.readOnly ? juce::File() : theSetup.dataFolder);
    paramFollower->ownEffectChanged = [this] (const OwnEffectProcessor& processor)
    {
        if (onOwnEffectChange)
            onOwnEffectChange (processor);

        changed();
    };
    // The DAW's values for a row set here are not taken; once they equal what the row plays, the
    // row follows the DAW again.
    paramFollower->heldRowTold = [this] (const TrackRef& track, size_t row)
    {
        if (!followDawWhenEqual (track, (int)row))
            changed();
    };
    // A row stopped waiting for the DAW's values: its chain may go to its lane now.
    paramFollower->changed = [this]
    {
        updateLaneChains();
        logLanesPlayingWithoutDawSettings();
        changed();
    };
}

LoadOptions TolvenSession::loadOptions() const
{
    LoadOptions options;
    const auto rate = sampleRate();

    if (rate > 0.0)
        options.sampleRate = rate;

    int block = monitorEngine.isPlaying() ? monitorEngine.getBlockSize() : values.audio.buffer;

    if (block < 8)
        block = values.audio.buffer >= 8 ? values.audio.buffer : 64;

    options.blockSize = block;
    // Loading waits for no silence run nor parameter list: the copy is to play soon.
    options.runSilence = false;
    options.readParameters = false;
    options.settleMs = 100;
    options.giveOnceAsDaw = true;
    return options;
}

//==============================================================================
void TolvenSession::connectEngine()
{
    // The dropout warning comes from the engine's timer; answering it later keeps a change
    // from running inside the engine's own tick.
    monitorEngine.onStatus = [this] { postWhileAlive ([this] { changed(); }); };
    monitorEngine.onFigures = [this] { changed(); };
    monitorEngine.rateOf = [this] (const juce::String& name) { return rateOfInterface (name); };
    monitorEngine.latencyOf = [this] (const juce::String& name, bool inputSide)
    { return latencyOfInterface (name, inputSide); };
    monitorEngine.onRateChanged = [this]
    {
        // The copies' loads are measured again against the new block time.
        trackChainModel->measureLatencies();

        // Slots prepared for the old rate are handed over again, so they play at the new one.
        if (openForTracks && !opening)
            applyChainsToEngine (loadedChains());

        changed();
    };
    // Taken at once, so no plan in between sees the session open on a stopped engine; the
    // report only closes and starts the watch, which first looks a tick later.
    monitorEngine.onStopped = [this] (const juce::String& reason) { engineStopped (reason); };
    monitorEngine.stopReason = [this] { return outputStopReason(); };
}

void TolvenSession::connectPresetLibrary()
{
    // The chains that play the preset read it again, except the one its state came from.
    presetLibrary->onPresetPluginsChanged = [this] (const juce::String& stem)
    {
        trackChainModel->presetSaved (stem, storingEntry);
        changed();
    };
    presetLibrary->onChanged = [this]
    {
        const auto presentStems = [this]
        {
            juce::StringArray stems;

            for (const auto& preset : presetLibrary->presets())
                stems.add (preset.stem);

            return stems;
        };

        // A deleted preset's edit ends, and the tracks that got it by their names or as the
        // default play what they get now.
        if (editedPreset.isNotEmpty() && !presentStems().contains (editedPreset))
            closePresetEdits();

        // Closing the edit's copies runs their code, in whose loop a preset may be made and
        // chosen for a track: only the presets gone by now take their choices with them.
        sources->dropMissingPresets (presentStems());
        if (trackChainModel != nullptr)
            trackChainModel->recheckChains();
        changed();
    };
}

double TolvenSession::rateOfInterface (const juce::String& name) const
{
    if (!theSetup.listInterfaces)
        return driverInterfaceList::driverStatusFor (name);

    // Only a separate input device needs its rate told; the interface itself reports its own.
    if (values.audio.inputDevice.isEmpty() || values.audio.inputDevice == values.audio.interface)
        return 0.0;

    for (const auto& device : interfaces)
        if (device.name == name)
            return device.sampleRate;

    return 0.0;
}

int TolvenSession::latencyOfInterface (const juce::String& name, bool inputSide) const
{
    for (const auto& device : interfaces)
        if (device.name == name && !(inputSide ? device.inputNames : device.outputNames).isEmpty())
            return inputSide ? device.inputLatency : device.outputLatency;

    return -1;
}

//==============================================================================
void TolvenSession::loadSettings()
{
    const auto stored =
        readOwnStore (theSetup.dataFolder.getChildFile (settingsFileName), OwnStores::settings(), !theSetup.readOnly);

    SessionSettings::ReadRules rules;
    rules.followDefault = theSetup.followDefault;
    rules.followAlways = theSetup.followAlways;
    rules.inputEffectsBuilt = inputEffectsSwitch && takePrintsSwitch;
    values = SessionSettings::fromJson (stored, rules);
    applySilence();
}

void TolvenSession::saveSettings()
{
    if (!writes())
        return;

    // A folder that can't be made shows as the write's own failure.
    theSetup.dataFolder.createDirectory();
    saveOwnStore (theSetup.dataFolder.getChildFile (settingsFileName), values.toJson(), OwnStores::settings());
}

void TolvenSession::applySettingsToEngine()
{
    monitorEngine.setLinearLevel (levelGain (values.levelDb));
    monitorEngine.setLevelDb (static_cast<float> (values.moreMeDb));
    monitorEngine.outputGuard().setCeiling (levelGain (SessionSettings::snapLimiterDb (values.limiterDb)));
    monitorEngine.setShare (static_cast<float> (values.reverbPercent) / 100.0f);
    applyTuner();
}

void TolvenSession::applySilence()
{
    monitorEngine.setSilenced (values.muted || mutedByFollow);
}

void TolvenSession::applyTuner()
{
    signalWatch.setTuner (values.tuner || tunerOpen, values.tunerReferenceHz);
}

//==============================================================================
void TolvenSession::changed()
{
    updateWatch();
    logInterfaceState();

    if (onFollowChange)
        onFollowChange();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setFollowCallback (std::function<void (const TrackRef&, const juce::String&, int)> callback)
{
    followCallback = std::move (callback);
    callback = nullptr;
}

void TolvenSession::setDawLink (const juce::String& dawId)
{
    if (dawId == values.dawLink)
        return;

    // Kept as given: an id the program does not know reads back as "live" at the next start.
    values.dawLink = dawId;
    updateLaneChains(); // input effects play only in Live
    updatePrinting();
    saveSettings();
    changed();
}

void TolvenSession::setFollowArmedTrack (bool on)
{
    if (on == values.followArmedTrack)
        return;

    values.followArmedTrack = on;
    saveSettings();
    changed();
}

void TolvenSession::setPlayInstrumentTracks (bool on)
{
    if (on == values.playInstrumentTracks)
        return;

    values.playInstrumentTracks = on;
    saveSettings();
    changed();
}

TolvenMidiInputs& TolvenSession::midi()
{
    if (midiInputs == nullptr)
    {
        midiInputs = std::make_unique<TolvenMidiInputs> (
            theSetup.makeMidiBackend ? theSetup.makeMidiBackend() : std::unique_ptr<MidiInputBackend>());
        midiInputs->onChange = [this, alive = aliveToken.watch()]
        {
            if (!alive.isAlive())
                return;

            // A keyboard plugged in or gone reaches a lane only through a source opened anew.
            for (auto& lane : lanes)
                lane.midiSource = nullptr;

            updateLaneChains();
            closeUnusedMidiInputs();
            changed();
        };
    }

    return *midiInputs;
}

//==============================================================================
void TolvenSession::setMuted (bool muted)
{
    if (muted == values.muted)
        return;

    values.muted = muted;
    applySilence();

    // Muted, a returning interface is not opened again behind the user's back.
    if (muted && retry.active)
    {
        endReconnectWatch();
        checkLater = asleepOrLost = stoppedSaid = false;
        changed();
    }

    if (onSessionChange)
        onSessionChange();

    saveSettings();
}

void TolvenSession::setMutedByFollow (bool muted)
{
    if (muted == mutedByFollow)
        return;

    mutedByFollow = muted;
    applySilence();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setLimiterDb (int db)
{
    const int snapped = SessionSettings::snapLimiterDb (db);

    if (snapped == values.limiterDb)
        return;

    values.limiterDb = snapped;
    monitorEngine.outputGuard().setCeiling (levelGain (snapped));
    saveSettings();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setMoreMeDb (int db, bool save)
{
    const int limited = juce::jlimit (SessionSettings::moreMeLowestDb, SessionSettings::moreMeHighestDb, db);
    const bool differs = limited != values.moreMeDb;
    values.moreMeDb = limited;
    monitorEngine.setLevelDb (static_cast<float> (limited));

    if (save)
        saveSettings();

    if (differs && onSessionChange)
        onSessionChange();
}

void TolvenSession::setReverbPercent (int percent, bool save)
{
    const int limited = juce::jlimit (0, 100, percent);
    const bool differs = limited != values.reverbPercent;
    values.reverbPercent = limited;
    monitorEngine.setShare (static_cast<float> (limited) / 100.0f);

    if (save)
        saveSettings();

    if (differs && onSessionChange)
        onSessionChange();
}

void TolvenSession::setTuner (bool on)
{
    if (on == values.tuner)
        return;

    values.tuner = on;
    applyTuner();
    saveSettings();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setTunerOpen (bool open)
{
    if (open == tunerOpen)
        return;

    tunerOpen = open;
    applyTuner();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setTunerReferenceHz (int hz)
{
    const int limited = juce::jlimit (SessionSettings::tunerLowestHz, SessionSettings::tunerHighestHz, hz);

    if (limited == values.tunerReferenceHz)
        return;

    values.tunerReferenceHz = limited;
    applyTuner();
    saveSettings();

    if (onSessionChange)
        onSessionChange();
}

//==============================================================================
void TolvenSession::postJob (WorkerSlot slot, Worker::Job job)
{
    auto& held = slot == WorkerSlot::job ? jobWorker : listWorker;

    // The new job starts first, so a slow previous job never delays it.
    auto previous = std::exchange (held, std::make_unique<Worker> ("TOLVEN worker", std::move (job)));
    previous.reset();
}

void TolvenSession::postWhileAlive (std::function<void()> call) const
{
    resultPoster() (std::move (call));
}

std::function<void (std::function<void()>)> TolvenSession::resultPoster() const
{
    return [alive = aliveToken.watch()] (std::function<void()> call)
    {
        juce::MessageManager::callAsync (
            [alive, call = std::move (call)]
            {
                if (alive.isAlive() && call)
                    call();
            });
    };
}

bool TolvenSession::isJobRunning (WorkerSlot slot) const
{
    const auto& held = slot == WorkerSlot::job ? jobWorker : listWorker;
    return held != nullptr && held->isThreadRunning();
}

} // namespace quorlin::tolven
