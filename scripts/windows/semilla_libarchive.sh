#!/usr/bin/env bash
# Regenerates the seed of libarchive's configure (libarchive-comun.cmake and
# libarchive-<arq>.cmake; the first says what they are for). It configures
# Debian's libarchive source package for both architectures without seed,
# as dependencias.sh does, and writes the check results of the two runs:
# those they share to the common file, the rest to each architecture's.
# Usage: scripts/windows/semilla_libarchive.sh [output folder]
# The output folder is scripts/windows unless given: another one lets the
# new results be compared with the current ones first.
# The two configures run one after the other, about 100 s of one core each
# (more on a busy machine), and the 64-bit one starts Wine (see below).
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
source "$raiz/scripts/preparar.sh"
instalar_dependencias
source "$aqui/receta_libarchive.sh"
fuentes_deb_src

salida=${1:-$aqui}
mkdir -p "$salida"
salida=$(cd "$salida" && pwd)

trabajo=$(mktemp -d)
# wine.sh leaves a wine server running for a while after its last program;
# it must not outlive its prefix.
limpiar() {
  if [[ -d $trabajo/wine ]]; then WINEPREFIX=$trabajo/wine wineserver -k 2>/dev/null || true; fi
  rm -rf "$trabajo"
}
trap limpiar EXIT

version=$(version_libarchive)
fuente=$(fuente_libarchive "$version" "$trabajo")

# The check results are the cache's INTERNAL entries, less CMake's own
# bookkeeping (CMAKE_*, the -ADVANCED marks, what find_package has already
# reported) and __stub, the scratch result that libarchive's function checks
# all reuse. Sorted byte-wise, so that the files keep their order.
resultados() {
  awk '
    /^(#|\/\/)/ { next }
    (i = index($0, ":INTERNAL=")) == 0 { next }
    {
      nombre = substr($0, 1, i - 1)
      valor = substr($0, i + length(":INTERNAL="))
      if (nombre ~ /^_?CMAKE_|-|^FIND_PACKAGE_MESSAGE_DETAILS_|^__stub$/) next
      gsub(/[\\"$]/, "\\\\&", valor)
      printf "set(%s \"%s\" CACHE INTERNAL \"\")\n", nombre, valor
    }' "$1" | LC_ALL=C sort
}

declare -A compilador
for arq in i686 x86_64; do
  compilador[$arq]=$("$arq-w64-mingw32-gcc-posix" -dumpfullversion)
  SECONDS=0
  # One check runs its program: whether zlib was built with ZLIB_WINAPI.
  # Debian 12's CMake (3.25) crashes at such a check when cross-compiling
  # with nowhere to run the program, so it runs under Wine, in a prefix of
  # the work folder (made on first use, about 700 MB, a few seconds). The
  # 32-bit program never links (the check defines ZLIB_WINAPI, which makes
  # zlib's functions stdcall, and libz.a has no such names), so wine64
  # serves both architectures. In dependencias.sh's configure the seed
  # answers the check, and no Wine is needed.
  if ! configurar_libarchive "$arq" "$fuente" "$trabajo/$arq" "$trabajo/prefijo-$arq" \
         -DCMAKE_CROSSCOMPILING_EMULATOR="$aqui/wine.sh;$trabajo/wine" >"$trabajo/$arq.log" 2>&1; then
    tail -n 30 "$trabajo/$arq.log" >&2
    echo "libarchive's configure for $arq failed" >&2
    exit 1
  fi
  echo "libarchive $version, configure for $arq without seed: ${SECONDS} s" >&2
  resultados "$trabajo/$arq/CMakeCache.txt" > "$trabajo/$arq.set"
done

{
  cat <<EOF
# Results of libarchive's configure checks for Windows (static, zlib only),
# from configure runs without seed of Debian's libarchive $version.
# dependencias.sh loads them before its own configure (cmake -C with
# libarchive-<arq>.cmake, which includes this file), which then finds its
# checks answered and takes a second or two instead of about 100 s, with the
# same config.h. This file holds what the two architectures share;
# libarchive-i686.cmake and libarchive-x86_64.cmake hold what is each one's
# own. The answers hold only for that libarchive, the compiler named in
# those files and the options in receta_libarchive.sh: a seed that no longer
# fits them gives a wrong config.h without a word. So after any of them
# changes, regenerate the three files with
#   scripts/windows/semilla_libarchive.sh
# which runs both configures without seed (a few minutes) and writes the
# check results that CMake kept. The files are its output: change the
# script, not them.
EOF
  LC_ALL=C comm -12 "$trabajo/i686.set" "$trabajo/x86_64.set"
} > "$salida/libarchive-comun.cmake"

for arq in i686 x86_64; do
  case $arq in i686) propias=-23 ;; x86_64) propias=-13 ;; esac
  {
    cat <<EOF
# libarchive's configure results that are $arq-w64-mingw32's own
# (GCC ${compilador[$arq]}); the shared ones, and what they are for, are in
# libarchive-comun.cmake.
include("\${CMAKE_CURRENT_LIST_DIR}/libarchive-comun.cmake")
EOF
    LC_ALL=C comm "$propias" "$trabajo/i686.set" "$trabajo/x86_64.set"
  } > "$salida/libarchive-$arq.cmake"
done
echo "written: $salida/libarchive-{comun,i686,x86_64}.cmake" >&2
