#!/usr/bin/env python3
"""The network quality display of a windowed client and of a windowed host, looked at in screenshots.

  1. host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tst1
     client: skirmora2 +win +nosound /autonet client /lan /gamename NAME /name alice   (this X server)
  2. host:   skirmora2 +win +nosound /autonet host /lan /gamename NAME /playercount 2 tst1   (this X server)
     client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name bob
  The windowed game runs with SK_CONSOLE="spawn.Auto 1; net.qostext 1".

Once the display has refreshed a few times, a screenshot of the screen is kept in the working
folder (qos_display.png, qos_display_host.png). The client's log must hold its lines
("qos: P-..., IO-.../..., L-..." and "qos: U-..., L-..., TS-..."), the host's its player line
with updates counted ("qos: U-N, IO-...K/...K", N above 0). Each run takes at most 240 s.
Usage: qos_display.py SKIRMORA2 WORKDIR, with DISPLAY set.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstqos")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+win", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "launch:", "lobby:", "join:", "qos:", "character 0", "FATAL", "ERROR")
LISTENING_HOST = ["+win", "+nosound", "/autonet", "host", "/lan", "/gamename", NAME, "/playercount", "2", "tst1"]
HEADLESS_CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "bob"]
SHOT = os.path.join(WORKDIR, "qos_display.png")
HOST_SHOT = os.path.join(WORKDIR, "qos_display_host.png")

WINDOWED = {"SDL_VIDEODRIVER": "x11", "SK_CONSOLE": "spawn.Auto 1; net.qostext 1"}


def shoot(path):
    time.sleep(2)
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=30)
    return os.path.exists(path)


def client_run():
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 240
        host = Game(EXE, WORKDIR, HOST, a)
        ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
        client = Game(EXE, WORKDIR, CLIENT, b, WINDOWED)
        ok = ok and host.wait_for("character 0 spawned", deadline)
        why = "" if ok else "the client's player did not spawn"
        if ok and not joined(host, client, NAME):
            ok, why = False, "the client did not find NAME at the host's port"
        if ok:
            ok = client.wait_for("qos: U-", min(deadline, time.monotonic() + 30))
            why = "" if ok else "the display showed no client lines"
        if ok:
            lines = [l for l in list(client.lines) if "qos: " in l]
            if not shoot(SHOT):
                ok, why = False, "no screenshot"
            elif not any(re.search(r"qos: P-\d+, IO-\d+/\d+, L-\d+", l) for l in lines):
                ok, why = False, "no \"P-, IO-, L-\" line"
            elif not any(re.search(r"qos: U-\d+, L-\d+, TS-\d+\.\d\d", l) for l in lines):
                ok, why = False, "no \"U-, L-, TS-\" line"
        client.stop()
        host.stop()
        return ok, why, host, client


def host_run():
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 240
        host = Game(EXE, WORKDIR, LISTENING_HOST, a, WINDOWED)
        ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
        client = Game(EXE, WORKDIR, HEADLESS_CLIENT, b)
        ok = ok and host.wait_for("qos: U-", deadline)
        why = "" if ok else "the host's display showed no lines"
        if ok:
            # The client's updates are counted: within 20 s a refresh shows some.
            until = min(deadline, time.monotonic() + 20)
            counted = re.compile(r"qos: U-[1-9]\d*, IO-\d+K/\d+K")
            while time.monotonic() < until and not any(counted.search(l) for l in list(host.lines)):
                time.sleep(0.2)
            if not any(counted.search(l) for l in list(host.lines)):
                ok, why = False, "the host's player line counts no updates"
            elif not joined(host, client, NAME):
                ok, why = False, "the client did not find NAME at the host's port"
            elif not shoot(HOST_SHOT):
                ok, why = False, "no screenshot of the host"
        client.stop()
        host.stop()
        return ok, why, host, client


for run in (client_run, host_run):
    ok, why, host, client = run()
    if not ok:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        sys.exit(1)
sys.exit(0)
