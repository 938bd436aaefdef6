#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets that are not definitions.

Definition seeds come from the vxdef seeds: fuzz/make_seeds.sh compiles them.
Every seed is small and made here from nothing but the formats' layouts.
"""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pcx_rle(rows):
    out = bytearray()
    for row in rows:
        i = 0
        while i < len(row):
            j = i
            while j < len(row) and row[j] == row[i] and j - i < 63:
                j += 1
            run = j - i
            if run > 1 or row[i] >= 0xC0:
                out += bytes([0xC0 | run, row[i]])
            else:
                out.append(row[i])
            i = j
    return bytes(out)


def pcx(width, height, bits, rows, palette=True):
    row_bytes = len(rows[0])
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, bits, 0, 0, width - 1, height - 1, 72, 72)
    head += bytes((i * 16) & 255 for i in range(48))
    head += struct.pack("<BBHHHH", 0, 1, row_bytes, 1, 0, 0)
    head += bytes(128 - len(head))
    data = head + pcx_rle(rows)
    if palette:
        data += b"\x0c" + bytes((i * 3 + k) & 255 for i in range(256) for k in range(3))
    return data


def rl4(kind, blocks, palette=True):
    out = bytearray([kind, 1 if palette else 0])
    if palette:
        for i in range(48):
            out += struct.pack("<H", (i * 1365) & 0xFFFF)
    for (x, y, w, h, comp, packed) in blocks:
        out += struct.pack("<hhhh", x, y, x + w, y + h)
        out += struct.pack("<HHBBHHH", w, h, 0, 0, w, 8, 1)
        out += struct.pack("<BHH", comp, w * h, len(packed) + 5) + packed
    out += struct.pack("<hhhh", 0, 0, 0, 0)
    return bytes(out)


def main():
    # PCX: 8-bit with its palette, one without, monochrome, a cut one.
    rows = [bytes((x * 7 + y * 3) & 255 for x in range(12)) for y in range(9)]
    full = pcx(12, 9, 8, rows)
    put("pcx", "colour.pcx", full)
    put("pcx", "nopalette.pcx", pcx(12, 9, 8, rows, palette=False))
    put("pcx", "mono.pcx", pcx(16, 4, 1, [bytes([0xA5, 0x0F])] * 4, palette=False))
    put("pcx", "cut.pcx", full[:150])
    # RL4: a full picture in both compressions, a tile, a damaged block.
    rle = bytes(((3 << 4) | (i % 16)) for i in range(12))  # 12 runs of 4
    nib = bytes(((i % 16) << 4) | ((i + 1) % 16) for i in range(24))
    put("rl4", "full.bgp", rl4(1, [(0, 0, 8, 6, 1, rle), (8, 0, 8, 6, 2, nib)]))
    put("rl4", "tile.bgt", rl4(2, [(0, 0, 8, 6, 1, rle)], palette=False))
    put("rl4", "damaged.bgp", rl4(1, [(0, 0, 8, 6, 9, rle)])[:-12])
    # VX.CFG lines.
    put("config", "vx.cfg",
        "; colours\r\nFIELD=LTRED\r\nfield ltgreen\r\nBACKGROUND = 7\r\n"
        "TEXT=99999\r\n=\r\nMOUSE=-1\r\nUNKNOWN=3\r\n")
    # Event scripts.
    put("events", "keys.txt",
        "# menu\nkey DOWN\nkey SHIFT+S\nkeydown ALT+X\nkeyup ALT+X\ntype Hello, world!\n"
        "key F10\nkey CTRL+BREAK\nkey BREAK\nwait 300\n")
    put("events", "mouse.txt",
        "move 10 10\nclick 320 240\nwait 300\nhold 100 100 700\npress 5 5\nrelease 5 5\n"
        "move -5 9999\n")
    # Drive maps.
    put("drivemap", "map.txt", "C=/tmp/vx;D=/media/cd,cd,GAMESCD;A=/tmp/f,floppy")
    put("drivemap", "bad.txt", "C=;1=/x;D=/y,tape;E=/z,hd,LABELTOOLONGX;;#c\n")
    # DOS operations: op letter, name, optional '|' and a second name.
    put("dospath", "plain.txt",
        "oGAMES\\SAVE1.DAT\nx\\README\nfGAMES\\*.*\nf*.*|\x10\nmNEW\nwNEW\\A.TXT|abc\n"
        "nNEW\\A.TXT|NEW\\B.TXT\ndNEW\\B.TXT\nrNEW\ncGAMES\\SUB\np..\\..\\X\ngLONGFI~1.TXT\n"
        "vD\nwCDDIR\\X|no\nkC\n")
    put("dospath", "escape.txt",
        "o..\\..\\outside\\SECRET.TXT\nx/etc/passwd\nyC:/../../outside/SECRET.TXT|bad\n"
        "wLINK\\SECRET.TXT|bad\nuFLINK\ndLINK\\SECRET.TXT\nnFLINK|..\\..\\OUT\nfLINK\\*.*\n"
        "rLINK\ncGAMES\\UP\nwGAMES\\UP\\NEW.TXT|x\nwA<B>.TXT|x\nw\"Q|x\nmCON\nwNUL|x\n")
    # The main program's files: lengths of VX1.DAT, VX2.TMP, EXTRA.DOC, the
    # three files, then a definition.
    vx1 = struct.pack("<ii", 3, 5)
    vx2 = struct.pack("<H", 2) + (bytes([9]) + b"Some game" + bytes(50)) * 2
    extra = b"A game without definition\r\nIts comment\r\n\r\nAnother\r\n"
    with open(os.path.join(ROOT, "definition", "LOOPS.DEF"), "rb") as f:
        definition = f.read()
    put("shelldata", "state.bin",
        struct.pack("<HHH", len(vx1), len(vx2), len(extra)) + vx1 + vx2 + extra + definition)
    put("shelldata", "damaged.bin",
        struct.pack("<HHH", 4, 7, 3) + b"\xff\xff\xff\xff" + b"\xff\xff\x01\x02\x03\x04\x05" + b"A\r\n"
        + definition[:100])
    # Dialog files: a topic spec line, then the lines, each stored with its
    # first character plus 128 and the i-th plus i.
    def enc(line):
        return bytes(((ord(c) + (128 if i == 0 else i + 1)) & 255) for i, c in enumerate(line))
    lines = ['^T"INTRO"', "Welcome to the game.", "Second line", '^T"MORE"', "More text"]
    dialog = b"\r\n".join(enc(l) for l in lines) + b"\r\n"
    put("dialogs", "topic.txt", b"HLP;INTRO\n" + dialog)
    put("dialogs", "whole.txt", b"HLP\n" + dialog + b"\x1a" + b"after the end")
    put("dialogs", "missing.txt", b"DOC;NOSUCH\n" + dialog[:7])


if __name__ == "__main__":
    sys.exit(main())
