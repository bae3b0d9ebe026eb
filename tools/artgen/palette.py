"""The palette of the look document, in one place."""

STONE_BLACK = '#14110f'
STONE = '#2a2420'
STONE_LIGHT = '#4a4038'
PARCHMENT = '#e8d9b5'
PARCHMENT_DARK = '#c9b48a'
INK = '#2b1d12'
OUTLINE = '#14110f'
GOLD = '#d4a43a'
BLOOD = '#8e1b1b'
EMBER = '#e0662a'
BONE = '#e9dcbc'

# Loot kind accents.
STEEL = '#9cb2c8'
LEATHER = '#8a5a32'
LEATHER_IRON = '#5a5550'
IRON = '#6f6a64'
TEAL = '#2a8f88'
BRONZE = '#b0703a'
CURSED = '#8aa832'
CURSED_BLACK = '#0e140a'
LEGEND_GOLD = '#ffd04a'

PALE_RIM = '#e9e4d8'

# Room colours and their shape marks, which keep the decks apart without colour.
ROOM_COLOURS = {
    'red': ('#b3362c', 'diamond'),
    'yellow': ('#d9b02f', 'triangle'),
    'white': ('#e9e4d8', 'circle'),
    'green': ('#4c8a3f', 'club'),
    'blue': ('#3867a8', 'square'),
    'purple': ('#7b4b9a', 'star'),
    'black': ('#1d1a1a', 'cross'),
}

LOOT_ACCENTS = {
    'treasure': GOLD,
    'weapon': STEEL,
    'scroll': PARCHMENT_DARK,
    'equipment': LEATHER,
    'armor': IRON,
    'potion': TEAL,
    'henchmen': BRONZE,
}
