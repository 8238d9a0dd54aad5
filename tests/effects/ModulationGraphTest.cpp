/*
 * These tests compare the modulation page's graph functions with theory and with the effect
 * itself. modulationGraphCurve gives the LFO's shape over time, modulationSweepValue turns an LFO
 * position into a delay or frequency, and modulationResponseDb gives the level at one frequency
 * for a fixed LFO position. The first tests use values worked out by hand. The last one builds
 * settings whose sweep stands still, runs a sine through OwnModulation and expects the measured
 * gain to match the drawn one.
 */
#include "effects/ModulationGraph.h"
#include "effects/OwnModulation.h"
#include "tests/effects/SineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

using namespace quorlin::tolven;

namespace
{
// Words are counted in steps of four bytes from the start of the block, so word 19 begins at byte
// 76. It must lie inside the block. The copy goes through memcpy because writing through a float
// pointer would break the aliasing rules.
void setGraphWord (ModulationBlock& b, int word, float value)
{
    std::memcpy (reinterpret_cast<unsigned char*> (&b) + 4 * word, &value, 4);
}

// Some words are read as integers, where the bits of 6 and 6.0f differ, so these need their own
// setter.
void setGraphInt (ModulationBlock& b, int word, std::int32_t value)
{
    std::memcpy (reinterpret_cast<unsigned char*> (&b) + 4 * word, &value, 4);
}

TEST (ModulationGraph, NoMixIsFlatForEveryModel)
{
    for (int model = 0; model <= 11; ++model)
        for (int mode = 0; mode <= 2; ++mode)
        {
            ModulationBlock s;
            s.variant = model;
            s.mode = mode;
            s.mix = 0.0f;
            // Feedback is turned up on purpose: with no mix it must not reach the output, and the
            // result has to be exactly 0 dB rather than nearly so.
            s.feedback = 0.7f;
            for (double hz : {20.0, 440.0, 9000.0})
                EXPECT_EQ (modulationResponseDb (s, hz, 48000.0, 0.3), 0.0) << model << " " << mode << " " << hz;
        }
}

TEST (ModulationGraph, PlainChorusNotchesAtOddMultiplesOfItsHalfPeriod)
{
    ModulationBlock s;
    s.mix = 0.5f;
    // At 33.3 Hz half a period lasts 15 ms, so the delayed half arrives inverted and cancels the
    // dry half. The same happens at 100 Hz, while at 66.7 Hz the delay is a full period and both
    // halves add to 1.
    const double notch = 1000.0 / 15.0 / 2.0; // 15 ms: 33.3 Hz
    EXPECT_LT (modulationResponseDb (s, notch, 48000.0, 0.0), -60.0);
    EXPECT_LT (modulationResponseDb (s, 3.0 * notch, 48000.0, 0.0), -60.0);
    EXPECT_NEAR (modulationResponseDb (s, 2.0 * notch, 48000.0, 0.0), 0.0, 1e-9);
    // With the mix at 1 the dry signal is gone, and a delay alone changes phase but not level.
    s.mix = 1.0f;
    for (double hz : {notch, 1234.0, 7000.0})
        EXPECT_NEAR (modulationResponseDb (s, hz, 48000.0, 0.0), 0.0, 1e-9);
}

TEST (ModulationGraph, CurveStartsWhereTheEffectsLfoDoes)
{
    ModulationBlock plain;
    // The third argument picks the right channel. The plain effect runs a sine on the left and a
    // cosine on the right, a quarter cycle apart.
    EXPECT_NEAR (modulationGraphCurve (plain, 0.0, false), 0.0, 1e-12);
    EXPECT_NEAR (modulationGraphCurve (plain, 0.0, true), 1.0, 1e-12);
    plain.rate = 100.0f; // plays at 40 Hz: a quarter cycle in 1/160 s
    EXPECT_NEAR (modulationGraphCurve (plain, 1.0 / 160.0, false), 1.0, 1e-9);

    ModulationBlock triangle;
    triangle.variant = 3;
    // The triangle starts at its lowest point on the left and its highest on the right, half a
    // cycle apart.
    EXPECT_NEAR (modulationGraphCurve (triangle, 0.0, false), -1.0, 1e-12);
    EXPECT_NEAR (modulationGraphCurve (triangle, 0.0, true), 1.0, 1e-12);

    ModulationBlock voicing; // the right channel takes word 19
    voicing.variant = 6;
    voicing.modelVoicing = true;
    // 1.25 sets the right channel at its peak, where a quarter cycle would put it too, while the
    // left starts at 0.
    setGraphWord (voicing, 19, 1.25f);
    EXPECT_NEAR (modulationGraphCurve (voicing, 0.0, true), 1.0, 1e-12);
    EXPECT_NEAR (modulationGraphCurve (voicing, 0.0, false), 0.0, 1e-12);

    // Without its flag the voicing plays as the plain effect, and is drawn so: a cosine on the right.
    voicing.modelVoicing = false;
    EXPECT_NEAR (modulationGraphCurve (voicing, 0.0, true), 1.0, 1e-12);
    // The default rate is 0.8 Hz, so 0.125 s is a tenth of a cycle and the cosine stands at cos(36
    // degrees), about 0.809.
    EXPECT_NEAR (modulationGraphCurve (voicing, 0.125, true), std::cos (std::numbers::pi * 0.25 * 0.8), 1e-6);
}

TEST (ModulationGraph, VoicingsDrawTheWaveTheyPlay)
{
    // An eighth of a cycle in: a sine stands at 0.7071, a triangle at 0.5. The triangle flag turns
    // only the voicings that play it (5, 7 and 10); 6 and 9 are triangles, 8 a sine, either way.
    const double sine = std::sin (std::numbers::pi / 4.0), triangle = 0.5;
    struct Case
    {
        int model;
        bool triangleFlag;
        double expected;
    } const cases[] = {
        {5, false, sine}, {5, true, triangle}, {6, false, triangle}, {7, true, triangle}, {8, false, sine},
        {8, true, sine},  {9, false, triangle}, {10, false, sine},   {10, true, triangle},
    };
    for (const auto& c : cases)
    {
        ModulationBlock b;
        b.variant = c.model;
        b.modelVoicing = true;
        b.triangleLfo = c.triangleFlag;
        // At 1 Hz seconds and cycles are the same number, so 0.125 below is the eighth of a cycle.
        b.rate = 1.0f;
        EXPECT_NEAR (modulationGraphCurve (b, 0.125, false), c.expected, 1e-9) << c.model << " " << c.triangleFlag;
    }
}

TEST (ModulationGraph, SweepValuesOfTheModels)
{
    const auto block = [] (int model, int mode, float amount)
    {
        ModulationBlock s;
        s.variant = model;
        s.mode = mode;
        s.amount = amount;
        s.modelVoicing = true;
        return s;
    };
    // The amount is 1 here, so the expected 1600 is the same top as in the plain phaser's row.
    ModulationBlock unvoiced = block (8, 2, 1.0f); // plays, and sweeps, as the plain phaser
    unvoiced.modelVoicing = false;
    ModulationBlock allPass = block (8, 2, 0.5f);
    // Words 24 and 25 are the two ends of the coefficient's sweep; at x = -1 it stands at 0.1.
    setGraphWord (allPass, 24, 0.1f);
    setGraphWord (allPass, 25, 0.8f);
    ModulationBlock centred = block (10, 2, 0.5f);
    setGraphWord (centred, 7, 1000.0f);
    setGraphWord (centred, 15, 1.0f);
    ModulationBlock exponential = block (9, 2, 0.5f); // ends that are not numbers take their defaults
    setGraphWord (exponential, 11, std::numeric_limits<float>::quiet_NaN());
    setGraphWord (exponential, 12, std::numeric_limits<float>::quiet_NaN());
    ModulationBlock ensemble = block (1, 0, 1.0f);
    ensemble.delayTime = 20.0f;

    const struct
    {
        const char* what;
        ModulationBlock settings;
        // x is the LFO position from -1 to 1. The value is a time in ms for the delay models and a
        // frequency in Hz for the phasers.
        double x, value;
    } cases[] = {
        {"plain chorus", block (0, 0, 0.5f), 1.0, 17.5},
        {"plain flanger", block (0, 1, 1.0f), 1.0, 4.0},
        {"plain phaser", block (0, 2, 1.0f), -1.0, 200.0},
        {"plain phaser top", block (0, 2, 1.0f), 1.0, 1600.0},
        {"ensemble tap", ensemble, 1.0, 1.3 * 20.0 * 0.51},
        {"all-pass coefficient", allPass, -1.0, std::atan (1.1 / 0.9) * 44100.0 / std::numbers::pi},
        {"centred sweep", centred, 1.0, 2000.0},
        {"exponential sweep", exponential, -1.0, 87.24},
        {"exponential sweep top", exponential, 1.0, 2326.61},
        {"voicing without its flag", unvoiced, 1.0, 1600.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (modulationSweepValue (c.settings, c.x), c.value, 1e-3 * c.value) << c.what;
}

// With the LFO standing still, what the effect plays is what the page draws.
struct FrozenCase
{
    const char* what;
    ModulationBlock settings;
};

// No amount means no sweep, and a cycle of 100 s keeps the LFO nearly still while a probe runs.
// Some voicings take their sweep from other words, which the list below has to hold still one by
// one.
ModulationBlock frozen (int model, int mode, float feedback, float mix)
{
    ModulationBlock s;
    s.variant = model;
    s.mode = mode;
    s.feedback = feedback;
    s.mix = mix;
    s.amount = 0.0f;
    s.rate = 0.01f;
    s.modelVoicing = true; // voiced
    return s;
}

// The list covers the different signal paths: plain effects, voicings with their flag, and
// voicings without it. A new path needs settings here that leave nothing moving, or the
// measurement would average over the sweep.
std::vector<FrozenCase> frozenCases()
{
    std::vector<FrozenCase> cases;
    cases.push_back ({"plain phaser", frozen (0, 2, 0.5f, 0.5f)});
    cases.push_back ({"plain flanger", frozen (0, 1, -0.6f, 0.7f)});

    ModulationBlock allPass = frozen (8, 2, 0.5f, 0.7f);
    // Both ends of the coefficient sweep are equal, so the all-pass stages stay at 0.4 wherever
    // the LFO is.
    setGraphWord (allPass, 24, 0.4f);
    setGraphWord (allPass, 25, 0.4f);
    setGraphInt (allPass, 26, 6);
    cases.push_back ({"all-pass voicing", allPass});

    ModulationBlock solved = frozen (9, 2, 0.6f, 1.0f);
    // Equal ends again, this time as frequencies: the exponential sweep from 700 to 700 Hz goes
    // nowhere.
    setGraphWord (solved, 11, 700.0f);
    setGraphWord (solved, 12, 700.0f);
    setGraphInt (solved, 26, 4);
    cases.push_back ({"solved loop", solved});

    ModulationBlock split = frozen (10, 2, 0.3f, 0.8f);
    setGraphWord (split, 7, 900.0f);
    // Word 15 at 0 leaves no swing around the 900 Hz centre.
    setGraphWord (split, 15, 0.0f);
    setGraphWord (split, 30, 300.0f);
    setGraphWord (split, 37, 100.0f);
    setGraphWord (split, 38, 8000.0f);
    cases.push_back ({"split phaser", split});

    ModulationBlock delay = frozen (5, 0, 0.0f, 0.6f);
    setGraphWord (delay, 6, 3.3f);
    // The delay voicings take their depth from word 16, and 0 keeps the delay fixed.
    setGraphWord (delay, 16, 0.0f);
    setGraphWord (delay, 29, 5000.0f);
    setGraphWord (delay, 33, 80.0f);
    setGraphWord (delay, 34, 9000.0f);
    cases.push_back ({"delay voicing", delay});

    ModulationBlock flanger = frozen (7, 1, 0.5f, 1.0f);
    setGraphWord (flanger, 6, 2.1f);
    setGraphWord (flanger, 16, 0.0f);
    setGraphWord (flanger, 22, 0.0f);
    cases.push_back ({"flanger voicing", flanger});
    // The sign of the integer in word 21 selects the type of the wet filter: positive for
    // high-pass, negative for low-pass.
    for (int poleMode : {1, -1})
    {
        ModulationBlock pole = frozen (5, 0, 0.0f, 0.9f);
        setGraphWord (pole, 6, 1.7f);
        setGraphWord (pole, 16, 0.0f);
        setGraphWord (pole, 20, 700.0f);
        setGraphInt (pole, 21, poleMode);
        setGraphWord (pole, 35, 40.0f);
        cases.push_back ({poleMode > 0 ? "wet one-pole high-pass" : "wet one-pole low-pass", pole});
    }

    ModulationBlock darker = frozen (6, 0, 0.0f, 0.8f);
    setGraphWord (darker, 6, 4.0f);
    setGraphWord (darker, 16, 0.0f);
    cases.push_back ({"fixed low-passes", darker});

    ModulationBlock warped = frozen (10, 2, -0.7f, 0.9f);
    setGraphWord (warped, 7, 1500.0f);
    // The loop is solved here with negative feedback and warping, and the centre again has no
    // swing.
    setGraphWord (warped, 15, 0.0f);
    setGraphWord (warped, 45, 0.5f);
    setGraphWord (warped, 35, 60.0f);
    warped.field144 = true; // solved loop
    cases.push_back ({"warped solved phaser", warped});

    ModulationBlock fourStage = frozen (4, 2, 0.4f, 0.6f);
    // This phaser also sweeps between words 11 and 12, so the two are set alike.
    setGraphWord (fourStage, 11, 1200.0f);
    setGraphWord (fourStage, 12, 1200.0f);
    cases.push_back ({"four-stage phaser", fourStage});

    ModulationBlock ensemble = frozen (1, 0, 0.0f, 0.5f);
    ensemble.delayTime = 7.0f;
    cases.push_back ({"ensemble chorus", ensemble});

    ModulationBlock triangle = frozen (3, 0, 0.0f, 0.4f);
    triangle.delayTime = 2.5f;
    cases.push_back ({"triangle chorus", triangle});

    // Without their flag the voicings play as the plain effect of their mode; the graph says so.
    for (const int model : {5, 8, 10})
    {
        // Model 5 falls back to the plain flanger, the other two to the plain phaser.
        ModulationBlock unvoiced = frozen (model, model == 5 ? 1 : 2, 0.5f, 0.7f);
        unvoiced.modelVoicing = false;
        // These words would shape the voiced models. They are filled in so that a graph still
        // reading them without the flag would part from what is played.
        setGraphWord (unvoiced, 7, 1500.0f);
        setGraphWord (unvoiced, 24, 0.4f);
        setGraphWord (unvoiced, 25, 0.4f);
        cases.push_back ({model == 5 ? "delay voicing without its flag" : "phaser voicing without its flag", unvoiced});
    }
    return cases;
}

TEST (ModulationGraph, FrozenResponseMatchesWhatTheEffectPlays)
{
    for (const auto& c : frozenCases())
        for (double hz : {150.0, 610.0, 2400.0})
        {
            // A fresh effect for each frequency keeps the tail of the last probe, in delay lines
            // or feedback, out of the next measurement.
            OwnModulation m;
            m.applySettings (c.settings);
            m.prepare (48000.0);
            // The plain paths' LFO stands at 0; the voicings' at their start phase, sin 0 = 0 as well.
            const double played = probes::measuredGainDb (m, hz, 48000.0);
            // The measured side comes from a finite run of samples, so 0.1 dB is allowed between
            // it and the formula.
            EXPECT_NEAR (modulationResponseDb (c.settings, hz, 48000.0, 0.0), played, 0.1) << c.what << " " << hz;
        }
}
} // namespace
