# Shared helpers of the end-to-end tests: a private X server, a temporary
# package folder, home and PATH, the real installer started from there and
# driven with xdotool like a person. Sourced by the *_test.sh scripts.
set -u

SALTAR=77
: "${KOVA_BUILD:?KOVA_BUILD must name the build folder}"
INSTALADOR="$KOVA_BUILD/kvainstaller"

for programa in Xvfb xdotool xclip; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done
[ -x "$INSTALADOR" ] || { echo "no existe $INSTALADOR"; exit 1; }

TMP=$(mktemp -d /tmp/kova-e2e-XXXXXX)
PAQUETE="$TMP/paquete"
CASA="$TMP/home/usuario"
BIN_FALSO="$TMP/bin-falso"
mkdir -p "$PAQUETE" "$CASA" "$BIN_FALSO"
XVFB_PID=
APP_PID=

limpiar() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap limpiar EXIT

fallar() {
  echo "FALLO: $*" >&2
  [ -f "$TMP/stdout" ] && { echo "--- stdout"; cat "$TMP/stdout"; } >&2
  [ -f "$TMP/stderr" ] && { echo "--- stderr"; cat "$TMP/stderr"; } >&2
  exit 1
}

# Starts Xvfb on the first free display from :90 on and exports DISPLAY.
iniciar_x() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  echo "no free X display: prueba omitida"
  exit $SALTAR
}

# A fake program in the first PATH folder: `falso nombre 'cuerpo de sh'`.
falso() {
  printf '#!/bin/sh\n%s\n' "$2" >"$BIN_FALSO/$1"
  chmod +x "$BIN_FALSO/$1"
}

# Starts the installer from the package folder with the given arguments.
iniciar_instalador() {
  (cd "$PAQUETE" && HOME="$CASA" USER=usuario PATH="$BIN_FALSO:/usr/bin:/bin" \
     exec "$INSTALADOR" "$@" >"$TMP/stdout" 2>"$TMP/stderr") &
  APP_PID=$!
}

# Waits for a window with exactly this name and leaves its id in VENTANA_ID.
esperar_ventana() {
  VENTANA_ID=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$VENTANA_ID" ] || fallar "no apareció la ventana \"$1\""
}

# Waits for the installer to end and leaves its exit status in ESTADO.
esperar_fin() {
  local i
  for i in $(seq 100); do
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
  clic "$id" 300 200  # into Memo1
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  local texto
  texto=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  [ "$texto" = "LOG-VACIO" ] || printf '%s\n' "$texto"
}

captura() {
  command -v import >/dev/null || return 0
  import -window "$1" "$KOVA_BUILD/$2" 2>/dev/null || echo "sin captura $2"
}

# Button centres in the main window.
INSTALAR_X=460; INSTALAR_Y=443
CANCELAR_X=176; CANCELAR_Y=443
