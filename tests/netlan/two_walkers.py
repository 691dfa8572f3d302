#!/usr/bin/env python3
"""Two players of one dedicated host see each other walk.

  host:     skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 2 tst1
  client A: skirmora2 +win +nosound /autonet client /lan /gamename NAME /name alice   (this X server)
  client B: the same with /name bob, on an X server of its own

Both players spawn (SK_CONSOLE="spawn.Auto 1") and walk forward with the
view turning; each client's log must show the other player's character at
three or more positions, and the host reports its load (players, frame times,
bytes sent) every 10 s. A screenshot of client A is kept as
two_walkers_a.png in the working folder. The run takes at most 420 s.
Usage: two_walkers.py SKIRMORA2 WORKDIR (the folder with data/), with DISPLAY set
(tests/xvfb-run.sh gives one). Run by hand, not by CTest: on a loaded machine
the two players do not always spawn within the time.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = "tstwalk%d" % (os.getpid() % 100000)
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "2", "tst1"]
KEEP = ("session:", "load:", "launch:", "lobby:", "host:", "character ", "object update", "FATAL", "ERROR")


def client_args(name):
    return ["+win", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", name]


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10,
                   env=dict(os.environ, DISPLAY=display))


def positions(game, slot):
    return len({l[l.find("character %d at (" % slot):] for l in list(game.lines) if "character %d at (" % slot in l})


def own_display():
    for n in range(90 + os.getpid() % 50, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            server = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    return server, ":%d" % n
                time.sleep(0.05)
            server.kill()
    sys.exit("no X server for the second client")


server, display_b = own_display()
display_a = os.environ.get("DISPLAY", ":0")
ok, why = True, ""
with tempfile.TemporaryDirectory() as h, tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 420
    host = Game(EXE, WORKDIR, HOST, h)
    ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
    env = {"SDL_VIDEODRIVER": "x11", "SK_CONSOLE": "spawn.Auto 1"}
    # The host launches once both have joined.
    alice = Game(EXE, WORKDIR, client_args("alice"), a, dict(env, DISPLAY=display_a))
    ok = ok and host.wait_for("lobby: slot 0 joined", deadline)
    bob = Game(EXE, WORKDIR, client_args("bob"), b, dict(env, DISPLAY=display_b))
    ok = ok and host.wait_for("character 0 spawned", deadline) and host.wait_for("character 1 spawned", deadline)
    why = "" if ok else "the players did not both spawn"
    if ok:
        for d in (display_a, display_b):
            xdotool(d, "keydown", "w")
        until = min(deadline, time.monotonic() + 60)
        while time.monotonic() < until and (positions(alice, 1) < 3 or positions(bob, 0) < 3):
            for d in (display_a, display_b):
                xdotool(d, "keydown", "w")
                xdotool(d, "mousemove_relative", "--", "10", "0")
            time.sleep(0.5)
        subprocess.run(["import", "-window", "root", "-display", display_a, os.path.join(WORKDIR, "two_walkers_a.png")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        for d in (display_a, display_b):
            xdotool(d, "keyup", "w")
        seen_a, seen_b = positions(alice, 1), positions(bob, 0)
        # The host reports its load every 10 s.
        host.wait_for("host: 2 players, frame mean ", min(deadline, time.monotonic() + 12))
        load = [l for l in list(host.lines) if "host: 2 players, frame mean " in l]
        if seen_a < 3 or seen_b < 3:
            ok, why = False, "alice saw character 1 at %d positions, bob character 0 at %d" % (seen_a, seen_b)
        elif not load:
            ok, why = False, "the host reported no load"
        else:
            print(load[-1])
    for g in (bob, alice, host):
        g.stop()
    server.terminate()
    server.wait(10)
    if not ok:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nalice:\n" + alice.text(KEEP) + "\nbob:\n" + bob.text(KEEP))
    sys.exit(0 if ok else 1)
