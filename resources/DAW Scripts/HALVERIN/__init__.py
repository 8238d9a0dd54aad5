"""HALVERIN's control surface for Live: tells HALVERIN which track is armed.

A thin layer over Live's own API; the protocol is in watch.py. Choose HALVERIN as a Control
Surface in Live's settings and leave its Input and Output on None.
"""

import math

VERSION = "tolven-0.15.2"
SCRIPT_NAME = "HALVERIN"
PARAMS_PAGE = 64  # rows in one answer; a long device is told over several, well inside a datagram


def _channel_text(routing):
    return getattr(routing, "display_name", "") if routing is not None else ""


def describe_song(song):
    """The Set as the watch tells it."""
    tracks = []
    selected = -1
    chosen = getattr(song.view, "selected_track", None)
    for index, track in enumerate(song.tracks):
        if not getattr(track, "has_audio_input", True) and not getattr(track, "has_midi_input", False):
            continue
        if track == chosen:
            selected = index
        devices = [[d.name, getattr(d, "class_name", ""), bool(getattr(d, "is_active", True)), 0]
                   for d in getattr(track, "devices", [])]
        monitor = {0: "in", 1: "auto", 2: "off"}.get(getattr(track, "current_monitoring_state", 1), "auto")
        mixer = track.mixer_device
        tracks.append({
            "index": index,
            "name": track.name,
            "armed": bool(getattr(track, "can_be_armed", False) and track.arm),
            "in_type": _channel_text(getattr(track, "input_routing_type", None)),
            "in_cat": "external",
            "in_ch": _channel_text(getattr(track, "input_routing_channel", None)),
            "stereo": False,
            "monitor": monitor,
            "selected": track == chosen,
            "mute": bool(track.mute),
            "solo": bool(track.solo),
            "kind": "midi" if getattr(track, "has_midi_input", False) else "audio",
            "vol": mixer.volume.value,
            "vol_db": str(mixer.volume),
            "pan": mixer.panning.value,
            "devices": devices,
        })
    return {
        "set": getattr(song, "file_path", "") or "",
        "selected": selected,
        "tempo": song.tempo,
        "tracks": tracks,
    }


def _number(value):
    try:
        number = float(value)
    except (TypeError, ValueError):
        return None
    return number if math.isfinite(number) else None


def _shown(parameter):
    try:
        return str(parameter.str_for_value(parameter.value))
    except Exception:  # Live raises its own errors for some parameters
        try:
            return str(parameter)
        except Exception:
            return ""


def _param_row(parameter):
    value, low, high = _number(parameter.value), _number(parameter.min), _number(parameter.max)
    if value is None or low is None or high is None:
        return None
    name = str(getattr(parameter, "name", ""))
    original = str(getattr(parameter, "original_name", "") or name)
    return [name, value, low, high, _shown(parameter), original]


def _asked_track(song, reference):
    if not isinstance(reference, dict):
        return None
    tracks = list(getattr(song, "return_tracks", [])) if reference.get("return") else list(song.tracks)
    index, name = reference.get("index"), reference.get("name")
    if isinstance(index, int) and not isinstance(index, bool) and 0 <= index < len(tracks):
        if not name or tracks[index].name == name:
            return tracks[index]
    # The Set changed since the program last heard of it: the name still finds the track.
    named = [t for t in tracks if name and t.name == name]
    return named[0] if len(named) == 1 else None


def device_params(song, message):
    """The answer keys for "tolven_params" about one of Live's own devices; None for a plug-in,
    whose parameters the program reads from its own copy."""
    if not message.get("native"):
        return None
    reference = message.get("track")
    device_name = message.get("device", "")
    nth, start = message.get("nth", 0), message.get("from", 0)
    nth = nth if isinstance(nth, int) and not isinstance(nth, bool) and nth >= 0 else 0
    start = start if isinstance(start, int) and not isinstance(start, bool) and start >= 0 else 0
    answer = {"track": reference if isinstance(reference, dict) else {}, "device": device_name, "nth": nth,
              "from": start}

    track = _asked_track(song, reference)
    if track is None:
        answer.update({"ok": False, "error": "no_track"})
        return answer

    # The program names a device by its class's name, or, once it plays it, by the name Live
    # shows; "nth" counts the devices of that class either way.
    devices = list(getattr(track, "devices", []))
    same = [d for d in devices
            if getattr(d, "class_display_name", None) == device_name or getattr(d, "class_name", None) == device_name]
    named = [d for d in devices if getattr(d, "name", None) == device_name]
    if not same and named:
        same = [d for d in devices if getattr(d, "class_name", None) == getattr(named[0], "class_name", None)]
    if nth >= len(same):
        answer.update({"ok": False, "error": "no_device"})
        return answer

    device = same[nth]
    parameters = list(getattr(device, "parameters", []))
    page = parameters[start:start + PARAMS_PAGE]
    rows = [row for row in (_param_row(p) for p in page) if row is not None]
    after = start + len(page)
    answer.update({"ok": True, "class": str(getattr(device, "class_name", "")), "count": len(parameters),
                   "next": after if after < len(parameters) else -1, "params": rows})
    return answer


class Halverin(object):
    """The control surface that Live makes from create_instance."""

    def __init__(self, c_instance):
        from . import watch
        self.c_instance = c_instance
        self.watch = watch.Watch(lambda: describe_song(c_instance.song()), log=c_instance.log_message,
                                 params=lambda message: device_params(c_instance.song(), message))

    def update_display(self):
        self.watch.poll()

    def disconnect(self):
        self.watch.close()

    def connect_script_instances(self, instanciated_scripts):
        pass

    def refresh_state(self):
        pass

    def build_midi_map(self, midi_map_handle):
        pass

    def receive_midi(self, midi_bytes):
        pass

    def can_lock_to_devices(self):
        return False

    def suggest_input_port(self):
        return ""

    def suggest_output_port(self):
        return ""

    def suggest_map_mode(self, cc_no, channel):
        return -1


def create_instance(c_instance):
    return Halverin(c_instance)
