#pragma once

#include "app/TolvenLog.h"
#include "engine/SimulatedDeviceType.h"
#include "session/TolvenSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/TemporaryHome.h"

#include <atomic>
#include <memory>
#include <vector>

namespace quorlin::tolven::test
{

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
        return s;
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

/** An armed audio track whose chain has loaded (no devices: it plays its input dry). */
inline TolvenSession::ArmedLane audioLane (const juce::String& name)
{
    return {name, std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>(), 0, false, name)};
}

/** An armed instrument track fed by MIDI. */
inline TolvenSession::ArmedLane midiLane (const juce::String& name)
{
    return {name, std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>(),
                                                 std::make_shared<MidiLaneSource>(), false, name)};
}

} // namespace quorlin::tolven::test
