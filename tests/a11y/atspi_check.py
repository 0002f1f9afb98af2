#!/usr/bin/python3
"""The program on a real X server, as a screen reader meets it over AT-SPI.

The main, export, save and track pages are walked: every control shown has a role and a name,
and the fields, drop-downs, lists and pictures have the names they should. "Start" is found by its name
and pressed by a real click at the place it reports; the compass's name then follows the
simulated walk, and the reader is told of each change. The soft-key menu's popup appears in the
tree with its items named, and an item picked by its action opens the export page. The track
page opens from the export page's "View" on two tracks tapped by real clicks: an earlier walk's
and this one's.

Usage: atspi_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) when Xvfb, a session bus, the
accessibility bus or the Atspi bindings are missing or do not start.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The log the walk adds its track to: one track already, so that the track page has two.
EARLIER_WALK = ("05/03/2009 14.07.09 Start of Log\n"
                "05/03/2009 14.07.10 45.500000 9.250000 120\n"
                "05/03/2009 14.07.20 45.501000 9.251000 125\n")
DEADLINE = 30.0  # seconds for each thing the check waits for


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def fail(why):
    raise Failure(why)


def start_xvfb(procs, screen):
    if not shutil.which("Xvfb"):
        skip("no Xvfb")
    read_end, write_end = os.pipe()
    procs.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   screen, "-nolisten", "tcp"],
                                  pass_fds=[write_end], stderr=subprocess.DEVNULL))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        skip("Xvfb did not start")
    return ":" + display


def start_session_bus(procs):
    if not shutil.which("dbus-daemon"):
        skip("no dbus-daemon")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, text=True)
    procs.append(bus)
    address = bus.stdout.readline().strip()
    if not address:
        skip("the session bus did not start")
    return address


class Reader:
    """What a screen reader does: finds the program's parts by role and name, reads them,
    presses them, and hears the events the program sends."""

    def __init__(self, Atspi, GLib):
        self.Atspi = Atspi
        self.GLib = GLib
        self.R = Atspi.Role
        self.names_heard = []  # (role, new name) of each accessible-name change
        self.listener = Atspi.EventListener.new(self._heard)
        self.listener.register("object:property-change:accessible-name")

    def _heard(self, event):
        try:
            # The event's source carries the name it announces.
            self.names_heard.append((event.source.get_role(), event.source.get_name() or ""))
        except self.GLib.Error:
            pass  # a part that went away before it was asked

    def pump(self):
        """Lets the events that came in be delivered."""
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for(self, what, probe, deadline=DEADLINE):
        """Asks probe until it answers; the tree lives in another process, so it is asked again
        (a tenth of a second apart: the reader has no event for most of what it waits for)."""
        end = time.monotonic() + deadline
        while True:
            self.pump()
            found = probe()
            if found:
                return found
            if time.monotonic() > end:
                fail(f"no {what} within {deadline:.0f} s")
            time.sleep(0.1)

    def app(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            if child and (child.get_name() or "").lower() == "lodrin":
                # Read afresh each time: states and names change under the cached tree.
                child.clear_cache()
                return child
        return None

    def nodes(self, root=None, depth=0, shown_only=False):
        """Every part below root (the program when None), depth first; with shown_only, not
        below a part that is not shown (a closed drop-down's rows, a page under another)."""
        root = root if root is not None else self.app()
        if root is None or depth > 30:
            return
        try:
            if shown_only and not self.has(root, self.Atspi.StateType.SHOWING):
                return
            yield root
            for i in range(root.get_child_count()):
                child = root.get_child_at_index(i)
                if child is not None:
                    yield from self.nodes(child, depth + 1, shown_only)
        except self.GLib.Error:
            return  # a part that went away while it was looked at

    def find(self, role, name, root=None, showing=True):
        """The first part with that role and name (or a name that name accepts), shown unless
        showing is False."""
        for node in self.nodes(root):
            try:
                said = node.get_name() or ""
                if node.get_role() != role or not (name(said) if callable(name) else said == name):
                    continue
                if showing and not self.has(node, self.Atspi.StateType.SHOWING):
                    continue
                return node
            except self.GLib.Error:
                continue
        return None

    def has(self, node, state):
        return node.get_state_set().contains(state)

    def click(self, node):
        """A real click of the first button at the middle of the place the part reports."""
        box = node.get_extents(self.Atspi.CoordType.SCREEN)
        if box.width <= 0 or box.height <= 0:
            fail(f'"{node.get_name()}" reports no place: {box.width} x {box.height}')
        x, y = box.x + box.width // 2, box.y + box.height // 2
        self.Atspi.generate_mouse_event(x, y, "b1c")
        return x, y

    def choose(self, combo, name):
        """A drop-down's row chosen as a finger chooses it: the list opened by the drop-down's
        action, the row tapped by a real click, the list closed by it."""
        combo.do_action(0)
        item = self.wait_for(f'"{name}" in the open drop-down',
                             lambda: self.find(self.R.LIST_ITEM, name, root=combo))
        self.click(item)
        self.wait_for("the drop-down closed",
                      lambda: not self.has(combo, self.Atspi.StateType.EXPANDED))

    def dump(self):
        def depth_of(node):
            d, parent = 0, node.get_parent()
            while parent is not None and parent.get_role() != self.R.DESKTOP_FRAME:
                d, parent = d + 1, parent.get_parent()
            return d

        for node in self.nodes():
            try:
                shown = "" if self.has(node, self.Atspi.StateType.SHOWING) else " (hidden)"
                print("  " * depth_of(node) + f"{node.get_role_name()} {node.get_name()!r}{shown}")
            except self.GLib.Error:
                pass


def screenshot(name):
    """The whole screen into LODRIN_SCREENSHOTS/name, when that folder is given."""
    folder = os.environ.get("LODRIN_SCREENSHOTS")
    if folder:
        path = os.path.join(folder, name)
        subprocess.run(["import", "-window", "root", path], check=True, timeout=DEADLINE)
        print(f"screenshot: {path}")


# The roles of the parts a reader stops at; frames, panels and fillers only hold them.
def control_roles(R):
    return {R.PUSH_BUTTON, R.CHECK_BOX, R.TEXT, R.ENTRY, R.COMBO_BOX, R.IMAGE, R.ICON, R.LIST,
            R.LIST_ITEM, R.LABEL, R.STATIC, R.MENU, R.POPUP_MENU, R.MENU_ITEM, R.ALERT,
            R.SCROLL_BAR}


def check_all_named(reader, page):
    """Every shown control of the page has a role and a name; an empty static text, which
    shows nothing, says nothing too. Returns how many were looked at."""
    Atspi, R = reader.Atspi, reader.R
    roles = control_roles(R)
    looked_at = 0
    for node in reader.nodes(shown_only=True):
        try:
            role = node.get_role()
            if role in (R.INVALID, R.UNKNOWN):
                fail(f"{page}: a part without a role ({node.get_role_name()!r})")
            if role not in roles or role == R.SCROLL_BAR:
                continue
            name = node.get_name() or ""
            if role in (R.LABEL, R.STATIC) and not name:
                if Atspi.Text.get_character_count(node) == 0:
                    continue
            if not name.strip():
                fail(f"{page}: a {node.get_role_name()} without a name")
            looked_at += 1
        except reader.GLib.Error:
            continue
    print(f"{page}: {looked_at} controls, each with a role and a name")


def check_names(reader, page, expected):
    """The parts of the page that a reader finds by role and name."""
    for role, name in expected:
        reader.wait_for(f'{page}: {role.value_nick} "{name}"', lambda: reader.find(role, name))
    print(f"{page}: " + ", ".join(f'"{name}"' for _, name in expected))


def walk(reader):
    Atspi, R = reader.Atspi, reader.R
    start = reader.wait_for('"Start" push button', lambda: reader.find(R.PUSH_BUTTON, "Start"))
    check_names(reader, "main page", [
        (R.TEXT, "Latitude [Deg]"), (R.TEXT, "Longitude [Deg]"), (R.TEXT, "Altitude [m]"),
        (R.TEXT, "Speed [Km/h]"), (R.TEXT, "Target"), (R.COMBO_BOX, "Interval"),
        (R.CHECK_BOX, "Log"), (R.PUSH_BUTTON, "Set the current position as the target"),
        (R.PUSH_BUTTON, "Type a target..."),
        (R.PUSH_BUTTON, "Clear the target"), (R.IMAGE, "Course: none"), (R.IMAGE, "No target"),
        (R.PUSH_BUTTON, "Quit"), (R.PUSH_BUTTON, "Menu")])
    check_all_named(reader, "main page")

    # Log is ticked before the run, by the reader's own action: a run keeps it as it was.
    log = reader.find(R.CHECK_BOX, "Log")
    log.do_action(0)
    reader.wait_for("Log ticked", lambda: reader.has(log, Atspi.StateType.CHECKED))
    print('"Log" ticked by its action')

    # Start by a real click where it says it is, as a finger finds it from what is read out.
    x, y = reader.click(start)
    stop = reader.find(R.PUSH_BUTTON, "Stop")
    reader.wait_for("Stop enabled by a click on Start",
                    lambda: reader.has(stop, Atspi.StateType.SENSITIVE))
    print(f'"Start" clicked at {x}, {y}: "Stop" is enabled')

    # The simulated walk moves: the compass's name follows its picture, and the reader hears it.
    turned = lambda said: said.startswith("Course: ") and said != "Course: none"
    compass = reader.wait_for("compass showing a course", lambda: reader.find(R.IMAGE, turned))
    heard = reader.wait_for("the compass's new name announced", lambda: [
        name for role, name in reader.names_heard if role == R.IMAGE and turned(name)])
    print(f'compass: "{compass.get_name()}", heard "{heard[0]}"')
    # The status beats on the screen ("GPS on...+", "GPS on...-"), but the reader hears of the
    # fix once: its name is the state, without the beat.
    # Three cycles with a fix, each with its latitude: the status has beaten meanwhile.
    latitudes = set()
    def three_cycles():
        field = reader.find(R.TEXT, "Latitude [Deg]")
        text = field.get_text_iface() if field else None
        if text:
            latitudes.add(text.get_text(0, -1))
        return len(latitudes) >= 3
    reader.wait_for("three cycles with a fix", three_cycles)
    status = [name for role, name in reader.names_heard
              if role == R.LABEL and name.startswith("GPS on")]
    if status != ["GPS on..."]:
        fail(f"the status told {status}, not the fix once")
    print(f'status: heard {status} through the beats')
    stop.do_action(0)
    reader.wait_for("the compass back to no course after Stop",
                    lambda: reader.find(R.IMAGE, "Course: none"))

    # The soft-key menu, opened by a real click on its key: its popup is reached walking down
    # the tree while it is open, and its items are named by their texts.
    reader.click(reader.find(R.PUSH_BUTTON, "Menu"))
    popup = reader.wait_for("the soft-key menu's popup", lambda: reader.find(R.POPUP_MENU, "Menu"))
    items = []
    for name in ("Export...", "About..."):
        items.append(reader.wait_for(f'menu item "{name}"',
                                     lambda: reader.find(R.MENU_ITEM, name, root=popup)))
    print(f'soft-key menu: {popup.get_role_name()} "{popup.get_name()}" with ' +
          ", ".join(f'"{item.get_name()}"' for item in items))
    check_all_named(reader, "main page with its menu open")
    items[0].do_action(0)

    reader.wait_for("the export page", lambda: reader.find(R.LIST, "Paths"))
    reader.wait_for("the menu closed by its item",
                    lambda: not reader.find(R.POPUP_MENU, "Menu", showing=False))
    check_names(reader, "export page", [
        (R.COMBO_BOX, "Color"), (R.LIST, "Paths"), (R.COMBO_BOX, "Format"),
        (R.PUSH_BUTTON, "Export as ..."), (R.PUSH_BUTTON, "Remove"), (R.PUSH_BUTTON, "Exit"),
        (R.PUSH_BUTTON, "Select All"), (R.PUSH_BUTTON, "Unselect All")])
    check_all_named(reader, "export page")

    reader.find(R.PUSH_BUTTON, "Export as ...").do_action(0)
    reader.wait_for("the save page", lambda: reader.find(R.LIST, "Folders"))
    check_names(reader, "save page", [
        (R.TEXT, "Filename:"), (R.LIST, "Folders"), (R.TEXT, "Folder"),
        (R.PUSH_BUTTON, "OK"), (R.PUSH_BUTTON, "Cancel")])
    check_all_named(reader, "save page")
    # The folder field only shows the folder: a reader must not offer to type into it.
    editable = reader.Atspi.StateType.EDITABLE
    if not reader.find(R.TEXT, "Filename:").get_state_set().contains(editable):
        fail("the file name field is not told as editable")
    if reader.find(R.TEXT, "Folder").get_state_set().contains(editable):
        fail("the folder field is told as editable")
    print("save page: the file name field is editable, the folder field is not")
    reader.find(R.PUSH_BUTTON, "Cancel").do_action(0)
    reader.wait_for("the export page again", lambda: reader.find(R.PUSH_BUTTON, "Exit"))
    walk_track_page(reader)
    reader.find(R.PUSH_BUTTON, "Exit").do_action(0)
    reader.wait_for("the main page again", lambda: reader.find(R.PUSH_BUTTON, "Start"))


def walk_track_page(reader):
    """From the export page: both tracks tapped, "View", the track page read, its ok."""
    Atspi, R = reader.Atspi, reader.R
    paths = reader.find(R.LIST, "Paths")
    rows = reader.wait_for("two tracks in the list", lambda: [
        node for node in reader.nodes(paths)
        if node.get_role() == R.LIST_ITEM and node.get_name()][:2] or None)
    if len(rows) != 2:
        fail(f"{len(rows)} tracks in the list, not the earlier walk's and this one's")
    for row in rows:
        reader.click(row)
        reader.wait_for(f'"{row.get_name()}" tapped',
                        lambda: reader.has(row, Atspi.StateType.SELECTED))
    # A real tap, as a finger presses it (its action is checked in control_state_check.py).
    reader.click(reader.find(R.PUSH_BUTTON, "View"))
    reader.wait_for("the track page", lambda: reader.find(R.IMAGE, "Track shape"))
    check_names(reader, "track page", [
        (R.IMAGE, "Track shape"), (R.IMAGE, "Altitude profile"), (R.LABEL, "Fixes"),
        (R.LABEL, "Distance"), (R.LABEL, "Duration"), (R.LABEL, "Speed"), (R.LABEL, "Lowest"),
        (R.LABEL, "Highest"), (R.LABEL, "Ascent"), (R.PUSH_BUTTON, "Previous"),
        (R.PUSH_BUTTON, "Next"), (R.PUSH_BUTTON, "OK")])
    check_all_named(reader, "track page")
    reader.find(R.PUSH_BUTTON, "OK").do_action(0)
    reader.wait_for("the export page after the track page",
                    lambda: not reader.find(R.IMAGE, "Track shape") and
                    reader.find(R.PUSH_BUTTON, "Exit"))


def run_check(walk, prepare, screen="720x1280x24"):
    """Starts Xvfb (screen as WIDTHxHEIGHTxDEPTH), a private session bus and the accessibility
    bus, then a copy of the program in a scratch folder, and walks it with a Reader.
    prepare(scratch, procs) runs once the buses are up, before the program starts, and returns
    the environment the program gets on top (HOME is the scratch folder unless it says other).
    walk(reader, scratch) does the check; a Failure prints the program's tree and output."""
    if len(sys.argv) != 2:
        fail(f"usage: {os.path.basename(sys.argv[0])} LODRIN_EXECUTABLE")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        skip("no at-spi-bus-launcher (at-spi2-core)")
    procs = []
    reader = None
    scratch = tempfile.mkdtemp(prefix="lodrin-atspi-")
    try:
        os.environ["DISPLAY"] = start_xvfb(procs, screen)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs)
        os.environ["XDG_RUNTIME_DIR"] = scratch
        os.chmod(scratch, 0o700)
        procs.append(subprocess.Popen([launcher, "--launch-immediately"],
                                      stderr=subprocess.DEVNULL))
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
        except (ImportError, ValueError) as e:
            skip(f"no Atspi bindings ({e}): install gir1.2-atspi-2.0")
        if Atspi.init() not in (0, 1):
            skip("Atspi does not start")
        reader = Reader(Atspi, GLib)

        # A copy of its own, so that the track log it keeps beside itself is the scratch one.
        program = os.path.join(scratch, "lodrin")
        shutil.copy(sys.argv[1], program)
        env = dict(os.environ, LODRIN_GPS="sim", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"))
        env.update(prepare(scratch, procs))
        output = open(os.path.join(scratch, "lodrin.log"), "w")
        procs.append(subprocess.Popen([program], env=env, cwd=scratch, stdout=output,
                                      stderr=subprocess.STDOUT))
        walk(reader, scratch)
        print("PASS")
    except Failure as e:
        print(f"FAIL: {e}")
        if reader and reader.app():
            print("the program's tree:")
            reader.dump()
        log = os.path.join(scratch, "lodrin.log")
        if os.path.exists(log):
            print("the program's output:")
            print(open(log).read()[-4000:])
        sys.exit(1)
    finally:
        # The program first, the servers it talks to after it.
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(scratch, ignore_errors=True)


def write_earlier_walk(scratch, procs):
    with open(os.path.join(scratch, "gps_data.txt"), "w") as log:
        log.write(EARLIER_WALK)
    return {}


def main():
    run_check(lambda reader, scratch: walk(reader), write_earlier_walk)


if __name__ == "__main__":
    main()
