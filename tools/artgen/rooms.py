"""The illustrations of the regular dungeon's room cards: one scene per card, drawn into the room
frame's art window (985x470), in the woodcut style of the rest: a torch-lit stone chamber behind
a bold subject with a dark ink outline."""

import math
import random

from icons import lit, metal
from palette import *  # noqa: F403
from svg import Doc, circle, dark, ellipse, f, g, light, mix, path, poly_path, rect, star_points

W, H = 985, 470
FLOOR = 360


def chamber(doc, key, glow=EMBER, wall=STONE_LIGHT, seed=1, light_at=(0.5, 0.35)):
    """The room behind the subject: stone blocks, a floor, the torch's warm pool of light."""
    rng = random.Random(seed)
    out = [rect(0, 0, W, H, fill=doc.linear('wall-' + key, [(0, dark(wall, 0.2)), (1, dark(wall, 0.75))]))]
    for row in range(6):
        y = row * 62
        off = 0 if row % 2 else 55
        x = -off
        while x < W:
            w = rng.uniform(90, 140)
            shade = mix(wall, STONE_BLACK, rng.uniform(0.15, 0.5))
            out.append(rect(x + 3, y + 3, w - 6, 56, fill=shade, stroke=STONE_BLACK, sw=3, r=6))
            x += w
    out.append(path(poly_path([(0, FLOOR), (W, FLOOR), (W, H), (0, H)]),
                    fill=doc.linear('floor-' + key, [(0, dark(wall, 0.45)), (1, STONE_BLACK)])))
    out.append(path('M0 %s H%s' % (FLOOR, W), stroke=STONE_BLACK, sw=6))
    for i in range(14):
        y = FLOOR + rng.uniform(15, 100)
        x = rng.uniform(0, W - 120)
        out.append(path('M%s %s H%s' % (f(x), f(y), f(x + rng.uniform(40, 140))), stroke=STONE_BLACK, sw=3,
                        extra=' opacity="0.6"'))
    lx, ly = light_at
    out.append(rect(0, 0, W, H, fill=doc.radial('glow-' + key, [(0, glow, 0.55), (0.55, glow, 0.12), (1, glow, 0)],
                                                 cx=lx, cy=ly, r=0.7)))
    return ''.join(out)


def vignette(doc, key, strength=0.75):
    return rect(0, 0, W, H, fill=doc.radial('vig-' + key, [(0, STONE_BLACK, 0), (0.65, STONE_BLACK, 0),
                                                            (1, STONE_BLACK, strength)], cx=0.5, cy=0.5, r=0.75))


def torch(doc, x, y, s=1.0):
    wood = doc.linear('torch-wood', [(0, light(LEATHER, 0.2)), (1, dark(LEATHER, 0.5))], 0, 0, 1, 0)
    flame = doc.radial('torch-flame', [(0, '#fff4c0'), (0.45, '#ffc040'), (1, EMBER)], cx=0.5, cy=0.7, r=0.6)
    return ''.join([
        circle(x, y - 40 * s, 90 * s, fill=doc.radial('torch-halo', [(0, '#ffc040', 0.5), (1, '#ffc040', 0)])),
        path(poly_path([(x - 9 * s, y), (x + 9 * s, y), (x + 5 * s, y + 110 * s), (x - 5 * s, y + 110 * s)]), fill=wood,
             stroke=OUTLINE, sw=4 * s),
        path('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
            f(x), f(y - 75 * s), f(x + 30 * s), f(y - 35 * s), f(x + 25 * s), f(y), f(x), f(y + 4 * s),
            f(x - 25 * s), f(y), f(x - 30 * s), f(y - 35 * s), f(x), f(y - 75 * s)), fill=flame, stroke=OUTLINE,
            sw=4 * s),
    ])


def flask(doc, key, cx, base, r, neck_h, liquid, tall=False):
    glass = doc.radial('glass-' + key, [(0, light(liquid, 0.55)), (0.6, liquid), (1, dark(liquid, 0.55))],
                       cx=0.38, cy=0.35, r=0.7)
    out = []
    if tall:
        body = poly_path([(cx - r * 0.45, base - r * 2.4), (cx + r * 0.45, base - r * 2.4), (cx + r, base),
                          (cx - r, base)])
        out.append(path(body, fill=glass, stroke=OUTLINE, sw=6))
        top = base - r * 2.4
    else:
        out.append(circle(cx, base - r, r, fill=glass, stroke=OUTLINE, sw=6))
        top = base - 2 * r + 8
    out.append(rect(cx - r * 0.22, top - neck_h, r * 0.44, neck_h + 6, fill=mix(liquid, PARCHMENT, 0.5), stroke=OUTLINE,
                    sw=5, r=4))
    out.append(rect(cx - r * 0.28, top - neck_h - 16, r * 0.56, 20, fill=LEATHER, stroke=OUTLINE, sw=4, r=4))
    out.append(ellipse(cx - r * 0.35, base - r * 1.25, r * 0.16, r * 0.3, fill='#ffffff', extra=' opacity="0.45"'))
    return ''.join(out)


def art_alchemist(doc):
    out = [chamber(doc, 'alc', glow='#7fd0a0', seed=11)]
    # A shelf of jars behind the bench.
    out.append(rect(90, 120, 800, 18, fill=LEATHER, stroke=OUTLINE, sw=4))
    for i, c in enumerate([TEAL, BLOOD, GOLD, '#6a4a9a', TEAL, EMBER]):
        x = 130 + i * 125
        out.append(rect(x, 70, 50, 52, fill=lit(doc, 'jar%d' % i, c), stroke=OUTLINE, sw=4, r=8))
    # The bench.
    top = doc.linear('bench', [(0, light(LEATHER, 0.25)), (1, dark(LEATHER, 0.4))])
    out.append(rect(60, 330, 865, 36, fill=top, stroke=OUTLINE, sw=6, r=6))
    for x in (110, 850):
        out.append(rect(x, 360, 28, 100, fill=dark(LEATHER, 0.35), stroke=OUTLINE, sw=5))
    out.append(flask(doc, 'a', 260, 332, 70, 60, '#3aa86a'))
    out.append(flask(doc, 'b', 490, 332, 62, 40, BLOOD, tall=True))
    out.append(flask(doc, 'c', 710, 332, 55, 70, '#5a7ad0'))
    rng = random.Random(5)
    for i in range(16):  # bubbles rising from the flasks
        cx = rng.choice([260, 490, 710]) + rng.uniform(-25, 25)
        cy = rng.uniform(40, 200)
        out.append(circle(cx, cy, rng.uniform(5, 13), fill=light('#7fd0a0', 0.5), stroke=OUTLINE, sw=2.5,
                          extra=' opacity="0.85"'))
    out.append(vignette(doc, 'alc'))
    return out


def bat(x, y, s, fill):
    d = ('M0 0 C-10 -18 -30 -26 -48 -20 C-40 -12 -44 -2 -56 4 C-44 4 -34 10 -30 20 C-22 10 -12 8 0 12 '
         'C12 8 22 10 30 20 C34 10 44 4 56 4 C44 -2 40 -12 48 -20 C30 -26 10 -18 0 0 Z')
    return g([path(d, fill=fill, stroke=OUTLINE, sw=3 / s),
              circle(-4, 2, 2.2, fill='#ff5030'), circle(4, 2, 2.2, fill='#ff5030')],
             transform='translate(%s %s) scale(%s)' % (f(x), f(y), f(s)))


def art_bats(doc):
    out = [chamber(doc, 'bat', glow=EMBER, seed=12, light_at=(0.18, 0.5))]
    out.append(torch(doc, 170, 220, 1.3))
    rng = random.Random(9)
    wing = doc.linear('batwing', [(0, '#3a2e38'), (1, '#0e0a0e')])
    for i in range(26):
        x = rng.uniform(300, 950)
        y = rng.uniform(40, 330)
        s = rng.uniform(0.9, 2.1) * (0.6 + (x - 300) / 1300)
        out.append(bat(x, y, s, wing))
    out.append(vignette(doc, 'bat'))
    return out


def boulder(doc, key, cx, cy, r, rng):
    n = 9
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rng.uniform(0.78, 1.0)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    fill = doc.radial('boulder-' + key, [(0, light(STONE_LIGHT, 0.35)), (0.7, STONE_LIGHT), (1, STONE)],
                      cx=0.35, cy=0.3, r=0.8)
    return path(poly_path(pts), fill=fill, stroke=OUTLINE, sw=5)


def art_cavein(doc):
    out = [chamber(doc, 'cave', glow=EMBER, seed=13, light_at=(0.5, 0.7))]
    # A crack across the ceiling and the hole it tears.
    out.append(path(poly_path([(300, 0), (680, 0), (620, 60), (540, 40), (470, 75), (380, 50)]), fill=STONE_BLACK,
                    stroke=OUTLINE, sw=5))
    out.append(path('M120 0 L220 40 L260 20 L330 70 M860 0 L780 50 L740 30 L690 80', stroke=STONE_BLACK, sw=6))
    rng = random.Random(3)
    for i, (cx, cy, r) in enumerate([(470, 140, 52), (360, 220, 34), (590, 250, 40), (520, 70, 26), (420, 310, 28),
                                     (650, 120, 22)]):
        out.append(boulder(doc, str(i), cx, cy, r, rng))
        out.append(path('M%s %s V%s' % (f(cx - r * 0.4), f(cy - r - 10), f(cy - r - 45)), stroke=PARCHMENT_DARK,
                        sw=3, extra=' opacity="0.6"'))
    # The rubble heap already down.
    for i in range(14):
        cx = rng.uniform(250, 750)
        out.append(boulder(doc, 'h%d' % i, cx, FLOOR + 40 - rng.uniform(0, 30), rng.uniform(18, 38), rng))
    dust = doc.radial('dust', [(0, PARCHMENT_DARK, 0.5), (1, PARCHMENT_DARK, 0)])
    out.append(ellipse(500, 380, 330, 70, fill=dust))
    out.append(vignette(doc, 'cave'))
    return out


def art_training(doc):
    out = [chamber(doc, 'train', glow=GOLD, seed=14)]
    straw = doc.linear('straw', [(0, light('#c9a24a', 0.3)), (1, '#8a6a28')], 0, 0, 1, 0)
    wood = doc.linear('post', [(0, light(LEATHER, 0.2)), (1, dark(LEATHER, 0.45))], 0, 0, 1, 0)
    # The dummy: a post, a crossbar, a sack body and head.
    out.append(rect(480, 120, 26, 245, fill=wood, stroke=OUTLINE, sw=5))
    out.append(rect(360, 170, 265, 24, fill=wood, stroke=OUTLINE, sw=5))
    out.append(ellipse(493, 240, 78, 95, fill=straw, stroke=OUTLINE, sw=6))
    out.append(circle(493, 115, 46, fill=straw, stroke=OUTLINE, sw=6))
    for y in (200, 280):
        out.append(path('M420 %s Q493 %s 566 %s' % (y, y + 16, y), stroke=LEATHER, sw=7))
    out.append(path('M470 110 L482 122 M482 110 L470 122 M504 110 L516 122 M516 110 L504 122', stroke=INK, sw=4))
    # A target painted on the chest, and a sword stuck in it.
    out.append(circle(493, 245, 34, fill='none', stroke=BLOOD, sw=8))
    out.append(circle(493, 245, 12, fill=BLOOD))
    blade = metal(doc, 'train-blade', STEEL)
    out.append(path(poly_path([(540, 250), (700, 120), (712, 132), (552, 262)]), fill=blade, stroke=OUTLINE, sw=4))
    out.append(path(poly_path([(690, 108), (730, 150), (722, 158), (682, 116)]), fill=GOLD, stroke=OUTLINE, sw=4))
    # A rack of practice blades at the left.
    out.append(rect(110, 190, 170, 18, fill=wood, stroke=OUTLINE, sw=4))
    out.append(rect(110, 300, 170, 18, fill=wood, stroke=OUTLINE, sw=4))
    for i in range(4):
        x = 130 + i * 42
        out.append(rect(x, 140, 12, 210, fill=blade, stroke=OUTLINE, sw=3, r=4))
        out.append(rect(x - 8, 340, 28, 12, fill=GOLD, stroke=OUTLINE, sw=3))
    out.append(vignette(doc, 'train'))
    return out


def spiked_wall(doc, key, x0, x1, facing):
    stone = doc.linear('cw-' + key, [(0, light(STONE_LIGHT, 0.25)), (1, dark(STONE_LIGHT, 0.3))], 0, 0, 1, 0)
    out = [rect(min(x0, x1), 0, abs(x1 - x0), H, fill=stone, stroke=OUTLINE, sw=6)]
    for row in range(7):
        y = row * 68
        out.append(path('M%s %s H%s' % (f(min(x0, x1)), f(y), f(max(x0, x1))), stroke=STONE_BLACK, sw=4))
    iron = metal(doc, 'spike-' + key, IRON)
    edge = x1
    for i in range(8):
        y = 30 + i * 58
        tip = edge + facing * 60
        out.append(path(poly_path([(edge, y - 16), (tip, y), (edge, y + 16)]), fill=iron, stroke=OUTLINE, sw=4))
    return ''.join(out)


def art_crushing(doc):
    out = [chamber(doc, 'crush', glow=EMBER, seed=15)]
    out.append(spiked_wall(doc, 'l', 0, 300, 1))
    out.append(spiked_wall(doc, 'r', W, 685, -1))
    # Bones of the last who came this way, and arrows of the walls' course.
    for x in (400, 560):
        out.append(path('M%s 420 L%s 400' % (x, x + 40), stroke=BONE, sw=10))
        out.append(circle(x, 420, 9, fill=BONE, stroke=OUTLINE, sw=3))
        out.append(circle(x + 40, 400, 9, fill=BONE, stroke=OUTLINE, sw=3))
    for cx, d in ((420, 1), (565, -1)):
        tail = cx - d * 30
        out.append(path(poly_path([(tail, 175), (cx, 175), (cx, 155), (cx + d * 40, 190), (cx, 225), (cx, 205),
                                   (tail, 205)]), fill=EMBER, stroke=OUTLINE, sw=4))
    out.append(vignette(doc, 'crush'))
    return out


def art_dark(doc):
    out = [chamber(doc, 'dark', glow='#6a4a9a', wall=STONE, seed=16, light_at=(0.5, 0.9))]
    out.append(rect(0, 0, W, H, fill=STONE_BLACK, extra=' opacity="0.72"'))
    # Eyes in the dark, and the first step of a stair lit from below.
    rng = random.Random(4)
    for i in range(6):
        x, y = rng.uniform(120, 860), rng.uniform(70, 300)
        s = rng.uniform(1.6, 2.6)
        for dx in (-14, 14):
            out.append(ellipse(x + dx * s, y, 8 * s, 5 * s, fill='#f0e060', stroke=OUTLINE, sw=2))
            out.append(ellipse(x + dx * s, y, 2 * s, 4 * s, fill=STONE_BLACK))
    hand = doc.radial('dark-hand', [(0, '#ffe6a0', 0.8), (0.5, '#e0662a', 0.3), (1, '#e0662a', 0)])
    out.append(ellipse(490, 470, 260, 120, fill=hand))
    out.append(path('M420 470 C440 400 470 380 490 380 C520 380 540 410 560 470 Z', fill=mix(PARCHMENT_DARK, STONE, 0.3),
                    stroke=OUTLINE, sw=5))
    out.append(circle(490, 360, 22, fill='#ffe6a0', stroke=OUTLINE, sw=4))
    out.append(vignette(doc, 'dark', 0.9))
    return out


def art_devil(doc):
    out = [chamber(doc, 'devil', glow=BLOOD, seed=17, light_at=(0.5, 0.6))]
    body = doc.linear('devil-body', [(0, '#6a1410'), (1, '#1a0606')])
    # Hooded shoulders, head with horns, a grin; one hand holding out a glowing card.
    out.append(path('M250 470 C270 300 360 230 490 230 C620 230 710 300 730 470 Z', fill=body, stroke=OUTLINE, sw=6))
    out.append(circle(490, 190, 78, fill=body, stroke=OUTLINE, sw=6))
    horn = doc.linear('horn', [(0, BONE), (1, dark(BONE, 0.5))])
    out.append(path('M435 140 C400 100 395 60 420 20 C425 70 450 100 465 125 Z', fill=horn, stroke=OUTLINE, sw=5))
    out.append(path('M545 140 C580 100 585 60 560 20 C555 70 530 100 515 125 Z', fill=horn, stroke=OUTLINE, sw=5))
    for dx in (-28, 28):
        out.append(path(poly_path([(490 + dx - 16, 172), (490 + dx + 16, 172), (490 + dx, 188)]), fill='#ffd040',
                        stroke=OUTLINE, sw=3))
    out.append(path('M450 222 Q490 250 530 222 Q490 236 450 222 Z', fill=BONE, stroke=OUTLINE, sw=3))
    card_glow = doc.radial('card-glow', [(0, '#ffd04a', 0.8), (1, '#ffd04a', 0)])
    out.append(circle(690, 300, 110, fill=card_glow))
    out.append(path('M620 360 C650 330 680 330 700 340', stroke=OUTLINE, sw=26))
    out.append(path('M620 360 C650 330 680 330 700 340', stroke='#5a1210', sw=18))
    out.append(g([rect(-40, -55, 80, 110, fill=PARCHMENT, stroke=OUTLINE, sw=4, r=8),
                  rect(-30, -45, 60, 90, fill='none', stroke=GOLD, sw=4, r=5),
                  path(poly_path(star_points(0, 0, 22, 9, 5)), fill=GOLD, stroke=OUTLINE, sw=2)],
                 transform='translate(705 285) rotate(12)'))
    out.append(vignette(doc, 'devil'))
    return out


def art_encounter(doc):
    out = [chamber(doc, 'enc', glow=BLOOD, seed=18, light_at=(0.5, 0.55))]
    # A dark arch with something coming through it: a hunched shape, red eyes, fangs.
    out.append(path('M300 360 V170 C300 60 685 60 685 170 V360 Z', fill=STONE_BLACK, stroke=OUTLINE, sw=8))
    out.append(path('M300 360 V170 C300 60 685 60 685 170 V360', stroke=metal(doc, 'arch', STONE_LIGHT), sw=22))
    beast = doc.radial('beast', [(0, '#3a2a24'), (1, '#0a0706')], cx=0.5, cy=0.3, r=0.7)
    out.append(path('M360 360 C360 250 420 170 492 170 C565 170 625 250 625 360 Z', fill=beast, stroke=OUTLINE, sw=5))
    for dx in (-40, 40):
        out.append(ellipse(492 + dx, 240, 22, 12, fill='#ff3020', stroke=OUTLINE, sw=3))
        out.append(ellipse(492 + dx, 240, 6, 10, fill='#ffe080'))
    for i, dx in enumerate((-36, -12, 12, 36)):
        length = 34 if i in (0, 3) else 22
        out.append(path(poly_path([(492 + dx - 9, 290), (492 + dx + 9, 290), (492 + dx, 290 + length)]), fill=BONE,
                        stroke=OUTLINE, sw=3))
    # Claws on the arch's sides.
    for sx, d in ((330, 1), (655, -1)):
        for k in range(3):
            y = 280 + k * 18
            out.append(path('M%s %s q%s -10 %s 8' % (sx, y, d * 30, d * 44), stroke=BONE, sw=6))
    out.append(vignette(doc, 'enc'))
    return out


def art_gold(doc):
    out = [chamber(doc, 'gold', glow=GOLD, seed=19, light_at=(0.4, 0.45))]
    rng = random.Random(8)
    vein = doc.linear('vein', [(0, '#fff0a0'), (1, GOLD)])
    for i in range(7):
        x = rng.uniform(60, 880)
        y = rng.uniform(40, 300)
        pts = [(x, y)]
        for k in range(4):
            x += rng.uniform(30, 70)
            y += rng.uniform(-30, 30)
            pts.append((x, y))
        out.append(path('M' + ' L'.join('%s %s' % (f(a), f(b)) for a, b in pts), stroke=OUTLINE, sw=14))
        out.append(path('M' + ' L'.join('%s %s' % (f(a), f(b)) for a, b in pts), stroke=vein, sw=8))
    nug = doc.radial('nugget', [(0, '#fff4c0'), (0.5, GOLD), (1, dark(GOLD, 0.45))], cx=0.35, cy=0.3, r=0.8)
    for i in range(9):
        cx, cy = rng.uniform(520, 880), FLOOR + rng.uniform(10, 60)
        out.append(boulder_like(cx, cy, rng.uniform(14, 30), nug, rng))
    # A pick axe leaning on the wall.
    wood = doc.linear('pick-wood', [(0, light(LEATHER, 0.2)), (1, dark(LEATHER, 0.45))], 0, 0, 1, 0)
    out.append(path(poly_path([(250, 430), (268, 436), (380, 150), (362, 144)]), fill=wood, stroke=OUTLINE, sw=5))
    head = metal(doc, 'pick-head', IRON)
    out.append(path('M250 150 C300 110 420 110 480 160 C420 140 330 140 262 170 Z', fill=head, stroke=OUTLINE, sw=5))
    out.append(vignette(doc, 'gold'))
    return out


def boulder_like(cx, cy, r, fill, rng):
    pts = []
    for i in range(7):
        a = 2 * math.pi * i / 7
        rr = r * rng.uniform(0.7, 1.0)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return path(poly_path(pts), fill=fill, stroke=OUTLINE, sw=4)


def art_golem(doc):
    out = [chamber(doc, 'golem', glow=BLOOD, seed=20, light_at=(0.5, 0.3))]
    stone = doc.linear('golem-stone', [(0, light(STONE_LIGHT, 0.45)), (1, dark(STONE_LIGHT, 0.25))], 0, 0, 1, 1)
    # Blocky legs, trunk, arms and head, each a slab with chisel marks.
    slabs = [(395, 300, 80, 110), (510, 300, 80, 110), (355, 140, 275, 175), (285, 150, 70, 190), (630, 150, 70, 190),
             (430, 50, 125, 100)]
    body = [rect(x, y, w, h, fill=stone, stroke=OUTLINE, sw=6, r=10) for x, y, w, h in slabs]
    body.append(path('M380 200 L420 230 M560 180 L600 215 M440 280 L470 260', stroke=STONE_BLACK, sw=5))
    ruby = doc.radial('ruby', [(0, '#ffb0a0'), (0.4, '#e0202a'), (1, '#5a0a10')], cx=0.35, cy=0.35, r=0.7)
    halo = doc.radial('ruby-halo', [(0, '#ff3030', 0.7), (1, '#ff3030', 0)])
    for cx in (465, 520):
        body.append(circle(cx, 95, 40, fill=halo))
        body.append(path(poly_path([(cx, 78), (cx + 16, 95), (cx, 112), (cx - 16, 95)]), fill=ruby, stroke=OUTLINE,
                         sw=4))
    body.append(rect(455, 125, 75, 10, fill=STONE_BLACK, r=4))
    # Standing back in the hall: the lower strip of the window carries the card's warning.
    out.append(g(body, transform='translate(108 20) scale(0.78)'))
    out.append(vignette(doc, 'golem'))
    return out


ROOMS = {
    'alchemistlab': ('Alchemist Lab: flasks bubbling on a bench', art_alchemist),
    'batswarm': ('Bat Swarm: bats pouring out of the dark at a torch', art_bats),
    'cavein': ('Cave In: boulders falling through a cracked ceiling', art_cavein),
    'combattraining': ('Combat Training: a straw dummy and a rack of blades', art_training),
    'crushingwall': ('Crushing Wall: two spiked walls closing in', art_crushing),
    'darkroom': ('Dark Room: eyes in the black above a small light', art_dark),
    'dealwiththedevil': ('Deal with the Devil: a horned stranger holding out a card', art_devil),
    'encounter': ('Encounter: a beast with red eyes in a dark arch', art_encounter),
    'golddeposits': ('Gold Deposits: gold veins, nuggets and a pick axe', art_gold),
    'golemrubyeyes': ('Golem with Ruby Eyes: a stone giant with glowing rubies, standing back', art_golem),
}


def write_all(write, out):
    for name, (what, fn) in ROOMS.items():
        d = Doc(W, H, what)
        d.add(*fn(d))
        write(out, 'rooms/%s.svg' % name, d, 'Room card art (the frame\'s art window), ' + what)
