// The Bitwig Studio script's OSC datagrams: the "/tolven" message's string, in bundles or not,
// read as JSON as the OSC channel reads it.
#include "app/base/JsonParser.h"
#include "fuzz/harnesses/ScriptMessageReaders.h"
#include "links/scripts/ScriptChannels.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // The channel's receive buffer: a longer datagram never reaches it whole.
    constexpr size_t largestDatagram = 65536;

    if (size > largestDatagram)
        return 0;

    if (const auto text = oscStrings (data, size))
        fuzzing::readScriptMessage (parseJson (*text));

    return 0;
}
