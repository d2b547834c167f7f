#!/usr/bin/python3
"""The program's start as a player, an operator and a packager meet it: what it says about a
bad or missing bwd.cfg (one "brasswood:" before each line), the command line (--help before
anything is read, --display past the last monitor, -cfg with other switches), a missing
bwd.cfg that still quits on Escape, SIGTERM while the loading window shows, and a copy
installed setgid that starts once under its own name."""

import grp
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

check = h.Checks()


def lines_of(text):
    return [line for line in text.splitlines() if line.strip()]


def one_prefix_each(stderr):
    lines = lines_of(stderr)
    return all(line.startswith("brasswood: ") and not line.startswith("brasswood: brasswood:")
               for line in lines)


def bad_key_lines(game_dir):
    values = list(h.DEFAULT_SETTINGS)
    text = h.settings_text(values).split("\r\n")
    text[11:15] = [" 40000 ", " 65abc ", " nan ", " 0x1002 "]
    g = h.Game(game_dir, capture=False, cfg_text="\r\n".join(text).encode(), args=["--bogus"])
    try:
        check(g.wait_window(), "a bwd.cfg with key lines naming nothing starts the game")
        said = g.stderr()
        for line, text in ((12, "40000"), (13, "65abc"), (14, "nan"), (15, "0x1002")):
            check(any("bwd.cfg line %d: \"%s\"" % (line, text) in l for l in lines_of(said)),
                  "line %d holding %s is named" % (line, text))
        check("unknown switch \"--bogus\"" in said, "the unknown switch is named")
        check(one_prefix_each(said), "one \"brasswood:\" before each line: %r" % said[:300])
        check(g.quit() == 0, "and Escape still ends it")
    finally:
        g.close()


def missing_settings(game_dir):
    home = tempfile.mkdtemp(prefix="bw-home-")
    g = h.Game(game_dir, capture=False, remove=["bwd.cfg"], env={"HOME": home})
    try:
        check(g.wait_window(), "without bwd.cfg the game starts")
        said = lines_of(g.stderr())
        named = [l for l in said if "bwd.cfg" in l]
        check(len(named) == 1 and "built into the game" in named[0],
              "one message names the missing file and the built-in settings: %s" % named)
        g.key("coin")
        check(g.wait_event("coin", timeout=5) is not None, "the coin key 5 feeds a coin")
        check(g.quit() == 0, "and Escape ends the game with status 0")
    finally:
        g.close()
        shutil.rmtree(home, ignore_errors=True)


def help_first(game_dir):
    folder = tempfile.mkdtemp(prefix="bw-help-")
    try:
        shutil.copytree(game_dir, folder, dirs_exist_ok=True)
        values = list(h.DEFAULT_SETTINGS)
        values[11] = 300  # a key line naming no key: a message once the file is read
        with open(os.path.join(folder, "bwd.cfg"), "w", newline="") as f:
            f.write(h.settings_text(values))
        for switch in ("--help", "--version"):
            run = subprocess.run([os.path.join(folder, "brasswood"), switch],
                                 capture_output=True, text=True, timeout=20)
            check(run.returncode == 0 and run.stdout and not run.stderr,
                  "%s prints before anything is read (stderr %r)" % (switch, run.stderr))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def display_past_the_last(game_dir):
    g = h.Game(game_dir, capture=False, args=["--display", "5"])
    try:
        check(g.wait_window(), "--display 5 on one monitor still starts the game")
        said = g.stderr()
        check("there is no monitor 5" in said and "using monitor 0" in said,
              "and says it uses the first: %r" % said[-300:])
        check(g.quit() == 0, "it ends on Escape")
    finally:
        g.close()


def dialog_with_switches(game_dir):
    g = h.Game(game_dir, capture=False, args=["-cfg", "--window"])
    try:
        end = time.time() + 20
        said = ""
        while time.time() < end and "does not apply" not in said:
            time.sleep(0.1)  # the poll's pace: stderr has no line to wait on
            said = g.stderr()
        check("--window does not apply to the settings dialog" in said,
              "-cfg --window names --window as not applying: %r" % said[-300:])
        check("unknown switch" not in said, "and -cfg is no unknown switch")
        check(g.process.poll() is None, "the dialog is open")
        g.process.send_signal(signal.SIGTERM)
        check(g.wait_exit(10) is not None, "and SIGTERM closes it")
    finally:
        g.close()


def sigterm_while_loading(game_dir):
    g = h.Game(game_dir, capture=False)
    try:
        end = time.time() + 20
        while time.time() < end and g.process.poll() is None:
            if subprocess.run(["xdotool", "search", "--name", "^Loading"],
                              capture_output=True, text=True).stdout.strip():
                break
            time.sleep(0.01)  # the poll's pace, short: the loading window shows briefly
        g.process.send_signal(signal.SIGTERM)
        status = g.wait_exit(10)
        check(status == 0, "SIGTERM while the loading window shows ends the game (status %s)"
              % status)
        check(g.wait_event("ready", timeout=0) is None, "before the game is shown")
    finally:
        g.close()


def installed_setgid(game_dir):
    """A copy installed setgid (glibc's secure mode) starts once, under its own name."""
    group = next((g.gr_gid for g in grp.getgrall() if g.gr_gid != os.getegid()), None)
    if group is None:
        print("no other group to install the game setgid with: skipped")
        return

    def install_setgid(folder):
        program = os.path.join(folder, "brasswood")
        os.chown(program, -1, group)
        os.chmod(program, 0o2755)

    g = h.Game(game_dir, capture=False, prepare=install_setgid)
    try:
        check(g.wait_window(), "installed setgid the game starts")
        # A copy that ran itself again, or renamed itself, would have done so by then.
        time.sleep(1.0)  # a span of play after the start: nothing to wait for but time
        found = subprocess.run(["pgrep", "-x", "brasswood"], capture_output=True,
                               text=True).stdout.split()
        check(str(g.process.pid) in found, "pgrep -x brasswood finds it (%s)" % found)
        with open("/proc/%d/comm" % g.process.pid) as f:
            name = f.read().strip()
        check(name == "brasswood", "under its own name (%s)" % name)
        check(g.quit() == 0, "Escape ends it")
    finally:
        g.close()


def main(game_dir):
    help_first(game_dir)
    bad_key_lines(game_dir)
    missing_settings(game_dir)
    display_past_the_last(game_dir)
    dialog_with_switches(game_dir)
    sigterm_while_loading(game_dir)
    installed_setgid(game_dir)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
