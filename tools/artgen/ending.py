"""The level exits' illustrations (the stairs down and the lake of fire), the backgrounds of the
victory and defeat screens and the three decorations behind the score panel's victory title."""

import math
import random

from palette import *  # noqa: F401,F403
from svg import (Doc, circle, dark, ellipse, f, g, light, mix, path, poly_path, rect, star_points)

STONE0, STONE1, STONE2 = '#14110f', '#2a2420', '#4a4038'
PARCH, GOLD, BLOOD, EMBER, INK = '#e8d9b5', '#d4a43a', '#8e1b1b', '#e0662a', '#2b1d12'

ART_W, ART_H = 985, 470  # a room card's art window


def _arch(cx, top, w, h):
    """A round-headed arch opening: straight jambs and a half-circle head."""
    r = w / 2.0
    return ('M%s %s V%s A%s %s 0 0 1 %s %s V%s Z'
            % (f(cx - r), f(top + h), f(top + r), f(r), f(r), f(cx + r), f(top + r), f(top + h)))


def _flame(d, id_, x, base, w, h, lean=0.0):
    grad = d.linear(id_, [(0, '#fff1b0'), (0.35, '#f2a03a'), (0.8, EMBER), (1, BLOOD, 0.0)], 0, 1, 0, 0)
    tip = (x + lean * w, base - h)
    pts_ = ('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z'
            % (f(x - w / 2), f(base), f(x - w / 2), f(base - h * 0.45), f(tip[0] - w * 0.15), f(base - h * 0.7),
               f(tip[0]), f(tip[1]), f(tip[0] + w * 0.25), f(base - h * 0.65), f(x + w / 2), f(base - h * 0.4),
               f(x + w / 2), f(base)))
    return path(pts_, fill=grad)


def stairs(d):
    """Stone stairs turning down through an arch into the dark, a torch on the wall."""
    d.add(rect(0, 0, ART_W, ART_H, fill=d.linear('st_wall', [(0, STONE2), (1, STONE1)])))
    rnd = random.Random(41)
    # Ashlar courses of the wall.
    for row in range(0, ART_H, 46):
        off = 0 if (row // 46) % 2 == 0 else 60
        for x in range(-off, ART_W, 120):
            shade = mix(STONE2, STONE1, rnd.random() * 0.6)
            d.add(rect(x + 3, row + 3, 114, 40, fill=shade, stroke=STONE0, sw=3, r=4))
    cx, top, w, h = ART_W / 2, 40, 430, 440
    d.add(path(_arch(cx, top - 18, w + 70, h + 18), fill=dark(STONE2, 0.2), stroke=STONE0, sw=8))
    d.add(path(_arch(cx, top, w, h), fill=d.linear('st_void', [(0, '#050403'), (1, '#1c1612')])))
    # Steps, each narrower and darker as they fall away.
    for i in range(9):
        t = i / 8.0
        y = ART_H - 18 - i * 38
        sw_ = w * (0.98 - 0.5 * t)
        col = mix('#7a6a58', '#120e0b', t ** 0.7)
        x0 = cx - sw_ / 2 + t * 70
        d.add(path(poly_path([(x0, y), (x0 + sw_, y), (x0 + sw_ - 10, y - 26), (x0 + 10, y - 26)]),
                   fill=col, stroke=STONE0, sw=4))
        d.add(path(poly_path([(x0 + 10, y - 26), (x0 + sw_ - 10, y - 26), (x0 + sw_ - 14, y - 32),
                              (x0 + 14, y - 32)]), fill=light(col, 0.15)))
    # The torch and its light.
    tx, ty = 175, 190
    d.add(circle(tx, ty - 40, 170, fill=d.radial('st_glow', [(0, EMBER, 0.45), (1, EMBER, 0.0)])))
    d.add(path(poly_path([(tx - 12, ty), (tx + 12, ty), (tx + 7, ty + 90), (tx - 7, ty + 90)]),
               fill='#5a3a1e', stroke=INK, sw=4))
    d.add(rect(tx - 20, ty - 8, 40, 18, fill='#6b6258', stroke=INK, sw=4, r=3))
    d.add(_flame(d, 'st_flame', tx, ty - 6, 46, 90, lean=0.1))
    # A cross of the black deck cut over the keystone.
    d.add(path('M%s %s h24 v24 h24 v24 h-24 v24 h-24 v-24 h-24 v-24 h24 Z' % (f(cx - 12), f(top - 40)),
               fill='#1d1a1a', stroke='#c9b48a', sw=4))
    return d


def lake_of_fire(d):
    """A lake of fire under a cavern roof, a dark shore in front and a door on the far side."""
    d.add(rect(0, 0, ART_W, ART_H, fill=d.linear('lk_sky', [(0, '#1a0c08'), (0.55, '#5a1a0c'), (1, '#a8361a')])))
    # Far wall and the door beyond the fire.
    d.add(path('M0 210 C160 150 300 190 420 160 C560 120 700 170 985 140 V260 H0 Z', fill='#2a1410',
               stroke=STONE0, sw=5))
    d.add(path(_arch(700, 150, 70, 90), fill='#050302', stroke='#3a2418', sw=6))
    # The lake.
    d.add(path('M0 250 C200 230 780 235 985 250 V470 H0 Z',
               fill=d.linear('lk_lava', [(0, '#ffd36a'), (0.3, '#f07a22'), (1, '#7a1a0c')])))
    rnd = random.Random(7)
    for i in range(26):
        x = rnd.uniform(20, ART_W - 20)
        y = rnd.uniform(265, 440)
        s = 0.5 + (y - 250) / 220.0
        d.add(ellipse(x, y, 34 * s, 7 * s, fill='#fff0a0', extra=' opacity="0.55"'))
    for i in range(14):
        x = 40 + i * 68 + rnd.uniform(-18, 18)
        base = 285 + rnd.uniform(0, 60)
        d.add(_flame(d, 'lk_flame', x, base, 40 + rnd.uniform(0, 26), 70 + rnd.uniform(0, 90),
                     lean=rnd.uniform(-0.3, 0.3)))
    # The near shore, dark rock in silhouette.
    d.add(path('M0 470 V380 C80 360 140 400 230 392 C300 386 330 420 390 440 L430 470 Z', fill=STONE0,
               stroke='#000000', sw=4))
    d.add(path('M985 470 V360 C920 350 860 392 800 396 C740 400 700 440 660 470 Z', fill=STONE0,
               stroke='#000000', sw=4))
    d.add(circle(ART_W / 2, 300, 420, fill=d.radial('lk_heat', [(0, '#ffb040', 0.18), (1, '#ffb040', 0.0)])))
    return d


def _rays(cx, cy, r, n, colour, opacity):
    out = []
    for i in range(n):
        a0 = math.radians(i * 360.0 / n)
        a1 = math.radians(i * 360.0 / n + 180.0 / n * 0.6)
        out.append(path(poly_path([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                                   (cx + r * math.cos(a1), cy + r * math.sin(a1))]), fill=colour,
                        extra=' opacity="%s"' % f(opacity)))
    return out


def _banner(d, x, top, w, h, colour, id_):
    grad = d.linear(id_, [(0, light(colour, 0.2)), (1, dark(colour, 0.35))], 0, 0, 1, 0)
    body = path('M%s %s H%s V%s L%s %s L%s %s Z' % (f(x), f(top), f(x + w), f(top + h), f(x + w / 2),
                                                    f(top + h - 60), f(x), f(top + h)), fill=grad, stroke=INK, sw=6)
    pole = rect(x - 20, top - 16, w + 40, 16, fill='#6b4a22', stroke=INK, sw=4, r=6)
    star = path(poly_path(star_points(x + w / 2, top + h * 0.38, 46, 19, 5)), fill=GOLD, stroke=INK, sw=4)
    return [body, pole, star]


def victory_background(d):
    """A hall lit gold: rays from a high window, banners, and a stone dais where the heroes stand."""
    W, H = d.w, d.h
    d.add(rect(0, 0, W, H, fill=d.linear('vb_hall', [(0, '#3a2a16'), (0.6, '#20170f'), (1, STONE0)])))
    d.add(g(_rays(560, 300, 1400, 28, '#ffd98a', 0.07)))
    d.add(circle(560, 300, 520, fill=d.radial('vb_sun', [(0, '#ffe7a8', 0.55), (0.5, GOLD, 0.18),
                                                          (1, GOLD, 0.0)])))
    # The high window.
    d.add(path(_arch(560, 110, 220, 300), fill=d.linear('vb_win', [(0, '#fff6d8'), (1, '#e8b860')]),
               stroke=INK, sw=10))
    d.add(path('M560 110 V410 M450 260 H670', stroke=INK, sw=10))
    # Pillars either side.
    for x in (120, 1000):
        d.add(rect(x - 60, 80, 120, 860, fill=d.linear('vb_pillar', [(0, STONE1), (0.45, '#6a5a48'),
                                                                      (1, STONE1)], 0, 0, 1, 0),
                   stroke=STONE0, sw=8))
        d.add(rect(x - 80, 60, 160, 40, fill='#5a4c3c', stroke=STONE0, sw=6, r=6))
    for x, col, id_ in ((250, BLOOD, 'vb_b1'), (780, '#3867a8', 'vb_b2')):
        for e in _banner(d, x, 140, 130, 380, col, id_):
            d.add(e)
    # The dais.
    d.add(ellipse(560, 980, 520, 110, fill=d.linear('vb_dais', [(0, '#8a7660'), (1, '#3a3028')]),
                  stroke=STONE0, sw=8))
    d.add(ellipse(560, 960, 460, 80, fill=d.radial('vb_daislit', [(0, '#ffe7a8', 0.35), (1, '#ffe7a8', 0.0)])))
    # Laurels and coins scattered in the light.
    rnd = random.Random(5)
    for i in range(40):
        x, y = rnd.uniform(60, 1100), rnd.uniform(880, 1070)
        d.add(ellipse(x, y, 12, 5, fill=GOLD, stroke=INK, sw=2))
    # The right side stays calm for the score panel.
    d.add(rect(1120, 0, 800, H, fill=d.linear('vb_shade', [(0, STONE0, 0.0), (0.25, STONE0, 0.55),
                                                            (1, STONE0, 0.75)], 0, 0, 1, 0)))
    return d


def defeat_background(d):
    """A cold crypt: grave markers in the gloom, a broken sword and a dying ember light."""
    W, H = d.w, d.h
    d.add(rect(0, 0, W, H, fill=d.linear('db_crypt', [(0, '#0b0d12'), (0.6, '#161218'), (1, '#050405')])))
    d.add(circle(W / 2, 980, 900, fill=d.radial('db_glow', [(0, BLOOD, 0.35), (1, BLOOD, 0.0)])))
    rnd = random.Random(13)
    # Vaulting ribs.
    for i in range(7):
        x = 140 + i * 275
        d.add(path('M%s 0 Q%s 300 %s 700' % (f(x), f(x + 60), f(x)), stroke='#2a2630', sw=26))
    # Grave markers, far ones small and dim.
    for row, (y, s, col) in enumerate(((760, 0.6, '#2a2a30'), (880, 0.85, '#3a3840'), (1010, 1.1, '#4a4650'))):
        for i in range(9 - row * 2):
            x = 100 + i * (1720 / (8 - row * 2)) + rnd.uniform(-40, 40)
            w, h = 90 * s, 150 * s
            d.add(path(_arch(x, y - h, w, h), fill=col, stroke='#08070a', sw=5))
            d.add(path('M%s %s v%s M%s %s h%s' % (f(x), f(y - h * 0.8), f(h * 0.45), f(x - w * 0.22),
                                                  f(y - h * 0.62), f(w * 0.44)), stroke='#08070a', sw=5 * s))
    # The broken sword thrust into the ground at the front.
    d.add(path(poly_path([(930, 1080), (990, 1080), (982, 820), (960, 780), (938, 820)]),
               fill=d.linear('db_blade', [(0, '#9aa0a8'), (1, '#4a4e56')], 0, 0, 1, 0), stroke='#08070a', sw=6))
    d.add(rect(880, 800, 160, 26, fill='#6b4a22', stroke='#08070a', sw=6, r=6))
    d.add(rect(948, 740, 24, 62, fill='#5a3a1e', stroke='#08070a', sw=6, r=4))
    d.add(circle(960, 732, 18, fill=GOLD, stroke='#08070a', sw=5))
    # Ash drifting down.
    for i in range(70):
        d.add(circle(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(1.5, 4), fill='#8a8088',
                     extra=' opacity="%s"' % f(rnd.uniform(0.2, 0.6))))
    return d


def _laurel(d, cx, cy, span, leaf_col, id_, count=9):
    """Two laurel branches curving up from below the title's middle."""
    out = []
    grad = d.linear(id_, [(0, light(leaf_col, 0.3)), (1, dark(leaf_col, 0.3))])
    for side in (-1, 1):
        for i in range(count):
            t = i / (count - 1.0)
            a = math.radians(200 - 150 * t) if side < 0 else math.radians(-20 + 150 * t)
            x = cx + side * span * 0.5 * (0.35 + 0.65 * t)
            y = cy + 40 - 70 * math.sin(t * math.pi * 0.9)
            rot = (-60 + 60 * t) * side
            out.append(g(ellipse(0, 0, 30, 11, fill=grad, stroke=INK, sw=3),
                         transform='translate(%s %s) rotate(%s)' % (f(x), f(y), f(rot))))
        out.append(path('M%s %s Q%s %s %s %s' % (f(cx + side * span * 0.16), f(cy + 48),
                                                 f(cx + side * span * 0.4), f(cy + 40),
                                                 f(cx + side * span * 0.5), f(cy - 30)),
                        stroke=INK, sw=4))
    return out


def title_decoration(d, kind):
    """Behind the title: laurels for a victory; gold laurels and stars for an epic one; a crown of
    light with gold laurels and a gem for a legendary one."""
    cx, cy = d.w / 2, d.h / 2
    if kind == 'legendary':
        d.add(g(_rays(cx, cy, 300, 24, '#ffe7a8', 0.18)))
    leaf = '#4c8a3f' if kind == 'plain' else GOLD
    for e in _laurel(d, cx, cy, d.w * 0.98, leaf, 'td_leaf_%s' % kind):
        d.add(e)
    if kind in ('epic', 'legendary'):
        for x in (cx - 250, cx + 250):
            d.add(path(poly_path(star_points(x, cy - 52, 20, 8, 5)), fill='#fff1b0', stroke=INK, sw=3))
    if kind == 'legendary':
        d.add(path(poly_path([(cx - 22, cy - 70), (cx, cy - 98), (cx + 22, cy - 70), (cx, cy - 42)]),
                   fill='#b3362c', stroke=INK, sw=4))
    return d


def write_all(write):
    write('rooms/exits/stairs.svg', stairs(Doc(ART_W, ART_H, 'stairs down')),
          'Exit card art: stone stairs turning down through an arch, a torch on the wall')
    write('rooms/exits/lake_of_fire.svg', lake_of_fire(Doc(ART_W, ART_H, 'lake of fire')),
          'Exit and quest room art: a lake of fire under a cavern roof, a door beyond')
    write('ui/end/victory_background.svg', victory_background(Doc(1920, 1080, 'victory screen')),
          'Victory screen: a gold-lit hall with a dais for the heroes; the right side calm for the score panel')
    write('ui/end/defeat_background.svg', defeat_background(Doc(1920, 1080, 'defeat screen')),
          'Defeat screen: a cold crypt of grave markers and a broken sword')
    for kind, name in (('plain', 'victory'), ('epic', 'epic_victory'), ('legendary', 'legendary_victory')):
        write('ui/end/%s.svg' % name, title_decoration(Doc(600, 170, name.replace('_', ' ')), kind),
              'Score panel title decoration: %s' % name.replace('_', ' '))
