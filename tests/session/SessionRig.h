#pragma once

#include "app/base/TolvenLog.h"
#include "engine/SimulatedDeviceType.h"
#include "hosting/StateHandOver.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "session/TolvenSession.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestGainStates.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace quorlin::tolven::test
{

/** An armed track as a test arms it: an audio or instrument track whose chain has loaded (no
    devices: it plays its input dry) or still loads. */
struct RigLane
{
    juce::String name;
    bool loaded = true;
    bool midi = false;
};

inline RigLane audioLane (const juce::String& name)
{
    return {name, true, false};
}
inline RigLane midiLane (const juce::String& name)
{
    return {name, true, true};
}
inline RigLane loadingLane (const juce::String& name)
{
    return {name, false, false};
}

/** The saved project the rig's tracks belong to; it is never read. */
inline juce::File rigProject()
{
    return juce::File ("/rig-project/Set.als");
}

/** The armed track of a test lane: named and identified by its name, on input 0 (mono). */
inline ArmedTrack armedTrack (const juce::String& name, bool midi = false)
{
    ArmedTrack t;
    t.track.name = name;
    t.track.id = "id:" + name;
    t.track.projectFile = rigProject();
    t.takesMidi = midi;
    t.midiInputName = midi ? "All Ins" : "";
    return t;
}

/** Drives the session's own chain model as its loading would: a chain the test marks loaded
    is put in with its copies (none: it plays its input dry) and a new generation; any other
    track's read says it can't be copied yet, so it never plays. */
struct RigChains
{
    TolvenSession* session = nullptr;
    int generation = 0;

    /** Gives the session a link that reads chains (the rig's reader) and tells returns. */
    void attach (TolvenSession& target)
    {
        session = &target;

        if (target.linkAbilities().readsChains)
            return;

        LinkAbilities abilities;
        abilities.readsChains = true;
        abilities.tellsReturnTracks = true;
        target.setProjectContext (
            abilities,
            [] (const TrackRef&)
            {
                ChainHandOver handOver;
                handOver.message = "The test loads this chain itself.";
                return handOver;
            },
            "Live");
    }

    /** Puts the track's chain in as loaded (again: a reload gives it a new generation). */
    void load (const TrackRef& ref, std::vector<std::shared_ptr<MonitorSlot>> copies = {}, bool instrument = false)
    {
        auto& chains = session->trackChains();
        TrackChain chain;
        chain.name = ref.name;
        std::vector<ChainRow> rows;

        for (const auto& copy : copies)
        {
            ChainDevice device;
            device.name = copy->getName();
            device.kind = kindVst3;
            device.role = instrument && chain.devices.empty() ? roleInstrument : roleNone;
            chain.devices.push_back (device);

            ChainRow row;
            row.text = device.name;
            row.deviceName = device.name;
            row.kind = kindVst3;
            row.slot = copy;
            rows.push_back (std::move (row));
        }

        // Closed first, so no Return entry is made again for it while it is put in.
        unload (ref);
        chains.putReadChain (ref, std::move (chain), std::move (rows), true);

        if (auto* entry = chains.entryFor (ref))
            entry->copiesGeneration = ++generation;
    }

    void load (const juce::String& name, std::vector<std::shared_ptr<MonitorSlot>> copies = {})
    {
        load (armedTrack (name).track, std::move (copies));
    }

    bool isLoaded (const juce::String& name) const
    {
        const auto* entry = session->trackChains().findEntry (armedTrack (name).track);
        return entry != nullptr && entry->state == TrackChainEntry::loaded;
    }

    /** Closes the track's entry, as the chain model does when it lets the chain go. */
    void unload (const TrackRef& ref)
    {
        auto& chains = session->trackChains();
        const auto& entries = chains.getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (isSameTrack (entries[i]->ref, ref))
            {
                chains.closeEntry (i);
                return;
            }
    }

    void unload (const juce::String& name) { unload (armedTrack (name).track); }

    /** Arms the test lanes on the session, marking their chains loaded or loading first. */
    void arm (TolvenSession& target, const std::vector<RigLane>& lanes)
    {
        attach (target);
        std::vector<ArmedTrack> tracks;

        for (const auto& lane : lanes)
        {
            if (lane.loaded && !isLoaded (lane.name))
                load (lane.name);
            else if (!lane.loaded)
                unload (lane.name);

            tracks.push_back (armedTrack (lane.name, lane.midi));
        }

        target.setArmedTracks (std::move (tracks));
    }
};

/** "Halverin Test Gain", the tests' own VST3 plug-in, as the installed index lists it. */
inline InstalledVst3Class testGainClass()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    const auto bundle = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    std::vector<InstalledVst3Class> classes;
    juce::String error;

    if (!listModuleClasses (bundle, classes, error) || classes.empty())
        return {};

    return classes.front();
}

/** The plug-in's saved state for a gain (its state is the one float). */
inline juce::MemoryBlock testGainState (float gain)
{
    juce::MemoryBlock state;
    juce::MemoryOutputStream (state, false).writeFloat (gain);
    return state;
}

/** A session over an interface list the test changes at will, a clock the test moves, and
    either a simulated source or a simulated device type; the program's log goes into the
    temporary home, so logOnChange lines can be read back. Test thread only. */
struct SessionRig
{
    TemporaryHome home;
    juce::File folder = home.dataFolder();
    std::shared_ptr<std::vector<DeviceInfo>> list = std::make_shared<std::vector<DeviceInfo>>();
    std::shared_ptr<std::atomic<unsigned int>> clock = std::make_shared<std::atomic<unsigned int>> (100000);
    SimulatedAudioSource* source = nullptr;
    SimulatedDeviceType* deviceType = nullptr;
    std::unique_ptr<TolvenLog> log;
    InProcessMidiPorts midiPorts;
    RigChains chains;
    juce::Logger* previousLogger = juce::Logger::getCurrentLogger();
    bool sourceOpensInterface = true; // false: the source plays as the driver's does

    SessionRig()
    {
        folder.createDirectory();
        log = std::make_unique<TolvenLog> (home.home().getChildFile ("logs"), 1048576);
        juce::Logger::setCurrentLogger (log.get());
    }

    ~SessionRig() { juce::Logger::setCurrentLogger (previousLogger); }

    /** Plays through a simulated source that runs in real time. */
    TolvenSession::Setup sourceSetup()
    {
        auto s = baseSetup();
        s.makeSource = [this]
        {
            SimulatedAudioSource::Options options;
            options.pace = SimulatedAudioSource::Pace::realTime;
            options.opensInterface = sourceOpensInterface;
            auto made = std::make_unique<SimulatedAudioSource> (options);
            source = made.get();
            return std::unique_ptr<AudioSource> (std::move (made));
        };
        return s;
    }

    /** Plays through simulated interfaces opened directly. */
    TolvenSession::Setup deviceSetup (std::vector<SimulatedDeviceType::Interface> interfaces)
    {
        auto s = baseSetup();
        auto type = std::make_unique<SimulatedDeviceType> (std::move (interfaces));
        deviceType = type.get();
        s.deviceType = std::move (type);
        return s;
    }

    TolvenSession::Setup baseSetup()
    {
        TolvenSession::Setup s;
        s.dataFolder = folder;
        s.listInterfaces = [entries = list] { return *entries; };
        s.clockMs = [now = clock] { return now->load(); };
        s.chooseAutomatically = true;
        s.makeMidiBackend = [this] { return midiPorts.makeBackend(); };
        return s;
    }

    void arm (TolvenSession& session, const std::vector<RigLane>& lanes) { chains.arm (session, lanes); }

    /** Lists the Test Gain plug-in in the data folder's installed index, for sessions made after. */
    InstalledVst3Class installTestGain()
    {
        const auto gain = testGainClass();
        InstalledVst3Module module;
        module.path = gain.module;
        module.examined = true;
        module.classes = {gain};
        InstalledVst3Index index;
        index.put (module);
        index.save (folder.getChildFile (TolvenSession::installedIndexFileName));
        return gain;
    }

    /** A copy of Test Gain opened by the session's chain model, at that gain. A kept copy's
        state is the hosted instance's whole block, so the component's state goes in one. */
    static std::shared_ptr<MonitorSlot> testGainCopy (TolvenSession& session, float gain)
    {
        const auto installed = testGainClass();
        return session.trackChains()
            .openCopy ({"Test / Gain", installed.name, classIdToHex (installed.classId), installed.module,
                        vst3StateBlock (testGainState (gain), {})})
            .slot;
    }

    void advance (unsigned int ms) { clock->fetch_add (ms); }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        lines.addLines (log->getCurrentFile().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    int linesContaining (const juce::String& text) const
    {
        int count = 0;
        for (const auto& line : logLines())
            count += line.contains (text) ? 1 : 0;
        return count;
    }
};

/** An interface with both sides, of a kind and port. */
inline DeviceInfo device (const juce::String& name, int kind = 0, int port = 0, bool active = true)
{
    auto d = clearDeviceInfo();
    d.name = name;
    d.inputNames = {"Input 1", "Input 2"};
    d.outputNames = {"Output 1", "Output 2"};
    d.sampleRate = 48000.0;
    d.smallestBuffer = 16;
    d.largestBuffer = 256;
    d.active = active;
    d.kind = kind;
    d.port = port;
    d.hasDriver = true;
    return d;
}

inline DeviceInfo outputOnly (const juce::String& name, int kind = 0, int port = 0)
{
    auto d = device (name, kind, port);
    d.inputNames.clear();
    return d;
}

inline DeviceInfo inputOnly (const juce::String& name)
{
    auto d = device (name);
    d.outputNames.clear();
    return d;
}

} // namespace quorlin::tolven::test
