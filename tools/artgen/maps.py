"""The dungeon map cards: their layouts, the scene data the game reads and the art it shows.

Each map card is laid out here once, from a seed: rooms placed on the parchment, corridors joining
them into one connected dungeon without crossings. From that one layout come both the scene
description in data/scenes/Global/Maps/ (rooms, colours, positions, scales, corridor curves) and
the card face in assets/art/maps/ (the parchment with its chambers and passages drawn in ink), so
the corridors the party walks are the ones the player sees. The gem buttons are drawn here too.

Two generations of card exist: "Map" cards (rooms are the card's children, "Entrance" and "Exit"
named, one-way corridors as children of their start room) and "MapNew" cards (rooms under
"Rooms", "Room00" the entrance and "Room11" the exit by group, shared corridors "A_B" under
"Paths")."""

import json
import math
import os
import random

import icons
from palette import *
from svg import Doc, circle, dark, ellipse, f, g, light, mix, path, poly_path, rect, rounded_rect_path

W, H = 600, 825
GEM = 96           # the map room button's size; its pivot is its centre
REGION = (70, 190, 530, 760)   # where rooms may stand (x0, y0, x1, y1)
MIN_GAP = 118
COLOURS = ['Red', 'Yellow', 'White', 'Green', 'Blue', 'Purple']

# Lights of the second generation's rooms (scene data there): softer than the first's table.
NEW_GLOW = {
    'Red': (1.6, '#ff3a20'), 'Yellow': (1.4, '#ffd23a'), 'White': (1.5, '#fff2d8'),
    'Green': (1.2, '#5cff4a'), 'Blue': (1.6, '#3a70ff'), 'Purple': (1.6, '#a040ff'), 'Black': (0.0, '#ffffff'),
}

CARDS = [
    # (scene name, generation, title, seed, number of rooms)
    ('Map1', 'Map', 'The Flooded Cellars', 11, 9),
    ('Map2', 'Map', 'The Warrens', 12, 10),
    ('Map3', 'Map', 'The Bone Gallery', 13, 10),
    ('Map4', 'Map', 'The Sunken Chapel', 14, 11),
    ('Map5', 'Map', 'The Forge Halls', 15, 11),
    ('MapNew1', 'MapNew', 'The Crooked Stair', 21, 9),
    ('MapNew2', 'MapNew', 'The Drowned Crypts', 22, 10),
    ('MapNew3', 'MapNew', 'The Ember Mines', 23, 10),
    ('MapNew4', 'MapNew', 'The Hollow Keep', 24, 11),
    ('MapNew5', 'MapNew', 'The Gloaming Deep', 25, 12),
]

TOOLTIP = ('A map of this level of the dungeon. Press a glowing gem to walk your party there, or press '
           'the room you stand in to explore it.')


# Layout -------------------------------------------------------------------------------------------

def _seg_cross(p1, p2, q1, q2):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(q1, q2, p1), orient(q1, q2, p2)
    d3, d4 = orient(p1, p2, q1), orient(p1, p2, q2)
    return d1 * d2 < 0 and d3 * d4 < 0


def _dist_to_seg(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def _curve(a, b, bend, n=9):
    """A gently bowed corridor from a to b: a quadratic arc sampled as a polyline."""
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    dx, dy = b[0] - a[0], b[1] - a[1]
    ln = math.hypot(dx, dy)
    cx, cy = mx - dy / ln * bend * ln, my + dx / ln * bend * ln
    out = []
    for i in range(n):
        t = i / (n - 1)
        x = (1 - t) ** 2 * a[0] + 2 * (1 - t) * t * cx + t * t * b[0]
        y = (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * cy + t * t * b[1]
        out.append((round(x, 1), round(y, 1)))
    out[0], out[-1] = tuple(a), tuple(b)
    return out


def _polys_cross(pa, pb):
    for i in range(len(pa) - 1):
        for j in range(len(pb) - 1):
            if _seg_cross(pa[i], pa[i + 1], pb[j], pb[j + 1]):
                return True
    return False


def layout(seed, n_rooms):
    rng = random.Random(seed)
    x0, y0, x1, y1 = REGION
    left = rng.random() < 0.5
    entrance = (rng.uniform(110, 250) if left else rng.uniform(350, 490), rng.uniform(700, 740))
    exit_ = (rng.uniform(350, 490) if left else rng.uniform(110, 250), rng.uniform(200, 240))
    centres = [entrance, exit_]
    tries = 0
    while len(centres) < n_rooms and tries < 20000:
        tries += 1
        p = (rng.uniform(x0, x1), rng.uniform(y0, y1))
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= MIN_GAP for q in centres):
            centres.append(p)
    centres = [(round(x, 1), round(y, 1)) for x, y in centres]
    n = len(centres)

    def d(i, j):
        return math.hypot(centres[i][0] - centres[j][0], centres[i][1] - centres[j][1])

    pairs = sorted(((d(i, j), i, j) for i in range(n) for j in range(i + 1, n)), key=lambda t: t[0])
    edges = {}  # (i, j) -> polyline from i to j

    def ok(i, j, poly):
        for k in range(n):
            if k in (i, j):
                continue
            if any(_dist_to_seg(centres[k], poly[s], poly[s + 1]) < 52 for s in range(len(poly) - 1)):
                return False
        return not any(_polys_cross(poly, other) for other in edges.values())

    def try_add(i, j):
        for bend in (rng.choice([-1, 1]) * rng.uniform(0.1, 0.2), 0.0, None):
            if bend is None:
                return False
            poly = _curve(centres[i], centres[j], bend)
            if ok(i, j, poly):
                edges[(i, j)] = poly
                return True
        return False

    # A spanning tree first (the dungeon is one piece), shortest corridors first.
    parent = list(range(n))

    def find(a):
        while parent[a] != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    for _, i, j in pairs:
        if find(i) != find(j) and try_add(i, j):
            parent[find(i)] = find(j)
    if len({find(i) for i in range(n)}) != 1:
        raise RuntimeError('map seed %d does not join up' % seed)
    # Then a few loops, so there is more than one way through; the exit stays a dead end.
    extra = 0
    for dist, i, j in pairs:
        if extra >= n // 3 or (i, j) in edges or 1 in (i, j) or dist > 240:
            continue
        if try_add(i, j):
            extra += 1

    types = [''] + ['Black']
    bag = []
    while len(bag) < n - 2:
        chunk = COLOURS[:]
        rng.shuffle(chunk)
        bag.extend(chunk)
    types += bag[:n - 2]
    if 'Red' not in types:
        types[2] = 'Red'
    scales = [0.85, 0.95] + [round(rng.uniform(0.68, 0.8), 2) for _ in range(n - 2)]
    return {'centres': centres, 'types': types, 'scales': scales, 'edges': edges}


# Scene data ---------------------------------------------------------------------------------------

def _room_pos(c):
    return [round(c[0] - GEM / 2, 1), round(c[1] - GEM / 2, 1)]


def _to_room_local(p, centre, scale):
    """A card point in the coordinates of a room scaled about its centre."""
    return [round(GEM / 2 + (p[0] - centre[0]) / scale, 2), round(GEM / 2 + (p[1] - centre[1]) / scale, 2)]


def scene_map(card, lay):
    name, _, title, _, _ = card
    n = len(lay['centres'])
    names = ['Entrance', 'Exit'] + ['Room%d' % k for k in range(1, n - 1)]
    children = []
    for i in range(n):
        c, s = lay['centres'][i], lay['scales'][i]
        paths = []
        for (a, b), poly in sorted(lay['edges'].items()):
            if i not in (a, b):
                continue
            other = b if i == a else a
            pts = poly if i == a else list(reversed(poly))
            paths.append({'name': names[other], 'scene': 'Global/Maps/Path',
                          'properties': {'points': [_to_room_local(p, c, s) for p in pts]}})
        children.append({'name': names[i], 'scene': 'Global/Maps/MapRoom',
                         'properties': {'position': _room_pos(c), 'scale': [s, s], 'type': lay['types'][i],
                                        'tooltip': _room_tip(lay['types'][i], i)},
                         'children': paths})
    return {'extends': 'Global/Maps/Map',
            'properties': {'title': title, 'tooltip': TOOLTIP, 'face_texture': 'assets/art/maps/%s.svg' % name.lower()},
            'children': children}


def _new_names(n):
    # Room00 the entrance, Room11 the exit, whatever the count: the others fill the numbers between.
    middle = ['Room%02d' % k for k in range(1, 11)] + ['Room%02d' % k for k in range(12, 20)]
    return ['Room00', 'Room11'] + middle[:n - 2]


def scene_map_new(card, lay):
    name, _, title, _, _ = card
    n = len(lay['centres'])
    names = _new_names(n)
    rooms = []
    for i in range(n):
        c, s, t = lay['centres'][i], lay['scales'][i], lay['types'][i]
        energy, colour = NEW_GLOW.get(t, (0.0, '#ffffff'))
        entry = {'name': names[i], 'scene': 'Global/Maps/MapRoomNew',
                 'properties': {'position': _room_pos(c), 'scale': [s, s], 'type': t, 'tooltip': _room_tip(t, i)},
                 'children': [{'name': 'Glow', 'properties': {'energy': energy, 'color': colour}}]}
        if i == 0:
            entry['groups'] = ['Entrance']
        if i == 1:
            entry['groups'] = ['Exit']
        rooms.append(entry)
    # Sorted by name, as the card keeps its lists.
    order = sorted(range(n), key=lambda k: names[k])
    rooms = [rooms[k] for k in order]
    paths = []
    for (a, b), poly in lay['edges'].items():
        na, nb = names[a], names[b]
        pts = poly if na < nb else list(reversed(poly))
        paths.append({'name': '%s_%s' % tuple(sorted((na, nb))), 'scene': 'Global/Maps/PathNew',
                      'properties': {'points': [[p[0], p[1]] for p in pts]}})
    paths.sort(key=lambda p: p['name'])
    return {'extends': 'Global/Maps/MapNew',
            'properties': {'title': title, 'tooltip': TOOLTIP, 'face_texture': 'assets/art/maps/%s.svg' % name.lower()},
            'children': [{'name': 'Rooms', 'type': 'engine::CanvasItem', 'children': rooms},
                         {'name': 'Paths', 'type': 'engine::CanvasItem', 'children': paths}]}


def _room_tip(t, i):
    if i == 0:
        return 'The way in. Nothing waits here.'
    if i == 1:
        return 'The way down to the next level.'
    return {'Red': 'A red room: danger and the lair of beasts.',
            'Yellow': 'A yellow room: traps and trickery.',
            'White': 'A white room: rest, shrines and strangers.',
            'Green': 'A green room: the wild places of the deep.',
            'Blue': 'A blue room: puzzles and old magic.',
            'Purple': 'A purple room: curses and the undead.'}.get(t, '')


# Art ----------------------------------------------------------------------------------------------

def gem(doc, colour_name):
    """The gem button of a map room: a faceted stone of the room's colour and shape in an iron socket."""
    colour, kind = ROOM_COLOURS[colour_name]
    socket = icons.metal(doc, 'socket', '#7a6a58')
    out = [circle(64, 64, 60, fill=OUTLINE),
           circle(64, 64, 56, fill=socket),
           circle(64, 64, 46, fill=doc.radial('socket-hole', [(0, '#2a2420'), (1, '#0c0907')], cx=0.5, cy=0.45, r=0.6),
                  stroke=OUTLINE, sw=3)]
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        out.append(circle(64 + 51 * math.cos(a), 64 + 51 * math.sin(a), 3.2, fill=light('#7a6a58', 0.5),
                          stroke=OUTLINE, sw=1.2))
    shape = icons.mark_outline(kind)
    t = 'translate(64 64) scale(0.66) translate(-64 -64)'
    if colour_name == 'black':
        fill = doc.radial('gem-black', [(0, '#5a5050'), (0.6, colour), (1, '#050404')], cx=0.38, cy=0.3, r=0.8)
        body = [path(shape, fill=PALE_RIM, stroke=OUTLINE, sw=14), path(shape, fill=fill)]
    else:
        fill = doc.radial('gem-' + colour_name, [(0, light(colour, 0.75)), (0.35, light(colour, 0.25)), (0.7, colour),
                                                 (1, dark(colour, 0.55))], cx=0.36, cy=0.3, r=0.8)
        body = [path(shape, fill=OUTLINE, stroke=OUTLINE, sw=12), path(shape, fill=fill)]
    # Facets: a bright table on the upper left and a dark fall on the lower right.
    body.append(path(shape, fill='#ffffff', extra=' opacity="0.22" transform="translate(64 64) scale(0.55) '
                     'translate(-72 -74)"'))
    body.append(path(shape, stroke=light(colour, 0.6), sw=3,
                     extra=' opacity="0.7" transform="translate(64 64) scale(0.78) translate(-64 -64)"'))
    out.append(g(body, transform=t))
    # The glint.
    out.append(path('M44 40 l4 -10 l4 10 l10 4 l-10 4 l-4 10 l-4 -10 l-10 -4 Z', fill='#fffbe6',
                    extra=' opacity="0.9"'))
    doc.add(*out)
    return doc


def _jitter_poly(rng, cx, cy, r, n=11, amount=0.12):
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n + rng.uniform(-0.12, 0.12)
        rr = r * (1 + rng.uniform(-amount, amount))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def _smooth(pts):
    """A closed smooth outline through points (Catmull-Rom as cubic curves)."""
    n = len(pts)
    d = 'M%s %s' % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += ' C%s %s %s %s %s %s' % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d + ' Z'


def _open(pts):
    return 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts)


def face(doc, card, lay):
    """The card face: an aged parchment dungeon map in a leather and gold border."""
    name, _, title, seed, _ = card
    rng = random.Random(seed * 7 + 3)
    leather = doc.linear('leather', [(0, mix(LEATHER, '#5a3a20', 0.3)), (1, dark(LEATHER, 0.55))], 0, 0, 0.3, 1)
    out = [path(rounded_rect_path(4, 4, W - 8, H - 8, 30), fill=leather, stroke=OUTLINE, sw=8)]
    for _ in range(120):
        out.append(circle(rng.uniform(12, W - 12), rng.uniform(12, H - 12), rng.uniform(0.8, 2.2),
                          fill=rng.choice([dark(LEATHER, 0.7), light(LEATHER, 0.25)]), extra=' opacity="0.5"'))
    gold = icons.metal(doc, 'rim-gold', GOLD)
    out.append(path(rounded_rect_path(18, 18, W - 36, H - 36, 22), stroke=INK, sw=14))
    out.append(path(rounded_rect_path(18, 18, W - 36, H - 36, 22), stroke=gold, sw=8))
    # The parchment, stained towards its edges.
    px0, py0, px1, py1 = 34, 34, W - 34, H - 34
    paper = doc.radial('paper', [(0, light(PARCHMENT, 0.25)), (0.62, PARCHMENT), (0.9, PARCHMENT_DARK),
                                 (1, mix(PARCHMENT_DARK, LEATHER, 0.45))], cx=0.48, cy=0.45, r=0.72)
    out.append(rect(px0, py0, px1 - px0, py1 - py0, fill=paper, r=12, stroke=INK, sw=3))
    for _ in range(26):
        rx = rng.uniform(14, 60)
        out.append(ellipse(rng.uniform(px0 + rx, px1 - rx), rng.uniform(py0 + rx, py1 - rx), rx,
                           rx * rng.uniform(0.4, 0.9), fill=PARCHMENT_DARK,
                           extra=' opacity="%s"' % f(rng.uniform(0.12, 0.3))))
    # Faint survey grid.
    for k in range(1, 9):
        gx = px0 + (px1 - px0) * k / 9
        out.append(path('M%s %s V%s' % (f(gx), f(py0 + 6), f(py1 - 6)), stroke=mix(PARCHMENT_DARK, INK, 0.15),
                        sw=1, extra=' opacity="0.45"'))
    for k in range(1, 12):
        gy = py0 + (py1 - py0) * k / 12
        out.append(path('M%s %s H%s' % (f(px0 + 6), f(gy), f(px1 - 6)), stroke=mix(PARCHMENT_DARK, INK, 0.15),
                        sw=1, extra=' opacity="0.45"'))

    centres, scales, types = lay['centres'], lay['scales'], lay['types']
    ink = INK
    floor = light(PARCHMENT, 0.35)
    # Rock hatching around every chamber and passage: the engraver's way of drawing solid stone.
    hatch = []
    for (a, b), poly in lay['edges'].items():
        for s in range(len(poly) - 1):
            (ax, ay), (bx, by) = poly[s], poly[s + 1]
            for t in (0.25, 0.75):
                x, y = ax + (bx - ax) * t, ay + (by - ay) * t
                dx, dy = bx - ax, by - ay
                ln = math.hypot(dx, dy) or 1
                nx, ny = -dy / ln, dx / ln
                for side in (-1, 1):
                    ox, oy = x + nx * side * 15, y + ny * side * 15
                    hatch.append(path('M%s %s l%s %s' % (f(ox), f(oy), f(nx * side * 7 + dx / ln * 3),
                                                         f(ny * side * 7 + dy / ln * 3)), stroke=ink, sw=1.4,
                                      extra=' opacity="0.55"'))
    for i, (cx, cy) in enumerate(centres):
        r = 40 * scales[i] + 6
        for k in range(18):
            a = 2 * math.pi * k / 18 + rng.uniform(-0.1, 0.1)
            r0 = r + 5
            hatch.append(path('M%s %s L%s %s' % (f(cx + r0 * math.cos(a)), f(cy + r0 * math.sin(a)),
                                                 f(cx + (r0 + rng.uniform(6, 11)) * math.cos(a + 0.15)),
                                                 f(cy + (r0 + rng.uniform(6, 11)) * math.sin(a + 0.15))),
                              stroke=ink, sw=1.4, extra=' opacity="0.5"'))
    out.extend(hatch)
    # Passages: ink walls with a pale floor between them, then a dotted line of footfalls.
    polys = [poly for _, poly in sorted(lay['edges'].items())]
    for poly in polys:
        out.append(path(_open(poly), stroke=ink, sw=22))
    for poly in polys:
        out.append(path(_open(poly), stroke=floor, sw=15))
    for poly in polys:
        out.append(path(_open(poly), stroke=mix(PARCHMENT_DARK, INK, 0.35), sw=2.2,
                        extra=' stroke-dasharray="2 9" opacity="0.8"'))
    # Chambers: rough-hewn outlines with a flagstone floor.
    for i, (cx, cy) in enumerate(centres):
        r = 40 * scales[i] + 6
        outline = _smooth(_jitter_poly(rng, cx, cy, r))
        out.append(path(outline, fill=floor, stroke=ink, sw=5))
        for _ in range(4):
            a, rr = rng.uniform(0, 2 * math.pi), rng.uniform(0.2, 0.7) * r
            x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
            out.append(path('M%s %s l%s %s' % (f(x), f(y), f(rng.uniform(-8, 8)), f(rng.uniform(-4, 4))),
                            stroke=mix(PARCHMENT_DARK, INK, 0.3), sw=1.2, extra=' opacity="0.6"'))
        if types[i] and i > 1:
            # The room's colour as a faded wash and its shape as an inked sign beside it, so the
            # kind of each chamber stays readable after its gem has gone.
            colour, kind = ROOM_COLOURS[types[i].lower()]
            out.append(circle(cx, cy, r * 0.62, fill=colour, extra=' opacity="0.16"'))
    # Stairs at the way in, a portcullis at the way down.
    ex, ey = centres[0]
    sr = 40 * scales[0] + 6
    for k in range(5):
        w = sr * (1.1 - k * 0.17)
        out.append(rect(ex - w / 2, ey + sr * 0.15 - k * 9, w, 7, fill=light(PARCHMENT, 0.15), stroke=ink, sw=2))
    qx, qy = centres[1]
    qr = 40 * scales[1] + 6
    out.append(circle(qx, qy, qr * 0.78, fill=dark(STONE, 0.2), stroke=ink, sw=3))
    for k in range(-2, 3):
        out.append(path('M%s %s V%s' % (f(qx + k * qr * 0.26), f(qy - qr * 0.66), f(qy + qr * 0.66)),
                        stroke=mix(IRON, INK, 0.3), sw=3))
    out.append(path('M%s %s H%s' % (f(qx - qr * 0.7), f(qy), f(qx + qr * 0.7)), stroke=mix(IRON, INK, 0.3), sw=3))

    # Compass rose in whichever corner of the parchment lies farthest from rooms and passages.
    busy = list(centres) + [p for poly in lay['edges'].values() for p in poly]
    corners = [(92, H - 96), (W - 92, H - 96), (88, 205), (W - 88, 205), (W / 2, H - 84)]
    cx, cy = max(corners, key=lambda c: min(math.hypot(c[0] - p[0], c[1] - p[1]) for p in busy))
    rose = []
    for k in range(8):
        a = math.radians(-90 + 45 * k)
        rl = 34 if k % 2 == 0 else 20
        pa = math.radians(-90 + 45 * k + 90)
        tip = (cx + rl * math.cos(a), cy + rl * math.sin(a))
        l1 = (cx + 6 * math.cos(pa), cy + 6 * math.sin(pa))
        l2 = (cx - 6 * math.cos(pa), cy - 6 * math.sin(pa))
        rose.append(path(poly_path([l1, tip, (cx, cy)]), fill=ink))
        rose.append(path(poly_path([l2, tip, (cx, cy)]), fill=GOLD if k % 2 == 0 else PARCHMENT_DARK, stroke=ink,
                         sw=1.2))
    rose.append(circle(cx, cy, 40, stroke=ink, sw=1.5, extra=' opacity="0.7"'))
    rose.append('<text x="%s" y="%s" font-family="EB Garamond" font-weight="bold" font-size="18" '
                'text-anchor="middle" fill="%s">N</text>' % (f(cx), f(cy - 44), ink))
    out.append(g(rose, opacity=0.85))

    # Title cartouche: a parchment banner with curled ends.
    bx0, bx1, by0, by1 = 70, W - 70, 52, 122
    band = doc.linear('band', [(0, light(PARCHMENT, 0.3)), (1, PARCHMENT_DARK)])
    out.append(path('M%s %s L%s %s L%s %s L%s %s Z' % (f(bx0 - 26), f(by0 + 10), f(bx0 + 10), f(by0 + 35),
                                                       f(bx0 + 10), f(by1 + 12), f(bx0 - 26), f(by1 - 6)),
                    fill=PARCHMENT_DARK, stroke=ink, sw=3))
    out.append(path('M%s %s L%s %s L%s %s L%s %s Z' % (f(bx1 + 26), f(by0 + 10), f(bx1 - 10), f(by0 + 35),
                                                       f(bx1 - 10), f(by1 + 12), f(bx1 + 26), f(by1 - 6)),
                    fill=PARCHMENT_DARK, stroke=ink, sw=3))
    out.append(rect(bx0, by0, bx1 - bx0, by1 - by0, fill=band, stroke=ink, sw=4, r=6))
    out.append(rect(bx0 + 8, by0 + 8, bx1 - bx0 - 16, by1 - by0 - 16, stroke=mix(INK, PARCHMENT, 0.4), sw=1.5, r=3))
    size = 38 if len(title) <= 18 else 34
    out.append('<text x="%s" y="%s" font-family="EB Garamond" font-weight="bold" font-size="%d" '
               'text-anchor="middle" fill="%s">%s</text>' % (f(W / 2), f((by0 + by1) / 2 + size * 0.33), size, ink,
                                                           title))
    # Rivets at the corners of the border.
    for x, y in ((18, 18), (W - 18, 18), (18, H - 18), (W - 18, H - 18)):
        out.append(circle(x, y, 9, fill=icons.metal(doc, 'rivet', GOLD), stroke=OUTLINE, sw=2.5))
    doc.add(*out)
    return doc


def tip_box(doc):
    """The panel's tip box: a rolled scrap of map parchment with an inked question mark."""
    paper = doc.linear('tip-paper', [(0, light(PARCHMENT, 0.3)), (1, PARCHMENT_DARK)])
    roll = doc.linear('tip-roll', [(0, PARCHMENT_DARK), (0.5, light(PARCHMENT, 0.2)), (1, dark(PARCHMENT_DARK, 0.3))],
                      0, 0, 1, 0)
    out = [rect(14, 10, 68, 76, fill=paper, stroke=OUTLINE, sw=4, r=4),
           rect(8, 4, 80, 14, fill=roll, stroke=OUTLINE, sw=3, r=7),
           rect(8, 80, 80, 14, fill=roll, stroke=OUTLINE, sw=3, r=7),
           '<text x="48" y="70" font-family="EB Garamond" font-weight="bold" font-size="54" text-anchor="middle" '
           'fill="%s">?</text>' % INK]
    doc.add(*out)
    return doc


def write_all(write, repo_root):
    """Writes the gems and every card's face through `write`, and the scenes under data/."""
    for name in ROOM_COLOURS:
        d = Doc(128, 128, '%s map room gem' % name)
        gem(d, name)
        write('maps/gem_%s.svg' % name, d, 'Map room gem button, %s (%s)' % (name, ROOM_COLOURS[name][1]))
    write('maps/tip_box.svg', tip_box(Doc(96, 98, 'map tip box')), 'Dungeon map panel tip box: a parchment scrap with a question mark')
    scene_dir = os.path.join(repo_root, 'data', 'scenes', 'Global', 'Maps')
    os.makedirs(scene_dir, exist_ok=True)
    for card in CARDS:
        name, gen, title, seed, n = card
        lay = layout(seed, n)
        d = Doc(W, H, 'map card: %s' % title)
        face(d, card, lay)
        write('maps/%s.svg' % name.lower(), d, 'Map card face: %s (%s)' % (title, gen))
        scene = scene_map(card, lay) if gen == 'Map' else scene_map_new(card, lay)
        with open(os.path.join(scene_dir, name + '.json'), 'w', encoding='utf-8') as fh:
            fh.write(json.dumps(scene, indent=1) + '\n')
