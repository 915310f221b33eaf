#!/usr/bin/env bash
# Builds and runs the tests, phase by phase:
#
#   ./test.sh                      every phase, in this order:
#   ./test.sh linux                the normal build and its whole suite (Xvfb)
#   ./test.sh asan                 the build with AddressSanitizer and
#                                  UndefinedBehaviorSanitizer, its suite but
#                                  the end-to-end runs
#   ./test.sh windows              the Windows builds (64 and 32 bits), the
#                                  64-bit suite under wine64
#   ./test.sh fuzz                 a short run of every fuzz target
#
# Several phases can be named (./test.sh linux windows). Arguments after the
# phases go to ctest in the phases that run ctest, for example
# ./test.sh linux -R Zip. The configure, build and test presets
# (CMakePresets.json) hold every flag and environment variable; this script
# only chooses the phases. Each phase's time goes to standard error.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"

# fase <name> <command...>: runs the command and says how long it took.
fase() {
  local nombre=$1 inicio=$SECONDS
  shift
  "$@"
  echo "== $nombre: $((SECONDS - inicio)) s" >&2
}

construir_preset() { (cd "$raiz" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1"); }

# The GTK unit tests need a display; the end-to-end tests start their own.
probar_preset() {
  local preset=$1
  shift
  (cd "$raiz" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset "$preset" "$@")
}

fase_linux() {
  fase "build" construir_preset linux
  fase "tests" probar_preset linux "$@"
}

fase_asan() {
  fase "build with sanitizers" construir_preset linux-asan
  fase "tests with sanitizers" probar_preset linux-asan "$@"
}

# libarchive and GoogleTest are cross-built once per architecture and
# cached; the 32-bit build is only compiled and linked, as this machine runs
# no 32-bit programs. The suite runs under wine64: the core with no display,
# the Win32 windows and the end-to-end runs each in an Xvfb of their own.
dependencias_windows() {
  local arquitectura
  for arquitectura in x86_64 i686; do
    "$raiz/scripts/windows/dependencias.sh" "$arquitectura" >/dev/null
  done
}

fase_windows() {
  fase "Windows dependencies" dependencias_windows
  fase "Windows builds" construir_windows
  fase "Windows tests under wine64" probar_windows "$@"
}

construir_windows() { construir_preset windows-x64 && construir_preset windows-x86; }

# The Windows tests start the X servers they need themselves.
probar_windows() { (cd "$raiz" && ctest --preset windows-x64 "$@"); }

# See fuzz/README.md for longer runs.
fase_fuzz() { fase "fuzz smoke" "$raiz/fuzz/run.sh" "${KOVA_FUZZ_SEGUNDOS:-20}"; }

fases=()
while [[ $# -gt 0 ]]; do
  case $1 in
    linux | asan | windows | fuzz) fases+=("$1") ;;
    *) break ;;
  esac
  shift
done
[[ ${#fases[@]} -gt 0 ]] || fases=(linux asan windows fuzz)

fase "dependencies" instalar_dependencias
for nombre in "${fases[@]}"; do
  if [[ $nombre == fuzz ]]; then
    fase_fuzz
  else
    "fase_$nombre" "$@"
  fi
done
echo "== total: $SECONDS s" >&2
