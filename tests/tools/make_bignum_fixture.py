#!/usr/bin/env python3
"""Writes tests/fixtures/foundation/bignum_text.txt: wide bus values with their decimal readings.

Run once by hand; the output is committed. The values are computed with Python's own integers,
independently of the C++ code under test.

Each line: width, the value's bytes as hexadecimal (most significant byte first), the unsigned,
two's-complement and sign-and-magnitude decimal texts, then the two offset-binary patterns
(top bit toggled; sign and magnitude mapped onto unsigned order) as hexadecimal like the value.
"""
import os
import random

WIDTHS = [1, 7, 8, 63, 64, 65, 128, 1000, 4096]
RANDOM_VALUES_PER_WIDTH = 3


def hex_bytes(value, width):
    return format(value, "0%dx" % (((width + 7) // 8) * 2))


def readings(value, width):
    top = 1 << (width - 1)
    full = 1 << width
    twos = value - full if value >= top else value
    sign_magnitude = -(value - top) if value >= top else value
    toggled = value ^ top
    offset = value + top if value < top else full - value
    return [str(width), hex_bytes(value, width), str(value), str(twos), str(sign_magnitude),
            hex_bytes(toggled, width), hex_bytes(offset, width)]


def values_for(width, rng):
    top = 1 << (width - 1)
    full = 1 << width
    picked = [0, 1, top - 1, top, top + 1, full - 2, full - 1]
    picked += [rng.getrandbits(width) for _ in range(RANDOM_VALUES_PER_WIDTH)]
    unique = []
    for v in picked:
        if v < full and v not in unique:
            unique.append(v)
    return unique


def main():
    rng = random.Random(20261214)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "fixtures", "foundation", "bignum_text.txt")
    lines = ["# width hex unsigned twos-complement sign-magnitude toggled-top-bit sign-to-offset"]
    for width in WIDTHS:
        for value in values_for(width, rng):
            lines.append(" ".join(readings(value, width)))
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
