"""The step pop-ups of an example, opened in the sidebar's order in the first
window on a new desktop by the sidebar buttons' accessible actions, each with
its frame read from the X server: the client window's place on the screen
less the manager's frame extents. Every frame must lie on the screen, also a
while after it opened, and a step pop-up opens over the canvas, clear of the
sidebar and the toolbar where the screen leaves it room; where the server
first mapped it (its frame, or the window itself where none frames it), it
lay on the screen too, and where none frames it below the toolbar where it
fits there. The main window
opens on the screen, maximised where a window manager runs, with a least
size that the screen holds. No window of the program's, the splash
included, is ever larger than the screen. The screen may be scaled
(QT_SCALE_FACTOR, Xft.dpi): the X server's pixels are the screen's own
either way.

    popups_first_window.py <Kelvara> <example.kelv> [--no-manager] [--start-only] [--add-soil] [--first=<step>]
        [--steps-in-view]

--no-manager: no window manager runs; a window's own is its frame, the
main window is not maximised (a pop-up over its canvas is not asked for),
and a dialog's choice, which takes the keyboard a manager gives, is not
changed. --start-only: the start alone (the splash and the main window)
and then the run below, no step pop-up. --add-soil: in the Soil Parameters
pop-up a soil is added with a model of a long name, which widens a pop-up
of short-named models: the dialog, the question on its zero strengths and
the grown pop-up lie on the screen too. --first=<step>: that step's pop-up
is opened first, the first window on the screen but the main window's,
then the others in the sidebar's order. --steps-in-view: the sidebar shows
its last step at start, unscrolled.

Then, after the step pop-ups (or the start alone), the program is started
again on a copy of the soft-clay example in a folder of this run's own and
run by the toolbar's Run Analysis button: the Results pop-up it opens lies
on the screen and shows its summary, View Table..., Export Report... and
every plot choice whole, within the parts of the pop-up in view and the
screen and clear of the chart."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X, XK, Xatom, display
from Xlib.ext import xtest

# The sidebar's order; a step's dialog is opened from its pop-up, and its
# type or model changed there, which sizes it anew.
STEPS = ["Project Information", "Program Options", "Pile Sections", "Geometry", "Soil Parameters", "Assign",
         "Output Depths", "Loading", "Analysis", "Results / Graphics"]
DIALOGS = {"Pile Sections": "Edit Section", "Soil Parameters": "Edit Soil"}
# Longer than the program's own wait for the manager to settle a placement:
# the later look lets this time pass on purpose, to see the frame stay.
LATER_S = 2.0
# Pixels beside the screen's edge that count as at the edge.
EDGE_ROOM = 8
# The pixels by which the toolbar's end, read in Qt's pixels from the
# accessibility bus, can stand off the server's on a scaled screen. The menu
# bar and the toolbar stay live under a step pop-up, which is not modal: one
# too tall for the room below them shrinks and scrolls, and never covers them.
TOP_ROUNDING = 2

dpy = display.Display()
root = dpy.screen().root
# KELVARA_XFT_DPI: the display's Xft.dpi resource, as a desktop set to a
# larger scale writes it (144 for 150 %), which Qt scales its windows by.
# Set while this connection holds the server: one that has no client left
# starts afresh, without it.
if os.environ.get("KELVARA_XFT_DPI"):
    root.change_property(dpy.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                         f"Xft.dpi:\t{os.environ['KELVARA_XFT_DPI']}\n".encode())
    dpy.sync()
WIDTH, HEIGHT = dpy.screen().width_in_pixels, dpy.screen().height_in_pixels
EXTENTS = dpy.intern_atom("_NET_FRAME_EXTENTS")
WORKAREA = dpy.intern_atom("_NET_WORKAREA")
NAME = dpy.intern_atom("_NET_WM_NAME")
UTF8 = dpy.intern_atom("UTF8_STRING")


# Each window on the root as the server last configured it (x, y, outer
# width, outer height), and where it stood when last mapped: the first
# place a person sees a window at, which a later move does not take back.
root.change_attributes(event_mask=X.SubstructureNotifyMask)
configured = {}
mapped_at = {}


def take_events():
    """Notes the root's children's geometry and maps, in the server's order."""
    while dpy.pending_events():
        ev = dpy.next_event()
        if ev.type in (X.CreateNotify, X.ConfigureNotify):
            w = ev.window
            configured[w.id] = (ev.x, ev.y, ev.width + 2 * ev.border_width, ev.height + 2 * ev.border_width)
        elif ev.type == X.MapNotify and ev.window.id in configured:
            mapped_at[ev.window.id] = configured[ev.window.id]
        elif ev.type == X.ReparentNotify:
            # A client the manager takes into its frame is no child of the
            # root any more; one given back is, where the event says.
            if ev.parent.id == root.id:
                configured[ev.window.id] = (ev.x, ev.y, *configured.get(ev.window.id, (0, 0, 0, 0))[2:])
            else:
                configured.pop(ev.window.id, None)
                mapped_at.pop(ev.window.id, None)


def wait_for(test, timeout=10.0, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        take_events()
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


def client_frame(w):
    """The frame the manager drew, or the client window itself where none
    frames it."""
    framed = server_frame(w)
    if framed is not None:
        return framed
    at = root.translate_coords(w, 0, 0)
    g = w.get_geometry()
    return (at.x, at.y, g.width, g.height)


def work_area():
    """The screen less the manager's panels (_NET_WORKAREA of the first
    desktop), the whole screen where no manager says."""
    area = root.get_full_property(WORKAREA, X.AnyPropertyType)
    return tuple(area.value[:4]) if area is not None and len(area.value) >= 4 else (0, 0, WIDTH, HEIGHT)


def on_screen(f):
    x, y, w, h = work_area()
    return f is not None and f[0] >= x and f[1] >= y and f[0] + f[2] <= x + w and f[1] + f[3] <= y + h


# Whether a window manager frames the windows (main() says).
managed = True


# Looks in a row, 150 ms apart, that must find a frame the same before it
# counts as settled. The manager and the program each answer the other in
# their own time: on a loaded machine 150 ms passed between two of their
# steps. Under a manager the program takes an opening pop-up as placed
# once the manager has left it alone for 1.5 s, and looks at it once more
# then: Fluxbox at 1366x768 scaled by 1.5 framed a pop-up widened as it
# opened 1 px past the right edge and left it there until that look, so
# the frame counts as settled only after a still stretch longer than that.
SETTLED_LOOKS = 4
MANAGED_SETTLED_LOOKS = 12


def settled_frame(w):
    """The frame once the same in enough looks in a row, 150 ms apart."""
    looks = MANAGED_SETTLED_LOOKS if managed else SETTLED_LOOKS
    last = None
    same = 0
    for _ in range(120):
        try:
            now = server_frame(w) if managed else client_frame(w)
        except Exception:
            now = None
        same = same + 1 if now is not None and now == last else 0
        if same >= looks - 1:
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


def lists_up():
    """How many windows of the kind a list or a menu opens in are on show."""
    count = 0
    for w in root.query_tree().children:
        try:
            attributes = w.get_attributes()
        except Exception:  # a window gone meanwhile
            continue
        if attributes.override_redirect and attributes.map_state == X.IsViewable:
            count += 1
    return count


failures = []
# The largest window seen on the screen's root while the program starts.
largest_seen = (0, 0)


def note_largest_window():
    """Looks at every window on show on the root (a splash or a frame)."""
    global largest_seen
    try:
        for w in root.query_tree().children:
            if w.get_attributes().map_state == X.IsViewable:
                g = w.get_geometry()
                if g.width * g.height > largest_seen[0] * largest_seen[1]:
                    largest_seen = (g.width, g.height)
    except Exception:  # a window gone meanwhile
        pass
# Where the canvas begins: right of the sidebar, below the toolbar (the
# screen's pixels), once the main window is up.
canvas_corner = None


def first_frame(w):
    """Where the window's frame (the window itself where none frames it)
    stood when it was last mapped, as the server gave it."""
    dpy.sync()
    take_events()
    try:
        top = w
        while True:
            parent = top.query_tree().parent
            if parent is None or parent.id == root.id:
                break
            top = parent
    except Exception:  # a window gone meanwhile
        return None
    return mapped_at.get(top.id)


def check_first_map(what, w):
    """A step pop-up first comes up on the work area and, where no manager
    frames it and it fits there, below the toolbar: a person sees it there
    before any move could bring it back."""
    f = first_frame(w)
    print(f"{what} (first mapped): frame {f}", flush=True)
    if f is None:
        failures.append(f"{what}: its first map was not seen")
        return
    area = work_area()
    if not on_screen(f):
        failures.append(f"{what} (first mapped): frame {f} is not on the work area {area} of the {WIDTH}x{HEIGHT} screen")
    elif canvas_corner is not None and not managed:
        top = canvas_corner[1]
        if f[1] < top and top + f[3] <= area[1] + area[3] - EDGE_ROOM:
            failures.append(f"{what} (first mapped): frame {f} lies over the menu bar or the toolbar, which end "
                            f"at y = {top}, where it fits below them")


def check(what, w, over_canvas=False):
    if over_canvas:
        check_first_map(what, w)
    for when, pause in (("opened", 0.0), ("later", LATER_S)):
        time.sleep(pause)
        f = settled_frame(w)
        print(f"{what} ({when}): frame {f}", flush=True)
        area = work_area()
        if not on_screen(f):
            failures.append(f"{what} ({when}): frame {f} is not on the work area {area} of the {WIDTH}x{HEIGHT} screen")
        elif over_canvas and not managed and when == "opened" and canvas_corner is not None:
            # Where no manager frames it: clear of the sidebar and the
            # toolbar wherever it fits beside and below them (but for the
            # few pixels rounding on a scaled screen keeps free).
            left, top = canvas_corner
            if f[0] < left and left + f[2] <= area[0] + area[2] - EDGE_ROOM:
                failures.append(f"{what}: frame {f} lies over the sidebar, which ends at x = {left}, "
                                "where it fits right of it")
            if f[1] < top - TOP_ROUNDING:
                failures.append(f"{what}: frame {f} lies over the menu bar or the toolbar, which end at "
                                f"y = {top}")
        elif over_canvas and when == "opened" and canvas_corner is not None:
            # Clear of the sidebar and the toolbar, unless the work area's
            # right or bottom edge pushed it there (the few pixels that
            # rounding on a scaled screen keeps free beside them apart).
            left, top = canvas_corner
            if f[0] < left and f[0] + f[2] < area[0] + area[2] - EDGE_ROOM:
                failures.append(f"{what}: frame {f} lies over the sidebar, which ends at x = {left}")
            if f[1] < top - TOP_ROUNDING:
                failures.append(f"{what}: frame {f} lies over the menu bar or the toolbar, which end at y = {top}")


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
    # Its list opened, the next entry down taken: the keys go to the list
    # once it is on show, and the server keeps their order.
    before_lists = lists_up()
    if not do_action(combo, "ShowMenu", f"{dialog.name}: the choice"):
        return
    wait_for(lambda: lists_up() > before_lists, 5.0)
    for name in ("Down", "Return"):
        key = dpy.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(dpy, X.KeyPress, key)
        xtest.fake_input(dpy, X.KeyRelease, key)
        dpy.sync()
    if not wait_for(lambda: combo.name != before):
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
    if managed:
        change_choice(dialog)
        check(f"{label}, choice changed", w)
    if do_action(button(dialog, "Cancel", "Close"), "Press", f"{label}: its Cancel or Close button"):
        closed(w)


# The model of the soil --add-soil adds.
LONG_MODEL = "Stiff Clay without Free Water (Reese)"


def pick_choice(dialog, wanted):
    """The dialog's first list choice moved, one entry at a time by the
    keyboard, down and then up, until it is wanted."""
    combo = find(dialog, lambda n: n.getRoleName() == "combo box") if dialog is not None else None
    if combo is None:
        return False
    for name in ("Down", "Up"):
        key = dpy.keysym_to_keycode(XK.string_to_keysym(name))
        for _ in range(40):
            before = combo.name
            if before == wanted:
                break
            # As change_choice: the keys go once the list is on show, and
            # the server keeps their order.
            before_lists = lists_up()
            if not do_action(combo, "ShowMenu", f"{dialog.name}: the choice"):
                break
            wait_for(lambda: lists_up() > before_lists, 5.0)
            for code in (key, dpy.keysym_to_keycode(XK.string_to_keysym("Return"))):
                xtest.fake_input(dpy, X.KeyPress, code)
                xtest.fake_input(dpy, X.KeyRelease, code)
                dpy.sync()
            # At the end of the list the choice stays. The list is closed
            # before it is opened again.
            changed = wait_for(lambda: combo.name != before, 2.0)
            wait_for(lambda: lists_up() <= before_lists, 5.0)
            if not changed:
                break
    return combo.name == wanted


def add_soil(app, popup, popup_window):
    """Add Soil in the Soil Parameters pop-up with the long-named model, the
    material saved with its strengths still zero."""
    before = shown_clients()
    if not do_action(button(popup, "Add Soil"), "Press", "the Add Soil button"):
        return
    got = opened(before)
    if got is None:
        failures.append("Add Soil: no dialog opened")
        return
    w, title = got
    check("Add Soil", w)
    dialog = find(app, lambda n: n.getRoleName() in ("dialog", "frame") and n.name == title)
    if not pick_choice(dialog, LONG_MODEL):
        failures.append(f"Add Soil: the model {LONG_MODEL!r} could not be chosen")
    check("Add Soil, model chosen", w)
    before = shown_clients()
    if not do_action(button(dialog, "OK"), "Press", "Add Soil: its OK button"):
        return
    question = opened(before)
    if question is not None:
        qw, qtitle = question
        check("Add Soil, the question", qw)
        asked = find(app, lambda n: n.getRoleName() in ("alert", "dialog") and n.name == qtitle)
        if do_action(button(asked, "Save"), "Press", "the question's Save button"):
            closed(qw)
    closed(w)
    check("Soil Parameters, a soil added", popup_window)


NORMAL_HINTS = dpy.intern_atom("WM_NORMAL_HINTS")
STATE = dpy.intern_atom("_NET_WM_STATE")
MAXIMISED = {dpy.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"), dpy.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")}


def main_window():
    return wait_for(lambda: next((w for w, name in shown_clients().values() if name.startswith("Kelvara — ")), None),
                    30.0, 0.1)


def check_main_window(w, managed):
    """On the screen, with a least size the screen holds; maximised where a
    window manager runs."""
    f = settled_frame(w) if managed else client_frame(w)
    print(f"main window: frame {f}", flush=True)
    if not on_screen(f):
        failures.append(f"the main window's frame {f} is not on the work area {work_area()} of the screen")
    hints = w.get_full_property(NORMAL_HINTS, X.AnyPropertyType)
    # WM_SIZE_HINTS: flags, then x, y, width, height, min width, min height.
    if hints is not None and hints.value[0] & 16:
        least = (hints.value[5], hints.value[6])
        print(f"main window: least size {least}", flush=True)
        if least[0] > WIDTH or least[1] > HEIGHT:
            failures.append(f"the main window's least size {least} is larger than the {WIDTH}x{HEIGHT} screen")
    if managed:
        state = w.get_full_property(STATE, X.AnyPropertyType)
        if state is None or not MAXIMISED <= set(state.value):
            failures.append("the main window is not maximised")


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def check_steps_in_view(steps):
    """The last step of the sidebar whole in what the sidebar shows at start,
    unscrolled: inside each part it lies in, up to the main window, the
    sidebar's scrolled column and the area that shows it among them."""
    last = steps[STEPS[-1]]
    b = extents(last)
    top, bottom = b.y, b.y + b.height
    shown_top, shown_bottom = top, bottom
    part = last.parent
    while part is not None and part.getRoleName() not in ("frame", "application"):
        e = extents(part)
        shown_top, shown_bottom = max(shown_top, e.y), min(shown_bottom, e.y + e.height)
        part = part.parent
    print(f"the last step at y = {top} to {bottom}, shown from {shown_top} to {shown_bottom}", flush=True)
    if (shown_top, shown_bottom) != (top, bottom):
        failures.append(f"the last step, {STEPS[-1]}, at y = {top} to {bottom}, shows only from {shown_top} to "
                        f"{shown_bottom} at start")


def find_canvas_corner(app, window):
    """Right of the step buttons, below the sidebar's top: the sidebar's
    heading stands 12 of Qt's pixels below it. The accessibility bus gives
    places in Qt's pixels, which on a scaled screen are larger than the
    server's: the main window's width in each gives the scale."""
    global canvas_corner
    frame = find(app, lambda n: n.getRoleName() == "frame" and n.name.startswith("Kelvara — "))
    header = find(app, lambda n: n.getRoleName() == "label" and n.name.startswith("DATA"))
    buttons = []
    find(app, lambda n: n.getRoleName() == "check box" and n.name in STEPS and buttons.append(n) and False)
    if frame is None or header is None or not buttons:
        failures.append("the main window, the sidebar's heading or its steps are not on the accessibility bus")
        return
    scale = window.get_geometry().width / extents(frame).width
    right = max(extents(b).x + extents(b).width for b in buttons) * scale
    top = (extents(header).y - 12) * scale
    canvas_corner = (round(right), round(top))
    print(f"the canvas begins at about {canvas_corner} (scale {scale:.3f})", flush=True)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


# What the Results pop-up of a run must show whole: the summary line (by
# the start of its text), its two buttons and every plot choice.
SUMMARY_START = "5 load cases"
RESULTS_SHOWN = ["View Table…", "Export Report…", "y, M, V, p", "Deflection", "Moment", "Shear", "Soil Reaction",
                 "Slope", "p-y Curves…", "Open Results / Graphics browser…"]


def box(node):
    e = extents(node)
    return (e.x, e.y, e.x + e.width, e.y + e.height)


def meet(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def shown_part(node, popup):
    """The part of the node inside every part it lies in, up to the pop-up:
    what its scroll areas and the pop-up leave in view."""
    part = box(node)
    up = node.parent
    while up is not None:
        part = meet(part, box(up))
        if up == popup:
            break
        up = up.parent
    return part


def results_problems(popup, scale):
    """What the Results pop-up does not show whole; the bus gives places in
    Qt's pixels, scale times fewer than the server's on a scaled screen."""
    problems = []
    wanted = {}

    def note(n):
        # A button's text may stand off its icon by spaces.
        name = SUMMARY_START if n.name.startswith(SUMMARY_START) else n.name.strip()
        if name == SUMMARY_START or name in RESULTS_SHOWN:
            wanted.setdefault(name, n)
        return False
    find(popup, note)
    caption = find(popup, lambda n: n.getRoleName() == "label" and "scroll to zoom" in n.name)
    chart = caption and find(popup, lambda n: n.getRoleName() != "label" and n.name == caption.name)
    if chart is None:
        return ["the chart is not on the accessibility bus"]
    c = box(chart)
    x, y, w, h = work_area()
    screen = (x / scale, y / scale, (x + w) / scale, (y + h) / scale)
    for name in [SUMMARY_START] + RESULTS_SHOWN:
        node = wanted.get(name)
        if node is None:
            problems.append(f"{name}: not on the accessibility bus")
            continue
        at, seen = box(node), shown_part(node, popup)
        if not showing(node) or seen != at:
            empty = not showing(node) or seen[0] >= seen[2] or seen[1] >= seen[3]
            problems.append(f"{name!r} at {at} shows {'nothing' if empty else seen}")
        # A pixel apart for the rounding of a scaled screen.
        if at[0] < screen[0] - 1 or at[1] < screen[1] - 1 or at[2] > screen[2] + 1 or at[3] > screen[3] + 1:
            problems.append(f"{name!r} at {at} is off the screen {screen} (Qt's pixels, scale {scale:.3f})")
        if at[0] < c[2] and c[0] < at[2] and at[1] < c[3] and c[1] < at[3]:
            problems.append(f"{name!r} at {at} lies under the chart at {c}")
    return problems


def results_after_run(program, first):
    """The program again, on a copy of the soft-clay example in a folder of
    this run's own, run by the Run Analysis button: the Results pop-up it
    opens, once its frame has settled and the summary names the run, shows
    what results_problems looks at."""
    ended(first)
    wait_for(lambda: not any(n.startswith("Kelvara — ") for _, n in shown_clients().values()), 10.0)
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as folder:
        example = os.path.join(folder, "soft_clay_pile.kelv")
        shutil.copyfile(os.path.join(here, "..", "..", "examples", "soft_clay_pile.kelv"), example)
        proc, app = started(program, example)
        try:
            window = main_window() if app is not None else None
            if window is None:
                failures.append("the program on the soft-clay example did not come up on the bus and the screen")
                return report()
            settled_frame(window)
            before = shown_clients()
            run = find(app, lambda n: n.getRoleName() == "push button" and n.name.startswith("Run Analysis")
                       and showing(n))
            if not do_action(run, "Press", "the Run Analysis button"):
                return report()
            got = wait_for(lambda: next((v for k, v in shown_clients().items() if k not in before), None), 120.0)
            if got is None:
                failures.append("Run Analysis: no Results pop-up opened")
                return report()
            w, title = got
            popup = find(app, lambda n: n.getRoleName() in ("dialog", "frame") and n.name == title)
            if popup is None or not wait_for(lambda: find(popup, lambda n: n.getRoleName() == "label"
                                                          and n.name.startswith(SUMMARY_START)), 60.0):
                failures.append(f"{title}: no pop-up on the bus with a summary of {SUMMARY_START}")
                return report()
            check(f"{title}, after the run", w)
            scale = w.get_geometry().width / extents(popup).width
            # The layout's last steps may follow the frame's: looked at
            # again until whole, for a bounded while.
            problems = []

            def whole():
                problems[:] = results_problems(popup, scale)
                return not problems
            wait_for(whole, 5.0, 0.2)
            print(f"{title}, after the run: pop-up at {box(popup)} (Qt's pixels), {len(problems)} parts not shown whole",
                  flush=True)
            failures.extend(f"{title}, after the run: {p}" for p in problems)
        finally:
            ended(proc)
    return report()


def started(program, example):
    """The program started on the example, and its application on the
    accessibility bus (None where it did not come there)."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program, example], env=env)

    def on_bus():
        note_largest_window()
        return next((a for a in pyatspi.Registry.getDesktop(0)
                     if a is not None and a.name == "Kelvara" and a.get_process_id() == proc.pid), None)
    return proc, wait_for(on_bus, 30.0, 0.1)


def ended(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main():
    global managed
    program, example = sys.argv[1], sys.argv[2]
    managed = "--no-manager" not in sys.argv[3:]
    proc, app = started(program, example)
    try:
        assert app is not None, ("the program did not come on the accessibility bus; the largest window on show: "
                                 f"{largest_seen[0]}x{largest_seen[1]}")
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
            note_largest_window()
            return len(steps) == len(STEPS) and shown_clients()
        assert wait_for(collect, 30.0, 0.2), f"sidebar steps found: {sorted(steps)}"
        # Time passes on purpose: no window too large comes up meanwhile.
        time.sleep(1.0)
        note_largest_window()
        print(f"the largest window while starting: {largest_seen[0]}x{largest_seen[1]}", flush=True)
        if largest_seen[0] > WIDTH or largest_seen[1] > HEIGHT:
            failures.append(f"a window of {largest_seen[0]}x{largest_seen[1]} came up on the {WIDTH}x{HEIGHT} screen")
        window = main_window()
        if window is None:
            failures.append("no main window came up")
        else:
            check_main_window(window, managed)
        if window is not None and "--steps-in-view" in sys.argv[3:]:
            check_steps_in_view(steps)
        if window is None:
            return report()
        if "--start-only" in sys.argv[3:]:
            return results_after_run(program, proc)
        find_canvas_corner(app, window)
        first = [a.split("=", 1)[1] for a in sys.argv[3:] if a.startswith("--first=")]
        for step in first + [s for s in STEPS if s not in first]:
            before = shown_clients()
            if not do_action(steps[step], "Toggle", f"the {step} step"):
                continue
            got = opened(before)
            if got is None:
                failures.append(f"{step}: no pop-up opened")
                continue
            w, title = got
            check(step, w, over_canvas=True)
            popup = find(app, lambda n: n.getRoleName() in ("dialog", "frame") and n.name == title)
            if step in DIALOGS:
                open_dialog(app, popup, DIALOGS[step])
            if step == "Soil Parameters" and managed and "--add-soil" in sys.argv[3:]:
                add_soil(app, popup, w)
            if do_action(button(popup, "OK", "Close"), "Press", f"{step}: its OK or Close button"):
                closed(w)
        return results_after_run(program, proc)
    finally:
        ended(proc)


def report():
    for f in failures:
        print("FAIL:", f, flush=True)
    return 1 if failures else 0


sys.exit(main())
