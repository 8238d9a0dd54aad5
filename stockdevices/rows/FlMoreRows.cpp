/*
 * Turns the values and texts FL Studio shows for a group of its stock effects into settings of the
 * program's own effect blocks. addFlMore appends one row per effect; a row holds the effect's
 * names, the parameters to read with a text reader for them, and a step that fills a
 * LiveDeviceStandIn. A step gets two lookups, one for kept texts and one for numbers, puts a
 * fallback in place of what was not told, writes its blocks and then notes settings it does not
 * follow. The two older EQ rows wrap a copy of Fruity Parametric EQ 2's step, so that row has to
 * be in the vector before addFlMore runs. A step finds a value only under the name its row
 * registered, so both places change together.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/RowLogic.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/FlHelpers.h"
#include "stockdevices/rows/ReaperHelpers.h"

#include <algorithm>
#include <cmath>

// FL Studio's other stock effects: its reverbs and delays, the older EQs and Fruity Free Filter,
// its chorus, flanger and phasers, its distortions, Fruity Balance, Fruity Stereo Enhancer and
// Fruity PanOMatic, from the rows FL's script reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // A kept text, trimmed, or the fallback when there is none.
    juce::String shown (const DawTextOf& textOf, const char* name, const char* fallback)
    {
        return textOr (textOf, name, fallback);
    }

    // The fallback takes part in the comparison: with no text kept, the answer is whether the
    // fallback equals the word. So "Toggle reverb" with fallback "ON" tested against "off" is
    // false when nothing was told. The case of the letters does not matter.
    bool shownIs (const DawTextOf& textOf, const char* name, const char* fallback, const char* word)
    {
        return shown (textOf, name, fallback).equalsIgnoreCase (word);
    }

    // From dB to a linear gain, held to 4 (about +12 dB). Values of -500 and below give exactly 0,
    // which catches the -1000 that flDbFromText returns for minus infinity. -6.021 dB gives 0.5.
    double gainOfDbUpTo4 (const DawValueOf& valueOf, const char* name, double fallback)
    {
        const double x = numberOr (valueOf, name, fallback);
        return x <= -500.0 ? 0.0 : std::min (std::pow (10.0, x / 20.0), 4.0);
    }

    // Registers names whose value is taken from the shown text alone: readNumber is off and the
    // reader does the work. It serves readers built with an argument, such as fl::withUnit
    // ("degree"); one pattern is added per name, and the reader is copied into each.
    void addPatternsWith (DawDeviceMapping& row, std::initializer_list<const char*> names, const fl::Reader& reader)
    {
        for (const auto* name : names)
        {
            DawParamPattern pattern;
            pattern.name = name;
            pattern.readNumber = false;
            pattern.fromText = reader;
            row.params.push_back (std::move (pattern));
        }
    }

    // Reverbs and delays.

    void flReeverb2FromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Cleared before the notes at the end of the step; clearing later would drop them.
        s.ignored.clear();
        auto& r = s.reverb;
        const double size = limited (numberOr (valueOf, "Room size", 50.0), 1.0, 100.0);
        const double lowCut = numberOr (valueOf, "Low cut", 75.0);
        reverbFirstTail (r) = 0;
        // The tail gets 1.25 times the shown time, in seconds: 1500 ms becomes 1.875 s. The 60 s
        // limit is reached at 48000 ms shown.
        r.decay = float (limited (numberOr (valueOf, "Decay time", 1500.0) * 1.25 / 1000.0, 0.1, 60.0));
        // A straight line from per cent to the room scale: 50 gives -0.25 and 100 gives 1.0. As
        // size is at least 1, the smallest result is -1.475.
        r.room = float (limited (size / 100.0 * 2.5 - 1.5, -1.5, 1.0));
        r.damping = float (limited (numberOr (valueOf, "High damping", 4000.0), 20.0, 20000.0));
        r.predelay = float (limited (numberOr (valueOf, "Predelay", 0.0), 0.0, 1000.0));
        // A low cut of 0 is raised to 20 Hz and one of 3000 is held at 2000. lowCut itself keeps
        // the value as read, because the note below has to see that it was above 2000.
        r.lowcut = float (limited (std::max (lowCut, 20.0), 20.0, 2000.0));
        reverbSecondTail (r) = highCutFrequency (numberOr (valueOf, "High cut", 4000.0));
        const double early = numberOr (valueOf, "Early reflection level", 50.0);
        const double wet = numberOr (valueOf, "Wet level", 50.0);
        // Early and wet levels are added before scaling, so at the defaults the wet gain is (50 +
        // 50) x 0.2205 / 100 = 0.2205 beside a dry gain of 1.
        setShareAndLevel (r.mix, reverbOverallLevel (r), (early + wet) * 0.2205 / 100.0,
                          numberOr (valueOf, "Dry level", 100.0) / 100.0, 100.0);
        // Notes the time as FL shows it, without the 1.25: at 1500 ms the note holds 1.5 while
        // r.decay holds 1.875.
        s.noteDawValue ("decay", numberOr (valueOf, "Decay time", 1500.0) / 1000.0, "Decay time");

        if (lowCut > 2000.0)
            noteIgnored (s, "its low cut above 2 kHz (played at 2 kHz)");
        // The fallbacks in this and the following tests are the neutral values, so a setting that
        // was not told leaves no note.
        if (std::abs (numberOr (valueOf, "Bass multiplier", 100.0) - 100.0) >= 0.5)
            noteIgnored (s, "its bass multiplier");
        // flSeparationFromText gives a share, "5% separated" being 0.05, so the tolerance is 0.005
        // here where the per cent values use 0.5.
        if (std::abs (numberOr (valueOf, "Stereo separation", 0.0)) >= 0.005)
            noteIgnored (s, "its stereo separation");
        if (numberOr (valueOf, "Diffusion", 100.0) < 99.5)
            noteIgnored (s, "its diffusion");
        if (numberOr (valueOf, "Mod Depth", 0.0) >= 0.5)
            noteIgnored (s, "its modulation");
    }

    // Limited to 600 dB, so that two levels' shares stay numbers.
    double levelOfDb (double db)
    {
        // At the 600 dB limit the level is 1e30, and two of those still add up to a finite number.
        // An infinite level would make the mix infinity over infinity. At -500 dB and below the
        // level is exactly 0, not merely tiny, which the test of the sum against 0 in
        // flLuxeVerbFromDaw relies on.
        return db <= -500.0 ? 0.0 : std::pow (10.0, std::min (db, 600.0) / 20.0);
    }

    // Wet and dry arrive as two independent levels in dB, while the reverb block wants a share and
    // one overall level. The step therefore turns both into linear gains first and derives the
    // share and the level from their sum.
    void flLuxeVerbFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        // Tested against "off" rather than "on", so that an untold or unfamiliar text counts as
        // switched on.
        const bool reverbOn = !shownIs (textOf, "Toggle reverb", "ON", "off");
        const bool feedbackOn = !shownIs (textOf, "Toggle feedback", "ON", "off");
        const double size = limited (numberOr (valueOf, "Reverb size", 20.0), 1.0, 100.0);
        const double lowIn = numberOr (valueOf, "Input low cut", 20.0);
        reverbFirstTail (r) = 0;
        // With the feedback switched off the tail is played at 0.9 of the shown decay: 7000 ms
        // becomes 6.3 s, against 7.0 s with it on.
        r.decay =
            float (limited (numberOr (valueOf, "Reverb decay", 7000.0) * (feedbackOn ? 1.0 : 0.9) / 1000.0, 0.1, 60.0));
        r.room = float (limited (size / 100.0 * 2.5 - 1.5, -1.5, 1.0));
        const double b = limited (numberOr (valueOf, "Reverb brightness", 85.0), 0.0, 100.0);
        // Brightness becomes a damping frequency that falls evenly in octaves below 85 per cent.
        // At 85 and above d is 0 and the damping 20000 Hz; at 42.5 d is 0.5 and the damping about
        // 3162 Hz; at 0 d is 1 and the damping 500 Hz. The inner max keeps d from going negative
        // above 85.
        const double d = limited (std::max (0.85 - b / 100.0, 0.0) / 0.85, 0.0, 1.0);
        r.damping = float (limited (std::pow (0.025, d) * 20000.0, 20.0, 20000.0));
        reverbFirstTailValue (r) = 4000.0f;
        reverbSecondTailValue (r) = 2.0f;
        r.predelay = float (limited (numberOr (valueOf, "Reverb pre-delay", 0.0), 0.0, 1000.0));
        r.lowcut = float (limited (lowIn, 20.0, 2000.0));
        // An untold high cut is played at 15 kHz. A told one of 19999 Hz or more is stored as 0
        // instead of a frequency; below that it is used as read, within 20 to 20000 Hz.
        if (!told (valueOf, "Input high cut"))
            reverbSecondTail (r) = 15000.0f;
        else
        {
            const double h = numberOr (valueOf, "Input high cut", 15000.0);
            reverbSecondTail (r) = h >= 19999.0 ? 0.0f : float (limited (h, 20.0, 20000.0));
        }

        // The gains are added in dB with a fixed 10.6 dB taken off, so wet gain and wet level both
        // at 0 dB give about 0.295. With the reverb switched off the wet is 0, whatever the two
        // levels say.
        const double wet = reverbOn ? levelOfDb (numberOr (valueOf, "Input wet gain", 0.0) +
                                                 numberOr (valueOf, "Output wet level", 0.0) - 6.6 - 4.0)
                                    : 0.0;
        const double dry = levelOfDb (numberOr (valueOf, "Output dry level", 0.0));
        const double t = std::max (dry, 0.0) + std::max (wet, 0.0);
        // At the defaults wet is 0.295 and dry is 1, so the sum is 1.295 and the mix about 0.228.
        // When both are silent the sum is 0, and the test avoids dividing by it: mix and level are
        // then both 0. The level is held to 16, but the share is taken from the unlimited sum and
        // stays right.
        r.mix = t > 0.0 ? float (std::max (wet, 0.0) / t) : 0.0f;
        reverbOverallLevel (r) = float (limited (t, 0.0, 16.0));
        s.noteDawValue ("decay", numberOr (valueOf, "Reverb decay", 7000.0) / 1000.0, "Reverb decay");

        if (lowIn > 2000.0)
            noteIgnored (s, "its low cut above 2 kHz (played at 2 kHz)");
        // An untold feedback gain counts as sounding. The note is left out only when the loop is
        // off or its gain was told and is under 0.5 per cent.
        if (feedbackOn && !(told (valueOf, "Feedback gain") && numberOr (valueOf, "Feedback gain", 0.0) < 0.5))
            noteIgnored (s, "its feedback loop");
        if (!shownIs (textOf, "Reverb freeze mode", "NORMAL", "normal"))
            noteIgnored (s, "its freeze and sustain");
        // An envelope with a scale of 0 changes nothing, so the note needs both a mode that is not
        // off and a scale away from 0. An untold mode counts as on, an untold scale as 0.
        if (!shown (textOf, "Envelope mode", "ENV -> WET").containsIgnoreCase ("off") &&
            std::abs (numberOr (valueOf, "Envelope scale", 0.0)) >= 0.005)
            noteIgnored (s, "its envelope");
        if (std::abs (numberOr (valueOf, "Output peak gain", 0.0)) >= 0.05)
            noteIgnored (s, "its output peak");
        // The neutral width is 1, but the fallback is 1.25: the note appears for an untold width
        // too.
        if (std::abs (numberOr (valueOf, "Output stereo width", 1.25) - 1.0) >= 0.005)
            noteIgnored (s, "its stereo width");
        const auto atLeastHalf = [&valueOf] (const char* name)
        { return told (valueOf, name) && numberOr (valueOf, name, 0.0) >= 0.5; };
        // The second amp is judged differently from the other two. Untold, it counts as sounding,
        // while amp 1 and the unpitched echo count only when they were told and are at least 0.5
        // per cent.
        if (atLeastHalf ("Feedforward amp 1") || !told (valueOf, "Feedforward amp 2") ||
            numberOr (valueOf, "Feedforward amp 2", 0.0) >= 0.5 || atLeastHalf ("Feedforward unpitched"))
            noteIgnored (s, "its pitched echoes");
        if (numberOr (valueOf, "Reverb mod amp", 0.1) >= 0.005)
            noteIgnored (s, "its modulation");
    }

    void flDelay2FromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        // Time is shown in steps, which have no length in milliseconds until the tempo is known.
        const double tempo = projectTempoOr120 (s, valueOf);
        const double steps = numberOr (valueOf, "Time", 3.0);
        const double offset = numberOr (valueOf, "Time stereo offset", 0.0);
        // Lowercased once because the prefix tests below mind the case: a mode starting with "p"
        // turns ping-pong on, and one starting with "inv" only adds a note.
        const auto mode = shown (textOf, "Feedback mode", "Normal").toLowerCase();
        delayLineModel (d) = 0;
        d.pingpong = mode.startsWith ("p");
        // A step is a quarter of a beat, and a beat lasts 60000 / tempo ms. 3 steps at 120 BPM are
        // 3 x 500 x 0.25 = 375 ms.
        const double t = steps * 60000.0 / tempo * 0.25;
        // The offset lengthens one side and leaves the other alone: negative moves the left later,
        // positive the right. At 375 ms an offset of -20 gives 395 ms left and 375 ms right. Each
        // side is then held to 1 to 4000 ms by itself.
        d.left = float (limited (t + std::max (-offset, 0.0), 1.0, 4000.0));
        d.right = float (limited (t + std::max (offset, 0.0), 1.0, 4000.0));
        // The number under "Time" is in steps; the shown text is looked up under the name with
        // "@text" added. When it is empty nothing is noted.
        const auto timeText = textOf ("Time@text").trim();
        if (timeText.isNotEmpty())
        {
            // The shown text is noted only for a side that plays exactly that time: both sides at
            // an offset of 0, the left alone when the right is moved, and the other way round.
            if (offset >= 0.0)
                s.noteDawText ("left", timeText);
            if (offset <= 0.0)
                s.noteDawText ("right", timeText);
        }
        // The gain stays under 1 so that the echoes die away; 50 per cent gives 0.5, and 100 per
        // cent is held at 0.99.
        d.feedback = float (limited (numberOr (valueOf, "Feedback level", 50.0) / 100.0, 0.0, 0.99));
        d.lowcut = d.highcut = 0.0f;
        // Both knobs are divided by 80, so 80 is a gain of 1 and 100 a gain of 1.25. The input
        // volume scales only what goes to the echoes, which is why it is passed as the wet side.
        setShareAndLevel (d.mix, delayOverallLevel (d), numberOr (valueOf, "Input volume", 80.0) / 80.0,
                          numberOr (valueOf, "Dry level", 80.0) / 80.0, 100.0);

        if (mode.startsWith ("inv"))
            noteIgnored (s, "its inverted feedback");
        if (numberOr (valueOf, "Cutoff freq", 100.0) < 99.5)
            noteIgnored (s, "its cutoff on the echoes");
        if (std::abs (numberOr (valueOf, "Input panning", 0.0)) >= 0.5)
            noteIgnored (s, "its input panning");
    }

    void flDelay3FromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const auto type = shown (textOf, "Delay type", "Fake Stereo").toLowerCase();
        const auto filter = shown (textOf, "Filter mode", "LP").toUpperCase();
        const double cutoff = numberOr (valueOf, "Feedback cutoff", 1299.6);
        const double level = numberOr (valueOf, "Feedback level", 62.5);
        // Two per cent values are multiplied, hence the 10000: 100 and 100 give 1, 50 and 50 give
        // 0.25. Delay type "off" silences the echoes but leaves the dry as it is.
        const double wet =
            type == "off" ? 0.0
                          : numberOr (valueOf, "Input wet", 100.0) * numberOr (valueOf, "Output wet", 100.0) / 10000.0;
        const double dry = limited (numberOr (valueOf, "Output dry", 100.0) / 100.0, 0.0, 1.0);

        delayLineModel (d) = 3;
        d.pingpong = type.startsWith ("ping");
        // One sample at 44.1 kHz more, as FL's line reads.
        d.left = d.right = float (limited (numberOr (valueOf, "Time", 4.6) + 0.022675736961451247, 1.0, 4000.0));
        d.feedback = float (limited (level / 100.0, 0.0, 0.99));
        // LP sets only the high cut and HP only the low cut. BP has no single counterpart and
        // becomes both, an octave to each side: a cutoff of 1000 Hz gives a low cut of 500 and a
        // high cut of 2000. With a text that is none of the three, both cuts stay at 0.
        d.lowcut = filter == "HP" ? lowCutFrequency (cutoff) : filter == "BP" ? lowCutFrequency (cutoff * 0.5) : 0.0f;
        d.highcut = filter == "LP"   ? highCutFrequency (cutoff)
                    : filter == "BP" ? highCutFrequency (cutoff * 2.0)
                                     : 0.0f;
        const double resonance = numberOr (valueOf, "Feedback resonance", 50.0);
        // Resonance runs straight from a Q of 0.5 at 0 per cent to 1.408 at 100; the default of 50
        // gives 0.954.
        d.feedbackQ = float (limited (resonance / 100.0, 0.0, 1.0) * 0.908 + 0.5);
        d.feedbackDcCut = 5.0f;
        // The mix stays at one half and the levels do the balancing: doubling dry in the overall
        // level makes up for the half, and the wet gains hold the echoes relative to the dry. Dry
        // 0.5 and wet 1 give a level of 1 and wet gains of 2. The ratio is held to 4.
        if (dry > 0.0)
        {
            d.mix = 0.5f;
            delayOverallLevel (d) = float (2.0 * dry);
            delayLeftWetGain (d) = delayRightWetGain (d) = float (std::min (std::max (wet, 0.0) / dry, 4.0));
        }
        else
        {
            // With no dry the ratio above would divide by 0, so the echoes are played alone at
            // full mix and the wet gain is used directly.
            d.mix = 1.0f;
            delayOverallLevel (d) = 1.0f;
            delayLeftWetGain (d) = delayRightWetGain (d) = float (limited (wet, 0.0, 4.0));
        }

        if (std::abs (resonance - 50.0) >= 0.05)
            noteIgnored (s, "its feedback filter's resonance (measured at 50 % alone)");
        if (level / 100.0 > 0.991)
            noteIgnored (s, "feedback above 99 % (played at 99 %)");
        if (shownIs (textOf, "Tempo sync", "Off", "on"))
            noteIgnored (s, "its tempo sync (played at the time it shows)");
        if (std::abs (numberOr (valueOf, "Delay time R/L offset", 0.0)) >= 0.05)
            noteIgnored (s, "its left/right offset");
        if (numberOr (valueOf, "Modulation time", 0.0) >= 0.05)
            noteIgnored (s, "its modulation");
        if (numberOr (valueOf, "Diffusion level", 0.0) >= 0.05)
            noteIgnored (s, "its diffusion");
        if (numberOr (valueOf, "Distortion", 0.0) >= 0.05)
            noteIgnored (s, "its distortion");
        // Both texts start with "Max" when nothing is reduced. An untold one falls back to such a
        // text and so adds no note.
        if (!shown (textOf, "Rate reduction", "Max Hz").startsWithIgnoreCase ("max") ||
            !shown (textOf, "Bits reduction", "Max bits").startsWithIgnoreCase ("max"))
            noteIgnored (s, "its rate and bit reduction");
        if (std::abs (numberOr (valueOf, "Output tone", 0.0)) >= 0.05)
            noteIgnored (s, "its output tone");
        if (numberOr (valueOf, "Stereo spread", 100.0) < 99.95)
            noteIgnored (s, "its stereo spread");
    }

    // The older EQs and Fruity Free Filter.

    constexpr std::array<double, 7> parametricEqHz{90, 250, 500, 1500, 3000, 5000, 8000};
    // Differs from parametricEqHz in the first band alone, 63 against 90 Hz. The 7 Band row
    // registers levels only, so these are the frequencies its bands take.
    constexpr std::array<double, 7> sevenBandHz{63, 250, 500, 1500, 3000, 5000, 8000};
    // Widths in per cent, index 0 being band 1. They go to flEqAsEq2 for both older EQ rows and
    // are also the fallbacks in toldWidths, so the EQ step and the Q fit agree about a band whose
    // width was not told.
    constexpr std::array<double, 7> olderEqWidths{27, 27, 27, 27, 37, 37, 27};

    // Band names count from 1 and the array from 0, so "Band 1 width" fills widths[0]. A band that
    // was not told takes its own entry of olderEqWidths: band 5 gets 37, band 7 gets 27.
    std::array<double, 7> toldWidths (const DawValueOf& valueOf)
    {
        std::array<double, 7> widths{};
        for (size_t n = 0; n < 7; ++n)
            widths[n] = numberOr (valueOf, "Band " + juce::String (int (n) + 1) + " width", olderEqWidths[n]);
        return widths;
    }

    using EqStep = decltype (DawDeviceMapping::apply);

    // Runs on Fruity Parametric EQ 2's step with this row's own defaults (see flEqAsEq2).
    void flParametricEqFromDaw (const EqStep& eq, LiveDeviceStandIn& s, const DawTextOf& textOf,
                                const DawValueOf& valueOf)
    {
        // The EQ step has to come first: it fills the bands, and fitFlBandQs then replaces the Qs
        // of those that are bells or shelves. In the other order the fitted Qs would be
        // overwritten. With both Q arrays null, the Qs come from the widths.
        eq (s, textOf, valueOf);
        fitFlBandQs (s, toldWidths (valueOf), nullptr, nullptr);
        // The wrapped EQ step is run with "Main level" at 0 (see flEqAsEq2), so a level away from
        // the neutral 50 is not heard and is told here instead.
        if (std::abs (numberOr (valueOf, "Main level", 50.0) - 50.0) >= 0.5)
            noteIgnored (s, "its main level");
    }

    // Only its levels are told: the bands keep the defaults and the Q FL's +6 dB bands showed.
    void flSevenBandEqFromDaw (const EqStep& eq, LiveDeviceStandIn& s, const DawTextOf& textOf,
                               const DawValueOf& valueOf)
    {
        // One Q per band, index 0 being band 1; a band takes its value from this array or the next
        // according to whether it is a bell or a shelf.
        static constexpr double bellQs[] = {0.664, 0.664, 0.664, 0.657, 1.352, 1.287, 0.664};
        static constexpr double shelfQs[] = {0.494, 0.494, 0.494, 0.494, 0.494, 0.494, 0.494};
        eq (s, textOf, valueOf);
        // The widths are passed as zeros because the two fixed arrays supply the Qs for this EQ,
        // which reports no widths.
        fitFlBandQs (s, {}, bellQs, shelfQs);
    }

    void flFreeFilterFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        const auto typeText = shown (textOf, "Type", "Low pass").toLowerCase();
        // The texts are matched by how they begin, with "low pass" and "low shelf" spelled out far
        // enough to keep them apart. The numbers are the band types setEqBand takes; a text that
        // matches no prefix gets 3.
        const int type = typeText.startsWith ("low pass")     ? 6
                         : typeText.startsWith ("high pass")  ? 0
                         : typeText.startsWith ("band")       ? 16
                         : typeText.startsWith ("notch")      ? 4
                         : typeText.startsWith ("low shelf")  ? 2
                         : typeText.startsWith ("high shelf") ? 5
                                                              : 3;
        // The Q is shown as a row of bars, and their number is what arrives here. It is limited to
        // 0 to 19 because the exponent below divides by 19.
        const double bars = limited (numberOr (valueOf, "Q", 3.0), 0.0, 19.0);
        for (auto& band : s.eq.bands)
            band = EqBand{};
        // The Q grows by an equal factor per bar, 0.3 x 60^(bars / 19): no bars give 0.3, the
        // default 3 about 0.57, and 19 give 18.
        setEqBand (s.eq.bands[0], true, type, numberOr (valueOf, "Frequency", 1457.0), numberOr (valueOf, "Gain", 5.8),
                   0.3 * std::pow (60.0, bars / 19.0));
        s.eqBands = 1;
    }

    // Chorus, flanger and phasers.

    ModulationBlock& flModulation (LiveDeviceStandIn& s, int mode, int engine)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m.mode = mode;
        modulationEngine (m) = engine;
        // The engines 5 to 10 play their fitted model only with this switch on; off, the plain
        // engine would drop the dry and wet levels these rows set.
        modulationMeasuredModel (m) = true;
        return m;
    }

    void flChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        const auto cross = shown (textOf, "Cross Type", "Process HF");
        auto& m = flModulation (s, 0, 5);
        modulationBaseDelay (m) = float (limited (numberOr (valueOf, "Delay", 15.025), 0.0, 50.0));
        modulationFirstLfoDepth (m) = float (limited (numberOr (valueOf, "Depth", 2.25), 0.0, 50.0));
        m.rate = float (limited (numberOr (valueOf, "LFO 1 Frequency", 0.45), 0.0, 40.0));
        modulationSecondLfoRate (m) = float (limited (numberOr (valueOf, "LFO 2 Frequency", 1.25), 0.0, 40.0));
        setModulationThirdLfoRate (m, float (limited (numberOr (valueOf, "LFO 3 Frequency", 2.45), 0.0, 40.0)));
        // Degrees become a share of a full turn: 59 degrees are about 0.164.
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "Stereo", 59.0) / 360.0, 0.0, 1.0));
        modulationCrossFilterHz (m) = float (limited (numberOr (valueOf, "Cross Cutoff", 320.24), 20.0, 20000.0));
        // The high-pass is 1, the low-pass -1, and a text that names neither gives 0. An untold
        // text falls back to "Process HF" and so to 1.
        modulationCrossFilterKind (m) = cross.containsIgnoreCase ("HF") ? 1 : cross.containsIgnoreCase ("LF") ? -1 : 0;
        // Wet only removes the dry by setting its level to 0 and leaves the wet at 0.42, so the
        // chorused part sounds as loud either way.
        modulationDryLevel (m) = shown (textOf, "Wet only", "no").startsWithIgnoreCase ("yes") ? 0.0f : 0.7f;
        modulationWetLevel (m) = 0.42f;
        m.feedback = 0.0f;
        // The mix stays at 1 because the dry and wet levels above already hold the balance.
        m.mix = 1.0f;

        if (cross.containsIgnoreCase ("LF"))
            noteIgnored (s, "its Process LF (a low-pass where Process HF has its high-pass; unmeasured)");
        // One note covers the three LFOs, so the loop ends at the first wave that is not a sine.
        // Untold waves count as sines.
        for (const auto* wave : {"LFO 1 Wave", "LFO 2 Wave", "LFO 3 Wave"})
            if (!shownIs (textOf, wave, "sin", "sin"))
            {
                noteIgnored (s, "its LFOs' waves other than sin (played as sines)");
                break;
            }
    }

    void flFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        const bool invert = shownIs (textOf, "Invert feedback", "on", "on");
        auto& m = flModulation (s, 1, 7);
        modulationBaseDelay (m) = float (limited (numberOr (valueOf, "Delay", 0.0), 0.0, 50.0));
        modulationFirstLfoDepth (m) = float (limited (numberOr (valueOf, "Depth", 2.353), 0.0, 50.0));
        m.rate = float (limited (numberOr (valueOf, "Rate", 0.3125), 0.01, 40.0));
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "Phase", 118.0) / 360.0, 0.0, 1.0));
        // The sign carries the inversion: a Feed of 23 per cent gives 0.23, or -0.23 with Invert
        // feedback on. The limit of 0.99 to both sides keeps the loop's gain under 1.
        m.feedback = float (limited (numberOr (valueOf, "Feed", 23.0) * (invert ? -1.0 : 1.0) / 100.0, -0.99, 0.99));
        // Dry, Wet and Cross are separate gains, so their fallbacks of -3.098, -4.437 and -6.021
        // dB are about 0.7, 0.6 and 0.5. A level shown as minus infinity gives 0.
        modulationDryLevel (m) = float (gainOfDbUpTo4 (valueOf, "Dry", -3.098));
        modulationWetLevel (m) = float (gainOfDbUpTo4 (valueOf, "Wet", -4.437));
        setModulationCrossLevel (m, float (gainOfDbUpTo4 (valueOf, "Cross", -6.021)));
        modulationWetInverted (m) = shownIs (textOf, "Invert wet", "on", "on");
        m.mix = 1.0f;

        if (numberOr (valueOf, "Damp", 0.0) >= 0.005)
            noteIgnored (s, "its damping");
        // A text that begins with "s|-" counts as the sine, and so does an untold one through the
        // fallback.
        if (!shown (textOf, "Shape", "s|-------------t").startsWithIgnoreCase ("s|-"))
            noteIgnored (s, "its sweep's shape (played as a sine)");
    }

    void flPhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        const float fb = float (limited (numberOr (valueOf, "Feedback", 0.4), -0.99, 0.99));
        const double w = limited (numberOr (valueOf, "Dry - Wet", 50.0) / 100.0, 0.0, 1.0);
        // Scales dry and wet alike, and more so the stronger the feedback. At 0.4 k is the square
        // root of 0.84, about 0.917, so an even mix gives 0.458 to each. With fb within 0.99 of 0,
        // k does not fall below about 0.141.
        const double k = std::sqrt (std::max (1.0 - double (fb) * double (fb), 0.0));
        auto& m = flModulation (s, 2, 8);
        // The count is rounded to a whole number before the limit and the cast; a bare cast would
        // turn 7.9999 into 7.
        m.stages = int (limited (roundHalfEven (numberOr (valueOf, "Number of stages", 8.0)), 1.0, 32.0));
        modulationLeastDepth (m) = float (limited (numberOr (valueOf, "Minimum depth", 0.1), 0.0, 0.99));
        modulationGreatestDepth (m) = float (limited (numberOr (valueOf, "Maximum depth", 0.8), 0.0, 0.99));
        const double sweep = numberOr (valueOf, "Sweep frequency", 0.5);
        m.rate = float (limited (sweep * 0.4795, 0.0, 40.0));
        // The value counts half turns, so it is halved to a share of a full turn: 0.5 gives 0.25,
        // which is 90 degrees.
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "Stereo", 0.5) * 0.5, 0.0, 1.0));
        m.feedback = fb;
        modulationDryLevel (m) = float ((1.0 - w) * k);
        modulationWetLevel (m) = float (w * k);
        m.mix = 1.0f;
        // Output gain is carried by the utility block, which is why the row lists utility as its
        // second part. The block is reset first so that the gain is its only change. A level of
        // minus infinity arrives as -1000 and is held at -200.
        s.utility = UtilityBlock{};
        s.utility.gain = float (limited (numberOr (valueOf, "Output gain", 4.0824), -200.0, 35.0));

        if (shownIs (textOf, "Frequency range", "small", "large"))
            noteIgnored (s, "its large frequency range");
        if (std::abs (sweep - 0.5) >= 0.005)
            noteIgnored (s, "its sweep frequency's law (0.48 of it measured at 0.5 Hz alone)");
    }

    void flVintageChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        const double w = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);
        const auto mode = shown (textOf, "Mode", "Chorus 1");
        auto& m = flModulation (s, 0, 6);
        modulationBaseDelay (m) = 1.087f;
        modulationFirstLfoDepth (m) = 4.15f;
        // Speed is followed only in Custom, where it is held to 0.01 to 40 Hz. In the other modes
        // the rate is 0.4 Hz and a told Speed has no effect.
        m.rate =
            mode.equalsIgnoreCase ("Custom") ? float (limited (numberOr (valueOf, "Speed", 0.4), 0.01, 40.0)) : 0.4f;
        // Taken from the rate just set, so it has to follow that line: 0.4 Hz gives a start of
        // about 0.005 of a turn.
        modulationFirstLfoStart (m) = m.rate * 0.0127f;
        setModulationInputHighPass (m, 0.5f);
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "LR Phase", 180.0) / 360.0, 0.0, 1.0));
        m.feedback = 0.0f;
        // The two squares add up to 1 at every mix: 0 per cent is dry alone, 50 gives 0.707 to
        // each, and 100 is wet alone.
        modulationDryLevel (m) = float (std::cos (w * juce::MathConstants<double>::halfPi));
        modulationWetLevel (m) = float (std::sin (w * juce::MathConstants<double>::halfPi));
        m.mix = 1.0f;

        // Custom is noted as well, because only its speed is followed.
        if (!mode.equalsIgnoreCase ("Chorus 1"))
            noteIgnored (s, "its chorus mode (Chorus 1's measured delays and rate played; Custom at Speed)");
        if (!shownIs (textOf, "LFO type", "Triangle", "Triangle"))
            noteIgnored (s, "its LFO type (a triangle played)");
        if (std::abs (numberOr (valueOf, "Start phase", 0.0)) >= 0.5)
            noteIgnored (s, "its start phase");
        if (numberOr (valueOf, "Feedback", 0.0) >= 0.05)
            noteIgnored (s, "its feedback");
        if (std::abs (numberOr (valueOf, "Gain", 0.0)) >= 0.05)
            noteIgnored (s, "its gain");
        // The fallback is above the limit, so untold noise adds the note. Noise shown as minus
        // infinity arrives as -1000 and adds none.
        if (numberOr (valueOf, "Noise", -65.0) > -200.0)
            noteIgnored (s, "its noise");
        if (shownIs (textOf, "Tempo sync", "Off", "on"))
            noteIgnored (s, "its tempo sync");
    }

    void flVintagePhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        const bool manual = shownIs (textOf, "Manual switch", "Off", "on");
        const double minF = numberOr (valueOf, "Min Frequency", 87.24);
        const double maxF = numberOr (valueOf, "Max Frequency", 2326.61);
        const bool invert = shownIs (textOf, "Invert Feedback", "Off", "on");
        const double w = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);
        auto& m = flModulation (s, 2, 9);
        m.stages = 4;
        // In manual mode both ends of the sweep are the same frequency, so the LFO has nothing to
        // move between. A manual frequency under 20 Hz, or one that was not told, is played at 20.
        if (manual)
        {
            const double told = numberOr (valueOf, "Manual Frequency", 0.0);
            const float mf = told >= 20.0 ? float (std::min (told, 20000.0)) : 20.0f;
            modulationSweepLow (m) = modulationSweepHigh (m) = mf;
        }
        else
        {
            // The top is never let under the bottom: a minimum of 500 with a maximum of 200 gives
            // 500 for both. The comparison uses the value before the 20 Hz limit, and both ends
            // are limited afterwards.
            const double lo = std::max (minF, 1.0);
            modulationSweepLow (m) = float (limited (lo, 20.0, 20000.0));
            modulationSweepHigh (m) = float (limited (std::max (maxF, lo), 20.0, 20000.0));
        }
        m.rate = float (limited (numberOr (valueOf, "Speed", 0.025), 0.01, 40.0));
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "LR Phase", 0.0) / 360.0, 0.0, 1.0));
        // Feedback is played at 0.9 of the shown value, with the sign for the inversion: 49.5 per
        // cent gives 0.4455 or -0.4455, and 100 per cent gives 0.9.
        m.feedback =
            float (limited (numberOr (valueOf, "Feedback", 49.5) * (invert ? -0.9 : 0.9) / 100.0, -0.99, 0.99));
        modulationDryLevel (m) = float (1.0 - w);
        modulationWetLevel (m) = float (w);
        m.mix = 1.0f;
        setModulationInputHighPass (m, float (limited (numberOr (valueOf, "Input HP Frequency", 5.0), 0.0, 20000.0)));
        setModulationFeedbackHighPass (
            m, float (limited (numberOr (valueOf, "Feedback HP frequency", 5.0), 0.0, 20000.0)));
        // The start follows m.rate, so the rate has to be set first. Speed 0.025 with a start
        // phase of 180 degrees gives 0.001 + 0.5 = 0.501. fmod drops whole turns, so 360 degrees
        // give 0.001 again; it keeps the sign, and a negative sum is held at 0.
        const double start = std::fmod (double (m.rate) * 0.04 + numberOr (valueOf, "Start phase", 0.0) / 360.0, 1.0);
        modulationFirstLfoStart (m) = float (limited (start, 0.0, 1.0));

        if (!shownIs (textOf, "LFO type", "Triangle", "Triangle"))
            noteIgnored (s, "its LFO type (a triangle played)");
        if (shownIs (textOf, "Delay active", "Off", "on"))
            noteIgnored (s, "its delay");
        if ((told (valueOf, "Drive") && numberOr (valueOf, "Drive", 0.0) >= 0.05) ||
            (told (valueOf, "Color low shelf gain") && numberOr (valueOf, "Color low shelf gain", 0.0) >= 0.05))
            noteIgnored (s, "its drive and colour");
        // Here the fallback is -1000, so untold noise adds no note, unlike in
        // flVintageChorusFromDaw.
        if (numberOr (valueOf, "Noise", -1000.0) > -200.0)
            noteIgnored (s, "its noise");
        if (shownIs (textOf, "Tempo sync", "Off", "on"))
            noteIgnored (s, "its tempo sync");
    }

    // Distortion, stereo and panning.

    SaturatorBlock& freshSaturator (LiveDeviceStandIn& s)
    {
        s.ignored.clear();
        s.saturator = SaturatorBlock{};
        return s.saturator;
    }

    void flBloodOverdriveFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        auto& sat = freshSaturator (s);
        const bool x100 = shownIs (textOf, "x100", "Off", "on");
        sat.curve = 2;
        // Pre amp from 0 to 1 becomes a gain of 1 to 10, that is 0 to 20 dB; 0.5 gives 5.5 times,
        // about 14.8 dB. x100 adds 40 dB, so with it on the sum is at least 40 and the drive sits
        // at the 36 dB limit.
        sat.drive =
            float (limited (20.0 * std::log10 (1.0 + 9.0 * limited (numberOr (valueOf, "Pre amp", 0.0), 0.0, 1.0)) +
                                (x100 ? 40.0 : 0.0),
                            -36.0, 36.0));
        const double p = limited (numberOr (valueOf, "Post gain", 0.0), -1.0, 0.0);
        // Post gain runs from -1 to 0 and the gain is 1 plus it: -0.5 gives about -6 dB. At -1 the
        // gain is 0, whose logarithm is minus infinity, so -48 dB is set directly.
        sat.output = 1.0 + p <= 0.00001 ? -48.0f : float (std::max (20.0 * std::log10 (1.0 + p), -48.0));
        sat.mix = 1.0f;

        if ((told (valueOf, "Pre band") && numberOr (valueOf, "Pre band", 0.0) >= 0.005) ||
            std::abs (numberOr (valueOf, "Color", 0.5) - 0.5) >= 0.005)
            noteIgnored (s, "its pre band and colour");
        if (numberOr (valueOf, "Post filter", 0.0) >= 0.005)
            noteIgnored (s, "its post filter");
        if (x100 && told (valueOf, "Pre amp") && numberOr (valueOf, "Pre amp", 0.0) > 0.0)
            noteIgnored (s, "drive above 36 dB (played at 36 dB)");
    }

    void flFastDistFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        auto& sat = freshSaturator (s);
        // Only "B" gives curve 0; "A", an untold type and an unfamiliar text give curve 1.
        sat.curve = shownIs (textOf, "Distortion type", "A", "B") ? 0 : 1;
        // Three times the share, so the default of 67 per cent is a gain of 2.01 or about 6 dB,
        // and 100 per cent is about 9.5 dB. The test on the next line keeps a gain of 0 away from
        // the logarithm.
        const double a = 3.0 * numberOr (valueOf, "Pre amp", 67.0) / 100.0;
        sat.drive = a <= 0.00001 ? -36.0f : float (limited (20.0 * std::log10 (a), -36.0, 36.0));
        // The ceiling is a share of full level and does not go under 0.05, even at a threshold of
        // 0 per cent.
        saturatorCurveCeiling (sat) = float (limited (numberOr (valueOf, "Threshold", 100.0) / 100.0, 0.05, 1.0));
        const double o = numberOr (valueOf, "Post gain", 100.0) / 100.0;
        sat.output = o <= 0.00001 ? -48.0f : float (limited (20.0 * std::log10 (o), -48.0, 20.0));
        sat.mix = float (limited (numberOr (valueOf, "Mix level", 100.0) / 100.0, 0.0, 1.0));
    }

    void flSoftClipperFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& sat = freshSaturator (s);
        const double t = numberOr (valueOf, "Threshold", -4.4);
        sat.curve = 0;
        // The drive is the distance from the threshold up to 0 dB: -4.4 dB gives 4.4 dB. A
        // threshold above 0 dB gives none.
        sat.drive = float (limited (-t, 0.0, 36.0));
        const double p = numberOr (valueOf, "Post gain", 80.0) / 100.0;
        const double e = p > 0.00001 ? 20.0 * std::log10 (p) : -1000.0;
        // Takes off the drive as stored, after its limit, so that boost and cut match even for a
        // threshold under -36 dB. At the defaults 80 per cent is -1.94 dB, less 4.4 dB makes -6.34
        // dB. A post gain of 0 arrives as -1000 dB and ends at -48.
        sat.output = float (limited (e - double (sat.drive), -48.0, 20.0));
        sat.mix = 1.0f;
    }

    void flStereoEnhancerFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& u = s.utility;
        u = UtilityBlock{};
        const auto inversion = shown (textOf, "Phase inversion", "NONE").toUpperCase();
        u.balance = float (limited (numberOr (valueOf, "Panning", 0.0), -1.0, 1.0));
        // Volume is the knob's travel in per cent, not a level, so it goes through the knob's law:
        // 80 per cent gives 0.04 dB.
        u.gain = float (limited (flVolumeKnobDb (numberOr (valueOf, "Volume", 80.0) / 100.0), -200.0, 35.0));
        // Separation runs from -1 (merged) to 1 (separated) and the width is 1 plus it: 0 for
        // fully merged, 1 for unchanged, 2 for fully separated.
        u.width = float (limited (numberOr (valueOf, "Stereo separation", 0.0) + 1.0, 0.0, 4.0));
        u.invertleft = inversion == "LEFT";
        u.invertright = inversion == "RIGHT";
        if (std::abs (numberOr (valueOf, "Phase offset", 0.0)) >= 0.05)
            noteIgnored (s, "its phase offset");
    }

    // LFO speed in per cent to Hz, straight in log Hz between FL's four points.
    double panOMaticHz (double speed)
    {
        // The points have to rise in speed for the segments to follow one another; the table is
        // built once, on the first call. Halfway between two points the result is their geometric
        // mean: 62.5 per cent gives about 0.184 Hz. Below 25 per cent the first segment runs on,
        // down to about 0.00026 Hz at 0.
        static const std::vector<std::pair<double, double>> points{
            {25.0, 0.0035}, {50.0, 0.047}, {75.0, 0.724}, {100.0, 18.2}};
        return logInterpolate (points, speed);
    }

    void flPanOMaticFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& u = s.utility;
        u = UtilityBlock{};
        u.balance = float (limited (numberOr (valueOf, "Panning", 0.0), -1.0, 1.0));
        // Volume is already in dB here, unlike the per cent in flStereoEnhancerFromDaw. It is set
        // before the LFO part because the VOL case adds to it.
        u.gain = float (limited (numberOr (valueOf, "Volume", 0.0), -200.0, 35.0));
        const auto target = shown (textOf, "LFO target", "OFF").toUpperCase();
        const auto shape = shown (textOf, "LFO shape", "Sine").toLowerCase();
        const double a = limited (numberOr (valueOf, "LFO amount", 50.0) / 100.0, 0.0, 1.0);

        auto& t = s.tremolo;
        t = TremoloBlock{};
        const double hz = panOMaticHz (limited (numberOr (valueOf, "LFO speed", 50.0), 0.0, 100.0));
        // The tremolo's rate does not go under 0.01 Hz, so an LFO speed of 25 per cent, 0.0035 Hz,
        // is played at 0.01. hz keeps the true value for the note at the end.
        t.rate = float (limited (hz, 0.01, 40.0));
        t.shape = shape == "triangle" ? 1 : shape == "square" ? 2 : 0;
        const bool pan = target == "PAN";
        // The half turn between the sides makes one dip while the other is up, which is what moves
        // the sound across; for the volume both sides move together.
        t.phase = pan ? 180.0f : 0.0f;
        t.mode = pan ? 1 : 0;
        if (pan)
        {
            t.depth = float (a);
            t.lowerHalfOnly = true; // a balance: each side only dips while the other is louder
            t.startPhase = 0.25f;
        }
        else if (target == "VOL")
        {
            // The level has to swing between 1 - d and 1 + d, but the tremolo only dips from its
            // top. So the top is raised to 1 + d by the gain, and the depth is the whole swing as
            // a share of that top. At 100 per cent d is 0.5, the depth 0.667 and the gain 3.52 dB:
            // the level goes from 1.5 down to 0.5.
            const double d = a * 0.5;
            t.depth = float (2.0 * d / (d + 1.0));
            t.startPhase = 0.75f;
            u.gain = float (limited (20.0 * std::log10 (1.0 + d) + double (u.gain), -200.0, 35.0));
        }
        else
            t.depth = 0.0f;

        // The speed matters only while the LFO has a target, so a slow one that is OFF adds no
        // note.
        if (target != "OFF" && hz < 0.01)
            noteIgnored (s, "an LFO slower than 0.01 Hz (played at 0.01 Hz)");
    }
} // namespace

// Appends the rows in the order below. It searches the given rows for Fruity Parametric EQ 2
// before adding its own, so that row has to be there already.
void addFlMore (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    const auto pct = percentFromText;

    // The older EQs play Fruity Parametric EQ 2's step, copied now so the copy holds whatever
    // the vector does later.
    decltype (DawDeviceMapping::apply) eq2Step;
    for (const auto& row : rows)
        if (isFlParametricEq2Row (row))
        {
            eq2Step = row.apply;
            break;
        }

    // One object is used for all the rows: makeFlRow fills it, further settings are added, and it
    // is then moved into the vector. Changes to a row therefore belong between its makeFlRow and
    // the line that moves it away.
    DawDeviceMapping row;
    makeFlRow (row, {"Fruity Reeverb 2"}, {K::reverb}, "Fruity_Reeverb_2.json",
               "1.25 x Decay time as the tail's (fitted 18 Nov), Room size as the size, High damping as the damping, "
               "the levels as gains (100 % as unity), the early reflections as half of the wet");
    // The argument is the open end of the control, which is 0 Hz for a low cut and 20000 Hz for
    // the high cut and the damping. flReeverb2FromDaw then raises a low cut of 0 to 20.
    addPatternsWith (row, {"Low cut"}, fl::hzOr (0.0));
    addPatternsWith (row, {"High cut", "High damping"}, fl::hzOr (20000.0));
    addParamPatternsReading (row, {"Predelay", "Decay time"}, msFromText);
    addParamPatternsReading (row, {"Room size", "Diffusion"}, plainFromText);
    addParamPatternsReading (
        row, {"Bass multiplier", "Dry level", "Early reflection level", "Wet level", "Mod Speed", "Mod Depth"}, pct);
    addParamPatternsReading (row, {"Crossover"}, hzFromText);
    addParamPatternsReading (row, {"Stereo separation"}, flSeparationFromText);
    appendRow (rows, std::move (row), flReeverb2FromDaw);

    makeFlRow (row, {"Fruity delay 2"}, {K::delay}, "Fruity_delay_2.json",
               "Time in sixteenths at the project's tempo (the .flp's; 120 BPM, said so, where none is known), Input "
               "volume as the echoes' level beside Dry, Feedback level as the echoes' gain, the stereo offset added to "
               "that side");
    addParamPatternsReading (row, {"Input panning", "Input volume", "Dry level", "Feedback level", "Cutoff freq"}, pct);
    // Gives steps and not milliseconds: "4:24" is 4.5 steps, which flDelay2FromDaw turns into
    // 562.5 ms at 120 BPM.
    addParamPatternsReading (row, {"Time"}, flStepsFromText);
    // "Left" is read as negative, the sign by which flDelay2FromDaw picks the side to move later.
    addParamPatternsReading (row, {"Time stereo offset"}, flOffsetFromText);
    addTextParamPatterns (row, {"Feedback mode"});
    addParamPatternsReading (row, {"Project Tempo"}, plainFromText);
    appendRow (rows, std::move (row), flDelay2FromDaw);

    makeFlRow (row, {"Fruity Delay 3"}, {K::delay}, "Fruity_Delay_3.json",
               "17 Nov, fitted to FL's renders: Input wet times Output wet as the echoes' level beside Output dry, "
               "Feedback level as the echoes' gain (to 99 %), the feedback filter on what goes into the line (the "
               "first echo too) as an RBJ cut at its cutoff, Q 0.954 at Resonance 50 % (BP as a low cut an octave "
               "under and a high cut an octave over)");
    addParamPatternsReading (row,
                             {"Input wet", "Delay time R/L offset", "Time smooth", "Stereo spread", "Modulation time",
                              "Modulation cutoff", "Diffusion level", "Diffusion spread", "Feedback level",
                              "Feedback resonance", "Distortion", "Output wet", "Output tone", "Output dry"},
                             pct);
    addParamPatternsReading (row, {"Time"}, msFromText);
    addParamPatternsReading (row, {"Modulation rate", "Feedback cutoff"}, hzFromText);
    addTextParamPatterns (row, {"Delay type", "Tempo sync", "Keep pitch", "Distortion type", "Filter mode",
                                "Rate reduction", "Bits reduction"});
    appendRow (rows, std::move (row), flDelay3FromDaw);

    makeFlRow (row, {"Fruity parametric EQ"}, {K::eq}, "Fruity_parametric_EQ.json",
               "its bands as Fruity parametric EQ 2's, whose controls it shares (its cuts, notch and band pass as "
               "fitted there), the cuts of order 2; 17 Nov, fitted to FL's renders: its bells' and shelves' Q from "
               "their width");
    // The # stands for the band's number, so one pattern covers the names from "Band 1 level" to
    // "Band 7 level".
    addParamPatternsReading (row, {"Band # level"}, dbFromText);
    addParamPatternsReading (row, {"Band # freq"}, hzFromText);
    addParamPatternsReading (row, {"Band # width", "Main level"}, pct);
    addTextParamPatterns (row, {"Band # type"});
    // flEqAsEq2 runs once, here, and the lambda keeps its result by value. The row's step
    // therefore does not depend on the local eq2Step, which is gone when this function returns.
    row.apply = [eq = flEqAsEq2 (eq2Step, parametricEqHz, olderEqWidths)] (
                    LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    { flParametricEqFromDaw (eq, s, textOf, valueOf); };
    // The two older EQ rows do this and the push_back themselves once apply is set; the other rows
    // pass their step to appendRow.
    startFromDerive (row);
    rows.push_back (std::move (row));

    makeFlRow (row, {"Fruity 7 Band EQ", "Fruity 7 Band Equalizer"}, {K::eq}, "Fruity_7_Band_Equalizer.json",
               "its bands as Fruity parametric EQ's at its defaults (the same types and, but for the first, the same "
               "frequencies); 17 Nov, fitted to FL's renders: each band's Q as FL's +6 dB band showed it (shelves "
               "0.49, 250 Hz to 1.5 kHz 0.66, 3 kHz 1.35, 5 kHz 1.29)");
    // Puts the sentence inside the bracket that makeFlRow closes in the note, so it has to follow
    // that call. If the note no longer holds "); inferred:", the replacement changes nothing and
    // the sentence is lost without any error.
    row.note = row.note.replaceFirstOccurrenceOf (
        "); inferred:", "; its frequencies from its window, its band types from FL's manual); inferred:");
    // Levels are the only values read for this EQ; its frequencies and widths come from the arrays
    // passed to flEqAsEq2 and its Qs from those in flSevenBandEqFromDaw.
    addParamPatternsReading (row, {"Band # level"}, dbFromText);
    row.apply = [eq = flEqAsEq2 (eq2Step, sevenBandHz, olderEqWidths)] (LiveDeviceStandIn& s, const DawTextOf& textOf,
                                                                        const DawValueOf& valueOf)
    { flSevenBandEqFromDaw (eq, s, textOf, valueOf); };
    startFromDerive (row);
    rows.push_back (std::move (row));

    makeFlRow (row, {"Fruity Chorus"}, {K::modulation}, "Fruity_Chorus.json",
               "17 Nov, fitted to FL's renders: the dry at 0.70 beside one tap per LFO at 0.42, each from Delay to "
               "Delay plus Depth by a sine from its middle, the right Stereo ahead; Process HF: the taps through a "
               "one-pole high-pass at Cross Cutoff (Process LF a low-pass); Wet only the taps alone");
    addParamPatternsReading (row, {"Delay", "Depth"}, msFromText);
    addPatternsWith (row, {"Stereo"}, fl::withUnit ("degree"));
    addParamPatternsReading (row, {"LFO 1 Frequency", "LFO 2 Frequency", "LFO 3 Frequency", "Cross Cutoff"},
                             hzFromText);
    addTextParamPatterns (row, {"LFO 1 Wave", "LFO 2 Wave", "LFO 3 Wave", "Cross Type", "Wet only"});
    appendRow (rows, std::move (row), flChorusFromDaw);

    makeFlRow (row, {"Fruity Flanger"}, {K::modulation}, "Fruity_Flanger.json",
               "17 Nov, fitted to FL's renders: each side's own line from Delay to Delay plus Depth by a sine from its "
               "middle, the right Phase ahead, Feed back into it (Invert feedback negative); Dry beside the side's own "
               "line at Wet and the other side's at Cross, both inverted with Invert wet");
    addParamPatternsReading (row, {"Delay", "Depth"}, msFromText);
    addParamPatternsReading (row, {"Rate"}, hzFromText);
    addPatternsWith (row, {"Phase"}, fl::withUnit ("degree"));
    addParamPatternsReading (row, {"Damp"}, plainFromText);
    addPatternsWith (row, {"Feed"}, fl::withUnit ("percent"));
    addParamPatternsReading (row, {"Dry", "Wet", "Cross"}, flDbFromText);
    addTextParamPatterns (row, {"Shape", "Invert feedback", "Invert wet"});
    appendRow (rows, std::move (row), flFlangerFromDaw);

    makeFlRow (row, {"Fruity Phaser"}, {K::modulation, K::utility}, "Fruity_Phaser.json",
               "17 Nov, fitted to FL's renders: its stages as first-order all-passes whose coefficient swings from "
               "Minimum to Maximum depth by a sine from its middle at 0.48 of Sweep frequency, the right Stereo x 180 "
               "degrees ahead, the last one's output fed back a sample later at Feedback; the dry and the all-passes "
               "at Dry - Wet, both x the square root of 1 - Feedback squared; Output gain as a gain after it");
    row.word = "Phaser";
    addParamPatternsReading (row, {"Sweep frequency"}, hzFromText);
    addParamPatternsReading (row, {"Minimum depth", "Maximum depth", "Number of stages"}, plainFromText);
    addPatternsWith (row, {"Stereo"}, fl::withUnit ("phase"));
    addPatternsWith (row, {"Feedback"}, fl::withUnit ("amount"));
    addParamPatternsReading (row, {"Dry - Wet"}, flWetFromText);
    addParamPatternsReading (row, {"Output gain"}, flDbFromText);
    addTextParamPatterns (row, {"Frequency range"});
    appendRow (rows, std::move (row), flPhaserFromDaw);

    makeFlRow (row, {"Fruity Blood Overdrive"}, {K::saturator}, "Fruity_Blood_Overdrive.json",
               "a tube curve driven 1 to 10 times by Pre amp (x100: 40 dB more), Post gain as a gain of 1 plus it (-1 "
               "silent); Pre band, Color and Post filter not followed");
    // These are plain numbers, Pre amp from 0 to 1 and Post gain from -1 to 0, and the step uses
    // them without dividing by 100. Fruity Fast Dist's knobs of the same names are in per cent.
    addParamPatternsReading (row, {"Pre band", "Color", "Pre amp", "Post filter", "Post gain"}, plainFromText);
    addTextParamPatterns (row, {"x100"});
    appendRow (rows, std::move (row), flBloodOverdriveFromDaw);

    makeFlRow (row, {"Fruity Fast Dist"}, {K::saturator}, "Fruity_Fast_Dist.json",
               "Pre amp as a gain of three times its share (67 % as +6 dB), Threshold as the level the curve tops out "
               "at, A as a hard curve and B as a soft one, Mix level as the mix, Post gain as a gain");
    addParamPatternsReading (row, {"Pre amp", "Threshold", "Mix level", "Post gain"}, pct);
    addTextParamPatterns (row, {"Distortion type"});
    appendRow (rows, std::move (row), flFastDistFromDaw);

    makeFlRow (row, {"Fruity soft clipper"}, {K::saturator}, "Fruity_soft_clipper.json",
               "a soft curve driven up by as much as Threshold is under 0 dB and brought down by as much again, Post "
               "gain as a gain");
    addParamPatternsReading (row, {"Threshold"}, dbFromText);
    addParamPatternsReading (row, {"Post gain"}, pct);
    appendRow (rows, std::move (row), flSoftClipperFromDaw);

    makeFlRow (row, {"Fruity Free Filter"}, {K::eq}, "Fruity_Free_Filter.json",
               "its Q from 0.3 (no bars) to 18 (19 bars), evenly in octaves; the passes and the notch as HALVERIN's "
               "second-order ones");
    addTextParamPatterns (row, {"Type"});
    addParamPatternsReading (row, {"Frequency"}, hzFromText);
    // FL shows this Q as a row of "|" characters, so the reader counts them: "|||" is 3, and an
    // empty text is 0, the lowest Q.
    addParamPatternsReading (row, {"Q"}, flBarsFromText);
    addParamPatternsReading (row, {"Gain"}, dbFromText);
    appendRow (rows, std::move (row), flFreeFilterFromDaw);

    makeFlRow (row, {"Fruity Balance"}, {K::utility}, "Fruity_Balance.json",
               "Balance as HALVERIN's balance, Volume as the gain");
    addParamPatternsReading (row, {"Balance"}, flPanFromText);
    addParamPatternsReading (row, {"Volume"}, flDbFromText);
    appendRow (rows, std::move (row), flBalanceFromDaw);

    makeFlRow (row, {"Fruity Stereo Enhancer"}, {K::utility}, "Fruity_Stereo_Enhancer.json",
               "Volume as FL's volume knob (as Fruity Balance shows it in dB: 80 % as 0 dB), Stereo separation as the "
               "width (100 % separated as 200 %, 100 % merged as one channel), Panning as the balance");
    addParamPatternsReading (row, {"Panning"}, flPanFromText);
    // Read in per cent of the knob's travel, where Fruity Balance and Fruity PanOMatic read their
    // Volume in dB; flStereoEnhancerFromDaw converts it.
    addParamPatternsReading (row, {"Volume"}, pct);
    addParamPatternsReading (row, {"Stereo separation"}, flSeparationFromText);
    addParamPatternsReading (row, {"Phase offset"}, flOffsetFromText);
    addTextParamPatterns (row, {"Phase effect position", "Phase inversion"});
    appendRow (rows, std::move (row), flStereoEnhancerFromDaw);

    makeFlRow (row, {"LuxeVerb"}, {K::reverb}, "LuxeVerb.json",
               "Reverb decay as the tail's, its size (1 to 100 m) as the size, Reverb brightness as the damping (85 % "
               "and over none, fitted 18 Nov), the input's cuts as the reverb's, Input wet gain and Output wet level "
               "as the wet beside Output dry level");
    addParamPatternsReading (row, {"Input wet gain", "Output dry level", "Output wet level"}, dbFromText);
    addParamPatternsReading (row,
                             {"Input high cut", "Input low cut", "Reverb mod frequency", "Feedback high cut",
                              "Feedback low cut", "Envelope low cut", "Output peak frequency"},
                             hzFromText);
    addParamPatternsReading (row,
                             {"Reverb decay", "Reverb pre-delay", "Feedback delay", "Envelope attack", "Envelope decay",
                              "Envelope smoothing", "Feedforward delay 1", "Feedforward delay 2"},
                             msFromText);
    addParamPatternsReading (row,
                             {"Reverb brightness", "Reverb diffusion", "Feedback gain", "Feedback reverb mix",
                              "Envelope offset", "Feedforward unpitched", "Feedforward amp 1", "Feedforward amp 2"},
                             pct);
    addParamPatternsReading (row,
                             {"Reverb character", "Reverb mod amp", "Envelope scale", "Envelope threshold",
                              "Output peak gain", "Output peak q", "Output stereo width", "Feedforward pitch 1",
                              "Feedforward pitch 2"},
                             plainFromText);
    addPatternsWith (row, {"Reverb size"}, fl::withUnit ("m"));
    addPatternsWith (row, {"Feedback pitch shift"}, fl::withUnit ("semitone"));
    addTextParamPatterns (row, {"Toggle reverb", "Reverb freeze mode", "Reverb high quality", "Toggle feedback",
                                "Envelope mode", "Envelope sidechain", "Limiter"});
    // These names are listed without a reader; flLuxeVerbFromDaw asks for none of them.
    row.ignoredParams = {"Reverb pre-delay synced", "Feedback delay synced", "Feedforward delay 1 synced",
                         "Feedforward delay 2 synced", "Pitch type"};
    appendRow (rows, std::move (row), flLuxeVerbFromDaw);

    makeFlRow (row, {"Vintage Chorus"}, {K::modulation}, "Vintage_Chorus.json",
               "17 Nov, fitted to FL's renders (Chorus 1): the dry beside one tap from 1.16 to 5.31 ms by a triangle "
               "from its middle rising at Speed, the right LR Phase ahead, through two low-passes (7.1 kHz and 4.5 "
               "kHz); Mix as the dry's cos and the wet's sin (both 0.707 at 50 %)");
    addTextParamPatterns (
        row, {"Mode", "Link Chorus I+II", "LFO type", "Mono input", "Invert wet", "Noise gate", "Tempo sync"});
    addParamPatternsReading (row, {"Speed", "High pass"}, hzFromText);
    addParamPatternsReading (row, {"LR Phase", "Start phase"}, flNumberFromText);
    addParamPatternsReading (row, {"Time 1", "Time 2"}, msFromText);
    // The text shows dry and wet with a slash between, and the number after it is the wet: "30 /
    // 70" gives 70, so the step's w is 0.7.
    addParamPatternsReading (row, {"Mix"}, flSlashWetFromText);
    addParamPatternsReading (row, {"Feedback"}, pct);
    addParamPatternsReading (row, {"Gain", "Noise"}, flDbFromText);
    appendRow (rows, std::move (row), flVintageChorusFromDaw);

    makeFlRow (row, {"Vintage Phaser"}, {K::modulation}, "Vintage_Phaser.json",
               "17 Nov, fitted to FL's renders: four first-order all-passes swept from Min to Max Frequency in octaves "
               "by a triangle from its middle rising at Speed, the right LR Phase ahead, fed back within the sample at "
               "0.9 of Feedback (Invert Feedback negative); Mix straight; Manual frequency as a standing sweep there");
    addParamPatternsReading (row,
                             {"Min Frequency", "Max Frequency", "Manual Frequency", "Speed", "Delay low pass",
                              "Delay high pass", "Color low shelf frequency", "Input HP Frequency",
                              "Feedback HP frequency", "Rate frequency", "Rate frequency 2"},
                             hzFromText);
    addParamPatternsReading (
        row, {"Feedback", "Tension", "Delay mix", "Delay feedback", "LFO max depth scale", "LFO max depth pull down"},
        pct);
    addParamPatternsReading (row, {"Start phase", "LR Phase"}, flNumberFromText);
    addParamPatternsReading (row, {"Delay Time"}, msFromText);
    addParamPatternsReading (row, {"Mix"}, flSlashWetFromText);
    addParamPatternsReading (row, {"Noise", "Color low shelf gain", "Drive"}, flDbFromText);
    addTextParamPatterns (row, {"Manual switch", "High quality", "Tempo sync", "LFO type", "Delay active",
                                "Delay keep pitch", "Delay Stereo", "Mono input", "Noise gate", "Engine",
                                "Invert Feedback"});
    // Set before appendRow, which takes the row over by move.
    row.nameOfRow = flVintagePhaserRowName;
    appendRow (rows, std::move (row), flVintagePhaserFromDaw);

    makeFlRow (row, {"Fruity PanOMatic"}, {K::utility, K::tremolo}, "Fruity_PanOMatic.json",
               "17 Nov, fitted to FL's renders: LFO speed 25, 50, 75 and 100 % as 0.0035, 0.047, 0.72 and 18.2 Hz "
               "(straight in log Hz between), a sine from its middle; on VOL the level 1 + Amount / 2 x the LFO, on "
               "PAN a balance swung to Amount each way");
    // Like the edit of the 7 Band EQ's note, this relies on the wording makeFlRow puts into the
    // note: without "fl-batch4/" in it, nothing is replaced.
    row.note = row.note.replaceFirstOccurrenceOf ("fl-batch4/", "fl-batch5/");
    // Utility stands first in the parts list, so the tremolo, which plays the LFO, is named here
    // as the row's own kind.
    row.ownKind = K::tremolo;
    row.word = "Auto-pan";
    addParamPatternsReading (row, {"Panning"}, flPanFromText);
    addParamPatternsReading (row, {"Volume"}, flDbFromText);
    addParamPatternsReading (row, {"LFO amount", "LFO speed"}, pct);
    addTextParamPatterns (row, {"LFO shape", "LFO target"});
    appendRow (rows, std::move (row), flPanOMaticFromDaw);
}

} // namespace quorlin::tolven
