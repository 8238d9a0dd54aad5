"""An independent reader and writer of the window settings file, and the decimal rounding
the window's numbers follow, for the program's tests.

  check <file> <schema>       validate against the schema; print the keys in their order
  rewrite <file> <out> <form> write the same object in another form (ascii, utf8, tabs, reordered)
  round <values>              one line per value: clamped scale, percent, level (Decimal)
"""
import json
import sys
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP, getcontext

getcontext().prec = 200


def check(path, schema_path):
    import jsonschema
    with open(path, 'rb') as f:
        raw = f.read()
    if raw.startswith(b'\xef\xbb\xbf'):
        print('bom')
        return 1
    data = json.loads(raw.decode('utf-8'))
    with open(schema_path, encoding='utf-8') as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator(schema).validate(data)
    print('|'.join(data.keys()))
    return 0


def rewrite(path, out, form):
    with open(path, encoding='utf-8') as f:
        data = json.load(f)
    if form == 'reordered':
        data = dict(reversed(list(data.items())))
    text = json.dumps(data, ensure_ascii=(form != 'utf8'), indent='\t' if form == 'tabs' else 2)
    with open(out, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text + '\n')
    return 0


def clamp_scale(value):
    if value != value or value in (float('inf'), float('-inf')) or value <= 0:
        return 1.0
    limited = min(max(value, 0.7), 1.6)
    return float(Decimal(limited).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP))


def percent(value):
    if value != value or value in (float('inf'), float('-inf')):
        return 0
    limited = min(max(value, 0.0), 1.0)
    return int((Decimal(limited) * 100).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def level(value):
    if value != value or value in (float('inf'), float('-inf')):
        return 0
    limited = min(max(value, 0.0), 1.0)
    # The level is rounded from the product as doubles compute it.
    return int(Decimal(limited * 36.0 - 24.0).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def round_values(path):
    with open(path, encoding='ascii') as f:
        for line in f:
            value = float.fromhex(line.strip())
            print(repr(clamp_scale(value)), percent(value), level(value))
    return 0


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'check':
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if command == 'rewrite':
        sys.exit(rewrite(sys.argv[2], sys.argv[3], sys.argv[4]))
    if command == 'round':
        sys.exit(round_values(sys.argv[2]))
    sys.exit(2)
