#include "stockdevices/live/LiveSetTranslation.h"
#include "app/base/XmlParser.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "tests/support/LiveSetElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using namespace quorlin::tolven;

namespace
{
using Values = std::vector<std::pair<juce::String, juce::String>>;

LiveDeviceStandIn translate (const juce::String& className, const Values& values, double tempo = 120.0,
                             LiveSetReadNotes* notes = nullptr)
{
    return standInFromLiveSetDevice (*test::liveDeviceElement (className, values), tempo, notes);
}

struct FieldCase
{
    const char* what;
    const char* className;
    Values values;
    // Returning a double lets switches and menu positions be checked like any other number. Some
    // rows pack several fields into one: in "autopan panning", mode 1 times 1000 plus phase 90
    // gives 1090, and in "utility older", a gain of -3 times 10 plus a balance held at 1 gives
    // -29.
    std::function<double (const LiveDeviceStandIn&)> field;
    double expected;
    // Rows whose expected number is rounded, such as -6.0206 dB for a linear 0.5, set a wider
    // tolerance of their own.
    double tolerance = 1e-4;
    // Matters to synced times alone: at 120 a sixteenth lasts 125 ms, at 10 it lasts 1500 ms.
    double tempo = 120.0;
};

// Room size is put on a logarithmic scale where 20 gives 0 and 500 gives 1, so 100 gives log 5 /
// log 25 = 0.5. The row for 0.1 expects -1.4011, which is the result for 0.22: the size is limited
// from below before the logarithm is taken. For the filters, BandWidth is in octaves around
// BandFreq, so 1000 Hz with a width of 2 puts the high cut one octave up, at 2000.
const std::vector<FieldCase>& fieldCases()
{
    using S = const LiveDeviceStandIn&;
    // Synced times are positions in a menu of note lengths: position 2 is three sixteenths, 375 ms
    // at 120, and position 7 is sixteen, 2000 ms. Times that are too long are treated in two ways.
    // Delay's three sixteenths at tempo 10 would last 4500 ms and come out halved, at 2250.
    // FilterDelay's sixteen at tempo 20 would last 12000 ms and are held at 4000.
    static const std::vector<FieldCase> cases{
        // Reverbs
        {"room 100", "Reverb", {{"RoomSize", "100"}}, [] (S s) { return s.reverb.room; }, 0.5},
        {"room 500", "Reverb", {{"RoomSize", "500"}}, [] (S s) { return s.reverb.room; }, 1.0},
        {"room 20", "Reverb", {{"RoomSize", "20"}}, [] (S s) { return s.reverb.room; }, 0.0},
        {"room 0.1", "Reverb", {{"RoomSize", "0.1"}}, [] (S s) { return s.reverb.room; }, -1.4011, 1e-3},
        {"shelf off", "Reverb", {{"ShelfHighOn", "false"}}, [] (S s) { return s.reverb.damping; }, 20000},
        {"shelf type 1", "Reverb", {{"HighFilterType", "1"}}, [] (S s) { return s.reverb.dampingShelfGain; }, 0},
        {"shelf gain", "Reverb", {{"ShelfHiGain", "0.01"}}, [] (S s) { return s.reverb.dampingShelfGain; }, 0.05},
        {"low cut off", "Reverb", {{"BandHighOn", "false"}}, [] (S s) { return s.reverb.lowcut; }, 75},
        {"high cut",
         "Reverb",
         {{"BandFreq", "1000"}, {"BandWidth", "2"}},
         [] (S s) { return s.reverb.inputHighCut; },
         2000},
        {"decay", "Reverb", {{"DecayTime", "1200"}}, [] (S s) { return s.reverb.decay; }, 1.2},
        {"hybrid synced predelay",
         "Hybrid",
         {{"PreDelay_Sync", "true"}, {"PreDelay_Sixteenth", "2"}},
         [] (S s) { return s.reverb.predelay; },
         250},
        {"hybrid decay", "Hybrid", {{"Algorithm_Decay", "1"}}, [] (S s) { return s.reverb.decay; }, 12},
        {"hybrid damping", "Hybrid", {{"Algorithm_Damping", "1"}}, [] (S s) { return s.reverb.damping; }, 1015.3, 0.1},
        {"hybrid low cut", "Hybrid", {{"Eq_LowBandFrequency", "5000"}}, [] (S s) { return s.reverb.lowcut; }, 2000},
        // Delays
        {"delay synced", "Delay", {{"DelayLine_SyncedSixteenthL", "2"}}, [] (S s) { return s.delay.left; }, 375},
        {"delay linked right",
         "Delay",
         {{"DelayLine_Link", "true"}, {"DelayLine_SyncedSixteenthL", "7"}},
         [] (S s) { return s.delay.right; },
         2000},
        {"delay offset", "Delay", {{"DelayLine_OffsetL", "0.1"}}, [] (S s) { return s.delay.left; }, 412.5},
        {"delay slow tempo", "Delay", {}, [] (S s) { return s.delay.left; }, 2250, 1e-3, 10.0},
        {"delay free",
         "Delay",
         {{"DelayLine_SyncL", "false"}, {"DelayLine_TimeL", "0.3"}},
         [] (S s) { return s.delay.left; },
         300},
        {"delay filter",
         "Delay",
         {{"Filter_On", "true"}, {"Filter_Bandwidth", "2"}},
         [] (S s) { return s.delay.highcut; },
         2000},
        {"echo dotted", "Echo", {{"Delay_SyncModeL", "2"}}, [] (S s) { return s.delay.left; }, 375},
        {"echo feedback", "Echo", {{"Feedback", "1.2"}}, [] (S s) { return s.delay.feedback; }, 0.99},
        {"echo ping pong", "Echo", {{"ChannelMode", "1"}}, [] (S s) { return s.delay.pingpong; }, 1},
        {"filter delay all off",
         "FilterDelay",
         {{"On1", "false"}, {"On2", "false"}, {"On3", "false"}},
         [] (S s) { return s.delay.mix + s.delay.wetLeft + s.delay.wetRight + s.delay.line3Level; },
         0},
        {"filter delay one line mix",
         "FilterDelay",
         {{"On2", "false"}, {"On3", "false"}, {"Volume1", "0.5"}, {"DryVolume", "0.5"}},
         [] (S s) { return s.delay.mix; },
         0.5},
        {"filter delay one line level",
         "FilterDelay",
         {{"On2", "false"}, {"On3", "false"}, {"Volume1", "0.5"}, {"DryVolume", "0.5"}},
         [] (S s) { return s.delay.wetLeft * 100 + s.delay.wetRight + s.delay.line3Level + s.delay.outputLevel; },
         50.5},
        {"filter delay synced line", "FilterDelay", {{"BeatDelayEnum1", "7"}}, [] (S s) { return s.delay.left; }, 2000},
        {"filter delay slow line",
         "FilterDelay",
         {{"BeatDelayEnum1", "7"}},
         [] (S s) { return s.delay.left; },
         4000,
         1e-4,
         20.0},
        {"filter delay three lines", "FilterDelay", {}, [] (S s) { return s.delay.lines; }, 1},
        {"grain delay half",
         "GrainDelay",
         {{"NewDryWet", "0.5"}},
         [] (S s) { return s.delay.outputLevel * 10 + s.delay.wetLeft; },
         10.5},
        {"grain delay full",
         "GrainDelay",
         {},
         [] (S s) { return s.delay.outputLevel + s.delay.wetLeft + s.delay.wetRight; },
         3},
        // Dynamics
        {"ratio huge", "Compressor2", {{"Ratio", "1e9"}}, [] (S s) { return s.compressor.ratio; }, 30},
        {"ratio under 1", "Compressor2", {{"Ratio", "0.5"}}, [] (S s) { return s.compressor.ratio; }, 1},
        {"threshold",
         "Compressor2",
         {{"Threshold", "0.5"}},
         [] (S s) { return s.compressor.threshold; },
         -6.0206,
         1e-3},
        {"rms", "Compressor2", {{"Model", "1"}}, [] (S s) { return s.compressor.detectorTime; }, 30},
        {"sidechain low cut",
         "Compressor2",
         {{"SideChainEq_On", "true"}, {"SideChainEq_Mode", "5"}, {"SideChainEq_Freq", "120"}},
         [] (S s) { return s.compressor.sidechainHz + (s.unmeasured ? 1 : 0); },
         121},
        {"sidechain band-pass",
         "Compressor2",
         {{"SideChainEq_On", "true"}, {"SideChainEq_Mode", "4"}, {"SideChainEq_Freq", "120"}},
         [] (S s) { return s.unmeasured; },
         0},
        {"glue attack", "GlueCompressor", {{"Attack", "6"}}, [] (S s) { return s.compressor.attack; }, 120},
        {"glue release", "GlueCompressor", {{"Release", "6"}}, [] (S s) { return s.compressor.release; }, 75},
        {"glue ratio", "GlueCompressor", {{"Ratio", "2"}}, [] (S s) { return s.compressor.ratio; }, 10},
        {"limiter maximize",
         "Limiter",
         {{"Maximize", "true"}, {"MaximizeThreshold", "6"}},
         [] (S s) { return s.limiter.gain; },
         -6},
        {"gate floor", "Gate", {{"Gain", "-80"}}, [] (S s) { return s.gate.floor; }, -1000},
        {"gate threshold", "Gate", {{"Threshold", "0"}}, [] (S s) { return s.gate.threshold; }, -1000},
        {"gate attack", "Gate", {{"Attack", "0.1"}}, [] (S s) { return s.gate.attack; }, 0.5},
        // EQs
        {"eq8 scaled gain",
         "Eq8",
         {{"Scale", "0.5"}, {"Bands.0/ParameterA/Gain", "6"}},
         [] (S s) { return s.eq.bands[0].gain; },
         3},
        {"eq8 mode 0", "Eq8", {{"Bands.2/ParameterA/Mode", "0"}}, [] (S s) { return s.eq.bands[2].type; }, 1},
        {"eq8 mode 7", "Eq8", {{"Bands.7/ParameterA/Mode", "7"}}, [] (S s) { return s.eq.bands[7].type; }, 7},
        {"eq8 on", "Eq8", {{"Bands.3/ParameterA/IsOn", "true"}}, [] (S s) { return s.eq.bands[3].on; }, 1},
        {"eq three off", "FilterEQ3", {{"LowOn", "false"}}, [] (S s) { return s.eq.low; }, -60},
        {"eq three gain", "FilterEQ3", {{"GainMid", "2"}}, [] (S s) { return s.eq.mid; }, 6.0206, 1e-3},
        {"channel eq", "ChannelEq", {{"HighShelfGain", "0.1778279"}}, [] (S s) { return s.eq.bands[4].hz; }, 8000, 0.1},
        // Saturation
        {"saturator fuzz", "Saturator", {{"Type", "5"}}, [] (S s) { return s.saturator.curve; }, 3},
        {"saturator past the menu", "Saturator", {{"Type", "9"}}, [] (S s) { return s.saturator.curve; }, 3},
        {"roar drive", "Roar", {{"Input_InputGain", "2"}}, [] (S s) { return s.saturator.drive; }, 6.0206, 1e-3},
        {"roar dark", "Roar", {{"Input_ToneAmount", "-1"}}, [] (S s) { return s.saturator.tone; }, 1015.3, 0.1},
        {"roar bright", "Roar", {{"Input_ToneAmount", "0.5"}}, [] (S s) { return s.saturator.tone; }, 20000},
        {"pedal overdrive",
         "Pedal",
         {{"Gain", "0.5"}},
         [] (S s) { return s.saturator.drive * 1e6 + s.saturator.tone; },
         36e6 + 1200,
         1},
        {"pedal output", "Pedal", {{"Gain", "0.5"}}, [] (S s) { return s.saturator.output; }, -5.8},
        {"pedal distortion",
         "Pedal",
         {{"Type", "1"}, {"Gain", "0.5"}},
         [] (S s) { return s.saturator.drive * 1e6 + s.saturator.tone; },
         18e6 + 20000,
         1},
        {"overdrive drive", "Overdrive", {}, [] (S s) { return s.saturator.drive; }, 15.5, 0.05},
        {"overdrive clean", "Overdrive", {}, [] (S s) { return s.saturator.cleanAdd; }, 1.99, 0.01},
        {"overdrive tone and mix", "Overdrive", {}, [] (S s) { return s.saturator.tone + s.saturator.mix; }, 20001},
        {"vinyl silent",
         "Vinyl",
         {{"Band1On", "false"}, {"Band2On", "false"}},
         [] (S s) { return s.saturator.drive * 10 + s.saturator.cleanAdd; },
         -359},
        {"vinyl band", "Vinyl", {{"Gain1", "1"}}, [] (S s) { return s.saturator.drive; }, -13.979, 1e-3},
        {"vinyl band clean", "Vinyl", {{"Gain1", "1"}}, [] (S s) { return s.saturator.cleanAdd; }, 0.8},
        // Modulation
        {"phaser notches",
         "PhaserNew",
         {{"Notches", "2.5"}},
         [] (S s) { return s.modulation.mode * 10 + s.modulation.notches; },
         23},
        {"phaser voicing", "PhaserNew", {}, [] (S s) { return s.modulation.variant; }, 2},
        {"multiband voicing amount",
         "MultibandDynamics",
         {},
         [] (S s) { return s.multiband.voicingAmount; },
         0.85,
         1e-6},
        {"flanger has no voicing", "PhaserNew", {{"Mode", "1"}}, [] (S s) { return s.modulation.variant; }, 0},
        {"phaser one notch", "PhaserNew", {{"Notches", "0"}}, [] (S s) { return s.modulation.notches; }, 1},
        {"phaser centre",
         "PhaserNew",
         {{"CenterFrequency", "30000"}},
         [] (S s) { return s.modulation.centerFreq; },
         18000},
        {"flanger keeps phaser defaults",
         "PhaserNew",
         {{"Mode", "1"}, {"CenterFrequency", "900"}},
         [] (S s) { return s.modulation.centerFreq + s.modulation.mode; },
         401},
        {"chorus inverted feedback",
         "Chorus2",
         {{"Feedback", "1.5"}, {"InvertFeedback", "true"}},
         [] (S s) { return s.modulation.feedback; },
         -0.99},
        {"chorus ensemble delay",
         "Chorus2",
         {{"Mode", "1"}, {"ChorusDelayTime", "5"}},
         [] (S s) { return s.modulation.delayTime; },
         20},
        {"chorus delay", "Chorus2", {{"ChorusDelayTime", "5"}}, [] (S s) { return s.modulation.delayTime; }, 50},
        {"old phaser sign",
         "Phaser",
         {{"FeedbackSign", "true"}, {"Feedback", "0.5"}},
         [] (S s) { return s.modulation.feedback; },
         0.5},
        {"old flanger sign",
         "Flanger",
         {{"FeedbackSign", "true"}, {"Feedback", "0.5"}},
         [] (S s) { return s.modulation.feedback; },
         -0.5},
        {"old chorus amount", "Chorus", {{"ModAmount", "3.25"}}, [] (S s) { return s.modulation.amount; }, 0.5},
        // Utility
        {"utility silent", "StereoGain", {{"Gain", "0"}}, [] (S s) { return s.utility.gain; }, -1000},
        {"utility linear", "StereoGain", {{"Gain", "0.5"}}, [] (S s) { return s.utility.gain; }, -6.0206, 1e-3},
        {"utility older",
         "StereoGain",
         {{"Gain", "-3"}, {"Panorama", "2"}},
         [] (S s) { return s.utility.gain * 10 + s.utility.balance; },
         -29},
        // Auto devices
        {"autopan synced",
         "AutoPan2",
         {{"Modulation_TimeMode", "2"}, {"Modulation_SyncedRate", "6"}},
         [] (S s) { return s.tremolo.rate; },
         0.5},
        {"autopan time",
         "AutoPan2",
         {{"Modulation_TimeMode", "1"}, {"Modulation_Time", "0"}},
         [] (S s) { return s.tremolo.rate; },
         40},
        {"autopan tremolo",
         "AutoPan2",
         {{"Mode", "1"}, {"Modulation_Phase", "90"}},
         [] (S s) { return s.tremolo.mode * 1000 + s.tremolo.phase; },
         0},
        {"autopan panning",
         "AutoPan2",
         {{"Modulation_Phase", "90"}},
         [] (S s) { return s.tremolo.mode * 1000 + s.tremolo.phase; },
         1090},
        {"autopan tremolo voicing",
         "AutoPan2",
         {{"Mode", "1"}},
         [] (S s) { return s.tremolo.gainLaw * 10 + s.tremolo.phase; },
         20},
        {"autopan panning voicing", "AutoPan2", {}, [] (S s) { return s.tremolo.gainLaw; }, 1},
        {"dj high-pass",
         "AutoFilter2",
         {{"Filter_Type", "5"}, {"Filter_DjControl", "0.2"}},
         [] (S s) { return s.filter.type; },
         1},
        {"dj low-pass",
         "AutoFilter2",
         {{"Filter_Type", "5"}, {"Filter_DjControl", "-0.2"}},
         [] (S s) { return s.filter.type; },
         0},
        {"auto filter octaves", "AutoFilter2", {}, [] (S s) { return s.filter.lfoRange; }, 8},
        {"old cutoff 69", "AutoFilter", {{"Cutoff", "69"}}, [] (S s) { return s.filter.hz; }, 440},
        {"old cutoff 120", "AutoFilter", {{"Cutoff", "120"}}, [] (S s) { return s.filter.hz; }, 8372.02, 0.01},
        {"old lfo", "AutoFilter", {{"LfoAmount", "45"}}, [] (S s) { return s.filter.lfo; }, 1},
        {"old synced lfo",
         "AutoFilter",
         {{"Lfo/RateType", "true"}, {"Lfo/BeatRate", "6"}},
         [] (S s) { return s.filter.lforate; },
         0.5},
    };
    // The table is static, so it is built on the first call and the returned reference stays
    // valid.
    return cases;
}
} // namespace

// Linear levels become decibels by 20 log10, so 0.5 gives -6.0206 and 2 gives 6.0206. A linear 0
// has no finite level, and -1000 takes its place, as in "utility silent" and "gate threshold". The
// older Auto Filter stores its cutoff as a note number: 69 is 440 Hz, and 120 is 51 semitones
// higher, 440 * 2^(51/12) = 8372.02 Hz.
TEST (LiveSet, ClassTranslationsEdgeCases)
{
    for (const auto& c : fieldCases())
    {
        const auto standIn = translate (c.className, c.values, c.tempo);
        // The sign of a feedback depends on the class: FeedbackSign true leaves 0.5 positive on
        // the old Phaser and makes it -0.5 on the old Flanger. Chorus2 shows limit and sign
        // together, where 1.5 inverted becomes -0.99. Vinyl's band at a gain of 1 is a drive of
        // -13.979 dB, a factor of 0.2, and the clean part added is the remaining 0.8.
        EXPECT_NEAR (c.field (standIn), c.expected, c.tolerance) << c.what;
    }
}

TEST (LiveSet, TheFrame)
{
    // A class no table has: nothing read, nothing noted.
    LiveSetReadNotes notes;
    // CrossDelay is the example of an unknown class. Even its On value must leave no trace in the
    // notes, so the class is looked up before values are noted.
    auto none = translate ("CrossDelay", {{"On", "true"}}, 120.0, &notes);
    EXPECT_EQ (none.kind, OwnEffectKind::none);
    EXPECT_TRUE (none.name.isEmpty());
    EXPECT_TRUE (notes.read.isEmpty() && notes.missing.isEmpty() && notes.unreadable.isEmpty());

    // Off in Live: bypassed, settings still translated.
    auto off = translate ("Reverb", {{"On", "false"}, {"DecayTime", "1200"}});
    // The switch changes neither the kind nor the settings: the decay of 1200 ms still becomes 1.2
    // s.
    EXPECT_EQ (off.kind, OwnEffectKind::forwarding);
    EXPECT_EQ (off.forwardedKind, OwnEffectKind::reverb);
    EXPECT_FLOAT_EQ (off.reverb.decay, 1.2f);
    EXPECT_TRUE (off.settingsRead);
    EXPECT_FALSE (off.fromTable);
    EXPECT_EQ (off.name, "Reverb");

    // Never seen in a Set: only the switch is read.
    notes = {};
    auto align = translate ("AlignDelay", {}, 120.0, &notes);
    // Compared as a whole list, so this note has to be the single one. The read list below is
    // checked the same way, and looking up one more value for this class would fail there.
    EXPECT_EQ (align.ignored, juce::StringArray (notSeenInSetNote()));
    EXPECT_FLOAT_EQ (align.delay.mix, 1.0f);
    EXPECT_FALSE (align.settingsRead);
    EXPECT_EQ (notes.read, juce::StringArray ("On"));

    // Noted times of a synced delay.
    auto delay = translate ("Delay", {{"DelayLine_SyncedSixteenthL", "2"}, {"DelayLine_SyncedSixteenthR", "2"}});
    // Position 2 is the three sixteenths that give 375 ms in the table above; here the same length
    // must also be kept as the text Live shows, once for each side.
    ASSERT_EQ (delay.dawValues.size(), 2u);
    EXPECT_EQ (delay.dawValues[0].id, "left");
    EXPECT_EQ (delay.dawValues[0].dawText, "3 / 16");
    EXPECT_EQ (delay.dawValues[1].id, "right");
    auto offset = translate ("Delay", {{"DelayLine_OffsetL", "0.1"}, {"DelayLine_Link", "true"}});
    // An offset of 0.1 stretches 375 ms to 412.5 ms, which is no longer the plain note length, so
    // no text is given. With the link on, the right side follows the left and has none either.
    EXPECT_TRUE (offset.dawValues.empty());

    auto echo = translate ("Echo", {{"Delay_SyncModeL", "2"}});
    ASSERT_FALSE (echo.dawValues.empty());
    // Mode 2 names a dotted note, while mode 3 counts sixteenths. There a stored 2.5 must come out
    // as 2, not 3.
    EXPECT_EQ (echo.dawValues[0].dawText, "1/8 Dotted");
    auto echoSixteenths = translate ("Echo", {{"Delay_SyncModeL", "3"}, {"Delay_SyncedSixteenthL", "2.5"}});
    EXPECT_EQ (echoSixteenths.dawValues[0].dawText, "2 / 16");

    // The sidechain EQ's high-pass at 80 Hz leaves no band and a note.
    auto lowCut = translate ("Compressor2", {{"SideChainEq_On", "true"}, {"SideChainEq_Mode", "5"}});
    // No frequency is set here, and the high-pass then stands at 80 Hz, the highest that still
    // leaves no band. The table's "sidechain low cut" row shows the other side: at 120 Hz the band
    // is set and unmeasured is true.
    EXPECT_FALSE (lowCut.unmeasured);
    EXPECT_EQ (lowCut.ignored[lowCut.ignored.size() - 1], "its sidechain EQ's high-pass at 80 Hz or under");

    // Utility: a legacy gain only when its own switch says so; Mid/Side by its own value.
    auto legacy = translate ("StereoGain", {{"LegacyGain", "-6"}, {"Gain", "0.5"}});
    // The legacy gain of -6 and the linear 0.5, which is -6.0206 dB, lie close together. The
    // tolerance has to stay under 0.02, or the test could not tell which of the two was used.
    EXPECT_NEAR (legacy.utility.gain, -6.0206f, 1e-3f);
    auto element = test::liveDeviceElement ("StereoGain", {{"LegacyGain", "-6"}, {"Gain", "0.5"}});
    // These two switches carry their Value on the element itself and not on a Manual child, so
    // they are added by hand to the built element.
    element->createNewChildElement ("LegacyMode")->setAttribute ("Value", "true");
    element->createNewChildElement ("MidSideBalanceOn")->setAttribute ("Value", "true");
    auto legacyOn = standInFromLiveSetDevice (*element, 120.0, nullptr);
    EXPECT_FLOAT_EQ (legacyOn.utility.gain, -6.0f);
    EXPECT_TRUE (legacyOn.utility.midSideMode);

    // Its form and its switch are told by elements of the exact tag: one spelt otherwise is another.
    const auto spelt = [] (const char* xml)
    {
        // XML that does not parse gives -1, which neither check below expects, so a typing mistake
        // in the text cannot pass.
        const auto device = parseXml (xml);
        return device != nullptr ? standInFromLiveSetDevice (*device, 120.0, nullptr).utility.gain : -1.0f;
    };
    // With Panorama there and no element spelt exactly LegacyGain, Gain is taken as decibels and 3
    // stays 3. Had legacyGain been accepted, the 3 would count as a linear factor, about 9.54 dB.
    EXPECT_FLOAT_EQ (
        spelt ("<StereoGain><legacyGain><Manual Value=\"-12\"/></legacyGain>"
               "<Panorama><Manual Value=\"0\"/></Panorama><Gain><Manual Value=\"3\"/></Gain></StereoGain>"),
        3.0f)
        << "the current form: its gain in dB";
    // The misspelt switch comes first and says true; the exact one says false and must win.
    // Following the wrong one would give the legacy gain of -12.
    EXPECT_NEAR (
        spelt ("<StereoGain><legacyMode Value=\"true\"/><LegacyMode Value=\"false\"/>"
               "<LegacyGain><Manual Value=\"-12\"/></LegacyGain><Gain><Manual Value=\"0.5\"/></Gain></StereoGain>"),
        -6.0206f, 1e-3f)
        << "the legacy switch is off";

    // Auto Pan's notes, in order.
    auto pan = translate ("AutoPan2", {{"Modulation_Waveform", "2"},
                                       {"Modulation_PhaseOffset", "0.5"},
                                       {"AttackTime", "5"},
                                       {"VintageMode", "true"}});
    // Joining the list checks the wording, the order and the number of the notes in one go.
    EXPECT_EQ (pan.ignored.joinIntoString ("|"), "its waveform (played as a sine)|its spin and offset|its shape, "
                                                 "attack and dynamic modulation|its Harmonic and Vintage modes");
}

TEST (LiveSet, OutOfRangeValuesLimited)
{
    // A damaged Set never gives the own effects values outside their range.
    const auto delay = translate ("Delay", {{"Feedback", "1.5"}});
    // Kept below 1, so that each repeat is quieter than the one before; at 1.5 the delay would
    // grow without end.
    EXPECT_FLOAT_EQ (delay.delay.feedback, 0.99f);
    const auto grain = translate ("GrainDelay", {{"Feedback", "7"}});
    EXPECT_FLOAT_EQ (grain.delay.feedback, 0.99f);
    const auto eq = translate ("Eq8", {{"Bands.0/ParameterA/Freq", "90000"},
                                       {"Bands.0/ParameterA/Q", "0"},
                                       {"Bands.1/ParameterA/Freq", "-5"},
                                       {"Bands.1/ParameterA/Q", "400"}});
    // Each band goes past one end in both values: the first is held at 22000 Hz and a Q of 0.1,
    // the second at 10 Hz and a Q of 30.
    EXPECT_FLOAT_EQ (eq.eq.bands[0].hz, 22000.0f);
    EXPECT_FLOAT_EQ (eq.eq.bands[0].q, 0.1f);
    EXPECT_FLOAT_EQ (eq.eq.bands[1].hz, 10.0f);
    EXPECT_FLOAT_EQ (eq.eq.bands[1].q, 30.0f);
    const auto reverb = translate ("Reverb", {{"DecayTime", "900000"}, {"PreDelay", "-4"}});
    // The limit applies after the change from milliseconds to seconds: 900000 ms is 900 s and is
    // held at 60, and further down 1 ms is 0.001 s and is raised to 0.1.
    EXPECT_FLOAT_EQ (reverb.reverb.decay, 60.0f);
    EXPECT_FLOAT_EQ (reverb.reverb.predelay, 0.0f);
    const auto quick = translate ("Reverb", {{"DecayTime", "1"}});
    EXPECT_FLOAT_EQ (quick.reverb.decay, 0.1f);
    const auto compressor = translate ("Compressor2", {{"Attack", "0"}, {"Release", "1e6"}});
    EXPECT_FLOAT_EQ (compressor.compressor.attack, 0.01f);
    EXPECT_FLOAT_EQ (compressor.compressor.release, 5000.0f);

    // Non-finite texts take the fallback and are listed.
    LiveSetReadNotes notes;
    const auto damaged = translate ("Reverb", {{"DecayTime", "1e999"}, {"MixDirect", "nan"}}, 120.0, &notes);
    // 1e999 is too large for a double. Treated as infinity and limited, it would give a decay of
    // 60; the expected 2.5 shows that the text is refused and the fallback used.
    EXPECT_FLOAT_EQ (damaged.reverb.decay, 2.5f);
    EXPECT_FLOAT_EQ (damaged.reverb.mix, 1.0f);
    // An entry holds the path and the text as it stood in the Set, so that the damaged value can
    // be found again.
    EXPECT_TRUE (notes.unreadable.contains ("DecayTime = 1e999"));
    EXPECT_TRUE (notes.unreadable.contains ("MixDirect = nan"));
}

TEST (LiveSet, EveryClassOfAnEmptyElement)
{
    // The settings and not-followed list of each class with every value at its fallback.
    juce::String lines;
    for (const auto& row : liveDeviceClasses())
    {
        LiveSetReadNotes notes;
        // The element has a tag and no children, so each value comes from its fallback. The notes
        // go into the text as counts: a value that is newly looked up changes the golden lines
        // even if no setting does.
        const auto standIn = standInFromLiveSetDevice (juce::XmlElement (row.className), 120.0, &notes);
        lines << row.className << " " << settingsToValuesJson (standIn) << "\n"
              << "  ignored: " << standIn.ignored.joinIntoString ("; ") << "\n"
              << "  read " << notes.read.size() << ", missing " << notes.missing.size() << ", unreadable "
              << notes.unreadable.size() << "\n";
    }
    // HALVERIN_TEST_DATA has to name the folder of test data, in which the golden file lies under
    // stockdevices.
    const auto golden = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                            .getChildFile ("stockdevices/empty-live-devices.txt");
    // With HALVERIN_WRITE_GOLDEN set to 1 the file is replaced by the present output before it is
    // compared, so that run says nothing about whether the output is right. Read the difference in
    // the file before keeping it.
    if (juce::SystemStats::getEnvironmentVariable ("HALVERIN_WRITE_GOLDEN", {}) == "1")
        golden.replaceWithText (lines);
    ASSERT_TRUE (golden.existsAsFile());
    const auto expected = juce::StringArray::fromLines (golden.loadFileAsString());
    const auto actual = juce::StringArray::fromLines (lines);
    // A class added to the table brings three more lines and stops the test here until the golden
    // file is written again. The loop below relies on equal lengths, as it uses one index for both
    // lists.
    ASSERT_EQ (actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_EQ (actual[i], expected[i]) << "line " << i + 1;
}

TEST (LiveSet, EightThreadsTranslateWithTheirOwnNotes)
{
    // Both vectors get their full size before the threads start and never grow, so the threads can
    // hold references into them. Each thread writes to its own index alone, which is why no lock
    // is needed.
    std::vector<LiveSetReadNotes> notes (8);
    std::vector<float> decays (8);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop goes on changing its variable while the
    // threads run.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back (
            [&, i]
            {
                // Even threads translate a Reverb and odd ones an Eq8, so two different classes
                // are at work at the same time. The extra name, Only0 to Only7, carries a text
                // that is no number and that no translation asks for.
                const auto element = test::liveDeviceElement (
                    i % 2 == 0 ? "Reverb" : "Eq8",
                    {{"DecayTime", juce::String (1000 * (i + 1))}, {"Only" + juce::String (i), "x"}});
                for (int round = 0; round < 50; ++round)
                    decays[size_t (i)] = standInFromLiveSetDevice (*element, 120.0, &notes[size_t (i)]).reverb.decay;
            });
    // The results may be read only after every thread has been joined; until then they may still
    // be written.
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 8; ++i)
    {
        if (i % 2 == 0)
        {
            // Thread i set a decay of 1000 * (i + 1) ms, so thread 4 must have 5 s. A value from
            // another thread would show as a wrong number.
            EXPECT_FLOAT_EQ (decays[size_t (i)], float (i + 1));
            EXPECT_TRUE (notes[size_t (i)].read.contains ("DecayTime"));
        }
        else
            EXPECT_TRUE (notes[size_t (i)].read.contains ("Bands.7/ParameterA/Q"));
        // The "x" stored under the extra name must not appear here: a text is judged only when its
        // name is looked up.
        EXPECT_TRUE (notes[size_t (i)].unreadable.isEmpty());
    }
}
