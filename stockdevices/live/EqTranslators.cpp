/*
 * Turns the reported values of three Live equalisers into the own EQ's settings. Each translator
 * asks Known for values by parameter name and writes what it finds into settings.eq, so a setting
 * whose value is missing mostly stays as it was. EQ Eight fills its eight bands directly, Channel
 * EQ gathers five values first and hands them to putChannelEqBands, and EQ Three uses three gains
 * and two crossovers. EQ Three sets the eq3 flag and EQ Eight clears it.
 */
#include "stockdevices/live/LiveSetValues.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    struct EqEightType
    {
        const char* text;
        int ownShape;
    };

    // EQ Eight's filter menu in Live's order, with the own EQ's shape of each.
    const std::array<EqEightType, 8>& eqEightTypes()
    {
        static const std::array<EqEightType, 8> types{{{"highpass48db", 1},
                                                       {"highpass12db", 0},
                                                       {"lowshelf", 2},
                                                       {"bell", 3},
                                                       {"notch", 4},
                                                       {"highshelf", 5},
                                                       {"lowpass12db", 6},
                                                       {"lowpass48db", 7}}};
        return types;
    }

    // The shown text wins over the number. Without a matching text the number is taken as a menu
    // index limited to 0..7, so 1 picks the second row, whose own shape is 0.
    std::optional<int> eqEightShape (const Known& known, const juce::String& name)
    {
        const auto text = known.text (name);
        for (const auto& type : eqEightTypes())
            if (text == type.text)
                return type.ownShape;
        if (const auto number = known.number (name))
            return eqEightTypes()[size_t (menuEntry (*number, 7))].ownShape;
        return std::nullopt;
    }

    constexpr int bellShape = 3;
    constexpr int highShelfShape = 5;
} // namespace

void translateEqEight (LiveDeviceStandIn& settings, const Known& known)
{
    auto& eq = settings.eq;
    // Multiplies the band gains below: a gain of 6 dB at a scale of 0.5 is stored as 3 dB. An
    // unknown scale counts as 1.
    const double scale = std::clamp (known.number ("Scale").value_or (1.0), -2.0, 2.0);
    for (int n = 1; n <= 8; ++n)
    {
        auto& band = eq.bands[n - 1];
        const juce::String prefix = juce::String (n) + " ";
        setIfKnown (band.on, known.flag (prefix + "Filter On A"));
        if (const auto shape = eqEightShape (known, prefix + "Filter Type A"))
            band.type = *shape;
        putClamped (band.hz, known.number (prefix + "Frequency A"), 10.0, 22000.0);
        putClamped (band.gain, scaledIfKnown (known.number (prefix + "Gain A"), scale), -30.0, 30.0);
        putClamped (band.q, known.number (prefix + "Q A"), 0.1, 30.0);
    }
    eq.eq3 = false;
}

void translateChannelEq (LiveDeviceStandIn& settings, const Known& known)
{
    auto& eq = settings.eq;
    // Starts from the defaults. The test below takes the stored bands over only when they already
    // have this layout, so another EQ's bands are not read as Channel EQ values.
    ChannelEqValues values;
    // A device already laid out keeps what this report does not tell.
    if (!eq.eq3 && eq.bands[3].type == highShelfShape && eq.bands[2].type == bellShape)
    {
        values.highpassOn = eq.bands[0].on;
        values.lowShelfDb = eq.bands[1].gain;
        values.midHz = eq.bands[2].hz;
        values.midDb = eq.bands[2].gain;
        values.highShelfDb = eq.bands[3].gain;
    }
    setIfKnown (values.highpassOn, known.flag ("Highpass On"));
    putClamped (values.lowShelfDb, known.number ("Low Gain"), -15.0, 15.0);
    putClamped (values.midHz, known.number ("Mid Freq"), 120.0, 7500.0);
    putClamped (values.midDb, known.number ("Mid Gain"), -12.0, 12.0);
    putClamped (values.highShelfDb, known.number ("High Gain"), -15.0, 15.0);
    putChannelEqBands (eq, values);
}

// A band switched off gets the -60 dB floor whatever its gain says. An unknown switch counts as
// on, and then an unknown gain leaves the old one.
void putEqThreeGain (const Known& known, float& gain, const char* gainName, const char* switchName)
{
    if (!known.flag (switchName).value_or (true))
        gain = -60.0f;
    else
        putClamped (gain, known.number (gainName), -60.0, 6.0);
}

void translateEqThree (LiveDeviceStandIn& settings, const Known& known)
{
    auto& eq = settings.eq;
    eq.eq3 = true;
    putEqThreeGain (known, eq.low, "GainLo", "LowOn");
    putEqThreeGain (known, eq.mid, "GainMid", "MidOn");
    putEqThreeGain (known, eq.high, "GainHi", "HighOn");
    putClamped (eq.lowfreq, known.number ("FreqLo"), 20.0, 20000.0);
    putClamped (eq.highfreq, known.number ("FreqHi"), 20.0, 20000.0);

    // The text decides first; otherwise menu entry 1 means the steep crossover and 0 the other.
    // With neither known the setting stays.
    const auto slope = known.text ("Slope");
    if (slope == "48" || slope == "24")
        eq.steepCrossover = slope == "48";
    else if (const auto number = known.number ("Slope"))
        eq.steepCrossover = menuEntry (*number, 1) == 1;
}

} // namespace quorlin::tolven
