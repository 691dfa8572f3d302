#!/usr/bin/env python3
"""fxplay on the sample level: the burst ends by itself, the smoke is still alive
after its seconds, the same class gives the same digest twice, and bad input
gives its exit codes."""
import re
import subprocess
import sys


def run(exe, *args):
    return subprocess.run([exe, *args], capture_output=True, text=True, timeout=120)


def main():
    exe, level = sys.argv[1], sys.argv[2]
    failures = []

    burst = run(exe, "--level", level, "--class", "tst_burst")
    lines = burst.stdout.splitlines()
    counts = [int(m.group(1)) for m in (re.match(r"t=\d+\.\d{3} particles=(\d+)$", l) for l in lines) if m]
    if burst.returncode != 0 or not counts or max(counts) == 0:
        failures.append("burst: exit %d, counts %s" % (burst.returncode, counts[:5]))
    ended = [l for l in lines if l.startswith("ended t=")]
    if len(ended) != 1 or not (1.5 < float(ended[0][8:]) < 3.0):
        failures.append("burst: no end between 1.5 and 3 s: %s" % ended)
    if not re.match(r"digest [0-9a-f]{8}$", lines[-1] if lines else ""):
        failures.append("burst: no digest line")
    again = run(exe, "--level", level, "--class", "tst_burst")
    if again.stdout != burst.stdout:
        failures.append("burst: a second run differs")

    smoke = run(exe, "--level", level, "--class", "tst_smoke", "--seconds", "2", "--rate", "20")
    out = smoke.stdout.splitlines()
    if smoke.returncode != 0 or "alive t=2.000" not in out or len([l for l in out if l.startswith("t=")]) != 41:
        failures.append("smoke: exit %d, %s" % (smoke.returncode, out[-2:]))

    if run(exe, "--level", level, "--class", "tst_none").returncode != 1:
        failures.append("an unknown class does not exit 1")
    if run(exe, "--level", level + ".missing", "--class", "tst_smoke").returncode != 1:
        failures.append("an unreadable file does not exit 1")
    if run(exe, "--class", "tst_smoke").returncode != 2 or run(exe, "--level", level, "--class", "x", "--rate", "0").returncode != 2:
        failures.append("bad arguments do not exit 2")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
