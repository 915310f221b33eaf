# The whole install road in a real window, shared by
# instalacion_completa_test.sh and valgrind_test.sh: the demo package, a
# fake Arduino IDE 1.8.15 on PATH with its preferences already written, a
# sketchbook whose path has a blank, "Instalar" clicked, every box answered.
# Checks the whole log, the files against the archives unpacked by unzip,
# the finished window (only "Cerrar" left) and that Return on it ends the
# program with status 0. Sourced after lib.sh. A script may set beforehand
# SKETCHBOOK, SKETCHBOOK_MOSTRADO (how the log shows it) and its own fake
# "pgrep".

for programa in unzip import convert; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done

SKETCHBOOK=${SKETCHBOOK:-"$TMP/Mis Sketches"}
ESPERADO="$TMP/esperado"

# Number of colours in a rectangle of a screenshot: 1 means a bare
# background, so no button is drawn there.
colores() {
  convert "$1" -crop "$2" +repage -format %k info:
}

# Rectangles (w x h + x + y in the window) covered by only one button each.
SOLO_INSTALAR=130x26+414+430
SOLO_CANCELAR=126x26+100+430
SOLO_CERRAR=120x26+260+430

# A tree, one entry per line: each file with its mode, modification time
# and size, each folder with its mode.
listar() {
  (cd "$1" && find . -mindepth 1 \( -type f -printf '%P %m %T@ %s\n' \) -o \
     \( -type d -printf '%P/ %m\n' \) -o -printf '%P otro\n' | LC_ALL=C sort)
}

# The sketchbook must hold exactly what unzip makes of the demo archives:
# same names, bytes, modes and times. `$1`: the sandbox sketch's line end,
# the system's own ("\n" unless given).
comprobar_archivos() {
  local fin=${1:-$'\n'}
  mkdir -p "$ESPERADO/libraries" "$ESPERADO/tools/RodeDodavUZAdov/tool"
  unzip -q "$PAQUETE/installer/cv/Corvane-Arduino-1.3.1.zip" -d "$ESPERADO/libraries"
  unzip -q "$PAQUETE/installer/cv/Corvane-Ardublock-2.0.1.zip" -d "$ESPERADO/tools/RodeDodavUZAdov/tool"
  local parte
  for parte in libraries/Corvane tools/RodeDodavUZAdov; do
    [ -d "$SKETCHBOOK/$parte" ] || fallar "no existe $SKETCHBOOK/$parte"
    [ "$(listar "$SKETCHBOOK/$parte")" = "$(listar "$ESPERADO/$parte")" ] ||
      fallar "$parte difiere del archivo:"$'\n'"$(diff <(listar "$ESPERADO/$parte") <(listar "$SKETCHBOOK/$parte"))"
    diff -r "$ESPERADO/$parte" "$SKETCHBOOK/$parte" >/dev/null || fallar "$parte: contenido distinto"
  done
  [ -n "$(listar "$SKETCHBOOK/libraries/Corvane")" ] || fallar "la librería está vacía"
  local sandbox="$SKETCHBOOK/ardublock_sandbox/ardublock_sandbox.ino"
  [ -f "$sandbox" ] || fallar "no existe $sandbox"
  cmp -s "$sandbox" <(printf '// Waiting code from Ardublock ...%s' "$fin") ||
    fallar "sandbox distinto: $(od -c "$sandbox" | head)"
}

recorrer_instalacion() {
  requiere_arquitectura_conocida
  iniciar_x
  [ -e "$BIN_FALSO/pgrep" ] || falso pgrep ''
  ide_falso

  iniciar_instalador
  esperar_ventana "KOVA Installer"
  VENTANA=$VENTANA_ID
  sleep "$(plazo 1)"
  import -window "$VENTANA" "$TMP/lista.png"
  captura "$VENTANA" e2e-lista.png
  # The rectangles do hold each button before the run, or their check
  # afterwards would prove nothing.
  local r
  for r in $SOLO_INSTALAR $SOLO_CANCELAR; do
    [ "$(colores "$TMP/lista.png" $r)" -gt 1 ] || fallar "no hay botón en $r antes de instalar"
  done

  clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
  esperar_cierre 30

  comprobar_log_completo 1.8.15

  # Not in group dialout, the user is told so; USER (a path here) does not
  # name the process's own user, so the installer says so and starts no
  # privilege tool.
  comprobar_cajas "${CAJAS_DIALOUT[@]}"
  [ ! -e "$TMP/ide.log" ] || fallar "se arrancó el IDE: $(cat "$TMP/ide.log")"
  ! grep -q 'CRITICAL' "$TMP/stderr" || fallar "el toolkit rechazó algo: $(grep CRITICAL "$TMP/stderr")"

  comprobar_archivos

  # Finished: only "Cerrar" is drawn, and a click where "Cancelar" was
  # does nothing. A click below the text ends the selection that reading
  # the log left.
  clic "$VENTANA" 300 380
  captura "$VENTANA" e2e-instalacion-terminada.png
  import -window "$VENTANA" "$TMP/terminada.png"
  [ "$(colores "$TMP/terminada.png" $SOLO_INSTALAR)" = 1 ] || fallar "\"Instalar\" sigue visible"
  [ "$(colores "$TMP/terminada.png" $SOLO_CANCELAR)" = 1 ] || fallar "\"Cancelar\" sigue visible"
  [ "$(colores "$TMP/terminada.png" $SOLO_CERRAR)" -gt 1 ] || fallar "\"Cerrar\" no está visible"
  clic "$VENTANA" 120 $CANCELAR_Y
  sleep 0.5
  kill -0 "$APP_PID" 2>/dev/null || fallar "un clic donde estaba \"Cancelar\" cerró el instalador"

  cerrar_con_teclado
}
