#include "stockdevices/rows/ProToolsRows.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "readers/stockstates/ProToolsStockPages.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"

#include <cmath>

// Pro Tools' own stock plug-ins, played by the own effects from the values a saved session or
// Pro Tools' scripting reports for the insert. None was measured against the plug-in.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // The band type numbers handed to setEqBand. Cut bands whose slope depends on a setting get
    // their type from cutBandType instead.
    constexpr int lowCut12 = 0, lowShelf = 2, bell = 3, notch = 4, highShelf = 5, highCut12 = 6;

    void allBandsOff (EqBlock& eq)
    {
        // Clears the switch and leaves frequency, gain and Q as they were, so a step has to switch
        // on again the bands it uses.
        for (auto& band : eq.bands)
            band.on = false;
    }

    // -200 at or below -200 dB, else at most the ceiling.
    float levelDownTo200 (double level, double ceiling)
    {
        // Gives a range that stops at -200 below and at the ceiling above: with a ceiling of 6,
        // -250 becomes -200, -24 stays and 12 becomes 6.
        return level <= -200.0 ? -200.0f : float (std::min (level, ceiling));
    }

    // A stored whole-number setting, rounded half to even in double and limited there, so a
    // huge or NaN value never reaches a cast.
    int roundedIn (double value, int lo, int hi)
    {
        return int (limited (roundHalfEven (value), double (lo), double (hi)));
    }

    void proToolsEq3OneBandFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Indexed by the stored Type, so the order here is the plug-in's and not the order of the
        // numbers above. The fallback 2 picks the bell.
        static constexpr int types[] = {lowCut12, lowShelf, bell, notch, highShelf, highCut12};
        allBandsOff (s.eq);
        // The limits 0 and 5 are the first and last index of types. Adding or removing an entry
        // means changing them too.
        const int t = roundedIn (numberOr (valueOf, "Type", 2.0), 0, 5);
        setEqBand (s.eq.bands[0], true, types[t], limited (numberOr (valueOf, "Frequency", 1000.0), 20.0, 20000.0),
                   limited (numberOr (valueOf, "Gain", 0.0), -24.0, 24.0),
                   limited (numberOr (valueOf, "Q", 1.0), 0.1, 18.0));
    }

    // A cut band's slope from a stored dB value, rounded; held to the int range first.
    int slopeOf (double value)
    {
        return int (limited (roundHalfEven (value), 0.0, 1000.0));
    }

    void proToolsEq3SevenBandFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Band 0 takes the high-pass, bands 1 to 5 the five sections from low to high, and band 7
        // the low-pass. Band 6 is left over and switched off below.
        auto& bands = s.eq.bands;
        // The two cut filters count as out when not told, unlike the five sections below, which
        // count as in. Their gain is passed as 0.
        setEqBand (bands[0], numberOr (valueOf, "HPF In", 0.0) >= 0.5,
                   cutBandType (true, slopeOf (numberOr (valueOf, "HPF Slope", 6.0))),
                   limited (numberOr (valueOf, "HPF Frequency", 20.0), 20.0, 20000.0), 0.0, 0.71);
        setEqBand (bands[7], numberOr (valueOf, "LPF In", 0.0) >= 0.5,
                   cutBandType (false, slopeOf (numberOr (valueOf, "LPF Slope", 6.0))),
                   limited (numberOr (valueOf, "LPF Frequency", 20000.0), 20.0, 20000.0), 0.0, 0.71);

        static constexpr const char* sections[] = {"LF", "LMF", "MF", "HMF", "HF"};
        // Runs in step with sections: entry i is the frequency for the section of the same index.
        static constexpr double defaultHz[] = {100.0, 200.0, 1000.0, 2000.0, 6000.0};
        for (int i = 0; i < 5; ++i)
        {
            // The section name and a space make the front of the parameter name, so LMF and Gain
            // are looked up as "LMF Gain".
            const juce::String p = juce::String (sections[i]) + " ";
            const bool shelving = i == 0 || i == 4;
            // LF and HF are shelves unless their Type is 0.5 or more. The three middle sections
            // are bells without their Type being looked at.
            const bool isBell = !shelving || numberOr (valueOf, p + "Type", 0.0) >= 0.5;
            setEqBand (bands[i + 1], numberOr (valueOf, p + "In", 1.0) >= 0.5,
                       isBell ? bell : (i == 0 ? lowShelf : highShelf),
                       limited (numberOr (valueOf, p + "Frequency", defaultHz[i]), 20.0, 20000.0),
                       limited (numberOr (valueOf, p + "Gain", 0.0), -24.0, 24.0),
                       limited (numberOr (valueOf, p + "Q", 1.0), 0.1, 18.0));
        }
        bands[6].on = false;
        // The input trim is applied at the output instead. Through linear filters a gain before or
        // after them gives the same level.
        s.eq.output = float (toldLimitedOr (valueOf, "Input", -24.0, 24.0, 0.0));
    }

    void proToolsDyn3CompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // The settings go over in the plug-in's own units. The closing 1.0 is the wet share, the
        // place where proToolsProCompressorFromDaw passes its dry mix.
        setCompressorFields (s.compressor, numberOr (valueOf, "Threshold", -24.0), numberOr (valueOf, "Ratio", 3.0),
                             numberOr (valueOf, "Attack", 10.0), numberOr (valueOf, "Release", 80.0),
                             numberOr (valueOf, "Knee", 0.0), numberOr (valueOf, "Gain", 0.0), false, 1.0);
    }

    void proToolsDyn3DeEsserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.deEsser;
        d.hz = float (toldLimitedOr (valueOf, "Frequency", 1000.0, 16000.0, 7000.0));
        deEsserAutoThreshold (d) = true;
        d.threshold = -9.0f;
        deEsserReductionShare (d) = 1.5f;
        deEsserBandQ (d) = 1.1f;
        // Range is stored as a negative number and the block wants a positive one: -10 gives 14.3,
        // and -20 would give 28.6 but is held to 24. A Range of 0 or above gives 0.
        d.range = float (limited (-1.43 * numberOr (valueOf, "Range", 0.0), 0.0, 24.0));
        // The numbers run against the switch: HF Only on is mode 0, off is mode 1.
        d.mode = numberOr (valueOf, "HF Only", 0.0) >= 0.5 ? 0 : 1;
        d.listen = numberOr (valueOf, "Listen", 0.0) >= 0.5;
    }

    void proToolsDyn3GateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& g = s.gate;
        const double r = numberOr (valueOf, "Ratio", 3.0);
        // Between 1 and 10 the ratio is passed on and the threshold raised by 1.86, so the
        // fallbacks of -24 and 3 play at -22.14. From 10 up it plays as a gate, with ratio 0 and
        // the threshold as stored.
        const bool expander = r > 1.0 && r < 10.0;
        g.threshold = levelDownTo200 (numberOr (valueOf, "Threshold", -24.0) + (expander ? 1.86 : 0.0), 6.0);
        g.return_ = 0.0f;
        g.attack = float (toldLimitedOr (valueOf, "Attack", 0.5, 150.0, 10.0));
        g.hold = float (limited (numberOr (valueOf, "Hold", 50.0), 0.0, 1500.0));
        g.release = float (toldLimitedOr (valueOf, "Release", 0.5, 3000.0, 80.0));
        // Range sets how far the closed gate turns down. The ceiling of 0 keeps it from becoming a
        // boost.
        g.floor = levelDownTo200 (numberOr (valueOf, "Range", -40.0), 0.0);
        g.flip = false;
        g.ratio = expander ? float (r) : 0.0f;
    }

    void proToolsDVerbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        reverbFirstTail (r) = 0; // the plain reverb
        // Kept unscaled, because the decay is multiplied by a factor below while the note further
        // down has to carry the knob's own value.
        const double decay = numberOr (valueOf, "Decay", 4.5);
        r.predelay = float (limited (numberOr (valueOf, "Pre-Delay", 0.0), 0.0, 1000.0));
        const double size = roundHalfEven (numberOr (valueOf, "Size", 2.0));
        // Three sizes spread over the room setting: 0 gives 0, 1 gives 0.5, and 2 or more gives 1.
        r.room = size <= 0.0 ? 0.0f : (size >= 2.0 ? 1.0f : 0.5f);
        r.damping = float (limited (numberOr (valueOf, "HF Cut", 15100.0), 20.0, 20000.0));
        reverbSecondTail (r) = highCutFrequency (numberOr (valueOf, "LP Filter", 20000.0));
        r.lowcut = 20.0f;
        const double w = limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0);
        // Stands as it is for the plate. The other algorithms replace it below, where the wet
        // level is raised.
        r.mix = float (w);
        const double m = numberOr (valueOf, "Input", -4.0);

        const double a = roundHalfEven (numberOr (valueOf, "Algorithm", 0.0));
        const bool plate = a == 2.0;
        // The fallback decay of 4.5 plays as 1.98, or as 2.7 on the plate.
        r.decay = float (limited (decay * (plate ? 0.6 : 0.44), 0.1, 60.0));
        // Overrides the damping taken from HF Cut above, so it has to stay after that line.
        if (plate)
            r.damping = 20000.0f;
        s.noteDawValue ("decay", decay, "Decay");

        // A level in decibels. Input counts just when the mix is practically all wet, since the
        // overall level would turn the dry down as well; for a lower mix it is reported instead.
        // With the fallbacks it is -4 - 2.15 = -6.15, a factor of about 0.49.
        const double level = limited ((w >= 0.995 ? m : 0.0) - 2.15 * w + (plate ? 2.6 : 0.0), -48.0, 12.0);
        reverbOverallLevel (r) = float (std::pow (10.0, level / 20.0));
        if (!plate)
        {
            // Raises the wet by 10^0.15, about 1.41, and leaves the dry at 1 - w. At half mix E is
            // 0.5 + 0.706 = 1.206 and the share 0.585. The overall level is multiplied by E to
            // undo the division, so it has to be set before this block.
            const double D = std::pow (10.0, 0.15), E = 1.0 - w + D * w;
            r.mix = E > 0.0 ? float (D * w / E) : 0.0f;
            reverbOverallLevel (r) = float (reverbOverallLevel (r) * E);
            // Noted because r.mix no longer equals the knob. On the plate it still does, and
            // nothing is noted.
            s.noteDawValue ("mix", w, {});
        }

        if (w < 0.995 && std::abs (m) > 0.05)
            noteIgnored (s, "its Input level");
        if (a != 0.0 && !plate)
            noteIgnored (s, "its algorithm (it plays as a hall)");
        if (std::abs (numberOr (valueOf, "Diffusion", 87.0) - 87.0) >= 1.0)
            noteIgnored (s, "its diffusion");
    }

    void proToolsModDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        delayLineModel (d) = 0;
        d.pingpong = false;
        d.left = d.right = float (toldLimitedOr (valueOf, "Delay", 1.0, 4000.0, 250.0));
        const double feedback = numberOr (valueOf, "Feedback", 0.0);
        // The size of the feedback is played and its sign dropped, so -40 plays as 0.4 and is
        // reported at the end. The limit of 0.99 keeps the repeats dying away.
        d.feedback = float (limited (std::abs (feedback) / 100.0, 0.0, 0.99));
        d.mix = float (limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0));
        const double lpf = numberOr (valueOf, "LPF", 22000.0);
        // From 20000 up, which takes in the fallback of 22000, the filter is passed as 0 and not
        // as a cut at the top of the range.
        d.highcut = lpf < 20000.0 ? float (limited (lpf, 20.0, 20000.0)) : 0.0f;
        d.lowcut = 0.0f;
        // Depth and Rate both have to be told and above zero, because with either at zero the
        // delay time stands still and there is nothing to report.
        if (told (valueOf, "Depth") && told (valueOf, "Rate") && numberOr (valueOf, "Depth", 0.0) > 0.0 &&
            numberOr (valueOf, "Rate", 0.0) > 0.0)
            noteIgnored (s, "the modulation of its time");
        if (feedback < 0.0)
            noteIgnored (s, "its negative feedback");
    }

    // One of the strip's two filters as an EQ cut band: filter 1 a low cut unless its type says
    // otherwise, filter 2 a high cut.
    void channelStripFilterBand (EqBand& band, const DawValueOf& valueOf, int n, bool lowCut, bool filtersIn)
    {
        const juce::String p = "Filter " + juce::String (n) + " ";
        // The wide bounds leave stored settings as they are. The frequency gets its real limits
        // when it is handed to setEqBand.
        const double slope = toldLimitedOr (valueOf, p + "Slope", -1e9, 1e9, 0.0);
        const double type = toldLimitedOr (valueOf, p + "Type", -1e9, 1e9, lowCut ? 0.0 : 1.0);
        const double hz = toldLimitedOr (valueOf, p + "Frequency", -1e9, 1e9, lowCut ? 20.6 : 21000.0);
        // Both the strip's common filter switch and the filter's own have to be on. The stored
        // slope is a choice and not a number of decibels: below 0.5 means 12, otherwise 24.
        setEqBand (band, filtersIn && numberOr (valueOf, p + "In", 0.0) >= 0.5,
                   cutBandType (type < 0.5, slope >= 0.5 ? 24 : 12), limited (hz, 20.0, 20000.0), 0.0, 0.71);
    }

    void proToolsChannelStripFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        // Bands 5 and 6 have no counterpart in the strip and are not written below, so they depend
        // on this to stay silent.
        allBandsOff (s.eq);
        const double eqIn = numberOr (valueOf, "EQ In", 1.0);
        const bool filtersIn = numberOr (valueOf, "Filters In", 1.0) >= 0.5;
        channelStripFilterBand (s.eq.bands[0], valueOf, 1, true, filtersIn);
        channelStripFilterBand (s.eq.bands[7], valueOf, 2, false, filtersIn);

        static constexpr const char* stripBands[] = {"Low", "Low-Mid", "High-Mid", "High"};
        static constexpr double defaultHz[] = {41.2, 329.0, 2630.0, 10500.0};
        for (int i = 0; i < 4; ++i)
        {
            const juce::String p = "EQ " + juce::String (stripBands[i]) + " ";
            // A shelf needs a told Type of 0.5 or more, on the outer two bands. This is the
            // reverse of the seven-band EQ above, where 0.5 or more means a bell.
            const bool shelving =
                (i == 0 || i == 3) && told (valueOf, p + "Type") && numberOr (valueOf, p + "Type", 0.0) >= 0.5;
            setEqBand (s.eq.bands[i + 1], eqIn >= 0.5 && numberOr (valueOf, p + "In", 1.0) >= 0.5,
                       shelving ? (i == 0 ? lowShelf : highShelf) : bell,
                       limited (numberOr (valueOf, p + "Frequency", defaultHz[i]), 20.0, 20000.0),
                       limited (numberOr (valueOf, p + "Gain", 0.0), -24.0, 24.0),
                       limited (numberOr (valueOf, p + "Q", 0.5), 0.1, 18.0));
        }

        // The input trim isn't applied ahead of the chain. Both thresholds are lowered by it and
        // the EQ's output raised: Input 6 turns a compressor threshold of -24 into -30 and adds 6
        // at the end.
        const double in = numberOr (valueOf, "Input", 0.0);
        s.eq.output = float (limited (numberOr (valueOf, "Output", 0.0) + in, -24.0, 24.0));

        const bool dynamics = numberOr (valueOf, "Dynamics In", 1.0) >= 0.5;
        const bool compressing = dynamics && numberOr (valueOf, "Cmp In", 1.0) >= 0.5;
        // A switched-off compressor is played as ratio 1 with no makeup, which leaves the signal
        // alone. A stored ratio below 1 is raised to 1.
        const double ratio = compressing ? std::max (numberOr (valueOf, "Cmp Ratio", 1.0), 1.0) : 1.0;
        const double makeup = compressing ? numberOr (valueOf, "Cmp Gain", 0.0) : 0.0;
        setCompressorFields (s.compressor, numberOr (valueOf, "Cmp Threshold", -24.0) - in, ratio,
                             numberOr (valueOf, "Cmp Attack", 0.1), numberOr (valueOf, "Cmp Release", 200.0),
                             numberOr (valueOf, "Cmp Knee", 0.0), makeup, false, 1.0);

        const bool expanding = dynamics && numberOr (valueOf, "Exp In", 1.0) >= 0.5 && told (valueOf, "Exp Ratio") &&
                               numberOr (valueOf, "Exp Ratio", 1.0) > 1.001;
        auto& g = s.gate;
        // Without expansion the threshold drops to -200, so low that ordinary signal stays above
        // it and the gate stays open.
        g.threshold =
            expanding ? float (limited (numberOr (valueOf, "Exp Threshold", -58.0) - in, -80.0, 6.0)) : -200.0f;
        g.floor = float (toldLimitedOr (valueOf, "Exp Depth", -80.0, 0.0, -36.0));
        g.attack = float (toldLimitedOr (valueOf, "Exp Attack", 0.5, 150.0, 0.5));
        g.hold = float (toldLimitedOr (valueOf, "Exp Hold", 0.0, 1500.0, 1.0));
        g.release = float (toldLimitedOr (valueOf, "Exp Release", 0.5, 3000.0, 200.0));

        if (expanding)
            noteIgnored (s, "its expander's ratio (HALVERIN turns down to its Depth below the threshold)");
        noteIgnored (s, "its processing order and side-chain filter");
    }

    void proToolsProCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const double in = numberOr (valueOf, "Input", 0.0);
        // Input works as in the strip: it lowers the threshold and comes back in the makeup. Input
        // 6, Threshold -24, Makeup 2 and Output -1 give a threshold of -30 and a makeup of 7. Dry
        // Mix 25 becomes a wet share of 0.75.
        setCompressorFields (s.compressor, numberOr (valueOf, "Threshold", -24.0) - in,
                             numberOr (valueOf, "Ratio", 3.0), numberOr (valueOf, "Attack", 10.0),
                             numberOr (valueOf, "Release", 100.0), numberOr (valueOf, "Knee", 0.0),
                             numberOr (valueOf, "Makeup", 0.0) + in + numberOr (valueOf, "Output", 0.0), false,
                             1.0 - numberOr (valueOf, "Dry Mix", 0.0) / 100.0);
    }

    void proToolsProLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& l = s.limiter;
        // Lowering the threshold drives the signal harder into the ceiling, so it counts as gain:
        // Input 2 with Threshold -6 gives 8.
        l.gain = float (limited (numberOr (valueOf, "Input", 0.0) - numberOr (valueOf, "Threshold", 0.0), -48.0, 48.0));
        l.ceiling = float (limited (numberOr (valueOf, "Ceiling", -1.0), -60.0, 0.0));
        l.release = float (limited (numberOr (valueOf, "Release", 100.0), 1.0, 5000.0));
        l.auto_ = numberOr (valueOf, "Auto Release", 1.0) >= 0.5;
        noteIgnored (s, "its true peak ceiling (it limits the samples)");
        noteIgnored (s, "its character");
    }

    void proToolsBf76FromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        // Attack and Release are dial positions from 1 to 7, and a higher number is faster. Attack
        // runs from 5.7 at 1 to 0.4 at 7; Release from about 1413 at 1 to 77 at 7, with the
        // fallback 5.1 giving 500.
        const double a = toldLimitedOr (valueOf, "Attack", 1.0, 7.0, 3.0);
        const double c = toldLimitedOr (valueOf, "Release", 1.0, 7.0, 5.1);
        const double in = numberOr (valueOf, "Input", 24.0);
        const double out = numberOr (valueOf, "Output", 24.0);
        const double r = numberOr (valueOf, "Ratio", 4.0);
        // An Input of 24 is the neutral point. Input 30 lowers the threshold by 6 to -22.9 and
        // adds 6 to the makeup, and Output moves the makeup round its own 24. Ratio 4 plays as 6.
        setCompressorFields (s.compressor, -16.9 - (in - 24.0), 1.5 * r, 5.7 - (a - 1.0) / 6.0 * 5.3,
                             (1100.0 - (c - 1.0) / 6.0 * 1040.0) * 1.2842465753424657, 0.0, (out - 24.0) + (in - 24.0),
                             false, 1.0);
        noteIgnored (s, "the tone of its circuit");
    }

    void proToolsMaximFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& l = s.limiter;
        // There is no input knob here, so the threshold alone sets the gain: -6 gives 6.
        l.gain = float (limited (-numberOr (valueOf, "Threshold", 0.0), -48.0, 48.0));
        l.ceiling = float (limited (numberOr (valueOf, "Ceiling", 0.0), -60.0, 0.0));
        l.release = float (limited (numberOr (valueOf, "Release", 1.0), 1.0, 5000.0));
        l.auto_ = false;
        noteIgnored (s, "look-ahead (HALVERIN adds no delay: it turns down within the sample instead)");
        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its mix");
    }

    void appendProToolsRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names,
                            std::vector<OwnEffectKind> parts, ApplyStep step)
    {
        appendRow (rows, proToolsRow (std::move (names), std::move (parts)), step);
    }
} // namespace

juce::StringArray proToolsPageNames (const juce::String& name)
{
    // Keeps the order of the page's rows. Both row builders use this list for their patterns, so a
    // parameter missing from the page isn't asked for by name.
    juce::StringArray names;
    for (const auto& row : proToolsStockParams (name).rows)
        names.add (row.name);
    return names;
}

DawDeviceMapping proToolsRow (juce::StringArray names, std::vector<OwnEffectKind> parts)
{
    DawDeviceMapping row;
    row.daw = "Pro Tools";
    row.kind = "ProToolsPlugin";
    row.parts = std::move (parts);
    row.fitted = false;

    // Looked up by the first name, so a row's first name has to be the one its page goes by; the
    // others are further names for the same plug-in. names is moved into the row at the end, after
    // this use.
    const auto page = proToolsStockParams (names[0]);
    addParamPatterns (row, proToolsPageNames (names[0]));
    row.note =
        "documented: " +
        (page.documented.isEmpty() ? juce::String ("none of its defaults") : page.documented.joinIntoString (", ")) +
        " (Avid's Audio and MIDI Plug-ins Guide, Pro Tools 2024.6); ";
    if (!page.readOff.isEmpty())
        row.note += "read in Pro Tools 2026.11 on Windows, 14 Nov: " + page.readOff.joinIntoString (", ") +
                    " (read off a fresh insert, not measured); ";
    row.note += "assumed: every other default; played where the saved session holds no settings of its own";
    row.names = std::move (names);
    return row;
}

void addProTools (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    appendProToolsRow (rows, {"EQ3 1-Band", "EQ III 1-Band"}, {K::eq}, proToolsEq3OneBandFromDaw);
    appendProToolsRow (rows, {"EQ3 7-Band", "EQ III 7-Band"}, {K::eq}, proToolsEq3SevenBandFromDaw);
    appendProToolsRow (rows, {"Dyn3 Compressor/Limiter", "Compressor/Limiter Dyn 3"}, {K::compressor},
                       proToolsDyn3CompressorFromDaw);
    appendProToolsRow (rows, {"Dyn3 De-Esser", "De-Esser Dyn 3"}, {K::deEsser}, proToolsDyn3DeEsserFromDaw);
    appendProToolsRow (rows, {"Dyn3 Expander/Gate", "Expander/Gate Dyn 3"}, {K::gate}, proToolsDyn3GateFromDaw);
    appendProToolsRow (rows, {"D-Verb", "DVerb"}, {K::reverb}, proToolsDVerbFromDaw);
    appendProToolsRow (rows, {"Mod Delay III", "Mod Delay 3"}, {K::delay}, proToolsModDelayFromDaw);

    {
        // Built by hand because it plays on three effects and needs ownKind and word set before it
        // is appended. Its step fills the gate, compressor and EQ blocks, the same three kinds as
        // listed here.
        auto strip = proToolsRow ({"Channel Strip", "Avid Channel Strip"}, {K::gate, K::compressor, K::eq});
        strip.ownKind = K::eq;
        strip.word = "Channel Strip";
        appendRow (rows, std::move (strip), proToolsChannelStripFromDaw);
    }
    appendProToolsRow (rows, {"Pro Compressor", "Avid Pro Compressor"}, {K::compressor}, proToolsProCompressorFromDaw);
    appendProToolsRow (rows, {"Pro Limiter", "Avid Pro Limiter"}, {K::limiter}, proToolsProLimiterFromDaw);
    appendProToolsRow (rows, {"BF-76", "BF76"}, {K::compressor}, proToolsBf76FromDaw);
    appendProToolsRow (rows, {"Maxim"}, {K::limiter}, proToolsMaximFromDaw);

    addProToolsAir (rows);
}

} // namespace quorlin::tolven
