"""UI art: backgrounds, Nupi's poses, category tiles, buttons, player effects and panels."""
import math
import random

import numpy as np
from PIL import Image, ImageFilter

from . import colors as C
from . import objects as O
from . import people as P
from . import scenery as S
from .canvas import Canvas
from .colors import darker, lighter, mix, rgb
from .mascot import Pose, draw_mascot
from .pen import Pen

BW, BH = 1920, 1080


# ================================================================ backgrounds
def _tree_row(cv, spots):
    for x, y, s, col in spots:
        O.tree(Pen(cv, x, y, s), leaf=col)


def _rays(cv, cx, cy, n, col, opacity, inner=0):
    for k in range(n):
        a0 = 2 * math.pi * k / n
        a1 = a0 + math.pi / n
        r = 2600
        m = cv.poly([(cx + inner * math.cos(a0), cy + inner * math.sin(a0)), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                     (cx + r * math.cos(a1), cy + r * math.sin(a1)), (cx + inner * math.cos(a1), cy + inner * math.sin(a1))])
        cv.flat(m, col, opacity, soft=1.5)


def bg_intro():
    cv = Canvas(BW, BH)
    S.sky(cv, "#5DBDF2", "#DDF5FF")
    _rays(cv, 260, 170, 16, "#FFFFFF", 0.07)
    O.sun(Pen(cv, 260, 170, 1.9))
    S.clouds(cv, [(700, 150, 1.0), (1500, 120, 1.3), (1120, 280, 0.65), (300, 420, 0.7), (1750, 400, 0.6)])
    S.hill_blob(cv, 360, 690, 720, "#B7E68F")
    S.hill_blob(cv, 1560, 650, 760, "#A6DF80")
    _tree_row(cv, [(1760, 640, 1.2, "#52BE4F"), (150, 690, 1.0, "#4CB64A")])
    S.hill(cv, 860, 34, 1500, 0.9, "#8ED665")
    S.hill(cv, 960, 26, 1100, 2.4, "#74C957")
    S.flowers(cv, [(120, 950, 1.0), (330, 1010, 0.9), (1600, 990, 1.0), (1800, 940, 0.9), (1000, 1030, 0.8),
                   (760, 990, 0.75), (1320, 1040, 0.8)], seed=21)
    S.grass_tufts(cv, 920, 1075, 50, "#5DB84A", seed=22)
    return cv


def bg_menu():
    cv = Canvas(BW, BH)
    S.sky(cv, "#7AC8F5", "#E9F8FF")
    _rays(cv, BW / 2, 1250, 24, "#FFFFFF", 0.10, inner=100)
    S.clouds(cv, [(260, 170, 1.2), (1660, 190, 1.1), (980, 90, 0.6), (520, 340, 0.55), (1420, 360, 0.5)])
    S.hill_blob(cv, 240, 760, 620, "#BCE995")
    S.hill_blob(cv, 1700, 740, 640, "#B0E487")
    _tree_row(cv, [(120, 760, 1.1, "#4FBB4C"), (1820, 730, 1.2, "#52BE4F"), (1620, 820, 0.8, "#5CC75A")])
    house_small(cv, 330, 860)
    S.hill(cv, 900, 22, 1700, 0.3, "#8ED665")
    S.hill(cv, 985, 18, 1200, 1.9, "#78CB5B")
    S.flowers(cv, [(80, 1000, 1.0), (220, 1040, 0.8), (1700, 1020, 1.0), (1860, 980, 0.9), (1500, 1050, 0.8)], seed=31)
    return cv


def house_small(cv, x, y):
    S.house(cv, x, y, 210, 150, wall="#FFEBC7", roof="#FF8A6B")


def _pattern(cv, seed, cols, n, avoid, kinds=("circle", "star", "heart"), opacity=0.5, size=(14, 40)):
    rnd = random.Random(seed)
    ax0, ay0, ax1, ay1 = avoid
    placed = 0
    tries = 0
    while placed < n and tries < n * 40:
        tries += 1
        x, y = rnd.uniform(30, BW - 30), rnd.uniform(30, BH - 30)
        if ax0 < x < ax1 and ay0 < y < ay1:
            continue
        r = rnd.uniform(*size)
        kind = rnd.choice(kinds)
        col = rnd.choice(cols)
        p = Pen(cv, x, y, 1.0, rot=rnd.uniform(-25, 25))
        if kind == "circle":
            m = p.circle(0, 0, r * 0.7)
        elif kind == "star":
            m = p.star(0, 0, r, r * 0.48, round_=r * 0.12)
        elif kind == "ring":
            m = p.minus(p.circle(0, 0, r * 0.8), p.circle(0, 0, r * 0.5))
        else:
            m = O.heart_mask(p, 0, 0, r * 0.8)
        cv.flat(m, col, opacity)
        placed += 1


def bg_hub():
    cv = Canvas(BW, BH)
    S.sky(cv, "#B9E3FF", "#F1E6FF")
    glow = cv.ellipse(BW / 2, BH / 2, 760, 420)
    cv.glow(glow, "#FFFFFF", 120, 0.55)
    _pattern(cv, 41, ["#FFFFFF", "#FFE38A", "#FFC1DA", "#C8B6FF"], 70, (380, 200, 1540, 880), opacity=0.65)
    S.clouds(cv, [(160, 980, 1.4), (560, 1040, 1.2), (1360, 1040, 1.3), (1780, 970, 1.5), (960, 1090, 1.4)])
    return cv


def bg_category():
    cv = Canvas(BW, BH)
    S.sky(cv, "#FFF4D6", "#FFE0EC")
    glow = cv.ellipse(BW / 2, BH / 2, 800, 440)
    cv.glow(glow, "#FFFFFF", 120, 0.5)
    _pattern(cv, 52, ["#FFD36E", "#FF9EC4", "#9FD8FF", "#B7F0A0"], 80, (300, 170, 1620, 910), kinds=("circle", "star", "ring"),
             opacity=0.55)
    # soft wave along the bottom
    m = cv.poly(S.wave_pts(BW, 1010, 14, 700, 0.5, BH + 10))
    cv.paint(m, "#FFC9DD", ow=0, light=0.5, shade_dir=(0, 1), shade_size=14)
    return cv


def bg_game():
    cv = Canvas(BW, BH)
    S.sky(cv, "#D8EEFA", "#E9E4F7")
    glow = cv.ellipse(BW / 2, BH / 2, 900, 500)
    cv.glow(glow, "#F6FBFF", 140, 0.6)
    rnd = random.Random(61)
    for _ in range(22):
        x, y = rnd.uniform(0, BW), rnd.uniform(0, BH)
        if 160 < x < BW - 160 and 90 < y < BH - 90:
            continue
        cv.flat(cv.circle(x, y, rnd.uniform(30, 90)), "#FFFFFF", 0.35)
    return cv


# ================================================================ mascot
def mascot(kind):
    cv = Canvas(420, 420)
    pose = {"idle": Pose(), "talk": Pose(mouth="talk"),
            "happy": Pose(mouth="happy", eyes="closed", arms=("up", "up"))}[kind]
    draw_mascot(cv, 210, 224, 1.0, pose)
    return cv


ITEM_FOR_MASCOT = {
    # item drawer and its scale in pixels per item unit; items are drawn about 140 px tall
    "animals": (O.puppy_face, 0.7),
    "toys": (O.teddy, 0.66),
    "clothes": (O.tshirt, 0.68),
    "food": (O.apple, 0.68),
    "colors": (O.palette, 0.72),
    "body": (None, 0),
    "transport": (O.car, 0.74),
    "nature": (O.flower, 1.35),
    "hygiene": (O.toothbrush, 0.74),
}


def mascot_with(cat):
    """Nupi holding the category's thing in front of its tummy."""
    cv = Canvas(420, 420)
    s = 0.8
    cx, cy = 210, 196
    fn, k = ITEM_FOR_MASCOT[cat]
    ix, iy = cx, cy + 118 * s
    if cat == "body":
        # Nupi waves and pats its tummy
        draw_mascot(cv, cx, cy + 10, s * 1.05, Pose(mouth="happy", arms=("wave", "hold"), hold=(30, 96), look=(-0.2, 0)))
        return cv
    pose = Pose(mouth="smile", arms=("hold", "hold"), look=(0, 0.5), hold=(84, 112))

    def item(c, hands):
        if cat == "nature":
            O.flower(Pen(c, ix, iy - 44, k), petal="#FF8FC0")
            return
        if cat == "hygiene":
            for (bx, by, r) in [(-110, -20, 14), (112, -30, 11), (96, -80, 8), (-100, -70, 9), (-122, 30, 7)]:
                O.bubble(Pen(c, ix + bx, iy + by), r)
        fn(Pen(c, ix, iy, k))

    draw_mascot(cv, cx, cy, s, pose, hands_front=item)
    return cv


def kid_character(girl):
    cv = Canvas(420, 420)
    s = 0.84
    if girl:
        P.kid(Pen(cv, 210, 118, s), girl=True, hair=C.HAIR["ginger"], shirt="#FF6F91", shoe="#9B7BEA",
              pose=("wave", "down"))
    else:
        P.kid(Pen(cv, 210, 118, s), hair=C.HAIR["brown"], shirt="#4DA3FF", pants="#35508F", pose=("down", "wave"))
    return cv


# ================================================================ tiles
TILE_W, TILE_H = 380, 440
LABEL_BAND = 90


def card(cv, x0, y0, x1, y1, col, r=44, pattern_seed=None):
    m = cv.rrect(x0, y0, x1, y1, r)
    cv.shadow(m, dy=8, blur=9, alpha=0.26)
    cv.paint(m, col, grad=(lighter(col, 0.28), col), ow=0, shade=0.0, light=0.0, soft=0.8)
    if pattern_seed is not None:
        rnd = random.Random(pattern_seed)
        for _ in range(14):
            x, y = rnd.uniform(x0 + 20, x1 - 20), rnd.uniform(y0 + 20, y1 - LABEL_BAND - 20)
            cv.flat(cv.inter(cv.circle(x, y, rnd.uniform(6, 14)), m), "#FFFFFF", 0.16)
    # rim light along the top, soft darkening along the bottom
    cv.crescent(m, darker(col, 0.5), 0.25, size=10, direction=(0, 1))
    top = cv.minus(m, cv.shift(m, 0, 6))
    cv.flat(top, "#FFFFFF", 0.45)
    return m


def tile(cat):
    cv = Canvas(TILE_W, TILE_H)
    col = C.CATEGORY[cat]
    card(cv, 12, 8, TILE_W - 12, TILE_H - 16, col, pattern_seed=hash_seed(cat))
    cx, cy = TILE_W / 2, 8 + (TILE_H - 16 - 8 - LABEL_BAND) / 2 + 4
    disc = cv.circle(cx, cy, 136)
    cv.flat(disc, lighter(col, 0.42), 0.85)
    cv.flat(cv.minus(cv.circle(cx, cy, 142), disc), "#FFFFFF", 0.35)
    O.ICONS[cat](Pen(cv, cx, cy, 1.12))
    return cv


def hash_seed(name):
    return sum((i + 1) * ord(c) for i, c in enumerate(name))


def tile_own(girl):
    cv = Canvas(TILE_W, TILE_H)
    col = C.CATEGORY["own_girl" if girl else "own_boy"]
    card(cv, 12, 8, TILE_W - 12, TILE_H - 16, col, pattern_seed=7 if girl else 8)
    cx, cy = TILE_W / 2, 170
    cv.flat(cv.circle(cx, cy, 128), lighter(col, 0.42), 0.85)
    if girl:
        P.kid(Pen(cv, cx, cy + 8, 1.12), girl=True, hair=C.HAIR["ginger"], body=False)
    else:
        P.kid(Pen(cv, cx, cy + 14, 1.25), hair=C.HAIR["brown"], body=False)
    # a lighter plate where the child's name goes
    y1 = TILE_H - 16
    plate = cv.rrect(34, y1 - LABEL_BAND + 6, TILE_W - 34, y1 - 14, 30)
    cv.paint(plate, "#FFFFFF", ow=0, shade=0.18, light=0, shade_dir=(0, -1), shade_size=8)
    cv.flat(plate, lighter(col, 0.82), 0.35)
    return cv


# ================================================================ buttons
def button_base(cv, cx, cy, r, col, pill=None):
    """A round (or pill) candy button: soft shadow, a darker base edge, glossy top."""
    if pill:
        w, h = pill
        shape = lambda dy=0, g=0: cv.rrect(cx - w / 2 - g, cy - h / 2 + dy - g, cx + w / 2 + g, cy + h / 2 + dy + g, h / 2 + g)
        size = h
    else:
        shape = lambda dy=0, g=0: cv.circle(cx, cy + dy, r + g)
        size = 2 * r
    depth = size * 0.05
    cv.shadow(shape(depth), dy=size * 0.04, blur=size * 0.05, alpha=0.32)
    cv.paint(shape(depth), darker(col, 0.28), ow=0, shade=0, light=0)
    face = shape()
    cv.paint(face, col, grad=(lighter(col, 0.22), darker(col, 0.06)), ow=0, shade=0.0, light=0)
    cv.crescent(face, darker(col, 0.45), 0.25, size=size * 0.05, direction=(0, 1))
    # top highlight: an inset band of light across the upper part
    hi = cv.inter(face, cv.shift(cv.ellipse(cx, cy - size * 0.22, (pill[0] / 2 if pill else r) * 0.82, size * 0.26), 0, 0))
    cv.flat(hi, "#FFFFFF", 0.28, soft=3)
    ring = cv.minus(face, cv.shift(face, 0, size * 0.025))
    cv.flat(ring, "#FFFFFF", 0.55)
    return face


def icon(cv, m, col, size):
    """Paint a white icon with a soft darker drop so it reads on any button colour."""
    cv.shadow(m, dy=size * 0.02, blur=size * 0.012, alpha=0.35, color=darker(col, 0.55))
    cv.paint(m, "#FFFFFF", ow=0, shade=0.08, light=0, shade_dir=(0, 1), shade_size=size * 0.02)


def _ico_play(p):
    return p.rpoly([(-30, -40), (44, 0), (-30, 40)], 9)


def _ico_arrow(p, left=True):
    d = -1 if left else 1
    head = p.rpoly([(d * 40, 0), (d * 2, -38), (d * 2, 38)], 7)
    shaft = p.rbox(-d * 10, 0, 52, 26, 13)
    return p.union(head, shaft)


def _ico_pencil(p):
    q = p.sub(0, 0, rot=-45)
    body = q.rbox(-8, 0, 62, 26, 6)
    tip = q.rpoly([(22, -13), (48, 0), (22, 13)], 3)
    eraser = q.rbox(-46, 0, 16, 26, 7)
    band = q.rbox(-34, 0, 6, 26, 0)
    return p.minus(p.union(body, tip, eraser), band)


def _ico_gear(p):
    teeth = [p.rbox(0, 0, 20, 96, 6, a) for a in (0, 45, 90, 135)]
    ring = p.union(p.circle(0, 0, 36), *teeth)
    return p.minus(ring, p.circle(0, 0, 15))


def _ico_house(p):
    roof = p.rpoly([(-46, -2), (0, -44), (46, -2)], 7)
    body = p.rbox(0, 18, 64, 50, 8)
    door = p.rbox(0, 28, 18, 32, 6)
    return p.minus(p.union(roof, body), door)


def _ico_plus(p, k=1.0):
    return p.union(p.rbox(0, 0, 22 * k, 78 * k, 11 * k), p.rbox(0, 0, 78 * k, 22 * k, 11 * k))


def _ico_x(p):
    return p.union(p.rbox(0, 0, 22, 82, 11, 45), p.rbox(0, 0, 22, 82, 11, -45))


def _ico_camera_plus(p):
    body = p.rbox(-6, 6, 80, 56, 14)
    hump = p.rbox(-18, -24, 32, 18, 6)
    lens = p.circle(-6, 8, 17)
    lens_in = p.circle(-6, 8, 10)
    cam = p.union(p.minus(p.union(body, hump), lens), lens_in)
    badge = p.circle(34, -26, 22)
    plus = _ico_plus(p.sub(34, -26), 0.36)
    return cam, badge, plus


def _ico_speaker(p):
    box = p.rpoly([(-40, -14), (-22, -14), (2, -36), (2, 36), (-22, 14), (-40, 14)], 5)
    w1 = p.arc(6, 0, 18, 20, -55, 55, 8)
    w2 = p.arc(6, 0, 34, 36, -55, 55, 8)
    return p.union(box, w1, w2)


def _ico_note(p):
    h1 = p.ellipse(-22, 26, 15, 11, -20)
    h2 = p.ellipse(24, 16, 15, 11, -20)
    s1 = p.rbox(-9, -10, 7, 70, 3)
    s2 = p.rbox(37, -20, 7, 70, 3)
    beam = p.rpoly([(-12, -44), (40, -56), (40, -40), (-12, -28)], 3)
    return p.union(h1, h2, s1, s2, beam)


BUTTONS = {
    # name: (width, height, colour, icon)
    "btn_play": (380, 380, "#45C46B", "play"),
    "btn_edit": (240, 240, "#4DA3FF", "pencil"),
    "btn_settings": (160, 160, "#9B7BEA", "gear"),
    "btn_back": (160, 160, "#FF9F43", "left"),
    "btn_home": (160, 160, "#2EC4B6", "house"),
    "btn_next": (200, 200, "#FF9F43", "right"),
    "btn_prev": (200, 200, "#FF9F43", "left"),
    "btn_plus": (140, 140, "#FF9F43", "plus"),
    "btn_create_new": (220, 220, "#FF6FA5", "camera"),
    "btn_ok": (260, 120, "#45C46B", None),
    "btn_cancel": (260, 120, "#FF6B6B", None),
    "btn_close": (120, 120, "#FF6B6B", "x"),
    "btn_answer": (180, 180, "#9B7BEA", None),
    "btn_sound": (160, 160, "#2EC4B6", "speaker"),
    "btn_music": (160, 160, "#F06EAA", "note"),
}


def button(name):
    w, h, col, ico = BUTTONS[name]
    cv = Canvas(w, h)
    pad = 0.08 * min(w, h)
    if w != h:
        pw, ph = w - pad * 2, h - pad * 2.4
        button_base(cv, w / 2, h / 2 - pad * 0.25, 0, col, pill=(pw, ph))
        return cv
    r = w / 2 - pad
    cx, cy = w / 2, h / 2 - pad * 0.3
    button_base(cv, cx, cy, r, col)
    if ico is None:
        # the number bubble: a lighter inner disc for the runtime digit
        inner = cv.circle(cx, cy, r * 0.74)
        cv.flat(inner, lighter(col, 0.16), 0.8)
        return cv
    p = Pen(cv, cx, cy, r / 70)
    if ico == "play":
        m = _ico_play(p.sub(6, 0, 1.15))
    elif ico == "left":
        m = _ico_arrow(p, True)
    elif ico == "right":
        m = _ico_arrow(p, False)
    elif ico == "pencil":
        m = _ico_pencil(p.sub(0, 0, 1.1))
    elif ico == "gear":
        m = _ico_gear(p.sub(0, 0, 0.95))
    elif ico == "house":
        m = _ico_house(p.sub(0, 4, 1.05))
    elif ico == "plus":
        m = _ico_plus(p)
    elif ico == "x":
        m = _ico_x(p.sub(0, 0, 0.9))
    elif ico == "speaker":
        m = _ico_speaker(p.sub(-2, 0, 1.0))
    elif ico == "note":
        m = _ico_note(p.sub(-4, 4, 0.95))
    elif ico == "camera":
        cam, badge, plus = _ico_camera_plus(p.sub(-4, 6, 1.0))
        icon(cv, cam, col, w)
        cv.paint(badge, "#FFC93C", ow=0, shade=0.2, light=0, shadow=dict(dx=0, dy=2, blur=3, alpha=0.3))
        cv.flat(plus, "#FFFFFF")
        return cv
    icon(cv, m, col, w)
    return cv


# ================================================================ effects
def radial(size, stops):
    """RGBA image of a radial gradient; stops are (radius 0..1, (r, g, b, a))."""
    n = size
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    c = (n - 1) / 2
    d = np.sqrt((x - c) ** 2 + (y - c) ** 2) / (n / 2)
    out = np.zeros((n, n, 4))
    rs = [s[0] for s in stops]
    for ch in range(4):
        out[..., ch] = np.interp(d, rs, [s[1][ch] for s in stops])
    return Image.fromarray(np.clip(out, 0, 255).round().astype(np.uint8), "RGBA")


def highlight_glow():
    return radial(240, [(0.0, (255, 255, 240, 255)), (0.22, (255, 248, 200, 235)), (0.5, (255, 226, 120, 140)),
                        (0.78, (255, 208, 90, 40)), (1.0, (255, 200, 80, 0))])


def highlight_ring():
    cv = Canvas(240, 240)
    ring = cv.minus(cv.circle(120, 120, 112), cv.circle(120, 120, 86))
    cv.flat(ring, "#FFFFFF", soft=0.8)
    return cv


def highlight_core():
    cv = Canvas(120, 120)
    cv.glow(cv.circle(60, 60, 30), "#FFF6C8", 10, 0.9)
    p = Pen(cv, 60, 61, 1.0)
    st = p.star(0, 0, 38, 18, round_=4)
    cv.paint(st, "#FFD23F", ow=5, outline="#FFFFFF", shade=0.35, light=0.5, gloss=0.6)
    cv.flat(p.circle(-8, -8, 4), "#FFFFFF", 0.9)
    return cv


def star_img(size, col="#FFC93C"):
    cv = Canvas(size, size)
    k = size / 160
    p = Pen(cv, size / 2, size / 2 + 4 * k, k)
    st = p.star(0, 0, 72, 34, round_=9)
    p.paint(st, col, ow=4.5, outline=darker(col, 0.35), shade=0.5, light=0.5, gloss=0.7,
            shadow=dict(dx=0, dy=4 * k, blur=4 * k, alpha=0.25))
    return cv


def sparkle():
    cv = Canvas(64, 64)
    p = Pen(cv, 32, 32, 1.0)
    cv.glow(p.circle(0, 0, 10), "#FFF3B0", 6, 0.9)
    pts = []
    for i in range(8):
        a = math.radians(-90 + i * 45)
        r = 29 if i % 2 == 0 else 8.5
        pts.append((math.cos(a) * r, math.sin(a) * r))
    m = p.smooth(pts, steps=10) if False else p.poly(pts)
    cv.paint(m, "#FFE27A", ow=0, shade=0.0, light=0)
    cv.flat(p.poly([(x * 0.55, y * 0.55) for x, y in pts]), "#FFF8DA")
    cv.flat(p.circle(0, 0, 5), "#FFFFFF")
    return cv


def hint_hand():
    """A pointing hand; the fingertip is near the top-left corner, pointing up-left."""
    cv = Canvas(220, 220)
    p = Pen(cv, 104, 104, 0.9, rot=-45)
    skin, line = "#FFD9B8", "#C9825B"
    index = p.stroke([(0, 16), (0, -118)], 32)
    fist = p.rbox(26, 40, 100, 90, 38)
    thumb = p.ellipse(-20, 58, 18, 24, -25)
    m = p.union(index, fist, thumb)
    cv.paint(m, skin, ow=4, outline=line, shade=0.45, light=0.3, shade_size=12,
             shadow=dict(dx=4, dy=8, blur=7, alpha=0.28))
    for x in (30, 54):
        p.flat(p.stroke([(x, -2), (x, 14)], 3.4), "#D9986F", 0.9)
    p.flat(p.arc(-6, 58, 16, 22, 120, 240, 3.4), "#D9986F", 0.9)
    p.flat(p.ellipse(0, -106, 9, 11), "#FFF1E6", 0.9)
    cuff = p.rbox(26, 94, 92, 26, 11)
    p.paint(cuff, "#4DA3FF", ow=4, shade=0.3, light=0.3)
    return cv


def guide_bubble():
    cv = Canvas(520, 220)
    body = cv.rrect(16, 12, 504, 176, 60)
    tail = cv.rounded_poly([(80, 150), (150, 150), (56, 212)], 8)
    m = cv.union(body, tail)
    cv.paint(m, "#FFFFFF", ow=5, outline="#8FCBF2", shade=0.18, light=0, shade_dir=(0, 1), shade_size=10,
             shadow=dict(dx=0, dy=6, blur=6, alpha=0.2))
    return cv


# ================================================================ panels
def panel(border="#8FCBF2"):
    cv = Canvas(1100, 720)
    m = cv.rrect(24, 18, 1076, 690, 64)
    cv.paint(m, "#FFFFFF", ow=7, outline=border, shade=0.12, light=0, shade_dir=(0, 1), shade_size=16,
             shadow=dict(dx=0, dy=10, blur=12, alpha=0.25))
    inner = cv.minus(cv.rrect(44, 38, 1056, 670, 48), cv.rrect(48, 42, 1052, 666, 44))
    cv.flat(inner, lighter(border, 0.55), 0.8)
    return cv


CONFETTI_COLS = ["#FF5E5B", "#FFC93C", "#4DA3FF", "#5CCB5F", "#9B7BEA", "#FF8FC0", "#2EC4B6", "#FF9F43"]


def confetti_piece(cv, x, y, s, rot, col, kind):
    p = Pen(cv, x, y, s, rot=rot)
    if kind == 0:
        m = p.rbox(0, 0, 12, 26, 4)
    elif kind == 1:
        m = p.circle(0, 0, 8)
    elif kind == 2:
        m = p.star(0, 0, 13, 6, round_=1.5)
    else:
        m = p.curve([(-14, -4), (-5, 4), (5, -4), (14, 4)], 6)
    cv.paint(m, col, ow=0, shade=0.25, light=0.2, shade_size=3 * s)


def panel_completed():
    cv = panel("#FFC93C")
    rnd = random.Random(77)
    placed = 0
    while placed < 46:
        x, y = rnd.uniform(70, 1030), rnd.uniform(70, 650)
        if 250 < x < 850 and (y < 250 or y > 470) or 330 < x < 770:
            continue
        confetti_piece(cv, x, y, rnd.uniform(1.3, 2.0), rnd.uniform(0, 360), rnd.choice(CONFETTI_COLS), rnd.randrange(4))
        placed += 1
    glow = cv.circle(550, 330, 170)
    cv.glow(glow, "#FFF3C4", 40, 0.9)
    trophy(Pen(cv, 550, 340, 1.3))
    # three stars along the top, the middle one raised and larger
    for (x, y, s, rot) in [(370, 120, 0.95, -14), (550, 88, 1.15, 0), (730, 120, 0.95, 14)]:
        sp = Pen(cv, x, y, s, rot=rot)
        st = sp.star(0, 0, 72, 34, round_=9)
        sp.paint(st, "#FFC93C", ow=4.5, outline=darker("#FFC93C", 0.35), shade=0.5, light=0.5, gloss=0.7,
                 shadow=dict(dx=0, dy=5, blur=5, alpha=0.25))
    return cv


def trophy(p):
    gold = "#FFC23A"
    cup = p.smooth([(-70, -64), (70, -64), (62, -4), (34, 36), (0, 48), (-34, 36), (-62, -4)])
    handles = p.union(p.arc(-72, -24, 30, 32, 90, 270, 14), p.arc(72, -24, 30, 32, -90, 90, 14))
    stem = p.rpoly([(-14, 40), (14, 40), (20, 78), (-20, 78)], 5)
    base = p.rbox(0, 96, 110, 36, 10)
    plinth = p.rbox(0, 76, 74, 16, 6)
    sil = p.union(cup, handles, stem, base, plinth)
    p.shadow(sil, dy=8, blur=8, alpha=0.22)
    p.paint(handles, gold, shade=0.3, light=0.2)
    p.paint(stem, darker(gold, 0.05), shade=0.4, light=0.2)
    p.paint(plinth, gold, shade=0.4, light=0.2)
    p.paint(base, "#B9784A", shade=0.35, light=0.3)
    p.paint(cup, gold, shade=0.5, light=0.45, gloss=0.7)
    p.paint(p.ellipse(0, -64, 70, 12), darker(gold, 0.2), ow=3, shade=0, light=0)
    p.paint(p.star(0, -10, 26, 12, round_=3), "#FFFFFF", ow=0, shade=0.2, light=0)
    p.paint(p.rbox(0, 96, 60, 14, 5), "#FFE3A3", ow=0, shade=0, light=0)


def confetti():
    cv = Canvas(256, 256)
    rnd = random.Random(88)
    for _ in range(26):
        x, y = rnd.uniform(24, 232), rnd.uniform(24, 232)
        confetti_piece(cv, x, y, rnd.uniform(1.0, 1.6), rnd.uniform(0, 360), rnd.choice(CONFETTI_COLS), rnd.randrange(4))
    return cv


def frame(w, h, hole_w, hole_h, r_out, r_in, col="#FFFFFF", accent="#FFC93C", dots=True):
    cv = Canvas(w, h)
    hx0, hy0 = (w - hole_w) / 2, (h - hole_h) / 2
    outer = cv.rrect(0, 0, w, h, r_out)
    hole = cv.rrect(hx0, hy0, hx0 + hole_w, hy0 + hole_h, r_in)
    ring = cv.minus(outer, hole)
    bw = hx0
    cv.paint(ring, col, ow=0, shade=0.25, light=0.0, shade_dir=(0, 1), shade_size=bw * 0.3, soft=0.8)
    edge = cv.minus(outer, cv.rrect(3, 3, w - 3, h - 3, r_out - 3))
    cv.flat(edge, accent, 0.9)
    lip = cv.minus(cv.rrect(hx0 - 4, hy0 - 4, hx0 + hole_w + 4, hy0 + hole_h + 4, r_in + 4), hole)
    cv.flat(lip, darker(accent, 0.05), 0.9)
    if dots:
        k = 0
        step = max(60, bw * 3.2)
        x = r_out
        while x < w - r_out:
            for y in (bw / 2, h - bw / 2):
                cv.flat(cv.circle(x, y, bw * 0.17), CONFETTI_COLS[k % len(CONFETTI_COLS)], 0.9)
                k += 1
            x += step
    # a soft inner shadow thrown onto the photo
    sh = cv.minus(cv.rrect(hx0 - 40, hy0 - 40, hx0 + hole_w + 40, hy0 + hole_h + 40, r_in), cv.shift(hole, 0, 4))
    box = sh.filter(ImageFilter.GaussianBlur(6 * cv.ss))
    from PIL import ImageChops
    inner = ImageChops.multiply(box, hole)
    cv.flat(inner, (46, 38, 78), 0.35, soft=0)
    return cv


def photo_frame():
    return frame(1660, 960, 1600, 900, 56, 28)


def thumb_frame():
    return frame(480, 300, 440, 260, 30, 16, dots=False)


def thumb_empty():
    cv = Canvas(440, 260)
    m = cv.rrect(0, 0, 440, 260, 18)
    cv.paint(m, "#EAF4FD", grad=("#F3F9FF", "#DDEBF8"), ow=0, soft=0.8)
    p = Pen(cv, 220, 130, 1.0)
    pic = p.rbox(0, 0, 150, 110, 18)
    p.flat(pic, "#C9DCF0")
    inner = p.rbox(0, 0, 124, 84, 10)
    p.flat(inner, "#F3F9FF")
    p.flat(p.inter(p.union(p.poly([(-62, 42), (-22, -6), (12, 30), (30, 12), (62, 42)])), inner), "#C9DCF0")
    p.flat(p.circle(32, -18, 11), "#FFE08A")
    dash = []
    x = 24
    while x < 420:
        dash.append(cv.rrect(x, 10, x + 16, 15, 2.5))
        dash.append(cv.rrect(x, 245, x + 16, 250, 2.5))
        x += 28
    y = 26
    while y < 236:
        dash.append(cv.rrect(10, y, 15, y + 16, 2.5))
        dash.append(cv.rrect(425, y, 430, y + 16, 2.5))
        y += 28
    cv.flat(Pen.union(*dash), "#B7CDE5", 0.9)
    return cv


def logo_icon():
    cv = Canvas(320, 320)
    bgm = cv.rrect(10, 10, 310, 310, 72)
    cv.shadow(bgm, dy=6, blur=6, alpha=0.25)
    cv.paint(bgm, "#FF9F43", grad=("#FFC24A", "#FF7E6B"), ow=0, soft=0.8)
    cv.flat(cv.minus(bgm, cv.shift(bgm, 0, 8)), "#FFFFFF", 0.4)
    # a tilted photo
    p = Pen(cv, 140, 178, 1.0, rot=-8)
    card_m = p.rbox(0, 0, 186, 150, 18)
    p.paint(card_m, "#FFFFFF", ow=0, shade=0.15, light=0, shadow=dict(dx=0, dy=6, blur=6, alpha=0.25))
    pic = p.rbox(0, -8, 160, 112, 10)
    p.paint(pic, "#7CCBF6", grad=("#6CC4F4", "#D6F3FF"), ow=0, shade=0, light=0)
    p.flat(p.inter(p.ellipse(-30, 60, 110, 56), pic), "#8ED665")
    p.flat(p.inter(p.ellipse(60, 70, 90, 50), pic), "#6FC653")
    O.sun(p.sub(42, -36, 0.42), face=False)
    # speech bubble with sound waves
    b = Pen(cv, 226, 92, 1.0)
    bub = p.union(b.ellipse(0, 0, 66, 54), b.rpoly([(-40, 30), (-10, 44), (-52, 74)], 6))
    b.paint(bub, "#FFFFFF", ow=0, shade=0.18, light=0, shadow=dict(dx=0, dy=5, blur=5, alpha=0.25))
    for k, (r, wdt) in enumerate([(12, 9), (26, 8), (40, 8)]):
        if k == 0:
            b.flat(b.circle(-20, 0, 9), "#FF7E6B")
        else:
            b.flat(b.arc(-26, 0, r, r * 1.1, -50, 50, wdt), "#FF7E6B")
    return cv
