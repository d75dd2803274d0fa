#!/usr/bin/env python3
"""Slot files of saved games, written from the layout of the character block
(file offsets 141..7107, the base block at 7108) with its item lists, spell
lists and references, for the loader's tests.

    slotfile.py CASE OUT

writes OUT (the slot file) and OUT.want (the 6967 bytes that loading OUT and
packing the character again must give). Cases: base, min (7188 bytes),
short (7187 bytes), big (9000 bytes), foreign (another signature), items130
(main count 130), misc23 (second count 23), mage200 (mage count 200).
"""
import struct
import sys

BLOCK = 141
BLOCK_SIZE = 6967
BASE_AT = 7108
MAIN_AT, SECOND_AT = 259, 6355
MAGE_AT, CLERIC_AT = 2291, 2291 + 127 * 16


def entry(kind, ident, icon, classes, level, count, b4=0, b5=95, tail=None):
    if tail is None:
        tail = b"\0\0" + struct.pack("<i", 0x10000)
    return struct.pack("<BBBBBBhh", kind, ident, icon, classes, b4, b5, level, count) + tail


EMPTY = struct.pack("<BBBBBBhh", 0, 0, 0, 0, 0, 95, 1, 0) + b"\0" * 6


def make(case):
    size = {"min": 7188, "short": 7187, "big": 9000}.get(case, 7188)
    f = bytearray((i * 7 + 3) & 0xFF for i in range(max(size, BASE_AT + 80)))
    f[0:4] = b"QGSX" if case == "foreign" else b"QGSS"

    def put(at, fmt, *v):
        struct.pack_into("<" + fmt, f, BLOCK + at, *v)

    name = b"Aldra".ljust(16, b"\0")
    put(0, "16s", name)
    put(6819, "16s", name)
    put(71, "i", 0)  # no invisibility period
    put(83, "hh", 0, 23)  # 23 hit points, whole points
    put(119, "ii", 1500, 0)
    # The current block (record offsets 24..103) and the base block: a
    # level-3 fighter, human, no second class, with the armour class and
    # THAC0 its abilities and shield give.
    cur = bytearray(80)
    struct.pack_into("<bbbbB", cur, 0, 2, -1, -1, 0, 0)
    cur[8] = 21  # record tag
    struct.pack_into("<hhhhhhhhhhh", cur, 10, 30, 23, 2, 1, 1, 1, 9, 2, 0, 0, 0)
    struct.pack_into("<hhhhhhhh", cur, 32, 17, 0, 11, 12, 9, 16, 14, 0)
    struct.pack_into("<iiiii", cur, 48, 0, 0, 0, 0, 0)
    struct.pack_into("<iihh", cur, 68, 345, 0, 1, -1)
    put(151, "80s", bytes(cur))
    f[BASE_AT:BASE_AT + 80] = cur

    # The main list: weapons, armour and misc items with their own bytes 2..5
    # and 10..15, an endless stack (count -1) and a count of 0.
    mains = []
    n_main = {"items130": 127}.get(case, 6)
    for i in range(n_main):
        kind, ident = [(5, 1 + i % 70), (15, 1 + i % 50), (16, 3 + i % 90)][i % 3]
        mains.append(entry(kind, ident, 40 + i % 200, 0x25, 1 + i % 30, 1, b4=i % 5, b5=90 + i % 9,
                           tail=struct.pack("<BBi", i % 251, 7, 0x10000 + i)))
    if case != "items130":
        mains[4] = entry(16, 3, 9, 0xFF, 2, -1)  # endless stack
        mains[5] = entry(16, 4, 9, 0xFF, 2, 0)   # count 0 reads as 1
    put(243, "i", 130 if case == "items130" else n_main)
    for p in range(127):
        put(MAIN_AT + 16 * p, "16s", mains[p] if p < len(mains) else EMPTY)

    seconds = []
    n_second = {"misc23": 22}.get(case, 2)
    for i in range(n_second):
        seconds.append(entry(16, 107 + i % 18, 11, 0xFF, 4, 1, tail=struct.pack("<BBi", 1, 2, 3)))
    put(255, "i", 23 if case == "misc23" else n_second)
    for p in range(22):
        put(SECOND_AT + 16 * p, "16s", seconds[p] if p < len(seconds) else EMPTY)

    # Spell lists: mage spells 0 and 2, cleric spell 1.
    mage = [entry(17, 0, 5, 2, 1, 1, b5=ord("K")), entry(17, 2, 6, 3, 1, 1, b5=ord("K"))]
    cleric = [entry(17, 1, 7, 1, 1, 1, b5=ord("K"))]
    put(247, "hhhh", 200 if case == "mage200" else len(mage), 0, len(cleric), 0)
    for p in range(127):
        put(MAGE_AT + 16 * p, "16s", mage[p] if p < len(mage) else EMPTY)
        put(CLERIC_AT + 16 * p, "16s", cleric[p] if p < len(cleric) else EMPTY)

    put(6739, "B", 1)
    put(6743, "B", 2)
    put(6748, "B", 17)
    put(6803, "iiii", 0, 40, 0, 0)  # potion 1 with 40 s pending
    put(6835, "H", 12)
    put(6841, "bbbb", 0, -1, 0, -1)
    # Hot keys: entries 0 and 1, mage spell 1 (spell 2), entry 120 (past a
    # short list) and a list that does not exist; the hand holds entry 0;
    # worn slot 2 the shield of entry 1.
    hot = [(0, 0), (0, 1), (1, 1), (0, 120), (3, 0)] + [(0, -1)] * 5
    for k, (l, p) in enumerate(hot):
        put(6849 + 2 * k, "Bb", l, p)
    put(6871, "Bb", 0, 0)
    worn = [(0, -1)] * 10
    worn[2] = (0, 1)
    for w, (l, p) in enumerate(worn):
        put(6873 + 2 * w, "Bb", l, p)
    put(6893, "13s", b"xyz_p.pof")
    put(6915, "i", 4)

    want = bytearray(f[BLOCK:BLOCK + BLOCK_SIZE])

    def want_put(at, fmt, *v):
        struct.pack_into("<" + fmt, want, at, *v)

    # References outside what was read come back empty.
    if n_main <= 120:
        want_put(6849 + 2 * 3, "Bb", 0, -1)
    want_put(6849 + 2 * 4, "Bb", 0, -1)
    if case == "items130":
        want_put(243, "i", 127)
    if case == "misc23":
        want_put(255, "i", 22)
    if case == "mage200":
        want_put(247, "h", 0)
        for p in range(127):
            want_put(MAGE_AT + 16 * p, "16s", EMPTY)
        want_put(6849 + 2 * 2, "Bb", 0, -1)  # the hot key's spell is gone
    return bytes(f[:size]), bytes(want)


def main():
    data, want = make(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(data)
    with open(sys.argv[2] + ".want", "wb") as out:
        out.write(want)


if __name__ == "__main__":
    main()
