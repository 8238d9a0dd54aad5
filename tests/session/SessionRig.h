#pragma once

#include "app/TolvenLog.h"
#include "engine/SimulatedDeviceType.h"
#include "session/TolvenSession.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/TemporaryHome.h"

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

/** The armed track of a test lane: named and identified by its name, on input 0 (mono). */
inline ArmedTrack armedTrack (const juce::String& name, bool midi = false)
{
    ArmedTrack t;
    t.track.name = name;
    t.track.id = "id:" + name;
    t.takesMidi = midi;
    t.midiInputName = midi ? "All Ins" : "";
    return t;
}

/** The chain model's part for the session under test: the chains the test marks loaded. */
struct RigChains
{
    std::shared_ptr<std::map<juce::String, LoadedChain>> loaded =
        std::make_shared<std::map<juce::String, LoadedChain>>();

    void attach (TolvenSession& session)
    {
        session.loadedChainOf = [table = loaded] (const TrackRef& ref) -> std::optional<LoadedChain>
        {
            const auto found = table->find (ref.name);
            if (found == table->end())
                return std::nullopt;
            return found->second;
        };
    }

    /** Marks the track's chain loaded (again: a reload gives it a new generation). */
    void load (const juce::String& name, std::vector<std::shared_ptr<MonitorSlot>> copies = {})
    {
        auto& chain = (*loaded)[name];
        chain.copies = std::move (copies);
        ++chain.generation;
    }

    void unload (const juce::String& name) { loaded->erase (name); }

    /** Arms the test lanes on the session, marking their chains loaded or loading first. */
    void arm (TolvenSession& session, const std::vector<RigLane>& lanes)
    {
        attach (session);
        std::vector<ArmedTrack> tracks;

        for (const auto& lane : lanes)
        {
            if (lane.loaded && loaded->count (lane.name) == 0)
                load (lane.name);
            else if (!lane.loaded)
                unload (lane.name);

            tracks.push_back (armedTrack (lane.name, lane.midi));
        }

        session.setArmedTracks (std::move (tracks));
    }
};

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
