#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite:
#   1. ASan+UBSan build: every test (unit, simulator, network, GUI, end-to-end)
#   2. TSan build: every test that has no window
#   3. clang libFuzzer build: each fuzz target for a bounded time
# Needs root (or sudo) for the packages and the network namespaces of the test network.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
bash tools/install-deps.sh
JOBS=$(nproc)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo -E"

build() {  # dir, target, cmake args...
  local dir=$1 target=$2; shift 2
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" --target "$target"
}

status=0
echo "== format"
bash tools/format.sh --check || status=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

build build/asan all -DTAVORI_SANITIZE=address
build build/tsan all -DTAVORI_SANITIZE=thread -DTAVORI_BENCH=OFF
CC=clang CXX=clang++ build build/fuzz fuzzers -DTAVORI_FUZZ=ON -DTAVORI_BENCH=OFF

echo "== TSan: tests without a window"
(cd build/tsan && $SUDO ctest -j "$JOBS" --output-on-failure -LE 'gui|e2e|fuzz|sim|asan-only') || status=1
echo "== fuzz targets"
(cd build/fuzz && $SUDO ctest -j "$JOBS" --output-on-failure -L fuzz) || status=1
echo "== ASan+UBSan: the whole suite"
(cd build/asan && $SUDO ctest -j "$JOBS" --output-on-failure -LE fuzz) || status=1
exit $status
