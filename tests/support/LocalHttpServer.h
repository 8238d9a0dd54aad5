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
        // The Content-Length sent: -1 the body's true size, -2 none (the end of the connection
        // ends the body); any other value a lie.
        juce::int64 announcedLength = -1;
        // When not empty, sent as the Location header (a redirect, with a 3xx status).
        juce::String location;
        // When 0 or more, only that many bytes of the body go out, then the server holds the
        // connection open, sending nothing, until the client goes or the server stops.
        int stallAfterBytes = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isListening() const noexcept { return port > 0; }

    void serve (const juce::String& path, const Answer& answer);
    void serve (const juce::String& path, const juce::String& body, int status = 200);

    /** "http://127.0.0.1:<port><path>". */
    juce::String address (const juce::String& path) const;

    /** A redirect from the path to the address. */
    void redirect (const juce::String& path, const juce::String& location, int status = 302);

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
