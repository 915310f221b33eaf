#!/bin/bash
# The Windows package as users get it: made by the packing script from the
# demo package, unpacked with unzip into a fresh folder, started from there
# under Wine in a real window and run to "Instalación terminada OK."
# (instalacion.sh). Before that: what the archive holds, and that the
# shipped kvainstaller.exe is stripped and needs no library beyond Windows'
# own.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion.sh"

CONFIGURACION="$KOVA_BUILD/packaging/paquete.cmake"
[ -f "$CONFIGURACION" ] || { echo "esta construcción no hace paquetes: prueba omitida"; exit $SALTAR; }
OBJDUMP=x86_64-w64-mingw32-objdump
command -v "$OBJDUMP" >/dev/null || { echo "falta $OBJDUMP: prueba omitida"; exit $SALTAR; }

empaquetar_demo
NOMBRE="kova-installer-$VERSION-windows-x64"
[ "$(ls -A "$SALIDA")" = "$NOMBRE.zip" ] || fallar "en la salida hay: $(ls -A "$SALIDA")"

# One folder, holding exactly this. The demo package has no IDE installer
# and no drivers: the maker was warned about them.
esperado=$(printf '%s\n' "$NOMBRE/" "$NOMBRE/LEEME.txt" "$NOMBRE/installer/" "$NOMBRE/installer/cv/" \
  "$NOMBRE/installer/cv/Corvane-Ardublock-2.0.1.zip" "$NOMBRE/installer/cv/Corvane-Arduino-1.3.1.zip" \
  "$NOMBRE/kovaInstaller.ini" "$NOMBRE/kvainstaller.exe" "$NOMBRE/licencias/" \
  "$NOMBRE/licencias/libarchive.txt" "$NOMBRE/licencias/mingw-w64.txt" "$NOMBRE/licencias/zlib.txt")
contenido=$(unzip -Z1 "$SALIDA/$NOMBRE.zip" | LC_ALL=C sort)
[ "$contenido" = "$esperado" ] ||
  fallar "el paquete tiene otros archivos:"$'\n'"$(diff <(echo "$esperado") <(echo "$contenido"))"
for aviso in CP2102 PL2303 CH340 "instalador del Arduino IDE"; do
  grep -q "AVISO: .*$aviso" "$TMP/empaquetar.log" || fallar "no se avisó que falta $aviso"
done

# Unpacked by the user, in a folder of their own.
mkdir "$TMP/descargas"
unzip -q "$SALIDA/$NOMBRE.zip" -d "$TMP/descargas" || fallar "unzip no descomprimió el paquete"
PAQUETE="$TMP/descargas/$NOMBRE"
INSTALADOR="$PAQUETE/kvainstaller.exe"
cmp -s "$PAQUETE/kovaInstaller.ini" "$KOVA_SOURCE/demo/kovaInstaller.ini" || fallar "kovaInstaller.ini distinto"
for zip in Corvane-Arduino-1.3.1.zip Corvane-Ardublock-2.0.1.zip; do
  cmp -s "$PAQUETE/installer/cv/$zip" "$DEMO/installer/cv/$zip" || fallar "$zip distinto"
done
grep -q "kvainstaller.exe" "$PAQUETE/LEEME.txt" || fallar "LEEME.txt no dice cómo iniciarlo"

# What the user's machine must have: Windows' own libraries, nothing else.
"$OBJDUMP" -h "$INSTALADOR" | grep -q '\.debug' && fallar "kvainstaller.exe lleva sus símbolos de depuración"
bibliotecas=$("$OBJDUMP" -p "$INSTALADOR" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
ajenas=$(grep -v -x -E '(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msvcrt|ntdll|msimg32|uxtheme|windowscodecs|bcrypt)\.dll' <<<"$bibliotecas")
[ -z "$ajenas" ] || fallar "kvainstaller.exe necesita bibliotecas que Windows no trae: $ajenas"

recorrer_instalacion_wine
echo OK
