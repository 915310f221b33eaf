#!/bin/bash
# An error report during "Instalar" in a real window (a file of the user's
# stands where the library's folder must go, so its unpacking is refused):
# "Terminar" in the report ends the program with status 1 after the window
# is gone, the user's file untouched and the run's log saved with the
# reported error.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
iniciar_x
falso pgrep ''
SKETCHBOOK="$TMP/sketchbook"
ide_falso
mkdir -p "$SKETCHBOOK/libraries"
printf 'un archivo del usuario\n' >"$SKETCHBOOK/libraries/Corvane"

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 0.5
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

# The boxes on the way (the dialout group's) get Return; the report, whose
# Return would mean "Continuar", is only found.
esperar_caja Error
INFORME=$CAJA_DEJADA
comprobar_cajas "${CAJAS_DIALOUT[@]}"
sleep 0.3
captura "$INFORME" e2e-informe-error.png
xdotool windowfocus --sync "$INFORME" key alt+t

esperar_fin
[ "$ESTADO" = 1 ] || fallar "Terminar terminó con estado $ESTADO"
[ "$(cat "$SKETCHBOOK/libraries/Corvane")" = "un archivo del usuario" ] || fallar "se tocó el archivo del usuario"
GUARDADO="$CASA/.local/state/kova-installer/instalacion.log"
[ -f "$GUARDADO" ] || fallar "no se guardó el log de la corrida"
grep -qx "Instalando librería Corvane ..." "$GUARDADO" || fallar "log guardado sin su última línea: $(cat "$GUARDADO")"
tail -n 1 "$GUARDADO" | grep -q '^Error inesperado: .' || fallar "log guardado sin el error: $(cat "$GUARDADO")"
! grep -q 'CRITICAL' "$TMP/stderr" || fallar "el toolkit rechazó algo: $(grep CRITICAL "$TMP/stderr")"
echo OK
