#include "stockdevices/live/LiveSetValues.h"
#include "stockdevices/live/NumberText.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <array>

namespace quorlin::tolven
{
namespace
{
    // The order is that of the rate-mode lists given to textChoiceIndex, whose index is used
    // directly as this value; the lists and this enum must change together.
    enum RateMode
    {
        freeRate,
        time,
        synced,
        triplet,
        dotted,
        sixteenths
    };

    // The first three are names, looked up only when the mode selects them. The sixteenths arrive
    // already read, because the two translators find them in different ways.
    struct LfoRateNames
    {
        juce::String free, time, synced;
        std::optional<double> sixteenths;
    };

    juce::StringArray syncDivisionTexts()
    {
        juce::StringArray texts;
        for (const auto& division : syncDivisionLengths())
            texts.add (division.text);
        return texts;
    }

    // One rate in Hz from whichever of Live's six ways the LFO's rate is set.
    std::optional<double> lfoRateHz (const Known& known, std::optional<int> mode, const LfoRateNames& names)
    {
        if (!mode)
            return std::nullopt;
        // The length of a whole note: 2000 ms when a sixteenth lasts 125 ms.
        const double wholeMs = 16.0 * known.sixteenthMs();
        switch (*mode)
        {
        case freeRate:
            return known.number (names.free);
        case time:
            if (const auto ms = known.number (names.time); ms && *ms > 0.0)
                return 1000.0 / *ms;
            return std::nullopt;
        case synced:
        case triplet:
        case dotted:
        {
            // Made from the division table in its own order, so the index found here also picks
            // the right length below.
            static const juce::StringArray texts = syncDivisionTexts();
            const auto i = textChoiceIndex (known, names.synced, texts);
            if (!i)
                return std::nullopt;
            // The factor stretches the period, not the rate. With a whole note of 2000 ms and a
            // length of 0.25, straight gives 500 ms or 2 Hz, triplet 333 ms or 3 Hz, and dotted
            // 750 ms or 1.33 Hz.
            const double factor = *mode == triplet ? 2.0 / 3.0 : *mode == dotted ? 1.5 : 1.0;
            return 1000.0 / (wholeMs * syncDivisionLengths()[size_t (*i)].length * factor);
        }
        default:
            // Four sixteenths of 125 ms give 2 Hz; a missing or non-positive count gives no rate,
            // which also keeps zero out of the division.
            if (names.sixteenths && *names.sixteenths > 0.0)
                return 1000.0 / (known.sixteenthMs() * *names.sixteenths);
            return std::nullopt;
        }
    }

    // The stereo phase in degrees, read from the shown text so that "90.5°" keeps its point.
    std::optional<double> shownDegrees (const Known& known, const juce::String& name)
    {
        juce::String unit;
        const auto degrees = parseNumberText (known.shown (name), nullptr, &unit);
        // A bare number or one with the degree sign is accepted; any other unit means the text
        // does not show an angle.
        if (!degrees || !(unit.isEmpty() || unit == juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"))))
            return std::nullopt;
        return degrees;
    }

    // These run opposite to Live's menu, which lists panning first, so translateAutoPan swaps the
    // index instead of copying it.
    constexpr int tremoloMode = 0, autoPanMode = 1;
} // namespace

// Decides by the mode already stored in the block, so it has to run after the mode and the phase
// are written; run earlier, its zero phase would be overwritten.
void putAutoPanVoicing (TremoloBlock& t)
{
    // The tremolo's gain law follows Live's; its stereo phase plays only when panning.
    if (t.mode == tremoloMode)
    {
        t.phase = 0.0f;
        t.gainLaw = 2;
    }
    else
        t.gainLaw = 1;
}

juce::String pickParamName (const Known& known, const juce::String& first, const juce::String& second)
{
    // Either a number or a text is enough for the first name to win. The second is returned
    // unchecked, so a look-up with it may still find nothing.
    return known.number (first) || known.text (first).isNotEmpty() ? first : second;
}

std::optional<int> textChoiceIndex (const Known& known, const juce::String& name, const juce::StringArray& entries)
{
    const auto text = known.text (name);
    if (text.isNotEmpty())
        for (int i = 0; i < entries.size(); ++i)
            if (text == letterDigitKey (entries[i]))
                return i;
    // Reached when there is no text and also when the text matches no entry; the entry count is
    // passed as the bound for the index.
    return known.index (name, entries.size());
}

void translateAutoPan (LiveDeviceStandIn& settings, const Known& known)
{
    auto& t = settings.tremolo;
    putClamped (t.depth, known.number (pickParamName (known, "Amount", "LFO Amount")), 0.0, 1.0);

    if (const auto mode = textChoiceIndex (known, "Mode", {"Panning", "Tremolo"}))
        t.mode = *mode == 0 ? autoPanMode : tremoloMode;

    // Told words other than these two give shape 0, while an empty text leaves the shape as it
    // was.
    if (const auto wave = known.text (pickParamName (known, "Waveform", "LFO Wave")); wave.isNotEmpty())
        t.shape = wave == "triangle" ? 1 : wave == "square" ? 2 : 0;

    putClamped (t.phase, shownDegrees (known, pickParamName (known, "Phase", "LFO Phase")), 0.0, 360.0);

    const auto rateMode = textChoiceIndex (known, pickParamName (known, "Time Mode", "LFO Mode"),
                                           {"Rate", "Time", "Synced", "Triplet", "Dotted", "16th"});
    const LfoRateNames names{pickParamName (known, "Frequency", "LFO Freq"), pickParamName (known, "Time", "LFO Time"),
                             pickParamName (known, "Rate", "LFO Synced"),
                             known.number (pickParamName (known, "16th", "LFO 16th"))};
    // The lower limit is the single-precision 0.01 widened to double, which differs slightly from
    // the double 0.01.
    putClamped (t.rate, lfoRateHz (known, rateMode, names), double (0.01f), 40.0);

    putAutoPanVoicing (t);
}

void translateAutoFilter (LiveDeviceStandIn& settings, const Known& known)
{
    auto& f = settings.filter;
    // The index is asked for only when there is no text; entry 0 of the four is the svf.
    if (const auto circuit = known.text ("Circuit"); circuit.isNotEmpty())
        f.svf = circuit == "svf";
    else if (const auto index = known.index ("Circuit", 4))
        f.svf = *index == 0;

    // Indexed by the position in the list below. Types without a direct match borrow one: Morph,
    // DJ and Resampling take low-pass, Comb and Vowel take band-pass, and Notch+LP takes notch.
    static const std::array<int, 10> typeMap{0, 1, 2, 3, 0, 0, 2, 0, 3, 2};
    constexpr int djEntry = 5, highPass = 1;
    if (const auto type = textChoiceIndex (
            known, "Filter Type",
            {"Low-pass", "High-pass", "Band-pass", "Notch", "Morph", "DJ", "Comb", "Resampling", "Notch+LP", "Vowel"}))
    {
        f.type = typeMap[size_t (*type)];
        // The DJ filter turns high-pass above the middle of its knob.
        if (*type == djEntry && known.number ("Control").value_or (0.0) > 0.0)
            f.type = highPass;
    }

    if (const auto slope = textChoiceIndex (known, "Filter Slope", {"12dB", "24dB"}))
        f.slope = *slope == 1;
    putClamped (f.hz, known.number ("Frequency"), 20.0, 20000.0);
    putClamped (f.resonance, known.number ("Resonance"), 0.0, 1.0);
    putClamped (f.drive, scaledIfKnown (known.number ("Drive"), 24.0), 0.0, 24.0);
    putClamped (f.output, known.number ("Output"), -1000.0, 0.0);
    setIfKnown (f.softClip, known.flag ("Soft Clip On"));
    putClamped (f.mix, known.number ("Dry/Wet"), 0.0, 1.0);
    putClamped (f.lfo, known.number ("LFO Amount"), 0.0, 1.0);
    f.lfoRange = 8.0f;

    // Indexed by the wave list below: Triangle, Saw and both ramps give 1, the other four give 0.
    static const std::array<int, 8> shapeMap{0, 1, 1, 0, 1, 1, 0, 0};
    if (const auto wave = textChoiceIndex (
            known, "LFO Wave", {"Sine", "Triangle", "Saw", "Square", "Ramp Up", "Ramp Down", "Wander", "S & H"}))
        f.lfoshape = shapeMap[size_t (*wave)];

    // The last word differs from Auto Pan's "16th", but its position still has to be that of the
    // sixteenths mode.
    const auto rateMode =
        textChoiceIndex (known, "LFO Mode", {"Rate", "Time", "Synced", "Triplet", "Dotted", "Sixteenth"});
    auto sixteenthsValue = known.number ("LFO 16th");
    if (!sixteenthsValue)
        sixteenthsValue = known.number ("LFO 16th#index");
    putClamped (f.lforate, lfoRateHz (known, rateMode, {"LFO Freq", "LFO Time", "LFO Synced", sixteenthsValue}),
                double (0.005f), 60.0);

    putClamped (f.env, known.number ("Env Amount"), -1.0, 1.0);
    putClamped (f.envattack, known.number ("Env Attack"), 0.0, 100.0);
    putClamped (f.envrelease, known.number ("Env Release"), 0.0, 3000.0);
}

} // namespace quorlin::tolven
