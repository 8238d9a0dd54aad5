#include "app/platform/MidiEndpoints.h"
#include "links/controller/ControllerPorts.h"
#include "links/controller/MackieUnit.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace quorlin;
using tolven::MidiBytes;

#ifdef __SANITIZE_THREAD__
#define SKIP_UNDER_THREAD_SANITIZER()                                                                                  \
    GTEST_SKIP() << "not under ThreadSanitizer: JACK orders its clients and fills its ring buffers through memory "    \
                    "that ThreadSanitizer cannot see (libjack is not instrumented)"
#else
#define SKIP_UNDER_THREAD_SANITIZER() (void)0
#endif

namespace
{
/** A JACK client playing the DAW: one MIDI output wired to the program's input and one input
    wired from its output. Its process thread only try-locks, so it never waits on the test. */
struct DawPeer
{
    jack_client_t* client = nullptr;
    jack_port_t *out = nullptr, *in = nullptr;
    std::mutex lock;
    std::vector<MidiBytes> toSend, received; // under lock

    DawPeer()
    {
        jack_status_t status{};
        client = jack_client_open ("daw peer", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        out = jack_port_register (client, "to program", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        in = jack_port_register (client, "from program", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (client, &DawPeer::process, this);
        jack_activate (client);
    }

    ~DawPeer()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool wire (const juce::String& unit)
    {
        const auto program = juce::String (platform::jackLinkClientName) + ":";
        return jack_connect (client, jack_port_name (out),
                             (program + platform::jackLinkInputName (unit)).toRawUTF8()) == 0 &&
               jack_connect (client, (program + platform::jackLinkOutputName (unit)).toRawUTF8(),
                             jack_port_name (in)) == 0;
    }

    void send (MidiBytes bytes)
    {
        const std::lock_guard<std::mutex> guard (lock);
        toSend.push_back (std::move (bytes));
    }

    size_t receivedCount()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received.size();
    }

    static int process (jack_nframes_t frames, void* self)
    {
        auto* peer = static_cast<DawPeer*> (self);
        auto* outBuffer = jack_port_get_buffer (peer->out, frames);
        jack_midi_clear_buffer (outBuffer);
        auto* inBuffer = jack_port_get_buffer (peer->in, frames);
        std::unique_lock<std::mutex> guard (peer->lock, std::try_to_lock);
        if (!guard.owns_lock())
            return 0;
        for (uint32_t i = 0; i < jack_midi_get_event_count (inBuffer); ++i)
        {
            jack_midi_event_t event;
            if (jack_midi_event_get (&event, inBuffer, i) == 0)
                peer->received.emplace_back (event.buffer, event.buffer + event.size);
        }
        for (const auto& bytes : peer->toSend)
            jack_midi_event_write (outBuffer, 0, bytes.data(), bytes.size());
        peer->toSend.clear();
        return 0;
    }
};

bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}
} // namespace

TEST (MidiEndpoint, NoJackServerMeansNoMidiService)
{
    const juce::String before = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
    setenv ("JACK_DEFAULT_SERVER", "halverin-no-such-server", 1);
    auto endpoints = platform::makeJackMidiEndpoints();
    EXPECT_FALSE (endpoints->servicesPresent());
    EXPECT_FALSE (endpoints->linkPortsExist());
    EXPECT_EQ (endpoints->openLinkOutput ("HALVERIN"), nullptr);

    juce::String error;
    EXPECT_FALSE (tolven::makeVirtualPorts (endpoints)->open (tolven::controllerUnitNames (1), error));
    EXPECT_EQ (error, tolven::midiServicesMissingText());

    if (before.isEmpty())
        unsetenv ("JACK_DEFAULT_SERVER");
    else
        setenv ("JACK_DEFAULT_SERVER", before.toRawUTF8(), 1);
}

TEST (MidiEndpoint, MessagesCrossAJackServerInOrderOffItsProcessThread)
{
    SKIP_UNDER_THREAD_SANITIZER();
    tolven::test::JackDummyServer server;
    if (server.problem().isNotEmpty())
        GTEST_SKIP() << server.problem();

    auto endpoints = platform::makeJackMidiEndpoints();
    ASSERT_TRUE (endpoints->servicesPresent());
    auto ports = tolven::makeVirtualPorts (endpoints);

    std::mutex lock;
    std::vector<std::pair<int, MidiBytes>> got;
    std::atomic<bool> onOwnThread{true};
    ports->onMessage = [&] (int unit, const uint8_t* data, int size)
    {
        char name[16] = {};
        pthread_getname_np (pthread_self(), name, sizeof (name));
        if (juce::String (name) != "TOLVEN MIDI in")
            onOwnThread = false;
        const std::lock_guard<std::mutex> guard (lock);
        got.emplace_back (unit, MidiBytes (data, data + size));
    };

    juce::String error;
    ASSERT_TRUE (ports->open (tolven::controllerUnitNames (2), error)) << error;

    DawPeer peer;
    ASSERT_NE (peer.client, nullptr);
    ASSERT_TRUE (peer.wire ("HALVERIN 2"));

    // The DAW's messages, a SysEx among them.
    const MidiBytes query{0xf0, 0x00, 0x00, 0x66, 0x15, 0x00, 0xf7};
    ASSERT_TRUE (waitFor (
        [&]
        {
            peer.send (query);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            const std::lock_guard<std::mutex> guard (lock);
            return !got.empty();
        }));
    {
        const std::lock_guard<std::mutex> guard (lock);
        EXPECT_EQ (got[0].first, 1);
        EXPECT_EQ (got[0].second, query);
    }
    EXPECT_TRUE (onOwnThread.load());

    // Sends leave in call order, one event each.
    for (int i = 0; i < 100; ++i)
        ports->send (1, {0x90, (uint8_t)i, 0x7f});
    ports->send (0, {0x90, 0x01, 0x7f}); // unit 0 is not wired to the peer

    ASSERT_TRUE (waitFor ([&] { return peer.receivedCount() >= 100; }));
    {
        const std::lock_guard<std::mutex> guard (peer.lock);
        ASSERT_EQ (peer.received.size(), 100u);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (peer.received[(size_t)i], (MidiBytes{0x90, (uint8_t)i, 0x7f}));
    }

    ports->close();
    const auto count = got.size();
    peer.send (query);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const std::lock_guard<std::mutex> guard (lock);
    EXPECT_EQ (got.size(), count) << "nothing arrives after close";
}

TEST (MidiEndpoint, AServerThatDiesNeitherCrashesNorHangs)
{
    SKIP_UNDER_THREAD_SANITIZER();
    tolven::test::JackDummyServer server;
    if (server.problem().isNotEmpty())
        GTEST_SKIP() << server.problem();

    auto ports = tolven::makeVirtualPorts (platform::makeJackMidiEndpoints());
    ports->onMessage = [] (int, const uint8_t*, int) {};
    juce::String error;
    ASSERT_TRUE (ports->open (tolven::controllerUnitNames (1), error)) << error;

    server.kill();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    for (int i = 0; i < 10; ++i)
        ports->send (0, {0x90, 0x00, 0x7f});

    ports->close();
    ports.reset();
    SUCCEED();
}
