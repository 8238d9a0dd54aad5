#include "stockdevices/DawDeviceBuilders.h"

#include "model/records/ReaperJsEffects.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/ReaperHelpers.h"

#include <cmath>

// REAPER's multiband compressor ReaXcomp and its JS Tremolo, played by the own four-band
// Multiband Dynamics and Tremolo from the rows REAPER's script reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    const char* const batchText = "checked: REAPER 7.85's own rows (TrackFX_GetParamName, "
                                  "TrackFX_GetFormattedParamValue, 17 Nov; tools/fixtures/tolven/stock-rows/reaper-batch4/";

    DawDeviceMapping reaperVocalRow (juce::StringArray names, OwnEffectKind part, const char* file, const char* text)
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, std::move (names), part, file, text);
        row.ignoredParams = {"Bypass", "Delta"};
        return row;
    }

    // ReaXcomp names a band's parameter by the band's digit, a hyphen and the word: "2-Attack".
    juce::String bandName (int band, const char* word)
    {
        return juce::String (band) + "-" + word;
    }

    double reaXcompBandValue (const DawValueOf& valueOf, int band, const char* name, double fallback)
    {
        return numberOr (valueOf, bandName (band, name), fallback);
    }

    void reaXcompFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.multiband;
        m = MultibandBlock{};
        m.fourBands = true;

        const auto b = [&valueOf] (int band, const char* name, double fallback)
        { return reaXcompBandValue (valueOf, band, name, fallback); };

        m.lowfreq = float (limited (b (1, "Band top frequency", 200.0), 30.0, 16000.0));
        m.highfreq = float (limited (std::max (b (2, "Band top frequency", 1000.0), 2.0 * m.lowfreq), 30.0, 16000.0));
        m.highfreq2 = float (limited (std::max (b (3, "Band top frequency", 5000.0), 1.25 * m.highfreq), 30.0, 16000.0));

        for (int band = 1; band <= 4; ++band)
        {
            const bool active = b (band, "Active", 1.0) >= 0.5;
            const double threshold = b (band, "Threshold", 0.0);
            const double ratio = b (band, "Ratio", 2.0);
            const float t = active ? float (limited (threshold, -60.0, 0.0)) : 0.0f;
            const float r = active ? float (limited (ratio, 1.0, 30.0)) : 1.0f;
            const float g = float (limited (b (band, "Gain", 0.0), -24.0, 24.0));
            if (band == 4)
            {
                m.fourthThreshold = t;
                m.fourthRatio = r;
                m.fourthGain = g;
            }
            else
            {
                auto& own = band == 1 ? m.low : band == 2 ? m.mid : m.high;
                own.threshold = t;
                own.ratio = r;
                own.gain = g;
            }

            if (ratio < 0.999)
                noteIgnored (s, "ratios under 1:1 (played at 1:1)");
            if (active && b (band, "Make Up Gain", 1.0) >= 0.5 && threshold < -0.05)
                noteIgnored (s, "its automatic make-up gain");
            if (b (band, "Knee", 0.0) >= 0.05)
                noteIgnored (s, "its knees");
        }

        m.attack = float (limited (b (2, "Attack", 15.0), 0.1, 250.0));
        m.release = float (limited (b (2, "Release", 150.0), 1.0, 2000.0));
        m.output = 0.0f;

        for (const auto* word : {"Attack", "Release"})
            for (int band = 1; band <= 4; ++band)
                if (std::abs (b (band, word, 0.0) - b (2, word, 0.0)) >= 0.5)
                {
                    noteIgnored (s, "its bands' own attack and release (band 2's for all)");
                    break;
                }

        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its Wet setting");
    }

    void reaperJsTremoloFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        t.rate = float (limited (numberOr (valueOf, "Frequency (Hz)", 4.0), 0.01, 40.0));
        const double c = std::min (numberOr (valueOf, "Amount (dB)", -6.0), 0.0);
        t.depth = c <= -120.0 ? 0.0f : float (limited (std::pow (2.0, c / 6.0), 0.0, 1.0));
        t.shape = 0;
        t.phase = float (limited (numberOr (valueOf, "Stereo Seperation", 0.0) * 180.0, 0.0, 180.0));
        t.mode = 0;
        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its Wet setting");
    }

    // Each band's names of one word, bands 1 to 4, for the pattern list.
    void addBandPatterns (DawDeviceMapping& row, std::initializer_list<const char*> words, int band, TextReader reader)
    {
        for (const auto* word : words)
        {
            DawParamPattern pattern;
            pattern.name = bandName (band, word);
            pattern.readNumber = false;
            pattern.fromText = reader;
            row.params.push_back (std::move (pattern));
        }
    }
} // namespace

void addReaperVocal (std::vector<DawDeviceMapping>& rows)
{
    {
        auto row = reaperVocalRow ({"ReaXcomp", "VST: ReaXcomp (Cockos)"}, OwnEffectKind::multiband, "ReaXcomp.json",
                                   "the four bands split as its own (measured), band 1's to 3's tops as the splits, "
                                   "its attack and release as band 2's for all, a band switched off as one that "
                                   "doesn't compress");
        for (int band = 1; band <= 4; ++band)
            addBandPatterns (row, {"Gain"}, band, dbFromText);
        for (int band = 1; band <= 4; ++band)
            addBandPatterns (row, {"Threshold"}, band, dbFromText);
        for (int band = 1; band <= 4; ++band)
        {
            addBandPatterns (row, {"Band top frequency"}, band, hzFromText);
            addBandPatterns (row, {"Ratio"}, band, ratioFromText);
            addBandPatterns (row, {"Knee"}, band, plainFromText);
            addBandPatterns (row, {"Attack", "Release", "RMS"}, band, msFromText);
            addBandPatterns (row, {"Make Up Gain", "Auto Release", "FeedBack Detector", "Active"}, band,
                             switchFromText);
        }
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        appendRow (rows, std::move (row), reaXcompFromDaw);
    }
    {
        auto row = reaperVocalRow ({"JS: Tremolo", reaperJsTremoloPath}, OwnEffectKind::tremolo, "JS_Tremolo.json",
                                   "Amount as how deep, 2 ^ (dB / 6) (17 Nov, its own code: -6 dB half way down, -12 a "
                                   "quarter), Stereo Seperation as the sides that far apart (1 as an auto-pan)");
        addParamPatternsReading (row, {"Frequency (Hz)", "Stereo Seperation"}, plainFromText);
        addParamPatternsReading (row, {"Amount (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        appendRow (rows, std::move (row), reaperJsTremoloFromDaw);
    }
}

} // namespace quorlin::tolven
