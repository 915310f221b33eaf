#!/bin/bash
# The package is the folder the installer lies in, not the folder it was
# started from: started unattended from a terminal standing in another
# folder that holds a settings file of someone else's (an IDE to force, a
# library version that folder does not have), the installer installs the
# package beside itself and never reads that folder.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida

SKETCHBOOK="$TMP/Arduino"
falso pgrep ''
ide_falso

AJENA="$TMP/compartida"
mkdir -p "$AJENA/installer/cv"
printf '[Installer]\nForceArduino=true\nLastCorvane=9.9.9\n' >"$AJENA/kovaInstaller.ini"

correr_desatendido "$AJENA" "$BIN_FALSO:$USR_BIN" "desde otra carpeta"
grep -q 'Se forzará' <<<"$LOG" && fallar "tomó los ajustes de la carpeta de trabajo"
[ -f "$SKETCHBOOK/libraries/Corvane/src/Corvane.h" ] || fallar "no instaló la librería del paquete"
[ ! -e "$TMP/ide.log" ] || fallar "arrancó el IDE: $(cat "$TMP/ide.log")"
exit 0
