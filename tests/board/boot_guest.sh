# Inside the board VM booted with systemd (boot_test.py): watches the cabinet's unit, which
# systemd started at boot, kills its game with SIGKILL when the host asks, waits for the unit
# to start it again, then ends it on purpose with the exit key and checks that it stays ended.
#   boot_guest.sh ENCODER
# Leaves in $BW_RESULTS: boot.txt (what ran the game, whether any X server ran), the steps
# "<step> <seconds since boot>" in steps.txt, after-exit.txt (the unit's state at the end) and
# journal.txt (the unit's journal).
. "$BW_LIB"
encoder=$1
out=$BW_RESULTS
step() { echo "$1 $(cut -d' ' -f1 /proc/uptime)" >> "$out/steps.txt"; echo "boot: $1"; }
fail() { echo "boot: FAILED: $*"; bw_signal failed "$*"; exit 1; }
main_pid() { systemctl show -p MainPID --value brasswood-cabinet.service; }

# The game as the unit started it: running, and its trace's "ready".
pid=0
for i in $(seq 1 900); do
    pid=$(main_pid)
    [ "$pid" != 0 ] && grep -q " ready" "$out/trace-1.txt" 2>/dev/null && break
    sleep 0.2
done
[ "$pid" != 0 ] || fail "the unit never ran the game: $(systemctl status brasswood-cabinet.service 2>&1 | head -20)"
step ready
{
    echo "game: $(ps -o user=,group=,supgrp=,args= -p "$pid")"
    echo "x servers: $(pgrep -l -x 'Xorg|Xvfb|Xwayland|X' || echo none)"
} > "$out/boot.txt"
bw_signal booted

# SIGKILL when the host has its picture of attract mode; the unit starts the game again.
bw_wait_file "$out/kill" 300 || fail "the host never asked for the kill"
echo "BRASSWOOD_TRACE=$out/trace-2.txt" > /run/bw-cabinet.env
kill -9 "$pid"
step killed
bw_signal killed
for i in $(seq 1 900); do
    new=$(main_pid)
    [ "$new" != 0 ] && [ "$new" != "$pid" ] && grep -q " ready" "$out/trace-2.txt" 2>/dev/null && break
    sleep 0.2
done
[ "$new" != 0 ] && [ "$new" != "$pid" ] || fail "the unit did not start the game again"
step restarted

# The operator's exit: Escape on a keyboard plugged in now. The game ends with status 0 and the
# unit leaves it ended.
bw_wait_file "$out/back" 300 || fail "the host never saw attract mode again"
mkfifo /tmp/encoder.in
"$encoder" "$out/encoder.log" < /tmp/encoder.in &
exec 3> /tmp/encoder.in
echo "keyboard kbd" >&3
bw_wait_line "$out/encoder.log" "^device kbd" 20 || fail "the encoder made no keyboard"
echo "tap kbd KEY_ESC" >&3
for i in $(seq 1 600); do
    [ -d "/proc/$new" ] || break
    sleep 0.2
done
step exited
sleep 6  # longer than the unit's RestartSec
systemctl show -p ActiveState -p SubState -p ExecMainStatus -p NRestarts -p MainPID \
    brasswood-cabinet.service > "$out/after-exit.txt"
exec 3>&-
journalctl -u brasswood-cabinet.service -o cat --no-pager > "$out/journal.txt" 2>&1
step done
