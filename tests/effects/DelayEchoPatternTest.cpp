/*
 * Checks the list of echoes computed from a delay's settings, and the filter gain that its levels
 * rest on, against times and levels worked out by hand. The last test plays a tone through the
 * real delay and measures it, which ties the calculation to the sound. The forms of the delay
 * (plain, ping-pong, lines, taps and the numbered modes) share one settings struct, so the tests
 * start from echoSettings and change only what sets a form apart.
 */
#include "effects/DelayEchoPattern.h"
#include "effects/OwnDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

// Times are in milliseconds. With mix at 1 the first echo of the plain form is at 0 dB, so later
// levels come from feedback and filters alone.
DelayBlock echoSettings (float leftMs, float rightMs, float feedback)
{
    DelayBlock s;
    s.left = leftMs;
    s.right = rightMs;
    s.feedback = feedback;
    s.mix = 1.0f;
    return s;
}

// One echo as it should appear in the list; side 0 is left and 1 is right.
struct Expected
{
    double timeMs;
    int side;
};

// The times and sides of a list, in its order.
void expectTimes (const std::vector<DelayEcho>& echoes, const std::vector<Expected>& expected)
{
    // Stops here on a different count, because the loop would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ (echoes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (echoes[i].timeMs, expected[i].timeMs, 1e-6) << "echo " << i;
        EXPECT_EQ (echoes[i].side, expected[i].side) << "echo " << i;
    }
}
} // namespace

TEST (DelayEchoes, TimesAndSidesOfEachForm)
{
    struct Case
    {
        std::string name;
        DelayBlock settings;
        int maxEchoes;
        std::vector<Expected> expected;
    };
    // From here to tap3 each block gets what makes its form special; the table below holds the
    // echoes that follow from it.
    DelayBlock noMix = echoSettings (300, 200, 0.5f);
    noMix.mix = 0.0f;
    DelayBlock pingPong = echoSettings (300, 200, 0.5f);
    pingPong.pingpong = true;
    DelayBlock negativeLines = echoSettings (100, 100, 0.5f);
    negativeLines.lines = true;
    negativeLines.delayMode = 3;
    negativeLines.line1Pan = 0.0f; // full level on both sides in mode 3
    negativeLines.wetRight = 0.0f; // line 2 silent
    DelayBlock taps = echoSettings (300, 300, 0.0f);
    // Three taps: the main pair at 300 ms plus two more. Tap 2 is panned fully right and adds one
    // echo at 300 on that side; tap 3 in the middle adds one per side at 100. That makes five
    // echoes, the last of them tap 2's.
    taps.taps = 3;
    taps.tap2 = {300.0f, 0.5f, 1.0f}; // no left echo: its left share is 0
    taps.tap3 = {100.0f, 0.5f, 0.0f};

    // maxEchoes counts per series. Plain settings have one series per side, so a limit of 2 gives
    // four echoes, while ping-pong is a single series that adds 300 and 200 in turn: 300, 500,
    // 800, 1000. In the lines form one more sample per pass is 1/48 ms at 48 kHz, so the third
    // pass comes at 300 + 2/48 ms.
    const std::vector<Case> cases = {
        {"mix 0 outside the lines form: none", noMix, 8, {}},
        {"feedback 0: one per side", echoSettings (300, 200, 0.0f), 8, {{200, 1}, {300, 0}}},
        {"a series stops after maxEchoes", echoSettings (300, 200, 0.5f), 2, {{200, 1}, {300, 0}, {400, 1}, {600, 0}}},
        {"ping-pong alternates from the left", pingPong, 4, {{300, 0}, {500, 1}, {800, 0}, {1000, 1}}},
        {"lines in mode 3 read one sample further each pass",
         negativeLines,
         3,
         {{100, 0},
          {100, 1},
          {200 + 1.0 / 48.0, 0},
          {200 + 1.0 / 48.0, 1},
          {300 + 2.0 / 48.0, 0},
          {300 + 2.0 / 48.0, 1}}},
        {"taps join in time order, equal times keep their order",
         taps,
         8,
         {{100, 0}, {100, 1}, {300, 0}, {300, 1}, {300, 1}}},
        {"times are limited to 1 .. 4000 ms", echoSettings (0, 9000, 0), 8, {{1, 0}, {4000, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectTimes (delayEchoes (c.settings, rate, 1000.0, -120.0, c.maxEchoes), c.expected);
    }
}

TEST (DelayEchoes, EachSeriesStopsAtTheFloor)
{
    // The limit of 100 is far out of reach, so the floor is what ends both series.
    const auto echoes = delayEchoes (echoSettings (300, 200, 0.5f), rate, 1000.0, -60.0, 100);
    // 0, -6.02, ... -54.2 dB are above -60; the eleventh echo at -60.2 dB is not.
    int perSide[2] = {0, 0};
    for (const auto& echo : echoes)
    {
        EXPECT_GT (echo.levelDb, -60.0);
        ++perSide[echo.side];
    }
    EXPECT_EQ (perSide[0], 10);
    EXPECT_EQ (perSide[1], 10);
    // The last in time is the tenth left echo, at 3000 ms. Nine passes through the feedback of 0.5
    // lie behind it.
    EXPECT_NEAR (echoes.back().levelDb, 20.0 * std::log10 (std::pow (0.5, 9)), 1e-9);
}

TEST (DelayEchoes, LevelsFollowTheWetLawAndTheFilters)
{
    // The character form's first echo has passed the loop's filters already, the plain form's not.
    DelayBlock plain = echoSettings (100, 100, 0.5f);
    // The high cut sits at the 1 kHz that the levels are asked for, so the filter gain is clearly
    // below 1 and a missing or doubled pass would show.
    plain.highcut = 1000.0f;
    plain.mix = 0.5f;
    const double g = delayFilterGain (plain, rate, 1000.0);
    auto echoes = delayEchoes (plain, rate, 1000.0, -120.0, 3);
    ASSERT_EQ (echoes.size(), 6u);
    EXPECT_NEAR (echoes[0].levelDb, 20.0 * std::log10 (0.5), 1e-9);
    // Both sides have equal times, so entries 0 and 1 are the first echoes and 2 begins the second
    // pass: mix 0.5, feedback 0.5 and one trip through the filters.
    EXPECT_NEAR (echoes[2].levelDb, 20.0 * std::log10 (0.5 * 0.5 * g), 1e-9);

    DelayBlock character = plain;
    character.delayMode = 2;
    // Computed anew because the mode changes the shape of the filters, so g doesn't apply here.
    const double gc = delayFilterGain (character, rate, 1000.0);
    echoes = delayEchoes (character, rate, 1000.0, -120.0, 3);
    ASSERT_EQ (echoes.size(), 6u);
    EXPECT_NEAR (echoes[0].levelDb, 20.0 * std::log10 (0.5 * gc), 1e-9);
    EXPECT_NEAR (echoes[2].levelDb, 20.0 * std::log10 (0.5 * gc * 0.5 * gc), 1e-9);
}

TEST (DelayFilterGain, ShapesOfEachForm)
{
    struct Case
    {
        const char* name;
        int mode;
        float lowcut, highcut, q;
        double hz, expected, tolerance;
    };
    // A second-order cut has a gain equal to its Q at its own frequency, which gives 0.5, 0.7071
    // and 4 directly. The band-pass between 200 and 5000 Hz peaks at their geometric mean, the
    // root of 200 x 5000, which is 1000 Hz. 21600 Hz is 0.45 x 48000, where the high cut counts as
    // off.
    const Case cases[] = {
        {"no filters", 0, 0.0f, 0.0f, 0.0f, 1000.0, 1.0, 1e-12},
        {"cuts off at 10 Hz and at 0.45 x rate", 2, 10.0f, 21600.0f, 4.0f, 1000.0, 1.0, 1e-12},
        {"mode 2 with Q 0 plays Q 0.5", 2, 1000.0f, 0.0f, 0.0f, 1000.0, 0.5, 1e-6},
        {"mode 1 plays Butterworth Q", 1, 1000.0f, 0.0f, 0.0f, 1000.0, 0.70710677, 1e-6},
        {"the Q of the settings", 3, 0.0f, 2000.0f, 4.0f, 2000.0, 4.0, 1e-6},
        {"mode 4's band-pass peaks at 0 dB", 4, 200.0f, 5000.0f, 0.0f, 1000.0, 1.0, 1e-6},
        {"plain low cut: nothing passes at DC", 0, 200.0f, 0.0f, 0.0f, 0.0, 0.0, 1e-12},
        {"plain high cut: all passes at DC", 0, 0.0f, 2000.0f, 0.0f, 0.0, 1.0, 1e-12},
    };
    for (const auto& c : cases)
    {
        DelayBlock s;
        s.delayMode = c.mode;
        s.lowcut = c.lowcut;
        s.highcut = c.highcut;
        s.feedbackQ = c.q;
        EXPECT_NEAR (delayFilterGain (s, rate, c.hz), c.expected, c.tolerance) << c.name;
    }
}

// What the page shows of the filters is what the delay's loop does to a tone: the second echo of a
// steady 1 kHz burst is the first times feedback times the filter gain.
TEST (DelayFilterGain, MatchesWhatTheLoopDoesToATone)
{
    // Pairs of a mode and whether the lines form is on.
    const std::pair<int, bool> cases[] = {{0, false}, {2, false}, {4, false}, {5, false}, {0, true}, {3, true}};
    for (const auto& [mode, lines] : cases)
    {
        SCOPED_TRACE (std::to_string (mode) + (lines ? " lines" : ""));
        DelayBlock s = echoSettings (200, 200, 0.5f);
        s.delayMode = mode;
        s.lines = lines;
        s.lowcut = 300.0f;
        s.highcut = 2500.0f;
        s.feedbackQ = 1.5f;

        OwnDelay delay;
        delay.applySettings (s);
        delay.prepare (rate);
        // 200 ms are 9600 samples, so the buffer has room for the burst and two echoes. The burst
        // lasts 4800 samples, shorter than the delay, so the echoes at 9600 and 19200 don't
        // overlap.
        const int samples = 3 * 9600;
        std::vector<float> left (static_cast<size_t> (samples)), right (static_cast<size_t> (samples));
        for (int i = 0; i < 4800; ++i)
            left[size_t (i)] = right[size_t (i)] = float (std::sin (2.0 * std::numbers::pi * 1000.0 * i / rate));
        // Processed in place in blocks of 256. 28800 isn't a multiple of that, so the last block
        // has only 128 samples.
        for (int start = 0; start < samples; start += 256)
            delay.process (left.data() + start, right.data() + start, std::min (256, samples - start));

        // Amplitudes over the middle of each echo, away from the burst's edges.
        const auto amplitude = [&] (int from)
        {
            // The window of 2400 samples holds 50 whole periods of the 48-sample tone. A sine's
            // mean square is half its squared amplitude, hence the factor 2.
            double sum = 0.0;
            for (int i = from + 1200; i < from + 3600; ++i)
                sum += double (left[size_t (i)]) * left[size_t (i)];
            return std::sqrt (2.0 * sum / 2400.0);
        };
        const double first = amplitude (9600), second = amplitude (19200);
        const double ratio = second / first;
        // The delay limits the feedback by form and rate, so the expected ratio has to use the
        // limited value and not the setting.
        const double feedback = limitOr (s.feedback, 0.0f, delayFeedbackLimit (s, rate), 0.0f);
        // A line's filters are the plain one-pole cuts, or in mode 3 the sections.
        DelayBlock filters = s;
        if (lines)
            filters.delayMode = mode == 3 ? 3 : 0;
        EXPECT_NEAR (ratio, feedback * delayFilterGain (filters, rate, 1000.0), 0.005);
    }
}
