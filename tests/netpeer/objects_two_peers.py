#!/usr/bin/env python3
"""Runs net_objects_peer as host and client on loopback and compares what each ends with."""
import re
import subprocess
import sys
import time

peer = sys.argv[1]
host = subprocess.Popen([peer, "host"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
port = None
deadline = time.time() + 20
while time.time() < deadline:
    line = host.stdout.readline()
    m = re.match(r"port (\d+)", line)
    if m:
        port = m.group(1)
        break
if port is None:
    host.kill()
    sys.exit("host printed no port")
client = subprocess.run([peer, "client", port], capture_output=True, text=True, timeout=60)
host_out = host.stdout.read()
host.wait(timeout=30)
print(host_out)
print(client.stdout)
deaths = [l for l in client.stderr.splitlines() if " died: " in l]
print("\n".join(deaths))

def table(text, who):
    return {int(m.group(1)): tuple(float(v) for v in m.group(2, 3, 4))
            for m in re.finditer(who + r" slot (\d+) at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)", text)}

failures = []
if host.returncode != 0 or client.returncode != 0:
    failures.append("exit codes %s / %s" % (host.returncode, client.returncode))
if "first update: slots 0-39 held 40" not in client.stdout:
    failures.append("the first update did not fill slots 0-39")
leaver = re.search(r"leaver slot (\d+)", host_out)
newcomer = re.search(r"newcomer slot (\d+)", host_out)
if not leaver or not newcomer or leaver.group(1) != newcomer.group(1):
    failures.append("the leaver's slot was not reused by the newcomer")
if "replica 20 lost" not in client.stdout:
    failures.append("the client saw no gap in the updates")
hosted, shown = table(host_out, "host"), table(client.stdout, "client")
if len(hosted) != 40:
    failures.append("host ends with %d slots, not 40" % len(hosted))
if set(hosted) != set(shown):
    failures.append("slots differ: host %s, client %s" % (sorted(hosted), sorted(shown)))
for slot, at in hosted.items():
    got = shown.get(slot)
    if got is None or max(abs(a - b) for a, b in zip(at, got)) > 0.05:
        failures.append("slot %d: host %s, client %s" % (slot, at, got))
# Each event is applied once although its batch repeats until confirmed, and the late pair waits out the loss.
if "client objective state 3 set 2 times, batch 2" not in client.stdout:
    failures.append("the objective events were not applied once each in two batches")
for line in ("character 5 died: killer 6, weapon none", "character 7 died: killer -1, weapon none"):
    if sum(1 for l in deaths if l.endswith(line)) != 1:
        failures.append("the client did not log '%s' once" % line)
if len(deaths) != 2:
    failures.append("the client logged %d deaths, not 2" % len(deaths))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("objects agree")
