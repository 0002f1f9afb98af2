#!/usr/bin/python3
"""A page under another page tells a screen reader nothing, as a reader hears it over AT-SPI.

A logged run with the simulated receiver changes the main page every second. The export page
is opened over it; while the run logs three more fixes, no part that is not shown (the main
page's fields, its status, its pictures) announces a new name or a new text. Back on the main
page, its latitude is the run's latest at once, not the one it had when it was covered.

Usage: covered_page_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) when Xvfb, a session bus,
the accessibility bus or the Atspi bindings are missing or do not start.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import fail, run_check  # noqa: E402

# What a reader hears of a part that changes.
EVENTS = ("object:property-change:accessible-name", "object:text-changed")


def fix_latitudes(scratch):
    """The latitudes of the log's fixes, in order."""
    try:
        with open(os.path.join(scratch, "gps_data.txt")) as log:
            lines = log.read().splitlines()
    except FileNotFoundError:
        return []
    return [float(line.split()[2]) for line in lines
            if not line.endswith("Start of Log") and len(line.split()) >= 5]


def describe(reader, node):
    try:
        return f'{node.get_role_name()} "{node.get_name()}"'
    except reader.GLib.Error:
        return "a part that is gone"


def walk(reader, scratch):
    Atspi, R = reader.Atspi, reader.R
    log = reader.wait_for('"Log" check box', lambda: reader.find(R.CHECK_BOX, "Log"))
    log.do_action(0)
    reader.wait_for("Log ticked", lambda: reader.has(log, Atspi.StateType.CHECKED))
    reader.find(R.PUSH_BUTTON, "Start").do_action(0)
    reader.wait_for("two logged fixes", lambda: len(fix_latitudes(scratch)) >= 2)

    reader.click(reader.find(R.PUSH_BUTTON, "Menu"))
    popup = reader.wait_for("the soft-key menu's popup", lambda: reader.find(R.POPUP_MENU, "Menu"))
    reader.wait_for('menu item "Export..."',
                    lambda: reader.find(R.MENU_ITEM, "Export...", root=popup)).do_action(0)
    reader.wait_for("the export page", lambda: reader.find(R.LIST, "Paths"))
    reader.wait_for("the menu closed by its item",
                    lambda: not reader.find(R.POPUP_MENU, "Menu", showing=False))

    heard = []
    listener = Atspi.EventListener.new(lambda event: heard.append((event.type, event.source)))
    for event in EVENTS:
        listener.register(event)
    reader.pump()
    heard.clear()
    covered_at = len(fix_latitudes(scratch))
    reader.wait_for("three fixes logged under the export page",
                    lambda: len(fix_latitudes(scratch)) >= covered_at + 3)
    reader.pump()
    from_covered = [f"{kind} from {describe(reader, source)}" for kind, source in heard
                    if not is_shown(reader, source)]
    if from_covered:
        fail("the covered main page told: " + "; ".join(from_covered[:5]))
    shown_events = len(heard)
    for event in EVENTS:
        listener.deregister(event)
    print(f"export page over the run: {len(fix_latitudes(scratch)) - covered_at} fixes logged, "
          f"nothing heard from the main page ({shown_events} events from the export page)")

    reader.find(R.PUSH_BUTTON, "Exit").do_action(0)
    latitude = reader.wait_for("the main page again", lambda: shown_latitude(reader))
    latest = fix_latitudes(scratch)
    # The read-out comes just before its line in the log: the line may still be on its way.
    if not any(abs(latitude - logged) < 5e-7 for logged in latest[-2:]):
        reader.wait_for(f"latitude {latitude:.6f} among the latest fixes",
                        lambda: any(abs(latitude - logged) < 5e-7
                                    for logged in fix_latitudes(scratch)[-2:]), deadline=3)
    print(f"main page uncovered: latitude {latitude:.6f}, the latest fix's")
    reader.find(R.PUSH_BUTTON, "Stop").do_action(0)


def is_shown(reader, node):
    try:
        return reader.has(node, reader.Atspi.StateType.SHOWING)
    except reader.GLib.Error:
        return True  # gone: a part of the page on top that was replaced, not a covered one


def shown_latitude(reader):
    field = reader.find(reader.R.TEXT, "Latitude [Deg]")
    try:
        return float(reader.Atspi.Text.get_text(field, 0, -1)) if field else None
    except (ValueError, reader.GLib.Error):
        return None


def main():
    run_check(lambda reader, scratch: walk(reader, scratch), lambda scratch, procs: {})


if __name__ == "__main__":
    main()
