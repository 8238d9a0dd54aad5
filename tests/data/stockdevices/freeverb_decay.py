#!/usr/bin/env python3
"""How long Freeverb rings at several room sizes, against the decay law that Studio Pro's
Mixverb row gives the same sizes: CMT's Freeverb through ladspa-sdk's applyplugin, apart from
the C++. Prints one line per size: "size|measured T60 s|law T60 s", then "ratio spread|x", the
largest departure of measured / law from its mean, as a share of the mean."""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
PLUGIN = "/usr/lib/ladspa/cmt.so"


def law(size):
    return min(max(0.0792 / (-math.log10(0.28 * size + 0.7)), 0.1), 60.0)


def write_impulse(path):
    frames = np.zeros((RATE // 10, 2), dtype="<i2")
    frames[0] = (16000, 16000)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames.tobytes())


def read_left(path):
    with wave.open(path, "rb") as source:
        data = np.frombuffer(source.readframes(source.getnframes()), dtype="<i2")
        return data.reshape(-1, source.getnchannels())[:, 0].astype(float)


def t60(response):
    # The Schroeder curve's fall from -5 to -25 dB, times three.
    energy = np.cumsum((response ** 2)[::-1])[::-1]
    curve = 10 * np.log10(np.maximum(energy, 1e-30) / energy[0])
    span = np.where((curve <= -5) & (curve >= -25))[0]
    slope = np.polyfit(span / RATE, curve[span], 1)[0]
    return -60.0 / slope


def main():
    if not os.path.exists(PLUGIN):
        print("no " + PLUGIN, file=sys.stderr)
        return 2
    ratios = []
    with tempfile.TemporaryDirectory() as folder:
        impulse = os.path.join(folder, "impulse.wav")
        write_impulse(impulse)
        for size in (0.2, 0.4, 0.6, 0.8, 0.9):
            played = os.path.join(folder, "played.wav")
            seconds = int(math.ceil(1.5 * law(size))) + 1
            # Freeze off, the room size, no damping, all wet, no dry, full width.
            subprocess.run(["applyplugin", f"-s{seconds}", impulse, played, PLUGIN, "freeverb3",
                            "0", str(size), "0", "1", "0", "1"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            measured = t60(read_left(played)[1:])
            ratios.append(measured / law(size))
            print(f"{size}|{measured:.4f}|{law(size):.4f}")
    mean = sum(ratios) / len(ratios)
    print(f"ratio spread|{max(abs(r - mean) for r in ratios) / mean:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
