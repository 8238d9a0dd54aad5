#!/usr/bin/python3
"""Plays the Bitwig Studio script's side of the OSC exchange with a running program: listens
where the script listens, answers every hello with the state of its tracks, following the copy
of the program whose hello it reads, and ends after a hello with "bye" or after --seconds.
Prints one JSON line {"hello": ...} for every hello.

Arguments: --project NAME (the open project's name), --track NAME (repeated; the first is
armed), --seconds N (default 60).
"""

import argparse
import json
import time

import liblo

SCRIPT_LISTENS_ON, SCRIPT_SENDS_TO = 47257, 47258

parser = argparse.ArgumentParser()
parser.add_argument("--project", default="")
parser.add_argument("--track", action="append", default=[])
parser.add_argument("--seconds", type=float, default=60.0)
args = parser.parse_args()
names = args.track or ["Vocal"]

server = liblo.Server(SCRIPT_LISTENS_ON)
target = liblo.Address("127.0.0.1", SCRIPT_SENDS_TO)
hellos = []
server.add_method("/tolven", "s", lambda path, items: hellos.append(json.loads(items[0])))

serial = 0


def send_state(hello):
    global serial
    serial += 1
    tracks = [{"index": i, "name": name, "armed": i == 0, "in_type": "Mono", "in_cat": "external", "in_ch": "1",
               "stereo": False, "monitor": "auto"} for i, name in enumerate(names)]
    state = {"event": "tolven_tracks", "version": "tolven-bitwig-1.14.0", "serial": serial,
             "follows": hello.get("run", ""), "follows_app": hello.get("app", ""), "main_tracks": len(names),
             "project": args.project, "tracks": tracks, "armed_count": 1, "audio_tracks": len(names)}
    liblo.send(target, liblo.Message("/tolven", json.dumps(state)))


end = time.time() + args.seconds
answered = 0
while time.time() < end:
    server.recv(50)
    while answered < len(hellos):
        hello = hellos[answered]
        answered += 1
        print(json.dumps({"hello": hello}), flush=True)
        if hello.get("bye"):
            raise SystemExit(0)
        send_state(hello)
