/*
 * Translates what is known of Live's Compressor, Glue Compressor and Multiband Dynamics into the
 * own compressor or multiband settings. The first two write the same compressor block directly;
 * Glue's knobs may arrive as shown numbers or menu entries, and its times are rescaled afterwards.
 * Multiband works differently: it first gathers a full set of values, filling gaps from the
 * current settings or neutral defaults, and then hands them over in one call.
 */
#include "stockdevices/live/LiveSetValues.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <array>

namespace quorlin::tolven
{
namespace
{
    // Live's side-chain EQ menu, by index; a word not in it counts as high-pass.
    int sidechainTypeIndex (const Known& known)
    {
        // The order is the menu's index, and the result is passed on to putLiveEqBand as the type.
        static const std::array<const char*, 6> types{"lowshelf", "bell", "highshelf", "lowpass", "peak", "highpass"};
        constexpr int highpass = 5;
        const auto text = known.text ("S/C EQ Type");
        if (text.isNotEmpty())
        {
            for (size_t i = 0; i < types.size(); ++i)
                if (text == types[i])
                    return int (i);
            return highpass;
        }
        const auto number = known.number ("S/C EQ Type");
        return number ? menuEntry (*number, 5) : highpass;
    }

    // A Glue Compressor knob: the number shown when there is one, else the menu entry.
    template <size_t N>
    void putShownOrEntry (float& setting, const Known& known, const char* name, const std::array<double, N>& entries,
                          double lo, double hi)
    {
        // A shown number is the value itself and is limited to the range. The plain number is only
        // a menu position: for Ratio, entry 1 picks 4 from 2, 4 and 10.
        if (const auto shown = shownNumber (known, name))
            putClamped (setting, shown, lo, hi);
        else if (const auto number = known.number (name))
            setting = float (entries[size_t (menuEntry (*number, int (N) - 1))]);
    }

    // Guards Glue's time scaling: without it, an untold attack or release would be scaled again on
    // each translation of the same settings.
    bool toldOrShown (const Known& known, const char* name)
    {
        return known.number (name).has_value() || known.text (name).isNotEmpty();
    }
} // namespace

std::optional<double> shownNumber (const Known& known, const juce::String& name)
{
    return known.number (name + "#shown");
}

juce::String bandParamName (int band, const char* word)
{
    // Band 1 with "Attack Time" gives "Attack Time (Mid)". The clamp holds a band outside 0..2 to
    // the nearest name and so within the array.
    static const char* const bands[] = {"Low", "Mid", "High"};
    return juce::String (word) + " (" + bands[std::clamp (band, 0, 2)] + ")";
}

std::optional<double> ratioAmount (std::optional<double> ratio)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative ratios.
    if (!ratio || !(*ratio > 0.0))
        return std::nullopt;
    // A ratio this large counts as unlimited and gets exactly -1, which the formula would only
    // approach.
    if (*ratio >= 1000000.0)
        return -1.0;
    // A ratio of 4 gives -0.75, 1 gives 0 and 0.5 gives 1; 0.25 would give 3 and is held at 1.
    return std::clamp (1.0 / *ratio - 1.0, -1.0, 1.0);
}

void translateCompressor (LiveDeviceStandIn& settings, const Known& known)
{
    auto& c = settings.compressor;
    putClamped (c.threshold, known.number ("Threshold"), -90.0, 12.0);
    putClamped (c.ratio, known.number ("Ratio"), 1.0, 30.0);
    putClamped (c.attack, known.number ("Attack"), 0.01, 5000.0);
    putClamped (c.release, known.number ("Release"), 0.05, 5000.0);
    putClamped (c.knee, known.number ("Knee"), 0.0, 24.0);
    putClamped (c.makeup, known.number ("Output"), -36.0, 36.0);

    // Expand plays as peak.
    const auto model = known.text ("Model");
    // Only these words decide by text; any other falls through to the number, where entry 1 is
    // rms.
    if (model == "peak" || model == "rms" || model == "expand")
        c.model = model == "rms";
    else if (const auto number = known.number ("Model"))
        c.model = menuEntry (*number, 2) == 1;
    // Follows the model just settled, so it must stay after that choice; it is also rewritten when
    // the model was not told.
    c.detectorTime = c.model ? 30.0f : 5.0f;

    putClamped (c.mix, known.number ("Dry/Wet"), 0.0, 1.0);

    if (const auto sidechainOn = known.flag ("S/C EQ On"))
    {
        // Runs for a known "off" as well, so that the switch reaches the block. It has to precede
        // the unmeasured test, which reads the side-chain fields of the same block.
        putLiveEqBand (c, *sidechainOn, sidechainTypeIndex (known), known.number ("S/C EQ Freq").value_or (80.0),
                       known.number ("S/C EQ Q").value_or (0.71), known.number ("S/C EQ Gain").value_or (0.0));
        // A filtered side chain is not fitted to Live's sound; Live's peak band is.
        settings.unmeasured = c.sidechainHz > 0.0f && c.sidechainType != 16;
    }
}

void translateGlueCompressor (LiveDeviceStandIn& settings, const Known& known)
{
    auto& c = settings.compressor;
    putClamped (c.threshold, known.number ("Threshold"), -90.0, 12.0);
    putShownOrEntry (c.ratio, known, "Ratio", std::array<double, 3>{2, 4, 10}, 1.0, 30.0);

    // Glue's attack and release run four times slower and faster than the own compressor's.
    putShownOrEntry (c.attack, known, "Attack", std::array<double, 7>{0.01, 0.1, 0.3, 1, 3, 10, 30}, 0.01, 5000.0);
    // A told 3 becomes 12. The upper limit is applied again because the product can pass it.
    if (toldOrShown (known, "Attack"))
        c.attack = std::min (c.attack * 4.0f, 5000.0f);

    const auto release = known.text ("Release");
    // Auto is played as a fixed 300, the same value as the table's last entry. Its text is not
    // empty, so the scaling below applies too and leaves 75.
    if (release == "auto" || release == "a")
        c.release = 300.0f;
    else
        putShownOrEntry (c.release, known, "Release", std::array<double, 7>{100, 200, 400, 600, 800, 1200, 300}, 0.05,
                         5000.0);
    // The lower limit is applied again because a quarter of a short release can fall below it.
    if (toldOrShown (known, "Release"))
        c.release = std::max (c.release * 0.25f, 0.05f);

    putClamped (c.makeup, known.number ("Output"), -36.0, 36.0);
    putClamped (c.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

void translateMultiband (LiveDeviceStandIn& settings, const Known& known)
{
    auto& m = settings.multiband;
    MultibandValues values;
    values.lowMidCrossover = known.number ("Low-Mid Crossover").value_or (m.lowfreq);
    values.midHighCrossover = known.number ("Mid-High Crossover").value_or (m.highfreq);
    values.amount = known.number ("Amount").value_or (1.0);
    values.timeScaling = known.number ("Time Scaling").value_or (1.0);
    // Tries the two names in turn, then keeps the current output.
    values.output = known.number ("Output").value_or (known.number ("Master Output").value_or (m.output));
    values.softKnee = known.flag ("Soft Knee On/Off").value_or (true);
    // An untold mode counts as peak, since only the word "rms" turns it off.
    values.peak = known.text ("Peak/RMS Mode") != "rms";

    // Both arrays run low, mid, high, the order bandParamName uses, so one index ties the name,
    // the current setting and the target together.
    const MultibandBand* current[] = {&m.low, &m.mid, &m.high};
    MultibandValues::Band* bands[] = {&values.low, &values.mid, &values.high};
    for (int i = 0; i < 3; ++i)
    {
        const auto& now = *current[i];
        auto& band = *bands[i];
        band.active = known.flag (bandParamName (i, "Band Activator")).value_or (true);
        band.aboveThreshold = known.number (bandParamName (i, "Above Threshold")).value_or (now.threshold);
        // The fallback turns the current ratio into the form ratioAmount gives: 4 becomes -0.75. A
        // current ratio of 1 or less counts as 0, no change, which also avoids dividing by zero.
        band.aboveRatio = ratioAmount (known.number (bandParamName (i, "Above Ratio")))
                              .value_or (now.ratio > 1.0f ? 1.0 / double (now.ratio) - 1.0 : 0.0);
        // Falls back to a neutral 0, as the input gain does, not to a current setting.
        band.belowRatio = ratioAmount (known.number (bandParamName (i, "Below Ratio"))).value_or (0.0);
        band.inputGain = known.number (bandParamName (i, "Input Gain")).value_or (0.0);
        band.outputGain = known.number (bandParamName (i, "Output Gain")).value_or (now.gain);
        // The band's own time stands in only when it is above 0; otherwise the multiband's common
        // attack does. The release follows the same rule.
        band.attack =
            known.number (bandParamName (i, "Attack Time")).value_or (now.attack > 0.0f ? now.attack : m.attack);
        band.release =
            known.number (bandParamName (i, "Release Time")).value_or (now.release > 0.0f ? now.release : m.release);
    }

    // What the own multiband does not follow is named by the class table's unfollowed list.
    juce::StringArray dropped;
    // The block is the source of the fallbacks above and the target here, so its current values
    // must be read before this call.
    putMultibandSettings (m, dropped, values);
}

} // namespace quorlin::tolven
