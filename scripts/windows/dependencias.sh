#!/usr/bin/env bash
# The Windows libraries of the cross build, built once and cached:
#   libarchive  Debian's own source package, static, zlib only;
#   GoogleTest  /usr/src/googletest, static.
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

if [[ $(id -u) -eq 0 ]]; then cache=${KOVA_WIN_CACHE:-/var/cache/kova-win}
else cache=${KOVA_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kova-win}; fi
mkdir -p "$cache"
# Two builds at once (two checkouts on one machine) must not fill one folder.
exec 9>"$cache/.cerrojo-$arq"
flock 9

# Source lines for the archive the machine already uses, so that apt-get
# can fetch Debian's libarchive source package.
fuentes_deb_src() {
  [[ -n $(apt-cache showsrc libarchive 2>/dev/null) ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt-get cannot fetch libarchive's source package; as root run: $0 $arq" >&2
    exit 1
  fi
  local origen=/etc/apt/sources.list.d/debian.sources
  [[ -f $origen ]] || { echo "no $origen to copy source lines from" >&2; exit 1; }
  sed 's/^Types: deb$/Types: deb-src/' "$origen" > /etc/apt/sources.list.d/kova-deb-src.sources
  apt-get update -qq
}
fuentes_deb_src

triple=$arq-w64-mingw32
toolchain=$raiz/cmake/mingw-w64-$arq.cmake
semilla=$aqui/libarchive-$arq.cmake
la_version=$(apt-cache showsrc libarchive | awk '/^Version:/{print $2}' | sort -V | tail -1)
gt_version=$(dpkg-query -W -f='${Version}' googletest)
cc_version=$("$triple-gcc-posix" -dumpfullversion)
clave=$({ printf '%s\n' "$arq" "$la_version" "$gt_version" "$cc_version"
          cat "$0" "$toolchain" "$raiz/cmake/mingw-w64.cmake"
          [[ -f $semilla ]] && cat "$semilla"; } | sha256sum | cut -c1-16)
prefijo=$cache/$arq-$clave

if [[ ! -f $prefijo/.listo ]]; then
  trabajo=$(mktemp -d); trap 'rm -rf "$trabajo"' EXIT
  rm -rf "$prefijo"
  SECONDS=0
  (cd "$trabajo" && apt-get source -qq "libarchive=$la_version" >/dev/null 2>&1)
  fuente=$(ls -d "$trabajo"/libarchive-*/)
  opciones=()
  [[ -f $semilla ]] && opciones=(-C "$semilla")
  cmake "${opciones[@]}" -S "$fuente" -B "$trabajo/la" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKOVA_WIN_PREFIX="$prefijo" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include" \
    -DENABLE_ZLIB=ON -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
    -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_XATTR=OFF -DENABLE_ACL=OFF -DENABLE_ICONV=OFF -DENABLE_TEST=OFF >/dev/null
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
