/*
 * Pure number and text conversions for the rows: filter slopes, note lengths, levels, frequencies
 * and feedback. Most take doubles straight from a DAW, so they settle NaN and out-of-range input
 * themselves. The text readers build on firstNumberIn, and the note names on noteDivisionName.
 */
#include "stockdevices/internal/Conversions.h"

#include "stockdevices/internal/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorlin::tolven::stockrows
{
namespace
{
    constexpr int intLimit = std::numeric_limits<int>::max();

    juce::String wholeNumberText (double whole)
    {
        // The largest double has 309 digits before the point, so 400 characters hold any finite
        // value. to_chars writes no terminator, hence the explicit length.
        char digits[400];
        const auto end = std::to_chars (digits, digits + sizeof (digits), whole, std::chars_format::fixed, 0);
        return end.ec == std::errc() ? juce::String (digits, size_t (end.ptr - digits)) : juce::String();
    }

    struct CutType
    {
        int slope, lowCut, highCut;
    };
    // The 12 dB entry must stay second, as cutBandType starts from it.
    constexpr CutType cutTypes[] = {{6, 8, 9}, {12, 0, 6}, {18, 10, 13}, {24, 1, 7}, {36, 11, 14}, {48, 12, 15}};
} // namespace

double limited (double value, double lo, double hi)
{
    // A NaN would pass std::clamp untouched and reach a setting.
    return std::isnan (value) ? lo : std::clamp (value, lo, hi);
}

std::optional<int> firstNumberIn (const juce::String& text)
{
    // 64 bits hold the largest int times ten plus a digit, so the limit is applied before anything
    // overflows.
    std::int64_t number = 0;
    bool found = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= '0' && c <= '9')
        {
            found = true;
            // A long run saturates rather than wrapping.
            number = std::min<std::int64_t> (number * 10 + (c - '0'), intLimit);
        }
        else if (found)
            break;
    }
    if (!found)
        return std::nullopt;
    return int (number);
}

std::optional<int> filterSlopeFromText (const juce::String& text)
{
    const auto n = firstNumberIn (text);
    if (!n || *n <= 0)
        return std::nullopt;
    const auto low = text.toLowerCase();
    // "2-pole" gives 12, "4" gives 24, while "6 dB" stays 6 and "24" stays 24. The product is
    // formed in 64 bits and limited to the int range.
    if (low.contains ("pole") || low.contains ("order") || (*n <= 8 && !low.contains ("db")))
        return int (std::min<std::int64_t> (std::int64_t (*n) * 6, intLimit));
    return *n;
}

int cutBandType (bool lowCut, int slope)
{
    // Only a strictly smaller distance replaces the best one. So 9, which is 3 away from both 6
    // and 12, keeps 12, and 21 keeps 18 over 24.
    const CutType* best = &cutTypes[1];
    auto distance = [slope] (const CutType& type) { return std::abs (std::int64_t (type.slope) - slope); };
    for (const auto& type : cutTypes)
        if (distance (type) < distance (*best))
            best = &type;
    return lowCut ? best->lowCut : best->highCut;
}

bool isCutBandType (int bandType)
{
    // Matches the two type columns of cutTypes; a new type there has to be covered here too.
    return bandType == 0 || bandType == 1 || (bandType >= 6 && bandType <= 15);
}

juce::String noteDivisionName (double wholeNotes)
{
    // Written as a negation so that NaN is turned away as well.
    if (!(wholeNotes > 0.0) || !std::isfinite (wholeNotes))
        return {};
    // Ascending order gives the lowest terms: 0.375 fails at 1, 2 and 4 and becomes "3/8" at 8.
    for (const double denominator : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0})
    {
        const double scaled = wholeNotes * denominator;
        const double n = roundHalfAwayFromZero (scaled);
        // The lower bound rejects tiny lengths that round to 0.
        if (std::isfinite (scaled) && std::abs (scaled - n) <= 1e-6 && n >= 1.0)
            return wholeNumberText (n) + "/" + wholeNumberText (denominator);
    }
    return {};
}

juce::String noteValueName (double division, double modifier)
{
    double whole = roundHalfAwayFromZero (division);
    // Also catches NaN, which then counts as a whole note.
    if (!(whole >= 1.0))
        whole = 1.0;
    const auto base = noteDivisionName (1.0 / whole);
    if (base.isEmpty())
        return {};
    if (std::abs (modifier) <= 0.05)
        return base;
    if (std::abs (modifier - 50.0) <= 0.05)
        return base + " dotted";
    if (std::abs (modifier + 33.333333333333336) <= 0.05)
        return base + " triplet";
    return {};
}

double noteTimeMs (double division, double modifier, double tempo)
{
    if (!std::isfinite (tempo) || tempo < 5.0)
        tempo = 120.0;
    modifier = std::isnan (modifier) ? 0.0 : std::clamp (modifier, -90.0, 100.0);
    if (!(division >= 1.0))
        division = 1.0;
    // A whole note of four beats lasts 240000 / tempo ms. Division 4 at 120 BPM is 500 ms, and a
    // modifier of 50 makes it 750.
    return 240000.0 / tempo / division * (1.0 + modifier / 100.0);
}

double autoMakeupGain (double threshold, double ratio)
{
    // Threshold -20 and ratio 4 give 20 * 0.75 = 15 dB.
    return threshold < 0.0 && ratio > 1.0 ? -threshold * (1.0 - 1.0 / ratio) : 0.0;
}

double wetShare (double dry, double wet)
{
    const double sum = dry + wet;
    return sum > 0.0 ? std::clamp (wet / sum, 0.0, 1.0) : 0.0;
}

float lowCutFrequency (double hz)
{
    // NaN fails the comparison and so means off, here and in highCutFrequency.
    return hz > 20.5 ? float (std::clamp (hz, 20.0, 20000.0)) : 0.0f;
}

float highCutFrequency (double hz)
{
    return hz < 19999.0 ? float (std::clamp (hz, 20.0, 20000.0)) : 0.0f;
}

float levelWithFloor (double level, double ceiling)
{
    // Tested first, since NaN would slip past the floor comparison.
    if (std::isnan (level))
        return float (ceiling);
    return level <= -200.0 ? -200.0f : float (std::min (level, ceiling));
}

double linearGainOfDb (double db)
{
    return db <= -500.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

double shelfQOfBandwidth (double octaves)
{
    // A wider band gives a lower Q: 0.8 octaves gives about 0.78, 2 octaves about 0.35.
    const float b = float (std::isnan (octaves) ? 0.8 : std::clamp (octaves, 0.8, 8.0));
    return 1.0 / std::sqrt (2.0 * double (b) * double (b) + 0.36);
}

} // namespace quorlin::tolven::stockrows

namespace quorlin::tolven
{

float scaledFeedback (double scale, double percent)
{
    const double c = std::clamp (percent / 100.0, 0.0, 1.0);
    // Catches a NaN percentage as well as a negative product.
    if (!(c * scale >= 0.0))
        return 0.0f;
    // With scale 1.2, 50 per cent gives 0.6, 90 stops at 0.95, 97 gives 0.97 and 100 gives 0.99.
    return float (std::min ({c * scale, std::max (c, 0.95), double (0.99f)}));
}

} // namespace quorlin::tolven
