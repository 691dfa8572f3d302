#!/usr/bin/env python3
"""Three dedicated hosts of the game on one machine, each on the first free game port of the
bounded bind search, all behind the run's one discovery port: `netlan find` lists each with its
name, map and counts, and a game client's session list finds each by name.

  host i: skirmora2 +norender +nosound /autonet dedicated /lan /gamename tstsrvN /playercount 2 tst1

Usage: many_servers.py SKIRMORA2 NETLAN WORKDIR. Bounded: at most 150 s.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import DISCOVERY_PORT, Game, run_name  # noqa: E402

EXE, NETLAN, WORKDIR = sys.argv[1], sys.argv[2], sys.argv[3]
NAMES = [run_name("tstsrv") + c for c in "abc"]
failures = []

with tempfile.TemporaryDirectory() as scratch:
    deadline = time.monotonic() + 150
    hosts, ports = [], {}
    for i, name in enumerate(NAMES):
        folder = os.path.join(scratch, name)
        os.mkdir(folder)
        hosts.append(Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", name,
                                         "/playercount", "2", "tst1"], folder))
    for host, name in zip(hosts, NAMES):
        if not host.wait_for("lobby: hosting \"%s\" (tst1) on port" % name, deadline):
            failures.append("%s offers no lobby" % name)
            continue
        for line in host.lines:
            m = re.search(r"lobby: hosting \"%s\" \(tst1\) on port (\d+)" % name, line)
            if m:
                ports[name] = int(m.group(1))
    if len(set(ports.values())) != len(ports):
        failures.append("the hosts share a game port: %r" % ports)
    env = dict(os.environ, SK_NET_BROADCAST="127.255.255.255", SK_NET_DISCOVERY_PORT=DISCOVERY_PORT)
    found = subprocess.run([NETLAN, "find", "--seconds", "3"], env=env, capture_output=True, text=True,
                           timeout=30).stdout.splitlines()
    for name, port in ports.items():
        want = re.compile(r"session \"%s\" map tst1 at 127\.0\.0\.1:%d players 0/\d+$" % (name, port))
        if not any(want.match(line) for line in found):
            failures.append("netlan find does not list %s at %d: %r" % (name, port, found[-6:]))
    # A game client's session list finds each server by its name.
    for name in ports:
        with tempfile.TemporaryDirectory() as c:
            client = Game(EXE, WORKDIR, ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", name,
                                         "/name", "alice"], c)
            if not client.wait_for("join: found \"%s\" at 127.0.0.1:%d" % (name, ports[name]),
                                   min(deadline, time.monotonic() + 40)):
                failures.append("the client's session list does not find %s" % name)
            client.stop()
    for host in hosts:
        host.stop()
for f in failures:
    print("FAILED: " + f)
sys.exit(1 if failures else 0)
