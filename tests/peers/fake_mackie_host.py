#!/usr/bin/python3
"""A DAW host of HALVERIN's own for tests: it talks to HALVERIN's emulated Mackie Control
units over a JACK server, as Studio One, Logic Pro or any Mackie Control DAW would. Every
message is built and parsed with mido from the public Mackie Control description; each line
printed is one JSON object.

usage: fake_mackie_host.py handshake --harness LINK_HARNESS --units N
       fake_mackie_host.py arm --harness LINK_HARNESS [--daw studio-one|logic] [--pro-tools]
       fake_mackie_host.py hold --harness none [--seconds N] [--answer-mutes] [--names A,B,...] [--arms FILE]
                           [--blink] [--armed A,B,...] [--muted A,B,...] [--selected A] [--values [--still]] [--mute-on]
       fake_mackie_host.py mute --harness LINK_HARNESS --held HELD_FILE [--ignore-presses | --compare-unanswered dismissed|late]

"hold" shakes hands with a running HALVERIN, shows eight tracks, arms "Vocal" (or the tracks
--armed names) and holds them armed for the seconds given (or until killed). With --answer-mutes
each MUTE press toggles the strip's lamp, as Studio One does, and is printed. --names gives the
eight strips other names; with --arms the file names the armed tracks instead (commas between;
empty: none), read again whenever it changes; with --blink their REC/RDY lamps blink, as Logic
Pro shows an armed track. --muted lights the MUTE lamps of these tracks from the start, as when
the person muted them in the DAW. --selected lights that track's SELECT lamp, as the track the person
selected in the DAW. With --values the displays show the strips' values instead of
their names, as Logic Pro does in its Value display mode, one value moving every five seconds as a
fader would (with --still none moves, as when nothing plays); a NAME/VALUE press changes nothing.
With --answer-mutes and --mute-on the pressed strip
shows "Mute On" where its name was for a second after each answered press, as Studio One redraws it.

"mute" lets HALVERIN press MUTE on the monitored armed strip of a Studio One-style host, which
toggles the strip's MUTE lamp a moment after each press, or never with --ignore-presses. With
--compare-unanswered it takes the press that mutes, then compare is turned on and it never takes
the unmute press; the strip shows unmuted once the trip's notice is dismissed ("dismissed"), or
soon after the trip, as a press taken late ("late").

"--harness none" shakes hands with a running HALVERIN. Otherwise it runs HALVERIN's link_harness itself, so that it can wait for what the link says before each
next step.
"""
import json
import queue
import sys
import time

import jack
import mido

PROGRAM = "HALVERIN"
MACKIE, EXTENDER = 0x14, 0x15


def unit_name(n):
    return PROGRAM if n == 0 else "%s %d" % (PROGRAM, n + 1)


def say(**items):
    print(json.dumps(items), flush=True)


def connect_when_there(client, source, destination, limit=20.0):
    """Connects once both ports exist: HALVERIN makes its link ports a moment after its window
    shows, and a DAW takes a MIDI port when it appears."""
    names = [port if isinstance(port, str) else port.name for port in (source, destination)]
    until = time.monotonic() + limit
    while True:
        try:
            for name in names:
                client.get_port_by_name(name)
            break
        except jack.JackError:
            if time.monotonic() > until:
                raise
            time.sleep(0.02)
    client.connect(source, destination)


class Host:
    def __init__(self, units):
        self.client = jack.Client("fake daw host", no_start_server=True)
        self.outs, self.ins = [], []
        self.pending = [[] for _ in range(units)]
        self.received = queue.Queue()
        for n in range(units):
            self.outs.append(self.client.midi_outports.register("to unit %d" % (n + 1)))
            self.ins.append(self.client.midi_inports.register("from unit %d" % (n + 1)))
        self.client.set_process_callback(self.process)
        self.client.activate()
        for n in range(units):
            name = unit_name(n)
            connect_when_there(self.client, self.outs[n], "%s:%s link [in]" % (PROGRAM, name))
            connect_when_there(self.client, "%s:%s link [out]" % (PROGRAM, name), self.ins[n])

    def process(self, frames):
        for n, port in enumerate(self.ins):
            for _, data in port.incoming_midi_events():
                self.received.put((n, bytes(data)))
        for n, port in enumerate(self.outs):
            port.clear_buffer()
            while self.pending[n]:
                port.write_midi_event(0, self.pending[n].pop(0))

    def send(self, unit, message):
        self.pending[unit].append(bytes(message.bytes()))

    def sysex(self, unit, command, data=()):
        model = MACKIE if unit == 0 else EXTENDER
        self.send(unit, mido.Message("sysex", data=[0, 0, 0x66, model, command] + list(data)))

    def answer(self, unit, command, timeout=10.0):
        """The next SysEx answer of that command from the unit, parsed by mido."""
        until = time.time() + timeout
        while time.time() < until:
            try:
                n, data = self.received.get(timeout=0.1)
            except queue.Empty:
                continue
            message = mido.Message.from_bytes(list(data))
            if n == unit and message.type == "sysex" and len(message.data) >= 5 and message.data[4] == command:
                return message
        return None

    def handshake(self, unit):
        """Device query, then the host connection reply to the unit's query, then a version
        request: the answers as hex."""
        answers = {}
        # JACK makes a new connection live within a cycle or two: ask again until it answers.
        query = None
        until = time.time() + 20.0
        while query is None and time.time() < until:
            self.sysex(unit, 0x00)
            query = self.answer(unit, 0x01, timeout=0.5)
        answers["query"] = query.hex() if query else None
        if query is None:
            return answers
        serial = list(query.data[5:12])
        self.sysex(unit, 0x02, serial + [0x01, 0x02, 0x03, 0x04])
        confirmation = self.answer(unit, 0x03)
        answers["confirmation"] = confirmation.hex() if confirmation else None
        self.sysex(unit, 0x13)
        version = self.answer(unit, 0x14)
        answers["version"] = version.hex() if version else None
        answers["serial"] = bytes(serial).decode("ascii")
        return answers

    def names(self, unit, names, width=6):
        text = "".join(name[:width].ljust(7) for name in names).ljust(56)
        self.sysex(unit, 0x12, [0x00] + [ord(c) for c in text])

    def lamp(self, unit, note, velocity):
        self.send(unit, mido.Message("note_on", note=note, velocity=velocity))

    def fader(self, unit, strip, value):
        self.send(unit, mido.Message("pitchwheel", channel=strip, pitch=value - 8192))


class Harness:
    """HALVERIN's link_harness as a child: its JSON lines are kept as they come."""

    def __init__(self, path, daw, units, extra=(), env=None):
        import subprocess
        import threading
        self.process = subprocess.Popen([path, "--daw", daw, "--units", str(units)] + list(extra),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.events = []
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            with self.lock:
                self.events.append(event)

    def wait(self, test, timeout=20.0, after=0, pump=None):
        """The first event from index `after` on that passes the test, waiting up to the limit;
        `pump` runs the test's own side meanwhile."""
        until = time.time() + timeout
        while time.time() < until:
            with self.lock:
                for event in self.events[after:]:
                    if test(event):
                        return event
            if pump:
                pump()
            time.sleep(0.01 if pump else 0.02)
        return None

    def index(self, event):
        with self.lock:
            return self.events.index(event)

    def count(self, test):
        with self.lock:
            return sum(1 for event in self.events if test(event))

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def quit(self):
        self.command("quit")
        self.process.wait(timeout=20)


def is_state(n):
    return lambda e: e.get("event") == "state" and e.get("state") == n


def armed_report(e):
    return e.get("event") == "arm_report" and e.get("armed_count", 0) > 0


def unarmed_report(e):
    return e.get("event") == "arm_report" and e.get("armed_count", 0) == 0


def log_line(text):
    return lambda e: e.get("event") == "log" and text in e.get("line", "")


def check(name, ok, **facts):
    say(check=name, ok=bool(ok), **facts)


def handshake_scenario(harness_path, units):
    if harness_path == "none":
        # The program runs by itself: only the host's side.
        host = Host(units)
        for n in range(units):
            say(phase="program", unit=unit_name(n), **host.handshake(n))
        return
    harness = Harness(harness_path, "mackie", units)
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    host = Host(units)
    for n in range(units):
        say(phase="link", unit=unit_name(n), **host.handshake(n))
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped"))
    for n in range(units):
        say(phase="keeper", unit=unit_name(n), **host.handshake(n))
    harness.quit()


def arm_scenario(harness_path, daw, pro_tools):
    harness = Harness(harness_path, daw, 1)
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    host = Host(1)
    say(phase="link", **host.handshake(0))
    host.names(0, ["Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"])
    for strip in range(8):
        host.fader(0, strip, 12288)
    check("connected", harness.wait(is_state(2)))
    check("arms count", harness.wait(log_line("its arms count now")))

    if daw == "logic":
        host.lamp(0, 0x02, 0x7F)
        time.sleep(0.5)
        check("names stood still", harness.wait(lambda e: e.get("event") == "arm_report"))
        check("steady is not armed", harness.count(armed_report) == 0)
        for i in range(1, 7):
            time.sleep(0.5)
            host.lamp(0, 0x02, 0x00 if i % 2 else 0x7F)
        report = harness.wait(armed_report)
        check("blinking arms", report and report["tracks"][0]["id"] == "mc:vocal", report=report)
        harness.quit()
        return

    host.lamp(0, 0x02, 0x7F)
    report = harness.wait(armed_report)
    check("armed", report and [t["id"] for t in report["tracks"] if t["armed"]] == ["mc:vocal"], report=report)
    reports = harness.count(lambda e: e.get("event") == "arm_report")

    host.fader(0, 2, 16383)
    mix = harness.wait(lambda e: e.get("event") == "mix")
    check("mix", mix and mix["changes"][0]["id"] == "mc:vocal" and mix["changes"][0]["volume_text"] == "10.0 dB", mix=mix)
    check("no report for a fader", harness.count(lambda e: e.get("event") == "arm_report") == reports)

    if pro_tools:
        import os
        import shutil
        import subprocess
        import tempfile
        folder = tempfile.mkdtemp()
        copy = os.path.join(folder, "Pro Tools")
        shutil.copy("/bin/sleep", copy)
        import child_dies_with_us
        sleeper = subprocess.Popen([copy, "120"], preexec_fn=child_dies_with_us.preexec())
        try:
            shared = harness.wait(log_line("Pro Tools talks on HALVERIN's ports too"), timeout=30)
            check("shared", shared)
            after = harness.index(shared) if shared else 0
            check("nothing armed while shared", harness.wait(unarmed_report, after=after))
        finally:
            sleeper.kill()
            sleeper.wait()
            shutil.rmtree(folder)

    host.sysex(0, 0x63)
    check("silent after a reset", harness.wait(is_state(4)))
    harness.quit()


VALUES = ["-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"]


def hold_scenario(seconds, answer_mutes, names=None, arms=None, blink=False, armed=None, muted=(), values=False,
                  mute_on=False, selected=None, still=False):
    host = Host(1)
    mutes = MuteAnswers(host, True, tell=True) if answer_mutes else None
    redrawn_until, answered = 0.0, 0
    say(phase="program", **host.handshake(0))
    names = names or ["Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"]
    shown = VALUES if values else names
    host.names(0, shown)
    moved, step = time.time(), False
    for strip in range(8):
        host.fader(0, strip, 12288)
    held = mutes.lit if mutes is not None else [False] * 8
    for name in muted:
        host.lamp(0, 0x10 + names.index(name), 0x7F)
        held[names.index(name)] = True
    armed = list(armed or ["Vocal"])
    on = False
    say(phase="armed", track=",".join(armed))
    until = time.time() + seconds
    lit = 0.0
    while time.time() < until:
        # The arms file names the armed tracks (empty: none), read again whenever it changes.
        if arms is not None:
            try:
                with open(arms) as f:
                    wanted = [name for name in f.read().strip().split(",") if name]
            except OSError:
                wanted = armed
            if wanted != armed:
                for name in armed:
                    if name in names and name not in wanted:
                        host.lamp(0, names.index(name), 0x00)
                armed = wanted
                lit = 0.0
                say(phase="armed", track=",".join(armed))
        # In the Value display mode the first strip's value moves now and then, long after the
        # names stood still for the unit.
        if values and not still and time.time() - moved >= 5.0:
            moved = time.time()
            step = not step
            shown = ["-6.1" if step else "-6.0"] + VALUES[1:]
            host.names(0, shown)
        # The lamp again each second, as a DAW that refreshes its surface does: the unit counts
        # arms only once the names stood still.
        # Logic Pro blinks an armed strip's REC/RDY instead, twice a second.
        if time.time() - lit >= (0.5 if blink else 1.0):
            if not on or not blink:
                # The names and MUTE lamps too: JACK drops a cycle's messages to a client that
                # missed that cycle, and a slow (sanitized) program misses the first burst.
                if shown is not None:
                    host.names(0, shown)
                for strip, lamp in enumerate(held):
                    host.lamp(0, 0x10 + strip, 0x7F if lamp else 0x00)
                if selected in names:
                    host.lamp(0, 0x18 + names.index(selected), 0x7F)
            on = not blink or not on
            for name in armed:
                if name in names:
                    host.lamp(0, names.index(name), 0x7F if on else 0x00)
            lit = time.time()
        if mutes is not None:
            # Studio One's side of MUTE: each press toggles the strip's lamp, and is told.
            mutes.pump()
            if mute_on and sum(mutes.presses.values()) > answered:
                answered = sum(mutes.presses.values())
                strip = mutes.last
                host.names(0, [("Mute On" if lit else "Mute Off") if i == strip else name
                               for i, (name, lit) in enumerate(zip(names, mutes.lit))], width=7)
                redrawn_until = time.time() + 1.0
                shown = None
                say(phase="redrawn", strip=strip)
            elif shown is None and time.time() >= redrawn_until:
                shown = VALUES if values else names
                host.names(0, shown)
                say(phase="names again")
            time.sleep(0.02)
            continue
        # What the program sends back (its MUTE presses among them) is taken and dropped.
        try:
            host.received.get(timeout=0.1)
        except queue.Empty:
            pass


class MuteAnswers:
    """The host's side of MUTE: every press (note on, velocity 7F) of a strip's MUTE button is
    counted, and unless told to ignore them, its lamp goes the other way."""

    def __init__(self, host, answer, tell=False):
        self.host, self.answer, self.tell = host, answer, tell
        self.presses = {}
        self.lit = [False] * 8
        self.last = -1

    def pump(self):
        while True:
            try:
                n, data = self.host.received.get_nowait()
            except queue.Empty:
                return
            message = mido.Message.from_bytes(list(data))
            if n != 0 or message.type != "note_on" or not 0x10 <= message.note < 0x18 or message.velocity != 0x7F:
                continue
            strip = message.note - 0x10
            self.presses[strip] = self.presses.get(strip, 0) + 1
            self.last = strip
            if self.answer:
                self.lit[strip] = not self.lit[strip]
                self.host.lamp(0, message.note, 0x7F if self.lit[strip] else 0x00)
            if self.tell:
                say(phase="mute", strip=strip, presses=self.presses[strip], lit=self.lit[strip])


def held_names(path):
    try:
        with open(path) as f:
            return [row.get("name") for row in json.load(f).get("tracks", [])]
    except (OSError, ValueError):
        return None


def logic_runs_scenario(harness_path, lists):
    """Studio One is followed while Logic Pro runs: Logic Pro talks on HALVERIN's ports only when its
    control-surface set-up (in the harness's home) lists one of HALVERIN's units."""
    import os
    import shutil
    import subprocess
    import tempfile
    import child_dies_with_us
    import make_logic_prefs
    from fake_fl_studio import wait_for as wait_until
    folder = tempfile.mkdtemp()
    prefs = os.path.join(folder, "Library", "Preferences", "com.apple.logic.pro.cs")
    os.makedirs(os.path.dirname(prefs))
    make_logic_prefs.main(["make_logic_prefs.py", prefs, "Mackie Control:XYZTVN1" if lists else "Mackie Control:MCU001"])
    copy = os.path.join(folder, "Logic Pro")
    shutil.copy("/bin/sleep", copy)
    sleeper = subprocess.Popen([copy, "120"], preexec_fn=child_dies_with_us.preexec())
    try:
        harness = Harness(harness_path, "studio-one", 1, env=dict(os.environ, HOME=folder))
        check("ready", harness.wait(lambda e: e.get("event") == "ready"))
        host = Host(1)
        say(phase="link", **host.handshake(0))
        mutes = MuteAnswers(host, True)
        pump = mutes.pump
        host.names(0, ["Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"])
        host.lamp(0, 0x02, 0x7F)
        if lists:
            line = "Logic Pro talks on HALVERIN's ports too (Logic Pro runs, its set-up lists HALVERIN)"
            check("shared", harness.wait(log_line(line), pump=pump, timeout=30))
            harness.command("tell 2 mc:vocal Vocal")
            wait_until(lambda: False, pump, timeout=1.0)
            check("nothing armed", harness.count(armed_report) == 0)
            check("nothing pressed", not mutes.presses, presses=mutes.presses)
        else:
            check("arms count", harness.wait(log_line("its arms count now"), pump=pump, timeout=30))
            check("armed", harness.wait(armed_report, pump=pump))
            harness.command("tell 2 mc:vocal Vocal")
            check("pressed", wait_until(lambda: mutes.lit[2], pump), presses=mutes.presses)
        harness.quit()
    finally:
        sleeper.kill()
        sleeper.wait()
        shutil.rmtree(folder)


def compare_unanswered(harness, host, mutes, pump, held, dismissed):
    """Compare turned on while Vocal is held muted, and the host never takes the unmute press:
    the track stays muted in the DAW, so it is named at Quit and kept in the held file (after the
    trip's notice is dismissed too) until the strip shows unmuted, and Compare ends with the trip.
    Shown unmuted soon after the trip, the press was taken late and presses go on, whether the
    notice is still up or not: HALVERIN plays, so Vocal is muted and held again."""
    import os
    from fake_fl_studio import wait_for as wait_until
    mutes.answer = False
    harness.command("setCompare true")
    line = "HALVERIN: Studio Pro didn't take the MUTE press on Vocal; no more presses this run"
    check("unmute tripped", harness.wait(lambda e: e.get("event") == "log" and e.get("line") == line, pump=pump,
                                         timeout=30), presses=mutes.presses)
    check("unmute pressed once", mutes.presses.get(2) == 2, presses=mutes.presses)
    if dismissed:
        harness.command("dismissMutes")
        check("dismissed", harness.wait(lambda e: e.get("event") == "dismissed", pump=pump))

    def quit_names():
        after = harness.count(lambda e: True)
        harness.command("quitNames")
        event = harness.wait(lambda e: e.get("event") == "quit_names", after=after, pump=pump)
        return event.get("names") if event else None

    names = quit_names()
    check("named at Quit", names == ["Vocal"], names=names)
    check("kept in the held file", held_names(held) == ["Vocal"], held=held_names(held))

    # The strip shows unmuted soon after the trip: the press was taken late, the notice
    # dismissed or not. The trip is over, and Compare ended with it: MUTE is pressed again.
    mutes.answer = True
    mutes.lit[2] = False
    host.lamp(0, 0x12, 0x00)
    said = "Vocal's MUTE went off"
    check("unmuted seen", harness.wait(log_line(said), pump=pump, timeout=10),
          lines=[e.get("line") for e in harness.events if e.get("event") == "log"][-3:])
    check("pressed again", wait_until(lambda: mutes.presses.get(2) == 3 and mutes.lit[2], pump),
          presses=mutes.presses)
    check("held again", wait_until(lambda: os.path.exists(held) and held_names(held) == ["Vocal"], pump),
          held=held_names(held))
    names = quit_names()
    check("not named at Quit", names == [], names=names)
    harness.quit()


def mute_scenario(harness_path, held, ignore, mute_on=False, compare=None):
    import os
    from fake_fl_studio import wait_for as wait_until
    harness = Harness(harness_path, "studio-one", 1, ["--held", held])
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    host = Host(1)
    say(phase="link", **host.handshake(0))
    mutes = MuteAnswers(host, not ignore)
    pump = mutes.pump
    host.names(0, ["Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"])
    check("arms count", harness.wait(log_line("its arms count now"), pump=pump))
    host.lamp(0, 0x02, 0x7F)
    check("armed", harness.wait(armed_report, pump=pump))
    harness.command("tell 2 mc:vocal Vocal")

    if ignore:
        line = "HALVERIN: Studio Pro didn't take the MUTE press on Vocal; no more presses this run"
        check("tripped", harness.wait(lambda e: e.get("event") == "log" and e.get("line") == line, pump=pump,
                                      timeout=30))
        wait_until(lambda: False, pump, timeout=1.0)
        check("one re-press", mutes.presses.get(2) == 2, presses=mutes.presses)
        check("said once", harness.count(lambda e: e.get("event") == "log" and e.get("line") == line) == 1)
        harness.quit()
        return

    check("pressed and held", wait_until(lambda: mutes.lit[2] and held_names(held) == ["Vocal"], pump),
          presses=mutes.presses, held=held_names(held))
    if mute_on:
        # The host shows the strip's mute where its name was, right after the press.
        after = harness.count(lambda e: True)
        host.names(0, ["Kick", "Snare", "Mute On", "Bass", "Keys", "Gtr", "Pad", "FX"], width=7)
        wait_until(lambda: False, pump, timeout=0.5)
        with harness.lock:
            ids = [[t["id"] for t in e["tracks"] if t["armed"]] for e in harness.events[after:]
                   if e.get("event") == "arm_report"]
        check("redrawn strip keeps its key", all(i == ["mc:vocal"] for i in ids), reports=ids)
        check("still held", mutes.lit[2] and mutes.presses.get(2) == 1 and held_names(held) == ["Vocal"],
              presses=mutes.presses, held=held_names(held))
        harness.quit()
        return
    if compare:
        compare_unanswered(harness, host, mutes, pump, held, compare == "dismissed")
        return
    wait_until(lambda: False, pump, timeout=1.0)
    check("pressed once", mutes.presses.get(2) == 1, presses=mutes.presses)


    harness.command("monitor")
    check("given back", wait_until(lambda: not mutes.lit[2] and not os.path.exists(held), pump),
          presses=mutes.presses, held=held_names(held))

    after = harness.count(lambda e: True)
    harness.command("tell 2 mc:vocal Vocal")
    # The link has seen the lamp answer its press: a press still in flight at the stop is kept, not given back.
    check("pressed again", harness.wait(lambda e: e.get("event") == "mutes" and e.get("held") == ["Vocal"],
                                        after=after, pump=pump), presses=mutes.presses)
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    late = wait_until(lambda: not mutes.lit[2], pump, timeout=3.0)
    check("given back at stop", not mutes.lit[2], presses=mutes.presses, late=late,
          lines=[e.get("line") for e in harness.events[after:] if e.get("event") in ("log", "mutes")] if mutes.lit[2] else [])
    harness.quit()


def main(argv):
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=["handshake", "arm", "hold", "mute", "logic-runs"])
    parser.add_argument("--harness", required=True)
    parser.add_argument("--daw", default="studio-one")
    parser.add_argument("--units", type=int, default=1)
    parser.add_argument("--pro-tools", action="store_true")
    parser.add_argument("--seconds", type=float, default=120.0)
    parser.add_argument("--held")
    parser.add_argument("--ignore-presses", action="store_true")
    parser.add_argument("--compare-unanswered", choices=["dismissed", "late"],
                        help="mute: compare on while held, and the host never takes the unmute press; the strip "
                             "shows unmuted after the notice is dismissed, or soon after the trip")
    parser.add_argument("--mute-on", action="store_true",
                        help="mute, hold: the host redraws the pressed strip as Mute On")
    parser.add_argument("--logic-set-up", choices=["lists", "other"],
                        help="logic-runs: what Logic Pro's control-surface set-up lists")
    parser.add_argument("--answer-mutes", action="store_true")
    parser.add_argument("--names", help="hold: the eight strips' names, commas between")
    parser.add_argument("--arms", help="hold: a file naming the armed track")
    parser.add_argument("--blink", action="store_true", help="hold: the armed strip's REC/RDY blinks, as in Logic Pro")
    parser.add_argument("--armed", help="hold: the armed tracks' names, commas between")
    parser.add_argument("--muted", help="hold: tracks muted in the DAW from the start, commas between")
    parser.add_argument("--selected", help="hold: the selected track's name")
    parser.add_argument("--values", action="store_true",
                        help="hold: the displays show values instead of names, as Logic Pro's Value mode")
    parser.add_argument("--still", action="store_true", help="hold, with --values: no value ever moves")
    args = parser.parse_args(argv[1:])
    if args.scenario == "hold":
        hold_scenario(args.seconds, args.answer_mutes, args.names.split(",") if args.names else None, args.arms,
                      args.blink, args.armed.split(",") if args.armed else None,
                      args.muted.split(",") if args.muted else (), args.values, args.mute_on, args.selected,
                      args.still)
    elif args.scenario == "handshake":
        handshake_scenario(args.harness, args.units)
    elif args.scenario == "mute":
        mute_scenario(args.harness, args.held, args.ignore_presses, args.mute_on, args.compare_unanswered)
    elif args.scenario == "logic-runs":
        logic_runs_scenario(args.harness, args.logic_set_up == "lists")
    else:
        arm_scenario(args.harness, args.daw, args.pro_tools)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
