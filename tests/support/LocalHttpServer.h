#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace quorlin::tolven::test
{

/** A small HTTP/1.1 server on 127.0.0.1 for the tests of code that fetches from the network.
    Each path gets a fixed answer; any other path gets 404. One connection at a time, closed
    after each answer. Runs on a thread of its own, set up on the test thread. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Answer
    {
        int status = 200;
        juce::MemoryBlock body;
        // When above 0, the body goes out one byte at a time with this pause between bytes,
        // and never ends until the client gives up (a slow server).
        int trickleMs = 0;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isListening() const noexcept { return port > 0; }

    void serve (const juce::String& path, const Answer& answer);
    void serve (const juce::String& path, const juce::String& body, int status = 200);

    /** "http://127.0.0.1:<port><path>". */
    juce::String address (const juce::String& path) const;

    /** The request targets seen so far (path and query), oldest first. */
    juce::StringArray requests() const;

private:
    void run() override;
    void answer (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    std::map<juce::String, Answer> answers;
    juce::StringArray seen;
};

} // namespace quorlin::tolven::test
