#!/usr/bin/env python3
"""Turn the ASCII pixel-art sources in this folder into the BMP files the kit ships.

Sources:
  glyphs/<name>.txt   16x16 command glyphs; written as 32x16 strips to
                      data/definitions/glyphs/<name>.bmp, the right half being the
                      disabled image made by the same rule the kit's stream reader uses.
  bitmaps/<NAME>.txt  the painter's small shared bitmaps, written as they are drawn to
                      data/bitmaps/<NAME>.bmp.

Every BMP is 24 bits per pixel, uncompressed, bottom-up, with a 14-byte file header
and a 40-byte info header and no palette, so the byte size is fixed by the pixel size.

Usage:
  make_glyphs.py                 write every BMP
  make_glyphs.py --check         verify that the checked-in BMPs match their sources
  make_glyphs.py --preview F.png also write an 8x contact sheet of everything

Only the Python standard library is used; the BMPs are checked in, so building the
project never needs Python.
"""

import argparse
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# One character per pixel. The classic 16-colour set, plus '.' for the silver
# background that the painter treats as transparent.
PALETTE = {
    ".": (192, 192, 192),  # silver: background, transparent
    "K": (0, 0, 0),  # black
    "W": (255, 255, 255),  # white
    "g": (128, 128, 128),  # grey
    "M": (128, 0, 0),  # maroon
    "R": (255, 0, 0),  # red
    "G": (0, 128, 0),  # green
    "L": (0, 255, 0),  # lime
    "O": (128, 128, 0),  # olive
    "Y": (255, 255, 0),  # yellow
    "N": (0, 0, 128),  # navy
    "B": (0, 0, 255),  # blue
    "P": (128, 0, 128),  # purple
    "F": (255, 0, 255),  # fuchsia
    "T": (0, 128, 128),  # teal
    "C": (0, 255, 255),  # cyan
}

GLYPH_SIZE = 16
BUTTON_HIGHLIGHT = (255, 255, 255)
BUTTON_SHADOW = (128, 128, 128)


class ArtError(Exception):
    pass


def read_art(path):
    """Read a source: '#' lines are comments, every other non-empty line is a pixel row."""
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip()
            if not line or line.startswith("#"):
                continue
            pixels = []
            for ch in line:
                if ch not in PALETTE:
                    raise ArtError(f"{path}:{number}: unknown colour character {ch!r}")
                pixels.append(PALETTE[ch])
            rows.append(pixels)
    if not rows:
        raise ArtError(f"{path}: no pixel rows")
    width = len(rows[0])
    for i, row in enumerate(rows):
        if len(row) != width:
            raise ArtError(f"{path}: row {i} has {len(row)} pixels, expected {width}")
    return rows


def disabled_strip(image):
    """Build the 2H x H strip: the image on the left, its disabled form on the right.

    The disabled form keeps the background (the colour of pixel (0, 0)) and turns
    every other pixel into white, button highlight or button shadow by its brightness.
    """
    size = len(image)
    transparent = image[0][0]
    strip = []
    for row in image:
        out = list(row)
        for c in row:
            if c == transparent:
                out.append(transparent)
                continue
            s = sum(c)
            if s > 205:
                out.append((255, 255, 255))
            elif s >= 128:
                out.append(BUTTON_HIGHLIGHT)
            else:
                out.append(BUTTON_SHADOW)
        assert len(out) == 2 * size
        strip.append(out)
    return strip


def bmp_bytes(image):
    """Encode rows of (r, g, b) as a 24-bit bottom-up BMP file."""
    height = len(image)
    width = len(image[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(image):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info_header = struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0
    )
    return file_header + info_header + bytes(pixels)


def png_bytes(image):
    """Encode rows of (r, g, b) as an 8-bit RGB PNG."""
    height = len(image)
    width = len(image[0])
    raw = bytearray()
    for row in image:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


def load_glyph(path):
    image = read_art(path)
    if len(image) != GLYPH_SIZE or len(image[0]) != GLYPH_SIZE:
        raise ArtError(f"{path}: a glyph must be {GLYPH_SIZE}x{GLYPH_SIZE}")
    # The painter takes the bottom-left pixel as transparent and the disabled-image
    # maker takes pixel (0, 0) as the background: both must be the background.
    if image[0][0] != PALETTE["."] or image[GLYPH_SIZE - 1][0] != PALETTE["."]:
        raise ArtError(f"{path}: the top-left and bottom-left pixels must be background")
    return image


def sources(folder):
    directory = os.path.join(HERE, folder)
    return sorted(
        os.path.join(directory, name)
        for name in os.listdir(directory)
        if name.endswith(".txt")
    )


def build_all():
    """Return [(output path relative to the repository, image rows)] for every source."""
    outputs = []
    for path in sources("glyphs"):
        name = os.path.splitext(os.path.basename(path))[0]
        strip = disabled_strip(load_glyph(path))
        outputs.append((os.path.join("data", "definitions", "glyphs", name + ".bmp"), strip))
    for path in sources("bitmaps"):
        name = os.path.splitext(os.path.basename(path))[0]
        outputs.append((os.path.join("data", "bitmaps", name + ".bmp"), read_art(path)))
    return outputs


def contact_sheet(outputs, scale=8, gap=4):
    """Lay every image out in a grid, enlarged, on a dark frame colour."""
    frame = (64, 64, 96)
    columns = 4
    cell_w = 32 * scale + gap
    cell_h = 16 * scale + gap
    count = len(outputs)
    rows = (count + columns - 1) // columns
    width = columns * cell_w + gap
    height = rows * cell_h + gap
    sheet = [[frame] * width for _ in range(height)]
    for index, (_, image) in enumerate(outputs):
        ox = gap + (index % columns) * cell_w
        oy = gap + (index // columns) * cell_h
        for y, row in enumerate(image):
            for x, px in enumerate(row):
                for dy in range(scale):
                    line = sheet[oy + y * scale + dy]
                    for dx in range(scale):
                        line[ox + x * scale + dx] = px
    return sheet


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="verify the checked-in BMPs")
    parser.add_argument("--preview", metavar="PNG", help="write an enlarged contact sheet")
    args = parser.parse_args(argv)

    try:
        outputs = build_all()
    except ArtError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1

    stale = []
    for relative, image in outputs:
        data = bmp_bytes(image)
        target = os.path.join(ROOT, relative)
        if args.check:
            try:
                with open(target, "rb") as f:
                    if f.read() != data:
                        stale.append(relative)
            except FileNotFoundError:
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        print(f"{relative}: {len(image[0])}x{len(image)}, {len(data)} bytes")

    if args.preview:
        with open(args.preview, "wb") as f:
            f.write(png_bytes(contact_sheet(outputs)))
        print("preview order: " + ", ".join(os.path.basename(r) for r, _ in outputs))

    if stale:
        for relative in stale:
            print(f"out of date: {relative}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
