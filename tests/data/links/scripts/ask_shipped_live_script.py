#!/usr/bin/python3
"""Puts requests to the program's Live script outside Live, without a socket: a stub `Live`
module and a Set read from a JSON file. Prints each answer the script sends as a JSON line.

Arguments: the script folder and the file. The file holds "tracks" and "returns" (lists of
{"name", "devices": [{"name", "class_name", "class_display_name", "params": [[name, value, min,
max, shown, original name (optional)], ...], "chains": [{"devices": [...]}, ...] (a rack's)}]})
and "requests" (the messages to take). A track with "armed": true is armed with 4 Session View
slots ("older_live": true at the top: slots of a Live before 12.0.5; "show_slots": true: what
the slots hold is printed last). A request with "live" is
Live's own doing in a slot, after which the script looks at the Set as on a display update:
"record" (with "file" and "name"), "stop", "play", "halt", "empty" and "undo" (with "file"), each
with "track" and "slot" indexes, "warp" (with "markers": [[beat, seconds], ...]: the user's warp markers), "lose_file" (with "file": it goes from the disk), "delete_track" (with "track") and "undo_delete" (Live's
undo brings the last deleted track back at its place, as a new track set as it was); in the Arrangement "arrange" with "on" (recording starts or
stops) and "arrange_clip" with "track", "file" and "name" (the clip a recording adds). Also
"clip_settings" with "track", "slot" and "settings" (the user sets the clip's settings, by the
names of Live's API; "envelopes": true draws an envelope), "refuse" with "setting" (Live refuses
to set it from then on) and "insert_track" with "at" and "name" (the user puts in a track there).
In the other requests "$take" stands for the key of the last take the script told; they come
from the program the script follows, or, with "from_port", from another program at that port.
"show_clips": true prints last what each slot's clip holds of its settings, by the same names.
"show_monitors": true prints last each track's Monitor setting, as Live's API numbers it.
The user turns a knob with {"live": "set_param", "track", "device" (its place on the track),
"param" (its place on the device), "value", "shown"}; {"live": "look"} is a display update alone.
A track's (or Return's) "sends" are [fraction, shown level] pairs, one per Return; "main_out"
({"type", "ch"}) is the Master track's output routing. A track with "midi": true is a MIDI track; a device's "type" is Live's DeviceType (1 an
instrument, its first parameter "Device On"). "show_instruments": true prints last the value
of each track's instrument's "Device On".
A value given as the text "nan" stands for a parameter Live reports without a number.
"""

import json
import os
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


class Send(object):
    """A track's send knob as Live's API gives it: its fraction and the level Live shows."""

    def __init__(self, value, shown):
        self.value, self.shown = value, shown

    def str_for_value(self, value):
        return self.shown

    def __str__(self):
        return self.shown


class Track(types.SimpleNamespace):
    """A track as Live's API gives it; once deleted, what a script still holds of it raises."""

    def __getattribute__(self, name):
        if name != "__dict__" and object.__getattribute__(self, "__dict__").get("deleted"):
            raise RuntimeError("the track was deleted")
        return object.__getattribute__(self, name)


slot_kind = shipped_live_package.OlderClipSlot if described.get("older_live") else shipped_live_package.ClipSlot


def track(t):
    armed = bool(t.get("armed"))
    midi = bool(t.get("midi"))
    return Track(name=t["name"], devices=[shipped_live_package.device(d) for d in t.get("devices", [])],
                                 arm=armed, can_be_armed=armed, has_audio_input=not midi, has_midi_input=midi,
                                 mute=False, solo=False,
                                 clip_slots=[slot_kind() for _ in range(4)], arrangement_clips=[],
                                 mixer_device=types.SimpleNamespace(volume=Level(), panning=Level(),
                                                                    sends=[Send(v, shown) for v, shown in
                                                                           t.get("sends", [])]))


def select_device(device):
    # Live shows the device it is given: printed as {"live_shown": [track name, device name]}.
    sys.stdout.write(json.dumps({"live_shown": [getattr(song.view.selected_track, "name", None), device.name]}) + "\n")


song = types.SimpleNamespace(tracks=[track(t) for t in described.get("tracks", [])],
                             return_tracks=[track(t) for t in described.get("returns", [])],
                             view=types.SimpleNamespace(selected_track=None, select_device=select_device), tempo=120.0,
                             file_path="", record_mode=False, is_playing=False)
if "main_out" in described:
    song.master_track = types.SimpleNamespace(
        output_routing_type=types.SimpleNamespace(display_name=described["main_out"]["type"]),
        output_routing_channel=types.SimpleNamespace(display_name=described["main_out"]["ch"]))

package, watch = shipped_live_package.load(folder)


told = {"take": ""}
deleted = []  # (place, settings) of the tracks deleted, the last one last


def printing_send(self, message, to=None):
    # What the socket would carry: strict JSON, so a NaN that slipped through fails here.
    sys.stdout.write(json.dumps(message, separators=(",", ":"), allow_nan=False) + "\n")
    if message.get("event") == "tolven_take":
        told["take"] = message["take"]


watch.Watch.send = printing_send
watch.PORT = 0  # any free port: the socket is made but never used

c_instance = types.SimpleNamespace(song=lambda: song, log_message=lambda text: None)
surface = package.create_instance(c_instance)

def live_does(step):
    kind = step["live"]
    if kind == "arrange":
        song.record_mode = song.is_playing = bool(step["on"])
    elif kind == "arrange_clip":
        song.tracks[step["track"]].arrangement_clips.append(shipped_live_package.Clip(step["file"], step.get("name")))
    slot = song.tracks[step["track"]].clip_slots[step["slot"]] if "slot" in step else None
    if kind == "record":
        slot.clip = shipped_live_package.Clip(step["file"], step.get("name"), recording=True)
    elif kind == "stop":
        slot.clip.is_recording = False
    elif kind in ("play", "halt"):
        slot.clip.is_playing = kind == "play"
    elif kind == "empty":
        slot.clip = None
    elif kind == "undo":
        slot.clip = shipped_live_package.Clip(step["file"])
    elif kind == "warp":
        slot.clip.warping = True
        slot.clip.warp_markers = [types.SimpleNamespace(beat_time=b, sample_time=t) for b, t in step["markers"]]
    elif kind == "lose_file":
        os.remove(step["file"])
    elif kind == "clip_settings":
        for key, value in step["settings"].items():
            setattr(slot.clip, "has_envelopes" if key == "envelopes" else key, value)
    elif kind == "refuse":
        shipped_live_package.REFUSED.add(step["setting"])
    elif kind == "insert_track":
        song.tracks.insert(step["at"], track({"name": step["name"]}))
    elif kind == "set_param":
        parameter = song.tracks[step["track"]].devices[step["device"]].parameters[step["param"]]
        parameter.value, parameter.shown = step["value"], step["shown"]
    elif kind == "delete_track":
        # What the script still holds of a deleted track raises when it is read, as in Live.
        gone = song.tracks.pop(step["track"])
        deleted.append((step["track"], dict(object.__getattribute__(gone, "__dict__"))))
        gone.deleted = True
    elif kind == "undo_delete":
        # Live's undo puts the last deleted track back where it was: a new object, set as it was.
        at, kept = deleted.pop()
        song.tracks.insert(at, Track(**kept))
    surface.update_display()


# The requests come from the program's socket, the one the script follows, unless a request
# carries "from_port": another program on this machine sent it from that port.
program = ("127.0.0.1", 1)
surface.watch.peer = program
for request in described.get("requests", []):
    if "live" in request:
        live_does(request)
        continue
    request = {k: (told["take"] if v == "$take" else v) for k, v in request.items()}
    sender = ("127.0.0.1", request.pop("from_port")) if "from_port" in request else program
    surface.watch.take(request, sender)

if described.get("show_slots"):
    # Last, what each track's slots hold: {"live_slots": [[[file, gain] or null, ...], ...]}.
    sys.stdout.write(json.dumps({"live_slots": [[[s.clip.file_path, s.clip.gain] if s.has_clip else None
                                                 for s in t.clip_slots] for t in song.tracks]}) + "\n")
if described.get("show_clips"):
    plain = (str, int, float, bool, type(None))
    sys.stdout.write(json.dumps({"live_clips": [[{k: v for k, v in vars(s.clip).items() if isinstance(v, plain)}
                                                  if s.has_clip else None for s in t.clip_slots]
                                                 for t in song.tracks]}) + "\n")
if described.get("show_monitors"):
    sys.stdout.write(json.dumps({"live_monitors": [getattr(t, "current_monitoring_state", 1)
                                                    for t in song.tracks]}) + "\n")
if described.get("show_instruments"):
    # Last, the "Device On" value of each track's instrument, null for a track without one.
    sys.stdout.write(json.dumps({"live_instruments": [next((d.parameters[0].value for d in t.devices
                                                             if getattr(d, "type", None) == 1), None)
                                                       for t in song.tracks]}) + "\n")
sys.stdout.flush()
surface.watch.sock.close()
