# Sourced by run.sh, test.sh and fuzz/run.sh: installs what is missing.

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the given Debian packages, or by default every package listed in
# scripts/dependencias.txt, that are not installed yet.
instalar_dependencias() {
  local pedidos=("$@")
  if [[ ${#pedidos[@]} -eq 0 ]]; then
    mapfile -t pedidos < <(grep -v -e '^#' -e '^[[:space:]]*$' "$raiz/scripts/dependencias.txt")
  fi
  local faltan=()
  local paquete
  for paquete in "${pedidos[@]}"; do
    dpkg-query -W -f='${Status}' "$paquete" 2>/dev/null | grep -q 'install ok installed' ||
      faltan+=("$paquete")
  done
  [[ ${#faltan[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${faltan[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${faltan[@]}"
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y --no-install-recommends ${faltan[*]}"
    exit 1
  fi
}
