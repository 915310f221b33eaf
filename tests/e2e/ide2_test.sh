#!/bin/bash
# IDE 2.x on Linux as its zip leaves it (arduino-ide on PATH, its settings
# in ~/.arduinoIDE/arduino-cli.yaml), the real installer unattended:
# alone, the library goes into the yaml's sketchbook, IDE 2 is neither
# started nor changed, the log says that Ardublock needs the classic IDE,
# and the run ends OK; beside a classic IDE 1.8, the classic road as usual
# and the library also in IDE 2's sketchbook.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
falso pgrep ''

IDE2="$TMP/opt/arduino-ide_2.3.6_Linux_64bit"
mkdir -p "$IDE2/resources/app"
printf '#!/bin/sh\n: > "%s"\n' "$TMP/ide2-arranco" >"$IDE2/arduino-ide"
chmod 755 "$IDE2/arduino-ide"
printf '{"name": "arduino-ide", "version": "2.3.6", "main": "x.js"}\n' >"$IDE2/resources/app/package.json"
ln -s "$IDE2/arduino-ide" "$BIN_FALSO/arduino-ide"
PROYECTOS="$TMP/Mis Proyectos"
mkdir -p "$CASA/.arduinoIDE"
printf 'directories:\n  data: %s/.arduino15\n  user: %s\n' "$CASA" "$PROYECTOS" >"$CASA/.arduinoIDE/arduino-cli.yaml"
ANTES=$(foto "$IDE2")

correr() {
  correr_desatendido / "$BIN_FALSO:$USR_BIN" "$1"
  [ -f "$PROYECTOS/libraries/Corvane/src/Corvane.h" ] || fallar "$1: la librería no está en el sketchbook del IDE 2"
  [ ! -e "$TMP/ide2-arranco" ] || fallar "$1: arrancó el IDE 2"
  [ "$(foto "$IDE2")" = "$ANTES" ] || fallar "$1: cambiaron los archivos del IDE 2"
}

correr "IDE 2 solo"
grep -qxF -- "-- OK Arduino IDE 2.3.6 instalado" <<<"$LOG" || fallar "IDE 2 solo: no leyó la versión 2.3.6"
grep -qxF -- "-- Ardublock necesita Arduino IDE 1.8.15: no se instaló." <<<"$LOG" ||
  fallar "IDE 2 solo: no avisó que Ardublock necesita el IDE clásico"
grep -q 'Actualizar' "$TMP/stderr" && fallar "IDE 2 solo: ofreció actualizar"
[ ! -e "$CASA/.arduino15" ] || fallar "IDE 2 solo: escribió preferencias del IDE clásico"

rm -rf "$PROYECTOS"
SKETCHBOOK="$TMP/Clasico"
ide_falso
correr "junto al clásico"
grep -qxF -- "-- OK Arduino IDE 1.8.15 instalado" <<<"$LOG" || fallar "junto al clásico: no tomó el IDE clásico"
[ -f "$SKETCHBOOK/libraries/Corvane/src/Corvane.h" ] || fallar "junto al clásico: la librería no está en su sketchbook"
exit 0
