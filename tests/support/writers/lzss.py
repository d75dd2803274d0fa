#!/usr/bin/env python3
"""An independent LZSS coder of the interface pictures' format: a ring of
4096 bytes filled with spaces, writing from 0xFEE; flag bytes used from the
lowest bit, 1 a literal, 0 a reference of two bytes (position low byte,
position high nibble and length - 3).

    lzss.py decode SIZE < packed > pixels
    lzss.py encode < pixels > packed
"""
import sys


def decode(data, size):
    ring = bytearray(b' ' * 4096)
    r = 0xFEE
    out = bytearray()
    i = 0
    flags = 0
    nbits = 8
    while i < len(data) and len(out) < size:
        if nbits == 8:
            if i + 1 >= len(data):
                break
            flags = data[i]
            i += 1
            nbits = 0
        bit = (flags >> nbits) & 1
        nbits += 1
        if bit:
            c = data[i]
            i += 1
            out.append(c)
            ring[r] = c
            r = (r + 1) % 4096
        else:
            if len(data) - i < 2:
                break
            p = data[i] | ((data[i + 1] & 0xF0) << 4)
            n = (data[i + 1] & 0x0F) + 3
            i += 2
            for _ in range(n):
                if len(out) >= size:
                    break
                c = ring[p]
                out.append(c)
                ring[r] = c
                p = (p + 1) % 4096
                r = (r + 1) % 4096
    return bytes(out) + bytes(size - len(out))


def encode(data):
    """Greedy: the longest earlier match within the last 4095 bytes found
    by a plain search over the positions of the same two first bytes."""
    out = bytearray()
    where = {}
    i = 0
    group = []
    flags = 0
    nbit = 0

    def flush():
        nonlocal group, flags, nbit
        if nbit:
            out.append(flags)
            out.extend(b''.join(group))
        group, flags, nbit = [], 0, 0

    while i < len(data):
        best_len, best_pos = 0, 0
        if i + 2 < len(data):
            for j in reversed(where.get(data[i:i + 2], [])):
                if i - j > 4095:
                    break
                n = 0
                while n < 18 and i + n < len(data) and data[j + n] == data[i + n]:
                    n += 1
                if n > best_len:
                    best_len, best_pos = n, j
                    if n == 18:
                        break
        if best_len >= 3:
            p = (0xFEE + best_pos) % 4096
            group.append(bytes([p & 0xFF, ((p >> 4) & 0xF0) | (best_len - 3)]))
            step = best_len
        else:
            flags |= 1 << nbit
            group.append(bytes([data[i]]))
            step = 1
        nbit += 1
        for k in range(i, i + step):
            where.setdefault(data[k:k + 2], []).append(k)
        i += step
        if nbit == 8:
            flush()
    flush()
    return bytes(out)


if __name__ == '__main__':
    raw = sys.stdin.buffer.read()
    if sys.argv[1] == 'decode':
        sys.stdout.buffer.write(decode(raw, int(sys.argv[2])))
    else:
        sys.stdout.buffer.write(encode(raw))
