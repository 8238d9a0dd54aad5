// HTTP/2 frames from the Pro Tools scripting service as they come off the socket: the input's
// first byte says how many bytes arrive at a time; each whole frame's payload is taken as a call
// takes it: header blocks (with their CONTINUATIONs) through one connection's HPACK table into
// the answer's headers, DATA into gRPC messages.
#include "links/protools/GrpcCall.h"
#include "links/protools/H2Frame.h"
#include "links/protools/HpackDecoder.h"

#include <algorithm>

using namespace quorlin::tolven;
using namespace quorlin::tolven::h2;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const size_t piece = size_t (data[0]) + 1;
    std::vector<uint8_t> received;
    HpackDecoder decoder;
    CallResult result;
    std::vector<uint8_t> block;
    bool blockOpen = false;
    bool headersSeen = false;
    std::string messages;
    Frame frame;

    for (size_t at = 1; at < size;)
    {
        const auto count = std::min (piece, size - at);
        received.insert (received.end(), data + at, data + at + count);
        at += count;

        for (;;)
        {
            const auto taken = takeFrame (received, frame);

            if (taken == FrameTake::tooLong)
                return 0;

            if (taken == FrameTake::needMore)
                break;

            const uint8_t* begin = nullptr;
            const uint8_t* end = nullptr;

            if (frame.type == frameType::headers || (frame.type == frameType::continuation && blockOpen))
            {
                if (frame.type == frameType::headers)
                {
                    if (!framePayload (frame, true, begin, end))
                        return 0;

                    block.clear();
                }
                else
                {
                    begin = frame.payload.data();
                    end = begin + frame.payload.size();
                }

                block.insert (block.end(), begin, end);
                blockOpen = (frame.flags & frameFlag::endHeaders) == 0;

                if (blockOpen)
                    continue;

                std::vector<HeaderField> fields;

                if (!decoder.decode (block.data(), block.size(), fields))
                    return 0;

                takeResponseHeaders (fields, !headersSeen, result);
                headersSeen = true;
            }
            else if (frame.type == frameType::data && framePayload (frame, false, begin, end))
            {
                messages.append (reinterpret_cast<const char*> (begin), size_t (end - begin));
                std::string message;
                uint8_t flag = 0;

                while (readGrpcMessage (messages, message, flag))
                    result.messages.push_back (message);
            }
        }
    }

    return 0;
}
