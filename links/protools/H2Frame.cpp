/*
 * Turns frames into wire bytes and back, working on a plain byte vector and keeping no state
 * between calls. Received bytes are collected at the back of that vector and whole frames are cut
 * from its front, so a frame may arrive in several pieces. Padding and priority bytes stay in the
 * payload until they are asked to be skipped.
 */
#include "links/protools/H2Frame.h"

namespace quorlin::tolven::h2
{

void appendFrame (std::vector<uint8_t>& out, uint8_t type, uint8_t flags, uint32_t streamId, const uint8_t* payload,
                  size_t size)
{
    // Numbers go out high byte first and size must fit in 24 bits: a payload of 300 bytes gives
    // 0x00 0x01 0x2c. The mask keeps the reserved top bit of the stream id clear.
    const uint8_t header[frameHeaderSize] = {(uint8_t)(size >> 16),
                                             (uint8_t)(size >> 8),
                                             (uint8_t)size,
                                             type,
                                             flags,
                                             (uint8_t)((streamId >> 24) & 0x7f),
                                             (uint8_t)(streamId >> 16),
                                             (uint8_t)(streamId >> 8),
                                             (uint8_t)streamId};
    out.insert (out.end(), header, header + frameHeaderSize);

    if (size > 0)
        out.insert (out.end(), payload, payload + size);
}

FrameTake takeFrame (std::vector<uint8_t>& bytes, Frame& frame)
{
    if (bytes.size() < frameHeaderSize)
        return FrameTake::needMore;

    const uint32_t length = (uint32_t (bytes[0]) << 16) | (uint32_t (bytes[1]) << 8) | bytes[2];

    // Checked before waiting for the payload, so an oversized frame is refused on its nine header
    // bytes instead of being buffered.
    if (length > ownMaxFrameSize)
        return FrameTake::tooLong;

    if (bytes.size() < frameHeaderSize + length)
        return FrameTake::needMore;

    frame.type = bytes[3];
    frame.flags = bytes[4];
    frame.streamId =
        ((uint32_t (bytes[5]) << 24) | (uint32_t (bytes[6]) << 16) | (uint32_t (bytes[7]) << 8) | bytes[8]) &
        0x7fffffffu;
    const auto end = bytes.begin() + (std::ptrdiff_t) (frameHeaderSize + length);
    frame.payload.assign (bytes.begin() + frameHeaderSize, end);
    bytes.erase (bytes.begin(), end);
    return FrameTake::whole;
}

// Copies nothing: begin and end point into frame.payload and hold only while that vector is
// unchanged.
bool framePayload (const Frame& frame, bool mayHavePriority, const uint8_t*& begin, const uint8_t*& end)
{
    begin = frame.payload.data();
    end = begin + frame.payload.size();
    size_t padding = 0;

    if ((frame.flags & frameFlag::padded) != 0)
    {
        if (frame.payload.empty())
            return false;

        // The first byte counts the padding at the end. A 10-byte payload starting with 3 leaves
        // 10 - 1 - 3 = 6 bytes.
        padding = *begin++;

        if (padding > frame.payload.size() - 1)
            return false;
    }

    if (mayHavePriority && (frame.flags & frameFlag::priority) != 0)
    {
        if ((size_t)(end - begin) < 5 + padding)
            return false;

        begin += 5;
    }

    end -= padding;
    return begin <= end;
}

} // namespace quorlin::tolven::h2
