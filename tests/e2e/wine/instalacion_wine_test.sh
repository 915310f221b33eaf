#!/bin/bash
# "Instalar" pressed under Wine on a machine with the Arduino IDE installed
# the Windows way: the whole road to "Instalación terminada OK."
# (instalacion.sh).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion.sh"
recorrer_instalacion_wine
echo OK
