#!/usr/bin/env python3
"""Draws the examinee terminal's icons into resources/res.

Plain shapes drawn here, so the icons carry the project's own licence. The forms name
some of them with .ico and .gif suffixes; those are written as real ICO and GIF files.
Run it again after changing a drawing; the files are committed.
"""
import math
import struct

import iconfiles

BLUE = (38, 92, 160, 255)
LIGHT_BLUE = (120, 170, 225, 255)
GREEN = (46, 150, 70, 255)
ORANGE = (232, 132, 40, 255)
WHITE = (255, 255, 255, 255)
PAPER = (250, 250, 246, 255)
GREY = (120, 120, 120, 255)
LINE = (170, 178, 190, 255)
DARK = (60, 60, 70, 255)


# --- shapes: predicates over a point, so edges can be sampled ----------------------

def rounded_rect(x0, y0, x1, y1, r=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-9
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2.0:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return start_deg <= a <= end_deg if start_deg <= end_deg else (a >= start_deg or a <= end_deg)
    return inside


class Canvas:
    """RGBA pixels; shapes are sampled 4x4 per pixel, or hard-edged for GIF."""

    def __init__(self, width, height, smooth=True):
        self.w, self.h = width, height
        self.smooth = smooth
        self.px = [[0, 0, 0, 0] for _ in range(width * height)]

    def blend(self, x, y, rgba, cover):
        p = self.px[y * self.w + x]
        a = rgba[3] / 255.0 * cover
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for k in range(3):
            p[k] = int(round((rgba[k] * a + p[k] * p[3] / 255.0 * (1 - a)) / out_a))
        p[3] = int(round(out_a * 255))

    def fill(self, inside, rgba):
        steps = 4 if self.smooth else 1
        for y in range(self.h):
            for x in range(self.w):
                if steps == 1:
                    cover = 1.0 if inside(x + 0.5, y + 0.5) else 0.0
                else:
                    hits = sum(inside(x + (i + 0.5) / steps, y + (j + 0.5) / steps)
                               for i in range(steps) for j in range(steps))
                    cover = hits / float(steps * steps)
                if cover > 0:
                    self.blend(x, y, rgba, cover)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / float(max(1, self.h - 1))
            rgba = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + (255,)
            for x in range(self.w):
                self.px[y * self.w + x] = list(rgba)

    def rows(self):
        return [[tuple(self.px[y * self.w + x]) for x in range(self.w)] for y in range(self.h)]


# --- file formats ------------------------------------------------------------------

def write_png(name, canvas):
    iconfiles.write(name, iconfiles.png_bytes(canvas.rows()))


def write_ico(name, canvas):
    iconfiles.write(name, iconfiles.ico_bytes(canvas.rows()))


def write_gif(name, canvas):
    # Hard-edged canvas: index 0 is transparent, the other colours are the drawn ones.
    colours = [(0, 0, 0)]
    indices = []
    for row in canvas.rows():
        for p in row:
            if p[3] < 128:
                indices.append(0)
                continue
            rgb = p[:3]
            if rgb not in colours:
                colours.append(rgb)
            indices.append(colours.index(rgb))
    bits = max(2, (len(colours) - 1).bit_length())
    table = colours + [(0, 0, 0)] * ((1 << bits) - len(colours))

    # LZW without compression: a clear code often enough that the code width never grows.
    clear, end = 1 << bits, (1 << bits) + 1
    width = bits + 1
    codes = []
    for i, index in enumerate(indices):
        if i % ((1 << bits) - 2) == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    stream, acc, count = bytearray(), 0, 0
    for code in codes:
        acc |= code << count
        count += width
        while count >= 8:
            stream.append(acc & 0xFF)
            acc >>= 8
            count -= 8
    if count:
        stream.append(acc & 0xFF)
    blocks = b"".join(bytes([len(stream[i:i + 255])]) + bytes(stream[i:i + 255]) for i in range(0, len(stream), 255))

    data = b"GIF89a" + struct.pack("<HHBBB", canvas.w, canvas.h, 0x80 | (bits - 1), 0, 0)
    data += b"".join(bytes(c) for c in table)
    data += b"\x21\xf9\x04\x01\x00\x00\x00\x00"  # graphic control: index 0 transparent
    data += b"\x2c" + struct.pack("<HHHHB", 0, 0, canvas.w, canvas.h, 0) + bytes([bits]) + blocks + b"\x00\x3b"
    iconfiles.write(name, data)


# --- drawings ------------------------------------------------------------------------

def page(c, x0, y0, x1, y1, lines):
    c.fill(rounded_rect(x0, y0, x1, y1, 1.5), GREY)
    c.fill(rounded_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1), PAPER)
    step = (y1 - y0 - 4) / float(lines + 1)
    for i in range(1, lines + 1):
        y = y0 + 2 + i * step
        c.fill(rounded_rect(x0 + 3, y - 0.6, x1 - 3, y + 0.6), LINE)


def check(c, points, width, colour):
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        c.fill(segment(ax, ay, bx, by, width), colour)


def client_icon():
    c = Canvas(64, 64)
    c.fill(rounded_rect(2, 2, 62, 62, 12), BLUE)
    page(c, 16, 10, 46, 52, 5)
    c.fill(disc(44, 44, 13), GREEN)
    check(c, [(37, 44), (42, 49), (51, 39)], 4, WHITE)
    write_png("zevanoexamclient.png", c)


def exam_icon():
    c = Canvas(48, 48)
    page(c, 9, 4, 39, 44, 6)
    c.fill(segment(30, 36, 43, 14, 5), ORANGE)
    c.fill(polygon([(27.8, 40.5), (28.2, 34.8), (32.4, 37.2)]), DARK)
    write_png("exam48.png", c)


def section_icon():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 3, 15, 14, 1.5), BLUE)
    c.fill(rounded_rect(1, 2, 7, 5, 1), BLUE)
    c.fill(rounded_rect(2, 6, 14, 13, 1), LIGHT_BLUE)
    write_png("questype2.png", c)


def question_icon():
    c = Canvas(16, 16)
    c.fill(rounded_rect(2, 1, 14, 15, 1.5), GREY)
    c.fill(rounded_rect(3, 2, 13, 14, 1), PAPER)
    for y in (4, 7, 10):
        c.fill(rounded_rect(5, y, 11, y + 1), BLUE)
    write_png("question.png", c)


def save_icon():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 1, 15, 15, 1.5), BLUE)
    c.fill(rounded_rect(4, 1, 12, 6), WHITE)
    c.fill(rounded_rect(9, 2, 11, 5), BLUE)
    c.fill(rounded_rect(3.5, 9, 12.5, 15), PAPER)
    write_png("save162.png", c)


def refresh_icon():
    c = Canvas(16, 16)
    c.fill(arc(8, 8, 5, 2.2, 60, 360), GREEN)
    c.fill(polygon([(10.5, 1.0), (15.0, 5.5), (9.0, 6.5)]), GREEN)
    write_ico("reset16.ico", c)


def arrow_gif():
    c = Canvas(16, 16, smooth=False)
    c.fill(rounded_rect(2, 6, 9, 10), GREEN)
    c.fill(polygon([(8, 2), (15, 8), (8, 14)]), GREEN)
    write_gif("arrow.gif", c)


def ok_gif():
    c = Canvas(16, 16, smooth=False)
    check(c, [(2, 8), (6, 12), (14, 3)], 3, GREEN)
    write_gif("ok.gif", c)


def login_banner():
    c = Canvas(240, 300)
    c.gradient((52, 110, 186), (24, 66, 128))
    c.fill(disc(200, 40, 70), (255, 255, 255, 22))
    c.fill(disc(30, 270, 90), (255, 255, 255, 18))
    # a terminal screen with a paper on it
    c.fill(rounded_rect(40, 80, 200, 190, 8), (230, 236, 245, 255))
    c.fill(rounded_rect(48, 88, 192, 180, 4), (36, 52, 80, 255))
    page(c, 96, 96, 144, 172, 6)
    c.fill(rounded_rect(108, 190, 132, 210), (230, 236, 245, 255))
    c.fill(rounded_rect(84, 208, 156, 216, 3), (230, 236, 245, 255))
    c.fill(disc(150, 160, 16), GREEN)
    check(c, [(142, 160), (148, 166), (159, 153)], 4, WHITE)
    write_png("terminallogin.png", c)


if __name__ == "__main__":
    for draw in (client_icon, exam_icon, section_icon, question_icon, save_icon, refresh_icon,
                 arrow_gif, ok_gif, login_banner):
        draw()
