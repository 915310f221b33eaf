#!/bin/bash
# The technician's playbook (despliegue/ansible/) run for real with
# Ansible against a throw-away Debian 12 root, reached through Ansible's
# chroot connection: nothing of this machine is changed. The first run
# installs and reports changes, the second reports none. Three students
# (one listed by name, two members of the group "alumnos") are then in
# dialout, and each one's first "login" (the autostart entry's command, run
# as the student) puts the library in their sketchbook with no window and
# no password; a second login only checks. The two times are printed.
#
# The Debian 12 root (debootstrap, with the packages the role installs
# already downloaded) is made once and kept in KOVA_CACHE_AULA
# (/var/cache/kova-aula); each run unpacks a copy of it.
set -u
SALTAR=77
fallar() { echo "FALLO: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || { echo "hace falta root para chroot: prueba omitida"; exit $SALTAR; }
for programa in ansible-playbook debootstrap unshare; do
  command -v "$programa" >/dev/null || fallar "falta $programa (scripts/dependencias.txt)"
done
: "${KOVA_SOURCE:?KOVA_SOURCE must name the source folder}"
: "${KOVA_BUILD:?KOVA_BUILD must name the build folder}"
PAQUETE="$KOVA_BUILD/paquete"
[ -x "$PAQUETE/kvainstaller" ] || fallar "no existe el paquete de demostración $PAQUETE"

# Mounts made here (/proc in the root) live in a mount namespace of this
# test's own and go with it.
if [ -z "${KOVA_AULA_ESPACIO_PROPIO:-}" ]; then
  exec unshare --mount --propagation private env KOVA_AULA_ESPACIO_PROPIO=1 bash "$0" "$@"
fi

TMP=$(mktemp -d /tmp/kova-aula-XXXXXX)
trap 'umount -l "$TMP/raiz/proc" 2>/dev/null; rm -rf "$TMP"' EXIT

# ---- The Debian 12 root, made once --------------------------------------
CACHE=${KOVA_CACHE_AULA:-/var/cache/kova-aula}
ESPEJO=${KOVA_ESPEJO_DEBIAN:-http://deb.debian.org/debian}
PAQUETES_DEL_ROL="libgtk2.0-0 xdg-utils procps arduino"
CLAVE=$(printf '%s\n' bookworm minbase python3 "$PAQUETES_DEL_ROL" 1 | sha256sum | cut -c1-16)
BASE="$CACHE/debian12-$CLAVE.tar"
if [ ! -f "$BASE" ]; then
  echo "== haciendo la raíz Debian 12 (una sola vez, en $CACHE)"
  mkdir -p "$CACHE" "$TMP/base"
  debootstrap --variant=minbase --include=python3 bookworm "$TMP/base" "$ESPEJO" >"$TMP/debootstrap.log" 2>&1 ||
    fallar "debootstrap: $(tail -n 20 "$TMP/debootstrap.log")"
  # The role's packages wait in apt's cache: the playbook installs them
  # without downloading each time.
  chroot "$TMP/base" apt-get -q update >"$TMP/apt.log" 2>&1 &&
    chroot "$TMP/base" apt-get -q -y --download-only install $PAQUETES_DEL_ROL >>"$TMP/apt.log" 2>&1 ||
    fallar "apt en la raíz: $(tail -n 20 "$TMP/apt.log")"
  tar -C "$TMP/base" -cf "$BASE.nuevo" . && mv "$BASE.nuevo" "$BASE" || fallar "no se guardó la raíz"
  rm -rf "$TMP/base"
fi

RAIZ="$TMP/raiz"
mkdir -p "$RAIZ"
tar -C "$RAIZ" -xf "$BASE" || fallar "no se desempaquetó la raíz"
mount -t proc proc "$RAIZ/proc" || fallar "no se montó /proc en la raíz"
# No service starts inside a chroot.
printf '#!/bin/sh\nexit 101\n' >"$RAIZ/usr/sbin/policy-rc.d"
chmod 755 "$RAIZ/usr/sbin/policy-rc.d"

# ---- The lab's accounts ---------------------------------------------------
en_raiz() { chroot "$RAIZ" "$@"; }
en_raiz groupadd alumnos || fallar "groupadd"
for alumno in ana luis eva; do
  en_raiz useradd --create-home --shell /bin/bash "$alumno" || fallar "useradd $alumno"
done
en_raiz usermod -aG alumnos luis && en_raiz usermod -aG alumnos eva || fallar "usermod"

# ---- The playbook, twice --------------------------------------------------
printf '[aula]\n%s ansible_connection=community.general.chroot ansible_python_interpreter=/usr/bin/python3\n' "$RAIZ" \
  >"$TMP/inventario"
jugar() {
  ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=False ANSIBLE_LOCAL_TEMP="$TMP/ansible" \
    ansible-playbook -i "$TMP/inventario" "$KOVA_SOURCE/despliegue/ansible/playbook.yml" \
    -e "kova_paquete=$PAQUETE" -e '{"kova_usuarios": ["ana"]}' -e kova_grupo_alumnos=alumnos >"$TMP/$1.log" 2>&1
  local estado=$?
  RESUMEN=$(grep -E '^\S+ +: ok=' "$TMP/$1.log")
  [ "$estado" -eq 0 ] || fallar "$1: ansible-playbook terminó con $estado: $(tail -n 30 "$TMP/$1.log")"
}
jugar primera
grep -q ' failed=0 ' <<<"$RESUMEN" || fallar "primera: $RESUMEN"
grep -q ' changed=0 ' <<<"$RESUMEN" && fallar "primera corrida sin cambios: $RESUMEN"
jugar segunda
grep -q ' changed=0 .* failed=0 ' <<<"$RESUMEN" || fallar "la segunda corrida cambió algo: $RESUMEN
$(grep -B2 '^changed:' "$TMP/segunda.log")"

[ -x "$RAIZ/usr/bin/arduino" ] || fallar "no se instaló el Arduino IDE de Debian"
[ -x "$RAIZ/opt/kova-installer/kvainstaller" ] || fallar "el paquete no está en /opt/kova-installer"
[ "$(stat -c %U "$RAIZ/opt/kova-installer/kovaInstaller.ini")" = root ] || fallar "el paquete no es de root"
ENTRADA="$RAIZ/etc/xdg/autostart/kova-installer.desktop"
[ -f "$ENTRADA" ] || fallar "no está la entrada de inicio automático"
ORDEN=$(sed -n 's/^Exec=//p' "$ENTRADA")
[ "$ORDEN" = "/opt/kova-installer/kvainstaller --desatendido --una-vez" ] || fallar "Exec de la entrada: $ORDEN"

# ---- Each student's logins ------------------------------------------------
for alumno in ana luis eva; do
  en_raiz id -nG "$alumno" | tr ' ' '\n' | grep -qx dialout || fallar "$alumno no está en dialout"
  inicio=$(date +%s%N)
  salida=$(en_raiz su - "$alumno" -c "$ORDEN" 2>&1 </dev/null)
  estado=$?
  primera=$((($(date +%s%N) - inicio) / 1000000))
  [ "$estado" -eq 0 ] || fallar "primer inicio de sesión de $alumno: estado $estado: $salida"
  [ "$(tail -n 1 <<<"$salida")" = "Instalación terminada OK." ] || fallar "primer inicio de $alumno: $salida"
  [ -f "$RAIZ/home/$alumno/Arduino/libraries/Corvane/src/Corvane.h" ] ||
    fallar "la librería no está en el sketchbook de $alumno"
  [ "$(en_raiz stat -c %U "/home/$alumno/Arduino/libraries")" = "$alumno" ] || fallar "el sketchbook de $alumno no es suyo"
  inicio=$(date +%s%N)
  salida=$(en_raiz su - "$alumno" -c "$ORDEN" 2>&1 </dev/null)
  estado=$?
  segunda=$((($(date +%s%N) - inicio) / 1000000))
  [ "$estado" -eq 0 ] && [ "$salida" = "KOVA Installer ya está instalado para este usuario." ] ||
    fallar "segundo inicio de $alumno: estado $estado: $salida"
  echo "$alumno: primer inicio de sesión ${primera} ms, siguiente ${segunda} ms"
done
echo OK
