#!/usr/bin/env bash
# Takes the pictures of docs/usuario.md from the end-to-end tests, which
# drive the real installer in Xvfb:
#
#   docs/capturas.sh [build folder]      (as root)
#
# The pictures should show what a user sees: a user "ana" with her
# sketchbook in /home/ana/Arduino, in group dialout, and no IDE found
# unless the test puts its fake one on PATH. So the tests run in a mount
# namespace of this script's own, where /home is an empty tmpfs, /usr/bin
# is an overlay in which id says "dialout" and Debian's arduino is gone,
# and the desktop's application entries are hidden. Nothing outside it
# changes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "docs/capturas.sh needs root (a private mount namespace)"; exit 1; }
command -v convert >/dev/null || { echo "docs/capturas.sh needs ImageMagick's convert"; exit 1; }

cmake --build "$build" --target kvainstaller paquete_demo
capturas=$(mktemp -d /tmp/kova-capturas-XXXXXX)
trap 'rm -rf "$capturas"' EXIT

unshare --mount --propagation private bash -euo pipefail -s "$raiz" "$build" "$capturas" <<'EOF'
raiz=$1
build=$2
capturas=$3
mount -t tmpfs tmpfs /home
touch /home/.kova-capturas
mkdir /home/.usr-bin /home/.usr-bin-trabajo
mount -t overlay overlay -o lowerdir=/usr/bin,upperdir=/home/.usr-bin,workdir=/home/.usr-bin-trabajo /usr/bin
rm -f /usr/bin/arduino
printf '#!/bin/sh\necho "uid=1000(ana) gid=1000(ana) groups=1000(ana),20(dialout),100(users)"\n' >/usr/bin/id
chmod 755 /usr/bin/id
[ -d /usr/share/applications ] && mount -t tmpfs tmpfs /usr/share/applications
for prueba in instalacion_completa instalar actualizar; do
  KOVA_BUILD=$build KOVA_SOURCE=$raiz KOVA_CAPTURAS=$capturas KOVA_E2E_USUARIO=ana \
    bash "$raiz/tests/e2e/${prueba}_test.sh"
done
EOF

# Small palette PNGs for the repository.
guardar() {
  convert "$capturas/$1" -strip -dither None -colors 64 "PNG8:$raiz/docs/imagenes/$2"
  echo "docs/imagenes/$2: $(stat -c %s "$raiz/docs/imagenes/$2") bytes"
}
mkdir -p "$raiz/docs/imagenes"
guardar e2e-lista.png lista.png
guardar e2e-instalacion-terminada.png terminada.png
guardar e2e-formarduide.png no-encontrado.png
guardar e2e-actualizar.png actualizar.png
