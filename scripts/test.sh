#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: the tests start
# their own X server and use OpenAL Soft's null or wave output).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake --preset default
cmake --build --preset default
ctest --preset default --timeout 600
