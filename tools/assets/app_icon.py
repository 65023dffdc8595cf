#!/usr/bin/env python3
"""The desktop build's application icon: the splash screen's four meshing gears on the title orange.

Usage: app_icon.py OUT.svg   -> writes the icon as a 512 x 512 SVG (rendered to each hicolor size at build)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import PALETTE, color, darker, doc, gear_path, lighter, rrect, shadow  # noqa: E402

SIZE = 512
# (centre x, centre y, pitch radius, teeth, colour): small gears so that the icon still reads at 16 px.
GEARS = [(180, 196, 110, 12, "red"), (350, 136, 70, 8, "yellow"), (280, 356, 80, 9, "blue")]


def gear(cx, cy, pitch, teeth, fill):
    return (f'<path d="{gear_path(cx, cy, pitch, teeth, 24)}" fill="{color(fill)}" stroke="{darker(fill, .15)}" '
            f'stroke-width="5" stroke-linejoin="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{pitch * 0.6:.0f}" fill="{lighter(fill, .25)}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{pitch * 0.24:.0f}" fill="#ffffff"/>')


def icon():
    tile = rrect(24, 20, SIZE - 48, SIZE - 48, 104, "#ffffff")
    body = shadow(rrect(24, 20, SIZE - 48, SIZE - 48, 104, "#000000"), dy=8, blur=6, opacity=.25) + tile
    body += rrect(40, 36, SIZE - 80, SIZE - 80, 90, PALETTE["groundPink"])
    return doc(SIZE, SIZE, body + "".join(gear(*g) for g in GEARS))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(icon())


if __name__ == "__main__":
    main(sys.argv)
