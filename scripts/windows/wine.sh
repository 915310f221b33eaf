#!/usr/bin/env bash
# Runs a Windows test program under wine64 in the build's own Wine prefix,
# headless. CMake uses it as the emulator of the cross build, so ctest and
# test discovery go through it.
# Usage: wine.sh <prefix folder> <program.exe> [arguments...]
#
# The prefix is made on first use (wineboot, a few seconds, about 700 MB).
# A persistent wine server is kept for the prefix (it ends five minutes
# after its last program), so that each test program starts in a fraction
# of a second. When a new server is started, wine's own services
# (services.exe, explorer.exe ...) are started with it here, with their
# standard streams on /dev/null: started by a test instead, they would
# inherit ctest's output pipe, keep it open for ever, and ctest would never
# finish.
set -euo pipefail
prefijo=$1
shift
export WINEPREFIX=$prefijo
export WINEDEBUG=-all
# No Mono or Gecko installers: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$prefijo")"
# The lock's descriptor is closed for everything started under it: the
# server and the services outlive this script and would hold the lock.
{
  flock 9
  if [[ ! -f $prefijo/.kova-listo ]]; then
    rm -rf "$prefijo"
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$prefijo/.kova-listo"
  fi
  if wineserver -p300 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$prefijo.cerrojo"
# Tells the tests that they run under Wine, in a prefix of their own,
# where writing the registry and the per-user folders harms nobody.
export KOVA_WINE_PROPIO=1
exec wine "$@"
