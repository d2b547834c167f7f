#!/usr/bin/env bash
# Builds and runs the benchmarks: the empty frame, the scene frames, the sound channels, and
# the measurements of whole games taken from the outside (reaction accuracy, gun-cue latency,
# frame pacing, start-up and an early end, memory, CPU, frames on a slow disk). Headless: each part runs under its own Xvfb.
#   scripts/bench.sh            everything (about 19 minutes)
#   scripts/bench.sh --soak N   also N whole games in a row under the asan build
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake --preset default >/dev/null
cmake --build --preset default
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp")

echo "== Empty frame (clear and present), no frame cap"
"${xvfb[@]}" build/bench/device/empty_frame_bench
echo "== Scene frames, no frame cap, through desktop OpenGL and OpenGL ES"
"${xvfb[@]}" build/bench/scene/scene_bench --gl both
echo "== Sound channels"
build/bench/audio/audio_bench
echo "== Start-up, and an end while the loading window shows, measured from the outside"
xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    /usr/bin/python3 bench/play/start_up.py build/game
echo "== Whole games, measured from the outside"
xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    /usr/bin/python3 bench/play/measure.py build/game
echo "== A whole game on a slow disk (every fsync delayed 0 and 200 ms): the worst frame gaps"
xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
    /usr/bin/python3 bench/play/slow_disk.py build/game
echo "== Input time stamps against keys sent through XTest (640 x 480 and 1024 x 768)"
# Starts its own X server for each screen size; a stamp out of place fails the run at the end.
stamps=0
/usr/bin/python3 bench/play/measure_stamps.py build/game || stamps=$?

if [[ "${1:-}" == "--soak" ]]; then
    games="${2:-20}"
    cmake --preset asan >/dev/null
    cmake --build --preset asan --target brasswood
    echo "== Soak: $games games in a row under AddressSanitizer"
    xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
        /usr/bin/python3 bench/play/soak.py build-asan/game "$games"
fi
exit "$stamps"
