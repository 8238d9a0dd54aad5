#!/usr/bin/python3
"""Cubase for tests: HALVERIN's shipped MIDI Remote script, run by Debian's nodejs on a stub of
the MIDI Remote API (cubase_host.js), with its MIDI carried over the JACK ports of
"HALVERIN link". Runs link_harness for Cubase and checks what the link says. Each line printed
is one JSON object.

usage: fake_cubase.py --script SCRIPT --harness LINK_HARNESS
       fake_cubase.py --script SCRIPT --hold SECONDS --arms ARMS_FILE [--changes CHANGES_FILE]

"--hold" plays Cubase beside a running HALVERIN for the seconds given (or until killed): the
track the arms file names is armed alone (an empty file: none), read again whenever it changes,
and each host value the script moves is printed ({"set": "monitor", "channel": 0, "value": 0}).
Each line added to the changes file is made once as a change in Cubase ("#param 0 0.8 12.0").
"""
import os
import queue
import subprocess
import sys
import threading

import jack
import mido

from fake_mackie_host import Harness, connect_when_there

PORT = "HALVERIN:HALVERIN link"
HERE = os.path.dirname(os.path.abspath(__file__))

from fake_fl_studio import check, say, wait_for  # noqa: E402


class Cubase:
    """The script in node; JACK's callback only moves bytes, this thread talks to node."""

    def __init__(self, script, tell_sets=False):
        env = dict(os.environ, NODE_PATH=os.path.join(HERE, "cubase"))
        self.tell_sets = tell_sets
        self.node = subprocess.Popen(["/usr/bin/node", os.path.join(HERE, "cubase_host.js"), script],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.outgoing = queue.Queue()
        self.received = queue.Queue()
        self.parts = []
        self.bad_parts = []
        threading.Thread(target=self.read_node, daemon=True).start()
        self.client = jack.Client("Cubase", no_start_server=True)
        self.out = self.client.midi_outports.register("HALVERIN link out")
        self.inp = self.client.midi_inports.register("HALVERIN link in")
        self.client.set_process_callback(self.process)
        self.client.activate()
        connect_when_there(self.client, self.out, PORT + " [in]")
        connect_when_there(self.client, PORT + " [out]", self.inp)

    def read_node(self):
        for line in self.node.stdout:
            if line.startswith("#set "):
                _, name, channel, value = line.split()
                if self.tell_sets:
                    say(set=name, channel=int(channel), value=float(value))
                continue
            data = bytes(int(h, 16) for h in line.split())
            message = mido.Message.from_bytes(list(data))
            if message.type != "sysex" or list(message.data[:3]) != [0x7D, 0x52, 0x43]:
                self.bad_parts.append(data.hex())
            self.parts.append(data)
            self.outgoing.put(data)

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
            if len(data) > 8 and data[:4] == b"\xf0\x7d\x52\x43":
                self.node.stdin.write(" ".join("%02x" % b for b in data) + "\n")
                self.node.stdin.flush()

    def change(self, line):
        """A change made in Cubase (see cubase_host.js)."""
        self.node.stdin.write(line + "\n")
        self.node.stdin.flush()

    def close(self):
        self.client.deactivate()
        self.node.stdin.close()
        self.node.wait(timeout=10)


def harness_scenario(script, harness_path):
    harness = Harness(harness_path, "cubase", 1)
    check("ready", harness.wait(lambda e: e.get("event") == "ready"))
    cubase = Cubase(script)
    pump = cubase.pump
    check("connected", harness.wait(lambda e: e.get("event") == "state" and e.get("state") == 2, pump=pump))
    report = harness.wait(lambda e: e.get("event") == "arm_report" and e.get("armed_count") == 1, pump=pump)
    tracks = (report or {}).get("tracks", [])
    check("cubase ids", len(tracks) > 0 and all(t.get("id", "").startswith("cubase:") for t in tracks),
          tracks=tracks)
    check("armed", any(t.get("name") == "Vocal" and t.get("armed") for t in tracks), tracks=tracks)

    def vocal(event):
        found = [t for t in event.get("tracks", []) if t.get("name") == "Vocal"]
        return found[0] if found else {}

    # The plug-in in focus is told as the selected track's insert, on; the others tell none.
    check("inserts", vocal(report or {}).get("inserts") == [["Pro-Q 3", "FabFilter", True, False]] and
          vocal(report or {}).get("inserts_from_selected") is True and
          all("inserts" not in t for t in tracks if t.get("name") != "Vocal"), tracks=tracks)

    # HALVERIN plays Vocal: the script turns its Monitor off and holds it, then gives it back.
    harness.command("monitor cubase:vocal Vocal")
    held = harness.wait(lambda e: e.get("event") == "arm_report" and vocal(e).get("monitor") == "off", pump=pump)
    check("monitor off", held is not None and held.get("held") == ["Vocal"], report=held)

    harness.command('askParams {"track":{"index":0,"name":"Vocal","id":"cubase:vocal"},'
                    '"device":"Pro-Q 3","nth":0,"from":0}')
    answer = harness.wait(lambda e: e.get("event") == "param_answer", pump=pump)
    check("params answered", answer is not None and answer.get("ok") and answer.get("count") == 3
          and answer.get("rows") == 3, answer=answer)
    cubase.change("#param 1 0.8 4.0")
    check("params followed", harness.wait(lambda e: e.get("event") == "params", pump=pump))

    harness.command("monitor")
    back = harness.wait(lambda e: e.get("event") == "arm_report" and vocal(e).get("monitor") == "in", pump=pump)
    check("monitor back", back is not None and back.get("held") == [], report=back)
    check("script parts", len(cubase.parts) > 0 and not cubase.bad_parts, bad=cubase.bad_parts)
    harness.command("stop")
    check("stopped", harness.wait(lambda e: e.get("event") == "stopped", pump=pump))
    harness.quit()
    cubase.close()


def hold_scenario(script, seconds, arms, changes=None):
    import time
    cubase = Cubase(script, tell_sets=True)
    said = None
    made = 0
    until = time.time() + seconds
    while time.time() < until:
        cubase.pump()
        try:
            with open(arms) as f:
                armed = f.read().strip()
        except OSError:
            armed = None
        if armed is not None and armed != said:
            cubase.change("#arm " + armed)
            say(armed=armed)
            said = armed
        if changes is not None and os.path.exists(changes):
            with open(changes) as f:
                lines = [line.strip() for line in f.read().split("\n")[:-1]]
            for line in lines[made:]:
                cubase.change(line)
                say(changed=line)
            made = max(made, len(lines))
        time.sleep(0.02)
    cubase.close()


def main(argv):
    def argument(name, fallback=None):
        return argv[argv.index(name) + 1] if name in argv else fallback

    if "--hold" in argv:
        hold_scenario(argument("--script"), float(argument("--hold")), argument("--arms"), argument("--changes"))
        return 0
    harness_scenario(argument("--script"), argument("--harness"))
    say(event="done")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
