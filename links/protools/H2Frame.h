#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlin::tolven::h2
{

/** One HTTP/2 frame as read from the connection: the stream id without its reserved top
    bit, and the payload as it came. */
struct Frame
{
    uint8_t type = 0;
    uint8_t flags = 0;
    uint32_t streamId = 0;
    std::vector<uint8_t> payload;
};

namespace frameType
{
    constexpr uint8_t data = 0;
    constexpr uint8_t headers = 1;
    constexpr uint8_t priority = 2;
    constexpr uint8_t rstStream = 3;
    constexpr uint8_t settings = 4;
    constexpr uint8_t pushPromise = 5;
    constexpr uint8_t ping = 6;
    constexpr uint8_t goAway = 7;
    constexpr uint8_t windowUpdate = 8;
    constexpr uint8_t continuation = 9;
} // namespace frameType

namespace frameFlag
{
    constexpr uint8_t endStream = 0x1;
    constexpr uint8_t ack = 0x1;
    constexpr uint8_t endHeaders = 0x4;
    constexpr uint8_t padded = 0x8;
    constexpr uint8_t priority = 0x20;
} // namespace frameFlag

constexpr size_t frameHeaderSize = 9;

// Our SETTINGS_MAX_FRAME_SIZE, which we never raise above the protocol's default.
constexpr uint32_t ownMaxFrameSize = 16384;

/** What takeFrame found at the front of the bytes. */
enum class FrameTake
{
    whole,
    needMore,
    tooLong
};

/** Takes one whole frame off the front of bytes as they came from the peer: `whole` with the
    frame filled and its bytes removed; `needMore`, bytes untouched, until its header and payload
    are all there; `tooLong` for a length above ownMaxFrameSize, which no later byte mends. */
FrameTake takeFrame (std::vector<uint8_t>& bytes, Frame& frame);

/** The payload of a HEADERS or DATA frame without its padding (and, for HEADERS, its priority
    block); false when the frame's own lengths don't fit. */
bool framePayload (const Frame& frame, bool mayHavePriority, const uint8_t*& begin, const uint8_t*& end);

/** Appends a frame laid out for the wire: 3-byte length, type, flags, 4-byte stream id. */
void appendFrame (std::vector<uint8_t>& out, uint8_t type, uint8_t flags, uint32_t streamId, const uint8_t* payload,
                  size_t size);

} // namespace quorlin::tolven::h2
