#!/usr/bin/env bash
# Builds the installer and starts it on its bundled demo package, from the
# package folder, as a user would after unpacking it.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"
instalar_dependencias
# Only what is started here; the tests and benchmarks are built by test.sh.
(cd "$raiz" && cmake --preset linux >/dev/null && cmake --build --preset linux --target kvainstaller paquete_demo)
cd "$raiz/build/paquete"
exec "$raiz/build/kvainstaller" "$@"
