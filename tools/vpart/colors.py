"""The shared palette, so every picture uses the same friendly colours."""


def rgb(c):
    if isinstance(c, str):
        c = c.lstrip("#")
        return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(int(v) for v in c[:3])


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def darker(c, f=0.2):
    """Darker and a touch more saturated (shadows of a flat style are not grey)."""
    r, g, b = rgb(c)
    m = max(r, g, b)
    sat = tuple(min(255, v + (v - m) * f * 0.35) for v in (r, g, b))
    return tuple(max(0, int(v * (1 - f))) for v in sat)


def lighter(c, f=0.3):
    return mix(c, (255, 255, 255), f)


# Core palette
SKY_TOP = "#6EC6F5"
SKY_BOTTOM = "#CFF0FF"
GRASS = "#7CCF5B"
GRASS_DARK = "#5BB548"
GRASS_LIGHT = "#A6E27E"
SUN = "#FFD23F"
WHITE = "#FFFFFF"
INK = "#3D3552"
SHADOW = (46, 38, 78)          # eyes, mouths, fine lines
CHEEK = "#FF8FA3"
ORANGE = "#FF9F43"
RED = "#FF5E5B"
PINK = "#FF8FC0"
PURPLE = "#9B7BEA"
BLUE = "#4DA3FF"
TEAL = "#2EC4B6"
YELLOW = "#FFD23F"
GREEN = "#5CCB5F"
BROWN = "#B9784A"
WOOD = "#D9A066"

# Mascot
NUPI_BODY = "#FFB43F"
NUPI_BELLY = "#FFE6A6"
NUPI_ANT = "#FF7E6B"

SKIN = ["#FFD7B5", "#F2B98E", "#C98B5E", "#8D5A3B"]
HAIR = {"brown": "#7A4A2A", "dark": "#3F2E2A", "blond": "#F4C54A", "ginger": "#D9693A", "black": "#2B2530"}

# Category colours (tile cards); keep in step with the category screens
CATEGORY = {
    "animals": "#FFA24C",
    "toys": "#F46FA5",
    "clothes": "#9B7BEA",
    "food": "#FF6B63",
    "colors": "#FFC93C",
    "body": "#2FC7A0",
    "transport": "#4C8DF6",
    "nature": "#5CC75A",
    "hygiene": "#3CC4DC",
    "own_boy": "#5AAEF2",
    "own_girl": "#F58DB8",
}
