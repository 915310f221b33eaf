#!/bin/bash
# Under Wine with no Arduino IDE: the not-found dialog comes up over the
# window; its links show the hand cursor and turn blue under the pointer
# and red again over the free part of their frame; "Cancel" postpones the
# installation. Without "--debug" nothing reaches standard output.
. "$(dirname "$0")/lib.sh"
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"
# The pointer's cursor is read from the X server by the end-to-end probe,
# built here for this machine (this build makes Windows programs).
SONDA="$TMP/sonda_x11"
cc -o "$SONDA" "$KOVA_SOURCE/tests/soporte/sonda_x11.c" -lX11 -lXfixes 2>"$TMP/cc.log" ||
  fallar "no compila sonda_x11.c: $(cat "$TMP/cc.log")"
iniciar_x
preparar_wine

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 1
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
esperar_dialogo_arduide
sleep 1

# The pointer over the download link, then over a free part of the frame.
ENLACE=300x20+130+106
xdotool mousemove --window "$DIALOGO" 200 114
sleep 1
SOBRE_ENLACE=$("$SONDA" cursor "$DIALOGO") || fallar "no se leyó el cursor"
import -window "$DIALOGO" "$TMP/dialogo.png"
captura "$DIALOGO" e2e-wine-arduide.png
[ "$(convert "$TMP/dialogo.png" -crop $ENLACE +repage -fx 'b>0.8&&r<0.3&&g<0.3' -format '%[fx:maxima]' info:)" = 1 ] ||
  fallar "el enlace no se puso azul bajo el puntero"
xdotool mousemove --window "$DIALOGO" 40 65
sleep 1
SOBRE_MARCO=$("$SONDA" cursor "$DIALOGO") || fallar "no se leyó el cursor"
# The hand points with a finger away from the image's corner; the arrow's
# tip is at its corner.
[ "$SOBRE_ENLACE" != "$SOBRE_MARCO" ] || fallar "el cursor no cambia sobre el enlace: $SOBRE_ENLACE"
punta() { sed -n 's/.* hot \([0-9]*\),.*/\1/p' <<<"$1"; }
[ "$(punta "$SOBRE_ENLACE")" -ge 6 ] || fallar "sobre el enlace no hay una mano: $SOBRE_ENLACE"
[ "$(punta "$SOBRE_MARCO")" -le 4 ] || fallar "sobre el marco no hay una flecha: $SOBRE_MARCO"
import -window "$DIALOGO" "$TMP/dialogo.png"
[ "$(convert "$TMP/dialogo.png" -crop $ENLACE +repage -fx 'b>0.8&&r<0.3&&g<0.3' -format '%[fx:maxima]' info:)" = 0 ] ||
  fallar "el enlace no volvió a rojo"
[ "$(convert "$TMP/dialogo.png" -crop $ENLACE +repage -fx 'r>0.8&&g<0.3&&b<0.3' -format '%[fx:maxima]' info:)" = 1 ] ||
  fallar "el enlace no está rojo"

clic "$DIALOGO" $ARDUIDE_CANCEL_X $ARDUIDE_CANCEL_Y
# Wine takes a moment to hide a window from the X server.
for i in $(seq 50); do
  dialogo_arduide_visible || break
  sleep 0.1
done
esperar_cierre 30
comprobar_log "${LOG_SISTEMA[@]}" \
  "-- Arduino IDE NO fue encontrado." \
  "$CIERRE_POSTERGADA"
comprobar_cajas
captura "$VENTANA" e2e-wine-postergada.png
cerrar_con_teclado
[ ! -s "$TMP/stdout" ] || fallar "salida inesperada sin --debug"
echo OK
