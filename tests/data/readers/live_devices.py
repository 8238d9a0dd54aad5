# Lists every device of every track of a Live Set, one line each, as an independent check on
# the program's streaming reader: track index, kind tag, rack depth, the three Audio Unit codes
# and the SHA-256 of each hex-decoded state ("-" when there is none).
import gzip
import hashlib
import sys
import xml.etree.ElementTree as ET


def open_set(path):
    with open(path, 'rb') as f:
        magic = f.read(2)
    return gzip.open(path) if magic == b'\x1f\x8b' else open(path, 'rb')


def au_code(value):
    if value is None:
        return ''
    try:
        number = int(value, 10)
    except ValueError:
        return ''
    number &= 0xFFFFFFFF
    chars = [(number >> shift) & 0xFF for shift in (24, 16, 8, 0)]
    if all(32 <= c <= 126 for c in chars):
        return ''.join(chr(c) for c in chars)
    return '0x%08x' % number


def state_hash(element):
    if element is None:
        return '-'
    data = bytes.fromhex(''.join((element.text or '').split()))
    return hashlib.sha256(data).hexdigest() if data else '-'


def device_lines(track_index, devices, depth, out):
    for device in devices:
        tag = device.tag
        codes = ''
        processor = controller = None
        au = device.find('PluginDesc/AuPluginInfo')
        vst3 = device.find('PluginDesc/Vst3PluginInfo')
        if tag == 'AuPluginDevice' and au is not None:
            codes = '/'.join(au_code((au.find(n).get('Value') if au.find(n) is not None else None))
                             for n in ('ComponentType', 'ComponentSubType', 'ComponentManufacturer'))
            processor = au.find('Preset/AuPreset/Buffer')
        elif tag == 'PluginDevice' and vst3 is not None:
            processor = vst3.find('Preset/Vst3Preset/ProcessorState')
            controller = vst3.find('Preset/Vst3Preset/ControllerState')
        out.append('%d|%s|%d|%s|%s|%s' % (track_index, tag, depth, codes, state_hash(processor),
                                          state_hash(controller)))
        branches = device.find('Branches')
        if branches is None:
            continue
        for branch in branches:
            chain = branch.find('DeviceChain')
            if chain is None:
                continue
            for inner in chain:
                if inner.tag.endswith('DeviceChain') and inner.find('Devices') is not None:
                    device_lines(track_index, inner.find('Devices'), depth + 1, out)


def main(path):
    root = ET.parse(open_set(path)).getroot()
    live_set = root.find('LiveSet')
    tracks = list(live_set.find('Tracks')) if live_set.find('Tracks') is not None else []
    for main_name in ('MainTrack', 'MasterTrack'):
        if live_set.find(main_name) is not None:
            tracks.append(live_set.find(main_name))
    out = []
    for index, track in enumerate(tracks):
        devices = track.find('DeviceChain/DeviceChain/Devices')
        if devices is not None:
            device_lines(index, devices, 0, out)
    print('\n'.join(out))


main(sys.argv[1])
