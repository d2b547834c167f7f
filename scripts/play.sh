#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game
# (for example -cfg for the settings dialog).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Brasswood needs a graphical desktop: no display is set (DISPLAY is empty)." >&2
    exit 2
fi
cmake --preset default >/dev/null
cmake --build --preset default --target brasswood
exec build/game/brasswood "$@"
