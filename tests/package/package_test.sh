#!/usr/bin/env bash
# The Debian package as a player's machine gets it: built with CPack from BUILD_DIR, checked by
# lintian (Debian's own package checker: no error, no warning), unpacked into a read-only folder,
# its menu entry and metainfo validated, its Depends filled in from the linked libraries, its
# copyright file, changelog and manual page where Debian wants them.
#
#   package_test.sh BUILD_DIR
#
# With BW_PACKAGE_RUN=1 it also runs the unpacked program under the X server in DISPLAY (start
# it under xvfb-run): --version and --help (and the manual page against it), "-cfg" saving into $XDG_CONFIG_HOME/brasswood, and
# the next game start reading that file back.
set -uo pipefail

build="$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check "what" command...
    local what="$1"
    shift
    if "$@"; then
        echo "ok   $what"
        passed=$((passed + 1))
    else
        echo "FAIL $what"
        failed=$((failed + 1))
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    [[ $failed -eq 0 ]]
    exit
}

# --- Build and inspect the package -----------------------------------------------------------
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
arch="$(dpkg --print-architecture)"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    check "cpack makes the package" false
    finish
fi
deb="$work/out/brasswood_${version}_${arch}.deb"
check "the package is named brasswood_${version}_${arch}.deb" test -f "$deb"
[[ -f "$deb" ]] || finish

depends="$(dpkg-deb -f "$deb" Depends)"
echo "     Depends: $depends"
has_dependency() { [[ ", $depends," == *", $1"[\ ,]* ]]; }
for library in libc6 libsdl2-2.0-0 libopenal1 libassimp5 libepoxy0 libmpg123-0 libgl1 libegl1 \
    libgles2; do
    check "Depends names $library" has_dependency "$library"
done
check "Depends gives the versions of the linked libraries" grep -q 'libsdl2-2.0-0 (>= ' <<<"$depends"
check "the package is in the games section" test "$(dpkg-deb -f "$deb" Section)" = games
check "the description's lines fit in 80 columns" \
    test -z "$(dpkg-deb -f "$deb" Description | awk 'length > 80')"

# Lintian's overrides, if the package ever needs one, live in the package with the reason
# written beside each (usr/share/lintian/overrides/brasswood).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
sed 's/^/     lintian: /' "$work/lintian.log"
check "lintian finds no error and no warning" \
    test "$lintian_status" -eq 0 -a -z "$(grep -E '^[EW]: ' "$work/lintian.log")"

# --- Unpack read-only, as the system's folders are for a player -------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
bin="$root/usr/games/brasswood"
share="$root/usr/share"
data="$share/games/brasswood"
check "the program is usr/games/brasswood" test -x "$bin"
check "the data is in usr/share/games/brasswood" test -d "$data/models" -a -d "$data/graphics" \
    -a -d "$data/music" -a -d "$data/sound fx" -a -f "$data/bwd.cfg"
check "nothing but games and share is installed" test "$(ls "$root/usr")" = "$(printf 'games\nshare')"

doc="$share/doc/brasswood"
check "the copyright file is machine-readable (DEP-5)" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "the copyright file puts every file under the MIT (Expat) licence" \
    grep -qzP 'Files: \*\nCopyright: 2026 The Brasswood developers\nLicense: Expat\n' "$doc/copyright"
# The licence text in the package is the LICENSE's, word for word.
licence_words() { tr -s ' \n' '\n\n' | grep -v '^\.$' | grep .; }
check "the copyright file's licence text is the LICENSE's" test \
    "$(sed -n '/^Permission is hereby/,/^SOFTWARE\.$/p' "$(dirname "$0")/../../LICENSE" | licence_words)" = \
    "$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | sed '1,/^License: Expat$/d' | licence_words)"
changelog="$work/changelog"
zcat "$doc/changelog.gz" >"$changelog" 2>/dev/null
check "the changelog is in Debian's form and names this version" \
    test "$(dpkg-parsechangelog -l "$changelog" -S Version 2>/dev/null)" = "$version"
# gzip -n: the header's flags (no file name) and time stamp are all zero, as lintian wants.
no_name_nor_time() { test "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' ')" = 0000000000; }
check "the changelog is compressed without a name or time stamp" no_name_nor_time "$doc/changelog.gz"
manual="$share/man/man6/brasswood.6.gz"
check "the manual page is compressed without a name or time stamp" no_name_nor_time "$manual"
check "the manual page is man6/brasswood.6.gz and man shows it without a warning" \
    test -z "$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >"$work/manual.txt")" \
    -a -n "$(grep 'BRASSWOOD(6)' "$work/manual.txt")"

desktop="$share/applications/brasswood.desktop"
metainfo="$(ls "$share"/metainfo/*.metainfo.xml 2>/dev/null | head -n 1)"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry is in Game and ArcadeGame" grep -qx 'Categories=Game;ArcadeGame;' "$desktop"
check "the desktop entry starts brasswood from PATH" grep -qx 'Exec=brasswood' "$desktop"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
check "the metainfo names the project's licence" grep -q '<project_license>MIT</project_license>' "$metainfo"
check "the metainfo launches this desktop entry" \
    grep -q '<launchable type="desktop-id">brasswood.desktop</launchable>' "$metainfo"
icon_png="$share/icons/hicolor/256x256/apps/brasswood.png"
check "the 256 x 256 icon is a 256 x 256 PNG" grep -q 'PNG image data, 256 x 256' <<<"$(file "$icon_png")"
check "the scalable icon is an SVG" grep -q '<svg' "$share/icons/hicolor/scalable/apps/brasswood.svg"
check "the desktop entry's icon is installed" grep -qx 'Icon=brasswood' "$desktop"

if [[ "${BW_PACKAGE_RUN:-0}" != 1 ]]; then
    echo "     (running the unpacked program is left out: set BW_PACKAGE_RUN=1)"
    finish
fi

# --- Run the unpacked program ---------------------------------------------------------------
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" ALSOFT_DRIVERS=null
mkdir -p "$HOME"
user_cfg="$XDG_CONFIG_HOME/brasswood/bwd.cfg"

check "--version prints the version and exits 0" \
    test "$("$bin" --version </dev/null)" = "brasswood $version"
check "--help names --window and exits 0" grep -q -- '--window' <<<"$("$bin" --help </dev/null)"
python3 "$(dirname "$0")/manual_page_test.py" "$bin" "$manual" >"$work/manual_test.log" 2>&1
manual_status=$?
grep -v '^ok ' "$work/manual_test.log"
check "the installed manual page and --help name the same switches" test "$manual_status" -eq 0

# Each wait below is bounded in seconds (the program answers within a second or two; the bound
# means it never will) and polls what it waits for.
wait_window() {  # wait_window CAPTION PID: the window's id, or nothing when the program ended
    local deadline=$((SECONDS + 30))
    while [[ $SECONDS -lt $deadline ]]; do
        kill -0 "$2" 2>/dev/null || return 1
        xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep . && return 0
        sleep 0.05  # a poll's pause
    done
    return 1
}
wait_exit() {  # wait_exit PID SECONDS: the exit status, or 124 when it still runs
    local deadline=$((SECONDS + $2))
    while [[ $SECONDS -lt $deadline ]]; do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return; }
        sleep 0.05  # a poll's pause
    done
    kill -0 "$1" 2>/dev/null || { wait "$1"; return; }
    return 124
}
wait_focus() {  # wait_focus WINDOW: whether WINDOW holds the keyboard focus within 10 s
    local deadline=$((SECONDS + 10))
    until [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; do
        if [[ $SECONDS -ge $deadline ]]; then
            echo "     the keyboard focus is on $(xdotool getwindowfocus 2>/dev/null), not $1"
            return 1
        fi
        sleep 0.05  # a poll's pause
    done
}
wait_trace() {  # wait_trace PATTERN PID: whether the game's trace gets a line matching PATTERN
    local deadline=$((SECONDS + 30))
    until grep -Eq "$1" "$BRASSWOOD_TRACE" 2>/dev/null; do
        if ! kill -0 "$2" 2>/dev/null || [[ $SECONDS -ge $deadline ]]; then
            grep -Eq "$1" "$BRASSWOOD_TRACE" 2>/dev/null && return 0
            echo "     no line /$1/ in the trace; it holds:"
            sed 's/^/       /' "$BRASSWOOD_TRACE" 2>/dev/null | tail -n 20
            return 1
        fi
        sleep 0.05  # a poll's pause
    done
}

# "-cfg" and Alt+S ("Save and Exit") write the player's own file, not the read-only folder.
"$bin" -cfg &
game_pid=$!
dialog="$(wait_window "Game Settings" "$game_pid")"
check "-cfg opens the settings dialog" test -n "$dialog"
if [[ -n "$dialog" ]]; then
    # The dialog takes the keyboard focus once it shows; the keys go where the focus is.
    wait_focus "$dialog" || xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key alt+s
fi
wait_exit "$game_pid" 10
status=$?
[[ $status -eq 124 ]] && kill "$game_pid" 2>/dev/null
game_pid=""
check "Save and Exit ends the program with status 0" test "$status" -eq 0
check "the settings are saved in \$XDG_CONFIG_HOME/brasswood/bwd.cfg" test -f "$user_cfg"
check "the saved file has 20 lines" test "$(tr -cd '\n' <"$user_cfg" 2>/dev/null | wc -c)" -eq 20
check "the settings folder is the player's alone" test "$(stat -c %a "$XDG_CONFIG_HOME/brasswood")" = 700

# The next start reads that file: with the exit key changed to Q there, Escape no longer quits
# and Q does.
if [[ -f "$user_cfg" ]]; then
    sed -i '20s/.*/ 81 \r/' "$user_cfg"
fi
export BRASSWOOD_TRACE="$work/trace.txt"
"$bin" --window 2>"$work/game.err" &
game_pid=$!
window="$(wait_window Brasswood "$game_pid")"
check "the game starts from the read-only folder" wait_trace '^[0-9]+ ready' "$game_pid"
if [[ -n "$window" ]]; then
    wait_focus "$window" || xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key Escape
    # Q goes once the trace shows that the game has handled Escape's release.
    check "the game takes Escape" wait_trace '^[0-9]+ key 27 up' "$game_pid"
    xdotool key q
fi
wait_exit "$game_pid" 10
status=$?
[[ $status -eq 124 ]] && kill "$game_pid" 2>/dev/null
game_pid=""
# The exit key ends the game as it handles the key, before it handles another: Q handled after
# Escape, and the exit after Q, means Escape did not end it and Q did.
handled_in_turn() {
    test "$(grep -Eo '^[0-9]+ (key (27|81) up|exit)' "$BRASSWOOD_TRACE" | cut -d' ' -f2-)" = \
        "$(printf 'key 27 up\nkey 81 up\nexit')"
}
check "Escape, no longer the exit key, leaves the game running (the trace: Escape, Q, exit)" \
    handled_in_turn
check "Q, the exit key read back from the saved file, ends the game with status 0" test "$status" -eq 0
[[ $status -eq 0 ]] || tail -n 20 "$work/game.err"

finish
