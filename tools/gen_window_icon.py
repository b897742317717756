#!/usr/bin/env python3
"""Draws the desktop program's window icon: a slightly distorted octahedron in wireframe on a
dark rounded square, written as a 256 x 256 PNG (src/gui/resources/morphalyst_icon.png).
Pure Python: edges and vertices are antialiased from their exact distance to each pixel."""

import math
import struct
import sys
import zlib

SIZE = 256
BACKGROUND = (31, 58, 95)
FRONT = (255, 255, 255)
BACK = (120, 160, 205)


def rotate(p, ax, ay):
    x, y, z = p
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return x, y, z


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def coverage(distance, half_width):
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def main(path):
    # An octahedron stretched along its axis (the kind of distortion Morphalyst measures).
    vertices = [(0, 1.2, 0), (1, 0, 0), (0, 0, 1), (-1, 0, 0), (0, 0, -1), (0, -1.2, 0)]
    edges = [(0, k) for k in range(1, 5)] + [(5, k) for k in range(1, 5)] + [(1, 2), (2, 3), (3, 4), (4, 1)]
    turned = [rotate(v, 0.35, 0.55) for v in vertices]
    scale = SIZE * 0.33
    points = [(SIZE / 2 + scale * x, SIZE / 2 - scale * y) for x, y, _ in turned]
    depths = [z for _, _, z in turned]
    segments = []
    for a, b in edges:
        front = (depths[a] + depths[b]) / 2 > -0.25
        segments.append((points[a], points[b], FRONT if front else BACK, 5.0 if front else 3.5))
    segments.sort(key=lambda s: s[2] == FRONT)

    radius, margin = SIZE * 0.16, SIZE * 0.04
    rows = []
    for j in range(SIZE):
        row = bytearray([0])
        py = j + 0.5
        for i in range(SIZE):
            px = i + 0.5
            # Rounded square: distance outside the inner rectangle minus the corner radius.
            qx = max(abs(px - SIZE / 2) - (SIZE / 2 - margin - radius), 0.0)
            qy = max(abs(py - SIZE / 2) - (SIZE / 2 - margin - radius), 0.0)
            alpha = max(0.0, min(1.0, radius + 0.5 - math.hypot(qx, qy)))
            colour = list(BACKGROUND)
            for a, b, line_colour, width in segments:
                c = coverage(segment_distance(px, py, a, b), width / 2)
                if c > 0:
                    colour = [round(k + (m - k) * c) for k, m in zip(colour, line_colour)]
            for x, y in points:
                c = coverage(math.hypot(px - x, py - y), 8.0)
                if c > 0:
                    colour = [round(k + (m - k) * c) for k, m in zip(colour, FRONT)]
            row += bytes(colour) + bytes([round(255 * alpha)])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/gui/resources/morphalyst_icon.png")
