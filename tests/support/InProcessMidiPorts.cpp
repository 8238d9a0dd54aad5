#include "tests/support/InProcessMidiPorts.h"

#include "engine/MidiInputTap.h"

#include <algorithm>

namespace quorlin::tolven::test
{

struct InProcessMidiPorts::State
{
    struct Port
    {
        juce::MidiDeviceInfo info;
        bool refuses = false;
        std::vector<MidiInputTap*> open; // one entry per open handle
    };

    mutable std::mutex lock;
    std::vector<Port> ports;
    std::vector<std::function<void()>*> listeners;

    Port* find (const juce::String& name)
    {
        for (auto& port : ports)
            if (port.info.name == name)
                return &port;
        return nullptr;
    }
};

namespace
{
    class Backend final : public MidiInputBackend
    {
    public:
        explicit Backend (std::shared_ptr<InProcessMidiPorts::State> shared) : state (std::move (shared)) {}

        ~Backend() override
        {
            const std::lock_guard<std::mutex> locked (state->lock);
            auto& listeners = state->listeners;
            listeners.erase (std::remove (listeners.begin(), listeners.end(), &devicesChanged), listeners.end());
        }

        juce::Array<juce::MidiDeviceInfo> devices() override
        {
            const std::lock_guard<std::mutex> locked (state->lock);
            juce::Array<juce::MidiDeviceInfo> list;
            for (const auto& port : state->ports)
                list.add (port.info);
            return list;
        }

        std::shared_ptr<void> open (const juce::MidiDeviceInfo& device, MidiInputTap& tap) override
        {
            const std::lock_guard<std::mutex> locked (state->lock);
            auto* port = state->find (device.name);
            if (port == nullptr || port->refuses)
                return {};

            port->open.push_back (&tap);
            auto shared = state;
            const auto name = device.name;
            auto* tapPointer = &tap;
            return std::shared_ptr<void> (tapPointer,
                                          [shared, name] (void* opened)
                                          {
                                              const std::lock_guard<std::mutex> relocked (shared->lock);
                                              if (auto* found = shared->find (name))
                                              {
                                                  auto& open = found->open;
                                                  if (auto it = std::find (open.begin(), open.end(), opened);
                                                      it != open.end())
                                                      open.erase (it);
                                              }
                                          });
        }

        void setDevicesChanged (std::function<void()> function) override
        {
            const std::lock_guard<std::mutex> locked (state->lock);
            devicesChanged = std::move (function);
            auto& listeners = state->listeners;
            if (std::find (listeners.begin(), listeners.end(), &devicesChanged) == listeners.end())
                listeners.push_back (&devicesChanged);
        }

    private:
        std::shared_ptr<InProcessMidiPorts::State> state;
        std::function<void()> devicesChanged;
    };
} // namespace

InProcessMidiPorts::InProcessMidiPorts() : state (std::make_shared<State>()) {}
InProcessMidiPorts::~InProcessMidiPorts() = default;

void InProcessMidiPorts::addPort (const juce::String& name, const juce::String& identifier)
{
    {
        const std::lock_guard<std::mutex> locked (state->lock);
        state->ports.push_back ({juce::MidiDeviceInfo (name, identifier), false, {}});
    }
    announceChange();
}

void InProcessMidiPorts::removePort (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> locked (state->lock);
        auto& ports = state->ports;
        ports.erase (
            std::remove_if (ports.begin(), ports.end(), [&] (const auto& port) { return port.info.name == name; }),
            ports.end());
    }
    announceChange();
}

void InProcessMidiPorts::refuseToOpen (const juce::String& name)
{
    const std::lock_guard<std::mutex> locked (state->lock);
    if (auto* port = state->find (name))
        port->refuses = true;
}

bool InProcessMidiPorts::send (const juce::String& name, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> locked (state->lock);
    auto* port = state->find (name);
    if (port == nullptr || port->open.empty())
        return false;
    for (auto* tap : port->open)
        tap->push (message);
    return true;
}

int InProcessMidiPorts::openHandles (const juce::String& name) const
{
    const std::lock_guard<std::mutex> locked (state->lock);
    for (const auto& port : state->ports)
        if (port.info.name == name)
            return (int)port.open.size();
    return 0;
}

std::unique_ptr<MidiInputBackend> InProcessMidiPorts::makeBackend()
{
    return std::make_unique<Backend> (state);
}

void InProcessMidiPorts::announceChange()
{
    std::vector<std::function<void()>> toCall;
    {
        const std::lock_guard<std::mutex> locked (state->lock);
        for (auto* listener : state->listeners)
            if (*listener)
                toCall.push_back (*listener);
    }
    for (auto& function : toCall)
        function();
}

} // namespace quorlin::tolven::test
