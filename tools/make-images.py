#!/usr/bin/python3
"""Draws every picture of Stepfall and writes it into Images/.

Run from anywhere:  /usr/bin/python3 tools/make-images.py
Needs only Pillow (Debian package python3-pil).  The lettering uses a small
pixel font defined below, so no system font is involved, and nothing here is
random without a fixed seed: running it twice gives the same files.

What the game does with these files:
  * image.jpg   - the playing field behind the platforms; the status line is
                  printed in black 8x8 text at (20,10) and (20,20), so it sits
                  on a cream panel.
  * namescreen.png, intro.png - the two splash screens shown at start-up.
  * menu.png    - the title menu; the ten best scores are printed in black on
                  the cream panel at the right (names at x 180, scores at
                  x 230, rows from y 65 every 14 px).
  * menu2.jpg   - the name-entry screen; the three letters of the name are
                  printed at (60,130), (80,130), (100,130) inside brackets.
  * char.png, enemy1..3.png, ?bonus.png, portal.png - sprites.  Pure white
                  is the colour key: it is see-through in the game.  On the
                  16-bit screen anything with red>=248, green>=252, blue>=248
                  collapses to that white as well, so no wanted pixel may be
                  that bright.  The full-screen PNGs are loaded with the same
                  key, so they must contain no such pixel at all.

It also draws the desktop package's icons, desktop/icons/NxN/stepfall.png
for the sizes of the hicolor theme: the player on a platform under the dusk
sky, with real transparency (these are not read by the game), and the web
page's icons, web/icons/stepfall-N.png: the same picture at the sizes that
browsers ask of an installable page (192 and 512 for its manifest), and an
opaque square of 180 that phones round off themselves when the page is added
to the home screen.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

W, H = 320, 240
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "Images")
ICON_OUT = os.path.join(ROOT, "desktop", "icons")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WEB_ICON_OUT = os.path.join(ROOT, "web", "icons")
WEB_ICON_SIZES = (192, 512)
WEB_HOME_SCREEN_ICON_SIZE = 180

KEY = (255, 255, 255)          # colour key: see-through in the game


def keyed_away(c):
    """True when the 16-bit screen would turn this colour into the key."""
    return c[0] >= 248 and c[1] >= 252 and c[2] >= 248


# ---------------------------------------------------------------------------
# Palette.  Everything shares one dusk palette: indigo night, violet haze,
# rose glow on the horizon, deep blue water, and warm cream for the panels
# the game prints on.
# ---------------------------------------------------------------------------
INK = (28, 20, 36)            # outlines and printed text
INK_SOFT = (70, 56, 84)
CREAM = (245, 236, 212)       # panels the game prints black text on
CREAM_SHADE = (222, 206, 176)
CREAM_EDGE = (150, 110, 90)
PLATFORM = (200, 115, 30)     # the game's platform colour
PLATFORM_LIGHT = (232, 158, 64)
PLATFORM_DARK = (150, 80, 22)
GOLD = (250, 210, 96)
AMBER = (242, 150, 48)
EMBER = (196, 70, 46)
ROSE = (200, 100, 120)
VIOLET = (120, 70, 170)
CYAN = (110, 220, 236)
PALE_CYAN = (190, 240, 240)

SKY = [  # top of the sky down to the horizon
    (14, 14, 38),
    (22, 20, 52),
    (34, 26, 68),
    (50, 34, 84),
    (70, 44, 96),
    (94, 54, 104),
    (122, 64, 106),
    (150, 78, 104),
]
WATER = [  # just under the horizon down to the bottom of the screen
    (40, 38, 80),
    (30, 34, 70),
    (22, 28, 60),
    (16, 24, 52),
    (12, 18, 42),
    (8, 13, 32),
]
HILLS_FAR = (46, 34, 72)
HILLS_NEAR = (26, 20, 46)

# ---------------------------------------------------------------------------
# Pixel font: 5 px tall capitals on a 7-row body, lower case with a 2-row
# descender.  Glyphs may be narrower than 5 so the text is proportional.
# ---------------------------------------------------------------------------
FONT_ROWS = 9      # 7 body rows + 2 descender rows
FONT_SRC = {
    "A": """
.###.
#...#
#...#
#####
#...#
#...#
#...#""",
    "B": """
####.
#...#
#...#
####.
#...#
#...#
####.""",
    "C": """
.###.
#...#
#....
#....
#....
#...#
.###.""",
    "D": """
####.
#...#
#...#
#...#
#...#
#...#
####.""",
    "E": """
#####
#....
#....
####.
#....
#....
#####""",
    "F": """
#####
#....
#....
####.
#....
#....
#....""",
    "G": """
.###.
#...#
#....
#.###
#...#
#...#
.####""",
    "H": """
#...#
#...#
#...#
#####
#...#
#...#
#...#""",
    "I": """
###
.#.
.#.
.#.
.#.
.#.
###""",
    "J": """
..###
...#.
...#.
...#.
#..#.
#..#.
.##..""",
    "K": """
#...#
#..#.
#.#..
##...
#.#..
#..#.
#...#""",
    "L": """
#....
#....
#....
#....
#....
#....
#####""",
    "M": """
#...#
##.##
#.#.#
#.#.#
#...#
#...#
#...#""",
    "N": """
#...#
#...#
##..#
#.#.#
#..##
#...#
#...#""",
    "O": """
.###.
#...#
#...#
#...#
#...#
#...#
.###.""",
    "P": """
####.
#...#
#...#
####.
#....
#....
#....""",
    "Q": """
.###.
#...#
#...#
#...#
#.#.#
#..#.
.##.#""",
    "R": """
####.
#...#
#...#
####.
#.#..
#..#.
#...#""",
    "S": """
.####
#....
#....
.###.
....#
....#
####.""",
    "T": """
#####
..#..
..#..
..#..
..#..
..#..
..#..""",
    "U": """
#...#
#...#
#...#
#...#
#...#
#...#
.###.""",
    "V": """
#...#
#...#
#...#
#...#
#...#
.#.#.
..#..""",
    "W": """
#...#
#...#
#...#
#.#.#
#.#.#
#.#.#
.#.#.""",
    "X": """
#...#
#...#
.#.#.
..#..
.#.#.
#...#
#...#""",
    "Y": """
#...#
#...#
.#.#.
..#..
..#..
..#..
..#..""",
    "Z": """
#####
....#
...#.
..#..
.#...
#....
#####""",
    "a": """
.....
.....
.###.
....#
.####
#...#
.####""",
    "b": """
#....
#....
####.
#...#
#...#
#...#
####.""",
    "c": """
....
....
.###
#...
#...
#...
.###""",
    "d": """
....#
....#
.####
#...#
#...#
#...#
.####""",
    "e": """
.....
.....
.###.
#...#
#####
#....
.###.""",
    "f": """
..##
.#..
####
.#..
.#..
.#..
.#..""",
    "g": """
.....
.....
.####
#...#
#...#
#...#
.####
....#
.###.""",
    "h": """
#....
#....
####.
#...#
#...#
#...#
#...#""",
    "i": """
.#.
...
##.
.#.
.#.
.#.
###""",
    "j": """
...#
....
..##
...#
...#
...#
...#
#..#
.##.""",
    "k": """
#...
#...
#..#
#.#.
##..
#.#.
#..#""",
    "l": """
##.
.#.
.#.
.#.
.#.
.#.
###""",
    "m": """
.....
.....
##.#.
#.#.#
#.#.#
#.#.#
#...#""",
    "n": """
.....
.....
####.
#...#
#...#
#...#
#...#""",
    "o": """
.....
.....
.###.
#...#
#...#
#...#
.###.""",
    "p": """
.....
.....
####.
#...#
#...#
#...#
####.
#....
#....""",
    "q": """
.....
.....
.####
#...#
#...#
#...#
.####
....#
....#""",
    "r": """
....
....
#.##
##..
#...
#...
#...""",
    "s": """
....
....
.###
#...
.##.
...#
###.""",
    "t": """
.#..
.#..
####
.#..
.#..
.#..
..##""",
    "u": """
.....
.....
#...#
#...#
#...#
#...#
.####""",
    "v": """
.....
.....
#...#
#...#
#...#
.#.#.
..#..""",
    "w": """
.....
.....
#...#
#...#
#.#.#
#.#.#
.#.#.""",
    "x": """
.....
.....
#...#
.#.#.
..#..
.#.#.
#...#""",
    "y": """
.....
.....
#...#
#...#
#...#
#...#
.####
....#
.###.""",
    "z": """
.....
.....
#####
...#.
..#..
.#...
#####""",
    "0": """
.###.
#...#
#..##
#.#.#
##..#
#...#
.###.""",
    "1": """
..#..
.##..
..#..
..#..
..#..
..#..
.###.""",
    "2": """
.###.
#...#
....#
...#.
..#..
.#...
#####""",
    "3": """
####.
....#
....#
.###.
....#
....#
####.""",
    "4": """
...#.
..##.
.#.#.
#..#.
#####
...#.
...#.""",
    "5": """
#####
#....
####.
....#
....#
#...#
.###.""",
    "6": """
..##.
.#...
#....
####.
#...#
#...#
.###.""",
    "7": """
#####
....#
...#.
..#..
.#...
.#...
.#...""",
    "8": """
.###.
#...#
#...#
.###.
#...#
#...#
.###.""",
    "9": """
.###.
#...#
#...#
.####
....#
...#.
.##..""",
    " ": """
...
...
...
...
...
...
...""",
    "!": """
#
#
#
#
#
.
#""",
    ".": """
.
.
.
.
.
.
#""",
    ",": """
..
..
..
..
..
.#
.#
#.""",
    ":": """
.
.
#
.
.
.
#""",
    "-": """
...
...
...
###
...
...
...""",
    "+": """
.....
..#..
..#..
#####
..#..
..#..
.....""",
    "/": """
....#
....#
...#.
..#..
.#...
#....
#....""",
    "'": """
#
#
.
.
.
.
.""",
    "(": """
.#
#.
#.
#.
#.
#.
.#""",
    ")": """
#.
.#
.#
.#
.#
.#
#.""",
    "[": """
##
#.
#.
#.
#.
#.
##""",
    "]": """
##
.#
.#
.#
.#
.#
##""",
    "?": """
.###.
#...#
....#
...#.
..#..
.....
..#..""",
    "=": """
.....
.....
#####
.....
#####
.....
.....""",
    # little arrow heads for the controls
    "<": """
...#
..##
.###
####
.###
..##
...#""",
    ">": """
#...
##..
###.
####
###.
##..
#...""",
    "^": """
.......
...#...
..###..
.#####.
#######
.......
.......""",
    "~": """
.......
.......
#######
.#####.
..###..
...#...
.......""",
}


def _parse_font():
    font = {}
    for ch, src in FONT_SRC.items():
        rows = [r for r in src.strip("\n").split("\n")]
        width = len(rows[0])
        assert all(len(r) == width for r in rows), "ragged glyph %r" % ch
        rows += ["." * width] * (FONT_ROWS - len(rows))
        font[ch] = rows
    return font


FONT = _parse_font()


def text_width(text, scale=1):
    if not text:
        return 0
    return (sum(len(FONT[c][0]) + 1 for c in text) - 1) * scale


def text_mask(text, scale=1):
    """A 1-bit ('L' 0/255) mask of the text, scaled up in whole pixels."""
    w = max(1, text_width(text))
    m = Image.new("L", (w, FONT_ROWS), 0)
    px = m.load()
    x = 0
    for c in text:
        glyph = FONT[c]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "#":
                    px[x + gx, gy] = 255
        x += len(glyph[0]) + 1
    if scale != 1:
        m = m.resize((w * scale, FONT_ROWS * scale), Image.NEAREST)
    return m


def grow(mask, px=1):
    """Widens a mask by px pixels in every direction (for outlines)."""
    for _ in range(px):
        mask = mask.filter(ImageFilter.MaxFilter(3))
    return mask


def draw_text(img, x, y, text, color, scale=1, outline=None, shadow=None,
              align="left"):
    """Writes text with its top-left corner at (x, y).

    outline: colour of a 1-pixel ring around every letter.
    shadow:  colour of a copy one (scaled) pixel down-right.
    align:   'center' puts x at the middle of the text.
    """
    m = text_mask(text, scale)
    if align == "center":
        x -= m.width // 2
    if shadow is not None:
        sm = grow(m) if outline is not None else m
        off = max(1, scale // 2) if scale > 1 else 1
        img.paste(shadow, (x + off, y + off), sm)
    if outline is not None:
        img.paste(outline, (x - 1, y - 1), grow(m.crop((-1, -1, m.width + 1,
                                                        m.height + 1))))
    img.paste(color, (x, y), m)
    return m.width


def embolden(mask, px):
    """Thickens the upright strokes of a mask by px on each side; the
    horizontal strokes keep their height so the letters stay open."""
    out = mask.copy()
    for dx in range(-px, px + 1):
        if dx:
            shifted = Image.new("L", mask.size, 0)
            shifted.paste(mask, (dx, 0))
            out = ImageChops.lighter(out, shifted)
    return out


def gradient_text(img, x, y, text, scale, top, bottom, outline, shadow,
                  align="center", shine=None, depth=None, bold=0):
    """Big headline lettering: a vertical colour ramp inside a dark rim,
    pushed out of the screen by a few pixels of solid 'side' (depth, in
    the shadow colour), with an optional bright line along each letter's
    top edge."""
    m = text_mask(text, scale)
    if bold:
        m = embolden(m.crop((-bold, 0, m.width + bold, m.height)), bold)
    if align == "center":
        x -= m.width // 2
    pad = 3
    big = m.crop((-pad, -pad, m.width + pad, m.height + pad))
    rim = grow(big, 1)
    if depth is None:
        depth = max(1, scale // 2 + 1)
    for k in range(depth, 0, -1):
        img.paste(shadow, (x - pad, y - pad + k), rim)
    img.paste(outline, (x - pad, y - pad + depth + 1), rim)
    img.paste(outline, (x - pad, y - pad), rim)
    body_h = 7 * scale
    ramp = Image.new("RGB", m.size)
    rd = ImageDraw.Draw(ramp)
    for yy in range(m.height):
        t = min(1.0, yy / max(1, body_h - 1))
        # banded, not smooth: keeps the pixel-art look
        t = round(t * 5) / 5
        rd.line([(0, yy), (m.width, yy)], fill=mix(top, bottom, t))
    img.paste(ramp, (x, y), m)
    mp = m.load()
    ip = img.load()
    for yy in range(m.height):
        for xx in range(m.width):
            if not mp[xx, yy]:
                continue
            if shine is not None and (yy == 0 or not mp[xx, yy - 1]):
                ip[x + xx, y + yy] = shine      # lit upper edge of a stroke
            elif yy + 1 >= m.height or not mp[xx, yy + 1]:
                ip[x + xx, y + yy] = mix(ip[x + xx, y + yy], shadow, 0.45)
    return m.width


# ---------------------------------------------------------------------------
# Colour helpers and dithered gradients
# ---------------------------------------------------------------------------
def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


BAYER4 = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]


def dithered_bands(img, box, colours, ordered=True):
    """Fills box (x0, y0, x1, y1, exclusive) with colours from top to bottom,
    blending neighbouring bands with a 4x4 ordered dither so the sky reads as
    pixel art rather than a smooth photograph."""
    x0, y0, x1, y1 = box
    px = img.load()
    n = len(colours) - 1
    for y in range(y0, y1):
        f = (y - y0) / max(1, (y1 - y0 - 1)) * n
        i = min(int(f), n - 1)
        t = f - i
        for x in range(x0, x1):
            threshold = (BAYER4[y & 3][x & 3] + 0.5) / 16
            px[x, y] = colours[i + 1] if t > threshold else colours[i]


def rounded_panel(img, box, fill=CREAM, edge=CREAM_EDGE, shade=CREAM_SHADE,
                  radius=4, shadow=(10, 8, 20)):
    """A light panel with a rounded dark rim, an inner bevel and a drop
    shadow - the board the game prints black text on."""
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    d.rounded_rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), radius, fill=shadow)
    d.rounded_rectangle((x0, y0, x1, y1), radius, fill=edge)
    d.rounded_rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius - 1,
                        fill=shade)
    d.rounded_rectangle((x0 + 1, y0 + 1, x1 - 2, y1 - 2), radius - 1,
                        fill=fill)
    # a thin warm line just inside the top edge catches the light
    d.line((x0 + radius, y0 + 1, x1 - radius, y0 + 1), fill=(250, 244, 226))


# ---------------------------------------------------------------------------
# Sprites.  '.' is the see-through key colour; every other letter is looked
# up in SPRITE_PALETTE.
# ---------------------------------------------------------------------------
SPRITE_PALETTE = {
    ".": KEY,
    "k": INK,                    # outline
    "K": (74, 58, 90),           # soft inner line
    "w": (240, 238, 232),        # eye whites, sparkles (kept below the key)
    "s": (248, 208, 164),        # skin
    "S": (216, 154, 118),        # skin shadow
    "p": (238, 128, 136),        # cheeks, tongue
    "b": (64, 132, 226),         # blue
    "B": (34, 72, 156),          # dark blue
    "c": (150, 206, 246),        # light blue
    "r": (222, 52, 60),          # red
    "R": (138, 24, 42),          # dark red
    "e": (248, 138, 128),        # light red
    "o": (248, 150, 40),         # orange
    "O": (176, 80, 18),          # dark orange
    "y": (252, 222, 96),         # yellow
    "g": (86, 204, 96),          # green
    "G": (30, 118, 62),          # dark green
    "l": (178, 242, 160),        # light green
    "v": (152, 84, 206),         # purple
    "V": (86, 40, 128),          # dark purple
    "m": (206, 156, 240),        # light purple
    "t": (236, 228, 204),        # teeth, bone
    "n": (128, 74, 44),          # brown
}

# The hero: a little hopper in a blue cap and red scarf.  Feet on the last
# row, because the game stands the sprite's bottom on the platform centre.
CHAR = """
...kkkkk...
..kbbbcbk..
.kbbbbbbck.
.kBBBBBBBkk
.ksssssssk.
.ksksssksk.
.ksksssksk.
.kpskkkspk.
..kskpksk..
.kkrrrrrkk.
ksbbbrbbbsk
kkbbbbbbbkk
..kbbBbbk..
..kbk.kbk..
.krrk.krrk.
.kkkk.kkkk.
"""

# Purple blob: a wobbling lump of jelly with angry brows and a fang grin.
ENEMY1 = """
...........
...........
.....k.....
....kmk....
...kvvvk...
..kmvvvvk..
.kmkvvvkvk.
kvvvkvkvvvk
kvvykvkyvvk
kvvykvkyvvk
kvvvvvvvvVk
kvkwkwkwkVk
kvVkkkkkVVk
kVvVVvVVVVk
.kVkVkVkVk.
..k.k.k.k..
"""

# Red imp: horns, yellow eyes, a sharp grin and a pointed tail.
ENEMY2 = """
.k.......k.
.yk.....ky.
..yk...ky..
..kkkkkkk..
.krrrrrrrk.
.kreerrrrk.
kryykrkyyrk
krkykrkykrk
.krrrrrrrk.
.krkwkwkrk.
..kkRRRkk.k
.kRkrrrkRkr
kRk.rrr.kr.
.k.krRrk...
...kk.kk...
..kkk.kkk..
"""

# Green ghost: a sheet with a wavy hem, hollow eyes and a howling mouth.
ENEMY3 = """
...........
....kkk....
..kklllkk..
.kllwlllgk.
.klwllllgk.
kllllllgggk
kllkkgkkggk
kllwkgwkggk
kllkkgkkggk
kglllggggGk
kgggkkkgGGk
kggkRRRkGGk
kgggkkkgGGk
kgGgggGgGGk
kGkGGkGGkGk
.k.kk.kk.k.
"""

# Blue gem: points.
BBONUS = """
................
............w...
....kkkkkkkkwww.
...kcwccbbbbkw..
..kcwcccbbbbBk..
.kcccccbbbbbBBk.
.kBBBBBBBBBBBBk.
.kcccbbbbbbBBBk.
..kcwcbbbbbBBk..
...kccbbbbBBk...
....kcbbbbBk....
.....kcbbBk.....
......kbBk......
.......kk.......
................
................
"""

# Orange skull: a penalty.
OBONUS = """
................
.....kkkkkk.....
...kkyyooooOkk..
..kyyooooooooOk.
.kyoooooooooOOk.
.kyoooooooooOOk.
.kokkkkookkkkOk.
.kokkkkookkkkOk.
.kokkkkookkkkOk.
.koooooOkoooOOk.
..kOoookkkooOk..
...kkOooooOkk...
....ktktktktk...
....kOkOkOkOk...
.....kkkkkkk....
................
"""

# Red heart: an extra life.
RBONUS = """
................
................
..kkkk....kkkk..
.keerrk..krrrRk.
kewerrrkkrrrrRRk
kewrrrrrrrrrrRRk
kerrrrrrrrrrrRRk
krrrrrrrrrrrRRRk
.krrrrrrrrrRRRk.
..krrrrrrrRRRk..
...krrrrrRRRk...
....krrrRRRk....
.....krRRRk.....
......kRRk......
.......kk.......
................
"""

# Green star: sends an enemy home.
GBONUS = """
................
........k.......
.......klk......
.......klk......
......kllgk.....
......kllgk.....
.kkkkkllwggkkkkk
.kllllllllgggggk
..kllllllggggGk.
...kllllllgggk..
....klllllggk...
....kllllgggk...
...klllgkgggGk..
...kllgk.kggGk..
..klgk.....kGGk.
..kkk.......kkk.
"""


def sprite_from_grid(grid):
    rows = grid.strip("\n").split("\n")
    w = len(rows[0])
    assert all(len(r) == w for r in rows), "ragged sprite rows"
    img = Image.new("RGB", (w, len(rows)), KEY)
    px = img.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            px[x, y] = SPRITE_PALETTE[ch]
    return img


def make_portal():
    """The exit: a stone arch, 26x44, filled with a violet-to-cyan swirl.

    Drawn by rule rather than by hand: the arch is a half circle on two
    straight posts, and the swirl colour comes from the angle and distance
    to the middle of the doorway, snapped to a five-colour ramp."""
    w, h = 26, 44
    img = Image.new("RGB", (w, h), KEY)
    px = img.load()
    cx, cy = (w - 1) / 2, 13.0          # centre of the round top
    outer_r = w / 2
    stone_hi = (170, 160, 196)
    stone = (124, 112, 156)
    stone_dk = (78, 68, 108)
    swirl = [(54, 24, 104), (104, 50, 178), (160, 96, 226), (90, 196, 236),
             (186, 240, 244)]

    def inside(x, y, r):
        if y < cy:
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return abs(x - cx) <= r

    for y in range(h):
        for x in range(w):
            if not inside(x, y, outer_r - 0.1):
                continue
            if not inside(x, y, outer_r - 1.1):
                px[x, y] = INK                      # rim
            elif not inside(x, y, outer_r - 4.1):
                # stone blocks: mortar lines every few pixels around the arch
                if y < cy:
                    ang = math.atan2(y - cy, x - cx)
                    block = int((ang + math.pi) / (math.pi / 7))
                    edge = ((ang + math.pi) / (math.pi / 7)) % 1 < 0.14
                else:
                    block = (y - int(cy)) // 5
                    edge = (y - int(cy)) % 5 == 0
                if edge:
                    px[x, y] = stone_dk
                elif not inside(x, y, outer_r - 2.1):
                    px[x, y] = stone_hi if (x < cx) else stone
                else:
                    # alternate blocks on the shaded right half are darker
                    dark = block % 2 == 1 and x > cx
                    px[x, y] = stone_dk if dark else stone
            elif not inside(x, y, outer_r - 5.1):
                px[x, y] = INK                      # inner rim
            else:
                # the swirl, centred a little below the arch centre
                sx, sy = cx, 25.0
                dx, dy = (x - sx) / 8.0, (y - sy) / 16.0
                r = math.hypot(dx, dy)
                a = math.atan2(dy, dx)
                # two arms winding inwards
                v = (a / (2 * math.pi) * 2 + r * 1.4) % 1.0
                arm = 1 if v < 0.45 else 0
                glow = max(0.0, 1.0 - r * 1.1)      # brighter in the middle
                level = arm + int(glow * 3.4)
                px[x, y] = swirl[max(0, min(4, level))]
    # the threshold stone the arch stands on
    for x in range(1, w - 1):
        px[x, h - 2] = stone_dk
        px[x, h - 1] = INK
    px[0, h - 1] = INK
    px[w - 1, h - 1] = INK
    return img


SPRITES = {
    "char.png": CHAR,
    "enemy1.png": ENEMY1,
    "enemy2.png": ENEMY2,
    "enemy3.png": ENEMY3,
    "bbonus.png": BBONUS,
    "obonus.png": OBONUS,
    "rbonus.png": RBONUS,
    "gbonus.png": GBONUS,
}


def load_sprites():
    s = {name: sprite_from_grid(g) for name, g in SPRITES.items()}
    s["portal.png"] = make_portal()
    return s


def stamp(img, sprite, x, y, scale=1):
    """Pastes a keyed sprite (white = see-through) at (x, y)."""
    if scale != 1:
        sprite = sprite.resize((sprite.width * scale, sprite.height * scale),
                               Image.NEAREST)
    mask = Image.new("L", sprite.size, 0)
    mp, sp = mask.load(), sprite.load()
    for yy in range(sprite.height):
        for xx in range(sprite.width):
            if sp[xx, yy] != KEY:
                mp[xx, yy] = 255
    img.paste(sprite, (x, y), mask)


# ---------------------------------------------------------------------------
# Scenery shared by the screens
# ---------------------------------------------------------------------------
def draw_dusk(img, horizon, seed, sky=SKY, water=WATER, stars=40,
              hills=True, sky_top=0):
    """Evening over still water: a dithered sky, a few stars, low hills on
    the horizon and a dark lake with short glinting ripples."""
    rnd = random.Random(seed)
    dithered_bands(img, (0, sky_top, W, horizon), sky)
    dithered_bands(img, (0, horizon, W, H), water)
    px = img.load()
    # stars only in the darker upper sky
    for _ in range(stars):
        x = rnd.randrange(2, W - 2)
        y = rnd.randrange(sky_top + 2, max(sky_top + 3, horizon * 3 // 5))
        c = rnd.choice([(150, 150, 196), (190, 186, 220), (120, 120, 170)])
        px[x, y] = c
        if rnd.random() < 0.12:                  # a few brighter ones twinkle
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                px[x + dx, y + dy] = mix(c, sky[1], 0.5)
    # thin streaks of cloud lit from below by the sunken sun
    d = ImageDraw.Draw(img)
    for _ in range(6):
        y = rnd.randrange(horizon - 26, horizon - 6)
        x = rnd.randrange(-40, W)
        ln = rnd.randrange(30, 90)
        band = (y - sky_top) * (len(sky) - 1) // max(1, horizon - sky_top)
        c = mix(sky[min(len(sky) - 1, band + 1)], (200, 120, 120), 0.15)
        d.line((x, y, x + ln, y), fill=c)
        d.line((x + 6, y + 1, x + ln - 10, y + 1), fill=mix(c, sky[band], 0.5))
    if hills:
        # far range, then a darker nearer one; sums of sines keep it smooth
        for colour, base, amp, f in ((HILLS_FAR, 2, 9, 0.031),
                                     (HILLS_NEAR, 0, 6, 0.057)):
            for x in range(W):
                hgt = base + amp * (0.55 + 0.45 * math.sin(x * f + seed)
                                    * math.sin(x * f * 0.37 + 1.3 * seed))
                top = int(horizon - hgt)
                d.line((x, top, x, horizon - 1), fill=colour)
    # the horizon line itself glows faintly
    d.line((0, horizon, W, horizon), fill=mix(sky[-1], water[0], 0.5))
    # ripples: short dashes, thicker and warmer near the horizon
    for i in range(220):
        y = rnd.randrange(horizon + 2, H)
        depth = (y - horizon) / max(1, H - horizon)
        if rnd.random() < depth * 0.6:        # fewer ripples far below
            continue
        x = rnd.randrange(-10, W)
        ln = rnd.randrange(3, 12 if depth < 0.3 else 7)
        band = min(len(water) - 1, int(depth * (len(water) - 1)))
        glint = mix(water[band], sky[-1], 0.35 * (1 - depth))
        d.line((x, y, x + ln, y), fill=glint)


def platform(img, cx, cy, rx, ry, shine=True):
    """A stepping platform as the game draws it (orange-brown ellipse with a
    black rim), optionally with a sunlit upper edge for the title art."""
    d = ImageDraw.Draw(img)
    d.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=PLATFORM, outline=INK)
    if shine:
        d.arc((cx - rx + 3, cy - ry + 2, cx + rx - 3, cy + ry - 2), 200, 300,
              fill=PLATFORM_LIGHT)
        d.arc((cx - rx + 2, cy - ry + 2, cx + rx - 2, cy + ry - 2), 20, 160,
              fill=PLATFORM_DARK)


def crescent(img, x, y, size, colour=(226, 214, 190)):
    """A thin new moon: a disc with an offset disc taken away."""
    m = Image.new("L", (size + 1, size + 1), 0)
    md = ImageDraw.Draw(m)
    md.ellipse((0, 0, size, size), fill=255)
    md.ellipse((size * 3 // 10, -size // 10, size * 13 // 10, size * 9 // 10),
               fill=0)
    img.paste(colour, (x, y), m)


def dark_box(img, box, fill=(18, 16, 40), edge=(92, 70, 128)):
    """A night-blue framed box for light lettering."""
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    d.rounded_rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), 3, fill=(6, 6, 16))
    d.rounded_rectangle(box, 3, fill=edge)
    d.rounded_rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), 2, fill=fill)


def sparkle(img, x, y, c=PALE_CYAN, big=False):
    px = img.load()
    px[x, y] = c
    arms = 2 if big else 1
    for k in range(1, arms + 1):
        cc = c if k == 1 else mix(c, px[x + 3, y + 3], 0.5)
        for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
            px[x + dx, y + dy] = cc


TITLE_SIDE = (112, 34, 44)        # the solid side of the big title letters
TEXT_LIGHT = (238, 228, 206)      # light lettering on dark ground
TEXT_KEY = GOLD                   # names of keys and buttons
SHADOW = (8, 6, 18)


# ---------------------------------------------------------------------------
# The screens
# ---------------------------------------------------------------------------
def make_field():
    """image.jpg: the board floats on a dark lake at dusk.  The upper strip
    carries the status panel; below it everything stays dim and even so the
    platforms, sprites and the portal are what the eye finds."""
    img = Image.new("RGB", (W, H))
    draw_dusk(img, horizon=84, seed=3, stars=55)
    # darken the lake towards the bottom corners a touch (a soft vignette)
    px = img.load()
    for y in range(84, H):
        for x in range(W):
            edge = max(abs(x - W / 2) / (W / 2), (y - 84) / (H - 84))
            if BAYER4[y & 3][x & 3] + 0.5 < (edge - 0.55) * 24:
                r, g, b = px[x, y]
                px[x, y] = (r * 3 // 4, g * 3 // 4, b * 3 // 4)
    rounded_panel(img, (14, 6, 256, 32))
    return img


def make_namescreen(sp):
    img = Image.new("RGB", (W, H))
    draw_dusk(img, horizon=150, seed=11, stars=70)
    d = ImageDraw.Draw(img)
    # the last of the sun sinking behind the hills
    for r, c in ((34, (132, 62, 96)), (26, (170, 84, 92)), (19, EMBER),
                 (13, AMBER)):
        d.pieslice((196 - r, 150 - r, 196 + r, 150 + r), 180, 360, fill=c)
    draw_dusk_hills_only(img, 150, 11)
    # its reflection, broken into ripples
    rnd = random.Random(5)
    for y in range(152, 200, 2):
        half = max(2, 16 - (y - 152) // 3)
        for _ in range(2):
            x = 196 + rnd.randrange(-half, half)
            d.line((x - 3, y, x + rnd.randrange(2, 8), y),
                   fill=mix(AMBER, WATER[1], (y - 152) / 50))
    gradient_text(img, W // 2, 14, "Stepfall", 5, GOLD, EMBER, INK,
                  TITLE_SIDE, shine=(252, 238, 170), bold=1)
    draw_text(img, W // 2, 66, "hop the sinking steps to the portal",
              TEXT_LIGHT, outline=SHADOW, align="center")
    # a little board rising towards the exit
    steps = [(40, 214, 26, 12), (100, 196, 24, 11), (160, 214, 24, 11),
             (214, 184, 24, 11), (276, 166, 28, 12)]
    for cx, cy, rx, ry in steps:
        platform(img, cx, cy, rx, ry)
    stamp(img, sp["portal.png"], 276 - 26, 166 - 88, 2)
    stamp(img, sp["char.png"], 100 - 11, 196 - 31, 2)
    stamp(img, sp["enemy2.png"], 160 - 11, 214 - 31, 2)
    stamp(img, sp["bbonus.png"], 214 - 16, 184 - 30, 2)
    # the hero's hop from the first step: a dotted arc
    for i in range(1, 8):
        t = i / 8
        x = int(44 + 44 * t)
        y = int(206 - 26 * t - 40 * t * (1 - t))
        d.rectangle((x, y, x + 1, y + 1), fill=PALE_CYAN)
    for x, y in ((258, 86), (300, 104), (244, 130), (306, 150)):
        sparkle(img, x, y, PALE_CYAN, big=True)
    return img


def draw_dusk_hills_only(img, horizon, seed):
    """Redraws the two hill ranges so they stand in front of a sun."""
    d = ImageDraw.Draw(img)
    for colour, base, amp, f in ((HILLS_FAR, 2, 9, 0.031),
                                 (HILLS_NEAR, 0, 6, 0.057)):
        for x in range(W):
            hgt = base + amp * (0.55 + 0.45 * math.sin(x * f + seed)
                                * math.sin(x * f * 0.37 + 1.3 * seed))
            d.line((x, int(horizon - hgt), x, horizon - 1), fill=colour)


def key_line(img, x, y, keys, action, key_colour=TEXT_KEY,
             text_colour=TEXT_LIGHT, colon_at=None):
    """One line of the controls: the keys in gold, then what they do."""
    w = draw_text(img, x, y, keys, key_colour, outline=SHADOW)
    cx = colon_at if colon_at is not None else x + w + 4
    draw_text(img, cx, y, ":", text_colour, outline=SHADOW)
    draw_text(img, cx + 6, y, action, text_colour, outline=SHADOW)


def make_intro(sp):
    """intro.png: how to play, on a plain night sky so the words are easy."""
    img = Image.new("RGB", (W, H))
    dithered_bands(img, (0, 0, W, H), [(14, 14, 38), (24, 20, 54),
                                      (36, 26, 68), (30, 22, 58)])
    rnd = random.Random(21)
    px = img.load()
    for _ in range(60):
        x, y = rnd.randrange(W), rnd.randrange(H)
        px[x, y] = rnd.choice([(70, 66, 116), (100, 96, 150)])
    gradient_text(img, W // 2, 5, "How to play", 2, GOLD, EMBER, INK,
                  TITLE_SIDE, shine=(252, 238, 170))

    # -- the goal, with a tiny board climbing to the portal on the right
    dark_box(img, (6, 30, 196, 62))
    draw_text(img, 12, 34, "Goal", GOLD, outline=SHADOW)
    draw_text(img, 12, 44, "Hop from platform to platform and", TEXT_LIGHT)
    draw_text(img, 12, 53, "reach the portal at the top right.", TEXT_LIGHT)

    dark_box(img, (202, 30, 314, 120))
    cells = [(218 + 26 * c, 110 - 22 * r) for r in range(3) for c in range(4)]
    for (cx, cy) in cells:
        if (cx, cy) in ((218, 88), (270, 110)):
            continue                               # two already sunk
        platform(img, cx, cy, 10, 6, shine=False)
    stamp(img, sp["portal.png"], 296 - 13, 66 - 45)
    stamp(img, sp["char.png"], 218 - 5, 110 - 15)
    # dotted path: right, up, right, up, right
    path = [(218, 104), (244, 104), (244, 82), (270, 82), (270, 60),
            (288, 60)]
    d = ImageDraw.Draw(img)
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        n = max(abs(x1 - x0), abs(y1 - y0)) // 3
        for i in range(1, n + 1):
            xx = x0 + (x1 - x0) * i // n
            yy = y0 + (y1 - y0) * i // n
            if i % 2 == 0:
                d.point((xx, yy - 8), fill=PALE_CYAN)

    # -- the controls
    dark_box(img, (6, 68, 196, 120))
    draw_text(img, 12, 72, "Controls", GOLD, outline=SHADOW)
    rows = [("Arrows / d-pad", "move"),
            ("Space / Start", "begin"),
            ("Esc / Select", "leave a game"),
            ("Esc on the menu", "quit")]
    for i, (keys, action) in enumerate(rows):
        key_line(img, 12, 82 + 9 * i, keys, action,
                 key_colour=PALE_CYAN, colon_at=108)

    # -- the four bonuses, each with what it does
    dark_box(img, (6, 126, 314, 193))
    draw_text(img, 12, 130, "Bonuses", GOLD, outline=SHADOW)
    bonuses = [("bbonus.png", ["bonus", "+points"], (140, 196, 250)),
               ("obonus.png", ["penalty", "-350"], AMBER),
               ("rbonus.png", ["extra", "life"], (246, 110, 110)),
               ("gbonus.png", ["sends an", "enemy back"], (130, 226, 130))]
    for i, (name, words, colour) in enumerate(bonuses):
        cx = 46 + 76 * i
        stamp(img, sp[name], cx - 16, 138, 2)
        for j, line in enumerate(words):
            draw_text(img, cx, 173 + 9 * j, line, colour, outline=SHADOW,
                      align="center")

    # -- the dangers
    warn = (120, 34, 40)
    dark_box(img, (6, 198, 314, 236), fill=(44, 16, 30), edge=warn)
    draw_text(img, 12, 202, "Careful!", (252, 120, 90), outline=SHADOW)
    draw_text(img, 62, 202, "Platforms sink and then vanish,",
              TEXT_LIGHT)
    draw_text(img, 12, 213, "so keep moving. From level 6 the enemies",
              TEXT_LIGHT)
    draw_text(img, 12, 223, "chase you - do not let them catch you!",
              TEXT_LIGHT)
    for i, name in enumerate(("enemy1.png", "enemy2.png", "enemy3.png")):
        stamp(img, sp[name], 262 + 14 * i, 216)
    return img


# Where the game prints the high-score table on menu.png
SCORE_NAME_X, SCORE_VALUE_X = 180, 230
SCORE_FIRST_Y, SCORE_STEP, SCORE_ROWS = 65, 14, 10


def make_menu(sp):
    """menu.png: title and the two choices on the left, the cream score
    board on the right (the game fills in the names and scores)."""
    img = Image.new("RGB", (W, H))
    draw_dusk(img, horizon=176, seed=7, stars=60)
    d = ImageDraw.Draw(img)
    crescent(img, 120, 118, 20)
    gradient_text(img, 84, 18, "Stepfall", 3, GOLD, EMBER, INK, TITLE_SIDE,
                  shine=(252, 238, 170), bold=1)

    # the two choices
    dark_box(img, (10, 66, 160, 104))
    key_line(img, 16, 72, "SPACE / START", "play", colon_at=100)
    key_line(img, 16, 88, "ESC / SELECT", "quit", colon_at=100)
    draw_text(img, 84, 110, "arrows or d-pad to hop", (170, 160, 196),
              outline=SHADOW, align="center")

    # a little scene under the choices
    platform(img, 34, 206, 22, 10)
    platform(img, 88, 220, 22, 10)
    platform(img, 140, 198, 20, 9)
    stamp(img, sp["char.png"], 34 - 11, 206 - 31, 2)
    stamp(img, sp["enemy1.png"], 140 - 11, 198 - 31, 2)
    stamp(img, sp["rbonus.png"], 88 - 16, 220 - 30, 2)

    # the score board
    draw_text(img, 236, 32, "HIGH SCORES", GOLD, outline=INK,
              shadow=SHADOW, align="center")
    x0, y0, x1, y1 = 172, 46, 300, 206
    rounded_panel(img, (x0, y0, x1, y1))
    head = (120, 62, 40)
    draw_text(img, SCORE_NAME_X, 50, "NAME", head)
    draw_text(img, SCORE_VALUE_X, 50, "SCORE", head)
    for x in range(x0 + 5, x1 - 5, 2):           # dotted rule under them
        d.point((x, 59), fill=CREAM_EDGE)
    # every other row a shade darker, to guide the eye along a line
    for i in range(SCORE_ROWS):
        if i % 2 == 1:
            y = SCORE_FIRST_Y + SCORE_STEP * i
            d.rectangle((x0 + 3, y - 3, x1 - 4, y + 10), fill=(236, 224, 196))
    return img


# Where the game prints the three letters of a new high-score name
NAME_LETTERS_X = (60, 80, 100)
NAME_Y = 130


def make_name_entry(sp):
    """menu2.jpg: a new high score - the player spells three letters on the
    cream slot at the left; the help for the buttons sits below it."""
    img = Image.new("RGB", (W, H))
    draw_dusk(img, horizon=150, seed=17, stars=80)
    d = ImageDraw.Draw(img)
    gradient_text(img, W // 2, 14, "New high score!", 3, GOLD, EMBER, INK,
                  TITLE_SIDE, shine=(252, 238, 170), bold=1)

    draw_text(img, 84, 100, "Enter your name", TEXT_LIGHT, scale=1,
              outline=SHADOW, align="center")
    draw_text(img, 84, 111, "~", GOLD, outline=SHADOW, align="center")
    rounded_panel(img, (42, 122, 126, 146))
    for x in NAME_LETTERS_X:                       # a rule under each slot
        d.line((x, NAME_Y + 11, x + 7, NAME_Y + 11), fill=CREAM_EDGE)

    # help for the buttons, well clear of the name slot
    dark_box(img, (10, 160, 170, 222))
    key_line(img, 16, 166, "up/down", "change letter", colon_at=78)
    key_line(img, 16, 180, "left/right", "move", colon_at=78)
    key_line(img, 16, 194, "space or X", "confirm", colon_at=78)
    draw_text(img, 16, 208, "three letters, then done!", (170, 160, 196))

    # the hero celebrating on a platform, showered with sparkles
    platform(img, 238, 210, 38, 14)
    stamp(img, sp["char.png"], 238 - 16, 210 - 47, 3)
    stamp(img, sp["bbonus.png"], 192 - 16, 146 - 30, 2)
    stamp(img, sp["rbonus.png"], 238 - 16, 124 - 30, 2)
    stamp(img, sp["gbonus.png"], 284 - 16, 146 - 30, 2)
    for x, y, c in ((214, 104, GOLD), (262, 100, PALE_CYAN),
                    (174, 150, PALE_CYAN), (302, 150, GOLD),
                    (200, 176, GOLD), (278, 180, PALE_CYAN)):
        sparkle(img, x, y, c, big=True)
    return img


# ---------------------------------------------------------------------------
# Writing the files
# ---------------------------------------------------------------------------
FULL_SCREEN_SIZE = (W, H)
SPRITE_SIZES = {
    "char.png": (11, 16),
    "enemy1.png": (11, 16),
    "enemy2.png": (11, 16),
    "enemy3.png": (11, 16),
    "bbonus.png": (16, 16),
    "obonus.png": (16, 16),
    "rbonus.png": (16, 16),
    "gbonus.png": (16, 16),
    "portal.png": (26, 44),
}


def check_sprite(name, img):
    """A sprite must have the size the game positions it by, a see-through
    corner, and no wanted pixel so bright the 16-bit screen would key it."""
    if img.size != SPRITE_SIZES[name]:
        sys.exit("%s is %dx%d, expected %dx%d" % ((name,) + img.size
                                                  + SPRITE_SIZES[name]))
    if img.getpixel((0, 0)) != KEY:
        sys.exit("%s: top-left corner is not see-through" % name)
    for c in img.getdata():
        if c != KEY and keyed_away(c):
            sys.exit("%s: colour %s would vanish on screen" % (name, c))


def check_screen(name, img):
    """A full-screen picture must fill the screen and, when loaded with the
    white key, show nothing through."""
    if img.size != FULL_SCREEN_SIZE:
        sys.exit("%s is %dx%d, expected %dx%d" % ((name,) + img.size
                                                  + FULL_SCREEN_SIZE))
    for c in img.getdata():
        if keyed_away(c):
            sys.exit("%s: colour %s would turn see-through" % (name, c))


def save(img, name):
    path = os.path.join(OUT, name)
    if name.endswith(".jpg"):
        # full chroma and high quality keep the small lettering crisp
        img.save(path, "JPEG", quality=94, subsampling=0, optimize=True)
    else:
        img.save(path, "PNG", optimize=True)
    print("wrote %s (%dx%d)" % (os.path.relpath(path, ROOT), *img.size))


# ---------------------------------------------------------------------------
# The desktop icon
# ---------------------------------------------------------------------------
def make_icon(sp, size, rounded=True):
    """The player standing on a platform under the dusk sky, on a rounded
    square (or on the whole square, for a phone that rounds it off itself).
    The sprite is scaled by a whole number so its pixels stay
    sharp; at the smallest sizes it fills the height and the platform is
    just a sliver under its feet."""
    scale = max(1, round(size * 0.7 / 16))
    figure = sp["char.png"]
    fw, fh = figure.width * scale, figure.height * scale
    img = Image.new("RGB", (size, size), KEY)
    dithered_bands(img, (0, 0, size, size), SKY)
    rx = max(3, size * 3 // 8)
    ry = max(1, size // 10)
    feet = min(size - 1 - ry, (size + fh) // 2)
    if size >= 32:
        platform(img, size // 2, feet, rx, ry, shine=size >= 64)
    else:
        d = ImageDraw.Draw(img)
        d.ellipse((size // 2 - rx, feet - ry, size // 2 + rx, feet + ry),
                  fill=PLATFORM)
    stamp(img, figure, (size - fw) // 2, feet - fh + scale, scale)
    if not rounded:
        return img
    # Only the rounded square is opaque.
    corners = Image.new("L", (size, size), 0)
    ImageDraw.Draw(corners).rounded_rectangle((0, 0, size - 1, size - 1),
                                              max(2, size // 8), fill=255)
    img = img.convert("RGBA")
    img.putalpha(corners)
    return img


def save_icons(sp):
    for size in ICON_SIZES:
        folder = os.path.join(ICON_OUT, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "stepfall.png")
        make_icon(sp, size).save(path, "PNG", optimize=True)
        print("wrote %s" % os.path.relpath(path, ROOT))


def save_web_icons(sp):
    os.makedirs(WEB_ICON_OUT, exist_ok=True)
    icons = [(size, make_icon(sp, size)) for size in WEB_ICON_SIZES]
    icons.append((WEB_HOME_SCREEN_ICON_SIZE,
                  make_icon(sp, WEB_HOME_SCREEN_ICON_SIZE, rounded=False)))
    for size, img in icons:
        path = os.path.join(WEB_ICON_OUT, "stepfall-%d.png" % size)
        img.save(path, "PNG", optimize=True)
        print("wrote %s" % os.path.relpath(path, ROOT))


def main():
    os.makedirs(OUT, exist_ok=True)
    sp = load_sprites()
    for name, img in sp.items():
        check_sprite(name, img)
        save(img, name)
    screens = {
        "image.jpg": make_field(),
        "namescreen.png": make_namescreen(sp),
        "intro.png": make_intro(sp),
        "menu.png": make_menu(sp),
        "menu2.jpg": make_name_entry(sp),
    }
    for name, img in screens.items():
        check_screen(name, img)
        save(img, name)
    save_icons(sp)
    save_web_icons(sp)


if __name__ == "__main__":
    main()
