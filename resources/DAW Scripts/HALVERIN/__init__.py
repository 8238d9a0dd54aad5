"""HALVERIN's control surface for Live: tells HALVERIN which track is armed and which takes it
records, and swaps a take's file for its printed copy.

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


def _sends(track, returns):
    """A track's sends as the protocol lists them: the Return's index and name, the level as a
    fraction of the knob and as Live shows it. Live tells no pre/post of a send (null), and a
    send is always on."""
    mixer = getattr(track, "mixer_device", None)
    sends = []
    for index, send in enumerate(list(getattr(mixer, "sends", []) or [])):
        name = str(getattr(returns[index], "name", "")) if index < len(returns) else ""
        sends.append([index, name, _number(getattr(send, "value", 0)) or 0.0, _shown(send), None, True])
    return sends


def _mix(track):
    mixer = track.mixer_device
    return {"vol": mixer.volume.value, "vol_db": str(mixer.volume), "pan": mixer.panning.value}


def _devices(track):
    return [[d.name, getattr(d, "class_name", ""), bool(getattr(d, "is_active", True)), depth]
            for d, depth in all_devices(getattr(track, "devices", []))]


def _main_out(song):
    """Where Live's main output plays: the Master track's output routing."""
    master = getattr(song, "master_track", None)
    kind = getattr(master, "output_routing_type", None) if master is not None else None
    channel = getattr(master, "output_routing_channel", None) if master is not None else None
    if kind is None:
        return None
    return {"type": _channel_text(kind), "ch": _channel_text(channel)}


def describe_song(song):
    """The Set as the watch tells it."""
    returns = list(getattr(song, "return_tracks", []))
    tracks = []
    selected = -1
    chosen = getattr(song.view, "selected_track", None)
    for index, track in enumerate(song.tracks):
        if not getattr(track, "has_audio_input", True) and not getattr(track, "has_midi_input", False):
            continue
        if track == chosen:
            selected = index
        monitor = {0: "in", 1: "auto", 2: "off"}.get(getattr(track, "current_monitoring_state", 1), "auto")
        entry = {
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
            "devices": _devices(track),
            "sends": _sends(track, returns),
        }
        entry.update(_mix(track))
        tracks.append(entry)
    described = {
        "set": getattr(song, "file_path", "") or "",
        "selected": selected,
        "tempo": song.tempo,
        "tracks": tracks,
        # A Return's own sends on to another Return are not played by the program: it says so.
        "returns": [dict(_mix(back), index=index, name=back.name, mute=bool(back.mute), devices=_devices(back),
                         sends_on=any((_number(getattr(send, "value", 0)) or 0.0) > 0.0
                                      for send in list(getattr(back.mixer_device, "sends", []) or [])))
                    for index, back in enumerate(returns)],
    }
    main_out = _main_out(song)
    if main_out is not None:
        described["main_out"] = main_out
    return described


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


class Moved(object):
    """The values that moved on the devices of the armed and selected tracks, which the program
    follows while its hello says "native". Each device's values are noted when first seen and told
    only when they move, a device's page of values to a message, as the answers name devices: one of
    Live's own by its class and its place among those of that class, a plug-in by its name (cut as
    the program cuts it) and its place among those of that name."""

    def __init__(self, song):
        self.song = song
        self.seen = {}  # (track, device) -> {parameter index: (value, shown)}

    def __call__(self, told):
        song = self.song()
        chosen = getattr(song.view, "selected_track", None)
        events, seen = [], {}
        for index, track in enumerate(song.tracks):
            if not ((getattr(track, "can_be_armed", False) and track.arm) or track == chosen):
                continue
            places = {}
            for device, _ in all_devices(list(getattr(track, "devices", []))):
                native = _is_native(device)
                kind = str(getattr(device, "class_name", "")) if native else str(getattr(device, "name", ""))[:NAME_CHARS]
                nth = places[(native, kind)] = places.get((native, kind), -1) + 1
                values = {}
                rows = []
                for p, parameter in enumerate(list(getattr(device, "parameters", []))):
                    row = _param_row(parameter)
                    if row is None:
                        continue
                    values[p] = (row[1], row[4])
                    rows.append((p, row))
                before = self.seen.get((index, native, kind, nth))
                seen[(index, native, kind, nth)] = values
                if before is None:
                    continue
                changed = [row for p, row in rows if before.get(p) != values[p]]
                for at in range(0, len(changed), PARAMS_PAGE):
                    told_device = {"name": str(getattr(device, "name", "")), "nth": nth,
                                   "params": changed[at:at + PARAMS_PAGE], "first": False,
                                   "count": len(getattr(device, "parameters", []))}
                    if native:
                        told_device["class"] = kind
                    events.append({"event": "tolven_params", "returns": [],
                                   "tracks": [{"index": index, "devices": [told_device]}]})
        self.seen = seen
        return events if told else []


FILE_CHARS = 8192  # a longer path doesn't fit a datagram beside the take's other keys

# Every setting of a clip that Live lets a script read and write, carried over to the clip that
# plays the other file, in the order they are set: the time signature before the beats it
# counts, warping before the markers it moves, the loop before its ends. A clip's envelopes can
# be seen (has_envelopes) but not copied, and its warp markers not made: the answer names them.
CLIP_SETTINGS = ("name", "color", "muted", "gain", "pitch_coarse", "pitch_fine", "ram_mode", "launch_mode",
                 "launch_quantization", "legato", "velocity_amount", "signature_numerator", "signature_denominator",
                 "groove", "warping", "warp_mode", "looping", "loop_start", "loop_end", "start_marker", "end_marker")


def _file_name(path):
    return path.replace("\\", "/").rsplit("/", 1)[-1]


def _same(held, wanted):
    """Whether a clip holds a setting as asked; Live keeps numbers as floats of its own."""
    if isinstance(held, float) or isinstance(wanted, float):
        try:
            return abs(float(held) - float(wanted)) <= 1e-6 * max(1.0, abs(float(wanted)))
        except (TypeError, ValueError):
            return False
    return held == wanted


def _index_of(items, wanted):
    """Where an object of Live's stands in a list now: Live's objects are the same by ==, not
    by identity or hash. -1 when it isn't there any more (a deleted one may raise when looked at)."""
    try:
        for index, item in enumerate(items):
            if item == wanted:
                return index
    except Exception:
        pass
    return -1


def _warp_map(clip):
    """The clip's warp markers as (beat, seconds) pairs; None where Live tells none (before 11)."""
    try:
        return [(round(float(m.beat_time), 6), round(float(m.sample_time), 6)) for m in clip.warp_markers]
    except Exception:
        return None


class Take(object):
    """One take this script told the program of: where its clip is and which file it plays."""

    def __init__(self, key, track, slot, dry):
        self.key, self.track, self.slot = key, track, slot
        self.dry = self.current = dry
        self.printed = None  # the last printed file swapped in


class Takes(object):
    """Watches the armed tracks for clips that Live records and swaps a take's file on request.

    Live's script interface tells of a clip slot's recording clip (Clip.is_recording), of the
    clips an Arrangement recording adds to a track (Track.arrangement_clips while
    Song.record_mode is on) and of the file a clip plays (Clip.file_path), but a clip's file
    can't be set: a Session View clip is swapped by making a new clip of the other file in its
    slot (ClipSlot.create_audio_clip, Live 12.0.5 on) with the old clip's settings, while a copy
    of the old clip (ClipSlot.duplicate_clip_to) waits in an empty slot of the track. An
    Arrangement clip can't be swapped from a script. Live's thread.
    """

    def __init__(self, song, clock=None):
        import time
        self.song = song  # () -> Live's Song
        # By the track object, never its place: a track put in above moves it while it records.
        self.recording = []  # [track, clip]: the clips being recorded
        self.arranging = False  # the Arrangement records
        self.before = []  # [track, the files its Arrangement clips played when recording began]
        self.arranged = []  # [track, file, clip]: the clips the Arrangement recording added
        self.takes = {}
        self.order = []  # take keys, oldest first
        self.prefix = "%x" % int((clock or time.time)())  # keys stay new across a restart of Live
        self.count = 0

    # Live -> program

    def events(self):
        events = []
        song = self.song()
        tracks = list(song.tracks)
        arranging = bool(getattr(song, "record_mode", False)) and bool(getattr(song, "is_playing", False))
        # What is kept of deleted tracks goes first: such an object may raise when looked at.
        self.before = [known for known in self.before if _index_of(tracks, known[0]) >= 0]
        self.recording = [entry for entry in self.recording if _index_of(tracks, entry[0]) >= 0]
        self.arranged = [added for added in self.arranged if _index_of(tracks, added[0]) >= 0]
        for track in tracks:
            if not getattr(track, "can_be_armed", False) or not track.arm or not getattr(track, "has_audio_input", False):
                continue
            self._arranged(track, arranging)
            for slot in getattr(track, "clip_slots", []):
                clip = slot.clip if slot.has_clip else None
                if clip is not None and getattr(clip, "is_recording", False) and \
                        not any(t == track and c == clip for t, c in self.recording):
                    self.recording.append([track, clip])
        still = []
        for track, clip in self.recording:
            try:
                slot_index = self._slot_of(track, clip)
                if getattr(clip, "is_recording", False) and slot_index >= 0:
                    still.append([track, clip])
                elif slot_index >= 0 and getattr(clip, "is_audio_clip", False):
                    events.append(self._recorded(track, _index_of(tracks, track), slot_index, clip))
            except Exception:  # the clip was deleted: there is no take to tell
                pass
        self.recording = still
        if self.arranging and not arranging:
            # The Arrangement stopped recording: its new clips are the takes.
            placed = [(_index_of(tracks, track), path, track, clip) for track, path, clip in self.arranged]
            for index, _, track, clip in sorted((p for p in placed if p[0] >= 0), key=lambda p: (p[0], p[1])):
                events.append(self._recorded(track, index, -1, clip))
            self.arranged = []
        self.arranging = arranging
        events.extend(self._changed(tracks))
        return events

    def _arranged(self, track, arranging):
        """Keeps the files of an armed track's Arrangement clips up to the recording, and then
        notes the clips of other files that the recording adds."""
        clips = [c for c in getattr(track, "arrangement_clips", []) if getattr(c, "is_audio_clip", False)]
        files = [str(getattr(c, "file_path", "") or "") for c in clips]
        known = next((k for k in self.before if k[0] == track), None)
        if not arranging or known is None:
            if known is None:
                self.before.append([track, set(files)])
            else:
                known[1] = set(files)
            return
        for clip, path in zip(clips, files):
            if not path or path in known[1]:
                continue
            added = next((a for a in self.arranged if a[0] == track and a[1] == path), None)
            if added is None:
                self.arranged.append([track, path, clip])
            else:
                added[2] = clip

    def _slot_of(self, track, clip):
        """The slot of the track that holds the clip now; -1 when none does."""
        for index, slot in enumerate(getattr(track, "clip_slots", [])):
            if slot.has_clip and slot.clip == clip:
                return index
        return -1

    def _recorded(self, track, index, slot_index, clip):
        self.count += 1
        key = "%s-%d" % (self.prefix, self.count)
        path = str(getattr(clip, "file_path", "") or "")
        too_long = len(path) > FILE_CHARS
        take = Take(key, track, slot_index, "" if too_long else path)
        self.takes[key] = take
        self.order.append(key)
        while len(self.order) > 64:
            self.takes.pop(self.order.pop(0), None)
        rate = _number(getattr(clip, "sample_rate", 0)) or 0
        session = slot_index >= 0
        return {"event": "tolven_take", "take": key, "track": {"index": index, "name": track.name},
                "kind": "session" if session else "arrangement", "slot": slot_index,
                "name": str(getattr(clip, "name", "")), "file": take.dry, "file_too_long": too_long,
                "start": _number(getattr(clip, "start_marker" if session else "start_time", 0)) or 0,
                "end": _number(getattr(clip, "end_marker" if session else "end_time", 0)) or 0,
                "length": _number(getattr(clip, "length", 0)) or 0, "rate": rate,
                "samples": int(_number(getattr(clip, "sample_length", 0)) or 0),
                "warping": bool(getattr(clip, "warping", False))}

    def _changed(self, tracks):
        """Takes whose clip plays another file now than this script left it with: Live's undo
        and redo of a swap."""
        events = []
        for key in self.order:
            take = self.takes[key]
            if take.printed is None:
                continue
            clip = self._clip_of(take)
            path = str(getattr(clip, "file_path", "") or "") if clip is not None else ""
            if path and path != take.current and path in (take.dry, take.printed):
                take.current = path
                events.append({"event": "tolven_take_changed", "take": key, "file": path,
                               "file_too_long": False, "swapped": path != take.dry})
        return events

    def _clip_of(self, take):
        slots = list(getattr(take.track, "clip_slots", []))
        slot = slots[take.slot] if 0 <= take.slot < len(slots) else None
        return slot.clip if slot is not None and slot.has_clip else None

    # program -> Live

    def command(self, cmd, message):
        take = self.takes.get(message.get("take", ""))
        if take is None:
            return {"ok": False, "error": "unknown_take",
                    "text": "The HALVERIN script in Live doesn't know this take any more, so its clip stays as it is."}
        restore = cmd == "tolven_take_restore"
        wanted = take.dry if restore else message.get("file", "")
        if not restore and (not isinstance(wanted, str) or not wanted):
            return {"ok": False, "error": "failed", "text": "HALVERIN named no printed file, so the clip stays as it is."}
        answer = {"file": take.current, "original": take.dry, "swapped": take.current != take.dry}
        if take.slot < 0:
            answer.update({"ok": False, "error": "not_possible",
                           "text": "Live's script interface can't give an Arrangement clip another file, so drag "
                                   + _file_name(wanted) + " onto the clip in Live by hand."})
            return answer

        slots = list(getattr(take.track, "clip_slots", []))
        slot = slots[take.slot] if 0 <= take.slot < len(slots) else None
        clip = slot.clip if slot is not None and slot.has_clip else None
        if clip is None:
            answer.update({"ok": False, "error": "lost", "file": take.dry})
            return answer
        playing = str(getattr(clip, "file_path", "") or "")
        if playing not in (take.current, take.dry, take.printed):
            # Somebody's other clip: it is never deleted for the take.
            answer.update({"ok": False, "error": "not_found",
                           "text": "Another clip is in the take's slot now, so HALVERIN leaves the slot alone."})
            return answer
        take.current = playing  # Live's undo may have come before the script looked
        answer.update({"file": take.current, "swapped": take.current != take.dry})
        if restore and take.current == take.dry:
            answer.update({"ok": False, "error": "not_swapped"})
            return answer
        if getattr(clip, "is_playing", False) or getattr(clip, "is_recording", False):
            answer.update({"ok": False, "error": "playing"})
            return answer
        if not hasattr(slot, "create_audio_clip"):
            answer.update({"ok": False, "error": "not_possible",
                           "text": "This version of Live can't give a clip another file from a script (Live 12.0.5 "
                                   "and later can), so drag " + _file_name(wanted) + " onto the clip in Live by hand."})
            return answer

        spare = next((s for i, s in enumerate(slots) if i != take.slot and not s.has_clip), None)
        if spare is None or not hasattr(slot, "duplicate_clip_to"):
            answer.update({"ok": False, "error": "no_room",
                           "text": "The take's track has no empty clip slot to keep its clip safe in during the "
                                   "swap, so add a scene in Live, then press Try again."})
            return answer

        settings = {}
        for key in CLIP_SETTINGS:
            try:
                settings[key] = getattr(clip, key)
            except Exception:  # Live raises for settings a clip (or this Live) doesn't have
                pass
        try:
            settings["envelopes"] = bool(clip.has_envelopes)
        except Exception:  # a Live that tells no envelopes
            pass
        markers = _warp_map(clip) if settings.get("warping") else None
        song = self.song()
        grouped = hasattr(song, "begin_undo_step") and hasattr(song, "end_undo_step")
        if grouped:
            song.begin_undo_step()  # one undo in Live takes the whole swap back
        try:
            self._swap(take, slots, slot, spare, wanted, settings, markers, restore, answer)
        finally:
            if grouped:
                song.end_undo_step()
        return answer

    def _swap(self, take, slots, slot, spare, wanted, settings, markers, restore, answer):
        """Replaces the slot's clip by one of the wanted file. An exact copy of the user's clip
        waits in the spare slot until its replacement stands, so that no failure loses it."""
        try:
            slot.duplicate_clip_to(spare)
        except Exception:  # Live raises when it can't copy the clip
            pass
        if not spare.has_clip:
            answer.update({"ok": False, "error": "failed",
                           "text": "Live couldn't copy the take's clip to keep it safe, so the clip stays as it is."})
            return
        slot.delete_clip()
        made = self._make(slot, wanted)
        if made is None:
            try:
                spare.duplicate_clip_to(slot)
            except Exception:
                pass
            if not slot.has_clip:
                # The copy stays where it is rather than be lost.
                answer.update({"ok": False, "error": "lost", "file": take.current,
                               "text": "Live couldn't open " + _file_name(wanted) + " and couldn't put the take's "
                                       "clip back, so it waits in slot " + str(slots.index(spare) + 1) + " of "
                                       "the track. Drag it back into slot " + str(take.slot + 1) + " in Live."})
                return
            spare.delete_clip()
            answer.update({"ok": False, "error": "failed",
                           "text": "Live couldn't open " + _file_name(wanted) + ", so the clip plays "
                                   + _file_name(take.current) + " as before."})
            return

        not_kept = self._settle(made, settings)
        made_markers = _warp_map(made) if markers is not None else None
        if made_markers is not None and made_markers != markers:
            # A script can read a clip's warp markers but not make Live's own marker objects.
            not_kept.append("markers")
        if settings.get("envelopes"):
            # Nor can it read an envelope's breakpoints to draw them again.
            not_kept.append("envelopes")
        if not restore:
            take.printed = wanted
        take.current = wanted
        answer.update({"ok": True, "file": wanted, "swapped": wanted != take.dry, "not_kept": not_kept})
        spare.delete_clip()

    def _make(self, slot, path):
        try:
            slot.create_audio_clip(path)
        except Exception:  # Live raises when it can't read the file
            return None
        return slot.clip if slot.has_clip else None

    def _settle(self, clip, settings):
        """Gives the new clip the old one's settings; the keys it doesn't hold as asked."""
        for _ in range(2):  # a marker refused before its partner moved takes the second round
            for key in CLIP_SETTINGS:
                if key not in settings:
                    continue
                try:
                    if not _same(getattr(clip, key), settings[key]):
                        setattr(clip, key, settings[key])
                except Exception:  # Live raises for a value it refuses
                    pass
        not_kept = []
        for key in CLIP_SETTINGS:
            if key not in settings:
                continue
            try:
                held = getattr(clip, key)
            except Exception:
                not_kept.append(key)
                continue
            if not _same(held, settings[key]):
                not_kept.append(key)
        return not_kept


def show_device(song, message):
    """The answer keys for "tolven_show_device": the track and its device chosen in Live, so Live
    shows the device."""
    device_name = message.get("device", "")
    device_name = device_name if isinstance(device_name, str) else ""
    nth = message.get("nth", 0)
    nth = nth if isinstance(nth, int) and not isinstance(nth, bool) and nth >= 0 else 0
    answer = {"ok": False, "device": device_name, "track": ""}
    track = _asked_track(song, message.get("track"))
    if track is None:
        answer["error"] = "no_track"
        return answer
    answer["track"] = track.name
    devices = [d for d, _ in all_devices(list(getattr(track, "devices", [])))]
    # The program names a plug-in as Live shows it, and one of Live's own devices by its kind.
    device = _asked_device(devices, device_name, nth, False) or _asked_device(devices, device_name, nth, True)
    if device is None:
        answer["error"] = "no_device"
        return answer
    song.view.selected_track = track
    song.view.select_device(device)
    answer["ok"] = True
    return answer


MONITOR_OFF = 2
MONITOR_WORDS = {0: "in", 1: "auto", 2: "off"}
INSTRUMENT = 1  # Live's DeviceType of an instrument (an Instrument Rack too)
KEPT_GONE = 64  # deleted held tracks whose setting waits for Live's undo


def _instrument_switch(track):
    """The "Device On" parameter of the track's instrument, or None when it has none."""
    for device in getattr(track, "devices", []):
        if getattr(device, "type", None) == INSTRUMENT:
            parameters = list(getattr(device, "parameters", []))
            return parameters[0] if parameters else None
    return None


class Monitors(object):
    """Monitor Off on the audio tracks whose input the program plays, and the instrument off on
    such MIDI tracks (the program plays its own copy of it), so Live doesn't play them a second
    time; the setting before is given back once the program lets go of a track or the user
    compares with Live's own sound."""

    def __init__(self, song):
        self.song = song
        self.held = []  # [track, name, the setting before, is MIDI], in the order taken
        self.not_put_back = []  # names whose setting Live refused to take back
        self.gone = []  # [name, the setting before, is MIDI] of held tracks deleted, the latest KEPT_GONE

    def apply(self, monitoring, compare):
        tracks = list(self.song().tracks)
        wanted = []
        for reference in monitoring or []:
            if isinstance(reference, dict) and reference.get("return"):
                continue
            track = _asked_track(self.song(), reference)
            if track is not None and track not in wanted and (getattr(track, "has_audio_input", True) or
                                                              getattr(track, "has_midi_input", False)):
                wanted.append(track)

        self._back_from_undo(tracks, wanted)

        for entry in list(self.held):
            track, name, was, midi = entry
            if track in wanted and not compare:
                continue
            if track not in tracks:
                # Deleted: Live's undo brings it back as a new track, with the setting still off.
                self.gone = [g for g in self.gone if g[0] != name][-(KEPT_GONE - 1):] + [[name, was, midi]]
                self.held.remove(entry)
                continue
            self._put_back(track, name, was, midi)
            if track not in wanted:
                self.held.remove(entry)

        for track in wanted:
            entry = next((e for e in self.held if e[0] is track), None)
            midi = getattr(track, "has_midi_input", False)
            switch = _instrument_switch(track) if midi else None
            if midi and switch is None:
                continue  # no instrument of Live's plays the notes
            off = switch.value == 0 if midi else getattr(track, "current_monitoring_state", 1) == MONITOR_OFF
            if entry is None:
                if off:
                    continue  # off already: nothing to give back later
                was = switch.value if midi else getattr(track, "current_monitoring_state", 1)
                entry = [track, track.name, was, midi]
                self.held.append(entry)
            entry[1] = track.name
            if not compare and not off:
                try:
                    if midi:
                        switch.value = 0
                    else:
                        track.current_monitoring_state = MONITOR_OFF
                except Exception:  # Live refused: the program says the track may sound twice
                    self.held.remove(entry)

    def _back_from_undo(self, tracks, wanted):
        """A held track that was deleted and comes back, found by its name alone among the tracks,
        with its setting still off: held again while the program plays it, else given back."""
        for entry in list(self.gone):
            name, was, midi = entry
            named = [t for t in tracks if t.name == name]
            if len(named) != 1 or any(h[0] == named[0] for h in self.held):
                continue
            self.gone.remove(entry)
            track = named[0]
            if bool(getattr(track, "has_midi_input", False)) != bool(midi) or not self._is_off(track, midi):
                continue  # another track of that name, or set again by the user
            if track in wanted:
                self.held.append([track, name, was, midi])
            else:
                self._put_back(track, name, was, midi)

    @staticmethod
    def _is_off(track, midi):
        if midi:
            switch = _instrument_switch(track)
            return switch is not None and switch.value == 0
        return getattr(track, "current_monitoring_state", 1) == MONITOR_OFF

    def _put_back(self, track, name, was, midi):
        try:
            if midi:
                switch = _instrument_switch(track)
                if switch is not None and switch.value == 0:
                    switch.value = was
            elif getattr(track, "current_monitoring_state", was) == MONITOR_OFF:
                track.current_monitoring_state = was
            if name in self.not_put_back:
                self.not_put_back.remove(name)
        except Exception:  # a deleted track, or Live refused
            if not midi and name not in self.not_put_back:
                self.not_put_back.append(name)

    def told(self, compare):
        """The "held" list and the trouble lines of a state."""
        tracks = list(self.song().tracks)
        held = [{"index": tracks.index(track) if track in tracks else -1, "name": name,
                 "was": "on" if midi else MONITOR_WORDS.get(was, "auto"), "compare": bool(compare)}
                for track, name, was, midi in self.held]
        return {"held": held, "trouble": ["monitor of %s not put back" % n for n in self.not_put_back]}


class Halverin(object):
    """The control surface that Live makes from create_instance."""

    def __init__(self, c_instance):
        from . import watch
        self.c_instance = c_instance
        self.takes = Takes(c_instance.song)
        self.monitors = Monitors(c_instance.song)
        self.watch = watch.Watch(lambda: describe_song(c_instance.song()), log=c_instance.log_message,
                                 params=lambda message: device_params(c_instance.song(), message),
                                 takes=self.takes.command, events=self.takes.events, monitors=self.monitors,
                                 show=lambda message: show_device(c_instance.song(), message),
                                 moved=Moved(c_instance.song))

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
