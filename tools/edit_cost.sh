#!/usr/bin/env bash
# What a one-line edit waits for: for each source given, a comment line is
# added, the whole tree rebuilt as a developer rebuilds it, and the wall
# time printed; then the source is put back as it was and the tree rebuilt
# again, untimed.
#
#   tools/edit_cost.sh [--repeat N] <build-folder> <source>...
#
# The build folder is configured as ./scripts/build configures a tree under
# editing (each source compiled on its own) and built first; nothing comes
# from ccache. Sources are paths inside this checkout. Run it on an idle
# machine: wall time is what it measures. On a machine whose speed wanders
# (a shared virtual machine), --repeat N edits each source N times and
# prints the median with the least and the most. The costliest units of
# KELVARA_UNITY_BUILD=OFF tools/build_cost.sh are the sources to try.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
repeat=1
if [ "${1:-}" = "--repeat" ]; then
  repeat=${2:-}
  [[ "$repeat" =~ ^[1-9][0-9]*$ ]] || { echo "--repeat takes a whole number from 1" >&2; exit 2; }
  shift 2
fi
[ $# -ge 2 ] || { echo "usage: $0 [--repeat N] <build-folder> <source>..." >&2; exit 2; }
dir=$1
shift
export CCACHE_DISABLE=1
cmake -S "$root" -B "$dir" -G Ninja -DKELVARA_UNITY_BUILD=OFF > /dev/null
cmake --build "$dir" > /dev/null
echo "load before: $(uptime)"
for f in "$@"; do
  src=$root/$f
  [ -f "$src" ] || { echo "no such source: $f" >&2; exit 2; }
  times=()
  for ((i = 0; i < repeat; i++)); do
    keep=$(mktemp)
    cp -p "$src" "$keep"
    # The source is put back even when the build fails or is interrupted.
    trap 'cp -p "$keep" "$src"; rm -f "$keep"' EXIT
    echo "// a one-line edit" >> "$src"
    start=$(date +%s.%N)
    cmake --build "$dir" > /dev/null
    end=$(date +%s.%N)
    cp -p "$keep" "$src"
    rm -f "$keep"
    trap - EXIT
    touch "$src"
    cmake --build "$dir" > /dev/null
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v f="$f" -v n="$repeat" '
    { t[NR] = $1 }
    END {
      m = (n % 2) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
      if (n == 1) printf "%6.1f s  %s\n", m, f
      else printf "%6.1f s  (%.1f to %.1f)  %s\n", m, t[1], t[n], f
    }'
done
echo "load after:  $(uptime)"
