#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (corpus/<target>/ here) from the
documented examples of each input. Run again after changing an input's layout;
inputs kept from findings live beside the seeds and are left alone."""
import hashlib
import math
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')


def d(*values):
    return b''.join(struct.pack('<d', v) for v in values)


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'seed-' + name), 'wb') as out:
        out.write(data)


TARGETS = [
    '33.438W 41.125N', '130.841E 12.462S', '41.125N 33.438W', '33.438 W 41.125 N', '33.438w 41.125n',
    '-33.438E 41.125N', '180W 90S', '05W 10N', '5W 10N', '0E 0N', '0.0E 0.0N', '33.438W', '33.438 41.125N',
    '190W 10N', '45W 90.001N', 'W33.438 N41.125', '33.438W N41.125', 'x', 'Target 33.438W 41.125N',
    'Mars 12.5W 45.3N', '1e2E 45N', '1e2W 45N', 'infW 10N', 'nanW 10N', '123456789012345678901234567890',
    '180.000000000000000000001W 9N',
]
for i, text in enumerate(TARGETS):
    write('target_entry', '%02d' % i, bytes([i % 4]) + text.encode())

MEMORIES = [
    'Brighton/Moon 33.438W 41.118N', 'Base 41.118N 33.438W', 'Base 33.438 W 41.118 N', 'Seven Seas 10.5E 20.5N',
    'Olympus Mons Base 135.43W 12.74N', '   Pad 39A    80.604W 28.608N', 'Home current', 'Home CURRENT',
    '33.438W 41.118N', 'Base 33.438  W 41.118N', 'A 33.438W 41.118N', ' 33.438W 41.118N', 'current',
    'Name 33.438W', 'Home', 'Base 190W 10N', 'Base 10.5E 20.5N South', 'Concurrent 33W 41N',
    'Sixteen chars ab 10W 10N', '12345678901234567890123456789012345678901234567890',
]
for i, text in enumerate(MEMORIES):
    slot = i % 4 if i % 5 else 0x80 | i
    place = 2 if 'urrent' in text else 0
    extra = d(-33.4375, 41.1184069) if place & 2 else b''
    write('memory_entry', '%02d' % i, bytes([slot, place]) + extra + text.encode())

STATES = [
    ['LONLAT -33.437500 41.118407'], ['lonlat 10 20'], ['LONLAT 10'], ['LONLAT 9999.000000 9999.000000'],
    ['OTHER 1 2'], ['LONLAT 1 2', 'LONLAT 3 4'], ['LONLATX 1 2'], ['LONLA'], ['LonLat 1e308 -1e308'],
    ['LONLAT nan inf'], ['LONLAT ' + '9' * 300],
    # The stream goes on past the block: the next display's and a vessel's.
    ['  LONLAT 1 2 ; saved', 'END_MFD', 'BEGIN_MFD 2 256 256 "B"', '  TYPE User', '  MODE Tarvik', '  LONLAT 3 4',
     'END_MFD', 'BEGIN_SHIPS', 'VESSEL "B"', '  STATE body=Moon', 'END'],
]
for i, lines in enumerate(STATES):
    write('load_state', '%02d' % i, bytes([i % 8]) + '\n'.join(lines).encode())

SETTINGS = [
    'DontWarnLowRes = FALSE\nMEM1 = Brighton/Moon\nPOS1 = -33.4375000|41.1184069\nMEM2 = Olympus/Mars\n'
    'POS2 = -135.4300000|12.7400000\nMEM3 = Canaveral/Earth\nPOS3 = -80.6754720|28.5189090\n'
    'MEM4 = Edwards/Earth\nPOS4 = -117.8987080|34.9103390\n',
    'DontWarnLowRes = TRUE\n',
    'MEM1 = Base\nPOS1 = 12.5|-7.25\n',
    'POS1 = 12.5 -7.25\n',
    'MEM1 = ' + 'A' * 20 + '\n',
    'MEM2 = Far\nPOS2 = 200|10\n',
    'MEM1 = ' + 'x' * 400 + '\nPOS1 = ' + '1' * 300 + '|2\n',
    'POS3 = nan|inf\nPOS4 = |\n',
    '',
    # The longest values the host copies (lines of 511 bytes), then a line
    # of 512 bytes that ends the search.
    'MEM1=' + 'n' * 506 + '\nPOS1=1|2' + 'x' * 503 + '\nDontWarnLowRes = True\n' + 'X' * 512 + '\nMEM2 = Late\n',
    # Comments, keys in any case, an empty value, END_PARSE, CR LF.
    '; comment\r\nmem1 = Base;1\r\nMEM2 =\r\nMEM2 = Second\r\npos1 = 1|2 ; home\r\nEND_PARSE\r\nMEM3 = After\r\n',
]
for i, text in enumerate(SETTINGS):
    write('load_settings', '%02d' % i, text.encode())

READOUTS = [
    (-33.438, 41.125, 1.0, 7.5), (130.841, -12.462, -1.0, -3.25), (0.0, 0.0, math.pi, 250),
    (12.3456, -0.0004, 2 * math.pi, 1234.5), (180, 90, -0.000001, 2.5e6), (-180, -90, 7.0, 1.23e7),
    (0.0, 0.0, -7.0, 1.23e8), (0.01, 0.01, 0.0, 1.5e11), (1e308, -1e308, 1e300, float('nan')),
    (float('inf'), float('nan'), float('-inf'), 99.999),
    # The North Pole from just east of its meridian: due north, not a whole turn.
    (1 * 0.017453292519943295, 0.0, 0.0, 90 * 0.017453292519943295),
]
for i, values in enumerate(READOUTS):
    write('readouts', '%02d' % i, d(*values) + bytes([i % 3]) + (b'm/s' * i if i % 3 == 2 else b''))

LANDINGS = [
    # lon lat alt cog ve vu vn heading pitch bank, target lon lat
    (-33.4375, 41.1184069, 50, 2, 0, -1, 0, 0, 0, 0, -33.4375, 41.1184069),
    (-33.4375, 41.1184069, 0, 0, 0, 0, 0, 0, 0, 0, -33.4375, 41.1184069),
    (10, 20, 300, 1, 1, -2.5, 1, 90, 61, 0, 10.001, 20),
    (10, 20, 150, 1, 0.3, -3.5, 0.2, 45, 10, 90, 10.00001, 20.00001),
    (0, 90, -5, 0, 0, 6, 0, 359, 0, 150, 0, 90),
    (0, 0, 2e5, 0, 1e9, -1e9, 1e9, 1e9, 1e9, 1e9, 1e300, -1e300),
    (float('nan'), float('inf'), float('nan'), float('inf'), float('-inf'), float('nan'), float('inf'),
     float('nan'), float('inf'), float('-inf'), float('nan'), float('inf')),
]
for i, values in enumerate(LANDINGS):
    choices = (i % 6) | ((i % 5) << 3)
    more = [0, 4, 8, 16, 0, 32, 2][i]
    tail = d(5, 6) if more & 8 else b''
    tail += b'\x00\x01\x00\x10' if more & 16 else b''
    write('landing_draw', '%02d' % i, bytes([choices, more]) + d(*values) + tail)
