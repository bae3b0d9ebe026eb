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
    """A cold crypt: vaults over rows of grave markers, a broken sword and a fallen helm lit by a
    dying ember where the party fell; the right side calm for the score panel."""
    W, H = d.w, d.h
    d.add(rect(0, 0, W, H, fill=d.linear('db_crypt', [(0, '#10131a'), (0.6, '#181420'), (1, '#060507')])))
    # Vaults: pointed arches resting on squat piers.
    for i in range(5):
        x0 = -120 + i * 480
        d.add(path('M%s 760 V330 Q%s 40 %s 20 Q%s 40 %s 330 V760' % (f(x0 + 40), f(x0 + 60), f(x0 + 240),
                                                                    f(x0 + 420), f(x0 + 440)),
                   stroke='#262432', sw=34))
        d.add(rect(x0 + 10, 560, 60, 220, fill='#22202a', stroke='#08070a', sw=6))
    d.add(circle(560, 940, 700, fill=d.radial('db_glow', [(0, BLOOD, 0.45), (0.6, BLOOD, 0.12), (1, BLOOD, 0.0)])))
    rnd = random.Random(13)
    # Grave markers, far rows small and dim, each row shifted so none hides another.
    rows = ((720, 0.55, '#2a2a32', 11, 0), (830, 0.8, '#3a3842', 8, 90), (960, 1.05, '#4a4652', 6, 40))
    for y, s_, col, n, shift in rows:
        for i in range(n):
            x = shift + 60 + i * (1860.0 / n) + rnd.uniform(-25, 25)
            if abs(x - 560) < 170 * s_:  # the fallen party's place stays clear
                continue
            w, h = 90 * s_, 150 * s_
            d.add(path(_arch(x, y - h, w, h), fill=col, stroke='#08070a', sw=5))
            d.add(path('M%s %s v%s M%s %s h%s' % (f(x), f(y - h * 0.8), f(h * 0.45), f(x - w * 0.22),
                                                  f(y - h * 0.62), f(w * 0.44)), stroke='#08070a', sw=5 * s_))
    # The broken sword thrust into the ground, and the helm fallen beside it.
    d.add(ellipse(560, 1010, 260, 40, fill='#0a0809', extra=' opacity="0.7"'))
    d.add(path(poly_path([(530, 1010), (590, 1010), (582, 800), (566, 770), (548, 790), (538, 800)]),
               fill=d.linear('db_blade', [(0, '#b0b6be'), (1, '#4a4e56')], 0, 0, 1, 0), stroke='#08070a', sw=6))
    d.add(rect(480, 780, 160, 26, fill='#6b4a22', stroke='#08070a', sw=6, r=6))
    d.add(rect(548, 700, 24, 82, fill='#5a3a1e', stroke='#08070a', sw=6, r=4))
    d.add(circle(560, 692, 18, fill=GOLD, stroke='#08070a', sw=5))
    d.add(path('M660 1012 C660 930 700 900 750 900 C800 900 840 930 840 1012 Z',
               fill=d.linear('db_helm', [(0, '#8a9098'), (1, '#3a3e46')]), stroke='#08070a', sw=6))
    d.add(path('M690 960 H810 M750 905 V1010', stroke='#08070a', sw=8))
    d.add(path('M700 905 C690 860 720 840 740 850', stroke=BLOOD, sw=10))
    # Ash drifting down.
    for i in range(70):
        d.add(circle(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(1.5, 4), fill='#8a8088',
                     extra=' opacity="%s"' % f(rnd.uniform(0.2, 0.6))))
    d.add(rect(1120, 0, 800, H, fill=d.linear('db_shade', [(0, '#060507', 0.0), (0.25, '#060507', 0.5),
                                                            (1, '#060507', 0.7)], 0, 0, 1, 0)))
    return d


def _laurel(d, cx, cy, half, leaf_col, id_, count=9):
    """A garland: two laurel branches running out from the middle, leaves above and below."""
    out = []
    grad = d.linear(id_, [(0, light(leaf_col, 0.3)), (1, dark(leaf_col, 0.3))])
    for side in (-1, 1):
        stem = []
        for i in range(count):
            t = i / (count - 1.0)
            x = cx + side * (28 + (half - 40) * t)
            y = cy + 6 * math.sin(t * math.pi)
            stem.append((x, y))
            k = 1 if i % 2 == 0 else -1
            rot = side * (25 if k > 0 else -25) + (0 if side > 0 else 180)
            scale = 1.0 - 0.35 * t
            out.append(g(ellipse(0, 0, 17 * scale, 6.5 * scale, fill=grad, stroke=INK, sw=2.5),
                         transform='translate(%s %s) rotate(%s)' % (f(x + side * 8), f(y - k * 9 * scale), f(rot))))
        out.insert(0, path('M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in stem), stroke=INK, sw=4))
    return out


def title_decoration(d, kind):
    """Under the title: a green garland for a victory; a gold one for an epic victory; a gold one
    with a ruby and two stars for a legendary victory."""
    cx, cy = d.w / 2, d.h / 2
    leaf = '#4c8a3f' if kind == 'plain' else GOLD
    for e in _laurel(d, cx, cy, d.w / 2 - 30, leaf, 'td_leaf_%s' % kind):
        d.add(e)
    if kind == 'plain':
        d.add(circle(cx, cy, 9, fill='#4c8a3f', stroke=INK, sw=3))
    elif kind == 'epic':
        d.add(circle(cx, cy, 13, fill=d.radial('td_boss', [(0, '#fff1b0'), (1, GOLD)]), stroke=INK, sw=3))
    else:
        d.add(path(poly_path([(cx - 18, cy), (cx, cy - 18), (cx + 18, cy), (cx, cy + 18)]),
                   fill=d.linear('td_ruby', [(0, '#e86a5a'), (1, '#7a1a12')]), stroke=INK, sw=3))
        for x in (cx - d.w / 2 + 22, cx + d.w / 2 - 22):
            d.add(path(poly_path(star_points(x, cy, 16, 6.5, 5)), fill='#fff1b0', stroke=INK, sw=2.5))
    return d


def boss(d):
    """The master of the deep: a crowned shade in a tattered cloak, eyes burning, over a throne."""
    W, H = d.w, d.h
    d.add(rect(0, 0, W, H, fill=d.radial('bs_bg', [(0, '#5a1a24'), (0.6, '#1a1018'), (1, STONE0)], cy=0.4, r=0.8)))
    # The throne behind.
    d.add(path(poly_path([(126, 390), (126, 120), (166, 60), (206, 110), (256, 40), (306, 110), (346, 60),
                          (386, 120), (386, 390)]), fill='#2a2226', stroke=STONE0, sw=8))
    # The cloak: a broad ragged shape widening to the ground.
    d.add(path('M256 92 C196 96 176 150 170 200 C150 260 110 330 92 390 L140 372 L170 390 L206 366 L236 390 '
               'L276 366 L306 390 L342 370 L372 390 L420 390 C400 330 362 260 342 200 C336 150 316 96 256 92 Z',
               fill=d.linear('bs_cloak', [(0, '#3a2a3a'), (1, '#0c080c')]), stroke='#050305', sw=8))
    # The hood's dark and the eyes.
    d.add(path('M256 104 C220 106 206 140 206 176 C226 200 286 200 306 176 C306 140 292 106 256 104 Z',
               fill='#050305'))
    d.add(circle(256, 150, 70, fill=d.radial('bs_eyeglow', [(0, EMBER, 0.45), (1, EMBER, 0.0)])))
    for x in (238, 274):
        d.add(ellipse(x, 152, 11, 6, fill='#ffd36a', stroke=BLOOD, sw=3))
    # The crown.
    d.add(path(poly_path([(216, 100), (222, 62), (238, 84), (256, 52), (274, 84), (290, 62), (296, 100)]),
               fill=d.linear('bs_crown', [(0, '#f0cf6a'), (1, '#8a6420')]), stroke=INK, sw=5))
    d.add(circle(256, 86, 7, fill='#b3362c', stroke=INK, sw=3))
    # Hands of bone on a great blade.
    d.add(path(poly_path([(250, 210), (262, 210), (266, 380), (246, 380)]),
               fill=d.linear('bs_blade', [(0, '#c8ccd2'), (1, '#5a5e66')], 0, 0, 1, 0), stroke=INK, sw=5))
    d.add(rect(214, 200, 84, 16, fill='#4a3a22', stroke=INK, sw=5, r=4))
    for x in (226, 286):
        d.add(ellipse(x, 226, 16, 12, fill='#d8d0bc', stroke=INK, sw=4))
    return d


def write_all(write):
    write('monsters/bosses/gloam_king.svg', boss(Doc(512, 390, 'the gloam king')),
          'Boss card art: a crowned shade with burning eyes before a throne, hands on a great blade')
    write('rooms/exits/stairs.svg', stairs(Doc(ART_W, ART_H, 'stairs down')),
          'Exit card art: stone stairs turning down through an arch, a torch on the wall')
    write('rooms/exits/lake_of_fire.svg', lake_of_fire(Doc(ART_W, ART_H, 'lake of fire')),
          'Exit and quest room art: a lake of fire under a cavern roof, a door beyond')
    write('ui/end/victory_background.svg', victory_background(Doc(1920, 1080, 'victory screen')),
          'Victory screen: a gold-lit hall with a dais for the heroes; the right side calm for the score panel')
    write('ui/end/defeat_background.svg', defeat_background(Doc(1920, 1080, 'defeat screen')),
          'Defeat screen: a cold crypt of grave markers and a broken sword')
    for kind, name in (('plain', 'victory'), ('epic', 'epic_victory'), ('legendary', 'legendary_victory')):
        write('ui/end/%s.svg' % name, title_decoration(Doc(560, 56, name.replace('_', ' ')), kind),
              'Score panel title decoration: %s' % name.replace('_', ' '))
