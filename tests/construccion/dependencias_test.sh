#!/bin/bash
# The Linux program needs, besides the C and C++ runtimes, only libraries
# that every desktop it is for carries under the same name (GTK 2, GLib,
# X, compression, nettle): yaml-cpp, whose soname changes from one release
# to the next, and libarchive are linked in.
set -euo pipefail
programa=${1:?the installer program}
shift  # the libraries this build links in
fallar() { echo "FALLO: $*" >&2; exit 1; }
necesita=$(readelf -d "$programa" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$necesita" ] || fallar "readelf no dio las bibliotecas de $programa"
for dentro in "$@"; do
  ! grep -q "^$dentro" <<<"$necesita" || fallar "el programa necesita $dentro compartida: $(tr '\n' ' ' <<<"$necesita")"
done
echo OK
