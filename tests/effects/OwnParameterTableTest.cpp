#include "effects/OwnParameterTable.h"
#include "effects/OwnEffectWords.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorlin::tolven;

namespace
{
LiveDeviceStandIn settingsOf (OwnEffectKind kind)
{
    LiveDeviceStandIn s;
    s.kind = kind;
    return s;
}

juce::StringArray idsOf (const std::vector<Spec>& specs)
{
    juce::StringArray ids;
    for (const auto& spec : specs)
        ids.add (spec.id);
    return ids;
}

juce::StringArray listedIds (const LiveDeviceStandIn& s)
{
    juce::StringArray ids;
    for (const auto& spec : specsOfStandIn (s))
        if (spec.isListedFor (s))
            ids.add (spec.id);
    return ids;
}

const Spec& specOf (const std::vector<Spec>& specs, const juce::String& id)
{
    const auto* spec = findSpec (specs, id);
    if (spec == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *spec;
}

// Gets and sets one parameter of settings of one kind.
struct Param
{
    LiveDeviceStandIn s;
    std::vector<Spec> specs;
    juce::String id;

    Param (OwnEffectKind kind, const juce::String& parameter) : s (settingsOf (kind)), id (parameter)
    {
        specs = specsOfStandIn (s);
    }
    double get() const { return specOf (specs, id).get (s); }
    void set (double value) { specOf (specs, id).set (s, value); }
    bool listed() const { return specOf (specs, id).isListedFor (s); }
};
} // namespace

TEST (OwnParameterTable, RowsPerKind)
{
    struct Case
    {
        OwnEffectKind kind;
        bool eq3;
        std::size_t rows;
    };
    const Case cases[] = {
        {OwnEffectKind::none, false, 0},       {OwnEffectKind::forwarding, false, 0},
        {OwnEffectKind::reverb, false, 6},     {OwnEffectKind::delay, false, 20},
        {OwnEffectKind::compressor, false, 8}, {OwnEffectKind::eq, true, 5},
        {OwnEffectKind::eq, false, 33},        {OwnEffectKind::saturator, false, 5},
        {OwnEffectKind::modulation, false, 5}, {OwnEffectKind::utility, false, 11},
        {OwnEffectKind::limiter, false, 4},    {OwnEffectKind::gate, false, 8},
        {OwnEffectKind::filter, false, 13},    {OwnEffectKind::deEsser, false, 5},
        {OwnEffectKind::tremolo, false, 7},    {OwnEffectKind::bitcrusher, false, 4},
        {OwnEffectKind::transient, false, 3},  {OwnEffectKind::multiband, false, 14},
        {ownEffectKindOf (17), false, 0},
    };
    for (const auto& c : cases)
    {
        LiveDeviceStandIn s;
        s.eq.eq3 = c.eq3;
        const auto specs = specsOfKind (c.kind, s);
        SCOPED_TRACE (numberOf (c.kind));
        EXPECT_EQ (specs.size(), c.rows);

        std::set<juce::String> ids;
        for (const auto& spec : specs)
        {
            EXPECT_TRUE (spec.get && spec.set) << spec.id;
            EXPECT_TRUE (ids.insert (spec.id).second) << "twice: " << spec.id;
            EXPECT_LE (spec.min, spec.max) << spec.id;
            if (spec.unit == Unit::choice)
            {
                EXPECT_EQ (spec.max, spec.choices.size() - 1) << spec.id;
            }
        }
    }
}

TEST (OwnParameterTable, IdsNamesAndOrderOfAKind)
{
    const auto delay = specsOfKind (OwnEffectKind::delay, {});
    EXPECT_EQ (idsOf (delay).joinIntoString (" "),
               "left right taps tap2.time tap2.level tap2.pan tap3.time tap3.level tap3.pan tap4.time tap4.level "
               "tap4.pan feedback pingpong lowcut highcut mix linemix linemix1 linemix2");
    EXPECT_EQ (specOf (delay, "tap3.pan").name, "Tap 3 Pan");
    EXPECT_EQ (specOf (delay, "linemix2").name, "Mix 2");

    LiveDeviceStandIn threeBand;
    threeBand.eq.eq3 = true;
    EXPECT_EQ (idsOf (specsOfKind (OwnEffectKind::eq, threeBand)).joinIntoString (" "),
               "low mid high lowfreq highfreq");

    const auto eq = specsOfKind (OwnEffectKind::eq, {});
    EXPECT_EQ (idsOf (eq)[4], "band2");
    EXPECT_EQ (specOf (eq, "band2").name, "Band 2");
    EXPECT_EQ (specOf (eq, "band2.hz").name, "2 Frequency");
    EXPECT_EQ (specOf (eq, "band8.q").name, "8 Q");
    EXPECT_EQ (idsOf (eq)[32], "output");

    const auto multiband = specsOfKind (OwnEffectKind::multiband, {});
    EXPECT_EQ (idsOf (multiband).joinIntoString (" "),
               "lowfreq highfreq low.threshold low.ratio low.gain mid.threshold mid.ratio mid.gain high.threshold "
               "high.ratio high.gain attack release output");
    EXPECT_EQ (specOf (multiband, "mid.gain").name, "Mid Gain");

    const auto limiter = specsOfKind (OwnEffectKind::limiter, {});
    EXPECT_EQ (idsOf (limiter).joinIntoString (" "), "gain ceiling auto release");
}

TEST (OwnParameterTable, BoundsStepsAndScaleFields)
{
    const auto reverb = specsOfKind (OwnEffectKind::reverb, {});
    EXPECT_EQ (specOf (reverb, "decay").min, static_cast<double> (0.1f));
    EXPECT_EQ (specOf (reverb, "decay").unit, Unit::seconds);
    EXPECT_NEAR (specOf (reverb, "room").min, 0.16, 1e-12);
    EXPECT_TRUE (specOf (reverb, "room").logScale);
    EXPECT_EQ (specOf (reverb, "damping").steps, thirdOctaveSteps (1000, 20000));

    const auto delay = specsOfKind (OwnEffectKind::delay, {});
    EXPECT_EQ (specOf (delay, "feedback").max, static_cast<double> (0.99f));
    EXPECT_EQ (specOf (delay, "lowcut").scaleStart, 20);
    EXPECT_FALSE (specOf (delay, "lowcut").belowMeansTop);
    EXPECT_TRUE (specOf (delay, "highcut").belowMeansTop);
    EXPECT_EQ (specOf (delay, "tap2.pan").steps, (std::vector<double>{-1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1}));

    const auto utility = specsOfKind (OwnEffectKind::utility, {});
    EXPECT_EQ (specOf (utility, "gain").infBelow, -200);
    EXPECT_EQ (specOf (utility, "gain").scaleStart, -70);
    EXPECT_EQ (specOf (utility, "gain").steps.front(), -200);

    const auto gate = specsOfKind (OwnEffectKind::gate, {});
    EXPECT_EQ (specOf (gate, "threshold").infBelow, -100);
    EXPECT_EQ (specOf (gate, "threshold").steps.front(), -60);
    EXPECT_EQ (specOf (gate, "floor").steps.front(), -200);

    LiveDeviceStandIn threeBand;
    threeBand.eq.eq3 = true;
    const auto eq3 = specsOfKind (OwnEffectKind::eq, threeBand);
    EXPECT_EQ (specOf (eq3, "mid").infBelow, -60);
    EXPECT_EQ (specOf (eq3, "mid").steps.size(), 32u);
    EXPECT_EQ (specOf (eq3, "mid").steps[0], -60);
    EXPECT_EQ (specOf (eq3, "mid").steps[1], -24);
    EXPECT_EQ (specOf (eq3, "highfreq").steps.back(), 16000);

    const auto eq = specsOfKind (OwnEffectKind::eq, {});
    EXPECT_EQ (specOf (eq, "band1").steps, eqBandMenuOrder());
    EXPECT_EQ (specOf (eq, "band1").choices.size(), 18);
    EXPECT_TRUE (specOf (eq, "band1.q").logScale);

    const auto bitcrusher = specsOfKind (OwnEffectKind::bitcrusher, {});
    EXPECT_TRUE (specOf (bitcrusher, "downsample").logScale);
    EXPECT_EQ (specOf (bitcrusher, "rate").scaleStart, 50);
}

TEST (OwnParameterTable, SharedListsAndStepHelpers)
{
    EXPECT_EQ (fractionSteps().size(), 21u);
    EXPECT_EQ (fractionSteps()[7], 0.35);
    EXPECT_EQ (fractionSteps().back(), 1.0);
    EXPECT_EQ (thirdOctaves().size(), 31u);
    EXPECT_EQ (thirdOctaveSteps (50, 500), (std::vector<double>{50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500}));
    EXPECT_EQ (stepValues (-60, 0, 2).size(), 31u);
    EXPECT_EQ (stepValues (-0.9, 0.9, 0.1).size(), 19u);
    EXPECT_EQ (stepValues (-0.9, 0.9, 0.1)[9], 0.0);
    EXPECT_EQ (stepValues (45, 315, 45), (std::vector<double>{45, 90, 135, 180, 225, 270, 315}));
    EXPECT_EQ (syncChoices().size(), 15);
    EXPECT_EQ (syncBeats().size(), 15u);
    EXPECT_EQ (eqBandChoices()[17], "Band-pass");
    EXPECT_EQ (minusSign(), juce::String::charToString (0x2212));
    EXPECT_EQ (degreeSign(), juce::String::charToString (0x00b0));
}

TEST (OwnParameterTable, EqBandMenuJoinsOnAndType)
{
    Param band (OwnEffectKind::eq, "band1");
    EXPECT_EQ (band.get(), 0);

    band.set (5);
    EXPECT_TRUE (band.s.eq.bands[0].on);
    EXPECT_EQ (band.s.eq.bands[0].type, 4);
    EXPECT_EQ (band.get(), 5);

    band.set (17);
    EXPECT_EQ (band.s.eq.bands[0].type, 16);

    band.set (0);
    EXPECT_FALSE (band.s.eq.bands[0].on);
    EXPECT_EQ (band.s.eq.bands[0].type, 16);
    EXPECT_EQ (band.get(), 0);
}

TEST (OwnParameterTable, EqRowsListedByBandTypeAndCount)
{
    struct Case
    {
        bool on;
        int type;
        bool menu, hz, gain, q;
    };
    const Case cases[] = {
        {true, 3, true, true, true, true},     {true, 8, true, true, false, false},
        {true, 1, true, true, false, true},    {true, 2, true, true, true, true},
        {true, 15, true, true, false, false},  {true, 16, true, true, false, true},
        {false, 3, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        auto s = settingsOf (OwnEffectKind::eq);
        s.eq.bands[1].on = c.on;
        s.eq.bands[1].type = c.type;
        const auto ids = listedIds (s);
        SCOPED_TRACE (juce::String (c.on ? "on" : "off") + " type " + juce::String (c.type));
        EXPECT_EQ (ids.contains ("band2"), c.menu);
        EXPECT_EQ (ids.contains ("band2.hz"), c.hz);
        EXPECT_EQ (ids.contains ("band2.gain"), c.gain);
        EXPECT_EQ (ids.contains ("band2.q"), c.q);
    }

    auto s = settingsOf (OwnEffectKind::eq);
    s.eqBands = 3;
    s.eq.bands[5].on = true;
    EXPECT_EQ (specsOfStandIn (s).size(), 33u);
    EXPECT_TRUE (listedIds (s).contains ("band3"));
    EXPECT_FALSE (listedIds (s).contains ("band4"));
    EXPECT_FALSE (listedIds (s).contains ("band6.hz"));

    for (const auto& [output, listed] : {std::pair{0.05f, true}, {-0.05f, true}, {0.04f, false}, {0.0f, false}})
    {
        s.eq.output = output;
        EXPECT_EQ (listedIds (s).contains ("output"), listed) << output;
    }
}

TEST (OwnParameterTable, DelayTapsAndLines)
{
    Param taps (OwnEffectKind::delay, "taps");
    taps.s.delay.taps = 0;
    EXPECT_EQ (taps.get(), 0);
    taps.set (3);
    EXPECT_EQ (taps.s.delay.taps, 4);
    taps.set (7);
    EXPECT_EQ (taps.s.delay.taps, 4);

    auto s = settingsOf (OwnEffectKind::delay);
    s.delay.taps = 3;
    auto ids = listedIds (s);
    for (const char* id : {"taps", "tap2.time", "tap2.level", "tap2.pan", "tap3.time", "tap3.pan", "pingpong", "mix"})
        EXPECT_TRUE (ids.contains (id)) << id;
    for (const char* id : {"tap4.time", "tap4.level", "tap4.pan", "linemix", "linemix1", "linemix2"})
        EXPECT_FALSE (ids.contains (id)) << id;

    s.delay.lines = true;
    s.delay.lineMixMode = 2;
    ids = listedIds (s);
    for (const char* id : {"taps", "tap2.time", "tap3.level", "pingpong", "mix", "linemix"})
        EXPECT_FALSE (ids.contains (id)) << id;
    EXPECT_TRUE (ids.contains ("linemix1"));
    EXPECT_TRUE (ids.contains ("linemix2"));

    s.delay.lineMixMode = 1;
    ids = listedIds (s);
    EXPECT_TRUE (ids.contains ("linemix"));
    EXPECT_FALSE (ids.contains ("linemix1"));

    // "Mix" and "Mix 1" are one field.
    Param mix1 (OwnEffectKind::delay, "linemix1");
    mix1.set (0.25);
    EXPECT_EQ (mix1.s.delay.linemix, 0.25f);
    EXPECT_EQ (mix1.s.delay.linemix2, 0.5f);
}

TEST (OwnParameterTable, RoomSizeIsAPositionShownAsASize)
{
    Param room (OwnEffectKind::reverb, "room");
    EXPECT_NEAR (room.get(), 100.0, 1e-9);
    room.set (500);
    EXPECT_FLOAT_EQ (room.s.reverb.room, 1.0f);
    room.set (0.1);
    EXPECT_FLOAT_EQ (room.s.reverb.room, -1.5f);
    room.set (5000);
    EXPECT_FLOAT_EQ (room.s.reverb.room, 1.0f);
    room.set (20);
    EXPECT_NEAR (room.get(), 20.0, 1e-4);
}

TEST (OwnParameterTable, GateRatioTurnsTheGateIntoAnExpanderAndBack)
{
    Param ratio (OwnEffectKind::gate, "ratio");
    EXPECT_EQ (ratio.s.gate.ratio, 0.0f);
    EXPECT_EQ (ratio.get(), 30);
    EXPECT_TRUE (listedIds (ratio.s).contains ("return"));
    EXPECT_TRUE (listedIds (ratio.s).contains ("flip"));

    ratio.set (4);
    EXPECT_EQ (ratio.s.gate.ratio, 4.0f);
    EXPECT_EQ (ratio.get(), 4);
    EXPECT_FALSE (listedIds (ratio.s).contains ("return"));
    EXPECT_FALSE (listedIds (ratio.s).contains ("flip"));

    ratio.set (30);
    EXPECT_EQ (ratio.s.gate.ratio, 0.0f);
    ratio.s.gate.ratio = std::numeric_limits<float>::infinity();
    EXPECT_EQ (ratio.get(), 30);
    ratio.s.gate.ratio = 1.0f;
    EXPECT_EQ (ratio.get(), 30);
}

TEST (OwnParameterTable, TremoloSyncModeAndPhase)
{
    Param sync (OwnEffectKind::tremolo, "sync");
    for (const auto& [stored, index] : {std::pair{1.4f, 5},
                                        {0.0f, 0},
                                        {-2.0f, 0},
                                        {16.0f, 1},
                                        {1.1f, 6},
                                        {1.25f, 5},
                                        {100.0f, 1},
                                        {0.1f, 14},
                                        {std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        sync.s.tremolo.sync = stored;
        EXPECT_EQ (sync.get(), index) << stored;
    }
    sync.set (3);
    EXPECT_EQ (sync.s.tremolo.sync, 4.0f);
    sync.set (7);
    EXPECT_FLOAT_EQ (sync.s.tremolo.sync, 2.0f / 3.0f);
    sync.set (0);
    EXPECT_EQ (sync.s.tremolo.sync, 0.0f);
    EXPECT_TRUE (listedIds (sync.s).contains ("rate"));
    EXPECT_FALSE (listedIds (sync.s).contains ("tempo"));
    sync.set (6);
    EXPECT_FALSE (listedIds (sync.s).contains ("rate"));
    EXPECT_TRUE (listedIds (sync.s).contains ("tempo"));

    Param mode (OwnEffectKind::tremolo, "mode");
    mode.set (1);
    EXPECT_EQ (mode.s.tremolo.mode, 1);
    EXPECT_EQ (mode.s.tremolo.phase, 180.0f);
    mode.s.tremolo.phase = 90.0f;
    mode.set (1); // already auto-pan: nothing changes
    EXPECT_EQ (mode.s.tremolo.phase, 90.0f);
    mode.set (0);
    EXPECT_EQ (mode.s.tremolo.mode, 0);
    EXPECT_EQ (mode.s.tremolo.phase, 0.0f);
    mode.s.tremolo.phase = 90.0f;
    mode.set (1);
    EXPECT_EQ (mode.s.tremolo.phase, 90.0f);
    mode.s.tremolo.phase = 359.7f;
    mode.set (0);
    mode.s.tremolo.phase = 359.7f;
    mode.set (1);
    EXPECT_EQ (mode.s.tremolo.phase, 180.0f);

    struct Case
    {
        int mode;
        double value;
        float stored;
    };
    for (const auto& c : {Case{1, 0, 1}, Case{1, 400, 359}, Case{0, -5, 0}, Case{0, 400, 360}, Case{1, 90.5, 90.5f}})
    {
        Param phase (OwnEffectKind::tremolo, "phase");
        phase.s.tremolo.mode = c.mode;
        phase.set (c.value);
        EXPECT_EQ (phase.s.tremolo.phase, c.stored) << c.mode << " " << c.value;
    }

    auto s = settingsOf (OwnEffectKind::tremolo);
    EXPECT_FALSE (listedIds (s).contains ("phase"));
    s.tremolo.phase = 0.6f;
    EXPECT_TRUE (listedIds (s).contains ("phase"));
    s.tremolo.phase = 0.0f;
    s.tremolo.mode = 1;
    EXPECT_TRUE (listedIds (s).contains ("phase"));
}

TEST (OwnParameterTable, ListedWhileTheOtherSettingsAllow)
{
    struct Case
    {
        const char* what;
        OwnEffectKind kind;
        void (*change) (LiveDeviceStandIn&);
        const char* listed;
        const char* hidden;
    };
    const Case cases[] = {
        {"bitcrusher by downsample", OwnEffectKind::bitcrusher, [] (LiveDeviceStandIn&) {}, "downsample", "rate"},
        {"bitcrusher by rate", OwnEffectKind::bitcrusher, [] (LiveDeviceStandIn& s) { s.bitcrusher.rate = 8000; },
         "rate", "downsample"},
        {"utility in mono", OwnEffectKind::utility, [] (LiveDeviceStandIn& s) { s.utility.mono = true; }, "mono",
         "width"},
        {"utility mid/side", OwnEffectKind::utility, [] (LiveDeviceStandIn& s) { s.utility.midSideMode = true; },
         "balance", "width"},
        {"utility without bass mono", OwnEffectKind::utility, [] (LiveDeviceStandIn&) {}, "width", "bassfreq"},
        {"utility with bass mono", OwnEffectKind::utility, [] (LiveDeviceStandIn& s) { s.utility.bassmono = true; },
         "bassfreq", ""},
        {"limiter auto", OwnEffectKind::limiter, [] (LiveDeviceStandIn& s) { s.limiter.auto_ = true; }, "auto",
         "release"},
        {"chorus", OwnEffectKind::modulation, [] (LiveDeviceStandIn&) {}, "rate", "feedback"},
        {"phaser", OwnEffectKind::modulation, [] (LiveDeviceStandIn& s) { s.modulation.mode = 2; }, "feedback", ""},
        {"filter without LFO", OwnEffectKind::filter, [] (LiveDeviceStandIn&) {}, "lfo", "lforate"},
        {"filter with LFO", OwnEffectKind::filter, [] (LiveDeviceStandIn& s) { s.filter.lfo = 0.1f; }, "lfophase",
         "envattack"},
        {"filter with envelope", OwnEffectKind::filter, [] (LiveDeviceStandIn& s) { s.filter.env = -0.1f; },
         "envrelease", "lfoshape"},
    };
    for (const auto& c : cases)
    {
        auto s = settingsOf (c.kind);
        c.change (s);
        const auto ids = listedIds (s);
        EXPECT_TRUE (ids.contains (c.listed)) << c.what;
        if (*c.hidden != 0)
        {
            EXPECT_FALSE (ids.contains (c.hidden)) << c.what;
        }
    }
}

TEST (OwnParameterTable, BuildersStoreAsTheirFieldsHold)
{
    Param threshold (OwnEffectKind::compressor, "threshold");
    threshold.set (-12.3456789);
    EXPECT_EQ (threshold.s.compressor.threshold, static_cast<float> (-12.3456789));
    EXPECT_EQ (threshold.get(), static_cast<double> (static_cast<float> (-12.3456789)));
    threshold.set (-500); // a number row stores what it is given; callers keep it in range
    EXPECT_EQ (threshold.s.compressor.threshold, -500.0f);

    Param mono (OwnEffectKind::utility, "mono");
    mono.set (0.6);
    EXPECT_TRUE (mono.s.utility.mono);
    EXPECT_EQ (mono.get(), 1);
    mono.set (0.5);
    EXPECT_FALSE (mono.s.utility.mono);

    Param curve (OwnEffectKind::saturator, "curve");
    for (const auto& [value, stored] : {std::pair{2.5, 2}, {3.5, 3}, {1.5, 2}, {-1.0, 0}, {9.0, 3}})
    {
        curve.set (value);
        EXPECT_EQ (curve.s.saturator.curve, stored) << value;
    }

    Param model (OwnEffectKind::compressor, "model");
    model.set (1);
    EXPECT_TRUE (model.s.compressor.model);
    EXPECT_EQ (model.get(), 1);
    model.set (0.4);
    EXPECT_FALSE (model.s.compressor.model);
}

TEST (OwnParameterTable, OneListServesAnySettingsOfItsKind)
{
    const auto specs = specsOfKind (OwnEffectKind::delay, {});
    auto a = settingsOf (OwnEffectKind::delay), b = a;
    specOf (specs, "left").set (a, 100);
    specOf (specs, "left").set (b, 200);
    EXPECT_EQ (specOf (specs, "left").get (a), 100);
    EXPECT_EQ (specOf (specs, "left").get (b), 200);

    const auto copy = specs;
    specOf (copy, "tap4.level").set (a, 0.125);
    EXPECT_EQ (a.delay.tap4.level, 0.125f);
}

TEST (OwnParameterTable, PartsAddTheirParametersUnderTheirWord)
{
    auto s = settingsOf (OwnEffectKind::compressor);
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq, OwnEffectKind::filter, OwnEffectKind::compressor};
    const auto specs = specsOfStandIn (s);
    EXPECT_EQ (specs.size(), 8u + 33u + 13u);
    EXPECT_EQ (specs[0].id, "threshold");
    EXPECT_EQ (specs[8].id, "eq.band1");
    EXPECT_EQ (specs[8].name, "EQ Band 1");
    EXPECT_EQ (specOf (specs, "filter.type").name, "Filter Type");
    EXPECT_EQ (specOf (specs, "filter.hz").name, "Filter Frequency");

    specOf (specs, "eq.band1.hz").set (s, 440);
    EXPECT_EQ (s.eq.bands[0].hz, 440.0f);

    s.eq.eq3 = true;
    EXPECT_EQ (findSpec (specsOfStandIn (s), "eq3.low")->name, "EQ Low");

    // One part is no chain: only the kind's own parameters.
    s.parts = {OwnEffectKind::eq};
    EXPECT_EQ (specsOfStandIn (s).size(), 8u);

    // A forwarding kind lists the parameters of the kind it forwards to.
    LiveDeviceStandIn forwarding;
    forwarding.kind = OwnEffectKind::forwarding;
    forwarding.forwardedKind = OwnEffectKind::gate;
    EXPECT_EQ (specsOfStandIn (forwarding).size(), 8u);
}
