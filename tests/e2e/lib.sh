# Shared helpers of the end-to-end tests: a private X server, a temporary
# copy of the demo package, a temporary home and PATH, the real installer
# started from the package folder and driven with xdotool like a person.
# Sourced by the *_test.sh scripts. Every wait has a time limit.
set -u

SALTAR=77
: "${KOVA_BUILD:?KOVA_BUILD must name the build folder}"
INSTALADOR="${KOVA_INSTALADOR:-$KOVA_BUILD/kvainstaller}"
MAQUINA="$KOVA_BUILD/tests/kova_maquina"
DEMO="$KOVA_BUILD/paquete"

for programa in Xvfb xdotool xclip; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done
[ -x "$INSTALADOR" ] || { echo "no existe $INSTALADOR"; exit 1; }
[ -f "$DEMO/kovaInstaller.ini" ] || { echo "no existe el paquete de demostración $DEMO"; exit 1; }

TMP=$(mktemp -d /tmp/kova-e2e-XXXXXX)
. "$(dirname "${BASH_SOURCE[0]}")/x.sh"
PAQUETE="$TMP/paquete"
CASA="$TMP/home/usuario"
BIN_FALSO="$TMP/bin-falso"
# The machine's programs that fakes call by name, as links. With the fakes
# it is all the PATH the installer gets, so the installer never sees what
# the machine has installed (Debian's IDE in /usr/bin above all); its name
# still tells the installer that this is Linux.
USR_BIN="$TMP/usr/bin"
mkdir -p "$PAQUETE" "$CASA" "$BIN_FALSO" "$USR_BIN"
programa_real() { ln -s "$(command -v "$1")" "$USR_BIN/$1"; }
programa_real sleep
cp -pR "$DEMO/." "$PAQUETE/"
# The installer takes the package beside itself: the one under test is
# copied into the package, as a user finds it after unpacking one.
cp -p "$INSTALADOR" "$PAQUETE/"
INSTALADOR="$PAQUETE/$(basename "$INSTALADOR")"
APP_PID=

# The installer works in HOME when it is a folder of its user's own: CASA,
# never a real folder under /home. USER is only passed on.
USUARIO=$(id -un)
# Where the tests that need a sketchbook put it; they choose their own.
unset SKETCHBOOK

# docs/capturas.sh takes the guide's pictures as a user "/home/<name>"
# sees them, with the sketchbook in "/home/<name>/Arduino". It runs the
# tests in a mount namespace of its own where /home is an empty tmpfs,
# which it marks; anywhere else this is refused.
if [ -n "${KOVA_E2E_USUARIO:-}" ]; then
  [ -e /home/.kova-capturas ] || { echo "KOVA_E2E_USUARIO: solo dentro de docs/capturas.sh"; exit 1; }
  USUARIO=$KOVA_E2E_USUARIO
  CASA="/home/$USUARIO"
  SKETCHBOOK="$CASA/Arduino"
  mkdir -p "$CASA"
fi

# Prefix of the installer's command line (valgrind_test.sh puts valgrind
# there) and the factor that stretches every time limit for it; a loaded
# machine sets KOVA_LENTITUD to stretch them all.
LANZADOR=()
LENTITUD=${KOVA_LENTITUD:-1}

limpiar() {
  if [ -n "${APP_PID:-}" ]; then
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
  fi
  # A test can end what it started besides the installer (wine/lib.sh: the
  # Wine prefix's programs).
  declare -F al_limpiar >/dev/null && al_limpiar
  parar_x
  rm -rf "$TMP"
}

# On the way out: a script that would pass with boxes answered that it
# never compared (comprobar_cajas) fails instead, so that a box nobody
# expected cannot slip through a passing run. A script ends its own
# programs in al_limpiar rather than in a trap of its own.
al_salir() {
  local estado=$1
  if [ "$estado" = 0 ] && [ -n "${CAJAS:-}" ]; then
    echo "FALLO: cajas respondidas que la prueba no comprobó: [$CAJAS]" >&2
    estado=1
  fi
  limpiar
  exit "$estado"
}
trap 'al_salir $?' EXIT

fallar() {
  echo "FALLO: $*" >&2
  [ -s "$TMP/stdout" ] && { echo "--- stdout"; cat "$TMP/stdout"; } >&2
  [ -s "$TMP/stderr" ] && { echo "--- stderr"; tail -n 200 "$TMP/stderr"; } >&2
  # A test can add its own diagnostics (valgrind_test.sh: the errors found).
  declare -F al_fallar >/dev/null && al_fallar >&2
  exit 1
}

# Inside a private mount namespace of the test's (run as root): /home an
# empty tmpfs, /etc a copy, and in them a new login user, with a user id
# that no account and no process of the machine has, so that the user's
# processes are found, and ended, by it. Sets UID_ALUMNO, USUARIO and CASA
# (/home/<name>); the arguments go to useradd. The user's processes are
# ended on the way out.
usuario_nuevo() {
  mount -t tmpfs tmpfs /home || fallar "no se pudo montar /home"
  cp -a /etc "$TMP/etc" && mount --bind "$TMP/etc" /etc || fallar "no se pudo copiar /etc"
  local n
  UID_ALUMNO=
  for n in $(seq 61000 61999); do
    if ! getent passwd "$n" >/dev/null && [ -z "$(pgrep -U "$n")" ]; then UID_ALUMNO=$n; break; fi
  done
  [ -n "$UID_ALUMNO" ] || fallar "no hay un uid libre entre 61000 y 61999"
  USUARIO=alumno$UID_ALUMNO
  CASA=/home/$USUARIO
  useradd --create-home --uid "$UID_ALUMNO" --user-group --shell /bin/bash -K UID_MAX="$UID_ALUMNO" "$@" \
    "$USUARIO" >"$TMP/useradd.log" 2>&1 || fallar "useradd: $(cat "$TMP/useradd.log")"
  al_limpiar() { terminar_usuario; }
}

terminar_usuario() {
  local pid
  for pid in $(pgrep -U "$UID_ALUMNO"); do kill "$pid" 2>/dev/null; done
}

# Seconds for a wait that takes `$1` seconds at normal speed.
plazo() { echo $(($1 * LENTITUD)); }

# A fake program in the first PATH folder: `falso nombre 'cuerpo de sh'`.
falso() {
  printf '#!/bin/sh\n%s\n' "$2" >"$BIN_FALSO/$1"
  chmod +x "$BIN_FALSO/$1"
}

# A fake Arduino IDE, by default 1.8.15, in $TMP/opt/arduino-<version>,
# reached through a link on PATH as a distribution's package does it: the
# unit tests' own (kova_maquina). Run, it records its arguments in
# $TMP/ide.log and writes its preferences. The preferences are also written
# beforehand (with `SKETCHBOOK` as sketchbook), so that the installer finds
# them at once and never needs to start the IDE.
ide_falso() {
  local version=${1:-1.8.15}
  local ide="$TMP/opt/arduino-$version"
  [ -x "$MAQUINA" ] || fallar "no existe $MAQUINA"
  export KOVA_IDE_LOG="$TMP/ide.log" KOVA_IDE_ESCRIBE=1 KOVA_SKETCHBOOK="$SKETCHBOOK"
  "$MAQUINA" ide "$ide" "$version" || fallar "no se pudo crear el IDE falso"
  ln -s "$ide/arduino" "$BIN_FALSO/arduino"
  "$MAQUINA" preferencias "$CASA" "$SKETCHBOOK" || fallar "no se pudieron escribir las preferencias"
}

# Packs the demo package with the packing script of the build's
# configuration $CONFIGURACION into SALIDA ($TMP/salida), as a maker does;
# sets VERSION to the package's version.
empaquetar_demo() {
  SALIDA="$TMP/salida"
  cmake -DCONFIGURACION="$CONFIGURACION" -DARCHIVOS="$DEMO" \
    -DAJUSTES="$KOVA_SOURCE/demo/kovaInstaller.ini" -DSALIDA="$SALIDA" \
    -P "$KOVA_SOURCE/packaging/empaquetar.cmake" >"$TMP/empaquetar.log" 2>&1 ||
    fallar "no se hizo el paquete:"$'\n'"$(cat "$TMP/empaquetar.log")"
  VERSION=$(sed -n 's/^set(VERSION "\(.*\)")$/\1/p' "$CONFIGURACION")
}

# Starts the installer from the package folder with the given arguments.
iniciar_instalador() {
  local lanzador=("${LANZADOR[@]}")
  [ ${#lanzador[@]} -eq 0 ] || lanzador[0]=$(command -v "${lanzador[0]}")
  (cd "$PAQUETE" && HOME="$CASA" USER="$USUARIO" PATH="$BIN_FALSO:$USR_BIN" \
     XDG_STATE_HOME="$CASA/.local/state" \
     exec "${lanzador[@]}" "$INSTALADOR" "$@" >"$TMP/stdout" 2>"$TMP/stderr") &
  APP_PID=$!
}

# Runs the installer unattended from the folder `$1`, with the test's home
# and the PATH `$2`, and checks that it ended OK; `$3` names the run in a
# failure. Leaves its output in LOG.
correr_desatendido() {
  (cd "$1" && HOME="$CASA" USER="$USUARIO" PATH="$2" XDG_STATE_HOME="$CASA/.local/state" \
     "$INSTALADOR" --desatendido >"$TMP/stdout" 2>"$TMP/stderr")
  local estado=$?
  LOG=$(cat "$TMP/stdout")
  [ "$estado" -eq 0 ] || fallar "$3: estado $estado, no 0"
  [ "$(tail -n 1 <<<"$LOG")" = "$CIERRE_OK" ] || fallar "$3: no terminó bien"
}

# Everything under a folder (type, mode, size, time, link target), to show
# that a run left it as it was.
foto() { (cd "$1" && find . -printf '%p %y %m %s %T@ %l\n' | LC_ALL=C sort); }

# Waits for a window with exactly this name and leaves its id in VENTANA_ID.
esperar_ventana() {
  VENTANA_ID=$(timeout "$(plazo 10)" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$VENTANA_ID" ] || fallar "no apareció la ventana \"$1\""
}

# Waits for the installer to end and leaves its exit status in ESTADO.
esperar_fin() {
  local i
  for i in $(seq $((100 * LENTITUD))); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$APP_PID" 2>/dev/null && fallar "el instalador no terminó"
  ESTADO=0
  wait "$APP_PID" || ESTADO=$?
  APP_PID=
}

# Clicks at (x, y) inside window `id`.
clic() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# Prints the log: selects all of Memo1 and copies it to the clipboard.
# An empty log copies nothing, so the clipboard is primed with a mark first.
leer_log() {
  local id=$1
  printf 'LOG-VACIO' | xclip -selection clipboard -i >/dev/null 2>&1
  # Near Memo1's top left corner: a message box, centred on the window,
  # never reaches there, so a box that comes up meanwhile is not clicked.
  clic "$id" 40 100
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  local texto
  texto=$(timeout "$(plazo 5)" xclip -o -selection clipboard 2>/dev/null)
  [ "$texto" = "LOG-VACIO" ] || printf '%s\n' "$texto"
}

# Screenshots go to the build folder, or to KOVA_CAPTURAS when it is set
# (docs/capturas.sh takes the guide's pictures that way).
captura() {
  command -v import >/dev/null || return 0
  import -window "$1" "${KOVA_CAPTURAS:-$KOVA_BUILD}/$2" 2>/dev/null || echo "sin captura $2"
}

# Button centres in the main window and in the not-found dialog.
INSTALAR_X=460; INSTALAR_Y=443
CANCELAR_X=176; CANCELAR_Y=443
ARDUIDE_CANCEL_X=284; ARDUIDE_CANCEL_Y=379
ARDUIDE_CONTINUAR_X=495; ARDUIDE_CONTINUAR_Y=379

# The word size that the log names for this machine; the installer knows
# no other processors, and its run would fail in the first stage.
case "$(uname -m)" in
  x86_64) BITS=64 ;;
  i686 | i386) BITS=32 ;;
  *) BITS= ;;
esac
requiere_arquitectura_conocida() {
  [ -n "$BITS" ] || { echo "procesador $(uname -m) desconocido para el instalador: prueba omitida"; exit $SALTAR; }
}

# The three lines that can end the log of a finished run.
CIERRE_OK="Instalación terminada OK."
# The serial check's lines before it on a machine with no board plugged in.
LINEAS_SIN_PLACA=("Verificando el puerto serie de la placa ..."
  "-- No hay ninguna placa conectada: al conectarla aparecerá en el menú Herramientas > Puerto de Arduino IDE.")
CIERRE_POSTERGADA="Deberá hacer esta instalación en otro momento."
CIERRE_FALLO="ERROR : La instalación ha fallado."

# Message boxes answered since they were last compared, as "<title>" one
# per line.
CAJAS=
declare -A RESPONDIDA=()

# Answers every message box that is up: any visible window other than the
# main window and the not-found dialog gets Return (its only or first
# button has the focus). A box still up 2 s later is answered again. A box
# titled `$1`, when given, is left up and its id put in CAJA_DEJADA.
CAJA_DEJADA=
responder_cajas() {
  local id titulo ahora
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$id" = "$VENTANA" ] && continue
    titulo=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    [ "$titulo" = "FormArduIde" ] && continue
    if [ -n "${1:-}" ] && [ "$titulo" = "$1" ]; then
      CAJA_DEJADA=$id
      continue
    fi
    ahora=$(date +%s)
    if [ -z "${RESPONDIDA[$id]:-}" ]; then
      CAJAS+="$titulo"$'\n'
    elif [ $((ahora - RESPONDIDA[$id])) -lt 2 ]; then
      continue
    fi
    RESPONDIDA[$id]=$ahora
    xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return
    sleep 0.2
  done
}

# Compares the boxes answered since the last comparison with the titles
# given, in order, and starts the count again.
comprobar_cajas() {
  local esperadas=
  [ $# -eq 0 ] || esperadas=$(printf '%s\n' "$@")$'\n'
  [ "$CAJAS" = "$esperadas" ] || fallar "cajas respondidas: [$CAJAS], se esperaban [$esperadas]"
  CAJAS=
}

# The boxes about group dialout on the way of a run that gets that far on
# Linux: none for a user in the group; otherwise the request to join it
# and, USER being a path here and not the process's own user, the notice
# that the change is left to the user.
CAJAS_DIALOUT=()
/usr/bin/id | grep -q '(dialout)' || CAJAS_DIALOUT=("KOVA Installer" "KOVA Installer")

# Without "/usr/bin/xdg-mime" each search for a classic IDE first says so
# in a plain box.
CAJA_XDG=()
[ -e /usr/bin/xdg-mime ] || CAJA_XDG=("KOVA Installer")

# Answers the boxes on the way with Return until one titled `$1` is up, and
# leaves that one unanswered, its id in CAJA_DEJADA.
esperar_caja() {
  local limite=$((SECONDS + $(plazo 30)))
  CAJA_DEJADA=
  until [ -n "$CAJA_DEJADA" ]; do
    [ $SECONDS -lt $limite ] || fallar "no apareció la caja \"$1\""
    kill -0 "$APP_PID" 2>/dev/null || fallar "el instalador terminó antes de la caja \"$1\""
    dialogo_arduide_visible && fallar "apareció FormArduIde inesperadamente"
    responder_cajas "$1"
    sleep 0.2
  done
}

dialogo_arduide_visible() {
  xdotool search --onlyvisible --name '^FormArduIde$' >/dev/null 2>&1
}

# Answers boxes until the not-found dialog is up; its id in DIALOGO.
esperar_dialogo_arduide() {
  local limite=$((SECONDS + $(plazo 15)))
  until dialogo_arduide_visible; do
    [ $SECONDS -lt $limite ] || fallar "no apareció FormArduIde"
    kill -0 "$APP_PID" 2>/dev/null || fallar "el instalador terminó antes de FormArduIde"
    responder_cajas
    sleep 0.2
  done
  esperar_ventana FormArduIde
  DIALOGO=$VENTANA_ID
}

# Answers boxes until the log ends with one of the three closing lines and
# leaves the log in LOG. The not-found dialog must not come up meanwhile
# (a click meant for the log could land on it): that fails the test.
esperar_cierre() {
  local limite=$((SECONDS + $(plazo ${1:-20}))) ultima
  LOG=
  while :; do
    [ $SECONDS -lt $limite ] || fallar "el log no llegó a una línea de cierre: $LOG"
    kill -0 "$APP_PID" 2>/dev/null || fallar "el instalador terminó antes de cerrar el log"
    dialogo_arduide_visible && fallar "apareció FormArduIde inesperadamente"
    responder_cajas
    if [ -z "$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$VENTANA")" ]; then
      LOG=$(leer_log "$VENTANA")
      ultima=$(printf '%s\n' "$LOG" | tail -n 1)
      case "$ultima" in
        "$CIERRE_OK" | "$CIERRE_POSTERGADA" | "$CIERRE_FALLO") return 0 ;;
      esac
    fi
    sleep 0.3
  done
}

# Presses "Cerrar" with the keyboard (Tab from Memo1 skips the hidden
# buttons, Return presses it) and expects exit status 0.
cerrar_con_teclado() {
  xdotool windowfocus --sync "$VENTANA" key Tab
  sleep 0.2
  xdotool key Return
  esperar_fin
  [ "$ESTADO" = 0 ] || fallar "Cerrar terminó con estado $ESTADO"
}

# Compares the log with the expected lines, given one per argument.
comprobar_log() {
  local esperado
  esperado=$(printf '%s\n' "$@")
  [ "$LOG" = "$esperado" ] ||
    fallar "log distinto:"$'\n'"$(diff <(printf '%s\n' "$esperado") <(printf '%s\n' "$LOG"))"
}

# The log's first lines, in LINEAS_DEL_SISTEMA: the system and, when the
# installer runs as root (not as the user of usuario_nuevo), the account it
# works for.
lineas_del_sistema() {
  LINEAS_DEL_SISTEMA=("Detectando sistema operativo ..." "-- OK sistema operativo Linux de $BITS bits.")
  if [ "$(id -u)" -eq 0 ] && [ -z "${UID_ALUMNO:-}" ]; then
    LINEAS_DEL_SISTEMA+=("-- Ejecutando como root: se instala solo en la cuenta de root ($CASA). Para otro usuario, ejecute el instalador como ese usuario.")
  fi
}

# The whole log of a run to "Instalación terminada OK." with an IDE of
# version `$1` and the sketchbook SKETCHBOOK (shown as SKETCHBOOK_MOSTRADO
# when that is set). Further arguments are the lines of the IDE's start,
# when its preferences were not in place.
comprobar_log_completo() {
  local version=$1
  shift
  lineas_del_sistema
  comprobar_log \
    "${LINEAS_DEL_SISTEMA[@]}" \
    "Verificando si Arduino se está ejecutando ..." \
    "Buscando instalación de Arduino IDE ..." \
    "-- OK Arduino IDE $version instalado" \
    "-- Verificando que el usuario pertenezca al grupo dialout ..." \
    "$@" \
    "Buscando archivo de preferencias de Arduino IDE ..." \
    "-- OK preferencias ubicado en $CASA/.arduino15/preferences.txt" \
    "Buscando ubicación sketchbook de Arduino IDE ..." \
    "-- OK sketchbook ubicado en ${SKETCHBOOK_MOSTRADO:-$SKETCHBOOK}" \
    "Instalando librería Corvane ..." \
    "-- OK librería de Corvane en sketchbook." \
    "Instalando herramienta Ardublock ..." \
    "-- OK herramienta Ardublock en sketchbook." \
    "${LINEAS_SIN_PLACA[@]}" \
    "$CIERRE_OK"
}
