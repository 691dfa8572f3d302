"""One game process of the network tests: started headless in its own scratch
folders with the LAN broadcast on loopback on this run's own discovery port, its
log lines collected as they come.

  g = Game(exe, workdir, ["+norender", ...], scratch)   # extra_env: more variables (a windowed run's)
  g.wait_for("lobby: hosting", deadline); g.stop(); print(g.text(("lobby:",)))
  joined(host, client, "tstfoo")   # the client found "tstfoo" at this host's game port

Each test has a discovery port (DISCOVERY_PORT) and game names (run_name) of its own, so
tests on one machine neither meet nor see each other's sessions.
"""
import os
import re
import signal
import socket
import subprocess
import threading
import time


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


DISCOVERY_PORT = str(free_udp_port())


def run_name(stem):
    """A game name of this run's own: other tests and test trees on the machine host LAN games at the same time."""
    return "%s%d" % (stem, os.getpid() % 100000)


def joined(host, client, name):
    """True when `client` found `name` at the loopback game port `host` logged hosting it on."""
    hosted = [m.group(1) for l in list(host.lines)
              for m in [re.search(r'lobby: hosting "%s" \(.*\) on port (\d+)' % re.escape(name), l)] if m]
    found = [m.group(1) for l in list(client.lines)
             for m in [re.search(r'join: found "%s" at 127\.0\.0\.1:(\d+)' % re.escape(name), l)] if m]
    return bool(hosted) and bool(found) and set(found) == {hosted[-1]}


class Game:
    def __init__(self, exe, workdir, args, scratch, extra_env=None):
        env = dict(os.environ, SK_NET_BROADCAST="127.255.255.255", SK_NET_DISCOVERY_PORT=DISCOVERY_PORT,
                   SK_LOG_LEVEL="1", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=scratch,
                   XDG_DATA_HOME=scratch)
        env.update(extra_env or {})
        self.lines = []
        self.times = []   # the monotonic time each line arrived, by index
        self.p = subprocess.Popen([exe, *args], cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, errors="replace", env=env)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stderr:
            self.times.append(time.monotonic())
            self.lines.append(line.rstrip("\n"))

    def wait_for(self, fragment, deadline):
        while time.monotonic() < deadline:
            if any(fragment in line for line in list(self.lines)):
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        if self.p.poll() is None:
            self.p.send_signal(signal.SIGCONT)   # a stopped process ends too
            self.p.terminate()
            try:
                self.p.wait(10)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()

    def text(self, keep):
        return "\n".join(l for l in self.lines if any(k in l for k in keep))
