"""The die widget's art: its four buttons (gold-rimmed medallions with a parchment sign), the
stone seats they rest in on the die's stage, the hover glow, and the five outcome halos drawn
behind the die."""

import math

from palette import BLOOD, EMBER, GOLD, INK, OUTLINE, PARCHMENT, STONE, STONE_BLACK, STONE_LIGHT
from svg import Doc, circle, dark, f, light, outlined, path, poly_path, star_points

BUTTON = 128


def medallion(doc, sign_d, sign_width=7):
    c = BUTTON / 2
    rim = doc.radial('rim', [(0, light(GOLD, 0.6)), (0.55, GOLD), (1, dark(GOLD, 0.55))], cx=0.35, cy=0.3, r=0.8)
    face = doc.radial('face', [(0, STONE_LIGHT), (0.7, STONE), (1, STONE_BLACK)], cx=0.4, cy=0.35, r=0.75)
    sign = doc.linear('sign', [(0, light(PARCHMENT, 0.4)), (1, dark(PARCHMENT, 0.2))])
    doc.add(circle(c, c + 3, 58, fill=STONE_BLACK, extra=' opacity="0.5"'),
            circle(c, c, 57, fill=rim, stroke=OUTLINE, sw=4),
            circle(c, c, 45, fill=face, stroke=dark(GOLD, 0.6), sw=3),
            path('M %s %s A 40 40 0 0 1 %s %s' % (f(c - 34), f(c - 14), f(c + 14), f(c - 34)), stroke=light(GOLD, 0.7),
                 sw=3, extra=' opacity="0.55"'),
            outlined(sign_d, sign, INK, sign_width))
    return doc


def check_sign():
    return poly_path([(36, 66), (50, 52), (60, 64), (86, 34), (98, 46), (60, 90)])


def plus_sign():
    a, b = 26, 9
    c = BUTTON / 2
    return poly_path([(c - b, c - a), (c + b, c - a), (c + b, c - b), (c + a, c - b), (c + a, c + b), (c + b, c + b),
                      (c + b, c + a), (c - b, c + a), (c - b, c + b), (c - a, c + b), (c - a, c - b), (c - b, c - b)])


def minus_sign():
    c = BUTTON / 2
    return poly_path([(c - 26, c - 9), (c + 26, c - 9), (c + 26, c + 9), (c - 26, c + 9)])


def reroll_sign():
    """Two arrows chasing each other round the centre."""
    c = BUTTON / 2
    parts = []
    for k in range(2):
        a0 = math.radians(200 + 180 * k)
        a1 = a0 + math.radians(120)
        r_out, r_in = 32, 20
        pts_out = [(c + r_out * math.cos(a0 + (a1 - a0) * i / 8), c + r_out * math.sin(a0 + (a1 - a0) * i / 8))
                   for i in range(9)]
        pts_in = [(c + r_in * math.cos(a1 - (a1 - a0) * i / 8), c + r_in * math.sin(a1 - (a1 - a0) * i / 8))
                  for i in range(9)]
        mid = (r_out + r_in) / 2
        tip = a1 + math.radians(32)
        head = [(c + (r_out + 9) * math.cos(a1), c + (r_out + 9) * math.sin(a1)),
                (c + mid * math.cos(tip), c + mid * math.sin(tip)),
                (c + (r_in - 9) * math.cos(a1), c + (r_in - 9) * math.sin(a1))]
        parts.append(poly_path(pts_out + head + pts_in))
    return ' '.join(parts)


def seat(doc):
    c = 64
    well = doc.radial('well', [(0, STONE_BLACK), (0.75, STONE), (0.92, STONE_LIGHT), (1, dark(STONE, 0.5))],
                      cx=0.5, cy=0.55, r=0.5)
    doc.add(circle(c, c, 62, fill=well, stroke=OUTLINE, sw=3),
            path('M 14 78 A 52 52 0 0 0 114 78', stroke=light(STONE_LIGHT, 0.3), sw=3, extra=' opacity="0.45"'))
    return doc


def glow(doc):
    c = 80
    ring = doc.radial('glow', [(0, GOLD, 0), (0.52, GOLD, 0), (0.64, light(GOLD, 0.5), 1), (0.78, light(GOLD, 0.3), 1),
                               (0.9, GOLD, 0.4), (1, GOLD, 0)])
    doc.add(circle(c, c, 80, fill=ring))
    return doc


HALO = 320


def halo(doc, name, colour, deep, motif):
    c = HALO / 2
    aura = doc.radial('aura-' + name, [(0, colour, 0), (0.42, colour, 0), (0.62, light(colour, 0.35), 0.55),
                                       (0.8, colour, 0.3), (1, deep, 0)])
    doc.add(circle(c, c, c, fill=aura))
    doc.add(motif(doc, c))
    return doc


def motif_danger(doc, c):
    # A ring of blood-red thorns.
    thorns = doc.linear('thorn', [(0, light(BLOOD, 0.4)), (1, dark(BLOOD, 0.4))])
    return outlined(poly_path(star_points(c, c, 150, 124, 14, rot=-90)) + ' ' +
                    poly_path(list(reversed(star_points(c, c, 116, 116, 14)))), thorns, OUTLINE, 2)


def motif_safe(doc, c):
    # A calm double ring.
    ring = '#8fd07a'
    return (circle(c, c, 128, stroke=OUTLINE, sw=14) + circle(c, c, 128, stroke=ring, sw=9) +
            circle(c, c, 144, stroke=light(ring, 0.4), sw=3, extra=' opacity="0.6"'))


def motif_drain(doc, c):
    # Violet wisps spiralling inwards.
    out = []
    for k in range(6):
        a = math.radians(k * 60)
        pts = []
        for i in range(13):
            t = i / 12
            r = 150 - 36 * t
            ang = a + t * math.radians(80)
            pts.append((c + r * math.cos(ang), c + r * math.sin(ang)))
        line = poly_path(pts, closed=False)
        out.append(path(line, stroke=OUTLINE, sw=13 - k % 2 * 3) + path(line, stroke='#b07ad8', sw=9 - k % 2 * 3))
    return ''.join(out)


def motif_warning(doc, c):
    # An amber ring broken by notches, half a threat.
    amber = '#e8b83a'
    out = [circle(c, c, 130, stroke=OUTLINE, sw=14), circle(c, c, 130, stroke=amber, sw=9)]
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        x, y = c + 130 * math.cos(a), c + 130 * math.sin(a)
        tri = [(x + 14 * math.cos(a), y + 14 * math.sin(a)),
               (x + 10 * math.cos(a + 2.1), y + 10 * math.sin(a + 2.1)),
               (x + 10 * math.cos(a - 2.1), y + 10 * math.sin(a - 2.1))]
        out.append(outlined(poly_path(tri), amber, OUTLINE, 2))
    return ''.join(out)


def motif_fire(doc, c):
    # Tongues of flame standing round the die.
    flame = doc.linear('flame', [(0, '#fff0a0'), (0.45, EMBER), (1, BLOOD)], x1=0, y1=0, x2=0, y2=1)
    tongues = []
    for k in range(12):
        a = math.radians(k * 30 - 90)
        base_r, tip_r = 118, 154 + (k % 3) * 6
        bx, by = c + base_r * math.cos(a), c + base_r * math.sin(a)
        tx, ty = c + tip_r * math.cos(a + 0.12), c + tip_r * math.sin(a + 0.12)
        w = 0.13
        l = (c + base_r * math.cos(a - w), c + base_r * math.sin(a - w))
        r = (c + base_r * math.cos(a + w), c + base_r * math.sin(a + w))
        tongues.append('M %s %s Q %s %s %s %s Q %s %s %s %s Z' % (
            f(l[0]), f(l[1]), f((l[0] + tx) / 2 - 6 * math.cos(a)), f((l[1] + ty) / 2 - 6 * math.sin(a)), f(tx), f(ty),
            f((r[0] + tx) / 2 + 4 * math.cos(a)), f((r[1] + ty) / 2 + 4 * math.sin(a)), f(r[0]), f(r[1])))
        del bx, by
    return outlined(' '.join(tongues), flame, OUTLINE, 2)


EFFECTS = [
    ('danger', 'Outcome halo: danger (a failed roll), blood-red thorns', '#d03a2a', BLOOD, motif_danger),
    ('safe', 'Outcome halo: safe (a passed roll), a calm green ring', '#6cc070', '#1e5030', motif_safe),
    ('drain', 'Outcome halo: drain (the hero is hit), violet wisps', '#9a5ac8', '#301040', motif_drain),
    ('warning', 'Outcome halo: warning (both are hit), a notched amber ring', '#e0a830', '#604010', motif_warning),
    ('fire', 'Outcome halo: fire (the monster is hit), flames', EMBER, BLOOD, motif_fire),
]


def write_all(write, out):
    for name, sign, width, what in [('accept', check_sign(), 7, 'accept the face: a check mark'),
                                    ('reroll', reroll_sign(), 6, 'roll again: two chasing arrows'),
                                    ('plus', plus_sign(), 7, 'one face up: a plus'),
                                    ('minus', minus_sign(), 7, 'one face down: a minus')]:
        write(out, 'ui/dice/%s.svg' % name, medallion(Doc(BUTTON, BUTTON, 'die button: ' + name), sign, width),
              'Die button, ' + what)
    write(out, 'ui/dice/seat.svg', seat(Doc(128, 128, 'die button seat')),
          'The stone seat a die button rests in on the die\'s stage')
    write(out, 'ui/dice/button_glow.svg', glow(Doc(160, 160, 'die button glow')),
          'Gold ring glowing round a die button under the pointer')
    for name, what, colour, deep, motif in EFFECTS:
        write(out, 'ui/dice/%s.svg' % name, halo(Doc(HALO, HALO, 'die outcome: ' + name), name, colour, deep, motif),
              what)
