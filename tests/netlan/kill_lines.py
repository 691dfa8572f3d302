#!/usr/bin/env python3
"""The host's deaths in a client's log: a dedicated host and an autonet client play MISSION for 40 s.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 MISSION
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice

Every "character N died: killer K, weapon W" line of the client must be one
the host logged too (the same N, K and W, no more often). The client learns of
the deaths the host announces (a player's); the counts of both are printed.
Usage: kill_lines.py SKIRMORA2 WORKDIR [MISSION] (the folder with data/). Run by hand.
"""
import collections
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
MISSION = sys.argv[3] if len(sys.argv) > 3 else "tstskirmish"
NAME = "tstkill%d" % (os.getpid() % 100000)
HOST = ["+norender", "+nosound", "+bots", "8", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", MISSION]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "lobby:", " died: ", "character 0 spawned", "FATAL", "ERROR")
DIED = re.compile(r"character (-?\d+) died: killer (-?\d+), weapon (\S+)")


def deaths(game):
    return collections.Counter(m.groups() for l in list(game.lines) for m in [DIED.search(l)] if m)


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 240
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b)
    ok = ok and client.wait_for("load: every player loaded; the game starts at tick", deadline)
    ok = ok and host.wait_for("character 0 spawned", deadline)
    if ok:
        time.sleep(40)
        time.sleep(2)   # the last batch reaches the client
    client.stop()
    host.stop()
    hosted, shown = deaths(host), deaths(client)
    extra = shown - hosted
    spawns = sum(" spawned: " in l for l in list(host.lines))
    print("host: %d spawns, %d deaths; client: %d deaths" % (spawns, sum(hosted.values()), sum(shown.values())))
    for d in sorted(shown):
        print("client: character %s died: killer %s, weapon %s (x%d)" % (d + (shown[d],)))
    if not ok or extra:
        print("no game" if not ok else "the client logged deaths the host did not: %s" % dict(extra))
        print("host:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        sys.exit(1)
    print("the client's deaths are the host's")
