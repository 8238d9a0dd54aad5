/*
 * Reads single values out of a Live device's XML and turns values already read into settings for
 * the own compressor sidechain band, EQ and multiband. The choice and flag readers go through
 * liveSetValue, so they share its path walk, its fallback and its notes. Those notes travel
 * through a thread-local pointer instead of an argument, so a LiveSetNotesScope must be alive on
 * the reading thread for them to be kept. The put functions touch no XML: they first reset the
 * fields they own, then limit the incoming values to the ranges used here.
 */
#include "stockdevices/live/LiveSetValues.h"

#include "app/base/JsonParser.h"
#include "app/base/XmlParser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlin::tolven
{
namespace
{
    // The notes of the translation running on this thread, or null outside one. It is borrowed,
    // not owned, so the notes must outlive the scope that set them.
    thread_local LiveSetReadNotes* threadNotes = nullptr;

    void note (juce::StringArray LiveSetReadNotes::*list, const juce::String& text)
    {
        if (threadNotes != nullptr)
            (threadNotes->*list).addIfNotAlreadyThere (text);
    }

    double finiteOr (double value, double fallback)
    {
        return std::isfinite (value) ? value : fallback;
    }
} // namespace

// Keeps the pointer it replaces, so nested scopes restore in reverse order and an inner one given
// null silences only its own reads.
LiveSetNotesScope::LiveSetNotesScope (LiveSetReadNotes* notes) : previous (threadNotes)
{
    threadNotes = notes;
}

LiveSetNotesScope::~LiveSetNotesScope()
{
    threadNotes = previous;
}

double liveSetValue (const juce::XmlElement& device, const juce::String& path, double fallback)
{
    note (&LiveSetReadNotes::read, path);

    const juce::XmlElement* element = &device;
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
    {
        // Steps one tag deeper per path part. A missing tag ends the walk, and the note holds the
        // whole path, not the part that failed.
        element = firstChildWithTag (*element, part);
        if (element == nullptr)
        {
            note (&LiveSetReadNotes::missing, path);
            return fallback;
        }
    }
    const auto* manual = firstChildWithTag (*element, "Manual");
    if (manual == nullptr)
    {
        note (&LiveSetReadNotes::missing, path);
        return fallback;
    }

    const auto text = manual->getStringAttribute ("Value");
    if (text == "true")
        return 1.0;
    if (text == "false")
        return 0.0;

    const auto trimmed = text.trim();
    // Only the characters are checked here. A text such as "12 dB" is noted but still goes on to
    // leadingNumber, so a note alone does not mean that the fallback was used.
    const bool plain = trimmed.isNotEmpty() && trimmed.containsOnly ("+-0123456789.eE");
    if (!plain)
        note (&LiveSetReadNotes::unreadable, path + " = " + trimmed.substring (0, 24));

    // Checked: an exponent past int's range once wrapped round ("1e4294967297" read as 10).
    const auto word = trimmed.trimCharactersAtStart ("+-");
    // The words are turned into NaN here so that the finite test below catches them whatever
    // leadingNumber makes of them. The sign was trimmed first, so "-inf" is caught too.
    const double value = word.startsWithIgnoreCase ("inf") || word.startsWithIgnoreCase ("nan")
                             ? std::numeric_limits<double>::quiet_NaN()
                             : leadingNumber (text);
    // Live writes its values as floats: one past a float's range ("1e308") would become inf in
    // the settings with no note, so it counts with "1e999", "nan" and "inf".
    if (!std::isfinite (value) || std::abs (value) > double (std::numeric_limits<float>::max()))
    {
        // No number at all: a damaged Set, not a setting.
        note (&LiveSetReadNotes::unreadable, path + " = " + trimmed.substring (0, 24));
        return fallback;
    }
    return value;
}

int liveSetChoice (const juce::XmlElement& device, const juce::String& path, int count, double fallback)
{
    // Cuts towards zero, so 2.9 gives entry 2. The range is tested before the cast because
    // converting a NaN or a double beyond int's range is undefined in C++. Such a value becomes
    // -1, is noted, and ends as entry 0, whereas 7 in a menu of 5 ends as entry 4.
    const double value = std::trunc (liveSetValue (device, path, fallback));
    const bool fits =
        value >= double (std::numeric_limits<int>::min()) && value <= double (std::numeric_limits<int>::max());
    const int index = fits ? int (value) : -1;
    if (index < 0 || index >= count)
        note (&LiveSetReadNotes::unreadable,
              path + " = " + juce::String (index) + " (of " + juce::String (count) + ")");
    // The inner max keeps the upper bound at 0 when count is 0, since std::clamp needs lo <= hi.
    return std::clamp (index, 0, std::max (count - 1, 0));
}

bool liveSetFlag (const juce::XmlElement& device, const juce::String& path, bool fallback)
{
    return liveSetValue (device, path, fallback ? 1.0 : 0.0) > 0.5;
}

double limitedTo (double value, double lo, double hi)
{
    // Both comparisons are false for a NaN, which therefore passes through. Callers that can meet
    // one replace it first, with finiteOr or an isfinite test.
    return value < lo ? lo : (value > hi ? hi : value);
}

double liveSetDb (double level)
{
    // The floor keeps the logarithm finite: a level of 0 or below gives -120 dB.
    return 20.0 * std::log10 (std::max (level, 0.000001));
}

void putLiveEqBand (CompressorBlock& compressor, bool on, int mode, double hz, double q, double gainDb)
{
    // Resetting before the checks means that each early return leaves the band at 0 Hz, with
    // nothing left from an earlier call.
    compressor.sidechainHz = 0.0f;
    compressor.sidechainGain = 0.0f;
    compressor.sidechainQ = 0.71f;
    compressor.sidechainType = 0;

    if (!on || mode < 0 || mode > 5 || !std::isfinite (hz) || hz <= 0.0)
        return;

    // Indexed by mode, so the 0..5 check above must match its length. Mode 5 gives type 0, the
    // same number as the reset state; only a frequency above 0 tells the two apart.
    constexpr int typeOfMode[] = {2, 3, 5, 6, 16, 0};
    const int type = typeOfMode[mode];
    const double gain = std::isfinite (gainDb) ? limitedTo (gainDb, -15.0, 15.0) : 0.0;
    const bool gainBand = type == 2 || type == 3 || type == 5;
    if (gainBand && std::abs (gain) < 0.01)
        return; // a flat shelf or bell changes nothing
    if (type == 0 && hz <= 80.01)
        return; // the detector's own high-pass already cuts that low

    compressor.sidechainType = type;
    compressor.sidechainHz = float (limitedTo (hz, 20.0, 20000.0));
    compressor.sidechainQ = float (std::isfinite (q) ? limitedTo (q, 0.1, 18.0) : 0.71);
    // Type 16 has its gain derived from the limited Q: a Q of 2 gives about +6 dB, 0.71 about -3
    // dB. The remaining types carry no gain, so a given one is dropped.
    compressor.sidechainGain = gainBand     ? float (gain)
                               : type == 16 ? float (20.0 * std::log10 (double (compressor.sidechainQ)))
                                            : 0.0f;
}

void putChannelEqBands (EqBlock& eq, const ChannelEqValues& values)
{
    // All eight bands go back to their defaults first. Only bands 1 to 5 are set below, so 6 to 8
    // stay at the defaults.
    const EqBlock defaults;
    for (int i = 0; i < 8; ++i)
        eq.bands[i] = defaults.bands[i];
    eq.eq3 = defaults.eq3;

    auto band = [&] (int n, bool on, int type, double hz, double gain, double q)
    {
        auto& b = eq.bands[n - 1];
        b.on = on;
        b.type = type;
        b.hz = float (hz);
        b.gain = float (gain);
        b.q = float (q);
    };
    const double high = limitedTo (values.highShelfDb, -15.0, 15.0);
    // How far the high shelf is cut, from 0 (flat or boosted) to 1 (-15 dB). It moves band 5 down
    // from 20 kHz: -7.5 dB gives t = 0.5 and about 12.6 kHz, -15 dB gives 8 kHz. Band 5 stays off
    // unless the cut passes 0.05 dB.
    const double t = limitedTo (-high / 15.0, 0.0, 1.0);

    band (1, values.highpassOn, 8, 80.0, 0.0, 0.71);
    band (2, true, 2, 180.0, limitedTo (values.lowShelfDb, -15.0, 15.0), 0.65);
    band (3, true, 3, limitedTo (values.midHz, 120.0, 7500.0), limitedTo (values.midDb, -12.0, 12.0), 0.71);
    band (4, true, 5, 3000.0, high, 0.71);
    band (5, high < -0.05, 6, 20000.0 * std::pow (0.4, t), 0.0, 0.71);
    eq.eqMix = 1.0f; // the scale of the bands' gains
}

void putMultibandSettings (MultibandBlock& multiband, juce::StringArray& notes, const MultibandValues& values)
{
    multiband = MultibandBlock();

    const double lowGiven = finiteOr (values.lowMidCrossover, 120.0);
    const double highGiven = finiteOr (values.midHighCrossover, 2500.0);
    const double low = limitedTo (lowGiven, 30.0, 8000.0);
    // Keeps the upper crossover at least an octave above the lower: 200 and 300 Hz become 200 and
    // 400. Since low stops at 8000, the doubled value cannot pass 16000.
    const double high = highGiven < 2.0 * low ? 2.0 * low : std::min (highGiven, 16000.0);
    multiband.lowfreq = float (low);
    multiband.highfreq = float (high);
    // The half hertz of tolerance keeps rounding to float from being reported as a move.
    if (std::abs (double (multiband.lowfreq) - lowGiven) > 0.5 ||
        std::abs (double (multiband.highfreq) - highGiven) > 0.5)
        notes.add ("crossovers beyond 30 Hz to 16 kHz or under an octave apart (moved)");

    const double amount = limitedTo (finiteOr (values.amount, 1.0), 0.0, 1.0);
    const double timeScale = limitedTo (finiteOr (values.timeScaling, 1.0), 0.1, 10.0);
    const MultibandValues::Band* given[] = {&values.low, &values.mid, &values.high};
    MultibandBand* bands[] = {&multiband.low, &multiband.mid, &multiband.high};

    bool expansion = false, below = false;
    int loudest = -1;
    double largestRatio = 1.0;
    for (int i = 0; i < 3; ++i)
    {
        const auto& v = *given[i];
        auto& b = *bands[i];
        if (!v.active)
        {
            // An inactive band skips the rest, so it adds no expansion or below-threshold note and
            // cannot lend its times to the common attack and release.
            b = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
            continue;
        }
        const double input = finiteOr (v.inputGain, 0.0);
        const double ratioAmount = limitedTo (finiteOr (v.aboveRatio, 0.0), -1.0, 1.0);
        // Only negative ratio amounts compress, scaled by the overall amount. -0.5 at full amount
        // gives u = 0.5 and a ratio of 2; at half amount u = 0.75 and the ratio is 1.33. Positive
        // amounts give 1. The test against 1/30 comes before the division, because u reaches 0 at
        // -1.
        const double u = 1.0 + std::min (ratioAmount, 0.0) * amount;
        const double ratio = u <= 1.0 / 30.0 ? 30.0 : limitedTo (1.0 / u, 1.0, 30.0);
        b.ratio = float (ratio);
        // The input gain is folded into threshold and output gain. With +6 dB in, a threshold of
        // -20 becomes -26 and the band's gain rises by 6, which gives the same level above and
        // below the threshold unless a limit cuts in.
        b.threshold = float (limitedTo (finiteOr (v.aboveThreshold, -20.0) - input, -60.0, 0.0));
        b.gain = float (limitedTo (finiteOr (v.outputGain, 0.0) + input, -24.0, 24.0));
        b.attack = float (limitedTo (finiteOr (v.attack, 5.0) * timeScale, 0.01, 1000.0));
        b.release = float (limitedTo (finiteOr (v.release, 100.0) * timeScale, 1.0, 250.0));
        if (v.aboveRatio > 0.001)
            expansion = true;
        if (std::abs (v.belowRatio) > 0.001)
            below = true;
        // Finds the band that compresses hardest. The small margin lets the lower band win a tie,
        // and a ratio of 1 never counts.
        if (ratio > largestRatio + 0.0001)
        {
            largestRatio = ratio;
            loudest = i;
        }
    }

    // The shared attack and release come from the hardest compressing band, or from the mid band
    // when none compresses.
    const auto& common = *given[loudest < 0 ? 1 : loudest];
    multiband.attack = float (limitedTo (finiteOr (common.attack, 5.0) * timeScale, 0.01, 1000.0));
    multiband.release = float (limitedTo (finiteOr (common.release, 100.0) * timeScale, 1.0, 250.0));

    multiband.smoothLevel = true; // voiced: the level detector eases like the device's
    multiband.voicingAmount = 0.85f;
    multiband.hardKnee = !values.softKnee;
    multiband.output = float (limitedTo (finiteOr (values.output, 0.0), -24.0, 24.0));

    if (expansion)
        notes.add ("expansion above the threshold (played as 1 : 1)");
    if (below)
        notes.add ("below the threshold: upward compression and expansion");
    if (!values.peak)
        notes.add ("RMS (played as peak)");
    notes.add ("the sidechain");
}

const std::vector<SyncDivision>& syncDivisionLengths()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    // Lengths such as 1/3 and 1/12 are not exact in binary, so compare them with a tolerance.
    static const std::vector<SyncDivision> rows{
        {"8", 8.0},         {"6", 6.0},         {"4", 4.0},       {"3", 3.0},         {"2", 2.0},
        {"1.5", 1.5},       {"1", 1.0},         {"3/4", 0.75},    {"1/2", 0.5},       {"3/8", 0.375},
        {"1/3", 1.0 / 3.0}, {"5/16", 0.3125},   {"1/4", 0.25},    {"3/16", 0.1875},   {"1/6", 1.0 / 6.0},
        {"1/8", 0.125},     {"1/12", 1.0 / 12}, {"1/16", 0.0625}, {"1/24", 1.0 / 24}, {"1/32", 0.03125},
        {"1/48", 1.0 / 48}, {"1/64", 0.015625},
    };
    return rows;
}

} // namespace quorlin::tolven
