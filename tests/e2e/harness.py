"""Drives the real game from the outside: a copy of its program folder, real key and mouse
events through xdotool into its window, its sound mix captured by OpenAL Soft's wave output,
its event trace, and screenshots. Runs inside an X server (xvfb-run)."""

import fcntl
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

import numpy as np

RATE = 44100
# The default keys of data/bwd.cfg.
KEY_NAMES = {"coin": "5", "start1": "1", "start2": "2", "p1cock": "a", "p1fire": "s",
             "p2cock": "k", "p2fire": "l", "view": "v", "exit": "Escape"}
# The codes the trace gives keys (by the names xdotool sends): the game's keys and the
# operator menu's.
KEY_CODES = {"5": 53, "1": 49, "2": 50, "a": 65, "s": 83, "k": 75, "l": 76, "v": 86,
             "Escape": 27, "Down": 40, "Up": 38, "Left": 37, "Return": 13, "F2": 113}


class Checks:
    """The named checks of one script: prints each as it is made, and a closing count."""

    def __init__(self):
        self.passed = 0
        self.failed = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed.append(what)
        return ok

    def finish(self):
        print("%d passed, %d failed" % (self.passed, len(self.failed)))
        return 1 if self.failed else 0


def now_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


def settings_text(values):
    return "".join((" " if v >= 0 else "-") + str(abs(int(v))) + " \r\n" for v in values)


DEFAULT_SETTINGS = [640, 480, 1, 0, 1, 1, 1, 0, 1, 0, 1, 65, 83, 75, 76, 49, 50, 53, 86, 27]


class Game:
    """One run of the game in a private copy of its program folder."""

    def __init__(self, game_dir, settings=None, cfg_text=None, remove=(), capture=True,
                 env=None, uncapped=False, cfg_read_only=False, args=(), prepare=None,
                 options_text=None, wrap=()):
        self.folder = tempfile.mkdtemp(prefix="bw-e2e-")
        shutil.copytree(game_dir, self.folder, dirs_exist_ok=True)
        cfg = os.path.join(self.folder, "bwd.cfg")
        if cfg_text is not None:
            with open(cfg, "wb") as f:
                f.write(cfg_text)
        else:
            with open(cfg, "w", newline="") as f:
                f.write(settings_text(settings or DEFAULT_SETTINGS))
        if cfg_read_only:
            # An installed cabinet: its records go to the XDG folders.
            os.chmod(cfg, 0o444)
        if options_text is not None:
            # The operator's options.ini, beside bwd.cfg.
            with open(os.path.join(self.folder, "options.ini"), "w") as f:
                f.write(options_text)
        for relative in remove:
            os.remove(os.path.join(self.folder, relative))
        if prepare:
            prepare(self.folder)  # anything else about the copy, before it starts
        # The game writes its trace into a fifo; a reader thread drains it as it comes, copies it
        # to trace.txt (the whole trace, for the scripts and for whoever looks after a run)
        # and wakes whoever waits for an event. The fifo is opened here for reading and
        # writing, so the game's fopen never waits for a reader and the reader never sees an
        # end of file: the game's exit, seen on a pidfd, ends the reading.
        self.trace_path = os.path.join(self.folder, "trace.txt")
        self.fifo_path = os.path.join(self.folder, "trace.fifo")
        os.mkfifo(self.fifo_path)
        self._fifo = os.open(self.fifo_path, os.O_RDWR | os.O_NONBLOCK)
        # Room for a whole game's trace, so a script busy with a picture never holds the game.
        fcntl.fcntl(self._fifo, fcntl.F_SETPIPE_SZ, 1 << 20)
        self._trace_copy = open(self.trace_path, "wb")
        self._partial = b""
        self._changed = threading.Condition()
        self._ended = False  # the game has exited and everything it traced is in self.events
        self.events = []
        self.frames_path = os.path.join(self.folder, "frames.txt")
        self.wav_path = os.path.join(self.folder, "mix.wav")
        full_env = dict(os.environ)
        full_env["BRASSWOOD_TRACE"] = self.fifo_path
        full_env["BRASSWOOD_FRAME_LOG"] = self.frames_path
        if uncapped:
            full_env["BRASSWOOD_UNCAPPED"] = "1"
        if capture:
            conf = os.path.join(self.folder, "alsoft-capture.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                        "frequency = %d\nperiod_size = 256\nperiods = 2\n[wave]\nfile = %s\n"
                        % (RATE, self.wav_path))
            full_env["ALSOFT_CONF"] = conf
            full_env.pop("ALSOFT_DRIVERS", None)
        else:
            full_env.setdefault("ALSOFT_DRIVERS", "null")
        full_env.update(env or {})
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self.start_us = now_us()
        # wrap: a command the game runs under (strace for a slow disk, in a benchmark).
        self.process = subprocess.Popen([*wrap, os.path.join(self.folder, "brasswood"), *args],
                                        cwd=self.folder, env=full_env,
                                        stderr=open(self.stderr_path, "w"))
        # Readable once the process has ended (before it is reaped, so it cannot be missed).
        self._pidfd = os.pidfd_open(self.process.pid)
        self._reader = threading.Thread(target=self._follow_trace, daemon=True)
        self._reader.start()
        self.window = None

    # --- the window -----------------------------------------------------------------------
    def wait_window(self, timeout=30.0):
        """Waits for the end of the start-up sequence (the trace's "ready", written once the
        window shows) and then finds the "Brasswood" window. On failure says what the program
        got to, for whoever reads the test's output."""
        end = time.time() + timeout
        ready = self.wait_event("ready", timeout=timeout) is not None
        while ready and self.window is None and time.time() < end:
            out = subprocess.run(["xdotool", "search", "--name", "^Brasswood$"],
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[-1]
            else:
                # The X server may list the window a moment after the game said it shows; X
                # gives an outside client nothing to wait on for a name, so look again.
                time.sleep(0.05)
        ready = ready and self.window is not None
        if not ready:
            self.poll()
            print("the game did not get ready: exit status %s, window %s, trace %s, stderr %r"
                  % (self.process.poll(), self.window, [e[1] for e in self.events],
                     self.stderr()[-2000:]))
        return ready

    def key(self, name, action="key"):
        """Sends a key (press and release, or keydown / keyup) and returns the send time."""
        sent = now_us()
        subprocess.run(["xdotool", action, KEY_NAMES.get(name, name)], check=True)
        return sent

    def wait_key(self, name, sent, edge="down", timeout=5.0):
        """Waits for the game to take a key sent at `sent` (as key() returns it): its "down"
        or "up" line in the trace, or None if none comes within timeout seconds."""
        code = KEY_CODES[KEY_NAMES.get(name, name)]
        return self.wait_event("key", timeout=timeout, after=sent - 1,
                               detail="%d %s" % (code, edge))

    def click(self, button):
        sent = now_us()
        subprocess.run(["xdotool", "click", str(button)], check=True)
        return sent

    def mouse(self, button, action):
        subprocess.run(["xdotool", action, str(button)], check=True)

    def screenshot(self, path):
        """The screen now, into the picture file path (see grab); returns path."""
        grab().save(path, compress_level=1)  # quick to write: a wait may look many times
        return path

    def screenshot_until(self, path, measure, ok, timeout):
        """Screenshots to path until ok(measure(shot)) holds or timeout seconds have passed
        (at least one, and one started after the time is up); returns (the last shot's path,
        its measure). path is a file's path, or a function of the look's number (0, 1, ...)
        giving each look a file of its own. The screen gives no event to wait on: each look is
        a new screenshot."""
        end = time.time() + timeout
        looks = 0
        while True:
            shot = self.screenshot(path(looks) if callable(path) else path)
            looks += 1
            value = measure(shot)
            if ok(value) or time.time() >= end:
                return shot, value

    # --- the trace ------------------------------------------------------------------------
    def _drain(self):
        """Takes in everything the fifo holds now: complete lines become events, and waiters
        are woken. Called by the reader thread when the fifo has data, and by poll()."""
        with self._changed:
            if self._fifo is None:  # closed: the game has ended and everything is in
                return
            chunks = []
            while True:
                try:
                    chunk = os.read(self._fifo, 65536)
                except BlockingIOError:
                    break
                if not chunk:
                    break
                chunks.append(chunk)
            if not chunks:
                return
            data = b"".join(chunks)
            self._trace_copy.write(data)
            self._trace_copy.flush()
            data = self._partial + data
            complete = data.rfind(b"\n") + 1
            self._partial = data[complete:]
            for line in data[:complete].decode(errors="replace").splitlines():
                parts = line.split(" ", 2)
                self.events.append((int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""))
            self._changed.notify_all()

    def _follow_trace(self):
        waiter = select.poll()
        waiter.register(self._fifo, select.POLLIN)
        waiter.register(self._pidfd, select.POLLIN)
        while True:
            ready = dict(waiter.poll())
            if self._fifo in ready:
                self._drain()
            if self._pidfd in ready:
                # The game has ended: what it wrote is all in the fifo.
                self._drain()
                with self._changed:
                    self._ended = True
                    self._changed.notify_all()
                return

    def poll(self):
        """Brings self.events up to date with everything the game has traced so far."""
        self._drain()

    def wait_event(self, name, timeout=20.0, after=0, detail=None):
        """The first traced event of that name stamped after `after` (microseconds) and with
        `detail` in its detail; None if none comes within timeout seconds or the game ends
        without it."""
        end = time.time() + timeout
        self.poll()
        with self._changed:
            seen = 0
            while True:
                for event in self.events[seen:]:  # the ones before did not match
                    if event[1] == name and event[0] > after and (detail is None or detail in event[2]):
                        return event
                seen = len(self.events)
                remaining = end - time.time()
                if self._ended or remaining <= 0:
                    return None
                self._changed.wait(remaining)

    def find(self, name, after=0):
        self.poll()
        return [e for e in self.events if e[1] == name and e[0] > after]

    # --- the end --------------------------------------------------------------------------
    def quit(self, timeout=10.0):
        self.key("exit")
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def wait_exit(self, timeout=15.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def stderr(self):
        with open(self.stderr_path) as f:
            return f.read()

    def frame_times(self, window="main"):
        """Present times (us) of the main window, or of "backbox"."""
        times = []
        with open(self.frames_path) as f:
            for line in f:
                fields = line.split()
                if fields and (fields[1] if len(fields) > 1 else "main") == window:
                    times.append(int(fields[0]))
        return times

    def sound_origin(self):
        """When the captured mix starts, on the trace's clock."""
        event = self.wait_event("sound", timeout=0)
        if not event:
            return None
        fields = dict(kv.split("=") for kv in event[2].split()[1:])
        clock = float(fields.get("clock", "-1"))
        return event[0] - int(clock * 1e6) if clock >= 0 else event[0]

    def mix(self):
        return load_wav(self.wav_path)

    def cleanup(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def _stop_reading(self):
        """Once the process has ended: the reader's last events in, its files closed."""
        self._reader.join(timeout=10)
        if not self._reader.is_alive() and self._fifo is not None:
            os.close(self._fifo)
            os.close(self._pidfd)
            self._trace_copy.close()
            self._fifo = None

    def close(self, keep=False):
        """Ends the program if it still runs; removes its folder unless kept for a look."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._stop_reading()
        if keep:
            print("kept for a look:", self.folder)
        else:
            self.cleanup()


# --- sound analysis --------------------------------------------------------------------------
def load_wav(path):
    """16-bit PCM WAV (plain or extensible, as OpenAL Soft writes it), mixed down to mono."""
    import struct
    with open(path, "rb") as f:
        riff = f.read()
    assert riff[:4] == b"RIFF" and riff[8:12] == b"WAVE", "not a WAV file"
    pos, channels, data = 12, 0, b""
    while pos + 8 <= len(riff):
        tag, size = riff[pos:pos + 4], struct.unpack("<I", riff[pos + 4:pos + 8])[0]
        body = riff[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            assert rate == RATE and bits == 16, (rate, bits)
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    samples = np.frombuffer(data[: len(data) // (2 * channels) * 2 * channels], dtype="<i2")
    return (samples.astype(np.float32) / 32768.0).reshape(-1, channels).mean(axis=1)


_decoded = {}


def decode_mp3(path):
    if path not in _decoded:
        raw = subprocess.run(["mpg123", "-q", "-s", "-m", "-r", str(RATE), "-e", "s16", path],
                             capture_output=True, check=True).stdout
        _decoded[path] = np.frombuffer(raw, dtype="<i2").astype(np.float32) / 32768.0
    return _decoded[path]


def find_cue(mix, cue, around_s, window_s=0.5, length_s=0.25):
    """Where the start of `cue` (its first length_s seconds) best matches the mix within
    window_s of around_s. Returns (time in seconds, normalised correlation)."""
    n = int(length_s * RATE)
    template = cue[:n].copy()
    template -= template.mean()
    t_norm = np.linalg.norm(template)
    if t_norm == 0:
        return None, 0.0
    lo = max(0, int((around_s - window_s) * RATE))
    hi = min(len(mix), int((around_s + window_s) * RATE) + n)
    segment = mix[lo:hi]
    if len(segment) < n:
        return None, 0.0
    size = 1 << int(np.ceil(np.log2(len(segment) + n)))
    corr = np.fft.irfft(np.fft.rfft(segment, size) * np.conj(np.fft.rfft(template, size)), size)
    corr = corr[: len(segment) - n + 1]
    # Normalise by the energy of each window of the mix.
    sums = np.concatenate([[0.0], np.cumsum(segment.astype(np.float64) ** 2)])
    energy = np.sqrt(np.maximum(sums[n:] - sums[:-n], 1e-12))
    score = corr / (energy * t_norm)
    # A ringing cue matches itself one ring period off almost as well as in place: among the
    # near-best matches take the one nearest the expected time.
    top = float(score.max())
    candidates = np.nonzero(score >= 0.85 * top)[0]
    expected = around_s * RATE - lo
    best = int(candidates[np.argmin(np.abs(candidates - expected))])
    return (lo + best) / RATE, float(score[best])


def remove_cue(mix, cue, at_s):
    """The mix with one playing of cue (found at at_s) taken out, at the gain that fits best:
    lets a short cue be found under a louder one that plays at the same time."""
    out = mix.copy()
    i0 = int(round(at_s * RATE))
    n = min(len(cue), len(out) - i0)
    if i0 < 0 or n <= 0:
        return out
    segment = out[i0:i0 + n]
    gain = float(np.dot(segment, cue[:n]) / max(np.dot(cue[:n], cue[:n]), 1e-12))
    out[i0:i0 + n] = segment - gain * cue[:n]
    return out


def cue_gain(mix, cue, at_s, length_s=0.5, skip_s=0.0):
    """The gain at which one playing of cue (found at at_s) lies in the mix: the least-squares
    fit over length_s seconds of it from skip_s in, so other sounds playing meanwhile hardly
    count."""
    skip = int(skip_s * RATE)
    i0 = int(round(at_s * RATE)) + skip
    n = min(int(length_s * RATE), len(cue) - skip, len(mix) - i0)
    if i0 < 0 or n <= 0:
        return None
    part = cue[skip:skip + n].astype(np.float64)
    return float(np.dot(mix[i0:i0 + n], part) / max(np.dot(part, part), 1e-12))


def first_sound_after(mix, start_s, threshold=0.02):
    """The first sample at or after start_s whose magnitude passes threshold."""
    i0 = int(start_s * RATE)
    above = np.nonzero(np.abs(mix[i0:]) > threshold)[0]
    return (i0 + above[0]) / RATE if len(above) else None


# --- pictures --------------------------------------------------------------------------------
def grab():
    """The screen now, an RGB picture held in memory: PIL asks the X server ($DISPLAY) for the
    root window's pixels itself, with no program started and no file written, so a wait can
    look often."""
    from PIL import Image, ImageGrab
    try:
        picture = ImageGrab.grab(xdisplay=os.environ.get("DISPLAY"))
        return picture if picture.mode == "RGB" else picture.convert("RGB")
    except OSError:  # a Pillow built without XCB: ImageMagick's import, by way of a file
        with tempfile.NamedTemporaryFile(suffix=".png") as f:
            subprocess.run(["import", "-window", "root", f.name], check=True)
            return Image.open(f.name).convert("RGB")


def pixels(shot, mode="RGB", box=None):
    """A picture (a screenshot's path, or a picture grab() gave) as an int16 array in PIL's
    mode ("RGB", or "L" for grey), cut to box (x0, y0, x1, y1) if given."""
    from PIL import Image
    picture = shot if isinstance(shot, Image.Image) else Image.open(shot)
    if picture.mode != mode:
        picture = picture.convert(mode)
    a = np.asarray(picture, dtype=np.int16)
    if box is not None:
        x0, y0, x1, y1 = (int(v) for v in box)
        a = a[y0:y1, x0:x1]
    return a


def overlay_shown(shot_path, overlay_path, box, tolerance=48):
    """Fraction of the overlay's opaque pixels that the screenshot shows in the overlay's own
    colour inside box (x0, y0, x1, y1 in screen pixels), allowing a pixel of misplacement from
    the scaling of the picture to its quad."""
    from PIL import Image
    x0, y0, x1, y1 = (int(round(v)) for v in box)
    shot = pixels(shot_path, box=(x0, y0, x1, y1))
    overlay = Image.open(overlay_path).convert("RGBA").resize((x1 - x0, y1 - y0), Image.NEAREST)
    overlay = np.asarray(overlay, dtype=np.int16)
    opaque = overlay[:, :, 3] > 240
    if opaque.sum() == 0:
        return 0.0
    padded = np.pad(shot, ((1, 1), (1, 1), (0, 0)), mode="edge")
    close = np.zeros(opaque.shape, dtype=bool)
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            moved = padded[dy:dy + shot.shape[0], dx:dx + shot.shape[1]]
            close |= np.all(np.abs(moved - overlay[:, :, :3]) <= tolerance, axis=2)
    return float((close & opaque).sum()) / float(opaque.sum())


def changed_fraction(a, b, threshold=24, mode="RGB", box=None):
    """The share of pixels that differ by more than threshold (in any channel) between two
    pictures (paths or grabbed pictures; see pixels for mode and box)."""
    difference = np.abs(pixels(a, mode, box) - pixels(b, mode, box))
    if difference.ndim == 3:
        difference = difference.max(axis=2)
    return float((difference > threshold).mean())


def lit_fraction(shot, box=None):
    """The share of the picture (or of its box) lit above black."""
    a = pixels(shot, box=box)
    return float((a.max(axis=2) > 16).mean()) if a.size else 0.0


def fields_of(detail):
    """The key=value fields of a trace line's detail."""
    return dict(kv.split("=", 1) for kv in detail.split() if "=" in kv)


def draw_timing(g, bell, shot, fire_prefixes):
    """The bell's heard time, the fire's own time stamp (the first key or mouse line after the
    bell whose detail starts with one of fire_prefixes) and the shot's fields."""
    heard = int(fields_of(bell[2])["heard"])
    fires = [e for e in g.find("key", after=bell[0]) + g.find("mouse", after=bell[0])
             if e[0] <= shot[0] and any(e[2].startswith(p) for p in fire_prefixes)]
    fire = min(fires, key=lambda e: e[0]) if fires else None
    return heard, (int(fields_of(fire[2])["event_us"]) if fire else None), fields_of(shot[2])


def amber_fraction(shot_path, box):
    """Fraction of the box's pixels lit amber, as the draw time's readout glows."""
    a = pixels(shot_path, box=box)
    r, g, b = a[..., 0], a[..., 1], a[..., 2]
    lit = (r > 200) & (g > 130) & (g < 245) & (b < 170) & (r - b > 80)
    return float(lit.mean()) if lit.size else 0.0
