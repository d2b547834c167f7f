#!/usr/bin/env python3
"""The settings dialog end to end on a real X server (run under xvfb-run): real clicks and keys
through xdotool, a real bwd.cfg in a temporary program folder.

  settings_dialog_e2e.py --program BRASSWOOD | --driver SETTINGS_DIALOG_DRIVER [--shots DIR]
                        [--board-driver]

--board-driver holds the driver's desktop OpenGL to 3.1, as a Raspberry Pi's Mesa has it, so the
dialog draws through OpenGL ES, and plays the scenarios that save both files.

With --program the game executable is copied into the folder and started with "-cfg"; with
--driver the test driver is started with the folder as its argument.

Nothing here waits a fixed time for the dialog: after each input the test waits, with a bound,
for what the input must lead to (a window, the keyboard focus, a part of the picture), so the
next input finds the dialog in the state it is meant for however slowly the machine runs. The
dialog's Dear ImGui reads a key that goes down and up between two of its frames as no key at
all, so a key whose effect the test needs is held down until the picture shows that effect.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter

# Client positions from src/settings/settings_dialog_layout.h.
RES_BOX = (60, 46)                  # inside the resolution list's text
RES_TEXT = (14, 38, 205, 17)        # the resolution list's text box
INPUT_FIRST_ROW_Y, INPUT_ROW_PITCH = 22, 19
DEFINE_X, DEFINE_W, BUTTON_H = 454, 50, 17
COIN_ROW = 6                        # "Coin:" is the seventh row of "Input"
EXIT_BUTTON = (434 + 39, 212 + 13)
PAGE_RECT = (518, 212, 124, 26)     # "Options >>" / "<< Back"
LEFT_GROUPS = (6, 4, 238, 100)      # "Graphics" on the first page, "Volume" on the second
EFFECTS_SLIDER = (100 + 108, 24 + 24 * 2 + 9)
EFFECTS_ROW = (100, 24 + 24 * 2, 216, BUTTON_H)
FREE_PLAY_BOX = (6 + 8 + 8, 126 + 9)
FREE_PLAY_TICK = (14, 126, BUTTON_H, BUTTON_H)
SERVICE_RECT = (338, 122, DEFINE_W, BUTTON_H)
ERROR_TEXT = (6, 206, 306, 36)      # a refused save's reason, in the dialog's usual height
CFG_HEIGHT = 248                    # the dialog's usual client height
CFG_CAPTION = "Game Settings"
DEFINE_CAPTION = "Press The Key For:  "

# Colours of the dialog's style (src/platform/imgui/settings_dialog_windows.cpp).
WINDOW_BG = (236, 233, 226)
SELECTED_TEXT_BG = (189, 218, 253)
BUTTON_HELD = (163, 189, 230)
FRAME_HOVERED = (168, 200, 236)     # a slider under the pointer
CHECK_MARK = (66, 150, 250)

# Every wait's bound: the dialog answers an input within a frame or two, so this many seconds
# mean it never will.
PATIENCE = 10.0

FIXTURE = (b" 800 \r\n 600 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 2 \r\n 3 \r\n"
           b" 17 \r\n 32 \r\n 16 \r\n 13 \r\n 49 \r\n 50 \r\n 53 \r\n 86 \r\n 27 \r\n")

failures = []
# Set for every run of the dialog (--board-driver).
DRIVER_ENV = {}
BOARD_DRIVER = {"MESA_GL_VERSION_OVERRIDE": "3.1", "MESA_GLSL_VERSION_OVERRIDE": "140"}


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True,
                          timeout=30).stdout.split()


class WaitFailed(Exception):
    pass


def wait_for(predicate, seconds=PATIENCE, seen=None):
    """Polls predicate until it gives a true value, for at most `seconds`; returns that value,
    or the last false one. When it never holds, seen() says what was there instead."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            break
        time.sleep(0.02)  # a poll's pause
    if not value and seen:
        print("     after %.0f s: %s" % (seconds, seen()), flush=True)
    return value


def wait_until(what, predicate, seen=None, seconds=PATIENCE):
    """As wait_for, but a condition that never holds ends the scenario, saying what it saw."""
    value = wait_for(predicate, seconds)
    if not value:
        raise WaitFailed("%s: not within %.0f s%s" % (what, seconds,
                                                      "; " + seen() if seen else ""))
    return value


def stays(predicate, seconds):
    """Whether predicate holds all through the next `seconds`, polled."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not predicate():
            return False
        time.sleep(0.02)  # a poll's pause within the span the condition must last
    return predicate()


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Picture:
    """Part of the screen as RGB triples, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def count(self, colour, tolerance=3):
        return sum(1 for p in self.pixels
                   if all(abs(a - b) <= tolerance for a, b in zip(p, colour)))

    def count_if(self, predicate):
        return sum(1 for p in self.pixels if predicate(p))

    def __eq__(self, other):
        return isinstance(other, Picture) and self.pixels == other.pixels

    def __str__(self):
        common = Counter(self.pixels).most_common(4)
        return "%dx%d pixels, mostly %s" % (self.width, self.height, ", ".join(
            "%s x%d" % (colour, n) for colour, n in common))


class Screen:
    """The X server in DISPLAY read through Xlib: where a window is, which window has the
    keyboard, and what the screen shows, each in a millisecond or so, so waits can poll them."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        ulong, uint, p = ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ulong, p(ulong), p(ctypes.c_int),
                                   p(ctypes.c_int), p(uint), p(uint), p(uint), p(uint)]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ulong, ulong, ctypes.c_int,
                                            ctypes.c_int, p(ctypes.c_int), p(ctypes.c_int),
                                            p(ulong)]
        x.XGetInputFocus.argtypes = [ctypes.c_void_p, p(ulong), p(ctypes.c_int)]
        x.XQueryPointer.argtypes = [ctypes.c_void_p, ulong, p(ulong), p(ulong), p(ctypes.c_int),
                                    p(ctypes.c_int), p(ctypes.c_int), p(ctypes.c_int), p(uint)]
        x.XGetImage.restype = p(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ulong, ctypes.c_int, ctypes.c_int, uint, uint,
                                ulong, ctypes.c_int]
        self._handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        # A window that goes away between two looks is an error reply: a failed look, not the
        # end of the test (Xlib's own handler would exit).
        self._handler = self._handler_type(lambda display, event: 0)
        x.XSetErrorHandler(self._handler)
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")
        self.root = x.XDefaultRootWindow(self.display)

    def geometry(self, window):
        """The window's client area on the screen (x, y, width, height), None when it is gone."""
        x, c = self.x, ctypes
        root, child = c.c_ulong(), c.c_ulong()
        gx, gy, sx, sy = c.c_int(), c.c_int(), c.c_int(), c.c_int()
        w, h, border, depth = c.c_uint(), c.c_uint(), c.c_uint(), c.c_uint()
        if not x.XGetGeometry(self.display, int(window), c.byref(root), c.byref(gx),
                              c.byref(gy), c.byref(w), c.byref(h), c.byref(border),
                              c.byref(depth)):
            return None
        if not x.XTranslateCoordinates(self.display, int(window), self.root, 0, 0,
                                       c.byref(sx), c.byref(sy), c.byref(child)):
            return None
        return sx.value, sy.value, w.value, h.value

    def focus(self):
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def pointer(self):
        """Where the pointer is on the screen."""
        c = ctypes
        root, child = c.c_ulong(), c.c_ulong()
        rx, ry, wx, wy, mask = c.c_int(), c.c_int(), c.c_int(), c.c_int(), c.c_uint()
        self.x.XQueryPointer(self.display, self.root, c.byref(root), c.byref(child), c.byref(rx),
                             c.byref(ry), c.byref(wx), c.byref(wy), c.byref(mask))
        return rx.value, ry.value

    def picture(self, window, region=None):
        """What the screen shows of the window's client area, or of region (x, y, width,
        height) within it; None when the window is gone."""
        where = self.geometry(window)
        if not where:
            return None
        x, y, w, h = region or (0, 0, where[2], where[3])
        image = self.x.XGetImage(self.display, self.root, where[0] + x, where[1] + y, w, h,
                                 0xFFFFFFFF, 2)  # all planes, ZPixmap
        if not image:
            return None
        i = image.contents
        try:
            if i.bits_per_pixel != 32 or i.byte_order != 0:
                raise RuntimeError("a screen of %d bits a pixel, byte order %d: not read here"
                                   % (i.bits_per_pixel, i.byte_order))
            raw = ctypes.string_at(i.data, i.bytes_per_line * h)
            shifts = [(mask & -mask).bit_length() - 1
                      for mask in (i.red_mask, i.green_mask, i.blue_mask)]
        finally:
            i.destroy_image(ctypes.addressof(i))
        pixels = []
        for row in range(h):
            line = raw[row * i.bytes_per_line:row * i.bytes_per_line + 4 * w]
            for v in memoryview(line).cast("I"):
                pixels.append(tuple((v >> s) & 0xFF for s in shifts))
        return Picture(w, h, pixels)


screen = None  # the Screen, once main has checked DISPLAY


def visible_window(caption):
    ids = xdo("search", "--onlyvisible", "--name", "^" + caption + "$")
    return ids[0] if ids else None


def has_keyboard(window):
    return window is not None and screen.focus() == int(window)


def keyboard_seen():
    return "the keyboard focus is on window %d" % screen.focus()


def client_geometry(window):
    """The client area on the screen (x, y, width, height), below any window-manager frame."""
    where = screen.geometry(window)
    if not where:
        raise WaitFailed("window %s is gone" % window)
    return where


def uniformly(colour):
    return lambda picture: picture is not None and picture.count(colour) == len(picture.pixels)


def selected_text(picture):
    """A text box with text selected in it."""
    return picture is not None and picture.count(SELECTED_TEXT_BG) >= 20


class Dialog:
    def __init__(self, args, folder, env=None, keep_stderr=False, switches=()):
        """keep_stderr: what the program says on standard error is kept for stderr_lines()
        instead of going to the test's own. switches: more of the program's switches (the
        game's executable only)."""
        self.folder = folder
        self.errors = tempfile.TemporaryFile() if keep_stderr else None
        if args.program:
            exe = os.path.join(folder, os.path.basename(args.program))
            shutil.copy2(args.program, exe)
            command = [exe, "-cfg", *switches]
        else:
            command = [args.driver, folder]
        self.process = subprocess.Popen(command, cwd=folder,
                                        env=dict(os.environ, **DRIVER_ENV, **(env or {})),
                                        stderr=self.errors)
        self.window = wait_for(
            lambda: visible_window(CFG_CAPTION) or self.process.poll() is not None, 20)
        if self.window is True or not self.window:
            status = self.process.poll()
            self.close()
            raise RuntimeError("the window \"Game Settings\" did not appear (%s)" %
                               ("still running" if status is None else "status %d" % status))
        # Drawn (its corner in the window's colour, where the screen was black) and holding the
        # keyboard, as it takes it when it shows.
        self.wait_ready()
        self.x, self.y, self.width, self.height = client_geometry(self.window)

    def picture(self, region=None, window=None):
        return screen.picture(window or self.window, region)

    def wait_picture(self, region, wanted, what, window=None):
        """Waits until the picture of region (client pixels) is as wanted."""
        return wait_until(what, lambda: wanted(self.picture(region, window)),
                          lambda: "the screen shows %s" % self.picture(region, window))

    def wait_ready(self):
        """Waits until the dialog is drawn and has the keyboard: keys go where the focus is."""
        wait_until("the dialog drawn and holding the keyboard",
                   lambda: has_keyboard(self.window)
                   and uniformly(WINDOW_BG)(self.picture((0, 0, 4, 4))),
                   lambda: "%s; its corner: %s" % (keyboard_seen(), self.picture((0, 0, 4, 4))))

    def move(self, x, y):
        # (xdotool's own --sync waits for a move, so waits in vain when the pointer is there.)
        to = (self.x + x, self.y + y)
        xdo("mousemove", str(to[0]), str(to[1]))
        wait_until("the pointer at %s" % (to,), lambda: screen.pointer() == to,
                   lambda: "it is at %s" % (screen.pointer(),))

    def click(self, x, y):
        self.move(x, y)
        xdo("click", "1")

    def press_button(self, rect, what):
        """Clicks the button at rect (x, y, width, height) one step at a time: the button is
        drawn held down before the release goes, and drawn released after it, so the dialog
        has acted on the click before the test goes on."""
        self.move(rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)
        xdo("mousedown", "1")
        try:
            self.wait_picture(rect, lambda p: p is not None
                              and p.count(BUTTON_HELD) >= rect[2] * rect[3] // 3,
                              what + " drawn held down")
        finally:
            xdo("mouseup", "1")
        self.wait_picture(rect, lambda p: p is not None and p.count(BUTTON_HELD) == 0,
                          what + " drawn released")

    def hold_keys(self, keys, region, wanted, what):
        """Holds keys (xdotool's "ctrl+a") down until the picture of region is as wanted."""
        xdo("keydown", keys)
        try:
            self.wait_picture(region, wanted, what)
        finally:
            xdo("keyup", keys)

    def capture_window(self):
        """The capture window once it shows, drawn with no key yet and holding the keyboard;
        None when it does not."""
        window = wait_for(lambda: visible_window(DEFINE_CAPTION), seen=lambda: "no window \"%s\""
                          % DEFINE_CAPTION)
        if not window:
            return None
        # Drawn: its whole client area in the window's colour (under it lie the dialog's
        # controls); and the key to capture goes where the keyboard focus is.
        ready = wait_for(lambda: has_keyboard(window)
                         and uniformly(WINDOW_BG)(screen.picture(window)),
                         seen=lambda: "%s; the capture window shows %s" % (
                             keyboard_seen(), screen.picture(window)))
        return window if ready else None

    def define(self, row):
        self.press_button((DEFINE_X, INPUT_FIRST_ROW_Y + INPUT_ROW_PITCH * row, DEFINE_W,
                           BUTTON_H), "Define for row %d" % row)
        return self.capture_window()

    def type_resolution(self, text):
        self.wait_ready()
        self.click(*RES_BOX)
        self.hold_keys("ctrl+a", RES_TEXT, selected_text, "Ctrl+A selecting the resolution")
        xdo("type", "--delay", "30", text)
        # Typing replaces the selection; Shift+Home then selects what was typed, which shows
        # once the dialog has taken every character typed before it.
        self.wait_picture(RES_TEXT, lambda p: not selected_text(p),
                          "the typed text in place of the selection")
        self.hold_keys("shift+Home", RES_TEXT, selected_text,
                       "Shift+Home selecting the typed resolution")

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

    def stderr_lines(self):
        """The lines the program has written on standard error so far (keep_stderr)."""
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace").splitlines()


def screenshot(shots, name, window=None):
    if not shots:
        return
    os.makedirs(shots, exist_ok=True)
    command = ["import", "-window", "root"]
    if window:
        command += ["-crop", "{2}x{3}+{0}+{1}".format(*client_geometry(window))]
    subprocess.run(command + [os.path.join(shots, name + ".png")], check=False, timeout=30)


def hold_until_shown(window, press, release, what):
    """press() puts an input down while the capture window is open; it is held until the
    window shows it (it no longer looks as it did), then release() lets it go. The picture
    with the input held is returned."""
    before = screen.picture(window)
    press()
    try:
        shown = wait_for(lambda: visible_window(DEFINE_CAPTION) == window
                         and screen.picture(window) not in (None, before),
                         seen=lambda: "the capture window shows %s" % screen.picture(window))
        check(bool(shown), "the capture window shows %s while it is held" % what)
        return shown
    finally:
        if release:
            release()


def capture_key(dialog, shots, key, first_row=None):
    """Define for "Coin:" and press the key; with first_row, that row's Define is clicked
    first, so the key must go to the action of the later click only."""
    if first_row is not None:
        check(dialog.define(first_row) is not None, "Define for row %d opens the capture window" % first_row)
    window = dialog.define(COIN_ROW)
    check(window is not None, "Define for \"Coin:\" opens \"Press The Key For:  \"")
    if not window:
        return

    hold_until_shown(window, lambda: xdo("keydown", key), None, "the key")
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
        first_page = dialog.picture(LEFT_GROUPS)
        dialog.press_button(PAGE_RECT, "\"Options >>\"")
        dialog.wait_picture(LEFT_GROUPS, lambda p: p not in (None, first_page),
                            "the options page drawn")
        screenshot(args.shots, "options_page", dialog.window)
        # Ctrl+click types a number into the slider: held until the slider has become a text
        # box with its number selected, which the typing then replaces.
        dialog.move(*EFFECTS_SLIDER)
        xdo("keydown", "ctrl")
        xdo("mousedown", "1")
        try:
            dialog.wait_picture(EFFECTS_ROW, selected_text,
                                "Ctrl+click making the effects slider a text box")
        finally:
            xdo("mouseup", "1")
            xdo("keyup", "ctrl")
        xdo("type", "--delay", "30", "50")
        # Return ends the typing: the slider under the pointer is drawn as a slider again.
        dialog.hold_keys("Return", EFFECTS_ROW,
                         lambda p: p is not None and p.count(FRAME_HOVERED, 4) >= 100,
                         "Return turning the text box back into the slider")
        dialog.click(*FREE_PLAY_BOX)
        dialog.wait_picture(FREE_PLAY_TICK, lambda p: p is not None and p.count(CHECK_MARK, 12) >= 5,
                            "\"Free Play\" drawn ticked")
        dialog.press_button(SERVICE_RECT, "the service input's Define")
        window = dialog.capture_window()
        check(window is not None, "the service input's Define opens the capture window")
        if window:
            hold_until_shown(window, lambda: xdo("keydown", "F3"),
                             lambda: xdo("keyup", "F3"), "F3")
        check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
              "releasing F3 closes the capture window")
        dialog.wait_ready()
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
        if window:
            hold_until_shown(window, lambda: os.write(pads, b"press 1 3\n"), None,
                             "Pad 1 Button 3")
            screenshot(args.shots, "capture_pad_button", window)
            # Held a while longer: nothing may close the window while the button is down.
            check(stays(lambda: visible_window(DEFINE_CAPTION) is not None, 0.3),
                  "the capture window stays open while the button is held")
        os.write(pads, b"release 1 3\n")
        check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
              "releasing the button closes the capture window")
        dialog.wait_ready()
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


def red(p):
    return p[0] > 120 and p[1] < 80 and p[2] < 80


def red_rows(picture):
    """The rows of picture that hold red text."""
    return [row for row in range(picture.height) if any(
        red(p) for p in picture.pixels[row * picture.width:(row + 1) * picture.width])]


def whole_reason_shown(dialog):
    """The dialog's picture when a refused save's reason shows whole: its red text ends above
    the dialog's bottom edge, left of the buttons, with the window's colour under its last line
    (a reason cut by the edge or by its box has red in its last rows); else None."""
    where = screen.geometry(dialog.window)
    if not where:
        return None
    height = where[3]
    box = dialog.picture((ERROR_TEXT[0], ERROR_TEXT[1], ERROR_TEXT[2], height - ERROR_TEXT[1]))
    if box is None:
        return None
    rows = red_rows(box)
    if not rows or rows[-1] > box.height - 4:
        return None
    beside = dialog.picture((ERROR_TEXT[0] + ERROR_TEXT[2], 0,
                             where[2] - ERROR_TEXT[0] - ERROR_TEXT[2], height))
    if beside is None or beside.count_if(red) > 0:
        return None
    return dialog.picture()


def said_once(lines, start, end):
    """Whether exactly one of lines starts with `start` and ends with `end`."""
    return sum(1 for line in lines if line.startswith(start) and line.endswith(end)) == 1


def refused_save_keeps_dialog_and_file(args, folder):
    """A resolution that is not two numbers, then a read-only bwd.cfg: each refused save keeps
    the dialog open and the file as it was, says why on standard error as every message of the
    program does ("brasswood: "), and shows the whole reason in red beside the buttons, the
    dialog growing for a reason longer than the lines it has room for (the program folder's
    long name makes the read-only file's reason five lines)."""
    folder = os.path.join(folder, "the cabinet in the back room of the mill at Brasswood Falls")
    os.mkdir(folder)
    with open(os.path.join(folder, "bwd.cfg"), "wb") as f:
        f.write(FIXTURE)
    dialog = Dialog(args, folder, keep_stderr=True)
    try:
        dialog.type_resolution("big")
        xdo("key", "alt+s")
        # The refusal's reason, in red, is drawn only by a dialog that stays open.
        refused = wait_for(lambda: dialog.process.poll() is None and dialog.picture(ERROR_TEXT)
                           .count_if(red) >= 10,
                           seen=lambda: "status %r; beside the buttons: %s" % (
                               dialog.process.poll(), dialog.picture(ERROR_TEXT)))
        check(bool(refused), "a refused save shows why")
        # And it stays open a while (closing takes the program a tenth of a second).
        check(stays(lambda: dialog.process.poll() is None, 0.3),
              "a resolution that is not two numbers keeps the dialog open")
        screenshot(args.shots, "dialog_refused", dialog.window)
        check(dialog.file() == FIXTURE, "a refused save leaves bwd.cfg as it was")

        os.chmod(os.path.join(folder, "bwd.cfg"), 0o444)
        dialog.type_resolution("1024x768")
        xdo("key", "alt+s")
        shown = wait_for(lambda: dialog.process.poll() is None and whole_reason_shown(dialog),
                         seen=lambda: "status %r; the dialog %s shows %s" % (
                             dialog.process.poll(), screen.geometry(dialog.window),
                             dialog.picture()))
        check(bool(shown), "a read-only bwd.cfg: the whole reason shows, beside the buttons")
        check(client_geometry(dialog.window)[3] > CFG_HEIGHT,
              "the dialog grows for the reason's lines (%r)" % (client_geometry(dialog.window),))
        screenshot(args.shots, "dialog_read_only", dialog.window)
        check(dialog.file() == FIXTURE, "a read-only bwd.cfg is kept as it was")
        xdo("key", "alt+e")
        status = dialog.wait_exit()
        check(status == 0, "Alt+E ends the program with status 0 (got %r)" % status)
        check(dialog.file() == FIXTURE, "after Alt+E bwd.cfg is byte for byte as it was")
        said = dialog.stderr_lines()
        check(said_once(said, "brasswood: The resolution \"big\" is not two numbers",
                        "nothing was saved."),
              "the refused resolution is said once on standard error, after \"brasswood: \"")
        check(said_once(said, "brasswood: Could not save " + os.path.join(folder, "bwd.cfg"),
                        "Make it writable to save new ones."),
              "the read-only file is said once on standard error, after \"brasswood: \"")
        if len(failures):
            print("  standard error: %r" % said)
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
        # Openbox manages the screen once it names itself on the root window.
        wait_until("openbox managing the screen",
                   lambda: wm.poll() is not None or "window id" in subprocess.run(
                       ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                       text=True, timeout=30).stdout)
        if wm.poll() is not None:
            raise RuntimeError("openbox ended with status %d" % wm.returncode)
        dialog = Dialog(args, folder)
        try:
            window = dialog.define(COIN_ROW)
            check(window is not None, "Define opens the capture window under a window manager")
            screenshot(args.shots, "capture_with_window_manager")
            xdo("key", "alt+F4")
            check(wait_for(lambda: visible_window(DEFINE_CAPTION) is None, 5),
                  "the capture window's close box closes it")
            dialog.wait_ready()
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
            dialog.wait_ready()
            xdo("key", "alt+F4")
            status = dialog.wait_exit()
            check(status == 0, "the dialog's close box ends the program with status 0 (got %r)" % status)
            check(dialog.file() == FIXTURE, "after the close box bwd.cfg is byte for byte as it was")
        finally:
            dialog.close()
    finally:
        wm.terminate()
        wm.wait()


def says_it_draws_through_es(args, folder):
    """On a board's driver the dialog draws through OpenGL ES and says so once, with why: the
    desktop context refused, or --gl es."""
    cases = [((), "no OpenGL 3.3 core context (")]
    if args.program:
        cases.append((("--gl", "es"), ", as --gl es asks"))
    for switches, why in cases:
        dialog = Dialog(args, folder, keep_stderr=True, switches=switches)
        try:
            xdo("key", "alt+e")
            status = dialog.wait_exit()
            check(status == 0, "Alt+E ends the dialog drawn through OpenGL ES (got %r)" % status)
            said = [line for line in dialog.stderr_lines() if "drawing with" in line]
            check(len(said) == 1 and said[0].startswith(
                      "brasswood: Game Settings: drawing with OpenGL ES 3.") and why in said[0],
                  "the dialog says in one line that it draws through OpenGL ES, %s (%r)"
                  % (why, said))
        finally:
            dialog.close()


def main():
    parser = argparse.ArgumentParser()
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--program")
    which.add_argument("--driver")
    parser.add_argument("--shots")
    parser.add_argument("--board-driver", action="store_true")
    args = parser.parse_args()
    args.program = args.program and os.path.abspath(args.program)
    args.driver = args.driver and os.path.abspath(args.driver)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under xvfb-run")
        return 1
    global screen
    screen = Screen()
    subprocess.run(["xset", "r", "off"], check=False)  # no auto-repeat while a key is held
    scenarios = (save_with_new_resolution_and_coin_key, options_page_writes_options_ini,
                 define_with_a_controller_button,
                 exit_after_capture_writes_nothing,
                 refused_save_keeps_dialog_and_file, close_boxes_under_a_window_manager)
    if args.board_driver:
        DRIVER_ENV.update(BOARD_DRIVER)
        scenarios = (says_it_draws_through_es, save_with_new_resolution_and_coin_key,
                     options_page_writes_options_ini)
    for scenario in scenarios:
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
