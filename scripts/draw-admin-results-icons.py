#!/usr/bin/env python3
"""Draws the icons of the console's marking, result and practice pages as 16x16 files
into resources/res.

Plain shapes drawn here, so the pictures carry the project's own licence. Shapes are
sampled 4x4 per pixel for smooth edges. Run it again after changing a drawing; the
files are committed. Every file name starts with "result_"; resources/admin-results.qrc
gives them the names the forms use.
"""
import iconfiles

SIZE = 16
SAMPLES = 4

BLUE = (44, 98, 168, 255)
LIGHT_BLUE = (120, 170, 225, 255)
GREEN = (74, 160, 44, 255)
GOLD = (222, 166, 30, 255)
GREY = (96, 104, 116, 255)
PAPER = (250, 250, 246, 255)
RED = (204, 64, 52, 255)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2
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


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def fill(self, shape, rgba):
        for y in range(SIZE):
            for x in range(SIZE):
                hits = sum(shape(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                if hits:
                    self.blend(x, y, rgba, hits / (SAMPLES * SAMPLES))
        return self

    def blend(self, x, y, rgba, cover):
        r, g, b, a = self.px[y][x]
        na = rgba[3] / 255 * cover
        oa = a / 255
        out = na + oa * (1 - na)
        if out == 0:
            return
        mix = lambda n, o: round((n * na + o * oa * (1 - na)) / out)
        self.px[y][x] = (mix(rgba[0], r), mix(rgba[1], g), mix(rgba[2], b), round(out * 255))

    def save(self, name):
        rows = [list(row) for row in self.px]
        iconfiles.write(name, iconfiles.ico_bytes(rows) if name.endswith(".ico") else iconfiles.png_bytes(rows))


def folder():
    return (Canvas().fill(polygon([(1, 3), (6, 3), (7.5, 5), (15, 5), (15, 14), (1, 14)]), GOLD)
            .fill(rect(1, 7, 15, 14), (240, 196, 70, 255)))


def calendar():
    c = Canvas().fill(rect(1.5, 3, 14.5, 14.5), PAPER).fill(rect(1.5, 3, 14.5, 6), RED)
    for gx in (4, 7, 10):
        for gy in (8, 11):
            c.fill(rect(gx, gy, gx + 2, gy + 1.6), GREY)
    return c.fill(rect(4, 1, 5, 4.5), GREY).fill(rect(11, 1, 12, 4.5), GREY)


def tick(colour=GREEN):
    return Canvas().fill(segment(2.5, 8.5, 6.5, 12.5, 2.6), colour).fill(segment(6.5, 12.5, 13.5, 3.5, 2.6), colour)


def depart():
    c = Canvas().fill(rect(2, 4, 14, 15), LIGHT_BLUE).fill(polygon([(1, 5), (8, 1), (15, 5)]), BLUE)
    for gx in (4, 7.2, 10.4):
        c.fill(rect(gx, 7, gx + 1.8, 9), PAPER).fill(rect(gx, 11, gx + 1.8, 15), PAPER)
    return c


def person():
    return Canvas().fill(disc(8, 5, 3.2), BLUE).fill(ellipse(8, 15, 6, 5.5), BLUE)


def page(lines=GREY):
    c = Canvas().fill(polygon([(2.5, 1), (10.5, 1), (13.5, 4), (13.5, 15), (2.5, 15)]), PAPER)
    c.fill(segment(2.5, 1, 2.5, 15, 1), GREY).fill(segment(13.5, 4, 13.5, 15, 1), GREY)
    for y in (6, 8.5, 11):
        c.fill(segment(4.5, y, 11.5, y, 1), lines)
    return c


def word():
    return page(LIGHT_BLUE).fill(rect(0.5, 6, 8.5, 14), BLUE).fill(
        polygon([(1.5, 7), (2.7, 7), (3.6, 11), (4.5, 8), (5.5, 8), (6.4, 11), (7.3, 7), (8.5, 7), (7, 13), (5.8, 13),
                 (5, 10.2), (4.2, 13), (3, 13)]), PAPER)


def arrow_into(colour):
    return (Canvas().fill(rect(8, 2, 14.5, 14), (200, 208, 220, 255))
            .fill(segment(1.5, 8, 9, 8, 2.4), colour).fill(polygon([(12, 8), (7.5, 3.5), (7.5, 12.5)]), colour))


def arrow_out(colour):
    return (Canvas().fill(rect(1.5, 2, 8, 14), (200, 208, 220, 255))
            .fill(segment(5, 8, 11.5, 8, 2.4), colour).fill(polygon([(15, 8), (10.5, 3.5), (10.5, 12.5)]), colour))


def database(opened):
    colour = GREEN if opened else GREY
    c = (Canvas().fill(rect(2.5, 3, 13.5, 13), colour).fill(ellipse(8, 13, 5.5, 2), colour)
         .fill(ellipse(8, 3, 5.5, 2), LIGHT_BLUE if opened else (170, 176, 186, 255)))
    return c.fill(segment(2.5, 7, 13.5, 7, 0.8), PAPER).fill(segment(2.5, 10, 13.5, 10, 0.8), PAPER)


def open_share():
    return database(True).fill(disc(12, 12, 3.6), GOLD).fill(segment(10.4, 12, 13.6, 12, 1.2), PAPER).fill(
        segment(12, 10.4, 12, 13.6, 1.2), PAPER)


def add_blue():
    return Canvas().fill(disc(8, 8, 7), BLUE).fill(rect(4, 7, 12, 9), PAPER).fill(rect(7, 4, 9, 12), PAPER)


def remove():
    return Canvas().fill(disc(8, 8, 7), RED).fill(rect(4, 7, 12, 9), PAPER)


def reset():
    c = Canvas()
    ring = lambda x, y: 16 <= (x - 8) ** 2 + (y - 8) ** 2 <= 36 and not (x > 8 and y < 8)
    return c.fill(ring, BLUE).fill(polygon([(8, 0.5), (12.5, 2), (8, 5)]), BLUE)


def section():
    return Canvas().fill(rect(1.5, 2, 14.5, 14), BLUE).fill(rect(3.5, 5, 12.5, 6.5), PAPER).fill(
        rect(3.5, 9, 10, 10.5), PAPER)


def question():
    return page().fill(disc(11.5, 11.5, 3.5), GOLD)


def refresh():
    ring = lambda x, y: 14 <= (x - 8) ** 2 + (y - 8) ** 2 <= 34 and not (x < 8 and y > 8)
    return Canvas().fill(ring, GREEN).fill(polygon([(1, 8), (4.5, 12), (8, 8)]), GREEN)


def delete():
    return Canvas().fill(segment(3, 3, 13, 13, 3), RED).fill(segment(13, 3, 3, 13, 3), RED)


def marking():
    return page().fill(segment(6, 14, 14.5, 5.5, 2.4), RED).fill(polygon([(4.5, 15.5), (5, 12.5), (7.3, 14.8)]), GREY)


ICONS = {
    "result_folder16.png": folder,
    "result_calenda.png": calendar,
    "result_right.png": tick,
    "result_depart.png": depart,
    "result_person.png": person,
    "result_word.png": word,
    "result_import1.png": lambda: arrow_into(BLUE),
    "result_export2.png": lambda: arrow_out(GREEN),
    "result_opendatabase.png": lambda: database(True),
    "result_database16.ico": lambda: database(False),
    "result_open16.png": open_share,
    "result_addblue16.png": add_blue,
    "result_remove.png": remove,
    "result_reset.png": reset,
    "result_section.png": section,
    "result_question.png": question,
    "result_refresh.png": refresh,
    "result_delete.png": delete,
    "result_marking.png": marking,
}

if __name__ == "__main__":
    for name, draw in ICONS.items():
        draw().save(name)
