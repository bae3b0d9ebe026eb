"""Card frames, card backs, textures and cursors. One anatomy for every family: a stone body with
a metal rim in the family's accent, a parchment title band, an art window lit by a torch, the kind
medallion at the upper left, stat badge places on the art window's lower edge and a parchment
rules panel in the lower third. Named invisible rectangles (slot_*) tell the engine where its
text, icon, badges and art go."""

import math
import random

from icons import (BADGES, FAMILY_ICONS, LOOT_ICONS, lit, mark_outline, metal, room_mark, skull_shape, W)
from palette import *
from svg import (circle, ellipse, f, g, light, dark, mix, outlined, path, poly_path, rect, rounded_rect_path,
                 slot, star_points, use)

PORTRAIT = dict(w=600, h=825, s=1.0, r=30, medallion=(78, 80, 54), band=(112, 44, 560, 112),
                title=(146, 54, 396, 48), art=(44, 130, 512, 390), badge_y=520, badge_x=(100, 214, 386, 500),
                badge=108, rules=(56, 566, 488, 218))
SQUARE = dict(w=1125, h=1125, s=1.8, r=52, medallion=(146, 146, 100), band=(214, 72, 1062, 212),
              title=(276, 92, 740, 100), art=(70, 266, 985, 470), badge_y=736, badge_x=(), badge=150,
              rules=(92, 790, 941, 286))


def speckle(doc, rng, x, y, w, h, n, colours, rmin, rmax, avoid=()):
    """Grit and chisel marks: a woodcut's texture without patterns (which the renderer lacks)."""
    out = []
    for _ in range(n):
        px, py = rng.uniform(x, x + w), rng.uniform(y, y + h)
        if any(ax <= px <= ax + aw and ay <= py <= ay + ah for ax, ay, aw, ah in avoid):
            continue
        r = rng.uniform(rmin, rmax)
        if rng.random() < 0.5:
            out.append(circle(px, py, r, fill=rng.choice(colours), extra=' opacity="%s"' % f(rng.uniform(0.15, 0.4))))
        else:
            a = rng.uniform(0, math.pi)
            dx, dy = math.cos(a) * r * 2.5, math.sin(a) * r * 2.5
            out.append(path('M%s %s L%s %s' % (f(px - dx), f(py - dy), f(px + dx), f(py + dy)),
                            stroke=rng.choice(colours), sw=r * 0.6, extra=' opacity="%s"' % f(rng.uniform(0.2, 0.45))))
    return ''.join(out)


def parchment_panel(doc, rng, x, y, w, h, s, tint=PARCHMENT, r=14):
    fill = doc.linear('parch-' + tint.strip('#'), [(0, light(tint, 0.25)), (0.5, tint), (1, mix(tint, PARCHMENT_DARK, 0.8))])
    out = [path(rounded_rect_path(x, y, w, h, r * s), fill=fill, stroke=INK, sw=5 * s)]
    for _ in range(int(10 * s)):
        ex, ey = rng.uniform(x + 30 * s, x + w - 30 * s), rng.uniform(y + 20 * s, y + h - 20 * s)
        rx = rng.uniform(10, 40) * s
        ry = min(rx * rng.uniform(0.3, 0.8), (h / 2 - 6 * s))
        ex = min(max(ex, x + rx + 6 * s), x + w - rx - 6 * s)
        ey = min(max(ey, y + ry + 6 * s), y + h - ry - 6 * s)
        out.append(ellipse(ex, ey, rx, ry, fill=PARCHMENT_DARK, extra=' opacity="%s"' % f(rng.uniform(0.12, 0.3))))
    out.append(path(rounded_rect_path(x + 8 * s, y + 8 * s, w - 16 * s, h - 16 * s, max(2, r - 6) * s),
                    stroke=mix(INK, tint, 0.55), sw=1.5 * s))
    return ''.join(out)


def rivet(doc, x, y, rr, base):
    """A rivet, defined once per file and placed by reference."""
    id_ = doc.group('rivet-' + base.strip('#'), ''.join([
        circle(0, 0, 1.22, fill=INK), circle(0, 0, 1, fill=lit(doc, 'rivet-' + base.strip('#'), base)),
        circle(-0.3, -0.3, 0.3, fill='#fff4dc', extra=' opacity="0.6"')]))
    return use(id_, x, y, scale=rr)


def diamond_gem(doc, x, y, k, base, ink_width):
    """A small cut gem, defined once per file and placed by reference."""
    id_ = doc.group('gem-%s-%s' % (base.strip('#'), f(ink_width / k).replace('.', '_')), outlined(
        poly_path([(0, -1), (1, 0), (0, 1), (-1, 0)]), lit(doc, 'gem-' + base.strip('#'), base), INK, ink_width / k))
    return use(id_, x, y, scale=k)


def icon_in(doc, icon_fn, cx, cy, size, opacity=None):
    """An icon of the 128 box, centred at (cx, cy) with the given side."""
    k = size / 128.0
    return g(icon_fn(doc), transform='translate(%s %s) scale(%s)' % (f(cx - size / 2), f(cy - size / 2), f(k)),
             opacity=opacity)


def medallion(doc, cx, cy, r, rim_base, icon_fn, inner=STONE_BLACK):
    ring = metal(doc, 'ring-' + rim_base.strip('#'), rim_base)
    core = doc.radial('medal-core-' + inner.strip('#'), [(0, light(inner, 0.18)), (1, dark(inner, 0.4))])
    return ''.join([circle(cx, cy, r + 4, fill=INK), circle(cx, cy, r, fill=ring),
                    circle(cx, cy, r * 0.8, fill=core, stroke=INK, sw=3),
                    icon_in(doc, icon_fn, cx, cy, r * 1.36) if icon_fn else ''])


def title_band(doc, x0, y0, x1, y1, s, tint=PARCHMENT):
    fill = doc.linear('band-' + tint.strip('#'), [(0, light(tint, 0.3)), (0.55, tint), (1, mix(tint, PARCHMENT_DARK, 0.9))])
    h = y1 - y0
    notch = h * 0.35
    tail = [(x1 - 10 * s, y0 + 10 * s), (x1 + 26 * s, y0 + 10 * s), (x1 + 26 * s - notch, y0 + h / 2 + 5 * s),
            (x1 + 26 * s, y1 + 10 * s), (x1 - 10 * s, y1 + 10 * s)]
    out = [path(poly_path(tail), fill=dark(tint, 0.35), stroke=INK, sw=4 * s)]
    out.append(path(rounded_rect_path(x0, y0, x1 - x0, h, 10 * s), fill=fill, stroke=INK, sw=5 * s))
    out.append(path('M%s %s H%s' % (f(x0 + 40 * s), f(y1 - 9 * s), f(x1 - 14 * s)), stroke=mix(INK, tint, 0.5), sw=2 * s))
    out.append(path('M%s %s H%s' % (f(x0 + 40 * s), f(y0 + 8 * s), f(x1 - 14 * s)), stroke='#fff8e6', sw=2 * s,
                    extra=' opacity="0.6"'))
    return ''.join(out)


def art_window(doc, rng, x, y, w, h, s, glow, rim_base, watermark_fn, paper=False):
    if paper:
        fill = doc.radial('window-paper', [(0, light(PARCHMENT, 0.2)), (0.7, PARCHMENT), (1, PARCHMENT_DARK)],
                          cx=0.45, cy=0.4, r=0.7)
    else:
        fill = doc.radial('window-' + glow.strip('#'), [(0, mix(glow, STONE_LIGHT, 0.35)), (0.45, mix(glow, STONE, 0.7)),
                                                        (1, STONE_BLACK)], cx=0.42, cy=0.36, r=0.72)
    out = [rect(x - 6 * s, y - 6 * s, w + 12 * s, h + 12 * s, fill=INK, r=12 * s),
           rect(x, y, w, h, fill=fill, r=8 * s)]
    if paper:
        for i in range(1, 8):  # faint survey lines of a map
            gx = x + w * i / 8
            out.append(path('M%s %s V%s' % (f(gx), f(y + 8 * s), f(y + h - 8 * s)), stroke=PARCHMENT_DARK, sw=1.5 * s))
        for i in range(1, 6):
            gy = y + h * i / 6
            out.append(path('M%s %s H%s' % (f(x + 8 * s), f(gy), f(x + w - 8 * s)), stroke=PARCHMENT_DARK, sw=1.5 * s))
    else:
        # Engraved floor lines and the torch's rays.
        for i in range(int(14 * s)):
            ly = y + h * rng.uniform(0.7, 0.96)
            lx = x + rng.uniform(0.05, 0.8) * w
            lw = rng.uniform(0.06, 0.18) * w
            out.append(path('M%s %s H%s' % (f(lx), f(ly), f(min(lx + lw, x + w - 10 * s))), stroke=STONE_BLACK,
                            sw=2 * s, extra=' opacity="0.5"'))
    size = min(w, h) * 0.62
    out.append(icon_in(doc, watermark_fn, x + w / 2, y + h / 2, size, opacity=0.16 if not paper else 0.2))
    out.append(rect(x, y, w, h, stroke=metal(doc, 'win-' + rim_base.strip('#'), rim_base), sw=4 * s, r=8 * s))
    return ''.join(out)


def card_frame(doc, geo, family, accent, icon_fn, watermark_fn=None, seed=1):
    """The frame of a card, without its title, art or numbers."""
    rng = random.Random(seed)
    W_, H_, s = geo['w'], geo['h'], geo['s']
    body_top, body_bottom, band_tint, glow = STONE_LIGHT, STONE_BLACK, PARCHMENT, EMBER
    rim_base, rim2 = accent, None
    paper = False
    if family == 'loot':
        glow = mix(accent, EMBER, 0.3)  # the window is lit in the kind's colour: told apart at a glance
    if family == 'cursed':
        body_top, body_bottom, band_tint, glow = mix(CURSED_BLACK, CURSED, 0.25), CURSED_BLACK, mix(PARCHMENT, CURSED, 0.3), CURSED
    elif family == 'legendary':
        body_top, glow, rim2 = mix(STONE_LIGHT, GOLD, 0.35), GOLD, GOLD
    elif family == 'monster':
        body_top, glow = mix(STONE_LIGHT, BLOOD, 0.3), BLOOD
    elif family == 'boss':
        body_top, body_bottom, glow, rim2 = mix(STONE, BLOOD, 0.5), '#0a0706', EMBER, BLOOD
    elif family == 'map':
        body_top, body_bottom, paper = mix(LEATHER, PARCHMENT_DARK, 0.2), dark(LEATHER, 0.55), True
    elif family == 'room':
        glow = accent if accent not in ('#1d1a1a', '#e9e4d8') else EMBER
    body = doc.linear('body-' + family, [(0, body_top), (1, body_bottom)], 0, 0, 0.3, 1)
    m = 6 * s
    out = [path(rounded_rect_path(m, m, W_ - 2 * m, H_ - 2 * m, geo['r']), fill=body, stroke=OUTLINE, sw=8 * s)]
    ax, ay, aw, ah = geo['art']
    rx, ry, rw, rh = geo['rules']
    out.append(speckle(doc, rng, 20 * s, 20 * s, W_ - 40 * s, H_ - 40 * s, int(160 * s),
                       [STONE_BLACK, light(body_top, 0.3)], 1 * s, 2.6 * s,
                       avoid=[(ax - 8 * s, ay - 8 * s, aw + 16 * s, ah + 16 * s), (rx, ry, rw, rh)]))
    # The rim: a metal band in the family's accent between two ink lines.
    inset = 18 * s
    rim_fill = metal(doc, 'rim-' + rim_base.strip('#'), rim_base)
    out.append(path(rounded_rect_path(inset, inset, W_ - 2 * inset, H_ - 2 * inset, geo['r'] - 8 * s),
                    stroke=INK, sw=16 * s))
    out.append(path(rounded_rect_path(inset, inset, W_ - 2 * inset, H_ - 2 * inset, geo['r'] - 8 * s),
                    stroke=rim_fill, sw=10 * s))
    if rim2:
        i2 = inset + 12 * s
        out.append(path(rounded_rect_path(i2, i2, W_ - 2 * i2, H_ - 2 * i2, geo['r'] - 14 * s),
                        stroke=metal(doc, 'rim2-' + rim2.strip('#'), rim2), sw=4 * s))
    if family == 'cursed':
        # Slime weeping from the rim and the band.
        slime = doc.linear('slime', [(0, light(CURSED, 0.25)), (1, dark(CURSED, 0.35))])
        for i in range(8):
            x = 150 * s + i * (W_ - 200 * s) / 7 + rng.uniform(-10, 10) * s
            top = inset if i % 2 else geo['band'][3]
            ln = rng.uniform(34, 70) * s
            w = rng.uniform(7, 9.5) * s
            d = 'M%s %s C%s %s %s %s %s %s A%s %s 0 1 0 %s %s C%s %s %s %s %s %s Z' % (
                f(x - w), f(top), f(x - w * 0.4), f(top + ln * 0.4), f(x - w * 0.9), f(top + ln * 0.7),
                f(x - w * 0.9), f(top + ln), f(w), f(w), f(x + w * 0.9), f(top + ln),
                f(x + w * 0.9), f(top + ln * 0.7), f(x + w * 0.4), f(top + ln * 0.4), f(x + w), f(top))
            out.append(path(d, fill=slime, stroke=INK, sw=2.5 * s))
            out.append(circle(x - w * 0.3, top + ln - w * 0.2, w * 0.3, fill='#eaffb0', extra=' opacity="0.7"'))
    if family == 'boss':
        # Bone spikes along the crown of the frame.
        bone = doc.linear('spike', [(0, BONE), (1, dark(BONE, 0.45))], 0, 0, 0, 1)
        for i in range(7):
            x = geo['band'][0] + 40 * s + i * (W_ - geo['band'][0] - 110 * s) / 6
            out.append(path(poly_path([(x - 12 * s, inset + 4 * s), (x, inset - 22 * s), (x + 12 * s, inset + 4 * s)]),
                            fill=bone, stroke=INK, sw=3 * s))

    out.append(art_window(doc, rng, ax, ay, aw, ah, s, glow, rim_base, watermark_fn or icon_fn, paper))
    out.append(slot('slot_art', ax, ay, aw, ah))

    out.append(parchment_panel(doc, rng, rx, ry, rw, rh, s, tint=band_tint))
    pad = 20 * s
    out.append(slot('slot_rules', rx + pad, ry + pad, rw - 2 * pad, rh - 2 * pad))
    # A small gem between art and rules, on the rules panel's top edge.
    gx, gy = W_ / 2, ry
    out.append(diamond_gem(doc, gx, gy, 14 * s, rim_base, 3 * s))

    bx0, by0, bx1, by1 = geo['band']
    out.append(title_band(doc, bx0, by0, bx1, by1, s, tint=band_tint))
    tx, ty, tw, th = geo['title']
    out.append(slot('slot_title', tx, ty, tw, th))

    mcx, mcy, mr = geo['medallion']
    out.append(medallion(doc, mcx, mcy, mr, rim_base, icon_fn))
    out.append(slot('slot_icon', mcx - mr * 0.8, mcy - mr * 0.8, mr * 1.6, mr * 1.6))

    b = geo['badge']
    for name, bx in zip(('health', 'armour', 'damage', 'value'), geo['badge_x']):
        out.append(slot('slot_' + name, bx - b / 2, geo['badge_y'] - b / 2, b, b))

    for cx, cy in ((inset, H_ - inset), (W_ - inset, H_ - inset), (W_ - inset, inset)):
        out.append(rivet(doc, cx, cy, 9 * s, rim_base))
    if family == 'legendary':
        for cx, cy in ((W_ - 52 * s, H_ - 52 * s), (52 * s, H_ - 52 * s), (W_ - 40 * s, 150 * s), (40 * s, 170 * s)):
            out.append(path(poly_path(star_points(cx, cy, 16 * s, 4 * s, 4)), fill='#fffbe6', stroke=INK, sw=1.5 * s))
    doc.add(*out)
    return doc


# Backs --------------------------------------------------------------------------------------------

def card_back(doc, field, accent, emblem, seed=2, studs=True, engraving=INK, numeral=None, pips=0):
    rng = random.Random(seed)
    W_, H_ = doc.w, doc.h
    s = min(W_, H_) / 600.0
    fill = doc.radial('back-field', [(0, light(field, 0.22)), (0.55, field), (1, dark(field, 0.6))],
                      cx=0.5, cy=0.45, r=0.75)
    m = 6 * s
    r = 30 * s
    out = [path(rounded_rect_path(m, m, W_ - 2 * m, H_ - 2 * m, r), fill=fill, stroke=OUTLINE, sw=8 * s)]
    cx, cy = W_ / 2, H_ / 2
    rad = min(W_, H_) * 0.3
    # Engraved rays from the emblem, like a woodcut sun.
    reach = min(W_, H_) / 2 - 50 * s
    for i in range(48):
        a = math.radians(i * 7.5)
        r0, r1 = rad + 14 * s, reach if i % 2 == 0 else reach * 0.86
        out.append(path('M%s %s L%s %s' % (f(cx + r0 * math.cos(a)), f(cy + r0 * math.sin(a)),
                                           f(cx + r1 * math.cos(a)), f(cy + r1 * math.sin(a))),
                        stroke=engraving, sw=(4 if i % 2 == 0 else 2.5) * s, extra=' opacity="0.35"'))
    out.append(speckle(doc, rng, 24 * s, 24 * s, W_ - 48 * s, H_ - 48 * s, int(200 * s), [engraving, light(field, 0.4)],
                       1 * s, 2.4 * s))
    # Double border: ink, accent metal, ink.
    inset = 20 * s
    frame = rounded_rect_path(inset, inset, W_ - 2 * inset, H_ - 2 * inset, r - 8 * s)
    out.append(path(frame, stroke=INK, sw=16 * s))
    out.append(path(frame, stroke=metal(doc, 'back-rim', accent), sw=9 * s))
    i2 = inset + 22 * s
    out.append(path(rounded_rect_path(i2, i2, W_ - 2 * i2, H_ - 2 * i2, r - 14 * s), stroke=metal(doc, 'back-rim', accent),
                    sw=3 * s))
    # Corner diamonds.
    for x, y in ((i2, i2), (W_ - i2, i2), (i2, H_ - i2), (W_ - i2, H_ - i2)):
        out.append(diamond_gem(doc, x, y, 16 * s, accent, 3 * s))
    # The emblem in its medallion, ringed by studs.
    core = doc.radial('back-core', [(0, light(field, 0.1)), (1, dark(field, 0.75))])
    out.append(circle(cx, cy, rad + 10 * s, fill=INK))
    out.append(circle(cx, cy, rad + 4 * s, fill=metal(doc, 'back-rim', accent)))
    out.append(circle(cx, cy, rad - 6 * s, fill=core, stroke=INK, sw=4 * s))
    if studs:
        for i in range(16):
            a = math.radians(i * 22.5)
            out.append(rivet(doc, cx + (rad - 0 * s) * math.cos(a), cy + (rad - 0 * s) * math.sin(a), 4.5 * s, accent))
    out.append(icon_in(doc, emblem, cx, cy, rad * 1.45))
    if numeral:
        py = cy + rad + 70 * s
        out.append(outlined(rounded_rect_path(cx - 70 * s, py - 38 * s, 140 * s, 76 * s, 12 * s),
                            metal(doc, 'plaque', GOLD), INK, 4 * s))
        out.append('<text x="%s" y="%s" font-family="EB Garamond" font-weight="bold" font-size="%s" '
                   'text-anchor="middle" fill="%s" stroke="%s" stroke-width="%s">%s</text>' % (
                       f(cx), f(py + 20 * s), f(62 * s), INK, INK, f(1 * s), numeral))
    if pips:
        py = cy - rad - 62 * s
        for i in range(pips):
            px = cx + (i - (pips - 1) / 2) * 54 * s
            out.append(icon_in(doc, FAMILY_ICONS['monster'], px, py, 50 * s))
    doc.add(*out)
    return doc


def icon_chest(doc):
    wood = lit(doc, 'chest-wood', LEATHER)
    iron = metal(doc, 'chest-iron', IRON)
    gold = lit(doc, 'chest-gold', GOLD)
    return ''.join([
        outlined('M14 58 C14 30 36 20 64 20 C92 20 114 30 114 58 Z', wood, INK, W / 2),
        outlined(rounded_rect_path(14, 58, 100, 52, 4), wood, INK, W / 2),
        path('M14 58 H114', stroke=INK, sw=5),
        outlined(rounded_rect_path(28, 22, 12, 88, 2), iron, INK, 2),
        outlined(rounded_rect_path(88, 22, 12, 88, 2), iron, INK, 2),
        outlined(rounded_rect_path(54, 50, 20, 26, 4), gold, INK, W / 2),
        circle(64, 62, 3.5, fill=INK), path('M64 62 V70', stroke=INK, sw=3),
        path('M22 40 C30 28 44 24 58 23', stroke='#fff4dc', sw=3, extra=' opacity="0.5"'),
    ])


# Textures -----------------------------------------------------------------------------------------

def texture_stone(doc, seed=7):
    """Courses of stone blocks that tile: every course spans the tile width exactly and is drawn
    again one tile to the left and right, so the edges meet."""
    rng = random.Random(seed)
    out = [rect(0, 0, doc.w, doc.h, fill=STONE_BLACK)]
    grad = doc.linear('block', [(0, STONE_LIGHT), (1, STONE)], 0, 0, 0.4, 1)
    h = 64
    for row in range(doc.h // h):
        y = row * h
        widths = rng.choice([(64, 96, 96), (128, 64, 64), (96, 64, 96), (64, 128, 64)])
        offset = rng.choice((0, 32, 48))
        blocks = []
        x = offset
        for w in widths:
            blocks.append((x, w, [rng.uniform(-3, 3) for _ in range(8)]))
            x += w
        for shift in (-doc.w, 0, doc.w):
            for x, w, j in blocks:
                x += shift
                if x > doc.w or x + w < 0:
                    continue
                p = [(x + 4 + j[0], y + 4 + j[1]), (x + w - 4 + j[2], y + 4 + j[3]), (x + w - 4 + j[4], y + h - 4 + j[5]),
                     (x + 4 + j[6], y + h - 4 + j[7])]
                out.append(path(poly_path(p), fill=grad, stroke=INK, sw=2))
                out.append(path('M%s %s L%s %s' % (f(p[0][0] + 3), f(p[0][1] + 3), f(p[1][0] - 3), f(p[1][1] + 3)),
                                stroke=light(STONE_LIGHT, 0.3), sw=2, extra=' opacity="0.5"'))
    out.append(speckle(doc, rng, 4, 4, doc.w - 8, doc.h - 8, 140, [STONE_BLACK, light(STONE_LIGHT, 0.3)], 0.8, 2.2))
    doc.add(*out)
    return doc


def texture_parchment(doc, seed=8):
    rng = random.Random(seed)
    fill = doc.radial('parch-tile', [(0, light(PARCHMENT, 0.2)), (0.7, PARCHMENT), (1, PARCHMENT_DARK)], r=0.75)
    out = [rect(0, 0, doc.w, doc.h, fill=fill)]
    for _ in range(30):
        rx = rng.uniform(8, 40)
        out.append(ellipse(rng.uniform(rx, doc.w - rx), rng.uniform(rx, doc.h - rx), rx, rx * rng.uniform(0.4, 0.9),
                           fill=PARCHMENT_DARK, extra=' opacity="%s"' % f(rng.uniform(0.1, 0.3))))
    for _ in range(40):
        x, y = rng.uniform(0, doc.w - 40), rng.uniform(0, doc.h)
        out.append(path('M%s %s q%s %s %s %s' % (f(x), f(y), f(rng.uniform(10, 20)), f(rng.uniform(-4, 4)),
                                                  f(rng.uniform(20, 40)), f(rng.uniform(-2, 2))),
                        stroke=mix(INK, PARCHMENT, 0.6), sw=1, extra=' opacity="0.35"'))
    doc.add(*out)
    return doc


# Cursors ------------------------------------------------------------------------------------------

def gauntlet(doc, pressed=False):
    """An armoured hand pointing up and to the left; the fingertip is the hot spot near (8, 8).
    Pressed, the plates warm to gold and the fingertip sparks."""
    hi = '#fff1c8' if pressed else '#f4f6f2'
    base = mix(STEEL, GOLD, 0.45) if pressed else STEEL
    steel = doc.linear('gaunt-steel', [(0, hi), (0.4, light(base, 0.15)), (1, dark(base, 0.55))], 0, 0, 0, 1)
    trim = metal(doc, 'gaunt-trim', GOLD if pressed else BRONZE)
    cuff = doc.linear('gaunt-cuff', [(0, light(IRON, 0.3)), (1, dark(IRON, 0.6))], 0, 0, 0, 1)
    # Drawn pointing along -x from the tip at (0, 0).
    parts = [
        outlined(rounded_rect_path(130, -30, 54, 88, 12), cuff, INK, 3),
        path('M140 -24 V52 M174 -24 V52', stroke=trim, sw=6),
        # The back of the hand, knuckles forward.
        outlined('M70 -18 C92 -30 124 -28 138 -16 L142 46 C122 60 92 60 74 44 Z', steel, INK, 3),
        path('M96 -22 C110 -24 124 -20 134 -12', stroke=trim, sw=4),
        # Three curled fingers under the pointing one.
        outlined(rounded_rect_path(70, 10, 34, 20, 9), steel, INK, 2.5),
        outlined(rounded_rect_path(74, 26, 34, 20, 9), steel, INK, 2.5),
        outlined(rounded_rect_path(80, 41, 32, 18, 9), steel, INK, 2.5),
        # The thumb folded across, its tip resting on the middle finger.
        outlined('M118 4 C104 2 90 6 82 14 C78 20 84 26 92 22 C100 18 110 18 120 20 Z', steel, INK, 2.5),
        # The pointing finger: three plates, the tip rounded.
        outlined(rounded_rect_path(46, -14, 34, 27, 10), steel, INK, 2.5),
        outlined(rounded_rect_path(22, -12, 30, 24, 9), steel, INK, 2.5),
        outlined('M4 -10 H28 V11 H4 C-3 11 -3 -10 4 -10 Z', steel, INK, 2.5),
        path('M6 -6 H46 M50 -9 H76', stroke='#ffffff', sw=2.4, extra=' opacity="0.75"'),
        circle(122, 34, 4.5, fill=trim, stroke=INK, sw=1.5),
        circle(108, -8, 4.5, fill=trim, stroke=INK, sw=1.5),
    ]
    doc.add(g(parts, transform='translate(8 8) rotate(24) scale(0.84)'))
    if pressed:
        spark = doc.radial('gaunt-spark', [(0, '#fffbe0', 1), (0.45, '#ffd35a', 0.8), (1, EMBER, 0)])
        doc.add(circle(9, 9, 8, fill=spark))
        doc.add(path(poly_path(star_points(9, 9, 8, 2, 4)), fill='#fffbe6'))
    return doc


def sword_cursor(doc):
    """The attack cursor: a sword whose tip is the hot spot at (25, 25)."""
    blade = doc.linear('sw-blade', [(0, '#ffffff'), (0.45, light(STEEL, 0.25)), (0.55, STEEL), (1, dark(STEEL, 0.55))],
                       0, 0, 0, 1)
    gold = metal(doc, 'sw-gold', GOLD)
    leather = metal(doc, 'sw-leather', LEATHER)
    gem = lit(doc, 'sw-gem', BLOOD)
    parts = [
        outlined(poly_path([(0, 0), (26, -13), (200, -13), (200, 13), (26, 13)]), blade, INK, 3),
        path('M30 0 H194', stroke=dark(STEEL, 0.45), sw=3),
        path('M10 -4 L28 -11 H196', stroke='#ffffff', sw=2, extra=' opacity="0.8"'),
        outlined(rounded_rect_path(196, -42, 16, 84, 6), gold, INK, 3),
        outlined(rounded_rect_path(212, -9, 52, 18, 5), leather, INK, 3),
        path('M220 -9 L228 9 M232 -9 L240 9 M244 -9 L252 9', stroke=dark(LEATHER, 0.5), sw=3),
        outlined('M264 -16 A16 16 0 1 1 264 16 A16 16 0 1 1 264 -16 Z', gold, INK, 3),
        circle(279, 0, 6, fill=gem, stroke=INK, sw=2),
        circle(204, 0, 6, fill=gem, stroke=INK, sw=2),
    ]
    doc.add(g(parts, transform='translate(25 25) rotate(41.5) scale(0.98)'))
    return doc


# Samples: a frame filled the way the engine fills it, to judge the whole card at every scale.

NUMBER_FONT = 'DejaVu Serif Condensed'  # lining figures: a 1 never reads as an I


def outlined_text(x, y, size, text, fill=PARCHMENT, ink=INK, width=None, anchor='middle', family='EB Garamond',
                  weight='bold'):
    """Text with a dark outline under its fill (the renderer has no paint-order)."""
    width = size * 0.16 if width is None else width
    common = 'x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" text-anchor="%s"' % (
        f(x), f(y), family, weight, f(size), anchor)
    return ('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>'
            '<text %s fill="%s">%s</text>' % (common, ink, ink, f(width * 2), text, common, fill, text))


def sample_card(doc, geo, family, accent, icon_fn, title, stats, rules, art_fn=None, seed=1):
    card_frame(doc, geo, family, accent, icon_fn, seed=seed)
    s = geo['s']
    ax, ay, aw, ah = geo['art']
    if art_fn:
        doc.add(icon_in(doc, art_fn, ax + aw / 2, ay + ah / 2, min(aw, ah) * 0.8))
    tx, ty, tw, th = geo['title']
    doc.add('<text x="%s" y="%s" font-family="EB Garamond" font-weight="bold" font-size="%s" text-anchor="middle" '
            'fill="%s">%s</text>' % (f(tx + tw / 2), f(ty + th * 0.78), f(th * 0.82), INK, title))
    b = geo['badge']
    for name, bx in zip(('health', 'armour', 'damage', 'value'), geo['badge_x']):
        if name not in stats:
            continue
        by = geo['badge_y']
        doc.add(icon_in(doc, BADGES[name], bx, by, b))
        doc.add(outlined_text(bx, by + b * 0.19, b * 0.5, str(stats[name]), fill='#fff8e6', width=b * 0.05,
                              family=NUMBER_FONT))
    rx, ry, rw, rh = geo['rules']
    for i, line in enumerate(rules):
        doc.add('<text x="%s" y="%s" font-family="EB Garamond" font-size="%s" text-anchor="middle" fill="%s">%s</text>'
                % (f(rx + rw / 2), f(ry + 62 * s + i * 40 * s), f(30 * s), INK, line))
    return doc


def frame_parts(doc):
    """The parts every frame is built from, side by side: the sheet to judge a change of style on."""
    rng = random.Random(3)
    doc.add(rect(0, 0, doc.w, doc.h, fill=STONE, r=16))
    doc.add(medallion(doc, 70, 70, 54, GOLD, LOOT_ICONS['treasure']))
    doc.add(title_band(doc, 140, 36, 560, 104, 1.0))
    doc.add(parchment_panel(doc, rng, 20, 140, 300, 140, 1.0))
    doc.add(rivet(doc, 370, 170, 12, GOLD), rivet(doc, 420, 170, 12, STEEL), rivet(doc, 470, 170, 12, BRONZE))
    doc.add(diamond_gem(doc, 370, 240, 18, GOLD, 3), diamond_gem(doc, 420, 240, 18, TEAL, 3),
            diamond_gem(doc, 470, 240, 18, BLOOD, 3))
    doc.add(rect(510, 140, 70, 140, stroke=metal(doc, 'parts-rim', GOLD), sw=10, r=8))
    return doc
