#!/usr/bin/env python3
"""A running network game between the game's dedicated host and an autonet client on one machine.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename tsttick /playercount 1 tst1
  client: skirmora2 +norender +nosound /autonet client /lan /gamename tsttick /name alice

Once both are in the mission the client's player spawns on the host. A client
stopped with SIGSTOP is dropped by the host after 15 s of silence ("session:
slot 0 dropped: silent"); a stopped host ends the client's game with
"session: ended: ifs.mp.joinerrors.connectlost". A pair left running: the
client's clock settles (steady at rate 1) within 10 s of the start and the host
guesses none of its controls; when the client loses 20 % of what it sends
(the simulator), the host fills the ticks whose controls were lost. Each pair runs at most 120 s.
A host that plays itself ("/autonet host") decides its own player's spawn choice, and the player spawns.
Usage: tick_session.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
NAME = run_name("tsttick")
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
LISTEN = ["+norender", "+nosound", "/autonet", "host", "/lan", "/gamename", NAME + "h", "/playercount", "1", "tst1"]
KEEP = ("session:", "load:", "launch:", "lobby:", "join:", "character 0", "FATAL", "ERROR")


def pair(stopped, watcher_wants):
    """Both reach the game; then `stopped` ("host" or "client") is stopped and the other must log its wants in 25 s."""
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 120
        host = Game(EXE, WORKDIR, HOST, a)
        ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
        client = Game(EXE, WORKDIR, CLIENT, b)
        ok = ok and client.wait_for("load: every player loaded; the game starts at tick", deadline)
        ok = ok and joined(host, client, NAME)
        ok = ok and host.wait_for("character 0 spawned", deadline)
        if ok:
            (host if stopped == "host" else client).p.send_signal(signal.SIGSTOP)
            watcher = client if stopped == "host" else host
            until = time.monotonic() + 25
            ok = all(watcher.wait_for(w, until) for w in watcher_wants)
        client.stop()
        host.stop()
        if not ok:
            print("stopped " + stopped + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        return ok


def guessed(host):
    """The guessed-controls count of slot 0 in the host's newest report, or None."""
    found = None
    for line in list(host.lines):
        at = line.find("session: slot 0: ")
        if at >= 0:
            found = int(line[at + len("session: slot 0: "):].split()[0])
    return found


def running(loss):
    """A pair that keeps running: the clock settles, and controls are guessed only under loss."""
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 120
        host = Game(EXE, WORKDIR, HOST, a)
        ok = host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline)
        client = Game(EXE, WORKDIR, CLIENT + (["/loss", "20"] if loss else []), b)
        ok = ok and client.wait_for("load: every player loaded; the game starts at tick", deadline)
        why = "" if ok else "no game"
        if ok and not joined(host, client, NAME):
            ok, why = False, "the client did not find the host's port"
        if ok and not loss and not client.wait_for("session: client clock steady", time.monotonic() + 10):
            ok, why = False, "the client clock did not settle within 10 s"
        # Two reports after the spawn (the second covers 10 s of play).
        ok = ok and host.wait_for("character 0 spawned", deadline)
        if ok:
            # Two reports (10 s of play each); under loss up to four, until one shows a guess.
            start = sum("session: slot 0: " in l for l in list(host.lines))
            while time.monotonic() < deadline:
                reports = sum("session: slot 0: " in l for l in list(host.lines)) - start
                if reports >= (4 if loss and not guessed(host) else 2):
                    break
                time.sleep(0.1)
            count = guessed(host)
            if count is None:
                ok, why = False, "no report"
            elif loss and count == 0:
                ok, why = False, "no lost controls were filled"
            elif not loss and count != 0:
                ok, why = False, "%d controls guessed without loss" % count
        client.stop()
        host.stop()
        if not ok:
            print(("lossy" if loss else "clean") + " run: " + why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" +
                  client.text(KEEP))
        return ok


def listening():
    """A listening host alone: its own player's spawn request is decided there and the player spawns."""
    with tempfile.TemporaryDirectory() as a:
        host = Game(EXE, WORKDIR, LISTEN, a)
        ok = host.wait_for("character 0 spawned", time.monotonic() + 90)
        host.stop()
        if not ok:
            print("listening host: its player did not spawn\nhost:\n" + host.text(KEEP))
        return ok


ok = listening()
ok = pair("client", ["session: slot 0 dropped: silent"]) and ok
ok = pair("host", ["session: ended: ifs.mp.joinerrors.connectlost"]) and ok
ok = running(False) and ok
ok = running(True) and ok
sys.exit(0 if ok else 1)
