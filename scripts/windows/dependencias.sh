#!/usr/bin/env bash
# The Windows libraries of the cross build, built once and cached:
#   libarchive  Debian's own source package, static, zlib only;
#   GoogleTest  /usr/src/googletest, static;
#   yaml-cpp    Debian's own source package, static (IDE 2's arduino-cli.yaml);
#   nlohmann's JSON reader, headers only: Debian's own headers and CMake files.
# Usage: scripts/windows/dependencias.sh [x86_64|i686]
# Prints the prefix that holds them. The cache folder (KOVA_WIN_CACHE;
# /var/cache/kova-win for root, ~/.cache/kova-win otherwise) keeps one folder
# per key (architecture, both library versions, the compiler version and
# these build recipes) and a link named after the architecture to the
# current one, which the toolchain files use by default.
set -euo pipefail
arq=${1:-x86_64}
case $arq in x86_64 | i686) ;; *) echo "unknown architecture: $arq" >&2; exit 2 ;; esac
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
source "$raiz/scripts/preparar.sh"
instalar_dependencias
source "$aqui/receta_libarchive.sh"

if [[ $(id -u) -eq 0 ]]; then cache=${KOVA_WIN_CACHE:-/var/cache/kova-win}
else cache=${KOVA_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kova-win}; fi
mkdir -p "$cache"
# Two builds at once (two checkouts on one machine) must not fill one folder.
exec 9>"$cache/.cerrojo-$arq"
flock 9

fuentes_deb_src "$arq"

triple=$arq-w64-mingw32
toolchain=$raiz/cmake/mingw-w64-$arq.cmake
# The seed of libarchive's configure, its check results (semilla_libarchive.sh
# writes them): the architecture's file holds its own and includes
# libarchive-comun.cmake, which holds those both architectures share.
semilla=$aqui/libarchive-$arq.cmake
semilla_comun=$aqui/libarchive-comun.cmake
la_version=$(version_libarchive)
gt_version=$(dpkg-query -W -f='${Version}' googletest)
yc_version=$(apt-cache showsrc yaml-cpp | awk '/^Version:/{print $2}' | sort -V | tail -1)
nj_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
cc_version=$("$triple-gcc-posix" -dumpfullversion)
clave=$({ printf '%s\n' "$arq" "$la_version" "$gt_version" "$yc_version" "$nj_version" "$cc_version"
          cat "$0" "$aqui/receta_libarchive.sh" "$toolchain" "$raiz/cmake/mingw-w64.cmake"
          for parte in "$semilla_comun" "$semilla"; do [[ ! -f $parte ]] || cat "$parte"; done
        } | sha256sum | cut -c1-16)
prefijo=$cache/$arq-$clave

if [[ ! -f $prefijo/.listo ]]; then
  trabajo=$(mktemp -d); trap 'rm -rf "$trabajo"' EXIT
  rm -rf "$prefijo"
  SECONDS=0
  fuente=$(fuente_libarchive "$la_version" "$trabajo")
  opciones=()
  [[ -f $semilla ]] && opciones=(-C "$semilla")
  configurar_libarchive "$arq" "$fuente" "$trabajo/la" "$prefijo" "${opciones[@]}" >/dev/null
  cmake --build "$trabajo/la" -j2 --target archive_static >/dev/null
  install -d "$prefijo/lib" "$prefijo/include"
  install -m644 "$trabajo/la/libarchive/libarchive_static.a" "$prefijo/lib/libarchive.a"
  install -m644 "$fuente/libarchive/archive.h" "$fuente/libarchive/archive_entry.h" "$prefijo/include/"
  echo "libarchive $la_version for $arq: ${SECONDS} s" >&2
  SECONDS=0
  cmake -S /usr/src/googletest -B "$trabajo/gt" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKOVA_WIN_PREFIX="$prefijo" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefijo" -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$trabajo/gt" -j2 >/dev/null
  cmake --install "$trabajo/gt" >/dev/null
  echo "googletest $gt_version for $arq: ${SECONDS} s" >&2
  SECONDS=0
  (cd "$trabajo" && apt-get source -qq "yaml-cpp=$yc_version" >/dev/null 2>&1)
  cmake -S "$(ls -d "$trabajo"/yaml-cpp-*/)" -B "$trabajo/yc" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKOVA_WIN_PREFIX="$prefijo" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefijo" -DYAML_BUILD_SHARED_LIBS=OFF \
    -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF >/dev/null
  cmake --build "$trabajo/yc" -j2 >/dev/null
  cmake --install "$trabajo/yc" >/dev/null
  echo "yaml-cpp $yc_version for $arq: ${SECONDS} s" >&2
  install -d "$prefijo/share/cmake"
  cp -r /usr/include/nlohmann "$prefijo/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefijo/share/cmake/"
  echo "scripts/windows/dependencias.sh" > "$prefijo/.listo"
fi

# The stable name moves to the current key in one step; older keys made
# by this script go.
ln -sfn "$prefijo" "$cache/.$arq.nuevo"
mv -T "$cache/.$arq.nuevo" "$cache/$arq"
for viejo in "$cache/$arq"-*/; do
  viejo=${viejo%/}
  [[ $viejo != "$prefijo" ]] && grep -qs dependencias.sh "$viejo/.listo" && rm -rf "$viejo"
done
echo "$prefijo"
