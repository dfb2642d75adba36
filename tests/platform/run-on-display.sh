#!/bin/sh
# Runs the window tests that need a real display on a virtual X display. Without
# xvfb-run the test is reported as skipped (exit 77).
set -eu
test_platform="$1"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: display tests skipped"
    exit 77
fi
# The X client libraries (D-Bus, the GL driver) keep allocations to the end of the
# process; in a sanitizer build they are not ours to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Mesa's shader cache off: with an empty cache its writer threads (in the software GL
# driver, not ours) pass barriers that the thread sanitizer reports as a race, so a first
# run on a fresh machine failed where a run with a filled cache passed.
export MESA_SHADER_CACHE_DISABLE=true
# -noreset: a server resets when its last client leaves, and a test that connects
# during the reset is refused ("x11 not available"); each test here connects anew.
exec env SDL_VIDEODRIVER=x11 PELLMOOR_DISPLAY_TESTS=1 \
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$test_platform" --gtest_filter='WindowOnDisplay.*'
