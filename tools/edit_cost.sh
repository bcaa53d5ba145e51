#!/usr/bin/env bash
# What a one-line edit waits for: for each source given, a comment line is
# added, the whole tree rebuilt as a developer rebuilds it, and the wall
# time printed; then the source is put back as it was and the tree rebuilt
# again, untimed.
#
#   tools/edit_cost.sh <build-folder> <source>...
#
# The build folder is configured as ./scripts/build configures a tree under
# editing (each source compiled on its own) and built first; nothing comes
# from ccache. Sources are paths inside this checkout. Run it on an idle
# machine: wall time is what it measures. The costliest units of
# KELVARA_UNITY_BUILD=OFF tools/build_cost.sh are the sources to try.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
[ $# -ge 2 ] || { echo "usage: $0 <build-folder> <source>..." >&2; exit 2; }
dir=$1
shift
export CCACHE_DISABLE=1
cmake -S "$root" -B "$dir" -G Ninja -DKELVARA_UNITY_BUILD=OFF > /dev/null
cmake --build "$dir" > /dev/null
echo "load before: $(uptime)"
for f in "$@"; do
  src=$root/$f
  [ -f "$src" ] || { echo "no such source: $f" >&2; exit 2; }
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
  awk -v s="$start" -v e="$end" -v f="$f" 'BEGIN { printf "%6.1f s  %s\n", e - s, f }'
done
echo "load after:  $(uptime)"
