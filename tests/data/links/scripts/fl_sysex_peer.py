"""An outside reader and writer of the FL script framing, from its byte table alone.

read <hex file>: each line is one packed part in hex; mido parses every part, each must be one
SysEx whose data stay below 0x80; the payloads are joined in part order and read by json. Prints
the decoded object as compact JSON with escaped non-ASCII.

write <json text file> <out hex file>: frames the text as parts of at most 200 payload bytes,
message id 77, unit 0x46, and writes them in the order 2, 0, 1, ... (the last ones first).
"""
import json
import sys

import mido


def read(path):
    parser = mido.Parser()
    parts = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            parser.feed(bytes.fromhex(line))
            got = list(parser)
            if len(got) != 1 or got[0].type != "sysex":
                print("not one sysex: %r" % (got,))
                return 1
            data = list(got[0].data)
            if any(b >= 0x80 for b in data):
                print("data byte above 0x7f")
                return 1
            parts.append(data)
    counts = {p[4] for p in parts}
    if len(counts) != 1 or counts.pop() != len(parts):
        print("counts disagree")
        return 1
    parts.sort(key=lambda p: p[3])
    text = bytes(b for p in parts for b in p[7:]).decode("ascii")
    print(json.dumps(json.loads(text), ensure_ascii=True, separators=(",", ":")))
    return 0


def write(text_path, out_path):
    text = open(text_path, encoding="utf-8").read()
    body = json.dumps(json.loads(text), ensure_ascii=True, separators=(",", ":")).encode("ascii")
    slices = [body[i:i + 200] for i in range(0, len(body), 200)] or [b""]
    message_id = 77
    frames = []
    for index, piece in enumerate(slices):
        frames.append(bytes([0xF0, 0x7D, 0x52, 0x46, index, len(slices), message_id & 0x7F,
                             (message_id >> 7) & 0x7F]) + piece + bytes([0xF7]))
    order = list(range(len(frames)))
    order = order[2:] + order[:2]
    with open(out_path, "w") as f:
        for i in order:
            f.write(frames[i].hex() + "\n")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "read":
        sys.exit(read(sys.argv[2]))
    sys.exit(write(sys.argv[2], sys.argv[3]))
