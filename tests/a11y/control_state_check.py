#!/usr/bin/python3
"""What a screen reader hears of the controls' states on the export and track pages.

Track rows tapped by real clicks, toggled by Space, selected and unselected by "Select All" and
"Unselect All", and toggled by their own action: each row reports its selected state, and the
reader hears each change. The Format drop-down reports the format it shows, before and after
a choice, by a tap and by keys, and the reader hears of each choice. The actions of a page
button ("Export as ...") and of the soft keys ("View", with and without a selection, then
"Next") answer the reader's call at once, though the page or box they open runs its own loop.
The track page's pictures say what they show, told anew for each track, and every control of
the track page has a name.

Usage: control_state_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) as atspi_check.py does.
"""
import os
import sys
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import check_all_named, fail, run_check  # noqa: E402

# Three tracks; the third walks from south-west to north-east over a hill.
LOG = ("05/03/2009 14.07.09 Start of Log\n"
       "05/03/2009 14.07.10 45.500000 9.250000 120\n"
       "05/03/2009 14.07.20 45.501000 9.251000 125\n"
       "06/03/2009 09.00.00 Start of Log\n"
       "06/03/2009 09.00.10 45.600000 9.350000 200\n"
       "07/03/2009 10.00.00 Start of Log\n"
       "07/03/2009 10.00.10 45.500000 9.250000 100\n"
       "07/03/2009 10.10.10 45.510000 9.260000 300\n"
       "07/03/2009 10.20.10 45.520000 9.270000 200\n")
ROWS = 3
SECOND_SHAPE_SAYS = "0.0 km, at one place"
SHAPE_SAYS = "2.7 km from south-west to north-east"
PROFILE_SAYS = "Altitude over 2.7 km: lowest 100 m at 0.0 km, highest 300 m at 1.4 km"
# A reader's call that a page's own loop held used to take the reader's whole timeout (some
# 15 s); an answer at once takes milliseconds. The bound is loose so that a slow machine
# does not fail it.
MOST_ANSWER_SECONDS = 1.0
KEY_UP = 0xff52  # X keysyms
KEY_DOWN = 0xff54
KEY_SPACE = 0x20


def write_log(scratch, procs):
    with open(os.path.join(scratch, "gps_data.txt"), "w") as log:
        log.write(LOG)
    return {}


class Check:
    def __init__(self, reader):
        self.reader = reader
        self.R = reader.R
        self.Atspi = reader.Atspi
        self.selected_heard = []  # (row's name, 1 or 0) of each selected-state event
        self.listener = self.Atspi.EventListener.new(self._heard)
        self.listener.register("object:state-changed:selected")
        self.choices_heard = []  # (role, name) of each selection-changed event's source
        self.choice_listener = self.Atspi.EventListener.new(self._heard_choice)
        self.choice_listener.register("object:selection-changed")
        # Qt tells a drop-down's choice only to a reader that listens for values, as Orca does.
        self.choice_listener.register("object:value-changed")
        self.descriptions_heard = []  # the names of the parts whose description changed
        self.description_listener = self.Atspi.EventListener.new(self._heard_description)
        self.description_listener.register("object:property-change:accessible-description")

    def _heard(self, event):
        try:
            self.selected_heard.append((event.source.get_name() or "", event.detail1))
        except self.reader.GLib.Error:
            pass

    def _heard_choice(self, event):
        try:
            self.choices_heard.append((event.source.get_role(), event.source.get_name() or ""))
        except self.reader.GLib.Error:
            pass

    def _heard_description(self, event):
        try:
            self.descriptions_heard.append(event.source.get_name() or "")
        except self.reader.GLib.Error:
            pass

    def rows(self):
        paths = self.reader.find(self.R.LIST, "Paths")
        return [node for node in self.reader.nodes(paths)
                if node.get_role() == self.R.LIST_ITEM and node.get_name()]

    def selected(self):
        """The rows' names that report selected, in the list's order."""
        return [row.get_name() for row in self.rows()
                if self.reader.has(row, self.Atspi.StateType.SELECTED)]

    def expect_selected(self, what, names):
        """The rows report that selection, and the reader heard each row's change to it."""
        before = set(self.was_selected)
        self.reader.wait_for(f"{what}: {names} reported selected",
                             lambda: self.selected() == names)
        changed = [(name, 1) for name in names if name not in before] + \
                  [(name, 0) for name in before if name not in names]
        self.reader.wait_for(f"{what}: the changes {changed} heard", lambda: all(
            change in self.selected_heard for change in changed))
        print(f"{what}: {names} selected, heard {changed}")
        self.was_selected = names
        self.selected_heard.clear()

    def timed_action(self, node, what):
        """The node's first action; fails when the reader's call is not answered at once."""
        began = time.monotonic()
        try:
            node.do_action(0)
        except self.reader.GLib.Error as e:
            fail(f"{what}: the action got no answer ({e.message})")
        took = time.monotonic() - began
        if took > MOST_ANSWER_SECONDS:
            fail(f"{what}: the action was answered after {took:.1f} s")
        print(f"{what}: the action answered in {took * 1000:.0f} ms")

    def walk(self):
        reader, R, Atspi = self.reader, self.R, self.Atspi
        reader.wait_for('"Start" push button', lambda: reader.find(R.PUSH_BUTTON, "Start"))
        reader.click(reader.find(R.PUSH_BUTTON, "Menu"))
        popup = reader.wait_for("the soft-key menu", lambda: reader.find(R.POPUP_MENU, "Menu"))
        reader.find(R.MENU_ITEM, "Export...", root=popup).do_action(0)
        reader.wait_for("the export page's tracks", lambda: len(self.rows()) == ROWS)
        names = [row.get_name() for row in self.rows()]
        self.was_selected = []
        if self.selected():
            fail(f"{self.selected()} report selected before any tap")

        self.check_rows(names)
        self.check_format()
        self.check_view(names)

    def check_rows(self, names):
        reader, R, Atspi = self.reader, self.R, self.Atspi
        first = self.rows()[0]
        reader.click(first)
        self.expect_selected("a tap on the first row", names[:1])
        # The caret is on the first row: down to the second, and Space toggles it.
        Atspi.generate_keyboard_event(KEY_DOWN, None, Atspi.KeySynthType.SYM)
        Atspi.generate_keyboard_event(KEY_SPACE, None, Atspi.KeySynthType.SYM)
        self.expect_selected("Space on the second row", names[:2])
        reader.find(R.PUSH_BUTTON, "Select All").do_action(0)
        self.expect_selected('"Select All"', names)
        reader.find(R.PUSH_BUTTON, "Unselect All").do_action(0)
        self.expect_selected('"Unselect All"', [])
        # The row's own toggle action, as a reader offers it: on, then off again.
        for wanted in (names[2:], []):
            row = self.rows()[2]
            action = next((i for i in range(Atspi.Action.get_n_actions(row))
                           if self.action_name(row, i) == "toggle"), None)
            if action is None:
                fail(f'"{row.get_name()}" offers no toggle action')
            Atspi.Action.do_action(row, action)
            self.expect_selected("the third row's toggle action", wanted)

    @staticmethod
    def action_name(node, index):
        # Deprecated for a name that libatspi 2.46 does not have yet.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            return node.get_action_name(index).lower()

    def chosen(self, combo):
        """What the drop-down reports as chosen: the rows of its list that are selected."""
        return [node.get_name() for node in self.reader.nodes(combo)
                if node.get_role() == self.R.LIST_ITEM and
                self.reader.has(node, self.Atspi.StateType.SELECTED)]

    def expect_chosen(self, combo, shown, how):
        reader = self.reader
        reader.wait_for(f'the drop-down reporting "{shown}" chosen {how}',
                        lambda: self.chosen(combo) == [shown])
        if how != "at first":
            reader.wait_for(f"the choice {how} heard",
                            lambda: (self.R.COMBO_BOX, "Format") in self.choices_heard)
        self.choices_heard.clear()
        print(f'Format: "{shown}" shown and reported chosen {how}')

    def check_format(self):
        reader, R, Atspi = self.reader, self.R, self.Atspi
        colour = reader.find(R.COMBO_BOX, "Color")
        reader.wait_for('the colour drop-down reporting "Red" chosen',
                        lambda: self.chosen(colour) == ["Red"])
        print('Color: "Red" shown and reported chosen at first')
        combo = reader.find(R.COMBO_BOX, "Format")
        self.expect_chosen(combo, "KML", "at first")
        # Chosen in the open list by a tap, then by keys on the closed box, as the format
        # export would take.
        for shown in ("GPX", "KML"):
            reader.choose(combo, shown)
            self.expect_chosen(combo, shown, "by a tap")
        Atspi.Component.grab_focus(combo)
        reader.wait_for("the drop-down focused",
                        lambda: reader.has(combo, Atspi.StateType.FOCUSED))
        for key, shown in ((KEY_DOWN, "GPX"), (KEY_UP, "KML")):
            Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
            self.expect_chosen(combo, shown, "by a key")

    def check_view(self, names):
        reader, R = self.reader, self.R
        # A page button opens its page after its action has answered too.
        self.timed_action(reader.find(R.PUSH_BUTTON, "Export as ..."), '"Export as ..."')
        reader.wait_for("the save page", lambda: reader.find(R.LIST, "Folders"))
        reader.find(R.PUSH_BUTTON, "Cancel").do_action(0)
        reader.wait_for("the export page again", lambda: reader.find(R.PUSH_BUTTON, "Exit"))
        self.timed_action(reader.find(R.PUSH_BUTTON, "View"), '"View" with no track selected')
        box = reader.wait_for('the "Info" box', lambda: reader.find(R.ALERT, "Info"))
        reader.find(R.PUSH_BUTTON, "OK", root=box).do_action(0)
        reader.wait_for("the box closed", lambda: not reader.find(R.ALERT, "Info"))

        reader.find(R.PUSH_BUTTON, "Select All").do_action(0)
        self.expect_selected('"Select All"', names)
        self.timed_action(reader.find(R.PUSH_BUTTON, "View"), '"View" with the tracks selected')
        reader.wait_for("the track page", lambda: reader.find(R.IMAGE, "Track shape"))
        check_all_named(reader, "track page")
        # "Next" to the second track, a single fix, then to the third: its pictures' new
        # descriptions are heard.
        self.timed_action(reader.find(R.PUSH_BUTTON, "Next"), '"Next"')
        reader.wait_for("the second track's shape described", lambda: reader.find(
            R.IMAGE, "Track shape").get_description() == SECOND_SHAPE_SAYS)
        reader.pump()
        self.descriptions_heard.clear()
        self.timed_action(reader.find(R.PUSH_BUTTON, "Next"), '"Next"')
        for name, says in (("Track shape", SHAPE_SAYS), ("Altitude profile", PROFILE_SAYS)):
            picture = reader.find(R.IMAGE, name)
            reader.wait_for(f'"{name}" saying "{says}"',
                            lambda: picture.get_description() == says)
            reader.wait_for(f"the new description of \"{name}\" heard",
                            lambda: name in self.descriptions_heard)
            print(f'"{name}": "{picture.get_description()}", heard as it changed')
        check_all_named(reader, "track page of the third track")
        reader.find(R.PUSH_BUTTON, "OK").do_action(0)
        reader.wait_for("the export page again",
                        lambda: not reader.find(R.IMAGE, "Track shape") and
                        reader.find(R.PUSH_BUTTON, "Exit"))


def main():
    run_check(lambda reader, scratch: Check(reader).walk(), write_log)


if __name__ == "__main__":
    main()
