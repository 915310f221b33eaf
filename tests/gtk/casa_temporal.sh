#!/usr/bin/env bash
# The GUI test program's temporary home folder goes away with it, whether
# it skipped its tests for want of a display or ran them: here the tests of
# the file chooser, which GTK makes write its settings into the home, and
# they must have landed in the temporary one.
set -euo pipefail
programa="$1"
tmp="$(mktemp -d)"
vista="$(mktemp)"
salida="$(mktemp)"
trap 'rm -rf "$tmp" "$vista" "$salida"' EXIT

fallar() {
  echo "$*" >&2
  exit 1
}

sin_restos() {
  local restos
  restos="$(ls -A "$tmp")"
  [[ -z "$restos" ]] || fallar "left behind in the temporary folder ($1): $restos"
}

estado=0
env -u DISPLAY TMPDIR="$tmp" "$programa" >/dev/null 2>&1 || estado=$?
[[ $estado -eq 77 ]] || fallar "without a display the tests ended with status $estado, not 77"
sin_restos "without a display"

[[ -n "${DISPLAY:-}" ]] || fallar "no display to run the GUI tests on"
TMPDIR="$tmp" KOVA_GUI_CASA_VISTA="$vista" "$programa" \
  --gtest_filter='InterfazGtkPrueba.AbrirArchivo*:FormArduIdePrueba.BuscarLlenaEdit1*' >"$salida" 2>&1 ||
  fallar "the file chooser's tests failed: $(cat "$salida")"
grep -q '^\[  PASSED  \] 2 tests\.$' "$salida" || fallar "not both tests ran: $(cat "$salida")"
grep -qx '.config/gtk-2.0/gtkfilechooser.ini' "$vista" ||
  fallar "GTK wrote no settings in the temporary home: $(cat "$vista")"
sin_restos "after the tests"
