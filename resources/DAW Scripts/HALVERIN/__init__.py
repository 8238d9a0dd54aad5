"""HALVERIN's control surface for Live: tells HALVERIN which track is armed.

A thin layer over Live's own API; the protocol is in watch.py. Choose HALVERIN as a Control
Surface in Live's settings and leave its Input and Output on None.
"""

VERSION = "tolven-0.15.2"
SCRIPT_NAME = "HALVERIN"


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


class Halverin(object):
    """The control surface that Live makes from create_instance."""

    def __init__(self, c_instance):
        from . import watch
        self.c_instance = c_instance
        self.watch = watch.Watch(lambda: describe_song(c_instance.song()), log=c_instance.log_message)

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
