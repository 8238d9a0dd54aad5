#!/usr/bin/python3
"""Plays the Bitwig Studio script's side of the OSC exchange against link_harness: answers every
hello with the state (one in a bundle, as Bitwig Studio may send them), following the run the
hello names, and prints one JSON line per check: {"check": name, "ok": bool, ...}.

Arguments: the path of link_harness, the port the harness listens on, the port this script
listens on.
"""

import json
import subprocess
import sys
import threading
import time

import liblo

harness_path, harness_port, own_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])


def say(**items):
    print(json.dumps(items), flush=True)


def check(name, ok, **facts):
    say(check=name, ok=bool(ok), **facts)


server = liblo.Server(own_port)
target = liblo.Address("127.0.0.1", harness_port)
hellos = []
serial = [0]


def on_hello(path, args):
    hellos.append(json.loads(args[0]))


server.add_method("/tolven", "s", on_hello)

harness = subprocess.Popen([harness_path, "--daw", "bitwig", "--osc", str(harness_port), str(own_port)],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
events = []
lock = threading.Lock()


def read_harness():
    for line in harness.stdout:
        try:
            event = json.loads(line)
        except ValueError:
            continue
        with lock:
            events.append(event)


threading.Thread(target=read_harness, daemon=True).start()


def count(test):
    with lock:
        return sum(1 for e in events if test(e))


def send_state(run):
    serial[0] += 1
    state = {"event": "tolven_tracks", "version": "tolven-bitwig-1.14.0", "serial": serial[0], "follows": run,
             "follows_app": "HALVERIN", "main_tracks": 2, "project": "Song",
             "tracks": [{"index": 0, "name": "Vocal", "armed": True}, {"index": 1, "name": "Keys", "kind": "midi"}]}
    message = liblo.Message("/tolven", json.dumps(state))
    if serial[0] == 1:
        liblo.send(target, liblo.Bundle(message))
    else:
        liblo.send(target, message)
    # Another type and another address: the link drops both.
    liblo.send(target, liblo.Message("/tolven", 42))
    liblo.send(target, liblo.Message("/other", json.dumps(state)))


def serve_until(test, seconds):
    end = time.time() + seconds
    answered = len(hellos)
    while time.time() < end:
        server.recv(20)
        while answered < len(hellos):
            if not hellos[answered].get("bye"):
                send_state(hellos[answered]["run"])
            answered += 1
        if test():
            return True
    return False


is_connected = lambda e: e.get("event") == "state" and e.get("state") == 2
is_report = lambda e: e.get("event") == "arm_report"

check("connected", serve_until(lambda: count(is_connected) > 0, 20))
check("reported", serve_until(lambda: count(is_report) > 0, 20))
# A few more hellos and states that differ only in their serials: no second report.
check("hellos go on", serve_until(lambda: len(hellos) >= 4, 20), hellos=len(hellos))
with lock:
    reports = [e for e in events if is_report(e)]
check("one arm report", len(reports) == 1, reports=reports)
check("the report", reports and reports[0]["tracks"][0]["name"] == "Vocal" and reports[0]["armed_count"] >= 0)
first = hellos[0] if hellos else {}
check("hello keys", all(k in first for k in ("version", "run", "app", "app_file", "monitoring", "requests")),
      hello=first)

harness.stdin.write('tellAppState {"monitoring":[{"index":0,"name":"Vocal"}],"ready":[],"know":[]}\n')
harness.stdin.flush()
check("monitoring told", serve_until(lambda: any(h.get("monitoring") for h in hellos), 10))
harness.stdin.write("stop\n")
harness.stdin.flush()
check("bye", serve_until(lambda: any(h.get("bye") for h in hellos), 10))
bye = [h for h in hellos if h.get("bye")]
check("bye empties the lists", bye and bye[0]["monitoring"] == [] and bye[0]["ready"] == [])
harness.stdin.write("quit\n")
harness.stdin.flush()
check("harness ends", harness.wait(timeout=20) == 0)
