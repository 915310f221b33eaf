#!/bin/bash
# The installer against the Arduino IDE that Debian packages, as a classroom
# has it: a fresh login user in group dialout, who never ran the IDE,
# presses "Instalar". The installer finds Debian's IDE through its launcher
# /usr/bin/arduino at the package's version, starts it to write its
# preferences, the user closes the IDE's window, and the run ends OK with
# the library and the tool in the user's sketchbook, exactly as unzip
# unpacks them. Then the IDE itself compiles the library's example.
#
# The user lives only in a private mount namespace of this test: /home is
# an empty tmpfs and /etc a copy, so the machine's own users and homes are
# never touched, and nothing of the user survives the test.
set -u
SALTAR=77

if [ -z "${KOVA_E2E_ESPACIO_PROPIO:-}" ]; then
  [ "$(id -u)" -eq 0 ] ||
    { echo "hace falta root para crear un usuario nuevo en un espacio de montaje propio: prueba omitida"; exit $SALTAR; }
  [ -x /usr/bin/arduino ] && [ -f /usr/share/arduino/lib/version.txt ] ||
    { echo "el paquete arduino de Debian no está instalado: prueba omitida"; exit $SALTAR; }
  for programa in unshare setpriv useradd; do
    command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
  done
  unshare --mount true 2>/dev/null || { echo "no se puede crear un espacio de montaje: prueba omitida"; exit $SALTAR; }
  exec unshare --mount --propagation private env KOVA_E2E_ESPACIO_PROPIO=1 bash "$0" "$@"
fi

. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"
requiere_arquitectura_conocida

# The version the installer must report: the package's, without Debian's
# suffix ("1.8.19+dfsg1-1" is 1.8.19).
VERSION_IDE=$(head -n 1 /usr/share/arduino/lib/version.txt | sed 's/[+~].*//')

# ---- The user, in this test's own namespace --------------------------------

# A fresh login user in group dialout; whatever the user still runs (the
# IDE, if a failure left it open) is ended on the way out.
usuario_nuevo --groups dialout

# The installer and its package where the user can read them.
chmod 755 "$TMP"

# ---- The IDE's window --------------------------------------------------------

ventana_del_ide() { xdotool search --onlyvisible --name "Arduino $VERSION_IDE\$" 2>/dev/null | head -n 1; }
ide_abierto() { [ -n "$(pgrep -U "$UID_ALUMNO" -f processing.app.Base)" ]; }

# Waits for the IDE's main window; no window of the installer may come up
# meanwhile (the user is in dialout and the IDE's version is current).
esperar_ide() {
  local limite=$((SECONDS + 120)) id
  until IDE=$(ventana_del_ide) && [ -n "$IDE" ]; do
    [ $SECONDS -lt $limite ] || fallar "no apareció la ventana del IDE"
    kill -0 "$APP_PID" 2>/dev/null || fallar "el instalador terminó antes de arrancar el IDE"
    for id in $(xdotool search --onlyvisible --classname kvainstaller 2>/dev/null); do
      [ "$id" = "$VENTANA" ] || fallar "ventana inesperada del instalador: $(xdotool getwindowname "$id")"
    done
    sleep 0.5
  done
}

# As a person does without a window manager's close button: a click into
# the editor, then Ctrl+Q; if the keys went astray, File > Quit by mouse.
cerrar_ide() {
  local i
  clic "$IDE" 250 300
  xdotool key ctrl+q
  for i in $(seq 20); do ide_abierto || return 0; sleep 0.5; done
  clic "$IDE" 18 9
  clic "$IDE" 21 252
  for i in $(seq 20); do ide_abierto || return 0; sleep 0.5; done
  fallar "el IDE no se cerró"
}

# ---- The run -----------------------------------------------------------------

iniciar_x
# Prefix that runs a command as the user, with the environment of a fresh
# login on this display.
COMO_USUARIO=(setpriv --reuid "$UID_ALUMNO" --regid "$UID_ALUMNO" --init-groups
  env -i HOME="$CASA" USER="$USUARIO" LOGNAME="$USUARIO" SHELL=/bin/bash LANG=C.UTF-8
  PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY")
inicio=$SECONDS
(cd "$PAQUETE" && exec "${COMO_USUARIO[@]}" "$INSTALADOR" >"$TMP/stdout" 2>"$TMP/stderr") &
APP_PID=$!
esperar_ventana "KOVA Installer"
VENTANA=$VENTANA_ID
sleep 1
clic "$VENTANA" $INSTALAR_X $INSTALAR_Y

esperar_ide
sleep 3
captura "$IDE" e2e-ide-real.png
[ -f "$CASA/.arduino15/preferences.txt" ] || fallar "el IDE no escribió sus preferencias"
cerrar_ide
esperar_cierre 60
echo "instalación con el IDE real: $((SECONDS - inicio)) s"

SKETCHBOOK=$(sed -n 's/^sketchbook\.path=//p' "$CASA/.arduino15/preferences.txt" | tail -n 1)
[ "$SKETCHBOOK" = "$CASA/Arduino" ] || fallar "sketchbook del IDE: \"$SKETCHBOOK\""
comprobar_log_completo "$VERSION_IDE" \
  "-- Intentando arrancar Arduino IDE en background ..." \
  "-- Debe cerrar la ventana de Arduino que aparecerá ..."
comprobar_cajas
comprobar_archivos
[ -z "$(find "$SKETCHBOOK" ! -user "$USUARIO")" ] || fallar "archivos del sketchbook que no son del usuario"
cerrar_con_teclado

# ---- The IDE compiles the library's example ------------------------------------

# Debian's AVR C library lacks DECIMAL_DIG, which the IDE's core needs.
inicio=$SECONDS
"${COMO_USUARIO[@]}" /usr/bin/arduino --pref compiler.cpp.extra_flags=-DDECIMAL_DIG=9 \
  --verify "$SKETCHBOOK/libraries/Corvane/examples/Hola/Hola.ino" >"$TMP/verify.log" 2>&1 ||
  fallar "arduino --verify falló:"$'\n'"$(tail -n 30 "$TMP/verify.log")"
grep -q '^Sketch uses ' "$TMP/verify.log" || fallar "arduino --verify no compiló:"$'\n'"$(cat "$TMP/verify.log")"
echo "arduino --verify: $((SECONDS - inicio)) s"
echo OK
