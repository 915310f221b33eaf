#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"
instalar_dependencias

construir "$raiz/build"
construir "$raiz/build-asan" -DKOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$raiz/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The GTK unit tests need a display; the end-to-end tests start their own.
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$raiz/build" --output-on-failure -j2 "$@"
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$raiz/build-asan" --output-on-failure -j2 -LE e2e "$@"

# A short smoke run of every fuzz target; see fuzz/README.md for longer runs.
env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS "$raiz/fuzz/run.sh" "${KOVA_FUZZ_SEGUNDOS:-20}"
