#!/usr/bin/env python3
"""The vehicles and the flag of mission "tstnetveh" on a client: a dedicated host and an autonet client.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tstnetveh
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice

The host's script drops a mine onto the hover hov1, spawns the client's
player beside team 2's flag flag1 and drops it onto the flag (it takes it),
boards it into the flyer fly1, takes the flyer off and lands it eight seconds
later, and destroys the walker walk1. The client must log the mine stuck to
hov1 and its replica of the flag, taken by its player and showing the
carried model ("replica: flag1 carried, model tst_cp_ruin"); the flyer's
flight states and the walker's stance, animation state and feet on the
ground that the host sent ("net state: NAME WHAT VALUE sent") must reach
the client in order ("... read"), the flyer through take-off, flight,
landing and landed, the walker into its death.
With a third argument OUT.png the client runs in a window (DISPLAY set, e.g.
by tests/xvfb-run.sh) and screenshots of it are kept there 1.2 s after the
flyer's take-off reaches it and in OUT-late.png 2.5 s later, the client's log
in OUT-client.log.
Usage: vehicles.py SKIRMORA2 WORKDIR [OUT.png] (WORKDIR: the folder with data/).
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
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
NAME = run_name("tstveh")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tstnetveh"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "lobby:", "join:", "replica:", "net state:", "tstnetveh", "FATAL", "ERROR")
CLIENT_WANTS = ["replica: hov1 (hover) created", "replica: flag1 (flag) created", "replica: a mine stuck to hov1",
                "replica: flag1 carried, model tst_cp_ruin", "net state: fly1 flight 1 read",
                "net state: fly1 flight 2 read", "net state: fly1 flight 3 read"]
STATE = re.compile(r"net state: (\S+) (\S+) (\d+) (sent|read)")
FLIGHT = ["0", "1", "2", "3", "0"]   # landed, taking off, flying, landing, landed


def changes(game, how):
    """Each (object, field)'s values in the order logged, a repeat (a replica made again) dropped."""
    seen = {}
    for line in list(game.lines):
        m = STATE.search(line)
        if m and m.group(4) == how:
            values = seen.setdefault((m.group(1), m.group(2)), [])
            if not values or values[-1] != m.group(3):
                values.append(m.group(3))
    return seen


def follows(wanted, got):
    """Whether `wanted` appears in `got` in order."""
    at = iter(got)
    return all(any(v == w for v in at) for w in wanted)


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 300
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    windowed = {"SDL_VIDEODRIVER": "x11"} if SHOT else None
    client = Game(EXE, WORKDIR, ["+win" if SHOT else "+norender"] + CLIENT[1:], b, windowed) if ok else None
    missing = []
    if client is not None:
        for want in CLIENT_WANTS:
            if not client.wait_for(want, deadline):
                missing.append(want)
                break
            if SHOT and want.endswith("flight 1 read"):
                # Two shots of the client's view (behind its flyer): OUT.png 1.2 s into the take-off, OUT-late.png 2.5 s later.
                for pause, path in ((1.2, SHOT), (2.5, SHOT[:-4] + "-late.png")):
                    time.sleep(pause)
                    subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=30)
        if not missing and not joined(host, client, NAME):
            missing.append("the client's find of NAME at the host's port")
    # The flyer lands again after the walker's end: both reach the client, then the last batch.
    ok = ok and not missing and host.wait_for("tstnetveh: KillObject walk1", deadline)
    def landed():
        return follows(FLIGHT, changes(client, "read").get(("fly1", "flight"), []))
    while ok and time.monotonic() < deadline and not landed():
        time.sleep(0.5)
    if ok:
        time.sleep(3)
    if client is not None:
        client.stop()
        if SHOT:
            with open(SHOT[:-4] + "-client.log", "w") as log:
                log.write("\n".join(client.lines) + "\n")
    host.stop()
    print(host.text(("tstnetveh: ",)))
    if client is not None:
        print("client flag lines: %s" % (client.text(("replica: flag1",)) or "none"))
    sent = changes(host, "sent")
    read = changes(client, "read") if client is not None else {}
    for key in sorted(set(sent) | set(read)):
        print("%s %s: host %s, client %s" % (key + (" ".join(sent.get(key, [])), " ".join(read.get(key, [])))))
    failures = []
    if not ok:
        failures.append("missing: %s" % (missing or "a hosted game or the walker's end"))
    for key in sorted(set(sent) | set(read)):
        if not follows(sent.get(key, []), read.get(key, [])):
            failures.append("%s %s: the client did not read the host's changes in order" % key)
    if sent.get(("fly1", "flight")) != FLIGHT:
        failures.append("fly1 went through %s, not %s" % (sent.get(("fly1", "flight")), FLIGHT))
    if len(sent.get(("walk1", "animation"), [])) < 2:
        failures.append("walk1's animation state did not change")
    if failures:
        print("\n".join(failures))
        print("host:\n" + host.text(KEEP) + "\nclient:\n" + (client.text(KEEP) if client else ""))
        sys.exit(1)
    print("the client's flyer, walker, the mine on its hover and the carried flag follow the host's")
