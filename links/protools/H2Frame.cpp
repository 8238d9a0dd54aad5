#include "links/protools/H2Frame.h"

namespace quorlin::tolven::h2
{

void appendFrame (std::vector<uint8_t>& out, uint8_t type, uint8_t flags, uint32_t streamId, const uint8_t* payload,
                  size_t size)
{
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

} // namespace quorlin::tolven::h2
