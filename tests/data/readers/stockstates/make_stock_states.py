#!/usr/bin/env python3
"""Writes the saved stock-device states the stock-state tests read, into the folder given.

Each state is built from its layout with struct, json and xml.etree, apart from the C++ reader;
xmllint checks every XML preset that is meant to be well formed."""

import json
import math
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

MIB4 = 4 * 1024 * 1024


def float_chunk(count, values=None, chunk_id=1, variant=0, plugin_type=154, available=None):
    values = values if values is not None else [float(i) for i in range(count)]
    body = b"".join(struct.pack("<f", v) for v in values)
    head = struct.pack("<I", 24 + len(body))
    head += bytes([chunk_id & 0xFF, (chunk_id >> 8) & 0xFF, (chunk_id >> 16) & 0xFF, variant])
    head += struct.pack("<I", count) + b"GAMETSPP" + struct.pack("<i", plugin_type)
    data = head + body
    return data if available is None else data[:available]


def vstw_bank(lines, plugin_id=b"ReVr", total=None):
    text = "\n".join(lines).encode("utf-8")
    head = b"VstW" + bytes(12) + b"CcnK" + bytes(4) + b"FBCh" + bytes(4) + plugin_id
    head += bytes(172 - len(head)) + struct.pack(">I", len(text))
    data = head + text
    return data if total is None else data[:total]


def entry(name, value):
    raw = name.encode("ascii")
    return raw + bytes(128 - len(raw)) + bytes(4) + struct.pack("<d", value)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def preset_xml(parameter_sets):
    root = ET.Element("AudioEffectPreset", {"xmlns:x": "urn:presets"})
    for x_id, attributes in parameter_sets:
        child = ET.SubElement(root, "Attributes", {"x:id": x_id})
        for key, value in attributes:
            child.set(key, value)
    return ET.tostring(root, encoding="unicode")


def main(folder):
    os.makedirs(folder, exist_ok=True)
    xml_files = []

    # Logic Pro float chunks.
    write(folder, "chunk-4096.bin", float_chunk(4096))
    write(folder, "chunk-4097.bin", float_chunk(4097))
    write(folder, "chunk-10-in-60.bin", float_chunk(10, available=60))
    write(folder, "chunk-id2.bin", float_chunk(4, chunk_id=2))
    write(folder, "compressor-20.bin", float_chunk(20, [i + 0.5 for i in range(20)]))
    nan_values = [i + 0.5 for i in range(20)]
    nan_values[5] = math.nan
    write(folder, "compressor-nan.bin", float_chunk(20, nan_values))
    write(folder, "multipressor-54.bin", float_chunk(54, plugin_type=194))
    write(folder, "multipressor-50.bin", float_chunk(50, plugin_type=194))
    write(folder, "echo-0x21.bin", float_chunk(30, plugin_type=147, variant=0x21))
    write(folder, "tape-0x22.bin", float_chunk(30, plugin_type=147, variant=0x22))

    # Cubase bank chunks behind the wrapper.
    write(folder, "bank-room.bin", vstw_bank(["1", "0", "My Room", "0.5", "0.25", "2", "0.1"]))
    write(folder, "bank-text-first.bin", vstw_bank(["My Room", "0.75", "0.125"]))
    write(folder, "bank-crlf.bin", vstw_bank(["1\r\nHall\r0.5\r\n0.25", ""]))
    write(folder, "bank-175.bin", vstw_bank(["1", "Room", "0.5"]).ljust(200, b"\0")[:175])
    write(folder, "bank-not-rev.bin", vstw_bank(["1", "Room", "0.5", "0.5"], plugin_id=b"Roo1"))

    # Cubase named value entries.
    units = [("Freq2", 1000.0), ("Delay3", 250.0), ("Feedback1", 40.0), ("Input", -6.0), ("Bypass", 0.0)]
    write(folder, "entries-units.bin", bytes(4) + b"".join(entry(n, v) for n, v in units))
    at11 = bytes(4) + b"\x01\x02\x03\x04\x05\x06\x07" + entry("Threshold", -20.0) + entry("Ratio", 4.0) + entry("Attack", 10.0)
    assert len(at11) == 431
    write(folder, "entries-at-11.bin", at11)
    bad_third = bytes(4) + entry("Mix", 50.0) + entry("Drive", 20.0) + entry("Bad-Name", 1.0) + entry("Width", 3.0)
    write(folder, "entries-bad-third.bin", bad_third)
    infinite = bytes(4) + entry("Mix", 50.0) + entry("Drive", math.inf) + entry("Width", 3.0)
    write(folder, "entries-infinite.bin", infinite)

    # Studio One presets.
    parameters = {"threshold": -20, "comp": {"__classid": "{7f8a4262-d377-48e3-9d48-15d82c400a71}", "attack": 0.01,
                                             "label": "Tight", "deeper": {"ratio": 4}},
                  "notes": "text", "list": [1, 2], "enabled": True}
    write(folder, "preset.json", json.dumps({"parameters": parameters}).encode("utf-8"))
    write(folder, "preset-no-parameters.json", json.dumps({"parameters": [1, 2]}).encode("utf-8"))

    attributes = preset_xml([("Other", [("skipped", "1")]),
                             ("ParameterData", [("threshold", "-12"), ("ratio", " 4 "), ("makeup", "12 dB"),
                                                ("hpfFreq", "8.0e1"), ("label", "warm")])])
    xml_files.append("preset-attributes.xml")
    write(folder, "preset-attributes.xml", attributes.encode("utf-8"))
    xml_files.append("preset-bom.xml")
    write(folder, "preset-bom.xml", b"\xef\xbb\xbf\n\n  " + attributes.encode("utf-8"))
    other_root = preset_xml([("ParameterData", [("threshold", "-12")])]).replace("AudioEffectPreset", "Preset")
    xml_files.append("preset-other-root.xml")
    write(folder, "preset-other-root.xml", other_root.encode("utf-8"))

    # Exactly 4 MiB, and one byte more: white space after the root is still a well-formed document.
    body = preset_xml([("ParameterData", [("threshold", "-12")])]).encode("utf-8")
    xml_files.append("preset-4mib.xml")
    write(folder, "preset-4mib.xml", body + b" " * (MIB4 - len(body)))
    write(folder, "preset-4mib-plus-one.xml", body + b" " * (MIB4 + 1 - len(body)))

    # Hostile presets: entities that expand a billion times, and JSON nested four million deep.
    lol = "".join('<!ENTITY lol%d "%s">' % (i, "&lol%d;" % (i - 1) * 10) for i in range(1, 10))
    bomb = ('<?xml version="1.0"?><!DOCTYPE AudioEffectPreset [<!ENTITY lol0 "lol">' + lol + ']>'
            '<AudioEffectPreset xmlns:x="urn:presets"><Attributes x:id="ParameterData" a="&lol9;"/></AudioEffectPreset>')
    write(folder, "preset-entity-bomb.xml", bomb.encode("utf-8"))
    prefix = b'{"parameters":'
    write(folder, "preset-deep.json", prefix + b"[" * (MIB4 - len(prefix)))
    write(folder, "preset-deep.xml", (b"<AudioEffectPreset>" + b"<a>" * 300000))

    for name in xml_files:
        subprocess.run(["xmllint", "--noout", os.path.join(folder, name)], check=True)


if __name__ == "__main__":
    main(sys.argv[1])
