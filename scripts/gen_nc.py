#!/usr/bin/env python3
"""Writes a realistic NC part program of a given size, for load benchmarks.

The program has what machine shops' files have: a '%' header, an O-number with the part's name,
comments in parentheses, tool changes (T.. M06) with spindle speed and feed words, and N-numbered
G00/G01/G02/G03 moves with X/Y/Z and I/J words; lines average about 33 bytes and end in CR LF.
The output depends only on the seed and the size.

    gen_nc.py --size-mib 64 --seed 1 -o /tmp/prog64.nc
"""

import argparse
import random
import sys


def _coord(rng, axis, low, high):
    return f"{axis}{rng.uniform(low, high):.3f}"


def program_lines(rng):
    """Yields the lines of an endless program (without line ends)."""
    yield "%"
    yield f"O{rng.randint(1000, 9999)} (PART {rng.randint(100, 999)}-{rng.choice('ABCDEF')})"
    yield "(GENERATED FOR LOAD TESTS)"
    yield "G21 G40 G49 G80 G90"
    n = 10
    tool = 0
    while True:
        tool = tool % 24 + 1
        yield f"(TOOL {tool} - {rng.choice(['FACE MILL', 'END MILL', 'DRILL', 'BALL MILL'])} D{rng.randint(2, 50)})"
        yield f"N{n} T{tool:02d} M06"
        n += 10
        yield f"N{n} G54 G90 S{rng.randint(8, 120) * 100} M03"
        n += 10
        yield f"N{n} G00 {_coord(rng, 'X', -200, 200)} {_coord(rng, 'Y', -150, 150)}"
        n += 10
        yield f"N{n} G43 H{tool:02d} Z{rng.uniform(2, 50):.3f} M08"
        n += 10
        for _ in range(rng.randint(200, 2000)):
            kind = rng.random()
            if kind < 0.55:
                line = f"N{n} G01 {_coord(rng, 'X', -200, 200)} {_coord(rng, 'Y', -150, 150)}"
                if rng.random() < 0.4:
                    line += f" F{rng.randint(50, 2000)}."
            elif kind < 0.75:
                g = rng.choice(("G02", "G03"))
                line = f"N{n} {g} {_coord(rng, 'X', -99, 99)} {_coord(rng, 'Y', -99, 99)} {_coord(rng, 'I', -9, 9)} {_coord(rng, 'J', -9, 9)}"
            elif kind < 0.85:
                line = f"N{n} G01 Z{rng.uniform(-30, 5):.3f} F{rng.randint(50, 800)}."
            elif kind < 0.95:
                line = f"N{n} G00 Z{rng.uniform(1, 50):.3f}"
            else:
                line = f"N{n} {_coord(rng, 'X', -200, 200)}"
            yield line
            n += 10
            if n > 99990:
                n = 10
        yield f"N{n} G00 Z100. M09"
        n += 10
        yield f"N{n} M05"
        n += 10


def write_program(out, size_bytes, seed):
    rng = random.Random(seed)
    tail = b"M30\r\n%\r\n"
    budget = max(size_bytes - len(tail), 0)
    written = 0
    chunk = []
    chunk_bytes = 0
    for line in program_lines(rng):
        data = line.encode("ascii") + b"\r\n"
        if written + chunk_bytes + len(data) > budget:
            break
        chunk.append(data)
        chunk_bytes += len(data)
        if chunk_bytes >= 1 << 20:
            out.write(b"".join(chunk))
            written += chunk_bytes
            chunk, chunk_bytes = [], 0
    out.write(b"".join(chunk))
    written += chunk_bytes
    out.write(tail)
    return written + len(tail)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size-mib", type=float, required=True, help="size of the program in MiB (about)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True, help="file to write ('-' for standard output)")
    args = parser.parse_args(argv)
    size = int(args.size_mib * (1 << 20))
    if args.output == "-":
        write_program(sys.stdout.buffer, size, args.seed)
    else:
        with open(args.output, "wb") as out:
            write_program(out, size, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
