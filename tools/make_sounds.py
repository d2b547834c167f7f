#!/usr/bin/env python3
"""Makes every sound of the game: cabinet cues, gun sounds, announcer calls and the music loop.

Effects are synthesised here with numpy, voices come from festival (HTS voice), the music is
written as ABC notes, turned into MIDI by abc2midi and played by fluidsynth with the General MIDI
sound font. Everything is encoded with lame, keeping its LAME header (exact length, encoder delay
and padding) so that a gapless decoder gives back exactly the samples written here.

The same table of spoken lines gives the captions file, "sound fx/captions.txt", which the game
shows as text while a call plays; --captions writes that file alone, without making a sound.

Usage: make_sounds.py DATA_DIR WORK_DIR
       make_sounds.py --captions DATA_DIR
"""

import os
import subprocess
import sys
import wave

import numpy as np

kRate = 44100
kCuePeakDb = -1.0
kCueLoudDb = -15.5
kMusicPeakDb = -1.0
kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
kVoice = "(voice_cmu_us_slt_arctic_hts)"


def Run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def WriteWav(path, samples, channels=1):
    data = np.clip(np.round(samples * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(kRate)
        w.writeframes(data.tobytes())


def ReadWav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getframerate() == kRate, path
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    if ch > 1:
        data = data.reshape(-1, ch)
    return data


def Normalise(x, peakDb):
    peak = np.max(np.abs(x))
    return x * (10.0 ** (peakDb / 20.0) / peak) if peak > 0 else x


def Encode(wavPath, mp3Path, stereo=False, bitrate=96):
    os.makedirs(os.path.dirname(mp3Path), exist_ok=True)
    args = ["lame", "--quiet", "--noreplaygain", "-q", "2", "--cbr", "-b", str(bitrate)]
    args += ["-m", "j" if stereo else "m", wavPath, mp3Path]
    Run(args)


def Time(seconds):
    return np.arange(int(round(seconds * kRate))) / kRate


def LowPass(x, cutoff):
    """One-pole low-pass filter, run forwards."""
    a = np.exp(-2.0 * np.pi * cutoff / kRate)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1.0 - a) * v + a * acc
        y[i] = acc
    return y


def HighPass(x, cutoff):
    return x - LowPass(x, cutoff)


def Partials(t, base, ratios, amps, taus):
    out = np.zeros_like(t)
    for r, a, tau in zip(ratios, amps, taus):
        out += a * np.sin(2 * np.pi * base * r * t) * np.exp(-t / tau)
    return out


def Place(total, clip, start):
    i = int(round(start * kRate))
    end = min(len(total), i + len(clip))
    total[i:end] += clip[: end - i]


def SoftClip(x, drive):
    return np.tanh(x * drive) / np.tanh(drive)


# ---- effects -------------------------------------------------------------------------------------


def GunShot(rng):
    t = Time(1.1)
    noise = rng.standard_normal(len(t))
    crack = noise * np.exp(-t / 0.012)
    body = LowPass(noise, 1800.0) * np.exp(-t / 0.06) * 3.0
    boom = np.sin(2 * np.pi * (95.0 * t - 60.0 * t * t)) * np.exp(-t / 0.09) * 0.9
    tail = LowPass(LowPass(rng.standard_normal(len(t)), 900.0), 900.0) * np.exp(-t / 0.28) * 6.0
    tail *= 1.0 - np.exp(-t / 0.02)
    x = crack + body + boom + tail
    x = SoftClip(Normalise(x, 0.0), 3.0)
    x[-2000:] *= np.linspace(1.0, 0.0, 2000)
    return x


def MetalClick(rng, t, base):
    burst = rng.standard_normal(len(t)) * np.exp(-t / 0.0025)
    ring = Partials(t, base, [1.0, 1.63, 2.41, 3.3], [1.0, 0.7, 0.5, 0.3], [0.012, 0.009, 0.006, 0.004])
    return HighPass(burst, 1500.0) * 0.8 + ring * 0.6


def CockGun(rng):
    total = np.zeros(int(0.32 * kRate))
    t = Time(0.08)
    Place(total, MetalClick(rng, t, 2300.0), 0.0)
    Place(total, MetalClick(rng, t, 3100.0) * 1.15, 0.13)
    Place(total, MetalClick(rng, t, 2700.0) * 0.5, 0.155)
    x = SoftClip(Normalise(total, 0.0), 2.0)
    x[-400:] *= np.linspace(1.0, 0.0, 400)
    return x


def BellPartials(t, base, decay):
    return Partials(t, base, [1.0, 2.0, 2.76, 5.40, 8.93], [1.0, 0.5, 0.6, 0.25, 0.12],
                    [decay, decay * 0.7, decay * 0.5, decay * 0.25, decay * 0.12])


def Bell():
    """Electric alarm bell: a striker hits the gong 24 times a second for 0.8 s, then it rings out."""
    total = np.zeros(int(1.6 * kRate))
    strike = BellPartials(Time(1.0), 1250.0, 0.35)
    n = 0
    while n / 24.0 < 0.8:
        Place(total, strike * (0.6 if n else 1.0), n / 24.0)
        n += 1
    x = SoftClip(Normalise(total, 0.0), 1.5)
    x[-3000:] *= np.linspace(1.0, 0.0, 3000)
    return x


def Chime(t, base):
    return BellPartials(t, base, 0.5)


def CoinUp(rng):
    total = np.zeros(int(1.4 * kRate))
    t = Time(0.15)
    for k, (start, base) in enumerate([(0.0, 4200.0), (0.07, 5100.0), (0.12, 4600.0)]):
        Place(total, MetalClick(rng, t, base) * (1.0 - 0.2 * k), start)
    tc = Time(1.1)
    Place(total, Chime(tc, 1318.5) * 1.3, 0.25)  # E6
    Place(total, Chime(tc, 1046.5) * 1.3, 0.45)  # C6
    x = Normalise(total, 0.0)
    x[-3000:] *= np.linspace(1.0, 0.0, 3000)
    return x


def Ricochet(rng):
    t = Time(0.7)
    f = 2600.0 * np.exp(-t / 0.5) + 900.0
    phase = 2 * np.pi * np.cumsum(f) / kRate
    env = np.minimum(1.0, t / 0.01) * np.exp(-t / 0.25)
    return np.sin(phase + 0.3 * np.sin(2 * np.pi * 31.0 * t)) * env * 0.5


def ActiveRms(x):
    """RMS over the 50 ms blocks that are not near silence: the loudness of what sounds."""
    blocks = x[: len(x) // 2205 * 2205].reshape(-1, 2205)
    rms = np.sqrt(np.mean(blocks ** 2, axis=1))
    loud = rms[rms > 0.1 * np.max(rms)]  # within 20 dB of the loudest block
    return np.sqrt(np.mean(loud ** 2))


def Master(x, margin=0.4):
    """Cue level: as loud as kCueLoudDb while sounding, but the peak no higher than kCuePeakDb
    (less a margin for the encoder's overshoot)."""
    byPeak = 10.0 ** ((kCuePeakDb - margin) / 20.0) / np.max(np.abs(x))
    byLoudness = 10.0 ** (kCueLoudDb / 20.0) / ActiveRms(x)
    return x * min(byPeak, byLoudness)


# ---- voice ---------------------------------------------------------------------------------------


def Speak(text, work, name):
    raw = os.path.join(work, name + "_raw.wav")
    out = os.path.join(work, name + "_voice.wav")
    Run(["text2wave", "-eval", kVoice, "-o", raw], input=text.encode())
    # Resample, trim the silence around the line, even out the level (a gentle compressor).
    Run(["sox", "-R", "-D", raw, "-r", str(kRate), "-b", "16", out, "highpass", "90", "silence", "1", "0.01", "0.5%",
         "reverse", "silence", "1", "0.01", "0.5%", "reverse",
         "compand", "0.005,0.12", "6:-60,-60,-36,-22,-18,-12,0,-7", "0", "-60", "0.005", "gain", "-n", "-1"])
    return ReadWav(out)


def Pad(x, before, after):
    return np.concatenate([np.zeros(int(before * kRate)), x, np.zeros(int(after * kRate))])


# ---- music ---------------------------------------------------------------------------------------

kTempo = 120  # quarter notes a minute: a 4/4 bar is exactly 2 s.
kBars = 24  # so the loop is 48 s.

kTune = {
    "A": ["A2FA d2A2", "F2D2 F2A2", "B2Bc d2B2", "A4 F4", "A2FA d2f2", "e2c2 A2c2", "e2dc B2c2", "d6 z2"],
    "B": ["B2dB G2B2", "A2FA D2F2", "G2BG E2G2", "A6 z2", "B2dB G2B2", "A2F2 D2F2", "E2FG A2c2", "d6 z2"],
}
kChords = ["D", "D", "G", "D", "D", "A", "A", "D", "G", "D", "G", "A", "G", "D", "A", "D"]
kChordNotes = {"D": ("D,", "A,,", "[DFA]"), "G": ("G,,", "D,", "[GBd]"), "A": ("A,,", "E,", "[Ace]")}


def OctaveDown(bar):
    out = []
    for ch in bar:
        if "a" <= ch <= "g":
            out.append(ch.upper())
        elif "A" <= ch <= "G":
            out.append(ch + ",")
        else:
            out.append(ch)
    return "".join(out)


def MusicAbc(repeats):
    sections = ["A", "B", "A"]
    melodyLead = []  # harmonica on A, fiddle on B
    melodyFiddle = []
    bass = []
    guitar = []
    drums = []
    for _ in range(repeats):
        for k, s in enumerate(sections):
            chords = kChords[:8] if s == "A" else kChords[8:]
            for bar, chord in zip(kTune[s], chords):
                rest = "z8"
                melodyLead.append(bar if s == "A" else rest)
                # The fiddle takes the middle tune and doubles the last one an octave down.
                melodyFiddle.append(bar if s == "B" else (OctaveDown(bar) if k == 2 else rest))
                root, fifth, triad = kChordNotes[chord]
                bass.append(f"{root}2 z2 {fifth}2 z2")
                guitar.append(f"z2 {triad}2 z2 {triad}2")
                drums.append("e2fe e2fe")

    def Lines(bars):
        return "\n".join("|" + "|".join(bars[i:i + 4]) + "|" for i in range(0, len(bars), 4))

    return f"""X:1
T:Brasswood Trail
M:4/4
L:1/8
Q:1/4={kTempo}
K:D
V:1
%%MIDI program 22
%%MIDI channel 1
%%MIDI beat 100 90 80 1
{Lines(melodyLead)}
V:2
%%MIDI program 40
%%MIDI channel 2
%%MIDI beat 90 80 70 1
{Lines(melodyFiddle)}
V:3
%%MIDI program 32
%%MIDI channel 3
%%MIDI beat 105 95 85 1
{Lines(bass)}
V:4
%%MIDI program 105
%%MIDI channel 4
%%MIDI beat 70 65 60 1
{Lines(guitar)}
V:5
%%MIDI channel 10
%%MIDI beat 60 50 45 1
{Lines(drums)}
"""


def Music(work):
    abcPath = os.path.join(work, "background.abc")
    midPath = os.path.join(work, "background.mid")
    wavPath = os.path.join(work, "background_render.wav")
    with open(abcPath, "w") as f:
        f.write(MusicAbc(3))
    Run(["abc2midi", abcPath, "-o", midPath])
    Run(["fluidsynth", "-ni", "-q", "-r", str(kRate), "-g", "0.5", "-O", "s16", "-F", wavPath, kSoundFont, midPath])
    # A gentle compressor over all three passes, so that the middle one has settled into the
    # same state at its end as at its start.
    squeezed = os.path.join(work, "background_squeezed.wav")
    Run(["sox", "-R", "-D", wavPath, squeezed, "compand", "0.02,0.3", "6:-50,-50,-30,-24,0,-12", "0", "-50", "0.02"])
    x = ReadWav(squeezed)
    period = kBars * 4 * 60 * kRate // kTempo
    # The render holds three passes; the middle one carries the ring-out of the pass before it,
    # so its end joins its start exactly.
    loop = x[period:2 * period]
    return Normalise(loop, kMusicPeakDb)


# ---- spoken lines and captions --------------------------------------------------------------------

kIntroLine = "Welcome to Brasswood! Step right up, partner, and show us your draw."
kGameOverLine = "Game over. Thanks for playing, partner."
# Each rank call is the rank's word, then a line; the caption holds the line, and the game
# writes the rank's word beside it.
kRankLines = {
    "fast": [("Fast!", "Lightning on the draw."), ("Fast!", "Fastest gun in the west."),
             ("Fast!", "Nobody saw your hand move.")],
    "medium": [("Medium.", "Not bad, partner."), ("Medium.", "Steady hand, keep practising."),
               ("Medium.", "You'll live to see sundown.")],
    "slow": [("Slow!", "Too slow, partner."), ("Slow.", "Better luck next time."),
             ("Slow!", "You're pushing up daisies.")],
}


def RankCalls():
    """(file below "sound fx", spoken text, caption) of each rank call."""
    for rank, lines in kRankLines.items():
        for n, (word, line) in enumerate(lines, start=1):
            yield f"{rank}/{rank}{n}.mp3", f"{word} {line}", line


def CaptionsText():
    out = ["# The announcer's calls as text, shown while each plays (options.ini: captions = on).",
           "# Made by tools/make_sounds.py from the lines it speaks: file below \"sound fx\" = text.",
           "# A rank call holds the words after the rank's; the game shows the rank itself."]
    out.append(f"intro.mp3 = {kIntroLine}")
    out.append(f"gameover.mp3 = {kGameOverLine}")
    out += [f"{path} = {caption}" for path, _, caption in RankCalls()]
    return "\n".join(out) + "\n"


def WriteCaptions(data):
    fx = os.path.join(data, "sound fx")
    os.makedirs(fx, exist_ok=True)
    with open(os.path.join(fx, "captions.txt"), "w", encoding="utf-8") as f:
        f.write(CaptionsText())


# ---- main ----------------------------------------------------------------------------------------


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--captions":
        WriteCaptions(sys.argv[2])
        return
    data, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    fx = os.path.join(data, "sound fx")
    rng = np.random.default_rng(19770401)

    def Cue(name, samples, folder=fx, margin=0.4):
        wav = os.path.join(work, name.replace(" ", "_") + ".wav")
        WriteWav(wav, Master(samples, margin))
        Encode(wav, os.path.join(folder, name + ".mp3"))

    shot = GunShot(rng)
    Cue("shot", shot)
    Cue("cock gun", CockGun(rng), margin=1.4)
    Cue("bell", Bell())
    Cue("coinup", CoinUp(rng))

    welcome = Speak(kIntroLine, work, "intro")
    intro = np.zeros(int(0.9 * kRate) + len(welcome) + int(0.2 * kRate))
    Place(intro, shot[: int(0.6 * kRate)] * 0.7, 0.0)
    Place(intro, Ricochet(rng), 0.08)
    Place(intro, welcome, 0.9)
    Cue("intro", intro)

    over = Speak(kGameOverLine, work, "gameover")
    tc = Time(1.0)
    jingle = np.zeros(int(1.2 * kRate))
    for k, f in enumerate([783.99, 659.26, 523.25]):  # G5 E5 C5
        Place(jingle, Chime(tc, f) * 0.5, k * 0.25)
    Cue("gameover", np.concatenate([jingle, Pad(over, 0.0, 0.2)]))

    for path, spoken, _ in RankCalls():
        rank, name = os.path.split(path[: -len(".mp3")])
        Cue(name, Pad(Speak(spoken, work, name), 0.05, 0.15), os.path.join(fx, rank))

    WriteCaptions(data)

    music = Music(work)
    wav = os.path.join(work, "background.wav")
    WriteWav(wav, music, channels=2)
    Encode(wav, os.path.join(data, "music", "background.mp3"), stereo=True, bitrate=128)


if __name__ == "__main__":
    main()
