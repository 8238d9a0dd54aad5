#!/usr/bin/python3
"""Puts requests to the program's Live script outside Live, without a socket: a stub `Live`
module and a Set read from a JSON file. Prints each answer the script sends as a JSON line.

Arguments: the script folder and the file. The file holds "tracks" and "returns" (lists of
{"name", "devices": [{"name", "class_name", "class_display_name", "params": [[name, value, min,
max, shown, original name (optional)], ...], "chains": [{"devices": [...]}, ...] (a rack's)}]})
and "requests" (the messages to take).
A value given as the text "nan" stands for a parameter Live reports without a number.
"""

import json
import sys
import types

sys.dont_write_bytecode = True  # nothing cached beside the test data
import shipped_live_package  # noqa: E402

folder, set_file = sys.argv[1], sys.argv[2]
with open(set_file, encoding="utf-8") as f:
    described = json.load(f)


class Level(object):
    value = 0.85

    def __str__(self):
        return "0.0 dB"


def track(t):
    return types.SimpleNamespace(name=t["name"], devices=[shipped_live_package.device(d) for d in t.get("devices", [])],
                                 arm=False, mute=False, solo=False,
                                 mixer_device=types.SimpleNamespace(volume=Level(), panning=Level()))


song = types.SimpleNamespace(tracks=[track(t) for t in described.get("tracks", [])],
                             return_tracks=[track(t) for t in described.get("returns", [])],
                             view=types.SimpleNamespace(selected_track=None), tempo=120.0, file_path="")

package, watch = shipped_live_package.load(folder)


def printing_send(self, message, to=None):
    # What the socket would carry: strict JSON, so a NaN that slipped through fails here.
    sys.stdout.write(json.dumps(message, separators=(",", ":"), allow_nan=False) + "\n")


watch.Watch.send = printing_send
watch.PORT = 0  # any free port: the socket is made but never used

c_instance = types.SimpleNamespace(song=lambda: song, log_message=lambda text: None)
surface = package.create_instance(c_instance)

for request in described.get("requests", []):
    surface.watch.take(request, ("127.0.0.1", 1))

sys.stdout.flush()
surface.watch.sock.close()
