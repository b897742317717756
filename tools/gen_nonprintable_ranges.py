#!/usr/bin/env python3
"""Prints the ranges of assigned non-ASCII code points that quoted texts escape.

Non-printable means: control, format, surrogate, private-use or separator characters
(other than the ASCII space). Unassigned code points are left out: they stand as themselves.
Paste the output into src/core/run/text_forms.cpp (NONPRINTABLE_RANGES).
"""
import unicodedata

ranges, start = [], None
for cp in range(0x80, 0x110000):
    c = chr(cp)
    nonprintable = (not c.isprintable()) and unicodedata.category(c) != "Cn"
    if nonprintable and start is None:
        start = cp
    if not nonprintable and start is not None:
        ranges.append((start, cp - 1))
        start = None
if start is not None:
    ranges.append((start, 0x10FFFF))
print(f"// Unicode {unicodedata.unidata_version}")
for a, b in ranges:
    print(f"    {{0x{a:X}, 0x{b:X}}},")
