#!/usr/bin/env python3
"""A host's end of the mission reaches a late joiner with the host's statistics and next mission.

  host: skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 /pregametime 1 tstnetend
  A:    ... /autonet client /lan /gamename NAME /name tst_alpha
  B:    ... /autonet client /lan /gamename NAME /name tst_bravo   (joins 5 s after A has loaded)

The host's script kills a bot of team 2 every 3 s and gives team 1 the victory 40 s in. Then:
  - B logs the host's "mission over: winner mask M" (the same M), once B had loaded;
  - B's "statistics of character N: ..." lines (team, kills, deaths, points, most killed,
    nemesis) are the host's for every character the host listed, with some kills and deaths;
  - B's "next mission: X" is the host's X, the mission's name in full.
Usage: mission_end.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = os.path.abspath(sys.argv[1]), sys.argv[2]
NAME = run_name("tstend")
MISSION = "tstnetend"
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1",
        "/pregametime", "1", MISSION]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name"]
KEEP = ("session:", "load:", "join:", "roster:", "mission over", "statistics of", "next mission", "tstnetend", "FATAL",
        "ERROR", "    #", "SUMMARY")
LOADED = "load: every player loaded; the game starts at tick"
OVER = re.compile(r"mission over: winner mask (0x[0-9A-F]+)")
# The statistics up to the favourite class (whose seconds are each machine's own playing time).
STATS = re.compile(r"statistics of character (\d+): (.*), favourite class")
NEXT = re.compile(r"next mission: (\S+)")


def found(game, pattern):
    return [m.groups() for line in list(game.lines) for m in [pattern.search(line)] if m]


def arrival(game, fragment):
    n = min(len(game.lines), len(game.times))
    return next((t for line, t in zip(game.lines[:n], game.times[:n]) if fragment in line), None)


def check(host, bravo, deadline):
    if not host.wait_for("mission over: winner mask", deadline):
        return "the host's mission did not end"
    loaded, ended = arrival(bravo, LOADED), arrival(host, "mission over: winner mask")
    if loaded is None or ended is None or loaded > ended:
        return "B loaded only after the host's mission had ended"
    if not bravo.wait_for("mission over: winner mask", deadline):
        return "B's mission did not end"
    if found(bravo, OVER)[:1] != found(host, OVER)[:1]:
        return "B's winners %s are not the host's %s" % (found(bravo, OVER), found(host, OVER))
    while time.monotonic() < deadline and not (found(host, NEXT) and found(bravo, NEXT)):
        time.sleep(0.2)
    hosted, shown = dict(found(host, STATS)), dict(found(bravo, STATS))
    if not hosted:
        return "the host logged no statistics"
    differ = {n: (v, shown.get(n)) for n, v in hosted.items() if shown.get(n) != v}
    if differ:
        return "B's statistics differ from the host's (host, B): %s" % differ
    kills = [re.search(r"(\d+) kills, (\d+) deaths", v) for v in hosted.values()]
    if not any(int(m.group(2)) > 0 for m in kills if m):
        return "no character of the host's statistics died"
    if not found(host, NEXT) or found(bravo, NEXT)[:1] != found(host, NEXT)[:1]:
        return "B's next mission %s is not the host's %s" % (found(bravo, NEXT), found(host, NEXT))
    if found(bravo, NEXT)[0][0] != MISSION:
        return "the next mission is not named in full: %s" % found(bravo, NEXT)
    print("B ended with the host: winners %s, %d statistics lines, next mission %s" % (
        found(bravo, OVER)[0][0], len(hosted), found(bravo, NEXT)[0][0]))
    return None


def main():
    with tempfile.TemporaryDirectory() as hd, tempfile.TemporaryDirectory() as ad, \
            tempfile.TemporaryDirectory() as bd:
        deadline = time.monotonic() + 200
        host = Game(EXE, WORKDIR, HOST, hd)
        alpha = bravo = None
        why = None
        if not host.wait_for("lobby: hosting \"%s\" (%s) on port" % (NAME, MISSION), deadline):
            why = "no host"
        if why is None:
            alpha = Game(EXE, WORKDIR, CLIENT + ["tst_alpha"], ad)
            if not alpha.wait_for(LOADED, deadline):
                why = "A did not load"
            elif not joined(host, alpha, NAME):
                why = "A did not find NAME at the host's port"
        if why is None:
            time.sleep(5)
            bravo = Game(EXE, WORKDIR, CLIENT + ["tst_bravo"], bd)
            if not bravo.wait_for(LOADED, deadline):
                why = "B did not load"
            elif not joined(host, bravo, NAME):
                why = "B did not find NAME at the host's port"
        if why is None:
            why = check(host, bravo, deadline)
        for g in (bravo, alpha, host):
            if g is not None:
                g.stop()
        if why is not None:
            print(why)
            for label, g in (("host", host), ("A", alpha), ("B", bravo)):
                if g is not None:
                    print(label + ":\n" + g.text(KEEP))
        return why is None


sys.exit(0 if main() else 1)
