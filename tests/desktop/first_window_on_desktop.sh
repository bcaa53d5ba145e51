#!/usr/bin/env bash
# Starts the program itself, as the first window on a new desktop, with a
# session bus for its accessibility bridge, and drives it from outside by
# the accessibility bus as a screen reader would:
#     [KELVARA_DESKTOP_SIZE=1280x720] [KELVARA_XFT_DPI=144] [KELVARA_NO_WM=1] \
#         [KELVARA_WM=fluxbox] [KELVARA_START_ONLY=1] [KELVARA_ADD_SOIL=1] \
#         [KELVARA_EXAMPLE=<other.kelv>] [KELVARA_FIRST_STEP=<step>] \
#         [KELVARA_STEPS_IN_VIEW=1] \
#         first_window_on_desktop.sh <Kelvara> <example.kelv>
# A scaled screen comes from QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS or
# KELVARA_XFT_DPI (the display's Xft.dpi, set by popups_first_window.py);
# KELVARA_START_ONLY=1 looks at the start alone (the splash and the main
# window), no step pop-up, before the run's Results pop-up that every run
# looks at; KELVARA_ADD_SOIL=1 adds a soil in the Soil Parameters pop-up
# (popups_first_window.py --add-soil); KELVARA_EXAMPLE opens another
# example in place of the one given; KELVARA_FIRST_STEP names the step
# whose pop-up opens first (popups_first_window.py --first);
# KELVARA_STEPS_IN_VIEW=1 checks that the sidebar shows its last step at
# start (popups_first_window.py --steps-in-view).
set -uo pipefail
size="${KELVARA_DESKTOP_SIZE:-1280x720}"
width="${size%x*}"
height="${size#*x}"
program="$1"
example="${KELVARA_EXAMPLE:-$2}"
here="$(cd "$(dirname "$0")" && pwd)"
# The session bus, besides the display's own tools.
set -- dbus-run-session
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh"
export XDG_CURRENT_DESKTOP=GNOME
# Debian's python, which the accessibility and X modules are installed for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c "import pyatspi, Xlib" 2>/dev/null || skip_or_fail "python3-pyatspi or python3-xlib is not installed"
options=()
[ "${KELVARA_NO_WM:-}" = 1 ] && options+=(--no-manager)
[ "${KELVARA_START_ONLY:-}" = 1 ] && options+=(--start-only)
[ "${KELVARA_ADD_SOIL:-}" = 1 ] && options+=(--add-soil)
[ -n "${KELVARA_FIRST_STEP:-}" ] && options+=("--first=$KELVARA_FIRST_STEP")
[ "${KELVARA_STEPS_IN_VIEW:-}" = 1 ] && options+=(--steps-in-view)
dbus-run-session -- "$python" "$here/popups_first_window.py" "$program" "$example" "${options[@]}"
