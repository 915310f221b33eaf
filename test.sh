#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# core built for Windows with its suite run under wine64.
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

# Windows: the core and its suite cross-built with mingw-w64 (libarchive and
# GoogleTest are built once and cached), the suite run under wine64 with no
# display, in a Wine prefix of the build's own; the 32-bit build is only
# compiled and linked, as this machine runs no 32-bit programs.
for arquitectura in x86_64 i686; do
  "$raiz/scripts/windows/dependencias.sh" "$arquitectura" >/dev/null
done
for preset in windows-x64 windows-x86; do
  (cd "$raiz" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset")
done
(cd "$raiz" && ctest --preset windows-x64 "$@")

# A short smoke run of every fuzz target; see fuzz/README.md for longer runs.
env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS "$raiz/fuzz/run.sh" "${KOVA_FUZZ_SEGUNDOS:-20}"
