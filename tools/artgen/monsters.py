"""The monsters: one table of every monster card (stats, loot, weaknesses, ability icons, art), from
which come both the illustration of each card (monsters/<file>.svg, 512x390, the frame's art
window) and its scene (data/scenes/Global/Monsters/<id>.json), and the level decks of the regular
game. The ability icons (monsters/abilities/<use method>.svg, 84x84) and the attack badge are
drawn here too.

Edit the table and rerun `python3 tools/artgen/artgen.py`, never the JSON or the SVGs by hand.

Each illustration is a bold silhouette on a torchlit stone ground: a few layered shapes with
gradients and a dark ink outline, so that it reads at the board's 0.28 scale."""

import json
import math
import os
import random
import re

from palette import *  # noqa: F401,F403
from svg import (Doc, circle, dark, ellipse, f, light, mix, outlined, path, poly_path, rect, rounded_rect_path,
                 star_points)

ART_W, ART_H = 512, 390
INKW = 5

# ---- The table ----------------------------------------------------------------------------------
# abilities: (face, use_method, args, extra groups[, icon properties]); face 0 is a persistent ability.
# art: (archetype, parameters).


def M(id_, title, level, hp, av, dmg, xp, loot, copies, abilities, weak, art, groups=(), deck=True,
      attack_anim='Impact'):
    return dict(id=id_, title=title, level=level, hp=hp, av=av, dmg=dmg, xp=xp, loot=loot, copies=copies,
                abilities=abilities, weak=list(weak), art=art, groups=list(groups), deck=deck,
                attack_anim=attack_anim)


UNDEAD = ['Holy Water', 'Turn Undead Scroll']

MONSTERS = [
    # Level 1
    M('Rats', 'Rats', 1, 2, 3, 1, 1, 1, 2, [(10, 'poison', [], [])],
      ['Hunk of Cheese', 'Flute', 'Speak to Animals Scroll'],
      ('beast', dict(fur='#6b5a4a', belly='#a08a70', size=0.62, count=3, ear='round', snout=1.3, tail='thin',
                     eye='#ff3b2a')), attack_anim='Claw'),
    M('Goblin', 'Goblin', 1, 3, 4, 1, 2, 1, 2, [(10, 'frenzy', [], [])], [],
      ('humanoid', dict(skin='#6f8f3a', cloth='#5a3a22', build='small', head='round', ears='long', fangs=True,
                        weapon='dagger', eye='#ffd23a'))),
    M('GiantSpider', 'Giant Spider', 1, 3, 4, 1, 2, 1, 2, [(9, 'ensnare', [], []), (10, 'ensnare', [], [])],
      ['Torch', 'Speak to Animals Scroll'],
      ('spider', dict(body='#2e2a30', mark='#b3362c', eye='#ff3020'))),
    M('Skeleton', 'Skeleton', 1, 3, 4, 2, 2, 1, 2, [(10, 'extra_attack', [], [])], UNDEAD,
      ('humanoid', dict(skin=BONE, cloth=None, build='thin', head='skull', bones=True, weapon='sword',
                        eye='#7fd0ff')), attack_anim='Cut'),
    M('Wolf', 'Wolf', 1, 3, 5, 1, 2, 1, 2, [(10, 'extra_attack', [], [])], ['Meaty Rib', 'Speak to Animals Scroll'],
      ('beast', dict(fur='#7a7570', belly='#c9c0b0', size=1.05, ear='pointed', snout=1.5, tail='bushy',
                     eye='#ffcf3a')), attack_anim='Claw'),
    M('Gnoll', 'Gnoll', 1, 4, 4, 2, 2, 1, 1, [(10, 'berserk', [], [])], [],
      ('humanoid', dict(skin='#b08850', cloth='#6a3a1e', build='normal', head='snout', ears='pointed',
                        spots='#5a3a1a', fangs=True, weapon='spear', eye='#ffae2a'))),
    M('Zombie', 'Zombie', 1, 4, 3, 2, 2, 1, 1, [(10, 'poison', [], [])], UNDEAD + ['Garlic'],
      ('humanoid', dict(skin='#7f9a78', cloth='#4a4a5a', build='normal', head='round', slump=True,
                        weapon=None, eye='#e8f070', rags=True))),
    # Level 2
    M('GiantCobra', 'Giant Cobra', 2, 4, 5, 2, 3, 1, 2, [(9, 'poison', [], []), (10, 'poison', [], [])],
      ['Flute', 'Speak to Animals Scroll'],
      ('serpent', dict(scale='#5f7a2a', belly='#d9c27a', hood='#8a6a20', eye='#ffdc40')), attack_anim='Claw'),
    M('Direwolf', 'Direwolf', 2, 5, 6, 2, 3, 1, 2, [(10, 'frenzy', [], [])], ['Meaty Rib', 'Speak to Animals Scroll'],
      ('beast', dict(fur='#3a3532', belly='#6a625a', size=1.15, ear='pointed', snout=1.6, tail='bushy', mane=True,
                     eye='#ff3a2a')), attack_anim='Claw'),
    M('OrcWarrior', 'Orc Warrior', 2, 5, 5, 2, 3, 1, 2, [(10, 'berserk', [], [])], [],
      ('humanoid', dict(skin='#5a7a4a', cloth='#6a6a70', build='bulky', head='round', ears='pointed', tusks=True,
                        weapon='axe', eye='#ff5a2a', helm=True)), attack_anim='Cut'),
    M('Ghoul', 'Ghoul', 2, 5, 5, 2, 4, 1, 1, [(9, 'paralyze', [], []), (10, 'paralyze', [], [])], UNDEAD,
      ('humanoid', dict(skin='#8a9a8a', cloth=None, build='thin', head='long', ears='pointed', fangs=True,
                        claws=True, slump=True, eye='#d0ff60', rags=True))),
    M('GoblinSlinger', 'Goblin Slinger', 2, 4, 6, 2, 3, 1, 1, [(9, 'hurl_rock', [], []), (10, 'hurl_rock', [], [])],
      [], ('humanoid', dict(skin='#8a9a3a', cloth='#3a5a6a', build='small', head='round', ears='long', fangs=True,
                            weapon='sling', eye='#ffd23a', hood=True))),
    M('Cultist', 'Cultist', 2, 4, 5, 2, 3, 1, 2, [(8, 'insanity', [], []), (9, 'curse', [], [])], ['Silence Scroll'],
      ('humanoid', dict(skin='#c9a88a', cloth='#5a1a2a', build='normal', head='hood', weapon='staff', eye='#ff4040',
                        robe=True))),
    M('RustBeetle', 'Rust Beetle', 2, 5, 5, 2, 4, 1, 1, [(9, 'rust_armor', [], []), (10, 'rust_armor', [], [])],
      ['Torch'], ('spider', dict(body='#8a4a20', mark='#c9802a', eye='#ffe060', beetle=True))),
    # Level 3
    M('CaveBear', 'Cave Bear', 3, 8, 6, 3, 5, 1, 2, [(10, 'extra_attack', [], [])],
      ['Meaty Rib', 'Speak to Animals Scroll'],
      ('beast', dict(fur='#5a3a22', belly='#8a6a4a', size=1.25, ear='round', snout=0.9, tail='stub', bulky=True,
                     eye='#ffb03a')), attack_anim='Claw'),
    M('Werewolf', 'Werewolf', 3, 7, 7, 3, 6, 1, 2, [(8, 'regen', [], []), (10, 'frenzy', [], [])], ['Wolfsbane'],
      ('humanoid', dict(skin='#6a5a4a', cloth='#3a3a5a', build='bulky', head='wolf', ears='pointed', fangs=True,
                        claws=True, eye='#ffe040', fur=True)), attack_anim='Claw'),
    M('Mummy', 'Mummy', 3, 7, 6, 3, 6, 1, 1, [(9, 'curse', [], []), (10, 'fear', [], [])], ['Torch'] + UNDEAD,
      ('humanoid', dict(skin='#c9b48a', cloth=None, build='normal', head='round', bandage=True, eye='#40e0ff'))),
    M('Ogre', 'Ogre', 3, 8, 6, 3, 5, 1, 2, [(10, 'hurl_boulder', [], [])], [],
      ('humanoid', dict(skin='#9a8a5a', cloth='#5a4a30', build='giant', head='round', ears='round', tusks=True,
                        weapon='club', eye='#ff8a2a'))),
    M('Harpy', 'Harpy', 3, 6, 7, 2, 5, 1, 1, [(9, 'charm', [], []), (10, 'charm', [], [])], ['Silence Scroll'],
      ('humanoid', dict(skin='#c9a080', cloth='#6a4a6a', build='thin', head='round', hair='wild', hair_col='#3a2a3a',
                        wings='feather', wing_col='#7a5a4a', claws=True, eye='#ff60c0'))),
    M('StoneGargoyle', 'Stone Gargoyle', 3, 7, 6, 3, 6, 1, 1, [(9, 'stone_flesh', [], []), (10, 'stone_flesh', [], [])],
      ['Pick Axe', 'Transmute Scroll'],
      ('construct', dict(stone='#7a7670', eye='#ffb020', wings=True, horns=True))),
    M('WaterElemental', 'Water Elemental', 3, 7, 7, 3, 6, 1, 1, [(9, 'drown', [], []), (10, 'drown', [], [])],
      ['Transmute Scroll'], ('elemental', dict(kind='water'))),
    # Level 4
    M('Medusa', 'Medusa', 4, 9, 7, 3, 8, 1, 1, [(8, 'paralyze', [], []), (9, 'paralyze', [], []), (10, 'insanity', [], [])],
      ['Magic Mirror'],
      ('humanoid', dict(skin='#8aa87a', cloth='#6a2a3a', build='normal', head='round', hair='snakes',
                        hair_col='#4a7a2a', eye='#ffe040', robe=True))),
    M('Vampire', 'Vampire', 4, 10, 8, 3, 8, 1, 1, [(9, 'life_drain', [], []), (10, 'energy_drain', [], [])],
      ['Garlic'] + UNDEAD,
      ('humanoid', dict(skin='#d8d0d8', cloth='#1a1418', cloth2='#8e1b1b', build='normal', head='long',
                        ears='pointed', fangs=True, cape=True, eye='#ff2020', hair='slick', hair_col='#141014'))),
    M('Troll', 'Troll', 4, 11, 7, 4, 7, 1, 2, [(8, 'regen', [], []), (9, 'regen', [], []), (10, 'regen', [], [])],
      ['Fireball Scroll'],
      ('humanoid', dict(skin='#5a7a5a', cloth='#4a3a2a', build='giant', head='long', ears='long', tusks=True,
                        claws=True, eye='#ffd040', hair='wild', hair_col='#2a3a2a'))),
    M('FireElemental', 'Fire Elemental', 4, 9, 8, 4, 8, 1, 1, [(9, 'flame_strike', [], []), (10, 'fire_breath', [], [])],
      [], ('elemental', dict(kind='fire')), attack_anim='Fire'),
    M('Minotaur', 'Minotaur', 4, 10, 8, 4, 7, 1, 1, [(9, 'extra_attack', [], []), (10, 'berserk', [], [])], [],
      ('humanoid', dict(skin='#6a4a30', cloth='#5a5a60', build='giant', head='bull', horns='bull', weapon='axe',
                        eye='#ff4020', fur=True)), attack_anim='Cut'),
    M('Banshee', 'Banshee', 4, 9, 8, 3, 8, 1, 1, [(8, 'insanity', [], []), (9, 'fear', [], []), (10, 'fear', [], [])],
      ['Silence Scroll'] + UNDEAD, ('ghost', dict(robe='#a8b8c8', eye='#e0f8ff', hair=True))),
    M('IronGolem', 'Iron Golem', 4, 11, 7, 4, 8, 1, 1, [(9, 'reflect_attack', [], []), (10, 'reflect_attack', [], [])],
      ['Transmute Scroll'], ('construct', dict(stone='#6a6e74', eye='#ff6a20', iron=True))),
    # Level 5
    M('Lich', 'Lich', 5, 12, 9, 4, 11, 2, 1,
      [(8, 'summon', ['Global/Monsters/Skeleton'], []), (9, 'life_drain', [], []), (10, 'energy_drain', [], [])],
      UNDEAD, ('humanoid', dict(skin=BONE, cloth='#3a1a4a', cloth2=GOLD, build='thin', head='skull', bones=True,
                                 crown=True, weapon='staff', eye='#60ff90', robe=True))),
    M('StormGiant', 'Storm Giant', 5, 15, 8, 5, 10, 2, 1,
      [(9, 'lightning', [], []),
       (10, 'lightning_storm', ['Global/Monsters/LightningElemental', 'Global/Monsters/LightningElemental'], [])],
      [], ('humanoid', dict(skin='#8aa0b8', cloth='#3a4a6a', build='giant', head='round', hair='wild',
                            hair_col='#e8eef8', beard=True, weapon='spear', eye='#c0f0ff'))),
    M('LightningElemental', 'Lightning Elemental', 5, 6, 8, 3, 4, 1, 2, [(10, 'lightning', [], [])], [],
      ('elemental', dict(kind='lightning')), attack_anim='Lightning2'),
    M('Wyvern', 'Wyvern', 5, 13, 9, 4, 10, 2, 2, [(9, 'tail_swipe', [], []), (10, 'poison', [], [])], [],
      ('dragon', dict(scale='#4a6a3a', belly='#b8a870', wing='#5a4a3a', eye='#ffd040', stinger=True)),
      attack_anim='Claw'),
    M('SpectralKnight', 'Spectral Knight', 5, 12, 9, 4, 10, 2, 1,
      [(0, 'spectral_aura', [], ['on_Damaged']), (10, 'spectral_gaze', [], []), (0, 'incorporeal_blade', [], [])],
      ['Light Scroll'] + UNDEAD, ('ghost', dict(robe='#6a88a8', eye='#80ffff', helm=True, sword=True)),
      groups=['Unblockable'], attack_anim='Cut'),
    M('Drake', 'Drake', 5, 14, 9, 5, 11, 2, 1,
      [(8, 'fire_breath', [], []), (9, 'fire_breath', [], []), (10, 'dragon_scales', [], [])], [],
      ('dragon', dict(scale='#9a2a1a', belly='#e0a050', wing='#6a1a14', eye='#ffe040', fire=True)),
      attack_anim='Fire'),
    M('ShadowDemon', 'Shadow Demon', 5, 13, 9, 4, 11, 2, 1, [(9, 'invisibility', [], []), (10, 'teleport', [], [])],
      ['Light Scroll'], ('ghost', dict(robe='#2a1a3a', eye='#ff3030', horns=True, wings=True))),
    M('IceWitch', 'Ice Witch', 5, 12, 8, 4, 10, 2, 1,
      [(8, 'doppleganger', ['Global/Monsters/Doppleganger'], []), (9, 'wall_of_ice', [], []), (10, 'sleep', [], [])],
      ['Silence Scroll'],
      ('humanoid', dict(skin='#d0e0f0', cloth='#4a7ab0', cloth2='#e8f4ff', build='thin', head='hood', weapon='staff',
                        eye='#a0e8ff', robe=True, crown=True))),
    # Foes that rooms bring themselves, not dealt into a deck.
    M('GolemRubyEyes', 'Golem with Ruby Eyes', 2, 8, 6, 3, 6, 2, 1,
      [(9, 'absorb_attack', [], []), (10, 'absorb_attack', [], [])], ['Pick Axe', 'Transmute Scroll'],
      ('construct', dict(stone='#8a8070', eye='#ff1a3a', ruby=True)), deck=False),
    M('TrollBridge', 'Bridge Troll', 3, 10, 7, 3, 6, 2, 1, [(9, 'regen', [], []), (10, 'regen', [], [])],
      ['Fireball Scroll'],
      ('humanoid', dict(skin='#6a7a4a', cloth='#4a3a2a', build='giant', head='long', ears='long', tusks=True,
                        weapon='club', eye='#ffc040', hair='wild', hair_col='#3a3a22')), deck=False),
    M('Wraith', 'Wraith', 3, 8, 7, 3, 6, 1, 1, [(0, 'spectral_aura', [], ['on_Damaged']), (10, 'life_drain', [], [])],
      UNDEAD, ('ghost', dict(robe='#4a5a6a', eye='#a0ffd0')), deck=False),
    # A duplicate hands every blow back to its striker, whole: its single health point must stay
    # within reach of the weakest weapon.
    M('MirrorImage', 'Mirror Image', 4, 1, 6, 1, 0, 0, 1, [(0, 'spectral_reflection', [], ['on_Damaged'], {'reflection_cut': 0})], [],
      ('ghost', dict(robe='#c8d8e8', eye='#ffffff', mirror=True)), deck=False),
]

# ---- Drawing helpers ----------------------------------------------------------------------------


def lit(doc, key, base, cx=0.38, cy=0.3):
    return doc.radial('lit-' + key, [(0, light(base, 0.4)), (0.55, base), (1, dark(base, 0.5))], cx=cx, cy=cy,
                      r=0.8)


def ol(d, fill, w=INKW):
    return outlined(d, fill, INK, w)


def rr(x, y, w, h, r=0):
    """A rectangle as a path, rounded by r, for the woodcut outline."""
    r = min(r, w / 2.0, h / 2.0)
    if r <= 0:
        return poly_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])
    return rounded_rect_path(x, y, w, h, r)


def blob(cx, cy, rx, ry):
    return 'M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % (f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy),
                                                                f(rx), f(ry), f(cx - rx), f(cy))


def eye_pair(cx, cy, gap, r, colour, slant=0.0):
    out = []
    for s in (-1, 1):
        x = cx + s * gap
        out.append(circle(x, cy, r * 2.2, fill=colour, extra=' opacity="0.25"'))
        out.append(path(poly_path([(x - r * 1.3, cy - r * 0.5 + s * slant * -r), (x + r * 1.3, cy - r * 0.5 + s * slant * r),
                                   (x + r * 1.1, cy + r * 0.7), (x - r * 1.1, cy + r * 0.7)]), fill=INK))
        out.append(ellipse(x, cy + r * 0.1, r * 0.9, r * 0.55, fill=colour))
        out.append(circle(x - r * 0.3, cy - r * 0.05, r * 0.22, fill='#fffbe8'))
    return ''.join(out)


def backdrop(doc, key, glow='#e0662a'):
    bg = doc.radial('bg-' + key, [(0, mix('#4a4038', glow, 0.35)), (0.55, '#2a2420'), (1, '#120e0c')], cx=0.5,
                    cy=0.42, r=0.75)
    floor = doc.linear('floor-' + key, [(0, '#3a322c'), (1, '#17120f')])
    out = [rect(0, 0, ART_W, ART_H, fill=bg)]
    # Courses of stone behind, faint.
    rnd = random.Random(key)
    for row in range(5):
        y = 30 + row * 52
        off = (row % 2) * 40
        for col in range(-1, 7):
            x = col * 84 + off + rnd.uniform(-6, 6)
            out.append(rect(x, y, 78, 46, fill='none', stroke='#0c0907', sw=2.5, r=4, extra=' opacity="0.35"'))
    out.append(path('M0 %s Q256 %s 512 %s V390 H0 Z' % (f(ART_H - 72), f(ART_H - 96), f(ART_H - 72)), fill=floor))
    out.append(ellipse(256, ART_H - 36, 190, 22, fill='#000000', extra=' opacity="0.45"'))
    return ''.join(out)


# ---- Archetypes ---------------------------------------------------------------------------------

def humanoid(doc, key, p):
    build = p.get('build', 'normal')
    s = {'small': 0.72, 'thin': 0.9, 'normal': 0.95, 'bulky': 1.04, 'giant': 1.12}[build]
    wide = {'small': 1.0, 'thin': 0.8, 'normal': 1.0, 'bulky': 1.3, 'giant': 1.45}[build]
    skin_c = p['skin']
    skin = lit(doc, key + '-skin', skin_c)
    cloth_c = p.get('cloth') or dark(skin_c, 0.35)
    cloth = lit(doc, key + '-cloth', cloth_c)
    eye = p.get('eye', '#ffd040')
    out = []
    cx = 256
    foot = 372
    top = foot - 330 * s
    head_r = 40 * s * (1.1 if build == 'small' else 1.0)
    head_cy = top + head_r
    neck = head_cy + head_r * 0.9
    hip = neck + 120 * s
    shoulder_w = 66 * s * wide
    hip_w = 46 * s * wide
    slump = 14 * s if p.get('slump') else 0

    # Wings and cape behind the body.
    if p.get('wings'):
        wc = lit(doc, key + '-wing', p.get('wing_col', '#5a4a3a'))
        for sx in (-1, 1):
            pts_ = [(cx + sx * shoulder_w * 0.6, neck + 20 * s), (cx + sx * 210 * s, top - 10),
                    (cx + sx * 235 * s, neck + 60 * s), (cx + sx * 200 * s, neck + 70 * s),
                    (cx + sx * 205 * s, neck + 110 * s), (cx + sx * 160 * s, neck + 100 * s),
                    (cx + sx * 150 * s, neck + 140 * s), (cx + sx * shoulder_w * 0.5, neck + 90 * s)]
            out.append(ol(poly_path(pts_), wc))
    if p.get('cape'):
        cc = lit(doc, key + '-cape', p.get('cloth2', BLOOD))
        out.append(ol('M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z' % (
            f(cx - shoulder_w), f(neck + 6), f(cx - shoulder_w * 2.2), f(neck - 30 * s), f(cx - 150 * s), f(foot - 40),
            f(cx - 120 * s), f(foot), f(cx + 120 * s), f(foot), f(cx + 150 * s), f(foot - 40),
            f(cx + shoulder_w * 2.2), f(neck - 30 * s), f(cx + shoulder_w), f(neck + 6)), cc))

    # Legs, or a robe to the ground.
    if p.get('robe'):
        out.append(ol('M%s %s L%s %s Q%s %s %s %s Z' % (f(cx - shoulder_w * 0.8), f(neck + 10), f(cx - hip_w * 2.0),
                                                        f(foot), f(cx), f(foot + 10), f(cx + hip_w * 2.0), f(foot)) +
                      ' M%s %s L%s %s L%s %s Z' % (f(cx + shoulder_w * 0.8), f(neck + 10), f(cx + hip_w * 2.0), f(foot),
                                                   f(cx), f(foot)), cloth))
        out.append(path('M%s %s L%s %s' % (f(cx), f(hip), f(cx), f(foot)), stroke=dark(cloth_c, 0.5), sw=3))
    else:
        leg_c = skin if (p.get('bones') or not p.get('cloth')) else lit(doc, key + '-leg', dark(cloth_c, 0.25))
        lw = 20 * s * wide if not p.get('bones') else 9 * s
        for sx in (-1, 1):
            x0 = cx + sx * hip_w * 0.55
            x1 = cx + sx * hip_w * 0.85
            out.append(ol('M%s %s L%s %s L%s %s L%s %s Z' % (f(x0 - lw), f(hip), f(x1 - lw * 0.8), f(foot - 14),
                                                            f(x1 + lw * 0.8), f(foot - 14), f(x0 + lw), f(hip)), leg_c))
            out.append(ol(blob(x1 + sx * 6, foot - 10, lw * 1.2, 10 * s), lit(doc, key + '-foot', dark(skin_c, 0.3))))

    # Torso.
    tors = 'M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
        f(cx - shoulder_w), f(neck + 8 + slump), f(cx), f(neck - 8 + slump), f(cx + shoulder_w), f(neck + 8 + slump),
        f(cx + hip_w), f(hip), f(cx), f(hip + 12), f(cx - hip_w), f(hip))
    if p.get('bones'):
        out.append(ol('M%s %s L%s %s' % (f(cx), f(neck), f(cx), f(hip)), skin, 6 * s))
        out.append(path('M%s %s L%s %s' % (f(cx), f(neck), f(cx), f(hip)), stroke=BONE, sw=9 * s))
        for i in range(4):
            y = neck + 18 * s + i * 20 * s
            w = shoulder_w * (0.9 - i * 0.12)
            out.append(path('M%s %s Q%s %s %s %s' % (f(cx - w), f(y + 10 * s), f(cx), f(y - 6 * s), f(cx + w),
                                                     f(y + 10 * s)), stroke=INK, sw=12 * s))
            out.append(path('M%s %s Q%s %s %s %s' % (f(cx - w), f(y + 10 * s), f(cx), f(y - 6 * s), f(cx + w),
                                                     f(y + 10 * s)), stroke=BONE, sw=6 * s))
        out.append(ol(blob(cx, hip, hip_w * 0.9, 14 * s), skin))
        if p.get('cloth'):
            out.append(ol(tors, cloth))
            out.append(path('M%s %s L%s %s' % (f(cx - shoulder_w * 0.4), f(neck + 20), f(cx), f(hip)),
                            stroke=p.get('cloth2', GOLD), sw=6))
    else:
        out.append(ol(tors, skin if not p.get('cloth') else cloth))
        if p.get('bandage'):
            for i in range(7):
                y = neck + 14 * s + i * 16 * s
                out.append(path('M%s %s L%s %s' % (f(cx - shoulder_w * 0.9 + i * 2), f(y), f(cx + shoulder_w * 0.9),
                                                   f(y + 8 * s)), stroke=dark(skin_c, 0.35), sw=3))
        if p.get('helm'):
            # Plate on the shoulders.
            for sx in (-1, 1):
                out.append(ol(blob(cx + sx * shoulder_w * 0.85, neck + 14 * s, 24 * s * wide, 16 * s),
                              lit(doc, key + '-plate', '#8a8c90')))
        if p.get('rags'):
            rag = dark(cloth_c, 0.2)
            pts_ = [(cx - hip_w - 4, hip - 20)]
            for i in range(7):
                pts_.append((cx - hip_w + i * hip_w * 2 / 6, hip + (22 if i % 2 else 6) * s))
            pts_.append((cx + hip_w + 4, hip - 20))
            out.append(ol(poly_path(pts_), rag, 3))
        if p.get('fur'):
            for i in range(5):
                x = cx - shoulder_w * 0.6 + i * shoulder_w * 0.3
                out.append(path('M%s %s l6 14 l6 -14' % (f(x), f(neck + 14)), stroke=dark(skin_c, 0.4), sw=3))
        out.append(path('M%s %s Q%s %s %s %s' % (f(cx - hip_w), f(hip - 6), f(cx), f(hip + 6), f(cx + hip_w),
                                                 f(hip - 6)), stroke=dark(cloth_c, 0.5), sw=6))

    # Arms.
    aw = 16 * s * wide if not p.get('bones') else 8 * s
    hand_y = hip + 10 * s
    weapon = p.get('weapon')
    hands = []
    for sx in (-1, 1):
        sh = (cx + sx * shoulder_w * 0.92, neck + 16 * s + slump)
        raise_ = sx == 1 and weapon in ('sword', 'axe', 'club', 'spear', 'staff', 'sling', 'dagger')
        if raise_:
            el = (sh[0] + 34 * s, sh[1] + 40 * s)
            hd = (sh[0] + 44 * s, sh[1] - 6 * s)
        elif p.get('slump') or p.get('claws'):
            el = (sh[0] + sx * 30 * s, sh[1] + 46 * s)
            hd = (sh[0] + sx * 56 * s, sh[1] + 40 * s)
        else:
            el = (sh[0] + sx * 16 * s, sh[1] + 56 * s)
            hd = (sh[0] + sx * 20 * s, hand_y)
        arm_fill = skin if (p.get('bones') or not p.get('cloth') or p.get('robe')) else cloth
        d = 'M%s %s L%s %s L%s %s' % (f(sh[0]), f(sh[1]), f(el[0]), f(el[1]), f(hd[0]), f(hd[1]))
        out.append(path(d, stroke=INK, sw=aw * 2 + INKW * 2))
        out.append(path(d, stroke=arm_fill if not p.get('bones') else BONE, sw=aw * 2))
        hands.append(hd)
        out.append(ol(blob(hd[0], hd[1], aw * 0.95, aw * 0.95), skin))
        if p.get('claws'):
            for k in (-1, 0, 1):
                out.append(path('M%s %s l%s %s' % (f(hd[0] + k * aw * 0.6), f(hd[1] + aw * 0.6), f(sx * 4), f(14 * s)),
                                stroke=INK, sw=4))
    # The weapon in the raised hand.
    if weapon:
        hx, hy = hands[1]
        steel = doc.linear('steel-' + key, [(0, '#f2f5f4'), (0.5, STEEL), (1, dark(STEEL, 0.5))], 0, 0, 1, 0)
        wood = lit(doc, key + '-wood', '#7a5230')
        if weapon in ('sword', 'dagger'):
            ln = 120 * s if weapon == 'sword' else 60 * s
            out.append(ol(poly_path([(hx - 7, hy - 8), (hx - 5, hy - 8 - ln), (hx, hy - 20 - ln), (hx + 5, hy - 8 - ln),
                                     (hx + 7, hy - 8)]), steel, 3))
            out.append(ol(rr(hx - 20, hy - 12, 40, 8, r=3), lit(doc, key + '-guard', GOLD), 3))
        elif weapon in ('axe', 'club', 'spear', 'staff'):
            ln = {'axe': 150, 'club': 120, 'spear': 220, 'staff': 220}[weapon] * s
            out.append(ol(rr(hx - 5, hy - ln * 0.8, 10, ln, r=4), wood, 3))
            tip_y = hy - ln * 0.8
            if weapon == 'axe':
                out.append(ol('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
                    f(hx + 4), f(tip_y + 6), f(hx + 50 * s), f(tip_y - 30 * s), f(hx + 70 * s), f(tip_y + 10 * s),
                    f(hx + 60 * s), f(tip_y + 50 * s), f(hx + 40 * s), f(tip_y + 30 * s), f(hx + 20 * s),
                    f(tip_y + 40 * s), f(hx + 4), f(tip_y + 40 * s)), steel, 4))
            elif weapon == 'club':
                out.append(ol(blob(hx, tip_y + 10 * s, 22 * s, 38 * s), wood))
                for k in range(3):
                    out.append(circle(hx - 10 + k * 10, tip_y + k * 18 * s, 3.5, fill=light('#7a5230', 0.5)))
            elif weapon == 'spear':
                out.append(ol(poly_path([(hx - 10, tip_y + 6), (hx, tip_y - 44 * s), (hx + 10, tip_y + 6)]), steel, 3))
            else:
                orb = doc.radial('orb-' + key, [(0, '#ffffff'), (0.4, eye), (1, dark(eye, 0.6))])
                out.append(circle(hx, tip_y - 8, 34 * s, fill=eye, extra=' opacity="0.3"'))
                out.append(ol(blob(hx, tip_y - 8, 16 * s, 16 * s), orb, 3))
        elif weapon == 'sling':
            out.append(path('M%s %s Q%s %s %s %s' % (f(hx), f(hy), f(hx + 40 * s), f(hy - 70 * s), f(hx + 10),
                                                     f(hy - 110 * s)), stroke=INK, sw=4))
            out.append(ol(blob(hx + 10, hy - 110 * s, 12 * s, 12 * s), lit(doc, key + '-stone', '#8a8680'), 3))

    # Head.
    head = p.get('head', 'round')
    hx, hy = cx, head_cy + slump * 1.5
    if head == 'skull':
        out.append(ol('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s L%s %s Z' % (
            f(hx - head_r), f(hy + 6), f(hx - head_r), f(hy - head_r * 1.4), f(hx + head_r), f(hy - head_r * 1.4),
            f(hx + head_r), f(hy + 6), f(hx + head_r * 0.9), f(hy + head_r * 0.5), f(hx + head_r * 0.5),
            f(hy + head_r * 0.6), f(hx + head_r * 0.45), f(hy + head_r), f(hx - head_r * 0.45), f(hy + head_r),
            f(hx - head_r * 0.5), f(hy + head_r * 0.6)), lit(doc, key + '-skull', BONE)))
        for sx in (-1, 1):
            out.append(ellipse(hx + sx * head_r * 0.42, hy - head_r * 0.05, head_r * 0.3, head_r * 0.34, fill=INK))
            out.append(circle(hx + sx * head_r * 0.42, hy, head_r * 0.14, fill=eye))
            out.append(circle(hx + sx * head_r * 0.42, hy, head_r * 0.32, fill=eye, extra=' opacity="0.3"'))
        out.append(path(poly_path([(hx - 6, hy + head_r * 0.45), (hx, hy + head_r * 0.25), (hx + 6, hy + head_r * 0.45)]),
                        fill=INK))
        for k in range(-2, 3):
            out.append(path('M%s %s v%s' % (f(hx + k * head_r * 0.16), f(hy + head_r * 0.66), f(head_r * 0.3)),
                            stroke=INK, sw=3))
    elif head == 'hood':
        out.append(ol('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
            f(hx - head_r * 1.3), f(hy + head_r * 1.1), f(hx - head_r * 1.4), f(hy - head_r * 1.2), f(hx - head_r * 0.2),
            f(hy - head_r * 2.0), f(hx + head_r * 0.2), f(hy - head_r * 1.6), f(hx + head_r * 1.4), f(hy - head_r * 1.0),
            f(hx + head_r * 1.3), f(hy + head_r * 1.1), f(hx), f(hy + head_r * 1.2)), cloth))
        out.append(ellipse(hx, hy + head_r * 0.1, head_r * 0.7, head_r * 0.8, fill=INK))
        out.append(eye_pair(hx, hy + head_r * 0.05, head_r * 0.3, head_r * 0.16, eye))
    else:
        hw, hh = head_r, head_r
        if head == 'long':
            hw, hh = head_r * 0.82, head_r * 1.2
        if head in ('snout', 'wolf', 'bull'):
            hw, hh = head_r * 1.0, head_r * 0.95
        # Ears behind the head.
        ears = p.get('ears')
        if ears:
            for sx in (-1, 1):
                if ears == 'long':
                    e = [(hx + sx * hw * 0.8, hy - hh * 0.2), (hx + sx * hw * 2.3, hy - hh * 0.6), (hx + sx * hw * 0.9, hy + hh * 0.3)]
                elif ears == 'pointed':
                    e = [(hx + sx * hw * 0.5, hy - hh * 0.7), (hx + sx * hw * 1.05, hy - hh * 1.7), (hx + sx * hw * 1.0, hy - hh * 0.2)]
                else:
                    out.append(ol(blob(hx + sx * hw * 0.95, hy - hh * 0.2, hw * 0.32, hh * 0.32), skin))
                    continue
                out.append(ol(poly_path(e), skin))
        if p.get('horns') == 'bull':
            hc = lit(doc, key + '-horn', '#e8dcc0')
            for sx in (-1, 1):
                out.append(ol('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
                    f(hx + sx * hw * 0.6), f(hy - hh * 0.6), f(hx + sx * hw * 1.8), f(hy - hh * 0.8), f(hx + sx * hw * 2.2),
                    f(hy - hh * 1.6), f(hx + sx * hw * 1.9), f(hy - hh * 2.2), f(hx + sx * hw * 1.7), f(hy - hh * 1.5),
                    f(hx + sx * hw * 1.2), f(hy - hh * 1.1), f(hx + sx * hw * 0.7), f(hy - hh * 0.25)), hc))
        if p.get('hair') == 'snakes':
            hc = p.get('hair_col', '#4a7a2a')
            for i in range(9):
                a = math.radians(-170 + i * 20)
                x0, y0 = hx + math.cos(a) * hw * 0.8, hy + math.sin(a) * hh * 0.8
                x1, y1 = hx + math.cos(a) * hw * 1.9, hy + math.sin(a) * hh * 1.8
                d = 'M%s %s Q%s %s %s %s' % (f(x0), f(y0), f(x1 + 14 * math.sin(a)), f((y0 + y1) / 2), f(x1), f(y1))
                out.append(path(d, stroke=INK, sw=14))
                out.append(path(d, stroke=hc, sw=8))
                out.append(ol(blob(x1, y1, 8, 6), lit(doc, key + '-snake', hc), 3))
                out.append(circle(x1 - 2, y1 - 1, 1.8, fill='#ffe040'))
        elif p.get('hair') in ('wild', 'long'):
            hc = lit(doc, key + '-hair', p.get('hair_col', '#3a2a22'))
            pts_ = []
            for i in range(13):
                a = math.radians(-200 + i * 18.3)
                r = (1.55 if i % 2 else 1.15)
                pts_.append((hx + math.cos(a) * hw * r, hy + math.sin(a) * hh * r + 6))
            out.append(ol(poly_path(pts_), hc))
        face = 'M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % (f(hx - hw), f(hy), f(hw), f(hh), f(hx + hw), f(hy),
                                                                  f(hw), f(hh), f(hx - hw), f(hy))
        out.append(ol(face, skin))
        if p.get('hair') == 'slick':
            out.append(ol('M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z' % (
                f(hx - hw * 1.02), f(hy - hh * 0.1), f(hx - hw), f(hy - hh * 1.2), f(hx + hw), f(hy - hh * 1.2),
                f(hx + hw * 1.02), f(hy - hh * 0.1), f(hx + hw * 0.6), f(hy - hh * 0.6), f(hx + hw * 0.2), f(hy - hh * 0.5),
                f(hx), f(hy - hh * 0.2), f(hx - hw * 0.6), f(hy - hh * 0.6)), lit(doc, key + '-slick', p.get('hair_col', INK)), 3))
        if p.get('bandage'):
            for i in range(5):
                y = hy - hh * 0.8 + i * hh * 0.38
                out.append(path('M%s %s L%s %s' % (f(hx - hw * 0.95), f(y), f(hx + hw * 0.95), f(y + 6)),
                                stroke=dark(skin_c, 0.35), sw=3))
        if p.get('spots'):
            for (u, v) in ((-0.5, -0.5), (0.4, -0.6), (0.6, 0.1), (-0.3, 0.0)):
                out.append(circle(hx + u * hw, hy + v * hh, hw * 0.12, fill=p['spots'], extra=' opacity="0.7"'))
        if p.get('helm'):
            out.append(ol('M%s %s C%s %s %s %s %s %s Z' % (f(hx - hw * 1.08), f(hy - hh * 0.05), f(hx - hw), f(hy - hh * 1.4),
                                                          f(hx + hw), f(hy - hh * 1.4), f(hx + hw * 1.08), f(hy - hh * 0.05)),
                          lit(doc, key + '-helm', '#8a8c90')))
            out.append(path('M%s %s V%s' % (f(hx), f(hy - hh * 1.05), f(hy + hh * 0.2)), stroke=INK, sw=5))
        if p.get('crown'):
            out.append(ol(poly_path([(hx - hw * 0.8, hy - hh * 0.75), (hx - hw * 0.9, hy - hh * 1.5), (hx - hw * 0.4, hy - hh * 1.05),
                                     (hx, hy - hh * 1.7), (hx + hw * 0.4, hy - hh * 1.05), (hx + hw * 0.9, hy - hh * 1.5),
                                     (hx + hw * 0.8, hy - hh * 0.75)]), lit(doc, key + '-crown', p.get('cloth2', GOLD)
                                                                          if p.get('cloth2') in (GOLD, '#e8f4ff') else GOLD), 3))
        ey = hy - hh * 0.05
        slant = 0.5 if p.get('fangs') or p.get('tusks') else 0.2
        if head in ('snout', 'wolf', 'bull'):
            # A muzzle forward and down.
            mc = lit(doc, key + '-muzzle', light(skin_c, 0.15) if head != 'bull' else dark(skin_c, 0.1))
            mw = hw * (0.62 if head == 'bull' else 0.5)
            out.append(ol(blob(hx, hy + hh * 0.55, mw, hh * 0.48), mc))
            out.append(ellipse(hx, hy + hh * 0.32, mw * 0.5, hh * 0.14, fill=INK))
            if head == 'bull':
                out.append(circle(hx, hy + hh * 0.95, mw * 0.3, fill='none', stroke=GOLD, sw=4))
            if p.get('fangs'):
                for sx in (-1, 1):
                    out.append(path(poly_path([(hx + sx * mw * 0.5, hy + hh * 0.82), (hx + sx * mw * 0.35, hy + hh * 1.12),
                                               (hx + sx * mw * 0.2, hy + hh * 0.85)]), fill=BONE, stroke=INK, sw=2))
            out.append(eye_pair(hx, ey - hh * 0.15, hw * 0.42, hw * 0.14, eye, slant))
        else:
            out.append(eye_pair(hx, ey, hw * 0.38, hw * 0.15, eye, slant))
            mouth_y = hy + hh * 0.5
            out.append(path('M%s %s Q%s %s %s %s' % (f(hx - hw * 0.4), f(mouth_y), f(hx), f(mouth_y + hh * 0.16),
                                                     f(hx + hw * 0.4), f(mouth_y)), fill=INK, stroke=INK, sw=4))
            if p.get('fangs'):
                for sx in (-1, 1):
                    out.append(path(poly_path([(hx + sx * hw * 0.26, mouth_y + 2), (hx + sx * hw * 0.18, mouth_y + hh * 0.28),
                                               (hx + sx * hw * 0.1, mouth_y + 4)]), fill=BONE, stroke=INK, sw=2))
            if p.get('tusks'):
                for sx in (-1, 1):
                    out.append(path(poly_path([(hx + sx * hw * 0.42, mouth_y + 4), (hx + sx * hw * 0.5, mouth_y - hh * 0.42),
                                               (hx + sx * hw * 0.28, mouth_y + 6)]), fill=BONE, stroke=INK, sw=2.5))
            if p.get('beard'):
                out.append(ol(poly_path([(hx - hw * 0.8, hy + hh * 0.2), (hx - hw * 0.6, hy + hh * 1.6), (hx, hy + hh * 2.0),
                                         (hx + hw * 0.6, hy + hh * 1.6), (hx + hw * 0.8, hy + hh * 0.2),
                                         (hx, hy + hh * 0.75)]), lit(doc, key + '-beard', p.get('hair_col', '#e8eef8')), 3))
    return ''.join(out)


def beast(doc, key, p):
    out = []
    count = p.get('count', 1)
    size = p.get('size', 1.0)
    fur_c = p['fur']
    fur = lit(doc, key + '-fur', fur_c, cx=0.35, cy=0.2)
    belly = p.get('belly', light(fur_c, 0.3))
    eye = p.get('eye', '#ffd040')
    spots = [(290, 300)] if count == 1 else [(170, 322), (380, 296), (290, 356)][:count]
    for i, (bx, by) in enumerate(spots):
        s = size * (1.0 if count == 1 else 0.9 + 0.1 * (i % 2))
        bulky = p.get('bulky')
        bw, bh = 118 * s * (1.1 if bulky else 1.0), 60 * s * (1.3 if bulky else 1.0)
        top = by - bh - 40 * s
        # Tail.
        tail = p.get('tail', 'thin')
        tx = bx + bw * 0.95
        if tail == 'bushy':
            out.append(ol('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
                f(tx - 10), f(top + 20 * s), f(tx + 45 * s), f(top - 10 * s), f(tx + 78 * s), f(top + 30 * s),
                f(tx + 84 * s), f(top + 80 * s), f(tx + 50 * s), f(top + 40 * s), f(tx + 28 * s), f(top + 50 * s),
                f(tx - 10), f(top + 50 * s)), fur))
        elif tail == 'thin':
            d = 'M%s %s C%s %s %s %s %s %s' % (f(tx - 10), f(top + 40 * s), f(tx + 60 * s), f(top + 30 * s),
                                             f(tx + 40 * s), f(top + 110 * s), f(tx + 100 * s), f(top + 110 * s))
            out.append(path(d, stroke=INK, sw=14 * s))
            out.append(path(d, stroke='#c89a8a', sw=7 * s))
        # Far legs, darker.
        leg_far = lit(doc, key + '-legfar', dark(fur_c, 0.3))
        leg = fur
        lh = 70 * s
        for k, lx in enumerate((bx - bw * 0.55, bx + bw * 0.55)):
            out.append(ol(rr(lx + 18 * s, by - 30 * s, 26 * s * (1.3 if bulky else 1), lh + 10 * s, r=10 * s), leg_far))
        # Body.
        body = blob(bx, top + bh, bw, bh)
        out.append(ol(body, fur))
        out.append(path('M%s %s Q%s %s %s %s' % (f(bx - bw * 0.7), f(top + bh * 1.6), f(bx), f(top + bh * 2.05),
                                                 f(bx + bw * 0.7), f(top + bh * 1.6)), stroke=belly, sw=10 * s,
                        extra=' opacity="0.6"'))
        if p.get('mane'):
            pts_ = []
            for k in range(9):
                a = math.radians(120 + k * 17)
                r = 1.0 if k % 2 else 0.7
                pts_.append((bx - bw * 0.65 + math.cos(a) * 70 * s * r, top + bh * 0.7 + math.sin(a) * 70 * s * r))
            out.append(ol(poly_path(pts_), lit(doc, key + '-mane', dark(fur_c, 0.25))))
        for lx in (bx - bw * 0.6, bx + bw * 0.5):
            out.append(ol(rr(lx - 16 * s, by - 26 * s, 30 * s * (1.3 if bulky else 1), lh + 6 * s, r=10 * s), leg))
            for c in range(3):
                out.append(path('M%s %s l%s %s' % (f(lx - 12 * s + c * 9 * s), f(by + lh - 22 * s), f(-3 * s),
                                                   f(10 * s)), stroke=INK, sw=3))
        # Head to the left.
        hx, hy = bx - bw * 1.0, top + bh * 0.45
        hr = 46 * s * (1.15 if bulky else 1.0)
        ear = p.get('ear', 'pointed')
        for k, ex in enumerate((hx + hr * 0.1, hx + hr * 0.55)):
            c = fur if k else leg_far
            if ear == 'pointed':
                out.append(ol(poly_path([(ex - hr * 0.3, hy - hr * 0.6), (ex, hy - hr * 1.6), (ex + hr * 0.35, hy - hr * 0.5)]), c))
            else:
                out.append(ol(blob(ex, hy - hr * 0.8, hr * 0.3, hr * 0.3), c))
        out.append(ol(blob(hx, hy, hr, hr * 0.9), fur))
        sn = p.get('snout', 1.2)
        mz = 'M%s %s L%s %s Q%s %s %s %s L%s %s Z' % (f(hx - hr * 0.2), f(hy - hr * 0.35), f(hx - hr * (0.5 + sn)),
                                                    f(hy + hr * 0.05), f(hx - hr * (0.6 + sn)), f(hy + hr * 0.35),
                                                    f(hx - hr * (0.4 + sn)), f(hy + hr * 0.45), f(hx + hr * 0.1),
                                                    f(hy + hr * 0.55))
        out.append(ol(mz, lit(doc, key + '-snout', light(fur_c, 0.12))))
        out.append(circle(hx - hr * (0.55 + sn), hy + hr * 0.05, hr * 0.14, fill=INK))
        # Teeth along the jaw.
        for k in range(3):
            x = hx - hr * (0.3 + sn) + k * hr * 0.28
            out.append(path(poly_path([(x, hy + hr * 0.38), (x + hr * 0.07, hy + hr * 0.62), (x + hr * 0.14, hy + hr * 0.4)]),
                            fill=BONE, stroke=INK, sw=1.5))
        out.append(circle(hx - hr * 0.2, hy - hr * 0.25, hr * 0.38, fill=eye, extra=' opacity="0.25"'))
        out.append(path(poly_path([(hx - hr * 0.45, hy - hr * 0.35), (hx + hr * 0.05, hy - hr * 0.22),
                                   (hx - hr * 0.05, hy - hr * 0.05), (hx - hr * 0.4, hy - hr * 0.12)]), fill=INK))
        out.append(ellipse(hx - hr * 0.2, hy - hr * 0.18, hr * 0.16, hr * 0.09, fill=eye))
    return ''.join(out)


def serpent(doc, key, p):
    sc = lit(doc, key + '-scale', p['scale'])
    belly = lit(doc, key + '-belly', p['belly'])
    eye = p.get('eye', '#ffdc40')
    out = []
    # The coils on the ground.
    for i, (rx, ry, y) in enumerate(((180, 40, 340), (150, 36, 305), (118, 32, 274))):
        out.append(ol(blob(256 + (i % 2) * 14, y, rx, ry), sc))
        out.append(path('M%s %s Q%s %s %s %s' % (f(256 - rx * 0.8), f(y + ry * 0.3), f(256), f(y + ry * 1.05),
                                                 f(256 + rx * 0.8), f(y + ry * 0.3)), stroke=p['belly'], sw=8,
                        extra=' opacity="0.7"'))
    # The raised neck and the hood.
    neck = 'M226 270 C196 200 300 180 270 110 L300 104 C336 180 236 200 262 272 Z'
    out.append(ol('M150 170 C130 80 190 30 280 40 C370 30 430 80 410 170 C390 130 330 120 300 150 L256 150 '
                  'C230 120 170 130 150 170 Z', lit(doc, key + '-hood', p['hood'])))
    out.append(ol(neck, sc))
    out.append(path('M246 266 C222 200 310 180 284 112', stroke=p['belly'], sw=12, extra=' opacity="0.8"'))
    for k, (x, y) in enumerate(((205, 110), (355, 110), (225, 140), (335, 140))):
        out.append(ellipse(x, y, 16, 10, fill=dark(p['hood'], 0.4), stroke=INK, sw=2))
    # The head.
    out.append(ol('M236 96 C236 60 324 60 324 96 C324 120 300 134 280 134 C260 134 236 120 236 96 Z', sc))
    out.append(eye_pair(280, 88, 24, 7, eye, 0.6))
    out.append(path('M262 122 Q280 130 298 122', stroke=INK, sw=4))
    out.append(path('M280 132 L280 160 M280 160 L270 172 M280 160 L290 172', stroke=BLOOD, sw=4))
    for sx in (-1, 1):
        out.append(path(poly_path([(280 + sx * 12, 124), (280 + sx * 9, 146), (280 + sx * 5, 126)]), fill=BONE,
                        stroke=INK, sw=1.5))
    return ''.join(out)


def spider(doc, key, p):
    body_c = p['body']
    body = lit(doc, key + '-body', body_c)
    mark = p.get('mark', BLOOD)
    eye = p.get('eye', '#ff3020')
    out = []
    beetle = p.get('beetle')
    legs = 3 if beetle else 4
    for side in (-1, 1):
        for i in range(legs):
            y0 = 250 + i * 22
            x0 = 256 + side * 40
            knee = (256 + side * (130 + i * 18), 150 + i * 30)
            foot = (256 + side * (190 + i * 16), 350 - (i % 2) * 10)
            d = 'M%s %s L%s %s L%s %s' % (f(x0), f(y0), f(knee[0]), f(knee[1]), f(foot[0]), f(foot[1]))
            out.append(path(d, stroke=INK, sw=22 if beetle else 18))
            out.append(path(d, stroke=light(body_c, 0.2), sw=11 if beetle else 9))
            if not beetle:
                out.append(circle(knee[0], knee[1], 5, fill=light(body_c, 0.4)))
    if beetle:
        shell = lit(doc, key + '-shell', body_c, cx=0.35, cy=0.25)
        out.append(ol(blob(256, 250, 130, 100), shell))
        out.append(path('M256 152 V348', stroke=INK, sw=6))
        for k in range(5):
            out.append(circle(200 + (k % 2) * 100 + (k // 2) * 6, 210 + (k // 2) * 40, 11, fill=mark,
                              extra=' opacity="0.8"'))
        out.append(path('M130 240 Q256 200 382 240', stroke=light(body_c, 0.5), sw=5, extra=' opacity="0.4"'))
        out.append(ol(blob(256, 140, 60, 40), lit(doc, key + '-head', dark(body_c, 0.2))))
        for sx in (-1, 1):
            out.append(ol('M%s 120 C%s 80 %s 60 %s 50 C%s 80 %s 100 %s 130 Z' % (
                f(256 + sx * 20), f(256 + sx * 40), f(256 + sx * 70), f(256 + sx * 50), f(256 + sx * 55),
                f(256 + sx * 45), f(256 + sx * 35)), lit(doc, key + '-mand', '#4a2a14'), 3))
        out.append(eye_pair(256, 135, 28, 8, eye, 0.3))
        # Flakes of rust round it.
        rnd = random.Random(key)
        for _ in range(14):
            out.append(circle(rnd.uniform(60, 452), rnd.uniform(60, 360), rnd.uniform(2, 5), fill='#c9702a',
                              extra=' opacity="0.6"'))
    else:
        out.append(ol(blob(256, 290, 110, 80), body))
        out.append(path(poly_path([(256, 240), (236, 280), (256, 320), (276, 280)]), fill=mark, stroke=INK, sw=3))
        out.append(ol(blob(256, 190, 66, 52), lit(doc, key + '-head', light(body_c, 0.08))))
        for (x, y, r) in ((232, 180, 11), (280, 180, 11), (246, 160, 7), (266, 160, 7), (220, 200, 6), (292, 200, 6)):
            out.append(circle(x, y, r * 2, fill=eye, extra=' opacity="0.25"'))
            out.append(circle(x, y, r, fill=eye, stroke=INK, sw=2))
            out.append(circle(x - r * 0.3, y - r * 0.3, r * 0.3, fill='#fffbe8'))
        for sx in (-1, 1):
            out.append(ol('M%s 225 C%s 250 %s 262 %s 270 C%s 258 %s 246 %s 228 Z' % (
                f(256 + sx * 10), f(256 + sx * 12), f(256 + sx * 22), f(256 + sx * 16), f(256 + sx * 28),
                f(256 + sx * 30), f(256 + sx * 28)), BONE, 2))
        # A web strand behind.
        out.append(path('M40 20 L200 170 M472 20 L312 170 M256 0 V138', stroke='#e8e4d8', sw=2, extra=' opacity="0.35"'))
    return ''.join(out)


def ghost(doc, key, p):
    robe_c = p['robe']
    eye = p.get('eye', '#a0ffd0')
    robe = doc.linear('robe-' + key, [(0, light(robe_c, 0.25)), (0.6, robe_c), (1, mix(robe_c, '#000000', 0.2))])
    out = []
    op = ' opacity="0.92"'
    if p.get('mirror'):
        op = ' opacity="0.8"'
    glow = doc.radial('aura-' + key, [(0, eye, 0.45), (1, eye, 0)])
    out.append(ellipse(256, 200, 200, 170, fill=glow))
    if p.get('wings'):
        wc = lit(doc, key + '-wing', dark(robe_c, 0.2))
        for sx in (-1, 1):
            out.append(ol(poly_path([(256 + sx * 60, 160), (256 + sx * 230, 40), (256 + sx * 215, 150),
                                     (256 + sx * 240, 170), (256 + sx * 190, 210), (256 + sx * 200, 250),
                                     (256 + sx * 90, 220)]), wc))
    # The robe: wide at the shoulders, tattered wisps below.
    pts_ = [(256, 70), (330, 110), (360, 200)]
    for i in range(7):
        x = 360 - i * 34
        pts_.append((x + 8, 300 + (40 if i % 2 else 0)))
    pts_ += [(152, 200), (182, 110)]
    out.append('<g%s>' % op + ol(poly_path(pts_), robe) + '</g>')
    for sx in (-1, 1):
        d = 'M%s 140 Q%s 170 %s 210' % (f(256 + sx * 70), f(256 + sx * 140), f(256 + sx * 170))
        out.append(path(d, stroke=INK, sw=36))
        out.append(path(d, stroke=robe_c, sw=26))
        for k in (-1, 0, 1):
            out.append(path('M%s %s l%s 22' % (f(256 + sx * 170 + k * 8), f(212), f(sx * 6)), stroke=light(robe_c, 0.4), sw=5))
    if p.get('hair'):
        for i in range(6):
            x = 200 + i * 22
            out.append(path('M%s 80 C%s 140 %s 200 %s 260' % (f(x), f(x - 40), f(x + 20), f(x - 30)),
                            stroke='#e8eef4', sw=6, extra=' opacity="0.7"'))
    # The hood with its dark face and burning eyes.
    out.append(ol('M196 150 C186 60 230 36 256 30 C282 36 326 60 316 150 C300 130 212 130 196 150 Z',
                  lit(doc, key + '-hood', robe_c)))
    out.append(ellipse(256, 118, 42, 44, fill='#080608'))
    if p.get('helm'):
        out.append(ol('M206 120 C206 40 306 40 306 120 L296 150 H216 Z', lit(doc, key + '-helm', '#9aa8b8')))
        out.append(rect(222, 104, 68, 14, fill='#080608', r=4))
        out.append(path('M256 60 V100', stroke=INK, sw=4))
        out.append(path('M214 60 C190 20 230 10 256 24', stroke=BLOOD, sw=8))
        out.append(eye_pair(256, 110, 16, 5, eye))
    else:
        out.append(eye_pair(256, 116, 17, 7, eye, 0.5))
    if p.get('horns'):
        hc = lit(doc, key + '-horn', '#3a3030')
        for sx in (-1, 1):
            out.append(ol('M%s 70 C%s 40 %s 20 %s 0 C%s 30 %s 60 %s 88 Z' % (
                f(256 + sx * 30), f(256 + sx * 50), f(256 + sx * 90), f(256 + sx * 80), f(256 + sx * 60),
                f(256 + sx * 55), f(256 + sx * 40)), hc))
    if p.get('sword'):
        steel = doc.linear('gsteel-' + key, [(0, '#f2fbff'), (0.5, '#9ad8f0'), (1, '#3a6a8a')], 0, 0, 1, 0)
        out.append('<g opacity="0.85">' + ol(poly_path([(420, 220), (426, 40), (434, 24), (442, 40), (448, 220)]), steel, 3)
                   + '</g>')
        out.append(ol(rr(404, 218, 60, 10, r=4), lit(doc, key + '-hilt', '#6a88a8'), 3))
    if p.get('mirror'):
        out.append(path('M150 60 L362 340 M362 60 L150 340', stroke='#ffffff', sw=3, extra=' opacity="0.3"'))
    return ''.join(out)


def elemental(doc, key, p):
    kind = p['kind']
    out = []
    if kind == 'fire':
        cols = ['#8e1b1b', '#e0662a', '#f6b030', '#fff0a0']
        rnd = random.Random(key)
        for layer, col in enumerate(cols):
            sc = 1.0 - layer * 0.2
            pts_ = []
            n = 11
            for i in range(n + 1):
                t = i / n
                x = 256 + (t - 0.5) * 300 * sc
                y_base = 360 - layer * 10
                tip = 60 + layer * 40 + rnd.uniform(-25, 25) + abs(t - 0.5) * 200
                pts_.append((x, y_base if i in (0, n) else (tip if i % 2 else tip + 70 * sc)))
            out.append(ol(poly_path(pts_), lit(doc, '%s-fl%d' % (key, layer), col), 3 if layer else INKW))
        out.append(eye_pair(256, 220, 34, 12, '#fff8d0', 0.6))
        out.append(path('M220 268 Q256 296 292 268', stroke=INK, sw=8))
    elif kind == 'water':
        body = doc.linear('water-' + key, [(0, '#9ad8f0'), (0.5, '#3a86b8'), (1, '#123a5a')])
        out.append(ol('M140 360 C120 260 150 170 200 120 C180 90 220 40 260 50 C310 40 350 90 320 130 '
                      'C370 180 400 270 372 360 Z', body))
        for (d, w) in (('M170 300 C200 250 240 300 270 250 C300 200 340 260 360 220', 6),
                       ('M180 200 C210 170 250 210 280 180', 5), ('M230 90 C250 70 280 80 300 100', 4)):
            out.append(path(d, stroke='#e8f8ff', sw=w, extra=' opacity="0.7"'))
        for sx in (-1, 1):
            d = 'M%s 170 C%s 150 %s 120 %s 90' % (f(256 + sx * 90), f(256 + sx * 150), f(256 + sx * 170),
                                                f(256 + sx * 150))
            out.append(path(d, stroke=INK, sw=40))
            out.append(path(d, stroke='#3a86b8', sw=30))
            out.append(circle(256 + sx * 150, 84, 22, fill='#e8f8ff', extra=' opacity="0.8"'))
        out.append(eye_pair(256, 120, 26, 9, '#e8ffff', 0.4))
        for i in range(8):
            out.append(circle(120 + i * 40, 364 - (i % 3) * 8, 10 + (i % 2) * 6, fill='#d8f4ff', extra=' opacity="0.6"'))
    else:
        core = doc.radial('bolt-core-' + key, [(0, '#ffffff'), (0.35, '#c8f0ff'), (0.7, '#4a8ad8', 0.6),
                                               (1, '#1a2a6a', 0)])
        out.append(circle(256, 200, 180, fill=core))
        rnd = random.Random(key)
        for k in range(9):
            a = math.radians(k * 40 + rnd.uniform(-10, 10))
            x, y = 256.0, 200.0
            pts_ = [(x, y)]
            for step in range(5):
                x += math.cos(a) * 36 + rnd.uniform(-16, 16)
                y += math.sin(a) * 36 + rnd.uniform(-16, 16)
                pts_.append((x, y))
            d = poly_path(pts_, closed=False)
            out.append(path(d, stroke='#1a2a6a', sw=12))
            out.append(path(d, stroke='#e8f8ff', sw=5))
        out.append(ol(poly_path([(236, 110), (290, 110), (262, 170), (300, 170), (220, 300), (244, 200), (212, 200)]),
                      lit(doc, key + '-bolt', '#f8f0a0'), 4))
        out.append(eye_pair(256, 150, 40, 10, '#ffffff', 0.6))
    return ''.join(out)


def construct(doc, key, p):
    stone_c = p['stone']
    stone = lit(doc, key + '-stone', stone_c)
    eye = p.get('eye', '#ffb020')
    out = []
    if p.get('wings'):
        wc = lit(doc, key + '-wing', dark(stone_c, 0.2))
        for sx in (-1, 1):
            out.append(ol(poly_path([(256 + sx * 60, 150), (256 + sx * 220, 50), (256 + sx * 240, 130),
                                     (256 + sx * 200, 140), (256 + sx * 220, 200), (256 + sx * 90, 210)]), wc))
    # Legs, torso, arms as blocks.
    for sx in (-1, 1):
        out.append(ol(poly_path([(256 + sx * 30, 270), (256 + sx * 90, 272), (256 + sx * 100, 365), (256 + sx * 24, 365)]),
                      stone))
    out.append(ol(poly_path([(156, 130), (356, 130), (336, 280), (176, 280)]), stone))
    for sx in (-1, 1):
        out.append(ol(poly_path([(256 + sx * 100, 130), (256 + sx * 170, 150), (256 + sx * 180, 290),
                                 (256 + sx * 130, 300), (256 + sx * 110, 200)]), stone))
        out.append(ol(blob(256 + sx * 160, 310, 38, 30), lit(doc, key + '-fist', dark(stone_c, 0.1))))
    if p.get('iron'):
        for (x, y) in ((176, 150), (336, 150), (186, 260), (326, 260), (256, 140), (256, 270)):
            out.append(circle(x, y, 7, fill=light(stone_c, 0.4), stroke=INK, sw=2))
        out.append(path('M176 205 H336', stroke=dark(stone_c, 0.5), sw=6))
        out.append(ol(blob(256, 205, 34, 34), doc.radial('furnace-' + key, [(0, '#ffe080'), (0.5, '#e0662a'),
                                                                             (1, '#5a1a0a')]), 4))
    else:
        for d in ('M190 150 L220 190 L205 230', 'M320 160 L300 200 L318 250', 'M240 250 L270 270'):
            out.append(path(d, stroke=INK, sw=4))
        out.append(path('M176 150 L336 150', stroke=light(stone_c, 0.4), sw=4, extra=' opacity="0.5"'))
    # Head.
    out.append(ol(poly_path([(206, 50), (306, 50), (316, 128), (196, 128)]), lit(doc, key + '-head', light(stone_c, 0.05))))
    if p.get('horns'):
        hc = lit(doc, key + '-horn', dark(stone_c, 0.3))
        for sx in (-1, 1):
            out.append(ol(poly_path([(256 + sx * 36, 56), (256 + sx * 80, 4), (256 + sx * 58, 64)]), hc))
    if p.get('ruby'):
        ruby = doc.radial('ruby-' + key, [(0, '#ffd0d8'), (0.4, '#ff1a3a'), (1, '#5a0010')])
        for sx in (-1, 1):
            out.append(circle(256 + sx * 26, 88, 26, fill='#ff1a3a', extra=' opacity="0.3"'))
            out.append(ol(poly_path(star_points(256 + sx * 26, 88, 16, 9, 4, rot=0)), ruby, 3))
    else:
        out.append(rect(214, 78, 84, 20, fill=INK, r=3))
        out.append(eye_pair(256, 88, 22, 7, eye))
    out.append(path('M232 114 H280', stroke=INK, sw=5))
    return ''.join(out)


def dragon(doc, key, p):
    sc_c = p['scale']
    sc = lit(doc, key + '-scale', sc_c)
    belly = lit(doc, key + '-belly', p['belly'])
    wing = lit(doc, key + '-wing', p['wing'])
    eye = p.get('eye', '#ffd040')
    out = []
    # Wings raised behind.
    for sx, off in ((1, 0), (-1, 40)):
        base = (300 - off, 190)
        pts_ = [base, (300 + sx * 40 - off, 30), (360 + sx * 20 - off, 10), (470 - off * 2, 60), (430 - off * 2, 120),
                (470 - off * 2, 170), (400 - off * 2, 180), (340 - off, 230)]
        out.append(ol(poly_path(pts_), wing if sx == 1 else lit(doc, key + '-wing2', dark(p['wing'], 0.3))))
        for (x, y) in pts_[2:5]:
            out.append(path('M%s %s L%s %s' % (f(base[0]), f(base[1]), f(x), f(y)), stroke=dark(p['wing'], 0.5), sw=4))
    # Tail sweeping right.
    tail = 'M300 320 C380 340 430 300 470 330 C440 350 400 370 300 350 Z'
    out.append(ol(tail, sc))
    if p.get('stinger'):
        out.append(ol(poly_path([(462, 318), (500, 300), (480, 340)]), lit(doc, key + '-sting', BONE), 3))
    # Body and legs.
    out.append(ol(blob(300, 290, 110, 70), sc))
    out.append(path('M210 300 Q300 370 390 300', stroke=p['belly'], sw=18, extra=' opacity="0.8"'))
    for x in (230, 350):
        out.append(ol(rr(x - 20, 310, 40, 60, r=14), sc))
        for c in range(3):
            out.append(path('M%s 366 l-4 12' % f(x - 14 + c * 12), stroke=BONE, sw=4))
    # Neck curving up to a head facing left.
    neck = 'M250 250 C200 220 210 150 170 120 L140 150 C170 180 160 240 220 300 Z'
    out.append(ol(neck, sc))
    for k in range(4):
        out.append(path('M%s %s l18 -6' % (f(176 + k * 14), f(150 + k * 30)), stroke=p['belly'], sw=6))
    out.append(ol('M110 120 C110 80 160 70 190 90 C200 100 200 130 186 146 L120 160 C70 160 40 150 40 136 '
                  'C60 128 90 128 110 120 Z', sc))
    for sx, (x, y) in ((0, (150, 86)), (1, (176, 92))):
        out.append(ol(poly_path([(x - 8, y), (x + 30, y - 54), (x + 14, y + 4)]), lit(doc, key + '-horn', BONE), 3))
    out.append(path('M44 140 L120 146', stroke=INK, sw=5))
    for k in range(4):
        x = 56 + k * 16
        out.append(path(poly_path([(x, 141), (x + 5, 152), (x + 10, 142)]), fill=BONE, stroke=INK, sw=1.5))
    out.append(circle(150, 110, 16, fill=eye, extra=' opacity="0.3"'))
    out.append(path(poly_path([(136, 104), (166, 102), (162, 116), (140, 116)]), fill=INK))
    out.append(ellipse(152, 110, 9, 5, fill=eye))
    out.append(circle(56, 128, 4, fill=INK))
    if p.get('fire'):
        flame = doc.linear('breath-' + key, [(0, '#fff0a0'), (0.4, '#f6b030'), (1, '#e0662a', 0)], 1, 0, 0, 0)
        out.append(path('M40 146 C20 170 10 200 0 230 L0 160 C10 150 24 146 40 146 Z', fill=flame, extra=' opacity="0.9"'))
    return ''.join(out)


ARCHETYPES = {'humanoid': humanoid, 'beast': beast, 'serpent': serpent, 'spider': spider, 'ghost': ghost,
              'elemental': elemental, 'construct': construct, 'dragon': dragon}

BACKLIGHT = {'ghost': '#5a8aa8', 'elemental': '#e0662a', 'construct': '#8a6a40', 'dragon': '#e0662a'}


def illustration(m):
    kind, params = m['art']
    key = re.sub('[^a-z0-9]', '', m['id'].lower())
    d = Doc(ART_W, ART_H, m['title'])
    glow = BACKLIGHT.get(kind, '#c9802a')
    if kind == 'elemental':
        glow = {'fire': '#e0662a', 'water': '#3a86b8', 'lightning': '#6a9ae8'}[params['kind']]
    d.add(backdrop(d, key, glow), ARCHETYPES[kind](d, key, params))
    return d


def art_file(m):
    return 'monsters/%s.svg' % re.sub(r'(?<!^)(?=[A-Z])', '_', m['id']).lower()


# ---- Ability icons ------------------------------------------------------------------------------

ICON = 84

# use method -> (glyph, colour)
ABILITY_GLYPHS = {
    'absorb_attack': ('shield', '#7ab0d8'), 'berserk': ('fist', '#c0302a'), 'charm': ('heart', '#e070b0'),
    'curse': ('skull', '#8aa832'), 'dragon_scales': ('scales', '#b06a2a'), 'drown': ('wave', '#3a86b8'),
    'energy_drain': ('drain', '#9a6ae0'), 'ensnare': ('web', '#d8d4c8'), 'evade': ('swirl', '#c8c0a8'),
    'enfeeble': ('sink', '#c0a070'), 'extra_attack': ('claw', '#e0662a'), 'fear': ('eye', '#8a6ab0'),
    'fire_breath': ('flame', '#e0662a'), 'flame_strike': ('flame', '#f6b030'), 'frenzy': ('claw', '#c0302a'),
    'grasp': ('fist', '#8a6a40'), 'hurl_boulder': ('rock', '#8a8680'), 'hurl_rock': ('rock', '#a8a090'),
    'insanity': ('swirl', '#b05ad0'), 'invisibility': ('eye', '#a8b8c8'), 'life_drain': ('drop', '#c0202a'),
    'lightning': ('bolt', '#f8e060'), 'melt_armor': ('melt', '#8aa832'), 'paralyze': ('chain', '#c8d0e0'),
    'poison': ('drop', '#5aa040'), 'reflect_attack': ('shield', '#d4a43a'), 'regen': ('cross', '#4ab05a'),
    'ring_of_fire': ('ring', '#e0662a'), 'rust_armor': ('shield', '#b0602a'), 'sleep': ('moon', '#8aa0d8'),
    'stomp': ('rock', '#6a5a4a'), 'stone_flesh': ('scales', '#8a8680'), 'summon': ('skull', '#d8d0c0'),
    'tail_swipe': ('claw', '#6a8a4a'), 'teleport': ('portal', '#8a6ae0'), 'wall_of_ice': ('ice', '#a8e0f8'),
    'incorporeal_blade': ('sword', '#80e8f0'), 'lightning_storm': ('bolt', '#a0c8ff'),
    'spectral_gaze': ('eye', '#80ffff'), 'doppleganger': ('mask', '#c8c8d0'), 'spectral_armor': ('shield', '#80d8e8'),
    'spectral_aura': ('ring', '#80d8e8'), 'absorb_energy': ('drain', '#60c8e0'),
    'spectral_reflection': ('shield', '#a0f0ff'), 'mirror_image': ('mask', '#e8f0f8'), 'initiative': ('hourglass', '#ffd040'),
}


def glyph(doc, name, colour):
    c = lit(doc, 'g-' + name, colour)
    cx = cy = 42
    if name == 'shield':
        return ol('M22 20 H62 V40 C62 56 52 64 42 70 C32 64 22 56 22 40 Z', c, 3)
    if name == 'fist':
        return ol('M26 34 C26 24 58 24 58 34 V52 C58 62 26 62 26 52 Z', c, 3) + path(
            'M34 30 V40 M42 29 V40 M50 30 V40', stroke=INK, sw=3)
    if name == 'heart':
        return ol('M42 66 C20 50 16 36 24 26 C32 18 40 22 42 30 C44 22 52 18 60 26 C68 36 64 50 42 66 Z', c, 3)
    if name == 'skull':
        return ol('M24 40 C24 16 60 16 60 40 C60 48 54 52 54 60 H30 C30 52 24 48 24 40 Z', c, 3) + ellipse(
            34, 40, 6, 7, fill=INK) + ellipse(50, 40, 6, 7, fill=INK)
    if name == 'scales':
        out = ''
        for (x, y) in ((30, 30), (54, 30), (42, 44), (30, 58), (54, 58)):
            out += ol('M%s %s A12 12 0 0 1 %s %s L%s %s Z' % (f(x - 12), f(y), f(x + 12), f(y), f(x), f(y + 12)), c, 2)
        return out
    if name == 'wave':
        d = 'M14 50 C24 36 32 36 42 50 C52 64 60 64 70 50'
        return path(d, stroke=INK, sw=14) + path(d, stroke=colour, sw=8) + path(
            'M14 34 C24 20 32 20 42 34 C52 48 60 48 70 34', stroke=light(colour, 0.4), sw=5)
    if name == 'drain':
        return ol('M42 16 L58 40 H48 V68 H36 V40 H26 Z', c, 3)
    if name == 'web':
        out = ''
        for a in range(0, 360, 45):
            r = math.radians(a)
            out += path('M42 42 L%s %s' % (f(42 + 28 * math.cos(r)), f(42 + 28 * math.sin(r))), stroke=colour, sw=3)
        for rad in (10, 18, 26):
            out += path(poly_path([(42 + rad * math.cos(math.radians(a)), 42 + rad * math.sin(math.radians(a)))
                                   for a in range(0, 360, 45)]), stroke=colour, sw=2)
        return out
    if name == 'swirl':
        d = 'M42 42 C42 36 50 36 50 42 C50 52 34 52 34 42 C34 28 58 28 58 42 C58 60 26 60 26 42'
        return path(d, stroke=INK, sw=10) + path(d, stroke=colour, sw=5)
    if name == 'claw':
        out = ''
        for k in range(3):
            d = 'M%s 16 C%s 34 %s 52 %s 68' % (f(26 + k * 14), f(36 + k * 14), f(30 + k * 14), f(20 + k * 14))
            out += path(d, stroke=INK, sw=10) + path(d, stroke=colour, sw=5)
        return out
    if name == 'eye':
        return ol('M12 42 C26 20 58 20 72 42 C58 64 26 64 12 42 Z', lit(doc, 'g-eyewhite', '#f4ead0'), 3) + circle(
            42, 42, 12, fill=colour, stroke=INK, sw=2) + circle(42, 42, 5, fill=INK)
    if name == 'flame':
        return ol('M42 12 C54 28 64 40 60 54 C56 68 28 68 24 54 C22 44 30 38 34 28 C38 36 40 38 42 40 C46 32 44 22 42 12 Z',
                  c, 3)
    if name == 'rock':
        return ol(poly_path([(22, 50), (28, 28), (46, 20), (62, 30), (64, 52), (48, 64), (30, 62)]), c, 3)
    if name == 'drop':
        return ol('M42 14 C52 32 62 42 62 52 C62 64 52 70 42 70 C32 70 22 64 22 52 C22 42 32 32 42 14 Z', c, 3)
    if name == 'bolt':
        return ol(poly_path([(46, 10), (24, 46), (40, 46), (34, 74), (60, 34), (44, 34), (52, 10)]), c, 3)
    if name == 'cross':
        return ol('M34 16 H50 V34 H68 V50 H50 V68 H34 V50 H16 V34 H34 Z', c, 3)
    if name == 'ring':
        return circle(42, 42, 24, fill='none', stroke=INK, sw=14) + circle(42, 42, 24, fill='none', stroke=colour, sw=8)
    if name == 'moon':
        return ol('M52 14 C34 16 22 30 22 44 C22 60 36 72 54 70 C40 64 34 54 34 42 C34 30 42 20 52 14 Z', c, 3)
    if name == 'ice':
        out = ''
        for a in (0, 60, 120):
            r = math.radians(a)
            d = 'M%s %s L%s %s' % (f(cx - 28 * math.cos(r)), f(cy - 28 * math.sin(r)), f(cx + 28 * math.cos(r)),
                                   f(cy + 28 * math.sin(r)))
            out += path(d, stroke=INK, sw=10) + path(d, stroke=colour, sw=5)
        return out
    if name == 'sword':
        return ol(poly_path([(38, 64), (38, 22), (42, 12), (46, 22), (46, 64)]), c, 3) + ol(rr(28, 58, 28, 6, r=2), c, 2)
    if name == 'mask':
        return ol('M20 28 C30 20 54 20 64 28 C66 48 56 66 42 68 C28 66 18 48 20 28 Z', c, 3) + ellipse(
            33, 40, 6, 4, fill=INK) + ellipse(51, 40, 6, 4, fill=INK)
    # Glyphs that keep look-alike abilities apart on one card.
    if name == 'sink':
        return ol('M42 68 L58 44 H48 V16 H36 V44 H26 Z', c, 3)
    if name == 'melt':
        return ol('M24 16 H60 V34 C60 46 52 52 42 56 C32 52 24 46 24 34 Z', c, 3) + ol(
            'M32 54 C30 60 30 64 32 68 C34 64 34 60 32 54 Z M50 52 C48 60 48 66 50 72 C52 66 52 60 50 52 Z', c, 2)
    if name == 'chain':
        out = ''
        for (x, y) in ((32, 32), (52, 52)):
            out += ellipse(x, y, 14, 9, stroke=INK, sw=11, extra=' transform="rotate(45 %s %s)"' % (x, y))
            out += ellipse(x, y, 14, 9, stroke=colour, sw=5, extra=' transform="rotate(45 %s %s)"' % (x, y))
        return out
    if name == 'portal':
        return ellipse(42, 42, 16, 28, stroke=INK, sw=12) + ellipse(42, 42, 16, 28, stroke=colour, sw=6) + ol(
            poly_path(star_points(42, 42, 9, 4, 4)), lit(doc, 'g-portalstar', '#f4ead0'), 2)
    if name == 'hourglass':
        return ol('M26 16 H58 V22 L46 42 L58 62 V68 H26 V62 L38 42 L26 22 Z', c, 3) + path(
            'M32 64 H52 L42 52 Z', fill=INK)
    # The plain mark of an ability without its own glyph.
    return ol(poly_path(star_points(42, 42, 28, 12, 5)), c, 3)


def ability_icon(method):
    name, colour = ABILITY_GLYPHS.get(method, ('star', '#d4a43a'))
    d = Doc(ICON, ICON, 'ability: %s' % method)
    disc = d.radial('disc', [(0, '#5a4e44'), (0.7, '#2a2420'), (1, '#14110f')], cx=0.4, cy=0.35, r=0.7)
    rim = d.linear('rim', [(0, light(GOLD, 0.4)), (0.5, GOLD), (1, dark(GOLD, 0.5))])
    d.add(circle(42, 42, 40, fill=INK), circle(42, 42, 37, fill=rim), circle(42, 42, 31, fill=disc),
          glyph(d, name, colour))
    return d


def icon_glow():
    d = Doc(ICON + 36, ICON + 36, 'ability glow')
    grad = d.radial('halo', [(0, '#ffffff', 0.0), (0.55, '#ffffff', 0.9), (0.8, '#ffffff', 0.35), (1, '#ffffff', 0)])
    d.add(circle(60, 60, 60, fill=grad))
    return d


def icon_highlight():
    d = Doc(ICON, ICON, 'ability highlight')
    d.add(circle(42, 42, 38, fill='none', stroke='#ffffff', sw=5), circle(42, 42, 31, fill='#ffffff',
                                                                          extra=' opacity="0.25"'))
    return d


def badge_attack(doc):
    """The monster's attack value: crossed claws on a dark iron disc."""
    disc = doc.radial('atk-disc', [(0, '#6a5a50'), (0.6, '#3a2e28'), (1, '#1a1410')], cx=0.4, cy=0.35, r=0.7)
    rim = doc.linear('atk-rim', [(0, light(BLOOD, 0.4)), (0.5, BLOOD), (1, dark(BLOOD, 0.5))])
    out = [circle(64, 64, 60, fill=INK), circle(64, 64, 56, fill=rim), circle(64, 64, 46, fill=disc)]
    for k in range(3):
        dd = 'M%s 24 C%s 52 %s 80 %s 104' % (f(36 + k * 24), f(52 + k * 24), f(44 + k * 24), f(30 + k * 24))
        out.append(path(dd, stroke=INK, sw=14))
        out.append(path(dd, stroke='#e8dcc0', sw=7, extra=' opacity="0.55"'))
    return ''.join(out)


# ---- Scenes and decks ---------------------------------------------------------------------------

def scene(m):
    props = {
        'title': m['title'],
        'level': m['level'],
        'max_health': m['hp'],
        'base_attack': m['av'],
        'base_damage': m['dmg'],
        'xp': m['xp'],
        'loot': m['loot'],
        'use_list': m['weak'],
        'art': 'assets/art/' + art_file(m),
        'attack_anim': m['attack_anim'],
    }
    children = []
    for face, method, args, groups, *extra in m['abilities']:
        persistent = face == 0
        name = ('Persistent' + re.sub(r'(^|_)(.)', lambda x: x.group(2).upper(), method)) if persistent else \
            'Special%d' % face
        child = {'name': name,
                 'scene': 'Global/Monsters/PersistentAbility' if persistent else 'Global/Monsters/SpecialAbilty',
                 'properties': {'use_method': method}}
        if args:
            child['properties']['args'] = args
        for more in extra:
            child['properties'].update(more)
        if groups:
            child['groups'] = groups
        children.append(child)
    out = {'extends': 'Global/Monster'}
    if m['groups']:
        out['groups'] = m['groups']
    out['properties'] = props
    if children:
        out['children'] = children
    return out


def write_decks(repo):
    path_ = os.path.join(repo, 'data', 'decks', 'Global', 'Game.json')
    text = open(path_, encoding='utf-8').read()
    for lvl in range(1, 6):
        rows = [{'scene': 'Global/Monsters/' + m['id'], 'copies': m['copies']} if m['copies'] > 1 else
                {'scene': 'Global/Monsters/' + m['id']} for m in MONSTERS if m['deck'] and m['level'] == lvl]
        body = '[\n' + ',\n'.join('    ' + json.dumps(r) for r in rows) + '\n  ]'
        # Only this deck's array is rewritten; the rest of the file stays as it is.
        text, n = re.subn(r'"L%dMonsterDeck": \[[^\]]*\]' % lvl, '"L%dMonsterDeck": %s' % (lvl, body), text)
        if n != 1:
            raise SystemExit('monsters: no L%dMonsterDeck array in %s' % (lvl, path_))
    with open(path_, 'w', encoding='utf-8') as fh:
        fh.write(text)


def write_all(write, out):
    repo = os.path.normpath(os.path.join(out, '..', '..'))
    for m in MONSTERS:
        write(out, art_file(m), illustration(m), 'Monster art: %s (level %d)' % (m['title'], m['level']))
        sc_path = os.path.join(repo, 'data', 'scenes', 'Global', 'Monsters', m['id'] + '.json')
        os.makedirs(os.path.dirname(sc_path), exist_ok=True)
        with open(sc_path, 'w', encoding='utf-8') as fh:
            fh.write(json.dumps(scene(m), indent=2) + '\n')
    for method in sorted(ABILITY_GLYPHS):
        write(out, 'monsters/abilities/%s.svg' % method, ability_icon(method), 'Monster ability icon: %s' % method)
    write(out, 'monsters/abilities/special.svg', ability_icon(''), 'Monster ability icon without a glyph of its own')
    write(out, 'monsters/abilities/glow.svg', icon_glow(), 'Glow behind a lit ability icon (white, tinted by the pulse)')
    write(out, 'monsters/abilities/highlight.svg', icon_highlight(), 'Highlight over a lit ability icon (white)')
    d = Doc(128, 128, 'attack badge')
    d.add(badge_attack(d))
    write(out, 'monsters/badge_attack.svg', d, "Stat badge: a monster's attack value; the number is drawn on its centre")
    with open(os.path.join(repo, 'data', 'scenes', 'Global', 'Monsters', 'PersistentAbility.json'), 'w',
              encoding='utf-8') as fh:
        fh.write(json.dumps({'groups': ['Persistent']}, indent=2) + '\n')
    write_decks(repo)
