#!/usr/bin/env python3
"""The settings dialog end to end on a real X server (run under xvfb-run): real clicks and keys
through xdotool, a real bwd.cfg in a temporary program folder.

  settings_dialog_e2e.py --program BRASSWOOD | --driver SETTINGS_DIALOG_DRIVER [--shots DIR]

With --program the game executable is copied into the folder and started with "-cfg"; with
--driver the test driver is started with the folder as its argument.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Client positions from src/settings/settings_dialog_layout.h.
RES_BOX = (60, 46)                  # inside cmbRes's text
INPUT_FIRST_ROW_Y, INPUT_ROW_PITCH = 22, 19
DEFINE_X = 454 + 25                 # middle of a Define button
COIN_ROW = 6                        # "Coin:" is the seventh row of "Input"
EXIT_BUTTON = (434 + 39, 212 + 13)
PAGE_BUTTON = (518 + 62, 212 + 13)  # "Options >>" / "<< Back"
EFFECTS_SLIDER = (100 + 108, 24 + 24 * 2 + 9)
FREE_PLAY_BOX = (6 + 8 + 8, 126 + 9)
SERVICE_DEFINE = (338 + 25, 122 + 8)
CFG_CAPTION = "Game Settings"
DEFINE_CAPTION = "Press The Key For:  "

FIXTURE = (b" 800 \r\n 600 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 2 \r\n 3 \r\n"
           b" 17 \r\n 32 \r\n 16 \r\n 13 \r\n 49 \r\n 50 \r\n 53 \r\n 86 \r\n 27 \r\n")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


def visible_window(caption):
    ids = xdo("search", "--onlyvisible", "--name", "^" + caption + "$")
    return ids[0] if ids else None


def client_geometry(window):
    """The client area on the screen (x, y, width, height), below any window-manager frame."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    fields = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


class Dialog:
    def __init__(self, args, folder, env=None):
        self.folder = folder
        if args.program:
            exe = os.path.join(folder, os.path.basename(args.program))
            shutil.copy2(args.program, exe)
            command = [exe, "-cfg"]
        else:
            command = [args.driver, folder]
        self.process = subprocess.Popen(command, cwd=folder, env=dict(os.environ, **(env or {})))
        self.window = wait_for(
            lambda: visible_window(CFG_CAPTION) or self.process.poll() is not None, 20)
        if self.window is True or not self.window:
            status = self.process.poll()
            self.close()
            raise RuntimeError("the window \"Game Settings\" did not appear (%s)" %
                               ("still running" if status is None else "status %d" % status))
        time.sleep(0.3)
        self.x, self.y, self.width, self.height = client_geometry(self.window)

    def click(self, x, y):
        xdo("mousemove", str(self.x + x), str(self.y + y))
        time.sleep(0.15)
        xdo("click", "1")
        time.sleep(0.3)

    def define(self, row):
        self.click(DEFINE_X, INPUT_FIRST_ROW_Y + INPUT_ROW_PITCH * row + 8)
        return wait_for(lambda: visible_window(DEFINE_CAPTION), 5)

    def type_resolution(self, text):
        self.click(*RES_BOX)
        xdo("key", "ctrl+a")
        time.sleep(0.1)
        xdo("type", "--delay", "30", text)
        time.sleep(0.3)

    def wait_exit(self, seconds=10):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def file(self):
        with open(os.path.join(self.folder, "bwd.cfg"), "rb") as f:
            return f.read()


def screenshot(shots, name, window=None):
    if not shots:
        return
    os.makedirs(shots, exist_ok=True)
    command = ["import", "-window", "root"]
    if window:
        command += ["-crop", "{2}x{3}+{0}+{1}".format(*client_geometry(window))]
    subprocess.run(command + [os.path.join(shots, name + ".png")], check=False)


def capture_key(dialog, shots, key, first_row=None):
    """Define for "Coin:" and press the key; with first_row, that row's Define is clicked
    first, so the key must go to the action of the later click only."""
    if first_row is not None:
        check(dialog.define(first_row) is not None, "Define for row %d opens the capture window" % first_row)
    window = dialog.define(COIN_ROW)
    check(window is not None, "Define for \"Coin:\" opens \"Press The Key For:  \"")
    if not window:
        return
    xdo("keydown", key)
    time.sleep(0.4)
    screenshot(shots, "capture_" + key, window)
    xdo("keyup", key)
    check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
          "releasing the key closes the capture window")


def save_with_new_resolution_and_coin_key(args, folder):
    dialog = Dialog(args, folder)
    try:
        screenshot(args.shots, "dialog_loaded", dialog.window)
        capture_key(dialog, args.shots, "a", first_row=1)  # "P1 Fire:", then "Coin:"
        dialog.type_resolution("1280X1024")
        screenshot(args.shots, "dialog_edited", dialog.window)
        xdo("key", "alt+s")
        status = dialog.wait_exit()
        check(status == 0, "Alt+S saves and ends the program with status 0 (got %r)" % status)
        lines = dialog.file().split(b"\r\n")
        expected = FIXTURE.split(b"\r\n")
        expected[0], expected[1], expected[17] = b" 1280 ", b" 1024 ", b" 65 "
        check(lines == expected, "bwd.cfg holds 1280, 1024 and 65, every other line as before")
        if lines != expected:
            print("  got      %r\n  expected %r" % (lines, expected))
    finally:
        dialog.close()


def options_page_writes_options_ini(args, folder):
    """The second page: the effects volume typed in, free play ticked and the service input
    defined; "Save and Exit" writes them into options.ini, keeping its note and the value that
    did not change, and bwd.cfg as it was."""
    notes = b"# my notes\nvolume_music = 70\n"
    with open(os.path.join(folder, "options.ini"), "wb") as f:
        f.write(notes)
    dialog = Dialog(args, folder)
    try:
        dialog.click(*PAGE_BUTTON)
        screenshot(args.shots, "options_page", dialog.window)
        xdo("mousemove", str(dialog.x + EFFECTS_SLIDER[0]), str(dialog.y + EFFECTS_SLIDER[1]))
        time.sleep(0.15)
        xdo("keydown", "ctrl")
        xdo("click", "1")
        xdo("keyup", "ctrl")
        time.sleep(0.3)
        xdo("key", "ctrl+a")
        xdo("type", "--delay", "30", "50")
        xdo("key", "Return")
        time.sleep(0.3)
        dialog.click(*FREE_PLAY_BOX)
        dialog.click(*SERVICE_DEFINE)
        window = wait_for(lambda: visible_window(DEFINE_CAPTION), 5)
        check(window is not None, "the service input's Define opens the capture window")
        xdo("keydown", "F3")
        time.sleep(0.3)
        xdo("keyup", "F3")
        check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
              "releasing F3 closes the capture window")
        time.sleep(0.3)
        screenshot(args.shots, "options_edited", dialog.window)
        xdo("key", "alt+s")
        status = dialog.wait_exit()
        check(status == 0, "Alt+S on the options page saves and ends with status 0 (got %r)"
              % status)
        with open(os.path.join(folder, "options.ini"), "rb") as f:
            written = f.read()
        expected = notes + b"volume_effects = 50\nfree_play = on\nservice_input = F3\n"
        check(written == expected, "options.ini keeps its note and music volume and gains the "
              "effects volume, free play and the service input (%r)" % written)
        check(dialog.file() == FIXTURE, "bwd.cfg is byte for byte as it was")
    finally:
        dialog.close()


def define_with_a_controller_button(args, folder):
    """The program's test-only virtual encoders (BRASSWOOD_TEST_PADS): pressing Pad 1's third
    button while the capture window is open binds it; its release stores the code."""
    fifo = os.path.join(folder, "pads")
    os.mkfifo(fifo)
    dialog = Dialog(args, folder, env={"BRASSWOOD_TEST_PADS": fifo})
    pads = os.open(fifo, os.O_WRONLY)
    try:
        window = dialog.define(COIN_ROW)
        check(window is not None, "Define for \"Coin:\" opens the capture window")
        os.write(pads, b"press 1 3\n")
        time.sleep(0.4)
        screenshot(args.shots, "capture_pad_button", window)
        check(visible_window(DEFINE_CAPTION) is not None,
              "the capture window stays open while the button is held")
        os.write(pads, b"release 1 3\n")
        check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
              "releasing the button closes the capture window")
        time.sleep(0.3)
        screenshot(args.shots, "dialog_pad_bound", dialog.window)
        xdo("key", "alt+s")
        status = dialog.wait_exit()
        check(status == 0, "Alt+S saves and ends the program with status 0 (got %r)" % status)
        lines = dialog.file().split(b"\r\n")
        expected = FIXTURE.split(b"\r\n")
        expected[17] = b" 4098 "
        check(lines == expected, "bwd.cfg holds 4098 (Pad 1 Button 3) for the coin, the rest as before")
        if lines != expected:
            print("  got      %r\n  expected %r" % (lines, expected))
    finally:
        os.close(pads)
        dialog.close()


def exit_after_capture_writes_nothing(args, folder):
    dialog = Dialog(args, folder)
    try:
        capture_key(dialog, None, "b")
        dialog.click(*EXIT_BUTTON)
        status = dialog.wait_exit()
        check(status == 0, "\"Exit\" ends the program with status 0 (got %r)" % status)
        check(dialog.file() == FIXTURE, "after \"Exit\" bwd.cfg is byte for byte as it was")
    finally:
        dialog.close()


def refused_save_keeps_dialog_and_file(args, folder):
    dialog = Dialog(args, folder)
    try:
        dialog.type_resolution("big")
        xdo("key", "alt+s")
        time.sleep(0.8)
        check(dialog.process.poll() is None, "a resolution that is not two numbers keeps the dialog open")
        screenshot(args.shots, "dialog_refused", dialog.window)
        check(dialog.file() == FIXTURE, "a refused save leaves bwd.cfg as it was")
        xdo("key", "alt+e")
        status = dialog.wait_exit()
        check(status == 0, "Alt+E ends the program with status 0 (got %r)" % status)
        check(dialog.file() == FIXTURE, "after Alt+E bwd.cfg is byte for byte as it was")
    finally:
        dialog.close()


def close_boxes_under_a_window_manager(args, folder):
    """With a window manager, Alt+F4 closes the focused window as its close box does. The Alt
    press reaches the capture window first, so its code (18) is the key shown when it closes."""
    if not shutil.which("openbox"):
        print("skip close boxes: no openbox")
        return
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        dialog = Dialog(args, folder)
        try:
            window = dialog.define(COIN_ROW)
            check(window is not None, "Define opens the capture window under a window manager")
            screenshot(args.shots, "capture_with_window_manager")
            xdo("key", "alt+F4")
            check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
                  "the capture window's close box closes it")
            screenshot(args.shots, "dialog_with_window_manager")
            xdo("key", "alt+s")
            status = dialog.wait_exit()
            check(status == 0, "Alt+S after closing the capture window saves (got %r)" % status)
            expected = FIXTURE.split(b"\r\n")
            expected[17] = b" 18 "
            got = dialog.file().split(b"\r\n")
            check(got == expected, "closing the capture window stored the key it showed")
            if got != expected:
                print("  got      %r\n  expected %r" % (got, expected))
        finally:
            dialog.close()

        with open(os.path.join(folder, "bwd.cfg"), "wb") as f:
            f.write(FIXTURE)
        dialog = Dialog(args, folder)
        try:
            capture_key(dialog, None, "b")
            xdo("windowactivate", "--sync", dialog.window)
            xdo("key", "alt+F4")
            status = dialog.wait_exit()
            check(status == 0, "the dialog's close box ends the program with status 0 (got %r)" % status)
            check(dialog.file() == FIXTURE, "after the close box bwd.cfg is byte for byte as it was")
        finally:
            dialog.close()
    finally:
        wm.terminate()
        wm.wait()


def main():
    parser = argparse.ArgumentParser()
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--program")
    which.add_argument("--driver")
    parser.add_argument("--shots")
    args = parser.parse_args()
    args.program = args.program and os.path.abspath(args.program)
    args.driver = args.driver and os.path.abspath(args.driver)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under xvfb-run")
        return 1
    subprocess.run(["xset", "r", "off"], check=False)  # no auto-repeat while a key is held
    for scenario in (save_with_new_resolution_and_coin_key, options_page_writes_options_ini,
                     define_with_a_controller_button,
                     exit_after_capture_writes_nothing,
                     refused_save_keeps_dialog_and_file, close_boxes_under_a_window_manager):
        print("--", scenario.__name__, flush=True)
        with tempfile.TemporaryDirectory(prefix="bw_cfg_") as folder:
            with open(os.path.join(folder, "bwd.cfg"), "wb") as f:
                f.write(FIXTURE)
            try:
                scenario(args, folder)
            except Exception as e:  # a scenario that cannot run is a failure, not a crash
                check(False, "%s: %s" % (scenario.__name__, e))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
