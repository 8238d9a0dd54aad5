/*
 * Describes the parameters of the own effects as rows of Spec: an id, a name, a unit, a range,
 * steps, and a pair of functions that read and write the settings handed to them. specsOfKind
 * builds the rows of one effect kind, and specsOfStandIn joins those of a device with several
 * parts. A new value is limited with limitToSpec (page range) or limitToStored (kept range) before
 * it goes to a row's set, because the setter of a plain number row applies no range itself. On the
 * way out, shownValueOf turns an own value into the number the DAW would show, through the notes
 * in dawValues. The rows keep no link to the settings they were built for, but the choice of rows
 * depends on eq.eq3 and parts, so a list has to be built again when those change.
 */
#include "effects/OwnParameterTable.h"

#include "effects/OwnEffectWords.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    using Settings = LiveDeviceStandIn;

    // A whole number as an int, for menu indices; values beyond the int range are pinned to it.
    int toIndex (double value)
    {
        // roundHalfEven hands NaN and infinities back as they are, so both still have to be dealt
        // with before the cast.
        const auto rounded = roundHalfEven (value);
        // std::clamp would let NaN through, and casting NaN to int is undefined; it becomes index
        // 0 instead.
        if (std::isnan (rounded))
            return 0;
        // The pin is at plus or minus 1e9, which fits a 32-bit int, so even an infinity casts to a
        // defined value. Limiting to the menu's length is left to the setters.
        return static_cast<int> (std::clamp (rounded, -1.0e9, 1.0e9));
    }

    // Gives a limit the value that a float field can really hold. The float nearest to 0.01 lies
    // slightly below 0.01 and the one nearest to 0.99 slightly above it, so a field set to its
    // limit would read back as out of range if the limit stayed a plain double.
    double singlePrecision (double value)
    {
        return static_cast<double> (static_cast<float> (value));
    }

    // Builds a row over a float field. The access function returns a reference to the field and is
    // a generic lambda, so the same one serves the const settings in get and the writable ones in
    // set. It is copied into both closures and must not capture references to locals, because the
    // Spec outlives the function that builds it.
    template <typename Access>
    Spec number (const juce::String& id, const juce::String& name, Unit unit, double min, double max,
                 std::vector<double> steps, Access access)
    {
        Spec spec;
        spec.id = id;
        spec.name = name;
        spec.unit = unit;
        spec.min = min;
        spec.max = max;
        spec.steps = std::move (steps);
        spec.get = [access] (const Settings& s) { return static_cast<double> (access (s)); };
        // Narrows to float and stores without a range check; limitToSpec or limitToStored has to
        // run first where the range matters.
        spec.set = [access] (Settings& s, double value) { access (s) = static_cast<float> (value); };
        return spec;
    }

    // A parameter whose kept values may lie beyond the page's range, as DAWs' rows play them.
    Spec keptWithin (Spec spec, double storedMin, double storedMax)
    {
        // limitToStored reads these two in place of min and max, while limitToSpec keeps to the
        // page's range. With a page of -60 .. 0 and a kept minimum of -80, a value of -70 survives
        // the first and becomes -60 in the second.
        spec.storedMin = storedMin;
        spec.storedMax = storedMax;
        return spec;
    }

    // Builds an on/off row over a bool field, read as 1.0 or 0.0. Exactly 0.5 writes false, which
    // agrees with limitToSpec, where 0.5 rounds to the even 0.
    template <typename Access>
    Spec toggle (const juce::String& id, const juce::String& name, Access access)
    {
        Spec spec;
        spec.id = id;
        spec.name = name;
        spec.unit = Unit::onOff;
        spec.min = 0.0;
        spec.max = 1.0;
        spec.steps = {0.0, 1.0};
        spec.get = [access] (const Settings& s) { return access (s) ? 1.0 : 0.0; };
        spec.set = [access] (Settings& s, double value) { access (s) = value > 0.5; };
        return spec;
    }

    // Builds a choice row whose value is the index into choices. The getter and setter work with
    // whole indices, and the conversion from double happens here. The setter gets an index that is
    // not limited to the list, so each one passed in has to cope with negative and too large
    // numbers.
    Spec menu (const juce::String& id, const juce::String& name, const juce::StringArray& choices,
               std::function<int (const Settings&)> getter, std::function<void (Settings&, int)> setter)
    {
        Spec spec;
        spec.id = id;
        spec.name = name;
        spec.unit = Unit::choice;
        spec.choices = choices;
        spec.min = 0.0;
        // The top index, which limitToSpec uses as the upper bound: four choices give 0 .. 3.
        spec.max = choices.size() - 1;
        for (int i = 0; i < choices.size(); ++i)
            spec.steps.push_back (i);
        // The steps start out in list order; a caller may reorder them afterwards, as the EQ band
        // menu does, without changing what an index means.
        spec.get = [getter] (const Settings& s) { return static_cast<double> (getter (s)); };
        spec.set = [setter] (Settings& s, double value) { setter (s, toIndex (value)); };
        return spec;
    }

    // The common menu: an int32 field that stores the index, limited to the choices.
    template <typename Access>
    Spec indexMenu (const juce::String& id, const juce::String& name, const juce::StringArray& choices, Access access)
    {
        // Taken once and captured by value, so the closure does not hold on to the choices array.
        // The stored number is the position in the list, so reordering the choices would change
        // the meaning of settings already kept.
        const int last = choices.size() - 1;
        return menu (
            id, name, choices, [access] (const Settings& s) { return static_cast<int> (access (s)); },
            [access, last] (Settings& s, int index) { access (s) = std::clamp (index, 0, last); });
    }

    // A menu over a bool field: index 1 is true.
    template <typename Access>
    Spec flagMenu (const juce::String& id, const juce::String& name, const juce::StringArray& choices, Access access)
    {
        // Index 0 and every index other than 1 write false, so no clamp is needed here.
        return menu (
            id, name, choices, [access] (const Settings& s) { return access (s) ? 1 : 0; },
            [access] (Settings& s, int index) { access (s) = index == 1; });
    }

    // Takes the list by value and puts one entry before it. The three-band EQ uses it to place -60
    // ahead of the run from -24 to 6, without steps for the gap between them.
    std::vector<double> withInFront (double first, std::vector<double> rest)
    {
        rest.insert (rest.begin(), first);
        return rest;
    }

    // These lists are filled during static initialisation, so the spec builders must not be called
    // from a static initialiser in another source file, which may run earlier.
    const std::vector<double> delayTimes{50,  100, 125, 150, 187.5, 200,  250,  300,
                                         375, 400, 500, 600, 750,   1000, 1500, 2000};
    // This list and the two below it are shared by the compressor and the multiband rows, so a
    // change here shows in both.
    const std::vector<double> ratioSteps{1, 1.5, 2, 3, 4, 6, 8, 10, 20, 30};
    const std::vector<double> attackSteps{0.1, 0.5, 1, 2, 5, 10, 20, 30, 50, 100};
    const std::vector<double> releaseSteps{10, 20, 30, 50, 75, 100, 150, 200, 300, 500, 1000, 2000};

// The field a number or toggle row reaches, for const and non-const settings alike.
// clang-format off
#define TOLVEN_AT(path) [] (auto& s) -> auto& { return s.path; }
// The index is captured by value, because the loop variable it comes from is gone by the time the
// accessor runs. The path has to name that same variable, as in eq.bands[k].hz with k.
#define TOLVEN_AT_INDEX(index, path) [index] (auto& s) -> auto& { return s.path; }
    // clang-format on

    std::vector<Spec> reverbSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (number ("decay", "Decay Time", Unit::seconds, singlePrecision (0.1), 60,
                                 {0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 7, 10, 15, 20},
                                 TOLVEN_AT (reverb.decay)));
        specs.push_back (number ("predelay", "Predelay", Unit::milliseconds, 0, 1000,
                                 {0, 5, 10, 15, 20, 30, 40, 50, 75, 100, 150, 200}, TOLVEN_AT (reverb.predelay)));

        // Written by hand instead of through number, because the field holds a position and the
        // page shows a size. get converts with roomSizeShown and set does the inverse.
        Spec room;
        room.id = "room";
        room.name = "Room Size";
        room.unit = Unit::plain;
        // roomSizeShown (-1.5) is 100 * 5^-4 = 0.16, and the maximum of 500 is what position 1.0
        // gives, so the shown range matches the positions -1.5 .. 1.0 that set allows.
        room.min = roomSizeShown (-1.5);
        room.max = 500;
        room.steps = {1, 5, 10, 20, 50, 100, 150, 200, 300, 500};
        // Makes isProportional treat this plain unit as a proportional one, so a DAW note scales
        // the size instead of bending it between the range ends.
        room.logScale = true;
        room.get = [] (const Settings& s) { return roomSizeShown (s.reverb.room); };
        room.set = [low = room.min] (Settings& s, double size)
        {
            // The lower bound is above zero, which keeps the logarithm below finite when the
            // caller passes zero or a negative size.
            size = std::clamp (size, low, 500.0);
            // Solves size = 100 * 5^((position - 0.5) * 2) for the position. A size of 20 gives
            // log10 (0.2) / log10 (5) = -1, halved to -0.5, plus 0.5: position 0. A size of 100
            // gives 0.5, and 500 gives 1.
            const auto position = std::log10 (size / 100.0) * 0.5 / std::log10 (5.0) + 0.5;
            // The size is already limited, but rounding in the logarithms can land just outside
            // the ends, so the position is pinned as well.
            s.reverb.room = static_cast<float> (std::clamp (position, -1.5, 1.0));
        };
        specs.push_back (std::move (room));

        specs.push_back (number ("damping", "High Damping", Unit::frequency, 20, 20000, thirdOctaveSteps (1000, 20000),
                                 TOLVEN_AT (reverb.damping)));
        specs.push_back (number ("lowcut", "Low Cut", Unit::frequency, 20, 2000, thirdOctaveSteps (20, 1000),
                                 TOLVEN_AT (reverb.lowcut)));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (reverb.mix)));
        return specs;
    }

    std::vector<Spec> delaySpecs()
    {
        const auto notLines = [] (const Settings& s) { return !s.delay.lines; };

        std::vector<Spec> specs;
        specs.push_back (number ("left", "L Time", Unit::milliseconds, 1, 4000, delayTimes, TOLVEN_AT (delay.left)));
        specs.push_back (number ("right", "R Time", Unit::milliseconds, 1, 4000, delayTimes, TOLVEN_AT (delay.right)));

        // The field counts taps from 1 and the menu from 0, so index 2 stands for three taps. Both
        // directions clamp, so a stored count of 0 or 9 still reads as a valid entry.
        auto taps = menu (
            "taps", "Taps", {"1", "2", "3", "4"},
            [] (const Settings& s) { return std::clamp (s.delay.taps, 1, 4) - 1; },
            [] (Settings& s, int index) { s.delay.taps = std::clamp (index + 1, 1, 4); });
        taps.visible = notLines;
        specs.push_back (std::move (taps));

        // Pointers to members let one loop build the rows of taps 2 to 4; entry n - 2 belongs to
        // tap n. The accessors copy the pointer, not a reference into this local array.
        DelayTap DelayBlock::*const tapOf[] = {&DelayBlock::tap2, &DelayBlock::tap3, &DelayBlock::tap4};
        for (int n = 2; n <= 4; ++n)
        {
            const auto tap = tapOf[n - 2];
            // A tap's three rows show when the tap count reaches it: with three taps, taps 2 and 3
            // are listed and tap 4 is hidden. Hidden rows stay in the list, so findSpec still
            // finds them.
            const auto listed = [n] (const Settings& s) { return !s.delay.lines && s.delay.taps >= n; };
            const auto tapNumber = juce::String (n);
            auto time = number (
                "tap" + tapNumber + ".time", "Tap " + tapNumber + " Time", Unit::milliseconds, 1, 4000,
                delayTimes, [tap](auto& s) -> auto& { return (s.delay.*tap).time; });
            auto level = number (
                "tap" + tapNumber + ".level", "Tap " + tapNumber + " Level", Unit::percent, 0, 1,
                fractionSteps(), [tap](auto& s) -> auto& { return (s.delay.*tap).level; });
            auto pan = number (
                "tap" + tapNumber + ".pan", "Tap " + tapNumber + " Pan", Unit::pan, -1, 1,
                stepValues (-1, 1, 0.25), [tap](auto& s) -> auto& { return (s.delay.*tap).pan; });
            // The braces hold pointers, so the loop changes and moves the three local specs
            // themselves. The elements of a braced list of specs would be const and would have to
            // be copied.
            for (auto* spec : {&time, &level, &pan})
            {
                spec->visible = listed;
                specs.push_back (std::move (*spec));
            }
        }

        specs.push_back (number ("feedback", "Feedback", Unit::percent, 0, singlePrecision (0.99),
                                 stepValues (0, 0.95, 0.05), TOLVEN_AT (delay.feedback)));
        auto pingpong = toggle ("pingpong", "Ping Pong", TOLVEN_AT (delay.pingpong));
        pingpong.visible = notLines;
        specs.push_back (std::move (pingpong));

        auto lowcut = number ("lowcut", "Low Cut", Unit::frequencyOrOff, 0, 20000,
                              {0, 50, 100, 200, 300, 500, 800, 1000, 2000}, TOLVEN_AT (delay.lowcut));
        lowcut.scaleStart = 20;
        specs.push_back (std::move (lowcut));
        auto highcut = number ("highcut", "High Cut", Unit::frequencyOrOff, 0, 20000,
                               {0, 2000, 3000, 4000, 5000, 6300, 8000, 10000, 12500}, TOLVEN_AT (delay.highcut));
        highcut.scaleStart = 20;
        highcut.belowMeansTop = true;
        specs.push_back (std::move (highcut));

        // Which mix rows show depends on two fields. Without lines it is Dry/Wet; with lines,
        // lineMixMode 1 shows the single Mix and 2 shows Mix 1 and Mix 2. Another mode shows none
        // of them.
        auto mix = number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (delay.mix));
        mix.visible = notLines;
        specs.push_back (std::move (mix));
        auto lineMix = number ("linemix", "Mix", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (delay.linemix));
        lineMix.visible = [] (const Settings& s) { return s.delay.lines && s.delay.lineMixMode == 1; };
        specs.push_back (std::move (lineMix));
        const auto perLine = [] (const Settings& s) { return s.delay.lines && s.delay.lineMixMode == 2; };
        // Mix 1 edits the same field as Mix, delay.linemix, under an id of its own. Their
        // visibility rules exclude each other, so the field is not listed twice at once, but
        // writing through either id changes both.
        auto lineMix1 = number ("linemix1", "Mix 1", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (delay.linemix));
        lineMix1.visible = perLine;
        specs.push_back (std::move (lineMix1));
        auto lineMix2 = number ("linemix2", "Mix 2", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (delay.linemix2));
        lineMix2.visible = perLine;
        specs.push_back (std::move (lineMix2));
        return specs;
    }

    std::vector<Spec> compressorSpecs()
    {
        std::vector<Spec> specs;
        // The page goes down to -60 dB while a kept value may go to -80 dB, so limitToStored
        // preserves a kept -70 dB.
        specs.push_back (keptWithin (number ("threshold", "Threshold", Unit::decibels, -60, 0, stepValues (-60, 0, 2),
                                             TOLVEN_AT (compressor.threshold)),
                                     -80, 0));
        specs.push_back (number ("ratio", "Ratio", Unit::ratio, 1, 30, ratioSteps, TOLVEN_AT (compressor.ratio)));
        specs.push_back (number ("attack", "Attack", Unit::milliseconds, singlePrecision (0.01), 1000, attackSteps,
                                 TOLVEN_AT (compressor.attack)));
        specs.push_back (keptWithin (
            number ("release", "Release", Unit::milliseconds, 1, 3000, releaseSteps, TOLVEN_AT (compressor.release)), 1,
            5000));
        specs.push_back (keptWithin (
            number ("knee", "Knee", Unit::decibels, 0, 18, stepValues (0, 18, 1), TOLVEN_AT (compressor.knee)), 0, 45));
        // The steps cover -12 .. 24 dB while the range is -36 .. 36 dB: steps are picks and do not
        // limit the value, here or in other rows.
        specs.push_back (number ("makeup", "Output Gain", Unit::decibels, -36, 36, stepValues (-12, 24, 1),
                                 TOLVEN_AT (compressor.makeup)));
        specs.push_back (flagMenu ("model", "Model", {"Peak", "RMS"}, TOLVEN_AT (compressor.model)));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (compressor.mix)));
        return specs;
    }

    std::vector<Spec> threeBandEqSpecs()
    {
        const auto gainSteps = withInFront (-60, stepValues (-24, 6, 1));
        std::vector<Spec> specs;
        // The elements of a braced list are const, so the loop takes a copy of each spec, and that
        // copy is what gets changed and moved.
        for (auto spec : {number ("low", "Low", Unit::decibels, -60, 6, gainSteps, TOLVEN_AT (eq.low)),
                          number ("mid", "Mid", Unit::decibels, -60, 6, gainSteps, TOLVEN_AT (eq.mid)),
                          number ("high", "High", Unit::decibels, -60, 6, gainSteps, TOLVEN_AT (eq.high))})
        {
            spec.infBelow = -60;
            specs.push_back (std::move (spec));
        }
        specs.push_back (number ("lowfreq", "Low Freq", Unit::frequency, 50, 5000, thirdOctaveSteps (50, 5000),
                                 TOLVEN_AT (eq.lowfreq)));
        specs.push_back (number ("highfreq", "High Freq", Unit::frequency, 200, 18000, thirdOctaveSteps (200, 16000),
                                 TOLVEN_AT (eq.highfreq)));
        return specs;
    }

    std::vector<Spec> eqSpecs()
    {
        std::vector<Spec> specs;
        // Rows are built for eight bands whatever eqBands says, and the visible functions hide the
        // unused ones, so the ids do not depend on the band count.
        for (int n = 1; n <= 8; ++n)
        {
            const int k = n - 1;
            const auto bandNumber = juce::String (n);
            const auto inUse = [k] (const Settings& s) { return k < s.eqBands; };
            // Frequency, gain and Q build on this rule: the band must be within the count and
            // switched on. The band menu itself uses inUse alone, or a band that is off could not
            // be switched on again.
            const auto on = [k] (const Settings& s) { return k < s.eqBands && s.eq.bands[k].on; };

            // One menu covers two fields: index 0 is off, and a higher index is the type plus one.
            // Index 4, Bell, therefore stores type 3.
            auto band = menu (
                "band" + bandNumber, "Band " + bandNumber, eqBandChoices(),
                [k] (const Settings& s) { return s.eq.bands[k].on ? s.eq.bands[k].type + 1 : 0; },
                [k] (Settings& s, int index)
                {
                    // Off leaves the type untouched, so the band keeps its last type while it is
                    // off. The upper limit of 16 belongs to the last choice, index 17; it has to
                    // follow if eqBandChoices grows.
                    s.eq.bands[k].on = index > 0;
                    if (index > 0)
                        s.eq.bands[k].type = std::min (index - 1, 16);
                });
            // Changes the order of the entries, not their meaning: a step is still an index into
            // eqBandChoices.
            band.steps = eqBandMenuOrder();
            band.visible = inUse;
            specs.push_back (std::move (band));

            auto hz = number ("band" + bandNumber + ".hz", bandNumber + " Frequency", Unit::frequency, 20, 20000,
                              thirdOctaves(), TOLVEN_AT_INDEX (k, eq.bands[k].hz));
            hz.visible = on;
            specs.push_back (std::move (hz));

            auto gain = keptWithin (number ("band" + bandNumber + ".gain", bandNumber + " Gain", Unit::decibels, -15,
                                            15, stepValues (-15, 15, 1), TOLVEN_AT_INDEX (k, eq.bands[k].gain)),
                                    -24, 24);
            // The types are the choice index minus one: 2 is Low shelf, 3 is Bell and 5 is High
            // shelf. The gain row is hidden for the cuts, the notch and the band-pass.
            gain.visible = [on, k] (const Settings& s)
            {
                const auto type = s.eq.bands[k].type;
                return on (s) && (type == 2 || type == 3 || type == 5);
            };
            specs.push_back (std::move (gain));

            auto q = keptWithin (number ("band" + bandNumber + ".q", bandNumber + " Q", Unit::plain, 0.1, 18,
                                         {0.3, 0.5, 0.71, 1, 1.5, 2, 3, 5, 8, 12}, TOLVEN_AT_INDEX (k, eq.bands[k].q)),
                                 0.1, 40);
            q.logScale = true;
            // Types 8 to 15 are choices 9 to 16, the cuts of 6, 18, 36 and 48 dB, and they show no
            // Q row. The 12 and 24 dB cuts are types 0, 1, 6 and 7 and keep theirs.
            q.visible = [on, k] (const Settings& s)
            {
                const auto type = s.eq.bands[k].type;
                return on (s) && !(type >= 8 && type <= 15);
            };
            specs.push_back (std::move (q));
        }

        auto output =
            number ("output", "Output", Unit::decibels, -24, 24, stepValues (-12, 12, 1), TOLVEN_AT (eq.output));
        // The output row appears once the gain is at least 0.05 dB away from zero in either
        // direction. Its id is in the list even while the row is hidden.
        output.visible = [] (const Settings& s) { return std::abs (s.eq.output) >= 0.05f; };
        specs.push_back (std::move (output));
        return specs;
    }

    std::vector<Spec> saturatorSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (number ("drive", "Drive", Unit::decibels, -36, 36,
                                 {-12, -6, -3, 0, 3, 6, 9, 12, 15, 18, 24, 30, 36}, TOLVEN_AT (saturator.drive)));
        specs.push_back (indexMenu ("curve", "Type", {"Soft", "Hard", "Tube", "Fuzz"}, TOLVEN_AT (saturator.curve)));
        specs.push_back (number ("tone", "Tone", Unit::frequency, 200, 20000, thirdOctaveSteps (1000, 20000),
                                 TOLVEN_AT (saturator.tone)));
        specs.push_back (
            number ("output", "Output", Unit::decibels, -48, 20, stepValues (-24, 6, 1), TOLVEN_AT (saturator.output)));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (saturator.mix)));
        return specs;
    }

    std::vector<Spec> modulationSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (indexMenu ("mode", "Mode", {"Chorus", "Flanger", "Phaser"}, TOLVEN_AT (modulation.mode)));
        // A kept rate may be 0, below the 0.01 Hz where the page starts; limitToStored leaves it,
        // while limitToSpec raises it to 0.01.
        specs.push_back (keptWithin (number ("rate", "Rate", Unit::frequency, 0.01, 40,
                                             {0.1, 0.2, 0.3, 0.5, 0.8, 1, 1.5, 2, 3, 5, 8, 10}, TOLVEN_AT (modulation.rate)),
                                     0, 40));
        specs.push_back (
            number ("amount", "Amount", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (modulation.amount)));
        auto feedback = number ("feedback", "Feedback", Unit::signedPercent, singlePrecision (-0.99),
                                singlePrecision (0.99), stepValues (-0.9, 0.9, 0.1), TOLVEN_AT (modulation.feedback));
        // Mode 0 is Chorus, so the feedback row shows for Flanger and Phaser.
        feedback.visible = [] (const Settings& s) { return s.modulation.mode != 0; };
        specs.push_back (std::move (feedback));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (modulation.mix)));
        return specs;
    }

    std::vector<Spec> utilitySpecs()
    {
        std::vector<Spec> specs;
        auto gain = number ("gain", "Gain", Unit::decibels, -200, 35,
                            {-200, -24, -18, -12, -9, -6, -3, 0, 3, 6, 9, 12, 18, 24, 35}, TOLVEN_AT (utility.gain));
        gain.infBelow = -200;
        gain.scaleStart = -70;
        specs.push_back (std::move (gain));
        auto width = number ("width", "Width", Unit::percent, 0, 4, stepValues (0, 4, 0.25), TOLVEN_AT (utility.width));
        // The width row gives way to either of two flags, so it can vanish when Mono is switched
        // on; the stored width is not changed by that.
        width.visible = [] (const Settings& s) { return !s.utility.midSideMode && !s.utility.mono; };
        specs.push_back (std::move (width));
        specs.push_back (toggle ("mono", "Mono", TOLVEN_AT (utility.mono)));
        specs.push_back (
            number ("balance", "Balance", Unit::pan, -1, 1, stepValues (-1, 1, 0.1), TOLVEN_AT (utility.balance)));
        // The stored index follows this order, so the Stereo entry is 1 and not 0.
        specs.push_back (
            indexMenu ("channels", "Channel", {"Left", "Stereo", "Right", "Swap"}, TOLVEN_AT (utility.channels)));
        specs.push_back (toggle ("invertleft", "Left Inv", TOLVEN_AT (utility.invertleft)));
        specs.push_back (toggle ("invertright", "Right Inv", TOLVEN_AT (utility.invertright)));
        specs.push_back (toggle ("bassmono", "Bass Mono", TOLVEN_AT (utility.bassmono)));
        auto bassfreq = number ("bassfreq", "Bass Freq", Unit::frequency, 20, 1000, thirdOctaveSteps (50, 500),
                                TOLVEN_AT (utility.bassfreq));
        bassfreq.visible = [] (const Settings& s) { return s.utility.bassmono; };
        specs.push_back (std::move (bassfreq));
        specs.push_back (toggle ("dc", "DC Filter", TOLVEN_AT (utility.dc)));
        specs.push_back (toggle ("mute", "Mute", TOLVEN_AT (utility.mute)));
        return specs;
    }

    std::vector<Spec> limiterSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (
            number ("gain", "Gain", Unit::decibels, -48, 48, stepValues (-12, 24, 1), TOLVEN_AT (limiter.gain)));
        specs.push_back (number ("ceiling", "Ceiling", Unit::decibels, -60, 0,
                                 {-24, -18, -12, -9, -6, -3, -2, -1, -0.5, -0.3, -0.1, 0},
                                 TOLVEN_AT (limiter.ceiling)));
        specs.push_back (toggle ("auto", "Auto", TOLVEN_AT (limiter.auto_)));
        auto release = number ("release", "Release", Unit::milliseconds, 0.01, 5000,
                               {1, 10, 30, 50, 100, 200, 300, 500, 1000, 3000}, TOLVEN_AT (limiter.release));
        // The release time is hidden while Auto is on and keeps its value for when Auto is
        // switched off.
        release.visible = [] (const Settings& s) { return !s.limiter.auto_; };
        specs.push_back (std::move (release));
        return specs;
    }

    std::vector<Spec> gateSpecs()
    {
        // A ratio that is not a finite number above 1 plays as a plain gate.
        const auto plainGate = [] (const Settings& s)
        { return !(std::isfinite (s.gate.ratio) && s.gate.ratio > 1.0f); };

        std::vector<Spec> specs;
        auto threshold = number ("threshold", "Threshold", Unit::decibels, -200, 6, stepValues (-60, 0, 3),
                                 TOLVEN_AT (gate.threshold));
        threshold.infBelow = -100;
        threshold.scaleStart = -70;
        specs.push_back (std::move (threshold));

        Spec ratio;
        ratio.id = "ratio";
        ratio.name = "Ratio";
        ratio.unit = Unit::ratio;
        // The page starts above 1, so a value picked there is an expander ratio unless it is 30,
        // which set turns into the plain gate.
        ratio.min = 1.1;
        ratio.max = 30;
        ratio.steps = {1.5, 2, 3, 4, 6, 10, 20, 30};
        // A ratio of 0 reads as 30 here, and writing 30 stores 0 again, so the plain gate survives
        // a round trip. A ratio of 4 reads and writes as 4.
        ratio.get = [plainGate] (const Settings& s)
        { return plainGate (s) ? 30.0 : static_cast<double> (s.gate.ratio); };
        // 30, the top of the page, is the plain gate; only a kept expander's ratio goes beyond it.
        ratio.set = [] (Settings& s, double value)
        { s.gate.ratio = std::abs (value - 30.0) <= 0.001 ? 0.0f : static_cast<float> (value); };
        // The kept range, 1.01 to 100, is wider than the page on both sides. Its lower end goes
        // through float because the float nearest to 1.01 lies slightly below it and would
        // otherwise count as too small.
        ratio.storedMin = singlePrecision (1.01);
        ratio.storedMax = 100;
        specs.push_back (std::move (ratio));

        auto return_ =
            number ("return", "Return", Unit::decibels, 0, 24, stepValues (0, 24, 1), TOLVEN_AT (gate.return_));
        // Return and Flip are listed for the plain gate alone; choosing a ratio below 30 hides
        // both without clearing them.
        return_.visible = plainGate;
        specs.push_back (std::move (return_));
        specs.push_back (number ("attack", "Attack", Unit::milliseconds, 0.5, 150,
                                 {0.5, 1, 2, 3.5, 5, 10, 20, 50, 100, 150}, TOLVEN_AT (gate.attack)));
        specs.push_back (number ("hold", "Hold", Unit::milliseconds, 0, 1500,
                                 {0, 5, 10, 20, 50, 100, 200, 500, 1000, 1500}, TOLVEN_AT (gate.hold)));
        specs.push_back (number ("release", "Release", Unit::milliseconds, 0.5, 3000,
                                 {1, 5, 10, 15, 30, 50, 100, 200, 500, 1000, 3000}, TOLVEN_AT (gate.release)));
        auto floor = number ("floor", "Floor", Unit::decibels, -200, 0, {-200, -60, -50, -40, -30, -20, -10, 0},
                             TOLVEN_AT (gate.floor));
        floor.infBelow = -100;
        floor.scaleStart = -70;
        specs.push_back (std::move (floor));
        auto flip = toggle ("flip", "Flip", TOLVEN_AT (gate.flip));
        flip.visible = plainGate;
        specs.push_back (std::move (flip));
        return specs;
    }

    std::vector<Spec> filterSpecs()
    {
        const auto withLfo = [] (const Settings& s) { return s.filter.lfo > 0.0f; };
        // The envelope amount runs from -1 to 1, so a negative amount has to show the attack and
        // release rows too. The LFO amount starts at 0, so a test for above zero is enough there.
        const auto withEnvelope = [] (const Settings& s) { return s.filter.env != 0.0f; };

        std::vector<Spec> specs;
        specs.push_back (indexMenu ("type", "Filter Type", {"Low-pass", "High-pass", "Band-pass", "Notch"},
                                    TOLVEN_AT (filter.type)));
        // The slope is a bool: true stands for 24 dB.
        specs.push_back (flagMenu ("slope", "Slope", {"12 dB", "24 dB"}, TOLVEN_AT (filter.slope)));
        specs.push_back (number ("hz", "Frequency", Unit::frequency, 20, 20000, thirdOctaves(), TOLVEN_AT (filter.hz)));
        specs.push_back (
            number ("resonance", "Resonance", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (filter.resonance)));
        specs.push_back (
            number ("drive", "Drive", Unit::decibels, 0, 24, stepValues (0, 24, 1), TOLVEN_AT (filter.drive)));
        specs.push_back (number ("lfo", "LFO Amount", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (filter.lfo)));
        auto rate = number ("lforate", "LFO Rate", Unit::frequency, singlePrecision (0.005), 60,
                            {0.1, 0.2, 0.5, 1, 2, 4, 8, 16}, TOLVEN_AT (filter.lforate));
        rate.visible = withLfo;
        specs.push_back (std::move (rate));
        auto shape = indexMenu ("lfoshape", "LFO Waveform", {"Sine", "Triangle"}, TOLVEN_AT (filter.lfoshape));
        shape.visible = withLfo;
        specs.push_back (std::move (shape));
        auto phase = number ("lfophase", "LFO Phase", Unit::degrees, 0, 360, stepValues (0, 360, 45),
                             TOLVEN_AT (filter.lfophase));
        phase.visible = withLfo;
        specs.push_back (std::move (phase));
        specs.push_back (
            number ("env", "Env Amount", Unit::signedPercent, -1, 1, stepValues (-1, 1, 0.1), TOLVEN_AT (filter.env)));
        auto attack = number ("envattack", "Env Attack", Unit::milliseconds, 0, 100, {0, 1, 2, 5, 10, 20, 50, 100},
                              TOLVEN_AT (filter.envattack));
        attack.visible = withEnvelope;
        specs.push_back (std::move (attack));
        auto release = number ("envrelease", "Env Release", Unit::milliseconds, 0, 3000,
                               {10, 50, 100, 250, 500, 1000, 2000, 3000}, TOLVEN_AT (filter.envrelease));
        release.visible = withEnvelope;
        specs.push_back (std::move (release));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (filter.mix)));
        return specs;
    }

    std::vector<Spec> deEsserSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (number ("hz", "Frequency", Unit::frequency, 1000, 16000, thirdOctaveSteps (2000, 12500),
                                 TOLVEN_AT (deEsser.hz)));
        specs.push_back (number ("threshold", "Threshold", Unit::decibels, -60, 0, stepValues (-60, 0, 3),
                                 TOLVEN_AT (deEsser.threshold)));
        specs.push_back (
            number ("range", "Range", Unit::decibels, 0, 24, stepValues (0, 24, 1), TOLVEN_AT (deEsser.range)));
        specs.push_back (indexMenu ("mode", "Mode", {"Split", "Wide"}, TOLVEN_AT (deEsser.mode)));
        specs.push_back (toggle ("listen", "Listen", TOLVEN_AT (deEsser.listen)));
        return specs;
    }

    // Mode 1 is auto-pan, and any other stored number counts as tremolo.
    bool isAutoPan (const Settings& s)
    {
        return s.tremolo.mode == 1;
    }
    // Tells a real stereo offset from none. 0 and 360 degrees are the same angle, so anything
    // within half a degree of either end counts as no offset.
    bool phaseInsideTurn (float phase)
    {
        return phase > 0.5f && phase < 359.5f;
    }

    // Finds the menu entry nearest to a stored beat length. Distance is measured between
    // logarithms, so it compares ratios: 1.25 beats is nearer to 1.5 (a factor of 1.2) than to 1
    // (a factor of 1.25) and gives index 5, 1/4 dotted.
    int syncIndexOf (float sync)
    {
        // Zero, negative, infinite and NaN lengths read as Off. This also keeps the logarithms
        // below finite.
        if (!std::isfinite (sync) || !(sync > 0.0f))
            return 0;
        // The search starts at entry 1, since entry 0 is the zero length of Off and cannot be
        // divided by. It looks at every later entry, because the lengths do not fall steadily: 1/4
        // triplet (2/3) comes before 1/8 dotted (0.75).
        int best = 1;
        double bestDistance = std::abs (std::log (sync / syncBeats()[1]));
        for (int i = 2; i <= 14; ++i)
        {
            const auto distance = std::abs (std::log (sync / syncBeats()[(size_t)i]));
            if (distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    }

    std::vector<Spec> tremoloSpecs()
    {
        const auto synced = [] (const Settings& s) { return s.tremolo.sync > 0.0f; };

        std::vector<Spec> specs;
        // Changing the mode also changes the stereo phase, because auto-pan needs an offset
        // between the sides and tremolo starts without one.
        specs.push_back (menu (
            "mode", "Mode", {"Tremolo", "Auto-pan"}, [] (const Settings& s) { return isAutoPan (s) ? 1 : 0; },
            [] (Settings& s, int index)
            {
                const bool toAutoPan = index == 1;
                // Choosing the mode that already plays must leave a phase set by hand alone, so
                // the setter stops before it touches anything.
                if (toAutoPan == isAutoPan (s))
                    return;
                // To tremolo, the phase becomes 0. To auto-pan, an offset inside the turn stays,
                // so 90 stays 90, while 0 or 360 becomes 180. Going to tremolo and back therefore
                // ends at 180, not at the earlier phase.
                s.tremolo.mode = toAutoPan ? 1 : 0;
                if (!toAutoPan)
                    s.tremolo.phase = 0.0f;
                else if (!phaseInsideTurn (s.tremolo.phase))
                    s.tremolo.phase = 180.0f;
            }));
        // The field stores beats, not an index. A length such as 2/3 is rounded to float, and
        // syncIndexOf still finds its entry because it looks for the nearest one.
        specs.push_back (menu (
            "sync", "Sync", syncChoices(), [] (const Settings& s) { return syncIndexOf (s.tremolo.sync); },
            [] (Settings& s, int index)
            { s.tremolo.sync = static_cast<float> (syncBeats()[(size_t)std::clamp (index, 0, 14)]); }));
        auto rate = number ("rate", "Rate", Unit::frequency, singlePrecision (0.01), 40,
                            {0.5, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20}, TOLVEN_AT (tremolo.rate));
        // Rate and Tempo take turns: Rate shows while the effect runs free, and Tempo once a sync
        // length above zero is stored.
        rate.visible = [synced] (const Settings& s) { return !synced (s); };
        specs.push_back (std::move (rate));
        auto tempo = number ("tempo", "Tempo", Unit::tempo, 20, 999,
                             {60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 174}, TOLVEN_AT (tremolo.tempo));
        tempo.visible = synced;
        specs.push_back (std::move (tempo));
        specs.push_back (number ("depth", "Depth", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (tremolo.depth)));
        specs.push_back (indexMenu ("shape", "Waveform", {"Sine", "Triangle", "Square"}, TOLVEN_AT (tremolo.shape)));
        auto phase = number ("phase", "Stereo Phase", Unit::degrees, 0, 360, stepValues (45, 315, 45),
                             TOLVEN_AT (tremolo.phase));
        // Replaces the setter that number made. In auto-pan the phase stays within 1 .. 359
        // degrees, so it cannot reach a value that phaseInsideTurn reads as no offset; tremolo
        // accepts the full 0 .. 360.
        phase.set = [] (Settings& s, double value)
        {
            s.tremolo.phase =
                static_cast<float> (isAutoPan (s) ? std::clamp (value, 1.0, 359.0) : std::clamp (value, 0.0, 360.0));
        };
        // Tremolo lists the phase only if the settings already hold a real offset, so setting it
        // to 0 there hides the row.
        phase.visible = [] (const Settings& s) { return isAutoPan (s) || phaseInsideTurn (s.tremolo.phase); };
        specs.push_back (std::move (phase));
        return specs;
    }

    std::vector<Spec> bitcrusherSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (
            number ("bits", "Bit Depth", Unit::plain, 1, 16, stepValues (1, 16, 1), TOLVEN_AT (bitcrusher.bits)));
        auto downsample = number ("downsample", "Downsample", Unit::plain, 1, 64,
                                  {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64}, TOLVEN_AT (bitcrusher.downsample));
        downsample.logScale = true;
        // Downsample and Sample Rate exclude each other: a rate above 0 shows its own row and
        // hides this one. Setting the rate to 0 brings Downsample back, and the written test also
        // shows it for a NaN rate.
        downsample.visible = [] (const Settings& s) { return !(s.bitcrusher.rate > 0.0f); };
        specs.push_back (std::move (downsample));
        auto rate = number ("rate", "Sample Rate", Unit::frequencyOrOff, 0, 48000, thirdOctaveSteps (1000, 20000),
                            TOLVEN_AT (bitcrusher.rate));
        rate.scaleStart = 50;
        rate.visible = [] (const Settings& s) { return s.bitcrusher.rate > 0.0f; };
        specs.push_back (std::move (rate));
        specs.push_back (number ("mix", "Dry/Wet", Unit::percent, 0, 1, fractionSteps(), TOLVEN_AT (bitcrusher.mix)));
        return specs;
    }

    std::vector<Spec> transientSpecs()
    {
        std::vector<Spec> specs;
        specs.push_back (number ("attack", "Attack", Unit::signedPercent, -1, 1, stepValues (-1, 1, 0.1),
                                 TOLVEN_AT (transient.attack)));
        specs.push_back (number ("sustain", "Sustain", Unit::signedPercent, -1, 1, stepValues (-1, 1, 0.1),
                                 TOLVEN_AT (transient.sustain)));
        specs.push_back (number ("output", "Output", Unit::decibels, -24, 24, stepValues (-12, 12, 1),
                                 TOLVEN_AT (transient.output)));
        return specs;
    }

    std::vector<Spec> multibandSpecs()
    {
        std::vector<Spec> specs;
        // Both crossovers may be kept anywhere from 20 to 20000 Hz, wider than the page. Each row
        // is limited alone and knows nothing of the other, though the page ranges overlap from 60
        // to 8000 Hz; the pair that plays comes from multibandCrossovers.
        specs.push_back (keptWithin (number ("lowfreq", "Low Freq", Unit::frequency, 30, 8000,
                                             thirdOctaveSteps (50, 1000), TOLVEN_AT (multiband.lowfreq)),
                                     20, 20000));
        specs.push_back (keptWithin (number ("highfreq", "High Freq", Unit::frequency, 60, 16000,
                                             thirdOctaveSteps (800, 12500), TOLVEN_AT (multiband.highfreq)),
                                     20, 20000));

        // Ties the id word and the shown name to a member pointer, so one loop makes threshold,
        // ratio and gain for the three bands, with ids such as low.threshold.
        struct BandRow
        {
            const char* word;
            const char* shownName;
            MultibandBand MultibandBlock::*band;
        };
        for (const auto& row :
             {BandRow{"low", "Low", &MultibandBlock::low}, BandRow{"mid", "Mid", &MultibandBlock::mid},
              BandRow{"high", "High", &MultibandBlock::high}})
        {
            // Copied out of the row because the accessors capture it by value; a captured
            // reference to row would dangle once the loop ends.
            const auto band = row.band;
            const juce::String word (row.word), shownName (row.shownName);
            specs.push_back (number (
                word + ".threshold", shownName + " Threshold", Unit::decibels, -60, 0,
                stepValues (-60, 0, 3), [band](auto& s) -> auto& { return (s.multiband.*band).threshold; }));
            specs.push_back (number (
                word + ".ratio", shownName + " Ratio", Unit::ratio, 1, 30,
                ratioSteps, [band](auto& s) -> auto& { return (s.multiband.*band).ratio; }));
            specs.push_back (number (
                word + ".gain", shownName + " Gain", Unit::decibels, -24, 24,
                stepValues (-12, 12, 1), [band](auto& s) -> auto& { return (s.multiband.*band).gain; }));
        }

        specs.push_back (number ("attack", "Attack", Unit::milliseconds, singlePrecision (0.01), 1000, attackSteps,
                                 TOLVEN_AT (multiband.attack)));
        specs.push_back (
            number ("release", "Release", Unit::milliseconds, 1, 3000, releaseSteps, TOLVEN_AT (multiband.release)));
        specs.push_back (number ("output", "Output", Unit::decibels, -24, 24, stepValues (-12, 12, 1),
                                 TOLVEN_AT (multiband.output)));
        return specs;
    }

#undef TOLVEN_AT
#undef TOLVEN_AT_INDEX

    // Decides how carryThroughNote moves a value. Frequencies, times and ratios scale by a factor,
    // and a plain number does so if its row asks for a logarithmic scale. Decibels, percentages,
    // pan and the rest bend between the range ends instead.
    bool isProportional (const Spec& spec)
    {
        switch (spec.unit)
        {
        case Unit::frequency:
        case Unit::frequencyOrOff:
        case Unit::milliseconds:
        case Unit::seconds:
        case Unit::ratio:
            return true;
        case Unit::plain:
            return spec.logScale;
        default:
            return false;
        }
    }

    // Moves a value by the factor that takes from to to: with a note of 1000 to 1200, a value of
    // 2000 becomes 2400, then is limited to the page range. A from near zero has no usable factor,
    // and the value comes back unchanged and unlimited.
    double carryProportionally (const Spec& spec, double value, double from, double to)
    {
        if (std::abs (from) > 1e-12)
            return std::clamp (value * to / from, spec.min, spec.max);
        return value;
    }
} // namespace

// Builds a fresh list in page order. The settings are consulted for one thing, whether an EQ is
// the three-band kind; their other values matter later, when get, set and visible are called.
std::vector<Spec> specsOfKind (OwnEffectKind kind, const LiveDeviceStandIn& settings)
{
    switch (kind)
    {
    case OwnEffectKind::reverb:
        return reverbSpecs();
    case OwnEffectKind::delay:
        return delaySpecs();
    case OwnEffectKind::compressor:
        return compressorSpecs();
    case OwnEffectKind::eq:
        // The two EQ pages have different ids, so a row found before eq3 changed may not exist in
        // the new list.
        return settings.eq.eq3 ? threeBandEqSpecs() : eqSpecs();
    case OwnEffectKind::saturator:
        return saturatorSpecs();
    case OwnEffectKind::modulation:
        return modulationSpecs();
    case OwnEffectKind::utility:
        return utilitySpecs();
    case OwnEffectKind::limiter:
        return limiterSpecs();
    case OwnEffectKind::gate:
        return gateSpecs();
    case OwnEffectKind::filter:
        return filterSpecs();
    case OwnEffectKind::deEsser:
        return deEsserSpecs();
    case OwnEffectKind::tremolo:
        return tremoloSpecs();
    case OwnEffectKind::bitcrusher:
        return bitcrusherSpecs();
    case OwnEffectKind::transient:
        return transientSpecs();
    case OwnEffectKind::multiband:
        return multibandSpecs();
    case OwnEffectKind::none:
    case OwnEffectKind::forwarding:
        break;
    }
    // Kinds without a page of their own end up here with an empty list.
    return {};
}

// The main kind's rows come first and keep their plain ids, so they are the same whether or not
// the device has further parts. Rows of the other parts follow with the part's word and a dot
// before the id, which keeps, say, two mix rows apart.
std::vector<Spec> specsOfStandIn (const LiveDeviceStandIn& settings)
{
    const auto main = effectiveKind (settings);
    auto specs = specsOfKind (main, settings);
    if (settings.parts.size() < 2)
        return specs;

    for (const auto part : settings.parts)
    {
        // The main part's rows are already in the list, so it is skipped wherever it stands in
        // parts.
        if (part == main)
            continue;
        const auto prefix = ownEffectKindWord (part, settings.eq.eq3) + ".";
        const auto partName = partKindName (numberOf (part), settings);
        for (auto spec : specsOfKind (part, settings))
        {
            spec.id = prefix + spec.id;
            // A name that already begins with the part's name is left alone, so the word does not
            // appear twice.
            if (!spec.name.startsWith (partName + " "))
                spec.name = partName + " " + spec.name;
            specs.push_back (std::move (spec));
        }
    }
    return specs;
}

// Returns the first row with exactly this id, or nullptr. The pointer leads into the caller's
// vector, so it is valid until that vector changes or goes away; do not pass a temporary list and
// keep the result.
const Spec* findSpec (const std::vector<Spec>& specs, const juce::String& id)
{
    for (const auto& spec : specs)
        if (spec.id == id)
            return &spec;
    return nullptr;
}

// Limits a value to what the page offers. Switches and menus are first rounded to a whole index,
// so 2.5 becomes 2 and 3.5 becomes 4, then held within 0 .. max. NaN fails each comparison and
// comes back as NaN.
double limitToSpec (const Spec& spec, double value)
{
    if (spec.unit == Unit::onOff || spec.unit == Unit::choice)
    {
        const auto whole = roundHalfEven (value);
        const auto top = roundHalfEven (spec.max);
        if (whole < 0.0)
            return 0.0;
        return whole > top ? top : whole;
    }
    if (value < spec.min)
        return spec.min;
    return std::min (value, spec.max);
}

// Limits a value to what the settings may hold, which can be wider than the page. Switches and
// menus have no wider range and use the page rule.
double limitToStored (const Spec& spec, double value)
{
    if (spec.unit == Unit::onOff || spec.unit == Unit::choice)
        return limitToSpec (spec, value);
    // NaN marks a kept limit that was not given, and each end falls back to the page's limit on
    // its own.
    const double low = std::isnan (spec.storedMin) ? spec.min : spec.storedMin;
    const double high = std::isnan (spec.storedMax) ? spec.max : spec.storedMax;
    if (value < low)
        return low;
    return std::min (value, high);
}

// Carries an own value over to the DAW's scale, given one known pair: from on the own scale is to
// on the DAW's. Proportional units are scaled by a factor. Other units keep both range ends fixed
// and stretch the parts below and above from separately, so the result stays in range without a
// jump.
double carryThroughNote (const Spec& spec, double value, double from, double to)
{
    // Equal ends of the pair mean the scales agree, and the value returns as it is, even beyond
    // the page range.
    if (std::abs (from - to) <= 1e-12)
        return value;
    if (isProportional (spec))
        return carryProportionally (spec, value, from, to);

    const auto low = spec.min, high = spec.max;
    // Both points must lie strictly inside the range. With from at an end, one of the divisions
    // below would be by zero, so such a pair is carried by the plain factor.
    const auto inside = [low, high] (double x) { return x > low + 1e-9 && x < high - 1e-9; };
    if (!inside (from) || !inside (to))
        return carryProportionally (spec, value, from, to);

    // A kept value may lie outside the page, so it is pinned before the mapping.
    value = std::clamp (value, low, high);
    // Take a range of -60 .. 0 and a pair of -20 to -10. A value of -40 lies below from: 20 * 50 /
    // 40 - 60 = -35. A value of -10 lies above: 10 * 10 / 20 - 10 = -5. At from itself the result
    // is to.
    const auto carried = value <= from ? (value - low) * (to - low) / (from - low) + low
                                       : (high - to) * (value - from) / (high - from) + to;
    return std::clamp (carried, low, high);
}

// Looks for a DAW note on this row, and the first one with the row's id decides. Without a note
// the own value is shown as it is.
double shownValueOf (const Spec& spec, const LiveDeviceStandIn& settings, double ownValue)
{
    for (const auto& noted : settings.dawValues)
    {
        if (noted.id != spec.id)
            continue;
        // While the value is still the one the note was taken at, the DAW's own number is returned
        // untouched by arithmetic. The tolerance is a millionth of the value, but at least 1e-6:
        // 0.001 at 1000 Hz.
        if (std::abs (ownValue - noted.shownOwnValue) <= std::max (std::abs (ownValue), 1.0) * 1e-6)
            return noted.shownValue;
        // Once the value has moved, it follows the noted pair: a ratio noted as 4 here and 5 in
        // the DAW shows 10 when it is set to 8.
        return carryThroughNote (spec, ownValue, noted.ownValue, noted.dawValue);
    }
    return ownValue;
}

// Rounds to the nearest whole number with ties going to the even one: 2.5 gives 2 and 3.5 gives 4.
// The result does not depend on the floating-point rounding mode, and NaN and infinities pass
// through.
double roundHalfEven (double value)
{
    if (!std::isfinite (value))
        return value;
    const auto lower = std::floor (value);
    const auto rest = value - lower;
    if (rest < 0.5)
        return lower;
    if (rest > 0.5)
        return lower + 1.0;
    // Only an exact tie gets here. It works below zero too: -2.5 has the floor -3, whose remainder
    // is -1 and not 0, so the result is -2.
    return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Lists start, start + step and so on, with end included. Values are rounded to three decimals to
// remove the error that adds up in the running sum, so a step finer than 0.001 would be lost.
std::vector<double> stepValues (double start, double end, double step)
{
    std::vector<double> values;
    // Written as a negated test so that NaN is refused along with zero and negative steps; a step
    // of zero would keep the loop running forever.
    if (!(step > 0.0))
        return values;
    // The slack of a thousandth of a step lets the last value in when the running sum has drifted
    // just past end.
    for (double running = start; running <= end + step * 0.001; running += step)
        values.push_back (std::round (running * 1000.0) / 1000.0);
    return values;
}

// Picks the standard frequencies between two limits, both included, in rising order: 50 to 500
// gives eleven values. A limit that is not itself in the table is not added.
std::vector<double> thirdOctaveSteps (double low, double high)
{
    std::vector<double> values;
    for (const auto hz : thirdOctaves())
        if (hz >= low - 1e-9 && hz <= high + 1e-9)
            values.push_back (hz);
    return values;
}

// Position 0.5 is size 100, and each half step multiplies or divides by 5: 0 gives 20 and 1 gives
// 500. The setter of the reverb's room row holds the inverse, so the two have to change together.
double roomSizeShown (double position)
{
    return 100.0 * std::pow (5.0, (position - 0.5) * 2.0);
}

// 21 values from 0 to 1. The list is built on first use and lives until the program ends, so the
// reference can be kept; the tables below work the same way.
const std::vector<double>& fractionSteps()
{
    static const auto steps = stepValues (0, 1, 0.05);
    return steps;
}

// Must stay in rising order, because thirdOctaveSteps copies its matches in the order found here.
const std::vector<double>& thirdOctaves()
{
    static const std::vector<double> steps{20,   25,   31.5, 40,   50,   63,    80,    100,   125,  160,  200,
                                           250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                           3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    return steps;
}

// The place in this list is the stored band type plus one, and eqSpecs tests types by number.
// Inserting or moving an entry would change kept settings and the gain and Q rules, so the order
// on the page is set in eqBandMenuOrder instead.
const juce::StringArray& eqBandChoices()
{
    static const juce::StringArray choices{
        "Off",           "Low cut 12 dB",  "Low cut 24 dB",  "Low shelf",      "Bell",           "Notch",
        "High shelf",    "High cut 12 dB", "High cut 24 dB", "Low cut 6 dB",   "High cut 6 dB",  "Low cut 18 dB",
        "Low cut 36 dB", "Low cut 48 dB",  "High cut 18 dB", "High cut 36 dB", "High cut 48 dB", "Band-pass"};
    return choices;
}

// Each index of eqBandChoices appears here once. The order groups the filters by slope: 0, 9, 1,
// 11, 2 reads Off, then low cuts of 6, 12, 18 and 24 dB.
const std::vector<double>& eqBandMenuOrder()
{
    static const std::vector<double> order{0, 9, 1, 11, 2, 12, 13, 3, 4, 17, 5, 6, 10, 7, 14, 8, 15, 16};
    return order;
}

// Runs in parallel with syncBeats, entry by entry. The tremolo code uses 14 as the last index in
// its search and its setter, so a new entry has to be added in both lists and there.
const juce::StringArray& syncChoices()
{
    static const juce::StringArray choices{"Off",         "4 bars",      "2 bars",      "1 bar",        "1/2",
                                           "1/4 dotted",  "1/4",         "1/4 triplet", "1/8 dotted",   "1/8",
                                           "1/8 triplet", "1/16 dotted", "1/16",        "1/16 triplet", "1/32"};
    return choices;
}

// Lengths in quarter-note beats, with a bar of four: 4 bars is 16, a dotted value is 1.5 times the
// plain one and a triplet two thirds of it. The 0 at the front is Off.
const std::vector<double>& syncBeats()
{
    static const std::vector<double> beats{0,    16,  8,         4,     2,    1.5,       1,    2.0 / 3.0,
                                           0.75, 0.5, 1.0 / 3.0, 0.375, 0.25, 1.0 / 6.0, 0.125};
    return beats;
}

// The bytes are spelled out so that the source file's encoding does not matter, and
// CharPointer_UTF8 tells juce::String to read them as UTF-8 and not as plain ASCII.
const juce::String& degreeSign()
{
    static const juce::String sign (juce::CharPointer_UTF8 ("\xc2\xb0"));
    return sign;
}

// Built like degreeSign. It is a different character from the ASCII hyphen, so text that uses it
// does not compare equal to text written with a hyphen.
const juce::String& minusSign()
{
    static const juce::String sign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    return sign;
}

} // namespace quorlin::tolven
