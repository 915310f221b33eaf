#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#
#   fuzz/run.sh [seconds-per-target] [target...]
#
# Seconds default to 20; targets default to all (names as in fuzz/fuzz_<name>.cpp:
# dividir_comando ini version salida sketchbook zip). Each target starts from
# a scratch copy of fuzz/corpus/<name>/, so the repository's corpus is never
# grown. Any crash, sanitizer report, broken property, leak or hang fails the
# run; the input that caused it is kept in <build>/hallazgos/<name>/ and can
# be replayed with: <build>/fuzz_<name> <that file>.
#
# Environment: KOVA_FUZZ_BUILD, the build folder (default build-fuzz at the top
# of the repository); TMPDIR, where the targets make their scratch files
# (default /dev/shm when writable, so that the ZIP target does not wear a disk).
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
segundos="${1:-20}"
shift || true
if ! [[ "$segundos" =~ ^[0-9]+$ ]] || [[ "$segundos" -eq 0 ]]; then
  echo "usage: $0 [seconds-per-target] [target...]" >&2
  exit 2
fi
construccion="${KOVA_FUZZ_BUILD:-$raiz/build-fuzz}"

source "$raiz/scripts/preparar.sh"
instalar_dependencias clang libclang-rt-14-dev cmake ninja-build libarchive-dev make nasm

cmake -S "$raiz/fuzz" -B "$construccion" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$construccion"

if [[ $# -gt 0 ]]; then
  objetivos=("$@")
else
  objetivos=()
  for fuente in "$raiz"/fuzz/fuzz_*.cpp; do
    nombre="$(basename "$fuente" .cpp)"
    objetivos+=("${nombre#fuzz_}")
  done
fi

if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
trabajo="$(mktemp -d "${TMPDIR:-/tmp}/kova-fuzz-run-XXXXXX")"
trap 'rm -rf "$trabajo"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

resumen=()
fallidos=0
for nombre in "${objetivos[@]}"; do
  programa="$construccion/fuzz_$nombre"
  if [[ ! -x "$programa" ]]; then
    echo "no such target: $nombre" >&2
    exit 2
  fi
  corpus="$trabajo/corpus-$nombre"
  hallazgos="$construccion/hallazgos/$nombre"
  registro="$construccion/registro-$nombre.log"
  mkdir -p "$corpus" "$hallazgos"
  cp -r "$raiz/fuzz/corpus/$nombre/." "$corpus/"

  echo "== fuzz_$nombre for ${segundos}s"
  inicio=$SECONDS
  if "$programa" "$corpus" -max_total_time="$segundos" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$hallazgos/" >"$registro" 2>&1; then
    estado="ok"
  else
    estado="FAILED"
    fallidos=$((fallidos + 1))
    tail -n 60 "$registro"
  fi
  ejecuciones="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$registro" | grep -o '[0-9]*$' || true)"
  resumen+=("$(printf '%-16s %-6s %5ss %10s runs' "$nombre" "$estado" "$((SECONDS - inicio))" "${ejecuciones:-?}")")
done

echo
printf '%s\n' "${resumen[@]}"
if [[ $fallidos -gt 0 ]]; then
  echo "$fallidos target(s) failed; inputs kept in $construccion/hallazgos/, logs in $construccion/registro-*.log"
  exit 1
fi
