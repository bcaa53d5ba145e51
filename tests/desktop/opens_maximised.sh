#!/usr/bin/env bash
# Starts the windowed program on a project under a virtual X display with a
# window manager (Xvfb and Openbox, as on a desktop), and checks that its main
# window comes up maximised over the whole screen with the project's name in
# its title, and that the screen shows its menu bar, tool bar, status bar and
# step sidebar in their palette colours (grabbed with xwd, read by
# frame_colours.py). Outside CI a missing tool skips the test (status 77); in
# CI (CI=true) it fails.
set -uo pipefail
program="$1"
project="$2"
width=1600
height=1000

here="$(cd "$(dirname "$0")" && pwd)"
palette="$here/../../src/drawing/common/palette.cpp"
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh" xwininfo xwd python3
"$program" "$project" >"$scratch/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

name="$(basename "$project")"
window=""
state=""
size=""
for _ in $(seq 300); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    cat "$scratch/program.log" >&2
    echo "the program ended before its window came up" >&2
    exit 1
  fi
  # xwininfo converts titles to the locale's characters: without a UTF-8
  # locale (a minimal login sets none) the dash of the title is lost, so it
  # reads them as UTF-8 whatever the login set. The program keeps the
  # login's locale.
  window="$(LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -F "\"Kelvara — [$name" | awk '{print $1}' | head -n1)"
  if [ -n "$window" ]; then
    state="$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)"
    size="$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} /Map State:/{m=$3} END{print w"x"h" "m}')"
    case "$state" in
      *_NET_WM_STATE_MAXIMIZED_VERT*) case "$state" in
        *_NET_WM_STATE_MAXIMIZED_HORZ*) [ "${size%%x*}" = "$width" ] && [ "${size##* }" = IsViewable ] && break ;;
      esac ;;
    esac
  fi
  sleep 0.1
done

echo "window: ${window:-none}; $state; size $size"
[ -n "$window" ] || { cat "$scratch/program.log" >&2; echo "no window titled for $name" >&2; exit 1; }
case "$state" in
  *_NET_WM_STATE_MAXIMIZED_VERT*_NET_WM_STATE_MAXIMIZED_HORZ* | *_NET_WM_STATE_MAXIMIZED_HORZ*_NET_WM_STATE_MAXIMIZED_VERT*) ;;
  *) echo "the window is not maximised" >&2; exit 1 ;;
esac
# The window manager keeps its title bar on the screen: the window spans the
# width and nearly all of the height.
w="${size%%x*}"
rest="${size#*x}"
h="${rest%% *}"
[ "$w" = "$width" ] || { echo "width $w, not the screen's $width" >&2; exit 1; }
[ "$h" -ge $((height * 9 / 10)) ] || { echo "height $h, far short of the screen's $height" >&2; exit 1; }

# The frame's parts on the screen. The first paint may still be under way
# when the window is mapped, so the screen is grabbed again until it shows
# them or the time is up.
found=""
for _ in $(seq 20); do
  place="$(xwininfo -id "$window" 2>/dev/null |
    awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')"
  # shellcheck disable=SC2086  # the four numbers are meant to split
  if xwd -root -silent -out "$scratch/screen.xwd" 2>"$scratch/xwd.log" &&
    python3 "$here/frame_colours.py" "$scratch/screen.xwd" "$palette" $place >"$scratch/frame.txt" 2>&1; then
    found=yes
    break
  fi
  sleep 0.5
done
cat "$scratch/frame.txt" 2>/dev/null
[ -n "$found" ] || { cat "$scratch/xwd.log" >&2; echo "the frame's parts are not on the screen in their colours" >&2; exit 1; }
exit 0
