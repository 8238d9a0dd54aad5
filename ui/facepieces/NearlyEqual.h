#pragma once

#include <cmath>

namespace quorlin::tolven::ui
{

/** Two scroll positions or heights are the same: within the smallest normal float, or within
    one float step of the larger. JUCE 7's approximatelyEqual tests differently. */
inline bool nearlyEqual (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    return difference <= 1.17549435e-38f || difference <= 1.1920929e-7f * std::fmax (std::abs (a), std::abs (b));
}

} // namespace quorlin::tolven::ui
