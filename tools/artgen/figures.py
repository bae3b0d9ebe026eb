"""Hero figures: the cut-out rig every hero shares, each hero's body parts on it, and the skeleton.

Every part is one small SVG drawn about its joint (the pivot at the part's own origin), so the
figure file can place it with an offset and the rig turns it about that joint. Heads reuse the
portrait heads of heroes.py at a figure's size. Writes the art under assets/art/heroes/figures/
and the figure files data/figures/<hero>.json (bones, parts, poses and animations)."""

import json
import os

from palette import *
from svg import Doc, circle, ellipse, f, g, light, dark, mix, outlined, path
import heroes

INKW = 3.0
HEAD_SCALE = 0.4

# The rig, facing right: bone, parent, joint in the parent's frame, part slot, behind (drawn under
# the parent's part rather than over it), back (the far side, darker). Siblings draw in this order.
BONES = [
    ('Hips', '', (240, 352), 'hips', False, False),
    ('ThighB', 'Hips', (-10, 22), 'thigh', True, True),
    ('ShinB', 'ThighB', (0, 98), 'shin', True, True),
    ('ThighF', 'Hips', (12, 22), 'thigh', True, False),
    ('ShinF', 'ThighF', (0, 98), 'shin', True, False),
    ('Torso', 'Hips', (0, -6), 'torso', False, False),
    ('ArmB', 'Torso', (-8, -132), 'arm', True, True),
    ('ForearmB', 'ArmB', (0, 72), 'forearm', False, True),
    ('Offhand', 'ForearmB', (0, 70), 'offhand', False, True),
    ('Head', 'Torso', (6, -146), 'head', False, False),
    ('Skirt', 'Hips', (0, 0), 'skirt', False, False),
    ('ArmF', 'Torso', (10, -132), 'arm', False, False),
    ('ForearmF', 'ArmF', (0, 72), 'forearm', False, False),
    ('Weapon', 'ForearmF', (0, 70), 'weapon', True, False),
]
# The skeleton's bones: the same frame, bare.
SKELETON_PARTS = {'hips': 'pelvis', 'thigh': 'femur', 'shin': 'tibia', 'arm': 'humerus', 'forearm': 'radius',
                  'torso': 'ribcage', 'head': 'skull'}

# Part boxes about the joint: x, y, w, h (with room for the outline).
BOX = {
    'hips': (-44, -26, 88, 66), 'torso': (-56, -162, 112, 172), 'head': (-80, -130, 160, 150),
    'arm': (-22, -22, 44, 108), 'forearm': (-20, -16, 40, 104), 'thigh': (-24, -20, 48, 130),
    'shin': (-24, -14, 72, 136), 'skirt': (-56, -10, 112, 170), 'weapon': (-80, -250, 160, 300),
    'offhand': (-70, -90, 140, 180),
}


def ol(d, fill, w=INKW):
    return outlined(d, fill, OUTLINE, w)


def part_doc(slot, title):
    x, y, w, h = BOX[slot]
    return Doc(w, h, title), 'translate(%s %s)' % (f(-x), f(-y))


def lin(doc, name, base):
    return doc.linear('lin-' + name, [(0, light(base, 0.3)), (0.5, base), (1, dark(base, 0.45))], 0, 0, 1, 0)


def metal(doc, name, base):
    return doc.linear('met-' + name, [(0, light(base, 0.55)), (0.4, base), (1, dark(base, 0.5))], 0, 0, 1, 0.3)


def limb(top_w, bot_w, length):
    """A tapered limb from its joint at the origin down to `length`, rounded at both ends."""
    a, b = top_w / 2.0, bot_w / 2.0
    return ('M%s 0 C%s %s %s %s %s %s A%s %s 0 0 0 %s %s C%s %s %s %s %s 0 A%s %s 0 0 0 %s 0 Z'
            % (f(-a), f(-a * 1.05), f(length * 0.45), f(-b), f(length * 0.75), f(-b), f(length), f(b), f(b), f(b),
               f(length), f(b), f(length * 0.75), f(a * 1.05), f(length * 0.45), f(a), f(a), f(a), f(-a)))


def cloth_of(h):
    return h['cloth'], h['trim']


def sleeve_colour(h):
    if h['body'] in ('armor', 'mail'):
        return '#8a9096'
    if h['body'] == 'cloak':
        return mix(h['cloth'], '#e9dcbc', 0.25)
    return h['cloth']


def leg_colour(h):
    return {'armor': '#7a8088', 'mail': '#6f6a64', 'leather': dark(h['cloth'], 0.2), 'robe': dark(h['cloth'], 0.3),
            'cloak': '#5a4632', 'monk': dark(h['cloth'], 0.15), 'doublet': '#2b2420'}[h['body']]


def torso(doc, h, k):
    cloth, trim = cloth_of(h)
    c = lin(doc, 'torso' + k, cloth)
    t = lin(doc, 'trim' + k, trim)
    gold = metal(doc, 'gold' + k, GOLD)
    shape = 'M-30 0 C-36 -40 -46 -90 -44 -120 C-42 -140 -30 -150 0 -152 C30 -150 42 -140 44 -120 C46 -90 36 -40 30 0 Z'
    out = []
    kind = h['body']
    if kind in ('armor', 'mail'):
        out.append(ol(shape, metal(doc, 'mail' + k, '#8a9096')))
        if kind == 'armor':
            out.append(ol('M-26 0 C-30 -50 -32 -100 -28 -136 L28 -136 C32 -100 30 -50 26 0 Z', c))
            out.append(ol('M-6 -124 L6 -124 L6 -96 L22 -96 L22 -84 L6 -84 L6 -40 L-6 -40 L-6 -84 L-22 -84 L-22 -96 L-6 -96 Z', t, 2))
        else:
            out.append(''.join(path('M%s %s a5 4 0 1 0 10 0' % (f(x), f(y)), stroke='#3c4044', sw=1.4)
                               for y in range(-140, -8, 12) for x in range(-36, 36, 11)))
        out.append(ol('M-32 -14 L32 -14 L32 2 L-32 2 Z', lin(doc, 'belt' + k, '#4a3020'), 2.5))
        out.append(ol('M-7 -16 L7 -16 L7 4 L-7 4 Z', gold, 2))
    elif kind == 'leather':
        out.append(ol(shape, c))
        out.append(ol('M-40 -130 L36 -20 L28 -10 L-44 -118 Z', t, 2.5))
        for x, y in ((-24, -106), (0, -72), (22, -40)):
            out.append(ol('M%s %s m-5 0 a5 5 0 1 0 10 0 a5 5 0 1 0 -10 0' % (f(x), f(y)), gold, 2))
    elif kind == 'robe':
        out.append(ol(shape, c))
        out.append(ol('M-14 -150 L0 -60 L14 -150 L20 -146 L0 0 L-20 -146 Z', t, 2.5))
        out.append(ol('M-32 -16 L32 -16 L32 -4 L-32 -4 Z', t, 2.5))
    elif kind == 'cloak':
        out.append(ol(shape, lin(doc, 'tunic' + k, mix(cloth, '#e9dcbc', 0.25))))
        out.append(ol('M-44 -130 C-40 -146 -20 -154 0 -152 L-10 -120 C-24 -100 -40 -60 -40 -10 Z', c))
        out.append(ol('M-2 -140 m-9 0 a9 9 0 1 0 18 0 a9 9 0 1 0 -18 0', gold, 2.5))
        out.append(ol('M-32 -14 L32 -14 L32 0 L-32 0 Z', lin(doc, 'belt' + k, trim), 2.5))
    elif kind == 'monk':
        out.append(ol(shape, c))
        out.append(ol('M-30 -150 L-14 -150 L34 -10 L20 0 Z', lin(doc, 'sash' + k, dark(cloth, 0.25)), 2.5))
        out.append(ol('M-32 -16 L32 -16 L32 -2 L-32 -2 Z', lin(doc, 'belt' + k, trim), 2.5))
    elif kind == 'doublet':
        out.append(ol(shape, c))
        out.append(ol('M-28 -146 C-20 -160 20 -160 28 -146 L20 -132 C8 -138 -8 -138 -20 -132 Z',
                      lin(doc, 'ruff' + k, '#f2ece0'), 2.5))
        for y in (-116, -92, -68, -44):
            out.append(ol('M4 %s m-4 0 a4 4 0 1 0 8 0 a4 4 0 1 0 -8 0' % f(y), gold, 1.8))
        out.append(ol('M-32 -14 L32 -14 L32 0 L-32 0 Z', lin(doc, 'belt' + k, '#2b1d12'), 2.5))
    # the neck, under the head
    skin = lin(doc, 'neck' + k, dark(heroes.SKIN[h['skin']], 0.12))
    out.insert(0, ol('M-8 -168 L20 -168 L18 -140 L-10 -140 Z', skin))
    return ''.join(out)


def hips(doc, h, k):
    c = lin(doc, 'hips' + k, leg_colour(h))
    return ol('M-34 -18 L34 -18 C38 4 30 26 14 32 L0 20 L-14 32 C-30 26 -38 4 -34 -18 Z', c)


def thigh(doc, h, k):
    return ol(limb(32, 26, 104), lin(doc, 'thigh' + k, leg_colour(h)))


def shin(doc, h, k):
    leg = lin(doc, 'shin' + k, leg_colour(h))
    boot_c = '#9aa2aa' if h['body'] == 'armor' else ('#6a4a2a' if h['body'] != 'monk' else '#8a6a4a')
    boot = lin(doc, 'boot' + k, boot_c)
    out = ol(limb(26, 22, 92), leg)
    out += ol('M-14 56 L12 56 L14 92 C26 94 40 98 44 108 L44 116 L-14 116 Z', boot)
    if h['body'] == 'armor':
        out += ol('M-14 -8 C-4 -16 10 -16 16 -6 C12 4 -8 6 -14 -8 Z', metal(doc, 'knee' + k, '#b8c0c8'), 2.5)
    return out


def skirt(doc, h, k):
    if h['body'] == 'robe':
        return ol('M-34 -6 L34 -6 C42 50 50 110 54 156 L-54 156 C-50 110 -42 50 -34 -6 Z', lin(doc, 'skirt' + k, h['cloth'])) + \
            ol('M-6 -4 L6 -4 L10 156 L-10 156 Z', lin(doc, 'skirtt' + k, h['trim']), 2.5)
    if h['body'] == 'armor':
        return ol('M-22 -4 L22 -4 L18 76 L0 84 L-18 76 Z', lin(doc, 'tabard' + k, h['cloth'])) + \
            ol('M-4 10 L4 10 L4 70 L-4 70 Z', lin(doc, 'tabt' + k, h['trim']), 2)
    if h['body'] == 'monk':
        return ol('M-32 -6 L32 -6 L40 60 L-40 60 Z', lin(doc, 'skirt' + k, h['cloth']))
    if h['body'] == 'doublet':
        return ol('M-32 -6 L32 -6 L38 30 L-38 30 Z', lin(doc, 'skirt' + k, h['cloth']))
    return ''


def arm(doc, h, k):
    out = ol(limb(28, 22, 76), lin(doc, 'arm' + k, sleeve_colour(h)))
    if h['body'] == 'armor':
        out += ol('M-20 6 C-22 -14 -6 -20 10 -18 C22 -14 24 4 18 16 C6 22 -14 20 -20 6 Z', metal(doc, 'paul' + k, '#b8c0c8'), 2.5)
    return out


def forearm(doc, h, k):
    skin = heroes.SKIN[h['skin']]
    sleeve = sleeve_colour(h)
    out = ol(limb(22, 18, 62), lin(doc, 'fore' + k, sleeve))
    if h['body'] in ('armor', 'mail'):
        out += ol('M-11 30 L11 30 L11 60 L-11 60 Z', metal(doc, 'vamb' + k, '#b8c0c8'), 2.5)
    return out + ol('M0 70 m-12 0 a12 12 0 1 0 24 0 a12 12 0 1 0 -24 0', lin(doc, 'hand' + k, skin), 2.5)


def weapon(doc, h, k):
    kind = h['prop']
    steel = metal(doc, 'blade' + k, '#c8d2dc')
    wood = lin(doc, 'wood' + k, '#7a4a26')
    gold = metal(doc, 'wgold' + k, GOLD)
    if kind == 'sword':
        return ol('M-6 -24 L6 -24 L5 -210 L0 -230 L-5 -210 Z', steel) + path('M0 -30 L0 -214', stroke='#5a646e', sw=1.6) + \
            ol('M-26 -24 L26 -24 L26 -16 L-26 -16 Z', gold, 2.5) + ol('M-5 -16 L5 -16 L5 20 L-5 20 Z', wood, 2.5) + \
            ol('M0 28 m-8 0 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0', gold, 2.5)
    if kind == 'daggers':
        return ol('M-4 -14 L4 -14 L3 -92 L0 -106 L-3 -92 Z', steel) + ol('M-16 -14 L16 -14 L16 -8 L-16 -8 Z', gold, 2) + \
            ol('M-4 -8 L4 -8 L4 14 L-4 14 Z', wood, 2)
    if kind in ('staff_orb', 'quarterstaff'):
        out = ol('M-5 -200 L5 -200 L5 40 L-5 40 Z', wood)
        if kind == 'staff_orb':
            orb = doc.radial('orb' + k, [(0, '#ffffff'), (0.35, light(h['trim'], 0.5)), (0.7, mix(h['cloth'], '#a070ff', 0.5)),
                                         (1, dark(h['cloth'], 0.3))], cx=0.4, cy=0.35, r=0.7)
            halo = doc.radial('halo' + k, [(0, '#c8a0ff', 0.55), (1, '#c8a0ff', 0.0)])
            out += circle(0, -222, 40, fill=halo) + ol('M-14 -200 C-14 -212 14 -212 14 -200 L10 -192 L-10 -192 Z', gold, 2) + \
                ol('M0 -222 m-17 0 a17 17 0 1 0 34 0 a17 17 0 1 0 -34 0', orb, 2.5)
        else:
            out += ol('M-6 -170 L6 -170 L6 -154 L-6 -154 Z', gold, 2) + ol('M-6 10 L6 10 L6 26 L-6 26 Z', gold, 2)
        return out
    if kind == 'pickaxe':
        iron = metal(doc, 'iron' + k, '#8a8e92')
        return ol('M-5 30 L5 30 L6 -150 L-6 -150 Z', wood) + \
            ol('M-74 -128 C-46 -162 20 -166 46 -150 C20 -156 4 -156 0 -154 C-16 -156 -46 -152 -74 -128 Z', iron) + \
            ol('M-9 -162 L9 -162 L9 -146 L-9 -146 Z', iron, 2.5)
    if kind == 'bow':
        return path('M-20 -120 L-20 120', stroke='#e9dcbc', sw=1.6) + \
            ol('M-20 -124 C40 -80 40 80 -20 124 L-14 118 C28 76 28 -76 -14 -118 Z', lin(doc, 'bow' + k, '#8a5a32')) + \
            ol('M10 -16 L24 -16 L24 16 L10 16 Z', lin(doc, 'grip' + k, '#3a2418'), 2)
    if kind == 'rapier':
        return ol('M-2.5 -20 L2.5 -20 L1.5 -220 L0 -232 L-1.5 -220 Z', steel) + \
            path('M-20 -10 C-18 -36 18 -36 20 -10', stroke=OUTLINE, sw=6) + path('M-20 -10 C-18 -36 18 -36 20 -10', stroke=GOLD, sw=3) + \
            ol('M-20 -22 L20 -22 L20 -17 L-20 -17 Z', gold, 2) + ol('M-3 -17 L3 -17 L3 16 L-3 16 Z', wood, 2) + \
            ol('M0 22 m-6 0 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0', gold, 2)
    return ''


def offhand(doc, h, k):
    kind = h['prop']
    if h['body'] == 'armor':
        face = doc.linear('shield' + k, [(0, light(h['cloth'], 0.2)), (1, dark(h['cloth'], 0.25))], 0, 0, 1, 1)
        return ol('M-46 -64 L46 -64 C46 10 30 50 0 74 C-30 50 -46 10 -46 -64 Z', metal(doc, 'rim' + k, '#b8c0c8')) + \
            ol('M-38 -56 L38 -56 C38 6 24 40 0 62 C-24 40 -38 6 -38 -56 Z', face, 2) + \
            ol('M-6 -50 L6 -50 L6 -20 L30 -20 L30 -8 L6 -8 L6 50 L-6 50 L-6 -8 L-30 -8 L-30 -20 L-6 -20 Z',
               lin(doc, 'cross' + k, h['trim']), 2)
    if h['prop'] == 'daggers':
        return weapon(doc, h, k + 'o')
    if kind == 'staff_orb':
        book = lin(doc, 'tome' + k, dark(h['cloth'], 0.2))
        return ol('M-26 -18 L26 -18 L26 22 L-26 22 Z', book) + ol('M-22 -14 L-18 -14 L-18 18 L-22 18 Z', metal(doc, 'clasp' + k, GOLD), 1.5)
    return ''


def head(doc, h, k):
    hk = '-fh' + k
    inner = ''
    if h['head'] not in ('hood', 'wizard_hood'):
        inner += heroes.hair_back(doc, h, hk)
    inner += heroes.head(doc, h, hk)
    return g(inner, transform='translate(0 -52) scale(%s)' % f(HEAD_SCALE))


def skeleton_part(doc, slot, k):
    bone = doc.linear('bone' + k, [(0, light(BONE, 0.3)), (0.6, BONE), (1, dark(BONE, 0.35))], 0, 0, 1, 0)
    joint = lambda x, y, r: ol('M%s %s m-%s 0 a%s %s 0 1 0 %s 0 a%s %s 0 1 0 -%s 0' % (
        f(x), f(y), f(r), f(r), f(r), f(2 * r), f(r), f(r), f(2 * r)), bone, 2.2)
    if slot == 'head':
        return ol('M0 -104 C-30 -104 -40 -80 -40 -58 C-40 -40 -30 -32 -26 -24 L-24 -8 L24 -8 L26 -24 C30 -32 40 -40 40 -58 '
                  'C40 -80 30 -104 0 -104 Z', bone) + \
            ol('M-22 -64 C-22 -74 -6 -74 -6 -62 C-6 -54 -22 -52 -22 -64 Z', '#1c1410', 2) + \
            ol('M22 -64 C22 -74 6 -74 6 -62 C6 -54 22 -52 22 -64 Z', '#1c1410', 2) + \
            ol('M0 -50 L-5 -38 L5 -38 Z', '#1c1410', 1.5) + \
            ''.join(path('M%s -20 L%s -8' % (f(x), f(x)), stroke=OUTLINE, sw=1.5) for x in (-14, -7, 0, 7, 14))
    if slot == 'torso':
        out = ol('M-3 -150 L3 -150 L3 0 L-3 0 Z', bone, 2)
        for i, y in enumerate(range(-134, -50, 16)):
            w = 36 - abs(i - 2) * 3
            out += ol('M0 %s C%s %s %s %s %s %s C%s %s 6 %s 0 %s C-6 %s -%s %s -%s %s C-%s %s -%s %s 0 %s Z' % (
                f(y), f(w), f(y - 6), f(w + 4), f(y + 6), f(w - 4), f(y + 10), f(w - 8), f(y + 4), f(y + 4), f(y + 4),
                f(y + 4), f(w - 8), f(y + 4), f(w - 4), f(y + 10), f(w + 4), f(y + 6), f(w), f(y - 6), f(y)), bone, 2)
        return out + ol('M-30 -150 L30 -150 L26 -142 L-26 -142 Z', bone, 2)
    if slot == 'hips':
        return ol('M-30 -16 C-10 -8 10 -8 30 -16 C36 4 26 24 10 26 L0 14 L-10 26 C-26 24 -36 4 -30 -16 Z', bone) + \
            ol('M-14 2 m-6 0 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0', '#1c1410', 1.5) + \
            ol('M14 2 m-6 0 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0', '#1c1410', 1.5)
    length = {'arm': 74, 'forearm': 64, 'thigh': 98, 'shin': 96}[slot]
    out = ol('M-4 4 L4 4 L4 %s L-4 %s Z' % (f(length - 4), f(length - 4)), bone, 2) + joint(0, 2, 7) + joint(0, length - 2, 7)
    if slot == 'forearm':
        out += ol('M-8 64 L8 64 L10 80 L-10 80 Z', bone, 2)
    if slot == 'shin':
        out += ol('M-8 92 L30 100 L30 108 L-8 108 Z', bone, 2)
    return out


DRAW = {'torso': torso, 'hips': hips, 'thigh': thigh, 'shin': shin, 'skirt': skirt, 'arm': arm, 'forearm': forearm,
        'weapon': weapon, 'offhand': offhand, 'head': head}

# ---- Poses and animations ---------------------------------------------------------------------
# A pose gives bones their angles (degrees, clockwise; 0 is the rest of the part hanging or
# standing straight), and "Hips" may also carry an offset [angle, dx, dy].

P = {
    'idle': {'Hips': [0, 0, 0], 'Torso': 2, 'Head': -2, 'ArmB': 8, 'ForearmB': -14, 'Offhand': 0, 'ArmF': -6,
             'ForearmF': -24, 'Weapon': 150, 'ThighB': 6, 'ShinB': 4, 'ThighF': -8, 'ShinF': 6},
    'idle_in': {'Hips': [0, 0, 3], 'Torso': 4, 'Head': 0, 'ArmB': 10, 'ForearmB': -16, 'Offhand': 0, 'ArmF': -4,
                'ForearmF': -26, 'Weapon': 152, 'ThighB': 7, 'ShinB': 6, 'ThighF': -9, 'ShinF': 9},
    'guard': {'Hips': [0, -6, 16], 'Torso': 12, 'Head': -10, 'ArmB': -40, 'ForearmB': -40, 'Offhand': 20, 'ArmF': -50,
              'ForearmF': -50, 'Weapon': 50, 'ThighB': 26, 'ShinB': 22, 'ThighF': -34, 'ShinF': 30},
    'guard_in': {'Hips': [0, -6, 20], 'Torso': 15, 'Head': -12, 'ArmB': -36, 'ForearmB': -44, 'Offhand': 22,
                 'ArmF': -46, 'ForearmF': -54, 'Weapon': 46, 'ThighB': 28, 'ShinB': 26, 'ThighF': -36, 'ShinF': 35},
    'wound': {'Hips': [0, -10, 30], 'Torso': 26, 'Head': 18, 'ArmB': 20, 'ForearmB': -60, 'Offhand': 10, 'ArmF': -16,
              'ForearmF': -20, 'Weapon': 130, 'ThighB': 30, 'ShinB': 40, 'ThighF': -30, 'ShinF': 46},
    'wound_in': {'Hips': [0, -10, 34], 'Torso': 30, 'Head': 22, 'ArmB': 22, 'ForearmB': -64, 'Offhand': 10,
                 'ArmF': -14, 'ForearmF': -18, 'Weapon': 134, 'ThighB': 32, 'ShinB': 44, 'ThighF': -32, 'ShinF': 50},
    'windup': {'Hips': [0, -22, 14], 'Torso': -14, 'Head': -6, 'ArmB': -60, 'ForearmB': -30, 'Offhand': 30,
               'ArmF': -170, 'ForearmF': -40, 'Weapon': 40, 'ThighB': 30, 'ShinB': 16, 'ThighF': -24, 'ShinF': 20},
    'strike': {'Hips': [0, 34, 22], 'Torso': 30, 'Head': -16, 'ArmB': 20, 'ForearmB': -30, 'Offhand': 0, 'ArmF': -60,
               'ForearmF': -8, 'Weapon': 84, 'ThighB': 40, 'ShinB': 26, 'ThighF': -52, 'ShinF': 40},
    'follow': {'Hips': [0, 26, 22], 'Torso': 26, 'Head': -10, 'ArmB': 14, 'ForearmB': -30, 'Offhand': 4, 'ArmF': -30,
               'ForearmF': -4, 'Weapon': 110, 'ThighB': 36, 'ShinB': 24, 'ThighF': -46, 'ShinF': 38},
    'wound_windup': {'Hips': [0, -14, 28], 'Torso': 8, 'Head': 6, 'ArmB': 20, 'ForearmB': -60, 'Offhand': 10,
                     'ArmF': -130, 'ForearmF': -30, 'Weapon': 60, 'ThighB': 30, 'ShinB': 40, 'ThighF': -30, 'ShinF': 46},
    'wound_strike': {'Hips': [0, 20, 30], 'Torso': 34, 'Head': 4, 'ArmB': 24, 'ForearmB': -60, 'Offhand': 10,
                     'ArmF': -56, 'ForearmF': -10, 'Weapon': 90, 'ThighB': 36, 'ShinB': 40, 'ThighF': -44, 'ShinF': 48},
    'flinch': {'Hips': [0, -24, 18], 'Torso': -18, 'Head': -24, 'ArmB': -30, 'ForearmB': -70, 'Offhand': 30,
               'ArmF': -20, 'ForearmF': -60, 'Weapon': 80, 'ThighB': 20, 'ShinB': 30, 'ThighF': -20, 'ShinF': 30},
    'cheer': {'Hips': [0, 0, -16], 'Torso': -6, 'Head': -14, 'ArmB': 30, 'ForearmB': -20, 'Offhand': 0, 'ArmF': -178,
              'ForearmF': -10, 'Weapon': 170, 'ThighB': 10, 'ShinB': 20, 'ThighF': -14, 'ShinF': 24},
    'cheer_low': {'Hips': [0, 0, 8], 'Torso': 4, 'Head': -4, 'ArmB': 20, 'ForearmB': -30, 'Offhand': 0, 'ArmF': -150,
                  'ForearmF': -30, 'Weapon': 150, 'ThighB': 16, 'ShinB': 20, 'ThighF': -20, 'ShinF': 26},
    'sulk': {'Hips': [0, -4, 8], 'Torso': 14, 'Head': 26, 'ArmB': 10, 'ForearmB': -6, 'Offhand': 0, 'ArmF': 6,
             'ForearmF': -6, 'Weapon': 160, 'ThighB': 8, 'ShinB': 8, 'ThighF': -8, 'ShinF': 8},
    'stomp': {'Hips': [0, -4, 4], 'Torso': 6, 'Head': 14, 'ArmB': -10, 'ForearmB': -80, 'Offhand': 0, 'ArmF': -20,
              'ForearmF': -90, 'Weapon': 60, 'ThighB': 6, 'ShinB': 6, 'ThighF': -40, 'ShinF': 50},
    'look': {'Hips': [0, 0, 0], 'Torso': -2, 'Head': -14, 'ArmB': 8, 'ForearmB': -14, 'Offhand': 0, 'ArmF': -6,
             'ForearmF': -24, 'Weapon': 150, 'ThighB': 6, 'ShinB': 4, 'ThighF': -8, 'ShinF': 6},
    'look_back': {'Hips': [0, -4, 0], 'Torso': -4, 'Head': 12, 'ArmB': 8, 'ForearmB': -14, 'Offhand': 0, 'ArmF': -6,
                  'ForearmF': -24, 'Weapon': 150, 'ThighB': 8, 'ShinB': 4, 'ThighF': -6, 'ShinF': 6},
    'twirl': {'Hips': [0, 0, 2], 'Torso': 0, 'Head': -6, 'ArmB': 8, 'ForearmB': -14, 'Offhand': 0, 'ArmF': -60,
              'ForearmF': -70, 'Weapon': 300, 'ThighB': 6, 'ShinB': 4, 'ThighF': -8, 'ShinF': 6},
    'stretch': {'Hips': [0, 0, -4], 'Torso': -10, 'Head': -20, 'ArmB': -150, 'ForearmB': -20, 'Offhand': 0,
                'ArmF': -160, 'ForearmF': -20, 'Weapon': 150, 'ThighB': 4, 'ShinB': 2, 'ThighF': -6, 'ShinF': 4},
    'kneel': {'Hips': [0, -10, 70], 'Torso': 18, 'Head': 24, 'ArmB': 24, 'ForearmB': -10, 'Offhand': 10, 'ArmF': 10,
              'ForearmF': -10, 'Weapon': 150, 'ThighB': 20, 'ShinB': 60, 'ThighF': -70, 'ShinF': 70},
    'slump': {'Hips': [0, -14, 96], 'Torso': 24, 'Head': 40, 'ArmB': 14, 'ForearmB': -4, 'Offhand': 6, 'ArmF': 8,
              'ForearmF': -4, 'Weapon': 176, 'ThighB': 12, 'ShinB': 80, 'ThighF': -86, 'ShinF': 86},
    # the skeleton's fall, from the slump to a heap of bones
    'crumble': {'Hips': [0, -20, 150], 'Torso': 60, 'Head': 70, 'ArmB': 60, 'ForearmB': 20, 'ArmF': 40,
                'ForearmF': 30, 'ThighB': 60, 'ShinB': 90, 'ThighF': -90, 'ShinF': 120},
    'heap': {'Hips': [0, -40, 176], 'Torso': 92, 'Head': 120, 'ArmB': 100, 'ForearmB': 70, 'ArmF': 84,
             'ForearmF': 80, 'ThighB': 80, 'ShinB': 20, 'ThighF': -90, 'ShinF': 96},
}

# name: length, loop, [(time, pose)], method calls [(time, method, args)], easing per key (optional)
ANIMATIONS = {
    'IdleStance': (2.6, True, [(0, 'idle'), (1.3, 'idle_in'), (2.6, 'idle')], []),
    'CombatStance': (1.4, True, [(0, 'guard'), (0.7, 'guard_in'), (1.4, 'guard')], []),
    'WoundedStance': (2.0, True, [(0, 'wound'), (1.0, 'wound_in'), (2.0, 'wound')], []),
    'Idle_to_Combat': (0.35, False, [(0, 'idle'), (0.35, 'guard')], []),
    'Combat_to_Idle': (0.45, False, [(0, 'guard'), (0.45, 'idle')], []),
    'CombatAttack': (0.95, False, [(0, 'guard'), (0.28, 'windup'), (0.42, 'strike'), (0.62, 'follow'), (0.95, 'guard')],
                     [(0.2, 'play', ['SwingSound']), (0.42, 'attack', [])]),
    'WoundedAttack': (1.1, False, [(0, 'wound'), (0.38, 'wound_windup'), (0.55, 'wound_strike'), (1.1, 'wound')],
                      [(0.3, 'play', ['SwingSound']), (0.55, 'attack', [])]),
    'CombatDamage': (0.6, False, [(0, 'guard'), (0.1, 'flinch'), (0.6, 'guard')], []),
    'IdleDamage': (0.6, False, [(0, 'idle'), (0.1, 'flinch'), (0.6, 'idle')], []),
    'WoundedDamage': (0.7, False, [(0, 'wound'), (0.12, 'flinch'), (0.7, 'wound')], []),
    'Celebrate': (1.6, False, [(0, 'idle'), (0.25, 'cheer'), (0.55, 'cheer_low'), (0.85, 'cheer'), (1.6, 'idle')],
                  [(0.2, 'play', ['CheerSound'])]),
    'CombatCelebrate': (1.2, False, [(0, 'guard'), (0.25, 'cheer'), (0.6, 'cheer_low'), (1.2, 'guard')],
                        [(0.2, 'play', ['CheerSound'])]),
    'Angry': (1.4, False, [(0, 'idle'), (0.2, 'stomp'), (0.45, 'sulk'), (1.0, 'sulk'), (1.4, 'idle')],
              [(0.2, 'play', ['StompSound'])]),
    'CombatAngry': (1.1, False, [(0, 'guard'), (0.2, 'stomp'), (0.6, 'sulk'), (1.1, 'guard')],
                    [(0.2, 'play', ['StompSound'])]),
    'UniqueLook': (2.4, False, [(0, 'idle'), (0.5, 'look'), (1.2, 'look_back'), (1.9, 'look_back'), (2.4, 'idle')], []),
    'UniqueTwirl': (1.6, False, [(0, 'idle'), (0.4, 'twirl'), (1.1, 'twirl'), (1.6, 'idle')],
                    [(0.4, 'play', ['SwingSound'])]),
    'UniqueStretch': (2.2, False, [(0, 'idle'), (0.6, 'stretch'), (1.4, 'stretch'), (2.2, 'idle')], []),
    'DeathStance': (0.5, False, [(0, 'wound'), (0.2, 'kneel'), (0.5, 'slump')], []),
}
SKELETON_ANIMATIONS = {
    'Collapse': (1.2, False, [(0, 'slump'), (0.35, 'crumble'), (0.8, 'heap'), (1.2, 'heap')],
                 [(0.3, 'play', ['BonesSound'])]),
}

# Sounds of the figure: node name and generated file.
SOUNDS = {'SwingSound': 'figure_swing.wav', 'CheerSound': 'figure_cheer.wav', 'StompSound': 'figure_stomp.wav',
          'BurnSound': 'figure_burn.wav'}
SWING = {'sword': 'figure_swing.wav', 'rapier': 'figure_swing_light.wav', 'daggers': 'figure_swing_light.wav',
         'staff_orb': 'figure_spell.wav', 'quarterstaff': 'figure_swing.wav', 'pickaxe': 'figure_swing_heavy.wav',
         'bow': 'figure_bow.wav'}

# Per weapon: the strike's weapon angles differ a little (a bow is drawn, a staff casts).
WEAPON_POSE = {'bow': {'idle': 20, 'look': 20, 'look_back': 20, 'guard': 0, 'windup': -10, 'strike': -4, 'follow': 0,
                       'cheer': 0},
               'staff_orb': {'idle': 30, 'look': 30, 'look_back': 30, 'guard': 110, 'windup': 100, 'strike': 110,
                             'follow': 110, 'wound': 40, 'wound_windup': 60, 'wound_strike': 110, 'sulk': 40},
               'quarterstaff': {'idle': 40, 'look': 40, 'look_back': 40}}


def poses_for(h):
    out = {}
    for name, pose in P.items():
        p = dict(pose)
        wp = WEAPON_POSE.get(h['prop'], {})
        base = name.replace('_in', '').replace('_low', '')
        if base in wp and 'Weapon' in p:
            p['Weapon'] = wp[base]
        out[name] = p
    return out


def anim_json(table):
    out = {}
    for name, (length, loop, keys, calls) in table.items():
        out[name] = {'length': length, 'loop': loop, 'keys': [[t, pose] for t, pose in keys],
                     'calls': [[t, m, a] for t, m, a in calls]}
    return out


def part_files(h):
    return ['hips', 'torso', 'head', 'arm', 'forearm', 'thigh', 'shin', 'skirt', 'weapon', 'offhand']


def figure_json(h, parts):
    bones = []
    for name, parent, at, slot, behind, back in BONES:
        x, y, w, hh = BOX[slot]
        b = {'name': name, 'parent': parent, 'at': list(at), 'behind': behind}
        if slot in parts:
            b['art'] = parts[slot]
            b['offset'] = [x, y]
        if back:
            b['shade'] = 0.72
        bones.append(b)
    skel = []
    for name, parent, at, slot, behind, back in BONES:
        if slot not in SKELETON_PARTS:
            continue
        x, y, w, hh = BOX[slot]
        skel.append({'name': name, 'parent': parent, 'at': list(at), 'behind': behind, 'offset': [x, y],
                     'art': 'assets/art/heroes/figures/skeleton/%s.svg' % SKELETON_PARTS[slot],
                     **({'shade': 0.78} if back else {})})
    sounds = dict(SOUNDS)
    sounds['SwingSound'] = SWING[h['prop']]
    sounds['BonesSound'] = 'figure_bones.wav'
    return {'hero': h['id'], 'death_stance': 'DeathStance', 'collapse_anim': 'Collapse', 'bones': bones,
            'skeleton': skel, 'poses': poses_for(h), 'animations': anim_json(ANIMATIONS),
            'skeleton_animations': anim_json(SKELETON_ANIMATIONS), 'sounds': sounds}


def write_all(write, out):
    for slot, name in SKELETON_PARTS.items():
        d, tr = part_doc(slot, 'skeleton %s' % name)
        d.add(g(skeleton_part(d, slot, '-sk-' + name), transform=tr))
        write(out, 'heroes/figures/skeleton/%s.svg' % name, d, 'Figure skeleton: the %s, about its joint' % name)
    data_dir = os.path.normpath(os.path.join(out, '..', '..', 'data', 'figures'))
    os.makedirs(data_dir, exist_ok=True)
    for h in heroes.HEROES:
        parts = {}
        for slot in part_files(h):
            k = '-f%s-%s' % (slot, h['file'])
            d, tr = part_doc(slot, '%s figure %s' % (h['id'], slot))
            body = DRAW[slot](d, h, k)
            if not body:
                continue
            d.add(g(body, transform=tr))
            rel = 'heroes/figures/%s/%s.svg' % (h['file'], slot)
            write(out, rel, d, 'Figure part of %s: %s, about its joint' % (h['id'], slot))
            parts[slot] = 'assets/art/' + rel
        with open(os.path.join(data_dir, '%s.json' % h['file']), 'w', encoding='utf-8') as fh:
            json.dump(figure_json(h, parts), fh, indent=1)
            fh.write('\n')


def hallway(doc):
    """The viewing hallway behind one figure: torchlit flagstones and a stone wall with pillars."""
    w, h = doc.w, doc.h
    wall = doc.linear('hall-wall', [(0, STONE_BLACK), (0.55, STONE), (1, dark(STONE, 0.3))])
    floor = doc.linear('hall-floor', [(0, STONE_LIGHT), (1, STONE_BLACK)])
    glow = doc.radial('hall-glow', [(0, EMBER, 0.35), (0.5, EMBER, 0.1), (1, EMBER, 0.0)])
    doc.add(path('M0 0 H%d V%d H0 Z' % (w, h), fill=wall))
    for y in range(60, 880, 90):
        off = 0 if (y // 90) % 2 else 110
        for x in range(-off, w, 220):
            doc.add(path('M%d %d h212 v82 h-212 Z' % (x + 4, y), fill=mix(STONE, STONE_LIGHT, 0.25 + 0.1 * ((x + y) % 3)),
                         stroke=STONE_BLACK, sw=3))
    doc.add(path('M0 880 H%d V%d H0 Z' % (w, h), fill=floor))
    for x in range(0, w + 1, 160):
        doc.add(path('M%d 880 L%d %d' % (x, (x - w / 2) * 1.6 + w / 2, h), stroke=STONE_BLACK, sw=3))
    for y in (930, 1000):
        doc.add(path('M0 %d H%d' % (y, w), stroke=STONE_BLACK, sw=3))
    for cx in (360, 1560):
        doc.add(ol('M%d 880 V80 h120 V880 Z' % (cx - 60), lin(doc, 'pillar%d' % cx, STONE_LIGHT), 5))
        doc.add(circle(cx, 320, 260, fill=glow))
        doc.add(ol('M%d 300 l-16 -40 l16 -50 l16 50 Z' % cx, doc.radial('flame%d' % cx, [(0, '#fff4dc'), (0.5, GOLD), (1, EMBER)]), 3))
        doc.add(ol('M%d 300 h28 l-6 40 h-16 Z' % (cx - 14), metal(doc, 'sconce%d' % cx, '#6f6a64'), 3))
    doc.add(ellipse(w / 2, 1000, 360, 40, fill='#000000', extra=' opacity="0.45"'))
    return doc


def write_extra(write, out):
    write(out, 'heroes/figures/hallway.svg', hallway(Doc(1920, 1080, 'hero hallway')),
          'Hero hallway backdrop: torchlit stone wall and flagstones behind one figure')
