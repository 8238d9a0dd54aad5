/*
 * Turns the settings a Cubase or Nuendo project stored for its stock EQs, dynamics, delays and
 * other effects into settings of the program's own effects. addCubase appends one mapping row per
 * device, holding the device's names, the kind of own effect, a note on the evidence, the stored
 * names and the function that does the conversion. The steps for the three EQs are written here
 * and the other rows point at steps declared elsewhere. An EQ step reads stored values through
 * valueOf, with a fallback for a missing one, and writes bands into the LiveDeviceStandIn it is
 * given. The names in a row's lists must match those its step asks for, letter by letter.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/EqStarts.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/CubaseSteps.h"

#include <algorithm>
#include <cmath>

// Cubase's (and Nuendo's) channel EQ, dynamics plug-ins and further EQs, played by the own
// effects from the numbers a Cubase project stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Band type numbers handed to setEqBand as plain ints. The two four-band EQs and the shelf,
    // bell and notch cases of Frequency use them; Frequency's cuts get their number from
    // cutBandType instead, so both must stay on the same numbering.
    constexpr int lowCut12 = 0, lowCut24 = 1, lowShelf = 2, bell = 3, notch = 4, highShelf = 5, highCut12 = 6,
                  highCut24 = 7;

    // Fixes the two texts the rows share, so a row below gives just its own data. The start
    // function may be nullptr, and only the three EQ rows pass one. The step has the type of
    // DawDeviceMapping::apply, which lets plain functions and the capturing RoomWorks lambda come
    // in through the same parameter.
    void addCubaseRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, OwnEffectKind part, bool fitted,
                       const juce::String& note, const juce::StringArray& params, juce::StringArray known,
                       void (*start) (LiveDeviceStandIn&), decltype (DawDeviceMapping::apply) step)
    {
        addFileDeviceRow (rows, "Cubase", "CubaseDevice", std::move (names), part, fitted, note, params,
                          std::move (known), start, std::move (step));
    }

    // A stored type number rounded in double, so that no number however large is cast to an int.
    double storedType (const DawValueOf& valueOf, const juce::String& name, double fallback)
    {
        // The result stays a double holding a whole number, so callers can compare it with 2.0 or
        // 3.0 exactly. A caller that needs an int must clamp it first, as the Frequency step does.
        return roundHalfEven (numberOr (valueOf, name, fallback));
    }

    // The middle part of the stored names, in band order: index 0 gives "freqlf", "gainlf", "qlf"
    // and "lftype". The order has to stay, because the on switches are numbered by the same index
    // (on1 belongs to lf, on4 to hf) and indexes 0 and 3 are taken as the shelf bands.
    const char* const fourBandKeys[] = {"lf", "p1", "p2", "hf"};

    // Fills the first four own bands from the four Channel EQ bands and leaves any further ones as
    // they were. The stored type only matters for the low and high band; the two middle bands stay
    // bells whatever it says.
    void cubaseChannelEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Bypass is played by switching the four bands off. Their frequency, gain and Q are still
        // written, so a bypassed EQ keeps its settings.
        const bool bypassed = switchOr (valueOf, "bypass", false);
        for (int i = 0; i < 4; ++i)
        {
            const juce::String key (fourBandKeys[i]);
            const bool shelfBand = i == 0 || i == 3;
            const bool on = !bypassed && switchOr (valueOf, "on" + juce::String (i + 1), false);
            // The fallbacks decide what a project without a type record gets: 5 leads the outer
            // bands to a shelf.
            const double t = storedType (valueOf, key + "type", shelfBand ? 5.0 : 1.0);
            double q = numberOr (valueOf, "q" + key, 1.0);

            int type = bell;
            if (shelfBand)
            {
                // The low and high band share one list of type numbers, and only the side differs.
                // A stored 2 on lf becomes lowCut24 and on hf highCut24, 3 becomes the 12 dB cut,
                // 1, 5, 6 and 7 become a shelf, and any other number leaves the bell set above.
                const bool low = i == 0;
                if (t == 2.0)
                    type = low ? lowCut24 : highCut24;
                else if (t == 3.0)
                {
                    // The 12 dB cut drops the stored Q for a fixed one, while the 24 dB cut above
                    // keeps the stored Q.
                    type = low ? lowCut12 : highCut12;
                    q = 0.71;
                }
                else if (t == 1.0 || t == 5.0 || t == 6.0 || t == 7.0)
                    type = low ? lowShelf : highShelf;
            }
            // A missing frequency reads as 1000 Hz and a missing gain as 0 dB, so a band with no
            // records of its own changes no level as a bell or shelf.
            setEqBand (s.eq.bands[i], on, type, numberOr (valueOf, "freq" + key, 1000.0),
                       numberOr (valueOf, "gain" + key, 0.0), q);
        }
    }

    // The number goes at the very end and counts from 1, as in "equalizerAfreq3". The step, the
    // defaults and the parameter list all build their names here, which keeps the three in
    // agreement.
    juce::String bandName (const char* name, int band)
    {
        return juce::String (name) + juce::String (band);
    }

    // Frequency's defaults as a project saved them, band by band; the names live as long as
    // the lists that point at them.
    const std::vector<std::vector<MeasuredDefault>>& frequencyDefaults()
    {
        // Built once, on the first call, and shared from then on. The result is nine lists: one
        // for the settings of the whole plug-in, then one for each of the eight bands.
        static const auto lists = []
        {
            // Owns the text the band lists point into. It must be static, since a local vector
            // would free the names when the lambda returns and leave the pointers dangling. It is
            // also complete before the outer static is, so it is destroyed after it.
            static std::vector<juce::String> names;
            // Eight bands with nine names each make 72, so the vector never grows while the lists
            // are being filled.
            names.reserve (8 * 9);
            std::vector<std::vector<MeasuredDefault>> made;
            made.push_back ({{"equalizerAoutput", 0}, {"equalizerAbypass", 0}, {"bypass", 0}, {"autogain", 0}});
            constexpr double bandHz[] = {25, 100, 250, 500, 1000, 5000, 10000, 18000};
            for (int n = 1; n <= 8; ++n)
            {
                // The outer bands number their types differently: their 6 and the middle bands' 1
                // both end up as a bell in cubaseFrequencyFromDaw. A change to that mapping must
                // keep this pair in step, as must a new name in frequencyParams.
                const std::pair<const char*, double> values[] = {{"equalizerAon", 1},
                                                                 {"equalizerAbandon", 1},
                                                                 {"equalizerAtype", n == 1 || n == 8 ? 6 : 1},
                                                                 {"equalizerAfreq", bandHz[n - 1]},
                                                                 {"equalizerAgain", 0},
                                                                 {"equalizerAq", 1},
                                                                 {"linearphase", 0},
                                                                 {"dynamic", 0},
                                                                 {"equalizerAeditchannel", 2}};
                std::vector<MeasuredDefault> band;
                for (const auto& [name, value] : values)
                {
                    names.push_back (bandName (name, n));
                    // The pointer is taken from the String stored in names, not from the temporary
                    // that bandName returned, which is gone by now.
                    band.push_back ({names.back().toRawUTF8(), value});
                }
                made.push_back (std::move (band));
            }
            return made;
        }();
        return lists;
    }

    // Maps Frequency's eight bands one to one onto the own EQ's first eight. What the own EQ does
    // not play is gathered in flags during the loop and noted after it, and the last part compares
    // the stored values with the saved defaults.
    void cubaseFrequencyFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Either of two switches bypasses the plug-in, and as in the Channel EQ this turns the
        // bands off but still writes their settings.
        bool bypassed = switchOr (valueOf, "equalizerAbypass", false);
        if (!bypassed)
            bypassed = switchOr (valueOf, "bypass", false);

        bool cut96 = false, linear = false, dynamic = false, channels = false;
        for (int n = 1; n <= 8; ++n)
        {
            const bool outer = n == 1 || n == 8;
            bool on = false;
            if (!bypassed)
            {
                // A band plays only with both its switches on. The fallbacks differ on purpose of
                // the result: without an equalizerAon record the band is off, while a missing
                // equalizerAbandon does not silence it.
                on = switchOr (valueOf, bandName ("equalizerAon", n), false);
                if (on)
                    on = switchOr (valueOf, bandName ("equalizerAbandon", n), true);
            }

            // The clamp works on the double, so a huge stored number becomes 18 before the cast to
            // int. On bands 1 and 8, types 0 to 4 then move up to 4 to 8 and types 5 to 8 move
            // down to 0 to 3. A stored 6 on band 1 thus becomes 1, a bell, and a stored 2 becomes
            // 6, a 24 dB cut. Types from 9 up stay as they are.
            int type =
                int (std::clamp (storedType (valueOf, bandName ("equalizerAtype", n), outer ? 6.0 : 1.0), 0.0, 18.0));
            // The outer bands list their cuts first; move them onto the middle bands' list.
            if (outer && type <= 4)
                type += 4;
            else if (outer && type <= 8)
                type -= 5;

            double q = numberOr (valueOf, bandName ("equalizerAq", n), 1.0);
            // Type 1 has no branch below because the bell is the starting value. The shelves, the
            // bell and the notch keep the stored Q; only the cuts replace it.
            int ownType = bell;
            if (type == 0)
                ownType = lowShelf;
            else if (type == 2)
                ownType = highShelf;
            else if (type == 3)
                ownType = notch;
            else if (type >= 4)
            {
                constexpr int slopes[] = {6, 12, 24, 48, 96};
                // From 4 on the types run through the five slopes again and again, so the
                // remainder picks the slope: 6 gives (6 - 4) % 5 = 2, which is 24 dB, and 11 gives
                // the same. The largest type, 18, gives index 4 and so stays inside the table.
                const int slope = slopes[(type - 4) % 5];
                // Only a band that plays sets the flag, so a 96 dB cut left on a switched-off band
                // brings no note.
                if (slope == 96 && on)
                    cut96 = true;
                // The side of the cut comes from the band's position and not from its type: bands
                // 1 to 4 cut the lows, 5 to 8 the highs. The min turns 96 into 48, the steepest
                // slope passed on.
                ownType = cutBandType (n <= 4, std::min (slope, 48));
                q = 0.71;
            }

            setEqBand (s.eq.bands[n - 1], on, ownType, numberOr (valueOf, bandName ("equalizerAfreq", n), 1000.0),
                       numberOr (valueOf, bandName ("equalizerAgain", n), 0.0), q);

            // These three flags ask about playing bands only and stay set once a band has set
            // them, so later bands are not read for them.
            if (!linear && on)
                linear = switchOr (valueOf, bandName ("linearphase", n), false);
            if (!dynamic && on)
                dynamic = switchOr (valueOf, bandName ("dynamic", n), false);
            // A value of 2 means the band works on both sides at once. A missing record counts as
            // 2, so only an explicit other choice is reported.
            if (!channels && on)
                channels = storedType (valueOf, bandName ("equalizerAeditchannel", n), 2.0) != 2.0;
        }

        // Noting after the loop keeps each text to one mention, however many bands asked for it.
        if (cut96)
            noteIgnored (s, "its 96 dB cuts (they play as 48 dB)");
        if (linear)
            noteIgnored (s, "linear phase");
        if (dynamic)
            noteIgnored (s, "its dynamic EQ");
        if (channels)
            noteIgnored (s, "its separate left and right or mid and side settings");
        // The output gain is reported and not applied. Less than 0.05 either way counts as none,
        // so a rounding remainder in the stored number brings no note.
        if (std::abs (numberOr (valueOf, "equalizerAoutput", 0.0)) >= 0.05)
            noteIgnored (s, "its output gain");
        if (switchOr (valueOf, "autogain", false))
            noteIgnored (s, "its auto gain");

        // The lists are checked in order and the first one that differs ends the search. One
        // changed value in any of them is therefore enough to mark the result as unmeasured.
        bool atDefaults = true;
        for (const auto& list : frequencyDefaults())
            if (!(atDefaults = atMeasuredDefaults (valueOf, list)))
                break;
        s.unmeasured = !atDefaults;
    }

    // Works like the Channel EQ step but reads the left side's records, whose names end in "l", as
    // in "on1l" or "freqp2l". Its type numbers mean other things, so the two type mappings cannot
    // be shared.
    void cubaseStudioEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const bool bypassed = switchOr (valueOf, "bypass", false);
        for (int i = 0; i < 4; ++i)
        {
            const juce::String key (fourBandKeys[i]);
            const bool on = !bypassed && switchOr (valueOf, "on" + juce::String (i + 1) + "l", false);
            double q = numberOr (valueOf, "q" + key + "l", 1.0);

            int type = bell;
            if (i == 0 || i == 3)
            {
                const bool low = i == 0;
                // The left side's own type wins over the older shared one.
                const double t = storedType (valueOf, key + "typel", numberOr (valueOf, key + "type", 0.0));
                // The type is looked up as "lftypel", then "lftype", then 0. With only lftype 3
                // stored, the low band becomes a 12 dB low cut with a Q of 0.5, whatever Q was
                // saved. Type 4 keeps the bell, and any other number, the fallback 0 included,
                // gives a shelf.
                if (t == 3.0)
                {
                    type = low ? lowCut12 : highCut12;
                    q = 0.5;
                }
                else if (t != 4.0)
                    type = low ? lowShelf : highShelf;
            }
            setEqBand (s.eq.bands[i], on, type, numberOr (valueOf, "freq" + key + "l", 1000.0),
                       numberOr (valueOf, "gain" + key + "l", 0.0), q);
        }

        // As in the Frequency step, output and auto gain are reported but do not change the sound,
        // and both are looked at even when the plug-in is bypassed.
        if (std::abs (numberOr (valueOf, "outputl", 0.0)) >= 0.05)
            noteIgnored (s, "its output gain");
        if (switchOr (valueOf, "autogain", false))
            noteIgnored (s, "its auto gain");

        // These names are literals that live as long as the program, so this list needs no
        // separate owner for its text, unlike Frequency's. Moving any listed value off its default
        // marks the result as unmeasured.
        static const std::vector<MeasuredDefault> defaults{
            {"on1l", 1},    {"freqlfl", 100},   {"gainlfl", 0}, {"qlfl", 1},       {"on2l", 1},    {"freqp1l", 1000},
            {"gainp1l", 0}, {"qp1l", 1},        {"on3l", 1},    {"freqp2l", 5000}, {"gainp2l", 0}, {"qp2l", 1},
            {"on4l", 1},    {"freqhfl", 10000}, {"gainhfl", 0}, {"qhfl", 1},       {"outputl", 0}, {"lftype", 0},
            {"hftype", 0},  {"autogain", 0},    {"bypass", 0}};
        s.unmeasured = !atMeasuredDefaults (valueOf, defaults);
    }

    // Lists the names the Frequency row declares: four for the whole plug-in and nine for each
    // band, 76 in all. They are the names cubaseFrequencyFromDaw reads, so a record added to that
    // step belongs here too.
    juce::StringArray frequencyParams()
    {
        juce::StringArray names{"equalizerAbypass", "bypass", "equalizerAoutput", "autogain"};
        for (int n = 1; n <= 8; ++n)
            for (const auto* name :
                 {"equalizerAon", "equalizerAbandon", "equalizerAtype", "equalizerAfreq", "equalizerAgain",
                  "equalizerAq", "linearphase", "dynamic", "equalizerAeditchannel"})
                names.add (bandName (name, n));
        return names;
    }
} // namespace

// Appends fifteen rows to the caller's vector and leaves those already in it alone. In a row, the
// first name list holds what its step works from and the second holds names that are recognised
// without being read. The three rows that pass true for fitted also end their note with
// cubaseDefaultsNote.
void addCubase (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;

    // Passes false for fitted, and its step, unlike the other two EQ steps here, does not touch
    // the unmeasured flag.
    addCubaseRow (rows, {"Channel EQ"}, K::eq, false,
                  "checked: the records of VstCtrlEQ's state in Cubase 15 projects and factory presets; inferred: "
                  "the band types' order (Parametric I, Shelf I, High/Low Pass I, II, Parametric II, Shelf II, III, "
                  "IV) and High Pass I as 24 dB, II as 12 dB",
                  {"on1",    "on2",    "on3",    "on4",    "lftype", "p1type", "p2type",
                   "hftype", "gainlf", "gainp1", "gainp2", "gainhf", "freqlf", "freqp1",
                   "freqp2", "freqhf", "qlf",    "qp1",    "qp2",    "qhf",    "bypass"},
                  {"invert1", "invert2", "invert3", "invert4", "invertAll", "reset", "fastparamchange", "showSpectrum"},
                  cubaseChannelEqStart, cubaseChannelEqFromDaw);

    // As an example of the peak's share given in the note, RMS at 50 leaves (1 - 0.5) ^ 2.5, or
    // about 0.18, of the peak in the mix, and RMS at 100 leaves none.
    addCubaseRow (rows, {"Compressor"}, K::compressor, false,
                  "checked: the records of Compressor's state in Cubase 15's factory presets and its defaults as a "
                  "project Cubase 15 saved them (14 Nov); fitted (Cubase 15's export at its defaults, 14 Nov): auto "
                  "make-up as 0.164 of the curve's loss at 0 dBFS, Soft Knee as 10 dB; 17 Nov (its \"Backing Vocals "
                  "1\" preset): auto make-up 0.115 of it at 5.2:1 (straight in the ratio between), Hold as a hold, "
                  "Auto Release as 24 ms, the RMS knob as a mix of the peak and the RMS (the peak's share (1 - RMS / "
                  "100) ^ 2.5)",
                  {"threshold", "ratio", "attack", "release", "autorelease", "hold", "makeUp", "automakeup", "softknee",
                   "rms", "live", "bypass", "limit", "drymix", "makeupMode"},
                  {"resetMaxGainRed"}, nullptr, cubaseCompressorFromDaw);

    // Two spellings of the name lead to this one row, as with the delays, Magneto II and StudioEQ
    // below.
    addCubaseRow (
        rows, {"VintageCompressor", "Vintage Compressor"}, K::compressor, false,
        "checked: the records of VintageCompressor's state in a Cubase 15 project and the factory presets; "
        "inferred: a ratio of 4:1 (its 'ratio' record is not understood yet); 18 Nov, fitted to Cubase's "
        "render at its defaults: it hears a short RMS, its threshold 7.9 dB under 0 dBFS less Input, a knee "
        "of 14.5 dB",
        {"inputgain", "attackmode", "attack", "release", "autorelease", "ratio", "mix", "outputgain", "bypass"},
        {"resetMaxGainRed"}, nullptr, cubaseVintageCompressorFromDaw);

    // By the note's formulas, a Low to High span of one octave gives a Q of 1.05 - 0.374 = 0.676
    // and puts the band 0.26 x 0.74, about 0.19 of an octave, under the middle. The wider the
    // span, the lower the Q.
    addCubaseRow (
        rows, {"DeEsser"}, K::deEsser, false,
        "checked: the records of DeEsser's state in Cubase 15 projects and factory presets; 17 Nov, fitted "
        "to Cubase's renders (its defaults and \"Female Ess Less\"): a band round the middle of Low and High "
        "(0.26 of an octave lower for each octave the span is under 1.74), Q 1.05 - 0.374 x the span in "
        "octaves, a quarter of each dB over the threshold off (Auto Threshold: 0.575 of each dB over 13.2 dB "
        "under the whole signal's level at a 1.74-octave span, 7 dB higher an octave narrower), up to 12 "
        "dB; Reduction not followed (4 and 10 measured took about the same)",
        {"reduction", "threshold", "release", "autothreshold", "lowfreq", "highfreq", "listen", "diff", "bypass"},
        {"resetMaxGainRed", "scon", "sclisten", "scfreq", "scq", "live"}, nullptr, cubaseDeEsserFromDaw);

    addCubaseRow (rows, {"Limiter"}, K::limiter, true,
                  "checked: the records of Limiter's factory presets in Cubase 15 (input, release, autorelease, "
                  "output: ids 9, 2, 10, 4 in its VST XMLs, class B94789B3...); inferred: Output as the ceiling, "
                  "Input as the gain before it" +
                      cubaseDefaultsNote(),
                  {"input", "release", "autorelease", "output", "bypass"}, {"resetMaxGainRed"}, nullptr,
                  cubaseLimiterFromDaw);

    addCubaseRow (rows, {"Brickwall Limiter"}, K::limiter, false,
                  "checked: its class id (94DEB7BF...) and parameter ids (Threshold 0, Release 2, Auto Release 10, "
                  "Link 15, DIC 16) in Cubase 15's VST XMLs; inferred: every record name (no factory preset holds "
                  "one: threshold, release, autorelease, link, dic), Threshold as the ceiling; 18 Nov, fitted to "
                  "Cubase's render at its defaults: Release played ten times as long (one Release measured)",
                  {"threshold", "release", "autorelease", "link", "dic", "bypass", "oversample"}, {"resetMaxGainRed"},
                  nullptr, cubaseBrickwallLimiterFromDaw);

    addCubaseRow (rows, {"Gate"}, K::gate, false,
                  "checked: the records of Gate's factory presets in Cubase 15 (their ids its parameters' in its VST "
                  "XMLs, class 3B660266...: rms is Analysis); inferred: Range's record name (range, id 42: newer than "
                  "the presets), one threshold to open and shut (no return); fitted (Cubase 15's export at its "
                  "defaults, 14 Nov): Analysis as a dB blend of a 5 ms RMS and the peak, side-chain filter type 1 as "
                  "a band-pass; 18 Nov: Release as the time constant of its gain shutting, its threshold 0.4 dB higher",
                  {"threshold", "range", "attack", "hold", "release", "autorelease", "rms", "scon", "sclisten",
                   "filtertype", "centerfreq", "qfactor", "live", "bypass"},
                  {"showSC", "resetMaxGainRed", "showSideChainSection"}, nullptr, cubaseGateFromDaw);

    // "Project Tempo" stands in the list beside the plug-in's own records because synced times
    // need it: four beats at 120 beats a minute last 2000 ms. PingPongDelay and Chorus list it for
    // the same reason.
    addCubaseRow (rows, {"StereoDelay", "Stereo Delay"}, K::delay, false,
                  "checked: the records of StereoDelay's factory presets in Cubase 15 (class 001DCD33...); fitted "
                  "(Cubase 15's export at its defaults, 14 Nov): synced 1/1 as four beats at the project's tempo, Mix "
                  "50 % as the dry and the echo both full; 17 Nov (its \"Long Vocal Line\"): each delay on its own, "
                  "its echo at min (1, 2 x Mix) beside the whole dry, through its own one-pole filters, panned "
                  "straight (half each in the middle); inferred: delay 1 hears the left, delay 2 the right",
                  {"delay1",    "delay2",    "feedback1",  "feedback2",    "mix1",       "mix2",
                   "pan1",      "pan2",      "filterL1",   "filterL2",     "filterLOn1", "filterLOn2",
                   "filterH1",  "filterH2",  "filterHOn1", "filterHOn2",   "temposync1", "temposync2",
                   "syncnote1", "syncnote2", "bypass",     "Project Tempo"},
                  {}, nullptr, cubaseStereoDelayFromDaw);

    // Spatial is listed under two names, "spatial" from the factory presets and "pan" from a
    // project. Taking either one out would lose the setting from that source.
    addCubaseRow (rows, {"PingPongDelay", "PingPong Delay"}, K::delay, false,
                  "checked: the records of PingPongDelay's factory presets in Cubase 15 (class 37A3AA84...) and a "
                  "project's (Spatial saved as pan); fitted (Cubase 15's export at its defaults, 14 Nov): synced 1/1 "
                  "as four beats at the project's tempo, Mix 50 % as the dry and the echo both full; inferred: "
                  "Spatial 100 % as hard left and right, the first echo on the left",
                  {"delay", "feedback", "mix", "spatial", "filterL", "filterLOn", "filterH", "filterHOn", "tempoSync",
                   "syncNote", "bypass", "pan", "phase", "Project Tempo"},
                  {"startpos"}, nullptr, cubasePingPongDelayFromDaw);

    // RoomWorks and its SE form: one set of names, SE knowing the full form's extras without reading them.
    const juce::StringArray roomWorksShared{"Mix",       "Time",       "PreDelay",   "Diffusion",
                                            "Low Level", "High Level", "Efficiency", "Low Freq",
                                            "High Freq", "lowAmount",  "highAmount", "bypass"};
    // The names only the full RoomWorks reads. The loop below adds them to one of two lists: the
    // full form reads 21 names and recognises 7 more, while SE reads 12 and recognises 16.
    const juce::StringArray roomWorksFull{"Size",        "Width",     "LoShelfFreq", "LoShelfGain", "HiShelfFreq",
                                          "HiShelfGain", "Variation", "Hold",        "Amount"};
    const juce::StringArray roomWorksKnown{"Attack", "Release", "Balance", "Distance", "Rotate", "Export", "send"};
    // Each pass adds a row and then marks that row's parameters through rows.back(), so nothing
    // may be appended between the two. The lambda captures seForm by value because the loop
    // variable is gone by the time the step runs.
    for (const bool seForm : {false, true})
    {
        // Copies, so that adding the extra names for one form leaves the shared lists unchanged
        // for the other.
        auto params = roomWorksShared;
        auto known = roomWorksKnown;
        (seForm ? known : params).addArray (roomWorksFull);
        // Used only in the note. By the scales given there, a stored 0.5 is 500 x 0.25 = 125 ms of
        // PreDelay and, halfway on the log scale from 0.1 to 20 s, a Time of about 1.4 s.
        const juce::String classWord = seForm ? "VSTReVBroomworks" : "VSTReVAroomworks";
        // Each form holds its own copy of the step with its switch.
        addCubaseRow (
            rows, {seForm ? "RoomWorks SE" : "RoomWorks"}, K::reverb, false,
            "checked: its class id (" + classWord +
                ") and its parameters' names and ids in Cubase 15's VST XMLs, a value from 0 to 1 for each id in its "
                "state (on RoomWorks SE's factory presets), and its defaults as a project Cubase 15 saved them "
                "against its window (14 Nov: Time 0.1 to 20 s on a log scale, PreDelay 500 ms times its square, a "
                "Level of 0.624 as 100 %; 22 Nov: High Freq 0.608 as 5 kHz, Low Freq 0 as 25 Hz); inferred: High "
                "Freq 1 to 20 kHz between",
            params, known, nullptr,
            [seForm] (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
            { cubaseRoomWorksFromDaw (s, valueOf, seForm); });
        // Its window shows seconds, percent and hertz; the steps read the 0..1 it stores, as Cubase tells it.
        for (auto& pattern : rows.back().params)
            pattern.readsRowValue = true;
    }

    addCubaseRow (
        rows, {"Magneto II", "MagnetoII"}, K::saturator, false,
        "checked: the records of Magneto II's factory presets in Cubase 15 (class B8874B5B...; drive is "
        "Saturation, mode Dual); inferred: Saturation 0 to 100 as 0 to 12 dB of drive into HALVERIN's soft "
        "curve",
        {"drive", "output", "hfadjust", "hfOn", "mode", "freqLow", "freqHigh", "solo", "saturationOn", "bypass"},
        {"oversampling", "vuInOut"}, nullptr, cubaseMagnetoFromDaw);

    addCubaseRow (rows, {"Chorus"}, K::modulation, false,
                  "checked: the records of Chorus's factory presets in Cubase 15 (class 341FC589...); inferred: Width "
                  "as how deep (0 to 100 % as HALVERIN's amount); fitted (Cubase 15's export at its defaults, 14 Nov, "
                  "its level only): synced 1/1 as a turn a whole note; 18 Nov, fitted to the same render as a moving "
                  "tap: one tap a side swung Width of Delay each way by a sine, its LFO where the transport starts, "
                  "Filter Low and High on the wet, the dry and the wet each 0.8 at Mix 50 % (other Mix values "
                  "inferred)",
                  {"mix", "rate", "temposync", "syncnote", "width", "delay", "shape", "filterL", "filterH", "spatial",
                   "bypass", "Project Tempo"},
                  {}, nullptr, cubaseChorusFromDaw);

    // The type order in the note is the one cubaseFrequencyFromDaw follows, so the two must change
    // together. The parameter names come from frequencyParams, because writing out 76 numbered
    // names by hand would invite slips.
    addCubaseRow (rows, {"Frequency"}, K::eq, true,
                  "checked: the records of Frequency's factory presets in Cubase 15 (class 01F6CCC9...), and its "
                  "defaults as a project Cubase 15 saved them against what its window showed and its export (14 Nov: "
                  "every band Peak, band 1 and 8 type 6, the others 1); inferred: bands 1 and 8 Cut 6, 12, 24, 48, "
                  "96, Low Shelf, Peak, High Shelf, Notch (band 1 a low cut, band 8 a high cut), bands 2 to 7 Low "
                  "Shelf, Peak, High Shelf, Notch, then the cuts (low on 2 to 4, high on 5 to 7), a band playing when "
                  "its on and its power button are both on, edit channel 2 as both sides" +
                      cubaseDefaultsNote(),
                  frequencyParams(),
                  {"autoListen", "reset", "spectrumonoff", "spectrum2ChMode", "spectrumintegrate", "spectrumPHonoff",
                   "spectrumslope", "draweq", "draweqfilled", "spectrumbargraph", "showPianoRoll", "viewMode",
                   "transparency", "autoGainOutputValue"},
                  cubaseFrequencyStart, cubaseFrequencyFromDaw);

    // Both "lftype" and "lftypel" are listed, and likewise for hf, because the step falls back
    // from the left side's name to the shared one.
    addCubaseRow (rows, {"StudioEQ", "Studio EQ"}, K::eq, true,
                  "checked: the records of StudioEQ's factory presets in Cubase 15 (class 94605120...; the left "
                  "side's, on1l to qhfl, ids 0 to 18); measured (17 Nov): lftype 3 the cut, 12 dB an octave (Q 0.5); "
                  "inferred: 0 to 2 as Shelf I to III, 4 as Peak" +
                      cubaseDefaultsNote(),
                  {"on1l",    "on2l",    "on3l",    "on4l",    "lftype",  "hftype",   "lftypel", "hftypel",
                   "freqlfl", "freqp1l", "freqp2l", "freqhfl", "gainlfl", "gainp1l",  "gainp2l", "gainhfl",
                   "qlfl",    "qp1l",    "qp2l",    "qhfl",    "outputl", "autogain", "bypass"},
                  {"invert1", "invert2", "invert3", "invert4", "showSpectrum", "reset"}, cubaseStudioEqStart,
                  cubaseStudioEqFromDaw);
}

} // namespace quorlin::tolven
