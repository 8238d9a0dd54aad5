/*
 * Carries MIDI link messages between the program and JACK ports. Opened inputs and outputs share
 * one client, which the ports keep alive and the endpoints object holds only weakly. An incoming
 * message goes from the process callback into the input ring, and a semaphore wakes the reader,
 * which calls the function set for that slot. An outgoing message goes from send into its port's
 * own ring, and a later process cycle moves it into the port buffer. Removing a port takes it out
 * of its atomic slot, waits for cycles to pass, and then unregisters it.
 */
#include "app/base/platform/CrashSignals.h"
#include "app/platform/MidiEndpoints.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <semaphore.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlin::platform
{
namespace
{
    // Applies to inputs and outputs separately. An input's index travels as one byte in each
    // record, so this must not exceed 256.
    constexpr size_t mostPorts = 16;
    // Bytes of one record in a ring: a two-byte size (and for the input ring a slot byte first).
    constexpr size_t inputRingBytes = 1 << 16;
    // A JACK ring keeps one byte unused, so 32767 remain. A three-byte message takes 5 of them
    // with its size, which leaves room for 6553 such messages.
    constexpr size_t outputRingBytes = 1 << 15;
    // Both directions drop longer messages. The reader's buffer has exactly this size, and the
    // value has to fit the two-byte size field.
    constexpr size_t mostMessageBytes = 4096;

    jack_client_t* openClient (const char* name)
    {
        jack_status_t status{};
        // Never starts a server: a missing one means the MIDI service isn't there.
        return jack_client_open (name, JackNoStartServer, &status);
    }

    /** One JACK client holding the program's link ports. JACK's process thread only moves bytes
        between the ports and lock-free rings; the client's own thread "TOLVEN MIDI in" hands
        received messages to the inputs' functions, so those may take locks. */
    class JackLinkClient : public std::enable_shared_from_this<JackLinkClient>
    {
    public:
        // The ring is lock-free for one writer and one reader only. The process thread is the
        // reader, so writeLock has to make the senders take turns as the writer.
        struct OutputSlot
        {
            jack_port_t* port = nullptr;
            jack_ringbuffer_t* ring = nullptr;
            std::mutex writeLock; // senders on several threads; the process thread never takes it
        };

        static std::shared_ptr<JackLinkClient> make()
        {
            auto* handle = openClient (jackLinkClientName);

            if (handle == nullptr)
                return {};

            // The constructor is private, which rules out make_shared. Ownership is taken before
            // activation, so a failed activate still closes the handle and frees the ring through
            // the destructor.
            auto client = std::shared_ptr<JackLinkClient> (new JackLinkClient (handle));

            if (!client->activate())
                return {};

            return client;
        }

        ~JackLinkClient()
        {
            // The flag is set before the post, so the reader finds it once woken. The semaphore
            // counts, so a post made while the reader is busy isn't lost.
            stopping.store (true, std::memory_order_release);
            sem_post (&wake);

            // The reader uses the input ring, the semaphore and the functions, so it must end
            // before they go. It isn't joinable when activation failed.
            if (reader.joinable())
                reader.join();

            if (client != nullptr)
            {
                // After a shutdown there is nothing left to deactivate, but the handle still has
                // to be closed.
                if (!dead.load (std::memory_order_acquire))
                    jack_deactivate (client);
                jack_client_close (client);
            }

            // The process callback no longer runs once the client is closed, so the remaining
            // slots can be freed without waiting for a cycle.
            for (auto& slot : outputs)
                if (auto* out = slot.load (std::memory_order_relaxed))
                    freeOutput (out);

            jack_ringbuffer_free (inputRing);
            sem_destroy (&wake);
        }

        bool isDead() const noexcept { return dead.load (std::memory_order_acquire); }

        /** Registers an input; -1 when JACK refuses it. */
        int addInput (const juce::String& portName)
        {
            const std::lock_guard<std::mutex> guard (registerLock);

            for (size_t i = 0; i < mostPorts; ++i)
            {
                // Slots change only under registerLock, so a relaxed read is enough to find a free
                // one.
                if (inputs[i].load (std::memory_order_relaxed) != nullptr)
                    continue;

                auto* port =
                    jack_port_register (client, portName.toRawUTF8(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);

                if (port == nullptr)
                    return -1;

                // The process thread may use the port from its next cycle on. Messages that arrive
                // before start() sets a function are taken from the ring and dropped.
                inputs[i].store (port, std::memory_order_release);
                return (int)i;
            }

            return -1;
        }

        void removeInput (int slot)
        {
            // Taking dispatchLock here waits for a call in progress, so the function isn't called
            // once this returns. For the same reason a function must not close its own input: it
            // would wait for a lock its thread already holds.
            setFunction (slot, nullptr);
            const std::lock_guard<std::mutex> guard (registerLock);
            // The slot is emptied before the wait, so cycles that begin later skip the port and
            // only one already running can still hold it.
            auto* port = inputs[(size_t)slot].exchange (nullptr, std::memory_order_acq_rel);
            waitOneCycle();

            if (port != nullptr && !isDead())
                jack_port_unregister (client, port);
        }

        OutputSlot* addOutput (const juce::String& portName)
        {
            const std::lock_guard<std::mutex> guard (registerLock);

            for (auto& slot : outputs)
            {
                if (slot.load (std::memory_order_relaxed) != nullptr)
                    continue;

                auto* port =
                    jack_port_register (client, portName.toRawUTF8(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);

                if (port == nullptr)
                    return nullptr;

                auto* out = new OutputSlot();
                out->port = port;
                out->ring = jack_ringbuffer_create (outputRingBytes);
                // Published last, with release order, so the process thread sees the slot with its
                // port and ring already filled in.
                slot.store (out, std::memory_order_release);
                return out;
            }

            return nullptr;
        }

        void removeOutput (OutputSlot* out)
        {
            const std::lock_guard<std::mutex> guard (registerLock);

            for (auto& slot : outputs)
            {
                // A failed exchange overwrites expected with the value it found, so it must be set
                // afresh for each slot.
                auto* expected = out;

                if (slot.compare_exchange_strong (expected, nullptr, std::memory_order_acq_rel))
                {
                    waitOneCycle();

                    // When the server has gone the port went with it, but the slot and its ring
                    // are still the program's to free.
                    if (!isDead())
                        jack_port_unregister (client, out->port);

                    freeOutput (out);
                    return;
                }
            }
        }

        /** Any thread; dropped when the ring is full or the server has gone. */
        static void send (OutputSlot& out, const uint8_t* bytes, size_t size)
        {
            if (size == 0 || size > mostMessageBytes)
                return;

            const std::lock_guard<std::mutex> guard (out.writeLock);

            // A record goes in whole or not at all; half a record would make the process thread
            // read message bytes as the next size.
            if (jack_ringbuffer_write_space (out.ring) < size + 2)
                return;

            // The low byte comes first: a size of 300 is stored as 44 and 1, since 44 + 1 * 256 =
            // 300.
            const uint8_t header[2] = {(uint8_t)(size & 0xff), (uint8_t)(size >> 8)};
            jack_ringbuffer_write (out.ring, (const char*)header, 2);
            jack_ringbuffer_write (out.ring, (const char*)bytes, size);
        }

        void setFunction (int slot, MidiEndpoints::MessageFunction function)
        {
            // The reader holds this lock while it calls a function, so a swap waits for the
            // current message to be finished.
            const std::lock_guard<std::mutex> guard (dispatchLock);
            functions[(size_t)slot] = std::move (function);
        }

    private:
        jack_client_t* client;
        jack_ringbuffer_t* inputRing = jack_ringbuffer_create (inputRingBytes);
        std::array<std::atomic<jack_port_t*>, mostPorts> inputs{};
        std::array<std::atomic<OutputSlot*>, mostPorts> outputs{};
        std::array<MidiEndpoints::MessageFunction, mostPorts> functions; // under dispatchLock
        std::mutex registerLock, dispatchLock;
        sem_t wake;
        // dead is set by JACK's shutdown callback and isn't cleared again; sharedClient makes a
        // new client instead.
        std::atomic<bool> stopping{false}, dead{false};
        std::atomic<uint32_t> cycles{0};
        std::thread reader;

        explicit JackLinkClient (jack_client_t* handle) : client (handle) { sem_init (&wake, 0, 0); }

        bool activate()
        {
            // JACK takes its callbacks only while the client is inactive, so both are set before
            // jack_activate.
            jack_set_process_callback (client, &JackLinkClient::processThunk, this);
            jack_on_shutdown (client, &JackLinkClient::shutdownThunk, this);

            if (jack_activate (client) != 0)
                return false;

            // Started only after activation succeeds, so a failure leaves no thread behind.
            // Messages received in between wait in the ring.
            reader = std::thread ([this] { readLoop(); });
            return true;
        }

        static void freeOutput (OutputSlot* out)
        {
            jack_ringbuffer_free (out->ring);
            delete out;
        }

        /** Lets a process cycle that may still hold a removed port end; bounded, as a server
            that stalls or has gone runs no more cycles. */
        void waitOneCycle() const
        {
            if (isDead())
                return;

            const auto before = cycles.load (std::memory_order_acquire);

            // The count rises at the end of a cycle, so the first rise may come from one that was
            // already running; the second proves that a later cycle ran too. The unsigned
            // difference survives a wrap: from 4294967295 to 1 is 2. At most 200 sleeps of a
            // millisecond are made, with registerLock held by the caller.
            for (int i = 0; i < 200 && cycles.load (std::memory_order_acquire) - before < 2 && !isDead(); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        static int processThunk (jack_nframes_t frames, void* self)
        {
            static_cast<JackLinkClient*> (self)->process (frames);
            return 0;
        }

        static void shutdownThunk (void* self)
        {
            auto* me = static_cast<JackLinkClient*> (self);
            // Set before the post, and from here on sends are dropped and ports are no longer
            // unregistered.
            me->dead.store (true, std::memory_order_release);
            sem_post (&me->wake);
        }

        // JACK's process thread: no allocation, no locks.
        void process (jack_nframes_t frames)
        {
            bool received = false;

            for (size_t i = 0; i < mostPorts; ++i)
            {
                auto* port = inputs[i].load (std::memory_order_acquire);

                if (port == nullptr)
                    continue;

                auto* buffer = jack_port_get_buffer (port, frames);
                const auto count = jack_midi_get_event_count (buffer);

                for (uint32_t e = 0; e < count; ++e)
                {
                    jack_midi_event_t event;

                    if (jack_midi_event_get (&event, buffer, e) != 0 || event.size == 0 ||
                        event.size > mostMessageBytes)
                        continue;

                    if (jack_ringbuffer_write_space (inputRing) < event.size + 3)
                        break; // the reader is behind: the rest of this cycle is dropped

                    // The slot comes first, then the size with its low byte first: 300 bytes on
                    // slot 2 give 2, 44, 1.
                    const uint8_t header[3] = {(uint8_t)i, (uint8_t)(event.size & 0xff), (uint8_t)(event.size >> 8)};
                    jack_ringbuffer_write (inputRing, (const char*)header, 3);
                    jack_ringbuffer_write (inputRing, (const char*)event.buffer, event.size);
                    received = true;
                }
            }

            for (auto& slot : outputs)
            {
                auto* out = slot.load (std::memory_order_acquire);

                if (out == nullptr)
                    continue;

                auto* buffer = jack_port_get_buffer (out->port, frames);
                // JACK requires this in each cycle before events are written, even when there is
                // nothing to send; otherwise the buffer's old content could go out again.
                jack_midi_clear_buffer (buffer);

                uint8_t header[2];

                // The head is only peeked at, so a record that can't leave yet stays in the ring
                // untouched.
                while (jack_ringbuffer_peek (out->ring, (char*)header, 2) == 2)
                {
                    const size_t size = (size_t)header[0] | ((size_t)header[1] << 8);

                    // A sender writes the head and the bytes separately, so a cycle may find the
                    // head alone; the record then waits for the next cycle.
                    if (jack_ringbuffer_read_space (out->ring) < size + 2)
                        break;

                    // Events are placed at frame 0. JACK wants times that don't go backwards, and
                    // equal ones keep the order of the ring.
                    auto* target = jack_midi_event_reserve (buffer, 0, size);

                    if (target == nullptr)
                        break; // the port's buffer is full: the rest leaves next cycle, in order

                    jack_ringbuffer_read_advance (out->ring, 2);
                    jack_ringbuffer_read (out->ring, (char*)target, size);
                }
            }

            // Counted after the last use of a port or slot, because waitOneCycle relies on it
            // before they are released.
            cycles.fetch_add (1, std::memory_order_release);

            // One post covers all of the cycle's messages, as the reader empties the ring each
            // time it wakes.
            if (received)
                sem_post (&wake);
        }

        void readLoop()
        {
            juce::Thread::setCurrentThreadName ("TOLVEN MIDI in");
            quorlin::platform::keepCrashStackOnThisThread();
            std::vector<uint8_t> bytes (mostMessageBytes);

            while (!stopping.load (std::memory_order_acquire))
            {
                sem_wait (&wake);

                uint8_t header[3];

                // A record is taken only once it is whole: the process thread writes its head
                // and its bytes one after the other, and posts once the cycle's records are in.
                while (jack_ringbuffer_peek (inputRing, (char*)header, 3) == 3)
                {
                    const size_t size = (size_t)header[1] | ((size_t)header[2] << 8);

                    if (jack_ringbuffer_read_space (inputRing) < size + 3)
                        break;

                    jack_ringbuffer_read_advance (inputRing, 3);
                    jack_ringbuffer_read (inputRing, (char*)bytes.data(), size);

                    const std::lock_guard<std::mutex> guard (dispatchLock);

                    // The record has already left the ring, so a message for a slot without a
                    // function is simply discarded.
                    if (auto& function = functions[header[0]])
                        function (bytes.data(), (int)size);
                }
            }
        }
    };

    class JackInput final : public MidiLinkInput
    {
    public:
        JackInput (std::shared_ptr<JackLinkClient> c, int s, MidiEndpoints::MessageFunction f)
            : client (std::move (c)), slot (s), function (std::move (f))
        {
        }

        ~JackInput() override { close(); }

        void start() override
        {
            // Hands over a copy and keeps its own. After close() the slot is -1, so a late start
            // does nothing.
            if (slot >= 0 && function)
                client->setFunction (slot, function);
        }

        void close() override
        {
            // Makes a second close harmless; the destructor calls it again after an explicit one.
            // The slot could belong to another input by then.
            if (slot < 0)
                return;

            client->removeInput (slot);
            slot = -1;
        }

    private:
        std::shared_ptr<JackLinkClient> client;
        int slot;
        MidiEndpoints::MessageFunction function;
    };

    class JackOutput final : public MidiLinkOutput
    {
    public:
        JackOutput (std::shared_ptr<JackLinkClient> c, JackLinkClient::OutputSlot* s) : client (std::move (c)), slot (s)
        {
        }

        ~JackOutput() override { client->removeOutput (slot); }

        void send (const uint8_t* bytes, size_t size) override
        {
            // Without a running process thread nothing would empty the ring.
            if (!client->isDead())
                JackLinkClient::send (*slot, bytes, size);
        }

    private:
        std::shared_ptr<JackLinkClient> client;
        JackLinkClient::OutputSlot* slot;
    };

    class JackMidiEndpoints final : public MidiEndpoints
    {
    public:
        bool servicesPresent() override
        {
            {
                const std::lock_guard<std::mutex> guard (lock);

                // A live client already proves that the server runs, which spares opening a second
                // one. The lock is released before the probe, so opening that doesn't hold up
                // other callers.
                if (auto held = client.lock(); held != nullptr && !held->isDead())
                    return true;
            }

            auto* probe = openClient ("HALVERIN probe");

            if (probe == nullptr)
                return false;

            jack_client_close (probe);
            return true;
        }

        bool linkPortsExist() override { return servicesPresent(); }

        std::unique_ptr<MidiLinkInput> openLinkInput (const juce::String& unitName, MessageFunction onMessage) override
        {
            auto held = sharedClient();

            if (held == nullptr)
                return nullptr;

            const int slot = held->addInput (jackLinkInputName (unitName));

            if (slot < 0)
                return nullptr;

            return std::make_unique<JackInput> (std::move (held), slot, std::move (onMessage));
        }

        std::unique_ptr<MidiLinkOutput> openLinkOutput (const juce::String& unitName) override
        {
            auto held = sharedClient();

            if (held == nullptr)
                return nullptr;

            auto* slot = held->addOutput (jackLinkOutputName (unitName));

            if (slot == nullptr)
                return nullptr;

            return std::make_unique<JackOutput> (std::move (held), slot);
        }

    private:
        std::mutex lock;
        // When the last input or output is destroyed the client goes too, and JACK is left until
        // another port is opened.
        std::weak_ptr<JackLinkClient> client; // lives while a port holds it

        std::shared_ptr<JackLinkClient> sharedClient()
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto held = client.lock();

            // A dead client is replaced here, while ports opened on it keep it alive until they
            // are destroyed. If make() fails, the weak pointer is left empty and the next open
            // tries again.
            if (held == nullptr || held->isDead())
            {
                held = JackLinkClient::make();
                client = held;
            }

            return held;
        }
    };
} // namespace

juce::String jackLinkInputName (const juce::String& unitName)
{
    return unitName + " link [in]";
}

juce::String jackLinkOutputName (const juce::String& unitName)
{
    return unitName + " link [out]";
}

std::shared_ptr<MidiEndpoints> makeJackMidiEndpoints()
{
    return std::make_shared<JackMidiEndpoints>();
}

} // namespace quorlin::platform
