#!/bin/bash
# The packing script refuses a package that the installer could not use: it
# names what is wrong, makes no archive, removes an earlier archive of the
# same name (so that it cannot pass for the new one) and leaves none of its
# own folders behind. Each case breaks a copy of the demo package one way.
set -u
: "${KOVA_BUILD:?KOVA_BUILD must name the build folder}"
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"
CONFIGURACION="$KOVA_BUILD/packaging/paquete.cmake"
[ -f "$CONFIGURACION" ] || { echo "esta construcción no hace paquetes: prueba omitida"; exit 77; }

TMP=$(mktemp -d /tmp/kova-empaquetar-XXXXXX)
trap 'rm -rf "$TMP"' EXIT
FABRICANTE="$TMP/fabricante"
SALIDA="$TMP/salida"
CV="$FABRICANTE/installer/cv"
VERSION=$(sed -n 's/^set(VERSION "\(.*\)")$/\1/p' "$CONFIGURACION")
SISTEMA=$(sed -n 's/^set(SISTEMA "\(.*\)")$/\1/p' "$CONFIGURACION")
ARQ=$(sed -n 's/^set(ARQUITECTURA "\(.*\)")$/\1/p' "$CONFIGURACION")
ANTERIOR="kova-installer-$VERSION-$SISTEMA-$ARQ.tar.gz"

fallar() {
  echo "FALLO: $*" >&2
  exit 1
}

nuevo_caso() {
  rm -rf "$FABRICANTE" "$SALIDA"
  cp -pR "$KOVA_BUILD/paquete" "$FABRICANTE"
  mkdir "$SALIDA"
  echo "paquete de una corrida anterior" >"$SALIDA/$ANTERIOR"
}

# rechazado <case> <message>: packing fails and says `message`.
rechazado() {
  cmake -DCONFIGURACION="$CONFIGURACION" -DARCHIVOS="$FABRICANTE" \
    -DAJUSTES="$KOVA_SOURCE/demo/kovaInstaller.ini" -DSALIDA="$SALIDA" \
    -P "$KOVA_SOURCE/packaging/empaquetar.cmake" >"$TMP/salida.log" 2>&1 &&
    fallar "[$1] se hizo el paquete"
  grep -qxF "$2" "$TMP/salida.log" || fallar "[$1] no dijo \"$2\":"$'\n'"$(cat "$TMP/salida.log")"
  grep -qF "No se hizo el paquete" "$TMP/salida.log" || fallar "[$1] no dijo que no se hizo el paquete"
  [ -z "$(ls -A "$SALIDA")" ] || fallar "[$1] quedó en la salida: $(ls -A "$SALIDA")"
  echo "$1: OK"
}

nuevo_caso
rm "$CV/Corvane-Ardublock-2.0.1.zip"
rechazado "falta la herramienta" \
  "ERROR: Falta installer/cv/Corvane-Ardublock-2.0.1.zip: la herramienta Ardublock (LastArdublock=2.0.1)."

nuevo_caso
echo "Corvane 1.3.1" >"$CV/Corvane-Arduino-1.3.1.zip"
rechazado "la librería no es un ZIP" \
  "ERROR: installer/cv/Corvane-Arduino-1.3.1.zip no es un ZIP que el instalador pueda descomprimir. No se puede extraer \"$CV/Corvane-Arduino-1.3.1.zip\": archivo ZIP dañado o no válido: falta el registro final del directorio central"
echo OK
