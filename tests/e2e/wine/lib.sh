# Shared helpers of the end-to-end tests of the Windows installer: those of
# ../lib.sh (an X server, a copy of the demo package, windows driven with
# xdotool, the log read through the clipboard), with kvainstaller.exe
# started under Wine from the package folder, in a copy of a clean Wine
# prefix of the test's own. Sourced by the *_test.sh scripts here.
KOVA_INSTALADOR="$KOVA_BUILD/kvainstaller.exe"
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/prefijo.sh"

for programa in wine wineserver wineboot winepath import convert unzip; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done
: "${KOVA_ECO:?KOVA_ECO must name the helper program kova_eco.exe}"

PREFIJO="$TMP/prefijo"
# Wine's own programs get a home of their own too.
export HOME="$CASA"

al_limpiar() { parar_wine; }

# A Windows path of the prefix as a Unix path.
unix() { winepath -u "$1" 2>/dev/null; }

# A variable of the Windows environment, as programs in the prefix see it.
variable_windows() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }

# The prefix of this test, with its wine server and services running on
# the test's display (call after iniciar_x).
preparar_wine() {
  plantilla_wine "$KOVA_BUILD/wine-plantilla"
  usar_copia_de "$KOVA_BUILD/wine-plantilla" "$PREFIJO" || fallar "no se copió el prefijo de Wine"
  arrancar_wine
  PERFIL=$(variable_windows USERPROFILE)
  DATOS_LOCALES=$(variable_windows LOCALAPPDATA)
  [ -n "$PERFIL" ] && [ -n "$DATOS_LOCALES" ] || fallar "Wine no da las carpetas del usuario"
}

# Starts the installer under Wine from the package folder with the given arguments.
iniciar_instalador() {
  (cd "$PAQUETE" && exec wine "$INSTALADOR" "$@" >"$TMP/stdout" 2>"$TMP/stderr") &
  APP_PID=$!
}

# The first lines of every log under Wine on a 64-bit machine.
LOG_SISTEMA=("Detectando sistema operativo ..." "-- OK sistema operativo Wine de 64 bits."
  "Verificando si Arduino se está ejecutando ..." "Buscando instalación de Arduino IDE ...")

# A fake Windows program at the Unix path `$1` (a copy of kova_eco.exe)
# that notes each run in `$2`, so that a start would show.
programa_que_anota() {
  mkdir -p "$(dirname "$1")"
  cp "$KOVA_ECO" "$1"
  printf 'guion=1\nregistro=Z:%s\n' "$2" >"${1%.exe}.guion"
}

# IDE 2.3.6 as its per-user installer leaves it in the prefix (call after
# preparar_wine): "Arduino IDE.exe" (a fake that notes each run in
# $TMP/ide2.log) beside resources\app\package.json, in IDE2_WIN (IDE2 as
# a Unix path).
ide2_del_usuario() {
  IDE2_WIN="$DATOS_LOCALES\\Programs\\Arduino IDE"
  IDE2=$(unix "$IDE2_WIN")
  mkdir -p "$IDE2/resources/app"
  programa_que_anota "$IDE2/Arduino IDE.exe" "$TMP/ide2.log"
  printf '{"name": "arduino-ide", "version": "2.3.6"}\n' >"$IDE2/resources/app/package.json"
}
