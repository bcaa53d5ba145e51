#!/usr/bin/env bash
# Runs a window test program on a Wayland desktop whose compositor honours
# xdg-activation: mutter, nested in a window of a bare virtual X display of
# KELVARA_DESKTOP_SIZE (1280x720 unless told), the program on Qt's wayland
# platform:
#     [KELVARA_DESKTOP_SIZE=1280x720] [KELVARA_MUTTER="<command>"] on_mutter.sh <program> [arguments...]
# KELVARA_MUTTER, when set, is the command started in place of mutter (a
# wrapper that runs mutter from another root, say), given mutter's
# arguments; it sees this run's environment, the session bus among it.
# The program's status is the test's. Where no such compositor can be
# started the test is skipped (status 77), in CI too: mutter is no part of
# the project's install.
set -uo pipefail
size="${KELVARA_DESKTOP_SIZE:-1280x720}"
# desktop_session.sh reads width and height.
width="${size%x*}"
height="${size#*x}"
here="$(cd "$(dirname "$0")" && pwd)"
could_not_judge() {
  echo "desktop test: could not judge: no compositor with xdg-activation ($1)" >&2
  exit 77
}
if [ -n "${KELVARA_MUTTER:-}" ]; then
  read -ra compositor <<<"$KELVARA_MUTTER"
else
  compositor=(mutter)
fi
command -v "${compositor[0]}" >/dev/null 2>&1 || could_not_judge "${compositor[0]} is not installed"
command -v dbus-daemon >/dev/null 2>&1 || could_not_judge "dbus-daemon is not installed"
# Mutter runs in a window of the display, which gives it a seat with a
# keyboard; no window manager there.
KELVARA_NO_WM=1
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh"
plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
[ -f "$plugins/platforms/libqwayland-generic.so" ] || skip_or_fail "Qt's wayland platform (qt6-wayland) is not installed"

mkdir -p "$XDG_CONFIG_HOME"
# Mutter needs a session bus: one of the run's own, in its scratch folder,
# ended with the run (a bus dbus-run-session started would outlive it).
dbus-daemon --session --fork --nopidfile --address="unix:path=$scratch/bus" --print-pid=3 3>"$scratch/bus.pid" ||
  could_not_judge "no session bus could be started"
pids+=("$(cat "$scratch/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus"
socket=kelvara-mutter
# Its window as large as the display; drawn without a GPU.
MUTTER_DEBUG_DUMMY_MODE_SPECS="$size" LIBGL_ALWAYS_SOFTWARE=1 \
  "${compositor[@]}" --nested --wayland --no-x11 --wayland-display="$socket" >"$scratch/mutter.log" 2>&1 &
pids+=($!)
export KELVARA_XTEST_DISPLAY="$DISPLAY"
unset DISPLAY
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$scratch/mutter.log" >&2; could_not_judge "mutter did not start"; }
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=GNOME
"$@"
status=$?
exit "$status"
