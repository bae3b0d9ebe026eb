#!/usr/bin/env python3
"""Writes every SVG under assets/art/ and the table in assets/art/README.md.

    python3 tools/artgen/artgen.py [--out assets/art]

The shared parts (rims, medallions, bands, badges, icons, marks) are Python functions here, and
each file gets its own copy, since Qt's SVG renderer cannot reference another file: a change of
style is a change in one place and a rerun. The output is the same on every run."""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing but sources in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import board  # noqa: E402
import bosses  # noqa: E402
import cards  # noqa: E402
import combat  # noqa: E402
import damage  # noqa: E402
import dice  # noqa: E402
import ending  # noqa: E402
import glow  # noqa: E402
import heroes  # noqa: E402
import figures  # noqa: E402
import icons  # noqa: E402
import panel  # noqa: E402
import ui  # noqa: E402
import maps  # noqa: E402
import loot_ui  # noqa: E402
import loot_art  # noqa: E402
import monsters  # noqa: E402
import rooms  # noqa: E402
from palette import *  # noqa: E402,F403
from svg import Doc, g  # noqa: E402

ROWS = []  # (file, w, h, what)


def write(root, rel, doc, what):
    full = os.path.join(root, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as fh:
        fh.write(doc.text())
    ROWS.append((rel, doc.w, doc.h, what))


def icon_doc(title, fn):
    d = Doc(128, 128, title)
    d.add(fn(d))
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'art'))
    out = os.path.normpath(ap.parse_args().out)

    for name, fn in icons.BADGES.items():
        write(out, 'common/badges/%s.svg' % name, icon_doc('%s badge' % name, fn),
              'Stat badge: %s; the number is drawn on its centre' % name)
    for name, fn in icons.LOOT_ICONS.items():
        write(out, 'common/icons/loot_%s.svg' % name, icon_doc('%s icon' % name, fn), 'Loot kind icon: %s' % name)
    for name, fn in icons.FAMILY_ICONS.items():
        write(out, 'common/icons/%s.svg' % name, icon_doc('%s icon' % name, fn), 'Card family icon: %s' % name)
    write(out, 'common/icons/chest.svg', icon_doc('chest icon', cards.icon_chest), 'Loot deck emblem: a chest')
    for name, (colour, shape) in ROOM_COLOURS.items():
        write(out, 'common/marks/room_%s.svg' % name, icon_doc('%s room mark' % name, lambda d, n=name: icons.room_mark(d, n)),
              'Room colour mark: %s %s (%s)' % (name, shape, colour))
    write(out, 'common/frame_parts.svg', cards.frame_parts(Doc(600, 300, 'frame parts')),
          'The shared frame parts: medallion, title band, rules panel, rivets, gems, rim')
    write(out, 'common/textures/stone.svg', cards.texture_stone(Doc(256, 256, 'stone texture')),
          'Tiling stone wall texture')
    write(out, 'common/textures/parchment.svg', cards.texture_parchment(Doc(256, 256, 'parchment texture')),
          'Tiling parchment texture')

    geo = cards.PORTRAIT
    for i, (kind, accent) in enumerate(LOOT_ACCENTS.items()):
        d = Doc(geo['w'], geo['h'], '%s loot card frame' % kind)
        cards.card_frame(d, geo, 'loot', accent, icons.LOOT_ICONS[kind], seed=10 + i)
        write(out, 'cards/frames/loot_%s.svg' % kind, d, 'Loot card frame, %s accent' % kind)
    specials = [
        ('loot_cursed', 'cursed', CURSED, icons.icon_cursed, 'Cursed loot card frame (any kind)'),
        ('loot_legendary', 'legendary', LEGEND_GOLD, icons.icon_legendary, 'Legendary loot card frame'),
        ('monster', 'monster', BLOOD, icons.icon_monster, 'Monster card frame'),
        ('boss', 'boss', GOLD, icons.icon_boss, 'Boss card frame'),
        ('map', 'map', GOLD, icons.icon_map, 'Map card frame'),
    ]
    for i, (fname, family, accent, fn, what) in enumerate(specials):
        d = Doc(geo['w'], geo['h'], what)
        cards.card_frame(d, geo, family, accent, fn, seed=30 + i)
        write(out, 'cards/frames/%s.svg' % fname, d, what)
    sq = cards.SQUARE
    for i, (name, (colour, shape)) in enumerate(ROOM_COLOURS.items()):
        d = Doc(sq['w'], sq['h'], '%s room card frame' % name)
        mark = lambda dd, n=name: icons.room_mark(dd, n)
        rim = PALE_RIM if name == 'black' else colour
        cards.card_frame(d, sq, 'room', rim, mark, seed=50 + i)
        write(out, 'cards/frames/room_%s.svg' % name, d, 'Room card frame, %s deck' % name)

    for i, (name, (colour, shape)) in enumerate(ROOM_COLOURS.items()):
        d = Doc(1125, 1125, '%s room card back' % name)
        field = {'white': '#b9b2a2', 'black': '#1d1a1a', 'yellow': '#b08a20'}.get(name, colour)
        accent = PALE_RIM if name == 'black' else GOLD
        engraving = PALE_RIM if name == 'black' else INK
        cards.card_back(d, field, accent, lambda dd, n=name: icons.room_mark(dd, n), seed=70 + i, engraving=engraving)
        write(out, 'cards/backs/room_%s.svg' % name, d, 'Room card back, %s deck, %s mark' % (name, shape))
    d = Doc(600, 825, 'loot card back')
    cards.card_back(d, LEATHER, GOLD, cards.icon_chest, seed=80)
    write(out, 'cards/backs/loot.svg', d, 'Loot card back')
    level_fields = ['#4a4038', '#4f4a2c', '#6a3a22', '#7a1e1a', '#5a0e0e']
    numerals = ['I', 'II', 'III', 'IV', 'V']
    for lvl in range(1, 6):
        d = Doc(600, 825, 'monster card back, level %d' % lvl)
        accent = GOLD if lvl >= 4 else BRONZE
        cards.card_back(d, level_fields[lvl - 1], accent, icons.icon_monster, seed=90 + lvl, numeral=numerals[lvl - 1],
                        pips=lvl)
        write(out, 'cards/backs/monster_level%d.svg' % lvl, d, 'Monster card back, dungeon level %d' % lvl)
    d = Doc(600, 825, 'boss card back')
    cards.card_back(d, '#3a0c08', EMBER, icons.icon_boss, seed=99)
    write(out, 'cards/backs/boss.svg', d, 'Boss card back')
    d = Doc(600, 825, 'map card back')
    cards.card_back(d, '#5a4a30', GOLD, icons.icon_map, seed=100)
    write(out, 'cards/backs/map.svg', d, 'Map card back')

    samples = [
        ('loot_weapon', 'loot', LOOT_ACCENTS['weapon'], icons.icon_weapon, 'Notched Sword', {'damage': 2, 'value': 3},
         ['+2 attack in combat.', 'Discard after a fumble.'], icons.icon_weapon),
        ('loot_potion', 'loot', LOOT_ACCENTS['potion'], icons.icon_potion, 'Healing Draught', {'value': 5},
         ['Heal 3 wounds.'], icons.icon_potion),
        ('monster', 'monster', BLOOD, icons.icon_monster, 'Skeleton', {'health': 4, 'armour': 1, 'damage': 2},
         ['Rises again on a roll of 1.'], icons.icon_monster),
        ('boss', 'boss', GOLD, icons.icon_boss, 'Bone King', {'health': 12, 'armour': 3, 'damage': 4},
         ['Each round, one hero', 'loses 1 luck.'], icons.icon_boss),
    ]
    for i, (fname, family, accent, fn, title, stats, rules, art) in enumerate(samples):
        d = Doc(geo['w'], geo['h'], 'sample: ' + title)
        cards.sample_card(d, geo, family, accent, fn, title, stats, rules, art, seed=200 + i)
        write(out, 'cards/samples/%s.svg' % fname, d, 'Preview only: the %s frame filled as the engine fills it' % fname)
    d = Doc(sq['w'], sq['h'], 'sample: room')
    cards.sample_card(d, sq, 'room', ROOM_COLOURS['red'][0], lambda dd: icons.room_mark(dd, 'red'), 'Collapsing Hall', {},
                      ['Each hero tests Agility;', 'a failure costs 2 health.'], None, seed=210)
    write(out, 'cards/samples/room_red.svg', d, 'Preview only: the red room frame filled as the engine fills it')

    write(out, 'ui/cursors/gauntlet01.svg', cards.gauntlet(Doc(203, 135, 'pointing gauntlet cursor')),
          'Default cursor: a pointing gauntlet, hot spot at the fingertip (8, 8)')
    write(out, 'ui/cursors/gauntlet02.svg', cards.gauntlet(Doc(203, 135, 'selected gauntlet cursor'), pressed=True),
          'Selected cursor: the gauntlet, gold-trimmed, its fingertip glowing')
    write(out, 'ui/cursors/sword01.svg', cards.sword_cursor(Doc(300, 280, 'attack cursor')),
          'Attack cursor: a sword, hot spot at the tip (25, 25)')

    write(out, 'ui/popups/scroll_body.svg', ui.scroll_body(Doc(512, 256, 'scroll popup parchment')),
          'Scroll popup: the unrolled parchment, a nine-patch with %d px margins' % ui.SCROLL_MARGIN)
    write(out, 'ui/popups/scroll_roll.svg', ui.scroll_roll(Doc(48, 256, 'scroll popup rolled end')),
          'Scroll popup: a rolled end with wooden knobs, stretched vertically (%d px caps)' % ui.ROLL_CAP)
    write(out, 'ui/popups/parchment_sheet.svg', ui.parchment_sheet(Doc(320, 320, 'text popup sheet')),
          'Text popup and dialogs: a ruled parchment sheet, a nine-patch with %d px margins' % ui.SHEET_MARGIN)
    write(out, 'ui/buttons/close.svg', ui.close_button(Doc(64, 64, 'close button')),
          'Close button: an iron boss with a red cross on a bronze ring')
    write(out, 'ui/buttons/ability.svg', ui.ability_button(Doc(160, 160, 'ability button')),
          'Ability button: a stone disc in a studded gold ring')
    write(out, 'ui/buttons/ability_glow.svg', ui.ability_glow(Doc(200, 200, 'ability glow')),
          'Ability button glow: a warm ring of light, faded in and out by its animation')
    write(out, 'ui/icons/accept.svg', ui.accept_seal(Doc(128, 128, 'accept seal')),
          'Accept icon: a gold seal with a green tick')

    dice.write_all(write, out)
    damage.write_all(write, out)
    loot_ui.write_all(write, out)
    loot_art.write_all(write, out)
    combat.write_all(write, out)
    write(out, 'cards/glow.svg', glow.card_glow(Doc(600 + 2 * glow.MARGIN, 825 + 2 * glow.MARGIN, 'card glow')),
          'Drop-target halo round a card (white; tinted green or red while a card is held over a target)')
    heroes.write_all(write, out)
    rooms.write_all(write, out)
    figures.write_all(write, out)
    figures.write_extra(write, out)
    monsters.write_all(write, out)
    bosses.write_all(write, out)
    panel.write_all(write, out)
    board.write_all(write, out)
    # The map cards: faces and gems here, their scenes under data/ from the same layouts.
    maps.write_all(lambda rel, doc, what: write(out, rel, doc, what), os.path.normpath(os.path.join(out, '..', '..')))
    # The level exits and the end screens.
    ending.write_all(lambda rel, doc, what: write(out, rel, doc, what))

    readme = os.path.join(out, 'README.md')
    head = open(readme, encoding='utf-8').read().split('<!-- table -->')[0] if os.path.exists(readme) else ''
    with open(readme, 'w', encoding='utf-8') as fh:
        fh.write(head + '<!-- table -->\n\n| file | pixel size | what it is |\n| --- | --- | --- |\n')
        for rel, w, h, what in sorted(ROWS):
            fh.write('| `%s` | %dx%d | %s |\n' % (rel, w, h, what))
    print('artgen: %d files in %s' % (len(ROWS), out))


if __name__ == '__main__':
    main()
