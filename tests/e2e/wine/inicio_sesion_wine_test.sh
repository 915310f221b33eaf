#!/bin/bash
# The technician's logon script (despliegue/windows/kova-inicio-sesion.cmd)
# under Wine, beside the installer in the package, on a machine with IDE 2
# installed for the user: the first logon installs (status 0, the library
# in IDE 2's default sketchbook in Documents, the record beside the saved
# log); the second only checks: status 0, the sketchbook, the record and
# the saved log untouched. Its times are printed.
. "$(dirname "$0")/lib.sh"
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"
iniciar_x
preparar_wine

ide2_del_usuario

cp "$KOVA_SOURCE/despliegue/windows/kova-inicio-sesion.cmd" "$PAQUETE/"
SCRIPT_WIN=$(winepath -w "$PAQUETE/kova-inicio-sesion.cmd" 2>/dev/null)
SKETCHBOOK=$(unix "$PERFIL")/Documents/Arduino
ESTADO=$(unix "$DATOS_LOCALES")/"KOVA Installer"

iniciar_sesion() {
  local inicio=$(date +%s%N)
  wine cmd /c "$SCRIPT_WIN" </dev/null >"$TMP/stdout" 2>"$TMP/stderr"
  ESTADO_SALIDA=$?
  MS=$((($(date +%s%N) - inicio) / 1000000))
}

iniciar_sesion
[ "$ESTADO_SALIDA" -eq 0 ] || fallar "primer inicio de sesión: estado $ESTADO_SALIDA: $(cat "$TMP/stderr")"
[ -f "$SKETCHBOOK/libraries/Corvane/src/Corvane.h" ] || fallar "la librería no está en $SKETCHBOOK"
grep -q '^Version=' "$ESTADO/instalado.ini" || fallar "no quedó la constancia en $ESTADO"
tr -d '\r' <"$ESTADO/instalacion.log" | grep -qx "Instalación terminada OK." || fallar "el log guardado no terminó bien"
[ ! -e "$TMP/ide2.log" ] || fallar "se arrancó el IDE 2"
PRIMERA=$MS

ANTES_SK=$(foto "$SKETCHBOOK")
ANTES_ESTADO=$(foto "$ESTADO")
iniciar_sesion
[ "$ESTADO_SALIDA" -eq 0 ] || fallar "segundo inicio de sesión: estado $ESTADO_SALIDA: $(cat "$TMP/stderr")"
[ "$(foto "$SKETCHBOOK")" = "$ANTES_SK" ] || fallar "el segundo inicio cambió el sketchbook"
[ "$(foto "$ESTADO")" = "$ANTES_ESTADO" ] || fallar "el segundo inicio cambió la constancia o el log"
echo "primer inicio de sesión ${PRIMERA} ms, siguiente ${MS} ms (Wine)"
echo OK
