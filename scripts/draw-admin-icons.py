#!/usr/bin/env python3
"""Draws the console's icons and its home-page title band as PNG files into resources/res.

Plain shapes drawn here, so the pictures carry the project's own licence. Shapes are
sampled 4x4 per pixel for smooth edges. Run it again after changing a drawing; the
PNGs are committed. The console's own names start with "admin_"; the others are the
names its forms use.
"""
import math

import iconfiles

SAMPLES = 4

BLUE = (44, 98, 168, 255)
LIGHT_BLUE = (120, 170, 225, 255)
GREEN = (74, 160, 44, 255)
GOLD = (222, 166, 30, 255)
GREY = (96, 104, 116, 255)
WHITE = (255, 255, 255, 255)
RED = (204, 64, 52, 255)


def rounded_rect(x0, y0, x1, y1, r=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside, (x0, y0, x1, y1)


def disc(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    return (lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1), (cx - rx, cy - ry, cx + rx, cy + ry)


def ring(cx, cy, r, width):
    inner = r - width
    return (lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    pad = width / 2
    return inside, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad)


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
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return inside, (min(xs), min(ys), max(xs), max(ys))


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, rgba, cover):
        a = rgba[3] / 255.0 * cover
        if a <= 0:
            return
        p = self.px[y * self.width + x]
        out_a = a + p[3] * (1 - a)
        for k in range(3):
            p[k] = (rgba[k] * a + p[k] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def fill(self, shape, rgba):
        inside, (x0, y0, x1, y1) = shape
        step = 1.0 / SAMPLES
        for y in range(max(0, int(y0) - 1), min(self.height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.width, int(math.ceil(x1)) + 1)):
                hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                           if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step))
                if hits:
                    self.blend(x, y, rgba, hits / (SAMPLES * SAMPLES))

    def horizontal_gradient(self, left, right):
        for x in range(self.width):
            t = x / max(1, self.width - 1)
            colour = tuple(int(left[k] + (right[k] - left[k]) * t) for k in range(3)) + (255,)
            for y in range(self.height):
                self.blend(x, y, colour, 1.0)

    def save(self, name):
        iconfiles.write(name, iconfiles.png_bytes(
            [[tuple(int(round(v)) for v in p[:3]) + (int(round(p[3] * 255)),)
              for p in self.px[y * self.width:(y + 1) * self.width]] for y in range(self.height)]))


def person(c, cx, top, scale, colour):
    c.fill(disc(cx, top + 3.2 * scale, 3 * scale), colour)
    c.fill(rounded_rect(cx - 5.5 * scale, top + 7 * scale, cx + 5.5 * scale, top + 14 * scale, 3 * scale), colour)


def title_band():
    c = Canvas(960, 96)
    c.horizontal_gradient((24, 70, 140), (70, 140, 210))
    for cx, cy, r, alpha in ((820, 20, 90, 40), (900, 90, 70, 30), (700, 110, 60, 25), (40, -30, 80, 20)):
        c.fill(disc(cx, cy, r), (255, 255, 255, alpha))
    c.fill(rounded_rect(0, 90, 960, 96), (255, 255, 255, 60))
    c.save("client_title3.png")


def key_icon():
    c = Canvas(16, 16)
    c.fill(ring(5, 8, 4.2, 2.2), GOLD)
    c.fill(segment(8.5, 8, 15, 8, 2.2), GOLD)
    c.fill(segment(12.5, 8, 12.5, 11.5, 1.8), GOLD)
    c.fill(segment(14.5, 8, 14.5, 10.5, 1.6), GOLD)
    c.save("key.png")


def add_person_icon():
    c = Canvas(16, 16)
    person(c, 6, 1, 0.95, BLUE)
    c.fill(segment(12.5, 8.5, 12.5, 15, 2), GREEN)
    c.fill(segment(9.25, 11.75, 15.75, 11.75, 2), GREEN)
    c.save("addperson16px.png")


def backup_icon():
    c = Canvas(16, 16)
    c.fill(ellipse(6.5, 12.5, 5.5, 2.2), BLUE)
    c.fill(rounded_rect(1, 3.5, 12, 12.5), BLUE)
    c.fill(ellipse(6.5, 3.5, 5.5, 2.2), LIGHT_BLUE)
    c.fill(segment(1.5, 8, 11.5, 8, 0.9), LIGHT_BLUE)
    c.fill(segment(13, 6, 13, 11, 2), GREEN)
    c.fill(polygon([(10, 10.5), (16, 10.5), (13, 14.5)]), GREEN)
    c.save("admin_backup16.png")


def home_icon():
    c = Canvas(32, 32)
    c.fill(polygon([(3, 15), (16, 3), (29, 15), (26, 15), (16, 6.5), (6, 15)]), RED)
    c.fill(rounded_rect(7, 14, 25, 29, 1), BLUE)
    c.fill(rounded_rect(13.5, 19, 18.5, 29), WHITE)
    c.save("admin_home.png")


def people_icon():
    c = Canvas(32, 32)
    person(c, 21, 5, 1.3, LIGHT_BLUE)
    person(c, 12, 8, 1.5, BLUE)
    c.save("admin_person.png")


def store_icon():
    c = Canvas(32, 32)
    for top, colour in ((20, BLUE), (12, LIGHT_BLUE), (4, BLUE)):
        c.fill(rounded_rect(5, top, 27, top + 8, 3), colour)
        c.fill(rounded_rect(9, top + 3, 18, top + 5), WHITE)
    c.save("admin_store.png")


def paper_icon():
    c = Canvas(32, 32)
    c.fill(polygon([(6, 3), (21, 3), (27, 9), (27, 29), (6, 29)]), GREY)
    c.fill(polygon([(8, 5), (20, 5), (25, 10), (25, 27), (8, 27)]), WHITE)
    for y in (12, 16, 20, 24):
        c.fill(rounded_rect(11, y, 22, y + 1.6), LIGHT_BLUE)
    c.save("admin_paper.png")


def exam_icon():
    c = Canvas(32, 32)
    c.fill(rounded_rect(5, 5, 27, 30, 2), BLUE)
    c.fill(rounded_rect(8, 9, 24, 27), WHITE)
    c.fill(rounded_rect(11, 2, 21, 8, 2), GREY)
    c.fill(segment(11, 18, 15, 22.5, 2.6), GREEN)
    c.fill(segment(15, 22.5, 22, 13, 2.6), GREEN)
    c.save("admin_exam.png")


def grade_icon():
    c = Canvas(32, 32)
    c.fill(rounded_rect(3, 28, 29, 30), GREY)
    for x, top, colour in ((5, 17, LIGHT_BLUE), (13, 9, BLUE), (21, 4, GREEN)):
        c.fill(rounded_rect(x, top, x + 6, 28, 1), colour)
    c.save("admin_grade.png")


def system_icon():
    c = Canvas(32, 32)
    for k in range(8):
        a = k * math.pi / 4
        c.fill(segment(16 + 8 * math.cos(a), 16 + 8 * math.sin(a),
                       16 + 13.5 * math.cos(a), 16 + 13.5 * math.sin(a), 5), GREY)
    c.fill(disc(16, 16, 10.5), GREY)
    c.fill(disc(16, 16, 4.5), WHITE)
    c.save("admin_system.png")


def console_icon():
    c = Canvas(64, 64)
    c.fill(rounded_rect(4, 8, 60, 46, 4), GREY)
    c.fill(rounded_rect(8, 12, 56, 42, 1), LIGHT_BLUE)
    c.fill(rounded_rect(26, 46, 38, 54), GREY)
    c.fill(rounded_rect(16, 53, 48, 58, 2), GREY)
    c.fill(segment(20, 27, 29, 35, 5), WHITE)
    c.fill(segment(29, 35, 45, 19, 5), WHITE)
    c.save("admin_console.png")


if __name__ == "__main__":
    title_band()
    key_icon()
    add_person_icon()
    backup_icon()
    home_icon()
    people_icon()
    store_icon()
    paper_icon()
    exam_icon()
    grade_icon()
    system_icon()
    console_icon()
