#!/usr/bin/env python3
"""Edge numbers of Bitwig Studio's rows, worked from the rows' formulas alone.

Prints one case a line: device|told name=text;...|field|expected|tolerance. The C++ rows are
run with the same told texts at 120 BPM and must land within the tolerance."""

import math
import struct


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def classic(x):
    x = min(max(x, 0.0), 1.0)
    return x + x * x - x * x * x


def delay_mix(percent):
    w = min(max(percent / 100.0, 0.0), 1.0)
    d = min(max(1.0 - w, 0.0), 1.0)
    wet = classic(w)
    total = classic(d) + wet
    return (wet / total if total > 0 else 0.0), total


cases = []


def case(device, told, field, value, tolerance=1e-4):
    cases.append((device, told, field, value, tolerance))


# Delay-1: three sixteenths at 120 BPM, two samples at 44.1 kHz sooner.
case("Delay-1", "", "delay.left", 3 * 60000 / 120 * 0.25 - 2 / 44100 * 1000)
case("Delay-1", "", "delay.feedback", 10 ** (-7 / 20))
case("Delay-1", "Feedback=-inf dB", "delay.feedback", 0.0)
case("Delay-1", "Feedback=+3 dB", "delay.feedback", 0.99)
share, total = delay_mix(47)
case("Delay-1", "", "delay.mix", share)
case("Delay-1", "", "delay.mixSum", total)
case("Delay-1", "Beats of Delay=5;Beat Delay Offset=10 %", "delay.left", 5 * 60000 / 120 * 0.25 * 1.1 - 2 / 44100 * 1000)
# Delay-2: the two feedbacks' mean.
case("Delay-2", "", "delay.feedback", (10 ** (-35.6 / 20) + 10 ** (-8.4 / 20)) / 2)
case("Delay-2", "", "delay.right", 4 * 60000 / 120 * 0.25)
# Delay+: the stereo pattern moves the wet into the lines.
share, total = delay_mix(33.3)
case("Delay+", "", "delay.mixSum", (1 - share) * total)
case("Delay+", "Delay Unit=4th;Beats of Delay=2;Delay Unit Scaler=50 %", "delay.left",
     1.5 * 2 * 60000 / 120 - 0.010657596371882086)
# Reverb.
case("Reverb", "", "reverb.decay", 1.26 * 1.25)
case("Reverb", "", "reverb.room", (99.3 - 50) / 150 * 2.5 - 1.5 + 0.38)
case("Reverb", "Stereo Width=42.35 %", "reverb.width", 42.35 * 0.645 / 84.7)
w = 0.31
wet = classic(w) * 10 ** -0.24
case("Reverb", "", "reverb.mix", wet / (classic(1 - w) + wet))
case("Reverb", "Room Size=10 %", "reverb.room", (50 - 50) / 150 * 2.5 - 1.5 + 0.38)
# EQ+ and EQ-5.
case("EQ+", "Band 1 Type=Bell;Band 1 Q=2", "eq.band1.q", 2 * 0.7071068 * 0.8)
case("EQ+", "Band 1 Frequency=1000 Hz;Global Shift=-12 st", "eq.band1.hz", 500.0, 1e-3)
case("EQ-5", "Band 1 Type=Low Shelf;Band 1 Gain=12 dB;Band 1 Freq=100 Hz", "eq.band1.hz", 100 * 10 ** (12 / 80), 1e-3)
case("EQ-5", "Band 1 Type=High Shelf;Band 1 Gain=-6 dB;Band 1 Freq=8000 Hz", "eq.band1.hz", 8000 / 10 ** (-6 / 80), 1e-2)
case("EQ-5", "Band 1 Type=High Shelf;Band 1 Gain=-6 dB", "eq.band1.q", 10 ** (6 / 40))
case("EQ-5", "Band 1 Gain=30 dB;Global Amount=50 %", "eq.band1.gain", 15.0)
# Compressor.
case("Compressor", "Threshold=-20 dB;Ratio=4:1", "compressor.makeup", 0.51 * 0.75 * 20)
case("Compressor", "Threshold=-30 dB;Input Gain=6 dB;Ratio=3:1", "compressor.threshold", -36.0)
case("Compressor", "Threshold=-30 dB;Input Gain=6 dB;Ratio=3:1", "compressor.makeup", 6 + 0.51 * (2 / 3) * 30)
case("Compressor", "Ratio=8:1", "compressor.reductionRange", 5 + 7 * math.log2(8))
case("Compressor+", "Ratio=1:4;Threshold=-20 dB;Input Gain=-4 dB", "compressor.threshold", -16.0)
case("Compressor+", "Ratio=1:4", "compressor.ratio", 1 + 0.8 * 3)
# De-Esser.
case("De-Esser", "Cutoff Frequency=6000 Hz", "deEsser.hz", 6000 * 0.9, 1e-3)
case("De-Esser", "Gain Reduction Amount=50 %", "deEsser.reductionCurve", 0.5 * 2.433333333333333 * 2.5)
# Saturator.
drive = 9.5
case("Saturator", "", "saturator.output", 0 - 0.5 * drive - 20 * math.log10(1.075))
case("Saturator", "", "saturator.cleanAdd", 0.075 * 10 ** (drive / 20))
case("Saturator", "Low-pass Slope=3\u1d33;Low-pass Cutoff=2000 Hz", "saturator.splitHz", 0.5 * 3 ** 0.4 * 2000, 1e-2)
# Peak Limiter: the time to a tenth as a time constant.
case("Peak Limiter", "", "limiter.release", 1350 / math.log(10), 1e-3)
# Chorus: Delay Time and LFO Amount as 32-bit floats.
d, a = f32(14.5), f32(16.0)
t = a / 100 * d
c = max(d - 0.18, t)
case("Chorus", "", "modulation.delayTime", c - t)
case("Chorus", "", "modulation.span", min(50 - (c - t), 2 * t))
case("Chorus", "", "modulation.wetGain", classic(0.308))
case("Chorus+", "LFO Speed=66.7 %", "modulation.rate", 2 ** ((66.7 - 33.3) * 3.88 / 100) * 1.01)
case("Chorus+", "Modulation Depth=100 %;Mix=25 %", "modulation.dryGain", (1 - 0.25 ** 2) * 1.109)
d, a = f32(0.73), f32(18.5)
t = a / 100 * d
case("Flanger", "", "modulation.span", min(t / 0.492, 50))
case("Flanger", "Negative Feedback=Off;Feedback=40 %", "modulation.feedback", 0.4)
case("Flanger+", "Modulation Depth=80 %", "modulation.span", 0.8 ** 2 * 3.68 / 0.492)
case("Phaser", "", "modulation.rate", 120 / 60 * 0.125)
case("Phaser", "Mix=60 %;Feedback=-50 %", "modulation.wetGain", math.sqrt(0.5) * 0.6 / 2)
case("Phaser+", "Center Frequency=60 %;Modulation Depth=25 %", "modulation.centerFreq",
     1308 * 2 ** ((60 - 35) * 4.2 / 100 - 0.5 * 0.5), 1e-2)
case("Phaser+", "Feedback=75 %", "modulation.feedback", 0.3048 + (0.5993 - 0.3048) * 0.5)
case("Phaser+", "Mix=40 %;Feedback=25 %", "modulation.wetGain",
     (0.2903 + (0.4124 - 0.2903) * (0.4 - 0.301) / (0.5 - 0.301)) * (0.169 + (0.4124 - 0.169) * 0.5) / 0.4124)
case("Tremolo", "Depth=120 %", "tremolo.depth", 1.0)

for device, told, field, value, tolerance in cases:
    print(f"{device}|{told}|{field}|{value!r}|{tolerance!r}")
