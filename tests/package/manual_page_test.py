#!/usr/bin/env python3
"""The manual page against the program: it renders without a warning, and its OPTIONS name
exactly the switches that `brasswood --help` names, each one in the SYNOPSIS too.

    manual_page_test.py PROGRAM PAGE     (PAGE: brasswood.6, or brasswood.6.gz)
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

# A switch as a reader sees it: "--window", "-cfg", "--display" of "--display=N".
SWITCH = re.compile(r"(?<![\w./~-])(--?[a-zA-Z][a-zA-Z-]*)")


def help_switches(program):
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        raise SystemExit("%s --help ended with status %d" % (program, run.returncode))
    return set(SWITCH.findall(run.stdout))


def render(page):
    """The page as text, and whatever groff and man said about it."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)  # man then gives plain text to a pipe
    groff = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page], capture_output=True,
                           text=True, env=env)
    man = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                         text=True, env=env)
    text = man.stdout
    # man renders a minus as U+2212 and a hyphen as U+2010 in UTF-8; the reader types "-".
    text = text.replace("\u2212", "-").replace("\u2010", "-")
    said = (groff.stderr + man.stderr).strip()
    return text, said, man.returncode


def section(text, name):
    """The lines of one section of the rendered page, up to the next heading."""
    match = re.search(r"^%s\n(.*?)(?=^\S)" % re.escape(name), text + "\nEND\n", re.M | re.S)
    return match.group(1) if match else ""


def main(program, page):
    failed = 0

    def check(ok, what):
        nonlocal failed
        print(("ok   " if ok else "FAIL ") + what)
        failed += not ok

    with tempfile.TemporaryDirectory() as work:
        if page.endswith(".gz"):
            plain = os.path.join(work, "brasswood.6")
            with gzip.open(page, "rb") as source, open(plain, "wb") as target:
                target.write(source.read())
            page = plain
        text, said, status = render(page)
    check(status == 0 and "BRASSWOOD(6)" in text, "man -l shows the page as brasswood(6)")
    check(said == "", "groff and man render it without a warning")
    if said:
        print(said)

    in_help = help_switches(program)
    options = section(text, "OPTIONS")
    # The switches the OPTIONS section lists: each item's first word.
    in_options = set(SWITCH.findall("\n".join(
        line.split()[0] for line in options.splitlines()
        if re.match(r"^ {7}-", line))))
    in_synopsis = set(SWITCH.findall(section(text, "SYNOPSIS")))
    print("     --help: %s" % " ".join(sorted(in_help)))
    print("     OPTIONS: %s" % " ".join(sorted(in_options)))
    check(len(in_help) >= 2, "--help names switches")
    for switch in sorted(in_help - in_options):
        check(False, "%s, named by --help, is in the page's OPTIONS" % switch)
    for switch in sorted(in_options - in_help):
        check(False, "%s, in the page's OPTIONS, is named by --help" % switch)
    check(in_help == in_options, "--help and the page's OPTIONS name the same switches")
    for switch in sorted(in_help - in_synopsis):
        check(False, "%s, named by --help, is in the page's SYNOPSIS" % switch)
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                    "EXIT STATUS"):
        check(section(text, heading).strip() != "", "the page has its %s section" % heading)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "BRASSWOOD_TRACE",
                 "SDL_GAMECONTROLLERCONFIG"):
        check(name in section(text, "ENVIRONMENT"), "ENVIRONMENT names %s" % name)
    for name in ("bwd.cfg", "records.txt", "draws.csv", "/usr/share/games/brasswood"):
        check(name in section(text, "FILES"), "FILES names %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
