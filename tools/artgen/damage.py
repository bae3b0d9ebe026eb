"""The damage tokens laid on a hero who must take a hit: a blood-red shield-shaped seal with a
gold rim (blockable) or a jagged iron-and-ember seal (unblockable), the number drawn on its
centre by the engine, and the pulsing glow behind each."""

from palette import BLOOD, EMBER, GOLD, IRON, OUTLINE, STONE_BLACK
from svg import Doc, circle, dark, light, outlined, path, poly_path, star_points

TOKEN = 300


def blockable(doc):
    c = TOKEN // 2
    rim = doc.linear('rim', [(0, light(GOLD, 0.55)), (0.5, GOLD), (1, dark(GOLD, 0.55))], x2=1)
    face = doc.radial('face', [(0, light(BLOOD, 0.45)), (0.6, BLOOD), (1, dark(BLOOD, 0.6))], cx=0.38, cy=0.3, r=0.8)
    outer = 'M 40 52 Q 40 34 58 34 L 242 34 Q 260 34 260 52 L 260 150 Q 258 236 150 282 Q 42 236 40 150 Z'
    inner = 'M 60 62 Q 60 54 68 54 L 232 54 Q 240 54 240 62 L 240 148 Q 238 220 150 258 Q 62 220 60 148 Z'
    doc.add(path(outer, fill=STONE_BLACK, extra=' opacity="0.5" transform="translate(0 6)"'),
            path(outer, fill=rim, stroke=OUTLINE, sw=6),
            path(inner, fill=face, stroke=dark(GOLD, 0.6), sw=4),
            # A torchlit sheen on the upper left of the field.
            path('M 72 70 L 150 70 Q 110 100 74 150 Z', fill=light(BLOOD, 0.6), extra=' opacity="0.35"'),
            # A crack across the field: the blow that is coming.
            path('M 96 96 L 128 128 L 114 150 L 150 184 L 140 206 L 170 236', stroke=OUTLINE, sw=7,
                 extra=' opacity="0.6"'),
            # The seat of the number.
            circle(c, 146, 62, fill=dark(BLOOD, 0.55), stroke=dark(GOLD, 0.3), sw=4, extra=' opacity="0.9"'))
    return doc


def unblockable(doc):
    c = TOKEN // 2
    burst = doc.radial('burst', [(0, light(EMBER, 0.5)), (0.55, EMBER), (1, dark(BLOOD, 0.4))], cx=0.4, cy=0.35, r=0.75)
    iron = doc.radial('iron', [(0, light(IRON, 0.3)), (0.7, IRON), (1, dark(IRON, 0.6))], cx=0.38, cy=0.32, r=0.8)
    spikes = star_points(c, c, 142, 108, 12, rot=-90)
    doc.add(path(poly_path(spikes), fill=STONE_BLACK, extra=' opacity="0.5" transform="translate(0 6)"'),
            outlined(poly_path(spikes), burst, OUTLINE, 6),
            circle(c, c, 96, fill=iron, stroke=OUTLINE, sw=6),
            path('M 84 104 A 80 80 0 0 1 160 66', stroke=light(IRON, 0.6), sw=5, extra=' opacity="0.5"'),
            circle(c, c, 64, fill=dark(BLOOD, 0.5), stroke=dark(EMBER, 0.3), sw=4))
    return doc


def glow(doc, colour):
    c = TOKEN // 2
    ring = doc.radial('glow', [(0, colour, 0), (0.45, colour, 0), (0.66, light(colour, 0.5), 0.9),
                               (0.82, colour, 0.45), (1, colour, 0)])
    doc.add(circle(c, c, c, fill=ring))
    return doc


def write_all(write, out):
    write(out, 'ui/damage/blockable.svg', blockable(Doc(TOKEN, TOKEN, 'blockable damage token')),
          'Damage token that armour and shields can lessen; the amount is drawn on its centre')
    write(out, 'ui/damage/unblockable.svg', unblockable(Doc(TOKEN, TOKEN, 'unblockable damage token')),
          'Damage token nothing can lessen; the amount is drawn on its centre')
    write(out, 'ui/damage/glow_blockable.svg', glow(Doc(TOKEN, TOKEN, 'damage token glow'), EMBER),
          'Pulsing glow behind a damage token')
    write(out, 'ui/damage/glow_unblockable.svg', glow(Doc(TOKEN, TOKEN, 'unblockable token glow'), BLOOD),
          'Pulsing glow behind an unblockable damage token')
    write_more(write, out)
    write_inventory(write, out)


def impact(doc):
    # A jagged ember burst with a hot white core: the flash of a blow landing.
    c = HIT // 2
    hot = doc.radial('hot', [(0, '#fff6e0'), (0.35, light(EMBER, 0.6)), (0.75, EMBER), (1, dark(BLOOD, 0.3))])
    doc.add(outlined(poly_path(star_points(c, c, 150, 70, 11, rot=-80)), hot, OUTLINE, 5),
            path(poly_path(star_points(c, c, 78, 40, 7, rot=-60)), fill='#fff6e0', extra=' opacity="0.85"'))
    return doc


HIT = 320


def write_more(write, out):
    write(out, 'ui/damage/impact.svg', impact(Doc(HIT, HIT, 'hit flash')), 'The flash of a blow landing on a hero')
    write(out, 'heroes/minis/dead_hero.svg', dead_mini(Doc(128, 192, 'fallen hero map figure')),
          'Map figure of a fallen hero: a headstone with a sword across it')


def dead_mini(doc):
    # A fallen hero's map figure: a cracked headstone with a crossed sword on the same stone base.
    stone = doc.linear('dbase', [(0, '#6a5e52'), (0.5, '#4a4038'), (1, STONE_BLACK)])
    slab = doc.radial('dslab', [(0, '#8a8278'), (0.7, '#5e5850'), (1, '#2e2a26')], cx=0.35, cy=0.3, r=0.8)
    doc.add(path('M12 170 C12 160 116 160 116 170 L116 178 C116 190 12 190 12 178 Z', fill=stone, stroke=OUTLINE,
                 sw=3),
            path('M12 170 C12 160 116 160 116 170 C116 180 12 180 12 170 Z', fill=dark(GOLD, 0.35), stroke=OUTLINE,
                 sw=2.5),
            path('M30 168 L30 92 C30 60 98 60 98 92 L98 168 Z', fill=slab, stroke=OUTLINE, sw=4),
            path('M62 78 L56 100 L66 112 L58 134', stroke=OUTLINE, sw=3, extra=' opacity="0.7"'),
            # The sword laid across the grave.
            path('M22 150 L106 128', stroke=OUTLINE, sw=9),
            path('M22 150 L106 128', stroke=light(IRON, 0.4), sw=4),
            path('M40 132 L48 160', stroke=OUTLINE, sw=8),
            path('M40 132 L48 160', stroke=GOLD, sw=4))
    return doc


def slot_glow(doc):
    # The halo of an expanded inventory slot: a gold ring round the icon's seat.
    w, h = doc.w, doc.h
    ring = doc.radial('slotglow', [(0, GOLD, 0), (0.55, GOLD, 0), (0.75, light(GOLD, 0.5), 0.9), (1, GOLD, 0)])
    doc.add(path('M 0 0 L %d 0 L %d %d L 0 %d Z' % (w, w, h, h), fill=ring))
    return doc


def write_inventory(write, out):
    write(out, 'ui/inventory/slot_glow.svg', slot_glow(Doc(110, 260, 'inventory slot glow')),
          'Glow round the icon of an expanded inventory slot')
