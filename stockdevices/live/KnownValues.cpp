/*
 * Reads one device's stored values by name and holds the conversions the translators share. Known
 * turns a name into a key and looks it up in the number or text store; an absent number or flag
 * comes back empty, an absent text as an empty string. The put and set helpers take those
 * optionals and leave a setting alone when nothing usable is there. Together they let a partial
 * report change only what it contains.
 */
#include "stockdevices/live/KnownValues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quorlin::tolven
{

int roundedIndex (double value)
{
    if (!std::isfinite (value))
        return 0;
    const double r = std::round (value); // halves away from zero
    // Checked before the cast, because converting a double outside the range of int is undefined.
    if (r < double (std::numeric_limits<int>::min()) || r > double (std::numeric_limits<int>::max()))
        return 0;
    return int (r);
}

// Needs last to be 0 or more, as std::clamp requires ordered limits.
int menuEntry (double value, int last)
{
    return std::clamp (roundedIndex (value), 0, last);
}

const std::vector<double>& sixteenthsChoices()
{
    static const std::vector<double> choices{1, 2, 3, 4, 5, 6, 8, 16};
    return choices;
}

std::optional<double> Known::number (const juce::String& name) const
{
    const auto key = paramKey (name);
    if (key.isEmpty())
        return std::nullopt;
    const auto found = values->numbers.find (key);
    if (found == values->numbers.end())
        return std::nullopt;
    return found->second;
}

std::optional<bool> Known::flag (const juce::String& name) const
{
    if (const auto value = number (name))
        return *value > 0.5;
    return std::nullopt;
}

// Returns the text in its letterDigitKey form, so tables compared with it must be written in that
// form. `shown` returns the stored text unchanged from its own "@text" entry.
juce::String Known::text (const juce::String& name) const
{
    const auto found = values->texts.find (paramKey (name));
    return found == values->texts.end() ? juce::String() : letterDigitKey (found->second);
}

juce::String Known::shown (const juce::String& name) const
{
    const auto found = values->texts.find (paramKey (name) + "@text");
    return found == values->texts.end() ? juce::String() : found->second;
}

// Limits to 0..count - 1, so count must be at least 1.
std::optional<int> Known::index (const juce::String& name, int count) const
{
    const auto value = number (name);
    if (!value)
        return std::nullopt;
    const int n = roundedIndex (*value);
    return n < 0 ? 0 : std::min (n, count - 1);
}

// A stored number is returned as it is and is not used as an index. Only without one does the
// "#index" entry pick from the list: index 6 in sixteenthsChoices gives 8.
std::optional<double> Known::choice (const juce::String& name, const std::vector<double>& list) const
{
    if (const auto value = number (name))
        return value;
    const auto key = paramKey (name);
    const auto found = key.isEmpty() ? values->numbers.end() : values->numbers.find (key + "#index");
    if (found == values->numbers.end() || list.empty())
        return std::nullopt;
    const int n = roundedIndex (found->second);
    return n < 0 ? list.front() : list[size_t (std::min (n, int (list.size()) - 1))];
}

// At 120 BPM a beat is 500 ms and a sixteenth 125 ms. A tempo that is not finite counts as 120.
double Known::sixteenthMs() const
{
    const double t = std::isfinite (tempo) ? std::clamp (tempo, 20.0, 999.0) : 120.0;
    return 60000.0 / t * 0.25;
}

juce::String divisionText (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || t.containsChar ('/'))
        return t;
    return t + " / 16";
}

// An unknown sync switch gives nothing, since the two times could not be told apart. Synced, 4
// sixteenths at 120 BPM with an offset of 0.1 give 125 x 4 x 1.1 = 550 ms.
std::optional<double> syncedTimeMs (const Known& known, const char* syncName, const char* divisionName,
                                    const char* offsetName, const char* freeTimeName)
{
    const auto sync = known.number (syncName);
    if (!sync)
        return std::nullopt;
    if (*sync > 0.5)
    {
        const auto division = known.choice (divisionName, sixteenthsChoices());
        if (!division)
            return std::nullopt;
        const double offset = offsetName != nullptr ? known.number (offsetName).value_or (0.0) : 0.0;
        return known.sixteenthMs() * *division * (offset + 1.0);
    }
    return known.number (freeTimeName);
}

void putFilterBand (DelayBlock& delay, std::optional<bool> on, std::optional<double> centre,
                    std::optional<double> width)
{
    if (!on)
        return;
    if (!*on)
    {
        delay.lowcut = 0.0f;
        delay.highcut = 0.0f;
        return;
    }
    if (!centre || !width)
        return;
    const double w = std::isfinite (*width) ? std::clamp (*width, 0.0, 12.0) : *width;
    // Half the width on each side of the centre: 1000 Hz and 2 octaves give a factor of 2, so the
    // cuts are 500 and 2000 Hz.
    const double f = std::pow (2.0, w * 0.5);
    putClamped (delay.lowcut, *centre / f, 0.0, 20000.0);
    putClamped (delay.highcut, *centre * f, 0.0, 10000000.0);
}

void putClamped (float& setting, std::optional<double> value, double lo, double hi)
{
    if (!value || !std::isfinite (*value))
        return;
    setting = float (*value < lo ? lo : std::min (*value, hi));
}

void putGrainDelayLevels (DelayBlock& delay)
{
    const double m = std::isfinite (delay.mix) ? std::clamp (double (delay.mix), 0.0, 1.0) : 1.0;
    // Close to 1 both 1 - m and g run to zero and m / g would grow without limit, so fixed levels
    // are used there. At m = 0.5, g is 1 and the line levels are 0.5.
    if (m < 0.999)
    {
        const double c = std::cos (m * std::numbers::pi / 2.0);
        const double g = c * c / (1.0 - m);
        delay.outputLevel = float (g);
        delay.wetLeft = delay.wetRight = float (m / g);
    }
    else
        delay.outputLevel = delay.wetLeft = delay.wetRight = 1.0f;
}

bool isUsableNumber (double value)
{
    return std::isfinite (value) && std::abs (value) < 10000000.0;
}

float toneToLowpassHz (double tone)
{
    if (!std::isfinite (tone))
        return 20000.0f;
    const double t = std::clamp (tone, -1.0, 1.0);
    // Falls by 4.3 octaves over the negative half, so -1 gives about 1015 Hz.
    return t >= 0.0 ? 20000.0f : float (20000.0 * std::pow (2.0, 4.3 * t));
}

double levelDbToGain (double db)
{
    if (db <= -200.0)
        return 0.0;
    // Passes through float so that the gain has the precision of the float settings it is stored
    // in.
    return double (float (std::pow (10.0, db / 20.0)));
}

std::optional<double> scaledIfKnown (std::optional<double> value, double factor)
{
    if (!value)
        return std::nullopt;
    return *value * factor;
}

void setIfKnown (bool& setting, std::optional<bool> value)
{
    if (value)
        setting = *value;
}

// A text that matches no entry still falls through to the index. An index outside the table gives
// the fallback and is not limited to the nearest entry.
int pickByNameOrIndex (const juce::String& text, std::optional<int> index, int fallback,
                       const std::vector<std::pair<const char*, int>>& table)
{
    if (text.isNotEmpty())
        for (const auto& [name, value] : table)
            if (text == name)
                return value;
    if (index && *index >= 0 && *index < int (table.size()))
        return table[size_t (*index)].second;
    return fallback;
}

} // namespace quorlin::tolven
