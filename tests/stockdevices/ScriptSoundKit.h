#pragma once

#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

/** Checks that the stand-in sounds as the own effects' graphs say: an EQ's gain of a sine at
    the probe and an octave either side within 0.1 dB, a lone compressor's gain of a steady
    level within 0.2 dB. */
inline void expectSoundAgreesWithGraphs (const LiveDeviceStandIn& standIn, double probeHz, double probeDb)
{
    if (effectiveKind (standIn) == OwnEffectKind::eq)
    {
        for (const double hz : {probeHz / 2, probeHz, probeHz * 2})
            EXPECT_NEAR (sineGainDb (standIn, hz, -20), expectedSineGainDb (standIn, hz), 0.1) << hz;
    }
    if (effectiveKind (standIn) == OwnEffectKind::compressor && standIn.parts.empty())
    {
        EXPECT_NEAR (squareGainDb (standIn, 100, probeDb, 2.0), expectedSineGainDb (standIn, probeHz, probeDb), 0.2);
    }
}

} // namespace quorlin::tolven::test
