#!/bin/bash
# The group change as a user meets it: a login user who is not in group
# dialout, whose USER and home are the ordinary ones (/home/<name>),
# presses "Instalar". The installer says the user must join the group and
# then asks the privilege tool the desktop has to add that very user:
# polkit's pkexec with usermod and its arguments apart; without pkexec,
# gksudo for a member of group sudo, with the whole command as one
# argument; with neither tool, a box that says gksu must be installed. The
# run then ends OK as usual. The tools are fakes that note their arguments.
#
# The user and the tools live only in a private mount namespace of this
# test, as in ide_real_test.sh: /home is an empty tmpfs, /etc a copy and
# /usr/bin an overlay, so the machine's users, homes and programs are never
# touched.
set -u

. "$(dirname "$0")/espacio_propio.sh" "crear un usuario nuevo en un espacio de montaje propio" setpriv useradd usermod

. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"
requiere_arquitectura_conocida

# ---- The user and the privilege tools, in this test's own namespace ---------

# Writes to /usr/bin land in a folder of the test's; the machine's stay as
# they are.
mkdir -p "$TMP/usr-bin-arriba" "$TMP/usr-bin-trabajo"
mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$TMP/usr-bin-arriba,workdir=$TMP/usr-bin-trabajo" /usr/bin ||
  fallar "no se pudo montar /usr/bin"

usuario_nuevo
/usr/bin/id "$USUARIO" | grep -q '(dialout)' && fallar "el usuario nuevo ya está en dialout"

# What each tool received, one argument a line.
ARGUMENTOS="$TMP/herramienta"
mkdir -p "$ARGUMENTOS"
chmod 777 "$ARGUMENTOS"
herramienta() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/%s"\n' "$ARGUMENTOS" "$1" >"/usr/bin/$1"
  chmod 755 "/usr/bin/$1"
}
sin_herramientas() {
  local h
  for h in pkexec gksudo gksu; do rm -f "/usr/bin/$h"; done
  rm -f "$ARGUMENTOS"/*
}

# ---- The runs -----------------------------------------------------------------

chmod 755 "$TMP"
iniciar_x
falso pgrep ''
SKETCHBOOK="$CASA/Arduino"
ide_falso
LANZADOR=(setpriv --reuid "$UID_ALUMNO" --regid "$UID_ALUMNO" --init-groups)
PEDIDO="KOVA Installer"

# correr <groups beyond the user's own> <tools present> <boxes expected...>
correr() {
  local grupos=$1 herramientas=$2 h
  shift 2
  usermod -G "$grupos" "$USUARIO" || fallar "usermod -G $grupos"
  sin_herramientas
  for h in $herramientas; do herramienta "$h"; done
  rm -rf "$SKETCHBOOK" "$CASA/.local" "$ESPERADO"
  "$MAQUINA" preferencias "$CASA" "$SKETCHBOOK" || fallar "no se pudieron escribir las preferencias"
  chown -R "$USUARIO:$USUARIO" "$CASA"

  # X may give this run's boxes the window ids of the last run's.
  RESPONDIDA=()
  iniciar_instalador
  esperar_ventana "KOVA Installer"
  VENTANA=$VENTANA_ID
  sleep "$(plazo 1)"
  clic "$VENTANA" $INSTALAR_X $INSTALAR_Y
  esperar_cierre 30
  comprobar_log_completo 1.8.15
  comprobar_cajas "$@"
  comprobar_archivos
  [ -z "$(find "$SKETCHBOOK" ! -user "$USUARIO")" ] || fallar "archivos del sketchbook que no son del usuario"
  cerrar_con_teclado
}

# What the tools were asked, each as "<tool>:" and its arguments.
pedidos() {
  local h
  for h in pkexec gksudo gksu; do
    [ -e "$ARGUMENTOS/$h" ] && printf '%s:\n%s\n' "$h" "$(cat "$ARGUMENTOS/$h")"
  done
}

correr "" "pkexec" "$PEDIDO"
[ "$(pedidos)" = "$(printf 'pkexec:\n/usr/sbin/usermod\n-aG\ndialout\n%s' "$USUARIO")" ] ||
  fallar "con pkexec se pidió: $(pedidos)"
echo "pkexec: OK"

# A gksu tool is preferred to pkexec; gksudo for a member of group sudo.
correr sudo "pkexec gksudo gksu" "$PEDIDO"
[ "$(pedidos)" = "$(printf 'gksudo:\nusermod -aG dialout %s' "$USUARIO")" ] ||
  fallar "con gksudo se pidió: $(pedidos)"
echo "gksudo: OK"

correr "" "pkexec gksu" "$PEDIDO"
[ "$(pedidos)" = "$(printf 'gksu:\nusermod -aG dialout %s' "$USUARIO")" ] ||
  fallar "con gksu se pidió: $(pedidos)"
echo "gksu: OK"

# Neither tool: the user is told to install gksu; the missing tool cannot
# start and the run goes on.
correr "" "" "$PEDIDO" "KOVA Installer"
[ -z "$(pedidos)" ] || fallar "sin herramientas se pidió: $(pedidos)"
echo OK
