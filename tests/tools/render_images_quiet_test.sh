#!/usr/bin/env bash
# The build's image drawer, run where no runtime folder is set (a container,
# a root shell), prints nothing but draws every image, and leaves no folder
# of its own behind.
set -u
tool=$1 source=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
out=$(env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$tool" "$source" "$work/images" 2>&1); status=$?
fail=0
[ "$status" -eq 0 ] || { echo "exit $status"; fail=1; }
[ -z "$out" ] || { echo "printed: $out"; fail=1; }
for f in app_icon_256.png app_icon.ico splash.png menu_gutter.png; do
  [ -s "$work/images/$f" ] || { echo "no $f drawn"; fail=1; }
done
left=$(ls -A "$work/tmp")
[ -z "$left" ] || { echo "left behind: $left"; fail=1; }
exit $fail
