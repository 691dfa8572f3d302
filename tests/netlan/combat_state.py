#!/usr/bin/env python3
"""A windowed client fights the host's bots: its own soldier, its weapon and the bots it draws against the host's.

  host:   skirmora2 +norender +nosound +bots 8 /autonet dedicated /lan /gamename NAME /playercount 1
          /pregametime 1 /netprobe MISSION
  client: skirmora2 +win +nosound /autonet client /lan /gamename NAME /name alice /netprobe   (this X server)

Once the client's player has spawned it walks (the forward key down and up),
turns and fires (the left button held) for 30 s, and on (at most 80 s in all)
until the host's fight has killed a bot the client draws. Both log the state
probe's lines for each update ("probe: tick T ..."); for every tick the client read:
  - its own soldier (driven by it, simulated on the host) is where the host
    had it within the codec's precision, with the host's hand weapon, rounds
    and heat (all but one tick in 20);
  - the bots it draws within 25 units of its soldier (up to three of them sent
    at the exact precision in each update) are where the host had them at that
    tick, smoothing aside (the median within 2 units, three in four within 4);
and the soldier moved and fired (its rounds went down); every bot the host
killed that the client drew in the 5 s before lies dead on the client within
4 s ("probe: ... shown: character C at (...) dead"), at least one, and each
body drawn at full detail falls (", head at H": its head below 1.0). The drawn
bots farther away and the gunners the host put in the placed guns are printed.
With a third argument OUT.png screenshots of the client are kept as OUT-1.png,
OUT-2.png ... every 5 s of the fight, OUT-dead-C.png half a second after bot
C died within 30 units of the client's soldier (OUT-dead-C-ahead-0.png to -2.png
0.3, 0.8 and 1.5 s after, the soldier standing still, when it died ahead of the
client's view), and OUT-gunner-C.png when the client seats gunner C in tower1
within 40 units of its soldier.
With NET_LOG_DIR set, both whole logs are written there (combat_host.log, combat_client.log).
Usage: combat_state.py SKIRMORA2 WORKDIR [OUT.png] (WORKDIR: the folder with data/), with DISPLAY set.
"""
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined, run_name  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
MISSION = "tstskirmish"
NAME = run_name("tstcombat")
HOST = ["+norender", "+nosound", "+bots", "8", "/autonet", "dedicated", "/lan", "/gamename", NAME,
        "/playercount", "1", "/pregametime", "1", "/netprobe", MISSION]
CLIENT = ["+win", "+nosound", "/autonet", "client", "/lan", "/gamename", NAME, "/name", "alice", "/netprobe"]
KEEP = ("session:", "load:", "lobby:", "join:", "character 0 spawned", " died: ", "FATAL", "ERROR", "    #", "SUMMARY")
FIGHT = 30
# Positions travel at the exact precision for the destination's own soldier; heat in a fraction's bits.
OWN_TOLERANCE, HEAT_TOLERANCE = 0.05, 0.01
OWN_OFF_SHARE = 20   # at most one tick in 20 off
# A drawn bot near the soldier is smoothed towards the newest state: within this of the host's position at the
# tick read. Three of them per update travel at the exact precision, the rest less often, and a slow window draws
# them a frame or two behind (a running bot covers 1.5 units in 0.3 s): the median within 2 units, all but a
# quarter within 4. A bot not following the host's is tens of units off.
NEAR, SHOWN_TOLERANCE, SHOWN_MEDIAN, SHOWN_OFF_SHARE = 25.0, 4.0, 2.0, 4
GUNS = ("tower1", "grid1", "portable1")
STATE = r"character (\d+) at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)"
SENT = re.compile(r"probe: tick (\d+) to slot 0: " + STATE + r" weapon (-?\d+) rounds (-?\d+) heat ([\d.]+)")
OWN = re.compile(r"probe: tick (\d+) own: " + STATE + r" weapon (-?\d+) rounds (-?\d+) heat ([\d.]+)")
SHOWN = re.compile(r"probe: tick (\d+) shown: " + STATE)
DIED = re.compile(r"character (\d+) died: killer")
SHOWN_DEAD = re.compile(r"probe: tick \d+ shown: character (\d+) at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)( dead)?"
                        r"(?:, head at ([\d.]+))?")
SEATED = re.compile(r"replica: character (\d+) in tower1 seat")
VIEW = re.compile(r"probe: tick \d+ view at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\) on .* at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)")
TOWER = (-13.0, 0.0, -76.0)
LONGEST, DRAWN_BEFORE, DEAD_WITHIN, NEAR_SHOT = 80, 5.0, 4.0, 30.0
# A body drawn at full detail has fallen when its head is this low over its feet (a standing trooper's is at 1.7).
FALLEN_HEAD = 1.0


def xdotool(*args):
    subprocess.run(["xdotool", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=20)


def records(game, pattern):
    """(tick, character) -> (position, the rest as numbers)."""
    out = {}
    for line in list(game.lines):
        m = pattern.search(line)
        if m:
            g = m.groups()
            out[(int(g[0]), int(g[1]))] = (tuple(float(v) for v in g[2:5]), tuple(float(v) for v in g[5:]))
    return out


def timed(game, pattern):
    """(arrival time, match) of the pattern's lines in the game's log."""
    n = min(len(game.lines), len(game.times))
    return [(t, m) for l, t in zip(game.lines[:n], game.times[:n]) for m in [pattern.search(l)] if m]


def own_position(client):
    found = [m for m in (OWN.search(l) for l in client.lines[-400:]) if m]
    return tuple(float(v) for v in found[-1].groups()[2:5]) if found else None


def in_view(client, at, half_angle=30.0, reach=40.0):
    """Whether a point on the ground lies ahead of the client's view within `half_angle` degrees and `reach` units,
    by the view and what it follows in the newest probe line."""
    found = [m for m in (VIEW.search(l) for l in client.lines[-400:]) if m]
    if not found:
        return False
    v = [float(x) for x in found[-1].groups()]
    ahead, to = (v[3] - v[0], v[5] - v[2]), (at[0] - v[0], at[2] - v[2])
    la, lt = math.hypot(*ahead), math.hypot(*to)
    if la == 0.0 or lt == 0.0 or lt > reach:
        return False
    return (ahead[0] * to[0] + ahead[1] * to[1]) / (la * lt) >= math.cos(math.radians(half_angle))


def fallen(host, client, until):
    """The bots the host killed before `until` that the client drew just before: (character, lay dead there, the
    lowest head of its body drawn at full detail or None)."""
    shown = timed(client, SHOWN_DEAD)
    out = []
    for t, m in timed(host, DIED):
        c = m.group(1)
        if t > until:
            continue
        if not any(s.group(1) == c and not s.group(5) and t - DRAWN_BEFORE <= ts <= t for ts, s in shown):
            continue
        body = [s for ts, s in shown if s.group(1) == c and s.group(5) and t <= ts <= t + DEAD_WITHIN]
        heads = [float(s.group(6)) for s in body if s.group(6)]
        out.append((c, bool(body), min(heads) if heads else None))
    return out


def check(host, client, until):
    sent, own, shown = records(host, SENT), records(client, OWN), records(client, SHOWN)
    pairs = [(k, own[k], sent[k]) for k in sorted(own) if k in sent]
    if len(pairs) < 20:
        return "only %d ticks of the client's own soldier have the host's (of %d read)" % (len(pairs), len(own))
    off = [(k[0], a, b) for k, a, b in pairs if math.dist(a[0], b[0]) > OWN_TOLERANCE or a[1][:2] != b[1][:2] or
           abs(a[1][2] - b[1][2]) > HEAT_TOLERANCE]
    print("own soldier: %d ticks compared, %d off" % (len(pairs), len(off)))
    for t, a, b in off:
        print("  tick %d: the client's (place, weapon rounds heat) %s, the host's %s" % (t, a, b))
    # A moment after the player's unit is replaced on the host (a new class in place) may show the old one.
    if len(off) > len(pairs) // OWN_OFF_SHARE:
        return "the client's own soldier or weapon is off the host's in %d of %d ticks" % (len(off), len(pairs))
    kept = [(k, a, b) for k, a, b in pairs if k[0] not in {t for t, _, _ in off}]
    at = [a[0] for _, a, _ in kept]
    moved = max(math.dist(at[0], p) for p in at)
    rounds = [a[1][1] for _, a, _ in kept]
    print("own soldier: moved up to %.1f from its first place; rounds %d to %d" % (moved, rounds[0], min(rounds)))
    if moved < 2.0:
        return "the client's soldier did not walk"
    if min(rounds) >= rounds[0]:
        return "the client's soldier did not fire"
    def drawn(near):
        return [(k, math.dist(p[0], sent[k][0])) for k, p in shown.items()
                if k in sent and (k[0], own_character) in sent and
                (math.dist(sent[(k[0], own_character)][0], sent[k][0]) <= NEAR) == near]
    own_character = pairs[0][0][1]
    for near in (False, True):
        bots = drawn(near)
        if bots:
            print("bots drawn %s 25 units: %d compared, median distance %.3f, largest %.3f" % (
                "within" if near else "beyond", len(bots), statistics.median(d for _, d in bots),
                max(d for _, d in bots)))
    deaths = fallen(host, client, until)
    for c, dead, head in deaths:
        print("killed on the host: character %s; %s%s" % (
            c, "lies dead on the client" if dead else "not dead on the client",
            "" if head is None else ", drawn with its head down to %.2f" % head))
    if not deaths:
        return "the host killed none of the bots the client drew"
    if not all(dead for _, dead, _ in deaths):
        return "bots the host killed did not fall on the client: %s" % [c for c, dead, _ in deaths if not dead]
    standing = [c for c, _, head in deaths if head is not None and head > FALLEN_HEAD]
    if standing:
        return "bodies the client drew did not fall, their heads above %.1f: %s" % (FALLEN_HEAD, standing)
    bots = drawn(True)
    if len(bots) < 10:
        return "only %d drawn bots near the soldier have the host's position at the tick" % len(bots)
    off = [b for b in bots if b[1] > SHOWN_TOLERANCE]
    if statistics.median(d for _, d in bots) > SHOWN_MEDIAN or len(off) > len(bots) // SHOWN_OFF_SHARE:
        return "drawn bots near the soldier are away from the host's: %s" % sorted(off)[:10]
    entered = [l.split()[1] + " " + l.split()[2] for l in list(host.lines)
               if l.startswith("CharacterEnterVehicle") and len(l.split()) > 2 and l.split()[2] in GUNS]
    for e in entered:
        c, gun = e.split()
        seen = any("replica: character %s in %s seat" % (c, gun) in l for l in list(client.lines))
        print("gunner: character %s in %s on the host; %s" % (c, gun, "shown" if seen else "not shown"))
    return None


with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
    deadline = time.monotonic() + 240
    host = Game(EXE, WORKDIR, HOST, a)
    ok = host.wait_for("lobby: hosting \"%s\"" % NAME, deadline)
    client = Game(EXE, WORKDIR, CLIENT, b, {"SDL_VIDEODRIVER": "x11", "SK_CONSOLE": "spawn.Auto 1"})
    ok = ok and host.wait_for("character 0 spawned", deadline)
    why = None if ok else "the client's player did not spawn"
    if ok:
        time.sleep(1.0)
        start, shots, down = time.monotonic(), 0, False
        died, seated, pictured = 0, 0, set()
        while time.monotonic() - start < FIGHT or (time.monotonic() - start < LONGEST and
                                                    not fallen(host, client, time.monotonic() - DEAD_WITHIN)):
            xdotool("key" + ("up" if down else "down"), "w")
            xdotool("mouse" + ("up" if down else "down"), "1")   # bursts of fire
            down = not down
            xdotool("mousemove_relative", "--", "12", "0")
            root, ext = os.path.splitext(SHOT) if SHOT else ("", "")
            if SHOT and time.monotonic() - start >= 5 * (shots + 1):
                shots += 1
                screenshot("%s-%d%s" % (root, shots, ext))
            # A bot the host just killed near the client's soldier, and a gunner seated in the tower near it.
            own = own_position(client)
            kills = timed(host, DIED)
            for t, m in kills[died:]:
                c = m.group(1)
                at = [tuple(float(v) for v in s.group(2, 3, 4)) for _, s in timed(client, SHOWN_DEAD) if s.group(1) == c]
                if SHOT and own and at and math.dist(own, at[-1]) <= NEAR_SHOT and c not in pictured:
                    pictured.add(c)
                    # One ahead of the view is taken three times as it falls and lies ("-ahead-"), the soldier
                    # standing still meanwhile, so the three frame the same ground.
                    ahead = in_view(client, at[-1])
                    if ahead and down:
                        xdotool("keyup", "w")
                        xdotool("mouseup", "1")
                        down = False
                    for k, after in enumerate((0.3, 0.8, 1.5) if ahead else (0.5,)):
                        time.sleep(max(0.0, t + after - time.monotonic()))
                        screenshot("%s-dead-%s%s%s" % (root, c, "-ahead-%d" % k if ahead else "", ext))
            died = len(kills)
            gunners = timed(client, SEATED)
            for _, m in gunners[seated:]:
                if SHOT and own and math.dist(own, TOWER) <= 40.0:
                    screenshot("%s-gunner-%s%s" % (root, m.group(1), ext))
            seated = len(gunners)
            time.sleep(0.5)
        xdotool("keyup", "w")
        xdotool("mouseup", "1")
        time.sleep(1.0)
    client.stop()
    host.stop()
    if os.environ.get("NET_LOG_DIR"):   # both whole logs, for a look by hand
        for game, name in ((host, "host"), (client, "client")):
            with open(os.path.join(os.environ["NET_LOG_DIR"], "combat_%s.log" % name), "w") as f:
                f.write("\n".join(game.lines) + "\n")
    if not why and not joined(host, client, NAME):
        why = "the client did not find NAME at the host's port"
    why = why or check(host, client, time.monotonic() - DEAD_WITHIN - 2.0)
    if why:
        print(why + "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP))
        print("the client's last lines:\n" + "\n".join(l for l in client.lines[-40:] if "probe:" not in l))
        sys.exit(1)
    print("the client's soldier, weapon and drawn bots are the host's")
