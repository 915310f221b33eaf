#!/bin/bash
# The IDE builds of the software stores, each alone on the machine, laid
# out as Snap and Flatpak lay them out: the Snap "arduino" (revision 85), the
# Flatpak cc.arduino.arduinoide of the system's installation and of the
# user's. For each, the real installer, unattended, finds the IDE, reads its
# version (1.8.19: no upgrade question), finds its own preferences, puts the
# library in that IDE's sketchbook and ends "Instalación terminada OK.",
# the IDE's files untouched. For the Snap the log also names the command
# that connects its raw-usb interface.
#
# In a private mount namespace of this test: /snap, /var/lib/flatpak and
# /var/lib/snapd empty tmpfs, /usr/bin an overlay holding the fake "snap"
# and "xdg-mime" programs, so the machine's own are never touched.
set -u

. "$(dirname "$0")/espacio_propio.sh" "montar /snap y /var/lib/flatpak propios"

. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida

mkdir -p "$TMP/usr-bin-arriba" "$TMP/usr-bin-trabajo"
mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$TMP/usr-bin-arriba,workdir=$TMP/usr-bin-trabajo" /usr/bin ||
  fallar "no se pudo montar /usr/bin"
for carpeta in /snap /var/lib/flatpak /var/lib/snapd; do
  mkdir -p "$carpeta" 2>/dev/null
  mount -t tmpfs tmpfs "$carpeta" || fallar "no se pudo montar $carpeta"
done
falso pgrep ''

APP=cc.arduino.arduinoide

# A clean machine for each build: the stores' folders and the home emptied.
vaciar() {
  rm -rf /snap/* /var/lib/flatpak/* /var/lib/snapd/* "$CASA" "$TMP/ide-arranco"
  rm -f /usr/bin/xdg-mime /usr/bin/snap
  mkdir -p "$CASA"
}

# An IDE 1.8.19's own files in `$1`; its program leaves a mark if started.
archivos_del_ide() {
  mkdir -p "$1/lib"
  echo 1.8.19 >"$1/lib/version.txt"
  printf '#!/bin/sh\n: > "%s"\n' "$TMP/ide-arranco" >"$1/arduino"
  chmod 755 "$1/arduino"
}

preferencias() {
  mkdir -p "$1"
  printf 'sketchbook.path=%s\n' "$2" >"$1/preferences.txt"
}

# The Snap: its command a link to the snap program, its tree and the
# user's snap folder reached through "current"; raw-usb not connected.
snap() {
  archivos_del_ide /snap/arduino/85
  printf 'name: arduino\nversion: 1.8.19\n' >/snap/arduino/85/meta.yaml
  ln -s 85 /snap/arduino/current
  mkdir -p /snap/bin
  cat >/usr/bin/snap <<'FIN'
#!/bin/sh
[ "$1 $2" = "connections arduino" ] || exit 1
printf 'Interface  Plug             Slot  Notes\nraw-usb    arduino:raw-usb  -     -\n'
FIN
  chmod 755 /usr/bin/snap
  ln -s /usr/bin/snap /snap/bin/arduino
  preferencias "$CASA/snap/arduino/85/.arduino15" "$CASA/snap/arduino/85/Arduino"
  ln -s 85 "$CASA/snap/arduino/current"
  SKETCHBOOK="$CASA/snap/arduino/85/Arduino"
  IDE=/snap
  RUTA="$BIN_FALSO:$USR_BIN:/snap/bin"
}

# The Flatpak in the installation `$1`: its files, its exported launcher and
# entry, the association the desktop gives to sketches.
flatpak() {
  local app="$1/app/$APP"
  archivos_del_ide "$app/x86_64/stable/abc/files/Arduino"
  ln -s x86_64/stable "$app/current"
  ln -s abc "$app/x86_64/stable/active"
  mkdir -p "$1/exports/bin" "$1/exports/share/applications"
  printf '#!/bin/sh\nexec /usr/bin/flatpak run %s "$@"\n' "$APP" >"$1/exports/bin/$APP"
  chmod 755 "$1/exports/bin/$APP"
  printf '[Desktop Entry]\nName=Arduino IDE\nExec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=arduino --file-forwarding %s @@ %%F @@\n' \
    "$APP" >"$1/exports/share/applications/$APP.desktop"
  printf '#!/bin/sh\necho %s.desktop\n' "$APP" >/usr/bin/xdg-mime
  chmod 755 /usr/bin/xdg-mime
  preferencias "$CASA/.arduino15" "$CASA/Arduino"
  SKETCHBOOK="$CASA/Arduino"
  IDE=$1
  RUTA="$BIN_FALSO:$USR_BIN"
}

for tienda in snap flatpak-sistema flatpak-usuario; do
  vaciar
  case $tienda in
    snap) snap ;;
    flatpak-sistema) flatpak /var/lib/flatpak ;;
    flatpak-usuario) flatpak "$CASA/.local/share/flatpak" ;;
  esac
  ANTES=$(foto "$IDE")
  correr_desatendido / "$RUTA" "$tienda"
  grep -qxF -- "-- OK Arduino IDE 1.8.19 instalado" <<<"$LOG" || fallar "$tienda: no leyó la versión 1.8.19"
  grep -q 'versión mas nueva\|Actualizar' <<<"$LOG$(cat "$TMP/stderr")" && fallar "$tienda: ofreció actualizar"
  [ -f "$SKETCHBOOK/libraries/Corvane/src/Corvane.h" ] || fallar "$tienda: la librería no está en $SKETCHBOOK"
  [ ! -e "$TMP/ide-arranco" ] || fallar "$tienda: arrancó el IDE aunque tenía sus preferencias"
  [ "$(foto "$IDE")" = "$ANTES" ] || fallar "$tienda: cambiaron los archivos del IDE"
  if [ "$tienda" = snap ]; then
    grep -qxF -- "-- Arduino IDE (Snap) necesita acceso a los puertos USB. Un administrador debe ejecutar: snap connect arduino:raw-usb" <<<"$LOG" ||
      fallar "snap: el log no nombra la orden de raw-usb"
  fi
done
exit 0
