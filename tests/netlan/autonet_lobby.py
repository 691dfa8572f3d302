#!/usr/bin/env python3
"""The game's dedicated host and an autonet client meet on one machine.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /gamename tstlan /playercount 1 tst1
  client: skirmora2 +norender +nosound /autonet client /lan /gamename tstlan /name alice

The host logs the join and that it may launch, the client its slot; then
both pass the launch (the client acknowledges the host's launch info) and
the load (every player loaded) into the mission. With differing passwords
the client logs the password error. Each pair runs at most 90 s. Usage: autonet_lobby.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

EXE, WORKDIR = sys.argv[1], sys.argv[2]
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", "tstlan", "/playercount", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", "tstlan", "/name", "alice"]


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
            self.p.terminate()
            try:
                self.p.wait(10)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()

    def text(self):
        return "\n".join(l for l in self.lines if re.search(r"lobby:|join:|launch:|load:|autonet:|FATAL|ERROR", l))


def pair(host_extra, client_extra, host_wants, client_wants):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        deadline = time.monotonic() + 90
        host = Game(HOST + host_extra, a)
        ok = host.wait_for("lobby: hosting \"tstlan\" (tst1) on port", deadline)
        client = Game(CLIENT + client_extra, b)
        ok = ok and all(client.wait_for(w, deadline) for w in client_wants)
        ok = ok and all(host.wait_for(w, deadline) for w in host_wants)
        client.stop()
        host.stop()
        if not ok:
            print("host:\n" + host.text() + "\nclient:\n" + client.text())
        return ok


ok = pair([], [], ["lobby: slot 0 joined: alice", "lobby: slot 0 confirmed", "lobby: ready to launch (1 players)",
                   "lobby: launching tst1", "launch: every player acknowledged", "load: every player loaded"],
          ["join: found \"tstlan\" at ", "join: joined as slot 0", "join: the host launches tst1",
           "launch: the host heard this player; loading tst1", "load: every player loaded; the game starts at tick"])
ok = pair(["/password", "right"], ["/password", "wrong"], [], ["join: failed: ifs.mp.joinerrors.password"]) and ok
sys.exit(0 if ok else 1)
