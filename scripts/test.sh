#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: the tests start
# their own X servers and use OpenAL Soft's null or wave output). The logic tests run twice:
# built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), and as they
# ship. Both builds finish before any test starts; ctest then runs two tests at a time, the ones
# that measure real time one after another (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

# Line tables are all a test run reads of the debug information (backtraces, the sanitizers'
# reports): full debug information would cost a minute of compiling here. A build for the
# debugger is `cmake --preset default` with its own flags.
cmake --preset asan -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build --preset asan --target sanitized_logic_tests
cmake --preset default -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DBW_SANITIZED_BUILD="$PWD/build-asan"
cmake --build --preset default
ctest --preset default --timeout 600
