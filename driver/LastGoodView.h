#pragma once

#include "driver/DriverSettings.h"

#include <cstdint>

namespace quorlin::tolven
{

/** What the driver remembers of an interface it ran, kept in the user's key
    "Software\Quorlin\TOLVEN\Driver\LastGood\<Target>" (all REG_DWORD), so that a DAW that
    reopens the driver while that interface is unplugged can be shown its last view.
    Stateless functions; called under the driver object's call lock. */
struct LastGoodView
{
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t realInLatency = 0;
    int32_t realOutLatency = 0;
    double rate = 0.0;
    int32_t sampleType = 0;
};

/** Stores the view under the target's subkey; nothing for an empty target, a rate not above 0,
    or no channels at all. The rate is kept as whole Hz, cut, not rounded. */
void writeLastGood (const DriverSettings& settings, const LastGoodView& view);

/** Reads the target's stored view back; false when a value is missing, the rate isn't above 0
    or it has no channel at all. */
bool readLastGoodValues (const std::string& target, LastGoodView& view);

} // namespace quorlin::tolven
