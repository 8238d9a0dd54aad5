#!/usr/bin/python3
"""Drives link_harness for the Pro Tools link: waits for its first armed-track report, tells it
that the app monitors a track, waits for the held file, then stops the link and quits. Prints
every line the harness printed, then one line {"driver": ...} with what it saw.

    drive_link_harness.py --harness FILE --ptsl-port N --held-file FILE --monitor "ID NAME"
"""

import argparse
import json
import os
import queue
import subprocess
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True)
    parser.add_argument("--ptsl-port", required=True)
    parser.add_argument("--held-file", required=True)
    parser.add_argument("--monitor", required=True)
    args = parser.parse_args()

    harness = subprocess.Popen([args.harness, "--daw", "pro-tools", "--ptsl-port", args.ptsl_port,
                                "--held-file", args.held_file],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in harness.stdout], daemon=True).start()
    seen = []
    facts = {"held_appeared": False, "held_after_stop": None, "stopped": False}

    def wait_for(condition, limit=30.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if condition():
                return True
            try:
                line = lines.get(timeout=0.05)
            except queue.Empty:
                continue
            seen.append(line.rstrip("\n"))
            print(seen[-1], flush=True)
        return condition()

    def has_event(name):
        return any(json.loads(l).get("event") == name for l in seen if l.startswith("{"))

    def send(command):
        harness.stdin.write(command + "\n")
        harness.stdin.flush()

    if wait_for(lambda: has_event("arm_report")):
        send("monitor " + args.monitor)
        facts["held_appeared"] = wait_for(lambda: os.path.exists(args.held_file))
        send("stop")
        facts["stopped"] = wait_for(lambda: has_event("stopped"))
        facts["held_after_stop"] = os.path.exists(args.held_file)
    send("quit")
    harness.wait(timeout=30)
    facts["exit"] = harness.returncode
    print(json.dumps({"driver": facts}), flush=True)


if __name__ == "__main__":
    main()
