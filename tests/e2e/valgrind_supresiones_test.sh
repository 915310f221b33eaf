#!/bin/bash
# tests/valgrind.supp must set aside only the toolkit's noise: a small GTK
# program whose own code leaks a block, a string and a Pango layout and
# reads past a block is run under the same memcheck options as
# valgrind_test.sh, and each of these four faults must still be reported
# from the program's own frames.
. "$(dirname "$0")/lib.sh"
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"
for programa in valgrind cc pkg-config; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done
PRUEBA="$TMP/fuga_propia"
# shellcheck disable=SC2046
cc -g -O0 -o "$PRUEBA" "$(dirname "$0")/fuga_propia.c" $(pkg-config --cflags --libs gtk+-2.0) 2>"$TMP/cc.log" ||
  fallar "no compila fuga_propia.c: $(cat "$TMP/cc.log")"
iniciar_x

INFORME="$TMP/valgrind.log"
ESTADO=0
G_SLICE=always-malloc G_DEBUG=gc-friendly timeout 120 \
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 \
  --suppressions="$KOVA_SOURCE/tests/valgrind.supp" --log-file="$INFORME" "$PRUEBA" || ESTADO=$?
[ "$ESTADO" = 99 ] || fallar "valgrind terminó con estado $ESTADO, se esperaba 99: $(cat "$INFORME")"

# Each fault: the line of fuga_propia.c that makes it, and its report.
for caso in "malloc(100)|definitely lost" "g_strdup|definitely lost" \
            "gtk_widget_create_pango_layout|definitely lost" "corto\[4\]|Invalid read"; do
  codigo=${caso%|*}
  informe=${caso#*|}
  linea=$(grep -n "$codigo" "$(dirname "$0")/fuga_propia.c" | head -n 1 | cut -d: -f1)
  # The error's header, then its stack down to the frame in main.
  awk -v informe="$informe" -v marco="(fuga_propia.c:$linea)" '
    index($0, informe) { dentro = 1; next }
    dentro && /== *$/ { dentro = 0 }
    dentro && index($0, marco) { visto = 1 }
    END { exit !visto }' "$INFORME" ||
    fallar "no se informó \"$informe\" en fuga_propia.c:$linea: $(cat "$INFORME")"
done
grep -q 'ERROR SUMMARY: 4 errors' "$INFORME" || fallar "se esperaban 4 errores: $(grep 'ERROR SUMMARY' "$INFORME")"
grep 'ERROR SUMMARY' "$INFORME"
echo OK
