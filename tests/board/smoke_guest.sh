# The board VM's smoke run, inside the guest (vm_smoke.py starts it):
#   smoke_guest.sh ENCODER [GAME_DIR]
# Loads the display and input drivers (plain mode; systemd mode's service has loaded them),
# plugs in a uinput keyboard, and, given the game's
# folder, runs the game on KMS from a private copy until the host has taken its picture, then
# quits it with Escape from the keyboard. Each step's end goes to $BW_RESULTS/steps.txt as
# "<step> <milliseconds since boot>"; the host reads them for its timings.
. "$BW_LIB"
encoder=$1
game_dir=$2

step() { echo "$1 $(bw_ms)" >> "$BW_RESULTS/steps.txt"; echo "smoke: $1"; }
fail() { echo "smoke: FAILED: $*"; bw_signal failed "$*"; exit 1; }

step init
modprobe -a bochs uinput evdev || fail "modprobe bochs uinput evdev"
# bochs-drm registers card0 as it probes; give it a moment.
bw_wait_file /dev/dri/card0 10 || fail "no /dev/dri/card0 after loading bochs"
step modules

# udev first: SDL finds keyboards through libudev, whose properties (ID_INPUT_KEYBOARD) only
# udevd writes. A keyboard must be there when the game starts (SDL on KMS sees no later one).
# Under systemd (vm.py's systemd mode) udevd runs already.
if [ ! -d /run/systemd/system ]; then
    /lib/systemd/systemd-udevd --daemon || fail "systemd-udevd"
fi
# Only the devices the game uses: a trigger of everything takes seconds under emulation.
udevadm trigger --action=add --subsystem-match=input --subsystem-match=drm \
    && udevadm settle --timeout=30 || fail "udevadm settle"
step udev

mkfifo /tmp/encoder.in
"$encoder" "$BW_RESULTS/encoder.log" < /tmp/encoder.in &
exec 3> /tmp/encoder.in
echo "keyboard bw-smoke-keyboard" >&3
bw_wait_line "$BW_RESULTS/encoder.log" "^device bw-smoke-keyboard" 10 || fail "the encoder made no keyboard"
node=$(awk '/^device/ { print $3 }' "$BW_RESULTS/encoder.log")
[ -c "$node" ] || fail "$node is not a character device"
udevadm settle --timeout=10
udevadm info --query=property --name="$node" | grep -q '^ID_INPUT_KEYBOARD=1' \
    || fail "udev does not call $node a keyboard"
ls -l /dev/input /dev/dri
step keyboard

if [ -n "$game_dir" ]; then
    # A private copy: the game may write its settings beside itself.
    cp -a "$game_dir" /tmp/game || fail "cannot copy $game_dir"
    # Run as the player account where there is one (systemd mode), as a cabinet would.
    [ -z "${BW_PLAYER-}" ] || chown -R "$BW_PLAYER:" /tmp/game
    cd /tmp/game
    step copied
    bw_as_player env SDL_VIDEODRIVER=kmsdrm ALSOFT_DRIVERS=null \
        BRASSWOOD_TRACE="$BW_RESULTS/trace.txt" BRASSWOOD_FRAME_LOG="$BW_RESULTS/frames.txt" \
        ./brasswood --gl es > "$BW_RESULTS/game.log" 2>&1 &
    game=$!
    bw_wait_line "$BW_RESULTS/trace.txt" " ready" 600 || fail "the game never said ready"
    step ready
    bw_signal ready
    bw_wait_file "$BW_RESULTS/shot-taken" 120 || fail "the host took no picture"
    step shot
    echo "tap bw-smoke-keyboard KEY_ESC" >&3
    # Escape quits on release; the game has about a frame (400 ms here) to see it and end.
    i=0
    while kill -0 $game 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 1200 ] || fail "the game still runs 60 s after Escape"
        sleep 0.05
    done
    wait $game
    status=$?
    step exited
    echo "game exit status $status"
    [ $status -eq 0 ] || fail "the game ended with status $status"
fi
exec 3>&-
wait
step done
