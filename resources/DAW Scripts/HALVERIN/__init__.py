"""HALVERIN's control surface for Live: tells HALVERIN which track is armed.

A thin layer over Live's own API; the protocol is in watch.py. Choose HALVERIN as a Control
Surface in Live's settings and leave its Input and Output on None.
"""

import math

VERSION = "tolven-0.15.2"
SCRIPT_NAME = "HALVERIN"
PARAMS_PAGE = 64  # rows in one answer; a long device is told over several, well inside a datagram
NAME_CHARS = 48  # device names are compared on this many characters, as the program does


def _channel_text(routing):
    return getattr(routing, "display_name", "") if routing is not None else ""


def all_devices(devices, depth=0):
    """A chain's devices with each rack before its contents, as (device, depth): the order the
    program reads a saved Set's chain in."""
    for device in devices:
        yield device, depth
        if getattr(device, "can_have_chains", False):
            for chain in getattr(device, "chains", []):
                for inner in all_devices(getattr(chain, "devices", []), depth + 1):
                    yield inner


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
        devices = [[d.name, getattr(d, "class_name", ""), bool(getattr(d, "is_active", True)), depth]
                   for d, depth in all_devices(getattr(track, "devices", []))]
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


def _is_native(device):
    return getattr(device, "class_name", "") not in ("PluginDevice", "AuPluginDevice")


def _asked_device(devices, device_name, nth, native):
    """The nth device the program means, or None. A Live device is named by its class's name, or,
    once the program plays it, by the name Live shows; "nth" counts the devices of that class
    either way. A plug-in is named by the name Live shows, cut as the program cuts it, and "nth"
    counts the devices of that name."""
    if native:
        same = [d for d in devices if _is_native(d) and (getattr(d, "class_display_name", None) == device_name or
                                                         getattr(d, "class_name", None) == device_name)]
        named = [d for d in devices if _is_native(d) and getattr(d, "name", None) == device_name]
        if not same and named:
            same = [d for d in devices if getattr(d, "class_name", None) == getattr(named[0], "class_name", None)]
    else:
        wanted = device_name[:NAME_CHARS]
        same = [d for d in devices if str(getattr(d, "name", ""))[:NAME_CHARS] == wanted]
    return same[nth] if nth < len(same) else None


def device_params(song, message):
    """The answer keys for "tolven_params" about one device of a track: one of Live's own
    devices ("native") or a plug-in, inside racks too."""
    reference = message.get("track")
    device_name = message.get("device", "")
    nth, start = message.get("nth", 0), message.get("from", 0)
    nth = nth if isinstance(nth, int) and not isinstance(nth, bool) and nth >= 0 else 0
    start = start if isinstance(start, int) and not isinstance(start, bool) and start >= 0 else 0
    device_name = device_name if isinstance(device_name, str) else ""
    answer = {"track": reference if isinstance(reference, dict) else {}, "device": device_name, "nth": nth,
              "from": start}

    track = _asked_track(song, reference)
    if track is None:
        answer.update({"ok": False, "error": "no_track"})
        return answer

    devices = [d for d, _ in all_devices(list(getattr(track, "devices", [])))]
    device = _asked_device(devices, device_name, nth, bool(message.get("native")))
    if device is None:
        answer.update({"ok": False, "error": "no_device"})
        return answer

    parameters = list(getattr(device, "parameters", []))
    page = parameters[start:start + PARAMS_PAGE]
    rows = [row for row in (_param_row(p) for p in page) if row is not None]
    after = start + len(page)
    answer.update({"ok": True, "count": len(parameters), "next": after if after < len(parameters) else -1,
                   "params": rows})
    if _is_native(device):
        answer["class"] = str(getattr(device, "class_name", ""))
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
