"""The twelve theme pictures, their gallery tiles, the splash background and the hub help pictures.

Scenes are drawn once in the 1280 x 2272 design space and reused for tiles through a viewBox.
Shapes are plain and unblurred so that the full-size renders stay fast. The lower two thirds of
every scene stay light, because most screens put dark text over them.
"""
import math
import random

from svgkit import PALETTE, color, darker, doc, glyph, lighter, rrect, shadow, star, star_points

W, H = 1280, 2272

# (top colour, bottom colour) of each theme's sky, and the name of its decoration.
THEMES = {
    1: ("#ffb89a", "#fff3e6", "dawn"), 2: ("#7cc8f8", "#eef8ff", "day"),
    3: ("#a884c8", "#ffe4cc", "dusk"), 4: ("#2f3b7a", "#d6d8f0", "night"),
    5: ("#8fdcff", "#f0fbff", "sea"), 6: ("#bfe6b0", "#f6fbf0", "forest"),
    7: ("#ffc8dc", "#fff7fa", "sakura"), 8: ("#ffd27a", "#fff7e6", "desert"),
    9: ("#bcdcf6", "#ffffff", "snow"), 10: ("#ffe3f1", "#e8f6ff", "candy"),
    11: ("#5a4fa8", "#ece8ff", "space"), 12: ("#fff8e8", "#f3f0ff", "confetti"),
}


def _sky(top, bottom):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset=".62" stop-color="{bottom}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>',
            f'<rect width="{W}" height="{H}" fill="url(#sky)"/>')


def _hills(y, fill, amp=80, phase=0.0, n=3):
    pts = " ".join(f"{x},{y - amp * math.sin(x / W * math.pi * n + phase):.0f}" for x in range(0, W + 1, 40))
    return f'<path d="M0,{H} L{pts} L{W},{H} Z" fill="{fill}"/>'


def _cloud(x, y, s, opacity=0.9):
    return (f'<g fill="#fff" opacity="{opacity}"><ellipse cx="{x}" cy="{y}" rx="{110 * s}" ry="{48 * s}"/>'
            f'<circle cx="{x - 40 * s}" cy="{y - 30 * s}" r="{52 * s}"/><circle cx="{x + 36 * s}" cy="{y - 44 * s}" r="{64 * s}"/></g>')


def _dawn(r):
    return (f'<circle cx="{W * .3}" cy="{H * .42}" r="190" fill="#ffd36b" opacity=".95"/>'
            + _cloud(900, 420, 1.2, .7) + _cloud(300, 260, .8, .6)
            + _hills(H * .46, "#ffc6b0", 70, 0.6) + _hills(H * .52, "#ffdccc", 60, 2.0) + _hills(H * .6, "#fff0e6", 40, 1.0))


def _day(r):
    return (f'<circle cx="{W * .78}" cy="300" r="150" fill="#ffe36b"/>'
            f'<circle cx="{W * .78}" cy="300" r="200" fill="#ffe36b" opacity=".25"/>'
            + _cloud(300, 420, 1.3) + _cloud(820, 700, 1.0) + _cloud(200, 980, .8, .8)
            + _hills(H * .62, "#bfe8b4", 90, 0.3) + _hills(H * .68, "#d8f2cf", 60, 2.4) + _hills(H * .76, "#eef9e9", 40, 1.2))


def _dusk(r):
    return (f'<circle cx="{W * .66}" cy="{H * .4}" r="210" fill="#ff9b6b" opacity=".9"/>'
            + _hills(H * .43, "#c99bc7", 90, 1.4) + _hills(H * .5, "#e7bfd0", 70, 0.2) + _hills(H * .58, "#fbe2dc", 40, 2.2))


def _night(r):
    stars = "".join(f'<circle cx="{r.uniform(0, W):.0f}" cy="{r.uniform(0, H * .45):.0f}" r="{r.uniform(3, 8):.1f}" '
                    f'fill="#fff" opacity="{r.uniform(.5, 1):.2f}"/>' for _ in range(70))
    return (stars + f'<circle cx="{W * .72}" cy="380" r="140" fill="#fff6d8"/>'
            f'<circle cx="{W * .72 + 60}" cy="340" r="125" fill="#3a4684"/>'
            + _hills(H * .55, "#8d93c8", 80, 0.8) + _hills(H * .62, "#b9bce0", 60, 2.6) + _hills(H * .7, "#dcddf2", 40, 1.4))


def _sea(r):
    waves = "".join(_hills(H * (.58 + i * .07), c, 26, i * 1.3, 7)
                    for i, c in enumerate(("#8fd8f6", "#b8e8fa", "#d8f4fd", "#eefafe")))
    return f'<circle cx="{W * .25}" cy="330" r="130" fill="#fff3a6"/>' + _cloud(900, 360, 1.1) + waves


def _tree(x, y, s, fill):
    return (f'<rect x="{x - 14 * s}" y="{y}" width="{28 * s}" height="{70 * s}" fill="#c9a27e"/>'
            f'<path d="M{x},{y - 240 * s} L{x + 110 * s},{y + 10 * s} L{x - 110 * s},{y + 10 * s} Z" fill="{fill}"/>')


def _forest(r):
    trees = "".join(_tree(r.uniform(40, W - 40), H * (.5 + row * .07) + r.uniform(-30, 30), 1.3 - row * .25,
                          ("#7cc48a", "#9fd6a2", "#c3e6bf")[row]) for row in range(3) for _ in range(6))
    return _cloud(300, 360, 1.0) + _cloud(950, 560, .8) + trees + _hills(H * .74, "#eef8e8", 30, 0.5, 2)


def _sakura(r):
    petals = []
    for _ in range(60):
        x, y, a = r.uniform(0, W), r.uniform(0, H * .8), r.uniform(0, 180)
        petals.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{r.uniform(18, 30):.0f}" ry="{r.uniform(10, 15):.0f}" '
                      f'transform="rotate({a:.0f} {x:.0f} {y:.0f})" fill="#ff9fbd" opacity="{r.uniform(.45, .8):.2f}"/>')
    blossoms = "".join(f'<circle cx="{x}" cy="{y}" r="{s}" fill="#ffb8cf" opacity=".8"/>' for x, y, s in
                       ((120, 180, 200), (330, 60, 160), (1150, 260, 190), (980, 80, 150)))
    branch = '<path d="M-20,380 Q300,300 520,120 M1300,520 Q1050,420 900,200" fill="none" stroke="#b07a6a" stroke-width="26" stroke-linecap="round"/>'
    return branch + blossoms + "".join(petals) + _hills(H * .7, "#ffe9f0", 40, 1.0, 2)


def _desert(r):
    return (f'<circle cx="{W * .7}" cy="420" r="170" fill="#fff0a8"/>'
            + _hills(H * .5, "#ffcf8a", 110, 0.5, 2) + _hills(H * .58, "#ffe0a8", 80, 2.5, 2)
            + _hills(H * .68, "#fff0d4", 50, 1.2, 2))


def _snow(r):
    flakes = "".join(f'<circle cx="{r.uniform(0, W):.0f}" cy="{r.uniform(0, H * .8):.0f}" r="{r.uniform(5, 12):.1f}" '
                     f'fill="#fff" opacity=".9"/>' for _ in range(80))
    mountains = (f'<path d="M-100,{H * .52} L300,{H * .3} L700,{H * .52} Z" fill="#a9c9e8"/>'
                 f'<path d="M300,{H * .3} L400,{H * .355} L340,{H * .35} L300,{H * .37} L230,{H * .345} Z" fill="#fff"/>'
                 f'<path d="M500,{H * .55} L950,{H * .27} L1400,{H * .55} Z" fill="#c3dbf1"/>'
                 f'<path d="M950,{H * .27} L1060,{H * .335} L990,{H * .33} L950,{H * .35} L880,{H * .325} Z" fill="#fff"/>')
    return mountains + _hills(H * .56, "#f4f9ff", 40, 0.4, 2) + flakes


def _candy(r):
    stripes = "".join(f'<rect x="{-H + i * 220}" y="-200" width="90" height="{H * 2}" fill="{c}" opacity=".35" '
                      f'transform="rotate(30 {W / 2} {H / 2})"/>'
                      for i, c in enumerate(["#ffc2dd", "#c6e6ff", "#fff1b0", "#d6f5d0"] * 6))
    return stripes


def _space(r):
    stars = "".join(f'<polygon points="{star_points(r.uniform(0, W), r.uniform(0, H * .55), s, s * .45, 4)}" '
                    f'fill="#fff" opacity="{r.uniform(.5, 1):.2f}"/>' for s in [r.uniform(6, 16) for _ in range(50)])
    planet = (f'<circle cx="{W * .3}" cy="560" r="170" fill="#ffb38a"/>'
              f'<ellipse cx="{W * .3}" cy="560" rx="290" ry="60" fill="none" stroke="#ffe0a8" stroke-width="22" '
              f'transform="rotate(-18 {W * .3} 560)"/><circle cx="{W * .8}" cy="260" r="70" fill="#8fe0c8"/>')
    return stars + planet + _hills(H * .72, "#ddd6fb", 50, 1.0, 2) + _hills(H * .8, "#eeeaff", 30, 2.0, 2)


def _confetti(r):
    cols = [PALETTE[c] for c in ("rainbowRed", "rainbowYellow", "rainbowGreen", "rainbowBlue", "rainbowPurple", "rainbowPink")]
    bits = []
    for _ in range(90):
        x, y, c, a = r.uniform(0, W), r.uniform(0, H), r.choice(cols), r.uniform(0, 180)
        if r.random() < .5:
            bits.append(f'<rect x="{x:.0f}" y="{y:.0f}" width="60" height="24" rx="12" fill="{c}" opacity=".55" '
                        f'transform="rotate({a:.0f} {x:.0f} {y:.0f})"/>')
        else:
            bits.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="20" fill="{c}" opacity=".5"/>')
    return "".join(bits)


def scene(k):
    """Defs and body markup of theme k (1..12) in the 1280 x 2272 space."""
    top, bottom, deco = THEMES[k]
    defs, sky = _sky(top, bottom)
    return defs, sky + globals()["_" + deco](random.Random(k))


# The bands where screens put their titles, timers and counters, in this space: on a phone the picture shows
# whole, on a tablet it is cut about 280 units at the top. A light haze there keeps those texts readable over
# any sky; below it the scene shows as drawn.
HAZE_SOLID, HAZE_END, HAZE_OPACITY = 700, 940, 0.86


def _haze():
    return ('<linearGradient id="haze" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#fff" stop-opacity="{HAZE_OPACITY}"/>'
            f'<stop offset="{HAZE_SOLID / HAZE_END:.3f}" stop-color="#fff" stop-opacity="{HAZE_OPACITY}"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>',
            f'<rect width="{W}" height="{HAZE_END}" fill="url(#haze)"/>')


def full(k, w, h):
    defs, body = scene(k)
    haze_defs, haze = _haze()
    return doc(w, h, body + haze, defs + haze_defs)


def tile(k, w, h):
    """A rounded gallery tile showing the upper-middle part of theme k; k = 0 is the time-of-day tile."""
    m, r = 26, 56
    clip = f'<clipPath id="t"><rect x="{m}" y="{m}" width="{w - 2 * m}" height="{h - 2 * m}" rx="{r}"/></clipPath>'
    if k == 0:
        defs, inner = "", ""
        for i, q in enumerate((1, 2, 4, 3)):
            d, b = scene(q)
            d = d.replace('id="sky"', f'id="sky{q}"')
            b = b.replace("url(#sky)", f"url(#sky{q})")
            defs += d
            x, y = (i % 2) * w / 2, (i // 2) * h / 2
            inner += (f'<svg x="{x}" y="{y}" width="{w / 2}" height="{h / 2}" viewBox="0 300 1280 1280" '
                      f'preserveAspectRatio="xMidYMid slice">{b}</svg>')
        inner += (f'<circle cx="{w / 2}" cy="{h / 2}" r="92" fill="#fff"/>'
                  + glyph("stopwatch", w / 2, h / 2 + 4, 130, "pink"))
    else:
        defs, body = scene(k)
        inner = f'<svg x="0" y="0" width="{w}" height="{h}" viewBox="0 200 1280 1280" preserveAspectRatio="xMidYMid slice">{body}</svg>'
    frame = rrect(m, m, w - 2 * m, h - 2 * m, r, "none", 'stroke="#ffffff" stroke-width="10"')
    return doc(w, h, shadow(rrect(m, m, w - 2 * m, h - 2 * m, r, "#000"), dy=8, blur=8)
               + f'<g clip-path="url(#t)">{inner}</g>' + frame, defs + clip)


def splash(w, h):
    rings = "".join(f'<circle cx="{w / 2}" cy="{h / 2}" r="{r}" fill="none" stroke="#ffffff" stroke-width="40" opacity=".35"/>'
                    for r in (560, 760, 960, 1160))
    defs = (f'<radialGradient id="g" cx=".5" cy=".5" r=".7"><stop offset="0" stop-color="#ffffff"/>'
            f'<stop offset="1" stop-color="{lighter("pink", .55)}"/></radialGradient>')
    return doc(w, h, f'<rect width="{w}" height="{h}" fill="url(#g)"/>' + rings, defs)


def _number_text(x, y, n, size, fill):
    return (f'<text x="{x}" y="{y + size * 0.36:.0f}" font-family="Comfortaa" font-weight="bold" font-size="{size}" '
            f'fill="{color(fill)}" text-anchor="middle">{n}</text>')


def help_image(name, w, h):
    """Pictures for the hub's help dialogs, showing how each puzzle is played."""
    return doc(w, h, HELP_DRAWINGS[name](w, h))


def _help_ninegrid(w, h):
    grid = [[1, 0, 3, 4], [3, 4, 0, 2], [0, 1, 4, 3], [4, 3, 2, 0]]
    cell, x0, y0 = 160, 120, 60
    out = [rrect(x0 - 10, y0 - 10, cell * 4 + 20, cell * 4 + 20, 24, "#ffffff")]
    for r, row in enumerate(grid):
        for c, v in enumerate(row):
            if v:
                out.append(_number_text(x0 + cell * (c + .5), y0 + cell * (r + .5), v, 96, "vantu_text_dark"))
    for i in range(5):
        sw = 8 if i % 2 == 0 else 3
        out.append(f'<path d="M{x0 + cell * i},{y0} V{y0 + cell * 4} M{x0},{y0 + cell * i} H{x0 + cell * 4}" '
                   f'stroke="{PALETTE["vantu_text_dark"] if sw == 8 else "#a0a0a0"}" stroke-width="{sw}"/>')
    # A number dragged from the pad onto the empty cell.
    out.append(rrect(x0 + cell * 2 + 10, y0 + 10, cell - 20, cell - 20, 20, "green", 'opacity=".35"'))
    for i in range(4):
        x = 170 + i * 180
        out.append(rrect(x - 70, 740, 140, 120, 26, "green") + _number_text(x, 800, i + 1, 80, "#ffffff"))
    out.append(f'<path d="M350,740 Q330,420 {x0 + cell * 2.5},{y0 + cell * .9}" fill="none" stroke="{PALETTE["pink"]}" '
               f'stroke-width="12" stroke-dasharray="4 26" stroke-linecap="round"/>')
    return "".join(out)


def _help_latchbox(w, h):
    counts = [[1, 2, 1], [1, 2, 1], [0, 1, 0]]
    out = []
    for r in range(3):
        for c in range(3):
            x, y = 140 + c * 210, 140 + r * 210
            hl = r == 1 or c == 1
            out.append(rrect(x, y, 190, 190, 34, "rainbowBlue", f'opacity="{1 if hl else .55}"'))
            n = counts[r][c]
            out += [f'<circle cx="{x + 95 + dx}" cy="{y + 95}" r="20" fill="#fff"/>'
                    for dx in ((0,), (-34, 34))[n - 1]] if n else []
    out.append(f'<circle cx="445" cy="445" r="60" fill="none" stroke="{PALETTE["pink"]}" stroke-width="12"/>')
    out.append(glyph("prev", 300, 800, 90, "gray") + glyph("next", 580, 800, 90, "gray"))
    return "".join(out)


def _help_sumtile(w, h):
    cols = [["red", "blue", "blue", "green"], ["orange", "red", "green", "green"],
            ["blue", "purple", "orange", "red"], ["green", "blue", "purple", "orange"]]
    sums = [("23", "+17"), ("8", "-3"), ("12", "×4"), ("45", "÷9")]
    out = []
    for r in range(4):
        for c in range(4):
            x, y = 130 + c * 158, 40 + r * 158
            out.append(rrect(x, y, 146, 146, 26, cols[r][c]))
            a, b = sums[(r + c) % 4]
            out.append(_number_text(x + 100, y + 46, a, 44, "#ffffff") + _number_text(x + 96, y + 104, b, 40, "#ffffff"))
    out.append(rrect(240, 700, 400, 130, 40, "vantu_text_dark", 'opacity=".3"') + _number_text(440, 765, "40", 88, "#ffffff"))
    return "".join(out)


def _help_gapstep(w, h):
    g = PALETTE
    return (f'<rect x="60" y="460" width="260" height="420" rx="18" fill="{g["rainbowGreen"]}"/>'
            f'<rect x="600" y="460" width="220" height="420" rx="18" fill="{g["rainbowBlue"]}"/>'
            f'<rect x="296" y="436" width="330" height="26" rx="13" fill="{g["rainbowGreen"]}"/>'
            f'<path d="M309,160 A300,300 0 0 1 600,440" fill="none" stroke="{g["pink"]}" stroke-width="12" '
            f'stroke-dasharray="4 26" stroke-linecap="round"/>'
            f'<rect x="296" y="140" width="26" height="300" rx="13" fill="{g["rainbowGreen"]}" opacity=".35"/>'
            f'<circle cx="210" cy="398" r="62" fill="{g["orange"]}"/>'
            f'<circle cx="194" cy="388" r="9" fill="#fff"/><circle cx="226" cy="388" r="9" fill="#fff"/>')


HELP_DRAWINGS = {"ninegrid": _help_ninegrid, "latchbox": _help_latchbox, "sumtile": _help_sumtile,
                 "gapstep": _help_gapstep}
