#!/bin/bash
# A login or deployment script runs the installer unattended as root with a
# student's USER, HOME and PATH, the way su passes them. The student's
# preferences name a third user's sketchbook, which holds a library and a
# tool of theirs; the student's ~/bin holds a "pgrep" and an "arduino" of
# their own. Root installs into its own account only: nothing of the
# student's or the third user's is written, nothing of theirs runs, and
# the log says whose account it was.
#
# In a private mount namespace of this test: /home and /root empty tmpfs,
# /etc a copy with the new student, so the machine's users and homes are
# never touched.
set -u

. "$(dirname "$0")/espacio_propio.sh" "ser root con el USER de otro usuario" useradd

. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida

mount -t tmpfs tmpfs /root || fallar "no se pudo montar /root"
usuario_nuevo
ALUMNO=$USUARIO
CASA_ALUMNO=$CASA

# The third user's sketchbook, with a library and a tool of theirs.
OTRO=/home/otro/Arduino
mkdir -p "$OTRO/libraries/Corvane" "$OTRO/tools/ArduBlockTool/tool"
echo '// de otro' >"$OTRO/libraries/Corvane/propio.h"
echo 'de otro' >"$OTRO/tools/ArduBlockTool/tool/propio.jar"
chown -R 61998:61998 /home/otro

# The student's preferences lead there; their own pgrep and IDE leave a mark
# when run.
MARCAS="$TMP/marcas"
mkdir -p "$MARCAS" "$CASA_ALUMNO/bin"
"$MAQUINA" preferencias "$CASA_ALUMNO" "$OTRO" || fallar "no se escribieron las preferencias del alumno"
printf '#!/bin/sh\necho pgrep >> "%s/corrio"\necho "1240 java"\n' "$MARCAS" >"$CASA_ALUMNO/bin/pgrep"
KOVA_IDE_LOG="$MARCAS/corrio" KOVA_IDE_ESCRIBE=1 KOVA_SKETCHBOOK="$OTRO" \
  "$MAQUINA" ide "$CASA_ALUMNO/bin/arduino-1.8.15" 1.8.15 || fallar "no se creó el IDE del alumno"
ln -s arduino-1.8.15/arduino "$CASA_ALUMNO/bin/arduino"
chmod 755 "$CASA_ALUMNO/bin/pgrep"
chown -R "$ALUMNO:$ALUMNO" "$CASA_ALUMNO"

# Root's own preferences, with its sketchbook in its own home.
"$MAQUINA" preferencias /root /root/Arduino || fallar "no se escribieron las preferencias de root"

# Everything under /home, to show that the run left it as it was.
foto_de_home() {
  (cd /home && find . \( -type f -printf '%p %m %U %s %T@ ' -exec md5sum {} \; \) -o -printf '%p %y %m %U %l\n' |
     LC_ALL=C sort)
}
ANTES=$(foto_de_home)

# Started from the student's home, as su leaves a terminal standing there.
(cd "$CASA_ALUMNO" && env -i HOME="$CASA_ALUMNO" USER="$ALUMNO" LOGNAME="$ALUMNO" LANG=C.UTF-8 \
   PATH="$CASA_ALUMNO/bin:/usr/bin:/bin" "$INSTALADOR" --desatendido >"$TMP/stdout" 2>"$TMP/stderr")
ESTADO=$?

[ "$ESTADO" -eq 0 ] || fallar "estado $ESTADO, no 0"
LOG=$(cat "$TMP/stdout")
[ "$(tail -n 1 <<<"$LOG")" = "$CIERRE_OK" ] || fallar "no terminó bien"
grep -qxF -- "-- Ejecutando como root: se instala solo en la cuenta de root (/root). Para otro usuario, ejecute el instalador como ese usuario." <<<"$LOG" ||
  fallar "el log no dice que instala para root"
grep -qxF -- "-- OK preferencias ubicado en /root/.arduino15/preferences.txt" <<<"$LOG" ||
  fallar "no usó las preferencias de root"
[ -f /root/Arduino/libraries/Corvane/src/Corvane.h ] || fallar "la librería no está en el sketchbook de root"
[ -f /root/.local/state/kova-installer/instalacion.log ] || fallar "el log no quedó en la cuenta de root"
[ ! -e "$MARCAS/corrio" ] || fallar "corrió un programa del alumno: $(cat "$MARCAS/corrio")"
[ "$(foto_de_home)" = "$ANTES" ] ||
  fallar "cambió algo en /home:"$'\n'"$(diff <(echo "$ANTES") <(foto_de_home))"
exit 0
