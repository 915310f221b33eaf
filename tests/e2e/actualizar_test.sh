#!/bin/bash
# An Arduino IDE older than 1.6.13 on PATH: "Instalar" asks, in a box titled
# "Actualizar", whether to install the IDE shipped in the package. Closing
# the question without accepting it brings the warning that Ardublock will
# very likely not work with that IDE; once it is answered the installation
# goes on with the old IDE to "Instalación terminada OK.", and nothing is
# put in the user's bin folder.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
iniciar_x
falso pgrep ''
SKETCHBOOK=${SKETCHBOOK:-"$TMP/Arduino"}
ide_falso 1.6.5

# Waits for a visible window of the installer other than those given, and
# leaves its id in VENTANA_ID.
esperar_otra_ventana() {
  local limite=$((SECONDS + $(plazo 10))) id
  while [ $SECONDS -lt $limite ]; do
    for id in $(xdotool search --onlyvisible --classname kvainstaller 2>/dev/null); do
      [[ " $* " == *" $id "* ]] && continue
      VENTANA_ID=$id
      return 0
    done
    sleep 0.2
  done
  fallar "no apareció otra ventana del instalador"
}

iniciar_instalador
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 0.5
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

esperar_ventana Actualizar
PREGUNTA=$VENTANA_ID
sleep 0.5
captura "$PREGUNTA" e2e-actualizar.png
xdotool windowfocus --sync "$PREGUNTA" key Escape

# The warning has no title of its own: its window shows the program's name.
esperar_otra_ventana "$VENTANA" "$PREGUNTA"
AVISO=$VENTANA_ID
titulo=$(xdotool getwindowname "$AVISO" 2>/dev/null)
[ "$titulo" = "KOVA Installer" ] || fallar "título del aviso: \"$titulo\""
sleep 0.5
captura "$AVISO" e2e-actualizar-aviso.png
xdotool windowfocus --sync "$AVISO" key Return

esperar_cierre 30
comprobar_log_completo 1.6.5
# Those two were answered above; the way on met only the dialout group's.
comprobar_cajas "${CAJAS_DIALOUT[@]}"
[ ! -e "$CASA/bin" ] || fallar "se instaló algo en $CASA/bin: $(ls -A "$CASA/bin")"
[ ! -e "$TMP/ide.log" ] || fallar "se arrancó el IDE: $(cat "$TMP/ide.log")"
cerrar_con_teclado
echo OK
