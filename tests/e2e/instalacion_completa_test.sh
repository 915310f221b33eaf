#!/bin/bash
# "Instalar" pressed on a Linux machine with an Arduino IDE on PATH: the
# whole road to "Instalación terminada OK." in a real window, the demo
# library, tool and sandbox sketch in the temporary sketchbook exactly as in
# the archives, and only "Cerrar" left, which Return presses.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/instalacion_completa.sh"
recorrer_instalacion
echo OK
