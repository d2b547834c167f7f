#!/bin/sh
# Remakes the MP3 fixtures of the audio tests: pure tones, so each cue can be found in a captured
# mix by its frequency. Needs sox and lame. Run from anywhere; writes into fixtures/ beside it.
set -eu
out="$(cd "$(dirname "$0")" && pwd)/fixtures"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# tone NAME SECONDS FREQ [SECONDS FREQ ...]: mono, 44.1 kHz, the tones one after another.
tone() {
    name="$1"; shift
    parts=""
    i=0
    while [ $# -gt 0 ]; do
        sox -n -r 44100 -c 1 -b 16 "$tmp/part$i.wav" synth "$1" sine "$2" vol 0.25
        parts="$parts $tmp/part$i.wav"
        i=$((i + 1)); shift 2
    done
    # shellcheck disable=SC2086
    sox $parts "$tmp/$name.wav"
    lame --quiet -b 64 "$tmp/$name.wav" "$out/$name.mp3"
}

tone cue_a 1.0 700             # first announcer cue on channel 2
tone cue_b 0.5 1100            # second cue on channel 2, cuts the first off
tone cock_p1 0.1 2900 0.3 2300 # channel 3: a marker, then the body
tone cock_p2 0.4 4100          # channel 5
tone short 0.3 1000            # for the channel semantics

# Music: stereo, long enough to stream; a marker at its start shows each restart.
sox -n -r 44100 -c 2 -b 16 "$tmp/m0.wav" synth 0.25 sine 1700 vol 0.25
sox -n -r 44100 -c 2 -b 16 "$tmp/m1.wav" synth 5.75 sine 300 vol 0.25
sox "$tmp/m0.wav" "$tmp/m1.wav" "$tmp/music.wav"
lame --quiet -b 96 "$tmp/music.wav" "$out/music.mp3"

# A stream the player really streams (stereo at 44.1 kHz, well over the whole-decode limit):
# twelve one-second tones, 500 Hz for second 0 up to 2700 Hz for second 11, so the second of
# the file being heard can be read off a capture. VBR at the lowest quality keeps it small and
# still carries the encoder's header, which makes the decoded length exact.
parts=""
for k in 0 1 2 3 4 5 6 7 8 9 10 11; do
    sox -n -r 44100 -c 2 -b 16 "$tmp/s$k.wav" synth 1 sine $((500 + 200 * k)) vol 0.25
    parts="$parts $tmp/s$k.wav"
done
# shellcheck disable=SC2086
sox $parts "$tmp/stream.wav"
lame --quiet -V 9 --resample 44.1 "$tmp/stream.wav" "$out/stream.mp3"

# Not an MP3 at all.
printf 'this is not an mp3 file\n%.0s' 1 2 3 4 5 6 7 8 > "$out/not_mp3.mp3"
