#!/bin/bash
# Diagnostic lines reach standard output only when the first argument is
# exactly "--debug". A kovaInstaller.ini that cannot be read (a folder of
# that name) makes the show handler write one such line.
. "$(dirname "$0")/lib.sh"
iniciar_x
falso pgrep 'exit 1'
rm -f "$PAQUETE/kovaInstaller.ini"
mkdir "$PAQUETE/kovaInstaller.ini"

# arguments (one string, split on blanks) | 1 when the line must appear
CASOS=(
  "--debug|1"
  "--DEBUG|0"
  "otro --debug|0"
  "|0"
  "--debug otro|1"
)
for caso in "${CASOS[@]}"; do
  argumentos=${caso%|*}
  esperado=${caso#*|}
  # shellcheck disable=SC2086
  iniciar_instalador $argumentos
  esperar_ventana "KOVA Installer"
  sleep 0.3
  clic "$VENTANA_ID" $CANCELAR_X $CANCELAR_Y
  esperar_fin
  [ "$ESTADO" = 0 ] || fallar "[$argumentos] terminó con estado $ESTADO"
  if grep -q '^File handling error: ' "$TMP/stdout"; then visto=1; else visto=0; fi
  [ "$visto" = "$esperado" ] || fallar "[$argumentos] línea de depuración: $visto, se esperaba $esperado"
done
echo OK
