#!/usr/bin/python3
"""A whole one-player game through the real window: coin, start, ten rounds with the player
cocking and firing at chosen delays after each bell (some rounds with the mouse), game over.
Checked from the outside: the trace, the captured sound mix and screenshots.

The game is played on a board's driver: desktop OpenGL held to 3.1, as a Raspberry Pi's Mesa
gives it, so the game draws through OpenGL ES. A short run on the desktop path first takes the
same two pictures, attract mode and the first round's dial close-up, for comparison:
- attract mode, taken at once after the game is ready (the cabinet starts turning only after
  the first second): every channel of every pixel within 1 of the desktop path's;
- the dial close-up: the same, but for at most 0.5 % of the pixels (the needle's edge and a digit
  of the readout move with the few milliseconds by which two real draws differ)."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

W, H = 640, 480
DELAYS = [0.15, 0.30, 0.45, 0.60, 0.25, 0.20, 0.35, 0.50, 0.70, 0.12]
MOUSE_ROUNDS = {2, 5}  # zero-based rounds played with the mouse (left cocks, right fires)
# Uneven pauses between screenshots, so a few shots cannot all fall in the prompt's dark phase.
BLINK_PAUSES = [0.1, 0.25, 0.15, 0.3, 0.05, 0.2]

check = h.Checks()

# Desktop OpenGL stops at 3.1 on a Raspberry Pi 4 or 5: the game falls back to OpenGL ES.
BOARD_DRIVER = {"MESA_GL_VERSION_OVERRIDE": "3.1", "MESA_GLSL_VERSION_OVERRIDE": "140"}
# Attract mode stands still during the first second (the cabinet waits for a frame rate).
STILL_ATTRACT_US = 800_000


def logos_shown(g, shot):
    """How well a screenshot shows both logo halves at the top of attract mode."""
    return min(h.overlay_shown(shot, os.path.join(g.folder, "graphics/logo1.png"),
                               (0, 0, W / 2, H * 0.2)),
               h.overlay_shown(shot, os.path.join(g.folder, "graphics/logo2.png"),
                               (W / 2, 0, W, H * 0.2)))


def attract_shot(g, path):
    """Attract mode as soon as the window shows it (the loading window may still be on the
    screen a moment after "ready"): how long after "ready" that look began, or None."""
    ready = g.find("ready")
    began = []
    _, shown = g.screenshot_until(lambda look: began.append(h.now_us()) or path,
                                  lambda shot: logos_shown(g, shot), lambda v: v > 0.9, 2.0)
    return began[-1] - ready[0][0] if ready and shown > 0.9 else None


def dial_shot(g, path, after):
    """The dial close-up once the pan has reached it and the readout is lit."""
    g.wait_event("state", timeout=15, after=after, detail="PanToDial -> DialShown")
    return g.screenshot_until(path,
                              lambda shot: h.amber_fraction(shot, (W * 0.3, H * 0.86, W * 0.7,
                                                                   H * 0.96)),
                              lambda v: v > 0.04, 1.5)


def desktop_pictures(game_dir, shots_dir):
    """The desktop path's attract mode and first dial close-up (the first round played as the
    game below plays it): their paths, or None where a step failed."""
    g = h.Game(game_dir, capture=False)
    attract = dial = None
    try:
        if not g.wait_window():
            return None, None
        if (attract_shot(g, os.path.join(shots_dir, "desktop_attract.png")) or 1e9) \
                < STILL_ATTRACT_US:
            attract = os.path.join(shots_dir, "desktop_attract.png")
        g.key("coin")
        g.wait_event("coin")
        g.key("start1")
        start = g.wait_event("start")
        bell = g.wait_event("bell", timeout=15, after=start[0] if start else 0)
        if bell is not None:
            for key, at in (("p1cock", 0.05), ("p1fire", DELAYS[0])):
                time.sleep(max(0.0, bell[0] / 1e6 + at - h.now_us() / 1e6))
                g.key(key)
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            if shot is not None:
                dial, _ = dial_shot(g, os.path.join(shots_dir, "desktop_round_1_dial.png"),
                                    shot[0])
        g.quit()
    finally:
        g.close()
    return attract, dial


# The attract prompt's band (its picture spans 0.85 to 0.9 of the height): the prompt blinks on
# a 450 ms timer, and a look up to 0.8 s after "ready" may fall on either phase of it.
PROMPT_BAND = (0.83, 0.92)


def same_picture(desktop, es, what, most_apart, skip_band=None):
    """Checks that two screenshots agree within 1 per channel but for a share of pixels, the
    rows of skip_band (shares of the height) left out."""
    if desktop is None:
        check(False, "%s: the desktop path's picture was taken" % what)
        return
    if skip_band:
        top, bottom = (0, 0, W, H * skip_band[0]), (0, H * skip_band[1], W, H)
        apart = (h.changed_fraction(desktop, es, threshold=1, box=top) * skip_band[0] +
                 h.changed_fraction(desktop, es, threshold=1, box=bottom) * (1 - skip_band[1])) \
            / (skip_band[0] + 1 - skip_band[1])
    else:
        apart = h.changed_fraction(desktop, es, threshold=1)
    check(apart <= most_apart,
          "%s drawn through OpenGL ES matches the desktop path's within 1 per channel "
          "(%.4f %% of the pixels apart, at most %.2f %%)" % (what, apart * 100, most_apart * 100))


def blinking_prompt(g, shots_dir, name, picture, top, passes=1):
    """How well the best of a few screenshots shows a blinking prompt (its quad spans the middle
    third of the screen from top down to 0.9 of the height): screenshots at uneven pauses until
    one shows it, at most `passes` times through BLINK_PAUSES."""
    shown = 0.0
    for i, pause in enumerate(BLINK_PAUSES * passes):
        shot = g.screenshot(os.path.join(shots_dir, "%s_%d.png" % (name, i)))
        shown = max(shown, h.overlay_shown(shot, os.path.join(g.folder, "graphics", picture),
                                           (W / 3, top, W / 3 * 2, H * 0.9)))
        if shown > 0.8:
            break
        # The blink has no trace line: the pause only spreads the screenshots over its phases.
        time.sleep(pause)
    return shown


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    desktop_attract, desktop_dial = desktop_pictures(game_dir, shots_dir)
    g = h.Game(game_dir, env=BOARD_DRIVER)
    data = g.folder  # the game's own copy of its program folder
    try:
        check(g.wait_window(), "the Brasswood window opens and the game is ready")
        es_attract = os.path.join(shots_dir, "attract_at_ready.png")
        waited = attract_shot(g, es_attract)
        check(waited is not None and waited < STILL_ATTRACT_US,
              "attract mode is looked at while it stands still (%.0f ms after ready)"
              % ((waited or 0) / 1000))
        said = [line for line in g.stderr().splitlines() if "drawing with" in line]
        check(len(said) == 1 and said[0].startswith("brasswood: drawing with OpenGL ES 3.")
              and "no OpenGL 3.3 core context" in said[0],
              "without desktop OpenGL 3.3 the game draws through OpenGL ES and says so in one "
              "line (%s)" % said)
        same_picture(desktop_attract, es_attract, "attract mode", 0.0, PROMPT_BAND)
        _, logo = g.screenshot_until(os.path.join(shots_dir, "attract.png"),
                                     lambda shot: logos_shown(g, shot), lambda v: v > 0.9, 5.0)
        check(logo > 0.9, "attract mode shows both logo halves (%.2f)" % logo)

        g.key("coin")
        coin = g.wait_event("coin")
        check(coin is not None and "credits=1" in coin[2], "a coin gives one credit")
        shown = blinking_prompt(g, shots_dir, "press_start", "PressStart.png", H * 0.8)
        check(shown > 0.8, "the press-start prompt blinks once a coin is in (%.2f)" % shown)

        # The coin's cue (1.4 s) plays out before the start, so that the music's start lies
        # clear of it in the capture (a sleep: the trace says nothing when a sound ends).
        time.sleep(max(0.0, coin[0] / 1e6 + 1.6 - h.now_us() / 1e6) if coin else 0)
        g.key("start1")
        start = g.wait_event("start")
        check(start is not None and "players=1" in start[2], "start 1 begins a one-player game")

        after = start[0] if start else 0
        readings = []
        round_shots = {}
        for round_index, delay in enumerate(DELAYS):
            bell = g.wait_event("bell", timeout=15, after=after)
            if bell is None:
                check(False, "round %d: the bell rings" % (round_index + 1))
                break
            # The player's inputs at chosen moments after the bell: sleeps that time them.
            target = bell[0] / 1e6
            mouse = round_index in MOUSE_ROUNDS
            wait = target + 0.05 - h.now_us() / 1e6
            if wait > 0:
                time.sleep(wait)
            if mouse:
                g.click(1)
            else:
                g.key("p1cock")
            wait = target + delay - h.now_us() / 1e6
            if wait > 0:
                time.sleep(wait)
            if mouse:
                g.click(3)
            else:
                g.key("p1fire")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            if shot is None:
                check(False, "round %d: the shot registers" % (round_index + 1))
                break
            heard, fire_us, fields = h.draw_timing(g, bell, shot,
                                                   ("1 down",) if mouse else ("83 down",))
            readings.append((delay, float(fields["needle"]), int(fields["waitingTicks"])))
            # The draw is the fire's own time stamp minus the time the bell is heard; the dial
            # reads 107 x (1 - seconds).
            if fire_us is not None and "draw_ms_p1" in fields:
                truth = max(0.0, (fire_us - heard) / 1000.0)
                drawn = float(fields["draw_ms_p1"])
                reading = max(0.0, 107.0 * (1.0 - truth / 1000.0))
                check(abs(drawn - truth) <= 1.0 and abs(float(fields["needle"]) - reading) <= 0.107,
                      "round %d: draw %.3f ms and reading %s agree with the time stamps "
                      "(%.3f ms, %.3f)" % (round_index + 1, drawn, fields["needle"], truth, reading))
            else:
                check(False, "round %d: the trace has the fire's time stamp and draw_ms_p1 (%s)"
                      % (round_index + 1, shot[2]))
            check(fields["p1"] == "1" and fields["p2"] == "0",
                  "round %d: player 1's %s shot registers (needle %s)"
                  % (round_index + 1, "mouse" if mouse else "key", fields["needle"]))
            after = shot[0]
            # The dial close-up shows the dial, both score displays and the marquee; between
            # rounds 1 and 2 only the displays, the needle and the marquee differ.
            if round_index in (0, 1):
                round_shots[round_index], lit = dial_shot(
                    g, os.path.join(shots_dir, "round_%d_dial.png" % (round_index + 1)), after)
                check(lit > 0.04, "round %d: the close-up shows the draw time %.3f s on its lit "
                      "readout (%.3f of the plate lit)"
                      % (round_index + 1, float(fields.get("draw_ms_p1", "0")) / 1000, lit))

        if 0 in round_shots:
            same_picture(desktop_dial, round_shots[0], "the first round's dial close-up", 0.005)
        if 0 in round_shots and 1 in round_shots:
            changed = h.changed_fraction(round_shots[0], round_shots[1])
            check(0.0005 < changed < 0.3,
                  "the close-ups of rounds 1 and 2 differ only in the needle, the score display "
                  "and the marquee (%.4f of the picture)" % changed)
            check(h.lit_fraction(round_shots[0]) > 0.3, "the game view shows the cabinet")

        over = g.wait_event("gameover", timeout=20, after=after)
        check(over is not None, "the game ends after ten rounds")
        shown = blinking_prompt(g, shots_dir, "game_over", "coin.png", H * 0.85, passes=3)
        check(shown > 0.8, "the insert-coin prompt is back after the game (%.2f)" % shown)
        # Let the game-over call finish so the capture shows the silence after it (a sleep: the
        # trace says nothing when a sound ends).
        time.sleep(max(0.0, over[0] / 1e6 + 6.0 - h.now_us() / 1e6) if over else 0)
        status = g.quit()
        check(status == 0, "the exit key ends the program with status 0 (%s)" % status)
        print(g.stderr(), end="")

        # Sound, from the captured mix.
        mix = g.mix()
        origin = g.sound_origin()
        sfx = os.path.join(data, "sound fx")

        def heard(cue_file, at_us, what, window=0.15, within=None, length=0.25):
            cue = h.decode_mp3(cue_file)
            expected = (at_us - origin) / 1e6
            found, score = h.find_cue(mix if within is None else within, cue, expected,
                                      window_s=window, length_s=length)
            ok = found is not None and score > 0.5
            check(ok, "%s: heard at %+.0f ms from its event (match %.2f)"
                  % (what, ((found or 0) - expected) * 1000, score))
            return found

        g.poll()
        ready = g.wait_event("ready", timeout=0)
        heard(os.path.join(sfx, "intro.mp3"), ready[0], "intro call at start")
        heard(os.path.join(sfx, "coinup.mp3"), coin[0], "coin cue")
        # The music runs under every cue of the game; take it out before looking for the
        # short gun cues.
        music_at = heard(os.path.join(data, "music/background.mp3"), start[0], "music at the game start")
        first_bell = g.find("bell")[:1]
        if music_at is not None and first_bell:
            # The music plays on from its start, without a jump, until the first bell: each
            # quarter second of it is found, looked for up to a second either way, at one and the
            # same lag from where it should be (the start itself is found to a few ms only).
            music = h.decode_mp3(os.path.join(data, "music/background.mp3"))
            span = (first_bell[0][0] - start[0]) / 1e6
            lags = []
            weak = []
            offset = 0.25
            while offset + 0.25 <= span:
                found, score = h.find_cue(mix, music[int(offset * h.RATE):], music_at + offset,
                                          window_s=1.0)
                lags.append((found if found is not None else -1e9) - music_at - offset)
                if score < 0.5:
                    weak.append("%.2f s (match %.2f)" % (offset, score))
                offset += 0.25
            spread = max(lags) - min(lags) if lags else 0.0
            # A jump back is the stream's queue, 0.74 s; a busy machine's capture wanders a few ms.
            check(len(lags) >= 4 and spread <= 0.03 and max(abs(x) for x in lags) <= 0.04
                  and not weak,
                  "the music plays on without a jump from the start to the bell (%d pieces over "
                  "%.1f s, lags %+.0f..%+.0f ms%s)"
                  % (len(lags), span, min(lags, default=0) * 1000, max(lags, default=0) * 1000,
                     "; weak: " + ", ".join(weak[:4]) if weak else ""))
        without_bells = mix
        if music_at is not None:
            without_bells = h.remove_cue(mix, h.decode_mp3(os.path.join(data, "music/background.mp3")), music_at)
        bells = g.find("bell")
        bell_cue = h.decode_mp3(os.path.join(sfx, "bell.mp3"))
        for index, bell in enumerate(bells):
            if index < 3:
                at = heard(os.path.join(sfx, "bell.mp3"), bell[0], "bell")
            else:
                at, _ = h.find_cue(mix, bell_cue, (bell[0] - origin) / 1e6, window_s=0.15)
            if at is not None:
                without_bells = h.remove_cue(without_bells, bell_cue, at)
        # The cock comes right after the bell; it is looked for with the bells taken out.
        keys = [e for e in g.find("key") if e[2].startswith("65 down")]
        for k in keys[:2]:
            # Its two clicks lie in its first 50 ms.
            heard(os.path.join(sfx, "cock gun.mp3"), k[0], "cock cue", within=without_bells,
                  length=0.05)
        fires = [e for e in g.find("key") if e[2].startswith("83 down")]
        for k in fires[:2]:
            heard(os.path.join(sfx, "shot.mp3"), k[0], "shot cue")
        for rank in g.find("rank")[:4]:
            heard(rank[2].strip(), rank[0], "rank call " + os.path.basename(rank[2].strip()))
        if over:
            heard(os.path.join(sfx, "gameover.mp3"), over[0], "game-over call")
            # The music ran during the game and is silent after the game-over call.
            tail_start = (over[0] - origin) / 1e6 + len(h.decode_mp3(os.path.join(sfx, "gameover.mp3"))) / h.RATE + 0.2
            tail = mix[int(tail_start * h.RATE):int((tail_start + 0.8) * h.RATE)]
            rms = float((tail ** 2).mean() ** 0.5) if len(tail) else 1.0
            check(len(tail) > 0 and rms < 0.003, "the music stops after the game (rms %.4f)" % rms)

        # Every key and button the X server delivered carries the server's time of the input:
        # never after the game handled it.
        inputs = g.find("key") + g.find("mouse")
        unstamped = [e for e in inputs if h.fields_of(e[2]).get("stamp") != "server"
                     or not 0 <= e[0] - int(h.fields_of(e[2])["event_us"]) <= 250_000]
        check(inputs and not unstamped,
              "every key and button is stamped with the X server's time (%d inputs; %s)"
              % (len(inputs), unstamped[:3]))

        for delay, needle, ticks in readings:
            print("delay %.2f s: needle %.2f after %d frames (true-delay reading %.2f)"
                  % (delay, needle, ticks, 107 - 107 * delay))
    finally:
        g.close(keep=bool(check.failed))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-1p"))
