#pragma once

#include "links/protools/HeaderField.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace quorlin::tolven::h2
{

/** The outcome of one gRPC call (Connection::call). */
struct CallResult
{
    /** The answer ended with a header block that carried END_STREAM and a "grpc-status". */
    bool hasStatus = false;
    /** The last "grpc-status" read; -1 when none came. */
    juce::int32 status = -1;
    /** The last "grpc-message", percent-decoded. */
    juce::String message;
    /** Why the call ended without an orderly end; empty otherwise. */
    juce::String error;
    /** We reset the stream because the cancel flag or the message callback asked for it. */
    bool cancelled = false;
    /** The response messages without their 5-byte prefix, in order. With a message callback
        only the latest is kept: the callback has seen the others, and a stream that runs for a
        day must not grow by one entry per message. */
    std::vector<std::string> messages;
};

/** The request in gRPC's length-prefixed form: flag 0, 4-byte big-endian length, the bytes. */
std::string grpcFrame (const std::string& message);

/** Takes one whole length-prefixed message off the front of buffer. False, with the buffer
    untouched, until at least 5 bytes and the whole message are there. */
bool readGrpcMessage (std::string& buffer, std::string& message, uint8_t& flag);

/** "%XX" with two hexadecimal digits becomes that byte; every other byte stays; then UTF-8. */
juce::String percentDecode (const std::string& bytes);

/** The "grpc-timeout" value for a deadline: milliseconds ("1m" at least), or whole hours once
    the milliseconds would need more than the 8 digits gRPC allows. */
juce::String grpcTimeoutText (int deadlineMs);

/** Reads one decoded header block of the call's stream into the result. The first block must
    carry ":status" 200 (the last one counts); false when it doesn't. Names match byte for byte. */
bool takeResponseHeaders (const std::vector<HeaderField>& fields, bool firstBlock, CallResult& result);

} // namespace quorlin::tolven::h2
