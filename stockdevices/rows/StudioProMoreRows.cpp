#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/StudioProHelpers.h"

#include <algorithm>
#include <cmath>

// Studio Pro's Room Reverb, Mixverb, Analog Delay, Beat Delay, Gate, Limiter and De-Esser,
// played by one own effect each from the numbers a Studio Pro song stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // The song's cuts in the echoes' loop: a stored number by the plain tests of a cut, the
    // device's own default when it holds none.
    void setLoopCuts (DelayBlock& d, const DawValueOf& valueOf, double lowDefault, double highDefault)
    {
        d.lowcut =
            told (valueOf, "locut") ? lowCutFrequency (numberOr (valueOf, "locut", lowDefault)) : float (lowDefault);
        d.highcut =
            told (valueOf, "hicut") ? highCutFrequency (numberOr (valueOf, "hicut", highDefault)) : float (highDefault);
    }

    void studioProRoomReverbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        reverbFirstTail (r) = 0;
        reverbSecondTail (r) = 0.0f;
        const double length = numberOr (valueOf, "lengthoffset", 3.0);
        r.decay = float (limited (length + 1.25, 0.1, 60.0));
        r.predelay = float (limited (1000.0 * numberOr (valueOf, "predelayoffset", 0.0), 0.0, 1000.0));
        const double size = toldLimitedOr (valueOf, "roomsize", 1.0, 50.0, 5.0);
        r.room = float (limited (2.5 * std::log10 (size) / std::log10 (50.0) - 1.5, -1.5, 1.0));
        r.damping = float (dampingFrequency (studioUnit (valueOf, "damping", 0.5)));
        r.lowcut = 20.0f;
        r.mix = float (studioUnit (valueOf, "mix", 0.25));
        s.noteDawValue ("decay", length, "Taillength");
        s.noteDawValue ("room", size, "Room Size");

        noteIgnored (s, "its room model (type, shape, distance, population and reflexivity)");
        if (std::abs (numberOr (valueOf, "erlrbalance", 0.5) - 0.5) >= 0.01)
            noteIgnored (s, "its early and late balance");
    }

    void studioProMixverbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        const double size = studioUnit (valueOf, "size", 0.2);
        reverbFirstTail (r) = 0;
        r.decay = float (limited (0.0792 / -std::log10 (0.28 * size + 0.7), 0.1, 60.0));
        r.room = float (limited (2.5 * size - 1.5, -1.5, 1.0));
        r.predelay = float (limited (1000.0 * numberOr (valueOf, "predelay", 0.02), 0.0, 1000.0));
        r.damping = float (dampingFrequency (studioUnit (valueOf, "damp", 0.2)));
        r.lowcut = 20.0f;
        reverbSecondTail (r) = 0.0f;
        r.mix = float (studioUnit (valueOf, "mix", 0.2));
        if (numberOr (valueOf, "width", 1.0) < 0.99)
            noteIgnored (s, "its width");
        if (switchOr (valueOf, "gateactive", false))
            noteIgnored (s, "its gate");
    }

    void studioProAnalogDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const double tempo = numberOr (valueOf, "Project Tempo", 120.0);
        const bool synced = switchOr (valueOf, "sync", true);
        const double note = numberOr (valueOf, "beatsnu", 0.375);
        const double time = synced ? studioNoteMs (note, tempo) : 1000.0 * numberOr (valueOf, "time", 0.5);
        delayLineModel (d) = 0;
        d.left = d.right = float (limited (time, 1.0, 4000.0));
        if (synced)
            noteDawTextFor (s, noteDivisionName (note * 0.5), {"left", "right"});
        d.feedback = float (limited (numberOr (valueOf, "feedback", 25.0) / 100.0, 0.0, 0.99));

        // Rounded and compared in double, so no stored number is cast out of range.
        const double mode = roundHalfEven (numberOr (valueOf, "pingpongmode", 1.0));
        d.pingpong = mode >= 1.0;
        const bool sum = mode == 1.0;
        delayPingPongCrossLevel (d) = sum ? 1.0f : -1.0f;
        delaySummedEchoes (d) = sum;
        setLoopCuts (d, valueOf, 100.0, 5000.0);
        d.mix = float (limited (numberOr (valueOf, "mix", 30.0) / 100.0, 0.0, 1.0));

        if (switchOr (valueOf, "feedbackboost", false))
            noteIgnored (s, "its feedback boost");
        if (numberOr (valueOf, "saturation", 0.0) > 0.0)
            noteIgnored (s, "its drive");
        if (told (valueOf, "lfowidth") && numberOr (valueOf, "lfowidth", 0.0) > 0.0)
            noteIgnored (s, "its LFO");
    }

    void studioProBeatDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const double tempo = numberOr (valueOf, "Project Tempo", 120.0);
        const double offset = numberOr (valueOf, "offset", 0.0);
        const double note = numberOr (valueOf, "beatsnu", 0.5);
        static constexpr double pingFactors[] = {0.5, 2.0 / 3.0, 1.0, 1.5, 2.0};
        const double factor = pingFactors[roundedSetting (numberOr (valueOf, "pingfactor", 3.0), 0, 4, 0)];

        // From a fresh block: a report with ping-pong on must not keep the two lines of one without.
        d = DelayBlock{};
        delayLineModel (d) = 0;
        d.pingpong = switchOr (valueOf, "pingpongmode", false);
        const double t = studioNoteMs (note, tempo) + offset;
        d.left = float (limited (t, 1.0, 4000.0));
        d.right = float (limited (d.pingpong ? t * factor : t, 1.0, 4000.0));
        d.feedback = float (limited (numberOr (valueOf, "feedback", 40.0) / 100.0, 0.0, 0.99));
        setLoopCuts (d, valueOf, 140.0, 4400.0);
        d.mix = float (limited (numberOr (valueOf, "mix", 30.0) / 100.0, 0.0, 1.0));

        if (!d.pingpong)
        {
            // Two lines hard left and right, the dry beside them.
            const float wet = d.mix;
            delayTwoLines (d) = true;
            d.right = d.left;
            d.feedback = delaySecondLineFeedback (d) = scaledFeedback (1.25, numberOr (valueOf, "feedback", 40.0));
            delaySecondLineLowCut (d) = d.lowcut;
            delaySecondLineHighCut (d) = d.highcut;
            delayLeftWetGain (d) = delayRightWetGain (d) = wet;
            delayOverallLevel (d) = 1.0f - wet;
            delayFirstLinePan (d) = -1.0f;
            delaySecondLinePan (d) = 1.0f;
            d.mix = 1.0f;
        }

        if (!valueOf ("beatsnu") && valueOf ("beats"))
            noteIgnored (s, "its note from an older song (played as 1/4)");
        if (numberOr (valueOf, "cross", 0.0) > 0.0)
            noteIgnored (s, "its cross delay");
        if (std::abs (numberOr (valueOf, "inpan", 0.5) - 0.5) >= 0.01)
            noteIgnored (s, "its input pan");
    }

    void studioProGateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& g = s.gate;
        g.threshold = levelWithFloor (numberOr (valueOf, "highthresh", -40.0) - 3.8, 6.0);
        gatePeakShare (g) = 1.0f;
        gateRmsWindow (g) = 5.0f;
        gateDetectorLevelScale (g) = 1.0f;
        g.floor = told (valueOf, "range") ? levelWithFloor (numberOr (valueOf, "range", -40.0), 0.0) : -40.0f;
        g.attack = float (toldLimitedOr (valueOf, "attack", 0.5, 150.0, 5.0));
        g.hold = float (limited (1000.0 * numberOr (valueOf, "hold", 0.05), 0.0, 1500.0));
        g.release = float (toldLimitedOr (valueOf, "release", 0.5, 3000.0, 80.0));

        if (switchOr (valueOf, "lookahead", false))
            noteIgnored (s, "look-ahead (HALVERIN adds no delay: it turns down within the sample instead)");
        if (switchOr (valueOf, "internalside", false))
            noteIgnored (s, "its side-chain filter");
        if (switchOr (valueOf, "sendtrig", false))
            noteIgnored (s, "its MIDI trigger");
    }

    void studioProLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& l = s.limiter;
        const double level = numberOr (valueOf, "ingain", 1.0);
        const double in = level > 0.0 ? 20.0 * std::log10 (level) : 0.0;
        l.gain = float (limited (in - numberOr (valueOf, "thresholdrel", -3.0), -48.0, 48.0));
        l.ceiling = float (toldLimitedOr (valueOf, "ceiling", -60.0, 0.0, 0.0));
        l.release = float (limited (1000.0 * numberOr (valueOf, "release", 0.18), 1.0, 5000.0));
        l.auto_ = false;
        if (roundHalfEven (numberOr (valueOf, "attack", 1.0)) != 1.0)
            noteIgnored (s, "its attack");
        if (switchOr (valueOf, "clipper", false))
            noteIgnored (s, "its clipper");
    }

    void studioProDeEsserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.deEsser;
        d.hz = float (toldLimitedOr (valueOf, "freq", 1000.0, 16000.0, 6800.0));
        d.range = told (valueOf, "range") && numberOr (valueOf, "range", 0.0) >= 0.5 ? 8.0f : 24.0f;
        d.mode = numberOr (valueOf, "shape", 1.0) >= 0.5 ? 0 : 1;
        d.listen = false;
        deEsserBandQ (d) = 4.0f;
        deEsserSecondStageQ (d) = 0.65f;
        deEsserSmoothingTime (d) = 2.0f;
        d.threshold = float (limited (numberOr (valueOf, "sreduction", -24.0) - 1.5, -60.0, 0.0));
    }

} // namespace

void addStudioProMore (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    const juce::String inferred = " (16 Nov, Windows); inferred: ";
    studioProRow (rows, "Room Reverb", K::reverb,
                  ", and its factory preset Arena (Pre 22.5 ms, Length 1.46 s)" + inferred +
                      "the room's size in metres as HALVERIN's size, Dampness as damping; fitted to two "
                      "renders (18 Nov): Length plus 1.25 s as the decay",
                  {"lengthoffset", "predelayoffset", "roomsize", "damping", "mix", "erlrbalance", "roomtype",
                   "roomwidth", "roomheight", "distance", "asymmetry", "plane", "population", "smoothness"},
                  {"perfmode"}, studioProRoomReverbFromDaw);
    studioProRow (rows, "Mixverb", K::reverb,
                  inferred + "Size as a decay of 0.75 s (20 %) to 10 s (100 %) as a Freeverb-style room of that "
                             "size rings, Damping as damping",
                  {"predelay", "size", "damp", "width", "mix", "gateactive", "highthresh", "gaterel"}, {},
                  studioProMixverbFromDaw);
    studioProRow (rows, "Analog Delay", K::delay,
                  inferred + "Time in seconds when not synced, the cuts in the echoes' loop; 18 Nov, fitted to "
                             "Studio Pro's renders: ping-pong mode 1 (Sum) as each echo on both sides, in pairs",
                  {"time", "sync", "beatsnu", "feedback", "feedbackboost", "mix", "pingpongmode", "locut", "hicut",
                   "saturation", "lfowidth", "width", "Project Tempo"},
                  {"speed", "inertia", "pingpongswap", "filterreso", "lfosync", "lfobeatsnu", "lfotime", "wave"},
                  studioProAnalogDelayFromDaw);
    studioProRow (rows, "Beat Delay", K::delay,
                  inferred + "ping-pong's second side as the first times its factor, the cuts in the echoes' loop",
                  {"beatsnu", "beats", "offset", "feedback", "mix", "pingpongmode", "pingfactor", "locut", "hicut",
                   "cross", "inpan", "width", "Project Tempo"},
                  {"pingpongswap"}, studioProBeatDelayFromDaw);
    studioProRow (rows, "Gate", K::gate, inferred + "no hysteresis of its own (HALVERIN's 3 dB kept)",
                  {"highthresh", "range", "attack", "hold", "release", "lookahead", "internalside", "sendtrig"},
                  {"trignote", "trigvelo", "intlisten", "filterlow", "filterhigh", "swapfreqs", "duck"},
                  studioProGateFromDaw);
    studioProRow (rows, "Limiter", K::limiter,
                  inferred + "Threshold as more gain into the ceiling, Attack and mode not followed",
                  {"ingain", "ceiling", "thresholdrel", "release", "attack", "clipper", "abmode"},
                  {"highqual", "resetmin"}, studioProLimiterFromDaw);
    studioProRow (rows, "De-Esser", K::deEsser,
                  inferred + "S-Reduction as the threshold, Full as 24 dB and Gentle as 8 dB of reduction at most, "
                             "Narrow as HALVERIN's split band and Wide as its wide mode",
                  {"freq", "sreduction", "shape", "range"}, {"listen", "solo"}, studioProDeEsserFromDaw);
}

} // namespace quorlin::tolven
