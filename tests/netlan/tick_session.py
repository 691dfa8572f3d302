#!/usr/bin/env python3
"""A running network game between the game's dedicated host and an autonet client on one machine.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename tsttick /playercount 1 tst1
  client: skirmora2 +norender +nosound /autonet client /lan /gamename tsttick /name alice

Once both are in the mission the client's player spawns on the host. A client
stopped with SIGSTOP is dropped by the host after 15 s of silence ("session:
slot 0 dropped: silent"); a stopped host ends the client's game with
"session: ended: ifs.mp.joinerrors.connectlost". Each pair runs at most 120 s.
Usage: tick_session.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

EXE, WORKDIR = sys.argv[1], sys.argv[2]
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", "tsttick", "/playercount", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", "tsttick", "/name", "alice"]


class Game:
    def __init__(self, args, scratch):
        env = dict(os.environ, SK_NET_BROADCAST="127.255.255.255", SK_LOG_LEVEL="1", SDL_VIDEODRIVER="offscreen",
                   SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=scratch, XDG_DATA_HOME=scratch)
        self.lines = []
        self.p = subprocess.Popen([EXE, *args], cwd=WORKDIR, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, errors="replace", env=env)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stderr:
            self.lines.append(line.rstrip("\n"))

    def wait_for(self, fragment, deadline):
        while time.monotonic() < deadline:
            if any(fragment in line for line in list(self.lines)):
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        if self.p.poll() is None:
            self.p.send_signal(signal.SIGCONT)
            self.p.terminate()
            try:
                self.p.wait(10)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()

    def text(self):
        keep = ("session:", "load:", "launch:", "lobby:", "character 0", "FATAL", "ERROR")
        return "\n".join(l for l in self.lines if any(k in l for k in keep))


def pair(stopped, watcher_wants):
    """Both reach the game; then `stopped` ("host" or "client") is stopped and the other must log its wants in 25 s."""
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 120
        host = Game(HOST, a)
        ok = host.wait_for("lobby: hosting \"tsttick\" (tst1) on port", deadline)
        client = Game(CLIENT, b)
        ok = ok and client.wait_for("load: every player loaded; the game starts at tick", deadline)
        ok = ok and host.wait_for("character 0 spawned", deadline)
        if ok:
            (host if stopped == "host" else client).p.send_signal(signal.SIGSTOP)
            watcher = client if stopped == "host" else host
            until = time.monotonic() + 25
            ok = all(watcher.wait_for(w, until) for w in watcher_wants)
        client.stop()
        host.stop()
        if not ok:
            print("stopped " + stopped + "\nhost:\n" + host.text() + "\nclient:\n" + client.text())
        return ok


ok = pair("client", ["session: slot 0 dropped: silent"])
ok = pair("host", ["session: ended: ifs.mp.joinerrors.connectlost"]) and ok
sys.exit(0 if ok else 1)
