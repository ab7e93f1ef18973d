#!/usr/bin/env python3
"""Writes the seed corpora of the skin engine's fuzz targets (checked in; run
again only when the formats change): the "BUTTONPOS" values of the unit tests,
mask pictures with holes, notches and more runs than one batch holds, and BMP skin
pictures, real and hostile.
"""
import os
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


values = {
    "example": "ok,20,300,96,28",
    "no-size": "ok,20,300",
    "no-label": "20,300,96,28",
    "trailing-text": "ok,20,300,96,28,Apply now",
    "long-label": "L" * 60 + ",1,2,3,4",
    "empty": "",
    "largest": "x,2147483647,2147483647,2147483647,2147483647",
    "overflow": "x,-2147483648,5,-1,-99999999999",
    "blanks": " ok , 1, 2 ,3,4",
    "unicode-label": "\u6210\u529f,5,6,7,8",
}
for name, text in values.items():
    write("button_pos_fuzz", name, text.encode("utf-16-le"))

WHITE, INK = b"\xff\xff\xff\x00", b"\x20\x40\x60\x00"


def mask(name, width, height, inside, padding=0, bottom_up=1, batch=2000):
    head = struct.pack("<HBBBH", width - 1, height - 1, padding, bottom_up, batch - 1)
    rows = b""
    for y in range(height):
        rows += b"".join(INK if inside(x, y) else WHITE for x in range(width)) + WHITE * padding
    write("mask_region_fuzz", name, head + rows)


mask("all-white", 4, 4, lambda x, y: False)
mask("hole-and-notch", 24, 12, lambda x, y: not (x == 10 and y == 5) and not (x > 20 and y > 8), padding=3)
mask("rounded", 16, 16, lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 < 60, bottom_up=0)
mask("more-runs-than-a-batch", 300, 16, lambda x, y: (x + y) % 2 == 0, batch=2000)


# Skin pictures for plain_bmp_fuzz: small real ones from the skin art's own writer
# (skins/generate.py: rsvg-convert, then ImageMagick's BMP3), the other BMP flavours that
# writer makes (a V5 header with alpha, an OS/2 core header), and hand-made hostile files.
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "skins"))
import generate  # noqa: E402


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>'
            % (width, height, body))


pictures = {
    "one-pixel": svg(1, 1, '<rect width="1" height="1" fill="#E66001"/>'),
    "odd-width-padded-rows": svg(5, 3, '<rect width="5" height="3" fill="#15171B"/>'
                                       '<rect x="1" y="1" width="3" height="1" fill="#D9DDE3"/>'),
    "mask": svg(16, 8, '<rect width="16" height="8" fill="#FFFFFF"/>'
                       '<rect x="2" y="1" width="12" height="6" rx="3" fill="#000000"/>'),
    "button": svg(13, 7, '<rect width="13" height="7" fill="#23272D"/>'
                         '<rect x="1" y="1" width="11" height="5" fill="#E66001"/>'),
}
with tempfile.TemporaryDirectory() as tmp:
    for name, picture in pictures.items():
        for flavour, suffix in (("BMP3", ""), ("BMP", "-v5-header"), ("BMP2", "-core-header")):
            if suffix and name != "button":
                continue
            out = os.path.join(HERE, "corpus", "plain_bmp_fuzz", name + suffix + ".bmp")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            generate.render(picture, out, tmp, flavour)


def bmp(width, height, pixels_at=54, info_size=40, planes=1, bits=24, compression=0, rows=None, extra=b""):
    """A BMP file whose headers say what is given; the pixel bytes hold `rows` file rows
    (default: as many as the headers say) of a width-sized stride."""
    stride = (max(width, 0) * 3 + 3) // 4 * 4
    count = abs(height) if rows is None else rows
    data = bytes((i * 37 + 11) & 0xFF for i in range(stride * min(count, 64)))
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, planes, bits, compression, 0, 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, pixels_at)
    return head + info + b"\0" * (pixels_at - 54 if pixels_at > 54 else 0) + data + extra


hostile = {
    "top-down": bmp(6, -4),
    "pixels-after-a-gap": bmp(3, 2, pixels_at=70),
    "trailing-bytes": bmp(3, 2, extra=b"\xEE" * 9),
    "cut-in-the-last-row": bmp(5, 3)[:-1],
    "cut-in-the-headers": bmp(5, 3)[:40],
    "a-row-too-few": bmp(5, 3, rows=2),
    "negative-width": bmp(-5, 3, rows=3),
    "huge-width": bmp(0x7FFFFFFF, 1, rows=0),
    "huge-height": bmp(2, 0x7FFFFFFF, rows=4),
    "most-negative-height": bmp(2, -0x80000000, rows=4),
    "height-zero": bmp(2, 0, rows=2),
    "32-bits": bmp(2, 2, bits=32),
    "8-bits": bmp(4, 2, bits=8),
    "run-length": bmp(4, 2, compression=1),
    "two-planes": bmp(4, 2, planes=2),
    "pixels-past-the-end": bmp(4, 2, pixels_at=54)[:10] + struct.pack("<I", 4096) + bmp(4, 2)[14:],
    "pixels-inside-the-headers": bmp(4, 2)[:10] + struct.pack("<I", 20) + bmp(4, 2)[14:],
}
for name, data in hostile.items():
    write("plain_bmp_fuzz", name + ".bmp", data)
