#!/usr/bin/python3
"""Smoke test of the board VM: boots it, checks KMS and uinput are there and, when the game is
built, runs it on KMS with a uinput keyboard, takes a picture of attract mode from outside and
quits it with Escape. Prints each step and how long it took.

    vm_smoke.py [--encoder PATH] [--game DIR] [--run-dir DIR] [--size WxH] [--systemd]

--encoder defaults to a copy of uinput_encoder.cpp compiled with g++ into the run's folder;
--game to build/game when it holds the program (without it only the devices are checked).
Exit status 0 when it all worked; 77 when this machine cannot boot the VM at all (no QEMU or
kernel: ctest's SKIP_RETURN_CODE).
"""

import argparse
import pathlib
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import vm as board  # noqa: E402


def guest_steps(results):
    """steps.txt as {step: milliseconds since the guest's boot}."""
    path = results / "steps.txt"
    steps = {}
    if path.exists():
        for line in path.read_text().splitlines():
            name, ms = line.split()
            steps[name] = int(ms)
    return steps


def lit_share(png):
    """The share of a picture's pixels that are not (nearly) black."""
    from PIL import Image
    import numpy
    pixels = numpy.asarray(Image.open(png).convert("RGB"))
    return float((pixels.max(axis=2) > 16).mean())


def frame_times(results):
    """The frame log's times between presents, in milliseconds, the first frame's left out
    (it waits for llvmpipe's shaders)."""
    path = results / "frames.txt"
    if not path.exists():
        return []
    times = [int(line.split()[0]) for line in path.read_text().splitlines()
             if line.strip() and "backbox" not in line]
    return sorted((b - a) / 1000 for a, b in zip(times[1:], times[2:]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--encoder")
    parser.add_argument("--game", default=str(board.REPO / "build" / "game"))
    parser.add_argument("--run-dir")
    parser.add_argument("--size", default="640x480")
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--attract-seconds", type=float, default=10)
    parser.add_argument("--cpus", type=int, default=2)
    parser.add_argument("--cpu-model", default=board.DEFAULT_CPU_MODEL)
    parser.add_argument("--systemd", action="store_true",
                        help="boot systemd and run the game as a player account")
    args = parser.parse_args()

    missing = board.host_ready()
    if missing:
        print(f"SKIP: {missing}")
        return 77
    game = pathlib.Path(args.game)
    if not (game / "brasswood").exists():
        print(f"no game in {game}: checking the devices alone")
        game = None
    width, height = (int(v) for v in args.size.split("x"))

    failures = []
    t0 = time.monotonic()
    with board.BoardVM(run_dir=args.run_dir, cpus=args.cpus, cpu_model=args.cpu_model) as vm:
        print(f"run folder {vm.run_dir} (console.log: the guest's console)")
        files = {}
        if args.encoder:
            encoder = pathlib.Path(args.encoder)
        else:
            encoder = vm.run_dir / "uinput_encoder"
            subprocess.run(["g++", "-std=c++20", "-O2", str(HERE / "uinput_encoder.cpp"),
                            "-o", str(encoder)], check=True)
        # Both go in through the results folder when the guest cannot see them where they are
        # (a build tree under /tmp: the guest's /tmp is its own).
        files["uinput_encoder"] = encoder
        guest_args = [f"{board.GUEST_RESULTS}/uinput_encoder"]
        if game:
            if board.visible_in_guest(game):
                guest_args.append(str(game.resolve()))
            else:
                files["game"] = game
                guest_args.append(f"{board.GUEST_RESULTS}/game")
        started = time.monotonic()
        vm.start(HERE / "smoke_guest.sh", guest_args, size=(width, height), files=files,
                 systemd=args.systemd, user="bwplayer" if args.systemd else None)
        try:
            # The guest's first step writes steps.txt: the end of the boot, seen from here.
            vm.wait_for_file("steps.txt", args.timeout)
            booted_at = time.monotonic()
            if game:
                vm.wait_for_file("ready", args.timeout)
                ready_at = time.monotonic()
                # "ready" comes before the first frame, and under emulation llvmpipe takes
                # seconds over its first frame (its shaders): look until something shows.
                shot = vm.run_dir / "attract.png"
                lit = 0.0
                while lit < 0.05 and time.monotonic() < ready_at + args.timeout:
                    lit = lit_share(vm.screendump(shot))
                    if lit < 0.05:
                        time.sleep(1)
                shown_at = time.monotonic()
                print(f"attract picture {shot}: {lit:.0%} of its pixels not black, "
                      f"{shown_at - ready_at:.1f} s after 'ready'")
                if lit < 0.05:
                    failures.append("the attract picture is all black")
                # A few seconds of attract mode for the frame rate.
                time.sleep(args.attract_seconds)
                lit = lit_share(vm.screendump(vm.run_dir / "attract-later.png"))
                print(f"attract picture {args.attract_seconds:g} s later: {lit:.0%} not black")
                vm.write_file("shot-taken", "")
            status = vm.wait(args.timeout)
        except board.BoardError as e:
            print(e)
            return 1
        ended = time.monotonic()
        steps = guest_steps(vm.results)
        if status != 0:
            failed = vm.results / "failed"
            failures.append(f"the guest script ended with {status}: "
                            f"{failed.read_text().strip() if failed.exists() else ''}")

        def span(a, b):
            return f"{(steps[b] - steps[a]) / 1000:.1f} s" if a in steps and b in steps else "-"

        print(f"boot: QEMU start to the guest script {booted_at - started:.1f} s "
              f"({steps.get('init', 0) / 1000:.1f} s of guest uptime)")
        print(f"modprobe bochs uinput evdev, card0: {span('init', 'modules')}")
        print(f"udevd, trigger, settle: {span('modules', 'udev')}")
        print(f"uinput keyboard made and seen by udev: {span('udev', 'keyboard')}")
        if game:
            print(f"game folder copied: {span('keyboard', 'copied')}")
            print(f"game start to trace 'ready': {span('copied', 'ready')}")
            print(f"Escape to the game's end: {span('shot', 'exited')}")
            frames = frame_times(vm.results)
            if frames:
                median = frames[len(frames) // 2]
                print(f"frames after the first: {len(frames)}, median {median:.0f} ms "
                      f"({1000 / median:.1f} frames a second), longest {frames[-1]:.0f} ms")
            print(f"host: QEMU start to 'ready' {ready_at - started:.1f} s")
        print(f"host: QEMU start to power-off {ended - started:.1f} s, whole test {ended - t0:.1f} s")

    for f in failures:
        print(f"FAILED: {f}")
        print(vm.console_tail())
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
