#!/bin/bash
# The window stays alive through the longest wait of a run: an IDE that has
# never written its preferences is started and waited for, and this one
# takes 20 s to be closed. Meanwhile (and during the one-second pauses
# before it) the window answers every _NET_WM_PING within a second, paints
# again what another window uncovers, shows its log, and still ignores its
# close box and its insensitive buttons; the run then ends as usual, after
# the IDE, and its log is left in the user's state folder. First the probes are shown to catch a frozen window: the same
# installer, stopped, neither answers nor repaints.
. "$(dirname "$0")/lib.sh"
SONDA="$KOVA_BUILD/tests/kova_sonda_x11"
[ -x "$SONDA" ] || fallar "no existe $SONDA"
requiere_arquitectura_conocida
iniciar_x
falso pgrep ''

SKETCHBOOK="$TMP/sketchbook"
# Long enough for every probe below to run while the IDE is open.
ESPERA_IDE=$(plazo 20)
IDE="$TMP/opt/arduino-1.8.15"
mkdir -p "$IDE/lib"
printf '1.8.15\n' >"$IDE/lib/version.txt"
cat >"$IDE/arduino" <<EOF
#!/bin/sh
: > "$TMP/ide-arrancado"
/bin/sleep $ESPERA_IDE
/bin/mkdir -p "\$HOME/.arduino15"
echo "sketchbook.path=$SKETCHBOOK" > "\$HOME/.arduino15/preferences.txt"
: > "$TMP/ide-cerrado"
EOF
chmod +x "$IDE/arduino"
ln -s "$IDE/arduino" "$BIN_FALSO/arduino"

PEOR_PING=0
# Pings the window, which must answer within a second (stretched, as every
# limit here, on a loaded machine: KOVA_LENTITUD).
PING_MS=$((1000 * LENTITUD))
ping_respondido() {
  local ms
  ms=$("$SONDA" ping "$VENTANA" "$PING_MS") || fallar "sin respuesta al ping ($1): $ms"
  [ "$ms" -gt "$PEOR_PING" ] && PEOR_PING=$ms
}

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 1

# The probes against a frozen window.
kill -STOP "$APP_PID"
"$SONDA" ping "$VENTANA" 1000 >/dev/null && { kill -CONT "$APP_PID"; fallar "un proceso detenido respondió al ping"; }
"$SONDA" tapar "$VENTANA" 500 >/dev/null && { kill -CONT "$APP_PID"; fallar "un proceso detenido repintó su ventana"; }
kill -CONT "$APP_PID"
sleep 1
"$SONDA" tapar "$VENTANA" "$PING_MS" >/dev/null || fallar "la ventana en espera de Instalar no repintó"

clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
# The pauses of the preferences search come first: the window answers
# during them too, and the boxes about the dialout group are answered.
limite=$((SECONDS + $(plazo 30)))
until [ -e "$TMP/ide-arrancado" ]; do
  [ $SECONDS -lt $limite ] || fallar "no se arrancó el IDE"
  kill -0 "$APP_PID" 2>/dev/null || fallar "el instalador terminó antes de arrancar el IDE"
  responder_cajas
  [ -z "$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$VENTANA")" ] &&
    ping_respondido "pausa"
  sleep 0.5
done
INICIO_IDE=$SECONDS

# Now the installer waits for the IDE.
for i in 1 2 3; do
  ping_respondido "IDE $i"
  sleep 1
done
"$SONDA" tapar "$VENTANA" "$PING_MS" >"$TMP/tapar" || fallar "no repintó al destaparse: $(cat "$TMP/tapar") píxeles distintos"
captura "$VENTANA" e2e-ventana-viva.png
LOG=$(leer_log "$VENTANA")
[ "$(printf '%s\n' "$LOG" | tail -n 1)" = "-- Debe cerrar la ventana de Arduino que aparecerá ..." ] ||
  fallar "el log durante la espera del IDE termina distinto: $LOG"
"$SONDA" cerrar "$VENTANA"
clic "$VENTANA" $CANCELAR_X $CANCELAR_Y
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
sleep 1
kill -0 "$APP_PID" 2>/dev/null || fallar "el cierre o \"Cancelar\" terminaron el instalador durante la espera"
ping_respondido "tras el cierre"
[ -e "$TMP/ide-cerrado" ] && fallar "la espera terminó antes de probar la ventana"

esperar_cierre 60
comprobar_cajas "${CAJAS_DIALOUT[@]}"
[ -e "$TMP/ide-cerrado" ] || fallar "la instalación siguió sin esperar al IDE"
[ $((SECONDS - INICIO_IDE)) -ge $((ESPERA_IDE - 1)) ] || fallar "la espera del IDE fue más corta"
[ "$(printf '%s\n' "$LOG" | tail -n 1)" = "$CIERRE_OK" ] || fallar "no terminó bien: $LOG"
[ "$(printf '%s\n' "$LOG" | grep -c 'Intentando arrancar Arduino IDE')" = 1 ] ||
  fallar "el IDE se arrancó más de una vez: $LOG"
# The log stays behind in the user's state folder, after its header.
GUARDADO="$CASA/.local/state/kova-installer/instalacion.log"
[ -f "$GUARDADO" ] || fallar "no quedó el log en $GUARDADO"
[ "$(head -n 1 "$GUARDADO")" = "KOVA Installer versión 1.2.9" ] || fallar "cabecera del log guardado: $(head -n 3 "$GUARDADO")"
[ "$(sed '1,/^$/d' "$GUARDADO")" = "$LOG" ] ||
  fallar "el log guardado difiere:"$'\n'"$(diff <(printf '%s\n' "$LOG") <(sed '1,/^$/d' "$GUARDADO"))"
echo "peor ping: $PEOR_PING ms"
cerrar_con_teclado
echo OK
