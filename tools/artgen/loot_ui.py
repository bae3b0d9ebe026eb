"""The widgets through which a hero gives up or takes a card: the toll slot (an iron-bound niche
with a coin slot and chains, a card's size) and the smoke behind a loot selection (a dark,
soft-edged cloud, stretched as a nine-patch)."""

from palette import BRONZE, EMBER, GOLD, IRON, OUTLINE, STONE, STONE_BLACK, STONE_LIGHT
from svg import Doc, circle, dark, light, path, rect, rounded_rect_path

SLOT_W, SLOT_H = 600, 825
SMOKE = 256
SMOKE_MARGIN = 96


def toll_slot(doc):
    w, h = SLOT_W, SLOT_H
    stone = doc.linear('stone', [(0, light(STONE, 0.25)), (1, dark(STONE, 0.5))], x2=0.6, y2=1)
    niche = doc.radial('niche', [(0, dark(STONE_BLACK, 0.1)), (0.8, STONE_BLACK), (1, '#000000')],
                       cx=0.45, cy=0.4, r=0.7)
    iron = doc.linear('iron', [(0, light(IRON, 0.45)), (0.5, IRON), (1, dark(IRON, 0.55))], x2=1)
    coin = doc.radial('coin', [(0, light(GOLD, 0.6)), (0.6, GOLD), (1, dark(GOLD, 0.5))], cx=0.35, cy=0.3)
    doc.add(path(rounded_rect_path(8, 8, w - 16, h - 16, 46), fill=stone, stroke=OUTLINE, sw=12),
            path(rounded_rect_path(58, 58, w - 116, h - 116, 30), fill=niche, stroke=dark(STONE_LIGHT, 0.2), sw=8),
            # Iron bands across the niche, riveted at the ends.
            rect(20, 150, w - 40, 44, fill=iron, stroke=OUTLINE, sw=6, r=8),
            rect(20, h - 194, w - 40, 44, fill=iron, stroke=OUTLINE, sw=6, r=8))
    for y in (172, h - 172):
        for x in (44, w - 44):
            doc.add(circle(x, y, 11, fill=light(IRON, 0.5), stroke=OUTLINE, sw=4))
    # The coin slot at the heart of the niche, glowing faintly from within.
    cx, cy = w / 2, h / 2
    doc.add(circle(cx, cy, 130, fill=dark(BRONZE, 0.55), stroke=OUTLINE, sw=10),
            circle(cx, cy, 108, fill=BRONZE, stroke=dark(BRONZE, 0.5), sw=6),
            rect(cx - 70, cy - 16, 140, 32, fill='#000000', stroke=OUTLINE, sw=6, r=10),
            rect(cx - 56, cy - 6, 112, 12, fill=EMBER, r=6, extra=' opacity="0.75"'),
            circle(cx, cy - 190, 46, fill=coin, stroke=OUTLINE, sw=7),
            path('M %d %d L %d %d' % (cx, cy - 158, cx, cy - 132), stroke=OUTLINE, sw=9),
            path('M %d %d L %d %d' % (cx - 22, cy - 150, cx, cy - 128), stroke=OUTLINE, sw=9),
            path('M %d %d L %d %d' % (cx + 22, cy - 150, cx, cy - 128), stroke=OUTLINE, sw=9),
            # A torchlit edge on the upper left of the frame.
            path('M 30 120 Q 30 30 120 30', stroke=light(STONE_LIGHT, 0.5), sw=8, extra=' opacity="0.6"'))
    return doc


def smoke(doc):
    s = SMOKE
    cloud = doc.radial('cloud', [(0, STONE_BLACK, 0.92), (0.55, STONE_BLACK, 0.85), (0.8, dark(STONE, 0.3), 0.45),
                                 (1, STONE_BLACK, 0)])
    doc.add(rect(0, 0, s, s, fill=cloud, r=s / 2 - 8),
            circle(s * 0.34, s * 0.36, s * 0.16, fill=light(STONE, 0.1), extra=' opacity="0.25"'),
            circle(s * 0.64, s * 0.6, s * 0.2, fill=light(STONE, 0.05), extra=' opacity="0.2"'))
    return doc


def write_all(write, out):
    write(out, 'ui/toll/toll_slot.svg', toll_slot(Doc(SLOT_W, SLOT_H, 'loot toll slot')),
          'Loot toll: a stone niche with a coin slot, the size of a card; a card of the kind asked is dropped on it')
    write(out, 'ui/toll/selection_smoke.svg', smoke(Doc(SMOKE, SMOKE, 'loot selection smoke')),
          'Smoke behind a loot selection, a nine-patch with %d px margins' % SMOKE_MARGIN)
