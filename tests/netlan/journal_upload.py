#!/usr/bin/env python3
"""A client's journal files uploaded to its host through the console switches.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tst1
          with SK_CONSOLE="net.acceptjournals 1"
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name NAME2
          with SK_CONSOLE="net.sendjournal", and journal_f_0.dat (2,500 bytes) and
          values_h_0.dat in the working folder

Checks: the host's folder named after the player holds both files with their bytes, and the
client removed the sent ones. Without "net.acceptjournals 1" (a second round) nothing arrives.
Each round takes at most 150 s. Usage: journal_upload.py SKIRMORA2 WORKDIR.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
KEEP = ("lobby:", "join:", "load:", "net.", "journal", "FATAL", "ERROR")
BIG = bytes((i * 7) % 256 for i in range(2500))
SMALL = b"tst_trooper values\n"


def upload(accept):
    tag = os.getpid() % 100000
    name, player = "tstjrn%d" % tag, "tj%d" % (tag % 1000000)
    folder = os.path.join(WORKDIR, player[:8])
    files = {"journal_f_0.dat": BIG, "values_h_0.dat": SMALL}
    for f, data in files.items():
        with open(os.path.join(WORKDIR, f), "wb") as out:
            out.write(data)
    shutil.rmtree(folder, ignore_errors=True)
    host_env = {"SK_CONSOLE": "net.acceptjournals 1"} if accept else {}
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 150
        host = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", name,
                                   "/playercount", "1", "tst1"], a, host_env)
        ok = host.wait_for("lobby: hosting \"%s\"" % name, deadline)
        client = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", name,
                                     "/name", player], b, {"SK_CONSOLE": "net.sendjournal"})
        ok = ok and host.wait_for("lobby: launching tst1", deadline)
        got = {}
        until = min(deadline, time.monotonic() + (60 if accept else 20))
        while time.monotonic() < until:
            got = {}
            for f in files:
                try:
                    with open(os.path.join(folder, f), "rb") as i:
                        got[f] = i.read()
                except OSError:
                    pass
            if got == files:
                break
            time.sleep(0.5)
        # The client removes a file once the host has taken it: that word may follow the last bytes by a moment.
        gone_by = min(deadline, time.monotonic() + 10)
        while True:
            left = [f for f in files if os.path.exists(os.path.join(WORKDIR, f))]
            if not accept or not left or got != files or time.monotonic() >= gone_by:
                break
            time.sleep(0.25)
        found = joined(host, client, name)
        client.stop()
        host.stop()
    for f in files:
        if os.path.exists(os.path.join(WORKDIR, f)):
            os.remove(os.path.join(WORKDIR, f))
    shutil.rmtree(folder, ignore_errors=True)
    why = ""
    if not ok:
        why = "the client did not reach the game"
    elif not found:
        why = "the client did not find its game at the host's port"
    elif accept and got != files:
        why = "the host's folder holds %s" % {f: len(d) for f, d in got.items()}
    elif accept and left:
        why = "the client kept the sent files %s" % left
    elif not accept and got:
        why = "a host that does not accept uploads stored %s" % list(got)
    if why:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
    return not why


sys.exit(0 if upload(True) and upload(False) else 1)
