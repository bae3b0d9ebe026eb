"""Hero portraits (480 x 600) and map figures (128 x 192).

A portrait is a head-and-shoulders bust in a gilt frame over torchlit stone: the head, hair, beard
and headgear are drawn in head coordinates (the head's centre at the origin) so that the map
figure, a standing token on a stone base, can reuse the very same head at a quarter of the size.
Each hero is one row of HEROES: skin, hair, beard, headgear, clothing, the weapon behind it."""

import math
import random

from palette import *
from svg import Doc, circle, ellipse, f, g, light, dark, mix, outlined, path, rect, rounded_rect_path, star_points

PW, PH = 480, 600  # portrait
MW, MH = 128, 192  # map figure
HEAD = (240, 236)  # the head's centre in the portrait
INKW = 4.5         # outline width in the portrait

SKIN = {'fair': '#e7c2a0', 'rose': '#e9b89c', 'olive': '#c99a6e', 'tan': '#b98257', 'brown': '#8c5a3a',
        'deep': '#6a4128', 'pale': '#efd3bb'}

HEROES = [
    # id, file, skin, hair colour, hair, beard, headgear, cloth, trim, body, prop, backdrop
    dict(id='Crusader', file='crusader', skin='fair', hair='#6b4a2a', hair_style='short', beard='stubble',
         head='nasal_helm', cloth='#e9e4d8', trim='#b3362c', body='armor', prop='sword', bg='#3a2a22', eyes='#3b5a7a'),
    dict(id='Crusader Alt', file='crusader_alt', skin='rose', hair='#b0702e', hair_style='long', beard=None,
         head='circlet_coif', cloth='#e9e4d8', trim='#b3362c', body='armor', prop='sword', bg='#3a2422', eyes='#4a6a3a'),
    dict(id='Rogue', file='rogue', skin='olive', hair='#2a2018', hair_style='short', beard='scarf',
         head='hood', cloth='#3a3430', trim='#8a5a32', body='leather', prop='daggers', bg='#24262a', eyes='#6a5a2a'),
    dict(id='Rogue Alt', file='rogue_alt', skin='fair', hair='#8e1b1b', hair_style='long', beard=None,
         head='hood', cloth='#2e3a34', trim='#8a5a32', body='leather', prop='daggers', bg='#222a26', eyes='#2a6a4a'),
    dict(id='Sorceress', file='sorceress', skin='pale', hair='#e9dcbc', hair_style='long', beard=None,
         head='circlet', cloth='#5a2f7a', trim='#d4a43a', body='robe', prop='staff_orb', bg='#2a1f36', eyes='#6a3a9a'),
    dict(id='Sorcerer', file='sorcerer', skin='tan', hair='#cfc8bc', hair_style='short', beard='long',
         head='wizard_hood', cloth='#2f3f7a', trim='#d4a43a', body='robe', prop='staff_orb', bg='#1f2436', eyes='#3a4a9a'),
    dict(id='DwarfMiner', file='dwarf_miner', skin='rose', hair='#b0502a', hair_style='short', beard='full',
         head='mining_helmet', cloth='#6f6a64', trim='#8a5a32', body='mail', prop='pickaxe', bg='#2e261e', eyes='#3b2a1a'),
    dict(id='DwarfMiner Alt', file='dwarf_miner_alt', skin='fair', hair='#d9b02f', hair_style='braids', beard=None,
         head='mining_helmet', cloth='#6f6a64', trim='#b0703a', body='mail', prop='pickaxe', bg='#30261a', eyes='#4a3a2a'),
    dict(id='ElfRanger', file='elf_ranger', skin='pale', hair='#d9c27a', hair_style='long', beard=None,
         head='leaf_circlet', cloth='#3f6a34', trim='#b0703a', body='cloak', prop='bow', bg='#1c2a1e', eyes='#2a7a5a',
         ears='pointed'),
    dict(id='ElfRanger Alt', file='elf_ranger_alt', skin='tan', hair='#2a2018', hair_style='long', beard=None,
         head='leaf_circlet', cloth='#4c5a2a', trim='#8a5a32', body='cloak', prop='bow', bg='#1e2a1a', eyes='#5a7a2a',
         ears='pointed'),
    dict(id='Monk', file='monk', skin='brown', hair='#1c1410', hair_style='bald', beard=None,
         head='headband', cloth='#d98a2a', trim='#8e1b1b', body='monk', prop='quarterstaff', bg='#34221a', eyes='#2a1a10'),
    dict(id='Monk Alt', file='monk_alt', skin='deep', hair='#14100c', hair_style='bun', beard=None,
         head='headband', cloth='#c9702a', trim='#3f6a34', body='monk', prop='quarterstaff', bg='#32201a', eyes='#2a1a10'),
    dict(id='Aristocrat', file='aristocrat', skin='fair', hair='#3a2a1a', hair_style='short', beard='moustache',
         head='feather_hat', cloth='#7a1e2a', trim='#d4a43a', body='doublet', prop='rapier', bg='#2e1a1e', eyes='#3a5a7a'),
    dict(id='Aristocrat Alt', file='aristocrat_alt', skin='olive', hair='#14100c', hair_style='long', beard=None,
         head='tiara', cloth='#2a4a6a', trim='#d4a43a', body='doublet', prop='rapier', bg='#1e2230', eyes='#5a3a2a'),
]


def grad(doc, name, base, k=0.45):
    return doc.radial('lit-%s' % name, [(0, light(base, k)), (0.55, base), (1, dark(base, 0.5))], cx=0.36, cy=0.3, r=0.8)


def lin(doc, name, base, horizontal=False):
    x2, y2 = (1, 0) if horizontal else (0, 1)
    return doc.linear('lin-%s' % name, [(0, light(base, 0.35)), (0.45, base), (1, dark(base, 0.45))], 0, 0, x2, y2)


def metal_fill(doc, name, base):
    return doc.linear('metal-%s' % name, [(0, light(base, 0.6)), (0.35, light(base, 0.15)), (0.6, base),
                                          (1, dark(base, 0.55))], 0, 0, 0.4, 1)


def ol(d, fill, w=INKW):
    return outlined(d, fill, OUTLINE, w)


# ---- The head, in head coordinates -----------------------------------------------------------

def hair_back(doc, h, k):
    c = grad(doc, 'hairb' + k, h['hair'], 0.3)
    style = h['hair_style']
    if style == 'long':
        return ol('M-84 -52 C-118 30 -106 150 -132 252 L132 252 C106 150 118 30 84 -52 Z', c)
    if style == 'braids':
        out = []
        for side in (-1, 1):
            for i in range(5):
                out.append(ol('M%s %s m-17 0 a17 20 0 1 0 34 0 a17 20 0 1 0 -34 0' % (f(side * 84), f(40 + i * 34)), c, 3.5))
            out.append(ol('M%s 206 l-10 30 l20 0 Z' % f(side * 84), grad(doc, 'trim' + k, h['trim']), 3))
        return ''.join(out)
    if style == 'bun':
        return ol('M0 -112 m-34 0 a34 30 0 1 0 68 0 a34 30 0 1 0 -68 0', c)
    return ''


def ears(doc, h, k):
    skin = grad(doc, 'skin' + k, SKIN[h['skin']])
    out = []
    for s in (-1, 1):
        if h.get('ears') == 'pointed':
            out.append(ol('M%s -14 L%s -78 L%s 30 Z' % (f(s * 64), f(s * 124), f(s * 66)), skin))
        else:
            out.append(ol('M%s 8 m-14 0 a14 22 0 1 0 28 0 a14 22 0 1 0 -28 0' % f(s * 72), skin))
    return ''.join(out)


def face(doc, h, k):
    skin = SKIN[h['skin']]
    fill = grad(doc, 'skin' + k, skin)
    out = [ol('M0 -92 C52 -92 76 -52 76 -2 C76 52 46 92 0 94 C-46 92 -76 52 -76 -2 C-76 -52 -52 -92 0 -92 Z', fill)]
    shade = dark(skin, 0.35)
    # Torchlight from the upper left: the right cheek and jaw in shadow.
    out.append(path('M44 -60 C70 -30 74 30 50 70 C40 84 20 92 6 94 C40 70 56 20 44 -60 Z', fill=shade,
                    extra=' opacity="0.45"'))
    out.append(ellipse(-40, 34, 16, 9, fill='#c0504a', extra=' opacity="0.18"'))
    out.append(ellipse(40, 34, 16, 9, fill='#c0504a', extra=' opacity="0.12"'))
    # Brows, eyes, nose, mouth.
    brow = dark(h['hair'], 0.2) if h['hair_style'] != 'bald' else dark(skin, 0.55)
    out.append(path('M-48 -24 Q-30 -36 -12 -26', stroke=brow, sw=7))
    out.append(path('M12 -26 Q30 -36 48 -24', stroke=brow, sw=7))
    for s in (-1, 1):
        out.append(path('M%s -6 Q%s -18 %s -6 Q%s 4 %s -6 Z' % (f(s * 46), f(s * 29), f(s * 12), f(s * 29), f(s * 46)),
                        fill='#f4ead8', stroke=OUTLINE, sw=3))
        out.append(circle(s * 29, -7, 6.5, fill=h['eyes']))
        out.append(circle(s * 29, -7, 3, fill=OUTLINE))
        out.append(circle(s * 29 - 2, -9.5, 1.8, fill='#ffffff', extra=' opacity="0.9"'))
    out.append(path('M-2 -4 C-6 12 -14 26 -10 34 C-4 38 4 38 10 34', stroke=dark(skin, 0.5), sw=4))
    if h.get('beard') != 'scarf':
        out.append(path('M-22 58 Q0 68 22 58', stroke=dark(skin, 0.6), sw=5))
        out.append(path('M-12 66 Q0 72 12 66', stroke=light(skin, 0.25), sw=2.5, extra=' opacity="0.6"'))
    return ''.join(out)


def beard(doc, h, k):
    b = h.get('beard')
    c = grad(doc, 'beard' + k, h['hair'], 0.3)
    if b == 'full':
        return ol('M-76 -4 C-78 60 -60 150 0 196 C60 150 78 60 76 -4 C60 30 40 44 24 46 C10 40 -10 40 -24 46 '
                  'C-40 44 -60 30 -76 -4 Z M-22 56 Q0 70 22 56 Q0 80 -22 56 Z', c) + \
            path('M-40 80 C-36 120 -24 150 -14 170 M14 170 C24 150 36 120 40 80 M0 84 L0 180', stroke=dark(h['hair'], 0.4), sw=3)
    if b == 'long':
        return ol('M-66 20 C-60 90 -40 200 0 250 C40 200 60 90 66 20 C50 44 34 50 20 48 C8 42 -8 42 -20 48 '
                  'C-34 50 -50 44 -66 20 Z', c) + \
            path('M-30 80 C-26 140 -14 190 -6 230 M8 226 C16 190 26 140 30 80', stroke=dark(h['hair'], 0.35), sw=3)
    if b == 'moustache':
        return ol('M0 46 C-16 38 -34 42 -46 58 C-34 52 -18 54 0 56 C18 54 34 52 46 58 C34 42 16 38 0 46 Z', c, 3) + \
            ol('M-6 76 L6 76 L0 96 Z', c, 3)
    if b == 'stubble':
        return path('M-60 40 C-50 80 -24 94 0 96 C24 94 50 80 60 40 C40 70 20 76 0 76 C-20 76 -40 70 -60 40 Z',
                    fill=dark(h['hair'], 0.2), extra=' opacity="0.3"')
    if b == 'scarf':
        cloth = lin(doc, 'scarf' + k, h['cloth'])
        return ol('M-80 14 C-60 24 -30 30 0 30 C30 30 60 24 80 14 C82 60 60 104 0 112 C-60 104 -82 60 -80 14 Z', cloth) + \
            path('M-60 50 C-30 62 30 62 60 50 M-50 80 C-20 90 20 90 50 80', stroke=dark(h['cloth'], 0.5), sw=3)
    return ''


def hair_front(doc, h, k):
    c = grad(doc, 'hairf' + k, h['hair'], 0.35)
    style = h['hair_style']
    if style in ('short', 'braids'):
        return ol('M-78 -10 C-84 -70 -44 -104 0 -104 C44 -104 84 -70 78 -10 C66 -40 52 -50 30 -56 C10 -44 -20 -44 '
                  '-40 -58 C-56 -48 -70 -34 -78 -10 Z', c)
    if style == 'long':
        return ol('M-84 30 C-92 -60 -48 -106 0 -106 C48 -106 92 -60 84 30 C76 -20 64 -46 40 -58 C20 -40 -10 -34 '
                  '-34 -54 C-60 -40 -76 -10 -84 30 Z', c)
    if style == 'bun':
        return ol('M-76 -16 C-80 -70 -42 -98 0 -98 C42 -98 80 -70 76 -16 C60 -56 30 -70 0 -70 C-30 -70 -60 -56 -76 -16 Z', c)
    if style == 'bald':
        return ellipse(-26, -62, 22, 12, fill='#fff4dc', extra=' opacity="0.22"')
    return ''


def headgear(doc, h, k):
    kind = h['head']
    trim = grad(doc, 'trim' + k, h['trim'])
    steel = metal_fill(doc, 'steel' + k, '#9aa4ac')
    gold = metal_fill(doc, 'gold' + k, GOLD)
    if kind in ('nasal_helm', 'circlet_coif'):
        mail = doc.linear('mail' + k, [(0, '#b8bcc0'), (0.5, '#7c8288'), (1, '#3c4044')])
        coif = ol('M-96 -40 C-100 -120 100 -120 96 -40 L100 150 C60 130 40 120 0 120 C-40 120 -60 130 -100 150 Z '
                  'M-70 -20 C-70 60 -40 100 0 100 C40 100 70 60 70 -20 C60 -66 -60 -66 -70 -20 Z', mail)
        rings = ''.join(path('M%s %s a6 4 0 1 0 12 0' % (f(x), f(y)), stroke='#2c3034', sw=1.6)
                        for y in range(-70, 140, 16) for x in range(-96, 92, 14)
                        if not (-70 < x < 62 and -60 < y < 104) and (abs(x) > 40 or y < -80 or y > 96))
        if kind == 'nasal_helm':
            helm = ol('M-84 -34 C-84 -118 84 -118 84 -34 L84 -26 L-84 -26 Z', steel) + \
                ol('M-8 -34 L8 -34 L8 30 L0 38 L-8 30 Z', steel, 3.5) + \
                ol('M-86 -40 L86 -40 L86 -24 L-86 -24 Z', trim, 3.5) + \
                path('M-50 -90 C-30 -106 -6 -110 14 -108', stroke='#ffffff', sw=5, extra=' opacity="0.45"')
            return coif + rings + helm
        band = ol('M-80 -52 C-40 -70 40 -70 80 -52 L80 -38 C40 -56 -40 -56 -80 -38 Z', gold, 3.5) + \
            ol('M0 -72 l10 12 l-10 12 l-10 -12 Z', trim, 3)
        return coif + rings + band
    if kind in ('hood', 'wizard_hood'):
        cloth = lin(doc, 'hood' + k, h['cloth'] if kind == 'hood' else mix(h['cloth'], '#101010', 0.1))
        hood = ol('M-118 200 C-130 60 -110 -120 0 -150 C110 -120 130 60 118 200 L92 220 C96 120 90 40 76 -6 '
                  'C70 -70 40 -100 0 -102 C-40 -100 -70 -70 -76 -6 C-90 40 -96 120 -92 220 Z', cloth)
        inner = path('M-76 -6 C-70 -70 -40 -100 0 -102 C40 -100 70 -70 76 -6 C66 -50 40 -80 0 -82 C-40 -80 -66 -50 -76 -6 Z',
                     fill=OUTLINE, extra=' opacity="0.55"')
        extra = ''
        if kind == 'wizard_hood':
            for (x, y, r) in ((-70, 40, 9), (84, -30, 7), (-40, -110, 8), (60, 120, 8)):
                extra += path('M' + ' L'.join('%s %s' % (f(px), f(py)) for px, py in star_points(x, y, r, r * 0.4, 5)) + ' Z',
                              fill=GOLD, stroke=OUTLINE, sw=2)
        return hood + inner + extra
    if kind == 'circlet':
        return ol('M-78 -48 C-40 -64 40 -64 78 -48 L78 -36 C40 -52 -40 -52 -78 -36 Z', gold, 3.5) + \
            ol('M0 -80 l12 16 l-12 16 l-12 -16 Z', grad(doc, 'gem' + k, '#7b4b9a', 0.6), 3) + \
            circle(-4, -68, 3, fill='#ffffff', extra=' opacity="0.8"')
    if kind == 'mining_helmet':
        hat = metal_fill(doc, 'brass' + k, '#b0903a')
        lamp = doc.radial('lamp' + k, [(0, '#fffbe0'), (0.5, '#ffd04a'), (1, '#e0662a')])
        beam = doc.radial('beam' + k, [(0, '#ffe9a0', 0.55), (1, '#ffe9a0', 0.0)])
        return ol('M-90 -36 C-90 -130 90 -130 90 -36 Z', hat) + \
            ol('M-112 -40 C-60 -54 60 -54 112 -40 L108 -26 C60 -40 -60 -40 -108 -26 Z', hat, 4) + \
            path('M-60 -60 C-60 -100 -20 -118 10 -116', stroke='#fff4dc', sw=6, extra=' opacity="0.4"') + \
            ellipse(0, -150, 64, 54, fill=beam) + \
            ol('M0 -84 m-22 0 a22 22 0 1 0 44 0 a22 22 0 1 0 -44 0', metal_fill(doc, 'lampring' + k, '#6f6a64'), 3.5) + \
            circle(0, -84, 14, fill=lamp)
    if kind == 'leaf_circlet':
        leaf = grad(doc, 'leaf' + k, '#6aa04a', 0.4)
        out = [ol('M-80 -44 C-40 -60 40 -60 80 -44 L80 -36 C40 -52 -40 -52 -80 -36 Z', grad(doc, 'vine' + k, '#8a5a32'), 3)]
        for i, x in enumerate(range(-64, 72, 22)):
            y = -50 - 8 * math.cos(x / 64.0)
            a = -30 if i % 2 else 30
            out.append(g(ol('M0 0 C8 -10 8 -22 0 -30 C-8 -22 -8 -10 0 0 Z', leaf, 2.5),
                         transform='translate(%s %s) rotate(%s)' % (f(x), f(y), f(a))))
        return ''.join(out)
    if kind == 'headband':
        band = grad(doc, 'band' + k, h['trim'])
        return ol('M-80 -40 C-40 -56 40 -56 80 -40 L80 -24 C40 -40 -40 -40 -80 -24 Z', band, 3.5) + \
            ol('M76 -36 C100 -30 118 -10 126 20 C110 6 96 -8 78 -22 Z', band, 3) + \
            ol('M78 -30 C106 -14 116 16 112 44 C100 24 92 4 76 -18 Z', band, 3)
    if kind == 'feather_hat':
        hat = lin(doc, 'hat' + k, h['cloth'])
        plume = doc.linear('plume' + k, [(0, '#ffffff'), (0.6, '#e9e4d8'), (1, '#b9b2a2')], 0, 0, 1, 1)
        return ol('M-100 -40 C-110 -110 -20 -150 40 -130 C100 -120 120 -80 104 -40 C60 -58 -50 -58 -100 -40 Z', hat) + \
            ol('M-110 -36 C-60 -60 60 -60 116 -36 L112 -22 C60 -46 -60 -46 -106 -22 Z', hat, 4) + \
            ol('M-100 -46 L104 -46 L104 -34 L-100 -34 Z', gold, 3) + \
            ol('M40 -118 C90 -190 170 -200 200 -170 C160 -170 120 -150 80 -110 C120 -140 160 -150 190 -140 '
               'C150 -120 100 -100 60 -96 Z', plume, 3.5) + \
            ol('M36 -100 m-12 0 a12 12 0 1 0 24 0 a12 12 0 1 0 -24 0', grad(doc, 'gem' + k, BLOOD, 0.6), 3)
    if kind == 'tiara':
        out = [ol('M-70 -56 C-30 -76 30 -76 70 -56 L66 -44 C30 -62 -30 -62 -66 -44 Z', gold, 3.5)]
        for x, hgt in ((-36, 18), (0, 30), (36, 18)):
            out.append(ol('M%s -66 L%s %s L%s -66 Z' % (f(x - 10), f(x), f(-66 - hgt), f(x + 10)), gold, 3))
        out.append(ol('M0 -80 m-7 0 a7 7 0 1 0 14 0 a7 7 0 1 0 -14 0', grad(doc, 'gem' + k, '#3867a8', 0.6), 2.5))
        return ''.join(out)
    return ''


def head(doc, h, k):
    """The head in head coordinates, back to front; long hair behind the shoulders is hair_back."""
    parts = []
    if h['head'] in ('hood', 'wizard_hood'):
        parts.append(path('M-118 200 C-130 60 -110 -120 0 -150 C110 -120 130 60 118 200 Z',
                          fill=dark(h['cloth'], 0.6)))  # the hood's inside, behind the head
    parts += [ears(doc, h, k), face(doc, h, k), beard(doc, h, k)]
    if h['head'] not in ('hood', 'wizard_hood', 'nasal_helm', 'circlet_coif'):
        parts.append(hair_front(doc, h, k))
    elif h['head'] in ('hood', 'wizard_hood'):
        parts.append(hair_front(doc, h, k) if h['hair_style'] == 'long' else '')
    parts.append(headgear(doc, h, k))
    return ''.join(parts)


# ---- Portrait parts, in portrait coordinates -----------------------------------------------------

def prop(doc, h, k, mini=False):
    kind = h['prop']
    steel = metal_fill(doc, 'blade' + k, '#c8d2dc')
    wood = lin(doc, 'wood' + k, '#7a4a26', True)
    gold = metal_fill(doc, 'gold' + k, GOLD)
    if kind == 'sword':
        return g(ol('M-14 0 L14 0 L12 -380 L0 -420 L-12 -380 Z', steel) +
                 path('M0 -10 L0 -396', stroke='#5a646e', sw=3) +
                 ol('M-70 0 L70 0 L70 18 L-70 18 Z', gold) + ol('M-12 18 L12 18 L12 90 L-12 90 Z', wood) +
                 ol('M0 108 m-20 0 a20 20 0 1 0 40 0 a20 20 0 1 0 -40 0', gold),
                 transform='translate(392 430) rotate(14)')
    if kind == 'daggers':
        one = ol('M-9 0 L9 0 L7 -170 L0 -196 L-7 -170 Z', steel) + ol('M-40 0 L40 0 L40 12 L-40 12 Z', gold, 3.5) + \
            ol('M-8 12 L8 12 L8 64 L-8 64 Z', lin(doc, 'grip' + k, '#3a2418', True), 3.5)
        return g(one, transform='translate(120 470) rotate(-28)') + g(one, transform='translate(372 470) rotate(28)')
    if kind == 'staff_orb':
        orb = doc.radial('orb' + k, [(0, '#ffffff'), (0.35, light(h['trim'], 0.5)), (0.7, mix(h['cloth'], '#a070ff', 0.5)),
                                     (1, dark(h['cloth'], 0.3))], cx=0.4, cy=0.35, r=0.7)
        halo = doc.radial('halo' + k, [(0, '#c8a0ff', 0.6), (1, '#c8a0ff', 0.0)])
        return ol('M84 600 L100 600 L104 170 L80 170 Z', wood) + circle(92, 128, 96, fill=halo) + \
            ol('M60 170 C60 140 124 140 124 170 L116 186 L68 186 Z', gold, 4) + \
            ol('M92 128 m-40 0 a40 40 0 1 0 80 0 a40 40 0 1 0 -80 0', orb) + \
            circle(78, 112, 9, fill='#ffffff', extra=' opacity="0.8"')
    if kind == 'pickaxe':
        iron = metal_fill(doc, 'iron' + k, '#8a8e92')
        return g(ol('M-10 0 L10 0 L12 -330 L-12 -330 Z', wood) +
                 ol('M-160 -290 C-100 -350 40 -352 90 -318 C40 -332 10 -332 0 -328 C-30 -332 -100 -330 -160 -290 Z', iron) +
                 ol('M-18 -346 L18 -346 L18 -310 L-18 -310 Z', iron, 4),
                 transform='translate(376 600) rotate(-3)')
    if kind == 'bow':
        string = path('M96 120 L96 560', stroke='#e9dcbc', sw=2.5)
        return string + ol('M96 110 C20 200 20 470 96 570 L106 560 C40 460 40 210 106 120 Z',
                           lin(doc, 'bow' + k, '#8a5a32', True)) + \
            ol('M84 320 L112 320 L112 380 L84 380 Z', lin(doc, 'grip' + k, '#3a2418', True), 3.5) + \
            g(''.join(ol('M%s 0 L%s -150 L%s -150 L%s 0 Z' % (f(x - 3), f(x - 3), f(x + 3), f(x + 3)), wood, 3) +
                      ol('M%s -150 l-9 0 l9 -22 l9 22 Z' % f(x), steel, 2.5) for x in (-14, 0, 14)),
              transform='translate(390 470) rotate(16)')
    if kind == 'quarterstaff':
        return g(ol('M-12 260 L12 260 L12 -300 L-12 -300 Z', wood) +
                 ol('M-14 -240 L14 -240 L14 -200 L-14 -200 Z', gold, 3.5) + ol('M-14 180 L14 180 L14 220 L-14 220 Z', gold, 3.5),
                 transform='translate(380 330) rotate(22)')
    if kind == 'rapier':
        return g(ol('M-5 0 L5 0 L3 -400 L0 -420 L-3 -400 Z', steel) +
                 path('M-46 20 C-40 -30 40 -30 46 20', stroke=OUTLINE, sw=10) +
                 path('M-46 20 C-40 -30 40 -30 46 20', stroke=GOLD, sw=5) +
                 ol('M-44 0 L44 0 L44 10 L-44 10 Z', gold, 3.5) + ol('M-7 10 L7 10 L7 76 L-7 76 Z', wood, 3.5) +
                 ol('M0 90 m-14 0 a14 14 0 1 0 28 0 a14 14 0 1 0 -28 0', gold, 3.5),
                 transform='translate(396 450) rotate(10)')
    return ''


def body(doc, h, k):
    cloth, trim = h['cloth'], h['trim']
    c = lin(doc, 'cloth' + k, cloth)
    t = grad(doc, 'trim' + k, trim)
    gold = metal_fill(doc, 'gold' + k, GOLD)
    skin = grad(doc, 'neck' + k, dark(SKIN[h['skin']], 0.12))
    neck = ol('M204 300 L276 300 L280 392 L200 392 Z', skin)
    shoulders = 'M28 600 C36 470 104 418 186 396 L294 396 C376 418 444 470 452 600 Z'
    kind = h['body']
    out = [neck]
    if kind in ('armor', 'mail'):
        mail = metal_fill(doc, 'mailb' + k, '#8a9096')
        out.append(ol(shoulders, mail))
        out.append(''.join(path('M%s %s a7 5 0 1 0 14 0' % (f(x), f(y)), stroke='#3c4044', sw=1.8)
                           for y in range(420, 600, 18) for x in range(40, 440, 16)
                           if (x - 240) ** 2 / 220.0 ** 2 + (y - 620) ** 2 / 210.0 ** 2 < 1.0))
        if kind == 'armor':
            out.append(ol('M150 420 L330 420 L310 600 L170 600 Z', c))
            out.append(ol('M226 450 L254 450 L254 500 L300 500 L300 526 L254 526 L254 590 L226 590 L226 526 '
                          'L180 526 L180 500 L226 500 Z', t, 3.5))
            for s in (-1, 1):
                out.append(ol('M%s 470 C%s 410 %s 400 %s 420 C%s 440 %s 470 %s 470 Z' % (
                    f(240 + s * 110), f(240 + s * 140), f(240 + s * 200), f(240 + s * 210), f(240 + s * 216),
                    f(240 + s * 200), f(240 + s * 110)), metal_fill(doc, 'pauldron' + k, '#b8c0c8')))
        else:
            out.append(ol('M120 440 L360 440 L360 470 L120 470 Z', lin(doc, 'belt' + k, trim), 3.5))
            out.append(ol('M224 436 L256 436 L256 474 L224 474 Z', gold, 3))
    elif kind == 'leather':
        out.append(ol(shoulders, c))
        out.append(ol('M110 420 L370 560 L360 590 L100 450 Z', lin(doc, 'strap' + k, trim), 3.5))
        for x, y in ((160, 448), (230, 486), (300, 524)):
            out.append(ol('M%s %s m-9 0 a9 9 0 1 0 18 0 a9 9 0 1 0 -18 0' % (f(x), f(y)), gold, 2.5))
        out.append(ol('M186 396 L294 396 L260 440 L220 440 Z', lin(doc, 'collar' + k, dark(cloth, 0.2)), 3.5))
    elif kind == 'robe':
        out.append(ol(shoulders, c))
        out.append(ol('M196 396 L240 520 L284 396 L300 400 L240 600 L180 400 Z', t, 3.5))
        out.append(path('M100 470 C140 520 160 560 170 600 M380 470 C340 520 320 560 310 600',
                        stroke=dark(cloth, 0.45), sw=4))
    elif kind == 'cloak':
        out.append(ol(shoulders, lin(doc, 'tunic' + k, mix(cloth, '#e9dcbc', 0.25))))
        out.append(ol('M28 600 C36 470 104 418 170 400 L200 440 C150 480 130 540 132 600 Z', c))
        out.append(ol('M452 600 C444 470 376 418 310 400 L280 440 C330 480 350 540 348 600 Z', c))
        out.append(ol('M240 420 m-18 0 a18 18 0 1 0 36 0 a18 18 0 1 0 -36 0', gold, 3.5))
        out.append(ol('M96 470 L160 600 L176 600 L112 466 Z', lin(doc, 'quiver' + k, trim, True), 3))
    elif kind == 'monk':
        out.append(ol(shoulders, c))
        out.append(ol('M186 396 L300 396 L150 600 L104 600 Z', lin(doc, 'sash' + k, dark(cloth, 0.25)), 3.5))
        beads = ''.join(ol('M%s %s m-8 0 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0' % (
            f(240 + 70 * math.cos(a)), f(400 + 90 * math.sin(a))), t, 2.5)
            for a in [math.radians(20 + i * 14) for i in range(11)])
        out.append(beads)
    elif kind == 'doublet':
        out.append(ol(shoulders, c))
        out.append(ol('M170 400 C190 380 290 380 310 400 L290 430 C270 418 210 418 190 430 Z',
                      lin(doc, 'ruff' + k, '#f2ece0'), 3.5))
        for y in (460, 500, 540, 580):
            out.append(ol('M240 %s m-8 0 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0' % f(y), gold, 2.5))
        out.append(path('M200 440 L210 600 M280 440 L270 600', stroke=GOLD, sw=4))
        out.append(ol('M330 470 l20 -8 l20 8 l-20 26 Z', grad(doc, 'brooch' + k, BLOOD, 0.6), 3))
    return ''.join(out)


def backdrop(doc, h, k, rng):
    bg = h['bg']
    field = doc.radial('field' + k, [(0, light(bg, 0.35)), (0.5, bg), (1, dark(bg, 0.7))], cx=0.35, cy=0.32, r=0.85)
    torch = doc.radial('torch' + k, [(0, '#ffb060', 0.45), (1, '#ffb060', 0.0)])
    out = [rect(0, 0, PW, PH, fill=field), ellipse(90, 110, 230, 210, fill=torch)]
    # Dressed stone courses behind the figure.
    for row, y in enumerate(range(40, PH, 70)):
        off = 0 if row % 2 else 60
        for x in range(-60 + off, PW, 120):
            out.append(path(rounded_rect_path(x + 4, y + 4, 112, 62, 8), stroke=dark(bg, 0.55), sw=3,
                            extra=' opacity="0.45"'))
    for _ in range(70):
        x, y, r = rng.uniform(10, PW - 10), rng.uniform(10, PH - 10), rng.uniform(1, 3.5)
        out.append(circle(x, y, r, fill=rng.choice([dark(bg, 0.6), light(bg, 0.2)]),
                          extra=' opacity="%s"' % f(rng.uniform(0.15, 0.4))))
    return ''.join(out)


def frame(doc, h, k):
    gold = doc.linear('frame' + k, [(0, light(GOLD, 0.45)), (0.4, GOLD), (1, dark(GOLD, 0.5))], 0, 0, 1, 1)
    vign = doc.radial('vign' + k, [(0, '#000000', 0.0), (0.7, '#000000', 0.0), (1, '#000000', 0.55)], r=0.75)
    ring = rounded_rect_path(0, 0, PW, PH, 26) + ' ' + rounded_rect_path(18, 18, PW - 36, PH - 36, 16)
    out = [rect(0, 0, PW, PH, fill=vign),
           path(ring, fill=OUTLINE, extra=' fill-rule="evenodd"'),
           path(rounded_rect_path(3, 3, PW - 6, PH - 6, 24) + ' ' + rounded_rect_path(15, 15, PW - 30, PH - 30, 14),
                fill=gold, extra=' fill-rule="evenodd"'),
           path(rounded_rect_path(20, 20, PW - 40, PH - 40, 14), stroke=OUTLINE, sw=3),
           path(rounded_rect_path(8, 8, PW - 16, PH - 16, 20), stroke='#fff4dc', sw=1.5, extra=' opacity="0.5"')]
    for x, y in ((9, 9), (PW - 9, 9), (9, PH - 9), (PW - 9, PH - 9)):
        out.append(circle(x, y, 11, fill=OUTLINE))
        out.append(circle(x, y, 8, fill=grad(doc, 'stud' + k, h['trim'], 0.55)))
    return ''.join(out)


def portrait(doc, h):
    k = '-' + h['file']
    rng = random.Random(sum(map(ord, h['file'])))
    hx, hy = HEAD
    doc.add(backdrop(doc, h, k, rng))
    behind = h['prop'] in ('bow', 'staff_orb', 'daggers', 'pickaxe')
    if behind:
        doc.add(prop(doc, h, k))
    if h['head'] not in ('hood', 'wizard_hood'):
        # Long hair falls behind the shoulders.
        doc.add(g(hair_back(doc, h, k), transform='translate(%s %s)' % (hx, hy)))
    doc.add(body(doc, h, k))
    if not behind:
        doc.add(prop(doc, h, k))
    doc.add(g(head(doc, h, k), transform='translate(%s %s)' % (hx, hy)))
    doc.add(frame(doc, h, k))
    return doc


# ---- Map figure -------------------------------------------------------------------------------

def mini_weapon(doc, h, k):
    kind = h['prop']
    steel = metal_fill(doc, 'mblade' + k, '#c8d2dc')
    wood = lin(doc, 'mwood' + k, '#7a4a26', True)
    gold = metal_fill(doc, 'mgold' + k, GOLD)
    if kind in ('sword', 'rapier'):
        wide = 5 if kind == 'sword' else 2.5
        return ol('M%s 150 L%s 150 L%s 58 L104 44 L%s 58 Z' % (f(104 - wide), f(104 + wide), f(104 + wide * 0.8),
                                                              f(104 - wide * 0.8)), steel, 2.5) + \
            ol('M92 150 L116 150 L116 156 L92 156 Z', gold, 2) + ol('M101 156 L107 156 L107 172 L101 172 Z', wood, 2)
    if kind == 'daggers':
        return ol('M100 150 L108 150 L106 104 L104 94 L102 104 Z', steel, 2) + ol('M94 150 L114 150 L114 155 L94 155 Z', gold, 2)
    if kind in ('staff_orb', 'quarterstaff'):
        out = ol('M101 172 L107 172 L107 52 L101 52 Z', wood, 2.5)
        if kind == 'staff_orb':
            orb = doc.radial('morb' + k, [(0, '#ffffff'), (0.5, '#c8a0ff'), (1, dark(h['cloth'], 0.2))], cx=0.4, cy=0.35)
            out += ol('M104 44 m-11 0 a11 11 0 1 0 22 0 a11 11 0 1 0 -22 0', orb, 2.5)
        return out
    if kind == 'pickaxe':
        return ol('M101 172 L107 172 L107 70 L101 70 Z', wood, 2.5) + \
            ol('M80 76 C94 62 114 62 128 76 C114 70 94 70 80 76 Z', metal_fill(doc, 'miron' + k, '#8a8e92'), 2.5)
    if kind == 'bow':
        return path('M100 56 L100 168', stroke='#e9dcbc', sw=1.5) + \
            ol('M100 52 C124 80 124 144 100 172 L104 170 C118 140 118 84 104 54 Z', lin(doc, 'mbow' + k, '#8a5a32', True), 2.5)
    return ''


def mini(doc, h):
    k = '-m-' + h['file']
    stone = doc.linear('mbase' + k, [(0, '#6a5e52'), (0.5, STONE_LIGHT), (1, STONE_BLACK)])
    rim = metal_fill(doc, 'mrim' + k, GOLD)
    shadow = doc.radial('mshadow' + k, [(0, '#000000', 0.55), (1, '#000000', 0.0)])
    cloth = lin(doc, 'mcloth' + k, h['cloth'], True)
    trim = grad(doc, 'mtrim' + k, h['trim'])
    doc.add(ellipse(64, 178, 60, 16, fill=shadow))
    doc.add(ol('M12 170 C12 160 116 160 116 170 L116 178 C116 190 12 190 12 178 Z', stone, 3))
    doc.add(ol('M12 170 C12 160 116 160 116 170 C116 180 12 180 12 170 Z', rim, 2.5))
    doc.add(ellipse(64, 169, 48, 8, fill=dark(h['bg'], 0.2)))
    hk = '-mh-' + h['file']
    if h['head'] not in ('hood', 'wizard_hood'):
        doc.add(g(hair_back(doc, h, hk), transform='translate(64 60) scale(0.34)'))
    if h['prop'] in ('bow', 'staff_orb', 'quarterstaff', 'pickaxe'):
        doc.add(mini_weapon(doc, h, k))
    # The body: a robe or cloak falling to the base, shoulders, arms.
    doc.add(ol('M28 168 C30 130 34 104 50 94 L78 94 C94 104 98 130 100 168 Z', cloth, 3.5))
    doc.add(ol('M56 94 L72 94 L70 168 L58 168 Z', trim, 2.5))
    doc.add(ol('M30 102 C36 92 48 88 58 92 L50 112 C42 110 36 108 30 102 Z', cloth, 3))
    doc.add(ol('M98 102 C92 92 80 88 70 92 L78 112 C86 110 92 108 98 102 Z', cloth, 3))
    if h['prop'] not in ('bow', 'staff_orb', 'quarterstaff', 'pickaxe'):
        doc.add(mini_weapon(doc, h, k))
    doc.add(ol('M96 118 m-7 0 a7 7 0 1 0 14 0 a7 7 0 1 0 -14 0', grad(doc, 'mhand' + k, SKIN[h['skin']]), 2.5))
    # The portrait's head, at a third of its size, a touch large as tokens are.
    doc.add(g(head(doc, h, hk), transform='translate(64 60) scale(0.34)'))
    return doc


def portrait_skull(doc):
    """A fallen hero's tab: a skull on cold stone in the same gilt frame."""
    import icons
    h = dict(file='skull', bg='#1e1c1e', trim=BLOOD)
    rng = random.Random(77)
    doc.add(backdrop(doc, h, '-skull', rng))
    doc.add(ellipse(240, 424, 130, 24, fill='#000000', extra=' opacity="0.5"'))
    doc.add(g(''.join(icons.skull_shape(doc)), transform='translate(48 86) scale(3)'))
    doc.add(frame(doc, h, '-skull'))
    return doc


def portrait_locked(doc):
    """A hero not yet unlocked: a padlock over a dark, unlit bust."""
    h = dict(file='locked', bg='#1a1816', trim='#6f6a64')
    rng = random.Random(78)
    doc.add(backdrop(doc, h, '-locked', rng))
    shade = '#0c0a09'
    doc.add(path('M28 600 C36 470 104 418 186 396 L294 396 C376 418 444 470 452 600 Z', fill=shade, extra=' opacity="0.8"'))
    doc.add(path('M0 -92 C52 -92 76 -52 76 -2 C76 52 46 92 0 94 C-46 92 -76 52 -76 -2 C-76 -52 -52 -92 0 -92 Z',
                 fill=shade, extra=' opacity="0.8" transform="translate(240 236)"'))
    iron = metal_fill(doc, 'lock-iron', '#8a8e92')
    body = doc.linear('lock-body', [(0, light(GOLD, 0.3)), (0.5, dark(GOLD, 0.2)), (1, dark(GOLD, 0.6))])
    doc.add(path('M176 300 C176 200 304 200 304 300', stroke=OUTLINE, sw=40))
    doc.add(path('M176 300 C176 200 304 200 304 300', stroke=iron, sw=26))
    doc.add(ol(rounded_rect_path(140, 290, 200, 170, 22), body, 6))
    doc.add(ol('M240 350 m-20 0 a20 20 0 1 0 40 0 a20 20 0 1 0 -40 0 M232 362 L248 362 L254 420 L226 420 Z',
               OUTLINE, 3))
    doc.add(path('M156 306 L324 306', stroke='#fff4dc', sw=4, extra=' opacity="0.35"'))
    doc.add(frame(doc, h, '-locked'))
    return doc


# ---- Stat-up effects (256 x 256, drawn light so the effect's tint shows) --------------------------

def effect_level_up(doc):
    """An ability raised: a golden burst with three chevrons climbing through it."""
    burst = doc.radial('lvl-burst', [(0, '#fffbe0', 0.95), (0.35, '#ffd04a', 0.7), (1, '#e0662a', 0.0)])
    doc.add(circle(128, 128, 124, fill=burst))
    rays = []
    for i in range(12):
        a = math.radians(i * 30 + 15)
        r0, r1, w = 40, 120 if i % 2 else 96, 0.12
        pts = [(128 + r0 * math.cos(a - w), 128 + r0 * math.sin(a - w)), (128 + r1 * math.cos(a), 128 + r1 * math.sin(a)),
               (128 + r0 * math.cos(a + w), 128 + r0 * math.sin(a + w))]
        rays.append(path('M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts) + ' Z', fill='#fff4c0',
                         extra=' opacity="0.75"'))
    doc.add(''.join(rays))
    gold = metal_fill(doc, 'lvl-gold', GOLD)
    for i, y in enumerate((176, 136, 96)):
        doc.add(ol('M84 %s L128 %s L172 %s L172 %s L128 %s L84 %s Z' % (f(y), f(y - 40), f(y), f(y + 22), f(y - 18), f(y + 22)),
                   gold, 4))
    return doc


def effect_heal(doc):
    """Wounds closing: a soft green-white glow with crosses of light rising."""
    glow = doc.radial('heal-glow', [(0, '#f4fff0', 0.9), (0.45, '#8fe08a', 0.55), (1, '#2a8f48', 0.0)])
    doc.add(circle(128, 128, 124, fill=glow))
    cross = doc.linear('heal-cross', [(0, '#ffffff'), (1, '#bff0b8')])
    for (x, y, k) in ((128, 128, 1.0), (70, 170, 0.45), (186, 160, 0.5), (92, 72, 0.35), (176, 80, 0.4)):
        a, b = 14 * k, 44 * k
        pts = [(x - a, y - b), (x + a, y - b), (x + a, y - a), (x + b, y - a), (x + b, y + a), (x + a, y + a),
               (x + a, y + b), (x - a, y + b), (x - a, y + a), (x - b, y + a), (x - b, y - a), (x - a, y - a)]
        d = 'M' + ' L'.join('%s %s' % (f(px), f(py)) for px, py in pts) + ' Z'
        doc.add(ol(d, cross, 4 * k + 1))
    return doc


def effect_stat_glow(doc):
    """Any other stat: a warm ring of light and a scatter of sparks, white so the scene tints it."""
    ring = doc.radial('glow-ring', [(0, '#ffffff', 0.0), (0.55, '#ffffff', 0.2), (0.7, '#fff4dc', 1.0),
                                    (0.8, '#fff4dc', 1.0), (0.9, '#ffe0a0', 0.4), (1, '#ffe0a0', 0.0)])
    doc.add(circle(128, 128, 124, fill=ring))
    rng = random.Random(91)
    for _ in range(14):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(60, 112)
        x, y, k = 128 + r * math.cos(a), 128 + r * math.sin(a), rng.uniform(5, 11)
        doc.add(path('M' + ' L'.join('%s %s' % (f(px), f(py)) for px, py in star_points(x, y, k, k * 0.3, 4)) + ' Z',
                     fill='#ffffff', extra=' opacity="%s"' % f(rng.uniform(0.6, 1.0))))
    return doc


def write_all(write, out):
    write(out, 'effects/level_up.svg', effect_level_up(Doc(256, 256, 'level up effect')),
          'Stat-up effect: an ability raised, a golden burst with climbing chevrons')
    write(out, 'effects/heal.svg', effect_heal(Doc(256, 256, 'heal effect')),
          'Stat-up effect: health regained, a green-white glow with rising crosses')
    write(out, 'effects/stat_glow.svg', effect_stat_glow(Doc(256, 256, 'stat glow effect')),
          'Stat-up effect: any other stat, a white ring of light and sparks (tinted by its scene)')
    write(out, 'heroes/portraits/portrait_skull.svg', portrait_skull(Doc(PW, PH, 'fallen hero portrait')),
          'Portrait of a hero with no health left: a skull on cold stone')
    write(out, 'heroes/portraits/locked.svg', portrait_locked(Doc(PW, PH, 'locked hero portrait')),
          'Portrait of a hero not yet unlocked: a padlock over a dark bust')
    for h in HEROES:
        d = Doc(PW, PH, '%s portrait' % h['id'])
        portrait(d, h)
        write(out, 'heroes/portraits/%s.svg' % h['file'], d, 'Hero portrait: %s' % h['id'])
        d = Doc(MW, MH, '%s map figure' % h['id'])
        mini(d, h)
        write(out, 'heroes/minis/%s.svg' % h['file'], d, 'Map figure: %s, on its stone base' % h['id'])
