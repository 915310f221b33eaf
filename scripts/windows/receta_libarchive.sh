# shellcheck shell=bash
# How libarchive is fetched and configured for Windows, sourced by
# dependencias.sh (which builds it) and semilla_libarchive.sh (which takes
# the seeded configure results from a configure without seed). Both have to
# configure it the same way: a seed taken with other options would answer
# the checks of a different configure.

# Source lines for the archive the machine already uses, so that apt-get
# can fetch Debian's libarchive source package. The arguments are those to
# suggest for the run as root.
fuentes_deb_src() {
  [[ -n $(apt-cache showsrc libarchive 2>/dev/null) ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt-get cannot fetch libarchive's source package; as root run: $0${*:+ $*}" >&2
    exit 1
  fi
  local origen=/etc/apt/sources.list.d/debian.sources
  [[ -f $origen ]] || { echo "no $origen to copy source lines from" >&2; exit 1; }
  sed 's/^Types: deb$/Types: deb-src/' "$origen" > /etc/apt/sources.list.d/kova-deb-src.sources
  apt-get update -qq
}

# The newest version of the source package that apt-get can fetch.
version_libarchive() {
  apt-cache showsrc libarchive | awk '/^Version:/{print $2}' | sort -V | tail -1
}

# fuente_libarchive <version> <folder>: unpacks the source package in the
# folder and prints the path of its source tree.
fuente_libarchive() {
  (cd "$2" && apt-get source -qq "libarchive=$1" >/dev/null 2>&1) || return
  ls -d "$2"/libarchive-*/
}

# configurar_libarchive <arq> <source tree> <build folder> <prefix> [cmake options...]
# Static, zlib only: every other companion is off, so that what the build
# machine happens to have installed neither reaches the library nor changes
# the check results. The extra cmake options (the seed's -C) come first.
configurar_libarchive() {
  local arq=$1 fuente=$2 carpeta=$3 prefijo=$4
  shift 4
  local triple=$arq-w64-mingw32
  local raiz_receta
  raiz_receta=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  cmake "$@" -S "$fuente" -B "$carpeta" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$raiz_receta/cmake/mingw-w64-$arq.cmake" -DKOVA_WIN_PREFIX="$prefijo" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include" \
    -DENABLE_ZLIB=ON -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
    -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_XATTR=OFF -DENABLE_ACL=OFF -DENABLE_ICONV=OFF -DENABLE_TEST=OFF
}
