"""The weapons that ask before they strike (Flail, Flame Whip, Flintlock Pistol): their
illustrations for the frame's art slot (512 x 390), and the parts of the panel that opens beside
the enlarged card: a parchment board on iron (a nine-patch) and round medallions for the choices
(+1, re-roll, accept) and for the shot's damage and experience, which carry a number drawn on
their plain centre."""

import math

from palette import BLOOD, BONE, EMBER, GOLD, INK, IRON, LEATHER, PARCHMENT, PARCHMENT_DARK, STEEL, STONE_BLACK
from svg import Doc, g, circle, dark, ellipse, light, outlined, path, rect, rounded_rect_path, star_points, poly_path

from loot_art import CX, CY, H, INKW, W, backdrop, lit, metal  # the loot cards' common ground
WEAPON_BACK = '#3b4d63'  # the weapon kind's blue steel, deepened for the backdrop

BOARD = 240  # the nine-patch board, 60 px corners
BOARD_MARGIN = 60
PART = 180   # a medallion


def sheen(d, op=0.5, sw=6):
    return path(d, stroke='#fff4dc', sw=sw, extra=' opacity="%s"' % op)


# Illustrations ------------------------------------------------------------------------------------

def flail(doc):
    wood = lit(doc, 'haft', LEATHER)
    steel = metal(doc, 'ball', IRON)
    out = []
    # The haft, from lower left, bound in leather at the grip.
    out.append(outlined('M92 336 L206 198 L228 216 L114 354 Z', wood, INK, INKW))
    for t in (0.55, 0.68, 0.81):
        x, y = 92 + (206 - 92) * t + 11, 336 + (198 - 336) * t + 9
        out.append(path('M%.1f %.1f l-22 -18' % (x + 8, y + 6), stroke=dark(LEATHER, 0.5), sw=6))
    out.append(outlined('M200 190 L222 172 L244 196 L222 214 Z', metal(doc, 'cap', STEEL), INK, 5))
    # The chain: links along a sagging curve to the ball.
    links = 7
    for i in range(links):
        t = (i + 0.5) / links
        x = 232 + (356 - 232) * t
        y = 184 - 30 * math.sin(math.pi * t) + 40 * t
        rot = -30 if i % 2 else 40
        out.append(ellipse(0, 0, 13, 8, fill='none', stroke=INK, sw=9,
                           extra=' transform="translate(%.1f %.1f) rotate(%d)"' % (x, y, rot)))
        out.append(ellipse(0, 0, 13, 8, fill='none', stroke=light(IRON, 0.4), sw=4,
                           extra=' transform="translate(%.1f %.1f) rotate(%d)"' % (x, y, rot)))
    # The spiked ball.
    bx, by, r = 384, 232, 62
    for k in range(10):
        a = math.radians(k * 36 + 8)
        tip = (bx + (r + 34) * math.cos(a), by + (r + 34) * math.sin(a))
        left = (bx + (r - 4) * math.cos(a - 0.22), by + (r - 4) * math.sin(a - 0.22))
        right = (bx + (r - 4) * math.cos(a + 0.22), by + (r - 4) * math.sin(a + 0.22))
        out.append(outlined(poly_path([left, tip, right]), metal(doc, 'spike', STEEL), INK, 4))
    out.append(circle(bx, by, r, fill=steel, stroke=INK, sw=INKW))
    out.append(sheen('M%d %d A46 46 0 0 1 %d %d' % (bx - 40, by - 10, bx - 6, by - 44)))
    # Motion arcs of the swing.
    for rr, op in ((120, 0.35), (150, 0.2)):
        out.append(path('M%d %d A%d %d 0 0 1 %d %d' % (bx - 70, by + 110, rr, rr, bx + 90, by - 60),
                        stroke=light(STEEL, 0.5), sw=5, extra=' opacity="%s"' % op))
    return out


def flame_whip(doc):
    out = []
    fire_out = doc.linear('fire-out', [(0, '#ffd36a'), (0.5, EMBER), (1, BLOOD)], 0, 0, 1, 1)
    fire_in = doc.linear('fire-in', [(0, '#fff4c0'), (1, '#ffb23a')], 0, 0, 1, 1)
    # The lash: a thick curl of flame, then its bright core.
    lash = 'M170 250 C250 150 380 110 420 180 C450 240 380 300 320 270 C280 250 300 200 340 205'
    out.append(path(lash, stroke=INK, sw=40))
    out.append(path(lash, stroke=fire_out, sw=30))
    out.append(path(lash, stroke=fire_in, sw=12))
    # Tongues of flame off the lash.
    for x, y, rot in ((250, 170, -20), (330, 128, 10), (410, 150, 40), (438, 226, 80), (372, 292, 150),
                      (300, 246, 200)):
        out.append(g(outlined('M0 0 C-14 -20 -6 -40 4 -58 C8 -36 20 -22 10 0 Z', fire_out, INK, 4),
                     transform='translate(%d %d) rotate(%d)' % (x, y, rot)))
    # The handle, wrapped, with a brass pommel.
    out.append(outlined('M84 332 L166 244 L190 262 L108 352 Z', lit(doc, 'grip', LEATHER), INK, INKW))
    for t in (0.3, 0.5, 0.7):
        x, y = 84 + (166 - 84) * t, 332 + (244 - 332) * t
        out.append(path('M%.1f %.1f l24 18' % (x + 4, y + 4), stroke=dark(LEATHER, 0.5), sw=6))
    out.append(circle(92, 346, 18, fill=lit(doc, 'pommel', GOLD), stroke=INK, sw=5))
    out.append(outlined('M158 236 L182 218 L200 244 L178 262 Z', metal(doc, 'ferrule', GOLD), INK, 5))
    return out


def flintlock_pistol(doc):
    out = []
    wood = lit(doc, 'stock', '#7a4424')
    steel = metal(doc, 'barrel', STEEL)
    brass = metal(doc, 'brass', GOLD)
    # Smoke from the muzzle.
    smoke = doc.radial('smoke', [(0, BONE, 0.55), (1, BONE, 0)])
    for x, y, r in ((440, 120, 46), (470, 86, 36), (418, 84, 30)):
        out.append(circle(x, y, r, fill=smoke))
    # The stock and grip, curving down to a brass butt cap.
    out.append(outlined('M120 200 L300 196 L300 232 L232 240 C214 262 204 300 196 336 L130 350 '
                        'C140 300 150 262 120 236 Z', wood, INK, INKW))
    out.append(outlined('M126 344 L198 330 L204 352 L132 368 Z', brass, INK, 5))
    # The barrel with its bands.
    out.append(outlined('M260 178 H446 V210 H260 Z', steel, INK, INKW))
    out.append(sheen('M270 186 H436', 0.55, 5))
    for x in (300, 360, 420):
        out.append(rect(x, 174, 12, 40, fill=brass, stroke=INK, sw=4))
    out.append(circle(446, 194, 11, fill=STONE_BLACK, stroke=INK, sw=4))
    # The lock: plate, hammer with its flint, frizzen.
    out.append(outlined('M196 200 H262 V236 H196 Z', steel, INK, 5))
    out.append(outlined('M206 204 C196 180 204 160 222 152 L232 160 C220 170 220 186 226 200 Z', steel, INK, 5))
    out.append(rect(214, 144, 18, 12, fill=BONE, stroke=INK, sw=3))
    out.append(outlined('M244 180 L256 164 L262 200 L250 204 Z', steel, INK, 4))
    # Trigger and its guard.
    out.append(path('M220 240 C220 270 250 276 262 250', stroke=INK, sw=12))
    out.append(path('M220 240 C220 270 250 276 262 250', stroke=brass, sw=6))
    out.append(outlined('M236 236 L244 236 L238 262 Z', steel, INK, 3))
    # A spark from the pan.
    out.append(outlined(poly_path(star_points(250, 160, 22, 8, 6)), '#ffd36a', EMBER, 3))
    return out


def illustration(name, draw, warm=None):
    doc = Doc(W, H, name.replace('_', ' '))
    doc.add(*backdrop(doc, WEAPON_BACK, warm=warm))
    doc.add(*draw(doc))
    return doc


ILLUSTRATIONS = {
    'flail': (flail, None),
    'flame_whip': (flame_whip, EMBER),
    'flintlock_pistol': (flintlock_pistol, None),
}


# Panel parts --------------------------------------------------------------------------------------

def board(doc):
    """Parchment on an iron frame with rivets at the corners; the corners are the nine-patch's."""
    iron = metal(doc, 'frame', IRON)
    sheet = doc.radial('sheet', [(0, light(PARCHMENT, 0.2)), (0.7, PARCHMENT), (1, PARCHMENT_DARK)],
                       cx=0.4, cy=0.35, r=0.9)
    out = [path(rounded_rect_path(2, 2, BOARD - 4, BOARD - 4, 26), fill=iron, stroke=INK, sw=4),
           path(rounded_rect_path(22, 22, BOARD - 44, BOARD - 44, 14), fill=sheet, stroke=dark(IRON, 0.5), sw=4)]
    for x in (14, BOARD - 14):
        for y in (14, BOARD - 14):
            out.append(circle(x, y, 7, fill=lit(doc, 'rivet', GOLD), stroke=INK, sw=2))
    out.append(path('M34 44 H%d' % (BOARD - 34), stroke=dark(PARCHMENT_DARK, 0.2), sw=2, extra=' opacity="0.5"'))
    out.append(path('M34 %d H%d' % (BOARD - 44, BOARD - 34), stroke=dark(PARCHMENT_DARK, 0.2), sw=2,
                    extra=' opacity="0.5"'))
    return out


def medallion(doc, name, face, rim=GOLD):
    c = PART / 2
    return [circle(c, c + 4, 84, fill=STONE_BLACK, extra=' opacity="0.45"'),
            circle(c, c, 84, fill=metal(doc, name + '-rim', rim), stroke=INK, sw=5),
            circle(c, c, 68, fill=lit(doc, name, face), stroke=dark(rim, 0.5), sw=4),
            sheen('M%d %d A60 60 0 0 1 %d %d' % (c - 56, c - 10, c - 14, c - 56), 0.45, 5)]


def part_plus(doc):
    c = PART / 2
    out = medallion(doc, 'plus', '#2f6b3a')
    out.append(outlined('M%d %d h20 v-30 h20 v30 h30 v20 h-30 v30 h-20 v-30 h-30 Z' % (c - 40, c - 10),
                        lit(doc, 'plus-mark', GOLD), INK, 5))
    return out


def part_reroll(doc):
    c = PART / 2
    out = medallion(doc, 'reroll', '#7a2e14')
    arrow = lit(doc, 'reroll-mark', GOLD)
    out.append(path('M%d %d A38 38 0 1 1 %d %d' % (c - 38, c + 6, c - 4, c + 38), stroke=INK, sw=16))
    out.append(path('M%d %d A38 38 0 1 1 %d %d' % (c - 38, c + 6, c - 4, c + 38), stroke=arrow, sw=8))
    out.append(outlined(poly_path([(c - 58, c - 4), (c - 20, c - 4), (c - 39, c + 26)]), arrow, INK, 4))
    # Flames licking over the mark: this re-roll is the whip's.
    out.append(outlined('M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d Z' % (
        c + 20, c - 30, c + 8, c - 48, c + 22, c - 62, c + 30, c - 70, c + 32, c - 56, c + 44, c - 44, c + 20, c - 30),
        '#ffb23a', INK, 3))
    return out


def part_accept(doc):
    c = PART / 2
    out = medallion(doc, 'accept', '#3b4d63')
    tick = 'M%d %d L%d %d L%d %d' % (c - 36, c + 2, c - 8, c + 30, c + 40, c - 30)
    out.append(path(tick, stroke=INK, sw=26))
    out.append(path(tick, stroke=lit(doc, 'accept-mark', '#8fd06a'), sw=14))
    return out


def part_damage(doc):
    """A burst round a plain centre: the shot's damage is written there."""
    c = PART / 2
    out = medallion(doc, 'damage', BLOOD)
    for k in range(12):
        a = math.radians(k * 30)
        out.append(path('M%.1f %.1f L%.1f %.1f' % (c + 50 * math.cos(a), c + 50 * math.sin(a),
                                                   c + 64 * math.cos(a), c + 64 * math.sin(a)),
                        stroke=light(EMBER, 0.3), sw=5))
    out.append(circle(c, c, 46, fill=dark(BLOOD, 0.3), stroke=INK, sw=3))
    return out


def part_xp(doc):
    """A star ring round a plain centre: the experience the shot costs is written there."""
    c = PART / 2
    out = medallion(doc, 'xp', '#4a3a6e')
    for k in range(8):
        a = math.radians(k * 45 - 90)
        out.append(outlined(poly_path(star_points(c + 57 * math.cos(a), c + 57 * math.sin(a), 9, 4, 5)),
                            light(GOLD, 0.3), INK, 2))
    out.append(circle(c, c, 46, fill=dark('#4a3a6e', 0.3), stroke=INK, sw=3))
    return out


PARTS = {
    'plus': (part_plus, 'the +1 choice: a gold cross on green'),
    'reroll': (part_reroll, 'the re-roll choice: a burning turning arrow'),
    'accept': (part_accept, 'the accept choice: a green tick on steel'),
    'damage': (part_damage, "the shot's damage: a red burst round the number"),
    'xp': (part_xp, "the shot's experience: a star ring round the number"),
}


def write_all(write, out):
    for name, (draw, warm) in ILLUSTRATIONS.items():
        write(out, 'loot/panel_weapons/%s.svg' % name, illustration(name, draw, warm),
              'Weapon card art: %s' % name.replace('_', ' '))
    d = Doc(BOARD, BOARD, 'weapon panel board')
    d.add(*board(d))
    write(out, 'ui/weapon_panels/board.svg', d,
          'Weapon panel board: parchment on riveted iron, a nine-patch with %d px margins' % BOARD_MARGIN)
    for name, (draw, what) in PARTS.items():
        d = Doc(PART, PART, 'weapon panel %s' % name)
        d.add(*draw(d))
        write(out, 'ui/weapon_panels/%s.svg' % name, d, 'Weapon panel medallion, %s' % what)
