/*
 * Gives a script link its two ways to reach a DAW script: files in an exchange folder, or OSC
 * datagrams on the loopback address. Both channels hand JSON objects to the caller's list and drop
 * what they can't parse. The link opens a channel before it sends or receives; opening again
 * starts afresh. The OSC packing and unpacking at the end are plain functions on bytes, which the
 * datagram channel uses for each message.
 */
#include "links/scripts/ScriptChannels.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
#include "app/base/SettingsFileStore.h"
#include "links/scripts/ScriptGuards.h"
#include "links/scripts/ScriptMessages.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace quorlin::tolven
{
namespace
{
    constexpr const char* loopback = "127.0.0.1";
    constexpr int receiveBufferBytes = 65536;
    constexpr int mostDatagramsPerCall = 64;
    // A "reaper.json" older than this at the first read was left by an earlier run.
    constexpr juce::int64 staleFirstReadMs = 12000;

    // Sends by replacing "hello.json" and receives by polling "reaper.json". That file can hold a
    // state and a list of numbered messages, and may repeat messages already seen, so the channel
    // remembers the run and the highest number taken and passes on only what is newer.
    class FileChannel final : public ScriptDawLink::Channel
    {
    public:
        explicit FileChannel (juce::File f) : folder (std::move (f)) {}

        bool open (juce::String& error) override
        {
            const auto resources = resourceFolder();

            // The resource folder is never made here: without it there is no REAPER to talk to,
            // while the exchange folder below it may be created.
            if (!resources.isDirectory())
            {
                error = resources.getFullPathName() + " isn't there";
                return false;
            }

            if (!folder.isDirectory() && !folder.createDirectory())
            {
                error = "can't make " + folder.getFullPathName();
                return false;
            }

            // Forgets what an earlier opening read, so the next file counts as a first read again.
            lastBytes.reset();
            lastRun = {};
            highestSeq = -1;
            firstRead = true;
            return true;
        }

        void close() override {}

        void send (const juce::var& message) override
        {
            // An exchange folder taken away while the link runs comes back, or neither side
            // could write again until the link restarts; not where REAPER itself is gone.
            if (!folder.isDirectory() && resourceFolder().isDirectory())
                folder.createDirectory();

            // Written beside it and renamed over it: the script never reads half a file.
            writeTextFileSafely (folder.getChildFile ("hello.json"), messageText (message), false);
        }

        void receive (std::vector<juce::var>& messages) override
        {
            const auto file = folder.getChildFile ("reaper.json");

            if (!file.existsAsFile() || file.getSize() > maxReaperFileBytes)
                return;

            // `firstRead` stays true on this return, so a file left 20 seconds ago is passed over
            // at each call until the script writes it anew.
            if (firstRead &&
                juce::Time::getCurrentTime().toMilliseconds() - file.getLastModificationTime().toMilliseconds() >
                    staleFirstReadMs)
                return;

            // Compared as bytes: an unchanged file, the usual case, is never decoded.
            juce::MemoryBlock bytes;

            if (!file.loadFileAsData (bytes) || bytes.isEmpty() || bytes == lastBytes)
                return;

            const auto text = textOfUtf8Bytes (bytes);

            const auto parsed = parseJson (text, fileNames);

            if (parsed.getDynamicObject() == nullptr)
                return; // half written: read again at the next call

            // Kept only once the text has parsed; set earlier, a half-written file would count as
            // already read.
            lastBytes = std::move (bytes);
            const auto run = parsed["run"].toString();
            const auto* list = parsed["messages"].getArray();

            // A new run numbers its messages afresh. At the first read, numbers 5 to 7 set the
            // mark to 7 and none is delivered; a later file of that run with 6 to 8 gives only 8.
            // When the run changes after that, the mark falls to -1 and the new run's messages all
            // count as new.
            if (run != lastRun)
            {
                highestSeq = -1;

                // What was written before this channel opened is old news.
                if (firstRead && list != nullptr)
                    for (const auto& message : *list)
                        highestSeq = juce::jmax (highestSeq, seqOf (message));

                lastRun = run;
            }

            firstRead = false;

            // The state isn't numbered: it is delivered with every changed file that has one, the
            // first included, and ahead of the messages. The run is written into it so the
            // receiver can tell which run it describes.
            if (auto state = parsed["state"]; state.getDynamicObject() != nullptr)
            {
                if (run.isNotEmpty())
                    state.getDynamicObject()->setProperty ("run", run);

                messages.push_back (state);
            }

            if (list == nullptr)
                return;

            for (const auto& message : *list)
            {
                const auto seq = seqOf (message);

                if (seq <= highestSeq)
                    continue;

                highestSeq = seq;
                messages.push_back (message);
            }
        }

        bool portTaken() const override { return false; }

    private:
        /** REAPER's resource folder, three levels above the exchange folder. */
        juce::File resourceFolder() const
        {
            return folder.getParentDirectory().getParentDirectory().getParentDirectory();
        }

        // A message without "seq" gets -1, which is never above the mark, so it is dropped.
        static juce::int64 seqOf (const juce::var& message)
        {
            const auto& seq = message["seq"];
            return seq.isVoid() ? -1 : (juce::int64)seq;
        }

        juce::File folder;
        // Every version of the file the channel reads brings its names under one budget.
        NameBudget fileNames{"the DAW script's exchange file"};
        juce::MemoryBlock lastBytes;
        juce::String lastRun;
        juce::int64 highestSeq = -1;
        bool firstRead = true;
    };

    // Holds one UDP socket, which exists only between a successful open and the close; without it,
    // sending and receiving do nothing. Each datagram carries one JSON object as text.
    class OscChannel final : public ScriptDawLink::Channel
    {
    public:
        OscChannel (int listen, int send) : listenPort (listen), sendPort (send), buffer ((size_t)receiveBufferBytes, 0)
        {
        }

        bool open (juce::String& error) override
        {
            socket = std::make_unique<juce::DatagramSocket> (false);
            taken = false;
            // No reuse: a second program binding the port must fail, not share it.
            socket->setEnablePortReuse (false);
            // A program the user starts from here must not inherit the socket.
            ::fcntl (socket->getRawSocketHandle(), F_SETFD, FD_CLOEXEC);

            if (socket->bindToPort (listenPort, loopback))
                return true;

            // No half-open socket is left behind. `taken` outlives the failed attempt for
            // `portTaken` and is cleared by the next open.
            socket.reset();
            taken = true;
            error = "port " + juce::String (listenPort) + " is taken";
            return false;
        }

        void close() override { socket.reset(); }

        void send (const juce::var& message) override
        {
            if (socket == nullptr)
                return;

            const auto packet = oscPacket (messageText (message));
            socket->write (loopback, sendPort, packet.getData(), (int)packet.getSize());
        }

        void receive (std::vector<juce::var>& messages) override
        {
            if (socket == nullptr)
                return;

            // The limit keeps a steady stream of datagrams from holding the caller; what is left
            // waits for the next call.
            for (int i = 0; i < mostDatagramsPerCall; ++i)
            {
                // A timeout of 0 only asks whether something is there, so this never waits.
                if (socket->waitUntilReady (true, 0) != 1)
                    return;

                juce::String sender;
                int senderPort = 0;
                const int got = socket->read (buffer.data(), (int)buffer.size(), false, sender, senderPort);

                if (got <= 0)
                    return;

                // Only programs on this machine may speak; the socket listens on loopback anyway.
                if (!isLoopback (sender))
                    continue;

                if (const auto text = oscStrings (buffer.data(), (size_t)got))
                    if (auto parsed = parseJson (*text, messageNames); parsed.getDynamicObject() != nullptr)
                        messages.push_back (parsed);
            }
        }

        bool portTaken() const override { return taken; }

    private:
        static bool isLoopback (const juce::String& address)
        {
            return address.startsWith ("127.") || address == "::1" || address.startsWith ("::ffff:127.");
        }

        int listenPort = 0, sendPort = 0;
        bool taken = false;
        // Every message the channel hears brings its names under one budget.
        NameBudget messageNames{"the DAW script's messages"};
        std::unique_ptr<juce::DatagramSocket> socket;
        std::vector<uint8_t> buffer;
    };

    // Rounds up to a multiple of four, as OSC fields need: 5 gives 8, and 8 stays 8.
    size_t padded (size_t length)
    {
        return (length + 3) & ~(size_t)3;
    }

    /** The zero-ended string at offset and where the next field starts; none when it has no end
        or its padding runs past the packet. */
    std::optional<std::pair<juce::String, size_t>> oscString (const uint8_t* data, size_t size, size_t offset)
    {
        if (offset >= size)
            return std::nullopt;

        const auto* begin = data + offset;
        const auto* end = static_cast<const uint8_t*> (std::memchr (begin, 0, size - offset));

        if (end == nullptr)
            return std::nullopt;

        const auto length = (size_t)(end - begin);
        // The ending zero counts before padding: "/tolven" is 7 + 1, so the next field starts 8
        // bytes on; ",s" is 2 + 1, padded to 4.
        const auto next = offset + padded (length + 1);

        if (next > size)
            return std::nullopt;

        return std::make_pair (textOfUtf8Bytes (begin, (size_t)length), next);
    }

    juce::uint32 bigEndian32 (const uint8_t* at)
    {
        return ((juce::uint32)at[0] << 24) | ((juce::uint32)at[1] << 16) | ((juce::uint32)at[2] << 8) | at[3];
    }
} // namespace

juce::File reaperResourceFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("REAPER");
}

// The file channel climbs three levels from here to find the resource folder, so a change in depth
// must be made in both places.
juce::File reaperLinkFolder()
{
    return reaperResourceFolder().getChildFile ("Scripts").getChildFile ("Quorlin").getChildFile ("tolven-link");
}

// Null when script endpoints are blocked and the folder is the real exchange folder; another
// folder still gets its channel. Callers must expect null.
std::unique_ptr<ScriptDawLink::Channel> makeFileChannel (const juce::File& folder)
{
    if (scriptEndpointsBlocked.load() && folder == reaperLinkFolder())
        return nullptr;

    return std::make_unique<FileChannel> (folder);
}

// Null while endpoints are blocked if either port is the Bitwig script's own; other ports still
// work. The port is bound only on open.
std::unique_ptr<ScriptDawLink::Channel> makeOscChannel (int listenPort, int sendPort)
{
    if (scriptEndpointsBlocked.load() && (listenPort == bitwigScriptSendsTo || sendPort == bitwigScriptListensOn))
        return nullptr;

    return std::make_unique<OscChannel> (listenPort, sendPort);
}

// The address "/tolven", the type tag ",s" and the text, each zero-ended and padded to four bytes.
// Five bytes of JSON give 12 + 8 = 20, and eight give 12 + 12 = 24. The block starts zero-filled,
// so the padding needs no writing.
juce::MemoryBlock oscPacket (const juce::String& json)
{
    static constexpr uint8_t head[12] = {'/', 't', 'o', 'l', 'v', 'e', 'n', 0, ',', 's', 0, 0};
    const auto length = json.getNumBytesAsUTF8();
    // At least one zero ends the text.
    juce::MemoryBlock packet (sizeof (head) + padded (length + 1), true);
    packet.copyFrom (head, 0, sizeof (head));
    packet.copyFrom (json.toRawUTF8(), sizeof (head), length);
    return packet;
}

std::optional<juce::String> oscStrings (const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 8)
        return std::nullopt;

    // A bundle has its 8-byte name and an 8-byte time tag, then elements from byte 16, each led by
    // its size. Below 20 bytes there is no room for even one size.
    if (size >= 16 && std::memcmp (data, "#bundle\0", 8) == 0)
    {
        if (size < 20)
            return std::nullopt;

        size_t at = 16;

        while (at + 4 <= size)
        {
            const auto elementSize = (size_t)bigEndian32 (data + at);
            at += 4;

            // Compared with what remains rather than added to `at`, so a huge size can't wrap
            // round.
            if (elementSize > size - at)
                return std::nullopt;

            // An element may itself be a bundle. The first one that yields a text ends the search;
            // one with another address or tag is stepped over.
            if (auto text = oscStrings (data + at, elementSize))
                return text;

            at += elementSize;
        }

        return std::nullopt;
    }

    const auto address = oscString (data, size, 0);

    if (!address || address->first != "/tolven")
        return std::nullopt;

    const auto tag = oscString (data, size, address->second);

    // Further arguments after the first string are allowed and ignored, so ",si" passes too.
    if (!tag || !tag->first.startsWith (",s"))
        return std::nullopt;

    if (const auto argument = oscString (data, size, tag->second))
        return argument->first;

    return std::nullopt;
}

} // namespace quorlin::tolven
