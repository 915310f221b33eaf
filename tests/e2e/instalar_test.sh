#!/bin/bash
# "Instalar" with no Arduino IDE anywhere: the not-found dialog comes up,
# Escape answers Cancel, the log ends with the postpone line and only
# "Cerrar" is left, which Return presses (it has the focus): status 0.
. "$(dirname "$0")/lib.sh"
iniciar_x
falso pgrep 'exit 1'
falso xdg-mime 'exit 0'

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 0.5
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

# Without "/usr/bin/xdg-mime" the search first says so in a plain box;
# its OK is answered with Return. Then the not-found dialog comes.
for i in $(seq 50); do
  xdotool search --onlyvisible --name '^FormArduIde$' >/dev/null && break
  CAJA=$(xdotool search --onlyvisible --name '^KOVA Installer$' | grep -vx "$VENTANA" | head -n 1)
  if [ -n "$CAJA" ]; then
    xdotool windowfocus --sync "$CAJA" key Return
  fi
  sleep 0.2
done
esperar_ventana "FormArduIde"
DIALOGO=$VENTANA_ID
sleep 0.5
xdotool windowfocus --sync "$DIALOGO"
captura "$DIALOGO" e2e-formarduide.png
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name '^FormArduIde$' >/dev/null && fallar "el diálogo sigue abierto"

captura "$VENTANA" e2e-ventana-terminada.png
LOG=$(leer_log "$VENTANA")
ULTIMA=$(printf '%s\n' "$LOG" | tail -n 1)
[ "$ULTIMA" = "Deberá hacer esta instalación en otro momento." ] ||
  fallar "última línea del log: \"$ULTIMA\" (log: $LOG)"
[ "$(printf '%s\n' "$LOG" | head -n 1)" = "Detectando sistema operativo ..." ] ||
  fallar "primera línea del log: $LOG"

# The log was read with the focus in Memo1; Tab skips the hidden buttons.
xdotool windowfocus --sync "$VENTANA" key Tab
sleep 0.2
xdotool key Return
esperar_fin
[ "$ESTADO" = 0 ] || fallar "Cerrar terminó con estado $ESTADO"
echo OK
