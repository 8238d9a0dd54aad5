#pragma once

#include "tests/support/MachineTurn.h"

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven::test
{

/** A JACK server on its dummy backend (no sound card) under a name of this user's, started by a
    test and stopped when it goes; test programs that run at once take turns, each waiting until
    its turn comes. While it lives, JACK clients of this process (JUCE's JACK device type among
    them) reach it through JACK_DEFAULT_SERVER. One at a time; the test's thread. */
class JackDummyServer
{
public:
    explicit JackDummyServer (double sampleRate = 48000.0, int period = 256);
    ~JackDummyServer();

    /** Empty when the server runs, else why it couldn't (a test skips with it). */
    const juce::String& problem() const noexcept { return whyNot; }
    const juce::String& name() const noexcept { return serverName; }

    /** Kills the server at once (SIGKILL), as a crash would, and waits for it. */
    void kill();

private:
    juce::String serverName, whyNot, previousDefault;
    bool hadDefault = false;
    pid_t pid = -1;
    std::unique_ptr<MachineTurn> turn;

    bool takeTurn();
    bool clientCanConnect() const;
    void reap (int signal);

    JUCE_DECLARE_NON_COPYABLE (JackDummyServer)
};

/** A JACK client that plays a signal on its outputs and keeps what reaches its inputs, so it
    can stand as the interface that a JACK device opens. Its process callback runs on JACK's
    thread; the rest on the test's thread. */
class JackTestClient
{
public:
    using Signal = std::function<float (int channel, juce::int64 position)>;

    JackTestClient (const juce::String& clientName, const juce::String& server, int channels, Signal signal);
    ~JackTestClient();

    bool isOpen() const noexcept { return client != nullptr; }

    /** What arrived on an input since activation, up to 10 s. */
    std::vector<float> recorded (int channel) const;
    juce::int64 recordedSamples() const noexcept { return recordedCount.load (std::memory_order_acquire); }

    /** Waits until this many samples were kept; false on time-out. */
    bool waitForSamples (juce::int64 count, int timeoutMs = 5000) const;

private:
    struct Ports;
    void* client = nullptr;
    std::unique_ptr<Ports> ports;
    Signal signal;
    int channelCount;
    std::vector<std::vector<float>> recording;
    std::atomic<juce::int64> recordedCount{0};
    juce::int64 position = 0;
    std::atomic<bool> shutDown{false};

    static int process (unsigned int frames, void* self);
    static void onShutdown (void* self);

    JUCE_DECLARE_NON_COPYABLE (JackTestClient)
};

} // namespace quorlin::tolven::test
