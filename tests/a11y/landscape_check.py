#!/usr/bin/python3
"""The program in windows wider than tall, and turned back, as a reader and a thumb meet it.

The window is sized as a phone on its side (720 x 360) and as a desktop's (1280 x 800) would
be, then back to a phone upright (360 x 720). On each size every page is opened by the
accessible names of its controls (the main page and its menu, the export, save, track and
set-coordinate pages), and every part one taps that is shown (buttons, check boxes, fields,
drop-downs, list rows, menu items) reports a place of at least 44 x 44 px, inside the window.
On the wide windows the track page uses the width: its shape lies beside its figures, and the
page's parts reach across most of the window. Upright again, the Log box is a thumb's. With
QT_FONT_DPI set (144: text scaled by 1.5), the same sizes in the program's own pixels.

Usage: landscape_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) when Xvfb, a session bus, the
accessibility bus, the Atspi bindings or xdotool are missing. With LODRIN_SCREENSHOTS=FOLDER,
each page at each size is photographed into it.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import DEADLINE, fail, run_check, screenshot, skip  # noqa: E402

THUMB = 44
# With the text scaled up (QT_FONT_DPI=144, as a desktop's text scaling sets it), Qt scales
# the program by as much: the windows are then that much larger on the screen, the sizes
# below are the program's own pixels.
TEXT_SCALE = int(os.environ.get("QT_FONT_DPI", "96")) / 96
WIDE_SIZES = [(720, 360), (1280, 800)]
UPRIGHT = (360, 720)
# Two walks, so that the track page has a track with a shape to show.
LOG = ("05/03/2009 14.07.09 Start of Log\n"
       "05/03/2009 14.07.10 45.500000 9.250000 120\n"
       "05/03/2009 14.07.20 45.501000 9.251000 125\n"
       "05/03/2009 14.07.30 45.503000 9.254000 131\n"
       "06/03/2009 09.12.44 Start of Log\n"
       "06/03/2009 09.12.45 45.600000 9.300000 200\n"
       "06/03/2009 09.12.55 45.602000 9.302000 210\n")


def extents(reader, node):
    box = node.get_extents(reader.Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def click(reader, node):
    """A real click at the middle of the part's place, in the screen's pixels."""
    x, y, w, h = extents(reader, node)
    reader.Atspi.generate_mouse_event(round((x + w / 2) * TEXT_SCALE),
                                      round((y + h / 2) * TEXT_SCALE), "b1c")


class Check:
    def __init__(self):
        self.size = None

    @staticmethod
    def prepare(scratch, procs):
        if not shutil.which("xdotool"):
            skip("no xdotool")
        with open(os.path.join(scratch, "gps_data.txt"), "w") as log:
            log.write(LOG)
        return {}

    def resize(self, reader, width, height):
        # No window manager here: the window is sized as a shell sizes it after it opens, in
        # the screen's pixels; the reader is told its places in the program's own.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Lodrin$",
                        "windowsize", str(round(width * TEXT_SCALE)),
                        str(round(height * TEXT_SCALE))], check=True, timeout=DEADLINE)
        reader.wait_for(f"the {width} x {height} window", lambda: extents(
            reader, reader.app().get_child_at_index(0))[2:] == (width, height))
        self.size = (width, height)

    def taps(self, reader):
        """The parts one taps that are shown, with their places."""
        R, Atspi = reader.R, reader.Atspi
        roles = {R.PUSH_BUTTON, R.CHECK_BOX, R.COMBO_BOX, R.TEXT, R.ENTRY, R.LIST_ITEM,
                 R.MENU_ITEM}
        found = []
        for node in reader.nodes(shown_only=True):
            try:
                if node.get_role() not in roles:
                    continue
                # A list's rows that are scrolled out of sight are not tapped.
                if node.get_role() == R.LIST_ITEM and not reader.has(node, Atspi.StateType.VISIBLE):
                    continue
                found.append((node.get_role_name(), node.get_name() or "", extents(reader, node)))
            except reader.GLib.Error:
                continue
        return found

    def check_taps(self, reader, page, at_least=1):
        window = extents(reader, reader.app().get_child_at_index(0))
        found = self.taps(reader)
        if len(found) < at_least:
            fail(f"{page}: {len(found)} parts to tap, not {at_least}")
        for role, name, (x, y, w, h) in found:
            if w < THUMB or h < THUMB:
                fail(f'{page} at {self.size}: {role} "{name}" is {w} x {h}')
            inside = (x >= window[0] and y >= window[1] and x + w <= window[0] + window[2] and
                      y + h <= window[1] + window[3])
            if not inside:
                fail(f'{page} at {self.size}: {role} "{name}" at {x},{y} {w} x {h} leaves '
                     f"the window {window}")
        smallest = min(min(w, h) for _, _, (_, _, w, h) in found)
        print(f"{page} at {self.size[0]} x {self.size[1]}: {len(found)} parts to tap, "
              f"the smallest side {smallest} px")
        dpi = "" if TEXT_SCALE == 1 else f"@{TEXT_SCALE:g}x"
        screenshot(f"landscape-{page.replace(' ', '-')}-{self.size[0]}x{self.size[1]}{dpi}.png")

    def pages(self, reader):
        R = reader.R
        reader.wait_for('"Start"', lambda: reader.find(R.PUSH_BUTTON, "Start"))
        self.check_taps(reader, "main page", 10)
        click(reader, reader.find(R.PUSH_BUTTON, "Menu"))
        popup = reader.wait_for("the soft-key menu", lambda: reader.find(R.POPUP_MENU, "Menu"))
        self.check_taps(reader, "main menu", 2)
        reader.find(R.MENU_ITEM, "Export...", root=popup).do_action(0)
        paths = reader.wait_for("the export page", lambda: reader.find(R.LIST, "Paths"))
        reader.wait_for("the menu closed",
                        lambda: not reader.find(R.POPUP_MENU, "Menu", showing=False))
        self.check_taps(reader, "export page", 8)
        reader.find(R.PUSH_BUTTON, "Export as ...").do_action(0)
        reader.wait_for("the save page", lambda: reader.find(R.LIST, "Folders"))
        self.check_taps(reader, "save page", 4)
        reader.find(R.PUSH_BUTTON, "Cancel").do_action(0)
        reader.wait_for("the export page again", lambda: reader.find(R.PUSH_BUTTON, "Exit"))
        self.track_page(reader, paths)
        reader.find(R.PUSH_BUTTON, "Exit").do_action(0)
        reader.wait_for("the main page again", lambda: reader.find(R.PUSH_BUTTON, "Start"))
        reader.find(R.PUSH_BUTTON, "Type a target...").do_action(0)
        reader.wait_for("the set-coordinate page", lambda: reader.find(R.PUSH_BUTTON, "Cancel"))
        self.check_taps(reader, "set-coordinate page", 4)
        reader.find(R.PUSH_BUTTON, "Cancel").do_action(0)
        reader.wait_for("the main page after it", lambda: reader.find(R.PUSH_BUTTON, "Start"))

    def track_page(self, reader, paths):
        R, Atspi = reader.R, reader.Atspi
        row = reader.wait_for("a track in the list", lambda: next(
            (node for node in reader.nodes(paths)
             if node.get_role() == R.LIST_ITEM and node.get_name()), None))
        if not reader.has(row, Atspi.StateType.FOCUSED):
            click(reader, row)
            reader.wait_for("the track tapped", lambda: reader.has(row, Atspi.StateType.FOCUSED))
        click(reader, reader.find(R.PUSH_BUTTON, "View"))
        shape = reader.wait_for("the track page", lambda: reader.find(R.IMAGE, "Track shape"))
        self.check_taps(reader, "track page", 1)
        window = extents(reader, reader.app().get_child_at_index(0))
        fixes = extents(reader, reader.find(R.LABEL, "Fixes"))
        box = extents(reader, shape)
        parts = [extents(reader, reader.find(R.LABEL, "Fixes")), box,
                 extents(reader, reader.find(R.IMAGE, "Altitude profile"))]
        across = max(x + w for x, _, w, _ in parts) - min(x for x, _, _, _ in parts)
        if self.size[0] > self.size[1]:
            if box[0] < fixes[0] + fixes[2]:
                fail(f"track page at {self.size}: the shape {box} is not beside the figures "
                     f"{fixes}")
            if across < 0.9 * window[2]:
                fail(f"track page at {self.size}: its parts span {across} of {window[2]} px")
            print(f"track page at {self.size[0]} x {self.size[1]}: the shape {box[2]} x "
                  f"{box[3]} beside the figures, the page {across} px across")
        reader.find(R.PUSH_BUTTON, "OK").do_action(0)
        reader.wait_for("the export page after the track page",
                        lambda: not reader.find(R.IMAGE, "Track shape") and
                        reader.find(R.PUSH_BUTTON, "Exit"))

    def walk(self, reader, scratch):
        R = reader.R
        reader.wait_for('"Start"', lambda: reader.find(R.PUSH_BUTTON, "Start"))
        for width, height in WIDE_SIZES:
            self.resize(reader, width, height)
            self.pages(reader)
        # Turned upright after the window opened: the Log box grows with the page.
        self.resize(reader, *UPRIGHT)
        log = reader.find(R.CHECK_BOX, "Log")
        box = reader.wait_for("the Log box a thumb's", lambda: (
            lambda b: b if b[2] >= THUMB and b[3] >= THUMB else None)(extents(reader, log)))
        print(f"Log box at 360 x 720: {box[2]} x {box[3]}")
        self.pages(reader)


def main():
    check = Check()
    run_check(check.walk, check.prepare,
              screen=f"{round(1280 * TEXT_SCALE)}x{round(800 * TEXT_SCALE)}x24")


if __name__ == "__main__":
    main()
