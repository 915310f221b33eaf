#!/bin/bash
# Ubuntu 22.04's braille display daemon as a classroom machine has it:
# brltty 6.4 in the package database and its udev rules, whose generic
# entries take CP210x and CH340 adapters for braille displays. The real
# installer, unattended, still ends OK; its log says which adapters brltty
# takes and names the command an administrator runs, and the substitute
# that command puts in place waits in the state folder: brltty's own rules
# with only those entries commented out.
#
# The rules and the package database are brltty's real files, mounted over
# the machine's only in a private mount namespace of this test.
set -u

. "$(dirname "$0")/espacio_propio.sh" "montar reglas de udev en un espacio de montaje propio"

. "$(dirname "$0")/lib.sh"
requiere_arquitectura_conocida
falso pgrep ''
SKETCHBOOK="$TMP/Arduino"
ide_falso

REGLAS_64="$KOVA_SOURCE/tests/datos/brltty/85-brltty-6.4.rules"
mkdir -p "$TMP/reglas-lib" "$TMP/reglas-etc"
cp "$REGLAS_64" "$TMP/reglas-lib/85-brltty.rules"
printf '%s\n' 'Package: brltty' 'Status: install ok installed' 'Priority: optional' \
  'Version: 6.4-4ubuntu3' '' >"$TMP/status"
mkdir -p /usr/lib/udev/rules.d /etc/udev/rules.d
mount --bind "$TMP/reglas-lib" /usr/lib/udev/rules.d || fallar "no se montaron las reglas de brltty"
mount --bind "$TMP/reglas-etc" /etc/udev/rules.d || fallar "no se montó /etc/udev/rules.d"
mount --bind "$TMP/status" /var/lib/dpkg/status || fallar "no se montó la base de paquetes"

correr_desatendido "$PAQUETE" "$BIN_FALSO:$USR_BIN" "brltty 6.4"

COPIA="$CASA/.local/state/kova-installer/85-brltty.rules"
grep -qxF -- "-- brltty 6.4-4ubuntu3 toma los adaptadores CP2102 y CH340 por líneas braille: con ellos la placa no tendrá puerto serie." <<<"$LOG" ||
  fallar "no dijo que brltty toma los adaptadores:"$'\n'"$LOG"
grep -qxF -- "-- Para que brltty no tome la placa, un administrador debe ejecutar: install -m 0644 '$COPIA' '/etc/udev/rules.d/85-brltty.rules' && udevadm control --reload-rules" <<<"$LOG" ||
  fallar "no dejó la orden para el administrador:"$'\n'"$LOG"
[ -f "$COPIA" ] || fallar "no guardó el sustituto en $COPIA"

# The substitute is brltty's file after a header of comments, with the
# two generic entries commented out and every other line as it was.
[ "$(head -n 4 "$COPIA" | grep -c '^# ')" -eq 4 ] || fallar "el sustituto no empieza con su cabecera"
head -n 1 "$COPIA" | grep -qF /usr/lib/udev/rules.d/85-brltty.rules || fallar "la cabecera no nombra el original"
diferencias=$(diff <(tail -n +5 "$COPIA" | sed 's/^# KOVA Installer: //') "$REGLAS_64") ||
  fallar "el sustituto cambia otras líneas:"$'\n'"$diferencias"
comentadas=$(grep '^# KOVA Installer: ' "$COPIA" | sed 's/^# KOVA Installer: //')
esperadas=$(printf '%s\n' 'ENV{PRODUCT}=="10c4/ea60/*", ENV{BRLTTY_BRAILLE_DRIVER}="mm,sk", GOTO="brltty_usb_run"' \
  'ENV{PRODUCT}=="1a86/7523/*", ENV{BRLTTY_BRAILLE_DRIVER}="bm", GOTO="brltty_usb_run"')
[ "$comentadas" = "$esperadas" ] || fallar "comentó otras entradas:"$'\n'"$comentadas"
# udev's own parser takes the substitute.
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$COPIA" >/dev/null 2>&1 || fallar "udevadm no acepta el sustituto"
fi
[ -z "$(ls -A /etc/udev/rules.d)" ] || fallar "desatendido, escribió en /etc/udev/rules.d"
exit 0
