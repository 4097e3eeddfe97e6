#!/usr/bin/env python3
"""Draws the core library's icons (the maker's logo, undo, redo, the presets chevron, the padlock
and the note) and writes them to core/vl_plugin_core/presets/IconPathData.cpp as byte arrays in
JUCE's binary path format (see make_novu_icons.py for the encoding; non-zero winding, so shapes
drawn with the same turning direction join and a reversed one cuts a hole).

Run from anywhere: python3 resources/icons/make_core_icons.py
"""
import math
from pathlib import Path

from make_novu_icons import KAPPA, Shape, arc_quarter, arc_quarter_ccw, byte_array_definition, ellipse

DEG = math.pi / 180


def rect(s, x, y, w, h):
    """A clockwise rectangle (y down)."""
    s.move(x, y)
    s.line(x + w, y)
    s.line(x + w, y + h)
    s.line(x, y + h)


def polygon(s, points):
    s.move(*points[0])
    for p in points[1:]:
        s.line(*p)


def rounded_rect(s, x, y, w, h, r):
    s.move(x + r, y)
    s.line(x + w - r, y)
    arc_quarter(s, x + w - r, y + r, r, -90 * DEG)
    s.line(x + w, y + h - r)
    arc_quarter(s, x + w - r, y + h - r, r, 0)
    s.line(x + r, y + h)
    arc_quarter(s, x + r, y + h - r, r, 90 * DEG)
    s.line(x, y + r)
    arc_quarter(s, x + r, y + r, r, 180 * DEG)


def mirrored(shape, width):
    out = Shape()
    for sub in shape.subpaths:
        out.subpaths.append([(kind, [width - c if i % 2 == 0 else c for i, c in enumerate(coords)])
                             for kind, coords in sub])
    return out


# --- The maker's logo: an emblem (a V in a ring) and the wordmark VELMOR ------------------------
def letter_v(s, x, y0, w, h, t):
    polygon(s, [(x, y0), (x + t, y0), (x + w / 2, y0 + h - 1.35 * t), (x + w - t, y0), (x + w, y0),
                (x + w / 2 + t / 2, y0 + h), (x + w / 2 - t / 2, y0 + h)])


def letter_e(s, x, y0, w, h, t):
    rect(s, x, y0, t, h)
    rect(s, x, y0, w, t)
    rect(s, x, y0 + (h - t) / 2, 0.85 * w, t)
    rect(s, x, y0 + h - t, w, t)


def letter_l(s, x, y0, w, h, t):
    rect(s, x, y0, t, h)
    rect(s, x, y0 + h - t, w, t)


def letter_m(s, x, y0, w, h, t):
    rect(s, x, y0, t, h)
    rect(s, x + w - t, y0, t, h)
    mid, depth = x + w / 2, y0 + 0.62 * h
    polygon(s, [(x, y0), (x + 1.2 * t, y0), (mid + 0.6 * t, depth), (mid - 0.6 * t, depth)])
    polygon(s, [(x + w - 1.2 * t, y0), (x + w, y0), (mid + 0.6 * t, depth), (mid - 0.6 * t, depth)])


def letter_o(s, x, y0, w, h, t):
    ellipse(s, x + w / 2, y0 + h / 2, w / 2, h / 2, clockwise=True)
    ellipse(s, x + w / 2, y0 + h / 2, w / 2 - t, h / 2 - t, clockwise=False)


def letter_r(s, x, y0, w, h, t):
    rect(s, x, y0, t, h)
    bowl = 0.56 * h
    r = bowl / 2
    bx = x + w - r
    s.move(x, y0)                                   # the bowl, clockwise
    s.line(bx, y0)
    arc_quarter(s, bx, y0 + r, r, -90 * DEG)
    arc_quarter(s, bx, y0 + r, r, 0)
    s.line(x, y0 + bowl)
    s.move(x + t / 2, y0 + t)                       # its counter, the other way round
    s.line(x + t / 2, y0 + bowl - t)
    s.line(bx, y0 + bowl - t)
    arc_quarter_ccw(s, bx, y0 + r, r - t, 90 * DEG)
    arc_quarter_ccw(s, bx, y0 + r, r - t, 0)
    leg_x = x + 0.38 * w
    polygon(s, [(leg_x, y0 + bowl - t), (leg_x + 1.15 * t, y0 + bowl - t), (x + w, y0 + h), (x + w - 1.25 * t, y0 + h)])


def maker_logo():
    s = Shape()
    # emblem: a ring with a V inside
    ellipse(s, 42.5, 42.5, 42.5, 42.5, clockwise=True)
    ellipse(s, 42.5, 42.5, 35.0, 35.0, clockwise=False)
    letter_v(s, 22.0, 25.0, 41.0, 38.0, 8.0)
    # wordmark
    y0, h, t, gap = 17.5, 50.0, 8.5, 3.5
    x = 103.0
    for draw, w in [(letter_v, 42), (letter_e, 32), (letter_l, 30), (letter_m, 48), (letter_o, 44), (letter_r, 38)]:
        draw(s, x, y0, w, h, t)
        x += w + gap
    return s


# --- Undo and redo: a hooked arrow turning back to the left, and its mirror image ----------------
def undo_arrow():
    s = Shape()
    band, outer, inner = 3.0, 7.5, 4.5
    cx, cy = 12.0, 12.0
    polygon(s, [(0, 6), (6, 0), (6, cy - outer), (cx, cy - outer)])
    arc_quarter(s, cx, cy, outer, -90 * DEG)
    arc_quarter(s, cx, cy, outer, 0)
    s.line(6, cy + outer)
    s.line(6, cy + inner)
    s.line(cx, cy + inner)
    arc_quarter_ccw(s, cx, cy, inner, 90 * DEG)
    arc_quarter_ccw(s, cx, cy, inner, 0)
    s.line(6, cy - inner)
    s.line(6, 12)
    assert outer - inner == band
    return s


# --- The presets chevron: ">" as a band 2 thick, arms at 45 degrees, rounded outer ends -------
def chevron():
    s = Shape()
    r = 1.0                      # half the band
    d = r / math.sqrt(2)
    top, tip, bottom = (1.0, 1.0), (8.5, 8.5), (1.0, 16.0)
    s.move(top[0] + d, top[1] - d)
    s.line(tip[0] + r * math.sqrt(2), tip[1])
    s.line(bottom[0] + d, bottom[1] + d)
    arc_quarter(s, bottom[0], bottom[1], r, 45 * DEG)
    arc_quarter(s, bottom[0], bottom[1], r, 135 * DEG)
    s.line(tip[0] - r * math.sqrt(2), tip[1])
    s.line(top[0] - d, top[1] + d)
    arc_quarter(s, top[0], top[1], r, 135 * DEG)
    arc_quarter(s, top[0], top[1], r, 225 * DEG)
    return s


# --- A closed padlock: shackle, body and a round keyhole ---------------------------------------
def padlock():
    s = Shape()
    cx, cy, outer, inner = 42.5, 30.5, 30.5, 20.5
    s.move(cx - outer, 45)
    s.line(cx - outer, cy)
    arc_quarter(s, cx, cy, outer, 180 * DEG)
    arc_quarter(s, cx, cy, outer, 270 * DEG)
    s.line(cx + outer, 45)
    s.line(cx + inner, 45)
    s.line(cx + inner, cy)
    arc_quarter_ccw(s, cx, cy, inner, 0)
    arc_quarter_ccw(s, cx, cy, inner, -90 * DEG)
    s.line(cx - inner, 45)
    rounded_rect(s, 0, 40, 85, 60, 8)
    ellipse(s, 42.5, 68, 7, 7, clockwise=False)
    return s


# --- A note: a round head with a stem on its right ---------------------------------------------
def note():
    s = Shape()
    ellipse(s, 3.2, 13.6, 3.2, 2.4, clockwise=True)
    rect(s, 5.2, 0, 1.2, 13.6)
    return s


SHAPES = [
    ("logo", "the maker's logo: an emblem and the wordmark", maker_logo(), (0.0, 360.0, 0.0, 85.0)),
    ("undo", "undo: an arrow hooking back to the left", undo_arrow(), (0.0, 20.0, 0.0, 20.0)),
    ("redo", "redo: the undo arrow mirrored", mirrored(undo_arrow(), 19.5), (0.0, 20.0, 0.0, 20.0)),
    ("chevron", "the presets bar's arrow: a right-pointing chevron", chevron(), (0.0, 9.5, 0.0, 17.0)),
    ("lock", "a closed padlock", padlock(), (0.0, 85.0, 0.0, 100.0)),
    ("note", "a musical note", note(), (0.0, 7.0, 0.0, 16.0)),
]


def main():
    root = Path(__file__).resolve().parents[2]
    lines = ["// Generated by resources/icons/make_core_icons.py: the core library's icons in the framework's",
             "// binary path format (juce::Path::loadPathFromStream). Edit the script, not this file.",
             "",
             "namespace vl::pluginCore::iconPathData",
             "{"]
    for name, description, shape, box in SHAPES:
        lines += byte_array_definition(description, name, shape.fitted(*box).encode())
    lines[-1:] = ["", "} // namespace vl::pluginCore::iconPathData"]
    (root / "core" / "vl_plugin_core" / "presets" / "IconPathData.cpp").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
