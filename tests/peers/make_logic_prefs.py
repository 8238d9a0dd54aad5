#!/usr/bin/python3
"""Writes a Logic Pro control-surface preferences file of the shape HALVERIN reads:
"MROF" first, then one 248-byte record per surface, each starting " VED" F0 00 00 00 with
its name at offset 14 (32 bytes) and its serial at offset 130 (12 bytes).

usage: make_logic_prefs.py OUT [--pad BYTES] NAME:SERIAL ...
"""
import struct
import sys

RECORD = 248


def record(name, serial):
    body = bytearray(RECORD)
    struct.pack_into("4s4B", body, 0, b" VED", 0xF0, 0, 0, 0)
    struct.pack_into("32s", body, 14, name.encode("ascii")[:32])
    struct.pack_into("12s", body, 130, serial.encode("ascii")[:12])
    return bytes(body)


def main(argv):
    out, rest = argv[1], argv[2:]
    pad = 0
    if rest[:1] == ["--pad"]:
        pad, rest = int(rest[1]), rest[2:]
    data = bytearray(b"MROF" + struct.pack(">I", 0) + bytes(8))
    for item in rest:
        name, _, serial = item.partition(":")
        data += bytes(7) + record(name, serial)
    data += bytes(pad)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
