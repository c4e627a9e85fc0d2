#!/usr/bin/env python3
"""Writes small courseware (.vnl) files for the CLI tests.

usage: make_courseware.py OUT [--version N] [--bad-offset] [--bomb]
Two pages: "第一页" (200 x 120, colour index 13) with a dashed line, a filled
rectangle, a pen stroke and the text "MORVELO" near (110, 78); "second" (64 x 48, colour index 45) with no
commands but a thumbnail.
"""
import struct
import sys
import zlib


def record(rtype, rid, payload, extra=b""):
    return struct.pack("<B3xiI", rtype, rid, len(payload)) + extra + payload


def cmd(opcode, payload, size):
    return struct.pack("<I", opcode) + payload.ljust(size, b"\0")


def text_payload(x, y, text, points):
    """A text command: position, GBK text, style bytes, font name, colour, size."""
    payload = bytearray(1096)
    struct.pack_into("<hh", payload, 0, x, y)
    encoded = text.encode("gbk")
    payload[6:6 + len(encoded)] = encoded
    name = "DejaVu Sans".encode("gbk")
    payload[1033:1033 + len(name)] = name
    payload[1084] = 1  # DEFAULT_CHARSET
    struct.pack_into("<ii", payload, 1088, 0, points)  # black, size in points
    return bytes(payload)


def main():
    out = sys.argv[1]
    version = 3
    if "--version" in sys.argv:
        version = int(sys.argv[sys.argv.index("--version") + 1])
    commands = b"".join([
        cmd(3, struct.pack("<BBBxhhhh", 0, 2, 0, 10, 100, 190, 100), 14),   # dashed line
        cmd(5, struct.pack("<BBBxhhhh", 1, 1, 22, 20, 20, 80, 60), 14),     # filled rectangle
        cmd(2, struct.pack("<hh", 100, 30), 6),                              # move
        cmd(0, struct.pack("<hhxxBB", 180, 70, 4, 0), 10),                   # stroke, black
        cmd(16, b"\x05" * 256, 256),                                         # unused payload
        cmd(17, text_payload(110, 78, "MORVELO", 14), 1096),                 # text, black
    ])
    page1 = record(0, 0, zlib.compress(commands, 9)) + record(4, 1, b"kept")
    if "--bomb" in sys.argv:
        page1 = record(0, 0, zlib.compress(b"\0" * (80 << 20), 9))
    page2 = record(5, 0, zlib.compress(b"\x89PNG fake thumbnail", 9))
    pages = [("第一页".encode("gbk"), 200, 120, 13, page1), (b"second", 64, 48, 45, page2)]
    header = bytearray(44)
    header[0] = len(pages)
    header[5] = version
    directory = b""
    offset = 44 + 76 * len(pages)
    data = b""
    for name, w, h, color, block in pages:
        start = offset + len(data)
        length = len(block)
        if "--bad-offset" in sys.argv:
            start, length = 0xFFFFFF00, 0xFFFFFFFF
        directory += name.ljust(52, b"\0") + struct.pack("<iiB3xIII", w, h, color, start, length, 0)
        data += block
    with open(out, "wb") as f:
        f.write(bytes(header) + directory + data)


main()
