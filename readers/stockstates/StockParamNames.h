#pragma once

#include "model/records/ChainRecords.h"
#include "readers/stockstates/StockStateReaders.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One float of a Logic Pro stock plug-in's chunk as Logic Pro shows it: its place in the chunk,
    its name (spelled exactly as shown) and its unit. */
struct StockParamName
{
    int index = 0;
    juce::String name;
    juce::String unit;
};

/** The named floats of a Logic Pro plug-in's chunk, by type number and variant byte, in the
    order Logic Pro lists them; empty for a plug-in it does not name. A fresh vector on each call.
    Any thread. */
std::vector<StockParamName> stockParameterNames (std::int32_t type, int variant);

/** A read chunk's values with their names and units: one per named float that the chunk holds
    and that is finite. Any thread. */
std::vector<StockParamValue> logicStockParamValues (const FloatParamChunk& chunk);

} // namespace quorlin::tolven
