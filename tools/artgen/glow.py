"""The halo a card shows while it is held over a drop target: white, so that the card tints it
green (the target takes the card) or red (it refuses)."""

from svg import rect

# A halo round a 600x825 card, MARGIN wide on every side.
MARGIN = 40
CARD_W, CARD_H, CARD_R = 600, 825, 36


def card_glow(d):
    # Concentric rounded outlines fading outwards stand in for a blur (the renderer has no filters).
    steps = 14
    for i in range(steps):
        t = i / (steps - 1)
        inset = MARGIN * t
        opacity = 0.10 + 0.55 * (1 - t) * (1 - t)
        d.add(rect(MARGIN - inset + 1, MARGIN - inset + 1,
                   CARD_W + 2 * (inset - 1), CARD_H + 2 * (inset - 1),
                   stroke='#ffffff', sw=MARGIN / steps + 1.5, r=CARD_R + inset,
                   extra=' stroke-opacity="%.3f"' % (opacity * 0.6)))
    # A solid rim on the card's edge: half of it shows beyond the card, which covers the rest.
    d.add(rect(MARGIN, MARGIN, CARD_W, CARD_H, stroke='#ffffff', sw=20, r=CARD_R))
    return d
