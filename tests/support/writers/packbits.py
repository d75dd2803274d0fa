#!/usr/bin/python3
# PackBits through Pillow, an outside packer and unpacker for the picture
# tests: "pack W H IN OUT" packs W x H bytes of IN row by row (a TIFF strip
# of PackBits rows) into OUT; "unpack W H IN OUT" unpacks them again.
import io
import sys

from PIL import Image

mode, w, h, src, dst = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
data = open(src, 'rb').read()
if mode == 'pack':
    out = io.BytesIO()
    Image.frombytes('L', (w, h), data).save(out, 'TIFF', compression='packbits')
    raw = out.getvalue()
    tif = Image.open(io.BytesIO(raw))
    body = b''.join(raw[o:o + n] for o, n in zip(tif.tag_v2[273], tif.tag_v2[279]))
else:
    body = Image.frombytes('L', (w, h), data, 'packbits', 'L').tobytes()
open(dst, 'wb').write(body)
