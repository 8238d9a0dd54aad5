#!/usr/bin/python3
"""A stand-in for Pro Tools' scripting service: gRPC service "ptsl.PTSL" served by grpcio,
its messages compiled from ptsl.proto by protoc at start, so that protobuf, not the link's
own code, reads what the link sends.

    fake_ptsl.py --scenario FILE --log FILE [--port N]

Prints "port N" once it listens on 127.0.0.1 and serves until it is killed or its parent ends.
Every request is logged as one JSON line: method, command, session id, version, body and the
deadline the server sees; a call the client cancels adds a line {"cancelled": command}.

The scenario (a JSON object; every member optional):
  streaming         false: the streaming method is not there (UNIMPLEMENTED)
  refuse_versions   header major versions answered with SDK_VersionMismatch (401)
  host_ready        false: HostReadyCheck says not ready
  session_id        what RegisterConnection gives ("fake-session")
  session_path      the open session's path; null: no session open (106)
  tracks            the track list in Pro Tools' JSON form; SetTrackMuteState and
                    SetTrackInputMonitorState change it as asked
  pagination        false: GetTrackList answers without "pagination_response"
  progress          streamed states before the final one ([1, 2])
  delays            command name -> seconds before answering (a cancel ends the wait)
  hang_after        command name -> how many calls are answered before the rest hang
  fail              command name -> error type to answer with (state 4)
  fail_after        command name -> [how many calls are answered, error type for the rest]
  refuse_tracks     track names whose SetTrack...State is refused
  events            seconds between PollEvents events (none when absent)
  session_text      the text ExportSessionInfoAsText gives
  hand_file         a file of the user's own changes, {track name: {attribute: value}},
                    taken (and removed) at the next GetSessionPath or GetTrackList; its
                    member "session_path" opens that session instead (null: closes it)
The body {"probe": ...} of any command drives the gRPC-level cases instead: "unary",
"stream" (count), "abort" (code, message), "deadline", "hang".
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent import futures

import grpc

COMMANDS = {
    3: "GetTrackList", 13: "HostReadyCheck", 30: "ExportSessionInfoAsText", 42: "GetSessionName",
    43: "GetSessionPath", 55: "GetPTSLVersion", 70: "RegisterConnection", 85: "SetTrackMuteState",
    90: "SetTrackInputMonitorState", 132: "SubscribeToEvents", 135: "PollEvents",
    136: "UnsubscribeFromEvents",
}

ERROR_CODES = {"PT_NoOpenedSession": 106, "SDK_VersionMismatch": 401, "PT_UnsupportedCommand": 133,
               "PT_UnknownError": 100, "PT_InvalidParameter": 126}


def compile_messages():
    here = os.path.dirname(os.path.abspath(__file__))
    out = tempfile.mkdtemp(prefix="fake-ptsl-")
    subprocess.run(["/usr/bin/protoc", "--proto_path=" + here, "--python_out=" + out, "ptsl.proto"], check=True)
    sys.path.insert(0, out)
    try:
        import ptsl_pb2
    finally:
        # The fake is killed, never ended: once the module is loaded its folder goes at once.
        sys.path.remove(out)
        shutil.rmtree(out, ignore_errors=True)
    return ptsl_pb2


class Fake:
    def __init__(self, pb, scenario, log_path):
        self.pb = pb
        self.scenario = scenario
        self.log_file = open(log_path, "a", encoding="utf-8")
        self.lock = threading.Lock()
        self.tracks = scenario.get("tracks", [])
        self.counts = {}

    def log(self, entry):
        with self.lock:
            self.log_file.write(json.dumps(entry) + "\n")
            self.log_file.flush()

    def response(self, command, state, body=None, errors=None):
        r = self.pb.Response()
        r.header.command = command
        r.header.state = state
        if body is not None:
            r.body_json = json.dumps(body)
        if errors:
            r.error_json = json.dumps({"errors": [{"command_error_type": e, "command_error_message": "fake: " + e,
                                                    "is_warning": False} for e in errors]})
        return r

    def apply_hand_changes(self):
        """The user's own changes, from the scenario's hand file: {track name: {attribute: value}}."""
        path = self.scenario.get("hand_file")
        if not path or not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            changes = json.load(f)
        os.remove(path)
        if "session_path" in changes:
            self.scenario["session_path"] = changes.pop("session_path")
        if "tracks" in changes:
            with self.lock:
                self.tracks = changes.pop("tracks")
        with self.lock:
            for track in self.tracks:
                if track.get("name") in changes:
                    attributes = dict(track.get("track_attributes", {}))
                    attributes.update(changes[track["name"]])
                    track["track_attributes"] = attributes
        self.log({"hand": changes})

    def wait(self, context, seconds, name):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.is_active():
                self.log({"cancelled": name})
                return False
            time.sleep(0.01)
        return True

    def answers(self, request, context, streaming):
        """Yields the responses to one request, the final one last."""
        number = request.header.command
        name = COMMANDS.get(number, str(number))
        try:
            body = json.loads(request.body_json) if request.body_json else None
        except ValueError:
            body = request.body_json
        remaining = context.time_remaining()
        self.log({"method": "SendGrpcStreamingRequest" if streaming else "SendGrpcRequest", "command": name,
                  "session_id": request.header.session_id,
                  "version": [request.header.version, request.header.version_minor, request.header.version_revision],
                  "body": body, "deadline_s": None if remaining is None else round(remaining, 1)})

        if isinstance(body, dict) and "probe" in body:
            yield from self.probe(body, number, context)
            return

        if request.header.version in self.scenario.get("refuse_versions", []):
            yield self.response(number, 4, errors=["SDK_VersionMismatch"])
            return

        delay = self.scenario.get("delays", {}).get(name, 0)
        with self.lock:
            self.counts[name] = self.counts.get(name, 0) + 1
            if self.counts[name] > self.scenario.get("hang_after", {}).get(name, sys.maxsize):
                delay = 86400
        if not self.wait(context, delay, name):
            return

        failure = self.scenario.get("fail", {}).get(name)
        answered, later_failure = self.scenario.get("fail_after", {}).get(name, [sys.maxsize, None])
        if self.counts[name] > answered:
            failure = later_failure
        if failure:
            yield self.response(number, 4, errors=[failure])
            return

        if streaming:
            for state in self.scenario.get("progress", []):
                yield self.response(number, state, {"progress": state})

        yield from self.command(name, number, body, context, streaming)

    def command(self, name, number, body, context, streaming):
        if name in self.scenario.get("hand_at", ["GetSessionPath", "GetTrackList"]):
            self.apply_hand_changes()
        session_path = self.scenario.get("session_path")
        if name == "HostReadyCheck":
            yield self.response(number, 3, {"is_host_ready": self.scenario.get("host_ready", True)})
        elif name == "RegisterConnection":
            yield self.response(number, 3, {"session_id": self.scenario.get("session_id", "fake-session")})
        elif name in ("GetSessionPath", "GetTrackList", "ExportSessionInfoAsText") and session_path is None:
            yield self.response(number, 4, errors=["PT_NoOpenedSession"])
        elif name == "GetSessionPath":
            yield self.response(number, 3, {"session_path": {"path": session_path}})
        elif name == "GetTrackList":
            offset = body["pagination_request"]["offset"]
            limit = body["pagination_request"]["limit"]
            with self.lock:
                page = [dict(t) for t in self.tracks[offset:offset + limit]]
            answer = {"track_list": page}
            if self.scenario.get("pagination", True):
                answer["pagination_response"] = {"total": len(self.tracks), "offset": offset, "limit": limit}
            yield self.response(number, 3, answer)
        elif name in ("SetTrackMuteState", "SetTrackInputMonitorState"):
            names = body.get("track_names", [])
            refused = [n for n in names if n in self.scenario.get("refuse_tracks", [])]
            if refused:
                yield self.response(number, 4, errors=["PT_InvalidParameter"])
                return
            key = "is_muted" if name == "SetTrackMuteState" else "is_input_monitoring_on"
            with self.lock:
                for track in self.tracks:
                    if track.get("name") in names:
                        attributes = dict(track.get("track_attributes", {}))
                        attributes[key] = bool(body.get("enabled"))
                        track["track_attributes"] = attributes
            yield self.response(number, 3, {})
        elif name == "SubscribeToEvents":
            yield self.response(number, 3, {})
        elif name == "PollEvents":
            every = self.scenario.get("events")
            if streaming and every:
                try:
                    while context.is_active():
                        time.sleep(every)
                        yield self.response(number, 2, {"event": {
                            "event_id": "EId_TrackRecordEnabledStateChanged",
                            "event_data_json": json.dumps({"track_id": "t1"})}})
                finally:
                    if not context.is_active():
                        self.log({"cancelled": name})
                return
            yield self.response(number, 3, {})
        elif name == "ExportSessionInfoAsText":
            yield self.response(number, 3, {"session_info": self.scenario.get("session_text", "")})
        else:
            yield self.response(number, 4, errors=["PT_UnsupportedCommand"])

    def probe(self, body, number, context):
        kind = body["probe"]
        if kind == "unary":
            yield self.response(number, 3, {"echo": body.get("echo", "")})
        elif kind == "stream":
            for i in range(body.get("count", 1)):
                yield self.response(number, 2, {"n": i})
            yield self.response(number, 3, {"done": True})
        elif kind == "abort":
            code = [c for c in grpc.StatusCode if c.value[0] == body["code"]][0]
            context.abort(code, body.get("message", ""))
        elif kind == "deadline":
            yield self.response(number, 3, {"remaining": context.time_remaining()})
        elif kind == "hang":
            while context.is_active():
                time.sleep(0.01)
            self.log({"cancelled": "probe"})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    pb = compile_messages()
    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    fake = Fake(pb, scenario, args.log)

    def unary(request, context):
        final = None
        for response in fake.answers(request, context, False):
            final = response
        return final if final is not None else pb.Response()

    def streaming(request, context):
        yield from fake.answers(request, context, True)

    handlers = {"SendGrpcRequest": grpc.unary_unary_rpc_method_handler(
        unary, request_deserializer=pb.Request.FromString, response_serializer=pb.Response.SerializeToString)}
    if scenario.get("streaming", True):
        handlers["SendGrpcStreamingRequest"] = grpc.unary_stream_rpc_method_handler(
            streaming, request_deserializer=pb.Request.FromString, response_serializer=pb.Response.SerializeToString)

    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    server.add_generic_rpc_handlers((grpc.method_handlers_generic_handler("ptsl.PTSL", handlers),))
    port = server.add_insecure_port("127.0.0.1:%d" % args.port)
    server.start()
    print("port %d" % port, flush=True)
    parent = os.getppid()
    # Serve until killed, or until the test that started us is gone.
    while os.getppid() == parent:
        time.sleep(0.5)
    server.stop(0)


if __name__ == "__main__":
    main()
