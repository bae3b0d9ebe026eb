"""Small SVG writing helpers for the art generator: a document that collects gradients once,
colour mixing, and shape outlines. Only what Qt's SVG renderer draws is used: paths, basic
shapes, linear and radial gradients, groups, <use> within one file, opacity and text."""

import math


def hex_to_rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_to_hex(rgb):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    """a blended towards b by t (0 gives a)."""
    ra, rb = hex_to_rgb(a), hex_to_rgb(b)
    return rgb_to_hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t):
    return mix(c, '#fff4dc', t)  # towards warm torchlight, not neutral white


def dark(c, t):
    return mix(c, '#0c0907', t)


def f(v):
    """Compact number formatting."""
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s == '-0' else s


def pts(points):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in points)


def poly_path(points, closed=True):
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in points)
    return d + (' Z' if closed else '')


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_rect_path(x, y, w, h, r):
    return ('M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z'
            % (f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r),
               f(x + w - r), f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r),
               f(x + r), f(y)))


class Doc:
    """One SVG file: a body of elements and a set of gradients, each written once."""

    def __init__(self, w, h, title):
        self.w, self.h, self.title = w, h, title
        self.defs = {}
        self.body = []

    def add(self, *elements):
        self.body.extend(e for e in elements if e)
        return self

    def define(self, id_, text):
        self.defs.setdefault(id_, text)
        return 'url(#%s)' % id_

    def linear(self, id_, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        return self.define(id_, '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                           % (id_, f(x1), f(y1), f(x2), f(y2), units, _stops(stops)))

    def radial(self, id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        focus = ' fx="%s" fy="%s"' % (f(fx), f(fy)) if fx is not None else ''
        return self.define(id_, '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                           % (id_, f(cx), f(cy), f(r), focus, units, _stops(stops)))

    def group(self, id_, content):
        """A reusable group, drawn where <use> places it."""
        self.defs.setdefault(id_, '<g id="%s">%s</g>' % (id_, content))
        return id_

    def text(self):
        defs = ''.join(self.defs.values())
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'version="1.2" baseProfile="tiny" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<title>%s</title>\n<defs>%s</defs>\n%s\n</svg>\n'
                % (self.w, self.h, self.w, self.h, self.title, defs, '\n'.join(self.body)))


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = ' stop-opacity="%s"' % f(s[2]) if len(s) > 2 else ''
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (f(off), col, op))
    return ''.join(out)


def use(id_, x=0, y=0, scale=1.0, rotate=0, opacity=None):
    t = 'translate(%s %s)' % (f(x), f(y))
    if rotate:
        t += ' rotate(%s)' % f(rotate)
    if scale != 1.0:
        t += ' scale(%s)' % f(scale)
    op = ' opacity="%s"' % f(opacity) if opacity is not None else ''
    return '<use xlink:href="#%s" transform="%s"%s/>' % (id_, t, op)


def g(content, transform=None, opacity=None):
    attrs = ''
    if transform:
        attrs += ' transform="%s"' % transform
    if opacity is not None:
        attrs += ' opacity="%s"' % f(opacity)
    return '<g%s>%s</g>' % (attrs, ''.join(content) if isinstance(content, (list, tuple)) else content)


def path(d, fill='none', stroke=None, sw=None, extra=''):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
    return s + extra + '/>'


def circle(cx, cy, r, fill='none', stroke=None, sw=None, extra=''):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'


def ellipse(cx, cy, rx, ry, fill='none', stroke=None, sw=None, extra=''):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (f(cx), f(cy), f(rx), f(ry), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'


def rect(x, y, w, h, fill='none', stroke=None, sw=None, r=0, extra=''):
    s = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"' % (f(x), f(y), f(w), f(h), fill)
    if r:
        s += ' rx="%s" ry="%s"' % (f(r), f(r))
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
    return s + extra + '/>'


def slot(id_, x, y, w, h):
    """An invisible named rectangle the engine asks for (QSvgRenderer::boundsOnElement)."""
    return '<rect id="%s" x="%s" y="%s" width="%s" height="%s" fill="none" stroke="none"/>' % (
        id_, f(x), f(y), f(w), f(h))


def outlined(d, fill, ink, width):
    """The woodcut outline: a wide dark stroke under the fill, so unions of shapes keep one rim."""
    return path(d, fill=ink, stroke=ink, sw=width * 2) + path(d, fill=fill)
