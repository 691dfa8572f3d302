#!/usr/bin/env python3
"""The sample configuration folder of a dedicated server, as the README starts it.

  host: skirmora2 +norender +nosound /autonet dedicated /lan /playercount 2 /configdir data/srv

Checks: the host reads the folder without waiting out the start-up (the file asks the status),
logs the status replies with the file's settings (name, player limit, team damage), hosts
"tstsrv" with the rotation's mission, warns of no password file readable by others (the build
copies the files for their owner alone), and netrcon logs in with the sample password and reads
the player limit back. The password is in no log line. The run takes at most 120 s.
Usage: sample_config.py SKIRMORA2 NETRCON WORKDIR (the build folder with data/srv).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, RCON, WORKDIR = sys.argv[1], sys.argv[2], sys.argv[3]
PASSWORD = "tstSecret9"
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/playercount", "2", "/configdir", "data/srv"]
KEEP = ("lobby:", "server configuration", "FATAL", "ERROR")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what)
    return ok


with tempfile.TemporaryDirectory() as scratch:
    deadline = time.monotonic() + 120
    host = Game(EXE, WORKDIR, HOST, scratch)
    hosting = host.wait_for('lobby: hosting "tstsrv" (tst1) on port', deadline)
    check(hosting, 'the host did not host "tstsrv" with the rotation\'s tst1')
    lines = list(host.lines)
    check(any('server configuration: read from "data/srv", 0 bans' in l for l in lines), "the folder was not read")
    # Without the file's /status the start-up would wait 20 s.
    waits = [int(m.group(1)) for l in lines for m in [re.search(r"the start-up waited (\d+) ms", l)] if m]
    check(waits != [] and waits[0] < 1000, "the start-up waited: %s" % waits)
    for reply in ("ServerSettings: Server name : tstsrv", "ServerSettings: Max players : 8",
                  "ServerSettings: FF enabled  : no"):
        check(any("server configuration: " + reply in l for l in lines), "no log line \"%s\"" % reply)
    check(not any("other users may read it" in l for l in lines), "the copied password file is readable by others")
    port = None
    for l in lines:
        m = re.search(r'lobby: hosting "tstsrv" \(tst1\) on port (\d+)', l)
        if m:
            port = int(m.group(1))
    if check(port is not None, "no game port"):
        env = dict(os.environ, SAMPLE_PW=PASSWORD)
        r = subprocess.run([RCON, "--server", "127.0.0.1:%d" % port, "--password-env", "SAMPLE_PW", "/playerlimit"],
                           env=env, capture_output=True, text=True, timeout=30)
        out = r.stdout.splitlines()
        check(r.returncode == 0 and "logged in" in out, "netrcon did not log in with the sample password: %s" % out)
        check("8" in out, "the player limit read back is not 8: %s" % out)
    host.stop()
    check(not any(PASSWORD.lower() in l.lower() for l in host.lines), "the password is in the log")
    if failures:
        print("host:\n" + host.text(KEEP))
    sys.exit(1 if failures else 0)
