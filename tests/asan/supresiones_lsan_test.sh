#!/bin/bash
# tests/lsan.supp must set aside only the toolkit's noise: a small GTK
# program whose own code loses a block, a string and a file name from
# g_build_filename runs with the suite's LeakSanitizer options, and each of
# these three leaks must still be reported from the program's own frames,
# while the fontconfig caches are suppressed.
set -u
programa=$1
[ -n "${DISPLAY:-}" ] || { echo "FALLO: sin pantalla" >&2; exit 1; }
[ -n "${LSAN_OPTIONS:-}" ] || { echo "FALLO: LSAN_OPTIONS sin las supresiones de la suite" >&2; exit 1; }
informe=$(mktemp)
casa=$(mktemp -d)
trap 'rm -rf "$informe" "$casa"' EXIT

estado=0
HOME="$casa" XDG_CONFIG_HOME="$casa/.config" LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=1" \
  "$programa" >"$informe" 2>&1 || estado=$?
fallar() {
  echo "FALLO: $*" >&2
  cat "$informe" >&2
  exit 1
}
[ "$estado" != 0 ] || fallar "LeakSanitizer no informó nada"

# Each leak: the function of fuga_lsan.c that makes it must be in the stack
# of a reported leak.
for funcion in perder_bloque perder_texto perder_nombre; do
  awk -v marco=" in $funcion " '
    /^(Direct|Indirect) leak of/ { dentro = 1; next }
    dentro && /^$/ { dentro = 0 }
    dentro && index($0, marco) { visto = 1 }
    END { exit !visto }' "$informe" || fallar "no se informó la pérdida de $funcion"
done
grep -A4 '^Suppressions used:' "$informe" | grep -q 'libfontconfig\.so' ||
  fallar "no hubo ruido de fontconfig que suprimir: la prueba no muestra que la supresión deje ver lo propio"
echo OK
