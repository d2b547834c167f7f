# Inside the board VM (cabinet_test.py starts it): loads the display and input drivers, then
# plays the game on the console and under X (cabinet_guest.py).
#   cabinet_guest.sh ENCODER GAME_DIR WxH ROUNDS
. "$BW_LIB"
modprobe -a bochs uinput evdev || exit 1
# bochs-drm registers card0 as it probes.
bw_wait_file /dev/dri/card0 10 || { echo "no /dev/dri/card0"; exit 1; }
# A game that crashes leaves its core for a backtrace (cabinet_guest.py).
ulimit -c unlimited
echo '/tmp/core.%p' > /proc/sys/kernel/core_pattern
exec /usr/bin/python3 "$BW_RESULTS/cabinet_guest.py" "$@"
