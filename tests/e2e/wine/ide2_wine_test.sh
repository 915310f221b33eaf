#!/bin/bash
# Under Wine, IDE 2.x as its per-user installer leaves it: "Arduino IDE.exe"
# beside resources\app\package.json in the user's Programs folder, the
# ".ino" association, the uninstall entry (DisplayVersion,
# InstallLocation) and its settings in %USERPROFILE%\.arduinoIDE with the
# sketchbook they name. The real installer, unattended: IDE 2.3.6 read
# from its files, the library in its sketchbook, the Ardublock notice,
# IDE 2 neither started nor changed, OK. Then, moved to a folder of its
# own choosing with the association gone, its uninstall entry alone finds
# it just the same.
. "$(dirname "$0")/lib.sh"
iniciar_x
preparar_wine

ide2_del_usuario
ANTES=$(foto "$IDE2")

PROYECTOS_WIN="$PERFIL\\Documents\\Proyectos"
mkdir -p "$(unix "$PERFIL")/.arduinoIDE"
printf 'directories:\r\n  user: %s\r\n' "$PROYECTOS_WIN" >"$(unix "$PERFIL")/.arduinoIDE/arduino-cli.yaml"
PROYECTOS=$(unix "$PROYECTOS_WIN")

# Backslashes doubled for regedit's strings.
doble() { sed 's/\\/\\\\/g' <<<"$1"; }
ENTRADA='Software\Microsoft\Windows\CurrentVersion\Uninstall\459fc68c-eb53-59f8-8957-9913bc627af3'
printf '%s\r\n' 'REGEDIT4' '' \
  '[HKEY_LOCAL_MACHINE\Software\Classes\.ino]' '@="ino"' '' \
  '[HKEY_LOCAL_MACHINE\Software\Classes\ino\Shell\Open\Command]' \
  "@=\"\\\"$(doble "$IDE2_WIN")\\\\Arduino IDE.exe\\\" \\\"%1\\\"\"" '' \
  "[HKEY_CURRENT_USER\\$ENTRADA]" '"DisplayVersion"="2.3.6"' \
  "\"InstallLocation\"=\"$(doble "$IDE2_WIN")\"" >"$TMP/ide2.reg"
# Writes a .reg file and checks, with reg, that the entry's InstallLocation
# now names `$2`: the setup is seen done before the installer runs.
escribir_registro() {
  local intento
  for intento in 1 2 3; do
    wine regedit /S "$1" </dev/null >/dev/null 2>&1
    wine reg query "HKCU\\$ENTRADA" /v InstallLocation 2>/dev/null | tr -d '\r' | grep -qF -- "$2" && return 0
    sleep 1
  done
  fallar "regedit no dejó InstallLocation = $2: $(wine reg query "HKCU\\$ENTRADA" 2>&1 | tr -d '\r')"
}
escribir_registro "$TMP/ide2.reg" "$IDE2_WIN"

correr() {
  rm -rf "$PROYECTOS"
  (cd "$PAQUETE" && wine "$INSTALADOR" --desatendido >"$TMP/stdout" 2>"$TMP/stderr")
  local estado=$?
  LOG=$(tr -d '\r' <"$TMP/stdout")
  [ "$estado" -eq 0 ] || fallar "$1: estado $estado, no 0: $LOG
$(ls -la "$IDE2" "$IDE2/resources/app" 2>&1)
$(wine reg query "HKCU\\$ENTRADA" 2>&1 | tr -d '\r')"
  comprobar_log "${LOG_SISTEMA[@]}" \
    "-- OK Arduino IDE 2.3.6 instalado" \
    "Buscando ubicación sketchbook de Arduino IDE ..." \
    "-- OK sketchbook ubicado en $PROYECTOS_WIN" \
    "Instalando librería Corvane ..." \
    "-- OK librería de Corvane en sketchbook." \
    "Instalando herramienta Ardublock ..." \
    "-- OK herramienta Ardublock en sketchbook." \
    "-- Ardublock necesita Arduino IDE 1.8.15: no se instaló." \
    "Realizando links a puertos seriales en Wine ..." \
    "${LINEAS_SIN_PLACA[@]}" \
    "$CIERRE_OK"
  [ -f "$PROYECTOS/libraries/Corvane/src/Corvane.h" ] || fallar "$1: la librería no está en el sketchbook del IDE 2"
  [ ! -e "$TMP/ide2.log" ] || fallar "$1: se arrancó el IDE 2: $(cat "$TMP/ide2.log")"
  [ "$(foto "$IDE2")" = "$ANTES" ] || fallar "$1: cambiaron los archivos del IDE 2"
  [ ! -e "$(unix "$DATOS_LOCALES")/Arduino15/preferences.txt" ] || fallar "$1: escribió preferencias del IDE clásico"
}

correr "con la asociación"
IDE2_WIN='C:\Herramientas\Arduino IDE'
mkdir -p "$(unix 'C:\Herramientas')"
mv "$IDE2" "$(unix "$IDE2_WIN")" || fallar "no se movió el IDE 2"
IDE2=$(unix "$IDE2_WIN")
printf '%s\r\n' 'REGEDIT4' '' '[-HKEY_LOCAL_MACHINE\Software\Classes\.ino]' \
  '[-HKEY_LOCAL_MACHINE\Software\Classes\ino]' '' "[HKEY_CURRENT_USER\\$ENTRADA]" \
  "\"InstallLocation\"=\"$(doble "$IDE2_WIN")\"" >"$TMP/movido.reg"
escribir_registro "$TMP/movido.reg" "$IDE2_WIN"
wine reg query 'HKLM\Software\Classes\.ino' >/dev/null 2>&1 && fallar "regedit no quitó la asociación"
correr "solo la entrada de desinstalación"
echo OK
