#!/usr/bin/env python3
"""Three dedicated hosts of the game in online mode on the local online service (loopback),
each signed in under its own persona: `onlinepeer find` lists each lobby with its name, map and
counts, and a game client in online mode finds the second in its session list, joins it over the
service's packets and loads its mission. The third has a join password: a client with another
word is refused by the lobby's published digest before the host hears of it. No game socket is bound: every packet goes through the
service, whose port `onlinepeer serve` takes free and prints.

  service: SK_SIGNIN_PERSONA=tst_service SK_VELMORA_LOOPBACK=0 onlinepeer serve
  host i:  SK_SIGNIN_PERSONA=tst_srvN skirmora2 +norender +nosound /autonet dedicated /gamename tstsrvN
           /playercount 1 tst1 (tstsrv3 with /password tst_right)
  client:  SK_SIGNIN_PERSONA=tst_alice skirmora2 +norender +nosound /autonet client /gamename tstsrv2
  refused: SK_SIGNIN_PERSONA=tst_bob ... /autonet client /gamename tstsrv3 /password tst_wrong

Usage: online_servers.py SKIRMORA2 ONLINEPEER WORKDIR. Bounded: at most 200 s.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game  # noqa: E402

EXE, PEER, WORKDIR = sys.argv[1], sys.argv[2], sys.argv[3]
NAMES = ["tstsrv1", "tstsrv2", "tstsrv3"]
KEEP = ("online:", "lobby:", "join:", "launch:", "load:", "FATAL", "ERROR", "SUMMARY", "    #")
failures = []


def start_service(deadline):
    env = dict(os.environ, SK_SIGNIN_PERSONA="tst_service", SK_VELMORA_LOOPBACK="0")
    p = subprocess.Popen([PEER, "serve", "--seconds", "200"], env=env, stdout=subprocess.PIPE, text=True)
    while time.monotonic() < deadline:
        line = p.stdout.readline()
        m = re.match(r"service port (\d+)$", line.strip())
        if m:
            return p, m.group(1)
        if not line and p.poll() is not None:
            break
    return p, None


def run(scratch, service, port, hosts):
    deadline = time.monotonic() + 200
    lobbies = {}
    if port is None:
        failures.append("onlinepeer serve printed no port")
    else:
        for name in NAMES:
            folder = os.path.join(scratch, name)
            os.mkdir(folder)
            env = {"SK_SIGNIN_PERSONA": name.replace("tst", "tst_"), "SK_VELMORA_LOOPBACK": port}
            password = ["/password", "tst_right"] if name == "tstsrv3" else []
            hosts.append(Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "dedicated", "/gamename", name,
                                             "/playercount", "1", *password, "tst1"], folder, env))
        for host, name in zip(hosts, NAMES):
            persona = name.replace("tst", "tst_")
            if not host.wait_for("online: signed in as \"%s\"" % persona, deadline):
                failures.append("%s does not sign in" % name)
                continue
            if not host.wait_for("online: hosting \"%s\" as lobby" % name, deadline):
                failures.append("%s hosts no lobby" % name)
                continue
            for line in host.lines:
                m = re.search(r"online: hosting \"%s\" as lobby (\d+)" % name, line)
                if m:
                    lobbies[name] = m.group(1)
        if any("on port 0" not in l for h in hosts for l in h.lines if "lobby: hosting" in l):
            failures.append("an online host bound a game port")
        env = dict(os.environ, SK_SIGNIN_PERSONA="tst_finder", SK_VELMORA_LOOPBACK=port)
        found = subprocess.run([PEER, "find", "--seconds", "4"], env=env, capture_output=True, text=True,
                               timeout=30).stdout.splitlines()
        for name in lobbies:
            if not any(re.match(r"lobby \"%s\" map tst1 players 0/\d+$" % name, l) for l in found):
                failures.append("onlinepeer find does not list %s: %r" % (name, found))
        # A game client in online mode joins the second server and loads its mission.
        if "tstsrv2" in lobbies:
            with tempfile.TemporaryDirectory() as c:
                client = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "client", "/gamename", "tstsrv2"],
                              c, {"SK_SIGNIN_PERSONA": "tst_alice", "SK_VELMORA_LOOPBACK": port})
                wants = ["online: signed in as \"tst_alice\"",
                         "join: found \"tstsrv2\" as lobby %s" % lobbies["tstsrv2"], "join: joined as slot 0",
                         "join: the host launches tst1", "load: every player loaded; the game starts at tick"]
                for w in wants:
                    if not client.wait_for(w, deadline):
                        failures.append("the client did not log %r" % w)
                        break
                server = hosts[1]
                for w in ("lobby: slot 0 joined: tst_alice", "load: every player loaded"):
                    if not server.wait_for(w, min(deadline, time.monotonic() + 10)):
                        failures.append("tstsrv2 did not log %r" % w)
                client.stop()
                if failures:
                    print("client:\n" + client.text(KEEP))
        if "tstsrv3" in lobbies:
            with tempfile.TemporaryDirectory() as c:
                client = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "client", "/gamename", "tstsrv3",
                                             "/password", "tst_wrong"],
                              c, {"SK_SIGNIN_PERSONA": "tst_bob", "SK_VELMORA_LOOPBACK": port})
                if not client.wait_for("join: failed: ifs.mp.joinerrors.password", deadline):
                    failures.append("a wrong password was not refused: %s" % client.text(KEEP))
                client.stop()
            heard = [l for l in hosts[2].lines if "lobby: slot" in l or "wrong password" in l]
            if heard:
                failures.append("tstsrv3 heard of the refused joiner: %r" % heard)


with tempfile.TemporaryDirectory() as scratch:
    service, port = start_service(time.monotonic() + 20)
    hosts = []
    try:
        run(scratch, service, port, hosts)
    finally:
        for host, name in zip(hosts, NAMES):
            host.stop()
            if failures:
                print("%s:\n%s" % (name, host.text(KEEP)))
        service.terminate()
        service.wait(10)
for f in failures:
    print("FAILED: " + f)
sys.exit(1 if failures else 0)
