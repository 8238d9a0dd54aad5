/*
 * Formats delays, levels, cents, note names and state words for display, with one shared set of
 * typographic signs. The delay functions settle zero and non-finite input before they round.
 * Sample counts become milliseconds first and then take the latency wording, while the two meter
 * texts share one helper for their level.
 */
#include "ui/sharedwords/NumberWords.h"

#include "effects/OwnParameterTable.h"

#include <cmath>
#include <cstdlib>

namespace quorlin::tolven::ui
{

const juce::String& minusSign = tolven::minusSign();
const juce::String dotSeparator (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String pathSeparator (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
const juce::String noBreakSpace (juce::CharPointer_UTF8 ("\xc2\xa0"));

namespace
{
    const juce::String centSign (juce::CharPointer_UTF8 ("\xc2\xa2"));
    const juce::String sharpSign (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));

    juce::String oneDecimal (double value)
    {
        return juce::String (value, 1);
    }

    // Rounds to nearest with halves to even (the default rounding mode); a value past what an
    // int64 holds is held at its edge rather than converted out of range.
    juce::String whole (double value)
    {
        constexpr double largest = 9.0e18;
        return juce::String ((juce::int64)std::nearbyint (juce::jlimit (-largest, largest, value)));
    }

    juce::String msUnit (const juce::String& number)
    {
        return number + " ms";
    }

    juce::String minusInfinity()
    {
        return minusSign + "inf dB";
    }

    // The sign is chosen after rounding, so -0.04 prints as "0.0 dB" and a zero never carries a
    // minus.
    juce::String levelWords (float dB)
    {
        const auto t = oneDecimal (dB < 0.0f ? -(double)dB : 0.0);
        return t == "0.0" ? t + " dB" : minusSign + t + " dB";
    }
} // namespace

juce::String millisecondsText (double ms)
{
    if (!std::isfinite (ms) || ms <= 0.0)
        return "0.0 ms";

    // The switch sits at 99.95 because one decimal would turn 99.96 into "100.0 ms"; it gives "100
    // ms", and 99.94 still gives "99.9 ms".
    return msUnit (ms < 99.95 ? oneDecimal (ms) : whole (ms));
}

juce::String latencyMsText (double ms)
{
    if (!std::isfinite (ms) || ms <= 0.0)
        return "0 ms";

    // One decimal would print so short a delay as "0.0 ms", as if there were none.
    if (ms < 0.05)
        return "under 0.1 ms";

    return msUnit (ms < 99.95 ? oneDecimal (ms) : whole (ms));
}

double samplesToMilliseconds (int samples, double rate)
{
    // The double 1000.0 keeps a large count from overflowing int; 144 samples at 48000 Hz give
    // exactly 3 ms.
    return std::isfinite (rate) && rate > 0.0 ? samples * 1000.0 / rate : 0.0;
}

bool latencyOverThreeMs (int samples, double rate)
{
    return samplesToMilliseconds (samples, rate) > 3.0;
}

juce::String samplesText (int samples, double rate)
{
    if (samples <= 0)
        return "0 ms";

    if (!std::isfinite (rate) || rate <= 0.0)
        return juce::String (samples) + (samples == 1 ? " sample" : " samples");

    return latencyMsText (samplesToMilliseconds (samples, rate));
}

juce::String dbText (double dB)
{
    if (!std::isfinite (dB) || dB <= -100.0)
        return minusInfinity();

    const auto magnitude = oneDecimal (std::abs (dB));

    if (magnitude == "0.0")
        return magnitude + " dB";

    return (dB < 0.0 ? minusSign : juce::String ("+")) + magnitude + " dB";
}

juce::String percentDbText (int percent)
{
    // 50 gives 20 × log10 (0.5), about -6.02, so "−6.0 dB"; the test keeps zero and negatives out
    // of the logarithm.
    return percent > 0 ? dbText (20.0 * std::log10 (percent / 100.0)) : minusInfinity();
}

juce::String wholeDbText (int dB)
{
    if (dB > 0)
        return "+" + juce::String (dB) + " dB";

    if (dB == 0)
        return "0 dB";

    return minusSign + juce::String (-(juce::int64)dB) + " dB";
}

double levelDbOf (float level)
{
    constexpr double floor = -48.0;

    // Written as a negated test so that NaN also lands on the floor instead of reaching the
    // logarithm.
    if (!(level > 0.0f))
        return floor;

    return std::max (floor, 20.0 * std::log10 ((double)level));
}

juce::String levelDbText (float dB)
{
    // The -48 floor of levelDbOf lies below this limit, so silence gives an empty text, and so
    // does NaN.
    if (!(dB > -47.0f))
        return {};

    return levelWords (dB);
}

juce::String peakText (float dB, bool peak)
{
    if (!(dB > -47.0f))
        return {};

    return (peak ? "Peak " : "Input peak ") + levelWords (dB);
}

juce::String noteNameText (const juce::String& note)
{
    // Digits must go before the hyphen: "C#-1" becomes "C#-", then "C#". In the other order the
    // hyphen would stay.
    return note.trimCharactersAtEnd ("0123456789").trimCharactersAtEnd ("-").replace ("#", sharpSign);
}

juce::String centsText (int cents)
{
    const auto magnitude = std::abs ((juce::int64)cents);

    if (magnitude <= 3)
        return "In tune";

    return juce::String (magnitude) + noBreakSpace + centSign + (cents > 0 ? " sharp" : " flat");
}

juce::String centsShortText (int cents)
{
    const auto magnitude = std::abs ((juce::int64)cents);

    if (magnitude <= 3)
        return "in tune";

    return (cents > 0 ? juce::String ("+") : minusSign) + juce::String (magnitude) + noBreakSpace + centSign;
}

juce::String rowStateWord (const juce::String& stateWord)
{
    // Handled before the general rule, which would give "getting ready".
    if (stateWord == "Getting ready")
        return "loading";

    if (stateWord.isEmpty())
        return {};

    return stateWord.substring (0, 1).toLowerCase() + stateWord.substring (1);
}

} // namespace quorlin::tolven::ui
