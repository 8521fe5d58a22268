#!/usr/bin/env python3
"""Draws Vardel's application icon and writes res/Vardel.ico.

The picture: three stacked toy blocks, an orange "V" block on top of a green "N" and a blue "C"
block. The icon file holds nine uncompressed DIB images in this order: 48, 32 and 16 pixels at
4 bits per pixel (16 colours), the same sizes at 8 bits (256 colours), then at 24 bits. Each image
is a BITMAPINFOHEADER with the doubled height, the palette (4 and 8 bits), the colour bits and the
1-bit AND (transparency) mask, rows bottom-up.

The output depends on nothing but this script, so running it again writes the same bytes.

    python3 make_icon.py                 # (re)writes Vardel.ico beside this script
    python3 make_icon.py --check         # exit 1 when Vardel.ico differs from what would be written
    python3 make_icon.py --preview x.png # also writes a PNG sheet of the nine images, magnified
    python3 make_icon.py --output FILE   # writes FILE instead of Vardel.ico
"""

import argparse
import math
import os
import struct
import sys
import zlib

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 24)
SUBSAMPLES = 8  # per axis, for each pixel

# The picture is drawn with these sixteen colours (R, G, B); the 4-bit images use them as their
# palette, so index 0 (black) is also the colour under transparent pixels.
BASE_PALETTE = (
    (0x00, 0x00, 0x00),  # 0 transparent background
    (0x2B, 0x22, 0x1C),  # 1 outline
    (0xFF, 0xFF, 0xFF),  # 2 letters
    (0xF5, 0x8A, 0x1F),  # 3 orange face
    (0xFB, 0xB8, 0x6A),  # 4 orange top
    (0xC2, 0x5E, 0x0A),  # 5 orange side
    (0x43, 0xB0, 0x47),  # 6 green face
    (0x8B, 0xD7, 0x8C),  # 7 green top
    (0x2B, 0x7A, 0x2F),  # 8 green side
    (0x3A, 0x7B, 0xD5),  # 9 blue face
    (0x86, 0xB1, 0xEE),  # 10 blue top
    (0x24, 0x52, 0x9E),  # 11 blue side
    (0x80, 0x80, 0x80),  # 12 unused
    (0xC0, 0xC0, 0xC0),  # 13 unused
    (0x80, 0x00, 0x00),  # 14 unused
    (0x00, 0x00, 0x80),  # 15 unused
)
OUTLINE, LETTER = 1, 2

# ---- the picture ------------------------------------------------------------------------------
# Coordinates are in a 48 x 48 design space, y downwards; smaller images scale it down. Stroke
# widths are given in pixels of the target image so that thin lines survive at 16 pixels.

FACE = 18.0   # front face edge
DEPTH = 6.0   # how far the top and side faces recede (up and to the right)


def block(left, top, face, top_colour, side, letter):
    """One toy block: its three faces as polygons (drawn in order) and its letter."""
    f, d = FACE, DEPTH
    front = [(left, top), (left + f, top), (left + f, top + f), (left, top + f)]
    upper = [(left, top), (left + d, top - d), (left + f + d, top - d), (left + f, top)]
    right = [(left + f, top), (left + f + d, top - d), (left + f + d, top + f - d),
             (left + f, top + f)]
    return {"faces": [(upper, top_colour), (right, side), (front, face)],
            "front": front, "letter": letter, "origin": (left, top)}


# Bottom row first: the blocks are painted back to front.
BLOCKS = [
    block(3.0, 27.0, 6, 7, 8, "N"),    # green, bottom left
    block(21.0, 27.0, 9, 10, 11, "C"),  # blue, bottom right
    block(12.0, 9.0, 3, 4, 5, "V"),    # orange, on top
]


def inside_polygon(x, y, poly):
    """Even-odd rule."""
    result = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
    return result


def distance_to_segment(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py)


def distance_to_outline(x, y, poly):
    n = len(poly)
    return min(distance_to_segment(x, y, poly[i], poly[(i + 1) % n]) for i in range(n))


# Letters as strokes in the unit square of the face's inner area (0..1, y downwards): segments
# and, for C, an arc (centre, radius, start and end angle in degrees, counter-clockwise on screen).
LETTERS = {
    "V": {"segments": [((0.0, 0.0), (0.5, 1.0)), ((0.5, 1.0), (1.0, 0.0))]},
    "N": {"segments": [((0.0, 1.0), (0.0, 0.0)), ((0.0, 0.0), (1.0, 1.0)),
                       ((1.0, 1.0), (1.0, 0.0))]},
    "C": {"arc": ((0.5, 0.5), 0.5, 45.0, 315.0)},
}


def on_letter(x, y, blk, half_width):
    """Whether design point (x, y) lies on the block's letter, a stroke of the given half width."""
    left, top = blk["origin"]
    margin = 4.5
    span = FACE - 2 * margin
    u = (x - left - margin) / span
    v = (y - top - margin) / span
    w = half_width / span
    shape = LETTERS[blk["letter"]]
    for a, b in shape.get("segments", []):
        if distance_to_segment(u, v, a, b) <= w:
            return True
    if "arc" in shape:
        (cx, cy), r, start, end = shape["arc"]
        dx, dy = u - cx, cy - v
        dist = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx)) % 360.0
        if abs(dist - r) <= w and start <= angle <= end:
            return True
        for ang in (start, end):  # round caps
            ex = cx + r * math.cos(math.radians(ang))
            ey = cy - r * math.sin(math.radians(ang))
            if math.hypot(u - ex, v - ey) <= w:
                return True
    return False


def sample(x, y, size):
    """Palette index at design point (x, y) of an image of the given size, or None outside."""
    px = 48.0 / size  # design units per pixel
    outline = 0.55 * px if size > 16 else 0.5 * px
    letter = {48: 1.4, 32: 1.1, 16: 0.6}[size] * px
    for blk in reversed(BLOCKS):
        for poly, colour in reversed(blk["faces"]):
            if inside_polygon(x, y, poly):
                if distance_to_outline(x, y, poly) <= outline:
                    return OUTLINE
                if poly is blk["front"] and on_letter(x, y, blk, letter):
                    return LETTER
                return colour
    # The outline straddles the outer edge too, so that the silhouette has a dark rim.
    for blk in BLOCKS:
        for poly, _ in blk["faces"]:
            if distance_to_outline(x, y, poly) <= outline:
                return OUTLINE
    return None


# At 16 pixels the blocks are drawn pixel by pixel instead: flat fronts with a light top row and a
# dark right column, outlines shared where blocks touch, 4 x 4 letters.
PIXELS_16 = (
    "................",
    "...kkkkkkkk.....",
    "...koooooqk.....",
    "...kOwOOwqk.....",
    "...kOwOOwqk.....",
    "...kOOwwOqk.....",
    "...kOOwwOqk.....",
    "...kOOOOOqk.....",
    "kkkkkkkkkkkkkkk.",
    "kggggghkbbbbbdk.",
    "kGwGGwhkBBwwwdk.",
    "kGwwGwhkBwBBBdk.",
    "kGwGwwhkBwBBBdk.",
    "kGwGGwhkBBwwwdk.",
    "kGGGGGhkBBBBBdk.",
    "kkkkkkkkkkkkkkk.",
)
PIXEL_INDEX = {".": None, "k": 1, "w": 2, "O": 3, "o": 4, "q": 5, "G": 6, "g": 7, "h": 8,
               "B": 9, "b": 10, "d": 11}


def render(size):
    """Per pixel, rows top-down: (majority palette index or None, averaged RGB or None)."""
    if size == 16:
        rows = []
        for line in PIXELS_16:
            row = []
            for ch in line:
                index = PIXEL_INDEX[ch]
                row.append((index, BASE_PALETTE[index] if index is not None else None))
            rows.append(row)
        return rows
    n = SUBSAMPLES
    scale = 48.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            counts = {}
            total = [0, 0, 0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * scale
                    y = (py + (sy + 0.5) / n) * scale
                    index = sample(x, y, size)
                    counts[index] = counts.get(index, 0) + 1
                    if index is not None:
                        covered += 1
                        for c in range(3):
                            total[c] += BASE_PALETTE[index][c]
            if covered * 2 < n * n:
                row.append((None, None))
                continue
            majority = max((k for k in counts if k is not None), key=lambda k: (counts[k], -k))
            rgb = tuple((t + covered // 2) // covered for t in total)
            row.append((majority, rgb))
        rows.append(row)
    return rows


# ---- colour reduction -------------------------------------------------------------------------

def palette_256(pixels):
    """The base colours, then the most frequent other colours, padded with black to 256."""
    counts = {}
    for rgb in pixels:
        counts[rgb] = counts.get(rgb, 0) + 1
    palette = list(BASE_PALETTE)
    others = sorted((c for c in counts if c not in palette), key=lambda c: (-counts[c], c))
    palette += others[:256 - len(palette)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    return palette


def nearest(rgb, palette, cache):
    if rgb not in cache:
        cache[rgb] = min(range(len(palette)),
                         key=lambda i: (sum((a - b) ** 2 for a, b in zip(rgb, palette[i])), i))
    return cache[rgb]


# ---- DIB and ICO writing ----------------------------------------------------------------------

def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


def pack_row(values, bits, width):
    out = bytearray(row_bytes(width, bits))
    if bits == 24:
        for i, (r, g, b) in enumerate(values):
            out[3 * i:3 * i + 3] = bytes((b, g, r))
        return bytes(out)
    per_byte = 8 // bits
    for i, v in enumerate(values):
        shift = 8 - bits * (i % per_byte + 1)
        out[i // per_byte] |= v << shift
    return bytes(out)


def dib(rows, size, bits):
    """The image's bytes: BITMAPINFOHEADER, palette, XOR bits, AND mask."""
    opaque = [[rgb is not None for _, rgb in row] for row in rows]
    if bits == 4:
        palette = list(BASE_PALETTE)
        values = [[index if index is not None else 0 for index, _ in row] for row in rows]
    elif bits == 8:
        palette = palette_256([rgb for row in rows for _, rgb in row if rgb is not None])
        cache = {}
        values = [[nearest(rgb, palette, cache) if rgb is not None else 0 for _, rgb in row]
                  for row in rows]
    else:
        palette = []
        values = [[rgb if rgb is not None else (0, 0, 0) for _, rgb in row] for row in rows]

    xor = b"".join(pack_row(values[y], bits, size) for y in reversed(range(size)))
    mask = b"".join(pack_row([0 if o else 1 for o in opaque[y]], 1, size)
                    for y in reversed(range(size)))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + xor + mask


def build_icon():
    renders = {size: render(size) for size in SIZES}
    images = [(size, bits, dib(renders[size], size, bits)) for bits in DEPTHS for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        colour_count = 1 << bits if bits < 8 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out), renders


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                                0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(renders, zoom=4):
    """A sheet with one row per depth (4, 8, 24 bits) and one column per size, magnified."""
    cell = 48 * zoom + 8
    width, height = cell * len(SIZES), cell * len(DEPTHS)
    sheet = [[(224, 224, 224, 255)] * width for _ in range(height)]
    for row_index, bits in enumerate(DEPTHS):
        for col_index, size in enumerate(SIZES):
            rows = renders[size]
            if bits == 8:
                palette = palette_256([rgb for r in rows for _, rgb in r if rgb is not None])
                cache = {}
            for y in range(size):
                for x in range(size):
                    index, rgb = rows[y][x]
                    if rgb is None:
                        continue
                    if bits == 4:
                        colour = BASE_PALETTE[index]
                    elif bits == 8:
                        colour = palette[nearest(rgb, palette, cache)]
                    else:
                        colour = rgb
                    for dy in range(zoom):
                        line = sheet[row_index * cell + 4 + y * zoom + dy]
                        for dx in range(zoom):
                            line[col_index * cell + 4 + x * zoom + dx] = colour + (255,)
    return png(width, height, sheet)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Draws Vardel's application icon.")
    parser.add_argument("--output", default=os.path.join(here, "Vardel.ico"))
    parser.add_argument("--check", action="store_true",
                        help="compare with the existing file instead of writing it")
    parser.add_argument("--preview", metavar="PNG", help="also write a magnified PNG sheet")
    args = parser.parse_args()

    data, renders = build_icon()
    if args.preview:
        with open(args.preview, "wb") as f:
            f.write(preview(renders))
    if args.check:
        try:
            with open(args.output, "rb") as f:
                current = f.read()
        except OSError as error:
            print(f"make_icon: {error}", file=sys.stderr)
            return 1
        if current != data:
            print(f"make_icon: {args.output} is out of date; run make_icon.py", file=sys.stderr)
            return 1
        print(f"make_icon: {args.output} is up to date")
        return 0
    with open(args.output, "wb") as f:
        f.write(data)
    print(f"make_icon: wrote {args.output} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
