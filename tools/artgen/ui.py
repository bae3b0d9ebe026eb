"""The shared popups and widgets: the parchment scroll (body and rolled end), the text sheet, the
close and ability buttons with the ability glow, and the accept seal.

The stretched pictures are nine-patches: their corners stay as drawn and their edges stretch along
one axis only, so the edge bands hold nothing but shading that runs along the stretch (a fibre
across the band would become a streak)."""

import random

from palette import *  # noqa: F403
from svg import circle, dark, ellipse, f, light, mix, outlined, path, rect, rounded_rect_path

# Nine-patch margins the engine uses with these pictures (src/core/UiArt.h keeps the same numbers).
SCROLL_MARGIN = 28
SHEET_MARGIN = 56
ROLL_CAP = 30


def _fibres(rng, x, y, w, h, n, ink, opacity=0.22):
    out = []
    for _ in range(n):
        fx, fy = rng.uniform(x, x + w - 30), rng.uniform(y, y + h)
        out.append(path('M%s %s q%s %s %s %s' % (f(fx), f(fy), f(rng.uniform(8, 14)), f(rng.uniform(-2, 2)),
                                                  f(rng.uniform(14, 30)), f(rng.uniform(-1, 1))),
                        stroke=ink, sw=1, extra=' opacity="%s"' % f(opacity)))
    return out


def _stains(rng, x, y, w, h, n, colour):
    out = []
    for _ in range(n):
        rx = rng.uniform(10, 26)
        out.append(ellipse(rng.uniform(x + rx, x + w - rx), rng.uniform(y + rx, y + h - rx), rx,
                           rx * rng.uniform(0.5, 0.9), fill=colour, extra=' opacity="%s"' % f(rng.uniform(0.06, 0.14))))
    return out


def scroll_body(doc, seed=301):
    """The unrolled parchment of a scroll popup, 512x256, a nine-patch with SCROLL_MARGIN: warm paper,
    its long edges browned as by a candle, a thin ruled line inside each long edge."""
    rng = random.Random(seed)
    w, h, m = doc.w, doc.h, SCROLL_MARGIN
    paper = doc.linear('scroll-paper', [(0, mix(PARCHMENT_DARK, PARCHMENT, 0.35)), (0.12, PARCHMENT),
                                         (0.5, light(PARCHMENT, 0.25)), (0.88, PARCHMENT),
                                         (1, mix(PARCHMENT_DARK, LEATHER, 0.25))])
    out = [rect(0, 0, w, h, fill=paper)]
    # Browned long edges: shading that runs along the edge, so it stretches cleanly.
    burn = doc.linear('scroll-burn-top', [(0, mix(LEATHER, INK, 0.3), 0.75), (0.5, LEATHER, 0.25), (1, LEATHER, 0)])
    out.append(rect(0, 0, w, m * 0.55, fill=burn))
    burn_b = doc.linear('scroll-burn-bottom', [(0, LEATHER, 0), (0.5, LEATHER, 0.25), (1, mix(LEATHER, INK, 0.3), 0.8)])
    out.append(rect(0, h - m * 0.55, w, m * 0.55, fill=burn_b))
    rule = mix(INK, PARCHMENT, 0.55)
    out.append(rect(0, m * 0.62, w, 1.4, fill=rule, extra=' opacity="0.55"'))
    out.append(rect(0, h - m * 0.62 - 1.4, w, 1.4, fill=rule, extra=' opacity="0.55"'))
    # The middle stretches both ways: only soft stains and faint fibres, well inside it.
    out += _stains(rng, m + 20, m + 10, w - 2 * m - 40, h - 2 * m - 20, 9, PARCHMENT_DARK)
    out += _fibres(rng, m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 20, 18, mix(INK, PARCHMENT, 0.6), 0.16)
    doc.add(*out)
    return doc


def scroll_roll(doc):
    """A rolled end of the scroll, 48x256, stretched vertically (caps of ROLL_CAP): a paper cylinder
    lit from the left, with a dark turned-wood knob at each end."""
    w, h = doc.w, doc.h
    cyl = doc.linear('roll-cyl', [(0, mix(PARCHMENT_DARK, INK, 0.35)), (0.22, light(PARCHMENT, 0.35)),
                                   (0.5, PARCHMENT), (0.8, mix(PARCHMENT_DARK, LEATHER, 0.4)),
                                   (1, mix(LEATHER, INK, 0.45))], 0, 0, 1, 0)
    wood = doc.linear('roll-wood', [(0, light(LEATHER, 0.35)), (0.45, LEATHER), (1, dark(LEATHER, 0.6))], 0, 0, 1, 0)
    out = [
        outlined(rounded_rect_path(6, 14, w - 12, h - 28, 6), cyl, INK, 1.5),
        # The paper's turned edge shows as a line down the roll.
        path('M%s 16 V%s' % (f(w * 0.62), f(h - 16)), stroke=mix(INK, PARCHMENT, 0.55), sw=1.2,
             extra=' opacity="0.6"'),
        outlined(rounded_rect_path(2, 2, w - 4, 14, 5), wood, INK, 1.5),
        outlined(rounded_rect_path(2, h - 16, w - 4, 14, 5), wood, INK, 1.5),
        rect(8, 5, w - 16, 2.5, fill=light(LEATHER, 0.5), r=1, extra=' opacity="0.7"'),
        rect(8, h - 13, w - 16, 2.5, fill=light(LEATHER, 0.5), r=1, extra=' opacity="0.7"'),
    ]
    doc.add(*out)
    return doc


def parchment_sheet(doc, seed=302):
    """A loose sheet for long texts and menus, 320x320, a nine-patch with SHEET_MARGIN: deckled,
    browned edges and a ruled border. The paper itself is one flat colour and every band is shaded
    across its edge only, so no seam shows however far the sheet is stretched; the corners carry
    the only ornament (they do not stretch)."""
    rng = random.Random(seed)
    w, h, m = doc.w, doc.h, SHEET_MARGIN
    out = [outlined(rounded_rect_path(4, 4, w - 8, h - 8, 10), PARCHMENT, mix(LEATHER, INK, 0.5), 2)]
    for id_, x, y, ww, hh, grad_dir in (('sheet-burn-t', 6, 6, w - 12, m * 0.55, (0, 0, 0, 1)),
                                        ('sheet-burn-b', 6, h - 6 - m * 0.55, w - 12, m * 0.55, (0, 1, 0, 0)),
                                        ('sheet-burn-l', 6, 6, m * 0.55, h - 12, (0, 0, 1, 0)),
                                        ('sheet-burn-r', w - 6 - m * 0.55, 6, m * 0.55, h - 12, (1, 0, 0, 0))):
        grad = doc.linear(id_, [(0, LEATHER, 0.5), (0.6, LEATHER, 0.12), (1, LEATHER, 0)], *grad_dir)
        out.append(rect(x, y, ww, hh, fill=grad))
    ink = mix(INK, PARCHMENT, 0.45)
    b = m * 0.62
    out.append(path('M%s %s H%s V%s H%s Z' % (f(b), f(b), f(w - b), f(h - b), f(b)), stroke=ink, sw=1.6,
                    extra=' opacity="0.7"'))
    # A small knot at each corner of the rule, and a few specks of age in the corners.
    for cx, cy in ((b, b), (w - b, b), (b, h - b), (w - b, h - b)):
        out.append(circle(cx, cy, 4.5, fill=PARCHMENT, stroke=ink, sw=1.4))
        out.append(circle(cx, cy, 1.6, fill=ink))
    for cx, cy in ((0, 0), (w - m, 0), (0, h - m), (w - m, h - m)):
        for _ in range(3):
            out.append(circle(cx + rng.uniform(12, m - 12), cy + rng.uniform(12, m - 12), rng.uniform(1, 2.2),
                              fill=LEATHER, extra=' opacity="0.35"'))
    doc.add(*out)
    return doc


def close_button(doc):
    """The close button, 64x64: a round iron boss on a bronze ring, a blood-red cross on it."""
    c = doc.w / 2
    ring = doc.linear('close-ring', [(0, light(BRONZE, 0.45)), (0.5, BRONZE), (1, dark(BRONZE, 0.55))])
    boss = doc.radial('close-boss', [(0, light(IRON, 0.4)), (0.7, IRON), (1, dark(IRON, 0.6))], cx=0.4, cy=0.35,
                      r=0.7)
    cross = doc.linear('close-cross', [(0, light(BLOOD, 0.35)), (1, dark(BLOOD, 0.4))])
    arm = 'M-13 -7 L-7 -13 L0 -6 L7 -13 L13 -7 L6 0 L13 7 L7 13 L0 6 L-7 13 L-13 7 L-6 0 Z'
    out = [
        circle(c, c + 1.5, 29, fill=STONE_BLACK, extra=' opacity="0.5"'),
        circle(c, c, 29, fill=ring, stroke=INK, sw=2),
        circle(c, c, 22, fill=boss, stroke=INK, sw=1.5),
        '<g transform="translate(%s %s)">%s</g>' % (f(c), f(c), outlined(arm, cross, INK, 1.6)),
        ellipse(c - 7, c - 11, 8, 3.5, fill='#ffffff', extra=' opacity="0.22"'),
    ]
    doc.add(*out)
    return doc


def ability_button(doc, accent=GOLD):
    """An ability choice, 160x160: a stone disc in a gold ring; the room's ability text or icon is
    drawn on it by the engine."""
    c = doc.w / 2
    ring = doc.linear('abil-ring', [(0, light(accent, 0.5)), (0.5, accent), (1, dark(accent, 0.55))])
    disc = doc.radial('abil-disc', [(0, STONE_LIGHT), (0.75, STONE), (1, STONE_BLACK)], cx=0.42, cy=0.38, r=0.7)
    out = [
        circle(c, c + 3, 74, fill=STONE_BLACK, extra=' opacity="0.55"'),
        circle(c, c, 74, fill=ring, stroke=INK, sw=3),
        circle(c, c, 62, fill=disc, stroke=INK, sw=2.5),
        circle(c, c, 56, stroke=mix(accent, STONE, 0.5), sw=1.5, extra=' opacity="0.8"'),
    ]
    for i in range(8):
        import math
        a = math.radians(i * 45 + 22.5)
        out.append(circle(c + 68 * math.cos(a), c + 68 * math.sin(a), 3.2, fill=light(accent, 0.4), stroke=INK, sw=1))
    out.append(ellipse(c - 20, c - 36, 26, 8, fill='#fff4dc', extra=' opacity="0.12"'))
    doc.add(*out)
    return doc


def ability_glow(doc):
    """The glow ring around an ability button, 200x200: warm light fading out from the ring."""
    c = doc.w / 2
    # Clear inside the button's ring (74 of its 80 half-width here), the light just outside it.
    glow = doc.radial('abil-glow', [(0, '#fff4dc', 0), (0.7, '#fff4dc', 0), (0.76, '#fff4dc', 0.95),
                                     (0.82, LEGEND_GOLD, 0.85), (0.92, GOLD, 0.3), (1, GOLD, 0)])
    doc.add(circle(c, c, c, fill=glow))
    return doc


def accept_seal(doc):
    """The accept icon, 128x128: a gold seal with a green tick, lit from the upper left."""
    import math
    c = doc.w / 2
    pts = []
    for i in range(32):
        r = 58 if i % 2 == 0 else 52
        a = math.radians(i * 360 / 32)
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    edge = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts) + ' Z'
    gold = doc.linear('seal-gold', [(0, light(GOLD, 0.55)), (0.5, GOLD), (1, dark(GOLD, 0.5))], 0, 0, 1, 1)
    face = doc.radial('seal-face', [(0, light(GOLD, 0.35)), (0.8, GOLD), (1, dark(GOLD, 0.35))], cx=0.4, cy=0.35)
    green = '#3f8f3a'
    tick = doc.linear('seal-tick', [(0, light(green, 0.35)), (1, dark(green, 0.45))])
    tick_path = 'M36 66 L52 50 L60 60 L90 30 L104 44 L60 92 Z'
    out = [
        path(edge, fill=STONE_BLACK, extra=' opacity="0.45" transform="translate(0 3)"'),
        outlined(edge, gold, INK, 2),
        circle(c, c, 42, fill=face, stroke=dark(GOLD, 0.45), sw=2),
        circle(c, c, 36, stroke=light(GOLD, 0.4), sw=1.2, extra=' opacity="0.7"'),
        outlined(tick_path, tick, INK, 2.5),
        path('M40 66 L52 54 L60 64', stroke=light(green, 0.6), sw=2, extra=' opacity="0.7"'),
        ellipse(c - 14, c - 26, 18, 7, fill='#ffffff', extra=' opacity="0.25"'),
    ]
    doc.add(*out)
    return doc
