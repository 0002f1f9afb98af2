#!/usr/bin/python3
"""An export as a phone user makes it, on a 360 x 720 window, driven by accessible names.

For GPX and then KML: the save page offers a name with the format's extension, the folder field
takes no typing, the folder list puts ".." first, then the folders by name, the hidden ones
last; the export under the offered name gives a file that GPSBabel reads as that format, the
completion box names its full path, and "Open with..." hands a descriptor of that file to a
stand-in desktop portal on the private session bus, with the app chooser asked for.

Usage: export_handover_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) when Xvfb, a session
bus, the accessibility bus, the Atspi bindings, xdotool or gpsbabel are missing. With
LODRIN_SCREENSHOTS=FOLDER, the save page and the completion box are photographed into it.
"""
import json
import os
import select
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import DEADLINE, EARLIER_WALK, fail, run_check, screenshot, skip  # noqa: E402

# The home's folders, as the file system may give them, and as the list must show them.
HOME_FOLDERS = [".cargo", "walks10", "Download", ".cache", "music", "walks2", "Documents"]
LISTED = ["..", "Documents", "Download", "music", "walks2", "walks10", ".cache", ".cargo"]
# The format's row in the drop-down, the file's ending and GPSBabel's name for it.
FORMATS = [("GPX", ".gpx", "gpx"), ("KML", ".kml", "kml")]


def serve_portal():
    """The stand-in portal: each OpenFile call is told on stdout as a line of JSON with the
    path its descriptor names and its "ask" option, and answered with a request handle."""
    from gi.repository import Gio, GLib
    interface = Gio.DBusNodeInfo.new_for_xml("""
      <node><interface name="org.freedesktop.portal.OpenURI">
        <method name="OpenFile">
          <arg type="s" name="parent_window" direction="in"/>
          <arg type="h" name="fd" direction="in"/>
          <arg type="a{sv}" name="options" direction="in"/>
          <arg type="o" name="handle" direction="out"/>
        </method>
      </interface></node>""").interfaces[0]
    calls = []

    def on_call(connection, sender, path, iface, method, parameters, invocation):
        window, index, options = parameters.unpack()
        fds = invocation.get_message().get_unix_fd_list()
        fd = fds.get(index) if fds is not None else -1
        named = os.readlink(f"/proc/self/fd/{fd}") if fd >= 0 else ""
        if fd >= 0:
            os.close(fd)
        calls.append(1)
        print(json.dumps({"window": window, "path": named, "ask": options.get("ask")}),
              flush=True)
        invocation.return_value(GLib.Variant(
            "(o)", (f"/org/freedesktop/portal/desktop/request/stand_in/{len(calls)}",)))

    connection = Gio.bus_get_sync(Gio.BusType.SESSION)
    connection.register_object("/org/freedesktop/portal/desktop", interface, on_call)
    loop = GLib.MainLoop()

    def owned(*_):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(connection, "org.freedesktop.portal.Desktop",
                                   Gio.BusNameOwnerFlags.NONE, owned, lambda *_: loop.quit())
    loop.run()


def read_line(pipe, what):
    """A line of the stand-in's, within the deadline."""
    ready, _, _ = select.select([pipe], [], [], DEADLINE)
    line = pipe.readline() if ready else ""
    if not line:
        fail(f"no {what} from the stand-in portal within {DEADLINE:.0f} s")
    return line.strip()


class Check:
    def __init__(self):
        self.portal = None
        self.home = None
        self.Atspi = None

    def prepare(self, scratch, procs):
        for tool in ("gpsbabel", "xdotool"):
            if not shutil.which(tool):
                skip(f"no {tool}")
        with open(os.path.join(scratch, "gps_data.txt"), "w") as log:
            log.write(EARLIER_WALK)
        self.home = os.path.join(scratch, "home")
        for folder in HOME_FOLDERS:
            os.makedirs(os.path.join(self.home, folder))
        self.portal = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--portal"],
                                       stdout=subprocess.PIPE, text=True)
        procs.append(self.portal)
        if read_line(self.portal.stdout, "readiness") != "ready":
            fail("the stand-in portal did not take its name")
        return {"HOME": self.home}

    def walk(self, reader, scratch):
        R = reader.R
        self.Atspi = reader.Atspi
        reader.wait_for('"Start" push button', lambda: reader.find(R.PUSH_BUTTON, "Start"))
        # A phone's window: no window manager here, so it is sized as one would size it.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Lodrin$",
                        "windowsize", "360", "720"], check=True, timeout=DEADLINE)
        frame = reader.wait_for("the 360 x 720 window", lambda: next(
            (node for node in [reader.app().get_child_at_index(0)]
             if self.extents(reader, node)[2:] == (360, 720)), None))
        print(f"window: {self.extents(reader, frame)}")
        reader.click(reader.find(R.PUSH_BUTTON, "Menu"))
        popup = reader.wait_for("the soft-key menu", lambda: reader.find(R.POPUP_MENU, "Menu"))
        reader.find(R.MENU_ITEM, "Export...", root=popup).do_action(0)
        paths = reader.wait_for("the export page", lambda: reader.find(R.LIST, "Paths"))
        row = reader.wait_for("the earlier walk in the list", lambda: next(
            (node for node in reader.nodes(paths)
             if node.get_role() == R.LIST_ITEM and node.get_name()), None))
        reader.click(row)
        reader.wait_for("the track tapped",
                        lambda: reader.has(row, reader.Atspi.StateType.SELECTED))
        for format_name, ending, babel in FORMATS:
            self.export(reader, format_name, ending, babel)

    @staticmethod
    def extents(reader, node):
        box = node.get_extents(reader.Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    def text_of(self, node):
        return self.Atspi.Text.get_text(node, 0, -1)

    def export(self, reader, format_name, ending, babel):
        R, Atspi = reader.R, reader.Atspi
        # The drop-down opened by its action, its row tapped: the offered name tells the choice.
        reader.choose(reader.find(R.COMBO_BOX, "Format"), format_name)
        reader.find(R.PUSH_BUTTON, "Export as ...").do_action(0)
        folders = reader.wait_for("the save page", lambda: reader.find(R.LIST, "Folders"))

        name_field = reader.find(R.TEXT, "Filename:")
        offered = reader.wait_for("an offered name", lambda: self.text_of(name_field))
        if not offered.endswith(ending):
            fail(f'{format_name}: the save page offers "{offered}", not a name ending in {ending}')
        print(f'{format_name}: the save page offers "{offered}"')
        screenshot(f"lodrin-save-page-{babel}.png")

        listed = reader.wait_for("the folder list", lambda: [
            node.get_name() for node in reader.nodes(folders)
            if node.get_role() == R.LIST_ITEM] or None)
        if listed != LISTED:
            fail(f"the folders are listed as {listed}, not {LISTED}")
        print(f"folders: {listed}")

        folder_field = reader.find(R.TEXT, "Folder")
        shown = self.text_of(folder_field)
        if shown != self.home + "/":
            fail(f'the folder field shows "{shown}", not the home folder')
        if reader.has(folder_field, Atspi.StateType.EDITABLE):
            fail("the folder field is told as editable")
        # Typed into as a user would: tapped, then keys. The file name field, typed into
        # the same way, shows that the keys do arrive.
        reader.click(folder_field)
        reader.wait_for("the folder field focused",
                        lambda: reader.has(folder_field, Atspi.StateType.FOCUSED))
        Atspi.generate_keyboard_event(0, "xyz/", Atspi.KeySynthType.STRING)
        reader.click(name_field)
        reader.wait_for("the file name field focused",
                        lambda: reader.has(name_field, Atspi.StateType.FOCUSED))
        Atspi.generate_keyboard_event(0, "q", Atspi.KeySynthType.STRING)
        reader.wait_for("the typed key in the file name field",
                        lambda: "q" in self.text_of(name_field))
        if self.text_of(folder_field) != shown:
            fail(f'typing changed the folder field to "{self.text_of(folder_field)}"')
        print(f'folder field: not editable, typing left "{shown}"')
        Atspi.EditableText.set_text_contents(name_field, offered)
        reader.wait_for("the offered name back", lambda: self.text_of(name_field) == offered)

        reader.find(R.PUSH_BUTTON, "OK").do_action(0)
        box = reader.wait_for('the "Info" box', lambda: reader.find(R.ALERT, "Info"))
        path = os.path.join(self.home, offered)
        said = reader.wait_for("the box's text", lambda: [
            node.get_name() for node in reader.nodes(box)
            if node.get_role() == R.LABEL and "Export completed!" in (node.get_name() or "")])[0]
        if said != f"Export completed!\n{path}":
            fail(f"the completion box says {said!r}, not the path {path}")
        print(f"completion box: {said!r}")
        screenshot(f"lodrin-completed-{babel}.png")
        reader.find(R.PUSH_BUTTON, "OK", root=box).do_action(0)
        reader.wait_for("the box closed", lambda: not reader.find(R.ALERT, "Info"))

        babel_run = subprocess.run(["gpsbabel", "-t", "-i", babel, "-f", path, "-o", "unicsv",
                                    "-F", "-"], capture_output=True, text=True, timeout=DEADLINE)
        rows = babel_run.stdout.splitlines()
        if babel_run.returncode != 0 or len(rows) < 3 or "45.5" not in babel_run.stdout:
            fail(f"GPSBabel does not read {path} as {babel}: {babel_run.stderr.strip()}"
                 f" {rows[:3]}")
        print(f"GPSBabel reads it as {babel}: {len(rows) - 1} points")

        # The export page's right soft key hands the file on: the portal gets its descriptor.
        reader.click(reader.find(R.PUSH_BUTTON, "Open with..."))
        call = json.loads(read_line(self.portal.stdout, "OpenFile call"))
        if call["path"] != path or call["ask"] is not True:
            fail(f"the portal got {call}, not a descriptor of {path} with ask")
        print(f"Open with...: the portal got {call}")
        if reader.find(reader.R.ALERT, "Error"):
            fail("the hand-over told an error")


def main():
    if sys.argv[1:] == ["--portal"]:
        serve_portal()
        return
    check = Check()
    run_check(check.walk, check.prepare, screen="360x720x24")


if __name__ == "__main__":
    main()
