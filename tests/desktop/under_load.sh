#!/usr/bin/env bash
# Runs a window test program as on_desktop.sh does, on a desktop whose
# window manager and display are kept short of the processor, as on a busy
# machine: they share a few processors (the first KELVARA_LOAD_CPUS, 1
# unless told, of those this shell may use) with busy loops
# (KELVARA_LOADS_PER_CPU, 3 unless told, for each), so that the window
# manager frames and places windows late, after the program has placed
# them, however many processors the machine has:
#     [KELVARA_DESKTOP_SIZE=1280x720] under_load.sh <program> [arguments...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in taskset xwininfo; do
  command -v "$tool" >/dev/null 2>&1 && continue
  echo "desktop test: $tool is not installed" >&2
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
done
# The processors this shell may use, one per line.
allowed="$(taskset -pc $$ | sed 's/.*: *//' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done)"
cpus="$(echo "$allowed" | head -n "${KELVARA_LOAD_CPUS:-1}" | paste -sd, -)"
loads=()
stop_loads() { for p in "${loads[@]}"; do kill "$p" 2>/dev/null; done; }
trap stop_loads EXIT
for _ in $(seq $(( $(echo "$cpus" | tr ',' ' ' | wc -w) * ${KELVARA_LOADS_PER_CPU:-3} ))); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  loads+=($!)
done
KELVARA_SESSION_PIN="taskset -c $cpus" "$here/on_desktop.sh" "$@"
