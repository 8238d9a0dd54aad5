"""HALVERIN's watch inside Live: the protocol with the program over loopback UDP.

This layer knows nothing of Live. The control surface in __init__.py gives it a function that
describes the Set as a dictionary and calls poll() on every display update; poll never blocks,
because it runs on Live's own thread.
"""

import json
import socket
import time

VERSION = "tolven-0.15.2"
SCRIPT_NAME = "HALVERIN"
PORT = 47255
ADDRESS = "127.0.0.1"
FOLLOW_HOLD_S = 3.0  # a copy of the program that said hello this recently is the one followed
DATAGRAM_BYTES = 65000  # loopback UDP carries at most 65507 bytes in one datagram


def _text(message):
    return json.dumps(message, separators=(",", ":")).encode("utf-8")


def fitted(message, most=DATAGRAM_BYTES):
    """A state message too long for one datagram, made to fit: the tracks that are neither armed,
    selected nor held lose their devices ("devices_cut": the program reads them from the saved
    Set) and their sends, and then, from the last, their place in the list ("cut")."""
    tracks = message.get("tracks")
    if not isinstance(tracks, list):
        return message
    held = set(h.get("index") for h in message.get("held", []) if isinstance(h, dict))

    def kept(track):
        return track.get("armed") or track.get("selected") or track.get("index") in held

    short = dict(message)
    short["tracks"] = [t if kept(t) else dict({k: v for k, v in t.items() if k != "sends"}, devices=[],
                                              devices_cut=True)
                       for t in tracks if isinstance(t, dict)]
    size = len(_text(short))
    if size <= most:
        return short
    short["cut"] = True
    size += len(',"cut":true')
    for at in range(len(short["tracks"]) - 1, -1, -1):
        if size <= most:
            break
        track = short["tracks"][at]
        if not kept(track):
            size -= len(_text(track)) + 1
            del short["tracks"][at]
    return short


class Watch(object):
    def __init__(self, describe, log=None, port=None, takes=None, clock=time.monotonic, params=None, events=None,
                 monitors=None, show=None, moved=None):
        self.described = describe  # () -> dict with "set", "tracks", and the other state keys
        self.monitors = monitors  # apply(monitoring, compare) and told(compare), or None
        self.log = log or (lambda text: None)
        self.takes = takes  # (cmd, message) -> answer keys, or None when takes are not possible
        self.events = events  # () -> the events seen since the last call ("tolven_take" and the like)
        self.params = params  # (message) -> answer keys, or None when the device is not followed
        self.show = show  # (message) -> answer keys of "tolven_show_device"
        self.moved = moved  # (told) -> the "tolven_params" events of values moved since the last call
        self.clock = clock
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setblocking(False)
        self.sock.bind((ADDRESS, PORT if port is None else port))
        self.peer = None
        self.run = ""
        self.app = ""
        self.last_hello = 0.0
        self.serial = 0
        self.last_text = None
        self.monitoring = []
        self.ready = []
        self.compare = False
        self.native = False  # the program follows the devices' values

    def describe(self):
        described = self.described()
        if self.monitors is not None:
            described.update(self.monitors.told(self.compare))
            described["compare"] = self.compare
        return described

    def hold(self, following):
        """The tracks the program plays held, or given back when it doesn't follow."""
        if self.monitors is None:
            return
        try:
            self.monitors.apply(self.monitoring if following else [], self.compare and following)
        except Exception as error:  # a Live object gone mid-look must not stop the watch
            self.log("HALVERIN: could not switch the monitoring: %s" % error)

    def close(self):
        self.hold(False)
        if self.peer is not None:
            self.send({"event": "tolven_bye"})
        self.sock.close()

    def send(self, message, to=None):
        target = to or self.peer
        if target is None:
            return
        try:
            data = _text(message)
            if len(data) > DATAGRAM_BYTES:
                data = _text(fitted(message))
            self.sock.sendto(data, target)
        except (OSError, ValueError) as error:
            self.log("HALVERIN: could not send: %s" % error)

    def state(self, extra):
        described = self.describe()
        text = json.dumps(described, sort_keys=True)
        if text != self.last_text:
            self.last_text = text
            self.serial += 1
        message = dict(extra)
        message.update(described)
        message["serial"] = self.serial
        message["version"] = VERSION
        message["script"] = SCRIPT_NAME
        message["armed_count"] = sum(1 for t in described.get("tracks", []) if t.get("armed"))
        message["audio_tracks"] = len(described.get("tracks", []))
        return message

    def poll(self):
        """Answers what came in and tells a changed Set; called often on Live's thread."""
        while True:
            try:
                data, sender = self.sock.recvfrom(65536)
            except (BlockingIOError, InterruptedError):
                break
            except OSError:
                break
            # Only this machine's programs may talk to the script.
            if sender[0] != ADDRESS:
                continue
            try:
                message = json.loads(data.decode("utf-8"))
            except ValueError:
                continue
            if isinstance(message, dict):
                self.take(message, sender)

        following = self.peer is not None and self.clock() - self.last_hello < FOLLOW_HOLD_S
        self.hold(following)
        # Events are looked for even while no program follows, so that a take recorded then is
        # not told late as if it were new.
        try:
            events = self.events() if self.events else []
        except Exception as error:  # a Live object gone mid-look (a deleted track) must not stop the watch
            self.log("HALVERIN: could not look at the takes: %s" % error)
            events = []
        for event in events:
            if following:
                self.send(event)

        # Values are looked at while the program doesn't follow them too, so that following starts
        # from what is there.
        try:
            moved = self.moved(self.native) if self.moved and following else []
        except Exception as error:  # a Live object gone mid-look must not stop the watch
            self.log("HALVERIN: could not look at the devices' values: %s" % error)
            moved = []
        for event in moved:
            self.send(event)

        if following:
            described = json.dumps(self.describe(), sort_keys=True)
            if described != self.last_text:
                self.send(self.state({"event": "tolven_tracks"}))

    def take(self, message, sender):
        cmd = message.get("cmd", "")
        answer = {"cmd": cmd, "id": message.get("id")}
        now = self.clock()

        if cmd == "tolven_hello":
            run = message.get("run", "")
            if self.run and run != self.run and now - self.last_hello < FOLLOW_HOLD_S:
                answer.update({"ok": False, "error": "busy", "follows_app": self.app})
                self.send(answer, sender)
                return
            self.peer, self.run, self.app, self.last_hello = sender, run, message.get("app", ""), now
            self.monitoring = message.get("monitoring", [])
            self.ready = message.get("ready", [])
            self.compare = message.get("compare") is True
            self.native = message.get("native") is True
            self.hold(True)
            answer["ok"] = True
            self.send(self.state(answer), sender)
        elif cmd == "tolven_goodbye":
            if sender == self.peer and message.get("run", "") == self.run:
                self.peer, self.run, self.last_hello = None, "", 0.0
                self.hold(False)
            answer["ok"] = True
            self.send(answer, sender)
        elif sender != self.peer:
            # Any program on this machine can reach the port: only the copy that said hello may
            # swap a clip's file, read a device or show one.
            return
        elif cmd in ("tolven_take_swap", "tolven_take_restore"):
            answer["take"] = message.get("take", "")
            try:
                result = self.takes(cmd, message) if self.takes else None
            except Exception as error:  # the take's track was deleted, or Live refused a step
                self.log("HALVERIN: could not reach the take: %s" % error)
                result = {"ok": False, "error": "failed",
                          "text": "Live didn't let HALVERIN reach the take's clip, so the clip stays as it is."}
            if result is None:
                answer.update({"ok": False, "error": "not_possible",
                               "text": "This version of Live can't swap the take's file."})
            else:
                answer.update(result)
            self.send(answer, sender)
        elif cmd == "tolven_params":
            result = self.params(message) if self.params else None
            if result is None:
                answer.update({"ok": False, "error": "not followed", "device": message.get("device", "")})
            else:
                answer.update(result)
            self.send(answer, sender)
        elif cmd == "tolven_show_device":
            try:
                result = self.show(message) if self.show else None
            except Exception as error:  # the track went, or Live refused to show the device
                self.log("HALVERIN: could not show the device: %s" % error)
                result = None
            answer.update(result or {"ok": False, "error": "not followed", "device": message.get("device", "")})
            self.send(answer, sender)
        elif cmd:
            answer.update({"ok": False, "error": "unknown cmd " + cmd})
            self.send(answer, sender)
