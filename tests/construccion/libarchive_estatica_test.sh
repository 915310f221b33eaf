#!/bin/bash
# libarchive's static archive is linked in only when every library its ZIP
# reader and writer call has a link-time file. A machine with
# libarchive-dev but without libbz2-dev, nettle-dev or libxml2-dev (a fresh
# Debian 12 is one) gets a shared libarchive and a warning, not a build
# that fails to link.
set -euo pipefail
fuente=${KOVA_SOURCE:?}
multiarch=$(gcc -print-multiarch)
sistema=/usr/lib/$multiarch
[ -f "$sistema/libarchive.a" ] || { echo "SKIP: no libarchive.a"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fallar() { echo "FALLO: $*" >&2; exit 1; }

# configurar <case> <library names left out>: the probe configured and
# built where the linker's usual folders hide every library but the links
# made in the case's own folder.
configurar() {
  local caso=$1 libs=$tmp/$1/lib nombre archivo
  shift
  mkdir -p "$libs"
  for nombre in archive z lzma zstd bz2 nettle acl lz4 xml2; do
    [[ " $* " == *" $nombre "* ]] && continue
    for archivo in "$sistema/lib$nombre.so" "$sistema/lib$nombre.a"; do
      [ -e "$archivo" ] && ln -s "$archivo" "$libs/"
    done
  done
  cmake -S "$fuente/tests/construccion/enlace" -B "$tmp/$caso/build" -G Ninja \
    -DKOVA_SOURCE="$fuente" -DCMAKE_LIBRARY_PATH="$libs" \
    "-DCMAKE_IGNORE_PATH=$sistema;/lib/$multiarch;/usr/lib;/lib;/usr/local/lib" \
    >"$tmp/$caso/cmake.log" 2>&1 || fallar "$caso: no se configuró: $(cat "$tmp/$caso/cmake.log")"
  cmake --build "$tmp/$caso/build" >"$tmp/$caso/build.log" 2>&1 ||
    fallar "$caso: no se enlazó: $(tail -20 "$tmp/$caso/build.log")"
  "$tmp/$caso/build/zip_minimo" || fallar "$caso: el programa falló"
}

for faltan in "" bz2 nettle xml2 "bz2 nettle xml2"; do
  caso=sin-${faltan// /-}
  if [ -z "$faltan" ]; then
    caso=todas
    for nombre in z lzma zstd bz2 nettle xml2; do
      [ -e "$sistema/lib$nombre.so" ] || { echo "SKIP: sin lib$nombre.so"; exit 77; }
    done
  fi
  # shellcheck disable=SC2086
  configurar "$caso" $faltan
  enlazada=$(cat "$tmp/$caso/build/enlazada.txt")
  necesita=$(ldd "$tmp/$caso/build/zip_minimo")
  if [ -z "$faltan" ]; then
    [ "$enlazada" = TRUE ] || fallar "con todo a mano libarchive no quedó dentro"
    ! grep -q libarchive <<<"$necesita" || fallar "el programa necesita libarchive: $necesita"
  else
    [ "$enlazada" = FALSE ] || fallar "sin $faltan libarchive quedó dentro"
    grep -q libarchive <<<"$necesita" || fallar "sin $faltan el programa no usa la libarchive compartida"
    grep -q "libarchive stays a shared library" "$tmp/$caso/cmake.log" || fallar "sin $faltan no hubo aviso"
  fi
done
echo OK
