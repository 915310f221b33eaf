#!/bin/bash
# Runs the tests of the Win32 windows (the program given first, with the
# rest as its arguments) under Wine, in an X display and a Wine prefix of
# their own; their screenshots go to the build folder. Exit status 77 when
# the machine lacks what they need.
set -u
SALTAR=77
: "${KOVA_BUILD:?KOVA_BUILD must name the build folder}"
programa=$1
shift
for herramienta in Xvfb xdotool wine wineserver wineboot; do
  command -v "$herramienta" >/dev/null || { echo "falta $herramienta: pruebas omitidas"; exit $SALTAR; }
done

TMP=$(mktemp -d /tmp/kova-ventanas-XXXXXX)
aqui=$(cd "$(dirname "$0")" && pwd)
. "$aqui/../e2e/x.sh"
. "$aqui/../e2e/wine/prefijo.sh"
trap 'parar_wine; parar_x; rm -rf "$TMP"' EXIT

iniciar_x
plantilla_wine "$KOVA_BUILD/wine-plantilla"
usar_copia_de "$KOVA_BUILD/wine-plantilla" "$TMP/prefijo" || { echo "no se copió el prefijo de Wine"; exit 1; }
ventanas_sin_gestor
arrancar_wine
KOVA_CAPTURAS="Z:$KOVA_BUILD" wine "$programa" "$@"
