#!/usr/bin/env python3
"""Kavo's image table: every image the game names, with its pixel size and how it is drawn.

Usage: images.py list            -> one "name width height" line per image
       images.py svg OUTDIR      -> writes OUTDIR/<name>.svg for every image (only when changed,
                                    so that the build re-renders only what changed)
Pixel sizes are the design sizes on the 1280-wide design, so images are drawn 1:1.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backgrounds  # noqa: E402
from svgkit import (PALETTE, RAINBOW, button, color, darker, disc, doc, gear_path, glyph, gradient,  # noqa: E402
                    hand, lighter, rainbow_gradient, rrect, shadow, star, under_white_text)

IMAGES = {}


def image(name, w, h):
    """Registers the decorated drawing function as image `name` of w x h pixels."""
    def register(fn):
        IMAGES[name] = (w, h, fn)
        return fn
    return register


def add(name, w, h, fn):
    IMAGES[name] = (w, h, fn)


def colored_button(fill, icon=None, icon_scale=0.5, icon_color="#ffffff", radius=None):
    """A button face in `fill` (a palette name or "rainbow"), optionally with a centred glyph. The face is
    deepened where needed so that the white caption or glyph the game puts on it stays readable."""
    def draw(w, h):
        defs = ""
        paint = under_white_text(fill) if fill != "rainbow" else fill
        if fill == "rainbow":
            defs, paint = rainbow_gradient("rb", deep=True), "url(#rb)"
        body = button(w, h, paint, radius=radius)
        if icon:
            body += glyph(icon, w / 2, h / 2 - h * 0.02, min(w, h) * icon_scale, icon_color)
        return doc(w, h, body, defs)
    return draw


def round_icon(fill, icon, icon_color="#ffffff", scale=0.5):
    """A round button with a glyph."""
    def draw(w, h):
        r = min(w, h) / 2 * 0.86
        return doc(w, h, disc(w / 2, h / 2 - r * 0.04, r, fill) + glyph(icon, w / 2, h / 2 - r * 0.04,
                                                                         r * 2 * scale, icon_color))
    return draw


# Theme colours of the six games, in game order, and the tab/replay families.
GAME_COLORS = ["red", "orange", "yellow", "green", "blue", "purple"]

# --- Shared buttons and marks ---------------------------------------------------------------
add("btn_close.png", 200, 200, round_icon("#ffffff", "close", PALETTE["textB"], 0.42))
add("vantu_button_close.png", 176, 176, round_icon("#ffffff", "close", PALETTE["vantu_text_dark"], 0.42))
add("vantu_button_help.png", 176, 176, round_icon("#ffffff", "help", PALETTE["vantu_text_dark"], 0.5))
add("theme_btn_close.png", 200, 200, round_icon("#ffffff", "close", PALETTE["pink"], 0.42))
add("img_right.png", 100, 100, round_icon("succrss", "check", scale=0.6))
add("img_wrong.png", 100, 100, round_icon("error", "close", scale=0.5))
add("badge.png", 64, 64, lambda w, h: doc(w, h, f'<circle cx="32" cy="32" r="29" fill="#fff"/>'
                                              f'<circle cx="32" cy="32" r="25" fill="{PALETTE["error"]}"/>'))
add("alpha_200.png", 200, 200, lambda w, h: doc(w, h, ""))

# --- Exercise games -------------------------------------------------------------------------
add("game01_btn_red.png", 240, 240, colored_button("red"))
add("game02_btn_orange.png", 240, 304, colored_button("orange"))


@image("game02_btn_gray.png", 240, 304)
def card_back(w, h):
    # The back of a card: grey with a small diamond pattern so it reads as face-down.
    body = button(w, h, "gray")
    dots = "".join(f'<rect x="{x - 9}" y="{y - 9}" width="18" height="18" rx="4" fill="#fff" opacity=".22" '
                   f'transform="rotate(45 {x} {y})"/>' for x in range(50, 200, 35) for y in range(55, 260, 35))
    return doc(w, h, body + f'<g clip-path="url(#c)">{dots}</g>',
               f'<clipPath id="c"><rect x="30" y="30" width="180" height="234" rx="30"/></clipPath>')


@image("game03_btn_yellow.png", 580, 360)
def answer_button(w, h):
    # A yellow frame around a mid-grey field, so that all eight ink colours stay readable on it.
    m = 22
    return doc(w, h, button(w, h, "yellow") + rrect(m + 18, m + 16, w - 2 * m - 36, h - 2 * m - 44, 40, "#9a9a9a"))


@image("game04_btn_green.png", 1000, 620)
def clock_button(w, h):
    rings = "".join(f'<circle cx="{w / 2}" cy="{h / 2 - 10}" r="{r}" fill="none" stroke="#fff" '
                    f'stroke-width="10" opacity=".12"/>' for r in (150, 240))
    return doc(w, h, button(w, h, under_white_text("green"), radius=90) + rings)


add("game05_btn_blue.png", 400, 248, colored_button("blue"))
for kind in "ovw":
    add(f"game06_btn_{kind}.png", 400, 400,
        (lambda k: lambda w, h: doc(w, h, button(w, h, "purple") + hand(k, w / 2, h / 2 - 8, w * 0.62)))(kind))
    add(f"game06_img_{kind}.png", 640, 640,
        (lambda k: lambda w, h: doc(w, h, hand(k, w / 2, h / 2, w * 0.8)))(kind))

# --- Main menu ------------------------------------------------------------------------------
for c in GAME_COLORS + ["pink", "rainbow"]:
    add(f"main_btn_{c}.png", 580, 220, colored_button(c))
add("main_btn_exit_alarm.png", 640, 120,
    lambda w, h: doc(w, h, button(w, h, "orange", radius=44) + glyph("alarm", 62, h / 2 - 4, 64)))
add("main_btn_exit_no.png", 640, 200, colored_button("blue"))
add("main_btn_exit_yes.png", 640, 200, colored_button("red"))


def dialog_panel(header, radius=64, header_h=200):
    """A white panel with a coloured header band that carries a white heading."""
    def draw(w, h):
        m = 16
        clip = f'<clipPath id="p"><rect x="{m}" y="{m}" width="{w - 2 * m}" height="{h - 2 * m - 8}" rx="{radius}"/></clipPath>'
        body = (shadow(rrect(m, m, w - 2 * m, h - 2 * m - 8, radius, "#000"), dy=8, blur=8, opacity=0.25)
                + rrect(m, m, w - 2 * m, h - 2 * m - 8, radius, "#ffffff")
                + f'<g clip-path="url(#p)"><rect x="0" y="0" width="{w}" height="{header_h}" fill="{color(header)}"/></g>')
        return doc(w, h, body, clip)
    return draw


add("main_exit_base.png", 1024, 1024, dialog_panel("pink"))
for name, icon, fill in (("share", "share", "blue"), ("rank", "rank", "orange"), ("rate", "star", "yellow"),
                         ("sound_on", "sound_on", "green"), ("sound_off", "sound_off", "gray"),
                         ("vib_on", "vib_on", "purple"), ("vib_off", "vib_off", "gray"), ("help", "help", "pink")):
    add(f"menu_btn_{name}.png", 144, 144, round_icon(fill, icon))


def hub_strip(w, h):
    defs = gradient("hs", [(0, "pink"), (1, "purple")], x2=1, y2=0)
    return doc(w, h, button(w, h, "url(#hs)", radius=(h - 24) * 0.45) + glyph("puzzle", h * 0.6, h / 2 - 4, h * 0.5), defs)


add("game00_btn_vantu.png", 1200, 200, hub_strip)
add("game00_btn_vantu_176.png", 1200, 176, hub_strip)

# --- Help screen ----------------------------------------------------------------------------
for name, icon, fill in (("alarm", "alarm", "orange"), ("theme", "theme", "green"), ("vantu", "puzzle", "purple"),
                         ("share", "share", "blue"), ("rate", "star", "yellow"),
                         ("other_googleplay", "apps", "pink")):
    add(f"help_btn_{name}.png", 200, 200, round_icon(fill, icon, scale=0.48))
for i, (icon, fill) in enumerate(zip(("grid", "cards", "drops", "stopwatch", "math", None), GAME_COLORS), 1):
    if icon:
        add(f"help_btn_game{i:02d}.png", 200, 200, colored_button(fill, icon, 0.5))
    else:
        add(f"help_btn_game{i:02d}.png", 200, 200,
            lambda w, h: doc(w, h, button(w, h, "purple") + hand("v", w / 2, h / 2 - 6, w * 0.6)))
add("help_btn_game_all.png", 200, 200, colored_button("rainbow", "star", 0.55))


def row_button(tint, opacity, arrow):
    """A full-width list row; nine-slice friendly (flat middle, decoration at the right end)."""
    def draw(w, h):
        body = f'<rect x="0" y="0" width="{w}" height="{h}" fill="{color(tint)}" opacity="{opacity}"/>'
        if arrow:
            body += (f'<path d="M{w - 70},{h / 2 - 26} L{w - 44},{h / 2} L{w - 70},{h / 2 + 26}" fill="none" '
                     f'stroke="{PALETTE["pink"]}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round" opacity=".7"/>')
        return doc(w, h, body)
    return draw


add("help_btn_row_arraw_on.png", 1280, 200, row_button("#ffffff", 0.35, True))
add("help_btn_row_arraw_off.png", 1280, 200, row_button("pink", 0.18, True))

# --- Result screen --------------------------------------------------------------------------
for c in GAME_COLORS + ["pink", "rainbow", "gray"]:
    add(f"result_btn_{c}.png", 300, 192, colored_button(c))
for c in GAME_COLORS + ["rainbow"]:
    add(f"result_replay_{c}.png", 320, 200, colored_button(c))


def star_icon(fill, stroke=None, scale=0.42, dy=0.0):
    def draw(w, h):
        s = shadow(star(w / 2, h / 2 + dy * h, w * scale, "#000"), dy=4, blur=4, opacity=0.2)
        return doc(w, h, s + star(w / 2, h / 2 + dy * h, w * scale, fill, stroke or darker(fill, 0.12), w * 0.03))
    return draw


add("result_star_base.png", 200, 200, star_icon("#d8d8d8"))
add("result_star_icon.png", 200, 200, star_icon("star"))
add("result_title_star.png", 200, 200, star_icon("star", scale=0.26, dy=-0.04))
add("vantu_result_star.png", 176, 176, star_icon("star"))
add("vantu_result_star_none.png", 176, 176, star_icon("#d8d8d8"))
add("particle_star.png", 64, 64, lambda w, h: doc(w, h, star(32, 33, 30, "#ffffff")))


def star_strip(n):
    def draw(w, h):
        r = h * 0.36
        pitch = (w - 2 * r) / 4.6
        x0 = w / 2 - 2 * pitch
        return doc(w, h, "".join(star(x0 + i * pitch, h / 2 + 2, r, "star" if i < n else "#d8d8d8",
                                      darker("star" if i < n else "#d8d8d8", 0.12), 3) for i in range(5)))
    return draw


for n in range(6):
    add(f"result_kavo_stars_{n}.png", 384, 128, star_strip(n))
    add(f"vantu_result_row_star_{n}.png", 440, 88, star_strip(n))


@image("result_reward_button.png", 380, 200)
def reward_button(w, h):
    return doc(w, h, button(w, h, "orange"))


@image("result_reward_icon.png", 200, 200)
def reward_icon(w, h):
    return doc(w, h, disc(100, 96, 78, "#ffffff") + glyph("play", 100, 96, 84, "orange")
               + star(150, 52, 34, "star", darker("star", .15), 4))


@image("result_reward_done_icon.png", 200, 200)
def reward_done_icon(w, h):
    return doc(w, h, disc(100, 96, 78, "#ffffff") + glyph("hourglass", 100, 96, 90, "orange"))


@image("result_rate_dialog_arraw.png", 64, 64)
def rate_arrow(w, h):
    return doc(w, h, f'<path d="M6,8 H58 L32,56 Z" fill="{PALETTE["pink"]}" stroke="{PALETTE["pink"]}" '
                     f'stroke-width="8" stroke-linejoin="round"/>')


# A plain bubble: its upper third carries the question text.
@image("result_rate_dialog_base.png", 536, 536)
def rate_bubble(w, h):
    return doc(w, h, rrect(8, 8, w - 16, h - 16, 72, "pink"))


add("result_rate_dialog_late.png", 488, 144, colored_button("gray"))
add("result_rate_dialog_version.png", 488, 144, colored_button("orange"))
add("result_share_other_google.png", 144, 144, round_icon("blue", "share"))
add("result_share_rate.png", 144, 144, round_icon("yellow", "star"))


@image("btn_app2app.png", 144, 144)
def app_frame(w, h):
    return doc(w, h, button(w, h, "#ffffff", radius=30))


add("btn_app2devloper.png", 120, 120, colored_button("pink", "apps", 0.5, radius=26))

# --- Themes ---------------------------------------------------------------------------------
for i in range(1, 13):
    add(f"background_{i:02d}.png", 1280, 2272, (lambda k: lambda w, h: backgrounds.full(k, w, h))(i))
    add(f"theme_btn_background{i:02d}.png", 520, 520, (lambda k: lambda w, h: backgrounds.tile(k, w, h))(i))
add("theme_btn_background00.png", 520, 520, lambda w, h: backgrounds.tile(0, w, h))


@image("theme_btn_checked.png", 520, 520)
def theme_checked(w, h):
    ring = rrect(22, 22, w - 44, h - 44, 56, "none", f'stroke="{PALETTE["pink"]}" stroke-width="16"')
    return doc(w, h, ring + disc(w - 92, 92, 58, "pink") + glyph("check", w - 92, 92, 70))


@image("theme_btn_locked.png", 520, 520)
def theme_locked(w, h):
    return doc(w, h, rrect(26, 26, w - 52, h - 52, 56, "#000000", 'opacity=".45"')
               + disc(w / 2, h / 2, 96, "#ffffff") + glyph("lock", w / 2, h / 2, 110, "textB"))


add("theme_btn_dialog.png", 420, 160, colored_button("orange"))
add("theme_btn_dialog_none.png", 420, 160, colored_button("gray"))


@image("theme_base.png", 800, 640)
def theme_panel(w, h):
    # The roulette message is white text, so the whole panel is pink.
    return doc(w, h, shadow(rrect(16, 16, w - 32, h - 40, 56, "#000"), dy=8, blur=8, opacity=.25)
               + rrect(16, 16, w - 32, h - 40, 56, "pink"))


@image("boom_light.png", 800, 800)
def boom_light(w, h):
    # One soft ray from the centre upwards; the roulette rotates sixteen of them.
    defs = (f'<radialGradient id="g" cx="400" cy="400" r="400" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="#fff7d0" stop-opacity="1"/><stop offset="1" stop-color="#ffd34d" stop-opacity="0"/>'
            f'</radialGradient>')
    return doc(w, h, '<path d="M400,400 L330,0 H470 Z" fill="url(#g)"/>', defs)


# --- Splash ---------------------------------------------------------------------------------
add("splash_kavo_back.png", 1280, 2272, lambda w, h: backgrounds.splash(w, h))


# The four gears sit left of and below the screen centre: the disc is centred on their cluster, not on the image.
@image("splash_kavo_normal.png", 1000, 1000)
def splash_logo(w, h):
    cx, cy, r = 500 - 72, 500 + 66, 420
    defs = f'<radialGradient id="g"><stop offset=".6" stop-color="#ffffff"/><stop offset="1" stop-color="{PALETTE["groundPink"]}"/></radialGradient>'
    return doc(w, h, shadow(f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', dy=12, blur=8, opacity=.2)
               + f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#g)"/>', defs)


# Pitch radii chosen so that the four gears mesh at their places on the splash screen.
GEARS = [(177, 20, "red"), (121, 14, "yellow"), (124, 14, "green"), (145, 16, "blue")]
for i, (pitch, teeth, fill) in enumerate(GEARS, 1):
    add(f"splash_kavo_gear_{i:02d}.png", 480, 480, (lambda p, t, f: lambda w, h: doc(w, h, (
        f'<path d="{gear_path(240, 240, p, t, 30)}" fill="{color(f)}" stroke="{darker(f, .15)}" stroke-width="4" '
        f'stroke-linejoin="round"/><circle cx="240" cy="240" r="{p * 0.62:.0f}" fill="{lighter(f, .25)}"/>'
        f'<circle cx="240" cy="240" r="{p * 0.22:.0f}" fill="#ffffff"/>')))(pitch, teeth, fill))

# Per-language title images; the text of "SplashTitle" names one of these in each language.
TITLES = {"en": ("Kavo", "Brain Training", "Comfortaa"), "ja": ("Kavo", "あたまの体操", "MotoyaLMaru"),
          "zhs": ("Kavo", "大脑训练", "WenQuanYi Micro Hei"), "zht": ("Kavo", "大腦訓練", "WenQuanYi Micro Hei")}
# Both parts sit in one line of text anchored at its middle, so the whole title is centred in the image
# whatever the width of each part in each language.
for lang, (big, small, family) in TITLES.items():
    add(f"splash_title_{lang}.png", 1280, 200, (lambda b, s, f: lambda w, h: doc(w, h, (
        f'<text x="{w / 2}" y="142" text-anchor="middle" font-weight="bold">'
        f'<tspan font-family="Comfortaa" font-size="128" fill="{color("title")}">{b}</tspan>'
        f'<tspan dx="40" dy="-10" font-family="{f}" font-size="76" fill="{color("textB")}">{s}</tspan>'
        '</text>')))(big, small, family))

# --- Puzzle hub -----------------------------------------------------------------------------
# Plain white faces that the hub tints at run time.
for w_, h_ in ((160, 160), (180, 180), (200, 200), (240, 240), (192, 160), (240, 200), (432, 160), (540, 200)):
    name = f"vantu_button_{w_}.png" if w_ == h_ else f"vantu_button_{w_}_{h_}.png"
    add(name, w_, h_, lambda w, h: doc(w, h, button(w, h, "#ffffff", lip=False)))
add("vantu_button_none.png", 200, 200, lambda w, h: doc(w, h, button(w, h, "#ffffff", lip=False, flat=True)))

DOT_LAYOUT = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
              4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
              6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
              7: [(-1, -1), (1, -1), (-1, 0), (0, 0), (1, 0), (-1, 1), (1, 1)],
              8: [(-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)],
              9: [(x, y) for y in (-1, 0, 1) for x in (-1, 0, 1)]}
for n in range(10):
    add(f"vantu_latchbox_dot_{n:02d}.png", 200, 200, (lambda k: lambda w, h: doc(w, h, "".join(
        f'<circle cx="{100 + x * 44}" cy="{96 + y * 44}" r="17" fill="#ffffff"/>'
        for x, y in DOT_LAYOUT.get(k, []))))(n))


@image("vantu_check_on.png", 180, 180)
def check_on(w, h):
    return doc(w, h, button(w, h, "green", radius=40) + glyph("check", w / 2, h / 2 - 4, 96))


@image("vantu_check_off.png", 180, 180)
def check_off(w, h):
    return doc(w, h, button(w, h, "#ffffff", radius=40, lip=False)
               + rrect(24, 22, w - 48, h - 56, 30, "none", f'stroke="{PALETTE["gray"]}" stroke-width="8"'))


add("vantu_info_button_off.png", 180, 180, lambda w, h: doc(w, h, button(w, h, "#ffffff", radius=40, lip=False)))
add("vantu_info_button_on.png", 180, 180, lambda w, h: doc(w, h, button(w, h, "line", radius=40, lip=False)))
add("vantu_row_button_off.png", 1280, 256, row_button("#ffffff", 0.3, False))
add("vantu_row_button_on.png", 1280, 256, row_button("pink", 0.18, False))
add("vantu_category_base.png", 200, 64, lambda w, h: doc(w, h, rrect(2, 2, w - 4, h - 4, 30, "#ffffff")))


def app_icon(fill, art):
    """A store-style icon: a rounded square in `fill` with white artwork in unit coordinates."""
    def draw(w, h):
        return doc(w, h, button(w, h, fill, radius=40) + f'<g transform="translate({w / 2},{h / 2 - 6}) scale({w * 0.3})">{art}</g>')
    return draw


NINEGRID_ART = ('<rect x="-1" y="-1" width="2" height="2" rx=".18" fill="#fff"/>'
                + "".join(f'<rect x="{-1 + .1 + c * .62}" y="{-1 + .1 + r * .62}" width=".56" height=".56" rx=".1" '
                          f'fill="{color(f)}"/>' for r, row in enumerate(("blue gray blue", "gray blue gray", "blue gray blue"))
                          for c, f in enumerate(row.split())))
LATCH_ART = "".join(f'<rect x="{-1 + c * 1.04}" y="{-1 + r * 1.04}" width=".96" height=".96" rx=".16" fill="#fff" '
                    f'opacity="{.95 if (r + c) % 2 == 0 else .6}"/>' for r in range(2) for c in range(2))
SUMTILE_ART = "".join(f'<rect x="{-1 + c * 1.04}" y="{-1 + r * 1.04}" width=".96" height=".96" rx=".16" fill="{color(f)}" '
                      f'stroke="#fff" stroke-width=".08"/>' for (r, c), f in zip(((0, 0), (0, 1), (1, 0), (1, 1)),
                                                                           ("red", "blue", "green", "orange")))
GAPSTEP_ART = ('<rect x="-1.1" y=".2" width=".7" height=".9" fill="#fff"/><rect x=".4" y=".2" width=".7" height=".9" fill="#fff"/>'
               '<rect x="-.45" y=".08" width=".95" height=".14" rx=".07" fill="#fff" opacity=".8"/>'
               '<circle cx="-.75" cy="-.12" r=".3" fill="#fff"/>')
TILECRASH_ART = "".join(f'<rect x="{-1 + c * .7}" y="{-1 + r * .7}" width=".62" height=".62" rx=".12" fill="#fff" '
                        f'opacity="{(.4, .7, 1)[(r * 2 + c) % 3]}"/>' for r in range(3) for c in range(3))
MINDWARD_ART = ('<circle cx="0" cy="0" r=".95" fill="none" stroke="#fff" stroke-width=".16"/>'
                '<path d="M0,-.6 L.2,0 L0,.6 L-.2,0 Z" fill="#fff"/><circle cx="0" cy="0" r=".12" fill="#fff"/>')
for name, fill, art in (("ninegrid", "blue", NINEGRID_ART), ("latchbox", "rainbowBlue", LATCH_ART),
                        ("sumtile", "purple", SUMTILE_ART), ("gapstep", "green", GAPSTEP_ART),
                        ("tilecrash", "orange", TILECRASH_ART), ("mindward", "pink", MINDWARD_ART)):
    add(f"vantu_{name}.png", 180, 180, app_icon(fill, art))
    if name in ("ninegrid", "latchbox", "sumtile", "gapstep"):
        add(f"vantu_help_image_{name}.png", 880, 880, (lambda n: lambda w, h: backgrounds.help_image(n, w, h))(name))

add("vantu_help_base.png", 1024, 1440, dialog_panel("purple"))
add("vantu_download_base.png", 1024, 1280, dialog_panel("purple"))
add("vantu_download_button.png", 960, 240, colored_button("green"))


def light_button(edge):
    """A white result button with a coloured rim; its labels are dark text."""
    def draw(w, h):
        return doc(w, h, button(w, h, "#ffffff", lip=False)
                   + rrect(16, 16, w - 32, h - 40, (h - 40) * 0.28, "none", f'stroke="{color(edge)}" stroke-width="8"'))
    return draw


add("vantu_result_button_520.png", 520, 240, light_button("gray"))
add("vantu_result_button_640.png", 640, 240, light_button("green"))
add("vantu_result_button_1200.png", 1200, 240, light_button("blue"))
add("vantu_result_back.png", 180, 180, round_icon("gray", "back"))
add("vantu_result_replay.png", 180, 180, round_icon("green", "replay"))
add("vantu_prev_button.png", 360, 200, colored_button("gray", "prev", 0.55))
add("vantu_next_button.png", 360, 200, colored_button("gray", "next", 0.55))


@image("vantu_gapstep_hero.png", 128, 128)
def hero(w, h):
    return doc(w, h, f'<circle cx="64" cy="64" r="60" fill="{PALETTE["orange"]}" stroke="{darker("orange", .2)}" stroke-width="4"/>'
                     '<circle cx="48" cy="54" r="9" fill="#fff"/><circle cx="80" cy="54" r="9" fill="#fff"/>'
                     f'<circle cx="50" cy="55" r="4.5" fill="{PALETTE["textB"]}"/><circle cx="82" cy="55" r="4.5" fill="{PALETTE["textB"]}"/>'
                     '<path d="M46,80 Q64,96 82,80" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round"/>')


def write_svgs(outdir):
    os.makedirs(outdir, exist_ok=True)
    for name, (w, h, fn) in sorted(IMAGES.items()):
        path = os.path.join(outdir, name[:-4] + ".svg")
        content = fn(w, h)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == content:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)


def main(argv):
    if len(argv) == 2 and argv[1] == "list":
        for name, (w, h, _) in sorted(IMAGES.items()):
            print(name, w, h)
    elif len(argv) == 3 and argv[1] == "svg":
        write_svgs(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
