#!/usr/bin/env python3
"""Writes starting inputs for the harnesses whose doors have no fixture files of their own:
   make_seeds.py <harness> <folder>. The script messages come from script-messages.jsonl."""
import json
import pathlib
import struct
import sys

here = pathlib.Path(__file__).parent
harness, folder = sys.argv[1], pathlib.Path(sys.argv[2])
folder.mkdir(parents=True, exist_ok=True)
messages = [line.strip().encode() for line in (here / "script-messages.jsonl").read_text().splitlines() if line.strip()]


def write(name, data):
    (folder / name).write_bytes(data)


def sysex(text, unit, message_id):
    """The parts of one message, 200 bytes of text each."""
    pieces = [text[i:i + 200] for i in range(0, len(text), 200)] or [b""]
    return b"".join(bytes([0xF0, 0x7D, 0x52, unit, i, len(pieces), message_id & 0x7F, (message_id >> 7) & 0x7F]) +
                    piece + b"\xF7" for i, piece in enumerate(pieces))


def osc_string(text):
    text += b"\0"
    return text + b"\0" * (-len(text) % 4)


def frame(kind, flags, stream, payload):
    return struct.pack(">I", len(payload))[1:] + bytes([kind, flags]) + struct.pack(">I", stream) + payload


def literal(name, value):
    # A literal header field without indexing, new name, no Huffman coding.
    return b"\x00" + bytes([len(name)]) + name + bytes([len(value)]) + value


if harness in ("live_script", "reaper_script", "bitwig_script_osc", "cubase_script_sysex", "fl_script_sysex"):
    for n, text in enumerate(messages):
        if harness == "live_script":
            write(f"message-{n}", text)
        elif harness == "reaper_script":
            write(f"exchange-{n}", b'{"run":"r1","state":' + messages[0] + b',"messages":[' +
                  text[:-1] + b',"seq":' + str(n).encode() + b"}]}")
        elif harness == "bitwig_script_osc":
            packet = osc_string(b"/tolven") + osc_string(b",s") + osc_string(text)
            write(f"message-{n}", packet)
            write(f"bundle-{n}", osc_string(b"#bundle") + b"\0" * 8 + struct.pack(">I", len(packet)) + packet)
        else:
            write(f"message-{n}", sysex(text, 0x43 if harness == "cubase_script_sysex" else 0x46, n))
elif harness == "h2_frames":
    settings = frame(4, 0, 0, struct.pack(">HI", 4, 1 << 20) + struct.pack(">HI", 5, 16384))
    headers = b"\x88" + literal(b"content-type", b"application/grpc")
    message = b"\0" + struct.pack(">I", 5) + b"hello"
    trailers = literal(b"grpc-status", b"0") + literal(b"grpc-message", b"all%20good")
    answer = (settings + frame(4, 1, 0, b"") + frame(1, 4, 1, headers) + frame(0, 0, 1, message) +
              frame(1, 5, 1, trailers))
    write("answer-whole", b"\xFF" + answer)
    write("answer-bytewise", b"\x00" + answer)
    padded = (frame(1, 0x08 | 0x20, 1, b"\x02" + b"\0\0\0\0\x10" + headers[:3] + b"\0\0") +
              frame(9, 4, 1, headers[3:]) + frame(0, 0x08 | 1, 1, b"\x01" + message + b"\0"))
    write("padded-and-continued", b"\x10" + padded)
    write("connection-frames", b"\x20" + frame(6, 0, 0, b"12345678") + frame(8, 0, 0, struct.pack(">I", 1000)) +
          frame(7, 0, 0, struct.pack(">II", 1, 0)) + frame(3, 0, 1, struct.pack(">I", 8)))
elif harness == "driver_block_header":
    def header(generation, next_block, delay):
        fields = struct.pack("<IIII24s24siid8i64sqq10ifI", 0x4D535654, 1, 278896, 0, b"0.4.1", b"1.0.0",
                             generation, 64, 48000.0, 2, 2, 2, 32, 48, 1, 1, 0, b"C:\\DAW\\daw.exe",
                             next_block, 0, 1, generation, delay, 0, 1, -1, -1, 0, 0, 0, 1.0, 0)
        assert len(fields) == 240
        slots = b"".join(struct.pack("<qq", i if i < next_block else -1, i - delay) for i in range(8))
        return fields + slots
    write("running", header(2, 6, 1))
    write("late", header(3, 8, 4))
    write("fresh", header(1, 0, 1))
elif harness == "registry_key_file":
    values = [{"name": "Target", "type": "REG_SZ", "data": "Focusrite USB ASIO"},
              {"name": "Path", "type": "REG_EXPAND_SZ", "data": "%ProgramFiles%\\Quorlin"},
              {"name": "SmallBuffer", "type": "REG_DWORD", "data": 32},
              {"name": "Stamp", "type": "REG_QWORD", "data": "18446744073709551615"},
              {"name": "Names", "type": "REG_MULTI_SZ", "data": ["A", "Zw\u00f6lf", "\U0001F3B5"]},
              {"name": "Blob", "type": "REG_BINARY", "data": "00ff7f80"}]
    write("key", json.dumps({"format": "Quorlin registry key", "version": 1, "values": values}, indent=2).encode())
    write("empty-key", b'{"format": "Quorlin registry key", "version": 1, "values": []}')
elif harness == "live_library_cfg":
    project = ('<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value="User Library"/>'
               '</LibraryProject>')
    write("library", ('<?xml version="1.0" encoding="UTF-8"?>\n<Ableton MajorVersion="5" MinorVersion="11.0_433">'
                      '<ContentLibrary><UserLibrary>' + project + '</UserLibrary></ContentLibrary></Ableton>').encode())
    write("bare", ('<UserLibrary>' + project + '</UserLibrary>').encode())
elif harness == "take_file":
    def wav(chunks, channels=2, bits=16, frames=64):
        block = channels * bits // 8
        fmt = struct.pack("<HHIIHH", 1, channels, 48000, 48000 * block, block, bits)
        body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
        for chunk_id, chunk in chunks:
            body += chunk_id + struct.pack("<I", len(chunk)) + chunk + b"\0" * (len(chunk) % 2)
        samples = bytes(range(256)) * (frames * block // 256 + 1)
        body += b"data" + struct.pack("<I", frames * block) + samples[:frames * block]
        return b"RIFF" + struct.pack("<I", len(body)) + body
    ixml = b"<BWFXML><IXML_VERSION>1.5</IXML_VERSION><PROJECT>Road</PROJECT></BWFXML>"
    write("plain.wav", wav([]))
    write("ixml.wav", wav([(b"iXML", ixml)]))
    write("axml-bext.wav", wav([(b"bext", b"\0" * 602), (b"axml", b"<ebucore>x</ebucore>")], channels=1, bits=24))
