#include "session/TolvenSession.h"

#include "app/JsonWriter.h"
#include "app/SettingsFileStore.h"
#include "app/SupportReport.h"
#include "app/platform/RegistryQueries.h"
#include "engine/DriverInterfaces.h"
#include "session/CrashDecisionLines.h"

#include <cmath>

namespace quorlin::tolven
{

namespace
{
    // A level of -100 dB or lower is silence rather than a tiny gain.
    float gainOfDb (int db)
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
        if (!theSetup.listInterfaces && !theSetup.readOnly)
            platform::driverSettings (values.audio.interface, values.audio.buffer, values.audio.dawBuffer);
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

    // A read-only session still decides, so the report shows it, but keeps the evidence.
    guard = std::make_unique<CrashGuard> (theSetup.dataFolder, nullptr, theSetup.readOnly);

    for (const auto& line : crashDecisionLines (guard->history(), guard->unblamedCrashCode()))
        juce::Logger::writeToLog (line);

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
    signalWatch.onChange = nullptr;
    signalWatch.onTuner = nullptr;
    signalWatch.setTaps ({});

    // From here on no posted call touches the session.
    aliveToken->exchange (false, std::memory_order_acq_rel);

    monitorEngine.stop();

    // Each waits for its running job, however long it takes.
    jobWorker.reset();
    listWorker.reset();

    monitorEngine.setChains ({}, {}, {});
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
    presetLibrary->onPresetPluginsChanged = [this] (const juce::String&) { changed(); };
    presetLibrary->onChanged = [this]
    {
        juce::StringArray stems;

        for (const auto& preset : presetLibrary->presets())
            stems.add (preset.stem);

        sources->dropMissingPresets (stems);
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

void TolvenSession::loadInstalledIndex()
{
    // The probe leaves its own copy behind when the program has not saved one yet.
    if (!installed.load (theSetup.dataFolder.getChildFile (installedIndexFileName)))
        installed.load (juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("quorlin-tolven-probe")
                            .getChildFile (installedIndexFileName));
}

//==============================================================================
void TolvenSession::loadSettings()
{
    const auto stored =
        readSettingsFile (theSetup.dataFolder.getChildFile (settingsFileName), settingsFileLimit, !theSetup.readOnly);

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
    saveSettingsFile (theSetup.dataFolder.getChildFile (settingsFileName), JsonWriter::indented (values.toJson()));
}

void TolvenSession::applySettingsToEngine()
{
    monitorEngine.setLinearLevel (gainOfDb (values.levelDb));
    monitorEngine.setLevelDb (static_cast<float> (values.moreMeDb));
    monitorEngine.outputGuard().setCeiling (gainOfDb (SessionSettings::snapLimiterDb (values.limiterDb)));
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
    // The interface log lines join here once the session writes them.
    updateWatch();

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
}

TolvenMidiInputs& TolvenSession::midi()
{
    if (midiInputs == nullptr)
    {
        midiInputs = std::make_unique<TolvenMidiInputs> (
            theSetup.makeMidiBackend ? theSetup.makeMidiBackend() : std::unique_ptr<MidiInputBackend>());
        midiInputs->onChange = [this, alive = aliveToken]
        {
            if (!alive->load (std::memory_order_acquire))
                return;

            midiInputs->closeUnused();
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
    monitorEngine.outputGuard().setCeiling (gainOfDb (snapped));
    saveSettings();

    if (onSessionChange)
        onSessionChange();
}

void TolvenSession::setMoreMeDb (int db, bool save)
{
    const int limited = juce::jlimit (-24, 12, db);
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
    const int limited = juce::jlimit (430, 450, hz);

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
    return [alive = aliveToken] (std::function<void()> call)
    {
        juce::MessageManager::callAsync (
            [alive, call = std::move (call)]
            {
                if (alive->load (std::memory_order_acquire) && call)
                    call();
            });
    };
}

bool TolvenSession::isJobRunning (WorkerSlot slot) const
{
    const auto& held = slot == WorkerSlot::job ? jobWorker : listWorker;
    return held != nullptr && held->isThreadRunning();
}

bool TolvenSession::supportReport (const juce::File& output, const juce::StringArray& armedChainLines)
{
    SupportReportInput input;
    input.programLine =
        theSetup.buildText.isNotEmpty() ? theSetup.buildText : juce::String ("HALVERIN (version not given)");
    input.dataFolder = theSetup.dataFolder;
    input.armedChainLines = armedChainLines;
    return writeSupportReport (output, input);
}

} // namespace quorlin::tolven
