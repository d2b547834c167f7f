#!/usr/bin/env bash
# Starts the game from a copy of its program folder, waits for the "Brasswood" window,
# presses and releases the default exit key (Escape) and expects a clean exit.
set -u
game="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/

"$folder/brasswood" &
pid=$!
for _ in $(seq 100); do
    xdotool search --name '^Brasswood$' >/dev/null 2>&1 && break
    sleep 0.1
done
if ! xdotool search --name '^Brasswood$' >/dev/null 2>&1; then
    echo "no Brasswood window appeared"; kill "$pid"; exit 1
fi
sleep 0.5
xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the exit key did not end the game"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
echo "exit status $status"
[ "$status" -eq 0 ]
