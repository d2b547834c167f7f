#!/usr/bin/python3
"""The operator's options.ini through the real program: a bad value named at start, free play
(a start with no coin), two coins a credit (the prompt in words, the second coin makes the
credit), and the effects volume at 50 against 100 measured in the captured mix (the shot, coin
and bell cues 6 dB lower, the announcer's calls as loud, the cues' timing as it was).
Screenshots of the prompts are kept in the shots folder."""

import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

W, H = 640, 480
ROUNDS = 3

check = h.Checks()


def prompt_shots(g, shots_dir, name, measure, ok, timeout=6.0):
    """Screenshots of the prompt (each in a file of its own), back to back, until one shows
    what ok() asks of its measure or timeout seconds have passed: the prompt blinks (lit for
    450 ms of every 900), so some fall in its lit half. Returns the best measure seen and the
    last shot."""
    values = []

    def kept(shot):
        values.append(measure(shot))
        return values[-1]

    shot, _ = g.screenshot_until(lambda i: os.path.join(shots_dir, "%s_%d.png" % (name, i)),
                                 kept, ok, timeout)
    return max(values), shot


def picture_shown(g, picture, top):
    """A measure of a shot: how much of the picture shows where the prompt stands."""
    return lambda shot: h.overlay_shown(shot, os.path.join(g.folder, "graphics", picture),
                                        (W / 3, top, W / 3 * 2, H * 0.9))


PROMPT_BAND = (0, int(H * 0.8), W, int(H * 0.92))


def letters_beside_the_picture(shot):
    """The share of the prompt's band just left and right of the INSERT COIN picture's box lit
    in the prompts' light lettering: words longer than the picture's reach out there, the
    picture never does."""
    top, bottom = int(H * 0.85), int(H * 0.9)
    a = h.pixels(shot)
    sides = np.concatenate([a[top:bottom, int(W / 3) - 26:int(W / 3) - 4],
                            a[top:bottom, int(W * 2 / 3) + 4:int(W * 2 / 3) + 26]], axis=1)
    r, gr, b = sides[..., 0], sides[..., 1], sides[..., 2]
    light = (r > 220) & (gr > 200) & (b > 120) & (b < 200)
    return float(light.mean())


def free_play(game_dir, shots_dir):
    # A home cabinet with no coin key: under free play that is no fault.
    settings = list(h.DEFAULT_SETTINGS)
    settings[17] = 0
    g = h.Game(game_dir, capture=False, settings=settings,
               options_text="# free play at home\nfree_play = yes\ncoins_per_credit = 12\n")
    try:
        check(g.wait_window(), "free play: the game is ready")
        err = g.stderr()
        named = os.path.join(g.folder, "options.ini") + " line 3: coins_per_credit = \"12\""
        check(named in err and "1 is used" in err,
              "a bad value is named at start with its file, line and the default used (%r)"
              % err.strip()[-300:])
        check("coin has no key" not in err,
              "free play: no warning that the coin has no key (%r)" % err.strip()[-300:])
        shown, _ = prompt_shots(g, shots_dir, "free_play",
                                picture_shown(g, "PressStart.png", H * 0.8), lambda v: v > 0.8)
        check(shown > 0.8, "free play: the prompt says PRESS START with no coin in (%.2f)" % shown)
        g.key("start1")
        start = g.wait_event("start", timeout=5)
        check(start is not None and "players=1" in start[2] and not g.find("coin"),
              "free play: start 1 begins a game with no coin")
        status = g.quit()
        check(status == 0, "free play: the exit key ends the program (%s)" % status)
    finally:
        g.close(keep=bool(check.failed))


def two_coins_a_credit(game_dir, shots_dir):
    g = h.Game(game_dir, capture=False, options_text="coins_per_credit = 2\n")
    try:
        check(g.wait_window(), "two coins a credit: the game is ready")
        wider, last = prompt_shots(g, shots_dir, "two_coins", letters_beside_the_picture,
                                   lambda v: v > 0.05)
        check(wider > 0.05, "two coins a credit: the prompt asks in words, wider than the "
              "INSERT COIN picture (%.3f of the band beside it lit)" % wider)
        g.key("coin")
        coin = g.wait_event("coin", timeout=5)
        check(coin is not None and "credits=0 coins=1" in coin[2],
              "the first coin is no credit yet (%s)" % (coin[2] if coin else None))
        # The words before the coin, lit: a picture drawn after the coin has other words
        # ("INSERT 1 MORE COIN"), so only a lit prompt unlike that one counts.
        before = last
        seen = []

        def words_after_the_coin(shot):
            changed = h.changed_fraction(before, shot, box=PROMPT_BAND)
            wider = letters_beside_the_picture(shot)
            seen.append((changed, wider))
            return wider if changed > 0.01 else 0.0

        wider, _ = prompt_shots(g, shots_dir, "one_more_coin", words_after_the_coin,
                                lambda v: v > 0.05)
        if wider <= 0.05:
            print("after the first coin, no lit prompt with other words: (band changed, words "
                  "beside) in each shot: %s" % ", ".join("(%.3f, %.3f)" % x for x in seen))
        check(wider > 0.05, "with one coin in the prompt still asks in words (%.3f)" % wider)
        sent = g.key("start1")
        g.wait_key("start1", sent, "up")  # a start acts on release
        time.sleep(1.0)  # then a span in which no start may come: nothing to wait for but time
        check(not g.find("start"), "a start with one coin of two does nothing")
        g.key("coin")
        second = g.wait_event("coin", timeout=5, after=coin[0] if coin else 0)
        check(second is not None and "credits=1 coins=0" in second[2],
              "the second coin makes the credit (%s)" % (second[2] if second else None))
        shown, _ = prompt_shots(g, shots_dir, "two_coins_in",
                                picture_shown(g, "PressStart.png", H * 0.8), lambda v: v > 0.8)
        check(shown > 0.8, "with the credit in the prompt says PRESS START (%.2f)" % shown)
        g.key("start1")
        start = g.wait_event("start", timeout=5)
        check(start is not None and "players=1" in start[2], "start 1 then begins a game")
        g.quit()
    finally:
        g.close(keep=bool(check.failed))


def play_rounds(volume):
    """A game of ROUNDS rounds at volume_effects = volume; returns the cues' gains in the mix
    and their times against their events."""
    # The music, uncorrelated as it is, would still blur the measure: it is turned down to 0.
    g = h.Game(GAME_DIR, options_text="volume_effects = %d\nvolume_music = 0\n" % volume)
    found = {"shot": [], "coin": [], "bell": [], "rank": [], "shot_ms": [], "bell_ms": []}
    try:
        if not check(g.wait_window(), "effects at %d: the game is ready" % volume):
            return found
        g.key("coin")
        coin = g.wait_event("coin", timeout=5)
        time.sleep(1.6)  # the coin cue plays out: the start's music and cues come after it
        g.key("start1")
        after = g.wait_event("start", timeout=5)
        after = after[0] if after else 0
        for _ in range(ROUNDS):
            bell = g.wait_event("bell", timeout=15, after=after)
            if bell is None:
                break
            wait = bell[0] / 1e6 + 0.2 - h.now_us() / 1e6
            if wait > 0:
                time.sleep(wait)  # a draw 0.2 s after the bell, the bell's cue heard clear
            g.key("p1cock")
            time.sleep(0.15)  # a player's pace: the cock's click apart from the shot's cue
            g.key("p1fire")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            if shot is None:
                break
            after = shot[0]
        # Let the last rank call play out into the captured mix.
        time.sleep(2.5)
        g.quit()
        mix = g.mix()
        origin = g.sound_origin()
        sfx = os.path.join(g.folder, "sound fx")

        # Every cue that played, at its event: the coin, and each round's bell, cock, shot and
        # rank call. A cue's fit takes in whatever else plays then (the bell rings under the
        # cock and the shot, a rank call may start within the shot's fit), and the gaps between
        # them wander by milliseconds with the player's clock; and a cue's first tenth of a
        # second lies in the mix less alike from one playing to the next than the rest (a
        # shot's first 50 ms fitted at 0.198 and 0.234 at the same volume, its next 450 ms
        # within 2 %). Together they moved the shots' level by half a decibel now and then
        # (-6.55 dB). So each effect is measured with the others taken out of the mix, on its
        # half second after the first tenth.
        keys = g.find("key")
        played = [(os.path.join(sfx, "coinup.mp3"), e, "coin") for e in ([coin] if coin else [])]
        played += [(os.path.join(sfx, "bell.mp3"), e, "bell") for e in g.find("bell")]
        played += [(os.path.join(sfx, "cock gun.mp3"), e, None) for e in keys
                   if e[2].startswith("65 down")]
        played += [(os.path.join(sfx, "shot.mp3"), e, "shot") for e in keys
                   if e[2].startswith("83 down")]
        played += [(e[2].strip(), e, "rank") for e in g.find("rank")]
        placed = []  # (cue, where it was found in the mix, its kind, its event)
        for cue_file, event, kind in played:
            cue = h.decode_mp3(cue_file)
            expected = (event[0] - origin) / 1e6
            at, score = h.find_cue(mix, cue, expected, window_s=0.15)
            if at is None or score < 0.5:
                if kind:
                    check(False, "effects at %d: %s found in the mix (match %.2f)"
                          % (volume, kind, score))
                continue
            placed.append((cue, at, kind, expected))
        for i, (cue, _, kind, expected) in enumerate(placed):
            if not kind:
                continue
            if kind == "rank":
                # The calls keep their loudness and are measured as they lie in the mix: taking
                # the quieter effects out from under them only adds what the taking leaves.
                at, _ = h.find_cue(mix, cue, expected, window_s=0.15)
                found[kind].append(h.cue_gain(mix, cue, at))
                continue
            alone = mix
            for j, (other, other_at, _, _) in enumerate(placed):
                if j != i:
                    alone = h.remove_cue(alone, other, other_at)
            # Found again without the others: under the bell's ring a shot's place can be taken
            # a sample or two off, which alone costs its fit a few per cent.
            at, _ = h.find_cue(alone, cue, expected, window_s=0.15)
            found[kind].append(h.cue_gain(alone, cue, at, skip_s=0.1))
            if kind + "_ms" in found:
                found[kind + "_ms"].append((at - expected) * 1000)
    finally:
        g.close(keep=bool(check.failed))
    return found


def volumes():
    full = play_rounds(100)
    half = play_rounds(50)

    def db(kind):
        a, b = full[kind], half[kind]
        if not a or not b or min(a) <= 0 or min(b) <= 0:
            return None
        return 20 * np.log10(np.median(b) / np.median(a))

    for kind, expected, what in (("shot", -6.02, "the shot cue"), ("coin", -6.02, "the coin cue"),
                                 ("bell", -6.02, "the bell"),
                                 ("rank", 0.0, "the announcer's rank calls")):
        level = db(kind)
        check(level is not None and abs(level - expected) <= 0.5,
              "%s at volume_effects 50 against 100: %s dB (want %+.1f within 0.5; %d and %d "
              "found)" % (what, "%+.2f" % level if level is not None else "?", expected,
                          len(full[kind]), len(half[kind])))
    # The volume changes the loudness only: each cue starts where it did, against its event.
    for kind, what in (("shot_ms", "the shot cue after its fire key"),
                       ("bell_ms", "the bell after its play call")):
        for volume, runs in ((100, full), (50, half)):
            lags = runs[kind]
            check(lags and max(abs(x) for x in lags) <= 10.0,
                  "%s at %d: within 10 ms (%s ms)"
                  % (what, volume, ", ".join("%+.1f" % x for x in lags)))


GAME_DIR = None


def main(game_dir, shots_dir):
    global GAME_DIR
    GAME_DIR = game_dir
    os.makedirs(shots_dir, exist_ok=True)
    free_play(game_dir, shots_dir)
    two_coins_a_credit(game_dir, shots_dir)
    volumes()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-options"))
