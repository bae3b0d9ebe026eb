"""The hero panel: portrait tab plates, link and fight buttons, status marks, the stat boxes, their
icons, glows and the flash of a rise, and the skill sockets. Everything is drawn at its size on the
board (the panel is never scaled), so edges stay crisp."""

import math

from palette import *
from svg import Doc, circle, dark, ellipse, f, g, light, mix, outlined, path, poly_path, rect, rounded_rect_path, \
    star_points

BOX_W, BOX_H = 110, 96
GLOW_MARGIN = 14
TAB_W, TAB_H = 150, 186
ICON = 40

GREEN = '#5fbf4a'
LUCK_GREEN = '#4c8a3f'
XP_BLUE = '#4aa3d9'


def stone_plate(d, w, h, rim, name, r=12):
    """A dark stone plate in an iron rim with a coloured inner line and four rivets."""
    body = d.linear('plate-' + name, [(0, light(STONE, 0.12)), (0.5, STONE), (1, dark(STONE, 0.45))])
    iron = d.linear('iron-' + name, [(0, light(IRON, 0.5)), (0.4, IRON), (1, dark(IRON, 0.6))])
    out = [path(rounded_rect_path(1, 1, w - 2, h - 2, r), fill=iron, stroke=OUTLINE, sw=2),
           path(rounded_rect_path(6, 6, w - 12, h - 12, r - 4), fill=body, stroke=dark(rim, 0.2), sw=2.5),
           path('M%s 9 H%s' % (f(r), f(w - r)), stroke=light(STONE_LIGHT, 0.3), sw=1.5, extra=' opacity="0.5"')]
    for x, y in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        out.append(circle(x, y, 2.6, fill=light(IRON, 0.35), stroke=OUTLINE, sw=1))
    return out


def stat_box(name, rim, w=BOX_W, h=BOX_H, well=True):
    d = Doc(w, h, '%s stat box' % name)
    d.add(*stone_plate(d, w, h, rim, name))
    if not well:
        return d
    # The number's well.
    well = d.radial('well-' + name, [(0, dark(STONE, 0.55)), (1, dark(STONE, 0.25))], r=0.7)
    d.add(path(rounded_rect_path(44, 14, w - 52, 52, 8), fill=well, stroke=dark(rim, 0.35), sw=1.5))
    return d


def flash(w=BOX_W, h=BOX_H):
    d = Doc(w, h, 'stat rise flash')
    fill = d.radial('flash', [(0, '#fff8e0', 0.95), (0.55, '#ffe09a', 0.55), (1, GOLD, 0)], r=0.6)
    d.add(path(rounded_rect_path(2, 2, w - 4, h - 4, 12), fill=fill))
    d.add(path(rounded_rect_path(3, 3, w - 6, h - 6, 11), stroke='#fff2c0', sw=3))
    return d


def halo(name, colour, w=BOX_W, h=BOX_H, m=GLOW_MARGIN):
    """A soft ring of light round a box: stacked strokes fading outwards."""
    d = Doc(w + 2 * m, h + 2 * m, '%s glow' % name)
    for i, op in enumerate((0.12, 0.18, 0.26, 0.38, 0.55)):
        inset = 2 + i * 2.4
        d.add(path(rounded_rect_path(inset, inset, w + 2 * m - 2 * inset, h + 2 * m - 2 * inset, 16),
                   stroke=colour, sw=5, extra=' opacity="%s"' % f(op)))
    d.add(path(rounded_rect_path(m - 3, m - 3, w + 6, h + 6, 14), stroke=colour, sw=6))
    d.add(path(rounded_rect_path(m - 3, m - 3, w + 6, h + 6, 14), stroke=light(colour, 0.5), sw=2))
    return d


def highlight_rim(w=BOX_W, h=BOX_H):
    d = Doc(w, h, 'drop highlight')
    d.add(path(rounded_rect_path(2, 2, w - 4, h - 4, 12), stroke=GREEN, sw=4))
    d.add(path(rounded_rect_path(6, 6, w - 12, h - 12, 9), stroke=light(GREEN, 0.5), sw=1.5, extra=' opacity="0.8"'))
    return d


def icon_doc(name, body, size=ICON):
    d = Doc(size, size, '%s icon' % name)
    d.add(g(body(d), transform='scale(%s)' % f(size / 128.0)))
    return d


def lit(d, name, base):
    return d.radial('lit-' + name, [(0, light(base, 0.45)), (0.55, base), (1, dark(base, 0.5))], cx=0.38, cy=0.32,
                    r=0.75)


def i_strength(d):
    # A clenched fist seen from the front.
    fill = lit(d, 'fist', '#c98a5a')
    out = [outlined('M30 60 C30 40 44 34 56 38 C60 28 78 28 82 38 C92 34 104 42 100 58 L100 88 C100 108 84 120 64 120 '
                    'C44 120 30 108 30 88 Z', fill, INK, 4)]
    for x in (46, 64, 82):
        out.append(path('M%s 42 V62' % f(x), stroke=dark('#c98a5a', 0.5), sw=3))
    out.append(path('M34 66 C50 60 80 60 98 66', stroke=dark('#c98a5a', 0.5), sw=3))
    out.append(path('M40 84 C52 96 78 96 90 84', stroke=light('#c98a5a', 0.5), sw=3, extra=' opacity="0.6"'))
    return out


def i_agility(d):
    # A winged boot.
    boot = lit(d, 'boot', LEATHER)
    wing = lit(d, 'wing', BONE)
    return [outlined('M70 30 C90 20 118 26 122 40 C110 40 100 46 96 54 C108 52 116 58 116 64 C104 62 94 66 88 72 Z',
                     wing, INK, 4),
            outlined('M36 20 H70 V78 C86 80 104 88 108 104 V114 H24 V98 C34 92 36 84 36 72 Z', boot, INK, 4),
            path('M24 104 H108', stroke=dark(LEATHER, 0.5), sw=4)]


def i_intellect(d):
    # An open tome with a spark above it.
    page = lit(d, 'page', PARCHMENT)
    return [outlined('M14 50 C34 42 52 44 64 54 C76 44 94 42 114 50 V110 C94 102 76 104 64 114 C52 104 34 102 14 110 Z',
                     page, INK, 4),
            path('M64 54 V112', stroke=INK, sw=3),
            path('M24 64 C36 60 48 62 56 68 M24 78 C36 74 48 76 56 82 M72 68 C80 62 92 60 104 64 M72 82 C80 76 92 74 104 78',
                 stroke=dark(PARCHMENT, 0.45), sw=2.5),
            outlined(poly_path(star_points(64, 24, 18, 7, 4)), lit(d, 'spark', XP_BLUE), INK, 3)]


def heart(d, name, base):
    fill = d.radial('heart-' + name, [(0, light(base, 0.55)), (0.5, base), (1, dark(base, 0.5))], cx=0.36, cy=0.3,
                    r=0.8)
    return outlined('M64 118 C22 88 6 60 14 36 C22 14 50 10 64 32 C78 10 106 14 114 36 C122 60 106 88 64 118 Z', fill, INK,
                    4)


def i_vitality(d):
    return [heart(d, 'vit', '#b8562c'),
            path('M64 44 V88 M42 66 H86', stroke='#ffe8c8', sw=12),
            path('M64 44 V88 M42 66 H86', stroke=GOLD, sw=6)]


def i_health(d):
    return [heart(d, 'health', BLOOD), path('M28 38 C32 26 44 22 52 28', stroke='#ffe8d8', sw=6, extra=' opacity="0.6"')]


def i_luck(d):
    # A four-leaf clover.
    fill = lit(d, 'clover', LUCK_GREEN)
    out = [path('M64 70 C70 92 76 106 88 120', stroke=INK, sw=10), path('M64 70 C70 92 76 106 88 120',
                                                                         stroke=dark(LUCK_GREEN, 0.3), sw=5)]
    for a in (0, 90, 180, 270):
        out.append(g(outlined('M64 64 C44 56 34 32 48 22 C56 16 64 24 64 34 C64 24 72 16 80 22 C94 32 84 56 64 64 Z',
                              fill, INK, 3.5), transform='rotate(%d 64 64)' % a))
    out.append(circle(64, 64, 6, fill=dark(LUCK_GREEN, 0.4)))
    return out


def i_xp(d):
    # A faceted gem of experience.
    top = lit(d, 'gem', XP_BLUE)
    out = [outlined('M64 10 L112 48 L64 120 L16 48 Z', top, INK, 4),
           path('M16 48 H112 M40 48 L64 10 L88 48 M40 48 L64 120 L88 48', stroke=dark(XP_BLUE, 0.45), sw=2.5),
           path('M34 40 L56 22', stroke='#f0fbff', sw=5, extra=' opacity="0.8"')]
    return out


def i_av(d):
    # Crossed swords.
    blade = d.linear('blade', [(0, light(STEEL, 0.6)), (1, dark(STEEL, 0.3))], 0, 0, 1, 1)
    out = []
    for flip in (False, True):
        t = 'translate(128 0) scale(-1 1)' if flip else None
        out.append(g([outlined('M22 14 L30 12 L98 88 L90 96 Z', blade, INK, 3.5),
                      outlined('M80 96 L100 76 L106 82 L86 102 Z', lit(d, 'guard', GOLD), INK, 3),
                      outlined('M96 98 L112 114 L104 120 L90 104 Z', lit(d, 'grip', LEATHER), INK, 3)], transform=t))
    return out


def i_dmg(d):
    return [outlined(poly_path(star_points(64, 64, 58, 30, 8)),
                     d.radial('burst', [(0, '#ffd27a'), (0.45, EMBER), (1, dark(BLOOD, 0.3))], r=0.55), INK, 4),
            outlined('M64 30 C80 54 86 66 86 78 C86 92 76 100 64 100 C52 100 42 92 42 78 C42 66 48 54 64 30 Z',
                     lit(d, 'drop', BLOOD), INK, 3)]


ICONS = {'strength': i_strength, 'agility': i_agility, 'intellect': i_intellect, 'vitality': i_vitality,
         'health': i_health, 'luck': i_luck, 'xp': i_xp, 'av': i_av, 'dmg': i_dmg}


def tab_back():
    d = Doc(TAB_W, TAB_H, 'portrait tab plate')
    d.add(*stone_plate(d, TAB_W, TAB_H, GOLD, 'tab', r=14))
    return d


def tab_frame():
    """An iron border laid over the portrait's edge, so each portrait sits in the plate."""
    d = Doc(TAB_W, TAB_H, 'portrait tab frame')
    d.add(path(rounded_rect_path(4, 4, TAB_W - 8, TAB_H - 8, 10), stroke=OUTLINE, sw=8))
    d.add(path(rounded_rect_path(4, 4, TAB_W - 8, TAB_H - 8, 10), stroke=dark(GOLD, 0.2), sw=3))
    return d


def tab_highlight():
    m = 10
    d = Doc(TAB_W + 2 * m, TAB_H + 2 * m, 'active hero tab light')
    for i, op in enumerate((0.15, 0.25, 0.4, 0.6)):
        inset = 1 + i * 2.2
        d.add(path(rounded_rect_path(inset, inset, TAB_W + 2 * m - 2 * inset, TAB_H + 2 * m - 2 * inset, 18),
                   stroke=LEGEND_GOLD, sw=4, extra=' opacity="%s"' % f(op)))
    d.add(path(rounded_rect_path(m - 2, m - 2, TAB_W + 4, TAB_H + 4, 15), stroke=LEGEND_GOLD, sw=4))
    return d


def link_plate():
    d = Doc(48, 48, 'link button plate')
    fill = d.radial('plate', [(0, light(STONE_LIGHT, 0.3)), (1, dark(STONE, 0.4))], cx=0.4, cy=0.35, r=0.7)
    d.add(circle(24, 24, 22, fill=dark(IRON, 0.2), stroke=OUTLINE, sw=2))
    d.add(circle(24, 24, 18, fill=fill, stroke=GOLD, sw=1.5))
    return d


def chain_link(cx, cy, rot, colour):
    return g([rect(-11, -6, 22, 12, stroke=OUTLINE, sw=7, r=6), rect(-11, -6, 22, 12, stroke=colour, sw=3.5, r=6)],
             transform='translate(%s %s) rotate(%s)' % (f(cx), f(cy), f(rot)))


def link_mark(kind):
    d = Doc(48, 48, '%s link mark' % kind)
    if kind == 'linked':
        d.add(chain_link(18, 18, 45, GOLD), chain_link(30, 30, 45, GOLD))
    elif kind == 'unlinked':
        d.add(chain_link(14, 14, 45, BONE), chain_link(34, 34, 45, BONE))
    else:
        d.add(chain_link(18, 18, 45, IRON), chain_link(30, 30, 45, IRON))
        d.add(path('M12 12 L36 36 M36 12 L12 36', stroke=OUTLINE, sw=7), path('M12 12 L36 36 M36 12 L12 36',
                                                                              stroke='#c0302a', sw=3.5))
    return d


def button_fight():
    d = Doc(44, 44, 'fight toggle')
    d.add(circle(22, 22, 20, fill=dark(BLOOD, 0.3), stroke=OUTLINE, sw=2), circle(22, 22, 16, stroke=GOLD, sw=1.5))
    d.add(g(i_av(d), transform='translate(6 6) scale(0.25)'))
    return d


def status_mark(kind):
    d = Doc(56, 56, '%s status' % kind)
    d.add(circle(28, 28, 26, fill=dark(STONE, 0.3), stroke=OUTLINE, sw=2))
    if kind == 'ensnared':
        vine = '#3f7a32'
        for a in (0, 60, 120):
            d.add(g([path('M6 28 C16 14 40 42 50 28', stroke=OUTLINE, sw=7), path('M6 28 C16 14 40 42 50 28', stroke=vine,
                                                                                   sw=4)],
                    transform='rotate(%d 28 28)' % a))
        for x, y in ((16, 16), (40, 20), (22, 42)):
            d.add(ellipse(x, y, 5, 3, fill=light(vine, 0.3), stroke=OUTLINE, sw=1.2))
    else:
        for (x, y, s) in ((14, 38, 14), (28, 26, 11), (40, 16, 8)):
            z = 'M%s %s H%s L%s %s H%s' % (f(x - s / 2), f(y - s / 2), f(x + s / 2), f(x - s / 2), f(y + s / 2),
                                          f(x + s / 2))
            d.add(path(z, stroke=OUTLINE, sw=5), path(z, stroke='#bcd4ff', sw=2.5))
    return d


def skill_socket():
    w, h = 200, 270
    d = Doc(w, h, 'skill card socket')
    well = d.linear('socket', [(0, dark(STONE, 0.5)), (1, dark(STONE, 0.2))])
    d.add(path(rounded_rect_path(2, 2, w - 4, h - 4, 14), fill=well, stroke=dark(GOLD, 0.45), sw=2,
               extra=' stroke-dasharray="10 6"'))
    d.add(g(i_intellect(d), transform='translate(70 105) scale(0.47)', opacity=0.18))
    return d


def write_all(write, out):
    base = 'ui/panel/'
    for name, rim in (('ability', GOLD), ('health', BLOOD), ('xp', XP_BLUE), ('stat', GOLD)):
        write(out, base + 'box_%s.svg' % name, stat_box(name, rim), 'Hero panel: %s stat box plate' % name)
    write(out, base + 'box_luck.svg', stat_box('luck', LUCK_GREEN, 100, BOX_H, well=False),
          'Hero panel: luck box plate (a nine-patch: it widens to show the raise cost)')
    write(out, base + 'box_flash.svg', flash(), 'Hero panel: the flash of a stat rise')
    write(out, base + 'box_highlight.svg', highlight_rim(), 'Hero panel: a token over a target that takes it')
    write(out, base + 'glow_box.svg', halo('ability', LEGEND_GOLD), 'Hero panel: glow of a box under test')
    write(out, base + 'glow_xp.svg', halo('xp', GREEN), 'Hero panel: glow of an experience token over a target')
    for name, fn in ICONS.items():
        write(out, base + 'icon_%s.svg' % name, icon_doc(name, fn), 'Hero panel icon: %s' % name)
    write(out, base + 'icon_xp_small.svg', icon_doc('xp small', i_xp, 24), 'Hero panel: raise cost mark')
    write(out, base + 'tab_back.svg', tab_back(), 'Portrait tab: the stone plate')
    write(out, base + 'tab_frame.svg', tab_frame(), 'Portrait tab: the border over the portrait')
    write(out, base + 'tab_highlight.svg', tab_highlight(), 'Portrait tab: the active hero\'s light')
    write(out, base + 'link_plate.svg', link_plate(), 'Portrait tab: link button plate')
    for kind in ('linked', 'unlinked', 'nolink'):
        write(out, base + 'link_%s.svg' % kind, link_mark(kind), 'Portrait tab: link mark, %s' % kind)
    write(out, base + 'button_fight.svg', button_fight(), 'Portrait tab: join or leave the round')
    for kind in ('ensnared', 'sleep'):
        write(out, base + 'status_%s.svg' % kind, status_mark(kind), 'Portrait tab: %s hero' % kind)
    write(out, base + 'skill_socket.svg', skill_socket(), 'Hero panel: an empty skill card socket')
