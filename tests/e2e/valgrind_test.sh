#!/bin/bash
# The whole install road of instalacion_completa_test.sh with the installer
# under valgrind's memcheck: no invalid access, no use of uninitialised
# memory and no definitely lost block, once the toolkit's own noise
# (tests/valgrind.supp) is set aside. Any error makes valgrind end the
# program with status 99, which "Cerrar" must not give.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"
command -v valgrind >/dev/null || { echo "falta valgrind: prueba omitida"; exit $SALTAR; }
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"

# GLib's slice allocator and its lazily freed caches hide blocks from
# memcheck; plain malloc and eager freeing make the report about our code.
export G_SLICE=always-malloc G_DEBUG=gc-friendly
INFORME="$TMP/valgrind.log"
LANZADOR=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
          --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40
          --suppressions="$KOVA_SOURCE/tests/valgrind.supp" --gen-suppressions=all
          --log-file="$INFORME")
LENTITUD=$((8 * ${KOVA_LENTITUD:-1}))

al_fallar() {
  [ -f "$INFORME" ] || return 0
  echo "--- valgrind"
  cat "$INFORME"
  cp "$INFORME" "$KOVA_BUILD/e2e-valgrind.log" 2>/dev/null
}

recorrer_instalacion
grep -q 'ERROR SUMMARY: 0 errors' "$INFORME" || fallar "valgrind informó errores"
grep '^==[0-9]*== ERROR SUMMARY' "$INFORME"
echo OK
