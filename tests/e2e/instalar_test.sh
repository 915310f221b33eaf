#!/bin/bash
# "Instalar" with no Arduino IDE within the installer's reach (one that the
# machine has installed is not on the test's PATH): the not-found dialog comes up and
# is answered three ways, each in a fresh run: its "Cancel" button clicked
# and the Escape key postpone the installation; "Continuar" clicked with no
# file chosen searches again, finds nothing and fails the installation.
# Each run ends with only "Cerrar" left, which Return presses: status 0.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
iniciar_x
falso pgrep 'exit 1'

lineas_del_sistema
INICIO=("${LINEAS_DEL_SISTEMA[@]}"
        "Verificando si Arduino se está ejecutando ..."
        "Buscando instalación de Arduino IDE ..."
        "-- Arduino IDE NO fue encontrado.")

for respuesta in cancel escape continuar; do
  RESPONDIDA=()
  iniciar_instalador
  esperar_ventana "KOVA Installer"
  VENTANA=$VENTANA_ID
  sleep 0.5
  clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

  esperar_dialogo_arduide
  sleep 0.5
  comprobar_cajas "${CAJA_XDG[@]}"
  case $respuesta in
    cancel)
      captura "$DIALOGO" e2e-formarduide.png
      clic "$DIALOGO" $ARDUIDE_CANCEL_X $ARDUIDE_CANCEL_Y ;;
    escape)
      xdotool windowfocus --sync "$DIALOGO" key Escape ;;
    continuar)
      clic "$DIALOGO" $ARDUIDE_CONTINUAR_X $ARDUIDE_CONTINUAR_Y ;;
  esac
  sleep 0.3
  dialogo_arduide_visible && fallar "[$respuesta] el diálogo sigue abierto"

  esperar_cierre
  case $respuesta in
    continuar)
      comprobar_log "${INICIO[@]}" "-- Arduino IDE NO fue encontrado." "$CIERRE_FALLO"
      # The second search's box.
      comprobar_cajas "${CAJA_XDG[@]}" ;;
    *)
      comprobar_log "${INICIO[@]}" "$CIERRE_POSTERGADA"
      comprobar_cajas ;;
  esac
  [ "$respuesta" = cancel ] && { clic "$VENTANA" 300 380; captura "$VENTANA" e2e-ventana-terminada.png; }
  cerrar_con_teclado
  echo "$respuesta: OK"
done
echo OK
