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
#
# A skipped test is not a passed one: after each suite its skipped tests
# are listed with the reason tests/saltos_permitidos.txt gives for them,
# and the phase fails when one is skipped that the list does not allow.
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

# The reason the allowed-skip list gives for test `$1`, or status 1 when it
# does not allow that test to skip in this run. A line of the list holds
# when the skip is allowed (sin-root: only when the tests do not run as
# root; siempre), a pattern for the whole test name (an extended regular
# expression) and the reason.
salto_permitido() {
  local nombre=$1 cuando patron razon
  while read -r cuando patron razon; do
    case $cuando in
      sin-root) [[ $(id -u) -ne 0 ]] || continue ;;
      siempre) ;;
      *) continue ;;
    esac
    [[ $nombre =~ ^($patron)$ ]] && { echo "$razon"; return 0; }
  done < <(grep -v -e '^#' -e '^[[:space:]]*$' "$raiz/tests/saltos_permitidos.txt")
  return 1
}

saltos=()
saltos_prohibidos=0

# Reads ctest's closing list of the tests that did not run (each line
# "<n> - <name> (Skipped)" or another reason) from its output `$2`, notes
# each with the list's reason and counts those the list does not allow.
anotar_saltos() {
  local preset=$1 salida=$2 nombre razon linea
  while IFS= read -r linea; do
    [[ $linea =~ ^[[:space:]]*[0-9]+\ -\ (.+)\ \(([A-Za-z ]+)\)$ ]] || continue
    nombre=${BASH_REMATCH[1]}
    if razon=$(salto_permitido "$nombre"); then
      saltos+=("$preset: $nombre (${BASH_REMATCH[2]}; allowed: $razon)")
    else
      saltos+=("$preset: $nombre (${BASH_REMATCH[2]}; NOT ALLOWED)")
      saltos_prohibidos=$((saltos_prohibidos + 1))
    fi
  done < <(sed -n '/^The following tests did not run:/,/^$/p' "$salida")
}

# Runs the preset's tests (the command before ctest's own arguments: a
# display for them, or nothing), then notes the skipped ones. A suite that
# failed fails the phase first; one that passed with a skip not allowed
# fails it after.
correr_ctest() {
  local preset=$1 estado=0 salida antes=${#saltos[@]}
  shift
  salida=$(mktemp)
  (cd "$raiz" && "$@" --preset "$preset" "${argumentos_ctest[@]}") | tee "$salida" || estado=$?
  anotar_saltos "$preset" "$salida"
  rm -f "$salida"
  informe_de_saltos "${saltos[@]:antes}"
  [[ $estado -eq 0 ]] || return "$estado"
  [[ $saltos_prohibidos -eq 0 ]] || { echo "== a test was skipped that tests/saltos_permitidos.txt does not allow" >&2; return 1; }
}

# Prints the skips given, or says there were none.
informe_de_saltos() {
  [[ $# -gt 0 ]] || { echo "== skipped: none" >&2; return 0; }
  echo "== skipped:" >&2
  printf '   %s\n' "$@" >&2
}

# The GTK unit tests need a display; the end-to-end tests start their own.
probar_preset() { correr_ctest "$1" xvfb-run -a -s "-screen 0 1024x768x24" ctest; }

fase_linux() {
  fase "build" construir_preset linux
  fase "tests" probar_preset linux
}

fase_asan() {
  fase "build with sanitizers" construir_preset linux-asan
  fase "tests with sanitizers" probar_preset linux-asan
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
  fase "Windows tests under wine64" probar_windows
}

construir_windows() { construir_preset windows-x64 && construir_preset windows-x86; }

# The Windows tests start the X servers they need themselves.
probar_windows() { correr_ctest windows-x64 ctest; }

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
argumentos_ctest=("$@")

fase "dependencies" instalar_dependencias
for nombre in "${fases[@]}"; do
  "fase_$nombre"
done
informe_de_saltos "${saltos[@]}"
echo "== total: $SECONDS s" >&2
