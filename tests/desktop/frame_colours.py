"""Finds the main window's frame on a grab of the X screen by its colours.

    frame_colours.py <screen.xwd> <palette.cpp> <x> <y> <width> <height>

x, y, width and height are the window's place on the screen. The menu bar,
the tool bar below it, the status bar at the bottom and the step sidebar on
the left must each show as a band of their palette colour. A band's colour
is the most common colour along it, so that text, icons and anti-aliased
edges inside it do not matter. Exits 0 when all four are there, 1 otherwise,
saying what it found.
"""
import collections
import re
import struct
import sys

TOLERANCE = 2  # per channel: the grab is 24-bit, the fills exact


def read_palette(path):
    text = open(path, encoding="utf-8").read()
    return {key: tuple(int(hex_[i:i + 2], 16) for i in (0, 2, 4))
            for key, hex_ in re.findall(r'\{"(\w+)",\s*"#([0-9A-Fa-f]{6})"\}', text)}


class Screen:
    """A ZPixmap true-colour XWD file, as xwd writes the root window."""

    def __init__(self, path):
        data = open(path, "rb").read()
        head = struct.unpack(">25I", data[:100])
        (header_size, _version, pixmap_format, _depth, self.width, self.height, _xoffset, byte_order,
         _unit, _bit_order, _pad, bits_per_pixel, self.bytes_per_line, _visual, *masks) = head[:17]
        ncolours = head[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise ValueError(f"unexpected XWD format {pixmap_format}, {bits_per_pixel} bits per pixel")
        self.pixel_bytes = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.masks = [(m, (m & -m).bit_length() - 1) for m in masks]
        self.data = memoryview(data)[header_size + ncolours * 12:]

    def pixel(self, x, y):
        at = y * self.bytes_per_line + x * self.pixel_bytes
        value = int.from_bytes(self.data[at:at + self.pixel_bytes], self.order)
        return tuple((value & mask) >> shift for mask, shift in self.masks)


def most_common(pixels):
    return collections.Counter(pixels).most_common(1)[0][0]


def near(colour, wanted):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, wanted))


def hex_colour(c):
    return "#%02X%02X%02X" % c


def run_length(colours, wanted, start=0, slack=0):
    """The length of the run of `wanted` colours beginning within `slack` places of `start`."""
    for first in range(start, min(start + slack + 1, len(colours))):
        if near(colours[first], wanted):
            n = 0
            while first + n < len(colours) and near(colours[first + n], wanted):
                n += 1
            return first, n
    return start, 0


def main(argv):
    screen = Screen(argv[1])
    palette = read_palette(argv[2])
    x, y, w, h = (int(v) for v in argv[3:7])
    if x < 0 or y < 0 or x + w > screen.width or y + h > screen.height:
        print(f"the window {w}x{h}+{x}+{y} is not on the {screen.width}x{screen.height} screen")
        return 1
    # Rows along the right part of the window, where the menu bar, tool bar
    # and status bar hold no entries of their own.
    xs = range(x + w * 55 // 100, x + w * 95 // 100)
    rows = [most_common(screen.pixel(px, py) for px in xs) for py in range(y, y + h)]
    problems = []

    menu_top, menu_h = run_length(rows, palette["menubar_bg"])
    if not 14 <= menu_h <= 48 or menu_top != 0:
        problems.append(f"menu bar: {menu_h} rows of {hex_colour(palette['menubar_bg'])} at the top, "
                        f"from row {menu_top}; the top row is {hex_colour(rows[0])}")
    # The menu bar's bottom line lies between it and the tool bar.
    tool_top, tool_h = run_length(rows, palette["toolbar_bg"], menu_top + menu_h, slack=3)
    if not 20 <= tool_h <= 80:
        problems.append(f"tool bar: {tool_h} rows of {hex_colour(palette['toolbar_bg'])} below the menu bar, "
                        f"whose next row is {hex_colour(rows[min(menu_top + menu_h, h - 1)])}")
    status_h = run_length(rows[::-1], palette["toolbar_bg"])[1]
    if not 15 <= status_h <= 48:
        problems.append(f"status bar: {status_h} rows of {hex_colour(palette['toolbar_bg'])} at the bottom; "
                        f"the bottom row is {hex_colour(rows[-1])}")

    # Columns from the window's left edge over the height between the bars.
    top = tool_top + tool_h + 4
    bottom = h - status_h - 4
    sidebar_w = 0
    if bottom - top >= 100:
        ys = range(y + top, y + bottom)
        columns = [most_common(screen.pixel(px, py) for py in ys) for px in range(x, x + w // 3)]
        sidebar_w = run_length(columns, palette["sidebar"], slack=3)[1]
    if not 120 <= sidebar_w < w // 3:
        problems.append(f"sidebar: {sidebar_w} columns of {hex_colour(palette['sidebar'])} at the left edge")

    print(f"menu bar {menu_h} px, tool bar {tool_h} px, status bar {status_h} px, sidebar {sidebar_w} px")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
