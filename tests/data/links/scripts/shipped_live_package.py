"""Loads the program's Live script from its folder outside Live, under a stub `Live` module."""

import copy
import importlib
import importlib.util
import os
import sys
import types


class Parameter(object):
    """One parameter as Live's API gives it, from a row [name, value, min, max, shown, original
    name (optional)]; a value given as the text "nan" stands for one Live reports without a number."""

    def __init__(self, row):
        self.name, self.min, self.max, self.shown = row[0], row[2], row[3], row[4]
        self.value = float("nan") if row[1] == "nan" else row[1]
        self.original_name = row[5] if len(row) > 5 else row[0]

    def str_for_value(self, value):
        return self.shown

    def __str__(self):
        return self.shown


def device(d):
    """A device as Live's API gives it, from {"name", "class_name", "class_display_name", "type"
    (Live's DeviceType: 1 instrument, 2 audio effect, the default), "params": [row, ...], "chains":
    [{"devices": [...]}, ...] (a rack's)}."""
    made = types.SimpleNamespace(name=d["name"], class_name=d.get("class_name", ""),
                                 class_display_name=d.get("class_display_name", d["name"]), type=d.get("type", 2),
                                 is_active=True, parameters=[Parameter(p) for p in d.get("params", [])])
    if "chains" in d:
        made.can_have_chains = True
        made.chains = [types.SimpleNamespace(devices=[device(inner) for inner in c.get("devices", [])])
                       for c in d["chains"]]
    return made


# The clip settings this stand-in of Live refuses to set, as a Live that refuses a value does.
REFUSED = set()


class Clip(object):
    """An audio clip as Live's API gives it: the file it plays, the settings a script may read and
    write, and whether it has envelopes (which a script can see but not copy)."""

    def __setattr__(self, key, value):
        if key in REFUSED and key in self.__dict__:
            raise RuntimeError("Live refuses the value")
        object.__setattr__(self, key, value)

    def __init__(self, path, name=None, recording=False):
        self.file_path, self.is_audio_clip = path, True
        self.name = name if name is not None else path.replace("\\", "/").rsplit("/", 1)[-1].rsplit(".", 1)[0]
        self.is_recording, self.is_playing = recording, False
        self.color, self.muted, self.gain, self.pitch_coarse, self.pitch_fine, self.ram_mode = 0, False, 0.4, 0, 0.0, False
        self.warping, self.warp_mode, self.looping = False, 0, False
        self.launch_mode, self.launch_quantization, self.legato, self.velocity_amount = 0, 0, False, 0.0
        self.signature_numerator, self.signature_denominator, self.groove = 4, 4, None
        self.has_envelopes = False
        self.loop_start = self.start_marker = 0.0
        self.loop_end = self.end_marker = self.length = 4.0
        self.start_time, self.end_time = 0.0, 4.0  # where an Arrangement clip lies
        self.sample_rate, self.sample_length = 48000.0, 0
        # Live's own markers at the ends of a new clip: beat and seconds into the file
        self.warp_markers = [types.SimpleNamespace(beat_time=0.0, sample_time=0.0),
                             types.SimpleNamespace(beat_time=4.0, sample_time=2.0)]


class OlderClipSlot(object):
    """A Session View slot of a Live before 12.0.5: it holds, deletes and copies a clip, but makes
    no clip of a file."""

    def __init__(self):
        self.clip = None

    @property
    def has_clip(self):
        return self.clip is not None

    def delete_clip(self):
        self.clip = None

    def duplicate_clip_to(self, target):
        # Live copies the clip whole, over whatever the target held.
        if self.clip is not None:
            target.clip = copy.copy(self.clip)


class ClipSlot(OlderClipSlot):
    """A slot of Live 12.0.5 and later, which makes a clip of an audio file."""

    def create_audio_clip(self, path):
        # Live refuses a filled slot and a file it can't read.
        if self.clip is not None or not os.path.isfile(path):
            raise RuntimeError("can't create the clip")
        self.clip = Clip(path)


def load(folder):
    """The script's package and its watch module."""
    sys.dont_write_bytecode = True  # the built script folder stays as the installer copies it
    sys.modules["Live"] = types.ModuleType("Live")  # the script must not need more than its name here
    spec = importlib.util.spec_from_file_location("HALVERIN", os.path.join(folder, "__init__.py"),
                                                  submodule_search_locations=[folder])
    package = importlib.util.module_from_spec(spec)
    sys.modules["HALVERIN"] = package
    spec.loader.exec_module(package)
    return package, importlib.import_module("HALVERIN.watch")
