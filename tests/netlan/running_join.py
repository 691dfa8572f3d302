#!/usr/bin/env python3
"""A player joins a game that is already running, and leaves it.

  host: skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 tst1
  A, B: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name ...

A plays the mission with the host; 5 s after A has loaded, B finds the
running session over LAN discovery, joins, loads and plays: A logs
"roster: tst_bravo joined (slot S)". B stopped with SIGTERM leaves, and A logs
"roster: tst_bravo left (slot S)" within 5 s (B tells the host as it closes).
Usage: running_join.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import re
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tstjoin")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name"]
KEEP = ("session:", "load:", "launch:", "lobby:", "post-load:", "roster:", "join:", "chat:", "FATAL", "ERROR", "    #", "SUMMARY")


def slot_line(game, what):
    for line in list(game.lines):
        m = re.search(r"roster: tst_bravo %s \(slot (\d+)\)" % what, line)
        if m:
            return int(m.group(1))
    return None


def main():
    with tempfile.TemporaryDirectory() as h, tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 240
        host = Game(EXE, WORKDIR, HOST, h)
        alpha = bravo = None
        ok, why = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline), "no host"
        if ok:
            alpha = Game(EXE, WORKDIR, CLIENT + ["tst_alpha"], a)
            ok, why = alpha.wait_for("load: every player loaded; the game starts at tick", deadline), "A did not load"
            if ok and not joined(host, alpha, NAME):
                ok, why = False, "A did not find NAME at the host's port"
        if ok:
            time.sleep(5)
            bravo = Game(EXE, WORKDIR, CLIENT + ["tst_bravo"], b)
            ok, why = bravo.wait_for("load: every player loaded; the game starts at tick", deadline), "B did not load"
            if ok and not joined(host, bravo, NAME):
                ok, why = False, "B did not find NAME at the host's port"
        while ok and slot_line(alpha, "joined") is None and time.monotonic() < deadline:
            time.sleep(0.1)
        join_slot = slot_line(alpha, "joined") if ok else None
        if ok and join_slot is None:
            ok, why = False, "A never saw B join"
        if ok:
            bravo.p.send_signal(signal.SIGTERM)
            until = time.monotonic() + 5.0
            while slot_line(alpha, "left") is None and time.monotonic() < until:
                time.sleep(0.1)
            left = slot_line(alpha, "left")
            if left != join_slot:
                ok, why = False, "A did not see B leave (slot %s)" % left
        for g in (bravo, alpha, host):
            if g is not None:
                g.stop()
        if not ok:
            print(why)
            for label, g in (("host", host), ("A", alpha), ("B", bravo)):
                if g is not None:
                    print(label + ":\n" + g.text(KEEP))
        return ok


sys.exit(0 if main() else 1)
