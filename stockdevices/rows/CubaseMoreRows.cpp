#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/CubaseSteps.h"

#include <algorithm>
#include <cmath>

// Cubase's MonoDelay, StudioDelay, REVelation, VoxComp and Maximizer, played by the own delay,
// reverb, compressor and track limiter from the numbers a Cubase project stored, and the helpers
// of its vocal rows.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // The band type numbers that setEqBand takes, for the equaliser helpers below.
    constexpr int lowShelf = 2, bell = 3, highShelf = 5;

    // Both lines of the own delay as one line heard on both sides.
    void twoLinesAsOne (DelayBlock& d)
    {
        // Copies the first line's feedback and cuts, so those have to be set before the call. The
        // lines are panned hard to opposite sides, and the mix of 1 leaves the balance of dry and
        // wet to the line settings that the caller writes.
        delayTwoLines (d) = true;
        delaySecondLineFeedback (d) = d.feedback;
        delaySecondLineLowCut (d) = d.lowcut;
        delaySecondLineHighCut (d) = d.highcut;
        delayFirstLinePan (d) = -1.0f;
        delaySecondLinePan (d) = 1.0f;
        d.mix = 1.0f;
    }

    void cubaseMonoDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const auto synced = cubaseSyncedWholeNoteMs (valueOf, "temposync", "syncnote");
        delayLineModel (d) = 0;
        d.pingpong = false;
        d.left = d.right = float (limited (synced.value_or (numberOr (valueOf, "delay", 250.0)), 1.0, 4000.0));
        if (synced)
        {
            s.noteDawText ("left", "1/1");
            s.noteDawText ("right", "1/1");
        }
        d.feedback = float (limited (numberOr (valueOf, "feedback", 50.0) / 100.0, 0.0, 0.99));
        // The fallbacks of 50 Hz and 15000 Hz count only for a filter that is on but has no stored
        // corner; off gives 0.
        d.lowcut = switchOr (valueOf, "filterLOn", false)
                       ? float (toldLimitedOr (valueOf, "filterL", 10.0, 20000.0, 50.0))
                       : 0.0f;
        d.highcut = switchOr (valueOf, "filterHOn", false)
                        ? float (toldLimitedOr (valueOf, "filterH", 20.0, 20000.0, 15000.0))
                        : 0.0f;
        twoLinesAsOne (d);
        const float m = float (toldLimitedOr (valueOf, "mix", 0.0, 100.0, 50.0));
        // The echo is full from 50 % up: a Mix of 30 gives 0.6. The plain fraction 0.3 goes into
        // the line mix below.
        delayLeftWetGain (d) = delayRightWetGain (d) = std::min (2.0f * m / 100.0f, 1.0f);
        d.lineMixMode = 1;
        d.linemix = d.linemix2 = float (limited (numberOr (valueOf, "mix", 50.0) / 100.0, 0.0, 1.0));
        delayOverallLevel (d) = 1.0f;
        if (switchOr (valueOf, "temposync", false) && !synced)
            noteIgnored (s, "its tempo sync");
    }

    void cubaseStudioDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        delayLineModel (d) = 0;
        d.pingpong = false;
        d.left = float (limited (numberOr (valueOf, "delaytime0", 1000.0), 1.0, 4000.0));
        // The right side lags by up to 2.22 ms, 1.11 ms at 50 %. It is worked out from the limited
        // left time, so at 4000 ms the lag is lost to the upper limit.
        d.right = float (limited (
            double (d.left) + 2.22 * limited (numberOr (valueOf, "spatial", 50.0), 0.0, 100.0) / 100.0, 1.0, 4000.0));
        const double g = limited (numberOr (valueOf, "feedback", 50.0) / 100.0, 0.0, 1.0);
        // Raises the feedback by 1.12 under a ceiling: 0.5 gives 0.56, and from about 0.85 the
        // result stays at 0.95. Once the stored value itself passes 0.95 the result follows it, up
        // to 0.99.
        d.feedback = float (std::min (1.12 * g, std::min (std::max (g, 0.95), 0.99)));
        d.lowcut = told (valueOf, "lowcut") ? lowCutFrequency (numberOr (valueOf, "lowcut", 100.0)) : 100.0f;
        d.highcut = told (valueOf, "highcut") ? highCutFrequency (numberOr (valueOf, "highcut", 10000.0)) : 10000.0f;
        twoLinesAsOne (d);
        // The factor of 1.1 makes 50 % a gain of 0.55 and reaches full at about 91 %.
        delayLeftWetGain (d) = delayRightWetGain (d) =
            float (limited (numberOr (valueOf, "mix", 50.0) * 1.1 / 100.0, 0.0, 1.0));
        // Mix and Feedback are handed on as the stored fractions, since the fields hold fitted
        // numbers: a feedback of 50 % sits there as 0.56.
        s.noteDawValue ("linemix", double (float (limited (numberOr (valueOf, "mix", 50.0), 0.0, 100.0))) / 100.0, {});
        s.noteDawValue ("feedback", double (float (limited (numberOr (valueOf, "feedback", 50.0), 0.0, 100.0))) / 100.0,
                        {});
        // Decibels to a factor: 0 gives 1.0 and the upper limit of 12 gives 3.98.
        delayOverallLevel (d) =
            float (std::pow (10.0, double (float (limited (numberOr (valueOf, "outgain", 0.0), -60.0, 12.0))) / 20.0));
        // The first of the five that is away from 0 adds the note and ends the loop, as one text
        // covers them all.
        for (const auto* macro : {"macroparam1", "macroparam2", "macroparam3", "macroparam4", "macroparam5"})
            if (std::abs (numberOr (valueOf, macro, 0.0)) > 0.001)
            {
                noteIgnored (s, "its Age, Modulation, Distortion, Reverb and Pitch");
                break;
            }
    }

    void cubaseRevelationFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        const double b = toldLimitedOr (valueOf, "reverbmaintime", 0.0, 100.0, 50.0);
        const double d = toldLimitedOr (valueOf, "roomsize", 0.0, 100.0, 100.0);
        reverbFirstTail (r) = 0;
        // With nothing stored, 50 % and 100 % give 9.7 ^ 0.5 x 0.927 x 1.544 / 1.09 = 4.09 s. The
        // size thus lengthens the tail here, and the room field can stay at 1.
        r.decay = float (
            limited (std::pow (9.7, b / 100.0) * 0.927 * std::pow (1.544, d / 100.0) / 1.09, double (0.1f), 60.0));
        r.room = 1.0f;
        // The two delays are added first and limited as a sum.
        r.predelay =
            float (limited (numberOr (valueOf, "reverbdelay", 0.0) + numberOr (valueOf, "predelay", 0.0), 0.0, 1000.0));
        r.damping = float (toldLimitedOr (valueOf, "highcut", 20.0, 20000.0, 4800.0));
        r.lowcut = 20.0f;
        reverbSecondTail (r) = 0.0f;
        r.mix = float (limited (numberOr (valueOf, "mix", 100.0) / 100.0, 0.0, 1.0));
        const double o = double (float (limited (numberOr (valueOf, "outgain", 0.0), -60.0, 12.0)));
        // The level falls as the time grows: 8 dB over the output gain at 0 %, 5 dB at 50 % and 2
        // dB at 100 %.
        reverbOverallLevel (r) = float (std::pow (10.0, (o + 8.0 - 6.0 * b / 100.0) / 20.0));
        noteIgnored (s, "its early reflections and its tail's shape (low and high time, density, width)");
        if (switchOr (valueOf, "chorusingenable", false))
            noteIgnored (s, "its modulation");
    }

    // VoxComp's own make-up in dB at its threshold, straight between the fitted points.
    double voxCompMakeup (double a)
    {
        // Pairs of threshold and make-up in rising order of threshold, which the search below
        // relies on.
        static constexpr double points[][2] = {{-35.0, 25.2}, {-25.0, 18.0}, {-15.0, 10.8}, {-6.667, 3.37}};
        // Below the table the line goes on at 0.72 dB a dB: -40 gives 25.2 + 3.6 = 28.8 dB.
        if (a < -35.0)
            return 25.2 + 0.72 * (-35.0 - a);
        // Above the table the make-up falls by 0.89 dB a dB and would cross zero near -2.9 dB;
        // from there on it is held at 0.
        if (a > -6.667)
            return std::max (3.37 - 0.89 * (a + 6.667), 0.0);
        // The first point at or above the threshold ends the right segment. For -10 that is the
        // third one: 10.8 - 7.43 x 5 / 8.333 = 6.34 dB.
        for (int i = 0; i < 3; ++i)
            if (a <= points[i + 1][0])
                return points[i][1] +
                       (points[i + 1][1] - points[i][1]) * (a - points[i][0]) / (points[i + 1][0] - points[i][0]);
        // A threshold inside the table has returned from the loop already; this gives the function
        // a value on the remaining path.
        return 3.37;
    }

    void cubaseVoxCompFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const double a = numberOr (valueOf, "threshold", -15.0);
        // The ratio grows as the threshold drops: 5.62 at -15 dB and 9.52 at -25 dB. The limits
        // take hold near -46.5 dB, where it stops at 29.5, and near 17.8 dB, where it would fall
        // under 1.
        const double ratio = limited (5.62 * std::exp (-0.0527 * (a + 15.0)), 1.0, 29.5);
        // The make-up is looked up at the stored threshold, not at the one shifted by 2.85 dB: -15
        // gives a threshold of -17.85 and 10.8 dB plus the output.
        setCompressorFields (s.compressor, a - 2.85, ratio, 0.2, 100.0, 11.4,
                             voxCompMakeup (a) + numberOr (valueOf, "output", 0.0), false,
                             numberOr (valueOf, "mix", 100.0) / 100.0);
        compressorLevelSmoothing (s.compressor) = true;
    }

    void cubaseMaximizerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& l = s.limiter;
        // A fifth of a dB for each percent: 25 gives 5 dB and 100 gives 20 dB, so the outer limit
        // of 48 is not reached.
        l.gain = float (limited (0.2 * limited (numberOr (valueOf, "optimise", 25.0), 0.0, 100.0), 0.0, 48.0));
        l.ceiling = float (toldLimitedOr (valueOf, "output", -60.0, 0.0, 0.0));
        // The stored release counts only with the mode switch on; otherwise it is a fixed 20 ms.
        l.release =
            switchOr (valueOf, "mode", false) ? float (toldLimitedOr (valueOf, "release", 1.0, 5000.0, 100.0)) : 20.0f;
        l.auto_ = false;
        if (switchOr (valueOf, "softclipper", false))
            noteIgnored (s, "its soft clip");
        if (numberOr (valueOf, "mix", 100.0) < 99.5)
            noteIgnored (s, "its mix");
    }

    // Holds what the rows of this table have in common. The known names are taken by value and
    // moved on, so callers can pass a plain list.
    void cubaseMoreRow (std::vector<DawDeviceMapping>& rows, const char* name, OwnEffectKind part, const char* text,
                        const juce::StringArray& params, juce::StringArray known, stockrows::ApplyStep step)
    {
        addFileDeviceRow (rows, "Cubase", "CubaseDevice", {name}, part, false,
                          juce::String ("checked: its records as a project Cubase 16.0.5 saved them against what its "
                                        "window showed (16 Nov, Windows); inferred: ") +
                              text,
                          params, std::move (known), nullptr, step);
    }

    // A dial from 0 to 10. One that wasn't stored reads 0, which leaves its band without gain and
    // so switched off.
    double knob (const DawValueOf& valueOf, const juce::String& name)
    {
        return limited (numberOr (valueOf, name, 0.0), 0.0, 10.0);
    }
} // namespace

// The index halves the length at each step: 0 is 4 beats, 1 is 2, 2 is 1 and 3 is half a beat. Any
// other index gives nothing. The comparison stays in double, so a huge stored number is never cast
// to an integer.
std::optional<double> cubaseSyncBeats (double index)
{
    const double n = roundHalfEven (index);
    if (n == 0.0 || n == 1.0 || n == 2.0 || n == 3.0)
        return 4.0 / std::pow (2.0, n);
    return std::nullopt;
}

// Gives a rate in cycles a second. The flag is cleared first, so on return it tells about this
// call alone; the suffix is added to all three parameter names and picks one of several like-named
// sets.
double cubaseSyncedRate (const DawValueOf& valueOf, const juce::String& suffix, double fallback, bool& cannotFollow)
{
    cannotFollow = false;
    if (switchOr (valueOf, "temposync" + suffix, false))
    {
        double tempo = numberOr (valueOf, "Project Tempo", 120.0);
        if (tempo < 5.0)
            tempo = 120.0;
        // Beats a second over beats a cycle: at a tempo of 120 index 1 gives 2 / 2 = 1 Hz.
        if (const auto beats = cubaseSyncBeats (numberOr (valueOf, "syncnote" + suffix, 0.0)))
            return tempo / 60.0 / *beats;
        // The free rate below is still returned, and the caller learns that it isn't the synced
        // one.
        cannotFollow = true;
    }
    return numberOr (valueOf, "rate" + suffix, fallback);
}

// A gain within 0.01 dB of zero switches the band off but still writes its type, frequency and Q.
void setEqBandIfAudible (EqBand& band, int type, double frequency, double gain, double q)
{
    setEqBand (band, std::abs (gain) >= 0.01, type, frequency, gain, q);
}

// Writes four bands from index first on, so the array must reach at least first + 3. The prefix p
// goes before each parameter name.
void eqP1aBands (EqBand* bands, int first, const DawValueOf& valueOf, const juce::String& p)
{
    const double f = numberOr (valueOf, p + "freqboostlow", 100.0);
    const double w = toldLimitedOr (valueOf, p + "bandwidth", 0.0, 10.0, 1.0);
    // Bandwidth runs against Q: 0 gives a Q of 2, the fallback 1 gives 1.74 and 10 gives 0.5.
    const double e = std::pow (0.25, w / 10.0);
    // Boost and cut of the lows are bands of their own at the same frequency, so both can play at
    // once instead of being netted into one gain. A dial at 10 means 15 dB.
    setEqBandIfAudible (bands[first], lowShelf, f, 1.5 * knob (valueOf, p + "lowboost"), 0.71);
    setEqBandIfAudible (bands[first + 1], lowShelf, f, -1.5 * knob (valueOf, p + "lowatten"), 0.71);
    setEqBandIfAudible (bands[first + 2], bell, numberOr (valueOf, p + "freqboosthigh", 5000.0),
                        1.5 * knob (valueOf, p + "highboost"), 2.0 * e);
    setEqBandIfAudible (bands[first + 3], highShelf, numberOr (valueOf, p + "freqattenhigh", 8000.0),
                        -1.5 * knob (valueOf, p + "highatten"), 0.71);
}

// Uses three bands from index first on, with 1 dB a step of the dial. The middle one can only cut
// and the outer two only boost.
void eqM5Bands (EqBand* bands, int first, const DawValueOf& valueOf, const juce::String& p)
{
    setEqBandIfAudible (bands[first], bell, numberOr (valueOf, p + "freqlow", 500.0), knob (valueOf, p + "boostlow"),
                        1.0);
    setEqBandIfAudible (bands[first + 1], bell, numberOr (valueOf, p + "freqmid", 2000.0),
                        -knob (valueOf, p + "attenmid"), 1.0);
    setEqBandIfAudible (bands[first + 2], bell, numberOr (valueOf, p + "freqhigh", 3000.0),
                        knob (valueOf, p + "boosthigh"), 1.0);
}

// Appends the rows in the order written here. Each name a step reads stands in the first list of
// its row, and the two have to be kept together when a step changes.
void addCubaseMore (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    // "Project Tempo" is listed because the sync helper reads it to turn the note into a time.
    cubaseMoreRow (rows, "MonoDelay", K::delay,
                   "Mix as StereoDelay's measured Mix (dry full to 50 %), the filters on what goes into the line, the "
                   "first echo too (17 Nov, as StereoDelay's)",
                   {"delay", "temposync", "syncnote", "feedback", "mix", "filterL", "filterLOn", "filterH", "filterHOn",
                    "bypass", "Project Tempo"},
                   {}, cubaseMonoDelayFromDaw);
    // No tempo is needed here, as the stored time is played directly; the step doesn't read the
    // sync switch or its note.
    cubaseMoreRow (
        rows, "StudioDelay", K::delay,
        "delaytime0 as the time played, synced or not (the time at the save's tempo); fitted to Cubase's "
        "render at its defaults (18 Nov): the dry whole, each side's echo at 1.1 x Mix through the filter "
        "bank's cuts (every echo, the first too), Feedback 1.12 times, the right side later by Spatial (1.11 "
        "ms at 50 %)",
        {"delaytime0", "temposync", "syncnote", "feedback", "mix", "lowcut", "highcut", "spatial", "outgain",
         "macroparam1", "macroparam2", "macroparam3", "macroparam4", "macroparam5", "bypass"},
        {"macropos2", "macropos3", "macropos4", "macropos5", "macrotype2", "macrotype3", "macrotype4", "macrotype5",
         "filterbankpos", "pattern", "pitcheditmode"},
        cubaseStudioDelayFromDaw);
    // Many of these names, such as those of the early reflections, aren't read by the step; its
    // unconditional note speaks for them.
    cubaseMoreRow (rows, "REVelation", K::reverb,
                   "Main Time as a decay of 0.2 s at 0 % to 20 s at 100 % (2 s at 50 %), Room Size as HALVERIN's size, "
                   "the tail's high cut as damping",
                   {"predelay",       "reverbdelay",     "mix",
                    "reverbmaintime", "roomsize",        "highcut",
                    "ermix",          "erselect",        "ersize",
                    "erlowcut",       "erhighcut",       "reverblowtime",
                    "reverbhightime", "reverblowfreq",   "reverbhighfreq",
                    "shape",          "densitiy",        "width",
                    "outgain",        "chorusingenable", "chorusingdepth",
                    "chorusingrate",  "bypass"},
                   {}, cubaseRevelationFromDaw);
    cubaseMoreRow (rows, "VoxComp", K::compressor,
                   "17 Nov, fitted to Cubase's renders (Threshold -6.7, -15, -25, -35 dB): its threshold 2.85 dB under "
                   "Threshold, over an 11.4 dB knee 5.62 x e ^ (-0.0527 x (Threshold + 15)) : 1, its own make-up (0.72 "
                   "dB a dB of Threshold from -15 down) and Output; attack 0.2 ms, release 100 ms (VoxComp shows none; "
                   "fitted on the pink)",
                   {"threshold", "output", "mix", "live", "bypass"}, {"resetMaxGainRed"}, cubaseVoxCompFromDaw);
    cubaseMoreRow (rows, "Maximizer", K::limiter,
                   "Optimize as up to 20 dB of gain into Output's ceiling (5 dB at 25 %), Classic's release as 20 ms "
                   "(fitted, 18 Nov)",
                   {"optimise", "output", "mix", "mode", "release", "recover", "softclipper", "bypass"},
                   {"resetMaxGainRed"}, cubaseMaximizerFromDaw);
}

} // namespace quorlin::tolven
