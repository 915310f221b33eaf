# The whole install road under Wine in a real window, shared by
# instalacion_wine_test.sh and paquete_wine_test.sh: a machine whose Arduino
# IDE was put in place by its Windows installer (arduino.exe with
# lib\version.txt and the ".ino" association in the prefix's registry), its
# preferences in the prefix's per-user folder; "Instalar" clicked, the
# whole log checked, the library, the tool and the sandbox sketch in the
# sketchbook exactly as in the archives, the COM ports linked to the USB
# serial devices, only "Cerrar" left, and Return on it ends the program.
# Started with "--debug", its diagnostic lines reach standard output.
# Sourced after lib.sh.
. "$(dirname "${BASH_SOURCE[0]}")/../instalacion_completa.sh"

recorrer_instalacion_wine() {
  iniciar_x
  preparar_wine

  # The IDE as its installer leaves it: arduino.exe (a fake that notes each
  # run, so a start would show) with lib\version.txt, and the association.
  IDE='C:\Program Files (x86)\Arduino'
  IDE_UNIX=$(unix "$IDE")
  mkdir -p "$IDE_UNIX/lib"
  programa_que_anota "$IDE_UNIX/arduino.exe" "$TMP/ide.log"
  printf '1.8.15\r\n' >"$IDE_UNIX/lib/version.txt"
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_LOCAL_MACHINE\Software\Classes\.ino]' '@="Arduino.Sketch"' '' \
    '[HKEY_LOCAL_MACHINE\Software\Classes\Arduino.Sketch\Shell\Open\Command]' \
    '@="\"C:\\Program Files (x86)\\Arduino\\arduino.exe\" \"%1\""' >"$TMP/asociacion.reg"
  wine regedit /S "$TMP/asociacion.reg" </dev/null >/dev/null 2>&1 || fallar "regedit no escribió la asociación"

  # Its preferences, with the sketchbook where the IDE puts it.
  SKETCHBOOK_WIN="$PERFIL\\Documents\\Arduino"
  PREFERENCIAS_WIN="$DATOS_LOCALES\\Arduino15\\preferences.txt"
  mkdir -p "$(unix "$DATOS_LOCALES")/Arduino15"
  printf 'editor.font=Monospaced\r\nsketchbook.path=%s\r\nupdate.check=false\r\n' "$SKETCHBOOK_WIN" \
    >"$(unix "$PREFERENCIAS_WIN")"
  SKETCHBOOK=$(unix "$PERFIL")/Documents/Arduino
  mkdir -p "$SKETCHBOOK"

  iniciar_instalador --debug
  esperar_ventana "KOVA Installer"
  VENTANA=$VENTANA_ID
  sleep 1
  captura "$VENTANA" e2e-wine-lista.png
  import -window "$VENTANA" "$TMP/lista.png"
  for r in $SOLO_INSTALAR $SOLO_CANCELAR; do
    [ "$(colores "$TMP/lista.png" $r)" -gt 1 ] || fallar "no hay botón en $r antes de instalar"
  done
  # The window's icon reaches the desktop.
  xprop -id "$VENTANA" _NET_WM_ICON 2>/dev/null | grep -q 'CARDINAL' || fallar "la ventana no tiene icono"

  clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
  esperar_cierre 60
  comprobar_log "${LOG_SISTEMA[@]}" \
    "-- OK Arduino IDE 1.8.15 instalado" \
    "Buscando archivo de preferencias de Arduino IDE ..." \
    "-- OK preferencias ubicado en $PREFERENCIAS_WIN" \
    "Buscando ubicación sketchbook de Arduino IDE ..." \
    "-- OK sketchbook ubicado en $SKETCHBOOK_WIN" \
    "Instalando librería Corvane ..." \
    "-- OK librería de Corvane en sketchbook." \
    "Instalando herramienta Ardublock ..." \
    "-- OK herramienta Ardublock en sketchbook." \
    "Realizando links a puertos seriales en Wine ..." \
    "${LINEAS_SIN_PLACA[@]}" \
    "$CIERRE_OK"
  comprobar_cajas
  [ ! -e "$TMP/ide.log" ] || fallar "se arrancó el IDE: $(cat "$TMP/ide.log")"

  # The sketchbook holds exactly what unzip makes of the archives; the
  # sandbox sketch has Windows line ends.
  comprobar_archivos $'\r\n'

  # COM1 to COM4 lead to the USB serial devices; the script is gone.
  local n destino r
  for n in 1 2 3 4; do
    destino=$(readlink "$PREFIJO/dosdevices/com$n")
    [ "$destino" = "/dev/ttyUSB$((n - 1))" ] || fallar "com$n lleva a \"$destino\""
  done
  [ ! -e "$PAQUETE/enlaces.sh" ] || fallar "quedó enlaces.sh en la carpeta del paquete"
  # A Windows program ends its lines in CR LF.
  tr -d '\r' <"$TMP/stdout" | grep -qx "Ubic Wine = $PREFIJO" ||
    fallar "sin la línea de diagnóstico de Wine en la salida"

  # Finished: only "Cerrar" is drawn. A click below the text ends the
  # selection that reading the log left.
  clic "$VENTANA" 300 380
  captura "$VENTANA" e2e-wine-terminada.png
  import -window "$VENTANA" "$TMP/terminada.png"
  [ "$(colores "$TMP/terminada.png" $SOLO_INSTALAR)" = 1 ] || fallar "\"Instalar\" sigue visible"
  [ "$(colores "$TMP/terminada.png" $SOLO_CANCELAR)" = 1 ] || fallar "\"Cancelar\" sigue visible"
  [ "$(colores "$TMP/terminada.png" $SOLO_CERRAR)" -gt 1 ] || fallar "\"Cerrar\" no está visible"
  cerrar_con_teclado
}
