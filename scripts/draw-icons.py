#!/usr/bin/env python3
"""Draws the programs' simple flat icons as PNG files into resources/res.

The icons are original drawings of this project (plain shapes), so they carry the
project's own licence. Run it again after changing a drawing; the PNGs are committed.
"""
import iconfiles


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [0] * (size * size * 4)

    def put(self, x, y, rgba):
        if 0 <= x < self.size and 0 <= y < self.size:
            i = (y * self.size + x) * 4
            a = rgba[3] / 255.0
            for k in range(3):
                self.px[i + k] = int(rgba[k] * a + self.px[i + k] * (1 - a))
            self.px[i + 3] = max(self.px[i + 3], rgba[3])

    def rect(self, x0, y0, x1, y1, rgba, radius=0):
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx = min(max(x, x0 + radius), x1 - 1 - radius)
                cy = min(max(y, y0 + radius), y1 - 1 - radius)
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    self.put(x, y, rgba)

    def circle(self, cx, cy, r, rgba):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, rgba)

    def save(self, name):
        n = self.size
        iconfiles.write(name, iconfiles.png_bytes(
            [[tuple(self.px[(y * n + x) * 4:(y * n + x) * 4 + 4]) for x in range(n)] for y in range(n)]))


def server():
    c = Canvas(64)
    for top in (6, 26, 46):
        c.rect(8, top, 56, top + 14, (52, 101, 164, 255), radius=3)
        c.rect(14, top + 5, 36, top + 9, (220, 230, 242, 255))
        c.circle(48, top + 7, 3, (115, 210, 22, 255))
    c.save("server.png")


if __name__ == "__main__":
    server()
