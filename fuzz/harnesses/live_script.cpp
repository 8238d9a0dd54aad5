// The Live script's datagrams: one JSON text each, as the Live link reads them off its socket.
#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"
#include "fuzz/harnesses/ScriptMessageReaders.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // The link's receive buffer: a longer datagram never reaches it whole.
    constexpr size_t largestDatagram = 65536;

    if (size <= largestDatagram)
        fuzzing::readScriptMessage (parseJson (textOfUtf8Bytes (data, size)));

    return 0;
}
