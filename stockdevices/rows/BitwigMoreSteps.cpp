#include "stockdevices/rows/BitwigMoreSteps.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/DelayMix.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/live/NumberText.h"
#include "stockdevices/rows/BitwigStepHelpers.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;
    using bitwig::classicCurve;
    using bitwig::textIs;

    // Stands for "1:inf". The Dynamics step tests for it with a less-than, so a finite ratio typed
    // at 1e9 or above is treated as infinite too.
    constexpr double infiniteRatio = 1e9;

    /** A value the DAW told, finite. */
    std::optional<double> toldValue (const DawValueOf& valueOf, const juce::String& name)
    {
        // NaN and infinity count as not told. Used where a step must tell silence from a value,
        // which the fallback of numberOr would hide.
        const auto value = valueOf (name);
        return value && std::isfinite (*value) ? value : std::nullopt;
    }

    // The space belongs to the suffix, so "Time Delay" stays whole for the one-sided device and
    // becomes "Time Delay L" for a side.
    juce::String sideSuffix (const juce::String& side)
    {
        return side.isEmpty() ? juce::String() : " " + side;
    }

    const juce::String& sixteenthsName()
    {
        // The name holds bytes beyond ASCII, so it has to be read as UTF-8 or the lookup by name
        // would miss. Built once, on the first call.
        static const juce::String name (juce::CharPointer_UTF8 ("Set in 16\xe1\xb5\x97\xca\xb0 Notes"));
        return name;
    }

    juce::String compactText (const juce::String& text)
    {
        // Inner blanks go too, so "1 : 4" and "1:4" read alike. Words compared with the result
        // must be lower case.
        return text.trim().toLowerCase().removeCharacters (" \t");
    }

    /** The number of a ratio's side: no unit, finite, below 1e12, at least 1. */
    std::optional<double> ratioSide (const juce::String& text)
    {
        const auto number = plainFromText (text);
        // The lower bound of 1 also lets dynamicsRatioFromText divide by the result without
        // meeting zero.
        return number && *number >= 1.0 ? number : std::nullopt;
    }

    // Expects text from compactText. "1:4" gives 4, "1:inf" gives infiniteRatio, and "4:1" or
    // "1:0.5" give nothing.
    std::optional<double> oneToMany (const juce::String& compact)
    {
        if (!compact.startsWith ("1:"))
            return std::nullopt;
        const auto rest = compact.fromFirstOccurrenceOf (":", false, false);
        // Tested before the number reader, which takes finite numbers only. The prefix also
        // accepts "infinity".
        if (rest.startsWith ("inf"))
            return infiniteRatio;
        return ratioSide (rest);
    }

    // Reads the text twice, once for its unit and once for its number. With "ms" wanted, "12 ms"
    // and a bare "12" both give 12, while "12 Hz" gives nothing.
    std::optional<double> numberWithUnit (const juce::String& text, const char* unitWord)
    {
        const auto compact = compactText (text);
        juce::String unit;
        parseNumberText (compact, nullptr, &unit);
        const auto number = finiteNumberFromText (compact);
        return number && (unit.isEmpty() || unit == unitWord) ? number : std::nullopt;
    }

    // The defaults come from the caller, since the devices start with different cuts: 69.7 and
    // 3080 for Delay-1, 111 and 7210 for Delay-2.
    void setCut (float& lowCut, float& highCut, const DawValueOf& valueOf, double lowDefault, double highDefault)
    {
        lowCut = lowCutFrequency (numberOr (valueOf, "Low Cut Frequency", lowDefault));
        highCut = highCutFrequency (numberOr (valueOf, "High Cut Frequency", highDefault));
    }

    // Mix is in percent. The note holds it as a share, limited to 0..1, so 47 is noted as 0.47.
    // Delay+ reads the mix and overall level back after this call, so it must run before the
    // stereo pattern is handled.
    void setMixAndNote (LiveDeviceStandIn& standIn, const DawValueOf& valueOf, double fallback)
    {
        const auto mix = numberOr (valueOf, "Mix", fallback);
        setDelayMix (standIn.delay, mix, 1.0);
        standIn.noteDawValue ("mix", limited (mix, 0.0, 100.0) / 100.0, {});
    }
} // namespace

double bitwigTempo (LiveDeviceStandIn& standIn, const DawValueOf& valueOf)
{
    // The fallback of 0 lies outside the accepted range, so an untold tempo takes the same path as
    // an impossible one.
    const auto tempo = numberOr (valueOf, "Project Tempo", 0.0);
    if (tempo >= 5.0 && tempo <= 999.0)
        return tempo;
    noteIgnored (standIn, "Bitwig's tempo (not told: notes played at 120 BPM)");
    return 120.0;
}

// Three sixteenths at 120 BPM give 3 x 60000 / 120 x 0.25 = 375 ms, and an offset of 10 % makes
// that 412.5 ms. The result is not limited here; callers hold it to 1..4000 ms.
double bitwigDelaySideMs (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf,
                          const juce::String& side)
{
    const auto suffix = sideSuffix (side);
    // A switch that was not told counts as On. With it off the tempo is never asked for, so a
    // missing tempo is not noted either.
    if (textIs (textOf, sixteenthsName() + suffix, "On", "off"))
        return numberOr (valueOf, "Time Delay" + suffix, 1000.0);

    // The fallback count is 4 for the right side and 3 for the left or the single side.
    const auto sixteenths = numberOr (valueOf, "Beats of Delay" + suffix, side == "R" ? 4.0 : 3.0);
    const auto offset = numberOr (valueOf, "Beat Delay Offset" + suffix, 0.0);
    return sixteenths * 60000.0 / bitwigTempo (standIn, valueOf) * 0.25 * (1.0 + offset / 100.0);
}

void noteBitwigDelayText (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf,
                          const juce::String& side, const juce::StringArray& ids)
{
    const auto suffix = sideSuffix (side);
    // The same test as in bitwigDelaySideMs, so a beat count is not shown for a side that runs on
    // plain time.
    if (textIs (textOf, sixteenthsName() + suffix, "On", "off"))
        return;
    const auto beats = textOf ("Beats of Delay" + suffix + "@text").trim();
    // With an offset the count no longer names the delay that is played, so the text is left out.
    if (beats.isEmpty() || std::abs (numberOr (valueOf, "Beat Delay Offset" + suffix, 0.0)) >= 0.000001)
        return;
    noteDawTextFor (standIn, beats + " / 16", ids);
}

std::optional<double> compressorPlusRatioFromText (const juce::String& text)
{
    // Takes the "1:n" form alone; the reversed form, which Dynamics knows, gives nothing here.
    return oneToMany (compactText (text));
}

// The side that holds the 1 tells the direction: "1:4" gives 4, a downward ratio, and "4:1" gives
// 0.25, an upward one that the Dynamics step notes as ignored.
std::optional<double> dynamicsRatioFromText (const juce::String& text)
{
    const auto compact = compactText (text);
    // "1:1" fits both forms. It is taken here and gives 1, the same as the other branch would.
    if (compact.startsWith ("1:"))
        return oneToMany (compact);
    if (!compact.endsWith (":1"))
        return std::nullopt;
    const auto many = ratioSide (compact.upToFirstOccurrenceOf (":", false, false));
    return many ? std::optional<double> (1.0 / *many) : std::nullopt;
}

std::optional<double> detuneMsFromText (const juce::String& text)
{
    return numberWithUnit (text, "ms");
}

std::optional<double> centsFromText (const juce::String& text)
{
    // The unit is compared after lower-casing, so "12 CT" and a bare "12" both give 12.
    return numberWithUnit (text, "ct");
}

// The text source stays unnamed because this step reads numbers alone. With nothing told the
// fallbacks give a decay of 1.575 s and a width of 0.645.
void bitwigReverbFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& reverb = standIn.reverb;

    const auto size = limited (numberOr (valueOf, "Room Size", 99.3), 50.0, 200.0);
    const auto time = numberOr (valueOf, "Reverb Time", 1260.0);
    reverbFirstTail (reverb) = 0;
    // Milliseconds become seconds, lengthened by a quarter: 1260 gives 1.575.
    reverb.decay = float (limited (time * 1.25 / 1000.0, 0.1, 60.0));
    // Sizes 50..200 map linearly to -1.12..1.38 before the limit, so the upper end is reached at
    // about 177 and larger rooms sound alike. The fallback 99.3 gives about -0.3.
    reverb.room = float (limited ((size - 50.0) / 150.0 * 2.5 - 1.5 + 0.38, -1.5, 1.0));
    reverb.damping = 20000.0f;
    reverb.predelay = float (limited (numberOr (valueOf, "Pre-delay", 4.0), 0.0, 1000.0));
    reverb.lowcut = 20.0f;
    reverbSecondTail (reverb) = 0.0f;
    reverbFirstTailValue (reverb) = 6000.0f;
    reverbSecondTailValue (reverb) = 8.0f;
    // Scaled so that 84.7 % lands on 0.645; full width is reached at about 131 %.
    reverb.width = float (limited (numberOr (valueOf, "Stereo Width", 84.7) * 0.645 / 84.7, 0.0, 1.0));

    const auto mix = numberOr (valueOf, "Mix", 31.0);
    const auto w = limited (mix / 100.0, 0.0, 1.0);
    // The wet side is turned down by a fixed factor of about 0.575 on top of its curve.
    const auto wet = classicCurve (w) * std::pow (10.0, -0.24);
    const auto total = classicCurve (1.0 - w) + wet;
    // Dry and wet gains are recast as a share and a sum: share times sum gives the wet gain back,
    // the rest of the sum the dry one. A sum of zero would divide by zero, so the share is then 0.
    reverb.mix = total > 0.0 ? float (wet / total) : 0.0f;
    reverbOverallLevel (reverb) = float (total);

    // The time as told, without the quarter added to the decay above: 1260 ms is noted as 1.26.
    standIn.noteDawValue ("decay", time / 1000.0, "Reverb Time");
    standIn.noteDawValue ("mix", limited (mix, 0.0, 100.0) / 100.0, {});

    // Measured against 1, not against the fallback, so an untold factor of 0.73 is noted as well.
    // The high band below is measured against its own fallback and stays silent when untold.
    if (std::abs (numberOr (valueOf, "Low Band Reverb Factor", 0.73) - 1.0) >= 0.05)
        noteIgnored (standIn, "its low band's tail");
    if (std::abs (numberOr (valueOf, "High Band Reverb Factor", 0.72) - 0.72) >= 0.05)
        noteIgnored (standIn, "its high band's tail");
}

void bitwigDelay1FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& delay = standIn.delay;

    delayLineModel (delay) = 3;
    delay.pingpong = false;
    // Two samples at 44.1 kHz that Bitwig's line plays sooner.
    const auto time =
        float (limited (bitwigDelaySideMs (standIn, textOf, valueOf, {}) - 0.045351473922902494, 1.0, 4000.0));
    // One time serves both lines, which is why the beat text below goes to both ids.
    delay.left = delay.right = time;
    noteBitwigDelayText (standIn, textOf, valueOf, {}, {"left", "right"});
    delayClipThreshold (delay) = 1.2f;
    // The feedback is told in dB: -7 gives a gain of about 0.447. The limit of 0.99 keeps the
    // repeats dying away.
    delay.feedback = float (limited (linearGainOfDb (numberOr (valueOf, "Feedback", -7.0)), 0.0, 0.99));
    setCut (delay.lowcut, delay.highcut, valueOf, 69.7, 3080.0);
    setMixAndNote (standIn, valueOf, 47.0);
}

void bitwigDelay2FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& delay = standIn.delay;

    delayLineModel (delay) = 0;
    delay.pingpong = false;
    // The sides are timed apart, each with its own switch, count and offset. With nothing told, at
    // 120 BPM, left is 375 ms and right 500 ms.
    delay.left = float (limited (bitwigDelaySideMs (standIn, textOf, valueOf, "L"), 1.0, 4000.0));
    delay.right = float (limited (bitwigDelaySideMs (standIn, textOf, valueOf, "R"), 1.0, 4000.0));
    noteBitwigDelayText (standIn, textOf, valueOf, "L", {"left"});
    noteBitwigDelayText (standIn, textOf, valueOf, "R", {"right"});

    const auto right = numberOr (valueOf, "Feedback R", -8.4);
    const auto left = numberOr (valueOf, "Feedback L", -35.6);
    // The block is given one feedback for both sides, so the gains are averaged, not the dB: -35.6
    // and -8.4 dB are about 0.017 and 0.38, which gives about 0.2.
    delay.feedback = float (limited ((linearGainOfDb (left) + linearGainOfDb (right)) / 2.0, 0.0, 0.99));
    setCut (delay.lowcut, delay.highcut, valueOf, 111.0, 7210.0);
    setMixAndNote (standIn, valueOf, 33.0);

    if (std::abs (left - right) >= 1.0)
        noteIgnored (standIn, "its two feedbacks apart");

    const auto leftToRight = toldValue (valueOf, juce::CharPointer_UTF8 ("Crossfeed L \xe2\x86\x92 R"));
    const auto rightToLeft = toldValue (valueOf, juce::CharPointer_UTF8 ("Crossfeed R \xe2\x86\x92 L"));
    // Crossfeed passes as silent when both directions are told and at or below -60 dB. One untold
    // direction is enough for the note.
    if (!(leftToRight && rightToLeft && *leftToRight <= -60.0 && *rightToLeft <= -60.0))
        noteIgnored (standIn, "its crossfeed");
    if (numberOr (valueOf, "Vibrato Detune", 9.0) >= 0.5)
        noteIgnored (standIn, "its vibrato");
    if (std::abs (numberOr (valueOf, "Stereo Width", 100.0) - 100.0) >= 1.0)
        noteIgnored (standIn, "its stereo width");
}

void bitwigDelayPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    // From a fresh block: only the stereo pattern sets the lines, and what an earlier stereo
    // report set there must not outlive a later report.
    auto& delay = standIn.delay;
    delay = DelayBlock{};

    // Unit, pattern and beat count come as display texts, unlike the numeric beat count of Delay-1
    // and Delay-2. Lower-casing serves the prefix tests below.
    const auto unit = textOr (textOf, "Delay Unit", "16th").toLowerCase();
    const auto pattern = textOr (textOf, "Pattern", "Stereo").toLowerCase();
    const double beats = firstNumberIn (textOr (textOf, "Beats of Delay", "3")).value_or (3);

    // In milliseconds. A count of 3 at 120 BPM gives 375 for sixteenths, 750 for eighths and 1500
    // for quarters. Other units fall through to the plain delay time and leave the tempo unread.
    double base = 0.0;
    if (unit.startsWith ("16"))
        base = beats * 0.25 * 60000.0 / bitwigTempo (standIn, valueOf);
    else if (unit.startsWith ("8"))
        base = beats * 0.5 * 60000.0 / bitwigTempo (standIn, valueOf);
    else if (unit.startsWith ("4"))
        base = beats * 60000.0 / bitwigTempo (standIn, valueOf);
    else
        base = numberOr (valueOf, "Delay Time", 333.0);

    delayLineModel (delay) = 0;
    delay.pingpong = pattern.startsWith ("ping");
    // A percentage round zero: 0 leaves the time alone, 50 makes it one and a half times as long.
    const auto scaler = numberOr (valueOf, "Delay Unit Scaler", 0.0) / 100.0 + 1.0;
    delay.left = delay.right = float (limited (scaler * base - 0.010657596371882086, 1.0, 4000.0));

    // Kept unlimited, because the note further down has to see what lies above the 0.99 that is
    // played.
    const auto feedback = numberOr (valueOf, "Feedback", 35.0) / 100.0;
    delay.feedback = float (limited (feedback, 0.0, 0.99));
    setCut (delay.lowcut, delay.highcut, valueOf, 69.7, 3080.0);
    setMixAndNote (standIn, valueOf, 33.3);

    delayTwoLines (delay) = false;
    delayClipThreshold (delay) = 0.0f;
    delayLeftWetGain (delay) = delayRightWetGain (delay) = 1.0f;

    // The stereo pattern plays a line a side: the wet moves from the mix into the two lines.
    if (pattern.startsWith ("stereo"))
    {
        // Share and sum are copied before the overall level is overwritten. A share of 0.25 and a
        // sum of 1.2 leave 0.9 as the overall level and give each line a wet gain of 0.3.
        const auto share = double (delay.mix);
        const auto sum = double (delayOverallLevel (delay));
        delayClipThreshold (delay) = 1.2f;
        delayTwoLines (delay) = true;
        delayOverallLevel (delay) = float ((1.0 - share) * sum);
        delayLeftWetGain (delay) = delayRightWetGain (delay) = float (share * sum);
        // The second line copies feedback and cuts from the first, so those must be set before
        // this point.
        delaySecondLineFeedback (delay) = delay.feedback;
        delaySecondLineLowCut (delay) = delay.lowcut;
        delaySecondLineHighCut (delay) = delay.highcut;
        delayFirstLinePan (delay) = -1.0f;
        delaySecondLinePan (delay) = 1.0f;
    }

    // The bound sits a little above 0.99, so a feedback of exactly 99 % is played as told and not
    // noted.
    if (feedback > 0.9910000095367432 || textIs (textOf, "Forever", "Off", "on"))
        noteIgnored (standIn, "feedback at or over 100 % (played at 99 %)");
    if (pattern.startsWith ("mono"))
        noteIgnored (standIn, "its mono pattern");
    if (numberOr (valueOf, "Ducking", 0.0) >= 0.5)
        noteIgnored (standIn, "its ducking");
    if (numberOr (valueOf, "Blur Amount", 0.0) >= 0.5)
        noteIgnored (standIn, "its blur");

    // An untold width raises no note by itself, and neither does one of 99 or more.
    const auto width = toldValue (valueOf, "Stereo Width");
    if (std::abs (numberOr (valueOf, "Detune", 0.0)) >= 0.01 || std::abs (numberOr (valueOf, "Pan", 0.0)) >= 0.5 ||
        (width && *width < 99.0))
        noteIgnored (standIn, "its detune, width and pan");
}

void bitwigEq2FromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    // All bands are cleared, not just the two used here, so bands left by an earlier report do not
    // linger.
    for (auto& band : standIn.eq.bands)
        band = EqBand{};

    // The prefix builds the parameter names, such as "Lo Freq" and "Hi Freq"; the frequency is the
    // fallback for that band.
    const struct
    {
        const char* side;
        double startHz;
    } sides[] = {{"Lo", 80.0}, {"Hi", 3600.0}};

    for (int i = 0; i < 2; ++i)
    {
        const juce::String side (sides[i].side);
        const auto typeText = textOr (textOf, side + " Type", "Bell").toLowerCase();
        const bool fourPole = typeText.contains ("4-pole");

        // Type 3 is the bell, kept for texts that match no branch. High-pass is 0, or 1 with four
        // poles, and low-pass 6, or 7 with four poles; the shelves are 2 and 5.
        int type = 3;
        if (typeText.startsWith ("high-pass"))
            type = fourPole ? 1 : 0;
        else if (typeText.startsWith ("low-pass"))
            type = fourPole ? 7 : 6;
        else if (typeText.startsWith ("low-shelf"))
            type = 2;
        else if (typeText.startsWith ("high-shelf"))
            type = 5;

        const bool on = !textIs (textOf, side + " On", "On", "off");
        // Q is scaled first and limited afterwards, so the limits of 0.1 and 18 apply to the
        // scaled value.
        const auto q = numberOr (valueOf, side + " Q", 0.71) * bitwig::qScale;
        const auto hz = numberOr (valueOf, side + " Freq", sides[i].startHz);
        setEqBand (standIn.eq.bands[i], on, type, limited (hz, 20.0, 20000.0), numberOr (valueOf, side + " Gain", 0.0),
                   limited (q, 0.1, 18.0));
    }

    // Must match the number of bands the loop fills.
    standIn.eqBands = 2;
}

void bitwigCompressorPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    // Input gain is folded into the threshold and given back in the make-up. With 6 dB in, a
    // threshold of -12 becomes -18 and a make-up of 0 becomes 5.8, after the fixed 0.2 dB taken
    // off. The ratio 4 becomes 1 + 0.8 x 3 = 3.4, and a knee of 50 % becomes 9 dB.
    const auto input = numberOr (valueOf, "Input Gain", 0.0);
    // Bitwig's ratio is heard as an RMS one of 1 + 0.8 (r - 1), measured at 2:1.
    setCompressorFields (standIn.compressor, numberOr (valueOf, "Threshold", -12.0) - input,
                         1.0 + 0.8 * (numberOr (valueOf, "Ratio", 2.0) - 1.0), numberOr (valueOf, "Attack", 24.4),
                         numberOr (valueOf, "Release", 125.0), numberOr (valueOf, "Knee", 0.0) / 100.0 * 18.0,
                         numberOr (valueOf, "Make-up Gain", 0.0) + input - 0.2, true,
                         numberOr (valueOf, "Wet / Dry Mix", 100.0) / 100.0);

    // The fallback texts equal the plain modes, so a mode that was not told raises no note.
    if (!textIs (textOf, "Character", "Vanilla", "vanilla") || !textIs (textOf, "VCA Color Mode", "Clear", "clear"))
        noteIgnored (standIn, "its character and colour");
    if (!textIs (textOf, "Gain Reduction Mode", "Standard", "standard"))
        noteIgnored (standIn, "its Beyond and Dual modes");

    const auto relax = toldValue (valueOf, "Relax");
    const auto autoTiming = toldValue (valueOf, "Auto Timing");
    if ((relax && *relax >= 0.5) || (autoTiming && *autoTiming >= 0.5) ||
        std::abs (numberOr (valueOf, "Lower Lift", 0.0)) >= 0.5)
        noteIgnored (standIn, "its relax, auto timing and lower lift");

    for (const auto* band :
         {"Lower Frequencies", "Lower Mid Frequencies", "Higher Mid Frequencies", "High Frequencies"})
        if (std::abs (numberOr (valueOf, juce::String ("Intensity for ") + band, 100.0) - 100.0) >= 0.5)
        {
            noteIgnored (standIn, "its bands' intensities");
            // One note covers the four bands, so the first that differs from 100 % ends the
            // search.
            break;
        }
}

void bitwigDynamicsFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    // Taken off both thresholds and added to the output gain, so the level ahead of the two
    // sections still counts.
    const auto input = numberOr (valueOf, "Input Gain", 0.0);
    const bool rms = textIs (textOf, "Averaging Mode", "Peak", "rms");
    const auto low = numberOr (valueOf, "Low Ratio", 1.0);
    const auto high = numberOr (valueOf, "High Ratio", 1.0);
    const auto attack = numberOr (valueOf, "Attack", 2.24);
    const auto release = numberOr (valueOf, "Release", 191.0);

    // The low section is the gate with a ratio: 1:1 leaves it open, 1:inf shuts it fully.
    auto& gate = standIn.gate;
    // The small margin treats a ratio that is 1 but for rounding as 1:1. Upward ratios below 1
    // also end in the open gate.
    if (low > 1.001)
    {
        const auto threshold = numberOr (valueOf, "Low Threshold", -30.0) - input;
        gate.threshold = threshold <= -200.0 ? -200.0f : float (std::min (threshold, 6.0));
    }
    else
        gate.threshold = -200.0f;
    // The ratio 0 goes with two cases: the open gate, told by its threshold of -200, and "1:inf",
    // which keeps its real threshold. "1:4" gives 4.
    gate.ratio = low > 1.001 && low < infiniteRatio ? float (limited (low, 1.01, 100.0)) : 0.0f;
    gate.floor = -80.0f;
    gate.attack = float (limited (attack, 0.5, 150.0));
    gate.hold = 0.0f;
    gate.release = float (limited (release, 0.5, 3000.0));

    // An upward high ratio such as 0.25 is raised to 1, so this section then leaves the level
    // alone. Attack and release are shared with the gate, since the device has one pair.
    setCompressorFields (standIn.compressor, numberOr (valueOf, "High Threshold", -10.0) - input, std::max (high, 1.0),
                         attack, release, numberOr (valueOf, "High Knee", 6.0),
                         numberOr (valueOf, "Output Gain", 0.0) + input, rms, 1.0);

    if (low < 0.999 || high < 0.999)
        noteIgnored (standIn, "its upward ratios");
    // The low knee matters only while the low section works. Its fallback of 6 is noted too, so an
    // active low section with an untold knee gets the note.
    if (low > 1.001 && std::abs (numberOr (valueOf, "Low Knee", 6.0)) >= 0.05)
        noteIgnored (standIn, "its low knee");
}

void bitwigTremoloFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();

    const auto waveform = textOr (textOf, "LFO Waveform", "Sine").toLowerCase();
    auto& tremolo = standIn.tremolo;
    // A fresh block: 4 Hz unsynced at 120 BPM, depth 0.5, a sine without stereo phase, the
    // tremolo mode and every further field clear.
    tremolo = TremoloBlock{};

    // The lower limit is the float 0.01 widened to double, so converting the result back gives
    // exactly that float.
    tremolo.rate = float (limited (numberOr (valueOf, "Rate", 3.16), double (0.01f), 40.0));
    tremolo.depth = float (limited (numberOr (valueOf, "Depth", 51.5) / 100.0, 0.0, 1.0));
    // Bitwig's gain swings round unity, 1 - Depth to 1 + Depth.
    tremoloSwingsRoundUnity (tremolo) = true;

    // Unknown waveforms fall to 0, the sine, and the note below says so.
    tremolo.shape = waveform == "triangle" ? 1 : waveform == "square" ? 2 : 0;
    if (waveform != "sine" && waveform != "triangle" && waveform != "square")
        noteIgnored (standIn, "its " + waveform + " waveform (played as a sine)");
    if (textIs (textOf, "Note Retrigger", "Off", "on"))
        noteIgnored (standIn, "its note retrigger");
}

} // namespace quorlin::tolven
