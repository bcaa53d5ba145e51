#!/usr/bin/env bash
# Runs a window test program on a virtual X display with a window manager
# and the desktop's icon theme, as a person's desktop shows the windows:
#     [KELVARA_DESKTOP_SIZE=1280x720] [KELVARA_XFT_DPI=120] on_desktop.sh <program> [arguments...]
# The program's status is the test's. Its screen grabs go where it is told
# (the build's screens/ folder).
set -uo pipefail
# KELVARA_DESKTOP_SIZE (WIDTHxHEIGHT) gives a smaller desktop.
size="${KELVARA_DESKTOP_SIZE:-1600x1000}"
width="${size%x*}"
height="${size#*x}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=desktop_session.sh
. "$here/desktop_session.sh"
# The icons of the desktop's theme (Adwaita, the GNOME desktop's) on the
# dialogs' buttons, as on a GNOME desktop.
[ -f /usr/share/icons/Adwaita/index.theme ] || skip_or_fail "the Adwaita icon theme is not installed"
export XDG_CURRENT_DESKTOP=GNOME
# KELVARA_XFT_DPI: the display's Xft.dpi resource, as a desktop set to a
# larger scale writes it (120 for 125 %), which Qt scales its windows by.
# The server never resets, so the resource outlives xprop's connection.
if [ -n "${KELVARA_XFT_DPI:-}" ]; then
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:"$'\t'"$KELVARA_XFT_DPI" ||
    { echo "desktop test: the display's Xft.dpi could not be set" >&2; exit 1; }
fi
"$@"
status=$?
exit "$status"
