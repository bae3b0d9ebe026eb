"""Illustrations of the loot cards of the fighting families (armour, henchmen, weapons), drawn
for the frame's art slot (512 x 390): a torchlit backdrop in the family's colour and the thing
itself in bold shapes with an ink outline. Cards that share a shape differ in metal, size and
marks, so that each reads on its own at the board's 0.28."""

import math

from palette import (BLOOD, BONE, BRONZE, CURSED, CURSED_BLACK, EMBER, GOLD, INK, IRON, LEATHER,
                     OUTLINE, PARCHMENT, STEEL, STONE, STONE_BLACK, TEAL)
from svg import Doc, circle, dark, ellipse, light, mix, outlined, path, poly_path, rect, star_points

W, H = 512, 390
CX, CY = W / 2, H / 2 + 6
INKW = 7


def lit(doc, name, base):
    return doc.radial('lit-' + name, [(0, light(base, 0.45)), (0.55, base), (1, dark(base, 0.55))],
                      cx=0.36, cy=0.3, r=0.8)


def metal(doc, name, base):
    return doc.linear('metal-' + name, [(0, light(base, 0.6)), (0.35, light(base, 0.2)), (0.62, base),
                                        (1, dark(base, 0.55))], 0, 0, 0.4, 1)


def backdrop(doc, colour, cursed=False):
    glow = doc.radial('back', [(0, light(colour, 0.25)), (0.55, dark(colour, 0.45)), (1, STONE_BLACK)],
                      cx=0.38, cy=0.34, r=0.85)
    out = [rect(0, 0, W, H, fill=glow)]
    # Flagstones behind, faint.
    for y in (300, 340):
        out.append(path('M0 %d H%d' % (y, W), stroke=dark(colour, 0.7), sw=3, extra=' opacity="0.5"'))
    for x in (60, 170, 300, 420):
        out.append(path('M%d 300 L%d 340 M%d 340 L%d 390' % (x, x - 14, x + 50, x + 40), stroke=dark(colour, 0.7),
                        sw=3, extra=' opacity="0.4"'))
    out.append(ellipse(CX, 318, 170, 26, fill=STONE_BLACK, extra=' opacity="0.55"'))
    if cursed:
        wisp = doc.radial('wisp', [(0, CURSED, 0.6), (1, CURSED, 0)])
        out += [circle(90, 90, 70, fill=wisp), circle(430, 120, 60, fill=wisp), circle(400, 300, 50, fill=wisp)]
    return out


def sheen(d, op=0.5):
    return path(d, stroke='#fff4dc', sw=6, extra=' opacity="%s"' % op)


def marks(kind, colour, cx, cy, s=1.0):
    """A small device painted on a shield or breastplate."""
    if kind == 'cross':
        return path('M%s %s V%s M%s %s H%s' % (cx, cy - 40 * s, cy + 40 * s, cx - 30 * s, cy - 6 * s, cx + 30 * s),
                    stroke=colour, sw=16 * s)
    if kind == 'clover':
        return ''.join(circle(cx + dx * s, cy + dy * s, 17 * s, fill=colour, stroke=INK, sw=3)
                       for dx, dy in ((0, -20), (-19, 4), (19, 4))) + path(
            'M%s %s L%s %s' % (cx, cy + 10 * s, cx + 8 * s, cy + 44 * s), stroke=colour, sw=8 * s)
    if kind == 'star':
        return outlined(poly_path(star_points(cx, cy, 34 * s, 14 * s, 5)), colour, INK, 3)
    if kind == 'boss':
        return circle(cx, cy, 26 * s, fill=colour, stroke=INK, sw=4)
    if kind == 'skull':
        return (circle(cx, cy - 6 * s, 26 * s, fill=colour, stroke=INK, sw=4) +
                circle(cx - 10 * s, cy - 8 * s, 6 * s, fill=INK) + circle(cx + 10 * s, cy - 8 * s, 6 * s, fill=INK) +
                rect(cx - 14 * s, cy + 14 * s, 28 * s, 14 * s, fill=colour, stroke=INK, sw=3))
    if kind == 'eye':
        return (ellipse(cx, cy, 30 * s, 16 * s, fill=PARCHMENT, stroke=INK, sw=4) +
                circle(cx, cy, 10 * s, fill=colour) + circle(cx, cy, 4 * s, fill=INK))
    return ''


# Armour ------------------------------------------------------------------------------------------

def shield(doc, name, shape, face, rim, device=None, device_colour=GOLD, scale=1.0):
    s = scale
    if shape == 'round':
        body = [circle(CX, CY, 140 * s, fill=metal(doc, name + 'rim', rim), stroke=INK, sw=INKW),
                circle(CX, CY, 118 * s, fill=lit(doc, name, face), stroke=dark(rim, 0.5), sw=5)]
        for a in range(0, 360, 30):
            x = CX + 129 * s * math.cos(math.radians(a))
            y = CY + 129 * s * math.sin(math.radians(a))
            body.append(circle(x, y, 6 * s, fill=light(rim, 0.4), stroke=INK, sw=2))
        body.append(sheen('M%s %s A120 120 0 0 1 %s %s' % (CX - 110 * s, CY - 40 * s, CX - 30 * s, CY - 118 * s)))
    else:
        top, bottom, half = {'heater': (-150, 150, 120), 'tower': (-165, 140, 100), 'kite': (-160, 170, 96)}[shape]
        top, bottom, half = top * s, bottom * s, half * s
        if shape == 'tower':
            d = 'M%s %s H%s V%s Q%s %s %s %s Q%s %s %s %s Z' % (
                CX - half, CY + top, CX + half, CY + bottom - 40 * s, CX + half, CY + bottom, CX, CY + bottom,
                CX - half, CY + bottom, CX - half, CY + bottom - 40 * s)
        elif shape == 'kite':
            d = 'M%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Z' % (
                CX - half, CY + top + 60 * s, CX - half, CY + top, CX, CY + top, CX + half, CY + top,
                CX + half, CY + top + 60 * s, CX, CY + bottom)
        else:
            d = 'M%s %s H%s V%s Q%s %s %s %s Q%s %s %s %s Z' % (
                CX - half, CY + top, CX + half, CY + top + 120 * s, CX + half, CY + bottom - 30 * s, CX, CY + bottom,
                CX - half, CY + bottom - 30 * s, CX - half, CY + top + 120 * s)
        body = [path(d, fill=metal(doc, name + 'rim', rim), stroke=INK, sw=INKW * 2.2),
                path(d, fill=lit(doc, name, face), stroke=dark(rim, 0.2), sw=INKW),
                sheen('M%s %s V%s' % (CX - half + 22 * s, CY + top + 24 * s, CY + top + 130 * s))]
    if device:
        body.append(marks(device, device_colour, CX, CY - 8 * s, s))
    return body


def helm(doc, name, base, crest=None, visor=True):
    iron = metal(doc, name, base)
    out = [outlined('M146 318 V190 C146 110 196 62 256 62 C316 62 366 110 366 190 V318 Q256 300 146 318 Z',
                    iron, INK, INKW)]
    if crest:
        out.insert(0, outlined('M236 70 Q256 10 300 26 Q330 40 320 80 Q290 50 256 66 Z', lit(doc, name + 'c', crest),
                               INK, 5))
    if visor:
        out += [path('M170 196 H342', stroke=INK, sw=22), path('M170 196 H342', stroke=dark(base, 0.8), sw=10),
                path('M256 186 V300', stroke=INK, sw=16), path('M256 190 V298', stroke=light(base, 0.2), sw=6)]
        for x, y in ((194, 246), (194, 272), (318, 246), (318, 272), (214, 260), (298, 260)):
            out.append(circle(x, y, 6, fill=INK))
    else:
        out += [path('M176 200 Q256 240 336 200 V250 Q256 290 176 250 Z', fill=STONE_BLACK, stroke=INK, sw=5),
                circle(222, 226, 8, fill=EMBER), circle(290, 226, 8, fill=EMBER)]
    out.append(sheen('M172 160 C184 112 212 84 244 74'))
    return out


def boots(doc, name, base, wing=False):
    leather = lit(doc, name, base)
    out = []
    for dx, flip in ((-80, 1), (60, 1)):
        x = CX + dx
        out.append(outlined('M%s 80 H%s V250 Q%s 262 %s 268 L%s 320 H%s Z' % (
            x - 40, x + 30, x + 30, x + 70, x + 90, x - 46), leather, INK, INKW))
        out.append(path('M%s 110 H%s M%s 150 H%s' % (x - 40, x + 30, x - 40, x + 30), stroke=dark(base, 0.5), sw=8))
        out.append(rect(x - 48, 300, 140, 24, fill=dark(base, 0.55), stroke=INK, sw=5, r=6))
        if wing:
            out.append(outlined('M%s 100 Q%s 60 %s 70 Q%s 96 %s 116 Z' % (x - 40, x - 90, x - 110, x - 80, x - 40),
                                lit(doc, name + 'w', PARCHMENT), INK, 4))
    out.append(sheen('M%s 96 V220' % (CX - 106)))
    return out


def breastplate(doc, name, base, device=None, device_colour=BLOOD):
    steel = metal(doc, name, base)
    out = [outlined('M150 80 L206 60 Q256 90 306 60 L362 80 L390 150 L350 170 L344 300 Q256 336 168 300 '
                    'L162 170 L122 150 Z', steel, INK, INKW),
           path('M256 92 V318', stroke=dark(base, 0.45), sw=6),
           path('M172 240 Q256 268 340 240', stroke=dark(base, 0.5), sw=6),
           sheen('M176 110 Q190 180 186 260')]
    if device:
        out.append(marks(device, device_colour, 256, 170, 0.9))
    return out


def gauntlet(doc, name, base, cuff=GOLD, fist=False, glow=None):
    steel = metal(doc, name, base)
    out = []
    if glow:
        halo = doc.radial(name + 'halo', [(0, glow, 0.9), (0.6, glow, 0.3), (1, glow, 0)])
        out.append(circle(CX, CY - 20, 170, fill=halo))
    out.append(outlined('M196 330 V236 H316 V330 Z', lit(doc, name + 'cuff', cuff), INK, INKW))
    if fist:
        out.append(outlined('M176 240 Q170 120 220 110 H320 Q352 112 350 160 V240 Z', steel, INK, INKW))
        for x in (214, 252, 290):
            out.append(path('M%s 116 V170' % x, stroke=INK, sw=6))
        out.append(outlined('M176 170 Q140 170 146 206 Q160 228 196 220', steel, INK, 6))
    else:
        for i, x in enumerate((206, 240, 274, 308)):
            top = 60 + abs(i - 1.5) * 18
            out.append(outlined('M%s 240 V%s Q%s %s %s %s V240 Z' % (x - 14, top + 14, x - 14, top, x + 14, top + 14),
                                steel, INK, 5))
        out.append(outlined('M186 250 V150 H336 V250 Z', steel, INK, INKW))
        out.append(outlined('M186 200 Q140 180 126 140 Q150 120 190 160', steel, INK, 6))
    out.append(sheen('M200 160 V230'))
    return out


def jerkin(doc, name, base, studs=False, rings=False):
    hide = lit(doc, name, base)
    out = [outlined('M160 70 L214 60 Q256 96 298 60 L352 70 L410 150 L360 180 L352 320 H160 L152 180 L102 150 Z',
                    hide, INK, INKW),
           path('M256 94 V320', stroke=dark(base, 0.5), sw=6)]
    if studs:
        for y in range(130, 310, 40):
            for x in (200, 230, 282, 312):
                out.append(circle(x, y, 7, fill=light(IRON, 0.4), stroke=INK, sw=2))
    if rings:
        for y in range(110, 320, 22):
            for x in range(176, 340, 22):
                out.append(circle(x + (11 if (y // 22) % 2 else 0), y, 9, stroke=dark(base, 0.6), sw=3))
    out.append(sheen('M180 100 Q196 180 188 290'))
    return out


# Henchmen ----------------------------------------------------------------------------------------

def beast_head(doc, name, fur, eyes=EMBER, ears='round', snout=1.0, fangs=True):
    body = lit(doc, name, fur)
    out = []
    if ears == 'round':
        out += [circle(168, 110, 40, fill=body, stroke=INK, sw=INKW), circle(344, 110, 40, fill=body, stroke=INK, sw=INKW)]
    else:
        out += [outlined('M170 150 L150 40 L226 110 Z', body, INK, INKW),
                outlined('M342 150 L362 40 L286 110 Z', body, INK, INKW)]
    out += [outlined('M256 80 C340 80 380 140 370 210 C360 280 300 330 256 336 C212 330 152 280 142 210 '
                     'C132 140 172 80 256 80 Z', body, INK, INKW),
            ellipse(256, 250, 70 * snout, 54, fill=light(fur, 0.35), stroke=INK, sw=5),
            ellipse(256, 222, 26, 18, fill=INK),
            circle(210, 178, 14, fill=eyes, stroke=INK, sw=4), circle(302, 178, 14, fill=eyes, stroke=INK, sw=4),
            circle(210, 178, 5, fill=INK), circle(302, 178, 5, fill=INK),
            path('M206 280 Q256 304 306 280', stroke=INK, sw=6)]
    if fangs:
        out += [outlined('M222 282 L230 312 L238 286 Z', BONE, INK, 3), outlined('M290 282 L282 312 L274 286 Z', BONE, INK, 3)]
    out.append(sheen('M172 170 C180 120 210 96 246 90'))
    return out


def cobra(doc, name, scales):
    body = lit(doc, name, scales)
    return [outlined('M140 330 Q100 300 150 280 Q260 250 300 300 Q330 340 220 336 Z', body, INK, INKW),
            outlined('M250 300 Q210 220 240 150 Q190 130 180 90 Q200 40 256 40 Q312 40 332 90 Q322 130 272 150 '
                     'Q300 220 280 300 Z', body, INK, INKW),
            path('M256 160 V290', stroke=light(scales, 0.5), sw=18, extra=' opacity="0.6"'),
            circle(232, 90, 10, fill=GOLD, stroke=INK, sw=3), circle(280, 90, 10, fill=GOLD, stroke=INK, sw=3),
            path('M256 124 V150 M256 150 L244 166 M256 150 L268 166', stroke=BLOOD, sw=5),
            sheen('M196 90 Q206 60 240 50')]


def person(doc, name, robe, skin='#d9a878', hat=None, beard=None, weapon=None, helmet=None, plume=None):
    cloth = lit(doc, name, robe)
    out = []
    if weapon == 'staff':
        out += [path('M360 40 V340', stroke=INK, sw=16), path('M360 42 V340', stroke=LEATHER, sw=8),
                circle(360, 40, 20, fill=lit(doc, name + 'orb', TEAL), stroke=INK, sw=5)]
    if weapon == 'sword':
        out += [path('M360 40 L360 250', stroke=INK, sw=26), path('M360 44 L360 250', stroke=light(STEEL, 0.3), sw=14),
                rect(330, 250, 60, 16, fill=GOLD, stroke=INK, sw=4), path('M360 266 V310', stroke=LEATHER, sw=14)]
    if weapon == 'axe':
        out += [path('M360 60 V340', stroke=INK, sw=16), path('M360 62 V340', stroke=LEATHER, sw=8),
                outlined('M360 80 Q420 70 430 130 Q410 160 360 150 Z', metal(doc, name + 'axe', STEEL), INK, 5)]
    out += [outlined('M120 340 C126 260 170 222 214 214 H298 C342 222 386 260 392 340 Z', cloth, INK, INKW),
            outlined('M256 70 C300 70 322 104 322 146 C322 196 294 224 256 224 C218 224 190 196 190 146 '
                     'C190 104 212 70 256 70 Z', lit(doc, name + 'skin', skin), INK, INKW),
            circle(234, 146, 7, fill=INK), circle(278, 146, 7, fill=INK)]
    if beard:
        out.append(outlined('M196 160 Q200 270 256 300 Q312 270 316 160 Q296 200 256 200 Q216 200 196 160 Z',
                            lit(doc, name + 'beard', beard), INK, 5))
    else:
        out.append(path('M238 188 Q256 198 274 188', stroke=INK, sw=5))
    if hat == 'hood':
        out.append(outlined('M180 170 C176 80 210 40 256 40 C302 40 336 80 332 170 C320 110 296 92 256 92 '
                            'C216 92 192 110 180 170 Z', cloth, INK, INKW))
    if helmet:
        out.append(outlined('M184 130 C184 70 216 48 256 48 C296 48 328 70 328 130 Z', metal(doc, name + 'helm', helmet),
                            INK, INKW))
        out.append(path('M176 130 H336', stroke=INK, sw=12))
        if plume:
            out.append(outlined('M250 52 Q240 0 300 10 Q330 20 310 52 Z', lit(doc, name + 'plume', plume), INK, 5))
    out.append(sheen('M140 320 C150 270 180 240 214 230', 0.35))
    return out


def rats(doc, name, fur):
    body = lit(doc, name, fur)
    out = []
    for dx, dy, s in ((-100, 40, 0.8), (90, 50, 0.75), (0, 0, 1.0)):
        x, y = CX + dx, CY + dy
        out += [path('M%s %s Q%s %s %s %s' % (x + 60 * s, y + 20 * s, x + 140 * s, y + 40 * s, x + 120 * s, y - 30 * s),
                     stroke=INK, sw=8 * s),
                outlined('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
                    x - 90 * s, y, x - 60 * s, y - 60 * s, x + 60 * s, y - 60 * s, x + 70 * s, y + 20 * s,
                    x + 40 * s, y + 50 * s, x - 60 * s, y + 50 * s, x - 90 * s, y), body, INK, 5),
                circle(x - 40 * s, y - 44 * s, 18 * s, fill=light(fur, 0.3), stroke=INK, sw=4),
                circle(x - 66 * s, y - 8 * s, 6 * s, fill=EMBER)]
    return out


def spider(doc, name, chitin):
    body = lit(doc, name, chitin)
    out = []
    for side in (-1, 1):
        for i, (a, b) in enumerate(((60, 40), (90, 110), (120, 180), (150, 250))):
            out.append(path('M%s %s Q%s %s %s %s' % (CX, CY, CX + side * (150 + i * 10), CY - 120 + i * 60,
                                                      CX + side * (200 + i * 6), CY + 40 + i * 40),
                            stroke=INK, sw=14))
            out.append(path('M%s %s Q%s %s %s %s' % (CX, CY, CX + side * (150 + i * 10), CY - 120 + i * 60,
                                                      CX + side * (200 + i * 6), CY + 40 + i * 40),
                            stroke=chitin, sw=6))
    out += [ellipse(CX, CY + 50, 90, 80, fill=body, stroke=INK, sw=INKW),
            circle(CX, CY - 40, 56, fill=body, stroke=INK, sw=INKW),
            marks('skull', BLOOD, CX, CY + 50, 0.9)]
    for dx in (-22, -8, 8, 22):
        out.append(circle(CX + dx, CY - 50 + abs(dx) * 0.4, 7, fill=EMBER))
    return out


def skeleton(doc, name):
    bone = lit(doc, name, BONE)
    out = [outlined('M256 60 C304 60 326 96 326 136 C326 160 314 176 302 184 V214 H210 V184 C198 176 186 160 186 136 '
                    'C186 96 208 60 256 60 Z', bone, INK, INKW),
           circle(230, 136, 16, fill=INK), circle(282, 136, 16, fill=INK),
           circle(230, 136, 5, fill=CURSED), circle(282, 136, 5, fill=CURSED),
           path('M256 156 L246 176 H266 Z', fill=INK),
           path('M222 196 V214 M238 198 V216 M254 198 V216 M270 198 V216 M286 196 V214', stroke=INK, sw=4),
           path('M256 222 V330', stroke=INK, sw=22), path('M256 222 V330', stroke=BONE, sw=12)]
    for y in (244, 270, 296):
        out += [path('M256 %d Q206 %d 190 %d' % (y, y - 6, y + 20), stroke=INK, sw=14),
                path('M256 %d Q306 %d 322 %d' % (y, y - 6, y + 20), stroke=INK, sw=14),
                path('M256 %d Q206 %d 190 %d' % (y, y - 6, y + 20), stroke=BONE, sw=7),
                path('M256 %d Q306 %d 322 %d' % (y, y - 6, y + 20), stroke=BONE, sw=7)]
    out += [path('M330 100 L360 330', stroke=INK, sw=14), path('M330 100 L360 330', stroke=IRON, sw=6)]
    return out


# The cards ---------------------------------------------------------------------------------------

ARMOR_BACK = mix(STEEL, STONE, 0.6)
HENCH_BACK = mix(BRONZE, STONE, 0.55)

ARMOUR = {
    'buckler': lambda d: shield(d, 'buckler', 'round', LEATHER, IRON, 'boss', light(IRON, 0.3), 0.8),
    'round_shield': lambda d: shield(d, 'round', 'round', mix(BLOOD, LEATHER, 0.5), BRONZE, 'star', GOLD),
    'kite_shield': lambda d: shield(d, 'kite', 'kite', TEAL, STEEL, 'cross', PARCHMENT),
    'tower_shield': lambda d: shield(d, 'tower', 'tower', IRON, dark(IRON, 0.2), 'boss', GOLD),
    'leather_jerkin': lambda d: jerkin(d, 'jerkin', LEATHER, studs=True),
    'chain_mail': lambda d: jerkin(d, 'chain', STEEL, rings=True),
    'plate_armour': lambda d: breastplate(d, 'plate', STEEL, 'boss', GOLD),
    'iron_helm': lambda d: helm(d, 'ironhelm', IRON),
    'boots_of_agility': lambda d: boots(d, 'agileboots', mix(LEATHER, TEAL, 0.3), wing=True),
    'breastplate_of_vitality': lambda d: breastplate(d, 'vitalplate', light(STEEL, 0.1), 'cross', BLOOD),
    'gauntlets_of_strength': lambda d: gauntlet(d, 'strgaunt', STEEL, GOLD, fist=True),
    'helm_of_intellect': lambda d: helm(d, 'wisehelm', light(STEEL, 0.1), crest=TEAL),
    'lucky_shield': lambda d: shield(d, 'lucky', 'heater', mix(TEAL, '#3f8f3a', 0.6), GOLD, 'clover', '#6fcf5a'),
}

CURSED_ARMOUR = {
    'cursed_boots': lambda d: boots(d, 'cboots', mix(CURSED_BLACK, LEATHER, 0.5)),
    'cursed_breastplate': lambda d: breastplate(d, 'cplate', mix(IRON, CURSED, 0.25), 'skull', BONE),
    'cursed_gauntlet': lambda d: gauntlet(d, 'cgaunt', mix(IRON, CURSED_BLACK, 0.4), dark(CURSED, 0.4), glow=CURSED),
    'cursed_helm': lambda d: helm(d, 'chelm', mix(IRON, CURSED_BLACK, 0.4), visor=False),
    'cursed_shield': lambda d: shield(d, 'cshield', 'heater', CURSED_BLACK, dark(IRON, 0.3), 'eye', CURSED),
}

HENCHMEN = {
    'charmed_cave_bear': lambda d: beast_head(d, 'bear', LEATHER, ears='round', snout=1.1),
    'charmed_direwolf': lambda d: beast_head(d, 'direwolf', mix(IRON, STONE, 0.3), eyes=GOLD, ears='pointed', snout=0.9),
    'charmed_wolf': lambda d: beast_head(d, 'wolf', mix(LEATHER, BONE, 0.4), eyes=EMBER, ears='pointed', snout=0.8),
    'charmed_cobra': lambda d: cobra(d, 'cobra', mix(TEAL, GOLD, 0.3)),
    'charmed_rats': lambda d: rats(d, 'rats', mix(IRON, LEATHER, 0.5)),
    'charmed_spider': lambda d: spider(d, 'spider', mix(STONE_BLACK, BLOOD, 0.3)),
    'skeleton': lambda d: skeleton(d, 'skel'),
    'dwarf': lambda d: person(d, 'dwarf', mix(BLOOD, LEATHER, 0.4), beard=EMBER, helmet=IRON, weapon='axe'),
    'wiseman': lambda d: person(d, 'wise', mix(TEAL, STONE, 0.5), beard=BONE, hat='hood', weapon='staff'),
    'sellsword': lambda d: person(d, 'sell', mix(LEATHER, IRON, 0.5), helmet=STEEL, weapon='sword'),
    'house_retainer': lambda d: person(d, 'retainer', mix(BLOOD, GOLD, 0.3), helmet=light(STEEL, 0.2),
                                       plume=BLOOD, weapon='sword'),
}


def illustration(name, colour, draw, cursed=False):
    doc = Doc(W, H, name.replace('_', ' '))
    doc.add(*backdrop(doc, colour, cursed))
    doc.add(*draw(doc))
    return doc


def write_all(write, out):
    for name, draw in ARMOUR.items():
        write(out, 'loot/armor/%s.svg' % name, illustration(name, ARMOR_BACK, draw),
              'Armour card art: %s' % name.replace('_', ' '))
    for name, draw in CURSED_ARMOUR.items():
        write(out, 'loot/cursed/%s.svg' % name, illustration(name, mix(CURSED, STONE, 0.7), draw, cursed=True),
              'Cursed armour card art: %s' % name.replace('_', ' '))
    for name, draw in HENCHMEN.items():
        write(out, 'loot/henchmen/%s.svg' % name, illustration(name, HENCH_BACK, draw),
              'Henchman card art: %s' % name.replace('_', ' '))
