/*
 * Maps the band-type wording and bandwidths that DAWs show to the own EQ's terms. The type text is
 * reduced to a key and tested rule by rule, where the first rule that fits decides.
 */
#include "stockdevices/EqBandText.h"

#include "readers/stockstates/ParamKey.h"
#include "stockdevices/internal/Conversions.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    bool startsWithAny (const juce::String& key, std::initializer_list<const char*> starts)
    {
        return std::any_of (starts.begin(), starts.end(), [&key] (const char* s) { return key.startsWith (s); });
    }
} // namespace

std::optional<EqBandChoice> eqBandTypeFromText (const juce::String& typeText, const juce::String& otherText)
{
    const auto key = letterDigitKey (typeText);
    if (key.isEmpty())
        return std::nullopt;
    if (key == "off" || key == "disabled")
        return EqBandChoice{false, 3};

    // The slope is only looked for here; it matters to the two cut rules alone.
    auto slope = stockrows::filterSlopeFromText (otherText);
    if (!slope)
        slope = stockrows::filterSlopeFromText (typeText);
    const int cutSlope = slope.value_or (12);

    // A shelf that doesn't say "low" counts as a high one, type 5.
    if (key.contains ("shelf") || key.contains ("shelv"))
        return EqBandChoice{true, key.contains ("low") ? 2 : 5};
    if (key.contains ("notch"))
        return EqBandChoice{true, 4};
    // Has to come before the bell rule, whose "band" start would also take "bandpass".
    if (key.contains ("bandpass"))
        return EqBandChoice{true, 16};
    // "Low Cut 24" with no slope in the other text gives 24 dB and so type 1. The short "hp" must
    // be the whole key.
    if (startsWithAny (key, {"lowcut", "locut", "highpass", "hipass", "hpf"}) || key == "hp")
        return EqBandChoice{true, stockrows::cutBandType (true, cutSlope)};
    if (startsWithAny (key, {"highcut", "hicut", "lowpass", "lopass", "lpf"}) || key == "lp")
        return EqBandChoice{true, stockrows::cutBandType (false, cutSlope)};
    if (key.contains ("bell") || key.contains ("peak") || key.startsWith ("band"))
        return EqBandChoice{true, 3};
    return std::nullopt;
}

double qFromOctaves (double octaves)
{
    const double width = std::isfinite (octaves) ? std::clamp (octaves, 0.02, 8.0) : 1.0;
    // One octave gives p = 2 and a Q of about 1.414. The lower limit of 0.02 keeps p - 1 above
    // zero.
    const double p = std::pow (2.0, width);
    return std::sqrt (p) / (p - 1.0);
}

} // namespace quorlin::tolven
