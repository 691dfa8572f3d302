#!/usr/bin/env python3
"""netload against one dedicated host on 127.0.0.1.

  host:    skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount N /tps 20 tst1
  netload: netload --host 127.0.0.1:PORT --clients N --seconds S

Every simulated client must get into the game and be served: at least 2 game
updates a second each and at most 16,384 bytes/s received. The host's load
lines (frame mean and max, bytes sent) are printed, not checked.
Usage: netload_check.py SKIRMORA2 NETLOAD WORKDIR [N [S]] (N 8 and S 10 by default).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, NETLOAD, WORKDIR = sys.argv[1], sys.argv[2], sys.argv[3]
CLIENTS = int(sys.argv[4]) if len(sys.argv) > 4 else 8
SECONDS = int(sys.argv[5]) if len(sys.argv) > 5 else 10
NAME = "tstload%d" % (os.getpid() % 100000)
KEEP = ("session:", "load:", "launch:", "lobby:", "host:", "FATAL", "ERROR")
MIN_UPDATES = 2.0
MAX_BYTES = 16384.0

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what)
    return ok


with tempfile.TemporaryDirectory() as scratch:
    deadline = time.monotonic() + 300
    host = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME,
                               "/playercount", str(CLIENTS), "/playerlimit", str(max(CLIENTS, 2)), "/tps", "20", "tst1"],
                scratch)
    port = 0
    if check(host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline), "the host offers its game"):
        for line in list(host.lines):
            m = re.search(r"lobby: hosting \"%s\" \(tst1\) on port (\d+)" % NAME, line)
            if m:
                port = int(m.group(1))
    out = []
    if port:
        r = subprocess.run([NETLOAD, "--host", "127.0.0.1:%d" % port, "--clients", str(CLIENTS), "--seconds",
                            str(SECONDS)], capture_output=True, text=True, timeout=240)
        out = r.stdout.splitlines()
        check(r.returncode == 0, "netload ended with status %d" % r.returncode)
        clients = [re.search(r"netload: client (\d+) slot (-?\d+), (\d+) bytes/s, ([\d.]+) updates/s(.*)", l)
                   for l in out]
        clients = [m for m in clients if m]
        check(len(clients) == CLIENTS, "a line for each of the %d clients" % CLIENTS)
        for m in clients:
            index, b, u, rest = int(m.group(1)), float(m.group(3)), float(m.group(4)), m.group(5)
            check(not rest, "client %d in the game" % index)
            check(u >= MIN_UPDATES, "client %d served (%.1f updates/s)" % (index, u))
            check(b <= MAX_BYTES, "client %d within the byte bound (%.0f bytes/s)" % (index, b))
        summary = [l for l in out if re.match(r"netload: %d clients, %d s, per client \d+ bytes/s \(max \d+\), "
                                              r"[\d.]+ updates/s$" % (CLIENTS, SECONDS), l)]
        check(len(summary) == 1, "the summary line")
        for l in summary:
            print(l)
        # The host reports its load every 10 s; the last report covers the load.
        check(host.wait_for("host: %d players, frame mean " % CLIENTS, time.monotonic() + 15),
              "the host reports its load with %d players" % CLIENTS)
        load = [l for l in list(host.lines) if "host: %d players, frame mean " % CLIENTS in l]
        if load:
            print(load[-1])
    host.stop()
    if failures:
        print("netload:\n" + "\n".join(out) + "\nhost:\n" + host.text(KEEP))
    sys.exit(1 if failures else 0)
