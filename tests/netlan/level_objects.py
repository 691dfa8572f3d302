#!/usr/bin/env python3
"""The level objects of mission "tstnetobj" on a client: a dedicated host and an autonet client.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tstnetobj
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice

The client logs its replicas of the hover hov1 and the gun tower tur1
("replica: hov1 (hover) created", "replica: tur1 (armedbuilding) created");
the host's script destroys tur1 five seconds in and the client logs
"replica: tur1 destroyed"; the tower is rebuilt 20 s later, on the host and
then on the client ("replica: tur1 rebuilt").
Usage: level_objects.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstobj")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tstnetobj"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "lobby:", "join:", "replica:", "tstnetobj", "FATAL", "ERROR")
CLIENT_WANTS = ["replica: hov1 (hover) created", "replica: tur1 (armedbuilding) created",
                "replica: tur1 destroyed", "replica: tur1 rebuilt"]

with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 200
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b) if ok else None
    missing = []
    if client is not None:
        for want in CLIENT_WANTS:
            if not client.wait_for(want, deadline):
                missing.append(want)
                break
        if not missing and not joined(host, client, NAME):
            missing.append("the client's find of NAME at the host's port")
    ok = ok and not missing and host.wait_for("tstnetobj: KillObject tur1", deadline)
    if client is not None:
        client.stop()
    host.stop()
    shown = client.text(("replica:",)) if client is not None else ""
    print("client:\n" + shown)
    if not ok:
        print("missing: %s" % (missing or "a hosted game"))
        print("host:\n" + host.text(KEEP) + "\nclient:\n" + (client.text(KEEP) if client else ""))
        sys.exit(1)
    # The destruction reaches the client after the host's kill, once.
    if shown.count("replica: tur1 destroyed") != 1:
        print("tur1 destroyed %d times on the client" % shown.count("replica: tur1 destroyed"))
        sys.exit(1)
    print("the client saw the host's objects made, destroyed and rebuilt")
