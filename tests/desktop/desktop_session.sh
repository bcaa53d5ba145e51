# Sourced by the desktop tests: starts a virtual X display of
# ${width}x${height} (Xvfb) with a window manager (Openbox, or the one
# KELVARA_WM names: openbox or fluxbox), as a person's desktop has them,
# and points the settings, logs and history of the programs started
# afterwards into a scratch folder. Sets DISPLAY and scratch; the display
# and the manager end with the calling shell.
# KELVARA_SESSION_PIN, when set, is a command (taskset -c ...) that the
# display and the manager are started under. KELVARA_NO_WM=1 starts no
# window manager, as a bare X session has none.
# Outside CI a missing tool skips the test (status 77); in CI (CI=true) it
# fails.
skip_or_fail() {
  echo "desktop test: $1" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
}
manager="${KELVARA_WM:-openbox}"
case "$manager" in
  openbox) manager_command=(openbox --sm-disable) ;;
  fluxbox) manager_command=(fluxbox) ;;
  *) echo "desktop test: KELVARA_WM=$manager is none of openbox, fluxbox" >&2; exit 1 ;;
esac
[ "${KELVARA_NO_WM:-}" = 1 ] && manager=""
for tool in Xvfb $manager xprop "$@"; do
  command -v "$tool" >/dev/null 2>&1 || skip_or_fail "$tool is not installed"
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
  # The manager first, then the display. A window manager a test held back
  # (stopped) ends only once let go; one that does not end on being asked
  # (Fluxbox can lock itself up in its own signal handler) is killed.
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill -CONT "$p" 2>/dev/null
    kill "$p" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it listens.
# It never resets, as a desktop's server does not: one that resets when its
# last client leaves drops a client connecting meanwhile, and the looks
# below at the root window come and go while the manager connects (on a
# busy machine, 4 of 64 managers started side by side found no server).
${KELVARA_SESSION_PIN:-} Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

if [ -n "$manager" ]; then
  # Fluxbox sets the desktop's background with a helper of its own, which
  # without a picture setter puts up a message window of its own: none.
  mkdir -p "$scratch/.fluxbox"
  echo "background: none" >"$scratch/.fluxbox/overlay"
  HOME="$scratch" ${KELVARA_SESSION_PIN:-} "${manager_command[@]}" >"$scratch/$manager.log" 2>&1 &
  pids+=($!)
  # A test may hold the window manager back for a moment, as a busy machine
  # does.
  export KELVARA_WM_PID=$!
  # A window mapped before the window manager manages the screen keeps the
  # maximised state Qt wrote on it but never gets the screen's size, so the
  # program starts only once the manager has announced itself on the root.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { cat "$scratch/$manager.log" >&2; echo "the window manager did not start" >&2; exit 1; }
fi

# Settings, logs and history of this run stay in the scratch folder.
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_RUNTIME_DIR="$scratch/run" KELVARA_SETTINGS_DIR="$scratch/settings" QT_QPA_PLATFORM=xcb
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
