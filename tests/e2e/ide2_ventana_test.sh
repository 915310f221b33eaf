#!/bin/bash
# IDE 2.x alone (its zip on PATH, its sketchbook named in its
# arduino-cli.yaml), "Instalar" pressed in the window: the box titled
# "Ardublock" offers the package's classic IDE beside IDE 2 and is answered
# both ways, each in a fresh run. Escape declines: the log says that
# Ardublock needs the classic IDE and nothing of it is installed. Return
# accepts: the package's IDE is unpacked and its install.sh run, and its
# preferences name IDE 2's sketchbook. Both runs end OK with the library in
# IDE 2's sketchbook and IDE 2's files neither run nor changed.
. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
iniciar_x
falso pgrep ''

IDE2="$TMP/opt/arduino-ide_2.3.6_Linux_64bit"
mkdir -p "$IDE2/resources/app"
printf '#!/bin/sh\n: > "%s"\n' "$TMP/ide2-arranco" >"$IDE2/arduino-ide"
chmod 755 "$IDE2/arduino-ide"
printf '{"name": "arduino-ide", "version": "2.3.6"}\n' >"$IDE2/resources/app/package.json"
ln -s "$IDE2/arduino-ide" "$BIN_FALSO/arduino-ide"
PROYECTOS="$TMP/Mis Proyectos"
mkdir -p "$CASA/.arduinoIDE"
printf 'directories:\n  user: %s\n' "$PROYECTOS" >"$CASA/.arduinoIDE/arduino-cli.yaml"
ANTES=$(foto "$IDE2")

# The package's classic IDE for this machine: its install.sh notes its run.
ARCHIVO_IDE="$PAQUETE/installer/linux$BITS/arduino-1.8.15-linux$BITS.zip"
mkdir -p "$TMP/ide-del-paquete/arduino-1.8.15/lib" "$(dirname "$ARCHIVO_IDE")"
printf '#!/bin/sh\n: > "%s"\n' "$TMP/install-corrio" >"$TMP/ide-del-paquete/arduino-1.8.15/install.sh"
chmod 755 "$TMP/ide-del-paquete/arduino-1.8.15/install.sh"
printf '1.8.15\n' >"$TMP/ide-del-paquete/arduino-1.8.15/lib/version.txt"
(cd "$TMP/ide-del-paquete" && zip -qr "$ARCHIVO_IDE" arduino-1.8.15) || fallar "no se hizo el IDE del paquete"

lineas_del_sistema
INICIO=("${LINEAS_DEL_SISTEMA[@]}"
        "Verificando si Arduino se está ejecutando ..."
        "Buscando instalación de Arduino IDE ..."
        "-- OK Arduino IDE 2.3.6 instalado"
        "-- Verificando que el usuario pertenezca al grupo dialout ..."
        "Buscando ubicación sketchbook de Arduino IDE ..."
        "-- OK sketchbook ubicado en $PROYECTOS"
        "Instalando librería Corvane ..."
        "-- OK librería de Corvane en sketchbook."
        "Instalando herramienta Ardublock ..."
        "-- OK herramienta Ardublock en sketchbook.")

for respuesta in escape return; do
  RESPONDIDA=()
  rm -rf "$PROYECTOS" "$CASA/bin" "$CASA/.arduino15" "$TMP/install-corrio"
  iniciar_instalador
  esperar_ventana "KOVA Installer"
  VENTANA=$VENTANA_ID
  sleep 0.5
  clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

  # The boxes on the way get Return; the offer is only found.
  esperar_caja Ardublock
  comprobar_cajas "${CAJA_XDG[@]}" "${CAJAS_DIALOUT[@]}"
  sleep 0.5
  [ "$respuesta" = escape ] && captura "$CAJA_DEJADA" e2e-ide2-ardublock.png
  case $respuesta in
    escape) xdotool windowfocus --sync "$CAJA_DEJADA" key Escape ;;
    return) xdotool windowfocus --sync "$CAJA_DEJADA" key Return ;;
  esac

  esperar_cierre 30
  case $respuesta in
    escape)
      comprobar_log "${INICIO[@]}" "-- Ardublock necesita Arduino IDE 1.8.15: no se instaló." \
        "${LINEAS_SIN_PLACA[@]}" "$CIERRE_OK"
      [ ! -e "$CASA/bin" ] || fallar "[escape] se instaló algo en $CASA/bin: $(ls -A "$CASA/bin")"
      [ ! -e "$CASA/.arduino15" ] || fallar "[escape] se escribieron preferencias del IDE clásico" ;;
    return)
      comprobar_log "${INICIO[@]}" "-- Instalando Arduino 1.8.15 ..." "-- Instalación de Arduino finalizada." \
        "${LINEAS_SIN_PLACA[@]}" "$CIERRE_OK"
      [ -f "$CASA/bin/arduino-1.8.15/lib/version.txt" ] || fallar "[return] no se desempaquetó el IDE clásico"
      [ -e "$TMP/install-corrio" ] || fallar "[return] no corrió el install.sh del IDE clásico"
      grep -qxF "sketchbook.path=$PROYECTOS" "$CASA/.arduino15/preferences.txt" ||
        fallar "[return] las preferencias del IDE clásico no nombran el sketchbook del IDE 2" ;;
  esac
  comprobar_cajas
  [ -f "$PROYECTOS/libraries/Corvane/src/Corvane.h" ] || fallar "[$respuesta] la librería no está en el sketchbook del IDE 2"
  [ ! -e "$TMP/ide2-arranco" ] || fallar "[$respuesta] arrancó el IDE 2"
  [ "$(foto "$IDE2")" = "$ANTES" ] || fallar "[$respuesta] cambiaron los archivos del IDE 2"
  cerrar_con_teclado
  echo "$respuesta: OK"
done
echo OK
