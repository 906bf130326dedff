"""Walks through Grabber-Demo as an operator does, on the simulated boards.

Input goes through the keyboard (xdotool); what the program shows is read from the
accessibility tree (window and dialog captions, message texts) and from the files it
saves. Every step waits for what it expects with a bounded timeout; a step that does
not get it fails with a message naming the step and leaves a screenshot.
"""

import filecmp
import os
import re
import shutil
import stat
import subprocess
import sys
import time

import pyatspi

EXE, WALK, ARTIFACTS, WORKDIR = (os.path.abspath(arg) if i != 1 else arg
                                 for i, arg in enumerate(sys.argv[1:5]))


class StepFailed(Exception):
    pass


LEAF_ROLES = {"menu bar", "menu", "popup menu", "combo box", "list", "push button",
              "check box", "radio button", "text", "scroll bar", "slider", "spin button",
              "filler"}


def accessible_objects(root, max_depth=8, showing_only=False, leaves=frozenset()):
    """The accessible objects below `root`, depth first, each with its role: only showing
    ones if `showing_only`, and not the children of those whose role is in `leaves`. An
    object that goes away while it is read is passed over."""
    def walk(node, depth):
        if node is None or depth > max_depth:
            return
        try:
            role = node.getRoleName()
            if showing_only and depth > 0 and \
                    not node.getState().contains(pyatspi.STATE_SHOWING):
                return
            count = 0 if role in leaves else node.childCount
        except Exception:
            return
        yield node, role
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            yield from walk(child, depth + 1)

    yield from walk(root, 0)


def captioned(name, caption):
    """Whether a window's name is `caption`: a live window that sees motion carries a red
    mark before its caption."""
    return name in (caption, "\u25cf " + caption)


class View:
    def __init__(self, pairs):
        self.pairs = pairs

    def has_window(self, caption):
        return any(captioned(name, caption) and role in ("frame", "dialog", "window", "internal frame",
                                                "alert")
                   for role, name in self.pairs)

    def has_text(self, text):
        return any(text in name for _, name in self.pairs)


class Program:
    def __init__(self, environment, arguments=(), cwd=WORKDIR):
        os.makedirs(cwd, exist_ok=True)
        env = dict(os.environ)
        env.update(environment)
        self.process = subprocess.Popen([EXE, *arguments], cwd=cwd, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.step = "start"

    # --- reading the screen -------------------------------------------------------
    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def view(self):
        """The showing windows and their texts, as (role, name) pairs.

        Each accessibility query waits for the program's next turn of its event loop,
        which comes once per live-display pass, so the walk stays out of menus, lists and
        hidden windows.
        """
        found = []
        for node, role in accessible_objects(self._application(), showing_only=True,
                                             leaves=LEAF_ROLES):
            try:
                found.append((role, node.name or ""))
            except Exception:
                pass
        return View(found)

    # --- acting ---------------------------------------------------------------------
    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
            time.sleep(0.15)

    def screenshot(self, label):
        path = os.path.join(ARTIFACTS, f"{WALK}-{label}.png")
        subprocess.run(["import", "-window", "root", path], check=False)
        return path

    # --- steps ----------------------------------------------------------------------
    def expect(self, step, condition, what, timeout=15.0):
        self.step = step
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition(self.view()):
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        shot = self.screenshot(step.replace(" ", "_"))
        raise StepFailed(f"step '{step}': expected {what} within {timeout:.0f} s; "
                         f"screenshot {shot}")

    def expect_exit(self, step, status_test, what, timeout=15.0):
        self.step = step
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            shot = self.screenshot(step.replace(" ", "_"))
            raise StepFailed(f"step '{step}': expected the program to end ({what}) within "
                             f"{timeout:.0f} s; screenshot {shot}")
        if not status_test(status):
            raise StepFailed(f"step '{step}': the program ended with status {status}, "
                             f"expected {what}")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def saved(name):
    path = os.path.join(WORKDIR, name)
    return lambda view: os.path.exists(path) and os.path.getsize(path) > 54


def same_pixels(first, second):
    return filecmp.cmp(os.path.join(WORKDIR, first), os.path.join(WORKDIR, second),
                       shallow=False)


def window(caption):
    return lambda view: view.has_window(caption)


def text(words):
    return lambda view: view.has_text(words)


def activate(title):
    """Gives the keyboard to the top-level window titled `title`, as a click would: on a
    busy machine the window manager may not have given it to a new window yet, or may
    hand it back to the main window as a small window goes."""
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$",
                    "windowactivate", "--sync"], check=False)
    time.sleep(0.3)


def open_image_options(program):
    program.expect("main window", window("Grabber-Demo"),
                   'the main window "Grabber-Demo"')
    activate("Grabber-Demo")
    program.keys("ctrl+l")
    program.expect("Ctrl+L", window("Image Options"),
                   'the dialog "Image Options"')


def exit_with_ctrl_x(program):
    """Ctrl+X: the program ends with status 0."""
    program.keys("ctrl+x")
    program.expect_exit("Ctrl+X", lambda status: status == 0, "exit status 0")


def ok_in_image_options(program):
    """OK in Image Options: the Multi Options dialog, once the boards are probed."""
    program.keys("alt+o")
    program.expect("OK in Image Options", window("Multi Options"),
                   'the dialog "Multi Options"', timeout=30)


def start_live(program, live):
    """OK in Multi Options: the dialog goes and the live windows captioned `live` open."""
    program.keys("alt+o")
    program.expect("OK in Multi Options",
                   lambda view: all(view.has_window(c) for c in live)
                   and not view.has_window("Multi Options"),
                   "the live windows " + ", ".join(f'"{c}"' for c in live))


def open_live_windows(program, live):
    """Ctrl+L, OK, OK: live display in the windows captioned `live`."""
    open_image_options(program)
    ok_in_image_options(program)
    start_live(program, live)


# Two simulated boards with signals on channels 1 and 3 of the first and 2 of the second,
# and the live windows they open, grabber 2 first.
TWO_BOARDS = {"MORVANE_SIM_BOARDS": "2", "MORVANE_SIM_SIGNALS": "1:1,3;2:2"}
TWO_BOARDS_LIVE = ["Grabber 2, channel 2", "Grabber 1, channel 1", "Grabber 1, channel 3"]


def live_road():
    live = TWO_BOARDS_LIVE
    program = Program(TWO_BOARDS)
    try:
        open_live_windows(program, live)
        program.screenshot("live")
        time.sleep(1.0)
        program.keys("ctrl+v")
        program.expect("first Ctrl+V", saved("Grab1.BMP"), "Grab1.BMP in the working folder")
        time.sleep(0.6)
        program.keys("ctrl+v")
        program.expect("second Ctrl+V", saved("Grab2.BMP"), "Grab2.BMP in the working folder")
        program.expect("moving scene", lambda view: not same_pixels("Grab1.BMP", "Grab2.BMP"),
                       "Grab1.BMP and Grab2.BMP to hold different pictures", timeout=1)
        program.keys("ctrl+h")
        program.expect("Ctrl+H", window("#1"), 'the snapshot window "#1"')
        program.keys("Delete")
        program.expect("Del on the snapshot", lambda view: not view.has_window("#1"),
                       'the snapshot window "#1" to close')
        program.keys("Delete")
        program.expect("Del on a live window",
                       lambda view: sum(view.has_window(c) for c in live) == 2,
                       "one live window fewer")
        # With the live display stopped, the active window keeps its last frame.
        time.sleep(0.5)
        program.keys("ctrl+v")
        program.expect("Ctrl+V after the stop", saved("Grab3.BMP"), "Grab3.BMP")
        time.sleep(0.6)
        program.keys("ctrl+v")
        program.expect("Ctrl+V again after the stop", saved("Grab4.BMP"), "Grab4.BMP")
        program.expect("live display stopped", lambda view: same_pixels("Grab3.BMP", "Grab4.BMP"),
                       "the same picture twice once live display has stopped", timeout=1)
        exit_with_ctrl_x(program)
    finally:
        program.close()


def driver_error():
    program = Program({"MORVANE_SIM_BOARDS": "2", "MORVANE_SIM_FAIL": "Set_LDec:1:2"})
    try:
        open_image_options(program)
        program.keys("alt+o")
        program.expect("OK in Image Options", text("register non-existent"),
                       'the message "register non-existent"')
        program.screenshot("message")
        program.keys("Return")
        program.expect_exit("confirming the message", lambda status: status != 0,
                            "a non-zero exit status")
    finally:
        program.close()


def no_boards():
    program = Program({"MORVANE_SIM_BOARDS": "0"})
    try:
        open_image_options(program)
        program.keys("alt+o")
        program.expect("OK in Image Options", text("can't find framegrabber!"),
                       "the message \"can't find framegrabber!\"")
        program.screenshot("message")
        program.keys("Return")
        program.expect("confirming the message",
                       lambda view: not view.has_text("can't find framegrabber!")
                       and not view.has_window("Multi Options")
                       and not view.has_window("Image Options"),
                       "no dialog left open")
        program.keys("ctrl+l")
        program.expect("main window usable", window("Image Options"),
                       'the dialog "Image Options" again')
        program.keys("alt+c")
        program.expect("Cancel", lambda view: not view.has_window("Image Options"),
                       'the dialog "Image Options" to close')
        exit_with_ctrl_x(program)
    finally:
        program.close()


def color_bars_no_boards():
    program = Program({"MORVANE_SIM_BOARDS": "0"})
    try:
        program.expect("main window", window("Grabber-Demo"),
                       'the main window "Grabber-Demo"')
        program.keys("alt+o", "c")
        program.expect("Color Bars", text("can't find grabber"),
                       'the message "can\'t find grabber" at once')
        program.screenshot("message")
        program.keys("Return")
        program.expect_exit("confirming the message", lambda status: status == 3,
                            "the driver error's exit status 3")
    finally:
        program.close()


def decoy_library():
    """An empty entry in LD_LIBRARY_PATH stands for the working folder to the system's
    loader; a library there with the driver's name must not be loaded: the simulated
    boards beside the program are. The decoy ends any process that loads it."""
    os.makedirs(WORKDIR, exist_ok=True)
    shutil.copy(os.environ["E2E_DECOY_LIBRARY"], os.path.join(WORKDIR, "libmorvane.so"))
    program = Program({"LD_LIBRARY_PATH": "/opt/x:", "MORVANE_SIM_BOARDS": "1",
                       "MORVANE_SIM_SIGNALS": "1:1"})
    try:
        open_image_options(program)
        ok_in_image_options(program)
        start_live(program, ["Grabber 1, channel 1"])
        program.screenshot("live")
        program.keys("Delete")
        program.expect("Del on the live window",
                       lambda view: not view.has_window("Grabber 1, channel 1"),
                       "the live window to close")
        exit_with_ctrl_x(program)
    finally:
        program.close()


MARK = "\u25cf "


def titled(exact):
    """A window named exactly `exact`: the motion mark counts."""
    return lambda view: any(name == exact and role in ("internal frame", "frame", "window")
                            for role, name in view.pairs)


def motion_mark():
    """A moving input and a still one the ball crosses from the library's 20th second for
    3 seconds: the moving one's window carries the mark and the status bar counts it; the
    still one gets the mark while the ball crosses and loses it a second after."""
    still, moving = "Grabber 1, channel 1", "Grabber 1, channel 3"
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1,3",
                       "MORVANE_SIM_STILL": "1:1", "MORVANE_SIM_EVENTS": "1:1@20+3"})
    try:
        open_live_windows(program, [still, moving])
        program.expect("moving scene marked",
                       lambda view: titled(MARK + moving)(view) and titled(still)(view)
                       and view.has_text("motion in 1"),
                       f'"{MARK + moving}", "{still}" unmarked and "motion in 1"')
        program.screenshot("marked")
        program.expect("the ball crosses the still scene",
                       lambda view: titled(MARK + still)(view) and view.has_text("motion in 2"),
                       f'"{MARK + still}" and "motion in 2"', timeout=30)
        program.expect("the still scene's mark goes", titled(still),
                       f'"{still}" without the mark', timeout=15)
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS = {"live_road": live_road, "driver_error": driver_error, "no_boards": no_boards}
WALKS["motion_mark"] = motion_mark
WALKS["color_bars_no_boards"] = color_bars_no_boards


def check_box(program, caption):
    """The check box captioned `caption`, or None."""
    for node, role in accessible_objects(program._application()):
        try:
            if role == "check box" and node.name == caption:
                return node
        except Exception:
            pass
    return None


def untick(program, caption):
    """Unticks a check box through its accessible action, as a click would."""
    box = check_box(program, caption)
    if box is None:
        raise StepFailed(f"step '{program.step}': no check box \"{caption}\"")
    if box.getState().contains(pyatspi.STATE_CHECKED):
        action = box.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Toggle") if "Toggle" in names else 0)
    program.expect(f"untick {caption}",
                   lambda view: not check_box(program, caption).getState().contains(
                       pyatspi.STATE_CHECKED),
                   f'"{caption}" unticked')


def exit_from_main_window(program):
    """Ctrl+X, given to the main window even where the window manager has not given it the
    keyboard, or a dialog such as Multi options stays open."""
    activate("Grabber-Demo")
    exit_with_ctrl_x(program)


def nothing_chosen():
    """OK with no grabber chosen, either unticked or greyed for want of a signal, says so
    and keeps the dialog; Exit then ends the program with status 0."""
    roads = [("unticked", {"MORVANE_SIM_BOARDS": "2", "MORVANE_SIM_SIGNALS": "1:1;2:2"}),
             ("no_signal", {"MORVANE_SIM_BOARDS": "2", "MORVANE_SIM_SIGNALS": ""})]
    for road, environment in roads:
        program = Program(environment)
        try:
            open_image_options(program)
            program.keys("alt+o")
            program.expect(f"{road}: OK in Image Options", window("Multi Options"),
                           'the dialog "Multi Options"', timeout=30)
            if road == "unticked":
                untick(program, "Grabber 1")
                untick(program, "Grabber 2")
            program.keys("alt+o")
            program.expect(f"{road}: OK in Multi Options", text("no grabber chosen!"),
                           'the message "no grabber chosen!"')
            program.screenshot(f"{road}-message")
            program.keys("Return")
            program.expect(f"{road}: confirming the message",
                           lambda view: not view.has_text("no grabber chosen!")
                           and view.has_window("Multi Options")
                           and not view.has_text(", channel "),
                           'the dialog "Multi Options" still open and no live window')
            exit_from_main_window(program)
        finally:
            program.close()


WALKS["nothing_chosen"] = nothing_chosen

WALKS["decoy_library"] = decoy_library


def frame_positions(program, captions):
    """The screen positions of the child windows captioned `captions`, by caption."""
    found = {}
    for node, role in accessible_objects(program._application(), leaves=LEAF_ROLES):
        try:
            if role in ("frame", "internal frame") and node.name in captions:
                extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found[node.name] = (extents.x, extents.y)
        except Exception:
            pass
    return found


def frame_rate(view):
    """The frame rate the status bar shows, or None."""
    for _, name in view.pairs:
        match = re.search(r"\| ([0-9]+[.,][0-9]) frames/s", name)
        if match:
            return float(match.group(1).replace(",", "."))
    return None


def moved(program, command, captions, before):
    """Waits until every window of `captions` is away from where `before` had it."""
    seen = {}

    def away(view):
        seen.update(frame_positions(program, captions))
        return all(c in seen and c in before and seen[c] != before[c] for c in captions)

    program.expect(command, away, f"the live windows away from {before} after {command}; "
                   f"they were at {seen}")
    return dict(seen)


def differ(first, second):
    """Whether ImageMagick finds pixels that differ between two pictures."""
    compare = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                             capture_output=True, text=True)
    return compare.returncode == 1


def save_as(program, name):
    program.keys("alt+f", "a")
    program.expect(f"Save as {name}", window("Save Image"), 'the dialog "Save Image"')
    program.keys("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", os.path.join(WORKDIR, name)], check=True)
    program.keys("Return")
    program.expect(f"{name} saved", saved(name), f"{name} in the working folder")


def viewer():
    """The Window menu's Tile and Cascade, the status bar's frame rate, full screen and
    back, and a snapshot saved as PNG and as BMP with the same pixels."""
    live = TWO_BOARDS_LIVE
    program = Program(TWO_BOARDS)
    try:
        open_live_windows(program, live)
        program.expect("frame rate", lambda view: (frame_rate(view) or 0) > 0,
                       "a frame rate above 0 in the status bar")
        program.screenshot("status-bar")

        before = frame_positions(program, live)
        program.keys("alt+w")
        time.sleep(0.5)
        program.screenshot("window-menu")
        program.keys("t")
        tiled = moved(program, "Tile", live, before)
        program.keys("alt+w", "c")
        moved(program, "Cascade", live, tiled)

        program.keys("F11")
        program.expect("F11", text(" - Full Screen"), "the full-screen view")
        time.sleep(1.0)
        first = program.screenshot("full-screen")
        time.sleep(0.6)
        second = program.screenshot("full-screen-later")
        program.expect("full screen moving", lambda view: differ(first, second),
                       "the full-screen picture to keep moving", timeout=1)
        program.keys("Escape")
        program.expect("Esc", lambda view: not view.has_text(" - Full Screen")
                       and view.has_window("Grabber-Demo")
                       and all(view.has_window(c) for c in live),
                       "the main window with its live windows again")

        program.keys("ctrl+h")
        program.expect("Ctrl+H", window("#1"), 'the snapshot window "#1"')
        save_as(program, "shot.png")
        save_as(program, "shot.bmp")
        compare = subprocess.run(["compare", "-metric", "AE", os.path.join(WORKDIR, "shot.png"),
                                  os.path.join(WORKDIR, "shot.bmp"), "null:"],
                                 capture_output=True, text=True)
        if compare.returncode != 0 or compare.stderr.strip() != "0":
            raise StepFailed(f"step 'same pixels': compare -metric AE gave "
                             f"{compare.stderr.strip()!r} (status {compare.returncode})")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["viewer"] = viewer


def colours(name):
    """How many different colours the picture saved as `name` holds."""
    result = subprocess.run(["identify", "-format", "%k", os.path.join(WORKDIR, name)],
                            capture_output=True, text=True, check=False)
    return int(result.stdout) if result.returncode == 0 and result.stdout.isdigit() else 0


def fake_card():
    """The V4L2 driver library on its fake 4-input card, found by the program's own lookup
    as libmorvane.so in the first folder of LD_LIBRARY_PATH: probing finds the card's
    inputs with a signal, and the live windows show its pictures."""
    live = TWO_BOARDS_LIVE
    program = Program({"LD_LIBRARY_PATH": os.environ["E2E_FAKE_CARD_FOLDER"],
                       "MORVANE_V4L2_FAKE_PROFILE": "analog4"})
    try:
        open_live_windows(program, live)
        time.sleep(1.0)
        program.screenshot("live")
        program.keys("ctrl+v")
        program.expect("Ctrl+V", saved("Grab1.BMP"), "Grab1.BMP in the working folder")
        program.expect("a picture of the fake card", lambda view: colours("Grab1.BMP") > 8,
                       "Grab1.BMP to hold a picture, not a plain area", timeout=2)
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["fake_card"] = fake_card


def mapped_drivers(pid):
    """The driver libraries the running program has loaded, by their real paths."""
    with open(f"/proc/{pid}/maps") as maps:
        return {line.split()[-1] for line in maps if line.rstrip().endswith("/libmorvane.so")}


def first_live():
    """The program as installed: it finds the simulated boards it ships from where it was
    installed and shows the first live window."""
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1"})
    try:
        program.expect("main window", window("Grabber-Demo"),
                       'the main window "Grabber-Demo"')
        activate("Grabber-Demo")
        program.keys("ctrl+l")
        program.expect("Ctrl+L", window("Image Options"), 'the dialog "Image Options"')
        prefix = os.path.dirname(os.path.dirname(os.path.realpath(EXE))) + os.sep
        loaded = mapped_drivers(program.process.pid)
        if not loaded or not all(path.startswith(prefix) for path in loaded):
            raise StepFailed(f"step 'driver loaded': expected the simulated boards from under "
                             f"{prefix}, found {sorted(loaded) or 'none'}")
        ok_in_image_options(program)
        start_live(program, ["Grabber 1, channel 1"])
        program.screenshot("live")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["first_live"] = first_live


def find_node(program, role, name):
    """The showing accessible object of that role and name, or None."""
    for node, node_role in accessible_objects(program._application(), max_depth=10,
                                              showing_only=True):
        try:
            if node_role == role and node.name == name:
                return node
        except Exception:
            pass
    return None


def focused(node):
    try:
        return node is not None and node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def slider_value(program, name):
    node = find_node(program, "slider", name) or find_node(program, "scroll bar", name)
    try:
        return node.queryValue().currentValue if node is not None else None
    except Exception:
        return None


def responsive():
    """Live display from four boards with two windows each: while it runs, the probe shows
    its progress, Image Control opens and a slider moves by keyboard, a save, a snapshot
    and the closing of a live window all take effect."""
    live = [f"Grabber {g}, channel {c}" for g in (4, 3, 2, 1) for c in (1, 2)]
    program = Program({"MORVANE_SIM_BOARDS": "4",
                       "MORVANE_SIM_SIGNALS": "1:1,2;2:1,2;3:1,2;4:1,2"})
    try:
        open_image_options(program)
        program.keys("alt+o")
        program.expect("probe progress", text("Looking for a video signal on grabber"),
                       "the probe naming the grabber and channel it looks at", timeout=30)
        program.screenshot("probe-progress")
        program.expect("OK in Image Options", window("Multi Options"),
                       'the dialog "Multi Options"', timeout=30)
        activate("Multi Options")
        start_live(program, live)
        program.screenshot("live")

        program.keys("alt+i", "i")
        program.expect("Image Control during live display", window("Image Control"),
                       'the dialog "Image Control"')
        for _ in range(12):
            if focused(find_node(program, "slider", "Brightness")) or \
                    focused(find_node(program, "scroll bar", "Brightness")):
                break
            program.keys("Tab")
        before = slider_value(program, "Brightness")
        program.keys("Right", "Right", "Right")
        program.expect("slider moved by keyboard",
                       lambda view: before is not None
                       and slider_value(program, "Brightness") == before + 3,
                       "the Brightness slider three steps further")
        program.keys("Escape")
        program.expect("Image Control closed", lambda view: not view.has_window("Image Control"),
                       'the dialog "Image Control" to close')

        program.keys("ctrl+v")
        program.expect("Ctrl+V during live display", saved("Grab1.BMP"),
                       "Grab1.BMP in the working folder")
        program.keys("ctrl+h")
        program.expect("Ctrl+H during live display", window("#1"), 'the snapshot window "#1"')
        program.keys("Delete", "Delete")
        program.expect("Del on the snapshot and on a live window",
                       lambda view: not view.has_window("#1")
                       and sum(view.has_window(c) for c in live) == 7,
                       "the snapshot and one live window closed")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["responsive"] = responsive


def without_display(arguments):
    """Runs the program with `arguments` and no window system at all."""
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([EXE, *arguments], env=environment, capture_output=True, timeout=30)


def command_line():
    """Wrong command lines get the usage and status 2 with no display, never an abort; a
    driver file whose name is not UTF-8 is loaded from the very bytes given."""
    wrong = [(["--bogus"], "Unknown option 'bogus'"),
             (["--driver"], "Missing value after '--driver'"),
             (["--driver", "--help"], "--driver needs a value"),
             (["-driver", "sim"], "Unknown option '-driver'")]
    for arguments, says in wrong:
        step = "grabber-demo " + " ".join(arguments)
        run = without_display(arguments)
        told = run.stderr.decode(errors="replace")
        if run.returncode != 2 or says not in told or "Usage: grabber-demo" not in told \
                or run.stdout:
            raise StepFailed(f"step '{step}': expected status 2 and the usage with \"{says}\" "
                             f"on standard error, got status {run.returncode}, standard error "
                             f"{told!r}, standard output {run.stdout!r}")

    os.makedirs(WORKDIR, exist_ok=True)
    name = os.path.join(os.fsencode(WORKDIR), b"cam\xe9ra-\xff.so")
    shutil.copy(os.path.join(os.path.dirname(EXE), "libmorvane.so"), name)
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1"},
                      ["--driver", os.path.basename(name)])
    try:
        program.expect("--driver with a name that is not UTF-8", window("Grabber-Demo"),
                       'the main window "Grabber-Demo"')
        with open(f"/proc/{program.process.pid}/maps", "rb") as maps:
            loaded = {line.split()[-1] for line in maps if line.rstrip().endswith(b".so")}
        if name not in loaded:
            raise StepFailed(f"step 'driver loaded': expected {name!r} among the libraries "
                             f"the program loaded")
        exit_from_main_window(program)
    finally:
        program.close()


WALKS["command_line"] = command_line


def probed_video(path):
    """ffprobe's count of the frames it decodes in `path`, the stream's duration, its
    profile and its pixel format."""
    result = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                             "-show_entries",
                             "stream=nb_read_frames,profile,pix_fmt:format=duration",
                             "-of", "default=noprint_wrappers=1", path],
                            capture_output=True, text=True, check=False)
    fields = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
    try:
        return (int(fields["nb_read_frames"]), float(fields["duration"]),
                fields.get("profile", ""), fields.get("pix_fmt", ""))
    except (KeyError, ValueError):
        return 0, 0.0, "", ""


def recording_folder_typed(program, home, typed):
    """Options → Recording..., the folder `typed`, OK: the settings file holds the folder
    at once, a leading "~" read as the home folder."""
    program.expect("main window", window("Grabber-Demo"), 'the main window "Grabber-Demo"')
    activate("Grabber-Demo")
    program.keys("alt+o", "r")
    program.expect("Options → Recording...", window("Recording Options"),
                   'the dialog "Recording Options"')
    program.keys("ctrl+a")
    subprocess.run(["xdotool", "type", typed], check=True)
    program.keys("Return")
    program.expect("OK in Recording Options",
                   lambda view: not view.has_window("Recording Options"),
                   'the dialog "Recording Options" to close')
    settings = os.path.join(home, ".config", "grabber-demo", "grabber-demo.conf")
    folder = os.path.join(home, typed.strip()[2:])
    def kept(view):
        if not os.path.isfile(settings):
            return False
        with open(settings, encoding="utf-8") as lines:
            return f"Folder={folder}\n" in lines.read()

    program.expect("settings file written at OK", kept, f"Folder={folder} in {settings}")


def recording():
    """The recording folder typed as " ~/clips " in Options → Recording... and kept in the
    settings file at OK. Ctrl+R during live display from two boards with two windows each:
    "REC" in the status bar, and after about three seconds and Ctrl+R again, one file per
    window in that folder that ffprobe reads as H.264 High profile 4:2:0, each with about
    three seconds of frames."""
    live = [f"Grabber {g}, channel {c}" for g in (2, 1) for c in (1, 2)]
    home = os.path.join(WORKDIR, "home")
    videos = os.path.join(home, "clips")
    program = Program({"MORVANE_SIM_BOARDS": "2", "MORVANE_SIM_SIGNALS": "1:1,2;2:1,2",
                       "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")})
    try:
        recording_folder_typed(program, home, " ~/clips ")
        open_live_windows(program, live)
        started = time.monotonic()
        program.keys("ctrl+r")
        program.expect("Ctrl+R", text("REC "), '"REC" in the status bar')
        time.sleep(3.0)
        program.screenshot("recording")
        program.keys("ctrl+r")
        program.expect("Ctrl+R again", lambda view: not view.has_text("REC "),
                       '"REC" gone from the status bar')
        # The files span the time between the two keys, which a busy machine stretches.
        longest = time.monotonic() - started + 0.5
        files = sorted(os.listdir(videos)) if os.path.isdir(videos) else []
        program.step = "files"
        if len(files) != 4 or any(not f.endswith(".mkv") for f in files):
            raise StepFailed(f"expected four .mkv files in {videos}, found {files}")
        for name in files:
            frames, seconds, profile, pixels = probed_video(os.path.join(videos, name))
            print(f"{name}: {frames} frames, {seconds:.2f} s, {profile}, {pixels}")
            if frames < 5 or not 2.5 <= seconds <= longest:
                raise StepFailed(f"{name}: {frames} frames over {seconds:.2f} s, expected "
                                 "about three seconds of frames")
            if (profile, pixels) != ("High", "yuv420p"):
                raise StepFailed(f"{name}: {profile} {pixels}, expected the High profile "
                                 "in yuv420p, which every player opens")
        if os.path.exists(os.path.join(WORKDIR, "~")):
            raise StepFailed('a folder "~" made in the working folder')

        # The folder removed under a recording: each file's end is said, and the live
        # display goes on.
        program.keys("ctrl+r")
        program.expect("Ctrl+R a second time", text("REC "), '"REC" in the status bar')
        time.sleep(1.0)
        shutil.rmtree(videos)
        program.expect("folder removed", text("the file or its folder was removed"),
                       "a message that the recording ended", timeout=20)
        program.screenshot("folder-removed")
        program.expect("live display goes on",
                       lambda view: frame_rate(view) is not None
                       and not view.has_text("live display stopped")
                       and not view.has_text("REC "),
                       "the live display running, and no \"REC\" once every file has ended")
        # The ends may be said in more than one box, each titled as the main window is:
        # every one is read and closed before the main window takes the keyboard again.
        for _ in range(8):
            if not program.view().has_text("the file or its folder was removed"):
                break
            press(program, "push button", "OK")
        program.expect("messages read", lambda view: not view.has_text(
            "the file or its folder was removed"), "every message box closed")
        activate("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["recording"] = recording


def publishing():
    """Options → Publishing..., an address and a password typed, OK: the settings file,
    readable by its owner only, holds the address and never the password. Ctrl+P during
    live display from one board with two windows: "LIVE 0/2" in the status bar, as nothing
    listens at the address, and no message box; Ctrl+P again ends it, and Exit ends the
    program at once. Nothing the program shows or writes holds the password."""
    secret = "Walk-S3cret/key"
    address = "rtmp://127.0.0.1:9/live/g{grabber}c{channel}"
    live = [f"Grabber 1, channel {c}" for c in (1, 2)]
    home = os.path.join(WORKDIR, "home-publishing")
    settings = os.path.join(home, ".config", "grabber-demo", "grabber-demo.conf")
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1,2",
                       "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")})
    try:
        program.expect("main window", window("Grabber-Demo"), 'the main window "Grabber-Demo"')
        activate("Grabber-Demo")
        program.keys("alt+o", "p")
        program.expect("Options → Publishing...", window("Publishing Options"),
                       'the dialog "Publishing Options"')
        activate("Publishing Options")
        program.keys("ctrl+a")
        subprocess.run(["xdotool", "type", address], check=True)
        program.keys("Tab", "ctrl+a")
        subprocess.run(["xdotool", "type", secret], check=True)
        program.expect("password typed", lambda view: not view.has_text(secret),
                       "the password nowhere on the screen's texts")
        program.screenshot("options")
        program.keys("Return")
        program.expect("OK in Publishing Options",
                       lambda view: not view.has_window("Publishing Options"),
                       'the dialog "Publishing Options" to close')

        def kept(view):
            if not os.path.isfile(settings):
                return False
            with open(settings, encoding="utf-8") as lines:
                return f"Address={address}\n" in lines.read()

        program.expect("settings file written at OK", kept, f"Address={address} in {settings}")
        program.step = "settings file private"
        with open(settings, encoding="utf-8") as lines:
            if secret in lines.read():
                raise StepFailed(f"the password is in {settings}")
        mode = stat.S_IMODE(os.stat(settings).st_mode)
        if mode != 0o600:
            raise StepFailed(f"{settings} has mode {mode:o}, expected 600")

        open_live_windows(program, live)
        program.keys("ctrl+p")
        program.expect("Ctrl+P", text("LIVE 0/2"), '"LIVE 0/2" in the status bar')
        time.sleep(1.0)
        program.screenshot("publishing")
        program.expect("no message box", lambda view: not any(
            role in ("alert", "dialog") for role, _ in view.pairs),
            "no message box for a server that does not answer")
        program.keys("ctrl+p")
        program.expect("Ctrl+P again", lambda view: not view.has_text("LIVE "),
                       '"LIVE" gone from the status bar')
        program.keys("ctrl+p")
        program.expect("Ctrl+P a third time", text("LIVE 0/2"), '"LIVE 0/2" again')
        exit_with_ctrl_x(program)
        program.step = "outputs"
        errors = program.process.stderr.read().decode("utf-8", "replace")
        if secret in errors or "S3cret" in errors:
            raise StepFailed("the password is in the program's standard error")
    finally:
        program.close()


WALKS["publishing"] = publishing

def dialogs_named(view, caption):
    return sum(1 for role, name in view.pairs
               if name == caption and role in ("dialog", "frame", "window"))


# Four boards with signals only on the last inputs: the opening's probes take some seconds.
SLOW_PROBES = {"MORVANE_SIM_BOARDS": "4", "MORVANE_SIM_SIGNALS": "1:8,9;2:8,9;3:8,9;4:8,9"}
SLOW_PROBES_LIVE = [f"Grabber {g}, channel {c}" for g in (4, 3, 2, 1) for c in (8, 9)]


def visible_windows(title):
    """How many windows titled `title` the window system shows, asked of the X server, as
    the program's own accessibility answers wait for its next turn of the event loop."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True, check=False)
    return len(found.stdout.split())


def probe_stays():
    """While the probes run, Esc and a second Ctrl+L, Alt+O neither dismiss the probe
    window nor open a second Multi Options dialog; the one dialog's OK starts live display
    and the program ends normally."""
    program = Program(SLOW_PROBES)
    try:
        open_image_options(program)
        program.keys("alt+o")
        time.sleep(1.0)
        # The keys go to the window that has the keyboard: the probe window while it
        # stands, the main window once it is gone.
        program.keys("Escape", "ctrl+l", "alt+o")
        program.step = "Esc and a second opening during the probes"
        if visible_windows("Image Options") or visible_windows("Multi Options"):
            shot = program.screenshot("probe-dismissed")
            raise StepFailed(f"step '{program.step}': a dialog opened while the probes ran; "
                             f"screenshot {shot}")
        program.screenshot("probe-stays")
        program.expect("probes over", window("Multi Options"), 'the dialog "Multi Options"',
                       timeout=60)
        time.sleep(1.0)
        program.expect("one dialog", lambda view: dialogs_named(view, "Multi Options") == 1
                       and visible_windows("Multi Options") == 1,
                       'one dialog "Multi Options"', timeout=2)
        activate("Multi Options")
        start_live(program, SLOW_PROBES_LIVE)
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["probe_stays"] = probe_stays


def main_window_extents(program):
    """Where the main window is on the screen: x, y, width, height."""
    for node, role in accessible_objects(program._application(), max_depth=1):
        try:
            if role == "frame" and node.name == "Grabber-Demo":
                e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return (e.x, e.y, e.width, e.height)
        except Exception:
            pass
    return None


def tile_stays_on_screen():
    """Tile and Cascade of eight live windows and snapshots that cannot fit side by side
    leave the main window on the 1280 x 1024 screen at its size."""
    live = [f"Grabber {g}, channel {c}" for g in (4, 3, 2, 1) for c in (1, 2)]
    program = Program({"MORVANE_SIM_BOARDS": "4",
                       "MORVANE_SIM_SIGNALS": "1:1,2;2:1,2;3:1,2;4:1,2"})
    try:
        open_image_options(program)
        ok_in_image_options(program)
        activate("Multi Options")
        start_live(program, live)
        for number in range(1, 4):
            program.keys("ctrl+h")
            program.expect(f"snapshot {number}", window(f"#{number}"), f'the window "#{number}"')
        before = main_window_extents(program)
        for command, key in (("Tile", "t"), ("Cascade", "c"), ("Tile again", "t")):
            program.keys("alt+w", key)
            time.sleep(1.0)
            program.expect(command, lambda view: main_window_extents(program) == before,
                           f"the main window still at {before}, not "
                           f"{main_window_extents(program)}", timeout=3)
        program.screenshot("tiled")
        x, y, width, height = before
        if x < 0 or y < 0 or x + width > 1280 or y + height > 1024:
            raise StepFailed(f"step 'on screen': the main window at {before} is off the screen")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["tile_stays_on_screen"] = tile_stays_on_screen


def give_keyboard(title):
    """Gives the keyboard to the window titled `title` with no window manager to ask: the
    X server's input focus, set straight."""
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$",
                    "windowfocus", "--sync"], check=False, capture_output=True)
    time.sleep(0.3)


def screen_size():
    found = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                           check=True)
    width, height = found.stdout.split()
    return int(width), int(height)


def x_window_place(title):
    """Where the X server has the shown window titled `title`: x, y, width, height."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True, check=False)
    for window in found.stdout.split():
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               capture_output=True, text=True, check=False)
        fields = dict(line.split("=", 1) for line in shell.stdout.split() if "=" in line)
        try:
            return (int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]),
                    int(fields["HEIGHT"]))
        except (KeyError, ValueError):
            continue
    return None


def status_bar_place(program):
    """Where the main window's status bar stands on the screen: x, y, width, height."""
    for node, role in accessible_objects(program._application(), max_depth=3,
                                         leaves=LEAF_ROLES):
        try:
            if role == "status bar":
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return box.x, box.y, box.width, box.height
        except Exception:
            pass
    return None


def within_screen(place):
    width, height = screen_size()
    if place is None or place[2] <= 0 or place[3] <= 0:
        return False
    x, y, w, h = place
    return x >= 0 and y >= 0 and x + w <= width and y + h <= height


def expect_on_screen(program, step):
    """The main window and its status bar lie within the screen, and a screenshot shows it."""
    places = {}

    def on_screen(view):
        places["main window"] = x_window_place("Grabber-Demo")
        places["status bar"] = status_bar_place(program)
        return all(within_screen(place) for place in places.values())

    try:
        program.expect(step, on_screen, f"the main window and its status bar within the "
                       f"{screen_size()} screen")
    except StepFailed as failure:
        raise StepFailed(f"{failure}; they were at {places}")
    print(f"{step}: {places}")
    program.screenshot(step.replace(" ", "_"))


def no_window_manager():
    """With no window manager, as on a machine that shows only this program: the main
    window and its status bar lie within the screen at the first start, at the second with
    the place remembered from the first, and after Window, Tile with 30 windows open: one
    live window, whose short passes keep the accessibility answers quick, and snapshots."""
    board = {"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1"}
    program = Program(board)
    try:
        program.expect("main window", window("Grabber-Demo"), 'the main window "Grabber-Demo"')
        expect_on_screen(program, "first start")
        give_keyboard("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()

    program = Program(board, ["--live"])
    try:
        program.expect("live at the second start", window("Grabber 1, channel 1"),
                       'the live window "Grabber 1, channel 1"', timeout=30)
        expect_on_screen(program, "second start")
        give_keyboard("Grabber-Demo")
        program.keys(*["ctrl+h"] * 29)
        program.expect("29 snapshots", window("#29"), 'the snapshot window "#29"', timeout=30)
        program.keys("alt+w", "t")
        time.sleep(1.0)
        expect_on_screen(program, "tiled")
        give_keyboard("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["no_window_manager"] = no_window_manager


def keeps_moving(program, step):
    """The live windows go on behind what is open: two screenshots apart in time differ."""
    time.sleep(0.5)
    first = program.screenshot(step.replace(" ", "_"))
    time.sleep(0.6)
    second = program.screenshot(step.replace(" ", "_") + "-later")
    program.expect(step, lambda view: differ(first, second),
                   "the live windows to go on moving behind it", timeout=1)


def live_behind_dialogs():
    """Image Options from the menu, Save as, the replace question and a message box each
    leave the live display running behind them."""
    live = ["Grabber 1, channel 1"]
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1"})
    try:
        open_live_windows(program, live)
        activate("Grabber-Demo")
        program.keys("ctrl+l")
        program.expect("Ctrl+L during live display", window("Image Options"),
                       'the dialog "Image Options"')
        keeps_moving(program, "behind Image Options")
        program.keys("Escape")
        program.expect("Image Options closed", lambda view: not view.has_window("Image Options"),
                       'the dialog "Image Options" to close')

        save_as(program, "pic.bmp")
        program.keys("alt+f", "a")
        program.expect("Save as again", window("Save Image"), 'the dialog "Save Image"')
        keeps_moving(program, "behind Save as")
        program.keys("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "20", os.path.join(WORKDIR, "pic.bmp")],
                       check=True)
        program.keys("Return")
        program.expect("replace question", text("already exists"),
                       "the question whether to replace pic.bmp")
        keeps_moving(program, "behind the replace question")
        program.keys("alt+y")
        program.expect("replaced", lambda view: not view.has_text("already exists"),
                       "the question to go")

        # A working folder removed under the program: Ctrl+V fails and says so.
        for name in os.listdir(WORKDIR):
            os.remove(os.path.join(WORKDIR, name))
        os.rmdir(WORKDIR)
        activate("Grabber-Demo")
        program.keys("ctrl+v")
        program.expect("failure message", text("could not be saved"),
                       "the message that the picture could not be saved")
        keeps_moving(program, "behind the message")
        program.keys("Return")
        program.expect("message read", lambda view: not view.has_text("could not be saved"),
                       "the message to go")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["live_behind_dialogs"] = live_behind_dialogs



STREAM_SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "boards",
                              "stream")


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(script, port):
    """A test server of the stream library's suites, accepting connections."""
    import socket
    server = subprocess.Popen([os.path.join(STREAM_SCRIPTS, script), str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return server
        except OSError:
            time.sleep(0.1)
    server.kill()
    raise StepFailed(f"step 'servers': {script} did not start")


def saturation(name):
    """The mean colour saturation of the picture saved as `name`: colour bars have much,
    snow none."""
    result = subprocess.run(["convert", os.path.join(WORKDIR, name), "-colorspace", "HSL",
                             "-channel", "G", "-separate", "-format", "%[fx:mean]", "info:"],
                            capture_output=True, text=True, check=False)
    try:
        return float(result.stdout)
    except ValueError:
        return 0.0


def network_cameras():
    """--driver stream with two RTSP sources on grabber 1 and an HTTP MJPEG source on
    grabber 2: the live windows show the colour bars; the RTSP server is killed and the
    window shows snow, started again and the bars come back; Exit is clean, and the
    password in the addresses shows nowhere."""
    rtsp_port, http_port = free_port(), free_port()
    rtsp = start_server("rtsp_server.py", rtsp_port)
    http = start_server("mjpeg_server.py", http_port)
    servers = [rtsp, http]
    os.makedirs(WORKDIR, exist_ok=True)
    sources = os.path.join(WORKDIR, "streams.conf")
    with open(sources, "w") as f:
        f.write(f"# Two cameras on grabber 1, one on grabber 2\n"
                f"1 1 rtsp://viewer:hunter2@127.0.0.1:{rtsp_port}/bars\n"
                f"1 2 rtsp://127.0.0.1:{rtsp_port}/bars?transport=tcp\n"
                f"2 1 http://127.0.0.1:{http_port}/bars.mjpg\n")
    live = ["Grabber 2, channel 1", "Grabber 1, channel 1", "Grabber 1, channel 2"]
    program = Program({"MORVANE_STREAM_SOURCES": sources}, ["--driver", "stream"])
    try:
        # The readers connect in the background from the program's start; the RTSP server
        # builds its pipeline at the first client, which can take it longer than the window
        # system takes to show the dialogs, and Multi options offers only the inputs that
        # have a picture when it opens.
        time.sleep(3.0)
        open_live_windows(program, live)
        time.sleep(1.0)
        program.screenshot("live")
        program.keys("ctrl+v")
        program.expect("Ctrl+V", saved("Grab1.BMP"), "Grab1.BMP in the working folder")
        program.expect("colour bars", lambda view: saturation("Grab1.BMP") > 0.3,
                       "Grab1.BMP to show the colour bars", timeout=2)
        rtsp.kill()
        rtsp.wait()
        time.sleep(4.0)
        program.screenshot("server-killed")
        program.keys("ctrl+v")
        program.expect("Ctrl+V without the server", saved("Grab2.BMP"), "Grab2.BMP")
        program.expect("snow", lambda view: saturation("Grab2.BMP") < 0.05,
                       "Grab2.BMP to show snow", timeout=2)
        rtsp = start_server("rtsp_server.py", rtsp_port)
        servers.append(rtsp)
        deadline = time.monotonic() + 45
        number = 3
        while True:
            time.sleep(2.0)
            program.keys("ctrl+v")
            name = f"Grab{number}.BMP"
            program.expect("Ctrl+V with the server back", saved(name), name)
            time.sleep(0.3)
            if saturation(name) > 0.3:
                break
            if time.monotonic() > deadline:
                program.screenshot("not-back")
                raise StepFailed("step 'pictures back': the colour bars did not come back "
                                 "within 45 s of the server's restart")
            number += 1
        program.screenshot("back")
        exit_with_ctrl_x(program)
        errors = program.process.stderr.read().decode(errors="replace")
        if "hunter2" in errors:
            raise StepFailed("step 'password': the program's output shows the password")
    finally:
        program.close()
        for server in servers:
            server.kill()
            server.wait()


WALKS["network_cameras"] = network_cameras


def press(program, role, name):
    """Clicks the showing control of that role and name through its accessible action, once
    it shows."""
    deadline = time.monotonic() + 15
    node = find_node(program, role, name)
    while node is None and time.monotonic() < deadline:
        time.sleep(0.3)
        node = find_node(program, role, name)
    if node is None:
        program.screenshot(f"no-{name}")
        raise StepFailed(f"step '{program.step}': no {role} \"{name}\" showing")
    node.queryAction().doAction(0)
    time.sleep(0.3)


def checked(program, role, name):
    node = find_node(program, role, name)
    return node is not None and node.getState().contains(pyatspi.STATE_CHECKED)


def has_text_box(program, value):
    for node, role in accessible_objects(program._application(), max_depth=10,
                                         showing_only=True):
        try:
            if role == "text" and node.queryText().getText(0, -1) == value:
                return True
        except Exception:
            pass
    return False


def extents(program, caption):
    """Where the window captioned `caption` stands on the screen: x, y, width, height."""
    for node, role in accessible_objects(program._application(), max_depth=10,
                                         showing_only=True):
        try:
            if captioned(node.name, caption) and role in ("internal frame", "frame", "window"):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return box.x, box.y, box.width, box.height
        except Exception:
            pass
    return None


def focus_slider(program, name):
    for _ in range(12):
        if focused(find_node(program, "slider", name)) or \
                focused(find_node(program, "scroll bar", name)):
            return
        program.keys("Tab")


def remembered_settings():
    """A non-default geometry, colour system, board choice, window place and slider are
    set and the program left; the next start opens every dialog with them, starts on the
    same boards with the window where it stood, and the board has the slider's value.
    Then --live shows the live windows with no dialog."""
    environment = TWO_BOARDS
    live = ["Grabber 1, channel 1", "Grabber 1, channel 3"]
    program = Program(environment)
    try:
        # Before the live display, whose passes slow every accessibility query down.
        program.expect("main window", window("Grabber-Demo"), 'the main window "Grabber-Demo"')
        activate("Grabber-Demo")
        program.keys("alt+o", "b")
        program.expect("Basic Settings", window("Basic Settings"), 'the dialog "Basic Settings"')
        press(program, "check box", "NTSC_M")
        program.keys("alt+o")
        program.expect("OK in Basic Settings",
                       lambda view: not view.has_window("Basic Settings"),
                       'the dialog "Basic Settings" to close')
        open_image_options(program)
        program.keys("ctrl+a")
        subprocess.run(["xdotool", "type", "320"], check=True)
        program.keys("Tab")
        program.expect("resolution typed", lambda view: has_text_box(program, "320"),
                       "the resolution 320")
        ok_in_image_options(program)
        activate("Multi Options")
        press(program, "check box", "Grabber 2")
        start_live(program, live)
        activate("Grabber-Demo")
        x, y, width, height = extents(program, live[0])
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + 8), "mousedown",
                        "1", "mousemove", str(x + width // 2 + 150), str(y + 108),
                        "mousemove", str(x + width // 2 + 300), str(y + 208), "mouseup", "1"],
                       check=True)
        program.expect("live window moved",
                       lambda view: abs(extents(program, live[0])[0] - (x + 300)) <= 4,
                       "the live window 300 pixels further right")
        moved = extents(program, live[0])

        program.keys("alt+i", "i")
        program.expect("Image Control", window("Image Control"), 'the dialog "Image Control"')
        focus_slider(program, "Brightness")
        before = slider_value(program, "Brightness")
        program.keys("Right", "Right", "Right")
        program.expect("slider moved", lambda view: before is not None and
                       slider_value(program, "Brightness") == before + 3,
                       "the Brightness slider three steps further")
        brightness = slider_value(program, "Brightness")
        program.keys("alt+o")
        program.expect("OK in Image Control", lambda view: not view.has_window("Image Control"),
                       'the dialog "Image Control" to close')

        activate("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()

    program = Program(environment)
    try:
        program.expect("main window", window("Grabber-Demo"), 'the main window "Grabber-Demo"')
        activate("Grabber-Demo")
        program.keys("alt+o", "b")
        program.expect("colour system remembered",
                       lambda view: checked(program, "check box", "NTSC_M"),
                       "NTSC_M chosen in Basic Settings")
        program.keys("Escape")
        program.expect("Basic Settings closed",
                       lambda view: not view.has_window("Basic Settings"),
                       'the dialog "Basic Settings" to close')
        open_image_options(program)
        program.expect("Image Options remembered", lambda view: has_text_box(program, "320"),
                       "the resolution 320 in Image Options")
        ok_in_image_options(program)
        program.expect("Multi Options remembered",
                       lambda view: not checked(program, "check box", "Grabber 2")
                       and checked(program, "check box", "Grabber 1"),
                       "grabber 1 chosen and grabber 2 not")
        activate("Multi Options")
        start_live(program, live)
        program.expect("one board only", lambda view: not view.has_window("Grabber 2, channel 2"),
                       "no live window of grabber 2")
        program.expect("file read whole", lambda view: not view.has_text("Settings:"),
                       "no note about the settings file")
        program.expect("window where it stood",
                       lambda view: extents(program, live[0]) == moved,
                       f"the live window at {moved}", timeout=60)
        program.screenshot("restarted")
        activate("Grabber-Demo")
        program.keys("alt+i", "i")
        program.expect("board has the slider's value",
                       lambda view: slider_value(program, "Brightness") == brightness,
                       f"Brightness {brightness} read back from the board", timeout=60)
        program.keys("Escape")
        program.expect("Image Control closed", lambda view: not view.has_window("Image Control"),
                       'the dialog "Image Control" to close')
        activate("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()

    program = Program(environment, ["--live"])
    try:
        dialogs = ("Image Options", "Multi Options")
        program.expect("--live", lambda view: all(view.has_window(c) for c in live)
                       and not any(view.has_window(d) for d in dialogs),
                       "the live windows with no dialog shown", timeout=30)
        program.screenshot("live-at-launch")
        activate("Grabber-Demo")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["remembered_settings"] = remembered_settings


def bmp_rows(path):
    """The rows of a saved picture, top first, as lists of brightness: the grey value, or
    the sum of blue, green and red."""
    with open(path, "rb") as picture:
        data = picture.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    depth = int.from_bytes(data[28:30], "little")
    pixel_bytes = depth // 8
    row_bytes = (width * pixel_bytes + 3) // 4 * 4
    rows = []
    for row in range(abs(height)):
        start = offset + row * row_bytes
        line = data[start:start + width * pixel_bytes]
        rows.append(list(line) if pixel_bytes == 1 else
                    [sum(line[i:i + 3]) // 3 for i in range(0, len(line), 3)])
    return rows[::-1] if height > 0 else rows


def comb_pixels(path, threshold=12, caption_rows=56):
    """How many pixels stand out from both the line above and the line below in the same
    direction, both brighter or both darker: the teeth of two fields woven apart. The
    simulated boards' caption at the foot of the picture (frame count and time of day in
    thin lettering, drawn anew every frame) is no part of the scene and is left out."""
    rows = bmp_rows(path)
    rows = rows[:len(rows) - caption_rows]
    count = 0
    for above, line, below in zip(rows, rows[1:], rows[2:]):
        for up, pixel, down in zip(above, line, below):
            if (up - pixel > threshold and down - pixel > threshold) or \
                    (pixel - up > threshold and pixel - down > threshold):
                count += 1
    return count


def showing_nodes(program, role, name=None):
    """Every showing accessible object of that role (and name): the tree may still hold
    those of a dialog closed before, which no longer answer."""
    found = []
    for node, node_role in accessible_objects(program._application(), max_depth=10,
                                              showing_only=True):
        try:
            if node_role == role and (name is None or node.name == name):
                found.append(node)
        except Exception:
            pass
    return found


def act_on(program, role, name, action, what):
    """Does `action` on the first showing object of that role and name that answers."""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for node in showing_nodes(program, role, name):
            try:
                return action(node)
            except Exception:
                continue
        time.sleep(0.3)
    program.screenshot(f"no-{what}")
    raise StepFailed(f"step '{program.step}': no {what} showing")


def click_on(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise ValueError("not on the screen")
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)
    time.sleep(0.5)


def deinterlace_entry(program):
    """The entry Image Options' one list shows: the accessibility tree names it so."""
    for node in showing_nodes(program, "combo box"):
        try:
            node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return node.name
        except Exception:
            continue
    return None


def choose_deinterlace(program, key, method, full_frame=True):
    """In Image Options: "full frame" where `full_frame` (during live display the field
    choice stays as it is), and the Deinterlace list's entry that `key` selects ("Home" the
    first, "End" the last): `method`. The option buttons read as check boxes in the
    accessibility tree."""
    program.step = f'Deinterlace "{method}"'
    if full_frame:
        act_on(program, "check box", "full frame", lambda node: node.queryAction().doAction(0),
               'option "full frame"')
        time.sleep(0.3)
    # A click opens the list, as an operator's does; the key picks the entry.
    act_on(program, "combo box", None, click_on, "Deinterlace list")
    program.keys(key, "Return")
    program.expect(program.step, lambda view: deinterlace_entry(program) == method,
                   f'"{method}" chosen in the Deinterlace list')


def probed_field_order(path):
    result = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0",
                             "-show_streams", "-of", "default=noprint_wrappers=1", path],
                            capture_output=True, text=True, check=False)
    fields = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
    return fields.get("field_order", "")


def deinterlace():
    """Full frame with "Off (fields woven)": the picture saved with Ctrl+V combs where the
    scene moves, and a recording of it reads back as top field first. A second live start
    with "Motion adaptive" beside the first window, which keeps its last frame: the picture
    saved hardly combs, at most 15 % of the woven picture's comb pixels."""
    home = os.path.join(WORKDIR, "home")
    videos = os.path.join(home, "clips")
    program = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1",
                       "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")})
    try:
        recording_folder_typed(program, home, "~/clips")
        open_image_options(program)
        choose_deinterlace(program, "Home", "Off (fields woven)")
        # A PAL frame's 576 lines, so that no line of a field is dropped or doubled in scaling.
        act_on(program, "check box", "free defined", lambda node: node.queryAction().doAction(0),
               'option "free defined"')
        for box, value in (("Image Resolution pixel", "720"), ("Image Resolution lines", "576")):
            act_on(program, "text", box, click_on, box)
            program.keys("ctrl+a")
            subprocess.run(["xdotool", "type", value], check=True)
            program.keys("Tab")
        program.expect("resolution typed", lambda view: has_text_box(program, "720")
                       and has_text_box(program, "576"),
                       "the resolution 720 x 576 in Image Options")
        ok_in_image_options(program)
        start_live(program, ["Grabber 1, channel 1"])
        time.sleep(1.0)
        program.keys("ctrl+v")
        program.expect("Ctrl+V woven", saved("Grab1.BMP"), "Grab1.BMP in the working folder")

        program.keys("ctrl+r")
        program.expect("Ctrl+R", text("REC "), '"REC" in the status bar')
        time.sleep(2.0)
        program.keys("ctrl+r")
        program.expect("Ctrl+R again", lambda view: not view.has_text("REC "),
                       '"REC" gone from the status bar')
        files = sorted(os.listdir(videos)) if os.path.isdir(videos) else []
        program.step = "field order"
        if len(files) != 1:
            raise StepFailed(f"expected one file in {videos}, found {files}")
        order = probed_field_order(os.path.join(videos, files[0]))
        print(f"{files[0]}: field_order={order}")
        if order != "tt":
            raise StepFailed(f"{files[0]}: field order {order!r}, expected top field first "
                             "(\"tt\")")

        open_image_options(program)
        choose_deinterlace(program, "End", "Motion adaptive", full_frame=False)
        ok_in_image_options(program)
        start_live(program, ["Grabber 1, channel 1 (2)"])
        time.sleep(1.0)
        program.keys("ctrl+v")
        program.expect("Ctrl+V deinterlaced", saved("Grab2.BMP"),
                       "Grab2.BMP in the working folder")
        program.step = "combing"
        for name in ("Grab1.BMP", "Grab2.BMP"):
            shutil.copy(os.path.join(WORKDIR, name), os.path.join(ARTIFACTS, f"{WALK}-{name}"))
        activate("Grabber-Demo")
        program.keys("alt+w", "t")
        time.sleep(1.0)
        program.screenshot("woven-and-deinterlaced")
        woven = comb_pixels(os.path.join(WORKDIR, "Grab1.BMP"))
        shown = comb_pixels(os.path.join(WORKDIR, "Grab2.BMP"))
        print(f"comb pixels: woven {woven}, motion adaptive {shown}")
        if woven < 200:
            raise StepFailed(f"the woven picture combs in {woven} pixels only: no motion seen")
        if shown > 0.15 * woven:
            raise StepFailed(f"the deinterlaced picture combs in {shown} pixels, over 15 % of "
                             f"the woven picture's {woven}")
        exit_with_ctrl_x(program)
    finally:
        program.close()


WALKS["deinterlace"] = deinterlace


def activate_of(program, title):
    """Gives the keyboard to `program`'s top-level window titled `title`, where another
    program shows a window of the same title."""
    subprocess.run(["xdotool", "search", "--all", "--onlyvisible",
                    "--pid", str(program.process.pid), "--name", f"^{title}$",
                    "windowactivate", "--sync"], check=False, capture_output=True)
    time.sleep(0.3)


def bmp_pixels(path):
    """A 24-bit BMP's width, height and a function giving the (red, green, blue) at
    (x, y), y counted from the top."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    step = bits // 8
    row = (width * step + 3) // 4 * 4
    top_down = height < 0
    height = abs(height)

    def at(x, y):
        line = y if top_down else height - 1 - y
        i = offset + line * row + x * step
        if step == 1:
            return (data[i],) * 3
        return data[i + 2], data[i + 1], data[i]
    return width, height, at


def bar_samples(path):
    """The colour at the middle of each of eight vertical bars, half way down."""
    width, height, at = bmp_pixels(path)
    return [at(int((i + 0.5) * width / 8), height // 2) for i in range(8)]


NGINX_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recording",
                            "nginx_rtmp.sh")


def loop_back():
    """Program A on one simulated board, colour bars on, publishes its window to nginx's
    RTMP module on 127.0.0.1 (--live --publish); program B reads that address back with
    --driver stream and shows the same colour bars in its window."""
    if not (os.access("/usr/sbin/nginx", os.X_OK)
            and os.path.exists("/usr/lib/nginx/modules/ngx_rtmp_module.so")):
        print("skipped loop_back: no nginx with its RTMP module", file=sys.stderr)
        sys.exit(77)
    import socket
    port = free_port()
    nginx = subprocess.Popen([NGINX_SCRIPT, str(port), os.path.join(WORKDIR, "nginx")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    programs = []
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline or nginx.poll() is not None:
                    raise StepFailed("step 'nginx': the RTMP server did not start")
                time.sleep(0.1)
        address = f"rtmp://127.0.0.1:{port}/live/grabber{{grabber}}-channel{{channel}}"
        live = "Grabber 1, channel 1"
        a = Program({"MORVANE_SIM_BOARDS": "1", "MORVANE_SIM_SIGNALS": "1:1",
                     "XDG_CONFIG_HOME": os.path.join(WORKDIR, "a-config")},
                    ["--live", "--publish", address], cwd=os.path.join(WORKDIR, "a"))
        programs.append(a)
        a.expect("A live and publishing", lambda view: view.has_window(live)
                 and view.has_text("LIVE 1/1"), f'"{live}" and "LIVE 1/1" in A', timeout=30)
        activate_of(a, "Grabber-Demo")
        a.keys("alt+o", "c")
        time.sleep(0.5)

        sources = os.path.join(WORKDIR, "streams.conf")
        with open(sources, "w") as f:
            f.write(f"1 1 rtmp://127.0.0.1:{port}/live/grabber1-channel1\n")
        b = Program({"MORVANE_STREAM_SOURCES": sources,
                     "XDG_CONFIG_HOME": os.path.join(WORKDIR, "b-config")},
                    ["--driver", "stream"], cwd=os.path.join(WORKDIR, "b"))
        programs.append(b)
        # The boards are probed as Multi Options opens: by then B's reader has the stream.
        b.expect("B's main window", window("Grabber-Demo"), 'B\'s main window "Grabber-Demo"')
        time.sleep(2.0)
        activate_of(b, "Grabber-Demo")
        b.keys("ctrl+l")
        b.expect("Ctrl+L in B", window("Image Options"), 'the dialog "Image Options" in B')
        ok_in_image_options(b)
        start_live(b, [live])
        activate_of(a, "Grabber-Demo")
        a.keys("ctrl+v")
        shown = os.path.join(WORKDIR, "a", "Grab1.BMP")
        a.expect("A's picture saved", lambda view: os.path.exists(shown)
                 and os.path.getsize(shown) > 54, "Grab1.BMP in A's folder")
        time.sleep(0.3)
        bars = bar_samples(shown)
        if len(set(bars)) < 6:
            raise StepFailed(f"step 'colour bars in A': expected eight bars, A shows {bars}")

        # B's window shows the bars once its reader has the stream from a keyframe on.
        deadline = time.monotonic() + 30
        number = 1
        while True:
            time.sleep(1.0)
            activate_of(b, "Grabber-Demo")
            b.keys("ctrl+v")
            name = os.path.join(WORKDIR, "b", f"Grab{number}.BMP")
            b.expect("B's picture saved", lambda view: os.path.exists(name)
                     and os.path.getsize(name) > 54, f"Grab{number}.BMP in B's folder")
            time.sleep(0.3)
            seen = bar_samples(name)
            far = max(abs(x - y) for want, got in zip(bars, seen) for x, y in zip(want, got))
            if far <= 48:
                break
            if time.monotonic() > deadline:
                b.screenshot("not-the-bars")
                raise StepFailed(f"step 'colour bars in B': B shows {seen}, A {bars} "
                                 f"(differing by {far})")
            number += 1
        b.screenshot("loop-back")
        activate_of(b, "Grabber-Demo")
        exit_with_ctrl_x(b)
        activate_of(a, "Grabber-Demo")
        exit_with_ctrl_x(a)
    finally:
        for program in programs:
            program.close()
        nginx.kill()
        nginx.wait()


WALKS["loop_back"] = loop_back


if __name__ == "__main__":
    try:
        WALKS[WALK]()
    except StepFailed as failure:
        print(f"FAILED {WALK}: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"passed {WALK}")

