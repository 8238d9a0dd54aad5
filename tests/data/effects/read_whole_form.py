"""Reads an own-effect whole form with Python's own JSON reader and checks every block entry
independently of the program: strict Base64, the size in the layout tag, and the FNV-1a 64
sum. Prints what it found as JSON (UTF-8) for the test to compare."""
import base64
import binascii
import json
import sys

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a64(data):
    h = FNV_OFFSET
    for b in data:
        h ^= b
        h = (h * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    form = json.loads(raw.decode("utf-8"))  # strict: raw control characters are refused
    whole = form["whole"]
    blocks = {}
    for name, entry in whole["fields"].items():
        layout = entry["layout"]
        version, size, default_sum = layout.split(".")
        try:
            data = base64.b64decode(entry["bytes"], validate=True)
            decoded = True
        except binascii.Error:
            data, decoded = b"", False
        blocks[name] = {
            "keys": list(entry.keys()),
            "tagVersion": version,
            "tagSize": int(size),
            "tagSumDigits": len(default_sum),
            "decoded": decoded,
            "size": len(data),
            "sumMatches": entry["sum"] == "%016x" % fnv1a64(data),
        }
    result = {
        "oneLine": b"\n" not in raw and b"\r" not in raw,
        "keys": list(form.keys()),
        "wholeKeys": list(whole.keys()),
        "blockOrder": list(whole["fields"].keys()),
        "blocks": blocks,
        "device": whole["device"],
        "ignored": whole.get("ignored", []),
        "eqBands": whole.get("eqBands"),
        "eqBandsIsInt": isinstance(whole.get("eqBands"), int),
        "unmeasured": whole.get("unmeasured"),
        "valueCount": len(form["values"]),
        "valuesAreNumbers": all(isinstance(v, (int, float)) and not isinstance(v, bool)
                                for v in form["values"].values()),
    }
    sys.stdout.buffer.write(json.dumps(result, ensure_ascii=False).encode("utf-8"))


main()
