#!/usr/bin/env python3
"""The page's fonts: the Liberation faces it draws with, cut down to the
characters it can show and written as WOFF2 (fontTools with Brotli).

    subset_fonts.py --fonts DIR --out DIR PAGE_FILE...

The characters: every byte of the module's Windows-1252 text as the page
shows it (web/page/code_page.js: the code page's characters, and U+FFFD for
the bytes it leaves undefined and for control bytes), and every character of
the page's own files (index.html with its entities, the scripts with their
\\u escapes). A character outside them, or one the face lacks (Liberation
Sans has no U+FFFD), falls back to the browser's own face, as with the
whole face.
Hinting is left out: the browsers the page is for position text unhinted on
the canvas, and it is over half of each face's bytes.
"""
import argparse
import html
import os
import re
import sys

from fontTools import subset

# The faces the page uses: the display's labels, the buttons, headings and
# bold words, the display's text, the status lines and the input box.
FACES = ("LiberationSans-Regular", "LiberationSans-Bold", "LiberationMono-Regular")
REPLACEMENT = 0xFFFD


def code_page_characters():
    characters = {REPLACEMENT}
    for byte in range(0x20, 0x100):
        if byte == 0x7F:
            continue
        try:
            characters.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass  # undefined in the code page: shown as U+FFFD
    return characters


def page_characters(path):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    if path.endswith(".html"):
        text = html.unescape(text)
    text = re.sub(r"\\u([0-9a-fA-F]{4})", lambda match: chr(int(match.group(1), 16)), text)
    return {ord(character) for character in text if ord(character) >= 0x20}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", required=True, help="the folder of fonts-liberation's TTF files")
    parser.add_argument("--out", required=True)
    parser.add_argument("page_files", nargs="+")
    args = parser.parse_args()

    characters = code_page_characters()
    for path in args.page_files:
        characters |= page_characters(path)
    os.makedirs(args.out, exist_ok=True)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.drop_tables += ["FFTM"]  # FontForge's time stamps
    for face in FACES:
        font = subset.load_font(os.path.join(args.fonts, face + ".ttf"), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=characters)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(args.out, face + ".woff2"), options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
