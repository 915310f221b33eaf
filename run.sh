#!/usr/bin/env bash
# Builds the installer and starts it on its bundled demo package, from the
# package folder, as a user would after unpacking it.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"
instalar_dependencias
construir "$raiz/build"
cd "$raiz/build/paquete"
exec "$raiz/build/kvainstaller" "$@"
