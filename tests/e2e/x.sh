# A private X server for the tests that drive real windows. Sourced; needs
# TMP (the server's log goes there).

XVFB_PID=

# Starts Xvfb on a free display and exports DISPLAY. The server picks the
# display itself and says which (-displayfd): tests of other builds start
# theirs at the same time, and a display tried from here could be taken
# by another server between the try and the start. A server that is not
# up within 30 s (times KOVA_LENTITUD, for a loaded machine) fails the
# test: on a machine that has Xvfb, a skip here would hide a failure.
iniciar_x() {
  local limite=$((SECONDS + 30 * ${KOVA_LENTITUD:-1})) n
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TMP/xvfb.pantalla" >"$TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  while [ $SECONDS -lt $limite ]; do
    n=$(head -n 1 "$TMP/xvfb.pantalla" 2>/dev/null)
    if [ -n "$n" ]; then
      export DISPLAY=":$n"
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  parar_x
  echo "FALLO: no se pudo iniciar Xvfb" >&2
  cat "$TMP/xvfb.log" >&2
  exit 1
}

parar_x() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
}
