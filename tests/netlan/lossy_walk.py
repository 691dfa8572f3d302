#!/usr/bin/env python3
"""A player walking in a network game whose datagrams are lost one in five.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename tstloss /playercount 1 tst1
  client: skirmora2 +win +nosound /autonet client /lan /gamename tstloss /name alice /loss 20   (this X server)

Once the client's player has spawned on the host, the forward key goes down
and up every half second and the mouse turns the view: the host must fill
the ticks whose controls were lost (guessed controls above 0), rerun ticks
whose real controls came late (late-move rewinds above 0), and log the
player's character at three or more positions. The run takes at most 180 s.
Usage: lossy_walk.py SKIRMORA2 WORKDIR (the folder with data/), with DISPLAY set.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstloss")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+win", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice", "/loss", "20"]
KEEP = ("session:", "load:", "launch:", "lobby:", "join:", "character 0", "FATAL", "ERROR")


def xdotool(*args):
    subprocess.run(["xdotool", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def report(host):
    """(guessed controls, rewinds) of slot 0 in the host's newest report, or None."""
    found = None
    for line in list(host.lines):
        at = line.find("session: slot 0: ")
        if at >= 0:
            words = line[at + len("session: slot 0: "):].split()
            found = (int(words[0]), int(words[3]))
    return found


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 180
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b, {"SDL_VIDEODRIVER": "x11", "SK_CONSOLE": "spawn.Auto 1"})
    ok = ok and host.wait_for("character 0 spawned", deadline)
    why = "" if ok else "the client's player did not spawn"
    if ok and not joined(host, client, NAME):
        ok, why = False, "the client did not find NAME at the host's port"
    if ok:
        reports = sum("session: slot 0: " in l for l in list(host.lines))
        until = min(deadline, time.monotonic() + 40)
        down = False
        while time.monotonic() < until and sum("session: slot 0: " in l for l in list(host.lines)) < reports + 2:
            xdotool("key" + ("up" if down else "down"), "w")
            down = not down
            xdotool("mousemove_relative", "--", "15", "0")
            time.sleep(0.5)
        xdotool("keyup", "w")
        figures = report(host)
        positions = sum("character 0 at (" in l for l in list(host.lines))
        if figures is None:
            ok, why = False, "no report"
        elif figures[0] == 0:
            ok, why = False, "no lost controls were filled"
        elif figures[1] == 0:
            ok, why = False, "no late-move rewind"
        elif positions < 3:
            ok, why = False, "the character was logged at %d positions" % positions
    client.stop()
    host.stop()
    if not ok:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
    sys.exit(0 if ok else 1)
