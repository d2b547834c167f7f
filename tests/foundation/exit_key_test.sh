#!/usr/bin/env bash
# Starts the game from a copy of its program folder, waits until its "Brasswood" window is up
# and takes keys (the game's trace says "ready" and the window holds the keyboard focus),
# presses and releases the default exit key (Escape) and expects a clean exit.
set -u
game="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/

trace="$folder/trace.txt"
BRASSWOOD_TRACE="$trace" "$folder/brasswood" &
pid=$!

# What the game has shown so far, for a failure to say.
seen() {
    echo "  window: ${window:-none}, keyboard focus: $(xdotool getwindowfocus 2>/dev/null)"
    echo "  trace:"
    sed 's/^/    /' "$trace" 2>/dev/null
}
ready() {
    window=$(xdotool search --onlyvisible --name '^Brasswood$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && grep -qw ready "$trace" 2>/dev/null &&
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}

# The game is ready in a second or two; 30 s means it never will be.
window=""
deadline=$((SECONDS + 30))
until ready; do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the game ended (status $?) before its Brasswood window was ready"; seen; exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "no Brasswood window ready for keys in 30 s"; seen; kill "$pid"; exit 1
    fi
    sleep 0.05  # a poll's pause
done

xdotool key Escape
deadline=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "the exit key did not end the game in 20 s"; seen; kill -9 "$pid"; exit 1
    fi
    sleep 0.05  # a poll's pause
done
wait "$pid"
status=$?
echo "exit status $status"
# It ended on the key: the release of Escape is handled, and then the game's exit.
if ! [ "$status" -eq 0 ] || ! grep -Eq '^[0-9]+ key 27 up' "$trace" ||
    [ "$(tail -n 1 "$trace" | cut -d' ' -f2)" != exit ]; then
    echo "expected the Escape key's release and then the exit, with status 0"; seen; exit 1
fi
