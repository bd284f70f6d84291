#!/usr/bin/env bash
# Figures of the main window with 1000 and 5000 simulated devices: rows listed, time from the
# first search to the last row, the longest and the 99th-percentile wait of a posted event on
# the GUI thread (first search with its end, then 20 refreshes), CPU time and resident memory
# before and after the refreshes. Printed, not judged.
#
#   bench/main_window_figures.sh [build folder] [runs]
#
# The build folder (default build/rel, a release build without sanitizers) is configured and
# the figures test built there when needed. Runs the measurement `runs` times (default 1);
# the machine's load average is printed with each run, since other work skews the figures.
# Needs what tools/netrun needs (root, network namespaces) and Xvfb (tools/xrun).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/rel}"
RUNS="${2:-1}"
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j4 --target e2e_app_intake_figures_test tavori_resources >/dev/null

TEST="$BUILD/tests/e2e_app_intake_figures_test"
for ((run = 1; run <= RUNS; run++)); do
    echo "run $run of $RUNS, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    out="$(cd "$BUILD/stage" &&
        "$ROOT/tools/netrun" --config "$ROOT/tests/e2e/app_intake_figures_test.netrun" \
            "$ROOT/tools/xrun" "$TEST" --gtest_also_run_disabled_tests \
            --gtest_filter='AppIntakeFigures.*' 2>&1)" || {
        echo "$out" >&2
        exit 1
    }
    grep -E '^(FIGURES|LONGEST_WAITS)' <<<"$out"
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
