"""The boss forms of the boss chain: for each a landscape card (monsters/bosses/<form>_card.svg,
1160x690, the painted ground the figure stands on), the cut-out parts of its figure
(monsters/bosses/<form>/<part>.svg) and its rig with the animations "Idle", "Attack" and "Damaged"
(data/figures/bosses/<form>.json, read by the same figure loader as the heroes' figures). Also the
doppelganger's hallway (monsters/doppleganger.svg, 512x390).

Edit the tables and rerun `python3 tools/artgen/artgen.py`, never the outputs by hand."""

import json
import os

from palette import BLOOD, BONE, EMBER, GOLD, IRON, OUTLINE, STEEL, STONE_BLACK
from svg import Doc, circle, dark, ellipse, light, outlined, path, rect, rounded_rect_path

CARD_W, CARD_H = 1160, 690
INKW = 4


def P(name, parent, at, w, h, pivot, draw, behind=False, shade=1.0):
    return dict(name=name, parent=parent, at=at, w=w, h=h, pivot=pivot, draw=draw, behind=behind, shade=shade)


def grad(d, id_, top, bottom):
    return d.linear(id_, [(0, light(top, 0.15)), (1, dark(bottom, 0.2))])


# ---- The knight --------------------------------------------------------------------------------

def k_legs(d):
    m = grad(d, 'kleg', STEEL, IRON)
    return (outlined('M40 10 L95 10 L90 160 L100 178 L30 178 L45 160 Z', m, OUTLINE, INKW) +
            outlined('M105 10 L160 10 L155 160 L170 178 L100 178 L110 160 Z', m, OUTLINE, INKW) +
            path('M50 80 L88 80 M112 80 L150 80', stroke=OUTLINE, sw=3))


def k_cape(d):
    c = d.linear('kcape', [(0, '#7a1c1c'), (1, '#2a0808')])
    return outlined('M60 8 L220 8 L270 320 Q140 300 10 320 Z', c, OUTLINE, INKW) + \
        path('M100 30 L70 300 M180 30 L210 300 M140 30 L140 305', stroke='#3a0a0a', sw=4)


def k_torso(d):
    m = d.linear('ktorso', [(0, light(STEEL, 0.35)), (0.5, STEEL), (1, dark(IRON, 0.3))], x2=1, y2=0)
    return (outlined('M20 20 L200 20 L180 170 L150 222 L70 222 L40 170 Z', m, OUTLINE, INKW) +
            path('M110 30 L110 210 M45 90 Q110 120 175 90', stroke=OUTLINE, sw=3) +
            circle(110, 150, 18, fill=GOLD, stroke=OUTLINE, sw=3))


def k_head(d):
    m = d.linear('khelm', [(0, light(STEEL, 0.4)), (1, dark(IRON, 0.4))])
    return (outlined('M20 130 L15 50 Q60 -5 105 50 L100 130 Z', m, OUTLINE, INKW) +
            rect(30, 62, 60, 12, fill=STONE_BLACK) +
            circle(45, 68, 5, fill='#ff3b2a') + circle(75, 68, 5, fill='#ff3b2a') +
            path('M60 8 Q62 -20 90 -6', stroke=BLOOD, sw=8))


def k_arm(d):
    m = grad(d, 'karm', STEEL, IRON)
    return outlined('M18 10 L62 10 L56 160 L24 160 Z', m, OUTLINE, INKW) + \
        circle(40, 22, 24, fill=m, stroke=OUTLINE, sw=INKW)


def k_shield_arm(d):
    m = grad(d, 'karm', STEEL, IRON)
    s = d.linear('kshield', [(0, '#8e2a22'), (1, '#3a0c08')])
    return (outlined('M80 10 L120 10 L116 120 L84 120 Z', m, OUTLINE, INKW) +
            outlined('M10 70 L150 70 L150 150 Q80 230 10 150 Z', s, OUTLINE, INKW) +
            path('M80 80 L80 200 M20 110 L140 110', stroke=GOLD, sw=8))


def k_sword(d):
    b = d.linear('kblade', [(0, '#f4f6f8'), (1, '#8a98a8')], x2=1, y2=0)
    return (outlined('M24 240 L24 20 L30 0 L36 20 L36 240 Z', b, OUTLINE, 3) +
            outlined('M4 240 L56 240 L56 252 L4 252 Z', GOLD, OUTLINE, 3) +
            outlined('M24 252 L36 252 L36 300 L24 300 Z', '#5a3a22', OUTLINE, 3) +
            circle(30, 306, 8, fill=GOLD, stroke=OUTLINE, sw=3))


KNIGHT = dict(
    id='knight', title='Sazithel, Knight of the Last Hall',
    ground=('#3a3440', '#0c0a10'), glow='#c8d4ff',
    parts=[
        P('Hips', '', [0, -178], 200, 180, [100, 10], k_legs),
        P('Cape', 'Hips', [0, -200], 280, 330, [140, 10], k_cape, behind=True),
        P('Torso', 'Hips', [0, 14], 220, 230, [110, 220], k_torso),
        P('ArmB', 'Torso', [-100, -195], 160, 230, [100, 20], k_shield_arm, behind=True, shade=0.8),
        P('Head', 'Torso', [0, -205], 120, 140, [60, 128], k_head),
        P('ArmF', 'Torso', [100, -195], 80, 170, [40, 20], k_arm),
        P('Sword', 'ArmF', [0, 150], 60, 316, [30, 262], k_sword),
    ],
    poses=dict(
        rest={'Hips': [0, 0, 0], 'Torso': 0, 'Head': 0, 'ArmF': 0, 'ArmB': 0, 'Cape': 0, 'Sword': 0},
        idle_in={'Hips': [0, 0, 4], 'Torso': 2, 'Head': -4, 'ArmF': -6, 'ArmB': 4, 'Cape': 3},
        wind={'Hips': [0, 0, 6], 'Torso': -8, 'Head': -8, 'ArmF': -150, 'Sword': -20, 'Cape': -4},
        strike={'Hips': [0, -10, 14], 'Torso': 12, 'Head': 8, 'ArmF': 30, 'Sword': 40, 'Cape': 6},
        hurt={'Hips': [0, 16, -6], 'Torso': -12, 'Head': -18, 'ArmF': 24, 'ArmB': -22, 'Cape': -8}),
)


# ---- The panther -------------------------------------------------------------------------------

def pa_body(d):
    f = d.linear('pbody', [(0, '#3a3050'), (1, '#0e0a16')])
    return (outlined('M30 80 Q60 10 210 20 Q370 14 400 80 Q390 150 300 150 L120 150 Q40 150 30 80 Z', f,
                     OUTLINE, INKW) +
            path('M120 50 Q210 30 320 52', stroke='#5a4c7a', sw=6))


def pa_tail(d):
    f = d.linear('ptail', [(0, '#3a3050'), (1, '#140f20')])
    return outlined('M10 40 Q80 60 140 30 Q190 0 210 20 Q170 20 150 50 Q90 90 10 60 Z', f, OUTLINE, INKW)


def pa_leg(d):
    f = d.linear('pleg', [(0, '#2e2640'), (1, '#0a0810')])
    return outlined('M14 10 L66 10 L58 120 L74 146 L20 146 L26 120 Z', f, OUTLINE, INKW) + \
        path('M28 146 L30 138 M42 146 L44 138 M56 146 L58 138', stroke=BONE, sw=3)


def pa_head(d):
    f = d.linear('phead', [(0, '#463a60'), (1, '#120e1c')])
    return (outlined('M150 60 Q140 10 90 14 Q30 10 12 70 Q10 120 60 130 Q120 140 160 110 Z', f, OUTLINE, INKW) +
            outlined('M100 20 L118 -8 L130 26 Z', f, OUTLINE, 3) +
            ellipse(58, 60, 12, 7, fill='#9cff5a') + ellipse(58, 60, 3, 6, fill=STONE_BLACK) +
            path('M18 96 Q50 112 90 104', stroke=OUTLINE, sw=3) +
            path('M30 100 L34 118 L40 100 M56 104 L60 122 L66 104', fill=BONE, stroke=OUTLINE, sw=2))


PANTHER = dict(
    id='panther', title='Sazithel, the Shadow Panther',
    ground=('#1e2a26', '#050807'), glow='#9cff5a',
    parts=[
        P('Body', '', [20, -200], 420, 170, [210, 85], pa_body),
        P('Tail', 'Body', [180, -30], 220, 80, [10, 40], pa_tail, behind=True),
        P('LegB', 'Body', [130, 40], 80, 150, [40, 10], pa_leg, behind=True, shade=0.7),
        P('LegF', 'Body', [-120, 40], 80, 150, [40, 10], pa_leg, behind=True, shade=0.7),
        P('LegB2', 'Body', [90, 50], 80, 150, [40, 10], pa_leg),
        P('LegF2', 'Body', [-160, 50], 80, 150, [40, 10], pa_leg),
        P('Head', 'Body', [-190, -30], 170, 150, [140, 80], pa_head),
    ],
    poses=dict(
        rest={'Body': [0, 0, 0], 'Tail': 0, 'Head': 0, 'LegF': 0, 'LegB': 0, 'LegF2': 0, 'LegB2': 0},
        idle_in={'Body': [1, 0, 5], 'Tail': 14, 'Head': 4, 'LegF2': 2},
        wind={'Body': [5, 30, 16], 'Head': 10, 'LegF': 18, 'LegF2': 18, 'LegB': -12, 'LegB2': -12, 'Tail': -12},
        strike={'Body': [-8, -80, -14], 'Head': -20, 'LegF': -45, 'LegF2': -50, 'LegB': 30, 'LegB2': 34,
                'Tail': 22},
        hurt={'Body': [6, 30, 0], 'Head': 22, 'Tail': -28, 'LegF2': 10}),
)


# ---- The phoenix -------------------------------------------------------------------------------

def ph_body(d):
    f = d.radial('phbody', [(0, '#ffe08a'), (0.5, EMBER), (1, '#7a1a08')])
    return outlined('M80 6 Q150 60 140 150 Q120 250 80 256 Q40 250 20 150 Q10 60 80 6 Z', f, OUTLINE, INKW)


def ph_wing(d, flip):
    f = d.linear('phwing', [(0, '#ffd23a'), (0.5, EMBER), (1, '#5a0e04')])
    pts = 'M350 200 Q250 60 20 10 Q90 80 60 110 Q130 120 100 160 Q190 160 170 200 Q260 190 350 230 Z'
    body = outlined(pts, f, OUTLINE, INKW) + path('M330 200 Q220 100 60 40 M320 210 Q220 150 120 140',
                                                 stroke='#fff0a0', sw=3)
    return '<g transform="translate(360 0) scale(-1 1)">%s</g>' % body if flip else body


def ph_head(d):
    f = d.radial('phhead', [(0, '#fff0a0'), (1, EMBER)])
    return (outlined('M55 10 Q100 40 90 90 Q80 124 55 124 Q30 124 20 90 Q10 40 55 10 Z', f, OUTLINE, INKW) +
            outlined('M42 78 L55 112 L68 78 Z', GOLD, OUTLINE, 3) +
            circle(38, 60, 7, fill=STONE_BLACK) + circle(72, 60, 7, fill=STONE_BLACK) +
            circle(40, 58, 2.5, fill='#fff') + circle(74, 58, 2.5, fill='#fff') +
            path('M55 10 Q40 -20 20 -10 M55 10 Q60 -26 80 -16', stroke='#ffd23a', sw=6))


def ph_tail(d):
    f = d.linear('phtail', [(0, EMBER), (1, '#3a0804')])
    return outlined('M80 6 L120 6 Q200 150 170 236 Q130 170 100 236 Q70 170 30 236 Q0 150 80 6 Z', f, OUTLINE,
                    INKW)


PHOENIX = dict(
    id='phoenix', title='Sazithel, Phoenix Reborn',
    ground=('#5a1e0a', '#120402'), glow='#ffd23a',
    parts=[
        P('Body', '', [0, -330], 160, 260, [80, 130], ph_body),
        P('Tail', 'Body', [0, 110], 200, 240, [100, 10], ph_tail, behind=True),
        P('WingL', 'Body', [-40, -60], 360, 240, [350, 210], lambda d: ph_wing(d, False), behind=True),
        P('WingR', 'Body', [40, -60], 360, 240, [10, 210], lambda d: ph_wing(d, True), behind=True),
        P('Head', 'Body', [0, -110], 110, 130, [55, 118], ph_head),
    ],
    poses=dict(
        rest={'Body': [0, 0, 0], 'WingL': 0, 'WingR': 0, 'Head': 0, 'Tail': 0},
        idle_in={'Body': [0, 0, -14], 'WingL': 16, 'WingR': -16, 'Tail': 5, 'Head': -3},
        wind={'Body': [0, 0, -40], 'WingL': -28, 'WingR': 28, 'Head': -6, 'Tail': -8},
        strike={'Body': [0, 0, 30], 'WingL': 34, 'WingR': -34, 'Head': 14, 'Tail': 10},
        hurt={'Body': [10, 16, 12], 'Head': -22, 'WingL': 36, 'WingR': -8, 'Tail': -12}),
)

FORMS = [KNIGHT, PANTHER, PHOENIX]

ANIMATIONS = {
    'Idle': {'length': 2.4, 'loop': True, 'keys': [[0, 'rest'], [1.2, 'idle_in'], [2.4, 'rest']], 'calls': []},
    'Attack': {'length': 1.0, 'loop': False,
               'keys': [[0, 'rest'], [0.35, 'wind'], [0.55, 'strike'], [1.0, 'rest']], 'calls': []},
    'Damaged': {'length': 0.6, 'loop': False, 'keys': [[0, 'rest'], [0.12, 'hurt'], [0.6, 'rest']],
                'calls': []},
}


def card(form):
    """The landscape boss card: a gold rim round a backdrop lit from behind the figure."""
    d = Doc(CARD_W, CARD_H, '%s boss card' % form['title'])
    top, bottom = form['ground']
    rim = d.linear('rim', [(0, '#ecd093'), (0.5, GOLD), (1, dark(GOLD, 0.45))])
    sky = d.linear('sky-%s' % form['id'], [(0, light(top, 0.1)), (1, bottom)])
    halo = d.radial('halo-%s' % form['id'], [(0, form['glow'], 0.45), (0.6, form['glow'], 0.08),
                                            (1, form['glow'], 0)])
    d.add(path(rounded_rect_path(0, 0, CARD_W, CARD_H, 36), fill=OUTLINE))
    d.add(path(rounded_rect_path(8, 8, CARD_W - 16, CARD_H - 16, 30), fill=rim))
    d.add(path(rounded_rect_path(24, 24, CARD_W - 48, CARD_H - 48, 20), fill=sky, stroke=OUTLINE, sw=4))
    d.add(ellipse(580, 330, 420, 300, fill=halo))
    # Pillars of the hall the forms fight in.
    for x in (110, 250, 910, 1050):
        d.add(rect(x - 28, 120, 56, 420, fill=dark(top, 0.35), stroke=OUTLINE, sw=3))
        d.add(rect(x - 40, 110, 80, 22, fill=dark(top, 0.1), stroke=OUTLINE, sw=3))
    d.add(path('M24 540 L1136 540 L1136 666 L24 666 Z', fill=dark(bottom, 0.1)))
    d.add(path('M24 540 L1136 540', stroke=GOLD, sw=3))
    d.add(ellipse(580, 545, 260, 26, fill=STONE_BLACK, extra=' opacity="0.55"'))
    # The title's banner.
    band = d.linear('band', [(0, '#3a0c08'), (1, '#1a0604')])
    d.add(path('M200 24 L960 24 L930 92 L230 92 Z', fill=band, stroke=GOLD, sw=3))
    return d


def part_doc(form, p):
    d = Doc(p['w'], p['h'], '%s: %s' % (form['title'], p['name']))
    d.add(p['draw'](d))
    return d


def figure(form):
    base = 'assets/art/monsters/bosses/%s/' % form['id']
    bones = []
    for p in form['parts']:
        b = dict(name=p['name'], parent=p['parent'], at=p['at'], behind=p['behind'],
                 art=base + p['name'].lower() + '.svg', offset=[-p['pivot'][0], -p['pivot'][1]])
        if p['shade'] < 1.0:
            b['shade'] = p['shade']
        bones.append(b)
    return {'hero': form['title'], 'bones': bones, 'skeleton': [], 'poses': form['poses'],
            'animations': ANIMATIONS, 'skeleton_animations': {}, 'sounds': {}}


def doppleganger():
    d = Doc(512, 390, 'Doppelganger hallway')
    wall = d.linear('dwall', [(0, '#2a2a3a'), (1, '#0a0a12')])
    glass = d.radial('dglass', [(0, '#8ab0c8', 0.5), (1, '#1a2430', 0.9)])
    d.add(rect(0, 0, 512, 390, fill=wall))
    d.add(path('M0 390 L160 250 L352 250 L512 390 Z', fill='#1a1614'))
    d.add(path('M156 40 Q256 -10 356 40 L356 300 L156 300 Z', fill=glass, stroke=GOLD, sw=10))
    d.add(path('M176 60 Q256 20 336 60', stroke='#d8e8f0', sw=3, extra=' opacity="0.5"'))
    return d


def write_all(write, out):
    root = os.path.normpath(os.path.join(out, '..', '..'))
    for form in FORMS:
        write(out, 'monsters/bosses/%s_card.svg' % form['id'], card(form),
              'Boss card of %s (landscape; the figure stands on it)' % form['title'])
        for p in form['parts']:
            write(out, 'monsters/bosses/%s/%s.svg' % (form['id'], p['name'].lower()), part_doc(form, p),
                  'Cut-out part %s of %s' % (p['name'], form['title']))
        fig = os.path.join(root, 'data', 'figures', 'bosses', form['id'] + '.json')
        os.makedirs(os.path.dirname(fig), exist_ok=True)
        with open(fig, 'w', encoding='utf-8') as fh:
            json.dump(figure(form), fh, indent=1)
            fh.write('\n')
    write(out, 'monsters/doppleganger.svg', doppleganger(), 'Doppelganger: the mirror hall its copy stands in')
