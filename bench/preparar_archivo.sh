#!/usr/bin/env bash
# Builds the IDE-sized reference archive from Debian packages, once, in a
# cache folder outside the repository:
#   <cache>/debs/                        the downloaded .deb files
#   <cache>/arbol/arduino-1.8.15/        every package unpacked, plus install.sh
#   <cache>/arduino-1.8.15-linux64.zip   zip -r -y -X of that tree
#   <cache>/arduino-1.8.15-sin-enlaces.zip   that tree without its links
#   <cache>/libreria.zip, herramienta.zip   the small archives (about 1 and 2 MB)
# Usage: preparar_archivo.sh <cache folder>
set -euo pipefail
cache="$1"
paquetes=(arduino arduino-core-avr gcc-avr avr-libc binutils-avr avrdude openjdk-17-jre-headless)
mkdir -p "$cache/debs"

descargar() {
  local falta=()
  local p
  for p in "${paquetes[@]}"; do
    compgen -G "$cache/debs/${p}_*.deb" >/dev/null || falta+=("$p")
  done
  [[ ${#falta[@]} -eq 0 ]] && return 0
  echo "Downloading: ${falta[*]}"
  # _apt downloads into a folder it may write; root otherwise warns.
  chown _apt "$cache/debs" 2>/dev/null || true
  (cd "$cache/debs" && apt-get download -q "${falta[@]}" >/dev/null)
}

desempaquetar() {
  [[ -f "$cache/arbol/.completo" ]] && return 0
  echo "Unpacking the packages under arduino-1.8.15/"
  rm -rf "$cache/arbol"
  mkdir -p "$cache/arbol/arduino-1.8.15"
  local p
  for p in "${paquetes[@]}"; do
    dpkg-deb -x "$(compgen -G "$cache/debs/${p}_*.deb" | head -n1)" "$cache/arbol/arduino-1.8.15"
  done
  printf '#!/bin/sh\n# Links the IDE into the user'"'"'s PATH.\nmkdir -p "$HOME/bin"\nln -sf "$(dirname "$0")/usr/bin/arduino" "$HOME/bin/arduino"\n' \
    >"$cache/arbol/arduino-1.8.15/install.sh"
  chmod 0755 "$cache/arbol/arduino-1.8.15/install.sh"
  touch "$cache/arbol/.completo"
}

comprimir() {
  local zip="$cache/arduino-1.8.15-linux64.zip"
  if [[ ! -f "$zip" ]]; then
    echo "Zipping the IDE-sized archive"
    (cd "$cache/arbol" && zip -q -r -y -X "$zip.part" arduino-1.8.15 && mv "$zip.part" "$zip")
  fi
  # The same tree without its links, for the Windows extractor under Wine,
  # where symbolic links cannot be made (a Windows IDE has none).
  local sin="$cache/arduino-1.8.15-sin-enlaces.zip"
  if [[ ! -f "$sin" ]]; then
    (cd "$cache/arbol" && find arduino-1.8.15 ! -type l | LC_ALL=C sort | zip -q -X -@ "$sin.part" && mv "$sin.part" "$sin")
  fi
  # The small archives, cut from the same tree: a library (the AVR core,
  # its libraries and the C library's headers, about 1 MB) and a tool (one
  # large jar and its notes, about 2 MB).
  local usr="$cache/arbol/arduino-1.8.15/usr"
  if [[ ! -f "$cache/libreria.zip" ]]; then
    rm -rf "$cache/pequenos/Libreria" && mkdir -p "$cache/pequenos/Libreria/src"
    cp -a "$usr/share/arduino/hardware" "$usr/lib/avr/include" "$cache/pequenos/Libreria/src/"
    rm -rf "$cache/pequenos/Libreria/src/include/avr"
    mkdir -p "$cache/pequenos/Libreria/src/include/avr"
    cp -a "$usr/lib/avr/include/avr/"io[a-m]*.h "$cache/pequenos/Libreria/src/include/avr/"
    (cd "$cache/pequenos" && zip -q -r -y -X "$cache/libreria.zip" Libreria)
  fi
  if [[ ! -f "$cache/herramienta.zip" ]]; then
    rm -rf "$cache/pequenos/tool" && mkdir -p "$cache/pequenos/tool"
    cp -a "$usr/share/arduino/lib/arduino-core.jar" "$usr/share/arduino/revisions.txt" \
      "$usr/share/doc/openjdk-17-jre-headless" "$cache/pequenos/tool/"
    (cd "$cache/pequenos" && zip -q -r -y -X "$cache/herramienta.zip" tool)
  fi
}

descargar
desempaquetar
comprimir
