#!/usr/bin/env bash
# A copy installed setgid, started by another user: it gives the group's rights up before it
# reads anything, says so, and then a trace path the user could not write (a file only the
# group may write, as another game's score file in /var/games is) is refused, not written with
# the group's rights. The copy is setgid "games"; needs root to make it, skipped (77) otherwise.
set -u
game="$1"
[ "$(id -u)" = 0 ] && command -v runuser >/dev/null && getent group games >/dev/null || exit 77
! id -nG nobody | grep -qw games || exit 77
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
mkdir "$folder/game" "$folder/home" "$folder/out"
cp -r "$(dirname "$game")"/. "$folder/game"/
chgrp games "$folder/game/brasswood"
chmod 2755 "$folder/game/brasswood"
chown nobody "$folder/home" "$folder/out"
score="$folder/score"
printf 'SCORES\n' >"$score"
chgrp games "$score"
chmod 660 "$score"  # the group may write it; nobody, not in the group, may not

said="$folder/out/stderr.txt"
runuser -u nobody -- env HOME="$folder/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= \
    BRASSWOOD_TRACE="$score" ALSOFT_DRIVERS=null DISPLAY="$DISPLAY" \
    "$folder/game/brasswood" --window 2>"$said" &
pid=$!
fail() {
    echo "$1"
    echo "  it said:"; sed 's/^/    /' "$said"
    echo "  the score file holds:"; head -c 300 "$score" | sed 's/^/    /'
    kill "$pid" 2>/dev/null
    exit 1
}
# The trace file is opened a moment after the start; 30 s means something else went wrong.
deadline=$((SECONDS + 30))
until grep -q "cannot write the trace file" "$said"; do
    [ "$(cat "$score")" = SCORES ] || fail "the score file was written with the group's rights"
    kill -0 "$pid" 2>/dev/null || fail "the game ended before it tried the trace file"
    [ "$SECONDS" -lt "$deadline" ] || fail "no word on the trace file in 30 s"
    sleep 0.05  # a poll's pause
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "$(cat "$score")" = SCORES ] || fail "the score file was written with the group's rights"
grep -q "rights of another group.*given up" "$said" || fail "it did not say it gave the rights up"
[ "$(grep -c "given up" "$said")" = 1 ] || fail "it said so more than once"
echo "the setgid copy ran as the player alone"
