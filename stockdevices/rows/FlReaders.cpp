/*
 * Turns the texts FL Studio shows for plugin parameters into numbers, and supplies the curves and
 * row set-up that FL device rows share. A text reader returns nullopt when its text lacks the
 * expected form, so a caller can tell an unreadable value from a real zero. For the older EQs, an
 * existing EQ 2 step is reused behind a translated value source, and band Qs are fitted from
 * measured points. The functions keep no state between calls beyond constant tables and one reader
 * built once.
 */
#include "stockdevices/rows/FlHelpers.h"

#include "stockdevices/internal/RowLogic.h"
#include "stockdevices/internal/TextReaders.h"

#include <algorithm>
#include <cmath>

// The readers of the value texts FL Studio's script shows, the older EQs' shared step and the
// laws the FL rows fitted. Pure; any thread.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // n of "n<unit> <left word>" or "n<unit> <right word>", signed by the side; the zero word 0.
    std::optional<double> sidedFromText (const juce::String& text, const char* zeroWord, const char* plusWord,
                                         const char* minusWord)
    {
        const auto t = text.trim().toLowerCase();
        // The zero word is tested before a number is required, so a text without one can still
        // read as 0.
        if (t.startsWith (zeroWord))
            return 0.0;
        const auto n = flNumberFromText (t);
        // The side word alone carries the sign, so a number that is already negative is refused.
        if (!n || *n < 0.0)
            return std::nullopt;
        if (t.endsWith (minusWord))
            return -*n / 100.0;
        if (t.endsWith (plusWord))
            return *n / 100.0;
        return std::nullopt;
    }

    bool digitsOnly (const juce::String& text)
    {
        // containsOnly is true for an empty string, hence the separate test.
        return text.isNotEmpty() && text.containsOnly ("0123456789");
    }
} // namespace

std::optional<double> flDbFromText (const juce::String& text)
{
    const auto n = flNumberFromText (text);
    // Values this low count even without a dB unit; flVolumeKnobDb uses the same -1000 for a knob
    // at zero.
    if (n && *n <= -1000.0)
        return n;
    return text.containsIgnoreCase ("db") ? n : std::nullopt;
}

std::optional<double> flWetFromText (const juce::String& text)
{
    static const auto reader = fl::withUnit ("wet");
    return reader (text);
}

std::optional<double> flSlashWetFromText (const juce::String& text)
{
    if (!text.containsChar ('/') || !text.containsIgnoreCase ("wet"))
        return std::nullopt;
    // Only the part after the first slash is read, so a number before it cannot be taken for the
    // wet value.
    return flNumberFromText (text.fromFirstOccurrenceOf ("/", false, false));
}

std::optional<double> flPanFromText (const juce::String& text)
{
    return sidedFromText (text, "center", "right", "left");
}

std::optional<double> flSeparationFromText (const juce::String& text)
{
    return sidedFromText (text, "original", "separated", "merged");
}

// Left is negative and right positive, in milliseconds, with no division by 100 as in
// sidedFromText.
std::optional<double> flOffsetFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    const auto n = flNumberFromText (t);
    if (!n || *n < 0.0 || !t.contains ("ms"))
        return std::nullopt;
    if (t.endsWith ("left"))
        return -*n;
    if (t.endsWith ("right"))
        return *n;
    return std::nullopt;
}

std::optional<double> flStepsFromText (const juce::String& text)
{
    const auto t = text.trim();
    if (!t.containsChar (':'))
        return std::nullopt;
    const auto steps = t.upToFirstOccurrenceOf (":", false, false).trim();
    const auto ticks = t.fromFirstOccurrenceOf (":", false, false).trim();
    // Digits only, and few enough of them that the sum stays an exact, finite number.
    if (!digitsOnly (steps) || !digitsOnly (ticks) || steps.length() > 12 || ticks.length() > 12)
        return std::nullopt;
    // A tick is 1/48 of a step: "2:24" gives 2 + 24/48 = 2.5. Ticks of 48 or more are accepted and
    // carry over.
    return steps.getLargeIntValue() + double (ticks.getLargeIntValue()) / 48.0;
}

std::optional<double> flBarsFromText (const juce::String& text)
{
    const auto t = text.trim();
    if (!t.containsOnly ("|"))
        return std::nullopt;
    // The value is the number of bar characters, so "|||" gives 3 and an empty text gives 0.
    return double (t.length());
}

bool isFlParametricEq2Row (const DawDeviceMapping& row)
{
    if (row.kind != "FlEffect")
        return false;
    for (const auto& name : row.names)
        if (name.equalsIgnoreCase ("Fruity parametric EQ 2"))
            return true;
    return false;
}

DawDeviceMapping& makeFlRow (DawDeviceMapping& row, juce::StringArray names, std::vector<OwnEffectKind> parts,
                             const juce::String& fileName, const juce::String& note)
{
    // Everything the row held is wiped first, so set other fields such as apply after this call.
    // fileName and note must not refer to strings inside the row.
    row = DawDeviceMapping{};
    row.daw = "FL Studio";
    row.kind = "FlEffect";
    row.names = std::move (names);
    row.parts = std::move (parts);
    row.note = "checked: FL Studio 2026's own rows (plugins.getParamName, getParamValueString, script API 45, 16 Nov; "
               "tools/fixtures/tolven/stock-rows/fl-batch4/"
               + fileName + "); inferred: " + note;
    return row;
}

decltype (DawDeviceMapping::apply) flEqAsEq2 (decltype (DawDeviceMapping::apply) eq2Step,
                                               const std::array<double, 7>& frequencies,
                                               const std::array<double, 7>& widths)
{
    // The arrays and the step are captured by value, because the returned function can outlive the
    // caller's own.
    return [eq2Step = std::move (eq2Step), frequencies, widths] (LiveDeviceStandIn& standIn, const DawTextOf& textOf,
                                                                 const DawValueOf& valueOf)
    {
        if (eq2Step)
            eq2Step (standIn, textOf, flEqValueOf (valueOf, frequencies, widths));
    };
}

// Interpolates y on a log scale, so equal moves in x multiply y by equal factors. Points need
// strictly rising x and positive y. On the bell table, x = 65 lies halfway from 50 to 80 and gives
// sqrt(2.971 * 17.92), about 7.30.
double logInterpolate (const std::vector<std::pair<double, double>>& points, double x)
{
    jassert (points.size() >= 2);
    // std::clamp would pass NaN through, so it becomes 0 first.
    x = std::clamp (std::isnan (x) ? 0.0 : x, 0.0, 100.0);
    size_t i = 0;
    // The search stops at the last segment, so x outside the points extends the nearest end
    // segment's line.
    while (i + 2 < points.size() && x > points[i + 1].first)
        ++i;
    const auto [x0, y0] = points[i];
    const auto [x1, y1] = points[i + 1];
    return std::exp (std::log (y0) + (std::log (y1) - std::log (y0)) * (x - x0) / (x1 - x0));
}

// Run this once band types are set, since the type picks the curve. A non-null Q array must hold
// seven entries and replaces the curve for its kind; bands of other types stay untouched.
void fitFlBandQs (LiveDeviceStandIn& standIn, const std::array<double, 7>& widths, const double* bellQs,
                  const double* shelfQs)
{
    static const std::vector<std::pair<double, double>> bells{{10, 0.201}, {27, 0.632}, {50, 2.971}, {80, 17.92}};
    static const std::vector<std::pair<double, double>> shelves{{10, 0.373}, {27, 0.549}, {60, 0.803}};
    for (size_t n = 0; n < 7; ++n)
    {
        auto& band = standIn.eq.bands[n];
        double q = 0.0;
        if (band.type == 3)
            q = bellQs != nullptr ? bellQs[n] : logInterpolate (bells, widths[n]);
        else if (band.type == 2 || band.type == 5)
            q = shelfQs != nullptr ? shelfQs[n] : logInterpolate (shelves, widths[n]);
        else
            continue;
        // Beyond the own page's 18: a bell this narrow is what FL plays.
        band.q = float (std::clamp (q, 0.1, 40.0));
        // Cleared with the new q so that values from an earlier step do not linger beside it.
        band.extraQ = 0.0f;
        band.matched = false;
        band.shelfQ = 0.0f;
    }
}

// Maps a knob share of 0 to 1 onto decibels through 16 equal steps. A share of 0.8 gives x = 12.8,
// so -1.4 + 1.8 * 0.8 = 0.04 dB.
double flVolumeKnobDb (double share)
{
    static constexpr double steps[] = {0,    -33.7, -26.8, -22.5, -19.0, -16.2, -13.7, -11.3, -9.2,
                                       -7.1, -5.2,  -3.3,  -1.4,  0.4,   2.1,   3.9,   5.6};
    double x = share * 16.0;
    if (std::isnan (x) || x < 0.0)
        return -1000.0;
    x = std::min (x, 16.0);
    if (x > 1.0)
    {
        // Capped at 15 so that a full knob, x = 16, still has steps[16] as its upper neighbour and
        // returns 5.6.
        const int i = std::min (int (std::floor (x)), 15);
        return steps[i] + (steps[i + 1] - steps[i]) * (x - i);
    }
    // Below the first step the gain is linear in x: x = 0.5 gives about -39.7 dB. At x = 1 this
    // meets the table's -33.7, so steps[0] is never read.
    return x <= 0.000001 ? -1000.0 : 20.0 * std::log10 (x) - 33.7;
}

} // namespace quorlin::tolven
