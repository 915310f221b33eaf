# Sourced first by the end-to-end tests that mount over the machine's own
# folders: runs the sourcing script again, as root, in a private mount
# namespace of its own, where what it mounts is seen by nothing else and
# goes away with it.
# Usage: . espacio_propio.sh "<what root is needed for>" [programs the test needs...]
# Without root the test is skipped; a missing program fails it.
if [ -z "${KOVA_E2E_ESPACIO_PROPIO:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "hace falta root para $1: prueba omitida"; exit 77; }
  for programa in unshare "${@:2}"; do
    command -v "$programa" >/dev/null || { echo "FALLO: falta $programa" >&2; exit 1; }
  done
  exec unshare --mount --propagation private env KOVA_E2E_ESPACIO_PROPIO=1 bash "$0"
fi
