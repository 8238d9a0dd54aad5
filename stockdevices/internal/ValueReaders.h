#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <utility>
#include <vector>

namespace quorlin::tolven::stockrows
{

// Readers of the values a DAW reported, for the rows' steps: a value that was not reported, or
// reported as infinite or not a number, takes the step's fallback. Pure; any thread.

/** The reported number when it is finite, else the fallback. */
double numberOr (const DawValueOf& valueOf, const juce::String& name, double fallback);

/** The reported number limited to lo..hi when it is finite, else the fallback as it is. */
double toldLimitedOr (const DawValueOf& valueOf, const juce::String& name, double lo, double hi, double fallback);

/** Whether the DAW reported a finite number under the name. */
bool told (const DawValueOf& valueOf, const juce::String& name);

/** The reported number (or 1 / 0 for the fallback) compared as at least 0.5. */
bool switchOr (const DawValueOf& valueOf, const juce::String& name, bool fallback);

/** One parameter at the value a row was measured at. */
struct MeasuredDefault
{
    const char* name;
    double value;
};

/** Whether every listed parameter the DAW reported still has its measured value, within
    0.0001 of its size plus 0.001; one reported as not a number fails. */
bool atMeasuredDefaults (const DawValueOf& valueOf, const std::vector<MeasuredDefault>& defaults);

/** The trimmed text noted under the name, or the fallback when it is empty. */
juce::String textOr (const DawTextOf& textOf, const juce::String& name, const juce::String& fallback);

} // namespace quorlin::tolven::stockrows
