#!/usr/bin/python3
"""The program on a real X server, as a screen reader sees it over AT-SPI: the "Start" push
button and the "Log" check box are found by role and name and worked by their actions, and
the latitude field is named by its label.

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
DEADLINE = 30.0  # seconds for each thing the check waits for


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def fail(why):
    raise Failure(why)


def wait_for(what, probe, deadline=DEADLINE):
    """Asks probe until it answers; the tree lives in another process, so it is asked again."""
    end = time.monotonic() + deadline
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > end:
            fail(f"no {what} within {deadline:.0f} s")
        time.sleep(0.1)


def start_xvfb(procs):
    if not shutil.which("Xvfb"):
        skip("no Xvfb")
    read_end, write_end = os.pipe()
    procs.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   "720x1280x24", "-nolisten", "tcp"],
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


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_check.py LODRIN_EXECUTABLE")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        skip("no at-spi-bus-launcher (at-spi2-core)")
    procs = []
    app_tree = None
    scratch = tempfile.mkdtemp(prefix="lodrin-atspi-")
    try:
        os.environ["DISPLAY"] = start_xvfb(procs)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs)
        os.environ["XDG_RUNTIME_DIR"] = scratch
        os.chmod(scratch, 0o700)
        procs.append(subprocess.Popen([launcher, "--launch-immediately"],
                                      stderr=subprocess.DEVNULL))
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
        except (ImportError, ValueError) as e:
            skip(f"no Atspi bindings ({e}): install gir1.2-atspi-2.0")
        if Atspi.init() not in (0, 1):
            skip("Atspi does not start")

        # A copy of its own, so that the track log it keeps beside itself is the scratch one.
        program = os.path.join(scratch, "lodrin")
        shutil.copy(sys.argv[1], program)
        env = dict(os.environ, LODRIN_GPS="sim", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=scratch)
        output = open(os.path.join(scratch, "lodrin.log"), "w")
        procs.append(subprocess.Popen([program], env=env, cwd=scratch, stdout=output,
                                      stderr=subprocess.STDOUT))

        def app():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child and (child.get_name() or "").lower() == "lodrin":
                    # Read afresh each time: states and names change under the cached tree.
                    child.clear_cache()
                    return child
            return None

        def find(root, role, name):
            """The first below root with that role and name (or a name that name accepts)."""
            if root is None:
                return None
            try:
                said = root.get_name() or ""
                if root.get_role() == role and (name(said) if callable(name) else said == name):
                    return root
                for i in range(root.get_child_count()):
                    found = find(root.get_child_at_index(i), role, name)
                    if found:
                        return found
            except gi.repository.GLib.Error:
                return None  # a part that went away while it was looked at
            return None

        def has(node, state):
            return node.get_state_set().contains(state)

        def dump(node=None, depth=0):
            node = node if node is not None else app()
            if node is None or depth > 12:
                return
            try:
                print("  " * depth + f"{node.get_role_name()} {node.get_name()!r}")
                for i in range(node.get_child_count()):
                    dump(node.get_child_at_index(i), depth + 1)
            except gi.repository.GLib.Error:
                pass

        app_tree = dump
        R = Atspi.Role
        start = wait_for('"Start" push button', lambda: find(app(), R.PUSH_BUTTON, "Start"))
        latitude = wait_for('"Latitude [Deg]" field', lambda: find(app(), R.TEXT, "Latitude [Deg]"))
        print(f'found "{start.get_name()}" ({start.get_role_name()}), '
              f'"{latitude.get_name()}" ({latitude.get_role_name()})')
        # Log is ticked before the run: a run keeps it as it was.
        log = wait_for('"Log" check box', lambda: find(app(), R.CHECK_BOX, "Log"))
        log.do_action(0)
        wait_for("Log ticked", lambda: has(log, Atspi.StateType.CHECKED))
        print('"Log" ticked')
        start.do_action(0)
        stop = wait_for('"Stop" push button', lambda: find(app(), R.PUSH_BUTTON, "Stop"))
        wait_for("Stop enabled by Start", lambda: has(stop, Atspi.StateType.SENSITIVE))
        print('"Start" pressed: "Stop" is enabled')
        # The simulated walk moves: the compass's name follows its picture.
        turned = lambda said: said.startswith("Course: ") and said != "Course: none"
        compass = wait_for("compass showing a direction", lambda: find(app(), R.IMAGE, turned))
        print(f'compass: "{compass.get_name()}"')
        print("PASS")
    except Failure as e:
        print(f"FAIL: {e}")
        if app_tree:
            print("the program's tree:")
            app_tree()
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


if __name__ == "__main__":
    main()
