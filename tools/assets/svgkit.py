"""Small SVG vocabulary for Kavo's flat, rounded art: palette, shaded shapes and icon glyphs.

Every function returns SVG markup as text. Glyphs are drawn in a unit box from -1 to 1 and
placed with `glyph(...)`, so one drawing serves every icon size.
"""
import math

# The game's palette (UtilitiesColor), as hex.
PALETTE = {
    "background": "#f0f0f0", "title": "#f47c20", "base": "#ffffff", "line": "#c7c7c7",
    "textB": "#2c2c2c", "textW": "#ffffff", "info": "#000000", "succrss": "#4caf50",
    "error": "#f44336", "red": "#f44336", "orange": "#ff9800", "yellow": "#fbc02d",
    "green": "#4baf50", "blue": "#2196f3", "purple": "#9c27b0", "pink": "#e91e63",
    "red_dark": "#ae5c5f", "yellow_dark": "#da8f3d", "green_dark": "#3b9d89",
    "blue_dark": "#428dae", "purple_dark": "#a29ad1", "pink_dark": "#ba597a",
    "textScore": "#c0c0c0", "rainbowRed": "#ff5757", "rainbowYellow": "#fbcc60",
    "rainbowGreen": "#4fdc74", "rainbowBlue": "#66bdf2", "rainbowPurple": "#c059f2",
    "rainbowPink": "#fe2a76", "groundRed": "#f4e9e9", "groundYellow": "#f4f4e9",
    "groundGreen": "#e9f4e9", "groundBlue": "#e9f4f4", "groundPurple": "#e9e9f4",
    "groundPink": "#f4e9f4", "menuBlack": "#252932", "vantu_back_base": "#505050",
    "gray": "#9e9e9e", "vantu_text_dark": "#404040", "star": "#fcc85c",
}
RAINBOW = ["rainbowRed", "rainbowYellow", "rainbowGreen", "rainbowBlue", "rainbowPurple"]


def color(name):
    """A palette name or a literal colour."""
    return PALETTE.get(name, name)


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def mix(a, b, t):
    """Colour a blended towards b by t (0..1)."""
    ca, cb = _rgb(color(a)), _rgb(color(b))
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def darker(c, t=0.22):
    return mix(c, "#000000", t)


def lighter(c, t=0.3):
    return mix(c, "#ffffff", t)


def _luminance(c):
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in _rgb(color(c)))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def under_white_text(c, ratio=3.9):
    """Colour c deepened just enough that white text on it reaches `ratio` (a face that carries a caption)."""
    for step in range(21):
        deep = darker(c, step / 20 * 0.8)
        if 1.05 / (_luminance(deep) + 0.05) >= ratio:
            return deep
    return darker(c, 0.8)


def doc(w, h, body, defs=""):
    """A complete SVG document of w x h pixels."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{SHADOW_FILTERS}{defs}</defs>{body}</svg>\n')


# Soft shadows at a few blur widths; referenced as url(#blurN).
SHADOW_FILTERS = "".join(
    f'<filter id="blur{n}" x="-30%" y="-30%" width="160%" height="160%">'
    f'<feGaussianBlur stdDeviation="{n}"/></filter>' for n in (2, 4, 8))


def rrect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r:.1f}" '
            f'fill="{color(fill)}" {extra}/>')


def shadow(shape, dy=6, blur=4, opacity=0.22):
    """A blurred dark copy of `shape` (markup whose fill is replaced), shifted down."""
    return (f'<g filter="url(#blur{blur})" opacity="{opacity}" transform="translate(0,{dy})">'
            f'<g fill="#000">{shape}</g></g>')


def gradient(gid, stops, x2=0, y2=1):
    """A linear gradient definition; stops is a list of (offset 0..1, colour)."""
    s = "".join(f'<stop offset="{o}" stop-color="{color(c)}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rainbow_gradient(gid, deep=False):
    cols = RAINBOW + ["rainbowPink"]
    if deep:
        cols = [under_white_text(c) for c in cols]
    return gradient(gid, [(i / (len(cols) - 1), c) for i, c in enumerate(cols)], x2=1, y2=0)


def button(w, h, fill, radius=None, margin=None, lip=True, flat=False):
    """A rounded button face with a soft drop shadow, a darker lip and a gentle top sheen.

    `fill` may be a colour or a url(#...) paint. The face leaves `margin` free for the shadow.
    """
    m = margin if margin is not None else max(4, round(min(w, h) * 0.06))
    r = radius if radius is not None else (min(w, h) - 2 * m) * 0.28
    bw, bh = w - 2 * m, h - 2 * m - (0 if flat else m * 0.5)
    out = [shadow(rrect(m, m, bw, bh, r, "#000"), dy=m * 0.45, blur=4 if m > 6 else 2)]
    if lip and not flat and not fill.startswith("url"):
        out.append(rrect(m, m + m * 0.5, bw, bh, r, darker(fill, 0.18)))
    out.append(f'<rect x="{m}" y="{m}" width="{bw}" height="{bh}" rx="{r:.1f}" fill="{color(fill)}"/>')
    if not flat:
        out.append(f'<rect x="{m + bw * 0.04:.1f}" y="{m + bh * 0.05:.1f}" width="{bw * 0.92:.1f}" '
                   f'height="{bh * 0.42:.1f}" rx="{r * 0.8:.1f}" fill="#fff" opacity="0.14"/>')
    return "".join(out)


def disc(cx, cy, r, fill, shade=True):
    """A round button face with shadow."""
    out = [shadow(f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', dy=r * 0.07, blur=4)] if shade else []
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{color(fill)}"/>')
    if shade:
        out.append(f'<ellipse cx="{cx}" cy="{cy - r * 0.42:.1f}" rx="{r * 0.7:.1f}" ry="{r * 0.42:.1f}" '
                   f'fill="#fff" opacity="0.14"/>')
    return "".join(out)


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = outer if i % 2 == 0 else inner
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return " ".join(pts)


def star(cx, cy, r, fill, stroke=None, sw=0):
    """A five-pointed star with rounded joins."""
    s = f'stroke="{color(stroke)}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{star_points(cx, cy, r, r * 0.5)}" fill="{color(fill)}" {s}/>'


def gear_path(cx, cy, pitch, teeth, depth):
    """Outline of a gear with `teeth` rounded-trapezoid teeth around the pitch circle."""
    pts = []
    ro, ri = pitch + depth / 2, pitch - depth / 2
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for frac, rad in ((0.0, ri), (0.12, ro), (0.38, ro), (0.5, ri)):
            ang = a + frac * step * 2 - step * 0.25
            pts.append(f"{cx + rad * math.cos(ang):.2f},{cy + rad * math.sin(ang):.2f}")
    return "M" + " L".join(pts) + " Z"


def glyph(name, cx, cy, size, fill="#ffffff", sw=0.17):
    """Icon glyph `name` centred at (cx, cy) in a size x size box."""
    body = GLYPHS[name](color(fill), sw)
    return (f'<g transform="translate({cx:.1f},{cy:.1f}) scale({size / 2:.3f})" '
            f'stroke-linecap="round" stroke-linejoin="round">{body}</g>')


def _stroke(c, sw):
    return f'fill="none" stroke="{c}" stroke-width="{sw}"'


def _close(c, sw):
    return f'<path d="M-.45,-.45 L.45,.45 M.45,-.45 L-.45,.45" {_stroke(c, sw * 1.3)}/>'


def _help(c, sw):
    return (f'<path d="M-.32,-.3 A.34,.34 0 1 1 .1,.05 Q0,.1 0,.3" {_stroke(c, sw * 1.2)}/>'
            f'<circle cx="0" cy=".62" r="{sw * 0.75}" fill="{c}"/>')


def _share(c, sw):
    return (f'<path d="M-.45,0 L.4,-.45 M-.45,0 L.4,.45" {_stroke(c, sw)}/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r=".2" fill="{c}"/>'
                      for x, y in ((-.45, 0), (.4, -.45), (.4, .45))))


def _star(c, sw):
    return f'<polygon points="{star_points(0, 0.04, 0.78, 0.38)}" fill="{c}" stroke="{c}" stroke-width=".08"/>'


def _speaker(c):
    return f'<path d="M-.75,-.25 H-.45 L-.1,-.58 V.58 L-.45,.25 H-.75 Z" fill="{c}" stroke="{c}" stroke-width=".08"/>'


def _sound_on(c, sw):
    return (_speaker(c) + f'<path d="M.15,-.25 Q.32,0 .15,.25 M.32,-.48 Q.65,0 .32,.48" {_stroke(c, sw)}/>')


def _sound_off(c, sw):
    return _speaker(c) + f'<path d="M.2,-.25 L.7,.25 M.7,-.25 L.2,.25" {_stroke(c, sw)}/>'


def _phone(c, sw):
    return (f'<rect x="-.3" y="-.6" width=".6" height="1.2" rx=".12" {_stroke(c, sw * 0.8)}/>'
            f'<circle cx="0" cy=".4" r=".07" fill="{c}"/>')


def _vib_on(c, sw):
    return _phone(c, sw) + f'<path d="M-.5,-.3 L-.62,-.1 L-.5,.1 L-.62,.3 M.5,-.3 L.62,-.1 L.5,.1 L.62,.3" {_stroke(c, sw * 0.7)}/>'


def _vib_off(c, sw):
    return _phone(c, sw) + f'<path d="M-.7,-.7 L.7,.7" {_stroke(c, sw)}/>'


def _rank(c, sw):
    return (f'<rect x="-.75" y="-.05" width=".45" height=".7" rx=".06" fill="{c}"/>'
            f'<rect x="-.22" y="-.55" width=".45" height="1.2" rx=".06" fill="{c}"/>'
            f'<rect x=".3" y=".15" width=".45" height=".5" rx=".06" fill="{c}"/>'
            f'<polygon points="{star_points(0, -0.82, 0.2, 0.1)}" fill="{c}"/>')


def _alarm(c, sw):
    return (f'<path d="M-.5,.35 Q-.5,-.1 -.4,-.3 A.42,.42 0 0 1 .4,-.3 Q.5,-.1 .5,.35 L.62,.48 H-.62 Z" '
            f'fill="{c}" stroke="{c}" stroke-width=".06"/>'
            f'<circle cx="0" cy=".62" r=".13" fill="{c}"/><circle cx="0" cy="-.66" r=".09" fill="{c}"/>')


def _theme(c, sw):
    return (f'<rect x="-.7" y="-.55" width="1.4" height="1.1" rx=".14" {_stroke(c, sw * 0.8)}/>'
            f'<path d="M-.55,.4 L-.15,-.05 L.1,.2 L.3,0 L.55,.4 Z" fill="{c}"/>'
            f'<circle cx=".3" cy="-.25" r=".12" fill="{c}"/>')


def _puzzle(c, sw):
    return (f'<path d="M-.6,-.6 H-.15 A.17,.17 0 1 1 .15,-.6 H.6 V-.15 A.17,.17 0 1 1 .6,.15 V.6 '
            f'H.15 A.17,.17 0 1 0 -.15,.6 H-.6 Z" fill="{c}"/>')


def _replay(c, sw):
    return (f'<path d="M.5,-.25 A.55,.55 0 1 0 .55,.2" {_stroke(c, sw)}/>'
            f'<polygon points=".72,-.62 .72,-.05 .18,-.2" fill="{c}" stroke="{c}" stroke-width=".06"/>')


def _back(c, sw):
    return f'<path d="M.55,0 H-.5 M-.1,-.42 L-.55,0 L-.1,.42" {_stroke(c, sw)}/>'


def _prev(c, sw):
    return (f'<path d="M.55,.45 V.1 A.4,.4 0 0 0 .15,-.3 H-.5" {_stroke(c, sw)}/>'
            f'<path d="M-.2,-.62 L-.55,-.3 L-.2,.02" {_stroke(c, sw)}/>')


def _next(c, sw):
    return f'<g transform="scale(-1,1)">{_prev(c, sw)}</g>'


def _lock(c, sw):
    return (f'<path d="M-.32,-.1 V-.35 A.32,.32 0 0 1 .32,-.35 V-.1" {_stroke(c, sw)}/>'
            f'<rect x="-.52" y="-.12" width="1.04" height=".8" rx=".14" fill="{c}"/>')


def _check(c, sw):
    return f'<path d="M-.5,0 L-.15,.35 L.55,-.4" {_stroke(c, sw * 1.3)}/>'


def _play(c, sw):
    return f'<polygon points="-.3,-.5 .55,0 -.3,.5" fill="{c}" stroke="{c}" stroke-width=".15" stroke-linejoin="round"/>'


def _hourglass(c, sw):
    return (f'<path d="M-.4,-.62 H.4 M-.4,.62 H.4" {_stroke(c, sw)}/>'
            f'<path d="M-.32,-.6 Q-.32,-.15 0,0 Q-.32,.15 -.32,.6 H.32 Q.32,.15 0,0 Q.32,-.15 .32,-.6 Z" '
            f'fill="{c}" opacity=".9"/>')


def _apps(c, sw):
    return "".join(f'<rect x="{x - .24:.2f}" y="{y - .24:.2f}" width=".48" height=".48" rx=".12" fill="{c}"/>'
                   for x in (-.35, .35) for y in (-.35, .35))


def _grid(c, sw):
    return (f'<rect x="-.66" y="-.66" width="1.32" height="1.32" rx=".12" {_stroke(c, sw * 0.7)}/>'
            f'<path d="M-.22,-.66 V.66 M.22,-.66 V.66 M-.66,-.22 H.66 M-.66,.22 H.66" {_stroke(c, sw * 0.45)}/>'
            f'<rect x="-.2" y="-.2" width=".4" height=".4" fill="{c}"/>')


def _cards(c, sw):
    return (f'<rect x="-.68" y="-.5" width=".62" height=".9" rx=".1" fill="{c}" transform="rotate(-12)"/>'
            f'<rect x=".06" y="-.42" width=".62" height=".9" rx=".1" fill="{c}" transform="rotate(10)"/>')


def _drops(c, sw):
    return "".join(f'<path d="M{x},{y - .28} Q{x + .24},{y} {x},{y + .2} Q{x - .24},{y} {x},{y - .28} Z" '
                   f'transform="translate(0,0)" fill="{c}"/><circle cx="{x}" cy="{y + .05}" r=".2" fill="{c}"/>'
                   for x, y in ((-.38, -.25), (.38, -.25), (0, .35)))


def _stopwatch(c, sw):
    return (f'<circle cx="0" cy=".1" r=".58" {_stroke(c, sw * 0.8)}/>'
            f'<path d="M0,.1 V-.25 M0,-.5 V-.72 M-.2,-.75 H.2" {_stroke(c, sw * 0.8)}/>')


def _math(c, sw):
    return (f'<path d="M-.62,-.35 H-.12 M-.37,-.6 V-.1 M.12,-.35 H.62 M-.55,.22 L-.2,.57 M-.2,.22 L-.55,.57 '
            f'M.12,.4 H.62" {_stroke(c, sw * 0.75)}/>'
            f'<circle cx=".37" cy=".2" r=".07" fill="{c}"/><circle cx=".37" cy=".6" r=".07" fill="{c}"/>')


def _rainbow_star(c, sw):
    return _star(c, sw)


GLYPHS = {
    "close": _close, "help": _help, "share": _share, "star": _star, "sound_on": _sound_on,
    "sound_off": _sound_off, "vib_on": _vib_on, "vib_off": _vib_off, "rank": _rank, "alarm": _alarm,
    "theme": _theme, "puzzle": _puzzle, "replay": _replay, "back": _back, "prev": _prev, "next": _next,
    "lock": _lock, "check": _check, "play": _play, "hourglass": _hourglass, "apps": _apps,
    "grid": _grid, "cards": _cards, "drops": _drops, "stopwatch": _stopwatch, "math": _math,
}


def hand(kind, cx, cy, size, fill="#ffffff", outline="#2c2c2c"):
    """A cartoon hand in a size x size box: "o" rock (fist), "v" scissors, "w" paper.

    Drawn in three layers: a thick outline of the whole silhouette, the white fill, then thin
    outlines of the fingers above the palm so that the fingers read apart.
    """
    s = size / 2 * (1.25 if kind == "o" else 1.0)  # the fist is compact, so it is drawn larger
    # Fingers and thumb as capsules: (x, y of the base, length, angle in degrees, width).
    fingers = {
        "o": [(-.29, -.02, .22, 0, .2), (-.095, -.04, .24, 0, .2), (.095, -.04, .24, 0, .2), (.29, -.02, .2, 0, .2)],
        "v": [(-.16, 0, .82, -12, .22), (.12, 0, .86, 12, .22)],
        "w": [(-.31, .02, .62, -14, .19), (-.11, -.02, .8, -4, .19), (.11, -.02, .8, 4, .19),
              (.31, .02, .62, 14, .19)],
    }[kind]
    thumb = {"o": (-.3, .3, .3, -72, .22), "v": (-.3, .3, .36, -62, .22), "w": (-.32, .32, .56, -58, .2)}[kind]

    def capsule(fx, fy, length, ang, wd, paint):
        return (f'<rect x="{fx - wd / 2:.3f}" y="{fy - length:.3f}" width="{wd}" height="{length + .15:.3f}" '
                f'rx="{wd / 2}" transform="rotate({ang} {fx} {fy})" {paint}/>')

    shapes = [capsule(*f, "") for f in fingers + [thumb]]
    shapes.append('<rect x="-.42" y="-.08" width=".84" height=".74" rx=".26"/>')
    union = "".join(shapes)
    lines = "".join(capsule(*f, f'fill="none" stroke="{outline}" stroke-width=".045"') for f in fingers)
    knuckles = ""
    if kind == "o":
        knuckles = "".join(f'<path d="M{x},.02 v.16" stroke="{outline}" stroke-width=".04" stroke-linecap="round"/>'
                           for x in (-.19, 0, .19))
    return (f'<g transform="translate({cx},{cy + s * 0.1}) scale({s})">'
            f'<clipPath id="fingers-{kind}"><rect x="-1" y="-1.2" width="2" height="1.12"/></clipPath>'
            f'<g fill="{outline}" stroke="{outline}" stroke-width=".1">{union}</g>'
            f'<g fill="{fill}">{union}</g><g clip-path="url(#fingers-{kind})">{lines}</g>{knuckles}</g>')


def text(x, y, content, size, family, fill="#ffffff", weight="normal", anchor="middle", extra=""):
    """A single line of text; `family` must name an installed font family."""
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{color(fill)}" text-anchor="{anchor}" {extra}>{content}</text>')
