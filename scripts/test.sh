#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: the tests start
# their own X server and use OpenAL Soft's null or wave output). The logic tests run twice:
# once under AddressSanitizer and UndefinedBehaviorSanitizer, then with everything else.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

logic_tests=(foundation/foundation_tests game/game_tests app/frame_loop_tests app/operator_menu_tests
             app/backbox_tests
             records/records_tests audio/audio_logic_tests device/device_tests
             render/render_tests scene/scene_tests settings_dialog/settings_dialog_state_test)
cmake --preset asan >/dev/null
cmake --build --preset asan --target "${logic_tests[@]##*/}"
for test in "${logic_tests[@]}"; do
    echo "== $test under the sanitizers"
    (cd "build-asan/tests/$(dirname "$test")" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "./$(basename "$test")" --gtest_brief=1)
done

cmake --preset default
cmake --build --preset default
ctest --preset default --timeout 600
