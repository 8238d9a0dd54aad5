#!/usr/bin/python3
"""Plays REAPER's side of the file exchange with the program: in the exchange folder under the
REAPER resource folder it reads "hello.json" and writes "reaper.json" (replaced whole, as the real
script does), following the copy of the program whose hello it reads. Prints one JSON line
{"hello": ...} for every new hello, and ends after a hello with "bye" or after --seconds.

Arguments: the resource folder, then --track NAME (repeated; the first is armed),
--seconds N (default 60) and --flip-armed N: once it follows a copy of the program, the first
track is disarmed and armed again, one change a second, N times (as a user or an action that
keeps flipping it would), and stays as it ends.
"""

import json
import os
import random
import sys
import time

resources = sys.argv[1]
names, seconds, flips = [], 60.0, 0
args = sys.argv[2:]
while args:
    key, value, args = args[0], args[1], args[2:]
    if key == "--track":
        names.append(value)
    elif key == "--seconds":
        seconds = float(value)
    elif key == "--flip-armed":
        flips = int(value)
names = names or ["Vocal"]

folder = os.path.join(resources, "Scripts", "Quorlin", "tolven-link")
os.makedirs(folder, exist_ok=True)
run = "%016x" % random.getrandbits(64)
serial = 0
follows, follows_app = "", ""
armed = True


def write_state():
    global serial
    serial += 1
    tracks = [{"index": i, "name": name, "id": "{%08d-0000-0000-0000-000000000000}" % i, "armed": i == 0 and armed,
               "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": False, "monitor": "auto"}
              for i, name in enumerate(names)]
    state = {"event": "tolven_tracks", "version": "tolven-reaper-1.9.1", "serial": serial, "tracks": tracks,
             "armed_count": 1 if armed else 0, "audio_tracks": len(tracks), "set": os.path.join(resources, "Song.rpp"),
             "follows": follows, "follows_app": follows_app}
    text = json.dumps({"run": run, "messages": [], "state": state})
    temporary = os.path.join(folder, ".reaper.json.tmp")
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, os.path.join(folder, "reaper.json"))


last = None
end = time.time() + seconds
next_state = 0.0
next_flip = None
while time.time() < end:
    try:
        with open(os.path.join(folder, "hello.json"), encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        text = None
    if text is not None and text != last:
        last = text
        hello = json.loads(text)
        print(json.dumps({"hello": hello}), flush=True)
        if hello.get("bye"):
            break
        follows, follows_app = hello.get("run", ""), hello.get("app", "")
        next_state = 0.0
        if flips and next_flip is None:
            next_flip = time.time() + 1.0
    if next_flip is not None and flips and time.time() >= next_flip:
        armed, flips = not armed, flips - 1
        next_flip = time.time() + 1.0
        next_state = 0.0
    if time.time() >= next_state:
        write_state()
        next_state = time.time() + 0.5
    time.sleep(0.05)
