#include "ui/sharedwords/TrackGains.h"

#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    constexpr double silentDb = -200.0;
    constexpr double mostDb = 6.0;
    // Below this the gain is taken as none at all.
    constexpr double quietDb = -100.0;
    // What a fader reads when the DAW tells no position: 0 dB.
    constexpr double faderDefault = 0.85;

    // A fraction that isn't a number would pass every clamp and come back as a level that isn't
    // one either; it counts as not told.
    double toldOr (double fraction, double absent)
    {
        return std::isfinite (fraction) ? fraction : absent;
    }

    double levelOfFraction (double fraction)
    {
        fraction = toldOr (fraction, faderDefault);

        if (fraction < 0.0)
            return silentDb;

        fraction = std::min (fraction, 1.0);

        // Two pieces that meet at 0.4: linear in dB above, a power curve below.
        if (fraction >= 0.4)
            return 40.0 * fraction - 34.0;

        if (fraction == 0.0)
            return silentDb;

        return 20.0 * std::log10 (std::pow (fraction / 0.4, 2.4)) - 18.0;
    }

    bool isNumberText (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("+-.0123456789") && text.containsAnyOf ("0123456789");
    }
} // namespace

double parseLeadingNumber (const juce::String& text, double fraction)
{
    const auto lower = text.trim().toLowerCase();

    if (lower.contains ("inf"))
        return silentDb;

    const auto number = lower.upToFirstOccurrenceOf ("db", false, false).trim().replaceCharacter (',', '.');

    if (isNumberText (number))
        return juce::jlimit (silentDb, mostDb, number.getDoubleValue());

    return levelOfFraction (fraction);
}

double parseDbText (const juce::String& text, double fraction)
{
    // A send the DAW tells no amount of is silent, as one at the bottom of its knob.
    fraction = toldOr (fraction, 0.0);
    const auto lower = text.toLowerCase();

    if (lower.contains ("inf") || lower.containsAnyOf ("0123456789"))
        return std::min (parseLeadingNumber (text, fraction), 0.0);

    if (fraction <= 0.0)
        return silentDb;

    // A send at the top of its knob plays at 0 dB.
    return juce::jlimit (silentDb, 0.0, parseLeadingNumber ({}, fraction) - 6.0);
}

float gainOfDb (double db)
{
    // A level that is not a number plays nothing rather than something undefined.
    if (!(db > quietDb))
        return 0.0f;

    return (float)std::pow (10.0, std::min (db, 0.0) / 20.0);
}

std::pair<float, float> panGains (double db, double pan, bool muted)
{
    if (muted || !(db > quietDb))
        return {0.0f, 0.0f};

    const double gain = std::pow (10.0, std::min (db, mostDb) / 20.0);
    const double angle = (juce::jlimit (-1.0, 1.0, toldOr (pan, 0.0)) + 1.0) * juce::MathConstants<double>::pi / 4.0;
    const double root2 = juce::MathConstants<double>::sqrt2;
    return {(float)(root2 * gain * std::cos (angle)), (float)(root2 * gain * std::sin (angle))};
}

std::pair<float, float> trackGains (const LiveTrack& track)
{
    // The control-surface link clears muteApplies, so a mute seen on its strips does not silence
    // the program's copy.
    const bool muted = track.muted && track.muteApplies;

    if (!track.volumeKnown)
        return panGains (0.0, 0.0, muted);

    return panGains (parseLeadingNumber (track.volumeText, track.volume), track.pan, muted);
}

std::pair<float, float> mixChangeGains (const LiveReturn& returnTrack)
{
    if (!returnTrack.volumeKnown)
        return panGains (0.0, 0.0, returnTrack.muted);

    return panGains (parseLeadingNumber (returnTrack.volumeText, returnTrack.volume), returnTrack.pan,
                     returnTrack.muted);
}

} // namespace quorlin::tolven::ui
