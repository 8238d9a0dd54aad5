#include "effects/OwnHiddenSettings.h"
#include "model/records/ReaperJsEffects.h"
#include "readers/ReaperProjectReader.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/rows/ReaperHelpers.h"
#include "tests/stockdevices/ScriptRowKit.h"
#include "tests/stockdevices/ScriptSoundKit.h"
#include "tests/support/ProcessLocale.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
NativeParamResult reaper (const char* device, const ToldRows& rows, double tempo = 0.0)
{
    return toldRows ("ReaPlug", device, rows, tempo);
}

LiveDeviceStandIn fresh (const char* device)
{
    return standInFromMapping (tableRow ("ReaPlug", device));
}

LiveParamRow rowNamed (const char* name, const char* text = "")
{
    LiveParamRow row;
    row.name = name;
    row.text = text;
    return row;
}

const DawValueOf nothingTold = [] (const juce::String&) { return std::optional<double>(); };
} // namespace

TEST (StockReaper, TheFirstBuilderAppendsItsFourRowsFirstInTheTable)
{
    const auto& table = dawDeviceMappings();
    ASSERT_GE (table.size(), 4u);
    const char* names[] = {"ReaEQ", "ReaComp", "Saturation", "De-esser"};
    for (int i = 0; i < 4; ++i)
    {
        const auto& row = table[size_t (i)];
        EXPECT_EQ (row.names[0], names[i]);
        EXPECT_EQ (row.daw, "REAPER");
        EXPECT_EQ (row.kind, "ReaPlug");
        EXPECT_TRUE (row.note.startsWith ("checked: REAPER 7.85's own rows")) << names[i];
        EXPECT_EQ (row.fitted, i < 3) << names[i];
        EXPECT_EQ (row.note.endsWith ("its other settings not yet"), i < 3) << names[i];
    }
    // The JS effects are found under the paths REAPER lists them by, as the project reader knows them.
    EXPECT_EQ (findDawDeviceMapping ("ReaPlug", "Distortion/saturation"), &table[2]);
    EXPECT_EQ (findDawDeviceMapping ("ReaPlug", "JS: Saturation"), &table[2]);
    EXPECT_EQ (findDawDeviceMapping ("ReaPlug", "Dynamics/deesser"), &table[3]);
    EXPECT_EQ (findDawDeviceMapping ("ReaPlug", "VST: ReaComp (Cockos)"), &table[1]);
}

TEST (StockReaper, ReaEqShownNames)
{
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] = {
        {"BANDTYPE0", "Type 1"},     {"bandenabled12", "On 13"},   {"BANDTYPE1234", "BANDTYPE1234"},
        {"BANDTYPE", "BANDTYPE"},    {"Freq-Low Shelf", "Freq 1"}, {"Gain-2 Band", "Gain 2"},
        {" BW-3 Notch ", "BW 3"},    {"Freq-0 Band", "Freq-0 Band"}, {"Mix", "Mix"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (reaEqShownName (rowNamed (c.name)), c.shown) << c.name;
    EXPECT_EQ (reaEqShownName (rowNamed ("Wet", "42")), "Mix");
}

TEST (StockReaper, FreshReaEqHasReapersFiveBands)
{
    const auto s = fresh ("ReaEQ");
    const struct
    {
        bool on;
        int type;
        float hz;
        double q;
    } bands[] = {
        {true, 2, 100, 1 / std::sqrt (1.64)}, {true, 3, 300, 2.0 / 3.0},  {true, 3, 1000, 2.0 / 3.0},
        {true, 5, 5000, 1 / std::sqrt (1.64)}, {false, 0, 100, 2.0 / 3.0},
    };
    for (int i = 0; i < 5; ++i)
    {
        const auto& band = s.eq.bands[i];
        EXPECT_EQ (band.on, bands[i].on) << i;
        EXPECT_EQ (band.type, bands[i].type) << i;
        EXPECT_FLOAT_EQ (band.hz, bands[i].hz) << i;
        EXPECT_NEAR (band.q, bands[i].q, 1e-5) << i;
    }
    for (int i = 5; i < 8; ++i)
        EXPECT_FALSE (s.eq.bands[i].on) << i;
    EXPECT_FALSE (s.unmeasured);
    EXPECT_TRUE (s.ignored.isEmpty());
}

TEST (StockReaper, ReaEqAsReapersScriptReportsIt)
{
    const auto result = reaper ("ReaEQ", {{"BANDTYPE0", "3"},
                                          {"BANDENABLED4", "1"},
                                          {"Freq-Low Shelf", "250 Hz"},
                                          {"Gain-2 High Pass", "+0.0 dB"},
                                          {"Freq-2 High Pass", "80 Hz"},
                                          {"BW-3 Band", "0.3"},
                                          {"Gain-3 Band", "+30 dB"},
                                          {"Freq-4 All Pass", "6000"},
                                          {"Type 5", "5"},
                                          {"Freq 6", "2.5 kHz"},
                                          {"Freq 12", "12000"},
                                          {"Global Gain", "-inf"},
                                          {"Mix", "50 %"},
                                          {"Bypass", "0"}});
    EXPECT_TRUE (result.unknown.isEmpty()) << result.unknown.joinIntoString (",");
    EXPECT_TRUE (result.unread.isEmpty()) << result.unread.joinIntoString (",");
    EXPECT_TRUE (result.unfollowed.contains ("Bypass"));
    const auto& s = result.standIn;
    const auto& b = s.eq.bands;

    EXPECT_EQ (b[0].type, 6) << "Type 1 = 3: Low Pass, a 12 dB high cut, over the name's Low Shelf";
    EXPECT_FLOAT_EQ (b[0].hz, 250.0f);
    EXPECT_EQ (b[1].type, 0) << "the name told High Pass";
    EXPECT_FLOAT_EQ (b[1].hz, 80.0f);
    EXPECT_NEAR (b[2].q, qFromOctaves (0.3), 1e-5);
    EXPECT_EQ (b[2].gain, 24.0f);
    EXPECT_FALSE (b[3].on) << "an all-pass plays as nothing";
    EXPECT_FALSE (b[4].on) << "BANDENABLED4 switched band 5 on, as an all-pass";
    EXPECT_TRUE (b[5].on);
    EXPECT_EQ (b[5].type, 3);
    EXPECT_FLOAT_EQ (b[5].hz, 2500.0f);
    EXPECT_NEAR (b[5].q, 2.0 / 3.0, 1e-5);
    EXPECT_FLOAT_EQ (s.eq.eqMix, 0.5f);
    EXPECT_TRUE (s.unmeasured) << "a sixth band was told";
    EXPECT_EQ (s.ignored, juce::StringArray ({"its all-pass bands", "its bands after the eighth", "its global gain"}));
}

TEST (StockReaper, ReaEqEdgeCases)
{
    // Band 5 on as an all-pass too: the note once.
    const auto twoAllPass = reaper ("ReaEQ", {{"Type 4", "5"}, {"Type 5", "5"}, {"On 5", "1"}}).standIn;
    EXPECT_EQ (twoAllPass.ignored, juce::StringArray ({"its all-pass bands"}));
    EXPECT_FALSE (twoAllPass.eq.bands[4].on);

    const auto shelf = reaper ("ReaEQ", {{"BW 1", "0.3"}}).standIn;
    EXPECT_NEAR (shelf.eq.bands[0].q, 1 / std::sqrt (1.64), 1e-6);

    EXPECT_TRUE (reaper ("ReaEQ", {{"Type 1", "1e300"}}).unread.contains ("Type 1"));
    const auto huge =
        runStep (tableRow ("ReaPlug", "ReaEQ"), {{"Type 1", 1e300}, {"Type 2", std::nan ("")}, {"Type 3", 10}});
    EXPECT_FALSE (huge.eq.bands[0].on) << "a type beyond the table is off";
    EXPECT_EQ (huge.eq.bands[1].type, 3) << "a type that is not a number keeps the default";
    EXPECT_TRUE (huge.eq.bands[1].on);
    EXPECT_EQ (huge.eq.bands[2].type, 16);
    EXPECT_TRUE (huge.ignored.contains ("its parallel band-pass, which plays as a band-pass in a row"));

    EXPECT_TRUE (reaper ("ReaEQ", {{"Gain 1", "0.0 dB"}, {"Mix", "100%"}}).standIn.unmeasured == false);
    EXPECT_TRUE (reaper ("ReaEQ", {{"Gain 1", "1.0 dB"}}).standIn.unmeasured);
}

TEST (StockReaper, ReaComp)
{
    const auto plain = reaper ("ReaComp", {{"Ratio", "4.0:1"}, {"Dry", "-inf"}, {"Knee", "24.0 dB"}});
    EXPECT_TRUE (plain.unread.isEmpty());
    auto c = plain.standIn.compressor;
    EXPECT_FLOAT_EQ (c.ratio, 4.0f);
    EXPECT_FLOAT_EQ (c.knee, 45.0f) << "beyond the page's range, not limited";
    EXPECT_EQ (compressorDryLevel (c), 0.0f);
    EXPECT_TRUE (plain.standIn.unmeasured) << "the knee left its default";

    auto atDefaults = reaper ("ReaComp", {{"Ratio", "4:1"}, {"Dry", "-inf"}}).standIn;
    EXPECT_FALSE (atDefaults.unmeasured);
    EXPECT_TRUE (atDefaults.compressor.model) << "RMS size 5 ms";
    EXPECT_FLOAT_EQ (compressorRmsWindow (atDefaults.compressor), 5.0f);
    EXPECT_TRUE (compressorLevelSmoothing (atDefaults.compressor));
    EXPECT_TRUE (compressorMovingRmsWindow (atDefaults.compressor));
    EXPECT_FLOAT_EQ (atDefaults.compressor.attack, 3.0f);
    EXPECT_FLOAT_EQ (atDefaults.compressor.release, 100.0f);

    EXPECT_FLOAT_EQ (reaper ("ReaComp", {{"Knee", "30"}}).standIn.compressor.knee, 45.0f);

    auto dry = reaper ("ReaComp", {{"Dry", "0.0 dB"}, {"Wet", "42"}}).standIn;
    EXPECT_TRUE (dry.unmeasured) << "a dry level is never measured";
    EXPECT_FLOAT_EQ (compressorDryLevel (dry.compressor), 0.42f) << "Wet showing a bare number is the Mix";
    EXPECT_FLOAT_EQ (dry.compressor.mix, 0.42f);

    const auto makeUp = reaper ("ReaComp", {{"Threshold", "-20 dB"},
                                            {"Ratio", "inf:1"},
                                            {"Auto Make Up Gain", "on"},
                                            {"RMS size", "0.0 ms"},
                                            {"Pre-comp", "5 ms"},
                                            {"Lowpass", "8000 Hz"},
                                            {"Auto Release", "1"},
                                            {"Wet", "-3 dB"}})
                            .standIn;
    EXPECT_NEAR (makeUp.compressor.makeup, -3.0 + 10.0, 1e-4) << "half the loss at 0 dBFS";
    EXPECT_FALSE (makeUp.compressor.model) << "RMS size 0 hears the peak";
    EXPECT_EQ (makeUp.ignored,
               juce::StringArray ({"its look-ahead (Pre-comp)", "the filters on what it listens to", "auto release"}));
    EXPECT_TRUE (reaper ("ReaComp", {{"RMS size", "250 ms"}})
                     .standIn.ignored.contains ("its RMS size past 100 ms, which plays as 100 ms"));
}

TEST (StockReaper, ReaCompReadsGermanNumbers)
{
    ProcessLocale locale;
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German locale";
    const auto s = reaper ("ReaComp", {{"Threshold", "-20,5 dB"}, {"Ratio", "2,5:1"}, {"Attack", "1,5 ms"}}).standIn;
    EXPECT_FLOAT_EQ (s.compressor.threshold, -20.5f);
    EXPECT_FLOAT_EQ (s.compressor.ratio, 2.5f);
    EXPECT_FLOAT_EQ (s.compressor.attack, 1.5f);
}

TEST (StockReaper, JsSaturation)
{
    const auto dry = reaper ("Saturation", {{"Amount (%)", "0.0"}, {"Mix", "50"}}).standIn;
    EXPECT_EQ (dry.saturator.mix, 0.0f) << "no amount plays dry";
    EXPECT_TRUE (dry.unmeasured) << "the mix left its default";
    EXPECT_FALSE (fresh ("Saturation").unmeasured);

    auto half = reaper ("JS: Saturation", {{"Amount (%)", "50 %"}, {"Mix", "80"}}).standIn;
    EXPECT_FLOAT_EQ (saturatorSineAmount (half.saturator), 0.5f);
    EXPECT_FLOAT_EQ (half.saturator.mix, 0.8f);
    EXPECT_EQ (half.saturator.drive, 0.0f);
    EXPECT_EQ (half.saturator.curve, 0);
    EXPECT_TRUE (half.unmeasured);
}

TEST (StockReaper, JsDeEsser)
{
    auto fresh5 = fresh ("De-esser");
    EXPECT_TRUE (fresh5.unmeasured) << "not measured";
    EXPECT_TRUE (deEsserJsModel (fresh5.deEsser));
    EXPECT_TRUE (deEsserHighPassDetection (fresh5.deEsser));
    EXPECT_TRUE (deEsserMonoDetection (fresh5.deEsser));
    EXPECT_FLOAT_EQ (fresh5.deEsser.hz, 4000.0f);
    EXPECT_FLOAT_EQ (fresh5.deEsser.threshold, -12.5f);
    EXPECT_FLOAT_EQ (deEsserRatioShare (fresh5.deEsser), 3.0f / 19.0f);
    EXPECT_FLOAT_EQ (deEsserAttackCoefficient (fresh5.deEsser), float (std::pow (10.0, -0.002)));
    EXPECT_FLOAT_EQ (deEsserReleaseCoefficient (fresh5.deEsser), float (std::pow (10.0, -3.11 - 1.8698 * 0.212)));

    auto told = reaper ("deesser", {{"Target Type", "Bandpass"},
                                          {"Processing", "stereo"},
                                          {"Frequency (Hz)", "6000"},
                                          {"Bandwidth (Oct)", "1.0"},
                                          {"Ratio", "20:1"},
                                          {"Time Constants", "A: 1 ms, R: 300 ms"},
                                          {"Gain (-inf/+24dB)", "-24.0"},
                                          {"Monitor", "on"},
                                          {"Mix", "50"}});
    EXPECT_TRUE (told.unread.isEmpty()) << told.unread.joinIntoString (",");
    auto& d = told.standIn.deEsser;
    EXPECT_FALSE (deEsserHighPassDetection (d));
    EXPECT_FALSE (deEsserMonoDetection (d));
    EXPECT_FLOAT_EQ (deEsserLowerEdge (d), 4500.0f);
    EXPECT_FLOAT_EQ (deEsserUpperEdge (d), 9000.0f);
    EXPECT_FLOAT_EQ (deEsserRatioShare (d), 1.0f);
    EXPECT_EQ (deEsserOutputGain (d), 0.0f);
    EXPECT_TRUE (d.listen);
    EXPECT_FLOAT_EQ (deEsserAttackCoefficient (d), float (std::pow (10.0, -0.8361291820429999)));
    EXPECT_EQ (told.standIn.ignored, juce::StringArray ({"its Wet setting"}));

    auto quiet = reaper ("De-esser", {{"Gain (-inf/+24dB)", "-23.99"}}).standIn.deEsser;
    EXPECT_NEAR (deEsserOutputGain (quiet), std::pow (10.0, -23.99 / 20.0), 1e-7);
    auto high = reaper ("De-esser", {{"Frequency (Hz)", "15000"}}).standIn.deEsser;
    EXPECT_FLOAT_EQ (deEsserUpperEdge (high), 20000.0f);
}

TEST (StockReaper, SharedHelpers)
{
    float share = -1, level = -1;
    setShareAndLevel (share, level, 1.0, 1.0, 100.0);
    EXPECT_FLOAT_EQ (share, 0.5f);
    EXPECT_FLOAT_EQ (level, 2.0f);
    setShareAndLevel (share, level, 1.0, 0.0, 0.0);
    EXPECT_EQ (share, 0.0f);
    EXPECT_FLOAT_EQ (level, 1.0f);
    setShareAndLevel (share, level, 100.0, 0.0, 100.0);
    EXPECT_FLOAT_EQ (level, 16.0f);
    setShareAndLevel (share, level, 0.0, 0.0, 100.0);
    EXPECT_EQ (share, 0.0f) << "nothing at all";
    EXPECT_EQ (level, 0.0f);

    EXPECT_EQ (jsGain (-120.0), 0.0);
    EXPECT_DOUBLE_EQ (jsGain (6.0), 2.0);
    EXPECT_DOUBLE_EQ (jsGain (60.0), 16.0);

    LiveDeviceStandIn s;
    const DawValueOf tempo4 = [] (const juce::String&) { return std::optional<double> (4.0); };
    EXPECT_EQ (projectTempoOr120 (s, tempo4), 120.0);
    EXPECT_EQ (s.ignored, juce::StringArray ({"the project's tempo (not saved yet: played at 120 BPM)"}));
    const DawValueOf tempo90 = [] (const juce::String&) { return std::optional<double> (90.0); };
    LiveDeviceStandIn t;
    EXPECT_EQ (projectTempoOr120 (t, tempo90), 90.0);
    EXPECT_TRUE (t.ignored.isEmpty());
    EXPECT_EQ (projectTempoOr120 (t, nothingTold), 120.0);

    EXPECT_EQ (limitReleaseFromText (" Infinite"), 5000.0);
    EXPECT_EQ (limitReleaseFromText ("250 ms"), 250.0);
    EXPECT_EQ (limitReleaseFromText ("1.2 s"), 1200.0);
    EXPECT_FALSE (limitReleaseFromText ("slow").has_value());
}

TEST (StockReaper, ReaGate)
{
    const auto result = reaper ("ReaGate", {{"Threshold", "-30.0 dB"}, {"Wet", "+0.0 dB"}, {"Dry", "-6.0 dB"},
                                            {"Hysteresis", "-6 dB"}, {"Invert Wet", "0"}});
    EXPECT_TRUE (result.unread.isEmpty() && result.unknown.isEmpty());
    const auto& s = result.standIn;
    EXPECT_NEAR (s.gate.threshold, -30.01, 1e-4);
    EXPECT_NEAR (s.gate.floor, 20 * std::log10 (std::pow (10.0, -0.3) / (1 + std::pow (10.0, -0.3))), 1e-4);
    EXPECT_NEAR (s.gate.floor, -9.5, 0.05);
    EXPECT_NEAR (s.utility.gain, 20 * std::log10 (1 + std::pow (10.0, -0.3)), 1e-4) << "open: Wet and Dry";
    EXPECT_EQ (s.gate.return_, 6.0f);
    EXPECT_EQ (s.gate.rmsShare, 1.0f) << "a peak detector";
    EXPECT_TRUE (s.unmeasured);
    EXPECT_EQ (s.parts, (std::vector<OwnEffectKind>{OwnEffectKind::gate, OwnEffectKind::utility}));

    const auto noDry = reaper ("ReaGate", {{"Threshold", "-inf"}}).standIn;
    EXPECT_EQ (noDry.gate.threshold, -200.0f);
    EXPECT_EQ (noDry.gate.floor, -200.0f) << "a Dry not told is no dry path";
    EXPECT_EQ (noDry.utility.gain, 0.0f);

    const auto notes = reaper ("ReaGate", {{"RMS size", "10 ms"}, {"Pre-open", "2 ms"}, {"Hipass", "100 Hz"},
                                           {"Noise level", "-60 dB"}, {"Mix", "50 %"}, {"Wet", "-inf"}})
                           .standIn;
    EXPECT_EQ (notes.gate.rmsTime, 10.0f);
    EXPECT_EQ (notes.gate.rmsShare, 0.0f);
    EXPECT_EQ (notes.utility.gain, -200.0f) << "nothing passes";
    EXPECT_EQ (notes.ignored.size(), 5);
    EXPECT_EQ (notes.ignored[0], "its RMS size (played as an RMS that long, unmeasured)");
    EXPECT_EQ (notes.ignored[4], "its Wet setting");
}

TEST (StockReaper, ReaLimit)
{
    const auto s = reaper ("ReaLimit", {{"Threshold", "-6.0 dB"}, {"Ceiling", "-1.0 dB"}, {"Release", "inf"}}).standIn;
    EXPECT_FLOAT_EQ (s.limiter.ceiling, -1.0f);
    EXPECT_FLOAT_EQ (s.limiter.gain, 5.0f);
    EXPECT_FLOAT_EQ (s.limiter.releaseRate, 5000.0f);
    EXPECT_TRUE (s.limiter.logRelease);
    EXPECT_FLOAT_EQ (s.limiter.peakWindow, 5.0f);
    EXPECT_FLOAT_EQ (s.limiter.release, 30.0f);
    EXPECT_FLOAT_EQ (fresh ("ReaLimit").limiter.releaseRate, 15.0f);
    EXPECT_EQ (reaper ("ReaLimit", {{"Mix", "50%"}}).standIn.ignored, juce::StringArray ({"its Wet setting"}));
}

TEST (StockReaper, JsDelays)
{
    const auto plain = reaper ("JS: Delay", {{"Delay (ms)", "250.0"}, {"Feedback (dB)", "-6.0"}, {"Output Wet (dB)", "0"},
                                             {"Output Dry (dB)", "0"}, {"Mix", "100"}})
                           .standIn;
    EXPECT_FLOAT_EQ (plain.delay.left, 250.0f);
    EXPECT_FLOAT_EQ (plain.delay.right, 250.0f);
    EXPECT_FLOAT_EQ (plain.delay.feedback, 0.5f);
    EXPECT_FLOAT_EQ (plain.delay.mix, 0.5f) << "wet and dry at unity";
    EXPECT_FLOAT_EQ (plain.delay.outputLevel, 2.0f);
    EXPECT_EQ (plain.delay.delayMode, 0);

    const auto start = fresh ("delay/delay");
    EXPECT_FLOAT_EQ (start.delay.left, 300.0f);
    EXPECT_NEAR (start.delay.feedback, std::pow (2.0, -5.0 / 6.0), 1e-6);
    EXPECT_TRUE (start.unmeasured);

    const auto tone = reaper ("JS: Delay w/Tone Control", {{"Output Mix", "0.25"}, {"Bass Gain (dB)", "3"}}).standIn;
    EXPECT_FLOAT_EQ (tone.delay.mix, 0.25f);
    EXPECT_FLOAT_EQ (tone.delay.outputLevel, 1.0f);
    EXPECT_NEAR (tone.delay.feedback, std::pow (2.0, -4.0 / 6.0), 1e-6);
    EXPECT_EQ (tone.ignored, juce::StringArray ({"its tone controls"}));
    EXPECT_FLOAT_EQ (reaper ("JS: Delay", {{"Feedback (dB)", "+12"}}).standIn.delay.feedback, 0.99f);
}

// REAPER's stock JS effects reach the table only as its project names them: by their paths.
TEST (StockReaper, StockJsEffectsInAProjectFindTheirRows)
{
    const struct
    {
        const char* path; // as REAPER saves it
        const char* row;  // the row's first name
    } cases[] = {
        {"Distortion/saturation", "Saturation"},
        {"Dynamics/deesser", "De-esser"},
        {"delay/delay", "JS: Delay"},
        {"delay/delay_tone", "JS: Delay w/Tone Control"},
        {"delay/delay_pong", "JS: Delay w/Tempo Ping-Pong"},
        {"guitar/chorus", "JS: Chorus"},
        {"guitar/flanger", "JS: Flanger"},
        {"Guitar/Phaser", "JS: 4-Tap Phaser"},
        {"guitar/tremolo", "JS: Tremolo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const std::string text = std::string ("<REAPER_PROJECT 0.1 \"7.0\" 1\n  <TRACK {1}\n    NAME \"Vox\"\n"
                                              "    <FXCHAIN\n    <JS ") +
                                 c.path + " \"\"\n    >\n    >\n  >\n>\n";
        const auto read = ReaperProjectReader::read (text.data(), text.size(), {ReadOptions::listTracks});
        ASSERT_TRUE (read.ok) << read.error;
        ASSERT_EQ (read.project.tracks.size(), 1u);
        ASSERT_EQ (read.project.tracks[0].devices.size(), 1u);
        const auto& device = read.project.tracks[0].devices[0];
        const auto* row = findDawDeviceMapping (device.kindTag, device.name);
        ASSERT_NE (row, nullptr) << device.name;
        EXPECT_EQ (row->names[0], c.row);
    }
}

TEST (StockReaper, ReaVerbateAndReaDelay)
{
    auto verb = fresh ("ReaVerbate");
    EXPECT_NEAR (verb.reverb.decay, -0.082 / std::log10 (0.549), 1e-5);
    EXPECT_NEAR (verb.reverb.decay, 0.315, 0.001);
    EXPECT_FLOAT_EQ (verb.reverb.room, -0.25f);
    EXPECT_NEAR (verb.reverb.damping, 3162.3, 0.1);
    EXPECT_FLOAT_EQ (verb.reverb.predelay, 0);
    EXPECT_FLOAT_EQ (verb.reverb.lowcut, 20);
    EXPECT_FLOAT_EQ (reverbSecondTail (verb.reverb), 0);
    EXPECT_NEAR (verb.reverb.mix, 0.334, 0.001);
    EXPECT_NEAR (reverbOverallLevel (verb.reverb), 1.501, 0.001);
    EXPECT_TRUE (verb.ignored.isEmpty());
    EXPECT_TRUE (verb.unmeasured);

    EXPECT_NEAR (reaper ("ReaVerbate", {{"Room size", "100"}}).standIn.reverb.decay, 18.8, 0.05);
    const auto high = reaper ("ReaVerbate", {{"Hipass", "5000 Hz"}, {"Width", "0.50"}}).standIn;
    EXPECT_FLOAT_EQ (high.reverb.lowcut, 2000);
    EXPECT_EQ (high.ignored, juce::StringArray ({"its width", "its high-pass above 2 kHz (played at 2 kHz)"}));

    const auto delay = fresh ("ReaDelay");
    EXPECT_FLOAT_EQ (delay.delay.left, 500);
    EXPECT_FLOAT_EQ (delay.delay.right, 500);
    EXPECT_FLOAT_EQ (delay.delay.feedback, 0);
    EXPECT_NEAR (delay.delay.mix, 0.334, 0.001);
    EXPECT_EQ (delay.ignored, juce::StringArray ("the project's tempo (not saved yet: played at 120 BPM)"));
    ASSERT_EQ (delay.dawValues.size(), 2u);
    EXPECT_EQ (delay.dawValues[0].dawText, "1/4");
    EXPECT_EQ (delay.dawValues[1].id, "right");

    const auto timed = reaper ("ReaDelay", {{"1: Length (musical)", "0.00"}, {"1: Length (time)", "250.0"}}).standIn;
    EXPECT_FLOAT_EQ (timed.delay.left, 250);
    EXPECT_TRUE (timed.dawValues.empty());
    EXPECT_TRUE (timed.ignored.isEmpty());
    auto off = reaper ("ReaDelay", {{"1: Enabled", "off"}}, 100.0).standIn;
    EXPECT_FLOAT_EQ (off.delay.mix, 0);
    EXPECT_FLOAT_EQ (delayOverallLevel (off.delay), 1);
    EXPECT_FLOAT_EQ (off.delay.left, 600) << "2 eighths at the followed 100 BPM";
    EXPECT_EQ (reaper ("ReaDelay", {{"1: Feedback", "-6.0 dB"}, {"1: Pan", "0.5"}}).standIn.ignored.size(), 2);
}

TEST (StockReaper, JsPingPongChorusFlangerPhaser)
{
    auto pong = fresh ("JS: Delay w/Tempo Ping-Pong");
    EXPECT_FLOAT_EQ (pong.delay.left, 500);
    EXPECT_FALSE (pong.delay.pingpong);
    ASSERT_FALSE (pong.dawValues.empty());
    EXPECT_EQ (pong.dawValues[0].dawText, "1/4");
    EXPECT_TRUE (pong.ignored.contains ("the project's tempo (not saved yet: played at 120 BPM)"));
    auto wide = reaper ("JS: Delay w/Tempo Ping-Pong", {{"Ping-Pong Width (%)", "50"}}).standIn;
    EXPECT_TRUE (wide.delay.pingpong);
    EXPECT_TRUE (wide.ignored.contains ("its ping-pong width"));
    EXPECT_FALSE (reaper ("JS: Delay w/Tempo Ping-Pong", {{"Ping-Pong Width (%)", "100"}})
                      .standIn.ignored.contains ("its ping-pong width"));
    // Half the wet without ping-pong: the same level as the full wet with it, at half the gain.
    auto full = reaper ("JS: Delay w/Tempo Ping-Pong", {{"Ping-Pong Width (%)", "100"}, {"Mix", "100"}}).standIn;
    EXPECT_GT (full.delay.mix, pong.delay.mix);
    EXPECT_EQ (findDawDeviceMapping ("ReaPlug", reaperJsPingPongPath),
               findDawDeviceMapping ("ReaPlug", "JS: Delay w/Tempo Ping-Pong"));

    auto chorus = fresh ("JS: Chorus");
    EXPECT_FLOAT_EQ (modulationBaseDelay (chorus.modulation), 10.5f);
    EXPECT_FLOAT_EQ (chorus.modulation.rate, 0.5f);
    EXPECT_FLOAT_EQ (modulationWetLevel (chorus.modulation), 0.5f);
    EXPECT_FLOAT_EQ (modulationDryLevel (chorus.modulation), 0.5f);
    EXPECT_FLOAT_EQ (chorus.modulation.mix, 1);
    EXPECT_EQ (modulationEngine (chorus.modulation), 4);
    EXPECT_TRUE (chorus.ignored.isEmpty());
    auto longChorus = reaper ("JS: Chorus", {{"Chorus Length (ms)", "100"}, {"Pitch Fudge Factor", "1"}}).standIn;
    EXPECT_FLOAT_EQ (modulationBaseDelay (longChorus.modulation), 50);
    EXPECT_EQ (longChorus.ignored,
               juce::StringArray ("a sweep over 50 ms (Chorus Length x Pitch Fudge Factor; played at 50 ms)"));

    for (const char* db : {"0", "-0.05"})
    {
        SCOPED_TRACE (db);
        const auto flanger = reaper ("JS: Flanger", {{"Feedback (dB)", db}}).standIn;
        EXPECT_FLOAT_EQ (flanger.modulation.feedback, 0.99f);
        EXPECT_EQ (flanger.ignored, juce::StringArray ("feedback at or over 0 dB (played at 99 %)"));
    }
    EXPECT_FLOAT_EQ (fresh ("JS: Flanger").modulation.feedback, 0);

    auto phaser = fresh ("JS: 4-Tap Phaser");
    EXPECT_FLOAT_EQ (modulationSweepLow (phaser.modulation), 440);
    EXPECT_FLOAT_EQ (modulationSweepHigh (phaser.modulation), 1600);
    EXPECT_NEAR (modulationSweepCentre (phaser.modulation), 839.05, 0.01);
    EXPECT_NEAR (phaser.modulation.feedback, 0.7071, 1e-4);
    EXPECT_FLOAT_EQ (modulationWetLevel (phaser.modulation), 1);
    EXPECT_FLOAT_EQ (modulationDryLevel (phaser.modulation), 1);
    EXPECT_FLOAT_EQ (phaser.modulation.mix, 1);
    auto swapped = reaper ("JS: 4-Tap Phaser", {{"Range Min (Hz)", "5000"}, {"Range Max (Hz)", "10"}}).standIn;
    EXPECT_FLOAT_EQ (modulationSweepLow (swapped.modulation), 20);
    EXPECT_FLOAT_EQ (modulationSweepHigh (swapped.modulation), 5000);
    EXPECT_EQ (reaper ("JS: 4-Tap Phaser", {{"Rate (Hz)", "0"}}).standIn.ignored,
               juce::StringArray ("a rate of 0 Hz (played at 0.01 Hz)"));
}

TEST (StockReaper, ReaXcomp)
{
    const auto fresh4 = fresh ("ReaXcomp");
    const auto& m = fresh4.multiband;
    EXPECT_TRUE (fresh4.unmeasured);
    EXPECT_TRUE (m.fourBands);
    EXPECT_FLOAT_EQ (m.lowfreq, 200.0f);
    EXPECT_FLOAT_EQ (m.highfreq, 1000.0f);
    EXPECT_FLOAT_EQ (m.highfreq2, 5000.0f);
    for (const auto* band : {&m.low, &m.mid, &m.high})
    {
        EXPECT_EQ (band->threshold, 0.0f);
        EXPECT_EQ (band->ratio, 2.0f);
        EXPECT_EQ (band->gain, 0.0f);
    }
    EXPECT_EQ (m.fourthThreshold, 0.0f);
    EXPECT_EQ (m.fourthRatio, 2.0f);
    EXPECT_FLOAT_EQ (m.attack, 15.0f);
    EXPECT_FLOAT_EQ (m.release, 150.0f);
    EXPECT_TRUE (fresh4.ignored.isEmpty());

    const auto splits = reaper ("ReaXcomp", {{"1-Band top frequency", "600 Hz"}, {"2-Band top frequency", "900 Hz"}});
    EXPECT_FLOAT_EQ (splits.standIn.multiband.lowfreq, 600.0f);
    EXPECT_FLOAT_EQ (splits.standIn.multiband.highfreq, 1200.0f) << "twice the first split";
    EXPECT_FLOAT_EQ (splits.standIn.multiband.highfreq2, 5000.0f);

    const auto off = reaper ("ReaXcomp", {{"3-Active", "off"}, {"3-Threshold", "-30 dB"}}).standIn;
    EXPECT_EQ (off.multiband.high.threshold, 0.0f);
    EXPECT_EQ (off.multiband.high.ratio, 1.0f);
    EXPECT_TRUE (off.ignored.isEmpty()) << "no make-up note from a band that is off";

    const auto makeUp = reaper ("ReaXcomp", {{"1-Threshold", "-20.0 dB"}}).standIn;
    EXPECT_EQ (makeUp.multiband.low.threshold, -20.0f);
    EXPECT_EQ (makeUp.ignored, juce::StringArray ({"its automatic make-up gain"}));

    const auto times = reaper ("ReaXcomp", {{"1-Attack", "15 ms"}, {"2-Attack", "15 ms"}, {"3-Attack", "15 ms"},
                                            {"4-Attack", "50 ms"}, {"2-Release", "150 ms"}, {"1-Release", "150 ms"},
                                            {"3-Release", "150 ms"}, {"4-Release", "150 ms"}})
                           .standIn;
    EXPECT_FLOAT_EQ (times.multiband.attack, 15.0f);
    EXPECT_EQ (times.ignored, juce::StringArray ({"its bands' own attack and release (band 2's for all)"}));
    EXPECT_EQ (reaper ("ReaXcomp", {{"2-Attack", "15 ms"}}).standIn.ignored,
               juce::StringArray ({"its bands' own attack and release (band 2's for all)"}))
        << "the bands not told count as 0";

    const auto inf = reaper ("ReaXcomp", {{"2-Ratio", "inf:1"}, {"1-Ratio", "0.5:1"}, {"4-Knee", "3"},
                                          {"Mix", "50 %"}, {"Bypass", "0"}});
    EXPECT_TRUE (inf.unread.isEmpty() && inf.unknown.isEmpty());
    EXPECT_EQ (inf.standIn.multiband.mid.ratio, 30.0f);
    EXPECT_EQ (inf.standIn.multiband.low.ratio, 1.0f);
    EXPECT_EQ (inf.standIn.ignored, juce::StringArray ({"ratios under 1:1 (played at 1:1)", "its knees",
                                                        "its Wet setting"}));
    EXPECT_EQ (tableRow ("ReaPlug", "ReaXcomp").params.size(), 49u);
}

TEST (StockReaper, JsTremolo)
{
    const auto fresh1 = fresh ("JS: Tremolo");
    EXPECT_TRUE (fresh1.unmeasured);
    EXPECT_FLOAT_EQ (fresh1.tremolo.rate, 4.0f);
    EXPECT_FLOAT_EQ (fresh1.tremolo.depth, 0.5f);
    EXPECT_EQ (fresh1.tremolo.phase, 0.0f);
    EXPECT_EQ (fresh1.tremolo.mode, 0);
    EXPECT_TRUE (fresh1.ignored.isEmpty());

    EXPECT_FLOAT_EQ (reaper ("guitar/tremolo", {{"Amount (dB)", "-12.0 dB"}}).standIn.tremolo.depth, 0.25f);
    EXPECT_FLOAT_EQ (reaper ("JS: Tremolo", {{"Amount (dB)", "3"}}).standIn.tremolo.depth, 1.0f);
    EXPECT_EQ (reaper ("JS: Tremolo", {{"Amount (dB)", "-inf"}}).standIn.tremolo.depth, 0.0f);
    const auto wide = reaper ("JS: Tremolo", {{"Stereo Seperation", "1.0"}, {"Mix", "50"}}).standIn;
    EXPECT_FLOAT_EQ (wide.tremolo.phase, 180.0f);
    EXPECT_EQ (wide.tremolo.mode, 0) << "still a tremolo";
    EXPECT_EQ (wide.ignored, juce::StringArray ({"its Wet setting"}));
}

namespace
{
struct ReaperSoundCase
{
    const char* row;
    ToldRows told;
    Told change;
    double probeHz, probeDb;
};

const ReaperSoundCase reaperSoundCases[] = {
    {"ReaEQ", {{"Gain-2 Band", "+4.0 dB"}}, {"Gain-2 Band", "-8.0 dB"}, 300, -20},
    {"ReaComp", {{"Threshold", "-30.0 dB"}, {"Ratio", "4.0:1"}, {"Dry", "-inf"}}, {"Threshold", "-10.0 dB"}, 1000, -6},
    {"Saturation", {{"Amount (%)", "20.0"}, {"Mix", "100"}}, {"Amount (%)", "90.0"}, 1000, -3},
    {"De-esser", {{"Threshold (dB)", "0.0"}, {"Frequency (Hz)", "6000"}}, {"Threshold (dB)", "-60.0"}, 7000, -6},
    {"ReaGate", {{"Threshold", "-60 dB"}}, {"Threshold", "-10 dB"}, 1000, -30},
    {"ReaLimit", {{"Ceiling", "-1.0 dB"}}, {"Ceiling", "-12.0 dB"}, 1000, -3},
    {"JS: Delay", {{"Delay (ms)", "250"}}, {"Delay (ms)", "400"}, 1000, -20},
    {"JS: Delay w/Tone Control", {{"Length (ms)", "120"}}, {"Length (ms)", "330"}, 1000, -20},
    {"ReaVerbate", {{"Wet", "-20.0 dB"}}, {"Wet", "0.0 dB"}, 1000, -20},
    {"ReaDelay", {{"1: Length (musical)", "0.00"}, {"1: Length (time)", "250.0"}}, {"1: Length (time)", "400.0"},
     1000, -20},
    {"JS: Delay w/Tempo Ping-Pong", {{"Delay (ms) (0=tempo sync)", "250"}}, {"Delay (ms) (0=tempo sync)", "400"}, 1000,
     -20},
    {"JS: Chorus", {{"Wet Mix (dB)", "-24"}}, {"Wet Mix (dB)", "0"}, 1000, -20},
    {"JS: Flanger", {{"Wet Mix (dB)", "-24"}}, {"Wet Mix (dB)", "0"}, 1000, -20},
    {"JS: 4-Tap Phaser", {{"Wet Mix (dB)", "-24"}}, {"Wet Mix (dB)", "0"}, 1000, -20},
    {"ReaXcomp", {{"2-Threshold", "-40 dB"}, {"2-Ratio", "8:1"}}, {"2-Threshold", "-6 dB"}, 1500, -6},
    {"JS: Tremolo", {{"Frequency (Hz)", "4.0"}, {"Amount (dB)", "-6"}}, {"Amount (dB)", "-1"}, 1000, -20},
};

juce::AudioBuffer<float> sine (double hz, double levelDb)
{
    juce::AudioBuffer<float> buffer (2, int (soundCheckRate));
    const double amplitude = std::pow (10.0, levelDb / 20.0);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, float (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / soundCheckRate)));
    return buffer;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double most = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            most = std::max (most, double (std::abs (a.getSample (c, i) - b.getSample (c, i))));
    return most;
}
} // namespace

TEST (StockSound, Reaper)
{
    int played = 0;
    for (const auto& c : reaperSoundCases)
    {
        SCOPED_TRACE (c.row);
        const auto before = reaper (c.row, c.told);
        const auto after = reaper (c.row, withText (c.told, c.change));
        EXPECT_TRUE (before.unread.isEmpty() && before.unknown.isEmpty());
        EXPECT_TRUE (after.followed.contains (c.change.name)) << "the changed setting is one the row follows";

        const auto input = sine (c.probeHz, c.probeDb);
        EXPECT_GT (largestDifference (playStandIn (before.standIn, input), playStandIn (after.standIn, input)),
                   0.01 * std::pow (10.0, c.probeDb / 20.0))
            << "the change is clearly audible";

        for (const auto* standIn : {&before.standIn, &after.standIn})
        {
            expectSoundAgreesWithGraphs (*standIn, c.probeHz, c.probeDb);
            if (effectiveKind (*standIn) == OwnEffectKind::delay)
            {
                const auto response = impulseResponse (*standIn, int (soundCheckRate));
                const double echo = expectedFirstEchoMs (*standIn);
                ASSERT_GT (echo, 0.0);
                EXPECT_NEAR (loudestLateSampleMs (response, 0.5), echo, 1000.0 / soundCheckRate + 1e-9);
            }
        }
        ++played;
    }

    // The saturation at no amount passes its input.
    const auto input = sine (1000, -3);
    const auto dry = reaper ("Saturation", {{"Amount (%)", "0"}, {"Mix", "100"}}).standIn;
    EXPECT_LT (largestDifference (playStandIn (dry, input), input), 1e-6);

    int inTable = 0;
    for (const auto& row : dawDeviceMappings())
        inTable += row.daw == "REAPER" ? 1 : 0;
    EXPECT_EQ (played, inTable) << "every REAPER row is played";
}

TEST (StockSound, ReaperJsTremoloSwingsAtItsRate)
{
    const auto s = reaper ("JS: Tremolo", {{"Frequency (Hz)", "5.0"}, {"Amount (dB)", "0"}}).standIn;
    const auto levels = windowLevelsDb (s, 1000, 4, 3.0);
    // The level's lowest points, one a cycle, 200 ms apart.
    std::vector<double> lows;
    for (size_t i = 1; i + 1 < levels.size(); ++i)
        if (levels[i] < levels[i - 1] && levels[i] <= levels[i + 1] && levels[i] < -30)
            lows.push_back (double (i) * 4.0);
    ASSERT_GE (lows.size(), 4u);
    const double period = (lows.back() - lows.front()) / double (lows.size() - 1);
    EXPECT_NEAR (period, 200.0, 200.0 * 0.02);
}
