#!/usr/bin/python3
"""Stands in for the program's script inside Live, over loopback UDP.

It answers every hello on its port with a state made from its arguments and takes one JSON
object a line on standard input:
  {"arm": "Vocal"}            arms that track alone ("" or null disarms all); a state event follows
  {"tracks": [...]}           replaces the track objects; a state event follows
  {"returns": [...]}          the Return objects every state tells from then on; a state event follows
  {"main_out": {...}}         the armed track's output routing ("type", "ch") every state
                              tells from then on; a state event follows
  {"silence": true|false}     stops or resumes answering hellos
  {"bye": true}               sends "tolven_bye"
  {"takes": "now"|"late"|"twice"|"never"}  how take commands are answered
  {"take": {...}}             sends a "tolven_take" event with these keys
  {"send": {...}}             sends the object as it is
  {"foreign": {...}}          sends the object from another port
  {"quit": true}              ends
Every datagram it gets is printed as a line "got <json>"; "ready <port>" comes first.
"""

import argparse
import json
import os
import select
import socket
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--version", default="tolven-0.15.2")
    parser.add_argument("--script", default="HALVERIN")
    parser.add_argument("--set", default="")
    parser.add_argument("--track", action="append", default=[], help="a track name, in order")
    parser.add_argument("--armed", default="", help="the armed track's name")
    parser.add_argument("--busy", default="", help="answer hellos as busy with this program copy")
    parser.add_argument("--old", action="store_true", help="answer hellos as a script that does not know them")
    parser.add_argument("--takes", default="now")
    parser.add_argument("--late-ms", type=int, default=400)
    parser.add_argument("--trouble", action="append", default=[])
    parser.add_argument("--monitor", default="auto", help="every track's monitor setting")
    args = parser.parse_args()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", args.port))

    tracks = [{"index": i, "name": name, "id": "t%d" % i, "armed": name == args.armed, "in_type": "Ext. In",
               "in_cat": "external", "in_ch": "1", "stereo": False, "monitor": args.monitor, "selected": name == args.armed}
              for i, name in enumerate(args.track)]
    serial = 1
    silent = False
    takes = args.takes
    peer = None
    late = []  # (time, message)
    main_out = None
    returns = None

    def say(line):
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    def send(message, to=None, via=None):
        target = to or peer
        if target is not None:
            (via or sock).sendto(json.dumps(message, separators=(",", ":")).encode("utf-8"), target)

    def state(extra):
        message = dict(extra)
        message.update({"script": args.script, "version": args.version, "serial": serial, "set": args.set,
                        "audio_tracks": len(tracks), "armed_count": sum(1 for t in tracks if t.get("armed")),
                        "selected": next((t["index"] for t in tracks if t.get("selected")), -1),
                        "tracks": tracks})
        if args.trouble:
            message["trouble"] = args.trouble
        if main_out is not None:
            message["main_out"] = main_out
        if returns is not None:
            message["returns"] = returns
        return message

    say("ready %d" % args.port)
    open_input = True
    typed = b""

    while True:
        now = time.monotonic()
        for entry in [e for e in late if e[0] <= now]:
            late.remove(entry)
            send(entry[1])

        readers = [sock] + ([sys.stdin] if open_input else [])
        ready, _, _ = select.select(readers, [], [], 0.05)

        if sock in ready:
            data, sender = sock.recvfrom(65536)
            text = data.decode("utf-8", "replace")
            say("got " + text)
            try:
                message = json.loads(text)
            except ValueError:
                continue
            if not isinstance(message, dict):
                continue
            cmd = message.get("cmd", "")
            peer = sender
            if cmd == "tolven_hello" and not silent:
                if args.old:
                    send({"cmd": cmd, "id": message.get("id"), "ok": False, "error": "unknown cmd tolven_hello"})
                elif args.busy:
                    send({"cmd": cmd, "id": message.get("id"), "ok": False, "error": "busy",
                          "follows_app": args.busy})
                else:
                    send(state({"cmd": cmd, "id": message.get("id"), "ok": True}))
            elif cmd == "tolven_goodbye":
                send({"cmd": cmd, "id": message.get("id"), "ok": True})
            elif cmd in ("tolven_take_swap", "tolven_take_restore") and takes != "never":
                answer = {"cmd": cmd, "id": message.get("id"), "ok": True, "take": message.get("take", ""),
                          "swapped": cmd == "tolven_take_swap"}
                if "file" in message:
                    answer["file"] = message["file"]
                if takes == "late":
                    late.append((time.monotonic() + args.late_ms / 1000.0, answer))
                else:
                    send(answer)
                    if takes == "twice":
                        send(answer)

        if open_input and sys.stdin in ready:
            # Read the descriptor itself: a buffered readline would hide the lines behind it.
            chunk = os.read(sys.stdin.fileno(), 65536)
            if not chunk:
                open_input = False
            typed += chunk

        while b"\n" in typed:
            line, typed = typed.split(b"\n", 1)
            line = line.strip()
            if not line:
                continue
            order = json.loads(line.decode("utf-8"))
            if "arm" in order:
                for t in tracks:
                    t["armed"] = t["selected"] = bool(order["arm"]) and t["name"] == order["arm"]
                serial += 1
                send(state({"event": "tolven_tracks"}))
            if "tracks" in order:
                tracks = order["tracks"]
                serial += 1
                send(state({"event": "tolven_tracks"}))
            if "main_out" in order:
                main_out = order["main_out"]
                serial += 1
                send(state({"event": "tolven_tracks"}))
            if "returns" in order:
                returns = order["returns"]
                serial += 1
                send(state({"event": "tolven_tracks"}))
            if "silence" in order:
                silent = bool(order["silence"])
            if order.get("bye"):
                send({"event": "tolven_bye"})
            if "takes" in order:
                takes = order["takes"]
            if "take" in order:
                event = {"event": "tolven_take"}
                event.update(order["take"])
                send(event)
            if "send" in order:
                send(order["send"])
            if "foreign" in order and peer is not None:
                other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                other.bind(("127.0.0.1", 0))
                send(order["foreign"], via=other)
                other.close()
            if order.get("quit"):
                return


if __name__ == "__main__":
    main()
