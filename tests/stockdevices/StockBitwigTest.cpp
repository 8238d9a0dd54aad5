#include "effects/OwnHiddenSettings.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/DelayMix.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// Holds bare pointers, so the texts must outlive the call that reads them. String literals do, and
// so does a temporary made inside the call's own argument list.
struct Told
{
    const char* name;
    const char* text;
};

// What Bitwig's script tells: each parameter's name and the text it shows.
NativeParamResult told (const char* device, std::initializer_list<Told> rows, double tempo = 0.0)
{
    std::vector<LiveParamRow> report;
    for (const auto& r : rows)
    {
        LiveParamRow row;
        row.name = juce::CharPointer_UTF8 (r.name);
        row.text = juce::CharPointer_UTF8 (r.text);
        report.push_back (row);
    }
    const auto& mapping = test::tableRow ("BitwigDevice", device);
    // Empty memory means that nothing told in an earlier call can leak in. A tempo of 0 stands for
    // a tempo that was not told.
    NativeParamMemory memory;
    return applyDawParams (mapping, standInFromMapping (mapping), memory, report, tempo);
}

// No report is applied here, so the result shows the row's own starting values.
LiveDeviceStandIn fresh (const char* device)
{
    return standInFromMapping (test::tableRow ("BitwigDevice", device));
}
} // namespace

TEST (StockBitwig, TheFirstBuilderAppendsItsSevenRowsInOrder)
{
    juce::StringArray names;
    for (const auto& row : dawDeviceMappings())
        if (row.daw == "Bitwig Studio")
            names.add (row.names[0]);
    // The list is cut at the first Reverb row, so rows added after it do not disturb this check,
    // while a new row among the first seven does.
    EXPECT_EQ (names.joinIntoString ("|").upToFirstOccurrenceOf ("|Reverb", false, false),
               "EQ+|EQ-5|Compressor|De-Esser|Saturator|Peak Limiter|Gate");

    for (const auto* name : {"EQ+", "EQ-5", "Compressor", "De-Esser", "Saturator", "Peak Limiter", "Gate"})
    {
        const auto& row = test::tableRow ("BitwigDevice", name);
        EXPECT_FALSE (row.fitted) << name;
        EXPECT_TRUE ((bool)row.derive) << name;
        EXPECT_TRUE (fresh (name).unmeasured) << name;
        EXPECT_TRUE (row.note.startsWith ("checked: Bitwig Studio 6.1's own direct parameters")) << name;
    }
}

TEST (StockBitwig, LookUpByKeyFindsEqPlusOnly)
{
    // A space in the name is forgiven but a hyphen is not, and the device tag must match in case.
    // This has to be an ASSERT because the next line dereferences the result.
    ASSERT_NE (findDawDeviceMapping ("BitwigDevice", "EQ +"), nullptr);
    EXPECT_EQ (findDawDeviceMapping ("BitwigDevice", "EQ +")->names[0], "EQ+");
    EXPECT_EQ (findDawDeviceMapping ("BitwigDevice", "EQ-+"), nullptr);
    EXPECT_EQ (findDawDeviceMapping ("bitwigdevice", "EQ+"), nullptr);
}

TEST (StockBitwig, FreshEqPlusHasItsBandsOffAtTheirStartingFrequencies)
{
    const auto eq = fresh ("EQ+");
    const float hz[8] = {80, 160, 320, 640, 1280, 2500, 5000, 10000};
    for (int i = 0; i < 8; ++i)
    {
        const auto& band = eq.eq.bands[i];
        EXPECT_FALSE (band.on) << i;
        EXPECT_EQ (band.type, 3) << i;
        EXPECT_FLOAT_EQ (band.hz, hz[i]) << i;
        // At zero gain the adaptive Q narrows the usual 0.7071 to 0.8 of it, about 0.566. The next
        // test switches it off and gets the full 0.7071 back.
        EXPECT_FLOAT_EQ (band.q, float (0.7071068 * 0.8)) << i;
        EXPECT_EQ (band.gain, 0.0f) << i;
    }
    EXPECT_EQ (eq.ignored, juce::StringArray ({"its adaptive Q"}));
}

TEST (StockBitwig, EqPlusBandsFromWhatBitwigShows)
{
    // One report covers several rules at once: gains past 24 dB in both directions, an unknown
    // type, a first-order cut and a shift of the frequencies. The shift of 12 semitones doubles
    // 200 Hz to 400 Hz.
    const auto result = told ("EQ+", {{"Band 1 Type", "Low Shelf"},
                                      {"Band 1 Gain", "+30.0 dB"},
                                      {"Band 1 Frequency", "200 Hz"},
                                      {"Band 2 Type", "Bell"},
                                      {"Band 2 Gain", "-30 dB"},
                                      {"Band 3 Type", "Wobble"},
                                      {"Band 4 Type", "Low Cut 6 dB"},
                                      {"Adaptive-Q", "Off"},
                                      {"Global Shift", "12.0 st"}});
    const auto& eq = result.standIn.eq;
    EXPECT_TRUE (eq.bands[0].on);
    EXPECT_EQ (eq.bands[0].type, 2);
    EXPECT_EQ (eq.bands[0].gain, 24.0f);
    EXPECT_FLOAT_EQ (eq.bands[0].hz, 400.0f) << "an octave up";
    EXPECT_EQ (eq.bands[1].gain, -24.0f);
    EXPECT_FLOAT_EQ (eq.bands[1].q, 0.7071068f) << "no adaptive Q";
    EXPECT_FALSE (eq.bands[2].on) << "an unknown type";
    EXPECT_EQ (eq.bands[2].type, 3);
    EXPECT_TRUE (eq.bands[3].matchedFirstOrder);
    // The whole list is compared. Two bands go past the limit but the note appears once, and
    // switching Adaptive-Q off has removed the note that a fresh device carries.
    EXPECT_EQ (result.standIn.ignored, juce::StringArray ({"gains beyond 24 dB"}));
    // The unknown list is about parameter names. "Wobble" is an unknown text for a known name, so
    // it does not belong here.
    EXPECT_TRUE (result.unknown.isEmpty());
}

TEST (StockBitwig, Eq5ShelvesMoveWithTheirGainAndFourPoleCutsSplit)
{
    const auto fresh5 = fresh ("EQ-5");
    const float hz[5] = {80, 400, 1310, 3600, 12000};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE (fresh5.eq.bands[i].on);
        EXPECT_EQ (fresh5.eq.bands[i].type, 3);
        EXPECT_FLOAT_EQ (fresh5.eq.bands[i].hz, hz[i]);
        EXPECT_FLOAT_EQ (fresh5.eq.bands[i].q, 0.71f);
    }
    for (int i = 5; i < 8; ++i)
        EXPECT_FALSE (fresh5.eq.bands[i].on);

    const auto shelf =
        told ("EQ-5", {{"Band 1 Type", "Low Shelf"}, {"Band 1 Gain", "12 dB"}, {"Band 1 Freq", "100 Hz"}});
    // The shelf's corner moves with its gain: 100 x 10^(12/80) = 141.25 Hz. The Q falls at the
    // same time, to 10^(-12/40) = 0.501.
    EXPECT_NEAR (shelf.standIn.eq.bands[0].hz, 141.25f, 0.01f);
    EXPECT_NEAR (shelf.standIn.eq.bands[0].q, 0.501f, 0.001f);
    EXPECT_EQ (shelf.standIn.eq.bands[0].shelfQ, 1.0f);

    // A 24 dB cut is built from two second-order sections. Their Qs multiply at the cutoff, so a
    // told Q of 4 becomes 2 in each: 2 x 2 = 4.
    const auto cut = told ("EQ-5", {{"Band 2 Type", "Low Cut 24 dB"}, {"Band 2 Q", "4"}});
    EXPECT_EQ (cut.standIn.eq.bands[1].type, 0);
    EXPECT_FLOAT_EQ (cut.standIn.eq.bands[1].q, 2.0f);
    EXPECT_EQ (cut.standIn.eq.bands[1].extraSections, 1);
    EXPECT_FLOAT_EQ (cut.standIn.eq.bands[1].extraQ, 2.0f);

    // The global amount scales the band's gain: half of 10 dB is 5 dB.
    const auto half = told ("EQ-5", {{"Global Amount", "50 %"}, {"Band 3 Gain", "10 dB"}});
    EXPECT_FLOAT_EQ (half.standIn.eq.bands[2].gain, 5.0f);
}

TEST (StockBitwig, CompressorMakeUpAndReductionLimit)
{
    const auto result = told ("Compressor", {{"Threshold", "-20.0 dB"}, {"Ratio", "4.00:1"}, {"Makeup Gain", "On"}});
    const auto& c = result.standIn.compressor;
    EXPECT_FLOAT_EQ (c.threshold, -20.0f);
    EXPECT_FLOAT_EQ (c.ratio, 4.0f);
    // With a threshold of -20 dB and a ratio of 4, a signal at 0 dB is reduced by 20 x (1 - 1/4) =
    // 15 dB; the make-up of 7.65 dB is 0.51 of that.
    EXPECT_FLOAT_EQ (c.makeup, 7.65f);
    EXPECT_FLOAT_EQ (c.reductionRange, 19.0f);
    EXPECT_FLOAT_EQ (c.rangeKnee, 12.0f);
    EXPECT_FALSE (c.model);

    const auto off = told ("Compressor", {{"Threshold", "-20.0 dB"}, {"Ratio", "4.00:1"}, {"Makeup Gain", "Off"}});
    EXPECT_FLOAT_EQ (off.standIn.compressor.makeup, 0.0f);
}

TEST (StockBitwig, DeEsserSaturatorLimiterAndGate)
{
    // The filter type changes more than the filter: the range is 24 with two poles but 7.4 on a
    // fresh device, so the type must be read together with the cutoff.
    const auto twoPole = told ("De-Esser", {{"Filter Type", "High-pass (2-pole)"}, {"Cutoff Frequency", "5000 Hz"}});
    EXPECT_FLOAT_EQ (twoPole.standIn.deEsser.hz, 5000.0f);
    EXPECT_FLOAT_EQ (twoPole.standIn.deEsser.reductionCurve, 2.4333334f);
    EXPECT_FLOAT_EQ (twoPole.standIn.deEsser.range, 24.0f);
    const auto fourPole = fresh ("De-Esser");
    EXPECT_FLOAT_EQ (fourPole.deEsser.hz, 4482.0f);
    EXPECT_FLOAT_EQ (fourPole.deEsser.range, 7.4f);
    EXPECT_TRUE (fourPole.deEsser.highTarget);

    const auto split = told ("Saturator", {{"Low-pass Slope", "4\xe1\xb4\xb3"}, {"Low-pass Cutoff", "1000 Hz"}});
    EXPECT_EQ (split.standIn.saturator.splitStages, 4);
    // The split does not sit at the told cutoff: with four stages 1000 Hz becomes 0.5 x 4^0.4 x
    // 1000, about 871 Hz.
    EXPECT_NEAR (split.standIn.saturator.splitHz, 0.5 * std::pow (4.0, 0.4) * 1000.0, 0.01);
    EXPECT_FLOAT_EQ (split.standIn.saturator.clipLevel, 0.29f);
    const auto off = told ("Saturator", {{"Low-pass Slope", "Off"}});
    EXPECT_FLOAT_EQ (off.standIn.saturator.clipLevel, 0.32f);
    EXPECT_EQ (off.standIn.ignored, juce::StringArray ({"its loud and quiet shaping"}));

    // 20000 ms is past the 11.5 s named in the note, so the release stops at 5000 and the loss is
    // noted.
    const auto limiter = told ("Peak Limiter", {{"Release", "20000 ms"}});
    EXPECT_FLOAT_EQ (limiter.standIn.limiter.release, 5000.0f);
    EXPECT_EQ (limiter.standIn.ignored, juce::StringArray ({"releases longer than 11.5 s"}));

    // The amount is told as a positive number and stored as a negative floor, which stops at -200.
    const auto gate = told ("Gate", {{"Gain Reduction Amount", "250 dB"}});
    EXPECT_FLOAT_EQ (gate.standIn.gate.floor, -200.0f);
    EXPECT_FLOAT_EQ (gate.standIn.gate.return_, 0.0f);
}

TEST (StockBitwig, AThresholdToldOnceActsInLaterReports)
{
    const auto& row = test::tableRow ("BitwigDevice", "Compressor");
    // This one memory is shared by all three reports below; it is what carries the threshold
    // forward.
    NativeParamMemory memory;
    LiveParamRow threshold, ratio;
    threshold.name = "Threshold";
    threshold.text = "-30 dB";
    ratio.name = "Ratio";
    ratio.text = "3:1";
    applyDawParams (row, standInFromMapping (row), memory, {threshold, ratio}, 0.0);
    ratio.text = "5:1";
    const auto second = applyDawParams (row, standInFromMapping (row), memory, {ratio}, 0.0);
    EXPECT_FLOAT_EQ (second.standIn.compressor.threshold, -30.0f);
    EXPECT_FLOAT_EQ (second.standIn.compressor.ratio, 5.0f);

    const auto again = applyDawParams (row, second.standIn, memory, {ratio}, 0.0);
    EXPECT_FALSE (again.changed) << "a repeated report changes nothing";
}

// Texts no Bitwig shows: every setting stays finite (run under UBSan too).
TEST (StockBitwig, HostileTextsLeaveEverySettingFinite)
{
    // Covers numbers too large for a double or an int, words that number parsers may accept, a
    // unit without a number and an empty text. One text is written as two literals because a hex
    // escape takes in every hex digit that follows, and would swallow the start of 1e308.
    const char* hostile[] = {"999999999999999999999999999999",
                             "\xe2\x88\x92"
                             "1e308 dB",
                             "1e400",
                             "-inf",
                             "999999999999999999999999999999\xe1\xb4\xb3",
                             "\xe1\xb4\xb3",
                             "nan",
                             ""};
    for (const auto& row : dawDeviceMappings())
    {
        if (row.daw != "Bitwig Studio")
            continue;
        for (const auto* text : hostile)
        {
            std::vector<LiveParamRow> report;
            for (const auto& pattern : row.params)
            {
                LiveParamRow r;
                // A # in a pattern stands for a number, so the first numbered parameter speaks for
                // its group.
                r.name = pattern.name.replace ("#", "1");
                r.text = juce::CharPointer_UTF8 (text);
                // The raw value is extreme as well, so a reader that falls back from the text to
                // the number is tested too.
                r.value = 1e300;
                report.push_back (r);
            }
            // New memory for each text, so a failure is caused by the text named in its message
            // and not by an earlier one.
            NativeParamMemory memory;
            const auto result = applyDawParams (row, standInFromMapping (row), memory, report, 0.0);
            const auto& eq = result.standIn.eq;
            for (const auto& band : eq.bands)
                EXPECT_TRUE (std::isfinite (band.hz) && std::isfinite (band.gain) && std::isfinite (band.q))
                    << row.names[0] << " " << text;
            const auto& s = result.standIn;
            for (const float v :
                 {s.compressor.threshold, s.compressor.ratio, s.compressor.makeup, s.compressor.reductionRange,
                  s.deEsser.hz, s.deEsser.reductionCurve, s.saturator.drive, s.saturator.output, s.saturator.splitHz,
                  s.saturator.cleanAdd, s.limiter.gain, s.limiter.release, s.gate.threshold, s.gate.floor, eq.output})
                EXPECT_TRUE (std::isfinite (v)) << row.names[0] << " " << text;
            // The stage count is an integer and can't be tested for being finite, so its range is
            // checked instead.
            EXPECT_GE (s.saturator.splitStages, 1);
            EXPECT_LE (s.saturator.splitStages, 8);
        }
    }
}

TEST (StockBitwig, DelaysCountSixteenthsAtBitwigsTempo)
{
    const auto delay1 = fresh ("Delay-1");
    // Three sixteenths at 120 BPM last 3 x 60000 / 120 x 0.25 = 375 ms, and a small fixed offset
    // of about 0.045 ms is taken off. The same offset returns in the tempo and time checks below.
    EXPECT_NEAR (delay1.delay.left, 374.9546f, 0.0001f);
    EXPECT_EQ (delay1.delay.left, delay1.delay.right);
    EXPECT_NEAR (delay1.delay.feedback, 0.4467f, 0.0001f);
    EXPECT_FLOAT_EQ (delay1.delay.lowcut, 69.7f);
    EXPECT_FLOAT_EQ (delay1.delay.highcut, 3080.0f);
    EXPECT_TRUE (delay1.ignored.contains ("Bitwig's tempo (not told: notes played at 120 BPM)"));

    // Both tempos lie outside the accepted range, so they count as not told: the delay falls back
    // to 120 BPM and the note about it stays.
    for (const double tempo : {1000.0, 4.9})
    {
        // The pointer belongs to a temporary string that lives until the end of this whole
        // statement, so told has copied the text before it goes.
        const auto far = told ("Delay-1", {{"Project Tempo", juce::String (tempo).toRawUTF8()}});
        EXPECT_NEAR (far.standIn.delay.left, 374.9546f, 0.0001f) << tempo;
        EXPECT_TRUE (far.standIn.ignored.contains ("Bitwig's tempo (not told: notes played at 120 BPM)")) << tempo;
    }
    // 5 BPM is accepted although 4.9 is not. Three sixteenths then last 3 x 60000 / 5 x 0.25 =
    // 9000 ms, more than the limit of 4000.
    const auto slow = told ("Delay-1", {{"Project Tempo", "5"}});
    EXPECT_EQ (slow.standIn.delay.left, 4000.0f) << "9 s at 5 BPM, limited";
    EXPECT_FALSE (slow.standIn.ignored.contains ("Bitwig's tempo (not told: notes played at 120 BPM)"));
    const auto atTempo = told ("Delay-1", {}, 90.0);
    EXPECT_NEAR (atTempo.standIn.delay.left, 3 * 60000.0 / 90 * 0.25 - 0.045351473922902494, 0.001);

    // With note counting off, the told time is used and the tempo plays no part. The parameter's
    // name contains raised letters, given as UTF-8 bytes that must match the row's name exactly.
    const auto timed = told ("Delay-1", {{"Set in 16\xe1\xb5\x97\xca\xb0 Notes", "Off"}, {"Time Delay", "250 ms"}});
    EXPECT_NEAR (timed.standIn.delay.left, 250.0 - 0.045351473922902494, 0.0001);
    EXPECT_TRUE (timed.standIn.dawValues.size() <= 1) << "only the mix is noted";

    const auto beats = told ("Delay-1", {{"Beats of Delay", "4.00"}, {"Beat Delay Offset", "0 %"}});
    // Counts the matching notes instead of reading fixed positions, so the order of the noted
    // values does not matter.
    int noted = 0;
    for (const auto& value : beats.standIn.dawValues)
        if (value.id == "left" || value.id == "right")
            noted += value.dawText == "4.00 / 16" ? 1 : 0;
    EXPECT_EQ (noted, 2);

    const auto delay2 = fresh ("Delay-2");
    // One sixteenth at 120 BPM is 125 ms, so the two sides are three and four sixteenths long.
    EXPECT_NEAR (delay2.delay.left, 375.0f, 0.001f);
    EXPECT_NEAR (delay2.delay.right, 500.0f, 0.001f);
    for (const auto* note : {"its two feedbacks apart", "its crossfeed", "its vibrato"})
        EXPECT_TRUE (delay2.ignored.contains (note)) << note;

    // The unit changes the length of a beat: an eighth is half a quarter note, so three of them
    // last 750 ms at 120 BPM, less this device's own small offset.
    const auto eighths = told ("Delay+", {{"Delay Unit", "8th"}, {"Beats of Delay", "3"}}, 120.0);
    EXPECT_NEAR (eighths.standIn.delay.left, 3 * 0.5 * 60000.0 / 120 - 0.010657596371882086, 0.001);
    // Ping-pong and separate lines exclude each other here: the pattern turns one on and the other
    // off, while a fresh device has the lines.
    const auto ping = told ("Delay+", {{"Pattern", "Ping L"}});
    EXPECT_TRUE (ping.standIn.delay.pingpong);
    EXPECT_FALSE (ping.standIn.delay.lines);
    const auto stereo = fresh ("Delay+");
    EXPECT_TRUE (stereo.delay.lines);
    EXPECT_FLOAT_EQ (stereo.delay.feedbackClip, 1.2f);
    EXPECT_GT (stereo.delay.wetLeft, 0.0f);
    EXPECT_EQ (stereo.delay.wetLeft, stereo.delay.wetRight);
    const auto hostileBeats = told ("Delay+", {{"Beats of Delay", "999999999999999999999999999999"}});
    EXPECT_EQ (hostileBeats.standIn.delay.left, 4000.0f);
}

TEST (StockBitwig, DelayMixFollowsTheClassicCurve)
{
    // Dry and wet each follow x + x^2 - x^3, and the factor scales the wet part. At 50 % both are
    // 0.625, so the sum is 1.25 and the wet share 0.5. With a factor of 0 only the dry 0.625 is
    // left and the share is 0. Percentages outside 0 to 100 are held at the ends.
    const struct
    {
        double percent, factor;
        float share, sum;
    } cases[] = {
        {0, 1, 0.0f, 1.0f},   {50, 1, 0.5f, 1.25f}, {100, 1, 1.0f, 1.0f},  {100, 0.5, 1.0f, 0.5f},
        {-20, 1, 0.0f, 1.0f}, {150, 1, 1.0f, 1.0f}, {50, 0, 0.0f, 0.625f},
    };
    for (const auto& c : cases)
    {
        DelayBlock delay;
        setDelayMix (delay, c.percent, c.factor);
        EXPECT_FLOAT_EQ (delay.mix, c.share) << c.percent << " " << c.factor;
        EXPECT_FLOAT_EQ (delay.outputLevel, c.sum) << c.percent << " " << c.factor;
    }
}

TEST (StockBitwig, ReverbCompressorPlusDynamicsAndTremolo)
{
    const auto reverb = fresh ("Reverb");
    EXPECT_FLOAT_EQ (reverb.reverb.decay, 1.575f);
    EXPECT_NEAR (reverb.reverb.room, -0.2983f, 0.0001f);
    EXPECT_FLOAT_EQ (reverb.reverb.predelay, 4.0f);
    EXPECT_EQ (reverb.ignored, juce::StringArray ({"its low band's tail"}));
    EXPECT_FLOAT_EQ (told ("Reverb", {{"Room Size", "200 %"}}).standIn.reverb.room, 1.0f);

    // The reader expects one-to-many, so "1:4" is read but "4:1" is reported as unread instead of
    // being turned round. The ratio is also adapted, not copied: 4 becomes 3.4, and an infinite
    // ratio becomes 30.
    EXPECT_FLOAT_EQ (told ("Compressor+", {{"Ratio", "1:4"}}).standIn.compressor.ratio, 3.4f);
    EXPECT_FLOAT_EQ (told ("Compressor+", {{"Ratio", "1 : inf"}}).standIn.compressor.ratio, 30.0f);
    EXPECT_TRUE (told ("Compressor+", {{"Ratio", "4:1"}}).unread.contains ("Ratio"));

    const auto dynamics = fresh ("Dynamics");
    EXPECT_EQ (dynamics.kind, OwnEffectKind::compressor);
    // One device is played by two effects in this order, so the gate acts before the compressor.
    EXPECT_EQ (dynamics.parts, (std::vector<OwnEffectKind>{OwnEffectKind::gate, OwnEffectKind::compressor}));
    EXPECT_EQ (dynamics.word, "Dynamics");
    // A ratio of 1:1 means no change below the threshold, so the gate's threshold drops to -200 to
    // keep it open. With 1:inf it returns to -30.
    const auto open = told ("Dynamics", {{"Low Ratio", "1:1"}});
    EXPECT_FLOAT_EQ (open.standIn.gate.threshold, -200.0f);
    EXPECT_FLOAT_EQ (open.standIn.gate.ratio, 0.0f);
    const auto shut = told ("Dynamics", {{"Low Ratio", "1:inf"}});
    EXPECT_FLOAT_EQ (shut.standIn.gate.threshold, -30.0f);
    EXPECT_FLOAT_EQ (shut.standIn.gate.ratio, 0.0f);
    const auto upward = told ("Dynamics", {{"Low Ratio", "2:1"}});
    EXPECT_TRUE (upward.standIn.ignored.contains ("its upward ratios"));

    // There is no saw shape to play, so a sine takes its place and the note says so; a square has
    // its own shape.
    const auto saw = told ("Tremolo", {{"LFO Waveform", "Saw"}});
    EXPECT_EQ (saw.standIn.tremolo.shape, 0);
    EXPECT_EQ (saw.standIn.ignored, juce::StringArray ({"its saw waveform (played as a sine)"}));
    EXPECT_TRUE (saw.standIn.tremolo.bipolar);
    EXPECT_EQ (told ("Tremolo", {{"LFO Waveform", "Square"}}).standIn.tremolo.shape, 2);
    EXPECT_FLOAT_EQ (fresh ("Tremolo").tremolo.depth, 0.515f);
}

TEST (StockBitwig, ModulationRowsRebuildTheMeasuredDevices)
{
    // The same curve as in the delay mix, written out again so that the expected gains do not come
    // from the code under test.
    const auto curve = [] (double x) { return x + x * x - x * x * x; };

    const auto chorus = fresh ("Chorus").modulation;
    EXPECT_EQ (chorus.mode, 0);
    EXPECT_EQ (chorus.variant, 5);
    EXPECT_NEAR (chorus.delayTime, 12.0f, 0.001f);
    EXPECT_NEAR (chorus.lfo1Depth, 4.64f, 0.001f);
    EXPECT_FLOAT_EQ (chorus.rate, 0.31f);
    EXPECT_FLOAT_EQ (chorus.lfoPhase, 0.25f);
    EXPECT_FLOAT_EQ (chorus.highCut, 6700.0f);
    // The two shares add up to one (0.692 + 0.308), but the gains do not: the curve lifts them to
    // about 0.839 and 0.374.
    EXPECT_FLOAT_EQ (chorus.dryGain, float (curve (0.692)));
    EXPECT_FLOAT_EQ (chorus.wetGain, float (curve (0.308)));
    // A centre of 50 ms leaves no room for the swing above it, so the row has to note the part it
    // can't play.
    EXPECT_TRUE (told ("Chorus", {{"Delay Time", "50 ms"}, {"LFO Amount", "50 %"}})
                     .standIn.ignored.contains ("a swing past 50 ms (HALVERIN's longest)"));

    const auto fast = told ("Chorus+", {{"LFO Speed", "66.7 %"}}).standIn.modulation;
    EXPECT_NEAR (fast.rate, 2.48f, 0.01f);
    // At zero depth the sweep does not vanish: a swing of 0.496 remains around 3.402.
    const auto still = told ("Chorus+", {{"Modulation Depth", "0 %"}}).standIn.modulation;
    EXPECT_NEAR (still.delayTime, 3.402f, 0.0001f);
    EXPECT_NEAR (still.lfo1Depth, 0.496f, 0.0001f);

    const auto flanger = fresh ("Flanger");
    EXPECT_FLOAT_EQ (flanger.modulation.feedback, -0.822f);
    EXPECT_NEAR (flanger.modulation.lfo1Depth, 0.2745f, 0.0001f);
    EXPECT_TRUE (flanger.ignored.contains ("its width"));
    // Without the stereo option both sides move together at phase 0; a fresh device holds them
    // half a cycle apart.
    EXPECT_EQ (told ("Flanger+", {{"Stereo-ize Modulation", "Off"}}).standIn.modulation.lfoPhase, 0.0f);
    EXPECT_EQ (fresh ("Flanger+").modulation.lfoPhase, 0.5f);

    const auto phaser = told ("Phaser", {}, 120.0).standIn.modulation;
    // At 120 BPM, 0.25 Hz is one cycle in 4 s, or eight beats.
    EXPECT_FLOAT_EQ (phaser.rate, 0.25f);
    EXPECT_EQ (phaser.stages, 16);
    EXPECT_TRUE (phaser.modelVoicing) << "the measured model plays, so Mix and Feedback are heard";
    EXPECT_TRUE (fresh ("Phaser+").modulation.modelVoicing);
    // The pole count is rounded (2.5 gives 3) and held between 1 and 32. The two eleven-digit
    // texts do not fit in a 32-bit int, so the limit has to act before the conversion.
    EXPECT_EQ (told ("Phaser", {{"Pole Count", "40"}}).standIn.modulation.stages, 32);
    EXPECT_EQ (told ("Phaser", {{"Pole Count", "2.5"}}).standIn.modulation.stages, 3);
    EXPECT_EQ (told ("Phaser", {{"Pole Count", "99999999999"}}).standIn.modulation.stages, 32);
    EXPECT_EQ (told ("Phaser", {{"Pole Count", "-99999999999"}}).standIn.modulation.stages, 1);

    // Fully dry, the signal must pass unchanged: both output filters read 0, the dry gain is one
    // and the wet gain zero.
    auto dry = told ("Phaser+", {{"Mix", "0 %"}}).standIn;
    EXPECT_EQ (modulationOutputLowPass (dry.modulation), 0.0f);
    EXPECT_EQ (modulationOutputHighPass (dry.modulation), 0.0f);
    EXPECT_FLOAT_EQ (dry.modulation.dryGain, 1.0f);
    EXPECT_FLOAT_EQ (dry.modulation.wetGain, 0.0f);
    EXPECT_FLOAT_EQ (fresh ("Phaser+").modulation.feedback, 0.3048f);
}
