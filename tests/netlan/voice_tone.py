#!/usr/bin/env python3
"""A 1 kHz tone spoken by a client is heard on its host, over the network.

  host:   skirmora2 +norender /autonet host /lan /gamename NAME /playercount 2 tst1
          on SDL's disk driver: what it plays is written to speaker.raw; SK_CONSOLE="voice.speak 1"
  client: skirmora2 +norender /autonet client /lan /gamename NAME /name tst_trooper
          on SDL's disk driver: its microphone reads tone.raw (8000 Hz mono: 0.5 s of silence,
          12 s of 1 kHz, then silence); SK_CONSOLE="voice.speak 1;voice.sendpreset P"

Round 1 (send preset 4, everyone): the host logs the client's slot speaking and its stretch of
blocks at about five a second (one voice packet every 200 ms), and the host's output carries the
tone: the 1 kHz band stands far above its neighbours while the client speaks, and not before.
Round 2 (send preset 1, own team; the two players are on different teams): the host hears
nothing of the client. With ONLINEPEER both games play online instead of on the LAN (no /lan):
signed in to the local online service that `onlinepeer serve` holds, each under its persona, the
voice packets travelling as the service's packets. Usage: voice_tone.py SKIRMORA2 WORKDIR
[ONLINEPEER].
"""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netgame import Game, joined  # noqa: E402

EXE, WORKDIR = sys.argv[1], sys.argv[2]
PEER = sys.argv[3] if len(sys.argv) > 3 else None
KEEP = ("lobby:", "join:", "voice:", "FATAL", "ERROR", "    #", "SUMMARY")
RATE = 48000   # the host's output: 48 kHz stereo, 16-bit


def write_tone(path):
    samples = [0] * 4000
    samples += [int(9000 * math.sin(2 * math.pi * 1000 * i / 8000)) for i in range(8000 * 12)]
    samples += [0] * (8000 * 20)
    with open(path, "wb") as f:
        f.write(struct.pack("<%dh" % len(samples), *samples))


def read_left(path):
    with open(path, "rb") as f:
        data = f.read()
    n = len(data) // 4
    return struct.unpack("<%dh" % (2 * n), data[:4 * n])[0::2]


def power(samples, hz):
    """The power of one frequency over the samples (Goertzel), per sample."""
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    a = b = 0.0
    for x in samples:
        a, b = x + k * a - b, a
    n = max(len(samples), 1)
    return (a * a + b * b - k * a * b) / (n * n)


def band_ratio(samples):
    """The 1 kHz power over the mean of its neighbours' (700, 850, 1150, 1300 Hz)."""
    tone = power(samples, 1000.0)
    around = sum(power(samples, hz) for hz in (700.0, 850.0, 1150.0, 1300.0)) / 4
    return tone / max(around, 1e-9), math.sqrt(tone)


def size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def bound_in_mission(client, deadline):
    """The client's talker bound to its slot after the host launched the mission."""
    while time.monotonic() < deadline:
        lines = list(client.lines)
        launch = [i for i, l in enumerate(lines) if "join: the host launches" in l]
        if launch and any("voice: the talker speaks for slot 1" in l for l in lines[launch[0]:]):
            return True
        if client.p.poll() is not None:
            return False
        time.sleep(0.1)
    return False


def online(persona, port):
    """The mode's command-line switch and the environment of a game under `persona`."""
    if port is None:
        return ["/lan"], {}
    return [], {"SK_SIGNIN_PERSONA": persona, "SK_VELMORA_LOOPBACK": port}


def start_service():
    """`onlinepeer serve` on a free port: the process and the port it printed (None on the LAN)."""
    if PEER is None:
        return None, None
    env = dict(os.environ, SK_SIGNIN_PERSONA="tst_service", SK_VELMORA_LOOPBACK="0")
    p = subprocess.Popen([PEER, "serve", "--seconds", "240"], env=env, stdout=subprocess.PIPE, text=True)
    m = re.match(r"service port (\d+)$", p.stdout.readline().strip())
    return p, m.group(1) if m else None


def round_trip(preset, port):
    tag = os.getpid() % 100000
    name = "tstvoice%d%d" % (preset, tag)
    host_mode, host_env = online("tst_host", port)
    client_mode, client_env = online("tst_trooper", port)
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        tone, speaker = os.path.join(b, "tone.raw"), os.path.join(a, "speaker.raw")
        write_tone(tone)
        deadline = time.monotonic() + 200
        host = Game(EXE, WORKDIR, ["+norender", "/autonet", "host", *host_mode, "/gamename", name, "/playercount",
                                   "2", "tst1"], a,
                    {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": speaker,
                     "SDL_DISKAUDIOFILEIN": os.path.join(a, "silence.raw"), "SK_CONSOLE": "voice.speak 1", **host_env})
        ok = host.wait_for("lobby: hosting \"%s\"" % name, deadline)
        client = Game(EXE, WORKDIR, ["+norender", "/autonet", "client", *client_mode, "/gamename", name, "/name",
                                     "tst_trooper"], b,
                      {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(b, "speaker.raw"),
                       "SDL_DISKAUDIOFILEIN": tone, "SK_CONSOLE": "voice.speak 1;voice.sendpreset %d" % preset,
                       **client_env})
        bound = ok and bound_in_mission(client, deadline)
        # On the LAN the client found the game at this host's port (online the service names the lobby).
        found = port is not None or joined(host, client, name)
        # Where the host's output stood when the client began to speak.
        start = size(speaker)
        result = {"bound": bound, "found": found}
        if preset == 4:
            result["spoke"] = bound and host.wait_for("voice: slot 1 spoke", min(deadline, time.monotonic() + 60))
        else:
            time.sleep(15 if bound else 0)
            result["spoke"] = any("voice: slot 1 speaking" in line for line in host.lines)
        client.stop()
        host.stop()
        result["codes"] = (client.p.returncode, host.p.returncode)
        if bound and os.path.exists(speaker):
            whole = read_left(speaker)
            heard, before = whole[start // 4:], whole[:start // 4][-RATE * 3:]
            # The two seconds after the client began where the 1 kHz band stands out most.
            best = (0.0, 0.0)
            for at in range(0, max(len(heard) - 2 * RATE, 1), RATE):
                best = max(best, band_ratio(heard[at:at + 2 * RATE]))
            result["during"] = best
            result["before"] = band_ratio(before) if before else (0.0, 0.0)
        text = "\nhost:\n" + host.text(KEEP) + "\nclient:\n" + client.text(KEEP)
        lines = [l[l.index("voice:"):] for l in host.lines if "voice: slot 1 spoke" in l]
        teams = {}
        for l in host.lines:
            m = re.search(r"character \d+ created: team (\d), player ([01])$", l)
            if m:
                teams[m.group(2)] = m.group(1)
    why = ""
    if not result["bound"]:
        why = "the client's talker was not bound to its slot"
    elif not result["found"]:
        why = "the client did not find its game at the host's port"
    elif preset == 4:
        m = re.search(r"spoke (\d+) blocks over ([0-9.]+) s", lines[0]) if lines else None
        ratio, level = result.get("during", (0.0, 0.0))
        if not m:
            why = "the host logged no stretch of the client's voice"
        elif not 4.0 <= int(m.group(1)) / max(float(m.group(2)), 0.01) <= 6.0 or int(m.group(1)) < 20:
            why = "the stretch's blocks came at %s a second" % (int(m.group(1)) / max(float(m.group(2)), 0.01))
        elif ratio < 20.0 or level < 200.0:
            why = "the host's output carries no tone: band ratio %.1f, level %.0f" % (ratio, level)
        elif result["before"][0] > 5.0:
            why = "the 1 kHz band stood out before the client spoke: %.1f" % result["before"][0]
        print("preset 4: %s; the 1 kHz band over its neighbours %.1f (level %.0f) while speaking, %.1f before"
              % (lines[0] if lines else "-", ratio, level, result["before"][0]))
    elif teams.get("0") is None or teams.get("0") == teams.get("1"):
        why = "the two players are not on different teams: %s" % teams
    elif result["spoke"]:
        why = "a client sending to its own team only was heard by the other team's host"
    if result["codes"] != (0, 0):
        why = why or "exit codes (client, host) %s" % (result["codes"],)
    if why:
        print(why + text)
    return not why


service, service_port = start_service()
try:
    if PEER is not None and service_port is None:
        print("onlinepeer serve printed no port")
        passed = False
    else:
        passed = round_trip(4, service_port) and round_trip(1, service_port)
finally:
    if service is not None:
        service.terminate()
        service.wait(10)
sys.exit(0 if passed else 1)
