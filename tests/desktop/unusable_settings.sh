#!/usr/bin/env bash
# The program itself where it cannot be shown as asked: on a Wayland
# compositor with no seat (Weston's headless back end, as remote and
# headless sessions run it), and on a 1366x768 X desktop under Openbox with
# a scale no screen can use, from QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
# QT_FONT_DPI or the display's Xft.dpi (under the manager KELVARA_WM names,
# Openbox by default). Each is refused in one line with status 1, never a
# crash, naming the setting given; a setting Qt cannot read is no setting,
# and the window opens the project named, saying so in a line:
#     unusable_settings.sh <Kelvara> <example.kelv>
# Outside CI a missing tool skips the test (status 77); in CI (CI=true) it
# fails.
set -uo pipefail
program="$1"
project="$2"
width=1366
height=768
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh" xwininfo weston timeout
failed=0
consoles="the console subcommands work without one: kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details)."

# Runs the program on the project in the environment given (NAME=VALUE
# ...) and expects it to end with status 1 and the one line given. A
# window let through would run until ended: timeout bounds it, and its
# status (124) fails the case.
expect_refused() {
  local line="$1"
  shift
  env "$@" timeout 60 "$program" --no-log-file "$project" >"$scratch/refused.log" 2>&1 </dev/null
  local status=$?
  if [ "$status" != 1 ] || [ "$(cat "$scratch/refused.log")" != "$line" ]; then
    echo "FAIL: $* ended with status $status, saying:" >&2
    cat "$scratch/refused.log" >&2
    echo "  where it should end with status 1, saying: $line" >&2
    failed=1
  else
    echo "ok: $* refused"
  fi
}

scale_line() { echo "kelvara: $1 is not a scale a screen can use ($2), so the window is not opened."; }
too_small="a scale is 0.5 or more"
too_large="it leaves the screen 14x8, where the window needs 640x360"
expect_refused "$(scale_line QT_SCALE_FACTOR=0 "$too_small")" QT_SCALE_FACTOR=0
expect_refused "$(scale_line QT_SCALE_FACTOR=-1 "$too_small")" QT_SCALE_FACTOR=-1
expect_refused "$(scale_line QT_SCALE_FACTOR=100 "$too_large")" QT_SCALE_FACTOR=100
expect_refused "$(scale_line QT_SCREEN_SCALE_FACTORS=100 "$too_large")" QT_SCREEN_SCALE_FACTORS=100
# The display's Xft.dpi, as a desktop's settings write it.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	9600"
expect_refused "$(scale_line "the X resource Xft.dpi=9600" "$too_large")" KELVARA_CASE=Xft.dpi=9600
xprop -root -remove RESOURCE_MANAGER

# Settings below the least that Qt drops as if they were not there,
# leaving the screen unscaled: refused all the same, by the name given.
for factor in 0 -1 nan; do
  expect_refused "$(scale_line "QT_SCREEN_SCALE_FACTORS=$factor" "$too_small")" QT_SCREEN_SCALE_FACTORS="$factor"
done
for dpi in 0 -1; do
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
  expect_refused "$(scale_line "the X resource Xft.dpi=$dpi" "$too_small")" KELVARA_CASE="Xft.dpi=$dpi"
done
xprop -root -remove RESOURCE_MANAGER
# QT_FONT_DPI stands for the display's Xft.dpi, and is named itself.
expect_refused "$(scale_line QT_FONT_DPI=2000 "it leaves the screen 66x37, where the window needs 640x360")" \
  QT_FONT_DPI=2000

# A setting Qt cannot read: the window opens the project named, titled by
# it, as if the setting were not there, and says so in a line naming it.
expect_opens_saying() {
  local line="$1"
  shift
  env "$@" "$program" --no-log-file "$project" >"$scratch/unread.log" 2>&1 </dev/null &
  local pid=$!
  pids+=("$pid")
  local name window=""
  name="$(basename "$project")"
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    # Read as UTF-8 whatever the login set: the title's dash is not ASCII.
    window="$(LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -F "\"Kelvara — [$name" | awk '{print $1}' | head -n1)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$window" ]; then
    echo "FAIL: with $* no window came up titled by $name:" >&2
    cat "$scratch/unread.log" >&2
    failed=1
  elif ! grep -Fxq -- "$line" "$scratch/unread.log"; then
    echo "FAIL: with $* the window opened, saying:" >&2
    cat "$scratch/unread.log" >&2
    echo "  where it should say: $line" >&2
    failed=1
  else
    echo "ok: $* opens $name, named"
  fi
}
unread_line() { echo "kelvara: $1 is not a scale Qt can read ($2), so the window opens without it."; }
expect_opens_saying "$(unread_line QT_SCALE_FACTOR=abc "it is not a number")" QT_SCALE_FACTOR=abc
expect_opens_saying "$(unread_line QT_SCALE_FACTOR=1,5 "it is not a number: Qt reads a decimal point, not a comma")" \
  QT_SCALE_FACTOR=1,5
expect_opens_saying "$(unread_line QT_SCALE_FACTOR=1.5x "it is not a number")" QT_SCALE_FACTOR=1.5x
expect_opens_saying "$(unread_line 'QT_SCALE_FACTOR=""' "it is empty")" QT_SCALE_FACTOR=
expect_opens_saying "$(unread_line QT_SCREEN_SCALE_FACTORS=abc "it is not a number")" QT_SCREEN_SCALE_FACTORS=abc
expect_opens_saying "$(unread_line "the entry 2 of QT_SCREEN_SCALE_FACTORS=1.5;2" "there is no screen 2, only 1")" \
  "QT_SCREEN_SCALE_FACTORS=1.5;2"
expect_opens_saying "$(unread_line QT_SCREEN_SCALE_FACTORS==1.5 'no screen is named ""')" QT_SCREEN_SCALE_FACTORS==1.5
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	abc"
expect_opens_saying "$(unread_line "the X resource Xft.dpi=abc" "it is not a number")" KELVARA_CASE=Xft.dpi=abc
xprop -root -remove RESOURCE_MANAGER

# Weston with its headless back end: an output, and no seat.
socket=kelvara-headless
weston --backend=headless-backend.so --use-pixman --width=1280 --height=720 --socket="$socket" --idle-time=0 \
  --log="$scratch/weston.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$scratch/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
seatless="kelvara: no display is available (the Wayland compositor on WAYLAND_DISPLAY $socket offers no seat: no keyboard, pointer or touch), so the window cannot open; $consoles"
for scale in 1 1.5; do
  expect_refused "$seatless" -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_SCALE_FACTOR="$scale"
  expect_refused "$seatless" -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" QT_SCALE_FACTOR="$scale"
done
exit "$failed"
