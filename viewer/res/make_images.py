#!/usr/bin/env python3
"""Draws the viewer's bitmaps, icons and cursor and writes them as BMP, ICO
and CUR files next to this script (4-bit colour with the 16 standard colours;
the cursor is monochrome). Run it again after changing a picture:
    python3 viewer/res/make_images.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 standard colours (R, G, B) and the letters the pictures use for them.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
# Letter of each palette index; '.' is transparent (icons) or the grey
# background (toolbar). k black, r maroon, g green, o olive, n navy, p purple,
# t teal, s silver, d grey, R red, G lime, Y yellow, B blue, M fuchsia,
# C aqua, w white.
LETTERS = "krgonptsdRGYBMCw"


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [["."] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):  # inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def art(self, x0, y0, rows):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != ".":
                    self.set(x0 + dx, y0 + dy, c)

    def rotated(self, quarter_turns):
        """Copy turned clockwise by 90 degrees per quarter turn (square only)."""
        out = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                sx, sy = x, y
                for _ in range(quarter_turns % 4):
                    sx, sy = sy, self.w - 1 - sx
                out.px[y][x] = self.px[sy][sx]
        return out


def from_art(rows):
    c = Canvas(len(rows[0]), len(rows))
    for row in rows:
        assert len(row) == c.w, row
    c.art(0, 0, rows)
    return c


def index_of(c, background):
    if c == ".":
        return LETTERS.index(background)
    return LETTERS.index(c)


# ---- file formats ---------------------------------------------------------

def palette_bytes(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def pack_4bit_rows(canvas, background):
    """Bottom-up rows of 4-bit indices, each padded to 4 bytes."""
    out = b""
    for y in reversed(range(canvas.h)):
        nib = [index_of(canvas.get(x, y), background) for x in range(canvas.w)]
        if len(nib) % 2:
            nib.append(0)
        row = bytes((nib[i] << 4) | nib[i + 1] for i in range(0, len(nib), 2))
        out += row + b"\0" * (-len(row) % 4)
    return out


def pack_1bit_rows(w, h, bit):
    """Bottom-up rows of a 1-bit plane; bit(x, y) gives 0 or 1."""
    out = b""
    for y in reversed(range(h)):
        row = bytearray((w + 7) // 8)
        for x in range(w):
            if bit(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += bytes(row) + b"\0" * (-len(row) % 4)
    return out


def info_header(w, h, bpp, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, image_size, 0, 0, colours, 0)


def write_bmp(path, canvas, background):
    bits = pack_4bit_rows(canvas, background)
    header = info_header(canvas.w, canvas.h, 4, len(bits), 16) + palette_bytes(PALETTE)
    offset = 14 + len(header)
    data = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + bits
    with open(path, "wb") as f:
        f.write(data)


def icon_image(canvas):
    xor = pack_4bit_rows(canvas, "k")  # transparent pixels are black in the colour plane
    andmask = pack_1bit_rows(canvas.w, canvas.h, lambda x, y: canvas.get(x, y) == ".")
    header = info_header(canvas.w, canvas.h * 2, 4, len(xor) + len(andmask), 16)
    return header + palette_bytes(PALETTE) + xor + andmask


def write_icon(path, canvases):
    images = [icon_image(c) for c in canvases]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        data += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 16, 0, 1, 4, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(data + b"".join(images))


def write_cursor(path, canvas, hot_x, hot_y):
    """Monochrome cursor: 'k' black, 'w' white, '.' transparent."""
    xor = pack_1bit_rows(canvas.w, canvas.h, lambda x, y: canvas.get(x, y) == "w")
    andmask = pack_1bit_rows(canvas.w, canvas.h, lambda x, y: canvas.get(x, y) == ".")
    img = (info_header(canvas.w, canvas.h * 2, 1, len(xor) + len(andmask), 2)
           + palette_bytes([(0, 0, 0), (0xFF, 0xFF, 0xFF)]) + xor + andmask)
    data = struct.pack("<HHH", 0, 2, 1)
    data += struct.pack("<BBBBHHII", canvas.w, canvas.h, 0, 0, hot_x, hot_y, len(img), 22)
    with open(path, "wb") as f:
        f.write(data + img)


# ---- pictures -------------------------------------------------------------

FOLDER_CLOSED = [
    "................",
    "................",
    ".kkkkk..........",
    "kYwYwYk.........",
    "kwYwYwYkkkkkkkk.",
    "kwwwwwwwwwwwwwYk",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kwYYYYYYYYYYYYok",
    "kooooooooooooook",
    "kkkkkkkkkkkkkkkk",
]

FOLDER_OPEN = [
    "................",
    "................",
    ".kkkkk..........",
    "kYwYwYk.........",
    "kwYwYwYkkkkkkk..",
    "kYwYwYwYwYwYwk..",
    "kwYwYwYwYwYwYk..",
    "kYwYkkkkkkkkkkkk",
    "kwYkwwwwwwwwwwwk",
    "kYkwYYYYYYYYYYk.",
    "kwkwYYYYYYYYYok.",
    "kkwYYYYYYYYYYok.",
    "kkwYYYYYYYYYok..",
    "kwYYYYYYYYYYok..",
    "kkkkkkkkkkkkk...",
    "................",
]

SCISSORS = [
    "................",
    "...k........k...",
    "...kk......kk...",
    "...dkk....kkd...",
    "....dkk..kkd....",
    ".....dkkkkd.....",
    "......dkkd......",
    ".......ww.......",
    "......dkkd......",
    ".....dk..kd.....",
    "...RRRR..RRRR...",
    "..R...R..R...R..",
    "..R...R..R...R..",
    "..R...R..R...R..",
    "...RRR....RRR...",
    "................",
]

SHEET_PENCIL = [
    "................",
    ".kkkkkkkk.......",
    ".kwwwwwwkk....RR",
    ".kwwwwwwkwk..RRR",
    ".kwddddwkkkkdRRd",
    ".kwwwwwwwwwkYYd.",
    ".kwddddddwkYYd..",
    ".kwwwwwwwkYYdk..",
    ".kwdddddkYYdwk..",
    ".kwwwwwkYYdwwk..",
    ".kwddddsYdddwk..",
    ".kwwwwwkkwwwwk..",
    ".kwdddddddddwk..",
    ".kwwwwwwwwwwwk..",
    ".kkkkkkkkkkkkk..",
    "................",
]

ARROW_UP = [
    "................",
    ".......kk.......",
    "......kGGk......",
    ".....kGGGGk.....",
    "....kGGGGGGk....",
    "...kGGGGGGGGk...",
    "..kGGGGGGGGGGk..",
    ".kkkkGGGGGGkkkk.",
    "....kGGGGGGk....",
    "....kGGGGGGk....",
    "....kGGGGGGk....",
    "....kGGGGGGk....",
    "....kGGGGGGk....",
    "....kGGGGGGk....",
    "....kkkkkkkk....",
    "................",
]

QUESTION = [
    "................",
    ".....nnnnnn.....",
    "....nnnnnnnn....",
    "...nnn....nnn...",
    "...nnn....nnn...",
    "..........nnn...",
    ".........nnn....",
    "........nnn.....",
    ".......nnn......",
    "......nnn.......",
    "......nnn.......",
    "................",
    "......nnn.......",
    "......nnn.......",
    "................",
    "................",
]

FLOPPY = [
    "kkkkkkkkkkkkkkk.",
    "knnssssssssnnnk.",
    "knnsssddsssnnnk.",
    "knnsssddsssnnnk.",
    "knnsssddsssnnnk.",
    "knnssssssssnnnk.",
    "knnnnnnnnnnnnnk.",
    "knnnnnnnnnnnnnk.",
    "knnwwwwwwwwwnnk.",
    "knnwRRRRRRRwnnk.",
    "knnwwwwwwwwwnnk.",
    "knnwddddddwwnnk.",
    "knnwwwwwwwwwnnk.",
    "knnwddddwwwwnnk.",
    "kknwwwwwwwwwnnk.",
    "kkkkkkkkkkkkkkk.",
]

DIGITS = {
    "1": [".k.", "kk.", ".k.", ".k.", "kkk"],
    "2": ["kk.", "..k", ".k.", "k..", "kkk"],
    "3": ["kk.", "..k", ".k.", "..k", "kk."],
    "4": ["k.k", "k.k", "kkk", "..k", "..k"],
    "5": ["kkk", "k..", "kk.", "..k", "kk."],
    "6": [".kk", "k..", "kkk", "k.k", "kkk"],
    "7": ["kkk", "..k", ".k.", ".k.", ".k."],
    "8": ["kkk", "k.k", "kkk", "k.k", "kkk"],
    "9": ["kkk", "k.k", "kkk", "..k", "kk."],
}


def ranked_folder(digit):
    c = from_art(FOLDER_CLOSED)
    # "[n]" in the folder's face: brackets of 7 rows, the digit 3 x 5.
    for y in range(7, 14):
        c.set(3, y, "k")
        c.set(12, y, "k")
    for x in (4,):
        c.set(x, 7, "k")
        c.set(x, 13, "k")
    c.set(11, 7, "k")
    c.set(11, 13, "k")
    c.art(6, 8, DIGITS[digit])
    return c


def toolbar_strip():
    pictures = [
        from_art(FOLDER_OPEN),
        from_art(SCISSORS),
        from_art(SHEET_PENCIL),
        from_art(ARROW_UP),
        from_art(ARROW_UP).rotated(2),
        from_art(ARROW_UP).rotated(3),
        from_art(ARROW_UP).rotated(1),
        from_art(QUESTION),
    ]
    black = Canvas(16, 16)
    black.rect(0, 0, 15, 15, "k")
    pictures.append(black)
    strip = Canvas(16 * len(pictures), 16)
    for i, p in enumerate(pictures):
        for y in range(16):
            for x in range(16):
                strip.px[y][16 * i + x] = p.px[y][x]
    return strip


APP_SMALL = [
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwnnwkkkksk...",
    "..kwnnwwwwkkkk..",
    "..kwdwwwwwwwwk..",
    "..kwdYYwBBBBwk..",
    "..kwdYYwwwwwwk..",
    "..kwdwdwwwwwwk..",
    "..kwdwdYYwBBwk..",
    "..kwdwwYYwwwwk..",
    "..kwdwwwwwwwwk..",
    "..kwwYYwBBBBwk..",
    "..kwwYYwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
]


def outline_page_large():
    """Application icon: a sheet holding an outline tree."""
    c = Canvas(32, 32)
    left, top, right, bottom, fold = 4, 1, 27, 30, 6
    for y in range(top, bottom + 1):
        edge = right - fold + (y - top) if y < top + fold else right
        for x in range(left, edge + 1):
            c.set(x, y, "w")
        c.set(left, y, "k")
        c.set(edge, y, "k")
    for x in range(left, right - fold + 1):
        c.set(x, top, "k")
    for x in range(left, right + 1):
        c.set(x, bottom, "k")
    for y in range(top, top + fold + 1):  # the folded-over corner
        for x in range(right - fold, right - fold + (y - top) + 1):
            c.set(x, y, "s")
        c.set(right - fold, y, "k")
        c.set(right - fold + (y - top), y, "k")
    for x in range(right - fold, right + 1):
        c.set(x, top + fold, "k")
    # A file node, then headings on two levels joined by dotted tree lines.
    c.rect(7, 5, 11, 9, "n")
    c.rect(8, 6, 10, 7, "s")
    c.rect(14, 7, 20, 7, "k")
    items = [(12, 1), (17, 2), (22, 2), (26, 1)]
    for y, level in items:
        x = 8 + 4 * level
        c.frame(x, y, x + 3, y + 3, "k")
        c.rect(x + 1, y + 1, x + 2, y + 2, "Y")
        c.rect(x + 6, y + 1, 25, y + 2, "B")
    for y in range(10, 28, 2):
        c.set(9, y, "d")
    for y in range(16, 24, 2):
        c.set(13, y, "d")
    for y, level in items:
        for x in range(9 if level == 1 else 13, 8 + 4 * level, 2):
            c.set(x, y + 2, "d")
    return c


def cross_cursor():
    """Four-way arrow for dragging the view: black on a white rim."""
    n = 32
    shape = Canvas(n, n)
    cx = cy = 15
    for t in range(3, 28):
        for d in (-1, 0, 1):
            shape.set(cx + d, t, "k")
            shape.set(t, cy + d, "k")
    for i in range(5):  # arrowheads
        for d in range(-i, i + 1):
            shape.set(cx + d, 1 + i, "k")
            shape.set(cx + d, 29 - i, "k")
            shape.set(1 + i, cy + d, "k")
            shape.set(29 - i, cy + d, "k")
    c = Canvas(n, n)
    for y in range(n):
        for x in range(n):
            if shape.get(x, y) == "k":
                c.set(x, y, "k")
            elif any(0 <= x + dx < n and 0 <= y + dy < n and shape.get(x + dx, y + dy) == "k"
                     for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                c.set(x, y, "w")
    return c, cx, cy


def main():
    write_bmp(os.path.join(HERE, "toolbar.bmp"), toolbar_strip(), "s")
    write_icon(os.path.join(HERE, "app.ico"), [outline_page_large(), from_art(APP_SMALL)])
    write_icon(os.path.join(HERE, "file.ico"), [from_art(FLOPPY)])
    write_icon(os.path.join(HERE, "folder.ico"), [from_art(FOLDER_CLOSED)])
    for d in "123456789":
        write_icon(os.path.join(HERE, "rank%s.ico" % d), [ranked_folder(d)])
    cur, hx, hy = cross_cursor()
    write_cursor(os.path.join(HERE, "cross.cur"), cur, hx, hy)


if __name__ == "__main__":
    main()
