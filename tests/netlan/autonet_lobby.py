#!/usr/bin/env python3
"""The game's dedicated host and an autonet client meet on one machine.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tst1
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice

The client finds NAME (a name of this run's own) at the host's game port. The host
logs the join and that it may launch, the client its slot; then both pass the
launch (the client acknowledges the host's launch info) and the load (every
player loaded) into the mission. With differing passwords
the client logs the password error. Each pair runs at most 150 s (a loaded machine loads slowly). Usage: autonet_lobby.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstlan")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("lobby:", "join:", "launch:", "load:", "autonet:", "FATAL", "ERROR")


def pair(host_extra, client_extra, host_wants, client_wants):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 150
        host = Game(EXE, WORKDIR, HOST + host_extra, a)
        ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
        client = Game(EXE, WORKDIR, CLIENT + client_extra, b)
        ok = ok and all(client.wait_for(w, deadline) for w in client_wants)
        ok = ok and all(host.wait_for(w, deadline) for w in host_wants)
        ok = ok and joined(host, client, NAME)
        client.stop()
        host.stop()
        if not ok:
            print("host:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        return ok


ok = pair([], [], ["lobby: slot 0 joined: alice", "lobby: slot 0 confirmed", "lobby: ready to launch (1 players)",
                   "lobby: launching tst1", "launch: every player acknowledged", "load: every player loaded"],
          ["join: found \"%s\" at " % NAME, "join: joined as slot 0", "join: the host launches tst1",
           "launch: the host heard this player; loading tst1", "load: every player loaded; the game starts at tick"])
ok = pair(["/password", "right"], ["/password", "wrong"], [], ["join: failed: ifs.mp.joinerrors.password"]) and ok
sys.exit(0 if ok else 1)
