"""The combat screen's backdrop: a torchlit crypt hall seen from its entrance, with a rough
flagstone floor where the monster cards stand, two braziers, arches in the back wall and an iron
frame round the whole. Drawn in the shared style: dark stone, warm light from the sides."""

import math
import random

from palette import BLOOD, BONE, EMBER, GOLD, IRON, OUTLINE, STEEL, STONE, STONE_BLACK, STONE_LIGHT
from svg import (Doc, circle, dark, ellipse, g, light, outlined, path, poly_path, rect, rounded_rect_path,
                 star_points)

W, H = 1280, 820
HORIZON = 330  # where the back wall meets the floor


def _arch(x, w, top, bottom):
    r = w / 2
    return 'M %d %d L %d %d A %d %d 0 0 1 %d %d L %d %d Z' % (x, bottom, x, top + r, r, r, x + w, top + r, x + w, bottom)


def _brazier(doc, cx, base, tag):
    glow = doc.radial('brazier_glow_' + tag, [(0, '#ffd27a'), (0.25, EMBER), (0.7, dark(EMBER, 0.6), 0.35), (1, dark(EMBER, 0.6), 0)],
                      r=0.5)
    flame = doc.radial('flame_' + tag, [(0, '#fff2c0'), (0.45, '#ffb23a'), (1, EMBER)], cx=0.5, cy=0.7, r=0.6)
    bowl = doc.linear('bowl_' + tag, [(0, light(IRON, 0.3)), (1, dark(IRON, 0.6))], x2=1)
    out = [
        ellipse(cx, base - 120, 260, 220, fill=glow, extra=' opacity="0.45"'),
        path('M %d %d L %d %d L %d %d L %d %d Z' % (cx - 14, base, cx - 6, base - 110, cx + 6, base - 110, cx + 14, base),
             fill=dark(IRON, 0.4), stroke=OUTLINE, sw=4),
        path('M %d %d Q %d %d %d %d L %d %d Q %d %d %d %d Z' % (cx - 50, base - 120, cx, base - 80, cx + 50, base - 120,
                                                         cx + 40, base - 100, cx, base - 70, cx - 40, base - 100),
             fill=bowl, stroke=OUTLINE, sw=4),
        path('M %d %d Q %d %d %d %d Q %d %d %d %d Q %d %d %d %d Q %d %d %d %d Z'
             % (cx - 42, base - 122, cx - 40, base - 170, cx - 12, base - 200, cx - 6, base - 170, cx + 4, base - 230,
                cx + 30, base - 180, cx + 26, base - 160, cx + 44, base - 150, cx + 42, base - 122),
             fill=flame, stroke=dark(EMBER, 0.4), sw=3),
    ]
    return ''.join(out)


def battleground(doc):
    rng = random.Random(41)
    wall = doc.linear('wall', [(0, dark(STONE, 0.55)), (0.7, STONE), (1, light(STONE, 0.1))])
    floor = doc.linear('floor', [(0, dark(STONE_LIGHT, 0.35)), (1, dark(STONE, 0.5))])
    arch_dark = doc.linear('arch_dark', [(0, STONE_BLACK), (1, dark(STONE, 0.3))])
    vignette = doc.radial('vignette', [(0, STONE_BLACK, 0), (0.62, STONE_BLACK, 0), (1, STONE_BLACK, 1)],
                          cx=0.5, cy=0.55, r=0.75)
    rim = doc.linear('rim', [(0, light(IRON, 0.4)), (0.5, IRON), (1, dark(IRON, 0.6))], x2=1, y2=1)
    parts = [rect(0, 0, W, H, fill=STONE_BLACK), rect(0, 0, W, HORIZON, fill=wall)]
    # Courses of wall stones, each row offset by half a block.
    for row, y in enumerate(range(20, HORIZON, 44)):
        x = -60 if row % 2 else -10
        while x < W:
            w = rng.randint(90, 150)
            shade = rng.uniform(0.0, 0.25)
            parts.append(path(rounded_rect_path(x + 3, y + 3, w - 6, 38, 6), fill=dark(STONE_LIGHT, 0.35 + shade),
                              stroke=OUTLINE, sw=3, extra=' opacity="0.9"'))
            x += w
    # Three arches into the dark beyond.
    for ax, aw in ((170, 200), (540, 200), (910, 200)):
        parts.append(path(_arch(ax - 16, aw + 32, 64, HORIZON), fill=dark(STONE_LIGHT, 0.2), stroke=OUTLINE, sw=5))
        parts.append(path(_arch(ax, aw, 80, HORIZON), fill=arch_dark, stroke=OUTLINE, sw=4))
    # The floor: flagstones converging on a point above the middle of the hall.
    parts.append(path(poly_path([(0, HORIZON), (W, HORIZON), (W, H), (0, H)]), fill=floor))
    vx, vy = W / 2, HORIZON - 420
    for i in range(-9, 10):
        x_far = W / 2 + i * 90
        t = (H - vy) / (HORIZON - vy)
        x_near = vx + (x_far - vx) * t
        parts.append(path('M %.1f %d L %.1f %d' % (x_far, HORIZON, x_near, H), stroke=OUTLINE, sw=3,
                          extra=' opacity="0.55"'))
    y, step = HORIZON + 18, 26
    while y < H:
        parts.append(path('M 0 %d L %d %d' % (y, W, y), stroke=OUTLINE, sw=3, extra=' opacity="0.5"'))
        step *= 1.28
        y += int(step)
    # Rubble and bones in the corners.
    for _ in range(26):
        cx = rng.choice([rng.uniform(30, 260), rng.uniform(1020, 1250)])
        cy = rng.uniform(HORIZON + 200, H - 30)
        r = rng.uniform(6, 16)
        parts.append(ellipse(cx, cy, r * 1.5, r, fill=dark(STONE_LIGHT, rng.uniform(0.0, 0.3)), stroke=OUTLINE, sw=2))
    parts.append(_brazier(doc, 80, HORIZON + 40, 'l'))
    parts.append(_brazier(doc, W - 80, HORIZON + 40, 'r'))
    parts.append(rect(0, 0, W, H, fill=vignette))
    # The iron frame with gold studs.
    parts.append(path(rounded_rect_path(8, 8, W - 16, H - 16, 26), stroke=rim, sw=16))
    parts.append(path(rounded_rect_path(8, 8, W - 16, H - 16, 26), stroke=OUTLINE, sw=3))
    parts.append(path(rounded_rect_path(18, 18, W - 36, H - 36, 20), stroke=OUTLINE, sw=3))
    for x in range(60, W - 40, 120):
        for y in (16, H - 16):
            parts.append(circle(x, y, 6, fill=GOLD, stroke=OUTLINE, sw=2))
    for y in range(80, H - 40, 120):
        for x in (16, W - 16):
            parts.append(circle(x, y, 6, fill=GOLD, stroke=OUTLINE, sw=2))
    doc.add(*parts)
    return doc


HIT = 320
C = HIT // 2


def _streak(doc, tag, colour, d, width):
    # A stroke of light: dark ink under a bright core, the way every blow is drawn.
    core = doc.linear('core_' + tag, [(0, '#fff6e0'), (0.5, light(colour, 0.5)), (1, colour)], x2=1)
    return (path(d, stroke=OUTLINE, sw=width + 8) +
            path(d, stroke=core, sw=width) +
            path(d, stroke='#fff6e0', sw=max(2, width // 4), extra=' opacity="0.8"'))


def hit_slash(doc):
    doc.add(_streak(doc, 'a', STEEL, 'M 60 250 Q 150 170 262 58', 22),
            _streak(doc, 'b', STEEL, 'M 40 200 Q 110 140 190 70', 12),
            _streak(doc, 'c', STEEL, 'M 120 280 Q 200 220 280 120', 12))
    return doc


def hit_cut(doc):
    doc.add(_streak(doc, 'a', STEEL, 'M 50 230 Q 160 200 270 80', 20))
    return doc


def hit_stab(doc):
    tip = poly_path([(C, 30), (C + 26, C), (C, 290), (C - 26, C)])
    blade = doc.linear('blade', [(0, '#fff6e0'), (1, STEEL)], x2=1)
    doc.add(outlined(poly_path(star_points(C, C, 110, 40, 8, rot=-90)), light(EMBER, 0.4), OUTLINE, 4),
            outlined(tip, blade, OUTLINE, 5))
    return doc


def hit_pierce(doc):
    doc.add(_streak(doc, 'a', STEEL, 'M 40 280 L 250 70', 16),
            outlined(poly_path([(270, 50), (230, 78), (242, 90)]), '#fff6e0', OUTLINE, 4),
            outlined(poly_path(star_points(250, 70, 60, 22, 8, rot=-45)), light(EMBER, 0.5), OUTLINE, 3))
    return doc


def hit_arrow(doc):
    doc.add(path('M 60 260 L 240 80', stroke=OUTLINE, sw=14),
            path('M 60 260 L 240 80', stroke=dark(GOLD, 0.3), sw=6),
            outlined(poly_path([(262, 58), (218, 82), (238, 102)]), STEEL, OUTLINE, 4),
            outlined(poly_path([(60, 260), (44, 250), (56, 236), (76, 244)]), BLOOD, OUTLINE, 3),
            outlined(poly_path(star_points(248, 72, 70, 26, 9, rot=-40)), light(EMBER, 0.5), OUTLINE, 3))
    return doc


def hit_strike(doc):
    hot = doc.radial('hot', [(0, '#fff6e0'), (0.4, light(GOLD, 0.5)), (1, dark(GOLD, 0.2))])
    doc.add(outlined(poly_path(star_points(C, C, 140, 62, 8, rot=-90)), hot, OUTLINE, 5),
            circle(C, C, 40, fill='#fff6e0', extra=' opacity="0.8"'))
    return doc


def hit_crush(doc):
    ring = doc.radial('ring', [(0, BONE, 0), (0.55, BONE, 0), (0.62, light(BONE, 0.3)), (0.8, dark(BONE, 0.3)),
                               (1, BONE, 0)])
    parts = [circle(C, C, 150, fill=ring)]
    for i, a in enumerate(range(0, 360, 45)):
        r0, r1 = 40, 120 + (i % 2) * 20
        x0, y0 = C + r0 * math.cos(math.radians(a)), C + r0 * math.sin(math.radians(a))
        x1, y1 = C + r1 * math.cos(math.radians(a + 8)), C + r1 * math.sin(math.radians(a + 8))
        parts.append(path('M %.1f %.1f L %.1f %.1f' % (x0, y0, x1, y1), stroke=OUTLINE, sw=9))
        parts.append(path('M %.1f %.1f L %.1f %.1f' % (x0, y0, x1, y1), stroke=BONE, sw=4))
    parts.append(outlined(poly_path(star_points(C, C, 60, 30, 7, rot=-90)), light(EMBER, 0.5), OUTLINE, 4))
    doc.add(*parts)
    return doc


def hit_arcane(doc):
    violet = '#8a5ad0'
    halo = doc.radial('halo', [(0, '#f4ecff'), (0.4, light(violet, 0.5)), (0.8, violet), (1, violet, 0)])
    doc.add(circle(C, C, 150, fill=halo, extra=' opacity="0.85"'),
            outlined(poly_path(star_points(C, C, 120, 30, 4, rot=-90)), '#f4ecff', dark(violet, 0.4), 4),
            outlined(poly_path(star_points(C, C, 80, 24, 4, rot=-45)), light(violet, 0.6), dark(violet, 0.4), 3))
    return doc


def hit_fire(doc):
    flame = doc.radial('flame', [(0, '#fff2c0'), (0.4, '#ffb23a'), (0.8, EMBER), (1, dark(BLOOD, 0.2))], cy=0.6)
    tongues = 'M 60 260 Q 40 180 90 120 Q 96 170 120 170 Q 110 100 160 40 Q 170 120 200 130 Q 210 90 240 80 ' \
              'Q 290 170 262 260 Z'
    doc.add(outlined(tongues, flame, OUTLINE, 5),
            path('M 110 250 Q 100 200 140 160 Q 150 200 170 200 Q 180 170 200 160 Q 230 210 210 250 Z',
                 fill='#fff2c0', extra=' opacity="0.8"'))
    return doc


def hit_lightning(doc):
    bolt = poly_path([(190, 20), (110, 150), (160, 150), (100, 300), (230, 130), (172, 130), (230, 20)])
    glow = doc.radial('glow', [(0, '#e8f4ff'), (0.5, '#7fb8ff', 0.5), (1, '#7fb8ff', 0)])
    doc.add(circle(C, C, 150, fill=glow), outlined(bolt, '#e8f4ff', '#1c2a48', 5))
    return doc


def hit_claw(doc):
    doc.add(*(_streak(doc, 'c%d' % i, BLOOD, 'M %d 60 Q %d 160 %d 270' % (80 + 60 * i, 110 + 60 * i, 70 + 60 * i), 14)
              for i in range(3)))
    return doc


def hit_bite(doc):
    parts = []
    for row, y, flip in ((0, 110, 1), (1, 210, -1)):
        for i in range(5):
            x = 70 + 45 * i
            parts.append(outlined(poly_path([(x - 18, y), (x + 18, y), (x, y + 40 * flip)]), BONE, OUTLINE, 4))
    parts.append(path('M 50 160 Q 160 120 270 160', stroke=BLOOD, sw=10, extra=' opacity="0.8"'))
    doc.add(*parts)
    return doc


# Hit effect art by the name of the animation that shows it.
HITS = {
    'slash': (hit_slash, 'three bright blade arcs'),
    'cut': (hit_cut, 'one bright blade arc'),
    'stab': (hit_stab, 'a blade point driven through a burst'),
    'pierce': (hit_pierce, 'a thrust that ends in a burst'),
    'arrow': (hit_arrow, 'an arrow striking home'),
    'strike': (hit_strike, 'a gold star of a blunt blow'),
    'crush': (hit_crush, 'a shock ring with cracks'),
    'arcane': (hit_arcane, 'a violet four-pointed spell star'),
    'fire': (hit_fire, 'a burst of flame'),
    'lightning': (hit_lightning, 'a lightning bolt'),
    'claw': (hit_claw, 'three raking red claw marks'),
    'bite': (hit_bite, 'two rows of teeth closing'),
}


def write_all(write, out):
    for name, (fn, what) in HITS.items():
        write(out, 'effects/hits/%s.svg' % name, fn(Doc(HIT, HIT, '%s hit' % name)), 'Hit effect: ' + what)
    write(out, 'combat/battleground.svg', battleground(Doc(W, H, 'combat battleground')),
          'Combat screen backdrop: a torchlit crypt hall with braziers, arches and a flagstone floor')
