#!/usr/bin/python3
"""Runs the program's Live script outside Live: a stub `Live` module, a Set of the arguments'
tracks, and Live's display updates every 50 ms. Prints "ready <port>", then "got <json>" for
every message the script takes. Standard input as for fake_live_script.py: {"arm": name},
{"quit": true}; and Live recording a take in a Session View slot (4 slots a track):
{"record": {"track": name, "slot": n, "file": path, "name": clip name}} starts it,
{"stop": {"track": name, "slot": n}} ends it, and {"undo": {"track": name, "slot": n, "file":
path}} puts a clip of that file back in the slot, as Live's undo of a swap does. In the
Arrangement: {"arrange": true} starts recording (Arrangement Record with the transport running),
{"arrange_clip": {"track": name, "file": path, "name": clip name}} is the clip it adds, and
{"arrange": false} stops it. {"clip_settings": {"track": name, "slot": n, "settings": {...}}} is the
user setting the slot's clip (by the names of Live's API; "envelopes": true draws an envelope),
{"refuse": setting} makes Live refuse to set that setting from then on, and {"show_clips": true}
prints "clips <json>": what each track's slots hold of their clips' settings, by the same names.
{"turn": {"track": name, "device": n, "param": name, "value": v, "shown": text}} is the user
turning a knob of the track's nth device (from 0) in Live.

Arguments: the script folder, the port, then the track names; the first is armed. Before the
names: --set PATH (the Set's file), --devices FILE (JSON: each track's name to its devices, in
the form ask_shipped_live_script.py reads) and --older-live (slots that make no clip of a file).
"""

import json
import os
import select
import sys
import types

sys.dont_write_bytecode = True  # nothing cached beside the test data
import shipped_live_package  # noqa: E402

folder, port, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
set_path, devices_of, slot_kind = "", {}, shipped_live_package.ClipSlot
while names[:1] in (["--set"], ["--devices"], ["--older-live"]):
    if names[0] == "--older-live":
        slot_kind, names = shipped_live_package.OlderClipSlot, names[1:]
        continue
    if names[0] == "--set":
        set_path = names[1]
    else:
        with open(names[1], encoding="utf-8") as f:
            devices_of = json.load(f)
    names = names[2:]


class Value(object):
    def __init__(self, value, text):
        self.value, self.text = value, text

    def __str__(self):
        return self.text


class Track(object):
    def __init__(self, name, armed):
        self.name, self.arm, self.can_be_armed = name, armed, True
        self.has_audio_input, self.has_midi_input = True, False
        self.mute = self.solo = False
        self.current_monitoring_state = 1
        self.input_routing_type = types.SimpleNamespace(display_name="Ext. In")
        self.input_routing_channel = types.SimpleNamespace(display_name="1")
        self.devices = [shipped_live_package.device(d) for d in devices_of.get(name, [])]
        self.mixer_device = types.SimpleNamespace(volume=Value(0.85, "0.0 dB"), panning=Value(0.0, "C"))
        self.clip_slots = [slot_kind() for _ in range(4)]
        self.arrangement_clips = []


tracks = [Track(name, i == 0) for i, name in enumerate(names)]
song = types.SimpleNamespace(tracks=tracks, tempo=120.0, file_path=set_path, record_mode=False, is_playing=False,
                             view=types.SimpleNamespace(selected_track=tracks[0] if tracks else None))

package, watch = shipped_live_package.load(folder)
watch.PORT = port

taken = watch.Watch.take


def printing_take(self, message, sender):
    sys.stdout.write("got " + json.dumps(message, separators=(",", ":")) + "\n")
    sys.stdout.flush()
    taken(self, message, sender)


watch.Watch.take = printing_take

c_instance = types.SimpleNamespace(song=lambda: song, log_message=lambda text: None)
surface = package.create_instance(c_instance)
print("ready %d" % port, flush=True)

typed = b""
while True:
    ready, _, _ = select.select([sys.stdin], [], [], 0.05)
    if ready:
        chunk = os.read(sys.stdin.fileno(), 65536)
        if not chunk:
            break
        typed += chunk
    while b"\n" in typed:
        line, typed = typed.split(b"\n", 1)
        order = json.loads(line.decode("utf-8")) if line.strip() else {}
        if "arm" in order:
            for t in tracks:
                t.arm = t.name == order["arm"]
        if "arrange" in order:
            song.record_mode = song.is_playing = bool(order["arrange"])
        if "arrange_clip" in order:
            told = order["arrange_clip"]
            track = [t for t in tracks if t.name == told["track"]][0]
            track.arrangement_clips.append(shipped_live_package.Clip(told["file"], told.get("name")))
        if "clip_settings" in order:
            told = order["clip_settings"]
            slot = [t for t in tracks if t.name == told["track"]][0].clip_slots[told.get("slot", 0)]
            for key, value in told["settings"].items():
                setattr(slot.clip, "has_envelopes" if key == "envelopes" else key, value)
        if "refuse" in order:
            shipped_live_package.REFUSED.add(order["refuse"])
        if "turn" in order:
            told = order["turn"]
            device = [t for t in tracks if t.name == told["track"]][0].devices[told.get("device", 0)]
            knob = [p for p in device.parameters if p.name == told["param"]][0]
            knob.value, knob.shown = told["value"], told["shown"]
        for kind in ("record", "stop", "undo"):
            if kind in order:
                told = order[kind]
                slot = [t for t in tracks if t.name == told["track"]][0].clip_slots[told.get("slot", 0)]
                if kind == "record":
                    slot.clip = shipped_live_package.Clip(told["file"], told.get("name"), recording=True)
                elif kind == "stop":
                    slot.clip.is_recording = False
                else:
                    slot.clip = shipped_live_package.Clip(told["file"])
        if order.get("show_clips"):
            plain = (str, int, float, bool, type(None))
            print("clips " + json.dumps([[{k: v for k, v in vars(s.clip).items() if isinstance(v, plain)}
                                          if s.has_clip else None for s in t.clip_slots] for t in tracks]),
                  flush=True)
        if order.get("quit"):
            surface.disconnect()
            sys.exit(0)
        surface.update_display()  # Live updates its display between two changes of the Set
    surface.update_display()
