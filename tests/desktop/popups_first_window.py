"""The step pop-ups of an example, opened in the sidebar's order in the first
window on a new desktop by the sidebar buttons' accessible actions, each with
its frame read from the X server: the client window's place on the screen
less the manager's frame extents. Every frame must lie on the screen, also a
while after it opened."""
import os
import subprocess
import sys
import time

import pyatspi
from Xlib import X, XK, display
from Xlib.ext import xtest

# The sidebar's order; a step's dialog is opened from its pop-up, and its
# type or model changed there, which sizes it anew.
STEPS = ["Project Information", "Program Options", "Pile Sections", "Geometry", "Soil Parameters", "Assign",
         "Output Depths", "Loading", "Analysis", "Results / Graphics"]
DIALOGS = {"Pile Sections": "Edit Section", "Soil Parameters": "Edit Soil"}
# Longer than the program's own wait for the manager to settle a placement.
LATER_S = 2.0

dpy = display.Display()
root = dpy.screen().root
WIDTH, HEIGHT = dpy.screen().width_in_pixels, dpy.screen().height_in_pixels
EXTENTS = dpy.intern_atom("_NET_FRAME_EXTENTS")
NAME = dpy.intern_atom("_NET_WM_NAME")
UTF8 = dpy.intern_atom("UTF8_STRING")


def wait_for(test, timeout=10.0, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(step)
    return None


def shown_clients():
    """The named client windows on show, by id."""
    found = {}
    for frame in root.query_tree().children:
        try:
            if frame.get_attributes().map_state != X.IsViewable:
                continue
            for w in [frame] + list(frame.query_tree().children):
                name = w.get_full_property(NAME, UTF8)
                if name is not None and w.get_attributes().map_state == X.IsViewable:
                    found[w.id] = (w, name.value.decode())
        except Exception:  # a window gone meanwhile
            pass
    return found


def server_frame(w):
    extents = w.get_full_property(EXTENTS, X.AnyPropertyType)
    if extents is None:
        return None
    left, right, top, bottom = extents.value
    at = root.translate_coords(w, 0, 0)
    g = w.get_geometry()
    return (at.x - left, at.y - top, g.width + left + right, g.height + top + bottom)


def settled_frame(w):
    """The frame once the same in two looks 150 ms apart."""
    last = None
    for _ in range(60):
        try:
            now = server_frame(w)
        except Exception:
            now = None
        if now is not None and now == last:
            return now
        last = now
        time.sleep(0.15)
    return last


def find(node, test, depth=0):
    if node is None or depth > 25:
        return None
    try:
        if test(node):
            return node
    except Exception:
        pass
    for child in node:
        hit = find(child, test, depth + 1)
        if hit is not None:
            return hit
    return None


def do_action(node, name, what):
    """The node's action `name`; a node not found, or without that action, is
    a failure of the run."""
    if node is None:
        failures.append(f"{what}: not found on the accessibility bus")
        return False
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if name not in names:
        failures.append(f"{what}: no {name} action among {names}")
        return False
    actions.doAction(names.index(name))
    return True


def button(window, *names):
    return find(window, lambda n: n.getRoleName() == "push button" and n.name in names)


def opened(before):
    return wait_for(lambda: next((v for k, v in shown_clients().items() if k not in before), None))


def closed(w):
    wait_for(lambda: w.id not in shown_clients())


failures = []


def check(what, w):
    for when, pause in (("opened", 0.0), ("later", LATER_S)):
        time.sleep(pause)
        f = settled_frame(w)
        print(f"{what} ({when}): frame {f}", flush=True)
        if f is None or f[0] < 0 or f[1] < 0 or f[0] + f[2] > WIDTH or f[1] + f[3] > HEIGHT:
            failures.append(f"{what} ({when}): frame {f} is not on the {WIDTH}x{HEIGHT} screen")


def change_choice(dialog):
    """The dialog's first list choice one down, by the keyboard."""
    if dialog is None:
        failures.append("a dialog opened that is not on the accessibility bus")
        return
    combo = find(dialog, lambda n: n.getRoleName() == "combo box")
    if combo is None:
        failures.append(f"{dialog.name}: no choice to change")
        return
    before = combo.name
    # Its list opened, the next entry down taken.
    if not do_action(combo, "ShowMenu", f"{dialog.name}: the choice"):
        return
    time.sleep(0.3)
    for name in ("Down", "Return"):
        key = dpy.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(dpy, X.KeyPress, key)
        xtest.fake_input(dpy, X.KeyRelease, key)
        dpy.sync()
        time.sleep(0.1)
    if not wait_for(lambda: combo.name != before, 3.0):
        failures.append(f"{dialog.name}: the choice {before!r} did not change")


def open_dialog(app, popup, label):
    before = shown_clients()
    if not do_action(button(popup, label), "Press", f"the {label} button"):
        return
    got = opened(before)
    if got is None:
        failures.append(f"{label}: no dialog opened")
        return
    w, title = got
    check(label, w)
    dialog = find(app, lambda n: n.getRoleName() in ("dialog", "frame") and n.name == title)
    change_choice(dialog)
    check(f"{label}, choice changed", w)
    if do_action(button(dialog, "Cancel", "Close"), "Press", f"{label}: its Cancel or Close button"):
        closed(w)


def main():
    program, example = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program, example], env=env)
    try:
        app = wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Kelvara"),
                                    None), 30.0, 0.1)
        assert app is not None, "the program did not come on the accessibility bus"
        steps = {}
        def collect():
            steps.clear()
            def walk(n, depth=0):
                if n is None or depth > 20:
                    return
                if n.getRoleName() == "check box" and n.name in STEPS:
                    steps[n.name] = n
                for c in n:
                    walk(c, depth + 1)
            walk(app)
            return len(steps) == len(STEPS) and shown_clients()
        assert wait_for(collect, 30.0, 0.2), f"sidebar steps found: {sorted(steps)}"
        time.sleep(1.0)
        for step in STEPS:
            before = shown_clients()
            if not do_action(steps[step], "Toggle", f"the {step} step"):
                continue
            got = opened(before)
            if got is None:
                failures.append(f"{step}: no pop-up opened")
                continue
            w, title = got
            check(step, w)
            popup = find(app, lambda n: n.getRoleName() in ("dialog", "frame") and n.name == title)
            if step in DIALOGS:
                open_dialog(app, popup, DIALOGS[step])
            if do_action(button(popup, "OK", "Close"), "Press", f"{step}: its OK or Close button"):
                closed(w)
            time.sleep(0.3)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
    for f in failures:
        print("FAIL:", f, flush=True)
    return 1 if failures else 0


sys.exit(main())
