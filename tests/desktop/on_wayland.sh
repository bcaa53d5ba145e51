#!/usr/bin/env bash
# Runs a window test program on a Wayland desktop: Weston with its desktop
# shell on an output of KELVARA_DESKTOP_SIZE (1280x720 unless told), the
# program on Qt's wayland platform, as a person's Weston session shows it:
#     [KELVARA_DESKTOP_SIZE=1280x720] on_wayland.sh <program> [arguments...]
# The program's status is the test's. Outside CI a missing compositor or
# platform plug-in skips the test (status 77); in CI (CI=true) it fails.
set -uo pipefail
size="${KELVARA_DESKTOP_SIZE:-1280x720}"
width="${size%x*}"
height="${size#*x}"
skip_or_fail() {
  echo "wayland desktop test: $1" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
}
for tool in weston Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || skip_or_fail "$tool is not installed"
done
plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
[ -f "$plugins/platforms/libqwayland-generic.so" ] || skip_or_fail "Qt's wayland platform (qt6-wayland) is not installed"
[ -f /usr/share/icons/Adwaita/index.theme ] || skip_or_fail "the Adwaita icon theme is not installed"

scratch="$(mktemp -d)"
pids=()
cleanup() {
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill "$p" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Weston runs in a window of a virtual X display of the output's size:
# there it has a seat with a keyboard, which its headless output lacks (no
# window of the program would ever be active, and Qt 6.4's text input
# crashes drawing a line edit's cursor without a seat).
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }

# The compositor's socket lives in the run's own runtime folder, so that
# no other session's compositor answers; the program is left no X display
# to fall back to.
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_RUNTIME_DIR="$scratch/run" KELVARA_SETTINGS_DIR="$scratch/settings"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
socket=kelvara-wayland
DISPLAY=":$(head -n1 "$scratch/display")" weston --backend=x11-backend.so --use-pixman \
  --width="$width" --height="$height" --socket="$socket" --idle-time=0 --log="$scratch/weston.log" \
  >/dev/null 2>&1 &
pids+=($!)
unset DISPLAY
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$scratch/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME
"$@"
status=$?
exit "$status"
