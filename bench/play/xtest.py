"""Keys and mouse buttons injected through the X server's XTest extension from this process,
each with the monotonic time just before it was sent and the X round trip that followed it.
Through libX11 and libXtst by ctypes, so no helper program's start-up lies between the
moment taken and the key."""

import ctypes
import time


def now_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


class Sent:
    """One injected key or button: what, which way, when it was sent and when the round trip
    after it came back (both microseconds on the monotonic clock)."""

    __slots__ = ("kind", "name", "down", "sent_us", "synced_us", "tag")

    def __init__(self, kind, name, down, sent_us, synced_us, tag):
        self.kind, self.name, self.down = kind, name, down
        self.sent_us, self.synced_us, self.tag = sent_us, synced_us, tag

    @property
    def round_trip_us(self):
        return self.synced_us - self.sent_us


class XTest:
    def __init__(self, display_name=None):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        x11, xtst = self._x11, self._xtst
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                              ctypes.c_ulong]
        self.display = x11.XOpenDisplay(display_name.encode() if display_name else None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        ints = [ctypes.c_int() for _ in range(4)]
        if not xtst.XTestQueryExtension(self.display, *[ctypes.byref(i) for i in ints]):
            raise RuntimeError("the X server has no XTest extension")
        self._codes = {}
        self.log = []

    def keycode(self, name):
        if name not in self._codes:
            keysym = self._x11.XStringToKeysym(name.encode())
            code = self._x11.XKeysymToKeycode(self.display, keysym) if keysym else 0
            if not code:
                raise ValueError("no key code for %r" % name)
            self._codes[name] = code
        return self._codes[name]

    def key(self, name, down, tag=""):
        """Presses (down) or releases a key; returns its Sent record (also kept in log)."""
        code = self.keycode(name)
        sent = now_us()
        self._xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self._x11.XSync(self.display, 0)
        record = Sent("key", name, down, sent, now_us(), tag)
        self.log.append(record)
        return record

    def tap(self, name, tag="", hold_s=0.0):
        """Press and release; the press's record."""
        press = self.key(name, True, tag)
        if hold_s > 0:
            time.sleep(hold_s)
        self.key(name, False, tag)
        return press

    def button(self, button, down, tag=""):
        sent = now_us()
        self._xtst.XTestFakeButtonEvent(self.display, button, 1 if down else 0, 0)
        self._x11.XSync(self.display, 0)
        record = Sent("mouse", str(button), down, sent, now_us(), tag)
        self.log.append(record)
        return record

    def close(self):
        if self.display:
            self._x11.XCloseDisplay(self.display)
            self.display = None
