/*
 * Checks the frame parser on byte arrays alone, without a socket. Bytes pile up in a buffer,
 * takeFrame removes one frame from its front or says why it can't, and framePayload then narrows
 * that frame's payload to the part that is neither padding nor priority block.
 */
#include "links/protools/H2Frame.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::h2
{
namespace
{
    using Bytes = std::vector<uint8_t>;

    TEST (H2FrameTake, aFrameComesOffTheFrontOnlyOnceAllOfItIsThere)
    {
        Bytes wire;
        const Bytes payload = {1, 2, 3};
        appendFrame (wire, frameType::headers, frameFlag::endHeaders, 0xffffffffu, payload.data(), payload.size());
        wire.push_back (0x00); // the next frame's first byte

        Bytes bytes;
        Frame frame;

        // Feeds one byte at a time up to one short of the whole: 9 header bytes + 3 of payload - 1
        // = 11.
        for (size_t i = 0; i < frameHeaderSize + payload.size() - 1; ++i)
        {
            bytes.push_back (wire[i]);
            ASSERT_EQ (takeFrame (bytes, frame), FrameTake::needMore) << "after " << i + 1 << " bytes";
            EXPECT_EQ (bytes.size(), i + 1) << "bytes are never taken before the frame is whole";
        }

        // The buffer holds 11 bytes now, so this adds the twelfth, which completes the frame, and
        // the thirteenth, which belongs to the next one and must stay behind.
        bytes.insert (bytes.end(), wire.begin() + (std::ptrdiff_t)bytes.size(), wire.end());
        ASSERT_EQ (takeFrame (bytes, frame), FrameTake::whole);
        EXPECT_EQ (frame.type, frameType::headers);
        EXPECT_EQ (frame.flags, frameFlag::endHeaders);
        EXPECT_EQ (frame.streamId, 0x7fffffffu) << "the reserved bit is dropped";
        EXPECT_EQ (frame.payload, payload);
        EXPECT_EQ (bytes, Bytes{0x00});
    }

    TEST (H2FrameTake, aLengthAboveOurLargestFrameIsToldFromItsHeaderAlone)
    {
        // The first three bytes are the length: 0x004000 is 16384, still allowed, so the parser
        // waits for the payload.
        Bytes atLargest = {0x00, 0x40, 0x00, frameType::data, 0, 0, 0, 0, 1};
        Frame frame;
        EXPECT_EQ (takeFrame (atLargest, frame), FrameTake::needMore);

        // 0x004001 is 16385. It is refused with no payload there, so a huge length never has to be
        // buffered first.
        Bytes aboveIt = {0x00, 0x40, 0x01, frameType::data, 0, 0, 0, 0, 1};
        EXPECT_EQ (takeFrame (aboveIt, frame), FrameTake::tooLong);
        EXPECT_EQ (aboveIt.size(), frameHeaderSize);
    }

    TEST (H2FramePayload, paddingAndThePriorityBlockAreLeftOutOrTheFrameRefused)
    {
        struct Case
        {
            const char* what;
            uint8_t flags;
            bool mayHavePriority;
            Bytes payload;
            bool valid;
            Bytes data;
        };

        constexpr auto padded = frameFlag::padded;
        constexpr auto priority = frameFlag::priority;
        // A padded payload starts with a byte counting the padding at its end: {2, 7, 8, 0, 0}
        // leaves 5 - 1 - 2 = 2 bytes. A priority block takes five more after that byte. In the
        // last case 7 - 1 - 2 = 4 bytes remain, too few for it.
        const Case cases[] = {
            {"plain", 0, true, {7, 8}, true, {7, 8}},
            {"padded", padded, false, {2, 7, 8, 0, 0}, true, {7, 8}},
            {"all padding", padded, false, {2, 0, 0}, true, {}},
            {"padding longer than the frame", padded, false, {3, 0, 0}, false, {}},
            {"padded without a length", padded, false, {}, false, {}},
            {"priority", priority, true, {0, 0, 0, 1, 16, 9}, true, {9}},
            {"priority on DATA means nothing", priority, false, {0, 0, 0, 1, 16, 9}, true, {0, 0, 0, 1, 16, 9}},
            {"priority cut short", priority, true, {0, 0, 0, 1}, false, {}},
            {"padded priority", padded | priority, true, {1, 0, 0, 0, 1, 16, 9, 0}, true, {9}},
            {"priority reaching into the padding", padded | priority, true, {2, 0, 0, 0, 1, 16, 0}, false, {}},
        };

        for (const auto& c : cases)
        {
            Frame frame;
            frame.flags = c.flags;
            frame.payload = c.payload;
            const uint8_t* begin = nullptr;
            const uint8_t* end = nullptr;
            ASSERT_EQ (framePayload (frame, c.mayHavePriority, begin, end), c.valid) << c.what;

            // The two pointers are only looked at when the frame was accepted.
            if (c.valid)
            {
                EXPECT_EQ (Bytes (begin, end), c.data) << c.what;
            }
        }
    }
} // namespace
} // namespace quorlin::tolven::h2
