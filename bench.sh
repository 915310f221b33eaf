#!/usr/bin/env bash
# The performance benchmark: builds optimised in build-bench, prepares the
# reference archives once (downloaded Debian packages, cached outside the
# repository) and prints every figure as ratios against references measured
# in the same run. See bench/README.md.
#
# Usage: ./bench.sh [rounds (default 5)] [figures, e.g. 1,3 (default all)]
# KOVA_BENCH_CACHE chooses the cache folder (default /var/cache/kova-bench,
# or ~/.cache/kova-bench when that is not writable).
set -euo pipefail
source "$(dirname "$0")/scripts/preparar.sh"
rondas="${1:-5}"
figuras="${2:-1,2,3,4,5,6}"

instalar_dependencias
# What only the benchmark needs beyond the build's own packages.
instalar_dependencias valgrind python3 libx11-dev

cache="${KOVA_BENCH_CACHE:-/var/cache/kova-bench}"
if ! mkdir -p "$cache" 2>/dev/null || [[ ! -w "$cache" ]]; then
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/kova-bench"
  mkdir -p "$cache"
fi
case "$(realpath "$cache")/" in
  "$raiz"/*) echo "the cache must lie outside the repository: $cache" >&2; exit 1 ;;
esac

cmake -S "$raiz" -B "$raiz/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_SANITIZE=OFF >/dev/null
cmake --build "$raiz/build-bench" --target bench
"$raiz/bench/preparar_archivo.sh" "$cache"

# Figure 6, the Windows extractor under Wine, once the Windows libraries
# are built (./test.sh windows builds them).
windows=()
if command -v wine64 >/dev/null &&
   cmake -S "$raiz" -B "$raiz/build-bench-win64" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_TESTS=OFF \
     -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-x86_64.cmake" >/dev/null 2>&1 &&
   cmake --build "$raiz/build-bench-win64" --target kova_bench_extraer >/dev/null; then
  windows=(--windows "$raiz/build-bench-win64")
fi

echo "uptime: $(uptime)"
exec python3 "$raiz/bench/bench.py" --build "$raiz/build-bench" --cache "$cache" --rondas "$rondas" --solo "$figuras" \
  "${windows[@]}"
