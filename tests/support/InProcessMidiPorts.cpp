/*
 * Keeps one shared record of named MIDI inputs and outputs, and hands out a MIDI back end and link
 * endpoints that all work on it. A message sent by the test goes to the taps opened through a back
 * end and then to the link inputs started on the same name; what the program sends on a link
 * output is stored for the test to read. Adding or removing an input changes the record first and
 * then runs the registered change functions. Back ends, handles and link ends share ownership of
 * the record, so it lasts until the last of them goes.
 */
#include "tests/support/InProcessMidiPorts.h"

#include "app/platform/MidiEndpoints.h"
#include "engine/MidiInputTap.h"

#include <algorithm>

namespace quorlin::tolven::test
{

// Where both mutexes are needed, deliveryLock is taken before lock; the reverse order could
// deadlock a send against a closing link input. Neither mutex is recursive, so code holding lock
// must not call a method that takes it again.
struct InProcessMidiPorts::State
{
    // The open list belongs to the port, so removing a port drops its handles, and a port added
    // again under the same name starts with none and no longer refuses.
    struct Port
    {
        juce::MidiDeviceInfo info;
        bool refuses = false;
        std::vector<MidiInputTap*> open; // one entry per open handle
    };

    using LinkFunction = std::function<void (const uint8_t*, int)>;

    mutable std::mutex lock;
    std::mutex deliveryLock; // held while link inputs take a message; closing one waits for it
    std::vector<Port> ports;
    // Kept apart from the ports: a started link input stays listed when its port is removed, and
    // receives again once a port of that name is back.
    std::map<juce::String, std::vector<std::shared_ptr<LinkFunction>>> linkInputs; // by port name
    std::map<juce::String, std::vector<std::vector<uint8_t>>> outputs;             // what was sent
    std::vector<std::function<void()>*> listeners;

    // The caller holds lock, and the pointer is good only until it is released, since adding or
    // removing a port can move the elements. With duplicate names the first port added wins.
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

        // The listener list holds the address of this object's own member, so it has to be taken
        // out before the member is destroyed.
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

        // The handle doesn't own the tap, which must therefore outlive it. Its deleter keeps the
        // record alive and looks the port up by name again, because a stored Port pointer could
        // dangle by then; if the port has gone, there is nothing to undo. It erases a single
        // entry, so a tap opened twice stays open until both handles are released.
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

        // Registers the member's address once; a later call swaps the function behind that address
        // without a second entry. An empty function stays listed but is skipped when a change is
        // announced.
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

// Removes every port of that name, while refuseToOpen and send act on the first one. The change is
// announced even if nothing matched.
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

// Handles that are already open keep receiving; an unknown name is ignored.
void InProcessMidiPorts::refuseToOpen (const juce::String& name)
{
    const std::lock_guard<std::mutex> locked (state->lock);
    if (auto* port = state->find (name))
        port->refuses = true;
}

bool InProcessMidiPorts::send (const juce::String& name, const juce::MidiMessage& message)
{
    // Held for the whole delivery, so a link function may answer through a link output, which
    // takes only lock, but must not send into an input here or close a link input: both would wait
    // for this mutex.
    const std::lock_guard<std::mutex> delivering (state->deliveryLock);
    std::vector<std::shared_ptr<State::LinkFunction>> links;
    {
        const std::lock_guard<std::mutex> locked (state->lock);
        auto* port = state->find (name);
        if (port == nullptr)
            return false;
        // Taps are fed under lock, so releasing a handle waits until the push is over and the tap
        // isn't used afterwards.
        for (auto* tap : port->open)
            tap->push (message);
        // Copies the shared pointers, so the list may change during delivery while the functions
        // stay alive.
        links = state->linkInputs[name];
        if (port->open.empty() && links.empty())
            return false;
    }
    // Outside the ports' lock: a link input may answer on an output at once.
    for (const auto& link : links)
        (*link) (message.getRawData(), message.getRawDataSize());
    return true;
}

void InProcessMidiPorts::addOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> locked (state->lock);
    // Indexing creates an empty entry, which is what makes the output exist; messages already kept
    // under the name stay.
    state->outputs[name];
}

std::vector<std::vector<uint8_t>> InProcessMidiPorts::sentOn (const juce::String& name) const
{
    const std::lock_guard<std::mutex> locked (state->lock);
    const auto found = state->outputs.find (name);
    return found == state->outputs.end() ? std::vector<std::vector<uint8_t>>() : found->second;
}

namespace
{
    class LinkEndpoints final : public platform::MidiEndpoints
    {
    public:
        LinkEndpoints (std::shared_ptr<InProcessMidiPorts::State> s, bool services)
            : state (std::move (s)), present (services)
        {
        }

        bool servicesPresent() override { return present; }

        bool linkPortsExist() override
        {
            const std::lock_guard<std::mutex> locked (state->lock);
            // Both directions are required: after addPort alone this is still false, and addOutput
            // with the same name makes it true.
            return present && state->find ("HALVERIN link") != nullptr && state->outputs.count ("HALVERIN link") != 0;
        }

        std::unique_ptr<platform::MidiLinkInput> openLinkInput (const juce::String& unit,
                                                                MessageFunction onMessage) override
        {
            // The unit "HALVERIN" opens the port "HALVERIN link". Opening goes by the port list
            // alone; the services flag isn't consulted.
            const auto name = unit + " link";
            const std::lock_guard<std::mutex> locked (state->lock);
            auto* port = state->find (name);
            if (port == nullptr || port->refuses)
                return nullptr;
            // The input is not listed yet, so it gets no messages until start() is called.
            return std::make_unique<Input> (
                state, name, std::make_shared<InProcessMidiPorts::State::LinkFunction> (std::move (onMessage)));
        }

        std::unique_ptr<platform::MidiLinkOutput> openLinkOutput (const juce::String& unit) override
        {
            const auto name = unit + " link";
            const std::lock_guard<std::mutex> locked (state->lock);
            if (state->outputs.count (name) == 0)
                return nullptr;
            return std::make_unique<Output> (state, name);
        }

    private:
        struct Input final : platform::MidiLinkInput
        {
            std::shared_ptr<InProcessMidiPorts::State> state;
            juce::String name;
            std::shared_ptr<InProcessMidiPorts::State::LinkFunction> function;
            bool started = false;

            Input (std::shared_ptr<InProcessMidiPorts::State> s, juce::String n,
                   std::shared_ptr<InProcessMidiPorts::State::LinkFunction> f)
                : state (std::move (s)), name (std::move (n)), function (std::move (f))
            {
            }
            ~Input() override { close(); }

            void start() override
            {
                const std::lock_guard<std::mutex> locked (state->lock);
                state->linkInputs[name].push_back (function);
                started = true;
            }

            // Taking deliveryLock first waits for a delivery in progress, so once this returns the
            // function is no longer called. Entries are matched by shared pointer, which leaves
            // other inputs on the same name alone. A second call, such as the destructor's after
            // an explicit close, does nothing.
            void close() override
            {
                if (!started)
                    return;
                const std::lock_guard<std::mutex> delivering (state->deliveryLock);
                const std::lock_guard<std::mutex> locked (state->lock);
                auto& list = state->linkInputs[name];
                list.erase (std::remove (list.begin(), list.end(), function), list.end());
                started = false;
            }
        };

        struct Output final : platform::MidiLinkOutput
        {
            std::shared_ptr<InProcessMidiPorts::State> state;
            juce::String name;
            Output (std::shared_ptr<InProcessMidiPorts::State> s, juce::String n)
                : state (std::move (s)), name (std::move (n))
            {
            }

            void send (const uint8_t* bytes, size_t size) override
            {
                const std::lock_guard<std::mutex> locked (state->lock);
                state->outputs[name].emplace_back (bytes, bytes + size);
            }
        };

        std::shared_ptr<InProcessMidiPorts::State> state;
        bool present;
    };
} // namespace

std::shared_ptr<platform::MidiEndpoints> InProcessMidiPorts::makeEndpoints (bool servicesPresent)
{
    return std::make_shared<LinkEndpoints> (state, servicesPresent);
}

// Counts back-end handles only; started link inputs are not included, although send() also reaches
// them. An unknown name gives 0.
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

// Copies the functions under lock and runs them after releasing it, because a listener is likely
// to call devices() or open(), which take the same mutex.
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
