#pragma once

#include <cstdint>

namespace quorlin::tolven::tolven_asio
{

/** What the DAW sees of the interface; all zero when it can't be read. A value type. */
struct DawView
{
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    double sampleRate = 0.0;

    bool operator== (const DawView&) const = default;
};

} // namespace quorlin::tolven::tolven_asio
