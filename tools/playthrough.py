#!/usr/bin/env python3
"""Writes a play-through script: a player who buys, merges and fights their way up LEVELS levels.

The script is grown step by step against the game itself: the prefix written so far is run headless with a
`state` at its end, and the state decides the next lines - which buttons are there to press, which cells
hold two equal fighters to merge, whether the fight is over, whether an ad is on screen. A headless run is
deterministic for a seed and a script, so the finished script replays exactly. Run again when the game's
rules or content change what a player would see.

    python3 tools/playthrough.py build/mergearmy bench/playthrough20.script [LEVELS]
"""
import json
import os
import subprocess
import sys
import tempfile

BUYS_PER_LEVEL = 4
FIGHT_STEP = 1  # seconds between looks at a running fight: the player takes the payment when it comes
MOST_FIGHT_SECONDS = 90
MOST_ROUNDS = 120  # fights, won or lost


class Player:
    def __init__(self, binary, levels):
        self.binary = binary
        self.levels = levels
        self.lines = [
            "# A player's first %d levels, written by tools/playthrough.py: buy, merge, fight, and close" % levels,
            "# whatever comes up over the game. Deterministic for the default seed.",
            "wait 4.5",
        ]
        self.runs = 0

    def state(self):
        self.runs += 1
        with tempfile.TemporaryDirectory() as data:
            script = os.path.join(data, "prefix.script")
            with open(script, "w") as f:
                f.write("\n".join(self.lines + ["state"]) + "\n")
            run = subprocess.run([self.binary, "--headless", "--script", script, "--data-dir",
                                  os.path.join(data, "d")], capture_output=True, text=True)
        if run.returncode != 0:
            print("\n".join(self.lines), file=sys.stderr)
            sys.exit("the prefix failed (exit %d): %s\n%s" % (run.returncode, run.stderr.strip()[-400:],
                                                              "\n".join(self.lines[-5:])))
        return json.loads(run.stdout.strip().splitlines()[-1])

    @staticmethod
    def visible(state, name):
        return state["ui"].get(name, {}).get("visible", False)

    # What comes up over the game and how a player dismisses it: an ad after a fight (closable after its
    # countdown), the card of a new best fighter after a merge, the rate-us dialog, the offline-earnings
    # offer, a note that no ad is ready.
    CLOSERS = ["cardOkButton", "rateCloseButton", "offlineCloseButton", "adsNotReadyCloseButton"]

    def close_overlays(self, state):
        for _ in range(20):
            if state["ads"]["showing"]:
                self.lines += ["wait 5.5", "press adCloseButton", "wait 0.5"]
            else:
                closer = next((c for c in self.CLOSERS if self.visible(state, c)), None)
                if not closer:
                    return state
                self.lines += ["press " + closer, "wait 0.5"]
            state = self.state()
        sys.exit("something on screen does not go away")

    def buy(self, state):
        kinds = ["fireButtonGold", "meleeButtonGold"]
        for i in range(BUYS_PER_LEVEL):
            button = kinds[(state["level"] + i) % 2]
            if not self.visible(state, button) or len(state["my"]) >= 15:
                continue
            self.lines.append("press " + button)
            state = self.close_overlays(self.state())
        return state

    def merge(self, state):
        while True:
            cells = {}
            pair = None
            for fighter in state["my"]:
                if fighter["id"] in cells:
                    pair = (fighter["cell"], cells[fighter["id"]])
                    break
                cells[fighter["id"]] = fighter["cell"]
            if not pair:
                return state
            self.lines += ["drag %s %s" % pair, "wait 0.5"]  # a new best fighter's card comes 0.5 s later
            state = self.close_overlays(self.state())

    # The plain payment of the result panel, once its buttons have come in.
    def takePayment(self):
        for _ in range(5):
            self.lines += ["wait 1", "press noThanksButton", "wait 1.5"]
            state = self.state()
            if not (self.visible(state, "victoryPanel") or self.visible(state, "failPanel")):
                return state
        sys.exit("the result panel does not go away")

    def fight(self, state):
        if not self.visible(state, "startFightButton"):
            shown = [name for name, control in state["ui"].items() if control["visible"]]
            sys.exit("no FIGHT! button to press; on screen: " + " ".join(shown))
        self.lines.append("press startFightButton")
        waited = 0
        while waited < MOST_FIGHT_SECONDS:
            self.lines.append("wait %d" % FIGHT_STEP)
            waited += FIGHT_STEP
            state = self.state()
            if self.visible(state, "victoryPanel") or self.visible(state, "failPanel"):
                return self.takePayment()
        shown = [name for name, control in state["ui"].items() if control["visible"]]
        sys.exit("a fight did not end within %d s; on screen: %s" % (MOST_FIGHT_SECONDS, " ".join(shown)))

    def play(self):
        state = self.state()
        rounds = 0
        while state["level"] <= self.levels and rounds < MOST_ROUNDS:
            state = self.close_overlays(state)
            state = self.buy(state)
            state = self.merge(state)
            self.lines.append("# level %d, round %d" % (state["level"], rounds + 1))
            state = self.fight(state)
            rounds += 1
        state = self.close_overlays(state)
        self.lines += ["expect level > %d" % self.levels, "state"]
        return rounds


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    player = Player(sys.argv[1], int(sys.argv[3]) if len(sys.argv) > 3 else 20)
    rounds = player.play()
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(player.lines) + "\n")
    print("%d fights, %d lines, %d runs of the game" % (rounds, len(player.lines), player.runs))


if __name__ == "__main__":
    main()
