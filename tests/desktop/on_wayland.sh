#!/usr/bin/env bash
# Runs a window test program on a Wayland desktop: Weston with its desktop
# shell on an output of KELVARA_DESKTOP_SIZE (1280x720 unless told), the
# program on Qt's wayland platform, as a person's Weston session shows it:
#     [KELVARA_DESKTOP_SIZE=1280x720] [KELVARA_XKB="-layout de"] on_wayland.sh <program> [arguments...]
# KELVARA_XKB, when set, is the keyboard (setxkbmap's arguments) Weston is
# started with: it reads the display's keyboard once, as it starts.
# The program's status is the test's. Outside CI a missing compositor or
# platform plug-in skips the test (status 77); in CI (CI=true) it fails.
set -uo pipefail
size="${KELVARA_DESKTOP_SIZE:-1280x720}"
width="${size%x*}"
height="${size#*x}"
here="$(cd "$(dirname "$0")" && pwd)"
# Weston runs in a window of a bare virtual X display of the output's size:
# there it has a seat with a keyboard, which its headless output lacks (no
# window of the program would ever be active, and Qt 6.4's text input
# crashes drawing a line edit's cursor without a seat).
KELVARA_NO_WM=1
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh" weston
plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
[ -f "$plugins/platforms/libqwayland-generic.so" ] || skip_or_fail "Qt's wayland platform (qt6-wayland) is not installed"
[ -f /usr/share/icons/Adwaita/index.theme ] || skip_or_fail "the Adwaita icon theme is not installed"

# The compositor's socket lives in the run's own runtime folder, so that
# no other session's compositor answers; the program is left no X display
# to fall back to.
mkdir -p "$XDG_CONFIG_HOME"
if [ -n "${KELVARA_XKB:-}" ]; then
  command -v setxkbmap >/dev/null 2>&1 || skip_or_fail "setxkbmap is not installed"
  read -ra xkb <<<"$KELVARA_XKB"
  setxkbmap "${xkb[@]}" || { echo "setxkbmap $KELVARA_XKB failed" >&2; exit 1; }
fi
socket=kelvara-wayland
weston --backend=x11-backend.so --use-pixman --width="$width" --height="$height" --socket="$socket" \
  --idle-time=0 --log="$scratch/weston.log" >/dev/null 2>&1 &
pids+=($!)
# Keys are typed there with XTest (tests/desktop/x_typist.h), which Weston
# hands on to its clients.
export KELVARA_XTEST_DISPLAY="$DISPLAY"
unset DISPLAY
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$scratch/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME
"$@"
status=$?
exit "$status"
