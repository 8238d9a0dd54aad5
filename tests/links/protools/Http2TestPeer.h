#pragma once

#include "links/protools/H2Frame.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace quorlin::tolven::test
{

/** The server end of an HTTP/2 connection inside the test process: a loopback listener that
    accepts one client, then reads and writes raw bytes and frames. The test's thread drives
    both ends in turn; a read gives up after a generous wait so that a fault fails the test
    rather than hanging it. */
class Http2TestPeer
{
public:
    Http2TestPeer() { listener.createListener (0, "127.0.0.1"); }

    int port() const { return listener.getBoundPort(); }

    /** Takes the client that connected; the kernel has queued it already. */
    bool accept()
    {
        client.reset (listener.waitForNextConnection());
        return client != nullptr;
    }

    std::optional<std::vector<uint8_t>> readExactly (size_t count)
    {
        std::vector<uint8_t> bytes (count);
        size_t done = 0;
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (done < count && juce::Time::getMillisecondCounter() < giveUp)
        {
            if (client->waitUntilReady (true, 100) <= 0)
                continue;

            const int received = client->read (bytes.data() + done, (int)(count - done), false);

            if (received <= 0)
                return std::nullopt;

            done += (size_t)received;
        }

        if (done < count)
            return std::nullopt;

        return bytes;
    }

    std::optional<h2::Frame> readFrame()
    {
        const auto header = readExactly (h2::frameHeaderSize);

        if (!header)
            return std::nullopt;

        const auto& h = *header;
        h2::Frame frame;
        const size_t length = (size_t (h[0]) << 16) | (size_t (h[1]) << 8) | h[2];
        frame.type = h[3];
        frame.flags = h[4];
        frame.streamId =
            ((uint32_t (h[5]) << 24) | (uint32_t (h[6]) << 16) | (uint32_t (h[7]) << 8) | h[8]) & 0x7fffffffu;

        if (length > 0)
        {
            auto payload = readExactly (length);

            if (!payload)
                return std::nullopt;

            frame.payload = std::move (*payload);
        }

        return frame;
    }

    bool send (const std::vector<uint8_t>& bytes)
    {
        return client->write (bytes.data(), (int)bytes.size()) == (int)bytes.size();
    }

    bool sendFrame (uint8_t type, uint8_t flags, uint32_t streamId, const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> bytes;
        h2::appendFrame (bytes, type, flags, streamId, payload.data(), payload.size());
        return send (bytes);
    }

    void closeClient() { client.reset(); }

private:
    juce::StreamingSocket listener;
    std::unique_ptr<juce::StreamingSocket> client;
};

} // namespace quorlin::tolven::test
