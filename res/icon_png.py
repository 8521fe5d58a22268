#!/usr/bin/env python3
"""Writes Vardel's application icon as a PNG file of one size, for the desktop's icon theme.

A size that Vardel.ico holds (16, 32, 48) is taken from its 24-bit image, with the image's
transparency mask as the alpha channel: the desktop shows the very pixels the program's own
window does. A larger size, which the icon file does not hold (256), is drawn from the same
picture that make_icon.py draws the icon from, at the proportions of its 48-pixel design and with
smooth edges (partly covered pixels get partial alpha), so that it is not a blown-up 48.

    python3 icon_png.py --size 48 --output vardel-48.png [--icon Vardel.ico]
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icon  # noqa: E402  (the picture and the PNG writer)

DRAWN_SUBSAMPLES = 4  # per axis, for pixels on an edge of a drawn image


def icon_images(data):
    """The icon file's directory: (width, height, bits per pixel, image bytes) per entry."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data,
                                                                        6 + 16 * i)
        if offset + size > len(data):
            raise ValueError(f"icon image {i} runs past the end of the file")
        images.append((width or 256, height or 256, bits, data[offset:offset + size]))
    return images


def decode_24bit(image, size):
    """RGBA rows, top-down, of an uncompressed 24-bit DIB with its AND mask."""
    header_size, width, double_height, _, bits, compression = struct.unpack_from("<IiiHHI",
                                                                                 image, 0)
    if (width, double_height, bits, compression) != (size, 2 * size, 24, 0):
        raise ValueError(f"the {size}-pixel image is not an uncompressed 24-bit DIB")
    colour_stride = make_icon.row_bytes(size, 24)
    mask_stride = make_icon.row_bytes(size, 1)
    colours = header_size
    mask = colours + colour_stride * size
    if mask + mask_stride * size > len(image):
        raise ValueError(f"the {size}-pixel image is truncated")
    rows = []
    for y in range(size):
        source = size - 1 - y  # DIB rows are stored bottom-up
        row = []
        for x in range(size):
            b, g, r = image[colours + source * colour_stride + 3 * x:][:3]
            transparent = image[mask + source * mask_stride + x // 8] >> (7 - x % 8) & 1
            row.append((r, g, b, 0) if transparent else (r, g, b, 255))
        rows.append(row)
    return rows


def draw(size):
    """RGBA rows of the picture drawn at the given size with the 48-pixel design's strokes."""
    scale = 48.0 / size

    def colour_at(x, y):
        index = make_icon.sample(x * scale, y * scale, 48)
        return None if index is None else make_icon.BASE_PALETTE[index]

    rows = []
    n = DRAWN_SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            corners = {colour_at(px + dx, py + dy) for dx in (0.05, 0.95) for dy in (0.05, 0.95)}
            if len(corners) == 1 and colour_at(px + 0.5, py + 0.5) in corners:
                only = corners.pop()  # the pixel lies inside one region: no edge to smooth
                row.append((0, 0, 0, 0) if only is None else only + (255,))
                continue
            total, covered = [0, 0, 0], 0
            for sy in range(n):
                for sx in range(n):
                    rgb = colour_at(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    if rgb is not None:
                        covered += 1
                        total = [t + c for t, c in zip(total, rgb)]
            if not covered:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple((t + covered // 2) // covered for t in total)
            row.append(rgb + ((255 * covered + n * n // 2) // (n * n),))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes Vardel's icon as a PNG file.")
    parser.add_argument("--size", type=int, required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--icon", default=os.path.join(here, "Vardel.ico"))
    args = parser.parse_args()
    try:
        with open(args.icon, "rb") as f:
            images = icon_images(f.read())
        held = [image for width, height, bits, image in images
                if (width, height, bits) == (args.size, args.size, 24)]
        rows = decode_24bit(held[0], args.size) if held else draw(args.size)
    except (OSError, ValueError, struct.error) as error:
        print(f"icon_png: {args.icon}: {error}", file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(make_icon.png(args.size, args.size, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
