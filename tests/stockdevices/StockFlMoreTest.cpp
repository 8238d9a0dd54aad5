#include "effects/OwnHiddenSettings.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/internal/RowLogic.h"
#include "stockdevices/rows/FlHelpers.h"
#include "tests/stockdevices/ScriptRowKit.h"
#include "tests/stockdevices/ScriptSoundKit.h"
#include "tests/support/ProcessLocale.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
NativeParamResult fl (const char* device, const ToldRows& rows)
{
    return toldRows ("FlEffect", device, rows);
}

// With nothing told, the values come from the mapping itself, which is how the tests pin a
// device's starting state.
LiveDeviceStandIn fresh (const char* device)
{
    return standInFromMapping (tableRow ("FlEffect", device));
}

// The order is part of the check: entry i must be the first name of the row i places after Fruity
// Reeverb 2. The uneven capitals matter too, since these are compared exactly, while the lookup by
// name ignores case.
const char* const moreRows[] = {"Fruity Reeverb 2",     "Fruity delay 2",         "Fruity Delay 3",
                                "Fruity parametric EQ", "Fruity 7 Band EQ",       "Fruity Chorus",
                                "Fruity Flanger",       "Fruity Phaser",          "Fruity Blood Overdrive",
                                "Fruity Fast Dist",     "Fruity soft clipper",    "Fruity Free Filter",
                                "Fruity Balance",       "Fruity Stereo Enhancer", "LuxeVerb",
                                "Vintage Chorus",       "Vintage Phaser",         "Fruity PanOMatic"};

struct ReaderCase
{
    const char* text;
    // Empty means the reader must refuse the text; a reader that returned 0 instead would fail.
    std::optional<double> value;
};

// A mismatch in whether a value was read leaves this function at once, because ASSERT returns from
// it. The remaining cases of that reader are then skipped, but the caller goes on to the next
// reader.
void expectReads (std::optional<double> (*reader) (const juce::String&), std::initializer_list<ReaderCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The cases hold raw UTF-8 bytes, the infinity sign among them, so the encoding is named
        // here; a plain char pointer would be taken as ASCII by juce::String.
        const auto read = reader (juce::CharPointer_UTF8 (c.text));
        ASSERT_EQ (read.has_value(), c.value.has_value());
        if (read)
        {
            EXPECT_DOUBLE_EQ (*read, *c.value);
        }
    }
}

void expectAllReaders()
{
    // Minus infinity has several spellings and they share one finite value, -1000. A unit after
    // the number is passed over, but text before it makes the reader refuse, as does a run of
    // forty digits.
    expectReads (stockrows::flNumberFromText, {{"-inf dB", -1000.0},
                                               {"- oo", -1000.0},
                                               {"\xe2\x88\x9e", -1000.0},
                                               {"12.5 %", 12.5},
                                               {"%", std::nullopt},
                                               {"abc", std::nullopt},
                                               {"x 2.5", std::nullopt},
                                               {"1234567890123456789012345678901234567890", std::nullopt}});
    // The side word supplies the sign and the percentage is divided by 100, so "25% left" is
    // -0.25. A missing side is refused, and so is a minus sign beside a side, which would state
    // the direction twice.
    expectReads (flPanFromText, {{"Centered", 0.0},
                                 {"25% left", -0.25},
                                 {"25% right", 0.25},
                                 {"25%", std::nullopt},
                                 {"-25% left", std::nullopt}});
    expectReads (flSeparationFromText, {{"Original", 0.0}, {"100% separated", 1.0}, {"100% merged", -1.0}});
    // Both the unit and the side are required: "4 left" has no ms and is refused.
    expectReads (flOffsetFromText, {{"10 ms right", 10.0}, {"4 ms left", -4.0}, {"4 left", std::nullopt}});
    // Steps stand before the colon and a fraction of a step after it: in "4:24" the 24 adds half a
    // step, giving 4.5. Both parts must be whole numbers that fit, so an empty or trailing-letter
    // second part and a twenty-digit first part are refused.
    expectReads (flStepsFromText, {{"4:24", 4.5},
                                   {"4:", std::nullopt},
                                   {"4:2x", std::nullopt},
                                   {"4", std::nullopt},
                                   {"99999999999999999999:0", std::nullopt}});
    // The value is the count of bars, so an empty text is a valid zero and not a failure, while a
    // digit is refused.
    expectReads (flBarsFromText, {{"|||", 3.0}, {"", 0.0}, {"3", std::nullopt}});
    expectReads (flDbFromText, {{"-6.0 dB", -6.0}, {"-inf dB", -1000.0}, {"-6.0", std::nullopt}});
    expectReads (flSlashWetFromText, {{"50 dry / 30 wet", 30.0}, {"30 wet", std::nullopt}});
    expectReads (flWetFromText, {{"40% wet", 40.0}, {"40%", std::nullopt}});
    // hzOr returns a reader that remembers its fallback: "Off" yields the 20000 passed in, and a
    // kHz text is scaled to Hz.
    EXPECT_EQ (stockrows::fl::hzOr (20000.0) ("Off"), 20000.0);
    EXPECT_EQ (stockrows::fl::hzOr (20000.0) ("1.2 kHz"), 1200.0);
}
} // namespace

TEST (StockFl, TextReaders)
{
    expectAllReaders();
}

TEST (StockFl, TextReadersUnderAGermanLocale)
{
    // German uses a comma as its decimal mark, so number parsing that follows the C locale would
    // stop at the point and read "12.5 %" as 12. The same cases must give the same values here.
    ProcessLocale locale;
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German locale";
    expectAllReaders();
}

TEST (StockFl, TheSecondBuilderAppendsItsEighteenRowsInOrder)
{
    const auto& table = dawDeviceMappings();
    const auto* first = findDawDeviceMapping ("FlEffect", "Fruity Reeverb 2");
    ASSERT_NE (first, nullptr);
    // The lookup hands back a pointer into the table itself, so subtracting the table's start
    // gives the row's index.
    const auto start = size_t (first - table.data());
    // Must hold before the loop and the checks after it, which index up to start + 17.
    ASSERT_GE (table.size(), start + 18);
    for (size_t i = 0; i < 18; ++i)
    {
        const auto& row = table[start + i];
        SCOPED_TRACE (moreRows[i]);
        EXPECT_EQ (row.names[0], moreRows[i]);
        EXPECT_EQ (row.daw, "FL Studio");
        EXPECT_EQ (row.kind, "FlEffect");
        EXPECT_FALSE (row.fitted);
        EXPECT_TRUE (row.derive != nullptr);
        EXPECT_TRUE (row.note.startsWith ("checked: FL Studio 2026's own rows"));
    }
    // A row answers to further names than its first, here "equalizer" for EQ, and in any case.
    // Comparing addresses shows that the very same row is found.
    EXPECT_EQ (findDawDeviceMapping ("FlEffect", "fruity 7 BAND equalizer"), &table[start + 4]);
    EXPECT_TRUE (table[start + 4].note.contains ("; its frequencies from its window, its band types from FL's "
                                                 "manual); inferred:"));
    EXPECT_TRUE (table[start + 17].note.contains ("fl-batch5/"));
    EXPECT_EQ (table[start + 17].rowKind(), OwnEffectKind::tremolo);
    EXPECT_EQ (table[start + 7].word, "Phaser");

    // Without Fruity Parametric EQ 2 in the table the older EQs still stand, their copy empty.
    std::vector<DawDeviceMapping> alone;
    // Index 3 below is Fruity parametric EQ, in the order moreRows gives.
    addFlMore (alone);
    ASSERT_EQ (alone.size(), 18u);
    auto s = standInFromMapping (alone[3]);
    // The Q depends on the band's type, so the type is set by hand to 3, a bell. Its Q then comes
    // out as 0.632, the value a bell has at 27 %. The number lookup answers for the main level
    // alone, and 60 is off its neutral 50, hence the single note.
    s.eq.bands[2].type = 3;
    alone[3].apply (s, [] (const juce::String&) { return juce::String(); },
                    [] (const juce::String& name) -> std::optional<double>
                    { return name == "Main level" ? std::optional<double> (60.0) : std::nullopt; });
    EXPECT_NEAR (s.eq.bands[2].q, 0.632, 1e-6);
    EXPECT_EQ (s.ignored, juce::StringArray ("its main level"));
}


TEST (StockFl, ReverbsAndDelays)
{
    auto reeverb = fresh ("Fruity Reeverb 2");
    EXPECT_FLOAT_EQ (reeverb.reverb.decay, 1.875f);
    EXPECT_FLOAT_EQ (reeverb.reverb.room, -0.25f);
    EXPECT_FLOAT_EQ (reeverb.reverb.damping, 4000);
    EXPECT_FLOAT_EQ (reeverb.reverb.predelay, 0);
    EXPECT_FLOAT_EQ (reeverb.reverb.lowcut, 75);
    EXPECT_TRUE (reeverb.ignored.isEmpty());
    EXPECT_TRUE (reeverb.unmeasured);
    // The low cut is limited to 2000 Hz and the limiting is told in a note; "Off" further down
    // becomes 20 Hz without needing one.
    const auto lowCut = fl ("Fruity Reeverb 2", {{"Low cut", "3000 Hz"}}).standIn;
    EXPECT_FLOAT_EQ (lowCut.reverb.lowcut, 2000);
    EXPECT_EQ (lowCut.ignored, juce::StringArray ("its low cut above 2 kHz (played at 2 kHz)"));
    EXPECT_FLOAT_EQ (fl ("Fruity Reeverb 2", {{"Low cut", "Off"}}).standIn.reverb.lowcut, 20);

    // At 120 BPM a beat lasts 500 ms and four steps make a beat, so 4:00 is 500 ms. Telling the
    // tempo also removes the note that the fresh device carries below.
    const auto delay = fl ("Fruity delay 2", {{"Time", "4:00"}, {"Project Tempo", "120"}}).standIn;
    EXPECT_FLOAT_EQ (delay.delay.left, 500);
    EXPECT_FLOAT_EQ (delay.delay.right, 500);
    EXPECT_TRUE (delay.ignored.isEmpty());
    // The offset is added to the right side alone: 500 + 10 = 510 ms. The one value that keeps
    // FL's own wording is the left time.
    const auto offset =
        fl ("Fruity delay 2", {{"Time", "4:00"}, {"Time stereo offset", "10 ms right"}, {"Project Tempo", "120"}})
            .standIn;
    EXPECT_FLOAT_EQ (offset.delay.right, 510);
    ASSERT_EQ (offset.dawValues.size(), 1u);
    EXPECT_EQ (offset.dawValues[0].id, "left");
    EXPECT_EQ (offset.dawValues[0].dawText, "4:00");
    EXPECT_EQ (fresh ("Fruity delay 2").ignored,
               juce::StringArray ("the project's tempo (not saved yet: played at 120 BPM)"));

    // Band pass becomes a pair of cuts an octave either side of the cutoff: 1000 / 2 = 500 and
    // 1000 * 2 = 2000. A cutoff of 20000 Hz gives a high cut of 0, not 20000.
    const auto band = fl ("Fruity Delay 3", {{"Filter mode", "BP"}, {"Feedback cutoff", "1000 Hz"}}).standIn;
    EXPECT_FLOAT_EQ (band.delay.lowcut, 500);
    EXPECT_FLOAT_EQ (band.delay.highcut, 2000);
    EXPECT_FLOAT_EQ (fl ("Fruity Delay 3", {{"Feedback cutoff", "20000 Hz"}}).standIn.delay.highcut, 0);
    auto off = fl ("Fruity Delay 3", {{"Delay type", "Off"}}).standIn;
    // Off silences the wet side only. The overall level of 2 still matters, because the dry signal
    // is that level times (1 - mix), as the steady level test further down computes it.
    EXPECT_FLOAT_EQ (delayLeftWetGain (off.delay), 0);
    EXPECT_FLOAT_EQ (delayOverallLevel (off.delay), 2);
    auto fresh3 = fresh ("Fruity Delay 3");
    EXPECT_NEAR (fresh3.delay.feedbackQ, 0.954, 1e-6);
    EXPECT_EQ (delayLineModel (fresh3.delay), 3);

    auto luxe = fresh ("LuxeVerb");
    // StringArray compares in order, so the notes must also come in this sequence.
    EXPECT_EQ (luxe.ignored,
               juce::StringArray ({"its feedback loop", "its stereo width", "its pitched echoes", "its modulation"}));
    EXPECT_FLOAT_EQ (luxe.reverb.damping, 20000);
    EXPECT_FLOAT_EQ (reverbSecondTail (luxe.reverb), 15000);
    EXPECT_FLOAT_EQ (fl ("LuxeVerb", {{"Toggle reverb", "Off"}}).standIn.reverb.mix, 0);
}

TEST (StockFl, OlderEqsAndFreeFilter)
{
    const auto eq = fresh ("Fruity parametric EQ");
    EXPECT_NEAR (eq.eq.bands[0].q, 0.549, 1e-6) << "band 1 a shelf at 27 %";
    for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR (eq.eq.bands[n].q, 0.632, 1e-6) << n;
    // Band 5 stands at 37 % width, 10 of the 23 points from 27 % to 50 %. The Q is interpolated in
    // logarithms between 0.632 and 2.971, which gives 1.239; a straight line would give about
    // 1.649.
    const double at37 = std::exp (std::log (0.632) + (std::log (2.971) - std::log (0.632)) * 10 / 23);
    EXPECT_NEAR (eq.eq.bands[4].q, at37, 1e-5);
    EXPECT_NEAR (eq.eq.bands[4].q, 1.239, 0.001);
    EXPECT_NEAR (eq.eq.bands[6].q, 0.549, 1e-6);
    EXPECT_TRUE (eq.ignored.isEmpty());
    // A bell's Q of 40 lies beyond the page's range as FL plays it.
    const auto wide = fl ("Fruity parametric EQ", {{"Band 3 width", "100%"}}).standIn;
    // The curve checked below would reach 59.4 at 100 %, so 40 is an upper limit at work.
    EXPECT_FLOAT_EQ (wide.eq.bands[2].q, 40);
    EXPECT_EQ (fl ("Fruity parametric EQ", {{"Main level", "60%"}}).standIn.ignored,
               juce::StringArray ("its main level"));
    // 50 % is the neutral main level, so telling it leaves no note, unlike 60 % above.
    EXPECT_TRUE (fl ("Fruity parametric EQ", {{"Main level", "50%"}}).standIn.ignored.isEmpty());

    const auto seven = fl ("Fruity 7 Band EQ", {{"Band 5 level", "+6.0 dB"}}).standIn;
    EXPECT_FLOAT_EQ (seven.eq.bands[4].q, 1.352f);
    EXPECT_FLOAT_EQ (seven.eq.bands[0].q, 0.494f);
    EXPECT_FLOAT_EQ (seven.eq.bands[0].hz, 63);
    EXPECT_FLOAT_EQ (seven.eq.bands[4].gain, 6);

    // Past the last point the curve goes on at the slope of its last stretch, so 100 gives about
    // 59.4 and not 17.92. Below zero the position is held: -5 gives what 0 gives.
    const std::vector<std::pair<double, double>> bells{{10, 0.201}, {27, 0.632}, {50, 2.971}, {80, 17.92}};
    EXPECT_NEAR (logInterpolate (bells, 100), 59.4, 0.1);
    EXPECT_NEAR (logInterpolate (bells, 27), 0.632, 1e-9);
    EXPECT_NEAR (logInterpolate (bells, -5), logInterpolate (bells, 0), 1e-12);

    // The Q is told as a row of bars. Ten of them give 0.3 * 60^(10/19) = 2.588, so no bars would
    // mean 0.3 and nineteen would mean 18.
    const auto filter = fl ("Fruity Free Filter", {{"Type", "High pass"}, {"Q", "||||||||||"}}).standIn;
    EXPECT_EQ (filter.eq.bands[0].type, 0);
    EXPECT_NEAR (filter.eq.bands[0].q, 0.3 * std::pow (60.0, 10.0 / 19), 1e-5);
    EXPECT_NEAR (filter.eq.bands[0].q, 2.588, 0.001);
    const auto plain = fresh ("Fruity Free Filter");
    EXPECT_EQ (plain.eq.bands[0].type, 6);
    EXPECT_FLOAT_EQ (plain.eq.bands[0].hz, 1457);
    EXPECT_FLOAT_EQ (plain.eq.bands[0].gain, 5.8f);
    // This is the Q of three bars on the same curve: 0.3 * 60^(3/19) = 0.573.
    EXPECT_NEAR (plain.eq.bands[0].q, 0.573, 0.001);
    EXPECT_EQ (plain.eqBands, 1);
    // One filter takes one band, so the other seven must be off or they would colour the sound.
    for (int n = 1; n < 8; ++n)
        EXPECT_FALSE (plain.eq.bands[n].on);
}

TEST (StockFl, ChorusFlangerPhasers)
{
    auto chorus = fresh ("Fruity Chorus");
    auto& c = chorus.modulation;
    EXPECT_FLOAT_EQ (modulationBaseDelay (c), 15.025f);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (c), 2.25f);
    EXPECT_FLOAT_EQ (c.rate, 0.45f);
    EXPECT_FLOAT_EQ (modulationSecondLfoRate (c), 1.25f);
    EXPECT_FLOAT_EQ (modulationThirdLfoRate (c), 2.45f);
    // The side phase is held as a fraction of a turn: 59 degrees is 59 / 360.
    EXPECT_FLOAT_EQ (modulationSidePhase (c), 59.0f / 360);
    EXPECT_FLOAT_EQ (modulationCrossFilterHz (c), 320.24f);
    EXPECT_EQ (modulationCrossFilterKind (c), 1);
    EXPECT_FLOAT_EQ (modulationDryLevel (c), 0.7f);
    EXPECT_FLOAT_EQ (modulationWetLevel (c), 0.42f);
    EXPECT_TRUE (chorus.ignored.isEmpty());
    // Wet only takes the dry level to 0. Process LF turns the cross filter's kind from 1 to -1 and
    // must leave its note.
    auto wetOnly = fl ("Fruity Chorus", {{"Wet only", "Yes"}, {"Cross Type", "Process LF"}}).standIn;
    EXPECT_FLOAT_EQ (modulationDryLevel (wetOnly.modulation), 0);
    EXPECT_EQ (modulationCrossFilterKind (wetOnly.modulation), -1);
    EXPECT_EQ (wetOnly.ignored,
               juce::StringArray ("its Process LF (a low-pass where Process HF has its high-pass; unmeasured)"));

    auto noDry = fl ("Fruity Flanger", {{"Dry", "-inf dB"}}).standIn;
    // The text reads as -1000 dB, and the level made from it has to be zero.
    EXPECT_FLOAT_EQ (modulationDryLevel (noDry.modulation), 0);
    EXPECT_FLOAT_EQ (fl ("Fruity Flanger", {{"Invert feedback", "off"}, {"Feed", "50 percent"}}).standIn.modulation.feedback,
                     0.5f);
    // Inversion is on in the fresh device, so the same 50 percent is -0.5 until "Invert feedback"
    // is told off.
    EXPECT_FLOAT_EQ (fl ("Fruity Flanger", {{"Feed", "50 percent"}}).standIn.modulation.feedback, -0.5f);

    auto phaser = fl ("Fruity Phaser", {{"Feedback", "0.6 amount"}, {"Dry - Wet", "50 wet"}}).standIn;
    EXPECT_NEAR (modulationDryLevel (phaser.modulation), 0.4, 1e-6);
    EXPECT_NEAR (modulationWetLevel (phaser.modulation), 0.4, 1e-6);
    // Stages are kept between 1 and 32: 40 comes down to 32, and 0.4 comes up to 1 so that a stage
    // remains.
    EXPECT_EQ (fl ("Fruity Phaser", {{"Number of stages", "40"}}).standIn.modulation.stages, 32);
    EXPECT_EQ (fl ("Fruity Phaser", {{"Number of stages", "0.4"}}).standIn.modulation.stages, 1);
    EXPECT_NEAR (fresh ("Fruity Phaser").utility.gain, 4.0824, 1e-5);

    auto vintage = fl ("Vintage Chorus", {{"Mix", "50 dry / 50 wet"}}).standIn;
    // An even mix gives both sides the square root of one half, so their squares add up to 1. The
    // Fruity Phaser above has 0.4 on both sides at its middle instead.
    EXPECT_NEAR (modulationDryLevel (vintage.modulation), 0.70710678, 1e-6);
    EXPECT_NEAR (modulationWetLevel (vintage.modulation), 0.70710678, 1e-6);

    // With the maximum below the minimum the sweep closes up at the minimum, so low never passes
    // high.
    auto single = fl ("Vintage Phaser", {{"Min Frequency", "500 Hz"}, {"Max Frequency", "200 Hz"}}).standIn;
    EXPECT_FLOAT_EQ (modulationSweepLow (single.modulation), 500);
    EXPECT_FLOAT_EQ (modulationSweepHigh (single.modulation), 500);
    // These two names differ only in a capital: one is the switch, the other the frequency.
    // Matching setting names without regard to case would mix them up. Held, both ends of the
    // sweep take the manual frequency, here raised from 10 to 20 Hz.
    auto held = fl ("Vintage Phaser", {{"Manual frequency", "on"}, {"Manual Frequency", "10 Hz"}}).standIn;
    EXPECT_FLOAT_EQ (modulationSweepLow (held.modulation), 20);
    EXPECT_FLOAT_EQ (modulationSweepHigh (held.modulation), 20);
}

TEST (StockFl, DistortionBalanceStereoAndPanning)
{
    const auto blood = fresh ("Fruity Blood Overdrive");
    EXPECT_FLOAT_EQ (blood.saturator.drive, 0);
    EXPECT_EQ (blood.saturator.curve, 2);
    EXPECT_FLOAT_EQ (blood.saturator.output, 0);
    EXPECT_TRUE (blood.ignored.isEmpty());
    const auto hot = fl ("Fruity Blood Overdrive", {{"Pre amp", "1"}, {"x100", "on"}}).standIn;
    EXPECT_FLOAT_EQ (hot.saturator.drive, 36);
    EXPECT_EQ (hot.ignored, juce::StringArray ("drive above 36 dB (played at 36 dB)"));
    EXPECT_FLOAT_EQ (fl ("Fruity Blood Overdrive", {{"Post gain", "-1"}}).standIn.saturator.output, -48);

    auto fast = fresh ("Fruity Fast Dist");
    EXPECT_NEAR (fast.saturator.drive, 20 * std::log10 (2.01), 1e-5);
    EXPECT_EQ (fast.saturator.curve, 1);
    EXPECT_FLOAT_EQ (saturatorCurveCeiling (fast.saturator), 1);
    EXPECT_FLOAT_EQ (fast.saturator.mix, 1);

    const auto clip = fresh ("Fruity soft clipper");
    EXPECT_FLOAT_EQ (clip.saturator.drive, 4.4f);
    // The 4.4 dB of drive is taken back at the output, on top of a post gain of 0.8: -1.94 - 4.4 =
    // -6.34 dB.
    EXPECT_NEAR (clip.saturator.output, 20 * std::log10 (0.8) - 4.4, 1e-5);
    // A threshold above 0 dB must not become a negative drive, so the drive stops at 0.
    EXPECT_FLOAT_EQ (fl ("Fruity soft clipper", {{"Threshold", "+3.0 dB"}}).standIn.saturator.drive, 0);

    // The reader's -1000 dB is limited to the -200 dB the gain setting ends at; the Stereo
    // Enhancer's 0 % volume below arrives at the same floor.
    EXPECT_FLOAT_EQ (fl ("Fruity Balance", {{"Volume", "-inf dB"}}).standIn.utility.gain, -200);
    EXPECT_FLOAT_EQ (fl ("Fruity Balance", {{"Balance", "25% left"}}).standIn.utility.balance, -0.25f);

    EXPECT_DOUBLE_EQ (flVolumeKnobDb (0), -1000);
    EXPECT_NEAR (flVolumeKnobDb (0.0625), -33.7, 1e-9);
    EXPECT_NEAR (flVolumeKnobDb (0.8), 0.04, 1e-9);
    EXPECT_NEAR (flVolumeKnobDb (1), 5.6, 1e-9);
    const auto left = fl ("Fruity Stereo Enhancer", {{"Phase inversion", "Left"}}).standIn;
    EXPECT_TRUE (left.utility.invertleft);
    EXPECT_FALSE (left.utility.invertright);
    // Fully merged reads as -1 and becomes a width of 0, which is mono.
    EXPECT_FLOAT_EQ (fl ("Fruity Stereo Enhancer", {{"Stereo separation", "100% merged"}}).standIn.utility.width, 0);
    EXPECT_FLOAT_EQ (fl ("Fruity Stereo Enhancer", {{"Volume", "0%"}}).standIn.utility.gain, -200);

    const struct
    {
        const char* speed;
        double hz;
    } speeds[] = {{"25%", 0.0035}, {"50%", 0.047}, {"75%", 0.724}, {"100%", 18.2}};
    for (const auto& c : speeds)
    {
        SCOPED_TRACE (c.speed);
        const auto s = fl ("Fruity PanOMatic", {{"LFO speed", c.speed}, {"LFO target", "PAN"}}).standIn;
        // The slowest speed falls under the 0.01 Hz floor, so 0.01 is expected there in place of
        // 0.0035. The tolerance scales with the rate, because a fixed one would be too loose at
        // 0.047 Hz or too tight at 18.2 Hz.
        EXPECT_NEAR (s.tremolo.rate, std::max (c.hz, 0.01), c.hz * 1e-5);
    }
    const auto slow = fl ("Fruity PanOMatic", {{"LFO speed", "0%"}, {"LFO target", "PAN"}}).standIn;
    EXPECT_FLOAT_EQ (slow.tremolo.rate, 0.01f);
    EXPECT_EQ (slow.ignored, juce::StringArray ("an LFO slower than 0.01 Hz (played at 0.01 Hz)"));
    // The note about a slow LFO needs more than a slow speed: without a told target the same 0 %
    // leaves none.
    EXPECT_TRUE (fl ("Fruity PanOMatic", {{"LFO speed", "0%"}}).standIn.ignored.isEmpty());
    const auto vol = fl ("Fruity PanOMatic", {{"LFO target", "VOL"}, {"LFO amount", "100%"}}).standIn;
    // A depth of 2/3 together with a gain of 1.5 makes the volume swing evenly around 1: a tremolo
    // that only turns down runs from 1.5 to 1.5 * (1 - 2/3) = 0.5.
    EXPECT_NEAR (vol.tremolo.depth, 2.0 / 3, 1e-6);
    EXPECT_NEAR (vol.utility.gain, 20 * std::log10 (1.5), 1e-5);
}

namespace
{
// JUCE leaves a new buffer's samples undefined, so both channels are filled over their whole
// length.
juce::AudioBuffer<float> steadyLevel (float level, double seconds)
{
    juce::AudioBuffer<float> steady (2, int (soundCheckRate * seconds));
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (steady.getWritePointer (c), level, steady.getNumSamples());
    return steady;
}

// Averages from the given sample to the end. If that sample lies at or past the end the divisor is
// held at 1 and the result is 0, with no division by zero.
float meanOf (const juce::AudioBuffer<float>& buffer, int channel, int from)
{
    double sum = 0.0;
    for (int i = from; i < buffer.getNumSamples(); ++i)
        sum += buffer.getSample (channel, i);
    return float (sum / std::max (buffer.getNumSamples() - from, 1));
}
} // namespace

TEST (StockFlMore, FruityDelay3sLoopLetsNoSteadyLevelBuildUp)
{
    // A steady level fed into the echoes dies out of them; without the loop's DC cut each echo
    // would add it again.
    auto delay = fresh ("Fruity Delay 3");
    const auto played = playStandIn (delay, steadyLevel (0.1f, 3.0));
    // Only the last half second of the three is averaged, after the echoes have had time to build
    // up or die away.
    const int late = int (soundCheckRate * 2.5);

    // The same device without the cut is the counter-check: it must exceed twice the dry level,
    // which proves that the signal and the length of the test would reveal a build-up.
    auto uncut = delay;
    uncut.delay.feedbackDcCut = 0.0f;
    const float dry = 0.1f * delayOverallLevel (delay.delay) * (1.0f - delay.delay.mix);
    EXPECT_GT (meanOf (playStandIn (uncut, steadyLevel (0.1f, 3.0)), 0, late), 2.0f * dry);
    EXPECT_NEAR (meanOf (played, 0, late), dry, 0.1f * dry);
}

TEST (StockFlMore, PanOMaticOnPanSwingsABalance)
{
    // At any moment one side plays in full and the other is turned down, by at most the amount.
    const auto pan = fl ("Fruity PanOMatic", {{"LFO target", "PAN"}, {"LFO speed", "90%"}}).standIn;
    // Above 2 Hz the two seconds hold at least four full swings, so the lowest point is sure to be
    // reached.
    ASSERT_GT (pan.tremolo.rate, 2.0f);
    const auto played = playStandIn (pan, steadyLevel (0.5f, 2.0));
    float low = 1.0f;
    for (int i = int (soundCheckRate * 0.01); i < played.getNumSamples(); ++i)
    {
        // Dividing by the input level turns the samples into gains. The first 10 ms are left out
        // of the comparison.
        const float left = played.getSample (0, i) / 0.5f, right = played.getSample (1, i) / 0.5f;
        ASSERT_NEAR (std::max (left, right), 1.0f, 0.01f) << i;
        low = std::min ({low, left, right});
    }
    // The amount is not told, so this is the swing of the row's own amount: the quieter side goes
    // down to half.
    EXPECT_NEAR (low, 0.5f, 0.01f);
}
