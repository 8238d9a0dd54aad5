#pragma once

#include "links/controller/ControllerPorts.h"
#include "links/controller/MackieUnit.h"

#include <atomic>
#include <mutex>

namespace quorlin::tolven
{

/** Keeps the program's controller MIDI ports open for the whole run and lends them to one link
    at a time through a Handle; while no link holds them its own units answer the DAW's
    handshake, so the DAW keeps the units online between links. The follower makes one and
    shares it with every handle. `handle` on the message thread; `deliver` on the MIDI input
    thread, under the lock that opening and releasing take too. */
class ControllerPortKeeper : public std::enable_shared_from_this<ControllerPortKeeper>
{
public:
    using PortMaker = std::function<std::unique_ptr<ControllerPorts>()>;

    /** `maker` empty: the default ports; `unitCount` empty: one unit. */
    ControllerPortKeeper (PortMaker maker, std::function<int()> unitCount);
    ~ControllerPortKeeper();

    /** A new handle on the kept ports (made at the first call), or null when none can be made. */
    std::unique_ptr<ControllerPorts> handle();

    class Handle;

    bool openFor (Handle& handle, const juce::StringArray& names, juce::String& error);
    void release (Handle& handle);
    void deliver (int unit, const uint8_t* data, int size);

    /** The names the ports are open for; empty when closed. Message thread. */
    juce::StringArray keptNames() const { return kept; }

private:
    PortMaker portMaker;
    std::function<int()> unitCount;
    std::unique_ptr<ControllerPorts> ports;
    juce::StringArray kept;
    std::mutex lock;
    std::atomic<Handle*> current{nullptr};
    std::atomic<int> share{0};
    std::vector<MackieUnit> ownUnits; // under the lock

    void sendIfCurrent (Handle& handle, int unit, const std::vector<uint8_t>& bytes);

    JUCE_DECLARE_NON_COPYABLE (ControllerPortKeeper)
};

/** One link's loan of the kept ports: current from its successful open until its close, its
    destruction or another handle's open. */
class ControllerPortKeeper::Handle final : public ControllerPorts
{
public:
    explicit Handle (std::shared_ptr<ControllerPortKeeper> owner) : keeper (std::move (owner)) {}
    ~Handle() override { keeper->release (*this); }

    bool open (const juce::StringArray& unitNames, juce::String& error) override
    {
        return keeper->openFor (*this, unitNames, error);
    }

    void close() override { keeper->release (*this); }
    void send (int unit, const std::vector<uint8_t>& bytes) override { keeper->sendIfCurrent (*this, unit, bytes); }

private:
    std::shared_ptr<ControllerPortKeeper> keeper;
};

} // namespace quorlin::tolven
