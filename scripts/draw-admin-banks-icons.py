#!/usr/bin/env python3
"""Draws the icons of the console's question-bank pages as PNG files into resources/res.

Plain shapes drawn with the console's own drawing helpers (draw-admin-icons.py), so the
pictures carry the project's own licence. The names are the ones the bank forms use;
the delete icon is drawn as bank_del.png and given the form's name in admin-banks.qrc.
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


def database(c, s, colour):
    # A stack of three discs, the usual picture of a store of records.
    for top in (22, 14, 6):
        c.fill(rounded_rect(5 * s, top * s, 27 * s, (top + 6) * s), colour)
        c.fill(ellipse(16 * s, (top + 6) * s, 11 * s, 3 * s), colour)
        c.fill(ellipse(16 * s, top * s, 11 * s, 3 * s), LIGHT_BLUE)


def bank_icon():
    c = Canvas(32, 32)
    database(c, 1, BLUE)
    c.save("database32px.png")


def locked_bank_icon():
    c = Canvas(32, 32)
    database(c, 1, GREY)
    c.fill(ring(23, 18, 5, 2), DARK_GOLD)
    c.fill(rounded_rect(16, 18, 30, 30, 2), GOLD)
    c.fill(disc(23, 23, 1.6), GREY)
    c.fill(segment(23, 23, 23, 27, 1.6), GREY)
    c.save("lockedStore.png")


def folder_icon():
    c = Canvas(32, 32)
    c.fill(rounded_rect(3, 6, 14, 12, 2), DARK_GOLD)
    c.fill(rounded_rect(3, 9, 29, 27, 2), DARK_GOLD)
    c.fill(rounded_rect(3, 12, 29, 27, 2), GOLD)
    c.save("folder32.png")


def excel_icon():
    c = Canvas(16, 16)
    c.fill(rounded_rect(2, 1, 14, 15, 1.5), GREEN)
    c.fill(segment(5, 4.5, 11, 11.5, 2), WHITE)
    c.fill(segment(11, 4.5, 5, 11.5, 2), WHITE)
    c.save("excel.png")


def open_icon():
    c = Canvas(16, 16)
    c.fill(rounded_rect(1, 3, 7, 6, 1), DARK_GOLD)
    c.fill(rounded_rect(1, 5, 13, 14, 1), DARK_GOLD)
    c.fill(polygon([(3, 8), (15, 8), (13, 14), (1, 14)]), GOLD)
    c.save("open1.png")


def delete_icon():
    c = Canvas(16, 16)
    c.fill(segment(4, 4, 12, 12, 2.6), RED)
    c.fill(segment(12, 4, 4, 12, 2.6), RED)
    c.save("bank_del.png")


def refresh_icon():
    c = Canvas(16, 16)
    c.fill(ring(8, 8, 6, 2), GREEN)
    # An open ring: the upper right quarter is left out for the arrow head.
    c.px = [p if not (8 <= i % 16 and i // 16 < 7) else [0.0, 0.0, 0.0, 0.0] for i, p in enumerate(c.px)]
    c.fill(polygon([(9, 0), (15, 4), (9, 7)]), GREEN)
    c.save("refresh.png")


def merge_icon():
    # Many to one: two arrows meeting in one.
    c = Canvas(16, 16)
    c.fill(segment(2, 3, 8, 8, 2), BLUE)
    c.fill(segment(2, 13, 8, 8, 2), BLUE)
    c.fill(segment(8, 8, 12, 8, 2), BLUE)
    c.fill(polygon([(11, 4), (16, 8), (11, 12)]), BLUE)
    c.save("merge16.png")


def shunt_icon():
    # One to many: one arrow parting in two.
    c = Canvas(16, 16)
    c.fill(segment(1, 8, 6, 8, 2), GREEN)
    c.fill(segment(6, 8, 11, 3.5, 2), GREEN)
    c.fill(segment(6, 8, 11, 12.5, 2), GREEN)
    c.fill(polygon([(10, 1), (15, 2), (12, 6)]), GREEN)
    c.fill(polygon([(10, 15), (15, 14), (12, 10)]), GREEN)
    c.save("shunt16.png")


if __name__ == "__main__":
    for drawing in (bank_icon, locked_bank_icon, folder_icon, excel_icon, open_icon, delete_icon,
                    refresh_icon, merge_icon, shunt_icon):
        drawing()
