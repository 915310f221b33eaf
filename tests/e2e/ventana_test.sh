#!/bin/bash
# The window appears with its caption and an empty log; "Cancelar" ends
# the program at once with status 0 and without writing anything.
. "$(dirname "$0")/lib.sh"
iniciar_x
falso pgrep 'exit 1'
ANTES=$(cd "$PAQUETE" && find . -printf '%p %m %T@ %s\n' | sort)

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 0.5
captura "$VENTANA" e2e-ventana-lista.png

LOG=$(leer_log "$VENTANA")
[ -z "$LOG" ] || fallar "el log no está vacío: $LOG"

clic "$VENTANA" $CANCELAR_X $CANCELAR_Y
esperar_fin
[ "$ESTADO" = 0 ] || fallar "Cancelar terminó con estado $ESTADO"
[ ! -s "$TMP/stdout" ] || fallar "salida inesperada sin --debug"
[ "$(cd "$PAQUETE" && find . -printf '%p %m %T@ %s\n' | sort)" = "$ANTES" ] ||
  fallar "se escribió en la carpeta del paquete"
[ -z "$(ls -A "$CASA")" ] || fallar "se escribió en la carpeta personal"
echo OK
