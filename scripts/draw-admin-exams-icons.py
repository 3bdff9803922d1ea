#!/usr/bin/env python3
"""Draws the icons of the console's template, exam and examinee pages as PNG files into resources/res.

Plain shapes drawn with the console's own drawing helpers (draw-admin-icons.py), so the
pictures carry the project's own licence. Files are named exam_*; admin-exams.qrc gives
them the names the forms use (database16.ico, folder16.png, paper128.png, ...).
Run it again after changing a drawing; the PNGs are committed.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("admin_icons", os.path.join(HERE, "draw-admin-icons.py"))
draw = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(draw)

Canvas, rounded_rect, ellipse, disc, ring, segment, polygon = (
    draw.Canvas, draw.rounded_rect, draw.ellipse, draw.disc, draw.ring, draw.segment, draw.polygon)
BLUE, LIGHT_BLUE, GREEN, GOLD, GREY, WHITE, RED = (
    draw.BLUE, draw.LIGHT_BLUE, draw.GREEN, draw.GOLD, draw.GREY, draw.WHITE, draw.RED)
DARK_GOLD = (184, 128, 20, 255)
PAPER_EDGE = (150, 158, 170, 255)
PAPER = (250, 250, 252, 255)


def sheet(c, x0, y0, x1, y1, s, lines=True):
    # A sheet of paper with a folded corner and ruled lines.
    fold = (x1 - x0) * 0.28
    c.fill(polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]), PAPER_EDGE)
    c.fill(polygon([(x0 + s, y0 + s), (x1 - fold, y0 + s), (x1 - s, y0 + fold), (x1 - s, y1 - s),
                    (x0 + s, y1 - s)]), PAPER)
    c.fill(polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), PAPER_EDGE)
    if lines:
        h = y1 - y0
        for k in range(4):
            y = y0 + h * (0.38 + 0.14 * k)
            c.fill(segment(x0 + 3 * s, y, x1 - 3 * s, y, s), LIGHT_BLUE)


def database16():
    c = Canvas(16, 16)
    for top in (10, 6, 2):
        c.fill(rounded_rect(2, top + 1, 14, top + 4), BLUE)
        c.fill(ellipse(8, top + 4, 6, 1.6), BLUE)
        c.fill(ellipse(8, top + 1, 6, 1.6), LIGHT_BLUE)
    c.save("exam_database16.png")


def folder16():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 3, 7, 6, 1), DARK_GOLD)
    c.fill(rounded_rect(1, 4.5, 15, 14, 1), DARK_GOLD)
    c.fill(rounded_rect(1, 6, 15, 14, 1), GOLD)
    c.save("exam_folder16.png")


def whitepaper16():
    c = Canvas(16, 16)
    sheet(c, 3, 1, 13, 15, 1)
    c.save("exam_whitepaper16.png")


def mixmode16():
    c = Canvas(16, 16)
    sheet(c, 1, 1, 10, 12, 1, lines=False)
    sheet(c, 6, 4, 15, 15, 1)
    c.save("exam_mixmode16.png")


def paper128():
    c = Canvas(96, 96)
    sheet(c, 18, 8, 78, 88, 3)
    c.fill(disc(66, 74, 12), GREEN)
    c.fill(segment(60, 74, 65, 79, 3.5), WHITE)
    c.fill(segment(65, 79, 73, 69, 3.5), WHITE)
    c.save("exam_paper128.png")


def exam64():
    c = Canvas(48, 48)
    sheet(c, 8, 3, 40, 45, 2)
    c.fill(segment(26, 38, 42, 18, 4), GOLD)
    c.fill(polygon([(22, 44), (24, 36), (28, 40)]), DARK_GOLD)
    c.save("exam_exam64.png")


def word16():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 1, 15, 15, 2), BLUE)
    c.fill(polygon([(3, 4), (5, 4), (6.3, 9.5), (7.3, 6), (8.7, 6), (9.7, 9.5), (11, 4), (13, 4),
                    (10.6, 12.5), (8.8, 12.5), (8, 9.5), (7.2, 12.5), (5.4, 12.5)]), WHITE)
    c.save("exam_word16.png")


def calendar16():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 2, 15, 15, 1.5), GREY)
    c.fill(rounded_rect(2, 6, 14, 14, 0.5), WHITE)
    c.fill(rounded_rect(1, 2, 15, 5.5, 1.5), RED)
    for x in (4.5, 8, 11.5):
        for y in (8.5, 11.5):
            c.fill(rounded_rect(x - 1, y - 1, x + 1, y + 1), GREY)
    c.save("exam_calendar16.png")


def tool(name, drawing):
    c = Canvas(24, 24)
    drawing(c)
    c.save(name)


def plus(c, cx, cy, colour):
    c.fill(segment(cx - 4, cy, cx + 4, cy, 2.4), colour)
    c.fill(segment(cx, cy - 4, cx, cy + 4, 2.4), colour)


def minus(c, cx, cy, colour):
    c.fill(segment(cx - 4, cy, cx + 4, cy, 2.4), colour)


def person(c, cx, top, colour):
    c.fill(disc(cx, top + 4, 3.6), colour)
    c.fill(rounded_rect(cx - 6.5, top + 9, cx + 6.5, top + 17, 3.5), colour)


def toolbar_icons():
    tool("exam_add.png", lambda c: (sheet(c, 3, 2, 17, 21, 1.2), plus(c, 17, 17, GREEN)))
    tool("exam_delete.png", lambda c: (sheet(c, 3, 2, 17, 21, 1.2),
                                       c.fill(segment(13, 13, 21, 21, 2.6), RED),
                                       c.fill(segment(21, 13, 13, 21, 2.6), RED)))
    tool("exam_fix.png", lambda c: (sheet(c, 1, 1, 12, 15, 1, lines=False), sheet(c, 5, 4, 16, 18, 1, lines=False),
                                    sheet(c, 9, 7, 21, 22, 1.2)))
    tool("exam_preview.png", lambda c: (sheet(c, 2, 1, 16, 20, 1.2), c.fill(ring(15, 14, 5, 2), BLUE),
                                        c.fill(segment(18.5, 17.5, 22.5, 21.5, 2.8), BLUE)))
    tool("exam_publish.png", lambda c: (c.fill(segment(5, 3, 5, 22, 2), GREY),
                                        c.fill(polygon([(6, 3), (21, 7.5), (6, 12)]), RED)))
    tool("exam_edit.png", lambda c: (sheet(c, 2, 1, 16, 20, 1.2), c.fill(segment(10, 19, 21, 8, 3.4), GOLD),
                                     c.fill(polygon([(7, 22), (8.3, 17.5), (11.5, 20.7)]), DARK_GOLD)))
    tool("exam_enrol.png", lambda c: (person(c, 10, 2, BLUE), plus(c, 18.5, 17, GREEN)))
    tool("exam_remove.png", lambda c: (person(c, 10, 2, BLUE), minus(c, 18.5, 17, RED)))
    tool("exam_excel.png", lambda c: (c.fill(rounded_rect(3, 2, 21, 22, 2), GREEN),
                                      c.fill(segment(7.5, 7, 16.5, 17, 2.6), WHITE),
                                      c.fill(segment(16.5, 7, 7.5, 17, 2.6), WHITE)))
    tool("exam_card.png", lambda c: (c.fill(rounded_rect(1, 5, 23, 19, 2), BLUE),
                                     c.fill(disc(7.5, 10.5, 2.5), WHITE),
                                     c.fill(rounded_rect(4, 13.5, 11, 16.5, 1.5), WHITE),
                                     c.fill(segment(13.5, 9.5, 20, 9.5, 1.5), WHITE),
                                     c.fill(segment(13.5, 14, 20, 14, 1.5), WHITE)))
    tool("exam_retake.png", lambda c: (c.fill(ring(12, 12, 8, 2.6), GREEN),
                                       c.fill(polygon([(14, 0.5), (21, 4.5), (14, 8.5)]), GREEN)))
    tool("exam_handin.png", lambda c: (sheet(c, 2, 1, 16, 20, 1.2), c.fill(segment(12, 17, 20, 17, 2.6), BLUE),
                                       c.fill(polygon([(18, 12), (23.5, 17), (18, 22)]), BLUE)))
    tool("exam_import.png", lambda c: (c.fill(rounded_rect(2, 14, 22, 22, 1.5), GREY),
                                       c.fill(segment(12, 2, 12, 13, 3), GREEN),
                                       c.fill(polygon([(6.5, 10), (17.5, 10), (12, 16)]), GREEN)))
    tool("exam_batch.png", lambda c: (person(c, 8, 2, LIGHT_BLUE), person(c, 15, 4, BLUE),
                                      c.fill(segment(12, 22, 22, 12, 3), GOLD)))


if __name__ == "__main__":
    for drawing in (database16, folder16, whitepaper16, mixmode16, paper128, exam64, word16, calendar16,
                    toolbar_icons):
        drawing()
