#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/EqStarts.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/StudioProHelpers.h"

#include <algorithm>
#include <cmath>

// Studio Pro's Pro EQ and Compressor, played by the own EQ and compressor from the numbers a
// Studio Pro song stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    constexpr int bell = 3, lowShelf = 2, highShelf = 5;

    void addStudioProRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, OwnEffectKind part,
                          const juce::String& note, const juce::StringArray& params, juce::StringArray known,
                          void (*start) (LiveDeviceStandIn&), ApplyStep step)
    {
        // No Studio Pro row was measured against the device.
        addFileDeviceRow (rows, "Studio Pro", "StudioProDevice", std::move (names), part, false, note, params,
                          std::move (known), start, step);
    }

    // A stored list position rounded and held to 0..last in double, so no number is cast out of range.
    int listIndex (double value, int last)
    {
        return int (std::clamp (roundHalfEven (value), 0.0, double (last)));
    }

    // The song's slope numbers 0 to 4; there is no 18 dB step.
    constexpr int proEqSlopes[] = {6, 12, 24, 36, 48};

    struct ProEqSection
    {
        const char* section;
        const char* prefix;
    };

    constexpr ProEqSection proEqSections[] = {{"lowfrequency", "lf"},
                                              {"lowmidfrequency", "lmf"},
                                              {"midfrequency", "mf"},
                                              {"highmidfrequency", "hmf"},
                                              {"highfrequency", "hf"}};

    bool atLeastHalf (const DawValueOf& valueOf, const juce::String& name)
    {
        return told (valueOf, name) && numberOr (valueOf, name, 0.0) >= 0.5;
    }

    void studioProProEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const int lowSlope = proEqSlopes[listIndex (numberOr (valueOf, "lowcut/lcslope", 1.0), 4)];
        setEqBand (s.eq.bands[0], switchOr (valueOf, "lowcut/lcactive", false), cutBandType (true, lowSlope),
                   numberOr (valueOf, "lowcut/lcfreq", 20.0), 0.0, 0.71);

        for (int i = 0; i < 5; ++i)
        {
            const auto& section = proEqSections[i];
            const juce::String p = juce::String (section.section) + "/" + section.prefix;
            int type = bell;
            if (i == 0 && atLeastHalf (valueOf, "lowfrequency/lftype"))
                type = lowShelf;
            if (i == 4 && atLeastHalf (valueOf, "highfrequency/hftype"))
                type = highShelf;
            setEqBand (s.eq.bands[i + 1], switchOr (valueOf, p + "active", false), type,
                       numberOr (valueOf, p + "freq", 1000.0), numberOr (valueOf, p + "gain", 0.0),
                       numberOr (valueOf, p + "q", 1.0));
            if (switchOr (valueOf, p + "dynamic", false))
                noteIgnored (s, "dynamic EQ");
        }

        const int highSlope = proEqSlopes[listIndex (numberOr (valueOf, "highcut/hcslope", 1.0), 4)];
        setEqBand (s.eq.bands[6], switchOr (valueOf, "highcut/hcactive", false), cutBandType (false, highSlope),
                   numberOr (valueOf, "highcut/hcfreq", 20000.0), 0.0, 0.71);

        if (std::abs (numberOr (valueOf, "gain/gain", 0.0)) >= 0.05)
            noteIgnored (s, "its global gain");
        if (switchOr (valueOf, "linearlowcut/linearphaseactive", false))
            noteIgnored (s, "the linear-phase low cut");
    }

    void studioProCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Any number under the newer set's ratio, even one that is not finite, says the newer set.
        if (valueOf ("studiocomp/ratio"))
        {
            const double in = numberOr (valueOf, "studiocomp/ingain", 0.0);
            const bool dual = switchOr (valueOf, "studiocomp/dualband", false);
            const double amount = numberOr (valueOf, "studiocomp/mix", 1.0);
            const double gain = numberOr (valueOf, "studiocomp/gain", 0.0);
            const double knee = 2.0 * numberOr (valueOf, "studiocomp/knee", 6.0);
            const double release = numberOr (valueOf, "studiocomp/release", 120.0) * (dual ? 3.0 : 1.0);
            const double attack = numberOr (valueOf, "studiocomp/attack", 15.0) * (dual ? 0.1 : 1.0);
            const double ratio = numberOr (valueOf, "studiocomp/ratio", 2.0);
            const double threshold = numberOr (valueOf, "studiocomp/threshold", -10.0) - in - (dual ? 2.0 : 0.0);
            setCompressorFields (s.compressor, threshold, ratio, attack, release, knee, gain + in, !dual, amount);

            if (switchOr (valueOf, "studiocomp/autospeed", false))
                noteIgnored (s, "its automatic speed");
            if (switchOr (valueOf, "studiocomp/lookahead", false))
                noteIgnored (s, "its look-ahead");
            if (switchOr (valueOf, "studiocomp/internalsidechain", false))
                noteIgnored (s, "its side-chain filter");
            return;
        }

        // The older set: the ratio a 0..1 position, the input a linear level, times in seconds.
        const double level = numberOr (valueOf, "ingain", 1.0);
        const double in = level > 0.0 ? 20.0 * std::log10 (level) : 0.0;
        const double r = std::clamp (numberOr (valueOf, "ratio", 0.5), 0.0, 1.0);
        const double ratio = r <= 0.5 ? 1.0 + 2.0 * r : 2.0 + 36.0 * (r - 0.5);
        const double t = numberOr (valueOf, "threshold", -10.0) - in;
        const double gain =
            switchOr (valueOf, "auto", false) ? autoMakeupGain (t, ratio) : numberOr (valueOf, "gain", 0.0);
        setCompressorFields (s.compressor, t, ratio, 1000.0 * numberOr (valueOf, "attack", 0.015),
                             1000.0 * numberOr (valueOf, "release", 0.12), numberOr (valueOf, "knee", 6.0), gain + in,
                             false, numberOr (valueOf, "mix", 1.0));

        if (switchOr (valueOf, "autospeed", false) || switchOr (valueOf, "adaptive", false))
            noteIgnored (s, "its automatic and adaptive speed");
        if (switchOr (valueOf, "lookAhead", false))
            noteIgnored (s, "its look-ahead");
        if (switchOr (valueOf, "internalsidechain", false))
            noteIgnored (s, "its side-chain filter");
    }

    juce::StringArray proEqParams()
    {
        juce::StringArray names{"lowcut/lcfreq",
                                "lowcut/lcslope",
                                "lowcut/lcactive",
                                "highcut/hcfreq",
                                "highcut/hcslope",
                                "highcut/hcactive",
                                "gain/gain",
                                "lowfrequency/lftype",
                                "highfrequency/hftype",
                                "linearlowcut/linearphaseactive"};
        for (const auto& section : proEqSections)
            for (const auto* field : {"gain", "freq", "q", "active", "dynamic"})
                names.add (juce::String (section.section) + "/" + section.prefix + field);
        return names;
    }
} // namespace

void addStudioPro (std::vector<DawDeviceMapping>& rows)
{
    addStudioProRow (rows, {"Pro EQ", "Pro EQ3", "Pro EQ 3"}, OwnEffectKind::eq,
                     "checked: Pro EQ's parameters and its filter list (Peaking, LowShelf6dB to 24dB, LowCut6dB to "
                     "48dB, ...) in Studio Pro's proeq.xml; read from a Studio Pro 8 song",
                     proEqParams(), {}, studioProEqStart, studioProProEqFromDaw);

    addStudioProRow (
        rows, {"Compressor"}, OwnEffectKind::compressor,
        "checked: Compressor's parameters in Studio Pro's studiocompparams.xml and its factory presets (no song on "
        "this Mac holds one); inferred: the ratio's 0 to 1 as two straight lines (1 to 2:1, 2 to 20:1), 'auto' as "
        "auto gain, the input as a level",
        {"threshold",
         "ratio",
         "knee",
         "gain",
         "auto",
         "ingain",
         "attack",
         "release",
         "mix",
         "autospeed",
         "adaptive",
         "lookAhead",
         "internalsidechain",
         "studiocomp/threshold",
         "studiocomp/ratio",
         "studiocomp/knee",
         "studiocomp/gain",
         "studiocomp/autogain",
         "studiocomp/ingain",
         "studiocomp/attack",
         "studiocomp/release",
         "studiocomp/mix",
         "studiocomp/autospeed",
         "studiocomp/lookahead",
         "studiocomp/dualband",
         "studiocomp/internalsidechain"},
        {"linked", "resetmin", "sidechainlisten", "sidechainfreqlow", "sidechainfreqhigh", "swapfreqs",
         "studiocomp/linked", "studiocomp/resetmin", "studiocomp/sidechainlisten", "studiocomp/sidechainfreqlow",
         "studiocomp/sidechainfreqhigh", "studiocomp/swapfreqs"},
        nullptr, studioProCompressorFromDaw);
}

double studioNoteMs (double halfNotes, double tempo)
{
    return 2.0 * halfNotes * 60000.0 / (tempo > 0.0 ? tempo : 120.0);
}

double dampingFrequency (double x)
{
    return limited (20000.0 * std::pow (0.025, limited (x, 0.0, 1.0)), 20.0, 20000.0);
}

double studioUnit (const DawValueOf& valueOf, const char* name, double fallback)
{
    return told (valueOf, name) ? limited (numberOr (valueOf, name, fallback), 0.0, 1.0) : fallback;
}

void studioProRow (std::vector<DawDeviceMapping>& rows, const juce::String& name, OwnEffectKind part,
                   const juce::String& text, const juce::StringArray& params, juce::StringArray known,
                   stockrows::ApplyStep step)
{
    addStudioProRow (rows, {name}, part,
                     "checked: its parameters as a Studio Pro 8 song saved them against what its window showed" + text,
                     params, std::move (known), nullptr, step);
}

} // namespace quorlin::tolven
