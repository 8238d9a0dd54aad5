#pragma once

#include "stockdevices/DawDeviceMapping.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/BitwigSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorlin::tolven::bitwig
{

// What the steps and builders of Bitwig Studio's rows share. Pure; any thread.

/** Bitwig's Q reads as 1/sqrt 2 of the RBJ Q that the own EQ's sections take. */
constexpr double qScale = 0.7071068;

/** Bitwig's classic mix curve, x + x^2 - x^3 of x limited to 0..1. */
inline double classicCurve (double x)
{
    x = stockrows::limited (x, 0.0, 1.0);
    return x + x * x - x * x * x;
}

/** Whether the text told (or the fallback) is the word, ignoring case. */
inline bool textIs (const DawTextOf& textOf, const juce::String& name, const char* fallback, const char* word)
{
    return stockrows::textOr (textOf, name, fallback).equalsIgnoreCase (word);
}

/** Puts the step into the row, starts the row from it and moves the row to the table. */
inline void finishRow (std::vector<DawDeviceMapping>& rows, DawDeviceMapping& row, BitwigStep step)
{
    row.apply = step;
    stockrows::startFromDerive (row);
    rows.push_back (std::move (row));
}

} // namespace quorlin::tolven::bitwig
