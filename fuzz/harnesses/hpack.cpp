// HPACK header blocks from the Pro Tools scripting service: the input's first byte says where it
// is cut into two blocks, decoded in turn on one connection's table.
#include "links/protools/HpackDecoder.h"

#include <algorithm>

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto cut = std::min<size_t> (data[0], size - 1);
    h2::HpackDecoder decoder;
    std::vector<h2::HeaderField> fields;

    if (decoder.decode (data + 1, cut, fields))
        decoder.decode (data + 1 + cut, size - 1 - cut, fields);

    return 0;
}
