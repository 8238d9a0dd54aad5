#!/usr/bin/python3
"""Runs the program's FL Studio script outside FL Studio: its protocol layer over a stub mixer
that a JSON file describes, on a clock of its own. Prints each SysEx part the script sends as a
JSON array of its bytes, one a line.

Arguments: the script file and the JSON file. The file holds "tracks" ([{"i", "name", "arm",
"slots": [{"s", "n", "u", "nth"}]}]), "params" ({"<track>:<slot>": [[name, value, text], ...]};
a value given as a text, "NaN", is that float), "program" (the program's messages, each a list of
SysEx parts, each a list of bytes) and "steps", in order: {"take": n} (the script receives the
program's nth message), {"set": "<track>:<slot>", "param": p, "value": v, "text": t} (the user
turns a knob in FL Studio; without "param", a preset gives every parameter of the slot that value
and text), {"idle": seconds} (that much time passes, then FL Studio calls the script's idle),
{"load": [track, ...]} (FL Studio opens another project, of these tracks, each muted when it says
"mute": true, and tells the script; {"loading": true} and {"load_failed": true} are FL's word that
a load begins and that it failed), {"move": [a, b]} (the user swaps mixer tracks a and b, their
mutes going along), {"rename": [index, name]} (the user renames a mixer track) or {"user_mute":
[index, on]} (the user mutes or unmutes a mixer track in FL Studio). A "load" step may give the new
project's "params" too. {"inside_next_read": {"<track>:<slot>": [step, ...]}} has those steps run
inside the next read of that slot's parameters, as a plug-in's own message loop lets FL go on
while its code runs. A track of "tracks" is muted from the start when it says "mute": true. Each mute the script sets is printed
as {"mute": index, "on": bool}, and each time it reads a slot's parameters, how many it read, as
{"read": n}.
"""

import importlib.util
import json
import sys

sys.dont_write_bytecode = True  # nothing cached beside the shipped script

script_file, mixer_file = sys.argv[1], sys.argv[2]
with open(mixer_file, encoding="utf-8") as f:
    described = json.load(f)

spec = importlib.util.spec_from_file_location("device_HALVERIN", script_file)
script = importlib.util.module_from_spec(spec)
spec.loader.exec_module(script)


class StubMixer:
    def __init__(self):
        self.tracks_told = described.get("tracks", [])
        self.set_values(described.get("params", {}))
        self.muted = {t["i"]: bool(t.get("mute")) for t in self.tracks_told}
        self.loads = 0
        self.inside_read = {}

    def set_values(self, params):
        # A value written as a text ("NaN") is that float: JSON has no word for it.
        self.values = {key: [[p[0], float(p[1]) if isinstance(p[1], str) else p[1]] + list(p[2:]) for p in rows]
                       for key, rows in params.items()}

    def track_count(self):
        return 1 + max([t["i"] for t in self.tracks_told] + [0])

    def has_track(self, index):
        return isinstance(index, int) and 0 <= index < self.track_count()

    def track_name(self, index):
        return next((t["name"] for t in self.tracks_told if t["i"] == index), "Insert %d" % index)

    def is_muted(self, index):
        return self.muted.get(index, False)

    def is_armed(self, index):
        return any(t["i"] == index and t.get("arm") for t in self.tracks_told)

    def set_mute(self, index, on):
        self.muted[index] = on
        print(json.dumps({"mute": index, "on": on}), flush=True)

    def recording(self):
        return False

    def slots(self, index):
        return next((t.get("slots", []) for t in self.tracks_told if t["i"] == index), [])

    def param_count(self, index, slot):
        return len(self.values.get("%d:%d" % (index, slot), []))

    def params(self, index, slot, most=None, first=0):
        for step in self.inside_read.pop("%d:%d" % (index, slot), []):
            run_step(step)
        rows = [tuple(p) for p in self.values.get("%d:%d" % (index, slot), [])][first:]
        rows = rows[:most] if most is not None else rows
        print(json.dumps({"read": len(rows)}), flush=True)
        return rows

    def tracks(self):
        return [{"i": t["i"], "name": t["name"], "arm": bool(t.get("arm")), "sel": bool(t.get("arm")),
                 "mute": self.is_muted(t["i"]), "solo": False, "vol": 0.8, "db": "0.0", "pan": 0.0, "fx": True,
                 "slots": [dict(s, on=True, mix=1.0) for s in t.get("slots", [])]}
                for t in self.tracks_told]

    def project(self):
        return {"prog": "", "title": "", "changed": 0, "named": {}, "loads": self.loads}


class Clock:
    def __init__(self):
        self.now = 100.0

    def __call__(self):
        return self.now


mixer = StubMixer()
clock = Clock()
protocol = script.Protocol(mixer, lambda part: print(json.dumps(list(bytes(part))), flush=True), clock)


def run_step(step):
    if "take" in step:
        for part in described["program"][step["take"]]:
            protocol.take_sysex(bytes(part))
    elif "set" in step:
        rows = mixer.values[step["set"]]
        for row in [rows[step["param"]]] if "param" in step else rows:
            row[1:] = [step["value"], step["text"]]
    elif "inside_next_read" in step:
        mixer.inside_read.update(step["inside_next_read"])
    elif "idle" in step:
        clock.now += step["idle"]
        protocol.idle()
    elif "move" in step:
        a, b = step["move"]
        for track in mixer.tracks_told:
            track["i"] = b if track["i"] == a else a if track["i"] == b else track["i"]
        mixer.muted[a], mixer.muted[b] = mixer.muted.get(b, False), mixer.muted.get(a, False)
    elif "user_mute" in step:
        index, on = step["user_mute"]
        mixer.muted[index] = on
    elif "rename" in step:
        index, name = step["rename"]
        for track in mixer.tracks_told:
            if track["i"] == index:
                track["name"] = name
    elif "loading" in step or "load_failed" in step:
        script._protocol = protocol
        script.OnProjectLoad(0 if "loading" in step else 101)
    elif "load" in step:
        mixer.tracks_told = step["load"]
        mixer.muted = {t["i"]: bool(t.get("mute")) for t in step["load"]}
        if "params" in step:
            mixer.set_values(step["params"])
        script._protocol = protocol  # as the script's OnInit makes it inside FL Studio
        script.OnProjectLoad(100)


for step in described.get("steps", []):
    run_step(step)
