#!/usr/bin/env python3
"""Draws Novu's three icon shapes and writes them to editor/NovuIcons.cpp as byte arrays in
JUCE's binary path format (juce::Path::writePathToStream: 'n' for the non-zero winding rule,
'm'/'l'/'b' with little-endian floats, 'c' to close a sub-path, 'e' at the end).

Each shape is drawn in its own units and then mapped onto the box the editor code expects, so only
its proportions matter. Run from the repository root: python3 resources/icons/make_novu_icons.py
"""
import math
import struct
from pathlib import Path

KAPPA = 0.5522847498  # cubic approximation of a quarter circle


class Shape:
    def __init__(self):
        self.subpaths = []   # each a list of ('m'|'l'|'b', [x, y, ...])

    def move(self, x, y):
        self.subpaths.append([('m', [x, y])])

    def line(self, x, y):
        self.subpaths[-1].append(('l', [x, y]))

    def cubic(self, *coords):
        self.subpaths[-1].append(('b', list(coords)))

    def points(self):
        for sub in self.subpaths:
            for _, coords in sub:
                for i in range(0, len(coords), 2):
                    yield coords[i], coords[i + 1]

    def fitted(self, x0, x1, y0, y1):
        xs, ys = zip(*self.points())
        sx = (x1 - x0) / (max(xs) - min(xs))
        sy = (y1 - y0) / (max(ys) - min(ys))
        out = Shape()
        for sub in self.subpaths:
            out.subpaths.append([(kind, [x0 + (c - min(xs)) * sx if i % 2 == 0 else y0 + (c - min(ys)) * sy
                                         for i, c in enumerate(coords)]) for kind, coords in sub])
        return out

    def encode(self):
        data = bytearray(b'n')
        for sub in self.subpaths:
            for kind, coords in sub:
                data += kind.encode() + b''.join(struct.pack('<f', c) for c in coords)
            data += b'c'
        return bytes(data + b'e')


def arc_quarter(shape, cx, cy, r, a0):
    """Quarter circle from angle a0 to a0 + 90 degrees (y down, angles clockwise from +x)."""
    a1 = a0 + math.pi / 2
    p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    t0 = (-math.sin(a0), math.cos(a0))
    t1 = (-math.sin(a1), math.cos(a1))
    k = KAPPA * r
    shape.cubic(p0[0] + k * t0[0], p0[1] + k * t0[1], p1[0] - k * t1[0], p1[1] - k * t1[1], *p1)


def arc_quarter_ccw(shape, cx, cy, r, a0):
    a1 = a0 - math.pi / 2
    p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    t0 = (math.sin(a0), -math.cos(a0))
    t1 = (math.sin(a1), -math.cos(a1))
    k = KAPPA * r
    shape.cubic(p0[0] + k * t0[0], p0[1] + k * t0[1], p1[0] - k * t1[0], p1[1] - k * t1[1], *p1)


# --- Reverse: a left-pointing arrow with a notched tail -----------------------------------------
def reverse_icon():
    s = Shape()
    s.move(0, 8)
    for x, y in [(8, 0), (8, 4), (18, 4), (15, 8), (18, 12), (8, 12), (8, 16)]:
        s.line(x, y)
    return s


# --- Freeze: a six-armed snowflake with a short bar to its right -------------------------------------------------
def snowflake(shape, cx, cy, radius, half_width, branch_at, branch_length):
    a = half_width
    sin60, cos60 = math.sin(math.pi / 3), 0.5

    def to_xy(arm, u, v):
        angle = arm * math.pi / 3            # arm 0 points up, arms go clockwise
        d = (math.sin(angle), -math.cos(angle))
        n = (math.cos(angle), math.sin(angle))   # to the right of the arm, looking outwards
        return cx + u * d[0] + v * n[0], cy + u * d[1] + v * n[1]

    def cap(arm, centre, start, end, direction):
        """Half circle of radius a from start to end around centre, bulging along direction."""
        k = KAPPA
        mid = (centre[0] + direction[0] * a, centre[1] + direction[1] * a)
        out_start = (start[0] - centre[0], start[1] - centre[1])
        out_end = (end[0] - centre[0], end[1] - centre[1])
        shape.cubic(*to_xy(arm, start[0] + direction[0] * a * k, start[1] + direction[1] * a * k),
                    *to_xy(arm, mid[0] + out_start[0] * k, mid[1] + out_start[1] * k),
                    *to_xy(arm, *mid))
        shape.cubic(*to_xy(arm, mid[0] + out_end[0] * k, mid[1] + out_end[1] * k),
                    *to_xy(arm, end[0] + direction[0] * a * k, end[1] + direction[1] * a * k),
                    *to_xy(arm, *end))

    corner_u = a * math.sqrt(3)
    ub = branch_at
    first = True
    for arm in range(6):
        for side in (-1, 1):
            # the branch leaves the arm's side at 60 degrees, pointing outwards
            bd = (cos60, side * sin60)
            near_root = (ub - a / math.sqrt(3), side * a)
            far_root = (ub + a * math.sqrt(3), side * a)
            tip = (ub + branch_length * bd[0], branch_length * bd[1])
            bn = (sin60, -side * cos60)  # across the branch, towards the arm's tip
            near_end = (tip[0] - a * bn[0], tip[1] - a * bn[1])
            far_end = (tip[0] + a * bn[0], tip[1] + a * bn[1])
            if side < 0:
                if first:
                    shape.move(*to_xy(arm, corner_u, -a))
                    first = False
                shape.line(*to_xy(arm, *near_root))
                shape.line(*to_xy(arm, *near_end))
                cap(arm, tip, near_end, far_end, bd)
                shape.line(*to_xy(arm, *far_root))
                shape.line(*to_xy(arm, radius - a, -a))
                cap(arm, (radius - a, 0), (radius - a, -a), (radius - a, a), (1, 0))
            else:
                shape.line(*to_xy(arm, *far_root))
                shape.line(*to_xy(arm, *far_end))
                cap(arm, tip, far_end, near_end, bd)
                shape.line(*to_xy(arm, *near_root))
                shape.line(*to_xy(arm, corner_u, a))


def rounded_bar(shape, x0, x1, cy, half_height):
    """A horizontal bar with round ends, as one closed sub-path."""
    r, k = half_height, KAPPA * half_height
    shape.move(x0 + r, cy - r)
    shape.line(x1 - r, cy - r)
    shape.cubic(x1 - r + k, cy - r, x1, cy - k, x1, cy)
    shape.cubic(x1, cy + k, x1 - r + k, cy + r, x1 - r, cy + r)
    shape.line(x0 + r, cy + r)
    shape.cubic(x0 + r - k, cy + r, x0, cy + k, x0, cy)
    shape.cubic(x0, cy - k, x0 + r - k, cy - r, x0 + r, cy - r)


def freeze_icon():
    s = Shape()
    radius, half_width = 21.0, 1.9
    half_span = (radius - half_width) * math.sin(math.pi / 3) + half_width
    snowflake(s, half_span, radius, radius, half_width, 0.52 * radius, 0.27 * radius)
    # the bar to the right of the flake, level with its centre; it ends where the icon's box does,
    # so that fitting the shape into that box scales both directions alike
    box_aspect = (249.0 - 175.29) / (412.27 - 369.61)
    bar_start = 2 * half_span + 4.0
    rounded_bar(s, bar_start, 2 * radius * box_aspect, radius, 1.6 * half_width)
    return s


# --- Product logo: the word "NOVU" in narrow geometric capitals, a dot in the middle of the "O" -
def letter_n(s, x, width, stroke, diagonal):
    """A capital N of height 1 at x: two stems joined by a diagonal from top left to bottom right.
    diagonal is the diagonal's width where it meets the top of the left stem."""
    dip = 0.3  # how far the diagonal's inner edges reach along the stems
    s.move(x, 0)
    for px, py in [(x + diagonal, 0), (x + width - stroke, 1 - dip), (x + width - stroke, 0), (x + width, 0),
                   (x + width, 1), (x + width - diagonal, 1), (x + stroke, dip), (x + stroke, 1), (x, 1)]:
        s.line(px, py)


def letter_u(s, x, width, stroke):
    """A capital U of height 1 at x: two stems joined by a half circle at the bottom."""
    r = width / 2
    ri = r - stroke
    k, ki = KAPPA * r, KAPPA * ri
    s.move(x, 0)
    s.line(x + stroke, 0)
    s.line(x + stroke, 1 - r)
    s.cubic(x + stroke, 1 - r + ki, x + r - ki, 1 - stroke, x + r, 1 - stroke)
    s.cubic(x + r + ki, 1 - stroke, x + 2 * r - stroke, 1 - r + ki, x + 2 * r - stroke, 1 - r)
    s.line(x + 2 * r - stroke, 0)
    s.line(x + 2 * r, 0)
    s.line(x + 2 * r, 1 - r)
    s.cubic(x + 2 * r, 1 - r + k, x + r + k, 1, x + r, 1)
    s.cubic(x + r - k, 1, x, 1 - r + k, x, 1 - r)


def ellipse(s, cx, cy, rx, ry, clockwise):
    s.move(cx + rx, cy)
    order = [(cx, cy + ry), (cx - rx, cy), (cx, cy - ry), (cx + rx, cy)]
    if not clockwise:
        order = [(cx, cy - ry), (cx - rx, cy), (cx, cy + ry), (cx + rx, cy)]
    px, py = cx + rx, cy
    for nx, ny in order:
        # control points along the tangents of the ellipse at both ends
        c1 = (px + (0 if px != cx else (KAPPA * rx if nx > px else -KAPPA * rx)),
              py + (0 if py != cy else (KAPPA * ry if ny > py else -KAPPA * ry)))
        c2 = (nx + (0 if nx != cx else (KAPPA * rx if px > nx else -KAPPA * rx)),
              ny + (0 if ny != cy else (KAPPA * ry if py > ny else -KAPPA * ry)))
        s.cubic(*c1, *c2, nx, ny)
        px, py = nx, ny


def product_logo():
    s = Shape()
    stroke, gap = 0.14, 0.08
    x = 0.0
    letter_n(s, x, 0.5, stroke, 0.26)                      # N
    x += 0.5 + gap
    ellipse(s, x + 0.3, 0.5, 0.3, 0.5, clockwise=True)      # O, outer
    ellipse(s, x + 0.3, 0.5, 0.3 - stroke, 0.5 - stroke, clockwise=False)
    ellipse(s, x + 0.3, 0.5, 0.055, 0.055, clockwise=True)  # the dot in its middle
    x += 0.6 + gap
    s.move(x, 0)                                            # V
    for px, py in [(x + 0.15, 0), (x + 0.25, 0.74), (x + 0.35, 0), (x + 0.5, 0),
                   (x + 0.33, 1), (x + 0.17, 1)]:
        s.line(px, py)
    x += 0.5 + gap
    letter_u(s, x, 0.5, stroke)                            # U
    return s


SHAPES = [
    ("reverseIcon", "the reverse switch: an arrow pointing back", reverse_icon(), (155.0, 173.0, 297.52, 313.52)),
    ("freezeIcon", "the freeze switch: a snowflake and a short bar", freeze_icon(), (175.29, 249.0, 369.61, 412.27)),
    ("productLogo", "the product logo: the word NOVU", product_logo(), (388.45, 504.74, 121.45, 172.56)),
]


def byte_array_definition(description, array_name, data):
    """C++ lines defining one shape's bytes and its size, as both generated files lay them out."""
    lines = [f"// {description}", f"const unsigned char {array_name}[] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 16]) + ",")
    lines += ["};", f"const size_t {array_name.removesuffix('Data')}Size = sizeof ({array_name});", ""]
    return lines


def main():
    root = Path(__file__).resolve().parents[2]
    lines = ["// Generated by resources/icons/make_novu_icons.py: Novu's icon shapes in the framework's",
             "// binary path format (juce::Path::loadPathFromStream). Edit the script, not this file.",
             "",
             '#include "NovuIcons.h"',
             "",
             "namespace NovuIcons",
             "{",
             ""]
    for name, description, shape, box in SHAPES:
        lines += byte_array_definition(description, f"{name}Data", shape.fitted(*box).encode())
    lines.append("} // namespace NovuIcons")
    (root / "editor" / "NovuIcons.cpp").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
