#!/bin/bash
# The package as users get it: made by the packing script from the demo
# package, unpacked with tar into a fresh folder, started from there in a
# real window and run to "Instalación terminada OK." with a fake IDE.
# Before that: what the archive holds, and that the shipped installer is
# stripped, needs no libarchive, and no newer glibc than LEEME.txt promises.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"

CONFIGURACION="$KOVA_BUILD/packaging/paquete.cmake"
[ -f "$CONFIGURACION" ] || { echo "esta construcción no hace paquetes: prueba omitida"; exit $SALTAR; }
for programa in tar readelf objdump; do
  command -v "$programa" >/dev/null || { echo "falta $programa: prueba omitida"; exit $SALTAR; }
done

empaquetar_demo
case "$(uname -m)" in
  x86_64) ARQ=x64 ;;
  *) ARQ=x86 ;;
esac
NOMBRE="kova-installer-$VERSION-linux-$ARQ"
[ "$(ls -A "$SALIDA")" = "$NOMBRE.tar.gz" ] || fallar "en la salida hay: $(ls -A "$SALIDA")"

# One folder, holding exactly this.
esperado=$(printf '%s\n' "$NOMBRE/" "$NOMBRE/LEEME.txt" "$NOMBRE/installer/" "$NOMBRE/installer/cv/" \
  "$NOMBRE/installer/cv/Corvane-Ardublock-2.0.1.zip" "$NOMBRE/installer/cv/Corvane-Arduino-1.3.1.zip" \
  "$NOMBRE/kovaInstaller.ini" "$NOMBRE/kvainstaller" "$NOMBRE/licencias/" "$NOMBRE/licencias/isa-l.txt" \
  "$NOMBRE/licencias/libarchive.txt")
contenido=$(tar tzf "$SALIDA/$NOMBRE.tar.gz" | LC_ALL=C sort)
[ "$contenido" = "$esperado" ] ||
  fallar "el paquete tiene otros archivos:"$'\n'"$(diff <(echo "$esperado") <(echo "$contenido"))"

# Unpacked by the user, in a folder of their own.
mkdir "$TMP/descargas"
tar xzf "$SALIDA/$NOMBRE.tar.gz" -C "$TMP/descargas" || fallar "tar no descomprimió el paquete"
PAQUETE="$TMP/descargas/$NOMBRE"
INSTALADOR="$PAQUETE/kvainstaller"
[ -x "$INSTALADOR" ] || fallar "kvainstaller no es ejecutable"
cmp -s "$PAQUETE/kovaInstaller.ini" "$KOVA_SOURCE/demo/kovaInstaller.ini" || fallar "kovaInstaller.ini distinto"
for zip in Corvane-Arduino-1.3.1.zip Corvane-Ardublock-2.0.1.zip; do
  cmp -s "$PAQUETE/installer/cv/$zip" "$DEMO/installer/cv/$zip" || fallar "$zip distinto"
done

# What the user's machine must have.
readelf -S "$INSTALADOR" | grep -q debug_info && fallar "kvainstaller lleva sus símbolos de depuración"
necesarias=$(readelf -d "$INSTALADOR" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q libarchive <<<"$necesarias" && fallar "kvainstaller necesita libarchive: $necesarias"
# The newest version of a symbol set the binary asks for, "" for none.
mas_nueva() { objdump -T "$INSTALADOR" | grep -o "($1_[0-9.]*)" | tr -d '()' | sed "s/^$1_//" | sort -V | tail -n 1; }
prometida=$(grep -o 'glibc [0-9.]*[0-9]' "$PAQUETE/LEEME.txt" | head -n 1 | cut -d' ' -f2)
[ -n "$prometida" ] || fallar "LEEME.txt no dice qué glibc hace falta"
glibc=$(mas_nueva GLIBC)
[ "$(printf '%s\n' "$glibc" "$prometida" | sort -V | tail -n 1)" = "$prometida" ] ||
  fallar "kvainstaller pide glibc $glibc y LEEME.txt promete $prometida"
# GCC 12's libstdc++, which Ubuntu 22.04 and Debian 12 have.
glibcxx=$(mas_nueva GLIBCXX)
[ "$(printf '%s\n' "$glibcxx" 3.4.30 | sort -V | tail -n 1)" = 3.4.30 ] ||
  fallar "kvainstaller pide libstdc++ GLIBCXX_$glibcxx"

recorrer_instalacion
echo OK
