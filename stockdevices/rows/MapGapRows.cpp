/*
 * Adds mapping rows for Cubase channel-strip modules, for the expanders of Cubase and Studio Pro,
 * and for Logic Pro's Multipressor. The strip modules are copies of insert rows found in the same
 * list, wrapped so that they end up marked as unmeasured; addMapGaps must therefore run after
 * those insert rows were added. The other three rows are built from scratch by ownRow, each with
 * an apply step that empties the ignored list, translates the DAW's values into the gate or
 * multiband block and notes what can't be played. Both expanders share the helpers that set
 * threshold and ratio.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "readers/stockstates/StockDeviceNames.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>

// Rows that fill the per-DAW builders' gaps: Cubase's channel-strip modules, each played as the
// insert it matches, and three devices of their own.

namespace quorlin::tolven
{
namespace mapgaps
{
    // Copies the first row that has this kind and lists this name, then renames it and wraps its
    // steps. If no row matches, the result is a default-constructed mapping, so the source row has
    // to be in the list beforehand.
    DawDeviceMapping copyAs (const std::vector<DawDeviceMapping>& rows, const juce::String& kindTag,
                             const juce::String& name, const juce::StringArray& names, const juce::String& text)
    {
        const auto source = std::find_if (rows.begin(), rows.end(),
                                          [&] (const DawDeviceMapping& row)
                                          { return row.kind == kindTag && row.names.contains (name); });
        if (source == rows.end())
            return {};

        // A copy made before the caller appends it: nothing here refers into the vector afterwards.
        DawDeviceMapping copy (*source);
        copy.names = names;
        copy.fitted = false;
        copy.note = text + "; played as " + name + "'s row (its own laws, not measured as a module)";
        // Wrapped only if the source has such a step; otherwise the copy's stays empty too. The
        // lambda keeps its own copy of the step, so the list may later move its rows.
        if (source->derive)
            copy.derive = [start = source->derive] (LiveDeviceStandIn& standIn)
            {
                start (standIn);
                // Set after the source's step, so that the mark holds whatever that step wrote to
                // it.
                standIn.unmeasured = true;
            };
        if (source->apply)
            copy.apply =
                [step = source->apply] (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
            {
                step (standIn, textOf, valueOf);
                // An apply step may work the flag out again from the settings it reads, so it is
                // set once more here, after the step.
                standIn.unmeasured = true;
            };
        return copy;
    }
} // namespace mapgaps

namespace
{
    using namespace stockrows;

    // A gate threshold: -200 (never shuts) at or below -200, else at most 6 dB.
    float expanderThreshold (double threshold)
    {
        // For example, -250 gives -200, -20 stays as it is and 10 gives 6.
        return threshold <= -200.0 ? -200.0f : float (std::min (threshold, 6.0));
    }

    // A ratio of about 1:1 would change nothing, so the gate is kept open through its threshold
    // instead, while the stored ratio stays at 1.01 or more. Ratio 2 at -20 dB is kept as given;
    // ratio 1 gives threshold -200 and ratio 1.01.
    void setExpanderRatio (GateBlock& gate, double ratio, double threshold)
    {
        gate.threshold = ratio > 1.005 ? expanderThreshold (threshold) : -200.0f;
        gate.ratio = float (limited (ratio, 1.01, 100.0));
    }

    // Writes the gate's fields one by one without resetting the block, so a field not named here
    // keeps the value it had before.
    void cubaseExpanderFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& g = s.gate;
        setExpanderRatio (g, numberOr (valueOf, "ratio", 2.0), numberOr (valueOf, "threshold", -20.0));
        // Cubase's expander has no range setting, so the depth is a fixed 96 dB.
        g.floor = -96.0f;
        g.return_ = 0.0f;
        g.flip = false;
        // Cubase keeps the fall under "attack" and the rise under "release".
        const double rise = numberOr (valueOf, "release", 100.0);
        // The two names cross over on purpose: with the defaults, the saved "attack" of 10 becomes
        // the gate's release and the saved "release" of 100 its attack. Assigning them by name
        // would swap opening and closing times.
        g.release = float (limited (numberOr (valueOf, "attack", 10.0), 0.5, 3000.0));
        g.attack = float (limited (rise, 0.5, 150.0));
        g.hold = float (limited (numberOr (valueOf, "hold", 0.0), 0.0, 1500.0));
        gateRmsWindow (g) = 5.0f;
        gateDetectorLevelScale (g) = 1.0f;
        // The saved value is the RMS share in percent and the gate wants the peak share: 80
        // becomes 0.2, and 0 becomes 1, peak only.
        gatePeakShare (g) = float (limited (1.0 - numberOr (valueOf, "rms", 80.0) / 100.0, 0.0, 1.0));

        // The margin of half a millisecond keeps a value that only just passes the limit from
        // being noted.
        if (rise > 150.5)
            noteIgnored (s, "a Rise over 150 ms (played at 150)");
        if (switchOr (valueOf, "softknee", false))
            noteIgnored (s, "its soft knee");
        if (switchOr (valueOf, "autorelease", false))
            noteIgnored (s, "auto rise");
    }

    // Like Cubase's expander it sets single fields of the gate, but attack and release keep their
    // names, and the depth comes from the saved range.
    void studioProExpanderFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& g = s.gate;
        // Studio Pro saves 1 minus the ratio.
        setExpanderRatio (g, 1.0 - numberOr (valueOf, "ratio", -4.0), numberOr (valueOf, "highthresh", -18.0));
        // The range is saved as a negative gain, so it can serve as the floor directly: -24 lets
        // the gate take off 24 dB. A positive value is held at 0, which takes off nothing.
        const double range = numberOr (valueOf, "range", -24.0);
        g.floor = range <= -200.0 ? -200.0f : float (std::min (range, 0.0));
        g.return_ = 0.0f;
        g.flip = false;
        g.attack = float (limited (numberOr (valueOf, "attack", 10.0), 0.5, 150.0));
        g.release = float (limited (numberOr (valueOf, "release", 250.0), 0.5, 3000.0));
        g.hold = 0.0f;
        // Detection is by the peak alone here, whereas Cubase's row blends in RMS.
        gatePeakShare (g) = 1.0f;
        gateRmsWindow (g) = 5.0f;
        gateDetectorLevelScale (g) = 1.0f;

        if (switchOr (valueOf, "lookahead", false))
            noteIgnored (s, lookAheadIgnored());
        if (switchOr (valueOf, "internalside", false))
            noteIgnored (s, "its side-chain filter");
    }

    // Adds no space between name and number, so the name has to end in one, as "Bypass " does.
    juce::String bandName (const char* name, int band)
    {
        return juce::String (name) + juce::String (band);
    }

    // Used with bandName to list the settings of each band, hence the space at the end of each
    // entry.
    const char* const multipressorBandNames[] = {"Reduction ",    "Exp. Threshold ", "Exp. Ratio ", "Comp. Threshold ",
                                                 "Comp. Ratio ",  "Make Up ",        "Attack ",     "Release ",
                                                 "Monitor Band ", "Bypass "};

    // Puts the space in itself, unlike bandName. A name that already ends in a space would give
    // two in a row and no longer match the saved setting.
    double multipressorBandValue (const DawValueOf& valueOf, const char* name, int band, double fallback)
    {
        return numberOr (valueOf, juce::String (name) + " " + juce::String (band), fallback);
    }

    // Fills a fresh four-band block: first the crossovers, then each band's threshold, ratio and
    // gain, and last the values shared by all bands. Settings with no counterpart are noted only
    // where they would be heard, such as an expander in a band that is active.
    void logicMultipressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.multiband;
        m = MultibandBlock{};
        m.fourBands = true;

        // Each crossover at least 1.25 times the one below it.
        const double x1 = limited (numberOr (valueOf, "Xover Frequency 1/2", 160.0), 30.0, 16000.0);
        // With the first crossover at 1000 Hz, a second one saved at 1100 is raised to 1250, and a
        // third at 1300 is then raised to 1562.5. The cap is applied last, so near 16 kHz the
        // distance shrinks: 15000 is followed by 16000.
        const double x2 =
            limited (std::max (numberOr (valueOf, "Xover Frequency 2/3", 1100.0), 1.25 * x1), 30.0, 16000.0);
        const double x3 =
            limited (std::max (numberOr (valueOf, "Xover Frequency 3/4", 7500.0), 1.25 * x2), 30.0, 16000.0);
        m.lowfreq = float (x1);
        m.highfreq = float (x2);
        m.highfreq2 = float (x3);

        // The block keeps its fourth band in fields of its own rather than in a band object, so
        // the last entry is null and the loop below takes the other branch for it.
        MultibandBand* const bands[] = {&m.low, &m.mid, &m.high, nullptr};
        for (int j = 1; j <= 4; ++j)
        {
            // A band counts as active unless the state says otherwise: a missing monitor switch
            // reads as on and a missing bypass as off.
            const bool compresses = numberOr (valueOf, bandName ("Monitor Band ", j), 1.0) >= 0.5 &&
                                    numberOr (valueOf, bandName ("Bypass ", j), 0.0) < 0.5;
            // These neutral values stay for a band that is switched off or bypassed. Its Make Up
            // is dropped too, so the band passes at its own level and is still part of the split.
            double threshold = 0.0, ratio = 1.0, gain = 0.0;
            if (compresses)
            {
                // Thresholds are played 5 dB higher than saved, so the default -15 becomes -10.
                // The limit comes after the shift: -3 ends at 0, not at 2.
                threshold = limited (numberOr (valueOf, bandName ("Comp. Threshold ", j), -15.0) + 5.0, -60.0, 0.0);
                ratio = limited (std::max (numberOr (valueOf, bandName ("Comp. Ratio ", j), 2.0), 1.0), 1.0, 30.0);
                gain = limited (numberOr (valueOf, bandName ("Make Up ", j), 0.0), -24.0, 24.0);
                // An expander matters only if it has both a ratio above 1:1 and some reduction
                // allowed, so the note needs both.
                if (numberOr (valueOf, bandName ("Exp. Ratio ", j), 1.0) > 1.005 &&
                    numberOr (valueOf, bandName ("Reduction ", j), 0.0) < -0.05)
                    noteIgnored (s, "its bands' expanders");
            }
            if (auto* band = bands[j - 1])
            {
                band->threshold = float (threshold);
                band->ratio = float (ratio);
                band->gain = float (gain);
            }
            else
            {
                m.fourthThreshold = float (threshold);
                m.fourthRatio = float (ratio);
                m.fourthGain = float (gain);
            }
        }

        // The block has one attack and one release for all bands, and band 2 supplies them.
        m.attack = float (limited (multipressorBandValue (valueOf, "Attack", 2, 2.0), 0.1, 250.0));
        m.release = float (limited (multipressorBandValue (valueOf, "Release", 2, 49.0), 1.0, 2000.0));
        m.output = float (limited (numberOr (valueOf, "Master Gain", 0.0), -24.0, 24.0));

        // Each band is compared with band 2, whose times are the ones played. Both sides fall back
        // to 0, so a state that holds none of these settings raises no note.
        for (const auto* name : {"Attack", "Release"})
            for (int j = 1; j <= 4; ++j)
                if (std::abs (multipressorBandValue (valueOf, name, j, 0.0) -
                              multipressorBandValue (valueOf, name, 2, 0.0)) >= 0.5)
                    noteIgnored (s, "its bands' own attack and release (band 2's for all)");

        if (switchOr (valueOf, "AutoGain", false))
            noteIgnored (s, "its automatic gain");
        if (told (valueOf, "Lookahead") && numberOr (valueOf, "Lookahead", 0.0) > 0.0)
            noteIgnored (s, lookAheadIgnored());
    }

    // Builds a row for a single part from nothing. params are the settings the row takes in; known
    // goes to ignoredParams, for settings the device saves but the step doesn't read.
    // startFromDerive is called last, once the rest of the row is filled in.
    DawDeviceMapping ownRow (const char* daw, const char* kindTag, const char* name, OwnEffectKind part,
                             const juce::String& note, const juce::StringArray& params, juce::StringArray known,
                             ApplyStep step)
    {
        DawDeviceMapping row;
        row.daw = daw;
        row.kind = kindTag;
        row.names = {name};
        row.parts = {part};
        row.note = note;
        addParamPatterns (row, params);
        row.ignoredParams = std::move (known);
        row.apply = step;
        startFromDerive (row);
        return row;
    }

    // Gives 46 names: six for the whole device and ten for each of the four bands.
    juce::StringArray multipressorParams()
    {
        juce::StringArray names{"Lookahead",           "Xover Frequency 1/2", "Xover Frequency 2/3",
                                "Xover Frequency 3/4", "Master Gain",         "AutoGain"};
        for (int j = 1; j <= 4; ++j)
            for (const auto* name : multipressorBandNames)
                names.add (bandName (name, j));
        return names;
    }
} // namespace

void addMapGaps (std::vector<DawDeviceMapping>& rows)
{
    const juce::String stripText ("checked: its class id and parameter ids (Cubase 15's VST XMLs, its Channel "
                                  "Strip.xml) and its records in Cubase 15's factory strip presets (VST Sound); "
                                  "inferred: that it sounds as the insert");
    // Each pair holds the strip module's name and the name of the insert row it borrows. They
    // differ only for the noise gate, the standard compressor and the standard limiter.
    const std::pair<const char*, const char*> strips[] = {{"Noise Gate", "Gate"},
                                                          {"Standard Compressor", "Compressor"},
                                                          {"Tube Compressor", "Tube Compressor"},
                                                          {"VintageCompressor", "VintageCompressor"},
                                                          {"DeEsser", "DeEsser"},
                                                          {"Magneto II", "Magneto II"},
                                                          {"Brickwall Limiter", "Brickwall Limiter"},
                                                          {"Maximizer", "Maximizer"},
                                                          {"Standard Limiter", "Limiter"}};
    for (const auto& [module, source] : strips)
    {
        // Made whole before it is appended, since it is copied out of the same vector.
        auto copy = mapgaps::copyAs (rows, "CubaseDevice", source, {stripDeviceName (module)}, stripText);
        rows.push_back (std::move (copy));
    }

    rows.push_back (ownRow (
        "Cubase", "CubaseDevice", "Expander", OwnEffectKind::gate,
        "checked: its class id (2A4C06FF...) and parameter ids (Threshold 0, Ratio 9, Fall 1, Rise 2, Hold 3, Soft "
        "Knee 5, Analysis 6, Auto Rise 11) in Cubase 15's VST XMLs, its record names in Cubase 15's factory presets "
        "(VST Sound: attack holds Fall, release holds Rise); inferred: HALVERIN's gate as a downward expander of that "
        "ratio, Fall as the time its gain takes down and Rise back up (over 96 dB: it has no Range), Analysis as "
        "Gate's row hears it (a 5 ms RMS blended with the peak)",
        {"threshold", "ratio", "attack", "release", "autorelease", "hold", "softknee", "rms", "live", "bypass"},
        {"resetMaxGainRed"}, cubaseExpanderFromDaw));

    // Has the same device name as the row before it, so the kind tag is what tells the two
    // expanders apart.
    rows.push_back (ownRow (
        "Studio Pro", "StudioProDevice", "Expander", OwnEffectKind::gate,
        "checked: its parameters as a Studio Pro 8 song saved them against what its window showed (16 Nov, Windows: "
        "Threshold -18 dB, Range 24 dB saved -24, Attack 10 ms, Release 250 ms) and its 22 factory presets (Studio "
        "Pro 8.app); inferred: the saved ratio as 1 minus the ratio (-19 in its noise-gate presets as 20:1, -4.01 as "
        "it comes as 5:1), HALVERIN's gate as a downward expander of that ratio, Range as its floor, Attack and "
        "Release as the times its gain takes up and down, its detector the peak as Gate's row hears it",
        {"highthresh", "ratio", "range", "attack", "release", "lookahead", "internalside"},
        {"intlisten", "filterlow", "filterhigh", "swapfreqs", "duck"}, studioProExpanderFromDaw));

    rows.push_back (ownRow (
        "Logic Pro", "LogicPlugin", "Multipressor", OwnEffectKind::multiband,
        logicSettingsProvenance ("Multipressor", 194, 32) +
            "\"Monitor Band\" as the band's own switch (the section's in Apple's list), a band switched off or "
            "bypassed as one that doesn't compress; HALVERIN's four-band split at the three crossovers, each band its "
            "threshold, ratio and Make Up; band 2's attack and release for all; Master Gain as the output; 18 Nov, "
            "fitted to Logic Pro 12.3.1's export at its defaults: its thresholds 5 dB higher (the staircase within "
            "0.52 dB, pink at -6 dB 0.47 dB louder, 1.4 dB at 200 Hz and 1.5 dB at 40 Hz on the sweep: not yet within "
            "0.5 dB, not called measured)",
        multipressorParams(), {}, logicMultipressorFromDaw));
}

} // namespace quorlin::tolven
