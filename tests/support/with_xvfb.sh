#!/usr/bin/env bash
# Runs a command under an Xvfb of its own: with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
# The server chooses a free display number itself and writes it to a pipe when it is ready to
# take connections (-displayfd), so any number of tests may start their servers at once.
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d -t bw-xvfb.XXXXXX)
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" \
    2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t 30 number <"$dir/display" || [[ -z $number ]]; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
"$@"
