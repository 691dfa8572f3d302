#!/usr/bin/env python3
"""The host's deaths and post changes in a client's log: a dedicated host and an autonet client play MISSION.

  host:   skirmora2 +norender +nosound +bots 8 /autonet dedicated /lan /gamename NAME /playercount 1
          /pregametime 1 MISSION   (bots spawn only once the pre-game countdown is over)
  client: skirmora2 +norender +nosound /autonet client /lan /gamename NAME /name alice

They play 40 s, and on until the host has logged 3 deaths (at most 120 s). Then:
  - the client's "character N died: killer K, weapon W" lines equal the host's:
    every death the host logged until 3 s before the end is in the client's log
    (the same N, K and W, as often), and the client has none the host did not
    (players' deaths come with their kill lines, bots' as events the client only logs);
  - each team change of a command post the host logged after the client loaded
    ("command post P: team A -> B") the client applied exactly once
    ("command post P: team B from the host"), although its batch repeats until confirmed;
  - the host sent the client's slot shots within 150 units of its view ("fire events:
    slot 0: S sent, B beyond its reach", S above 0; the play goes on until B is above 0 too,
    but a battle may stay within the reach: the reach itself is checked by a unit test),
    and the client made shots it read ("fire events: R read");
  - the gunners of the placed guns: every bot the host seated in tower1, grid1 or
    portable1 for 3 s or more after the client loaded ("CharacterEnterVehicle C GUN"
    until "character C leaves CLASS" or its death) the client seated there too ("replica:
    character C in GUN seat 0") while it sat or within 3 s after (or still held it
    from a sitting just before), the client seated
    nobody the host had not, and no more often than the host did (no flapping of
    its own; a gun that left the client's view may seat its gunner again); a gun
    whose replica the client did not name ("replica: GUN (LABEL) created") is not
    compared.
With NET_LOG_DIR set, both whole logs are written there (kill_host.log, kill_client.log).
Usage: kill_lines.py SKIRMORA2 WORKDIR [MISSION] (the folder with data/).
"""
import collections
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
MISSION = sys.argv[3] if len(sys.argv) > 3 else "tstskirmish"
NAME = run_name("tstkill")
HOST = ["+norender", "+nosound", "+bots", "8", "/autonet", "dedicated", "/lan", "/gamename", NAME,
        "/playercount", "1", "/pregametime", "1", MISSION]
CLIENT = ["+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice"]
KEEP = ("session:", "load:", "lobby:", "join:", " died: ", "command post", "fire events", "character 0 spawned",
        "FATAL", "ERROR", "    #", "SUMMARY", "CharacterEnterVehicle", " leaves tst_", "replica: ", "PlacedGun")
DIED = re.compile(r"character (-?\d+) died: killer (-?\d+), weapon (\S+)")
HOST_POST = re.compile(r"command post (\S+): team -?\d+ -> (-?\d+)")
CLIENT_POST = re.compile(r"command post (\S+): team (-?\d+) from the host")
SENT = re.compile(r"fire events: slot 0: (\d+) sent, (\d+) beyond its reach")
READ = re.compile(r"fire events: (\d+) read")
PLAY, LONGEST, DEATHS = 40, 120, 3
GUNS = {"tower1": "tst_gun_tower", "grid1": "tst_grid_turret", "portable1": "tst_portable_turret"}
BOARDS = re.compile(r"CharacterEnterVehicle\s+(\d+)\s+(\S+)")
LEAVES = re.compile(r"character (\d+) leaves (\S+)")
SEATED = re.compile(r"replica: character (\d+) in (\S+) seat 0")
EMPTIED = re.compile(r"replica: (\S+) seat 0 empty")
NAMED = re.compile(r"replica: (\S+) \(\S+\) created")
GUNNER_SECONDS, GUNNER_LATE = 3.0, 3.0


def last(game, pattern):
    """The groups of the pattern's last line in the game's log, as numbers (None without one)."""
    found = [m.groups() for l in list(game.lines) for m in [pattern.search(l)] if m]
    return tuple(int(v) for v in found[-1]) if found else None


def matches(game, pattern, since=None, until=None):
    """The pattern's groups in the game's lines that arrived between the two times."""
    n = min(len(game.lines), len(game.times))
    return collections.Counter(m.groups() for l, t in zip(game.lines[:n], game.times[:n])
                               if (since is None or t >= since) and (until is None or t <= until)
                               for m in [pattern.search(l)] if m)


def timed(game, pattern):
    n = min(len(game.lines), len(game.times))
    return [(t, m.groups()) for l, t in zip(game.lines[:n], game.times[:n]) for m in [pattern.search(l)] if m]


def gunners(host, client, loaded, settled):
    """Why the client's gunners of the placed guns are not the host's (None when they are), and what was seen."""
    leaves, deaths = timed(host, LEAVES), timed(host, DIED)
    sittings = []   # (character, gun, from, to) on the host: until the gunner leaves or dies (a gun that goes kills it)
    for t, (c, gun) in timed(host, BOARDS):
        if gun not in GUNS:
            continue
        ends = [lt for lt, (lc, cls) in leaves if lc == c and cls == GUNS[gun] and lt >= t]
        ends += [dt for dt, d in deaths if d[0] == c and dt >= t]
        sittings.append((c, gun, t, min(ends) if ends else settled))
    seated = [(t, g) for t, g in timed(client, SEATED) if g[1] in GUNS]
    # Who each gun's seat held on the client, from its seat lines in order (None: empty).
    held = sorted([(t, g[1], g[0]) for t, g in seated] + [(t, g[0], None) for t, g in timed(client, EMPTIED)],
                  key=lambda e: e[0])

    def holder(gun, at):
        last = None
        for t, g, c in held:
            if t > at:
                break
            if g == gun:
                last = c
        return last
    # The client logs the seats of the replicas it knows by name (a moved gun's replica may miss its level name).
    named = {g[0] for _, g in timed(client, NAMED)}
    for gun in GUNS:
        if gun not in named:
            print("gunners: the client has no replica named %s; its gunners are not compared" % gun)
    shown = []
    for c, gun, since, until in sittings:
        if since < loaded or until > settled or until - since < GUNNER_SECONDS or gun not in named:
            continue
        # A gunner who left and boarded again between two of the gun's updates stays seated on the client.
        seen = holder(gun, since) == c or any(g == (c, gun) and since <= t <= until + GUNNER_LATE for t, g in seated)
        shown.append(seen)
        print("gunner: character %s in %s for %.1f s on the host; %s" % (c, gun, until - since,
                                                                          "shown" if seen else "not shown"))
        if not seen:
            return "the client did not seat gunner %s in %s" % (c, gun), shown
    for t, (c, gun) in seated:
        if not any(hc == c and hg == gun and since <= t for hc, hg, since, _ in sittings):
            return "the client seated character %s in %s, which the host never did" % (c, gun), shown
    for gun in GUNS:
        ours = sum(g[1] == gun for _, g in seated)
        theirs = sum(hg == gun for _, hg, _, _ in sittings)
        if ours > theirs + 3:   # a gun that left the view and came back seats its gunner again
            return "the client seated %d gunners in %s, the host %d" % (ours, gun, theirs), shown
    return None, shown


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 240
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b)
    ok = ok and client.wait_for("load: every player loaded; the game starts at tick", deadline)
    loaded = time.monotonic()
    ok = ok and host.wait_for("character 0 spawned", deadline)
    settled = None
    if ok:
        start = time.monotonic()
        while time.monotonic() - start < LONGEST:
            if (time.monotonic() - start >= PLAY and sum(matches(host, DIED).values()) >= DEATHS
                    and last(host, SENT) and last(host, SENT)[1] > 0 and last(client, READ)):
                break
            time.sleep(0.5)
        settled = time.monotonic() - 3
        time.sleep(2)   # the last batch reaches the client
    client.stop()
    host.stop()
    if os.environ.get("NET_LOG_DIR"):   # both whole logs with each line's arrival time, for a look by hand
        for game, name in ((host, "host"), (client, "client")):
            with open(os.path.join(os.environ["NET_LOG_DIR"], "kill_%s.log" % name), "w") as f:
                f.write("".join("%.2f %s\n" % (t, l) for t, l in zip(game.times, game.lines)))
    hosted, shown = matches(host, DIED), matches(client, DIED)
    extra = shown - hosted
    missed = matches(host, DIED, until=settled) - shown if settled is not None else collections.Counter()
    changed = matches(host, HOST_POST, since=loaded, until=settled) if settled is not None else collections.Counter()
    applied = matches(client, CLIENT_POST)
    sent, read = last(host, SENT) or (0, 0), last(client, READ) or (0,)
    spawns = sum(" spawned: " in l for l in list(host.lines))
    gunner_fault, shown_gunners = gunners(host, client, loaded, settled) if settled is not None else (None, [])
    print("host: %d spawns, %d deaths, %d post changes; client: %d deaths, %d post changes applied" % (
        spawns, sum(hosted.values()), sum(changed.values()), sum(shown.values()), sum(applied.values())))
    print("shots: %d sent to the client, %d beyond its reach; %d read" % (sent[0], sent[1], read[0]))
    if sent[1] == 0:
        print("shots: none beyond the client's reach in %d s (the battle stayed within 150 units of its view)" % LONGEST)
    for d in sorted(shown):
        print("client: character %s died: killer %s, weapon %s (x%d)" % (d + (shown[d],)))
    for p in sorted(applied):
        print("client: command post %s: team %s from the host (x%d)" % (p + (applied[p],)))
    why = None
    if not ok:
        why = "no game"
    elif not joined(host, client, NAME):
        why = "the client did not find NAME at the host's port"
    elif extra:
        why = "the client logged deaths the host did not: %s" % dict(extra)
    elif missed:
        why = "the client missed deaths the host logged: %s" % dict(missed)
    elif sum(hosted.values()) == 0:
        why = "no deaths on the host in %d s" % LONGEST
    elif changed - applied:
        why = "post changes the client did not apply: %s" % dict(changed - applied)
    elif any(applied[p] > matches(host, HOST_POST, since=loaded)[p] for p in applied):
        why = "the client applied a post change more often than the host made it: %s" % dict(applied)
    elif sent[0] == 0 or read[0] == 0:
        why = "no shots sent or none read"
    elif gunner_fault:
        why = gunner_fault
    if why:
        print(why)
        print("host:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        sys.exit(1)
    print("the client's deaths, post changes and gunners are the host's (%d gunners compared)" % len(shown_gunners))
