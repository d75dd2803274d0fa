#!/usr/bin/env python3
"""The trigger, trap, message and warp files as their tables lay them out,
written and read with struct alone (an outside view of the formats).

write DIR   writes PY.TIG, PY.TAP, PY.SAY and ZOL.WRP into DIR
read TIG TAP  prints the fields of the images the program wrote
"""
import struct
import sys

TIG_REC = '<h3iBiHHhhhhhhBHHhhhhiBhhhhhhhhBhbhh12s'  # 89 bytes
TAP_REC = '<hBBBhh2shhih3i3ih2shhhhh4shHhhHHi16s'      # 95 bytes
assert struct.calcsize(TIG_REC) == 89 and struct.calcsize(TAP_REC) == 95


def tig_record(number, seg, side, nxt, message, trap=-1, mask=8, on=1):
    return struct.pack(TIG_REC, number, 0, -10 << 16, 5 << 16, on, 0x0203FE, 0, mask, 0,
                       -1, 0, 0, -1, 0, 0, 0xF, 0xFF, 77, -1, -1, 4, 0, 0,
                       -1, -1, -1, trap, -1, -1, -1, -1, 0, seg, side, nxt, message,
                       bytes(range(0xB0, 0xBC)))


def tap_record(number, seg, side):
    return struct.pack(TAP_REC, number, 1, 0xFE, 0x03, 5, 2, b'\x11\x22', 12, -1, 0x109, -1,
                       0, 0, 40 << 16, 0, 0, -(1 << 16), -1, b'\x33\x44', -4, -1, 0, -1, -1,
                       b'\x55\x66\x77\x88', 0, 0, seg, side, 3, 2, -1, bytes(range(0xC0, 0xD0)))


def write(d):
    table = [-1] * 900
    table[2] = 0
    recs = tig_record(0, 2, 3, 1, 1) + tig_record(1, 2, 4, -1, -1, trap=0, mask=1)
    with open(d + '/PY.TIG', 'wb') as f:
        f.write(struct.pack('<ih', 2, 2) + struct.pack('<900h', *table) + recs)
    with open(d + '/PY.TAP', 'wb') as f:
        f.write(struct.pack('<ih', 2, 1) + tap_record(0, 2, 4))
    texts = [b'First words', b'Second words']
    offs, at = [], 8 + 4 * (len(texts) + 1)
    for t in texts:
        offs.append(at)
        at += len(t)
    offs.append(at)
    swapped = b''.join(bytes(((c >> 4) | (c << 4)) & 0xFF for c in t) for t in texts)
    with open(d + '/PY.SAY', 'wb') as f:
        f.write(struct.pack('<ii', 1, len(texts)) + struct.pack('<%di' % len(offs), *offs) + swapped)
    with open(d + '/ZOL.WRP', 'w', newline='') as f:
        f.write('; warps of the python level\r\n1,2 1,0 3 ; back to the start\r\n1,1 2\r\n')


def read(tig, tap):
    b = open(tig, 'rb').read()
    version, count = struct.unpack_from('<ih', b, 0)
    table = struct.unpack_from('<900h', b, 6)
    print('tig', version, count, len(b), table[2])
    for i in range(count):
        v = struct.unpack_from(TIG_REC, b, 1806 + 89 * i)
        # number, on, thief, mask, counter, delay, segment, side, next, message, kept tail
        print('trigger', v[0], v[4], v[5], v[7], v[20], v[22], v[32], v[33], v[34], v[35], v[36].hex())
    b = open(tap, 'rb').read()
    version, count = struct.unpack_from('<ih', b, 0)
    print('tap', version, count, len(b))
    for i in range(count):
        v = struct.unpack_from(TAP_REC, b, 6 + 95 * i)
        # number, on, search, disable, charges, flags, hit points, reload, repeat, delay, last run, tail
        print('trap', v[0], v[1], v[2], v[3], v[5], v[9], v[19], v[26], v[29], v[30], v[31], v[32].hex())


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3])
