// gRPC's length-prefixed messages as they come off a stream, each message's text percent-decoded
// as a "grpc-message" is.
#include "links/protools/GrpcCall.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    std::string buffer (reinterpret_cast<const char*> (data), size);
    std::string message;
    std::uint8_t flag = 0;

    while (h2::readGrpcMessage (buffer, message, flag))
        h2::percentDecode (message);

    h2::percentDecode (buffer);
    return 0;
}
