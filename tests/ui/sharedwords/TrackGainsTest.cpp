/*
 * Checks the path from what a DAW shows for a fader, send or pan to the left and right gains a
 * track is played with. A level is read from the text if it holds one and from the knob's fraction
 * if not, then turned into a linear gain and split by pan. The last steps, trackGains and
 * mixChangeGains, combine these with mute. Levels are held between -200 dB, which stands for
 * silence, and a top of 6 dB for faders or 0 dB for sends.
 */
#include "ui/sharedwords/TrackGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

TEST (TrackGains, FaderTextsAndFractionsGiveTheirLevels)
{
    struct Case
    {
        const char* text;
        double fraction;
        double db;
    };
    const Case cases[] = {
        {"-inf dB", 0.85, -200.0}, {"-INF", 0.5, -200.0},    {"-6,5 dB", 0.0, -6.5}, {"+12 dB", 0.0, 6.0},
        {"  -3.0dB ", 0.0, -3.0},  {"", 0.85, 0.0},          {"", 1.0, 6.0},         {"", 2.0, 6.0},
        {"", 0.5, -14.0},          {"", 0.4, -18.0},         {"", 0.0, -200.0},      {"", -0.1, -200.0},
        {"loud", 0.85, 0.0},       {"-300 dB", 0.0, -200.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parseLeadingNumber (c.text, c.fraction), c.db, 1e-9) << c.text << " at " << c.fraction;

    // The lower piece of the curve.
    EXPECT_NEAR (parseLeadingNumber ({}, 0.2), -32.4494, 1e-3);
}

TEST (TrackGains, SendTextsStayAtOrBelowZero)
{
    EXPECT_DOUBLE_EQ (parseDbText ("Send", 1.0), 0.0);
    EXPECT_DOUBLE_EQ (parseDbText ("Send", 0.0), -200.0);
    EXPECT_DOUBLE_EQ (parseDbText ("+4 dB", 0.0), 0.0);
    EXPECT_DOUBLE_EQ (parseDbText ("-12 dB", 0.0), -12.0);
    EXPECT_DOUBLE_EQ (parseDbText ("-inf", 1.0), -200.0);
    // A send's knob reaches 0 dB at its end, so half way is -20 where a fader would be at -14.
    EXPECT_DOUBLE_EQ (parseDbText ("", 0.5), -20.0);
}

TEST (TrackGains, GainsOfLevelsAndPans)
{
    // Gain never boosts: 3 dB is cut to 1, and -100 dB is already exact silence.
    EXPECT_FLOAT_EQ (gainOfDb (3.0), 1.0f);
    EXPECT_FLOAT_EQ (gainOfDb (-100.0), 0.0f);
    EXPECT_NEAR (gainOfDb (-6.0), 0.501187f, 1e-6);

    // The pan law keeps constant power and is scaled so that the centre gives 1. Pan 0.5 is an
    // angle of 1.5 * 45 = 67.5 degrees, so left is 1.41421 * 0.382683 = 0.541196. One side can
    // therefore exceed 1, up to the square root of 2 when fully panned.
    auto [left, right] = panGains (0.0, 0.5, false);
    EXPECT_NEAR (left, 0.541196, 1e-5);
    EXPECT_NEAR (right, 1.306563, 1e-5);

    std::tie (left, right) = panGains (0.0, -1.0, false);
    EXPECT_NEAR (left, std::sqrt (2.0), 1e-6);
    EXPECT_NEAR (right, 0.0, 1e-6);

    std::tie (left, right) = panGains (0.0, 0.0, true);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}

TEST (TrackGains, TracksAreSilencedOnlyByAMuteThatApplies)
{
    LiveTrack track;
    // With no volume told yet, a track plays at full level instead of staying silent.
    EXPECT_EQ (trackGains (track), std::make_pair (1.0f, 1.0f));

    track.volumeKnown = true;
    track.volumeText = "-inf dB";
    EXPECT_EQ (trackGains (track), std::make_pair (0.0f, 0.0f));

    // The text must be emptied first, or "-inf dB" would still win over the fraction.
    track.volumeText = {};
    track.volume = 0.85;
    track.muted = true; // seen on a control surface's strip: the copy still plays
    track.muteApplies = false;
    auto gains = trackGains (track);
    EXPECT_NEAR (gains.first, 1.0f, 1e-6);
    EXPECT_NEAR (gains.second, 1.0f, 1e-6);

    track.muteApplies = true;
    EXPECT_EQ (trackGains (track), std::make_pair (0.0f, 0.0f));

    LiveReturn back;
    back.volumeKnown = true;
    back.volumeText = "-6 dB";
    gains = mixChangeGains (back);
    EXPECT_NEAR (gains.first, 0.501187f, 1e-5);
    back.muted = true;
    EXPECT_EQ (mixChangeGains (back), std::make_pair (0.0f, 0.0f));
}

// A fraction or pan that isn't a number counts as not told: a fader at 0 dB, a send at the
// bottom of its knob, a pan at the centre. Never a level that isn't a number.
TEST (TrackGains, FractionsAndPansThatAreNotNumbersCountAsNotTold)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Infinity is treated as not told instead of being clamped, unlike the finite 2.0 above, which
    // gives the top of the fader.
    constexpr double infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* text;
        double fraction;
        double fader;
        double send;
    };
    const Case cases[] = {
        {"", notANumber, 0.0, -200.0},     {"", infinity, 0.0, -200.0},          {"", -infinity, 0.0, -200.0},
        {"Send", notANumber, 0.0, -200.0}, {"level 1", notANumber, 0.0, -200.0}, // a digit, but no number: the fraction
                                                                                 // decides
        {"-6 dB", notANumber, -6.0, -6.0},
    };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (parseLeadingNumber (c.text, c.fraction), c.fader) << c.text << " at " << c.fraction;
        EXPECT_DOUBLE_EQ (parseDbText (c.text, c.fraction), c.send) << c.text << " at " << c.fraction;
    }

    for (const double pan : {notANumber, infinity, -infinity})
    {
        const auto [left, right] = panGains (0.0, pan, false);
        EXPECT_FLOAT_EQ (left, 1.0f) << pan;
        EXPECT_FLOAT_EQ (right, 1.0f) << pan;
    }

    LiveTrack track;
    track.volumeKnown = true;
    track.volume = notANumber;
    track.pan = notANumber;
    const auto [left, right] = trackGains (track);
    EXPECT_FLOAT_EQ (left, 1.0f);
    EXPECT_FLOAT_EQ (right, 1.0f);

    LiveReturn back;
    back.volumeKnown = true;
    back.volume = infinity;
    back.pan = notANumber;
    // Exact comparison is enough, since a gain that isn't a number equals nothing and would fail.
    EXPECT_EQ (mixChangeGains (back), std::make_pair (1.0f, 1.0f));
}
