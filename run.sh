#!/usr/bin/env bash
# Builds the installer and starts it on its bundled demo package, whose
# folder holds a copy of it, as a user would after unpacking a package.
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"
instalar_dependencias
# Only what is started here; the tests and benchmarks are built by test.sh.
(cd "$raiz" && cmake --preset linux >/dev/null && cmake --build --preset linux --target kvainstaller paquete_demo)
exec "$raiz/build/paquete/kvainstaller" "$@"
