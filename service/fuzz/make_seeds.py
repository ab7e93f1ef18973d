#!/usr/bin/env python3
"""Writes the seed corpora of the service's fuzz targets (checked in; run again
only when the formats change): settings blocks that the unit tests and the golden
transcripts use, as patches on the factory block, and the keyboard's input reports.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PROFILE = 4            # offset of profile 0 in the block
PROFILE_SIZE = 26700
STANDARD_KEY = 1596    # in a profile
MACRO_SLOTS = 1712     # in a profile, 780 bytes per slot
SLOT_SIZE = 780


def patch(offset, data):
    out = b""
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out += struct.pack("<IB", offset + i, len(piece)) + piece
    return out


def slot(p, s):
    return PROFILE + p * PROFILE_SIZE + MACRO_SLOTS + s * SLOT_SIZE


def recorded(p, s, events, repeat=1, count=None):
    head = bytes([s, 3, 0, 0]) + struct.pack("<HHi", 0, 0, -1)
    name = "Macro".encode("utf-16-le").ljust(40, b"\0")
    body = struct.pack("<HHI", len(events) if count is None else count, 0, repeat & 0xFFFFFFFF)
    ev = b"".join(struct.pack("<BBH", u, a, d) for u, a, d in events).ljust(200, b"\0")
    return patch(slot(p, s), head + name + body + ev)


def assigned(p, s, kind, modifiers=0, command=0, key=0):
    return patch(slot(p, s), bytes([s, kind, modifiers, command]) + struct.pack("<H", key))


def remap(p, position, usage):
    return patch(PROFILE + p * PROFILE_SIZE + STANDARD_KEY + position, bytes([usage]))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


write("apply_fuzz", "factory", b"")
write("apply_fuzz", "long-delays",
      recorded(0, 0, [(0x04, 1 if i % 2 == 0 else 2, 65535) for i in range(50)], repeat=0xFFFF0001))
write("apply_fuzz", "caps-lock-to-ctrl", remap(1, 44, 0xE0))
write("apply_fuzz", "forty-remaps", b"".join(remap(p, k, 0x04 + (k % 20)) for p in range(4) for k in range(10, 50, 4)))
write("apply_fuzz", "media-keys", b"".join(assigned(p, s, 6, command=24 + s, key=0xB0 + p * 6 + s)
                                           for p in range(4) for s in range(6)))
write("apply_fuzz", "shortcuts", assigned(0, 0, 9, 1, key=0x1B) + assigned(0, 1, 2, 0, key=0x04) +
      assigned(0, 2, 2, 0x03, key=0x05) + assigned(0, 3, 10) + assigned(0, 4, 11) + assigned(0, 5, 0xFF))
write("apply_fuzz", "event-count-overflow",
      recorded(2, 5, [(0xE0 + i % 8, i % 4, i * 997 % 65536) for i in range(50)], count=0xFFFF))
write("apply_fuzz", "odd-profile-and-lighting",
      patch(0, struct.pack("<i", 7)) + patch(PROFILE + 1516, struct.pack("<i", 99)) +
      patch(PROFILE + 1544, struct.pack("<i", 0x7FFFFFFF)) + patch(PROFILE + 1504, struct.pack("<i", -5)))

for name, transferred, before, report in [
        ("profile-2", 8, 0, [0x04, 0x05, 0x03, 0x02]),
        ("effect-2", 8, 1, [0x04, 0x06, 0x03, 0x02]),
        ("byte-2-not-3", 8, 0, [0x04, 0x05, 0x04, 0x01]),
        ("three-bytes", 3, 0, [0x04, 0x05, 0x03, 0x01]),
        ("profile-9", 8, -1, [0x04, 0x05, 0x03, 0x09]),
        ("effect-unknown-profile-7", 8, 7, [0x04, 0x06, 0x03, 0xFF])]:
    write("input_report_fuzz", name, bytes([transferred]) + struct.pack("<i", before) + bytes(report).ljust(8, b"\0"))
