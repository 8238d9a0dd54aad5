# name=HALVERIN
# supportedDevices=HALVERIN link
"""HALVERIN's device script for FL Studio: tells HALVERIN which mixer track is armed, its effect
slots and the project, and mutes the track HALVERIN plays.

Choose this script for the MIDI device "HALVERIN link" in FL Studio's MIDI settings, with the
same port number for its input and output. Two layers: the protocol (JSON objects in SysEx
parts, the program copy served, the mutes held for it), which needs nothing of FL Studio, and a
thin layer over FL Studio's own modules that feeds it.
"""

import json
import math
import time

VERSION = "tolven-fl-0.3.6"
API = 1

HEAD = (0xF0, 0x7D, 0x52, 0x46)
PART_BYTES = 200
MOST_PARTS = 127
LONGEST_RECEIVED = 809
MOST_PENDING = 8
ROOM_FOR_KEYS = 256    # what "serial", "loads" and "to" add to a message after it is made
PARAMS_AT_ONCE = 32
BUSY_WHILE_S = 5.0     # another copy is told "busy" while the one served said hello this recently
SERVED_GONE_S = 10.0   # a copy silent this long is gone: its mutes are given back
PARAMS_LOOK_S = 0.25   # how often the armed tracks' effect parameters are looked at for moves
PARAMS_LOOKED = 1024   # parameters of one slot looked at; FL's wrapper lists thousands of empty ones
LOAD_WAIT_S = 60.0     # a project load FL never said the end of stops counting as one
MOST_ASKS_KEPT = 64    # asks kept while they wait for a project load; the program asks again anyway


# ---------------------------------------------------------------------------------------------
# The protocol layer.

class Framing:
    """JSON objects as SysEx parts: F0 7D 52 46, part index, part count, a 14-bit id (low seven
    bits first), at most 200 bytes of 7-bit JSON text, F7."""

    def __init__(self):
        self.next_id = 0
        self.pending = {}
        self.order = []

    @staticmethod
    def text(message):
        """The message as the 7-bit JSON text its parts carry."""
        return json.dumps(_finite_numbers(message), ensure_ascii=True, separators=(",", ":"),
                          allow_nan=False).encode("ascii")

    def pack(self, message):
        text = self.text(message)
        count = max(1, (len(text) + PART_BYTES - 1) // PART_BYTES)
        if count > MOST_PARTS:
            return []
        self.next_id = (self.next_id + 1) & 0x3FFF
        parts = []
        for index in range(count):
            piece = text[index * PART_BYTES:(index + 1) * PART_BYTES]
            parts.append(bytes(HEAD) + bytes([index, count, self.next_id & 0x7F, self.next_id >> 7]) + piece +
                         b"\xF7")
        return parts

    @staticmethod
    def is_ours(data):
        return len(data) > 8 and tuple(data[:4]) == HEAD and data[-1] == 0xF7

    def take(self, data):
        """The object once its last part came, else None."""
        data = bytes(data)
        if not self.is_ours(data) or len(data) < 9 or len(data) > LONGEST_RECEIVED:
            return None
        index, count = data[4], data[5]
        if count == 0 or count > MOST_PARTS or index >= count or any(b & 0x80 for b in data[8:-1]):
            return None
        message_id = data[7] * 128 + data[6]
        if message_id not in self.pending:
            self.order.append(message_id)
            while len(self.order) > MOST_PENDING:
                self.pending.pop(self.order.pop(0), None)
        parts = self.pending.setdefault(message_id, {})
        parts[index] = data[8:-1]
        if len(parts) < count:
            return None
        del self.pending[message_id]
        self.order.remove(message_id)
        if any(i not in parts for i in range(count)):
            return None
        try:
            message = json.loads(b"".join(parts[i] for i in range(count)).decode("ascii"))
        except ValueError:
            return None
        return message if isinstance(message, dict) else None


def _finite_numbers(value):
    """The message with a number that is not finite written as null: JSON has no NaN, and the
    program refuses a text that holds one, message and all."""
    if isinstance(value, float) and not math.isfinite(value):
        return None
    if isinstance(value, dict):
        return {key: _finite_numbers(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [_finite_numbers(item) for item in value]
    return value


def _is_value(value):
    """A parameter's value FL told: a finite number. A plug-in that reports NaN tells nothing, so
    that parameter is left out of what is told rather than set to anything."""
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def _int(value, default):
    """A whole number of a message, else the default: the program's messages are checked as any
    outside input is."""
    return value if isinstance(value, int) and not isinstance(value, bool) else default


def _pairs(value):
    """[[index, name], ...] as a dict; anything else is left out."""
    found = {}
    for item in value if isinstance(value, list) else []:
        if isinstance(item, list) and len(item) >= 2 and _int(item[0], None) is not None:
            found[item[0]] = str(item[1])
    return found


class Protocol:
    """The talk with one copy of HALVERIN at a time. `host` tells FL Studio's state and mutes
    tracks; `send` puts one SysEx message out. Called from FL Studio's script thread only."""

    def __init__(self, host, send, clock=time.monotonic):
        self.host = host
        self.send_bytes = send
        self.clock = clock
        self.framing = Framing()
        self.run = ""
        self.app = ""
        self.last_hello = 0.0
        self.serial = 0
        self.tracks_text = None
        self.pserial = 0
        self.project_text = None
        self.holds = {}          # index -> {"name": ..., "was": muted before the hold}
        self.compare = False
        self.unmuted = set()     # (index, request number) carried out
        self.remembered = set()  # tracks the program keeps a memory of a mute for ("kept")
        self.told_muted = set()  # tracks the last tracks message told muted
        self.param_values = {}   # (index, slot, name, nth) -> the parameters as last looked at
        self.next_params_look = 0.0
        self.loading_since = None  # when FL began to open a project it hasn't said the end of
        self.project_serial = -1   # the first tracks serial of the project FL opened last
        self.names_unsure = False  # the program hasn't seen that project's tracks yet
        self.release_after_load = False  # the mutes were let go while FL opened a project
        self.asks_after_load = {}  # asks waiting for a project load, by what they ask
        self.era = 0               # counts loads begun and copies taken over; a read spanning one is stale

    # What the program says.
    def take_sysex(self, data):
        """True when the message was one of ours (and is used up)."""
        if not Framing.is_ours(bytes(data)):
            return False
        message = self.framing.take(data)
        if message is None:
            return True
        kind, run = message.get("t"), message.get("r", "")
        if not isinstance(run, str):
            run = ""
        if kind == "hello":
            self._hello(message, run)
        elif kind == "ask" and run == self.run and run:
            if self._asks_wait():
                self._keep_ask(message)
            else:
                self._ask(message)
        elif kind == "bye" and run == self.run and run:
            self.release_all()
            self.run = ""
            self.asks_after_load = {}
        return True

    def _hello(self, message, run):
        now = self.clock()
        if self.run and run != self.run and now - self.last_hello < BUSY_WHILE_S:
            self._send({"t": "busy", "to": run, "fa": self.app or "another copy of HALVERIN"})
            return
        first = run != self.run
        self._follow_moved_holds()
        if first:
            # A copy that takes over (the one before gone quiet, restarted after a crash, say)
            # takes the holds over as they stand: those it doesn't ask for go back at its first
            # hello outside a project load, below. Given back first and taken again, a track it
            # still plays would sound in FL for an instant. A release owed to a copy that left
            # during a load is the new copy's to make now.
            self.release_after_load = False
            self.era += 1
            self.run, self.app = run, str(message.get("a", ""))
            self.tracks_text = self.project_text = None
            self.told_muted = set()
            self.unmuted = set()
            self.param_values = {}
            self.asks_after_load = {}
        self.last_hello = now
        # The tracks the program remembers a mute of are told even when only unmuted: it can
        # forget a mute only once it sees the track without it.
        self.remembered = set(_pairs(message.get("kept")))
        seen = _int(message.get("seen"), -1)
        self.names_unsure = seen < self.project_serial
        if not self._loading():
            wanted = {}
            for index, name in _pairs(message.get("mute")).items():
                index = self._asked_index(index, name)
                if index is not None:
                    wanted[index] = name
            for index, name in _pairs(message.get("ready")).items():
                # FL's mute silences an insert's playback too: a track held ready is muted only
                # while it is armed, so one the program no longer plays sounds in FL again.
                index = self._asked_index(index, name)
                if index is not None and self.host.is_armed(index):
                    wanted.setdefault(index, name)
            self._hold(wanted, bool(message.get("compare", False)))
            # What the program asks given back is about the project it last saw open: after FL
            # opened another, a track of the same name and number there is not that track.
            if not self.names_unsure:
                self._unmute_asked(message.get("unmute"))
        if not self._asks_wait():
            self._answer_kept_asks()
        if first:
            self._send({"t": "hello", "v": VERSION, "api": API, "serial": self.serial})
        self.refresh(force_tracks=message.get("seen") != self.serial, force_project=message.get("pseen") != self.pserial)
        if not first:
            # Each hello is answered: a mixer that doesn't change sends nothing else, and the
            # program counts a script silent for a few seconds as gone. After the refresh, so
            # the serial it names is that of the tracks already sent.
            self._send({"t": "hello", "v": VERSION, "api": API, "serial": self.serial})

    def _shown_name(self, index):
        """A track's name as the program knows it: trimmed, else FL's default name."""
        return str(self.host.track_name(index)).strip() or ("Master" if index == 0 else "Insert %d" % index)

    def _asked_index(self, index, name):
        """The number the program means by [index, name], or None. A hello sent before the
        program heard that the user moved a held track names the track's old number: when the
        track there now has another name and one held track has that name, the program means
        that one. After FL opened another project, until the program has seen its tracks, a name
        that isn't the track's is the old project's: it means no track of this one. Otherwise
        the number holds (the program may not know yet that the user renamed the track)."""
        name = str(name).strip()
        if index in self.holds or self._shown_name(index) == name:
            return index
        held = [i for i in self.holds if self._shown_name(i) == name]
        if len(held) == 1:
            return held[0]
        return None if self.names_unsure else index

    def _hold(self, wanted, compare):
        for index in [i for i in self.holds if i not in wanted]:
            self._give_back(index)
        # Only once the holds no longer wanted went back: compare turned off first would mute
        # such a track again for an instant before giving it back.
        self._set_compare(compare)
        for index, name in wanted.items():
            if index <= 0 or index in self.holds or not self.host.has_track(index):
                continue
            was = self.host.is_muted(index)
            fl_name = self.host.track_name(index)
            self.holds[index] = {"name": name, "was": was, "fl_name": fl_name,
                                 "shared": self._name_shared(index, fl_name)}
            if not was and not self.compare:
                self.host.set_mute(index, True)

    def _give_back(self, index):
        hold = self.holds.pop(index)
        if not hold["was"]:
            self.host.set_mute(index, False)

    def _set_compare(self, on):
        if on == self.compare:
            return
        self.compare = on
        for index, hold in self.holds.items():
            if not hold["was"]:
                self.host.set_mute(index, not on)

    def _unmute_asked(self, value):
        for item in value if isinstance(value, list) else []:
            if not (isinstance(item, list) and len(item) >= 3):
                continue
            index, name, number = _int(item[0], -1), str(item[1]), _int(item[2], 0)
            if (index, number) in self.unmuted or not self.host.has_track(index):
                continue
            self.unmuted.add((index, number))
            # The program names tracks trimmed; FL keeps whatever spaces the user typed.
            if self._shown_name(index) != name.strip() or not self.host.is_muted(index):
                continue
            hold = self.holds.get(index)
            if hold is None:
                self.host.set_mute(index, False)
            elif hold["was"]:
                # Held again before the ask came (a project saved while held, opened again): the
                # mute the hold found is the program's own, so it goes back with the hold. Taken
                # for the user's, the program would hear the track muted and play it silent.
                hold["was"] = False
                if self.compare:
                    self.host.set_mute(index, False)

    def release_all(self):
        """Gives every held mute back. While FL opens a project its mixer may already be the next
        project's, so the mutes wait for the load's end: a project that opened forgets them, one
        that failed to load gets them back."""
        if self._loading():
            self.release_after_load = True
            return
        self.release_after_load = False
        self._follow_moved_holds()
        for index in list(self.holds):
            self._give_back(index)

    def _name_shared(self, index, name):
        """Whether another track of the mixer bears this name."""
        return any(i != index and self.host.track_name(i) == name for i in range(self.host.track_count()))

    def _follow_moved_holds(self):
        """A held track the user moved to another number in FL's mixer takes its mute along: the
        hold goes with it, found by the name it had, so the mute goes back to the track it was
        taken from and never to the track that now sits at the old number. A renamed track, or
        a name that is not one track's alone (now, or when the hold was last seen in place),
        keeps the hold where it is, under the name it has there now: renamed beside another
        track of its old name, it hasn't gone to that track. While FL opens a project its names
        are the next project's: nothing moves."""
        if self._loading():
            return
        staying = {i: h for i, h in self.holds.items() if self.host.track_name(i) == h["fl_name"]}
        for index, hold in staying.items():
            hold["shared"] = self._name_shared(index, hold["fl_name"])
        if len(staying) == len(self.holds):
            return
        moved = dict(staying)
        for index, hold in self.holds.items():
            if index in staying:
                continue
            found = [] if hold["shared"] else [i for i in range(self.host.track_count())
                                               if i not in moved and self.host.track_name(i) == hold["fl_name"]]
            if len(found) == 1:
                index = found[0]
            else:
                hold["fl_name"] = self.host.track_name(index)
            hold["shared"] = self._name_shared(index, hold["fl_name"])
            moved.setdefault(index, hold)
        self.holds = moved

    def project_loading(self):
        """FL Studio begins to open a project. Until it says how that went, no mute is taken or
        given back: the mixer is the old project's, or already part of the new one's."""
        self.loading_since = self.clock()
        self.era += 1

    def _loading(self):
        if self.loading_since is not None and self.clock() - self.loading_since > LOAD_WAIT_S:
            self.loading_since = None
        return self.loading_since is not None

    def project_loaded(self, opened=True):
        """FL Studio opened a project: its mixer is that project's now, so the mutes held in the
        one before are forgotten, not given back. Given back, they would unmute the new project's
        tracks of the same numbers, muted or not by their user; the program asks again for the
        tracks it still plays. A load that failed, or was called off, leaves the old project
        open, and the mutes held in it are kept to be given back."""
        self.loading_since = None
        self.era += 1
        if opened:
            self.release_after_load = False
            self.holds = {}
            self.param_values = {}
            self.remembered = set()
            self.told_muted = set()
            # The next tracks message is the new project's, with a serial of its own even when
            # its mixer looks the same: the program names it back once it has read it.
            self.tracks_text = None
            self.project_serial = self.serial + 1
            self.names_unsure = True  # until a hello names that project's tracks
        elif self.release_after_load:
            self.release_all()
        if not self._asks_wait():
            self._answer_kept_asks()

    def _asks_wait(self):
        """An ask waits while FL opens a project, and after it opened another until the program
        has read that project's tracks: a slot of the asked name may be the next project's plug-
        in, and its values would be set on the copy of the one before's. A load that leaves the
        project open answers it at its end; once the program has read the new project's tracks,
        what it still asks is about them."""
        return self._loading() or self.names_unsure

    def _keep_ask(self, message):
        key = (_int(message.get("i"), -1), str(message.get("n", "")), _int(message.get("nth"), 0),
               max(0, _int(message.get("from"), 0)))
        self.asks_after_load.pop(key, None)
        self.asks_after_load[key] = message
        while len(self.asks_after_load) > MOST_ASKS_KEPT:
            self.asks_after_load.pop(next(iter(self.asks_after_load)))

    def _answer_kept_asks(self):
        asks, self.asks_after_load = self.asks_after_load, {}
        run = self.run
        for message in asks.values() if run else []:
            # Each answer reads a plug-in, whose own loop may let FL open a project or another
            # copy take over: the rest wait again, or were the copy before's.
            if self.run != run:
                return
            if self._asks_wait():
                self._keep_ask(message)
            else:
                self._ask(message)

    def _ask(self, message):
        run, era = self.run, self.era
        index, name = _int(message.get("i"), -1), str(message.get("n", ""))
        nth, start = _int(message.get("nth"), 0), max(0, _int(message.get("from"), 0))
        slot = None
        for s in self.host.slots(index) if self.host.has_track(index) else []:
            if s["n"] == name and s.get("nth", 0) == nth:
                slot = s["s"]
                break
        answer = {"t": "params", "i": index, "s": -1 if slot is None else slot, "n": name, "nth": nth,
                  "ok": slot is not None, "from": start}
        if slot is not None:
            # Only the page asked for is read: FL's wrapper lists thousands of parameters, and
            # the program asks page after page.
            total = self.host.param_count(index, slot)
            chunk = self.host.params(index, slot, PARAMS_AT_ONCE, start) if start < total else []
            end = start + len(chunk)
            rows = [[start + k] + list(p) for k, p in enumerate(chunk) if _is_value(p[1])]
            answer.update(count=len(rows), next=end if end < total else -1, p=rows)
        # The read ran the plug-in's code. In its own loop another copy may have taken over (the
        # answer is not that copy's), or FL opened a project (the slot read may be the next
        # project's plug-in): the ask is asked again.
        if self.run != run or not self.run:
            return
        if self.era != era:
            if self._asks_wait():
                self._keep_ask(message)
            else:
                self._ask(message)
            return
        self._send(answer)

    # What FL Studio shows.
    def tracks_message(self):
        self._follow_moved_holds()
        told = []
        # A track told muted is told once more when the user unmutes it: the program may name it
        # to the person as muted (one it muted in an earlier load), and only the track told
        # unmuted takes that back.
        for track in self.host.tracks():
            index = track["i"]
            hold = self.holds.get(index)
            if not (index == 0 or track.get("arm") or track.get("sel") or track.get("mute") or hold or
                    index in self.remembered or index in self.told_muted):
                continue
            item = dict(track)
            item["held"] = hold is not None
            item["was"] = bool(hold and hold["was"])
            if hold and self.compare and not hold["was"]:
                item["mute"] = True  # the program hears the track as it holds it
            told.append(item)
        selected = next((t["i"] for t in told if t.get("sel")), -1)
        message = {"t": "tracks", "count": self.host.track_count(), "sel": selected, "rec": self.host.recording(),
                   "tracks": told}
        # A track that is only muted is told for the program's memory of its mutes. When they
        # don't all fit one message, the last of them are left out, not the whole message, and
        # never one whose mute the program remembers.
        over = len(Framing.text(message)) - (PART_BYTES * MOST_PARTS - ROOM_FOR_KEYS)
        for k in reversed(range(len(told))):
            if over <= 0:
                break
            t = told[k]
            if t["i"] != 0 and not (t.get("arm") or t.get("sel") or t["held"] or t["i"] in self.remembered):
                over -= len(Framing.text(t)) + 1  # the track and its comma
                del told[k]
        self.told_muted = {t["i"] for t in told if t.get("mute")}
        return message

    def project_message(self):
        facts = self.host.project()
        return {"t": "project", "prog": facts.get("prog", ""), "title": facts.get("title", ""),
                "changed": facts.get("changed", -1), "count": self.host.track_count(),
                "named": [[i, n] for i, n in sorted(facts.get("named", {}).items())], "loads": facts.get("loads", -1)}

    def refresh(self, force_tracks=False, force_project=False):
        """Sends what changed since it was last sent; called when FL says something changed and
        on its idle calls. Nothing while FL opens a project: its mixer may already be part of the
        next project's, and told under the load before, the program would follow that project's
        armed track and judge the mutes the one before owes by its tracks. The load's end sends
        them."""
        if not self.run or self._loading():
            return
        tracks = self.tracks_message()
        project = self.project_message()
        # The tracks name the project load they are of: once FL opened another project, they go
        # out before that project's own message, and the program must not judge the mutes the
        # project before owes by the new one's tracks of the same numbers and names.
        tracks["loads"] = project["loads"]
        text = json.dumps(tracks, sort_keys=True)
        if text != self.tracks_text:
            self.serial += 1
            self.tracks_text = text
            force_tracks = True
        if force_tracks:
            tracks["serial"] = self.serial
            self._send(tracks)
        text = json.dumps(project, sort_keys=True)
        if text != self.project_text:
            self.pserial += 1
            self.project_text = text
            force_project = True
        if force_project:
            project["serial"] = self.pserial
            self._send(project)

    def moved(self, index, slot, name, nth, params):
        """Parameters of one effect slot moved: [(index, name, value, text), ...]. Told a page at
        a time: a preset that moves hundreds of them would not fit one message, and a message
        too long for the framing goes nowhere."""
        if not self.run:
            return
        params = [list(p) for p in params]
        for start in range(0, len(params), PARAMS_AT_ONCE):
            self._send({"t": "moved", "i": index, "s": slot, "n": name, "nth": nth,
                        "p": params[start:start + PARAMS_AT_ONCE]})

    def look_at_params(self):
        """FL Studio tells a script of no parameter a plug-in moves, so the armed tracks' slots
        are read now and then, and what changed since the last look is sent as "moved". A slot
        looked at for the first time only gives the values to compare with."""
        now = self.clock()
        if not self.run or now < self.next_params_look or self._loading():
            return  # mid-load, a slot of the same name may be the next project's plug-in
        self.next_params_look = now + PARAMS_LOOK_S
        era = self.era
        looked = {}
        for track in self.host.tracks():
            if not track.get("arm"):
                continue
            index = track["i"]
            for slot in track.get("slots", []):
                key = (index, slot["s"], slot["n"], slot.get("nth", 0))
                values = [tuple(p) for p in self.host.params(index, slot["s"], PARAMS_LOOKED)]
                if self.era != era:
                    # The plug-in's own loop let FL open a project or another copy take over:
                    # this look is of what went, and moves nothing.
                    return
                looked[key] = values
                before = self.param_values.get(key)
                if before is None:
                    continue
                changed = [(p,) + values[p] for p in range(len(values))
                           if (p >= len(before) or values[p] != before[p]) and _is_value(values[p][1])]
                if changed:
                    self.moved(index, slot["s"], slot["n"], slot.get("nth", 0), changed)
        self.param_values = looked

    def idle(self):
        if self.release_after_load and not self._loading():
            self.release_all()  # FL began a load and never said its end
        if self.asks_after_load and not self._asks_wait():
            self._answer_kept_asks()
        if self.run and self.clock() - self.last_hello > SERVED_GONE_S:
            self.release_all()
            self.run = ""
            return
        self.refresh()
        self.look_at_params()

    def close(self):
        """FL Studio closes the script: the mutes go back and the program hears goodbye."""
        self.release_all()
        if self.run:
            self._send({"t": "bye"})
        self.run = ""

    def _send(self, message):
        if self.run and "to" not in message:
            message["to"] = self.run
        for part in self.framing.pack(message):
            self.send_bytes(part)


# ---------------------------------------------------------------------------------------------
# The layer over FL Studio's modules.

try:
    import device
    import general
    import mixer
    import plugins
    import transport
    import ui
except ImportError:  # outside FL Studio only the protocol layer is there
    device = None

try:
    import midi  # the numbers of FL Studio's events
except ImportError:
    midi = None


def _call(module, name, *args, default=None):
    function = getattr(module, name, None)
    if function is None:
        return default
    try:
        return function(*args)
    except Exception:  # FL Studio refuses calls on slots that just went
        return default


SLOTS = 10


class FlHost:
    """FL Studio's mixer and project as the protocol reads them."""

    def __init__(self):
        self.loads = 0

    def track_count(self):
        return _call(mixer, "trackCount", default=0)

    def has_track(self, index):
        return isinstance(index, int) and 0 <= index < self.track_count()

    def track_name(self, index):
        return _call(mixer, "getTrackName", index, default="")

    def is_muted(self, index):
        return bool(_call(mixer, "isTrackMuted", index, default=False))

    def is_armed(self, index):
        return self.has_track(index) and bool(_call(mixer, "isTrackArmed", index, default=False))

    def set_mute(self, index, on):
        if self.is_muted(index) != on:
            _call(mixer, "muteTrack", index)

    def recording(self):
        return bool(_call(transport, "isRecording", default=False))

    def slots(self, index):
        found, seen = [], {}
        for slot in range(SLOTS):
            if not _call(plugins, "isValid", index, slot, default=False):
                continue
            name = _call(plugins, "getPluginName", index, slot, True, default="") or ""
            plugin = _call(plugins, "getPluginName", index, slot, default="") or ""
            nth = seen.get(name, 0)
            seen[name] = nth + 1
            switch = self._slot_control(index, slot, "REC_Plug_Mute")
            level = self._slot_control(index, slot, "REC_Plug_MixLevel")
            full = getattr(midi, "FromMIDI_Max", 0)
            found.append({"s": slot, "n": name, "u": plugin, "nth": nth,
                          "on": True if switch is None else switch != 0,
                          "mix": 1.0 if level is None or not full > 0 else min(1.0, max(0.0, level / full))})
        return found

    @staticmethod
    def _slot_control(index, slot, event):
        """The value of one of a slot's own controls, its switch or its mix knob, read as FL's own
        scripts read them: the slot's event plus the control's; None when FL tells nothing."""
        plugin_id = _call(mixer, "getTrackPluginId", index, slot)
        offset = getattr(midi, event, None)
        if not isinstance(plugin_id, int) or not isinstance(offset, int):
            return None
        value = _call(mixer, "getEventValue", plugin_id + offset)
        return value if isinstance(value, (int, float)) and not isinstance(value, bool) else None

    def param_count(self, index, slot):
        return _call(plugins, "getParamCount", index, slot, default=0) or 0

    def params(self, index, slot, most=None, first=0):
        """The parameters from `first` on, at most `most` of them."""
        count = self.param_count(index, slot)
        last = count if most is None else min(count, first + most)
        return [(_call(plugins, "getParamName", p, index, slot, default=""),
                 _call(plugins, "getParamValue", p, index, slot, default=0.0),
                 _call(plugins, "getParamValueString", p, index, slot, default=""))
                for p in range(first, last)]

    def tracks(self):
        return [{"i": i, "name": self.track_name(i), "arm": bool(_call(mixer, "isTrackArmed", i, default=False)),
                 "sel": bool(_call(mixer, "isTrackSelected", i, default=False)), "mute": self.is_muted(i),
                 "solo": bool(_call(mixer, "isTrackSolo", i, default=False)),
                 "vol": _call(mixer, "getTrackVolume", i, default=0.8),
                 "db": "%.1f" % (_call(mixer, "getTrackVolume", i, 1, default=0.0) or 0.0),
                 "pan": _call(mixer, "getTrackPan", i, default=0.0),
                 "fx": bool(_call(mixer, "isTrackSlotsEnabled", i, default=True)), "slots": self.slots(i)}
                for i in range(self.track_count())]

    def project(self):
        named = {}
        for i in range(self.track_count()):
            name = self.track_name(i)
            if name and name != ("Master" if i == 0 else "Insert %d" % i):
                named[i] = name
        return {"prog": _call(ui, "getProgTitle", default="") or "", "title": _call(general, "getProjectTitle", default="") or "",
                "changed": _call(general, "getChangedFlag", default=-1), "named": named, "loads": self.loads}


_protocol = None


def OnInit():
    global _protocol
    if device is not None:
        _protocol = Protocol(FlHost(), lambda data: device.midiOutSysex(bytes(data)))


def OnDeInit():
    if _protocol is not None:
        _protocol.close()


def OnSysEx(event):
    if _protocol is not None and _protocol.take_sysex(bytes(event.sysex)):
        event.handled = True


def OnIdle():
    if _protocol is not None:
        _protocol.idle()


def OnRefresh(flags):
    if _protocol is not None:
        _protocol.refresh()


def OnProjectLoad(status):
    """FL calls it as a load begins and again as it ends, with how it went."""
    if _protocol is None:
        return
    if status == getattr(midi, "PL_Start", 0):
        _protocol.project_loading()
        return
    opened = status != getattr(midi, "PL_LoadError", 101)
    if opened:
        _protocol.host.loads += 1
    _protocol.project_loaded(opened)
    _protocol.refresh()
