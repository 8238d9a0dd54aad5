/*
 * Answers HTTP requests on a background thread, from a table that tests fill and may change while
 * it runs. For each connection the thread reads up to the blank line that ends the headers, logs
 * the target, copies the matching answer and sends it in the way its fields ask. One mutex guards
 * both the table and the log, the state shared with the test's thread. The port is fixed before
 * the thread starts, so it is read without the lock.
 */
#include "tests/support/LocalHttpServer.h"

namespace quorlin::tolven::test
{
namespace
{
    // A socket may accept fewer bytes than offered, so this repeats from where the last write
    // ended; false means the connection failed part way.
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            const int sent = socket.write (bytes, static_cast<int> (size));
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<size_t> (sent);
        }
        return true;
    }

    juce::String reasonOf (int status)
    {
        switch (status)
        {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        // Any other status still goes out with its number, as in "503 Status".
        default:
            return "Status";
        }
    }
} // namespace

LocalHttpServer::LocalHttpServer() : juce::Thread ("test http")
{
    // Port 0 lets the system pick a free one, so servers running at once don't clash. On failure
    // port stays 0 and no thread starts.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag goes first: closing the listener ends the wait in run(), which must then find the
    // flag set to leave its loop.
    signalThreadShouldExit();
    listener.close();
    stopThread (10000);
}

void LocalHttpServer::serve (const juce::String& path, const Answer& answer)
{
    const std::lock_guard<std::mutex> guard (lock);
    answers[path] = answer;
}

void LocalHttpServer::serve (const juce::String& path, const juce::String& body, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    serve (path, answer);
}

void LocalHttpServer::redirect (const juce::String& path, const juce::String& location, int status)
{
    Answer answer;
    answer.status = status;
    answer.location = location;
    serve (path, answer);
}

juce::String LocalHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

juce::StringArray LocalHttpServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return seen;
}

void LocalHttpServer::run()
{
    while (!threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;
        // The socket is destroyed at the end of this pass, which closes the connection; a reply
        // without Content-Length ends that way.
        answer (*client);
    }
}

void LocalHttpServer::answer (juce::StreamingSocket& client)
{
    juce::MemoryOutputStream request;
    char piece[1024];
    while (!request.toString().contains ("\r\n\r\n") && !threadShouldExit())
    {
        // The short wait lets the loop notice a stop while a client is silent.
        if (client.waitUntilReady (true, 100) <= 0)
            continue;
        const int count = client.read (piece, sizeof (piece), false);
        if (count <= 0)
            return;
        request.write (piece, static_cast<size_t> (count));
    }

    const auto firstLine = request.toString().upToFirstOccurrenceOf ("\r\n", false, false);
    // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1", which is logged, and the path "/a", which
    // is looked up.
    const auto target = firstLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    const auto path = target.upToFirstOccurrenceOf ("?", false, false);

    Answer reply;
    {
        // Held for the log and the copy only, so a slow reply doesn't block serve() or requests().
        // As logging comes before sending, a client that has its reply finds its request in the
        // log.
        const std::lock_guard<std::mutex> guard (lock);
        seen.add (target);
        const auto found = answers.find (path);
        if (found != answers.end())
            reply = found->second;
        else
            reply.status = 404;
    }

    juce::String head;
    head << "HTTP/1.1 " << reply.status << " " << reasonOf (reply.status) << "\r\n"
         << "Content-Type: application/json\r\n"
         << "Connection: close\r\n";
    if (reply.location.isNotEmpty())
        head << "Location: " << reply.location << "\r\n";
    // A trickled reply has no end, so it announces no length. With a 5-byte body and
    // announcedLength 100, the head says 100, 5 bytes follow and the connection closes.
    if (reply.trickleMs <= 0 && reply.announcedLength != -2)
        head << "Content-Length: "
             << (reply.announcedLength >= 0 ? reply.announcedLength : static_cast<juce::int64> (reply.body.getSize()))
             << "\r\n";
    head << "\r\n";

    if (!sendAll (client, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    // Checked before trickleMs, so a stall wins when both are set. With 0 only the head goes out.
    if (reply.stallAfterBytes >= 0)
    {
        sendAll (client, reply.body.getData(),
                 std::min (reply.body.getSize(), static_cast<size_t> (reply.stallAfterBytes)));
        // Held until the client closes its end (a read that gives nothing) or the server stops.
        while (!threadShouldExit())
        {
            const int ready = client.waitUntilReady (true, 50);
            if (ready < 0 || (ready > 0 && client.read (piece, sizeof (piece), false) <= 0))
                return;
        }
        return;
    }

    if (reply.trickleMs <= 0)
    {
        sendAll (client, reply.body.getData(), reply.body.getSize());
        return;
    }

    // Each byte is a space; reply.body isn't used here. The loop ends when a write fails or the
    // server stops.
    while (!threadShouldExit() && sendAll (client, " ", 1))
        wait (reply.trickleMs);
}

} // namespace quorlin::tolven::test
