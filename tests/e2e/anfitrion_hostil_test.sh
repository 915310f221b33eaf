#!/bin/bash
# The whole install road on a hostile and unusual host: no MIME database
# under XDG_DATA_DIRS, a program called "pgrep" planted in the package
# folder, a sketchbook folder named in Latin-1 and, when the test runs as
# root (which can start a process as another user), another user's Arduino
# IDE running. The window comes up, the planted program never runs, the
# other user's IDE does not postpone anything, the log shows the sketchbook
# as GLib shows file names, and the files land in the Latin-1 folder itself.
# Run by an ordinary user, the rest is checked and the test then counts as
# skipped, as it did not run whole.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"

export XDG_DATA_DIRS="$TMP/datos-sin-mime"
mkdir -p "$XDG_DATA_DIRS"

SKETCHBOOK="$TMP/M"$'\xED'"s Sketches"
SKETCHBOOK_MOSTRADO="$TMP/M"$'\xEF\xBF\xBD'"s Sketches"

printf '#!/bin/sh\ntouch "%s"\necho "1240 java"\n' "$TMP/plantado" >"$PAQUETE/pgrep"
chmod 755 "$PAQUETE/pgrep"

# The real pgrep, on this test's own processes only: the pattern that the
# installer asks for becomes a mark that no other process carries.
MARCA="arduino-e2e-$$-$RANDOM"
cat >"$BIN_FALSO/pgrep" <<FIN
#!/bin/bash
argumentos=("\$@")
ultimo=\$((\${#argumentos[@]} - 1))
[ "\${argumentos[\$ultimo]}" = arduino ] && argumentos[\$ultimo]=$MARCA
exec /usr/bin/pgrep "\${argumentos[@]}"
FIN
chmod 755 "$BIN_FALSO/pgrep"

JAVA_PID=
JAVA_DIR=
al_limpiar() {
  [ -n "$JAVA_PID" ] && kill "$JAVA_PID" 2>/dev/null
  [ -n "$JAVA_DIR" ] && rm -rf "$JAVA_DIR"
}

OTRO_USUARIO=
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fallar "falta setpriv"
  OTRO_USUARIO=1
  # A process named "java" with the mark in its command line, as the IDE
  # of the user "nobody" would be.
  JAVA_DIR=$(mktemp -d /tmp/kova-e2e-java-XXXXXX)
  chmod 755 "$JAVA_DIR"
  printf '#!/bin/sh\nwhile :; do sleep 1; done\n' >"$JAVA_DIR/java"
  chmod 755 "$JAVA_DIR/java"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$JAVA_DIR/java" "$MARCA" &
  JAVA_PID=$!
  for _ in $(seq $((10 * $(plazo 5)))); do
    "$BIN_FALSO/pgrep" -l -f arduino | grep -q ' java$' && break
    sleep 0.1
  done
  "$BIN_FALSO/pgrep" -l -f arduino | grep -q ' java$' || fallar "no se ve el IDE del otro usuario"
fi

recorrer_instalacion
[ ! -e "$TMP/plantado" ] || fallar "corrió el pgrep plantado en la carpeta del paquete"
[ -n "$OTRO_USUARIO" ] || { echo "sin root: el IDE de otro usuario no se probó: prueba omitida"; exit $SALTAR; }
echo OK
