"""Illustrations of the loot cards of the fighting families (armour, henchmen, weapons), drawn
for the frame's art slot (512 x 390): a torchlit backdrop in the family's colour and the thing
itself in bold shapes with an ink outline. Cards that share a shape differ in metal, size and
marks, so that each reads on its own at the board's 0.28."""

import math

from palette import (BLOOD, BONE, BRONZE, CURSED, CURSED_BLACK, EMBER, GOLD, INK, IRON, LEATHER,
                     OUTLINE, PARCHMENT, STEEL, STONE, STONE_BLACK, TEAL)
from svg import Doc, circle, dark, ellipse, f, g, light, mix, outlined, path, poly_path, rect, star_points

W, H = 512, 390
CX, CY = W / 2, H / 2 + 6
INKW = 7


def lit(doc, name, base):
    return doc.radial('lit-' + name, [(0, light(base, 0.45)), (0.55, base), (1, dark(base, 0.55))],
                      cx=0.36, cy=0.3, r=0.8)


def metal(doc, name, base):
    return doc.linear('metal-' + name, [(0, light(base, 0.6)), (0.35, light(base, 0.2)), (0.62, base),
                                        (1, dark(base, 0.55))], 0, 0, 0.4, 1)


def backdrop(doc, colour, cursed=False, warm=None):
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
    if warm:
        halo = doc.radial('warm', [(0, warm, 0.55), (1, warm, 0)])
        out.append(circle(CX + 40, CY - 30, 190, fill=halo))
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



# Weapons -----------------------------------------------------------------------------------------

def turned(content, angle, cx=CX, cy=CY):
    return g(content, transform='rotate(%s %s %s)' % (angle, cx, cy))


def haft(doc, name, x0, y0, x1, y1, wood=LEATHER, width=26):
    """A wooden shaft from (x0, y0) to (x1, y1) with a leather grip near the lower end."""
    grain = lit(doc, name + 'haft', wood)
    gx, gy = x0 + (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.12
    hx, hy = x0 + (x1 - x0) * 0.32, y0 + (y1 - y0) * 0.32
    return [path('M%s %s L%s %s' % (x0, y0, x1, y1), stroke=INK, sw=width + INKW * 2),
            path('M%s %s L%s %s' % (x0, y0, x1, y1), stroke=grain, sw=width),
            path('M%s %s L%s %s' % (gx, gy, hx, hy), stroke=dark(LEATHER, 0.45), sw=width + 4),
            path('M%s %s L%s %s' % (gx, gy, hx, hy), stroke=INK, sw=3,
                 extra=' stroke-dasharray="6 10" opacity="0.7"')]


def axe(doc, name, head=STEEL, double=False):
    out = haft(doc, name, 256, 350, 256, 60)
    steel = metal(doc, name, head)
    out.append(outlined('M262 86 Q330 40 396 70 Q372 150 396 230 Q330 256 262 180 Z', steel, INK, INKW))
    if double:
        out.append(outlined('M250 86 Q182 40 116 70 Q140 150 116 230 Q182 256 250 180 Z', steel, INK, INKW))
    out += [rect(238, 80, 36, 110, fill=metal(doc, name + 'c', IRON), stroke=INK, sw=5, r=6),
            sheen('M382 84 Q362 150 384 216', 0.7)]
    return [turned(out, 28)]


def mace(doc, name, head=IRON):
    out = haft(doc, name, 256, 350, 256, 150, width=24)
    ball = metal(doc, name, head)
    for a in range(0, 360, 45):
        x = 256 + 98 * math.cos(math.radians(a))
        y = 118 + 98 * math.sin(math.radians(a))
        bx = 256 + 60 * math.cos(math.radians(a + 14))
        by = 118 + 60 * math.sin(math.radians(a + 14))
        cx = 256 + 60 * math.cos(math.radians(a - 14))
        cy = 118 + 60 * math.sin(math.radians(a - 14))
        out.append(outlined('M%s %s L%s %s L%s %s Z' % (f(x), f(y), f(bx), f(by), f(cx), f(cy)),
                            light(head, 0.35), INK, 4))
    out += [circle(256, 118, 66, fill=ball, stroke=INK, sw=INKW),
            circle(256, 118, 26, fill=dark(head, 0.3), stroke=INK, sw=4),
            sheen('M214 92 Q226 70 250 64', 0.7)]
    return [turned(out, -22)]


def knife(doc, name, blade=STEEL, grip=LEATHER, length=200):
    top = 300 - length
    out = [outlined('M244 232 L244 %s Q256 %s 268 %s L268 232 Z' % (top + 40, top, top + 40),
                    metal(doc, name, blade), INK, 5),
           path('M256 %s V228' % (top + 30), stroke=dark(blade, 0.35), sw=4),
           rect(222, 228, 68, 16, fill=lit(doc, name + 'x', BRONZE), stroke=INK, sw=5, r=5),
           rect(246, 244, 20, 52, fill=lit(doc, name + 'g', grip), stroke=INK, sw=5, r=4),
           circle(256, 304, 12, fill=lit(doc, name + 'p', BRONZE), stroke=INK, sw=4)]
    return out


def throwing_blades(doc, name):
    out = []
    for i, a in enumerate((-34, 0, 34)):
        out.append(turned(knife(doc, '%s%d' % (name, i), light(STEEL, 0.1 * i), mix(LEATHER, BLOOD, 0.3), 210),
                          a, 256, 300))
    return [g(out, transform='translate(-51 -50) scale(1.2)')]


def halberd(doc, name):
    out = haft(doc, name, 256, 370, 256, 34, width=20)
    steel = metal(doc, name, STEEL)
    out += [outlined('M256 10 L276 70 L236 70 Z', steel, INK, 5),
            outlined('M266 80 Q340 66 366 110 Q346 150 366 190 Q330 200 266 160 Z', steel, INK, INKW),
            outlined('M246 96 L170 120 L246 140 Z', steel, INK, 5),
            rect(240, 70, 32, 100, fill=metal(doc, name + 'c', IRON), stroke=INK, sw=5, r=5),
            sheen('M352 118 Q340 150 352 180', 0.7)]
    return [turned(out, 24)]


def javelin(doc, name):
    out = []
    for i, dx in enumerate((-40, 40)):
        one = haft(doc, '%s%d' % (name, i), 256 + dx, 380, 256 + dx, 90, wood=mix(LEATHER, BONE, 0.35), width=14)
        one += [outlined('M%s 12 Q%s 60 %s 100 H%s Q%s 60 %s 12 Z' % (256 + dx, 226 + dx, 240 + dx, 272 + dx,
                                                                    286 + dx, 256 + dx),
                         metal(doc, '%s%dp' % (name, i), STEEL), INK, 5),
                path('M%s 30 V92' % (256 + dx), stroke=dark(STEEL, 0.35), sw=4),
                outlined('M%s 330 L%s 376 L%s 360 Z M%s 330 L%s 376 L%s 360 Z' % (
                    250 + dx, 226 + dx, 250 + dx, 262 + dx, 286 + dx, 262 + dx), lit(doc, '%s%df' % (name, i), BLOOD),
                    INK, 3)]
        out.append(turned(one, 18 + i * 14, 256 + dx, 220))
    return out


def crossbow(doc, name):
    wood = lit(doc, name + 'w', LEATHER)
    steel = metal(doc, name, STEEL)
    out = [outlined('M236 110 H276 L284 330 Q256 350 228 330 Z', wood, INK, INKW),
           outlined('M110 150 Q256 60 402 150 L394 166 Q256 84 118 166 Z', steel, INK, 5),
           path('M116 160 L256 232 L396 160', stroke=INK, sw=7),
           path('M116 160 L256 232 L396 160', stroke=BONE, sw=3),
           path('M256 232 V70', stroke=INK, sw=14), path('M256 230 V74', stroke=light(LEATHER, 0.3), sw=6),
           outlined('M256 40 L272 76 H240 Z', steel, INK, 4),
           rect(244, 250, 24, 40, fill=dark(IRON, 0.2), stroke=INK, sw=4, r=4),
           sheen('M140 146 Q200 110 240 104', 0.6)]
    return [turned(out, -14)]


def staff(doc, name, gem=TEAL):
    out = haft(doc, name, 256, 372, 256, 120, wood=mix(LEATHER, STONE, 0.3), width=22)
    halo = doc.radial(name + 'halo', [(0, light(gem, 0.6), 0.95), (0.5, gem, 0.45), (1, gem, 0)])
    out += [circle(256, 92, 110, fill=halo),
            path('M226 128 Q214 84 240 60 M286 128 Q298 84 272 60', stroke=INK, sw=18),
            path('M226 128 Q214 84 240 60 M286 128 Q298 84 272 60', stroke=BRONZE, sw=8),
            outlined('M256 34 L290 88 L256 140 L222 88 Z', lit(doc, name + 'gem', gem), INK, 5),
            path('M256 48 L276 88', stroke='#fff4dc', sw=5, extra=' opacity="0.7"')]
    for x, y in ((176, 60), (340, 70), (330, 150), (184, 150)):
        out.append(outlined(poly_path(star_points(x, y, 16, 6, 4)), light(gem, 0.6), INK, 2))
    return [turned(out, 12)]


def war_hammer(doc, name):
    out = haft(doc, name, 256, 360, 256, 110, width=28)
    steel = metal(doc, name, IRON)
    out += [outlined('M146 56 H366 Q382 56 382 72 V156 Q382 172 366 172 H146 Q130 172 130 156 V72 Q130 56 146 56 Z',
                     steel, INK, INKW),
            rect(226, 50, 60, 128, fill=metal(doc, name + 'band', BRONZE), stroke=INK, sw=5, r=6),
            path('M152 80 V148 M360 80 V148', stroke=dark(IRON, 0.4), sw=6),
            sheen('M150 72 H220', 0.7)]
    return [turned(out, -18)]


def wraps(doc, name):
    """A bare fist bound in cloth strips, the monk's weapon."""
    out = gauntlet(doc, name, mix(PARCHMENT, LEATHER, 0.3), BLOOD, fist=True)
    for y in (128, 160, 192, 224):
        out.append(path('M178 %s L348 %s' % (y + 14, y - 8), stroke=dark(LEATHER, 0.3), sw=5, extra=' opacity="0.8"'))
    out += [path('M316 300 Q350 330 376 318', stroke=INK, sw=16), path('M316 300 Q350 330 376 318', stroke=BLOOD, sw=8),
            path('M300 304 Q318 350 296 370', stroke=INK, sw=16), path('M300 304 Q318 350 296 370', stroke=BLOOD, sw=8)]
    return out


def clover_dagger(doc, name):
    blade = turned(knife(doc, name, light(STEEL, 0.2), mix(TEAL, '#3f8f3a', 0.5), 250), -30, 256, 300)
    out = [g([blade], transform='translate(-90 -80) scale(1.3)')]
    coin = lit(doc, name + 'coin', GOLD)
    out += [circle(360, 124, 70, fill=coin, stroke=INK, sw=7),
            circle(360, 124, 56, stroke=dark(GOLD, 0.4), sw=4),
            marks('clover', '#6fcf5a', 360, 118, 1.3)]
    return out


def wand(doc, name):
    bolt = lit(doc, name + 'bolt', light(GOLD, 0.4))
    halo = doc.radial(name + 'halo', [(0, light(STEEL, 0.7), 0.9), (1, STEEL, 0)])
    out = [circle(330, 110, 120, fill=halo),
           outlined('M330 16 L276 120 L326 120 L270 236 L392 100 L340 100 L388 16 Z', bolt, INK, 5),
           turned([path('M256 360 L256 190', stroke=INK, sw=28),
                   path('M256 358 L256 192', stroke=lit(doc, name + 'rod', dark(LEATHER, 0.2)), sw=16),
                   rect(244, 170, 24, 30, fill=lit(doc, name + 'tip', GOLD), stroke=INK, sw=4, r=6),
                   rect(242, 300, 28, 40, fill=lit(doc, name + 'grip', BRONZE), stroke=INK, sw=4, r=6)],
                  32, 256, 300)]
    return out


def horn(doc, name):
    ivory = lit(doc, name, BONE)
    out = []
    for i, (r, op) in enumerate(((70, 0.8), (110, 0.55), (150, 0.35))):
        out.append(path('M%s %s A%s %s 0 0 1 %s %s' % (360, 200 - r, r, r, 360, 200 + r),
                        stroke=light(GOLD, 0.4), sw=10 - 2 * i, extra=' opacity="%s"' % op))
    out += [outlined('M92 300 Q110 176 250 150 L330 120 Q356 200 330 280 L252 250 Q160 250 120 312 Z',
                     ivory, INK, INKW),
            ellipse(330, 200, 30, 80, fill=dark(BRONZE, 0.3), stroke=INK, sw=6),
            ellipse(330, 200, 18, 60, fill=STONE_BLACK),
            path('M190 170 Q214 210 200 262', stroke=INK, sw=14), path('M190 170 Q214 210 200 262', stroke=GOLD, sw=7),
            path('M270 146 Q292 200 272 254', stroke=INK, sw=14), path('M270 146 Q292 200 272 254', stroke=GOLD, sw=7),
            sheen('M120 270 Q150 200 240 170', 0.6)]
    return out


def book(doc, name, cover, device, device_colour, pages=PARCHMENT, clasp=GOLD):
    out = [outlined('M150 92 L360 70 L372 300 L160 322 Z', lit(doc, name + 'p', pages), INK, INKW),
           outlined('M136 84 L346 62 L358 292 L148 314 Z', lit(doc, name, cover), INK, INKW),
           path('M154 84 L166 310', stroke=dark(cover, 0.5), sw=12),
           outlined('M346 150 H384 V204 H350 Z', lit(doc, name + 'cl', clasp), INK, 4)]
    out.append(marks(device, device_colour, 256, 186, 1.3))
    out.append(sheen('M180 92 L336 76', 0.5))
    return out


def cursed_blade(doc, name, sword=False):
    blade = metal(doc, name, mix(IRON, CURSED, 0.3))
    length = 270 if sword else 200
    top = 280 - length
    out = [outlined('M240 232 L240 %s Q256 %s 272 %s L272 232 Z' % (top + 40, top, top + 40), blade, INK, INKW),
           path('M256 %s V226' % (top + 34), stroke=CURSED, sw=5, extra=' opacity="0.8"')]
    for x, y, r in ((246, top + 140, 7), (266, top + 180, 9), (250, 226, 6)):
        out.append(path('M%s %s Q%s %s %s %s Q%s %s %s %s' % (x - r, y, x, y - 3 * r, x + r, y, x + r, y + 2 * r, x, y + 2 * r),
                        fill=CURSED, stroke=INK, sw=2))
    out += [outlined('M186 226 Q256 250 326 226 L320 246 Q256 268 192 246 Z', lit(doc, name + 'x', dark(IRON, 0.4)),
                     INK, 5),
            rect(244, 246, 24, 56 if sword else 44, fill=lit(doc, name + 'g', CURSED_BLACK), stroke=INK, sw=5, r=4)]
    pommel_y = 316 if sword else 304
    out.append(marks('skull', BONE, 256, pommel_y + 6, 0.55) if sword else
               circle(256, pommel_y, 14, fill=CURSED, stroke=INK, sw=4))
    grow = 1.12 if sword else 1.35
    return [g([turned(out, -35 if sword else 30, 256, 240)],
              transform='translate(%s %s) scale(%s)' % (f(256 * (1 - grow)), f(250 * (1 - grow)), f(grow)))]


WEAPON_BACK = mix(STEEL, STONE, 0.65)

WEAPONS = {
    'battle_axe': lambda d: axe(d, 'battleaxe', STEEL),
    'mace': lambda d: mace(d, 'mace', IRON),
    'throwing_blades': lambda d: throwing_blades(d, 'blades'),
    'halberd': lambda d: halberd(d, 'halberd'),
    'javelin': lambda d: javelin(d, 'javelin'),
    'crossbow': lambda d: crossbow(d, 'crossbow'),
    'staff_of_striking': lambda d: staff(d, 'staff', TEAL),
    'war_hammer': lambda d: war_hammer(d, 'warhammer'),
    'luck_damage': lambda d: clover_dagger(d, 'luck'),
    'wand_of_lightning': lambda d: wand(d, 'wand'),
    'horn_of_blasting': lambda d: horn(d, 'horn'),
    'book_of_spells': lambda d: book(d, 'spells', mix(TEAL, STONE, 0.35), 'star', GOLD),
    'gauntlet_of_power': lambda d: gauntlet(d, 'powergaunt', light(STEEL, 0.1), GOLD, fist=True, glow=EMBER),
    'gauntlet_of_power_monk': lambda d: wraps(d, 'monkgaunt'),
}

CURSED_WEAPONS = {
    'book_of_damned': lambda d: book(d, 'damned', CURSED_BLACK, 'skull', BONE, pages=mix(PARCHMENT, CURSED, 0.3),
                                     clasp=dark(IRON, 0.2)),
    'cursed_dagger': lambda d: cursed_blade(d, 'cdagger'),
    'cursed_sword': lambda d: cursed_blade(d, 'csword', sword=True),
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
    for name, draw in WEAPONS.items():
        write(out, 'loot/weapons/%s.svg' % name, illustration(name, WEAPON_BACK, draw),
              'Weapon card art: %s' % name.replace('_', ' '))
    for name, draw in CURSED_WEAPONS.items():
        write(out, 'loot/cursed/%s.svg' % name, illustration(name, mix(CURSED, STONE, 0.7), draw, cursed=True),
              'Cursed weapon card art: %s' % name.replace('_', ' '))
