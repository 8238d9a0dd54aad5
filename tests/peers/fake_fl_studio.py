#!/usr/bin/python3
"""FL Studio for tests: HALVERIN's shipped device script (its protocol layer) over a stub of FL
Studio's mixer, with its MIDI on the JACK ports of "HALVERIN link", as FL Studio binds it. Each
line printed is one JSON object.

usage: fake_fl_studio.py harness --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py busy --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py forget --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py recheck --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py open --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py reopen --script DEVICE_SCRIPT --harness LINK_HARNESS --held HELD_FILE
       fake_fl_studio.py serve --script DEVICE_SCRIPT [--seconds N]
       fake_fl_studio.py road --script DEVICE_SCRIPT --mixer MIXER_FILE --arms ARMS_FILE [--seconds N]

"harness" runs HALVERIN's link_harness for FL Studio itself and checks what the link says;
"busy" lets another copy of HALVERIN be served first, then stops it; "forget" has the link
hold an unarmed track muted and let it go again; "recheck" opens the project with a track muted
that HALVERIN gave back the last time, and the user unmutes it; "open" has the link hold Vocal
muted in Song, saved so, and FL then opens another project made from the same template; "reopen"
the same, with FL opening Song itself again while the link still plays Vocal; "serve" answers a running
HALVERIN until it has been served for N seconds (10 by default); "road" plays the mixer the
JSON file describes ({"prog": FL's program title, "title": the project's title, "names": [...], "slots": {"3": [slot, ...]},
"params": {"3:0": [[name, value, text], ...]}, "fxOff": [names of inserts whose effects are off]}), the inserts the arms file names (one a line)
armed, for N seconds (200 by default), through the script's own layer over FL Studio's modules
(`FlModules`); a slot's "on" and "mix" are its switch and its mix knob, and the slots and
parameters are read from the file again at each look, so a test changes them by writing it.
"""
import importlib.util
import json
import os
import queue
import sys
import time
import types

import jack

from fake_mackie_host import Harness, connect_when_there

PORT = "HALVERIN:HALVERIN link"


def say(**items):
    print(json.dumps(items), flush=True)


def check(name, ok, **facts):
    say(check=name, ok=bool(ok), **facts)


def load_script(path):
    spec = importlib.util.spec_from_file_location("device_HALVERIN", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class StubMixer:
    """FL Studio's mixer as the script's host sees it: Vocal on insert 3 armed and selected."""

    def __init__(self):
        self.names = ["Master", "Drums", "Insert 2", "Vocal"] + ["Insert %d" % i for i in range(4, 8)]
        self.muted = [False] * len(self.names)
        self.mute_calls = []
        self.title, self.changed, self.loads = "Song", 0, 1

    def track_count(self):
        return len(self.names)

    def has_track(self, index):
        return isinstance(index, int) and 0 <= index < len(self.names)

    def track_name(self, index):
        return self.names[index]

    def is_muted(self, index):
        return self.muted[index]

    def is_armed(self, index):
        return index == 3

    def set_mute(self, index, on):
        self.muted[index] = on
        self.mute_calls.append([index, on])
        say(event="fl_mute", index=index, on=on)

    def recording(self):
        return False

    def slots(self, index):
        if index != 3:
            return []
        return [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0, "on": True, "mix": 1.0},
                {"s": 1, "n": "Fruity Delay 3", "u": "Fruity Delay 3", "nth": 0, "on": True, "mix": 0.4}]

    def param_count(self, index, slot):
        return len(self.params(index, slot))

    def params(self, index, slot, most=None, first=0):
        rows = [("Gain", 0.5, "0.0 dB"), ("Q", 0.25, "1.0")][first:]
        return rows[:most] if most is not None else rows

    def tracks(self):
        return [{"i": i, "name": name, "arm": i == 3, "sel": i == 3, "mute": self.muted[i], "solo": False,
                 "vol": 0.8, "db": "0.0", "pan": 0.0, "fx": True, "slots": self.slots(i)}
                for i, name in enumerate(self.names)]

    def project(self):
        return {"prog": self.title + " - FL Studio 2024", "title": self.title, "changed": self.changed,
                "named": {1: "Drums", 3: "Vocal"}, "loads": self.loads}


class RoadMixer(StubMixer):
    """A mixer as a file describes it, armed as the arms file says at each look; its plug-ins'
    parameters read from the file again at each look, so a test turns a knob by writing it."""

    def __init__(self, described, arms, mixer_file=None):
        super().__init__()
        self.mixer_file = mixer_file
        self.prog = described.get("prog", "")
        self.title = described.get("title", "")
        self.names = list(described["names"])
        self.muted = [False] * len(self.names)
        self.described_slots = described.get("slots", {})
        self.described_params = described.get("params", {})
        self.effects_off = set(described.get("fxOff", []))
        self.read_at = None
        self.arms = arms

    def armed(self):
        try:
            with open(self.arms) as file:
                return {line.strip() for line in file if line.strip()}
        except OSError:
            return set()

    def is_armed(self, index):
        return self.has_track(index) and self.names[index] in self.armed()

    def read_again(self):
        if self.mixer_file is None:
            return
        try:
            written = os.stat(self.mixer_file).st_mtime_ns
            if written == self.read_at:
                return
            with open(self.mixer_file) as file:
                described = json.load(file)
            self.described_slots = described.get("slots", {})
            self.described_params = described.get("params", {})
            self.read_at = written
        except (OSError, ValueError):
            pass  # caught while the test writes it: the last look's values stand

    def slots(self, index):
        return [dict(slot) for slot in self.described_slots.get(str(index), [])]

    def params(self, index, slot, most=None, first=0):
        self.read_again()
        rows = [tuple(p) for p in self.described_params.get("%d:%d" % (index, slot), [])][first:]
        return rows[:most] if most is not None else rows

    def tracks(self):
        armed = self.armed()
        return [{"i": i, "name": name, "arm": name in armed, "sel": name in armed, "mute": self.muted[i],
                 "solo": False, "vol": 0.8, "db": "0.0", "pan": 0.0, "fx": name not in self.effects_off,
                 "slots": self.slots(i)}
                for i, name in enumerate(self.names)]

    def project(self):
        named = {i: n for i, n in enumerate(self.names) if n != ("Master" if i == 0 else "Insert %d" % i)}
        return {"prog": self.prog, "title": self.title, "changed": 0, "named": named, "loads": 1}


class FlModules:
    """FL Studio's own modules for scripts (mixer, plugins, midi and the rest) over a RoadMixer,
    answering as FL's do: a slot's switch and mix knob are events of the slot's plug-in id, a mute
    is a toggle. Installed before the script is loaded, so its own layer (FlHost) reads them."""

    REC_PLUG_MUTE = 0x20001F00  # FL's REC_Plug_Mute: non-zero while the slot is switched on
    REC_PLUG_MIX_LEVEL = REC_PLUG_MUTE + 1
    FROM_MIDI_MAX = 1 << 30

    def __init__(self, mixer):
        self.mixer = mixer
        self.looked = {}  # (index, slot) -> the parameters as getParamCount last read them

    def slot(self, index, slot):
        return next((s for s in self.mixer.slots(index) if s.get("s") == slot), None)

    def event_value(self, event_id, value=None, smooth=None):
        for control, read in ((self.REC_PLUG_MUTE, lambda s: 1 if s.get("on", True) else 0),
                              (self.REC_PLUG_MIX_LEVEL, lambda s: round(s.get("mix", 1.0) * self.FROM_MIDI_MAX))):
            rest = event_id - control
            if rest >= 0 and rest % 0x10000 == 0:
                found = self.slot(rest >> 22, (rest >> 16) & 0x3F)
                return read(found) if found is not None else 0
        return 0

    def param_count(self, index, slot, *_):
        self.looked[(index, slot)] = self.mixer.params(index, slot)
        return len(self.looked[(index, slot)])

    def param(self, p, index, slot, part):
        params = self.looked.get((index, slot), [])
        return params[p][part] if 0 <= p < len(params) else ("", 0.0, "")[part]

    def install(self):
        m = self.mixer

        def module(name, **functions):
            made = types.ModuleType(name)
            for key, value in functions.items():
                setattr(made, key, value)
            sys.modules[name] = made

        def read_slots(index):
            m.read_again()
            return [s.get("s") for s in m.slots(index)]

        module("device", midiOutSysex=lambda data: None)
        module("general", getProjectTitle=lambda: m.title if hasattr(m, "title") else "",
               getChangedFlag=lambda: 0)
        module("transport", isRecording=lambda: False)
        module("ui", getProgTitle=lambda: m.prog if hasattr(m, "prog") else "")
        module("midi", REC_Plug_Mute=self.REC_PLUG_MUTE, REC_Plug_MixLevel=self.REC_PLUG_MIX_LEVEL,
               FromMIDI_Max=self.FROM_MIDI_MAX)
        module("mixer", trackCount=m.track_count, getTrackName=lambda i, *_: m.track_name(i),
               isTrackMuted=m.is_muted, isTrackArmed=m.is_armed, isTrackSelected=m.is_armed,
               isTrackSolo=lambda i: False, isTrackSlotsEnabled=lambda i: m.track_name(i) not in getattr(m, "effects_off", ()),
               muteTrack=lambda i, *_: m.set_mute(i, not m.is_muted(i)),
               getTrackVolume=lambda i, mode=0: 0.0 if mode == 1 else 0.8, getTrackPan=lambda i, *_: 0.0,
               getTrackPluginId=lambda i, s: ((i << 6) + s) << 16, getEventValue=self.event_value,
               isTrackPluginValid=lambda i, s: s in read_slots(i))
        module("plugins", isValid=lambda i, s=-1, *_: s in read_slots(i),
               getPluginName=lambda i, s=-1, user=False, *_: ((self.slot(i, s) or {}).get("n" if user else "u", "")),
               getParamCount=self.param_count,
               getParamName=lambda p, i, s=-1, *_: self.param(p, i, s, 0),
               getParamValue=lambda p, i, s=-1, *_: self.param(p, i, s, 1),
               getParamValueString=lambda p, i, s=-1, *_: self.param(p, i, s, 2))


class FlStudio:
    """The script bound to "HALVERIN link": its protocol runs on this thread, JACK's callback only
    moves bytes. With `through_fl`, the script's own layer reads the mixer through FL Studio's
    modules (`FlModules`); else the protocol is handed the mixer itself."""

    def __init__(self, script_path, mixer=None, through_fl=False):
        self.mixer = mixer or StubMixer()
        if through_fl:
            FlModules(self.mixer).install()
        self.script = load_script(script_path)
        self.received = queue.Queue()
        self.outgoing = queue.Queue()
        host = self.script.FlHost() if through_fl else self.mixer
        self.protocol = self.script.Protocol(host, self.outgoing.put)
        self.asked_lists = None
        take_hello = self.protocol._hello

        def hello(message, run):
            # What the program asks to be held muted, each time that changes.
            lists = [message.get("mute", []), message.get("ready", [])]
            if lists != self.asked_lists:
                self.asked_lists = lists
                say(event="fl_asked", mute=lists[0], ready=lists[1])
            take_hello(message, run)

        self.protocol._hello = hello
        self.byes = 0
        self.client = jack.Client("FL Studio", no_start_server=True)
        self.out = self.client.midi_outports.register("HALVERIN link out")
        self.inp = self.client.midi_inports.register("HALVERIN link in")
        self.client.set_process_callback(self.process)
        self.client.activate()
        connect_when_there(self.client, self.out, PORT + " [in]")
        connect_when_there(self.client, PORT + " [out]", self.inp)
        self.next_idle = 0.0

    def process(self, frames):
        for _, data in self.inp.incoming_midi_events():
            self.received.put(bytes(data))
        self.out.clear_buffer()
        while True:
            try:
                self.out.write_midi_event(0, self.outgoing.get_nowait())
            except queue.Empty:
                break

    def pump(self):
        while True:
            try:
                data = self.received.get_nowait()
            except queue.Empty:
                break
            run_before = self.protocol.run
            self.protocol.take_sysex(data)
            if run_before and not self.protocol.run:
                self.byes += 1
                say(event="fl_bye", run=run_before)
        now = time.monotonic()
        if now >= self.next_idle:
            self.next_idle = now + 0.1
            self.protocol.idle()


def wait_for(test, pump, timeout=20.0):
    until = time.time() + timeout
    while time.time() < until:
        pump()
        if test():
            return True
        time.sleep(0.01)
    return False


def harness_scenario(script, harness_path, held):
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    pump = fl.pump
    tells = "HALVERIN: FL Studio's script tells: armed 3 Vocal; selected 3 Vocal"
    check("tells", harness.wait(lambda e: e.get("event") == "log" and e.get("line") == tells, pump=pump))
    check("connected", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2, pump=pump))
    report = harness.wait(lambda e: e.get("event") == "arm_report" and e.get("armed_count") == 1, pump=pump)
    track = (report or {}).get("tracks", [{}])[0]
    check("arm report", track.get("id") == "fl:3" and track.get("name") == "Vocal" and track.get("armed"),
          track=track)
    check("slots as devices", [d.get("name") for d in track.get("devices", [])] == ["Pro-Q 3", "Fruity Delay 3"],
          devices=track.get("devices"))

    harness.command("tell 3 fl:3 Vocal")
    check("held muted", wait_for(lambda: fl.mixer.muted[3] and 3 in fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    check("master untouched", not fl.mixer.muted[0])

    def held_row():
        try:
            rows = json.load(open(held)).get("tracks", [])
        except (OSError, ValueError):
            return False
        return any(r.get("index") == 3 and r.get("name") == "Vocal" and r.get("project") == "Song" for r in rows)

    check("held file", wait_for(held_row, pump))

    # Nothing changes in FL's mixer for longer than the link waits for a word of the script.
    with harness.lock:
        start = len(harness.events)
    gone = harness.wait(lambda e: e.get("event") == "state" and e.get("state") != 2, after=start, pump=pump,
                        timeout=7.0)
    check("answers while nothing changes", gone is None, state=(gone or {}).get("state"))

    # Held ready: the armed Vocal stays muted, the unarmed Drums is never muted.
    ready = [{"index": 1, "name": "Drums", "id": "fl:1"}, {"index": 3, "name": "Vocal", "id": "fl:3"}]
    harness.command("tellAppState " + json.dumps({"monitoring": [], "ready": ready, "know": []}))
    wait_for(lambda: False, pump, timeout=2.5)
    check("ready held only while armed", fl.mixer.muted[3] and not fl.mixer.muted[1] and 1 not in fl.protocol.holds,
          calls=fl.mixer.mute_calls)

    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    check("bye", wait_for(lambda: fl.byes == 1, pump))
    check("given back", wait_for(lambda: not fl.mixer.muted[3] and not fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    harness.quit()


def forget_scenario(script, harness_path, held):
    """HALVERIN plays Drums (not armed, not selected) and then lets it go: the script gives the mute
    back, and the link's memory of that mute, in the held file, goes with it."""
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    pump = fl.pump
    check("connected", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2, pump=pump))

    def drums_row():
        try:
            rows = json.load(open(held)).get("tracks", [])
        except (OSError, ValueError):
            return False
        return any(r.get("index") == 1 and r.get("name") == "Drums" for r in rows)

    drums = [{"index": 1, "name": "Drums", "id": "fl:1"}]
    harness.command("tellAppState " + json.dumps({"monitoring": drums, "ready": [], "know": []}))
    check("held muted", wait_for(lambda: fl.mixer.muted[1] and 1 in fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    check("held file", wait_for(drums_row, pump))

    harness.command("tellAppState " + json.dumps({"monitoring": [], "ready": [], "know": []}))
    check("given back", wait_for(lambda: not fl.mixer.muted[1] and not fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    check("forgotten", wait_for(lambda: not drums_row(), pump, timeout=5.0))
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    harness.quit()


def recheck_scenario(script, harness_path, held):
    """Song opens with Drums muted, a mute HALVERIN gave back the last time: the link names Drums
    to the person to check, and takes that back once the user unmutes Drums in FL."""
    with open(held, "w") as file:
        json.dump({"daw": "fl-studio",
                   "tracks": [{"index": 1, "name": "Drums", "project": "Song", "given_back": True}]}, file)
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    fl.mixer.muted[1] = True
    pump = fl.pump
    check("named", harness.wait(lambda e: e.get("event") == "mutes" and e.get("check") == ["Drums"], pump=pump))
    with harness.lock:
        start = len(harness.events)
    fl.mixer.muted[1] = False  # the user's own click in FL's mixer
    check("taken back", harness.wait(lambda e: e.get("event") == "mutes" and e.get("check") == [], after=start,
                                     pump=pump, timeout=8.0))
    check("Drums left alone", not fl.mixer.mute_calls, calls=fl.mixer.mute_calls)
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    harness.quit()


def open_scenario(script, harness_path, held):
    """HALVERIN plays Vocal in Song, which the user saves while Vocal is held muted. Then FL opens
    Take Two, made from the same template: its insert 3 is called Vocal too, and plays. Song's
    saved mute stays remembered as one HALVERIN still owes Song, to be given back at its next
    open; it is not Take Two's track that shows whether it went back."""
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    pump = fl.pump
    check("connected", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2, pump=pump))

    def row(project):
        try:
            rows = json.load(open(held)).get("tracks", [])
        except (OSError, ValueError):
            return None
        return next((r for r in rows if r.get("index") == 3 and r.get("name") == "Vocal" and r.get("project") == project),
                    None)

    harness.command("tell 3 fl:3 Vocal")
    check("held muted", wait_for(lambda: fl.mixer.muted[3] and 3 in fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    fl.mixer.changed = 1  # FL marks the project changed by the mute
    wait_for(lambda: False, pump, timeout=1.5)
    fl.mixer.changed = 0  # the user saves Song
    check("saved held", wait_for(lambda: (row("Song") or {}).get("saved") is True, pump), row=row("Song"))

    # FL opens Take Two: its mixer is the template's, nothing muted.
    fl.protocol.project_loading()
    fl.mixer.muted = [False] * len(fl.mixer.names)
    fl.mixer.title, fl.mixer.loads = "Take Two", fl.mixer.loads + 1
    fl.protocol.project_loaded(True)
    fl.protocol.refresh()
    check("held in the new project", wait_for(lambda: row("Take Two") is not None, pump), row=row("Take Two"))
    wait_for(lambda: False, pump, timeout=1.5)
    song = row("Song") or {}
    check("still owed to Song", song.get("saved") is True and not song.get("given_back"), row=song)
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    harness.quit()


def reopen_scenario(script, harness_path, held):
    """HALVERIN plays Vocal in Song, which the user saves while Vocal is held muted. FL then opens
    Song again, Vocal muted as saved and still armed, and HALVERIN plays it on: the mute is
    HALVERIN's own, so the link hears Vocal unmuted, and stopping gives the mute back."""
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    pump = fl.pump
    check("connected", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2, pump=pump))

    def saved_row():
        try:
            rows = json.load(open(held)).get("tracks", [])
        except (OSError, ValueError):
            return False
        return any(r.get("index") == 3 and r.get("project") == "Song" and r.get("saved") for r in rows)

    harness.command("tell 3 fl:3 Vocal")
    check("held muted", wait_for(lambda: fl.mixer.muted[3] and 3 in fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    fl.mixer.changed = 1  # FL marks the project changed by the mute
    wait_for(lambda: False, pump, timeout=1.5)
    fl.mixer.changed = 0  # the user saves Song
    check("saved held", wait_for(saved_row, pump))

    # FL opens Song again: Vocal muted, as it was saved.
    fl.protocol.project_loading()
    fl.mixer.loads += 1
    fl.protocol.project_loaded(True)
    fl.protocol.refresh()

    def held_again():
        hold = fl.protocol.holds.get(3)
        return fl.mixer.muted[3] and hold is not None and not hold["was"]

    def vocal_reported():
        # The link reports only what changed: when FL's first word after the open already carries
        # the hold, Vocal reads as before and no report follows, so the newest report is the one
        # to read, whenever it came.
        with harness.lock:
            reports = [e for e in harness.events if e.get("event") == "arm_report"]
        return next((t for t in (reports[-1] if reports else {}).get("tracks", []) if t.get("index") == 3), {})

    check("held again as HALVERIN's", wait_for(held_again, pump), hold=fl.protocol.holds.get(3))
    # Long enough for a mute the link took for the user's to reach its report.
    wait_for(lambda: False, pump, timeout=1.5)
    check("heard unmuted", wait_for(lambda: vocal_reported().get("muted") is False, pump), track=vocal_reported())
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    check("given back", wait_for(lambda: not fl.mixer.muted[3] and not fl.protocol.holds, pump),
          calls=fl.mixer.mute_calls)
    harness.quit()


def busy_scenario(script, harness_path, held):
    harness = Harness(harness_path, "fl-studio", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    fl = FlStudio(script)
    other = fl.script.Framing()
    last = [0.0]

    def other_copy_says_hello():
        # Another copy of HALVERIN on the same port pair, as a second program would be.
        if time.monotonic() - last[0] > 0.5:
            last[0] = time.monotonic()
            for part in other.pack({"t": "hello", "r": "0ther", "a": "HALVERIN on Studio-PC", "v": "tolven-fl-0.3.6"}):
                fl.protocol.take_sysex(part)

    def pump_with_other():
        other_copy_says_hello()
        fl.pump()

    check("busy", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 5, pump=pump_with_other))
    check("other served", fl.protocol.run == "0ther")
    check("followed after the other", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2,
                                                   pump=fl.pump, timeout=30.0))
    harness.quit()


def serve_scenario(script, seconds):
    fl = FlStudio(script)
    served = wait_for(lambda: fl.protocol.run != "", fl.pump, timeout=60.0)
    check("served", served, run=fl.protocol.run)
    until = time.time() + seconds
    while time.time() < until:
        fl.pump()
        time.sleep(0.01)
    check("still served", fl.protocol.run != "")


def road_scenario(script, mixer_file, arms, seconds):
    with open(mixer_file) as file:
        fl = FlStudio(script, RoadMixer(json.load(file), arms, mixer_file), through_fl=True)
    say(event="ready")
    until = time.time() + seconds
    while time.time() < until:
        fl.pump()
        time.sleep(0.01)


def main(argv):
    def argument(name, fallback=None):
        return argv[argv.index(name) + 1] if name in argv else fallback

    if argv[0] == "harness":
        harness_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "forget":
        forget_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "recheck":
        recheck_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "open":
        open_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "reopen":
        reopen_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "busy":
        busy_scenario(argument("--script"), argument("--harness"), argument("--held"))
    elif argv[0] == "road":
        road_scenario(argument("--script"), argument("--mixer"), argument("--arms"),
                      float(argument("--seconds", "200")))
    else:
        serve_scenario(argument("--script"), float(argument("--seconds", "10")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
