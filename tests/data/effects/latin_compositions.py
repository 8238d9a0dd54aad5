"""Prints, from Python's own Unicode database, every canonical composition whose composed
character lies in U+00C0..U+024F and whose decomposition is one base character and one
combining mark of U+0300..U+036F, leaving out the composition exclusions; one row a line
as three hexadecimal code points, ordered by the composed character."""
import unicodedata

for cp in range(0x00C0, 0x0250):
    decomposition = unicodedata.decomposition(chr(cp))
    if not decomposition or decomposition.startswith("<"):
        continue
    parts = [int(p, 16) for p in decomposition.split()]
    if len(parts) != 2 or not 0x0300 <= parts[1] <= 0x036F:
        continue
    if unicodedata.normalize("NFC", chr(parts[0]) + chr(parts[1])) != chr(cp):
        continue  # excluded from composition
    print("%04X %04X %04X" % (parts[0], parts[1], cp))
