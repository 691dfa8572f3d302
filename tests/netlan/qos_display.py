#!/usr/bin/env python3
"""The network quality display of a windowed client, looked at in a screenshot.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tst1
  client: skirmora2 +win +nosound /autonet client /lan /gamename NAME /name alice   (this X server)
          with SK_CONSOLE="spawn.Auto 1; net.qostext 1"

Once the client's player has spawned and the display has refreshed, a screenshot of the
window is kept as qos_display.png in the working folder, and the client's log must hold
the display's client lines ("qos: P-..., IO-.../..., L-..." and "qos: U-..., L-..., TS-...").
The run takes at most 240 s. Usage: qos_display.py SKIRMORA2 WORKDIR, with DISPLAY set.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = "tstqos%d" % (os.getpid() % 100000)
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+win", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "launch:", "lobby:", "qos:", "character 0", "FATAL", "ERROR")
SHOT = os.path.join(WORKDIR, "qos_display.png")

with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 240
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b, {"SDL_VIDEODRIVER": "x11", "SK_CONSOLE": "spawn.Auto 1; net.qostext 1"})
    ok = ok and host.wait_for("character 0 spawned", deadline)
    why = "" if ok else "the client's player did not spawn"
    if ok:
        ok = client.wait_for("qos: U-", min(deadline, time.monotonic() + 30))
        why = "" if ok else "the display showed no client lines"
    if ok:
        time.sleep(2)
        if os.path.exists(SHOT):
            os.remove(SHOT)
        subprocess.run(["import", "-window", "root", SHOT], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)
        lines = [l for l in list(client.lines) if "qos: " in l]
        if not os.path.exists(SHOT):
            ok, why = False, "no screenshot"
        elif not any(re.search(r"qos: P-\d+, IO-\d+/\d+, L-\d+", l) for l in lines):
            ok, why = False, "no \"P-, IO-, L-\" line"
        elif not any(re.search(r"qos: U-\d+, L-\d+, TS-\d+\.\d\d", l) for l in lines):
            ok, why = False, "no \"U-, L-, TS-\" line"
    client.stop()
    host.stop()
    if not ok:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
    sys.exit(0 if ok else 1)
