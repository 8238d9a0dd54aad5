/*
 * Runs one gRPC call at a time over an HTTP/2 connection: it opens a stream, sends the headers and
 * the framed request, then reads frames until the answer ends. call wraps runCall, which passes
 * every frame it reads, except a refusal while sending, to takeAnswerFrame; from there header
 * blocks and DATA go to their own methods. These return true to read on and false when the call is
 * over, with the reason left in the CallResult. Errors that leave the connection's state in doubt
 * close it, while a cancelled or late call only resets its stream.
 */
#include "links/protools/GrpcCall.h"
#include "app/base/Utf8Text.h"

#include "driver/platform/HexDigit.h"
#include "links/protools/H2Connection.h"
#include "links/protools/H2Names.h"
#include "links/protools/H2Trace.h"
#include "links/protools/H2WriteAll.h"
#include "links/protools/HpackCoding.h"

#include <charconv>
#include <cstdio>

namespace quorlin::tolven::h2
{
namespace
{
    // Stream ids are 31 bits; stop well before the last ones rather than wrap.
    constexpr juce::int32 lastStreamIdToOpen = 0x7FFFFFF0;
    // gRPC allows at most 8 digits of milliseconds.
    constexpr int largestMillisecondTimeout = 100000000;
    constexpr size_t largestRequestDataFrame = 16384;
    constexpr uint32_t cancelCode = 8;
    constexpr size_t grpcPrefixSize = 5;

    void append32 (std::vector<uint8_t>& out, uint32_t value)
    {
        out.push_back ((uint8_t)(value >> 24));
        out.push_back ((uint8_t)(value >> 16));
        out.push_back ((uint8_t)(value >> 8));
        out.push_back ((uint8_t)value);
    }

    uint32_t read32 (const uint8_t* bytes)
    {
        return (uint32_t (bytes[0]) << 24) | (uint32_t (bytes[1]) << 16) | (uint32_t (bytes[2]) << 8) | bytes[3];
    }

    // The order matters: a call can have an error and a status at once, and then the error is the
    // one shown.
    juce::String outcomeText (const CallResult& result)
    {
        if (result.error.isNotEmpty())
            return result.error;
        if (result.cancelled)
            return "cancelled";
        if (result.hasStatus)
            return "ended, grpc-status " + juce::String (result.status);
        return "ended without a status";
    }

    // A status that isn't a whole decimal number in int's range is no status: read loosely, an
    // empty or garbled value would count as 0, a success, and a long one would wrap round.
    int statusOf (const std::string& value)
    {
        int status = -1;
        const auto* end = value.data() + value.size();
        // The whole text must be used up: "12" gives 12, while "", "12x" and "99999999999" give
        // -1.
        const auto [stop, code] = std::from_chars (value.data(), end, status);
        return code == std::errc() && stop == end ? status : -1;
    }
} // namespace

std::string grpcFrame (const std::string& message)
{
    std::string framed;
    framed.reserve (grpcPrefixSize + message.size());
    const auto length = (uint32_t)message.size();
    // A message of 300 bytes gets the prefix 00 00 00 01 2C: the flag, then 300 as 1 * 256 + 44.
    framed.push_back ('\0');
    framed.push_back ((char)(length >> 24));
    framed.push_back ((char)(length >> 16));
    framed.push_back ((char)(length >> 8));
    framed.push_back ((char)length);
    framed += message;
    return framed;
}

bool readGrpcMessage (std::string& buffer, std::string& message, uint8_t& flag)
{
    if (buffer.size() < grpcPrefixSize)
        return false;

    const auto* bytes = reinterpret_cast<const uint8_t*> (buffer.data());
    const size_t length = read32 (bytes + 1);

    // The size check above keeps this subtraction from going below zero.
    if (buffer.size() - grpcPrefixSize < length)
        return false;

    flag = bytes[0];
    message.assign (buffer, grpcPrefixSize, length);
    // Bytes after the message stay at the front of the buffer, so a caller can loop until false to
    // take several messages from one read.
    buffer.erase (0, grpcPrefixSize + length);
    return true;
}

juce::String percentDecode (const std::string& bytes)
{
    std::string decoded;
    decoded.reserve (bytes.size());

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Both digits must lie within the text, so a trailing "%" or "%4" is kept as it stands.
        const int high = i + 2 < bytes.size() ? platform::hexDigitValue (bytes[i + 1]) : -1;
        const int low = i + 2 < bytes.size() ? platform::hexDigitValue (bytes[i + 2]) : -1;

        if (bytes[i] == '%' && high >= 0 && low >= 0)
        {
            // "%2F" gives 2 * 16 + 15 = 47, the byte of "/". The bytes are gathered first and read
            // as UTF-8 at the end, since one character may span several escapes.
            decoded.push_back ((char)(high * 16 + low));
            i += 2;
        }
        else
        {
            decoded.push_back (bytes[i]);
        }
    }

    return textOfUtf8Bytes (decoded.data(), decoded.size());
}

juce::String grpcTimeoutText (int deadlineMs)
{
    // The division rounds down, so 100000000 ms becomes "27H", a little less than the real 27.8
    // hours; 99999999 still goes out as "99999999m".
    if (deadlineMs >= largestMillisecondTimeout)
        return juce::String (deadlineMs / 3600000) + "H";

    return juce::String (juce::jmax (1, deadlineMs)) + "m";
}

bool takeResponseHeaders (const std::vector<HeaderField>& fields, bool firstBlock, CallResult& result)
{
    if (firstBlock)
    {
        const HeaderField* status = nullptr;

        for (const auto& field : fields)
            if (field.name == ":status")
                status = &field;

        // A missing ":status" counts as a refusal just like one other than 200.
        if (status == nullptr || status->value != "200")
            return false;
    }

    // The first block is searched too, since a call that fails at once may send its status in its
    // only header block.
    for (const auto& field : fields)
    {
        if (field.name == "grpc-status")
            result.status = statusOf (field.value);
        else if (field.name == "grpc-message")
            result.message = percentDecode (field.value);
    }

    return true;
}

// The state of one call's answer: the header block being gathered and the message bytes.
struct Connection::Answer
{
    juce::uint32 deadline = 0;
    const std::atomic<bool>* cancel = nullptr;
    // Set by the first header block of this call's stream; DATA that comes before it is refused.
    bool headersSeen = false;
    // Bytes of DATA frames that don't yet make a whole message.
    std::string buffer;
};

CallResult Connection::call (const juce::String& path, const std::string& request, int deadlineMs,
                             const std::function<bool (const std::string&)>& onMessage, const std::atomic<bool>* cancel)
{
    CallResult result;
    const double startMs = juce::Time::getMillisecondCounterHiRes();

    runCall (path, request, deadlineMs, onMessage, cancel, result);

    if (traceOn())
        std::fprintf (stderr, "[ptsl %.0f] call %s (deadline %d ms) ended after %.0f ms: %s\n", startMs,
                      path.toRawUTF8(), deadlineMs, juce::Time::getMillisecondCounterHiRes() - startMs,
                      outcomeText (result).toRawUTF8());

    return result;
}

// Resets the call's stream but leaves the connection open for the next call, unless the write
// fails. It marks the result as cancelled, so code that resets the stream for another reason must
// clear the flag afterwards.
void Connection::cancelCall (CallResult& result)
{
    std::vector<uint8_t> code;
    append32 (code, cancelCode);
    writeFrame (frameType::rstStream, 0, (uint32_t)currentStreamId, code.data(), code.size());
    result.cancelled = true;
}

void Connection::runCall (const juce::String& path, const std::string& request, int deadlineMs,
                          const std::function<bool (const std::string&)>& onMessage, const std::atomic<bool>* cancel,
                          CallResult& result)
{
    Answer answer;
    // An absolute time on the wrapping 32-bit clock, shared by sending and reading, so the
    // deadline covers the whole call.
    answer.deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (1, deadlineMs);
    answer.cancel = cancel;

    // After a GOAWAY the peer takes no new streams, so the connection is closed here and a later
    // call needs a new connect.
    if (!open || goAway)
    {
        result.error = goAway ? "Pro Tools ended the connection" : "not connected";
        close();
        return;
    }

    // Stream ids can't be used twice on a connection; only connect starts them from 1 again.
    if (nextStreamId > lastStreamIdToOpen)
    {
        result.error = "the connection ran out of call numbers";
        close();
        return;
    }

    // This must come before the headers, as it sets the stream id they carry and gives the stream
    // its starting send window.
    openNextStream();

    if (!sendHeaders (path, deadlineMs, result))
        return;

    // Even an empty request has its 5-byte prefix, so the loop below runs at least once and its
    // last frame carries END_STREAM.
    const std::string body = grpcFrame (request);
    size_t sent = 0;

    while (sent < body.size())
    {
        // With a peer limit of 16384, a body of 40005 bytes goes out as frames of 16384, 16384 and
        // 7237 bytes.
        const size_t n = std::min ({(size_t)peerMaxFrameSize, body.size() - sent, largestRequestDataFrame});

        // Both windows must have room for the whole piece. The peer's frames have to be handled
        // while waiting, because the WINDOW_UPDATE among them is what makes room.
        while (connectionSendWindow < (juce::int64)n || streamSendWindow < (juce::int64)n)
        {
            Frame frame;
            juce::String readError;

            if (!readSome (frame, answer.deadline, cancel, &readError))
            {
                result.error = readError;
                return;
            }

            // Caught before takeAnswerFrame, which would report the same reset as an ended call
            // rather than a refused one.
            if (frame.type == frameType::rstStream && frame.streamId == (uint32_t)currentStreamId)
            {
                result.error = "the call was refused";
                return;
            }

            // Header blocks go through the decoder here too, so that its table stays in step
            // with the peer's; an answer that ends the call early ends it here.
            if (!takeAnswerFrame (frame, answer, result, onMessage))
                return;
        }

        connectionSendWindow -= (juce::int64)n;
        streamSendWindow -= (juce::int64)n;
        const bool last = sent + n == body.size();

        if (!writeFrame (frameType::data, last ? frameFlag::endStream : 0, (uint32_t)currentStreamId,
                         reinterpret_cast<const uint8_t*> (body.data() + sent), n))
        {
            result.error = "the connection broke";
            return;
        }

        sent += n;
    }

    for (;;)
    {
        Frame frame;
        juce::String readError;

        if (!readSome (frame, answer.deadline, cancel, &readError))
        {
            // A cancel that was asked for is no error: the text is cleared and only the cancelled
            // flag tells of it.
            if (readError == "cancelled" && open)
            {
                cancelCall (result);
                readError.clear();
            }
            else if (readError == "no answer in time" && open)
            {
                // A call past its deadline is reset the same way, so the peer stops working on it,
                // but it keeps its error and doesn't count as cancelled.
                cancelCall (result);
                result.cancelled = false;
            }

            result.error = readError;
            return;
        }

        if (!takeAnswerFrame (frame, answer, result, onMessage))
            return;
    }
}

bool Connection::sendHeaders (const juce::String& path, int deadlineMs, CallResult& result)
{
    // HTTP/2 wants the fields that begin with a colon before all others, and gRPC wants "te:
    // trailers", so keep both when adding a field.
    const std::vector<HeaderField> fields{
        {":method", "POST"},
        {":scheme", "http"},
        {":path", path.toStdString()},
        {":authority", authority.toStdString()},
        {"content-type", "application/grpc"},
        {"te", "trailers"},
        {"grpc-timeout", grpcTimeoutText (deadlineMs).toStdString()},
        {"user-agent", "halverin-ptsl/1"},
    };

    std::vector<uint8_t> block;
    encodeHeaderBlock (fields, block);

    std::vector<uint8_t> frames;
    size_t offset = 0;

    // The block is cut to the peer's frame size: 20000 bytes at a limit of 16384 make a HEADERS
    // frame of 16384 and a CONTINUATION of 3616. Only the last has END_HEADERS, and none has
    // END_STREAM, since the request body follows.
    do
    {
        const size_t size = std::min ((size_t)peerMaxFrameSize, block.size() - offset);
        const bool last = offset + size == block.size();
        appendFrame (frames, offset == 0 ? frameType::headers : frameType::continuation,
                     last ? frameFlag::endHeaders : 0, (uint32_t)currentStreamId, block.data() + offset, size);
        offset += size;
    } while (offset < block.size());

    // All pieces go out in one write, as no other frame may come between the parts of a header
    // block.
    if (!writeAll (socket, frames.data(), frames.size(), writeTimeoutMs))
    {
        close();
        result.error = "the connection broke";
        return false;
    }

    return true;
}

bool Connection::takeAnswerFrame (const Frame& frame, Answer& answer, CallResult& result,
                                  const std::function<bool (const std::string&)>& onMessage)
{
    const bool blockOpen = openBlock.stream != 0;

    // Until END_HEADERS, only CONTINUATION frames of the same stream may follow. A cut block can't
    // be decoded, which would leave the header table out of step, so the connection closes.
    if (blockOpen && frame.type != frameType::continuation)
    {
        result.error = "a header block was cut";
        close();
        return false;
    }

    if (frame.type == frameType::headers || frame.type == frameType::continuation)
    {
        const uint8_t* begin = frame.payload.data();
        const uint8_t* end = begin + frame.payload.size();

        if (frame.type == frameType::continuation)
        {
            if (!blockOpen || frame.streamId != openBlock.stream)
            {
                result.error = "a header block was cut";
                close();
                return false;
            }
        }
        else
        {
            if (!framePayload (frame, true, begin, end))
            {
                result.error = "a HEADERS frame that isn't valid came";
                close();
                return false;
            }

            // The END_STREAM flag is on the HEADERS frame, not on its CONTINUATION frames, so it
            // is kept until the block is complete.
            openBlock.stream = frame.streamId;
            openBlock.endStream = (frame.flags & frameFlag::endStream) != 0;
            openBlock.bytes.clear();
        }

        openBlock.bytes.insert (openBlock.bytes.end(), begin, end);

        if ((frame.flags & frameFlag::endHeaders) == 0)
            return true;

        return takeHeaderBlock (answer, result);
    }

    // A reset of another stream, such as an earlier cancelled one, doesn't match here and goes on
    // to handleFrame, which ignores it.
    if (frame.type == frameType::rstStream && frame.streamId == (uint32_t)currentStreamId)
    {
        const uint32_t code = frame.payload.size() >= 4 ? read32 (frame.payload.data()) : 0;
        result.error = "Pro Tools ended the call (" + errorCodeName (code) + ")";
        return false;
    }

    if (frame.type != frameType::data)
    {
        if (!handleFrame (frame, &result.error))
        {
            close();
            return false;
        }

        // The peer still answers streams up to the last id it named: after a GOAWAY with 5, a call
        // on stream 5 reads on and one on stream 7 ends here.
        if (goAway && currentStreamId > goAwayLastStreamId)
        {
            // handleFrame may already have written a more exact reason, which must not be lost.
            if (result.error.isEmpty())
                result.error = "Pro Tools ended the connection";

            close();
            return false;
        }

        return true;
    }

    return takeData (frame, answer, result, onMessage);
}

bool Connection::takeHeaderBlock (Answer& answer, CallResult& result)
{
    // Every block goes through the decoder, whatever its stream, so the table stays in step.
    std::vector<HeaderField> fields;
    const bool valid = decoder.decode (openBlock.bytes.data(), openBlock.bytes.size(), fields);
    const uint32_t stream = openBlock.stream;
    const bool endStream = openBlock.endStream;
    // Cleared before any return below, or the next frame would be taken for a break in an open
    // block.
    openBlock.stream = 0;
    openBlock.bytes.clear();

    if (!valid)
    {
        result.error = "a header block that isn't valid HPACK came";
        close();
        return false;
    }

    // A late block of an earlier call was decoded for the table's sake alone; its fields must not
    // reach this result.
    if (stream != (uint32_t)currentStreamId)
        return true;

    const bool firstBlock = !answer.headersSeen;
    answer.headersSeen = true;

    if (!takeResponseHeaders (fields, firstBlock, result))
    {
        // The block itself decoded well, so the connection can still be used and only the stream
        // is reset.
        result.error = "the answer wasn't a gRPC answer";
        cancelCall (result);
        result.cancelled = false;
        return false;
    }

    // This is the orderly end. The call is over even without a "grpc-status"; hasStatus then stays
    // false because the status is still -1.
    if (endStream)
    {
        result.hasStatus = result.status >= 0;
        return false;
    }

    return true;
}

bool Connection::takeData (const Frame& frame, Answer& answer, CallResult& result,
                           const std::function<bool (const std::string&)>& onMessage)
{
    // DATA of an earlier, cancelled stream may still arrive. It uses up the connection window like
    // any other, so its bytes are given back before it is dropped.
    const bool ownStream = frame.streamId == (uint32_t)currentStreamId;
    const bool endStream = (frame.flags & frameFlag::endStream) != 0;

    if (!frame.payload.empty())
    {
        // Give every byte back at once, so the peer never waits on our windows.
        std::vector<uint8_t> increment;
        // The whole payload counts, padding included, as HTTP/2 flow control does. An empty frame
        // is left out because an increment of 0 isn't allowed.
        append32 (increment, (uint32_t)frame.payload.size());
        std::vector<uint8_t> updates;
        appendFrame (updates, frameType::windowUpdate, 0, 0, increment.data(), increment.size());

        // After END_STREAM the peer sends nothing more on this stream, so only the connection
        // window needs the bytes.
        if (ownStream && !endStream)
            appendFrame (updates, frameType::windowUpdate, 0, frame.streamId, increment.data(), increment.size());

        if (!writeAll (socket, updates.data(), updates.size(), writeTimeoutMs))
        {
            close();
            result.error = "the connection broke";
            return false;
        }
    }

    if (!ownStream)
        return true;

    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;

    if (!framePayload (frame, false, begin, end) || !answer.headersSeen)
    {
        result.error = "a DATA frame that isn't valid came";
        close();
        return false;
    }

    // A message may span several DATA frames and a frame may hold several messages; what is left
    // over waits here for the next frame.
    answer.buffer.append (reinterpret_cast<const char*> (begin), (size_t)(end - begin));

    std::string message;
    uint8_t flag = 0;

    while (readGrpcMessage (answer.buffer, message, flag))
    {
        if (flag != 0)
        {
            result.error = "a compressed gRPC message came, which HALVERIN didn't ask for";
            cancelCall (result);
            result.cancelled = false;
            return false;
        }

        if (onMessage)
            result.messages.clear();

        result.messages.push_back (message);

        // Returning false is how the callback ends a running stream; the cancelled flag stays set
        // and no error is written.
        if (onMessage && !onMessage (result.messages.back()))
        {
            cancelCall (result);
            return false;
        }
    }

    // A gRPC status comes in a header block after the messages, so END_STREAM on DATA means it
    // will never come. The messages in this last frame have been delivered by now.
    if (endStream)
    {
        result.error = "the answer ended without a status";
        return false;
    }

    return true;
}

} // namespace quorlin::tolven::h2
