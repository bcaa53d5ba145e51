#!/usr/bin/env bash
# The cost of a full build from scratch, without ccache: the CPU seconds of
# the whole build (user + sys of every compile, link and build step) and its
# wall time, then the CPU seconds of the costliest compile units.
#
#   tools/build_cost.sh [build-folder] [jobs] [units-listed] [source-folder]
#
# The build folder (default build-cost) is removed and configured afresh;
# the source folder defaults to this checkout. Every compile and link runs
# under tools/unit_cpu.sh in place of ccache, which records its own CPU
# seconds in <build-folder>/unit_cpu.txt. The machine's load is printed
# before and after: compare runs taken under a similar load, and compare
# CPU seconds rather than wall time. KELVARA_UNITY_BUILD=OFF measures the
# configuration of a tree under editing (each source compiled on its own),
# whose costliest units are what one-line edits wait for (see
# tools/edit_cost.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-build-cost}
jobs=${2:-8}
top=${3:-25}
src=${4:-$(dirname "$here")}

rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export KELVARA_UNIT_CPU_LOG=$dir/unit_cpu.txt
export CCACHE_DISABLE=1
cmake -S "$src" -B "$dir" -G Ninja -DKELVARA_WERROR=ON -DKELVARA_UNITY_BUILD="${KELVARA_UNITY_BUILD:-ON}" \
  -DCCACHE_PROGRAM="$here/unit_cpu.sh" -DCMAKE_CXX_LINKER_LAUNCHER="$here/unit_cpu.sh" > "$dir/configure.log"
: > "$KELVARA_UNIT_CPU_LOG"
echo "load before: $(uptime)"
/usr/bin/time -f "%U %S %e" -o "$dir/build_time.txt" cmake --build "$dir" -j"$jobs" > "$dir/build_output.log"
echo "load after:  $(uptime)"
read -r user sys wall < <(tail -n 1 "$dir/build_time.txt")
awk -v u="$user" -v s="$sys" -v w="$wall" -v j="$jobs" 'BEGIN {
  printf "full build at -j%s: %.0f CPU-s (user %.0f + sys %.0f), %.0f s wall\n", j, u + s, u, s, w }'
awk '{ c = $1 + $2; t += c; if ($3 ~ /\.o$/) o += c; else l += c }
  END { printf "of which compiles %.0f CPU-s, links %.0f CPU-s\n", o, l }' "$KELVARA_UNIT_CPU_LOG"
echo "costliest units (CPU-s each):"
awk '{ printf "%7.1f  %s\n", $1 + $2, $3 }' "$KELVARA_UNIT_CPU_LOG" | sort -rn | head -n "$top"
