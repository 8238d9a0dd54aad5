/*
 * Turns whole levels, percentages and cents into words, and maps slider positions to values and
 * back. The functions keep no changing state and don't depend on one another, so they can be
 * called in any order. The two directions of a mapping share their end points and must change
 * together, or a slider would jump after its value is stored.
 */
#include "ui/sharedwords/LevelWords.h"

#include "ui/sharedwords/NumberWords.h"
#include "ui/sharedwords/ScaledRounding.h"

#include <cmath>
#include <cstdlib>

namespace quorlin::tolven
{

juce::String signedDbText (int dB)
{
    return (dB > 0 ? "+" : "") + juce::String (dB) + " dB";
}

juce::String percentOrOffText (int percent)
{
    return percent <= 0 ? juce::String ("Off") : juce::String (juce::jmin (percent, 100)) + " %";
}

juce::String stepDbText (int dB)
{
    // The strict comparison below keeps the earlier step on a tie, so this order matters: -2 is 1
    // away from both -1 and -3 and gives -1.
    static const int steps[] = {-1, -3, -6, -9, -12, -18};
    int best = -1;

    for (auto step : steps)
        if (std::abs ((long long)dB - step) < std::abs ((long long)dB - best))
            best = step;

    return ui::minusSign + juce::String (-best) + " dB";
}

juce::String tunerReferenceText (int hz)
{
    return "A = " + juce::String (hz) + " Hz";
}

juce::String tuningText (int cents)
{
    // Widened before abs, which would overflow for the smallest int.
    const auto magnitude = std::abs ((long long)cents);

    if (magnitude <= 3)
        return "In tune";

    return juce::String (magnitude) + (cents > 0 ? " cents sharp" : " cents flat");
}

double fractionFromDb (int dB)
{
    // The range spans 36 dB, so 0 dB sits at 24 / 36, about 0.667.
    return juce::jlimit (0.0, 1.0, ((double)dB + 24.0) / 36.0);
}

int dbFromFraction (double fraction)
{
    if (!std::isfinite (fraction))
        return 0;

    const auto position = juce::jlimit (0.0, 1.0, fraction);
    // The level is rounded as computed: position × 36 − 24 in doubles, then to the even whole.
    return (int)std::nearbyint (position * 36.0 - 24.0);
}

double fractionFromPercent (int percent)
{
    return juce::jlimit (0.0, 1.0, percent / 100.0);
}

int percentFromFraction (double fraction)
{
    if (!std::isfinite (fraction))
        return 0;

    return (int)roundScaled (juce::jlimit (0.0, 1.0, fraction), 100.0, HalfRounding::toEven);
}

const std::vector<int>& levelDbSteps()
{
    static const std::vector<int> steps{12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24};
    return steps;
}

const std::vector<int>& percentSteps()
{
    static const std::vector<int> steps{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    return steps;
}

} // namespace quorlin::tolven
