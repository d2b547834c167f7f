#!/usr/bin/env python3
"""Decodes every MP3 under DATA_DIR the way the game does (mpg123, gapless) and prints its length,
peak and loudness, the level of its first milliseconds, and for the music the jump at the loop seam.

Usage: check_sounds.py DATA_DIR WORK_DIR
"""

import glob
import os
import subprocess
import sys
import wave

import numpy as np


def Decode(mp3, wav):
    subprocess.run(["mpg123", "-q", "-w", wav, mp3], check=True)
    with wave.open(wav, "rb") as w:
        ch, rate = w.getnchannels(), w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch), rate


def Db(v):
    return 20.0 * np.log10(max(v, 1e-9))


def main():
    data, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    files = sorted(glob.glob(os.path.join(data, "sound fx", "**", "*.mp3"), recursive=True))
    files += sorted(glob.glob(os.path.join(data, "music", "*.mp3")))
    print(f"{'file':34} {'sec':>6} {'peak dB':>8} {'RMS dB':>7} {'act.RMS':>7} {'1st ms dB':>9}")
    for f in files:
        x, rate = Decode(f, os.path.join(work, "check.wav"))
        mono = x.mean(axis=1)
        peak = np.max(np.abs(x))
        rms = np.sqrt(np.mean(x ** 2))
        # Loudness while something sounds: RMS over the 50 ms blocks above -40 dBFS.
        blocks = mono[: len(mono) // 2205 * 2205].reshape(-1, 2205)
        brms = np.sqrt(np.mean(blocks ** 2, axis=1))
        active = brms[brms > 0.01]
        arms = np.sqrt(np.mean(active ** 2)) if len(active) else 0.0
        first = np.max(np.abs(mono[:44]))
        name = os.path.relpath(f, data)
        print(f"{name:34} {len(x) / rate:6.2f} {Db(peak):8.2f} {Db(rms):7.2f} {Db(arms):7.2f} {Db(first):9.2f}")
        if "music" in name:
            jump = np.max(np.abs(x[0] - x[-1]))
            step = np.median(np.abs(np.diff(mono)))
            print(f"  loop seam: |first - last| = {jump:.4f} (typical step {step:.4f}), {len(x)} samples")


if __name__ == "__main__":
    main()
