#!/usr/bin/env python3
"""A client's view follows its own player: on foot, then in the flyer its host boards it into (mission "tstnetveh").

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tstnetveh
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice /netprobe

The host's script spawns the client's player (character 0) beside the flag,
boards it into the flyer fly1 six seconds later and flies it for eight
seconds. The client's state probe logs view 0's camera and what it follows
once a second ("probe: tick T view at (x, y, z) on WHAT at (x, y, z)").
Until the spawn the view stands at the mission's camera shot; then it must
follow the soldier (on "character 0", within a chase camera's reach of it)
and, once the client has its player in the flyer's seat, follow fly1 through
its flight: every line on fly1 within reach, the camera travelling with it.
Usage: client_view.py SKIRMORA2 WORKDIR (WORKDIR: the folder with data/).
"""
import math
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstview")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tstnetveh"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice", "/netprobe"]
KEEP = ("session:", "load:", "lobby:", "join:", "replica: character 0", "character 0 at", "view at", "fly1 flight",
        "FATAL", "ERROR")
SPAWNED, SEATED, LANDING = "character 0 at (", "replica: character 0 in fly1 seat", "net state: fly1 flight 3 read"
XYZ = r"\(([-\d.]+), ([-\d.]+), ([-\d.]+)\)"
VIEW = re.compile(r"probe: tick (\d+) view at " + XYZ + r" on (.+?)(?: at " + XYZ + r")?$")
SHOT = (-8.0, 6.0, 30.0)   # the mission's camera shot
SOLDIER_REACH = 8.0        # a chase camera stands a few units behind and above a soldier
FLYER_REACH = 30.0         # and about 20 behind a flyer
FLIGHT_TRAVEL = 20.0       # the flyer flies about 33 units along z; its camera must come along


def views(lines):
    """(line index, what, camera, followed) of each view line; followed is None for "nothing"."""
    out = []
    for i, line in enumerate(lines):
        m = VIEW.search(line)
        if m:
            camera = tuple(float(m.group(k)) for k in (2, 3, 4))
            followed = tuple(float(m.group(k)) for k in (6, 7, 8)) if m.group(6) is not None else None
            out.append((i, m.group(5), camera, followed))
    return out


def first(lines, fragment):
    return next((i for i, line in enumerate(lines) if fragment in line), None)


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 300
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b) if ok else None
    ok = ok and client.wait_for(LANDING, deadline)
    if ok:
        time.sleep(3)   # a few more view lines over the landing
    if client is not None:
        client.stop()
    host.stop()
    lines = list(client.lines) if client is not None else []
    failures = []
    if ok and not joined(host, client, NAME):
        failures.append("the client did not find NAME at the host's port")
    spawned, seated = first(lines, SPAWNED), first(lines, SEATED)
    seen = views(lines)
    if not ok or spawned is None or seated is None:
        failures.append("the client's player was not spawned and seated in fly1, or the flight did not reach it")
    else:
        before = [v for v in seen if v[0] < spawned]
        on_foot = [v for v in seen if spawned < v[0] < seated and v[1] == "character 0"]
        # The seat's view line may still show the soldier's last camera; from the second on it follows the flyer.
        flying = [v for v in seen if v[0] > seated and v[1] == "fly1"][1:]
        print("%d view lines before the spawn, %d on the soldier, %d on fly1" % (len(before), len(on_foot), len(flying)))
        if not before or any(math.dist(v[2], SHOT) > 0.5 for v in before):
            failures.append("before the spawn the view is not at the mission's camera shot")
        if len(on_foot) < 2:
            failures.append("the view did not follow the client's own soldier after its spawn")
        elif any(math.dist(v[2], v[3]) > SOLDIER_REACH for v in on_foot[1:]):
            failures.append("the view on the soldier stands farther than %g from it" % SOLDIER_REACH)
        if len(flying) < 5:
            failures.append("the view did not follow fly1 once the player sat in it")
        else:
            far = [v for v in flying if math.dist(v[2], v[3]) > FLYER_REACH]
            if far:
                failures.append("the view on fly1 stood farther than %g from it %d times" % (FLYER_REACH, len(far)))
            zs = [v[2][2] for v in flying]
            if max(zs) - min(zs) < FLIGHT_TRAVEL:
                failures.append("the camera on fly1 travelled %.1f along its course, not %g" %
                                (max(zs) - min(zs), FLIGHT_TRAVEL))
    if failures:
        print("\n".join(failures))
        print("client:\n" + "\n".join(l for l in lines if any(k in l for k in KEEP)))
        sys.exit(1)
    print("the client's view follows its soldier after the spawn and its flyer in flight")
