#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# installer built for Windows with its suite run under wine64, then a short
# run of every fuzz target. Each phase's time goes to standard error.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"

# fase <name> <command...>: runs the command and says how long it took.
fase() {
  local nombre=$1 inicio=$SECONDS
  shift
  "$@"
  echo "== $nombre: $((SECONDS - inicio)) s" >&2
}

# The GTK unit tests need a display; the end-to-end tests start their own.
pruebas_linux() {
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$1" --output-on-failure -j2 --timeout 300 "${@:2}"
}

pruebas_asan() {
  ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0" \
    LSAN_OPTIONS="suppressions=$raiz/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    pruebas_linux "$raiz/build-asan" -LE e2e "$@"
}

# Windows: the installer and its suite cross-built with mingw-w64
# (libarchive and GoogleTest are built once and cached), the core suite run
# under wine64 with no display in a Wine prefix of the build's own, the
# Win32 windows and the end-to-end runs under Wine each in an Xvfb of their
# own; the 32-bit build is only compiled and linked, as this machine runs
# no 32-bit programs.
dependencias_windows() {
  local arquitectura
  for arquitectura in x86_64 i686; do
    "$raiz/scripts/windows/dependencias.sh" "$arquitectura" >/dev/null
  done
}

construir_windows() {
  local preset
  for preset in windows-x64 windows-x86; do
    (cd "$raiz" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset")
  done
}

pruebas_windows() { (cd "$raiz" && ctest --preset windows-x64 "$@"); }

# A short smoke run of every fuzz target; see fuzz/README.md for longer runs.
fuzz() { "$raiz/fuzz/run.sh" "${KOVA_FUZZ_SEGUNDOS:-20}"; }

fase "dependencies" instalar_dependencias
fase "build" construir "$raiz/build"
fase "build with sanitizers" construir "$raiz/build-asan" -DKOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fase "tests" pruebas_linux "$raiz/build" "$@"
fase "tests with sanitizers" pruebas_asan "$@"
fase "Windows dependencies" dependencias_windows
fase "Windows builds" construir_windows
fase "Windows tests under wine64" pruebas_windows "$@"
fase "fuzz smoke" fuzz
echo "== total: $SECONDS s" >&2
