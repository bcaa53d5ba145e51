#!/usr/bin/env bash
# A compiler launcher that runs one compile or link and appends its CPU
# seconds (user, sys) and its output file to $KELVARA_UNIT_CPU_LOG.
# tools/build_cost.sh sets it up; by itself it only runs the command.
log=${KELVARA_UNIT_CPU_LOG:-}
[ -n "$log" ] || exec "$@"
out=?
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
times=$(mktemp)
/usr/bin/time -f "%U %S" -o "$times" "$@"
rc=$?
printf '%s %s\n' "$(tail -n 1 "$times")" "$out" >> "$log"
rm -f "$times"
exit $rc
