#!/usr/bin/python3
"""A target typed as a phone user types it, on a 360 x 720 window, driven by accessible names.

"Type a target..." opens the set-coordinate page; its fields, found by their labels, get texts
as a keyboard gives them. A decimal comma is a decimal point ("45,47" becomes 45.470000 on the
main page); text after the number and a latitude beyond 90 are refused with the page's box,
and the page stays for another try.

Usage: typed_target_check.py LODRIN_EXECUTABLE. Exits 77 (skipped) when Xvfb, a session bus,
the accessibility bus or the Atspi bindings are missing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import fail, run_check  # noqa: E402

INVALID = "Latitude and/or Longitude format not valid!"
# (latitude, longitude, the main page's target after ok, or None when the box refuses them)
TYPED = [("45abc", "9", None), ("200", "9", None), ("45,47", " 9,5 ", "45.470000 9.500000")]


def text_of(reader, node):
    return reader.Atspi.Text.get_text(node, 0, -1)


def walk(reader, scratch):
    R, Atspi = reader.R, reader.Atspi
    target = reader.wait_for('"Target" field', lambda: reader.find(R.TEXT, "Target"))
    # Real taps: a button that opens a page or a box does so inside its press.
    reader.click(reader.find(R.PUSH_BUTTON, "Type a target..."))
    latitude = reader.wait_for("the set-coordinate page",
                               lambda: reader.find(R.TEXT, "Set a Latitude"))
    longitude = reader.find(R.TEXT, "Set a Longitude")
    for typed_latitude, typed_longitude, shown in TYPED:
        Atspi.EditableText.set_text_contents(latitude, typed_latitude)
        Atspi.EditableText.set_text_contents(longitude, typed_longitude)
        reader.wait_for("the typed texts", lambda: text_of(reader, latitude) == typed_latitude
                        and text_of(reader, longitude) == typed_longitude)
        reader.click(reader.find(R.PUSH_BUTTON, "OK"))
        if shown is None:
            box = reader.wait_for('the "Error" box', lambda: reader.find(R.ALERT, "Error"))
            said = [node.get_name() for node in reader.nodes(box)
                    if node.get_role() == R.LABEL and node.get_name()]
            if INVALID not in said:
                fail(f'"{typed_latitude}", "{typed_longitude}": the box says {said}')
            reader.find(R.PUSH_BUTTON, "OK", root=box).do_action(0)
            reader.wait_for("the box closed", lambda: not reader.find(R.ALERT, "Error"))
            if not reader.find(R.TEXT, "Set a Latitude"):
                fail("the set-coordinate page went with the refused texts")
            print(f'"{typed_latitude}", "{typed_longitude}": refused, "{INVALID}"')
        else:
            reader.wait_for("the main page", lambda: not reader.find(R.TEXT, "Set a Latitude"))
            reader.wait_for(f'the target "{shown}"', lambda: text_of(reader, target) == shown)
            print(f'"{typed_latitude}", "{typed_longitude}": the target is "{shown}"')


def main():
    run_check(walk, lambda scratch, procs: {}, screen="360x720x24")


if __name__ == "__main__":
    main()
