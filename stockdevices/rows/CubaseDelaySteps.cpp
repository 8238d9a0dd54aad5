#include "stockdevices/rows/CubaseSteps.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Cubase's StereoDelay, PingPongDelay, RoomWorks, Magneto II and Chorus, from the numbers a Cubase project stored
// for them and the project's tempo.

namespace quorlin::tolven
{
using namespace stockrows;

namespace
{
    // A filter that is switched off gives 0; one that is on without a stored corner gives 10 Hz,
    // the bottom of its range.
    float lowCutOf (const DawValueOf& valueOf, const juce::String& on, const juce::String& hz)
    {
        if (!switchOr (valueOf, on, false))
            return 0.0f;
        return told (valueOf, hz) ? float (std::clamp (numberOr (valueOf, hz, 10.0), 10.0, 20000.0)) : 10.0f;
    }

    // The counterpart for the top: off gives 0 again, while on without a corner gives 20000 Hz.
    float highCutOf (const DawValueOf& valueOf, const juce::String& on, const juce::String& hz)
    {
        if (!switchOr (valueOf, on, false))
            return 0.0f;
        return told (valueOf, hz) ? float (std::clamp (numberOr (valueOf, hz, 20000.0), 20.0, 20000.0)) : 20000.0f;
    }
} // namespace

// Cubase's delays follow the tempo only on the note 1/1: four beats.
std::optional<double> cubaseSyncedWholeNoteMs (const DawValueOf& valueOf, const juce::String& sync,
                                               const juce::String& note)
{
    // Empty both when sync is off and when the note is another one, so callers read the switch
    // again to tell the two apart. A note that wasn't stored counts as 0, the 1/1.
    if (!switchOr (valueOf, sync, false) || roundHalfEven (numberOr (valueOf, note, 0.0)) != 0.0)
        return std::nullopt;
    // A tempo under 5, zero included, is replaced by 120, which also keeps the division finite.
    double tempo = numberOr (valueOf, "Project Tempo", 120.0);
    if (tempo < 5.0)
        tempo = 120.0;
    // Four beats of 60000 ms each over the tempo: 120 gives 2000 ms, 60 gives 4000 ms. Slower
    // tempos go past the 4000 ms at which the delays limit their time.
    return 240000.0 / tempo;
}

void cubaseStereoDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    auto& d = s.delay;
    const double f1 = numberOr (valueOf, "feedback1", 10.0), f2 = numberOr (valueOf, "feedback2", 10.0);
    const double m1 = numberOr (valueOf, "mix1", 30.0), m2 = numberOr (valueOf, "mix2", 30.0);

    delayLineModel (d) = 0;
    d.pingpong = false;

    // The two lines are synced independently, so one may follow the note while the other plays its
    // free time.
    const auto s1 = cubaseSyncedWholeNoteMs (valueOf, "temposync1", "syncnote1");
    const auto s2 = cubaseSyncedWholeNoteMs (valueOf, "temposync2", "syncnote2");
    d.left = float (std::clamp (s1.value_or (numberOr (valueOf, "delay1", 250.0)), 1.0, 4000.0));
    d.right = float (std::clamp (s2.value_or (numberOr (valueOf, "delay2", 375.0)), 1.0, 4000.0));
    if (s1)
        s.noteDawText ("left", "1/1");
    if (s2)
        s.noteDawText ("right", "1/1");

    // Each delay is a line of its own: delay 1 hears the left, delay 2 the right.
    delayTwoLines (d) = true;
    // The limit of 0.99 keeps each repeat below the one before it, so that a stored 100 % still
    // dies away.
    d.feedback = float (std::clamp (f1 / 100.0, 0.0, 0.99));
    delaySecondLineFeedback (d) = float (std::clamp (f2 / 100.0, 0.0, 0.99));
    d.lowcut = lowCutOf (valueOf, "filterLOn1", "filterL1");
    d.highcut = highCutOf (valueOf, "filterHOn1", "filterH1");
    delaySecondLineLowCut (d) = lowCutOf (valueOf, "filterLOn2", "filterL2");
    delaySecondLineHighCut (d) = highCutOf (valueOf, "filterHOn2", "filterH2");

    // The wet gain is full from 50 % up: a Mix of 30 gives 0.6 and 50 gives 1.0. The inner cast
    // rounds the limited Mix to single precision before the arithmetic.
    const auto wetGain = [] (double mix)
    { return std::min (2.0 * double (float (std::clamp (mix, 0.0, 100.0))) / 100.0, 1.0); };
    delayLeftWetGain (d) = float (wetGain (m1));
    delayRightWetGain (d) = float (wetGain (m2));
    d.lineMixMode = 2;
    // These keep the plain fraction of Mix, 0.3 for 30, beside the doubled wet gains above.
    d.linemix = float (std::clamp (m1 / 100.0, 0.0, 1.0));
    d.linemix2 = float (std::clamp (m2 / 100.0, 0.0, 1.0));

    delayFirstLinePan (d) = float (std::clamp (numberOr (valueOf, "pan1", -100.0) / 100.0, -1.0, 1.0));
    delaySecondLinePan (d) = float (std::clamp (numberOr (valueOf, "pan2", 100.0) / 100.0, -1.0, 1.0));
    delayOverallLevel (d) = 1.0f;
    d.mix = 1.0f;

    if ((switchOr (valueOf, "temposync1", false) && !s1) || (switchOr (valueOf, "temposync2", false) && !s2))
        noteIgnored (s, "its tempo sync");
}

void cubasePingPongDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    auto& d = s.delay;
    delayLineModel (d) = 0;
    d.pingpong = true;

    const auto synced = cubaseSyncedWholeNoteMs (valueOf, "tempoSync", "syncNote");
    // Both sides share one time, and its limits apply to a synced length too.
    d.left = d.right = float (std::clamp (synced.value_or (numberOr (valueOf, "delay", 250.0)), 1.0, 4000.0));
    if (synced)
    {
        s.noteDawText ("left", "1/1");
        s.noteDawText ("right", "1/1");
    }
    d.feedback = float (std::clamp (numberOr (valueOf, "feedback", 10.0) * 0.01, 0.0, 0.99));

    // Its Mix keeps the dry full up to 50 % and the echo rises faster than it.
    const double t = double (float (std::clamp (numberOr (valueOf, "mix", 30.0) / 100.0, 0.0, 1.0)));
    // At 30 % the wet is 0.525 and the dry 1.0, so the mix is 0.525 / 1.525 = 0.344 at a level of
    // 1.525; multiplied out, these give the same wet and dry again.
    const double wet = std::min (1.75 * t, 1.0), dry = std::min (2.0 * (1.0 - t), 1.0), sum = wet + dry;
    d.mix = sum > 0.0 ? float (wet / sum) : 0.0f;
    delayOverallLevel (d) = float (sum);
    // The stored Mix is handed on by itself, since the mix field now holds the computed share
    // instead.
    s.noteDawValue ("mix", t, {});

    delayPingPongCrossLevel (d) = 1.0f;
    d.lowcut = lowCutOf (valueOf, "filterLOn", "filterL");
    d.highcut = highCutOf (valueOf, "filterHOn", "filterH");

    // An older or differently named width is looked up under "pan", and without either the value
    // is 100, which adds no note.
    if (numberOr (valueOf, "spatial", numberOr (valueOf, "pan", 100.0)) < 99.0)
        noteIgnored (s, "its spatial width");
    if (switchOr (valueOf, "tempoSync", false) && !synced)
        noteIgnored (s, "its tempo sync");
}

// With seForm set, Size isn't read and the room stays 0, and the checks for width, shelves, hold
// and envelope are skipped by the early return.
void cubaseRoomWorksFromDaw (LiveDeviceStandIn& s, const DawValueOf& valueOf, bool seForm)
{
    // RoomWorks keeps every parameter as a value from 0 to 1.
    const auto v = [&valueOf] (const char* name, double fallback)
    { return std::clamp (numberOr (valueOf, name, fallback), 0.0, 1.0); };
    constexpr double fullLevel = 0.624196; // its 100 %

    auto& r = s.reverb;
    r.mode = 0;
    r.mix = float (v ("Mix", 0.3));
    reverbEqualPowerMix (r) = true;
    reverbOverallLevel (r) = 1.0f;

    // The square gives fine steps at the short end: a stored 0.5 is 125 ms and 1.0 is 500 ms.
    const double p = v ("PreDelay", 0.0);
    r.predelay = float (std::clamp (500.0 * p * p, 0.0, 1000.0));
    // Time 0.1 s to 20 s on a log scale; it rings 0.219 x 23.9 ^ Time while showing that.
    r.decay = float (std::clamp (0.1 * std::pow (200.0, v ("Time", 0.434588)), double (0.1f), 20.0));
    // Turns the ringing time into a function of the shown seconds D. As D = 0.1 x 200 ^ Time,
    // 0.219 x 23.9 ^ Time equals 0.219 x 10 ^ e x D ^ e with e = 0.599. The starting Time of
    // 0.434588 shows 1 s and rings 0.87 s.
    const double exponent = std::log (23.9) / std::log (200.0);
    reverbDecayExponent (r) = float (exponent);
    reverbDecayScale (r) = float (0.219 * std::pow (10.0, exponent));
    r.room = seForm ? 0.0f : float (v ("Size", 0.0));
    r.lowcut = 25.0f;

    // The name with "Level" wins if it was stored, then the one with "Amount", then the full
    // level.
    const auto level = [&] (const char* name, const char* amount)
    { return std::clamp (told (valueOf, name) ? numberOr (valueOf, name, 0.0) : v (amount, fullLevel), 0.0, 1.0); };
    const double high = level ("High Level", "highAmount");
    const double low = level ("Low Level", "lowAmount");
    // Damping sets in only once the highs are more than 0.02 below the full level. High Freq at
    // 0.18 then gives 1000 x 20 ^ 0.117, about 1420 Hz, and at 1.0 it gives 20000 Hz.
    r.damping =
        high < 0.604196
            ? float (std::clamp (1000.0 * std::pow (20.0, std::pow (v ("High Freq", 0.18), 1.2508)), 20.0, 20000.0))
            : 20000.0f;

    if (std::abs (low - fullLevel) >= 0.02)
        noteIgnored (s, "how long its lows ring");
    if (std::abs (v ("Diffusion", 0.5) - 0.5) >= 0.02)
        noteIgnored (s, "its diffusion");
    if (seForm)
        return;
    if (v ("Width", 1.0) < 0.98)
        noteIgnored (s, "its width");
    if (std::abs (v ("LoShelfGain", 0.75) - 0.75) >= 0.01 || std::abs (v ("HiShelfGain", 0.75) - 0.75) >= 0.01)
        noteIgnored (s, "its input shelves");
    if (v ("Hold", 0.0) >= 0.5)
        noteIgnored (s, "its hold");
    if (v ("Amount", 0.0) >= 0.01)
        noteIgnored (s, "its envelope");
}

void cubaseMagnetoFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    auto& sat = s.saturator;
    sat.curve = 0;
    // Saturation 0 to 100 as 0 to 12 dB of drive.
    sat.drive = float (std::clamp (0.12 * numberOr (valueOf, "drive", 0.0), -36.0, 36.0));
    sat.output = float (std::clamp (numberOr (valueOf, "output", 0.0), -48.0, 20.0));
    sat.tone = 20000.0f;
    // Switching the saturation off makes the mix dry; drive and output are set all the same.
    sat.mix = switchOr (valueOf, "saturationOn", true) ? 1.0f : 0.0f;

    // Corners up to 25 Hz and from 19000 Hz count as the full band and leave no note.
    if ((told (valueOf, "freqLow") && numberOr (valueOf, "freqLow", 0.0) > 25.0) ||
        (told (valueOf, "freqHigh") && numberOr (valueOf, "freqHigh", 20000.0) < 19000.0))
        noteIgnored (s, "the band it saturates");
    if (switchOr (valueOf, "hfOn", false) && std::abs (numberOr (valueOf, "hfadjust", 0.0)) >= 0.05)
        noteIgnored (s, "its HF-Adjust");
    if (switchOr (valueOf, "mode", false))
        noteIgnored (s, "its dual mode");
    if (switchOr (valueOf, "solo", false))
        noteIgnored (s, "its solo");
}

void cubaseChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    auto& m = s.modulation;
    m.mode = 0;
    const auto period = cubaseSyncedWholeNoteMs (valueOf, "temposync", "syncnote");
    const double d = told (valueOf, "delay") ? std::clamp (numberOr (valueOf, "delay", 20.0), 1.0, 50.0) : 20.0;
    const double w = double (float (std::clamp (numberOr (valueOf, "width", 10.0) * 0.01, 0.0, 1.0)));
    const double mix = std::clamp (numberOr (valueOf, "mix", 50.0) * 0.01, 0.0, 1.0);

    modulationEngine (m) = 5;
    modulationTransportRestart (m) = true;
    // A synced chorus runs one cycle a whole note: 2000 ms gives 0.5 Hz.
    m.rate = float (std::clamp (period ? 1000.0 / *period : numberOr (valueOf, "rate", 0.5), 0.01, 40.0));

    // One tap a side swung Width of Delay each way, never under 0.5 ms or over 50 ms.
    const double delay = double (float (d));
    // A Delay of 20 ms at a Width of 10 % gives a depth of 2, a base of 18 and a sweep of 4, so 18
    // to 22 ms. At 50 ms and 100 % the base is 0.5 and the sweep is cut from 99 to 49.5, ending at
    // 50 ms.
    const double depth = std::min (delay - 0.5, w * delay);
    const double base = double (float (delay - depth));
    modulationBaseDelay (m) = float (base);
    modulationFirstLfoDepth (m) = float (std::min (50.0 - base, 2.0 * depth));

    modulationSecondLfoRate (m) = 0.0f;
    setModulationThirdLfoRate (m, 0.0f);
    m.amount = 1.0f;
    modulationFirstLfoStart (m) = 0.51f;
    modulationSidePhase (m) = 0.02f;
    modulationCrossFilterKind (m) = 0;

    setModulationWetLowCut (
        m, told (valueOf, "filterL") ? float (std::clamp (numberOr (valueOf, "filterL", 50.0), 0.0, 20000.0)) : 50.0f);
    // From 19900 Hz up the filter counts as open and is written as 0.
    const double high = numberOr (valueOf, "filterH", 12000.0);
    modulationWetHighCut (m) = high < 19900.0 ? float (std::clamp (high, 20.0, 20000.0)) : 0.0f;

    m.feedback = 0.0f;
    // At 50 % both levels are 0.8; the dry is full up to 37.5 % and the wet from 62.5 %. The two
    // levels carry the balance, so the mix below is only 1, or 0 when there is no wet at all.
    modulationDryLevel (m) = float (std::min ((1.0 - mix) * 1.6, 1.0));
    modulationWetLevel (m) = float (std::min (mix * 1.6, 1.0));
    m.mix = mix > 0.0 ? 1.0f : 0.0f;

    if (std::abs (numberOr (valueOf, "spatial", 75.0) - 75.0) >= 1.0)
        noteIgnored (s, "its spatial width (75 % measured)");
    if (switchOr (valueOf, "temposync", false) && !period)
        noteIgnored (s, "its tempo sync");
}

} // namespace quorlin::tolven
