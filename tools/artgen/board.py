"""The game board's own art: the stone floor the cards lie on, the settings button and the
torch sconces whose lights flicker on the board."""

import math
import random

from palette import *  # noqa: F403
from svg import Doc, circle, dark, ellipse, f, light, mix, outlined, path, poly_path, rect


def floor(doc, seed=11):
    """The board, 1920x1080: worn flagstones of a dungeon floor, a warm pool of torchlight where the
    map lies and the dark closing in at the edges, so cards read on it at every scale."""
    rng = random.Random(seed)
    w, h = doc.w, doc.h
    out = [rect(0, 0, w, h, fill=STONE_BLACK)]
    grads = [doc.linear('flag%d' % i, [(0, mix(STONE_LIGHT, STONE, t)), (1, dark(STONE, 0.25 + t * 0.2))], 0, 0, 0.5, 1)
             for i, t in enumerate((0.0, 0.3, 0.6))]
    row_h = 135
    for row in range(h // row_h + 1):
        y = row * row_h
        x = -rng.randint(0, 120)
        while x < w:
            fw = rng.choice((180, 220, 260, 300))
            j = [rng.uniform(-5, 5) for _ in range(8)]
            p = [(x + 6 + j[0], y + 6 + j[1]), (x + fw - 6 + j[2], y + 6 + j[3]),
                 (x + fw - 6 + j[4], y + row_h - 6 + j[5]), (x + 6 + j[6], y + row_h - 6 + j[7])]
            out.append(path(poly_path(p), fill=rng.choice(grads), stroke=INK, sw=3))
            out.append(path('M%s %s L%s %s' % (f(p[0][0] + 4), f(p[0][1] + 4), f(p[1][0] - 4), f(p[1][1] + 4)),
                            stroke=light(STONE_LIGHT, 0.25), sw=2, extra=' opacity="0.35"'))
            # A crack now and then, for wear.
            if rng.random() < 0.25:
                cx, cy = x + fw * rng.uniform(0.3, 0.7), y + row_h * rng.uniform(0.3, 0.7)
                pts = [(cx, cy)]
                for _ in range(4):
                    cx += rng.uniform(-30, 30)
                    cy += rng.uniform(-18, 18)
                    pts.append((cx, cy))
                out.append(path(poly_path(pts, closed=False), stroke=STONE_BLACK, sw=2, extra=' opacity="0.7"'))
            x += fw
    # Grit in the joints.
    for _ in range(500):
        out.append(circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.8, 2.4),
                          fill=rng.choice((STONE_BLACK, light(STONE_LIGHT, 0.2))), extra=' opacity="0.6"'))
    pool = doc.radial('torchpool', [(0, EMBER, 0.16), (0.55, EMBER, 0.05), (1, EMBER, 0)], cx=0.5, cy=0.42, r=0.55)
    out.append(rect(0, 0, w, h, fill=pool))
    vignette = doc.radial('vignette', [(0, STONE_BLACK, 0), (0.62, STONE_BLACK, 0.25), (1, STONE_BLACK, 0.85)],
                          cx=0.5, cy=0.45, r=0.75)
    out.append(rect(0, 0, w, h, fill=vignette))
    doc.add(*out)
    return doc


def settings_button(doc):
    """The settings button, 96x96: an iron cog on a bronze boss."""
    c = doc.w / 2
    teeth, r_out, r_in = 10, 40, 32
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4))
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    cog = doc.radial('cog', [(0, light(IRON, 0.45)), (0.7, IRON), (1, dark(IRON, 0.55))], cx=0.4, cy=0.35, r=0.75)
    boss = doc.linear('cogboss', [(0, light(BRONZE, 0.4)), (1, dark(BRONZE, 0.5))])
    out = [
        circle(c, c + 3, 41, fill=STONE_BLACK, extra=' opacity="0.45"'),
        outlined(poly_path(pts), cog, INK, 2.5),
        circle(c, c, 20, fill=boss, stroke=INK, sw=2.5),
        circle(c, c, 9, fill=STONE_BLACK, stroke=INK, sw=2),
        ellipse(c - 12, c - 22, 14, 5, fill='#ffffff', extra=' opacity="0.18"'),
    ]
    doc.add(*out)
    return doc


def sconce(doc):
    """A torch in an iron sconce, 80x200, hung at the board's edge; the flame is lit by a light
    of the board, so the art only carries the glowing core."""
    c = doc.w / 2
    wood = doc.linear('torchwood', [(0, light(LEATHER, 0.3)), (1, dark(LEATHER, 0.5))], 0, 0, 1, 0)
    iron = doc.linear('sconceiron', [(0, light(IRON, 0.35)), (1, dark(IRON, 0.6))], 0, 0, 1, 0)
    flame = doc.radial('flame', [(0, '#fff4dc'), (0.35, LEGEND_GOLD), (0.75, EMBER), (1, BLOOD, 0)], cx=0.5, cy=0.65,
                       r=0.55)
    out = [
        outlined('M%s 70 L%s 70 L%s 170 L%s 170 Z' % (f(c - 9), f(c + 9), f(c + 6), f(c - 6)), wood, INK, 2.5),
        outlined('M%s 74 Q%s 60 %s 52 L%s 52 Q%s 60 %s 74 Z' % (f(c - 22), f(c - 24), f(c - 18), f(c + 18), f(c + 24),
                                                               f(c + 22)), iron, INK, 2.5),
        outlined('M%s 150 L%s 150 L%s 200 L%s 200 Z' % (f(c - 14), f(c + 14), f(c + 8), f(c - 8)), iron, INK, 2),
        path('M%s 56 C%s 36 %s 30 %s 4 C%s 26 %s 32 %s 56 Z' % (f(c - 20), f(c - 24), f(c - 4), f(c), f(c + 6),
                                                               f(c + 26), f(c + 20)), fill=flame),
    ]
    doc.add(*out)
    return doc


def write_all(write, out):
    write(out, 'board/floor.svg', floor(Doc(1920, 1080, 'game board floor')),
          'Game board: worn flagstones under a pool of torchlight, dark at the edges')
    write(out, 'board/settings.svg', settings_button(Doc(96, 96, 'settings button')),
          'Game board settings button: an iron cog on a bronze boss')
    write(out, 'board/sconce.svg', sconce(Doc(80, 200, 'torch sconce')),
          'Game board torch in an iron sconce; its light flickers on the board')
