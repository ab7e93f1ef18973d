#!/usr/bin/env python3
"""Writes the seed corpora of the skin engine's fuzz targets (checked in; run
again only when the formats change): the "BUTTONPOS" values of the unit tests and
mask pictures with holes, notches and more runs than one batch holds.
"""
import os
import struct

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
