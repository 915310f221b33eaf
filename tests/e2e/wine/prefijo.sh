# Wine prefixes for the tests that show windows under Wine. A clean prefix
# is made once per build (wineboot, a few seconds and about 700 MB) and
# kept as a template; each run works in a copy of its own, so nothing one
# run writes (the registry, the user's folders) reaches another. Sourced.

export WINEDEBUG=-all
# No Mono or Gecko installers: the windows need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine links the user's folders of a new prefix (Documents, Desktop,
# Templates ...) to the Unix home. In the tests' prefixes each becomes an
# empty folder of the prefix, so nothing a test writes there (a sketchbook
# in Documents above all) can reach a real home.
quitar_enlaces_a_casa() {
  local enlace
  find "$1/drive_c" -type l -print0 | while IFS= read -r -d '' enlace; do
    rm -f "$enlace" && mkdir "$enlace"
  done
}

# Makes the template `$1` unless it is there; two builds at once wait for
# each other. The lock's descriptor is closed for everything started under
# it, which may outlive the step. Wine makes it with a throw-away home.
plantilla_wine() {
  local plantilla=$1 casa
  mkdir -p "$(dirname "$plantilla")"
  {
    flock 9
    if [ ! -f "$plantilla/.kova-listo" ]; then
      rm -rf "$plantilla"
      casa=$(mktemp -d /tmp/kova-wine-casa-XXXXXX)
      HOME=$casa WINEPREFIX=$plantilla wineboot -i </dev/null >/dev/null 2>&1 9>&-
      HOME=$casa WINEPREFIX=$plantilla wineserver -w 9>&-
      rm -rf "$casa"
      quitar_enlaces_a_casa "$plantilla"
      touch "$plantilla/.kova-listo"
    fi
  } 9>"$plantilla.cerrojo"
}

# Copies the template `$1` to `$2` and makes it the prefix of this shell.
# Every copy is made safe on its own, whatever made the template, and
# refused if a link is left below drive_c.
usar_copia_de() {
  cp -a "$1" "$2" || return 1
  quitar_enlaces_a_casa "$2"
  if [ -n "$(find "$2/drive_c" -type l)" ]; then
    echo "quedan enlaces en el prefijo de Wine: $(find "$2/drive_c" -type l)"
    return 1
  fi
  export WINEPREFIX=$2
}

# Xvfb has no window manager, and Wine waits a second for one each time it
# hides a window it left to one. Tests that show and hide many windows and
# look at them only through Windows (not through X) make Wine place all its
# windows itself. Before the prefix's server starts.
ventanas_sin_gestor() {
  printf '\n[Software\\\\Wine\\\\X11 Driver] 0\n"Managed"="N"\n' >>"$WINEPREFIX/user.reg"
}

# Starts the prefix's wine server and wine's own services with the display
# set. Their standard streams go to /dev/null: they outlive the first
# program, and holding the test's output open they would keep CTest waiting.
arrancar_wine() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Ends every program of the prefix, and its server.
parar_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
}
