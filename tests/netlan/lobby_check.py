#!/usr/bin/env python3
"""Two netlan processes on 127.0.0.1 meet in a host lobby.

A lobby with a local player is found and joined (slot 1 within a second,
both confirmed, the joiner's name on the host); a stopped joiner is dropped
after 15 s of silence; a wrong password fails the join with 2; a booted
joiner fails with 5; a joiner with the right password is admitted and
receives the file the lobby sends (49 blocks, more than one window) as
dl_NAME, padded to whole blocks. Usage: lobby_check.py NETLAN
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

NETLAN = sys.argv[1]
ENV = dict(os.environ, SK_NET_BROADCAST="127.255.255.255")


class Proc:
    def __init__(self, *args, cwd=None):
        self.lines = []
        self.p = subprocess.Popen([NETLAN, *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=ENV,
                                  cwd=cwd)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stdout:
            self.lines.append((time.monotonic(), line.rstrip("\n")))

    def wait_for(self, pattern, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for _, line in list(self.lines):
                m = re.fullmatch(pattern, line)
                if m:
                    return m
            time.sleep(0.02)
        return None

    def stop(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait()

    def text(self):
        return "\n".join(line for _, line in self.lines)


failures = []


def check(ok, what, *procs):
    if not ok:
        failures.append(what + "\n" + "\n---\n".join(p.text() for p in procs))


def game(tag):
    return "tst%s%04d" % (tag, random.randrange(10000))


def join_and_drop():
    name = game("j")
    host = Proc("lobby", "--game", name, "--name", "hostp", "--seconds", "40")
    if host.wait_for(r"lobby port \d+", 10) is None:
        check(False, "the lobby did not open", host)
        host.stop()
        return
    client = Proc("join", "--game", name, "--name", "alice", "--seconds", "40")
    listed = client.wait_for(r"listed %s mode 0 details ok" % name, 10)
    check(listed is not None, "the session was not listed with details", host, client)
    joined = client.wait_for(r"joined slot (\d+) after ([0-9.]+)", 5)
    check(joined is not None and joined.group(1) == "1" and float(joined.group(2)) < 1.0,
          "the joiner did not hold slot 1 within 1 s", host, client)
    check(host.wait_for(r"confirmed 2", 5) is not None, "the host did not confirm both players", host, client)
    check(host.wait_for(r"player 1 alice", 1) is not None, "the host does not name slot 1 alice", host, client)
    client.p.send_signal(signal.SIGSTOP)
    dropped = host.wait_for(r"dropped 1 after ([0-9.]+)", 20)
    check(dropped is not None and 15.0 <= float(dropped.group(1)) < 17.0,
          "the stopped joiner was not dropped after 15 s", host, client)
    client.p.send_signal(signal.SIGCONT)
    client.stop()
    host.stop()


def refused(tag, host_args, client_args, code):
    name = game(tag)
    host = Proc("lobby", "--game", name, "--seconds", "30", *host_args)
    if host.wait_for(r"lobby port \d+", 10) is None:
        check(False, "the lobby did not open", host)
        host.stop()
        return
    client = Proc("join", "--game", name, "--name", "alice", "--seconds", "20", *client_args)
    check(client.wait_for(r"failed %d" % code, 15) is not None, "the join did not fail with %d" % code, host, client)
    client.stop()
    host.stop()


def send_file():
    name = game("f")
    with tempfile.TemporaryDirectory() as here:
        data = bytes(random.randrange(256) for _ in range(100000))
        source = os.path.join(here, "tst_orders.bin")
        with open(source, "wb") as f:
            f.write(data)
        there = os.path.join(here, "joiner")
        os.mkdir(there)
        host = Proc("lobby", "--game", name, "--password", "right", "--send", source, "--seconds", "40")
        if host.wait_for(r"lobby port \d+", 10) is None:
            check(False, "the lobby did not open", host)
            host.stop()
            return
        client = Proc("join", "--game", name, "--name", "bob", "--password", "right", "--accept-files", "--seconds", "30",
                      cwd=there)
        check(client.wait_for(r"joined slot 1 after [0-9.]+", 10) is not None, "the right password was not admitted",
              host, client)
        check(client.wait_for(r"files done", 20) is not None, "the file transfer did not finish", host, client)
        client.stop()
        # A joiner that does not take files reports the transfer done at once and writes nothing.
        other = os.path.join(here, "declines")
        os.mkdir(other)
        client = Proc("join", "--game", name, "--name", "eve", "--password", "right", "--seconds", "10", cwd=other)
        check(client.wait_for(r"files done", 10) is not None, "a declining joiner did not finish", host, client)
        client.stop()
        check(os.listdir(other) == [], "a declining joiner wrote %r" % os.listdir(other), client)
        host.stop()
        got = os.path.join(there, "dl_tst_orders.bin")
        padded = data + bytes(49 * 2048 - len(data))
        ok = os.path.exists(got) and open(got, "rb").read() == padded
        check(ok, "dl_tst_orders.bin is not the file sent, padded to 49 blocks", host, client)
        check(not os.path.exists(os.path.join(there, "sendfile.dat")), "the download file was left behind", client)


threads = [
    threading.Thread(target=send_file),
    threading.Thread(target=join_and_drop),
    threading.Thread(target=refused, args=("p", ["--password", "right"], ["--password", "wrong"], 2)),
    threading.Thread(target=refused, args=("b", ["--boot"], [], 5)),
]
for t in threads:
    t.start()
for t in threads:
    t.join()
for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
