"""Icons, badges and room marks, each drawn in a 128 x 128 box: bold shapes, a gradient lit from
the upper left by torchlight, a dark ink outline. Each function takes the document (for its
gradients) and returns the SVG elements."""

import math

from palette import *
from svg import (circle, ellipse, f, g, light, dark, mix, outlined, path, poly_path, rect,
                 rounded_rect_path, star_points)

W = 5  # ink outline width in the 128 box


def metal(doc, name, base, horizontal=False):
    """A metallic gradient: a bright torchlit band near the top fading into shadow."""
    x2, y2 = (1, 0) if horizontal else (0, 1)
    return doc.linear('metal-' + name, [(0, light(base, 0.55)), (0.35, light(base, 0.15)), (0.6, base),
                                       (1, dark(base, 0.55))], 0, 0, x2, y2)


def lit(doc, name, base):
    """A rounded body lit from the upper left."""
    return doc.radial('lit-' + name, [(0, light(base, 0.45)), (0.55, base), (1, dark(base, 0.5))],
                      cx=0.38, cy=0.32, r=0.75)


# Loot kind icons ---------------------------------------------------------------------------------

def icon_treasure(doc):
    gold = lit(doc, 'gold', GOLD)
    side = doc.linear('coin-side', [(0, dark(GOLD, 0.15)), (1, dark(GOLD, 0.55))], 0, 0, 1, 0)
    out = []

    def stack(cx, base_y, n):
        for i in range(n):
            y = base_y - i * 11
            d = 'M%s %s A30 10 0 0 0 %s %s V%s A30 10 0 0 1 %s %s Z' % (
                f(cx - 30), f(y), f(cx + 30), f(y), f(y - 8), f(cx - 30), f(y - 8))
            out.append(outlined(d, side, INK, W / 2))
            out.append(ellipse(cx, y - 8, 30, 10, fill=gold, stroke=INK, sw=W * 0.6))
            out.append(ellipse(cx, y - 8, 19, 5.5, fill='none', stroke=dark(GOLD, 0.35), sw=2))
    stack(40, 112, 4)
    stack(92, 114, 2)
    # The upright coin in front, stamped with a crown.
    out.append(circle(84, 56, 30, fill=INK))
    out.append(circle(84, 56, 27, fill=gold))
    out.append(circle(84, 56, 20, fill='none', stroke=dark(GOLD, 0.4), sw=2.5))
    out.append(path(poly_path([(72, 64), (72, 48), (78, 55), (84, 44), (90, 55), (96, 48), (96, 64)]),
                    fill=dark(GOLD, 0.35)))
    out.append(path('M70 40 A22 22 0 0 1 92 36', stroke='#fff4dc', sw=3, extra=' opacity="0.7"'))
    return ''.join(out)


def icon_weapon(doc):
    blade = doc.linear('blade', [(0, '#f2f5f4'), (0.45, light(STEEL, 0.2)), (0.55, STEEL),
                                 (1, dark(STEEL, 0.5))], 0, 0, 0, 1)
    gold = metal(doc, 'gold', GOLD)
    leather = metal(doc, 'leather', LEATHER)
    parts = [
        outlined(poly_path([(-6, -7), (50, -7), (62, 0), (50, 7), (-6, 7)]), blade, INK, W / 2),
        path('M-4 0 H48', stroke=dark(STEEL, 0.45), sw=2.5),
        outlined(rounded_rect_path(-36, -5.5, 26, 11, 3), leather, INK, W / 2),
        path('M-31 -5 L-27 5 M-24 -5 L-20 5 M-17 -5 L-13 5', stroke=dark(LEATHER, 0.5), sw=2),
        outlined(rounded_rect_path(-12, -24, 8, 48, 3), gold, INK, W / 2),
        outlined('M-40 0 A8 8 0 1 0 -56 0 A8 8 0 1 0 -40 0 Z', gold, INK, W / 2),
    ]
    return g(parts, transform='translate(66 62) rotate(-45)')


def icon_scroll(doc):
    paper = doc.linear('paper', [(0, light(PARCHMENT, 0.3)), (1, PARCHMENT_DARK)], 0, 0, 1, 1)
    roll = doc.linear('roll', [(0, light(PARCHMENT, 0.2)), (0.5, PARCHMENT_DARK), (1, dark(PARCHMENT_DARK, 0.4))])
    seal = lit(doc, 'seal', BLOOD)
    out = [outlined('M28 30 H100 V96 H28 Z', paper, INK, W / 2)]
    for i, y in enumerate((44, 54, 64, 74)):
        out.append(path('M38 %d H%d' % (y, 90 if i % 2 == 0 else 80), stroke=mix(INK, PARCHMENT, 0.35), sw=3))
    for y in (28, 98):
        out.append(outlined(rounded_rect_path(18, y - 9, 92, 18, 9), roll, INK, W / 2))
        out.append(ellipse(18 + 6, y, 4, 8, fill=dark(PARCHMENT_DARK, 0.35)))
    out.append(outlined(poly_path(star_points(86, 96, 15, 12, 9)), seal, INK, W / 2))
    out.append(path('M86 104 L80 122 L86 117 L92 122 Z', fill=BLOOD, stroke=INK, sw=2.5))
    out.append(circle(86, 96, 7, fill='none', stroke=dark(BLOOD, 0.4), sw=2))
    return ''.join(out)


def icon_equipment(doc):
    iron = metal(doc, 'lantern-iron', LEATHER_IRON, horizontal=True)
    glow = doc.radial('lantern-glow', [(0, '#fff1b8'), (0.35, '#ffc35a'), (0.8, EMBER), (1, dark(EMBER, 0.4))],
                      cx=0.5, cy=0.55, r=0.6)
    out = [
        path('M48 22 A16 14 0 0 1 80 22', stroke=INK, sw=9),
        path('M48 22 A16 14 0 0 1 80 22', stroke=light(LEATHER_IRON, 0.3), sw=4),
        outlined(poly_path([(44, 42), (50, 28), (78, 28), (84, 42)]), iron, INK, W / 2),
        outlined(rounded_rect_path(40, 42, 48, 58, 6), glow, INK, W / 2),
        path('M56 44 V98 M72 44 V98', stroke=INK, sw=4),
        path('M42 70 H86', stroke=INK, sw=3),
        ellipse(64, 66, 6, 10, fill='#fff8d8', extra=' opacity="0.85"'),
        outlined(poly_path([(36, 100), (92, 100), (86, 112), (42, 112)]), iron, INK, W / 2),
    ]
    return ''.join(out)


def icon_armor(doc):
    iron = lit(doc, 'helm', IRON)
    out = [
        outlined('M26 112 V58 C26 30 44 16 64 16 C84 16 102 30 102 58 V112 Z', iron, INK, W / 2),
        path('M64 18 V112', stroke=dark(IRON, 0.4), sw=3),
        path('M32 58 H96', stroke=INK, sw=10),
        path('M32 58 H96', stroke=dark(IRON, 0.8), sw=5),
        path('M64 52 V100', stroke=INK, sw=8),
        path('M64 54 V98', stroke=light(IRON, 0.2), sw=3),
        path('M34 36 C40 26 50 20 60 19', stroke='#fff4dc', sw=3, extra=' opacity="0.6"'),
    ]
    for x, y in ((42, 80), (42, 92), (86, 80), (86, 92), (50, 86), (78, 86)):
        out.append(circle(x, y, 2.6, fill=INK))
    return ''.join(out)


def icon_potion(doc):
    glass = doc.radial('glass', [(0, '#f4efe2', 0.5), (1, '#8fa6a2', 0.35)], cx=0.4, cy=0.35, r=0.7)
    brew = doc.radial('brew', [(0, light(TEAL, 0.45)), (0.6, TEAL), (1, dark(TEAL, 0.55))], cx=0.4, cy=0.3, r=0.8)
    cork = metal(doc, 'cork', '#9a6a3e')
    cx, cy, r = 64, 80, 36
    sy = 70
    dx = math.sqrt(r * r - (sy - cy) ** 2)
    liquid = 'M%s %s A%s %s 0 1 0 %s %s C%s %s %s %s %s %s Z' % (
        f(cx - dx), f(sy), r, r, f(cx + dx), f(sy), f(cx + 12), f(sy - 6), f(cx - 12), f(sy + 6), f(cx - dx), f(sy))
    body = 'M54 24 H74 V46 A36 36 0 1 1 54 46 Z'
    out = [
        outlined(body, glass, INK, W / 2),
        path(liquid, fill=brew),
        circle(52, 92, 4, fill=light(TEAL, 0.6), extra=' opacity="0.8"'),
        circle(70, 100, 3, fill=light(TEAL, 0.6), extra=' opacity="0.8"'),
        circle(62, 84, 2.2, fill=light(TEAL, 0.6), extra=' opacity="0.8"'),
        path(body, stroke=INK, sw=W),
        path('M40 70 A26 26 0 0 1 52 54', stroke='#ffffff', sw=4, extra=' opacity="0.55"'),
        outlined(rounded_rect_path(50, 12, 28, 16, 4), cork, INK, W / 2),
        path('M50 30 H78', stroke=INK, sw=4),
    ]
    return ''.join(out)


def icon_henchmen(doc):
    cloak = lit(doc, 'cloak', BRONZE)
    spear = metal(doc, 'spear', STEEL)
    out = [
        path('M96 10 V118', stroke=INK, sw=9),
        path('M96 12 V118', stroke=mix(LEATHER, '#000000', 0.2), sw=4),
        outlined(poly_path([(96, 2), (104, 18), (96, 30), (88, 18)]), spear, INK, W / 2),
        outlined('M14 120 C16 92 30 80 44 76 C34 66 32 52 34 42 C36 24 50 14 64 14 C78 14 92 24 94 42 '
                 'C96 52 94 66 84 76 C98 80 112 92 114 120 Z', cloak, INK, W / 2),
        outlined('M46 50 C46 36 54 30 64 30 C74 30 82 36 82 50 C82 64 74 74 64 74 C54 74 46 64 46 50 Z',
                 dark(BRONZE, 0.85), INK, 1),
        circle(56, 52, 3.4, fill=EMBER),
        circle(72, 52, 3.4, fill=EMBER),
        path('M64 76 V118', stroke=dark(BRONZE, 0.5), sw=3),
        path('M38 36 C42 24 52 17 62 16', stroke='#fff4dc', sw=3, extra=' opacity="0.55"'),
    ]
    return ''.join(out)


LOOT_ICONS = {
    'treasure': icon_treasure, 'weapon': icon_weapon, 'scroll': icon_scroll, 'equipment': icon_equipment,
    'armor': icon_armor, 'potion': icon_potion, 'henchmen': icon_henchmen,
}


# Family icons ------------------------------------------------------------------------------------

def skull_shape(doc, bone_base=BONE):
    bone = lit(doc, 'bone', bone_base)
    hollow = dark(bone_base, 0.9)
    return [
        outlined('M28 62 C28 34 44 16 64 16 C84 16 100 34 100 62 C100 76 94 84 88 88 V104 H40 V88 '
                 'C34 84 28 76 28 62 Z', bone, INK, W / 2),
        path('M38 58 C38 48 46 44 54 46 C60 48 60 58 56 66 C52 72 40 70 38 58 Z', fill=hollow),
        path('M90 58 C90 48 82 44 74 46 C68 48 68 58 72 66 C76 72 88 70 90 58 Z', fill=hollow),
        path('M64 70 L58 82 H70 Z', fill=hollow),
        path('M48 90 V104 M56 92 V106 M64 92 V106 M72 92 V106 M80 90 V104', stroke=INK, sw=3),
        path('M40 34 C46 24 54 20 62 19', stroke='#fff4dc', sw=3, extra=' opacity="0.6"'),
        circle(48, 58, 3, fill=EMBER), circle(80, 58, 3, fill=EMBER),
    ]


def icon_monster(doc):
    return ''.join(skull_shape(doc))


def icon_boss(doc):
    horn = doc.linear('horn', [(0, light(BONE, 0.2)), (0.5, PARCHMENT_DARK), (1, dark(EMBER, 0.6))], 0, 1, 0, 0)
    out = [
        outlined('M34 44 C18 40 8 26 10 6 C18 20 28 26 42 28 Z', horn, INK, W / 2),
        outlined('M94 44 C110 40 120 26 118 6 C110 20 100 26 86 28 Z', horn, INK, W / 2),
    ]
    out += skull_shape(doc)
    out.append(outlined(poly_path([(44, 22), (50, 6), (57, 18), (64, 2), (71, 18), (78, 6), (84, 22)]),
                        metal(doc, 'crown', GOLD), INK, W / 2))
    return ''.join(out)


def icon_map(doc):
    disc = doc.radial('compass-disc', [(0, light(PARCHMENT, 0.3)), (1, PARCHMENT_DARK)], cx=0.4, cy=0.35, r=0.7)
    gold = metal(doc, 'compass-gold', GOLD)
    out = [circle(64, 64, 52, fill=INK), circle(64, 64, 48, fill=disc),
           circle(64, 64, 40, fill='none', stroke=mix(INK, PARCHMENT, 0.3), sw=2)]
    out.append(path(poly_path(star_points(64, 64, 36, 9, 4, rot=-45)), fill=mix(INK, PARCHMENT, 0.45)))
    out.append(outlined(poly_path(star_points(64, 64, 46, 10, 4)), gold, INK, W / 2))
    out.append(path('M64 18 L72 64 L64 64 Z', fill=BLOOD))
    out.append(circle(64, 64, 5, fill=INK))
    return ''.join(out)


def icon_cursed(doc):
    iris = doc.radial('cursed-iris', [(0, '#d6f27a'), (0.6, CURSED), (1, dark(CURSED, 0.6))])
    out = [
        outlined('M8 64 C30 30 98 30 120 64 C98 98 30 98 8 64 Z', doc.radial('cursed-white', [
            (0, '#e6e2c4'), (1, '#8d8a62')]), INK, W / 2),
        circle(64, 64, 24, fill=iris, stroke=INK, sw=3),
        path('M64 44 C58 56 58 72 64 84 C70 72 70 56 64 44 Z', fill=CURSED_BLACK),
        path('M40 92 C40 104 36 110 40 118 C44 110 42 104 44 92 Z', fill=CURSED, stroke=INK, sw=2.5),
        path('M84 92 C84 100 82 104 84 110 C88 104 86 100 88 92 Z', fill=CURSED, stroke=INK, sw=2.5),
        circle(56, 56, 4, fill='#ffffff', extra=' opacity="0.7"'),
    ]
    return ''.join(out)


def icon_legendary(doc):
    gold = metal(doc, 'legend-gold', LEGEND_GOLD)
    gem = lit(doc, 'gem-red', '#c42a2a')
    gem2 = lit(doc, 'gem-blue', '#3a6ac4')
    out = [
        outlined(poly_path([(16, 96), (12, 38), (40, 62), (64, 24), (88, 62), (116, 38), (112, 96)]), gold, INK, W / 2),
        outlined(rounded_rect_path(14, 94, 100, 20, 5), gold, INK, W / 2),
        circle(64, 104, 6, fill=gem, stroke=INK, sw=2.5),
        circle(36, 104, 4.5, fill=gem2, stroke=INK, sw=2.5),
        circle(92, 104, 4.5, fill=gem2, stroke=INK, sw=2.5),
    ]
    for x, y in ((12, 38), (64, 24), (116, 38)):
        out.append(circle(x, y, 7, fill=gem, stroke=INK, sw=3))
    out.append(path(poly_path(star_points(64, 70, 9, 3, 4)), fill='#fffbe6'))
    return ''.join(out)


FAMILY_ICONS = {'monster': icon_monster, 'boss': icon_boss, 'map': icon_map, 'cursed': icon_cursed,
                'legendary': icon_legendary}


# Stat badges: the number stands in the middle, so each keeps a calm centre. -------------------------

def badge_health(doc):
    fill = doc.radial('heart', [(0, light(BLOOD, 0.55)), (0.5, mix(BLOOD, '#c0302a', 0.5)), (1, dark(BLOOD, 0.5))],
                      cx=0.36, cy=0.3, r=0.8)
    d = 'M64 118 C22 88 6 60 14 36 C22 14 50 10 64 32 C78 10 106 14 114 36 C122 60 106 88 64 118 Z'
    return ''.join([outlined(d, fill, INK, W * 0.7),
                    path('M26 36 C30 24 42 20 50 26', stroke='#ffe8d8', sw=5, extra=' opacity="0.55"')])


def badge_armour(doc):
    fill = lit(doc, 'shield', IRON)
    d = 'M18 14 H110 V56 C110 88 90 108 64 122 C38 108 18 88 18 56 Z'
    out = [outlined(d, fill, INK, W * 0.7),
           path('M28 24 H100 V56 C100 82 84 98 64 110 C44 98 28 82 28 56 Z', stroke=dark(IRON, 0.45), sw=3)]
    for x, y in ((26, 20), (102, 20), (64, 116)):
        out.append(circle(x, y, 3.5, fill=light(IRON, 0.4), stroke=INK, sw=1.5))
    return ''.join(out)


def badge_damage(doc):
    fill = doc.radial('burst', [(0, '#ffd27a'), (0.45, EMBER), (1, dark(BLOOD, 0.3))], r=0.55)
    core = doc.radial('burst-core', [(0, mix(BLOOD, EMBER, 0.3)), (1, dark(BLOOD, 0.3))])
    return ''.join([outlined(poly_path(star_points(64, 64, 62, 36, 9)), fill, INK, W * 0.7),
                    circle(64, 64, 34, fill=core, stroke=INK, sw=3)])


def badge_value(doc):
    fill = lit(doc, 'coin', GOLD)
    out = [circle(64, 64, 58, fill=INK), circle(64, 64, 54, fill=fill)]
    for i in range(36):
        a = math.radians(i * 10)
        out.append(path('M%s %s L%s %s' % (f(64 + 50 * math.cos(a)), f(64 + 50 * math.sin(a)),
                                           f(64 + 54 * math.cos(a)), f(64 + 54 * math.sin(a))),
                        stroke=dark(GOLD, 0.45), sw=2))
    out.append(circle(64, 64, 42, fill='none', stroke=dark(GOLD, 0.4), sw=3))
    out.append(path('M30 44 A40 40 0 0 1 56 24', stroke='#fff6d8', sw=4, extra=' opacity="0.7"'))
    return ''.join(out)


BADGES = {'health': badge_health, 'armour': badge_armour, 'damage': badge_damage, 'value': badge_value}


# Room colour marks -------------------------------------------------------------------------------

def mark_outline(kind):
    c = 64
    if kind == 'diamond':
        return poly_path([(64, 8), (116, 64), (64, 120), (12, 64)])
    if kind == 'triangle':
        return poly_path([(64, 10), (120, 112), (8, 112)])
    if kind == 'circle':
        return 'M64 12 A52 52 0 1 1 63.99 12 Z'
    if kind == 'club':
        return ('M64 14 A24 24 0 0 1 84 52 A24 24 0 1 1 70 92 L78 118 H50 L58 92 '
                'A24 24 0 1 1 44 52 A24 24 0 0 1 64 14 Z')
    if kind == 'square':
        return rounded_rect_path(16, 16, 96, 96, 6)
    if kind == 'star':
        return poly_path(star_points(c, c, 60, 18, 4))
    if kind == 'cross':
        return poly_path([(48, 8), (80, 8), (80, 48), (120, 48), (120, 80), (80, 80), (80, 120), (48, 120), (48, 80),
                          (8, 80), (8, 48), (48, 48)])
    raise ValueError(kind)


def room_mark(doc, colour_name):
    colour, kind = ROOM_COLOURS[colour_name]
    d = mark_outline(kind)
    if colour_name == 'black':
        # Black on dark reads only through its pale rim.
        fill = doc.radial('mark-black', [(0, '#4a4242'), (0.6, colour), (1, '#0c0a0a')], cx=0.38, cy=0.32, r=0.75)
        return ''.join([path(d, fill=INK, stroke=INK, sw=16), path(d, fill=PALE_RIM, stroke=PALE_RIM, sw=8),
                        path(d, fill=fill)])
    fill = doc.radial('mark-' + colour_name, [(0, light(colour, 0.5)), (0.55, colour), (1, dark(colour, 0.45))],
                      cx=0.38, cy=0.32, r=0.75)
    return ''.join([outlined(d, fill, INK, W * 0.9),
                    path(d, stroke=light(colour, 0.45), sw=2, extra=' opacity="0.6" transform="translate(64 64) '
                         'scale(0.8) translate(-64 -64)"')])
