#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

/** Reads the leading number of a text as a DAW shows it ("2,5 kHz", "−6 dB"): "," reads as
    ".", the minus sign U+2212 as "-", and a unit "k" or "kHz" multiplies by 1000. Hands back
    the unit after the number, trimmed and in lower case, and the step of the last digit.
    Nothing when the text starts with no digit. Locale-free; any thread. */
std::optional<double> parseNumberText (const juce::String& text, double* step = nullptr, juce::String* unit = nullptr);

} // namespace quorlin::tolven
