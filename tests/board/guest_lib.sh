# Helpers for scripts run in the board VM: . "$BW_LIB"
# The results folder ($BW_RESULTS) is the only way to the host: the guest signals by writing a
# file there, the host answers by writing one (vm.py's wait_for_file and write_file).

# bw_signal NAME [TEXT]: tells the host NAME (written whole, then renamed into place).
bw_signal() {
    printf '%s\n' "${2-}" > "$BW_RESULTS/.$1.tmp" && mv "$BW_RESULTS/.$1.tmp" "$BW_RESULTS/$1"
}

# Seconds since boot, whole, with shell builtins alone: under emulation every program started
# costs tens of milliseconds, so the waits below start as few as they can.
_bw_now() {
    read -r _bw_up _ < /proc/uptime
    _bw_up=${_bw_up%.*}
}

# bw_wait_file PATH SECONDS: waits for a file to exist; status 1 on timeout.
bw_wait_file() {
    _bw_now; _bw_end=$((_bw_up + $2))
    while [ ! -e "$1" ]; do
        _bw_now; [ "$_bw_up" -lt "$_bw_end" ] || return 1
        sleep 0.02
    done
}

# bw_wait_line FILE PATTERN SECONDS: waits for a line matching a grep pattern in FILE.
bw_wait_line() {
    _bw_now; _bw_end=$((_bw_up + $3))
    until grep -q -- "$2" "$1" 2>/dev/null; do
        _bw_now; [ "$_bw_up" -lt "$_bw_end" ] || return 1
        sleep 0.05
    done
}

# bw_ms: milliseconds since boot, for a script's own timings.
bw_ms() {
    awk '{ printf "%d\n", $1 * 1000 }' /proc/uptime
}

# bw_as_player CMD...: runs CMD as the player account ($BW_PLAYER, made in systemd mode with
# the groups input, video, render and audio), the way a cabinet runs its game; as root when
# there is no such account.
bw_as_player() {
    if [ -n "${BW_PLAYER-}" ]; then
        setpriv --reuid="$BW_PLAYER" --regid="$BW_PLAYER" --init-groups \
            env HOME=/tmp USER="$BW_PLAYER" LOGNAME="$BW_PLAYER" "$@"
    else
        "$@"
    fi
}
