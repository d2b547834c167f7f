#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: the tests start
# their own X servers and use OpenAL Soft's null or wave output). The logic tests run twice:
# built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), and as they
# ship. Both builds finish before any test starts; ctest then runs two tests at a time, the ones
# that measure real time one after another (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

cmake --preset asan >/dev/null
cmake --build --preset asan --target sanitized_logic_tests
cmake --preset default -DBW_SANITIZED_BUILD="$PWD/build-asan"
cmake --build --preset default
ctest --preset default --timeout 600
