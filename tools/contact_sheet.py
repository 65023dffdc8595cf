#!/usr/bin/env python3
"""Writes PNG contact sheets of every image asset, grouped by file-name prefix, for looking at.

Usage: contact_sheet.py [ASSET_DIR] [OUT_DIR]
Defaults: build/assets and out/contact-sheets under the repository. Needs ImageMagick's montage.
Images are shown on a mid-grey checkerboard so that white and transparent art stays visible.
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TILE = 240
PER_SHEET = 48


SHEETS = [("backgrounds", ("background_",)), ("theme", ("theme_",)), ("splash", ("splash_",)),
          ("games", ("game0", "img_")), ("menus", ("main_", "menu_", "help_")), ("results", ("result_",)),
          ("hub-help", ("vantu_help",)), ("hub", ("vantu_",))]


def group_of(name):
    """Sheet of an image, by its screen prefix; anything else goes on the "common" sheet."""
    for sheet, prefixes in SHEETS:
        if name.startswith(prefixes):
            return sheet
    return "common"


def collect(asset_dir):
    groups = {}
    for dirpath, _, files in os.walk(asset_dir):
        for f in sorted(files):
            if f.endswith((".png", ".jpg")):
                groups.setdefault(group_of(f), []).append(os.path.join(dirpath, f))
    return groups


def caption_font(asset_dir):
    """A font file for the captions: ImageMagick's default font name is often not installed, so name a file."""
    for path in (os.path.join(asset_dir, "fonts", "ArialRoundedBold.ttf"),
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        if os.path.isfile(path):
            return path
    sys.exit("contact_sheet.py: no caption font (build the assets or apt-get install fonts-dejavu-core)")


def write_sheet(paths, out_png, title, font):
    cmd = ["montage", "-font", font, "-label", "%f\\n%wx%h", *paths, "-tile", "6x", "-geometry", f"{TILE}x{TILE}>+12+12",
           "-texture", "pattern:checkerboard", "-background", "#8a8a8a", "-pointsize", "14",
           "-title", title, out_png]
    subprocess.run(cmd, check=True)


def main(argv):
    asset_dir = argv[1] if len(argv) > 1 else os.path.join(ROOT, "build", "assets")
    out_dir = argv[2] if len(argv) > 2 else os.path.join(ROOT, "out", "contact-sheets")
    if not shutil.which("montage"):
        sys.exit("contact_sheet.py: ImageMagick's montage is missing (apt-get install imagemagick)")
    groups = collect(asset_dir)
    if not groups:
        sys.exit(f"contact_sheet.py: no images under {asset_dir}")
    font = caption_font(asset_dir)
    os.makedirs(out_dir, exist_ok=True)
    for group, paths in sorted(groups.items()):
        for part in range(0, len(paths), PER_SHEET):
            suffix = f"-{part // PER_SHEET + 1}" if len(paths) > PER_SHEET else ""
            out_png = os.path.join(out_dir, f"{group}{suffix}.png")
            write_sheet(paths[part:part + PER_SHEET], out_png, group, font)
            print(out_png)


if __name__ == "__main__":
    main(sys.argv)
