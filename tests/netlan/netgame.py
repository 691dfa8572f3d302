"""One game process of the network tests: started headless in its own scratch
folders with the LAN broadcast on loopback, its log lines collected as they come.

  g = Game(exe, workdir, ["+norender", ...], scratch)   # extra_env: more variables (a windowed run's)
  g.wait_for("lobby: hosting", deadline); g.stop(); print(g.text(("lobby:",)))
"""
import os
import signal
import subprocess
import threading
import time


class Game:
    def __init__(self, exe, workdir, args, scratch, extra_env=None):
        env = dict(os.environ, SK_NET_BROADCAST="127.255.255.255", SK_LOG_LEVEL="1", SDL_VIDEODRIVER="offscreen",
                   SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=scratch, XDG_DATA_HOME=scratch)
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
