#!/usr/bin/env python3
"""A dedicated host set up from its configuration folder, administered by netrcon on 127.0.0.1.

  host:   skirmora2 +norender +nosound /autonet dedicated /lan /playercount 2 /configdir CFG tst1
          (CFG/ServerSettings.cfg names the game NAME, sets the admin password and asks the status;
          with two players wanted the host keeps its lobby open while it is administered)
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice /gameport PORT

Checks: the client finds the game by the file's name (this run's own) at the host's port and
joins its lobby; netrcon logs in
("logged in") and /players lists alice; a wrong password answers "not logged in"; /kick boots the
client ("ifs.mp.joinerrors.booted") and the listening tool hears "removed player alice"; /ban
makes the next join fail with "banned" and /unbanall lets it in again; after five wrong
passwords from 127.0.0.1 the right one is refused; the password is in no log line and no file
of the host's folder but the settings file. Usage: rcon_server.py SKIRMORA2 NETRCON WORKDIR.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, free_udp_port, joined, run_name  # noqa: E402

EXE, RCON, WORKDIR = sys.argv[1], sys.argv[2], sys.argv[3]
PASSWORD = "tstSecret9"
NAME = run_name("tstrcon")
# The clients' game socket on a port of this run's own, the same for each (a ban keys on the player's address and
# port): a client takes the first free port from /gameport + 1.
CLIENT_PORT = free_udp_port()
KEEP = ("lobby:", "join:", "launch:", "load:", "session:", "autonet:", "server configuration", "FATAL", "ERROR")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what)
    return ok


def rcon(port, *commands, password="good", listen=None):
    env = dict(os.environ, RCON_GOOD=PASSWORD, RCON_BAD="notit")
    args = [RCON, "--server", "127.0.0.1:%d" % port]
    if password is not None:
        args += ["--password-env", "RCON_GOOD" if password == "good" else "RCON_BAD"]
    if listen is not None:
        args += ["--listen", str(listen)]
    r = subprocess.run(args + list(commands), env=env, capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout.splitlines()


def wait_until(moment):
    if moment > time.monotonic():
        time.sleep(moment - time.monotonic())


def wait_count(game, fragment, count, deadline):
    while time.monotonic() < deadline:
        if sum(fragment in line for line in list(game.lines)) >= count:
            return True
        time.sleep(0.05)
    return False


def client(host, scratch, deadline, wants):
    c = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice",
                            "/gameport", str(CLIENT_PORT - 1)], scratch)
    ok = all(c.wait_for(w, deadline) for w in wants)
    ok = ok and check(joined(host, c, NAME), "the client found NAME at the host's port")
    return c, ok


with tempfile.TemporaryDirectory() as host_dir, tempfile.TemporaryDirectory() as cfg:
    with open(os.path.join(cfg, "ServerSettings.cfg"), "w") as f:
        f.write("/gamename %s\r\n/adminpw %s\n/status\n" % (NAME, PASSWORD))
    deadline = time.monotonic() + 300
    host = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/playercount", "2",
                               "/configdir", cfg, "tst1"], host_dir, {"SK_LOG_LEVEL": "0"})
    ok = check(host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline), "the host offers NAME")
    port = 0
    for line in host.lines:
        m = re.search(r"lobby: hosting \"%s\" \(tst1\) on port (\d+)" % NAME, line)
        if m:
            port = int(m.group(1))
    clients = []
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b, tempfile.TemporaryDirectory() as c3:
        if ok:
            c1, ok = client(host, a, deadline, ["join: found \"%s\" at " % NAME, "join: joined as slot"])
            clients.append(c1)
            check(ok, "alice finds NAME by the file's name and joins")
            ok = ok and check(host.wait_for("lobby: slot 0 confirmed", deadline), "the host confirms alice")
        if ok:
            first_login = time.monotonic()
            code, out = rcon(port, "/players")
            check(code == 0 and out == ["logged in", "1 - 'alice'"], "login and players: %r" % out)
            code, out = rcon(port, "/players", password="bad")
            check(code == 0 and out == ["not logged in"], "a wrong password: %r" % out)
            env = dict(os.environ, RCON_GOOD=PASSWORD)
            kick = subprocess.Popen([RCON, "--server", "127.0.0.1:%d" % port, "--password-env", "RCON_GOOD", "--listen",
                                     "12", "/kick", "1", "x"], env=env, stdout=subprocess.PIPE, text=True)
            sent = kick_login = time.monotonic()
            check(c1.wait_for("join: failed: ifs.mp.joinerrors.booted", sent + 2.5),
                  "alice is booted within 2 s of the command (netrcon's start-up aside)")
            out = kick.communicate(timeout=60)[0].splitlines()
            check(kick.returncode == 0 and "booted player 1 (alice)" in out and "removed player alice" in out,
                  "kick and the pushed removal: %r" % out)
            c1.stop()
            check(wait_count(host, "lobby: slot 0 dropped", 1, time.monotonic() + 15), "the booted player is dropped")
            c2, joined_again = client(host, b, time.monotonic() + 60, ["join: joined as slot"])
            clients.append(c2)
            check(joined_again, "alice joins again after a kick")
            if joined_again:
                code, out = rcon(port, "/ban", "1")
                check(code == 0 and out == ["logged in"], "ban: %r" % out)
                check(c2.wait_for("join: failed: ifs.mp.joinerrors.booted", time.monotonic() + 5), "a ban boots")
                check(wait_count(host, "lobby: slot 0 dropped", 2, time.monotonic() + 15), "the banned player is dropped")
                c2.stop()
                time.sleep(1)
                c3p, refused = client(host, c3, time.monotonic() + 60, ["join: failed: ifs.mp.joinerrors.banned"])
                clients.append(c3p)
                check(refused, "a banned player's join is answered banned")
                c3p.stop()
                # A logged-in tool keeps its record for a minute and the host keeps three: one-shot runs wait.
                wait_until(first_login + 61)
                code, out = rcon(port, "/unbanall")
                check(code == 0, "unbanall")
                c4, again = client(host, c3, time.monotonic() + 60, ["join: joined as slot"])
                clients.append(c4)
                check(again, "after /unbanall the player joins again")
                c4.stop()
            wait_until(kick_login + 61)
            for _ in range(5):
                code, out = rcon(port, "/version", password="bad")
                check(out == ["not logged in"], "a wrong password: %r" % out)
            code, out = rcon(port, "/version")
            check(out == ["not logged in"], "after five wrong passwords the right one is refused: %r" % out)
        for c in clients:
            c.stop()
        host.stop()
        check(not any(PASSWORD in line for line in host.lines), "the password is in no log line")
        for root, _, files in os.walk(host_dir):
            for name in files:
                with open(os.path.join(root, name), "rb") as f:
                    check(PASSWORD.encode() not in f.read(), "the password is not in " + name)
        if failures:
            print("host:\n" + host.text(KEEP + ("remote admin",)))
            for i, c in enumerate(clients):
                print("client %d:\n" % i + c.text(KEEP))
sys.exit(1 if failures else 0)
