#!/usr/bin/env python3
"""Chat, score and clock agree on a host and two clients, one of them a late joiner.

  host: skirmora2 +norender +nosound /autonet dedicated /lan /gamename NAME /playercount 1 /pregametime 1 tst1
  A:    ... /autonet client /lan /gamename NAME /name tst_alpha /sayplayers 2 /sayteam TEAMLINE /say LINE
          /sayslot 64 /say ADMINLINE /sayslot 1 /say BRAVOLINE   (records naming the administrator and B)
  B:    ... /autonet client /lan /gamename NAME /name tst_bravo   (joins 5 s after A has loaded)

Once B is in, A says a team line and then (2 s apart) three lines to everyone, once each:
  - B shows "tst_alpha: LINE"; A shows its own team line, and B shows it only
    when B is on A's team (the teams are read from B's character lines);
  - the two lines whose record names another sender (the administrator's slot 64,
    B's slot 1) are shown by B and logged by the host as A's, never as theirs;
  - the three games run in one folder and each names a chat log of its own
    ("chat: log chatN.txt"); the host's holds both lines;
  - a score the host sends after B loaded (a death costs reinforcements) is
    logged the same by A and B ("score: ...");
  - B's mission clock, once its network clock is steady, agrees with the
    host's within CLOCK_TOLERANCE seconds: each "clock: mission clock at V s"
    line gives V + its arrival time, compared step by step (median).
Usage: running_session.py SKIRMORA2 WORKDIR (the folder with data/).
"""
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = os.path.abspath(sys.argv[1]), sys.argv[2]
NAME = run_name("tstsess")
LINE = "hello from alpha"
TEAMLINE = "alpha team line"
ADMINLINE = "alpha posing as the admin"
BRAVOLINE = "alpha posing as bravo"
CLOCK_TOLERANCE = 1.0
CLOCK_STEPS = 3
HOST = ["+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", NAME, "/playercount", "1",
        "/pregametime", "1", "tst1"]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name"]
ALPHA = CLIENT + ["tst_alpha", "/sayplayers", "2", "/sayteam", TEAMLINE, "/say", LINE, "/sayslot", "64", "/say",
                  ADMINLINE, "/sayslot", "1", "/say", BRAVOLINE]
KEEP = ("session:", "load:", "join:", "roster:", "chat:", "score:", "clock:", "created: team", "FATAL", "ERROR",
        "    #", "SUMMARY")
HOST_DIR = []
CLOCK = re.compile(r"clock: mission clock at ([0-9.]+) s")


def shown(game, text):
    return any('chat: shown "%s"' % text in line for line in list(game.lines))


def stamped(game, start=0):
    n = min(len(game.lines), len(game.times))
    return list(zip(game.times[start:n], game.lines[start:n]))


def teams(game):
    """Each player's team as the game's character lines give it."""
    out = {}
    for line in list(game.lines):
        m = re.search(r"character \d+ created: team (\d+), player (\d+)", line)
        if m:
            out[int(m.group(2))] = int(m.group(1))
    return out


def scores_after(game, start):
    return [l[l.index("score:"):] for _, l in stamped(game, start) if "score:" in l]


def clock_origins(game, since):
    """Step -> clock value + arrival time, for the steps logged after `since`."""
    out = {}
    for t, line in stamped(game):
        m = CLOCK.search(line)
        if m and t >= since:
            v = float(m.group(1))
            out[int(v // 5)] = v + t
    return out


def chat_logs(*games):
    names = set()
    for g in games:
        for line in list(g.lines):
            m = re.search(r"chat: log (chat\d+\.txt)", line)
            if m:
                names.add(m.group(1))
    return names


def link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def folder(scratch):
    """The games' working folder: the scratch folder with its own data/ and AddOn/
    (hard links where the file system allows; the game refuses links out of its folder)."""
    for name in ("data", "AddOn"):
        if os.path.isdir(os.path.join(WORKDIR, name)):
            shutil.copytree(os.path.join(WORKDIR, name), os.path.join(scratch, name), copy_function=link_or_copy)
    return scratch


def check(host, alpha, bravo, deadline):
    loaded_at = len(host.lines)
    # Chat: B shows A's line to everyone, A its own team line.
    while time.monotonic() < deadline:
        if shown(bravo, "tst_alpha: " + LINE) and shown(alpha, "tst_alpha: " + TEAMLINE):
            break
        time.sleep(0.1)
    else:
        return "B did not show A's line, or A its own team line"
    seen = teams(bravo)
    if 0 not in seen or 1 not in seen:
        return "B's character lines name no teams for slots 0 and 1: %s" % seen
    if seen[0] == seen[1] and not bravo.wait_for('chat: shown "tst_alpha: %s"' % TEAMLINE, deadline):
        return "B, on A's team, missed A's team line"
    host_log = [n for n in chat_logs(host)]
    if len(host_log) != 1:
        return "the host named no chat log"
    names = [chat_logs(g) for g in (host, alpha, bravo)]
    if any(len(n) != 1 for n in names) or len(set.union(*names)) != 3:
        return "the three games did not each name a chat log of their own: %s" % names
    with open(os.path.join(HOST_DIR[0], host_log[0]), encoding="utf-8", errors="replace") as f:
        logged = f.read()
    for text in (TEAMLINE, LINE):
        if "tst_alpha: " + text not in logged:
            return "the host's %s lacks %r: %r" % (host_log[0], text, logged)

    # Spoofed senders: the host names the line's real sender.
    for text in (ADMINLINE, BRAVOLINE):
        if not bravo.wait_for('chat: shown "tst_alpha: %s"' % text, deadline):
            return "B did not show %r as A's line" % text
    spoofed = [l for l in list(bravo.lines) if "chat: shown" in l and any(t in l for t in (ADMINLINE, BRAVOLINE))
               and "tst_alpha: " not in l]
    if spoofed:
        return "B showed a line under the sender A's record named: %s" % spoofed
    with open(os.path.join(HOST_DIR[0], host_log[0]), encoding="utf-8", errors="replace") as f:
        logged = f.read()
    for text in (ADMINLINE, BRAVOLINE):
        if "tst_alpha: " + text not in logged or logged.count(text) != 1:
            return "the host's %s does not hold %r once as A's: %r" % (host_log[0], text, logged)

    # Score: a change the host sent after B loaded is logged the same by both clients.
    while time.monotonic() < deadline:
        sent = scores_after(host, loaded_at)
        a, b = set(scores_after(alpha, 0)), set(scores_after(bravo, 0))
        if any(s in a and s in b for s in sent):
            break
        time.sleep(0.2)
    else:
        return "no score change reached both clients alike"

    # Clock: B's steady clock against the host's, step by step.
    if not bravo.wait_for("session: client clock steady", deadline):
        return "B's clock never became steady"
    steady = [t for t, l in stamped(bravo) if "session: client clock steady" in l]
    while time.monotonic() < deadline:
        h, b = clock_origins(host, steady[0]), clock_origins(bravo, steady[0])
        common = sorted(set(h) & set(b))
        if len(common) >= CLOCK_STEPS:
            break
        time.sleep(0.2)
    else:
        return "fewer than %d clock steps on both host and B" % CLOCK_STEPS
    gaps = [b[s] - h[s] for s in common]
    if abs(statistics.median(gaps)) > CLOCK_TOLERANCE:
        return "B's clock is %.2f s off the host's (steps %s)" % (statistics.median(gaps), gaps)
    print("clock: B against the host, median %.2f s over %d steps" % (statistics.median(gaps), len(gaps)))
    # By now A has said every line.
    if seen[0] != seen[1] and shown(bravo, "tst_alpha: " + TEAMLINE):
        return "B showed the team line of A's team %d on team %d" % (seen[0], seen[1])
    return None


def main():
    with tempfile.TemporaryDirectory() as hd, tempfile.TemporaryDirectory() as ad, \
            tempfile.TemporaryDirectory() as bd:
        deadline = time.monotonic() + 200
        HOST_DIR[:] = [folder(hd)]
        host = Game(EXE, hd, HOST, hd)
        alpha = bravo = None
        why = None
        if not host.wait_for("lobby: hosting \"%s\" (tst1) on port" % NAME, deadline):
            why = "no host"
        if why is None:
            alpha = Game(EXE, hd, ALPHA, ad)
            if not alpha.wait_for("load: every player loaded; the game starts at tick", deadline):
                why = "A did not load"
            elif not joined(host, alpha, NAME):
                why = "A did not find NAME at the host's port"
        if why is None:
            time.sleep(5)
            bravo = Game(EXE, hd, CLIENT + ["tst_bravo"], bd)
            if not bravo.wait_for("load: every player loaded; the game starts at tick", deadline):
                why = "B did not load"
            elif not joined(host, bravo, NAME):
                why = "B did not find NAME at the host's port"
        if why is None:
            why = check(host, alpha, bravo, deadline)
        games = [g for g in (bravo, alpha, host) if g is not None]
        for g in games:
            g.stop()
        if why is not None:
            print(why)
            for name in chat_logs(host):
                with open(os.path.join(hd, name), encoding="utf-8", errors="replace") as f:
                    print("host's %s: %r" % (name, f.read()))
            for label, g in (("host", host), ("A", alpha), ("B", bravo)):
                if g is not None:
                    print(label + ":\n" + g.text(KEEP))
        return why is None


sys.exit(0 if main() else 1)
