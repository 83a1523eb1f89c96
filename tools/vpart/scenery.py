"""Scenery pieces shared by the photos and the backgrounds: sky, hills, fences, houses, rooms."""
import math
import random

from PIL import Image

from . import colors as C
from .colors import darker, lighter, mix
from .pen import Pen
from . import objects as O


def fill(cv, top, bottom=None, box=None):
    x0, y0, x1, y1 = box or (0, 0, cv.w, cv.h)
    m = cv.rrect(x0, y0, x1, y1, 0)
    if bottom is None:
        cv.flat(m, top, soft=0)
    else:
        cv.paint(m, top, grad=(top, bottom), soft=0)


def sky(cv, top=C.SKY_TOP, bottom=C.SKY_BOTTOM, h=None):
    fill(cv, top, bottom, (0, 0, cv.w, h or cv.h))


def wave_pts(w, base, amp, wl, phase, bottom, step=8, x0=0):
    pts = [(x0, bottom)]
    x = x0
    while x <= w + step:
        pts.append((x, base - amp * math.sin(2 * math.pi * x / wl + phase)))
        x += step
    pts.append((w + step, bottom))
    return pts


def hill(cv, base, amp, wl, phase, col, bottom=None, rim=True, shade=0.0):
    m = cv.poly(wave_pts(cv.w, base, amp, wl, phase, bottom or cv.h + 10))
    cv.paint(m, col, shade=shade, light=0.7 if rim else 0, shade_dir=(0, 1), shade_size=18,
             shadow=dict(dx=0, dy=-4, blur=14, alpha=0.10))
    return m


def hill_blob(cv, cx, top, rx, col, bottom=None, light=0.6):
    """A single round hill (a wide ellipse cut off at the bottom)."""
    bottom = bottom or cv.h + 10
    m = cv.ellipse(cx, top + (bottom - top), rx, bottom - top)
    cv.paint(m, col, light=light, shade_dir=(0, 1), shade_size=22, shadow=dict(dx=0, dy=-4, blur=14, alpha=0.08))
    return m


def clouds(cv, spots, seed=1, col="#FFFFFF"):
    for (x, y, s) in spots:
        O.cloud(Pen(cv, x, y, s), col)


def grass_tufts(cv, y0, y1, n, col, seed=3):
    rnd = random.Random(seed)
    for _ in range(n):
        x = rnd.uniform(0, cv.w)
        y = rnd.uniform(y0, y1)
        k = rnd.uniform(0.7, 1.2)
        pts = [(x - 10 * k, y), (x - 6 * k, y - 16 * k), (x, y - 4 * k), (x + 5 * k, y - 18 * k), (x + 10 * k, y)]
        cv.flat(cv.stroke(pts, 3.2 * k), col, 0.75)


def flowers(cv, spots, seed=5):
    rnd = random.Random(seed)
    petals = ["#FF8FC0", "#FFFFFF", "#FFD23F", "#B197FC", "#FF7A6B"]
    for (x, y, s) in spots:
        O.flower(Pen(cv, x, y, s), petal=rnd.choice(petals), center="#FFC93C" if rnd.random() < 0.8 else "#FF9F43")


def fence(cv, x0, x1, y_top, y_bot, col="#FFFFFF", step=64, w=40):
    outline = darker("#E8D8C0", 0.35)
    rails = cv.union(cv.rrect(x0, y_top + (y_bot - y_top) * 0.28, x1, y_top + (y_bot - y_top) * 0.28 + 18, 8),
                     cv.rrect(x0, y_top + (y_bot - y_top) * 0.68, x1, y_top + (y_bot - y_top) * 0.68 + 18, 8))
    cv.paint(rails, darker(col, 0.08), ow=2.6, outline=outline, shade=0.3, light=0)
    x = x0 + 6
    while x < x1 - 10:
        pts = [(x, y_bot), (x, y_top + 18), (x + w / 2, y_top), (x + w, y_top + 18), (x + w, y_bot)]
        plank = cv.rounded_poly(pts, 6)
        cv.paint(plank, col, ow=2.6, outline=outline, shade=0.35, light=0, shade_size=8,
                 shadow=dict(dx=4, dy=4, blur=5, alpha=0.12))
        x += step


def house(cv, x0, y_ground, w, h, wall="#FFE7B8", roof="#FF7A5C", door="#C97B4A"):
    p = Pen(cv, 0, 0)
    x1 = x0 + w
    top = y_ground - h
    body = cv.rrect(x0, top, x1, y_ground, 14)
    chim = cv.rrect(x1 - w * 0.28, top - h * 0.62, x1 - w * 0.16, top - h * 0.15, 8)
    cv.paint(chim, "#D9704F", ow=3, shade=0.35, light=0.2, shadow=True)
    cv.paint(body, wall, ow=3, shade=0.35, light=0.25, shadow=dict(dx=10, dy=10, blur=14, alpha=0.18))
    roof_m = cv.rounded_poly([(x0 - w * 0.1, top + 20), ((x0 + x1) / 2, top - h * 0.58), (x1 + w * 0.1, top + 20)], 16)
    cv.paint(roof_m, roof, ow=3, shade=0.35, light=0.35, shadow=dict(dx=0, dy=10, blur=10, alpha=0.2))
    # roof tiles: soft scallops along the eaves
    cv.flat(cv.rrect(x0 - w * 0.06, top + 2, x1 + w * 0.06, top + 16, 7), darker(roof, 0.15), 0.9)
    # round attic window
    aw = cv.circle((x0 + x1) / 2, top - h * 0.2, w * 0.07)
    cv.paint(aw, "#BDE7FF", ow=5, outline="#FFFFFF", shade=0.2, light=0)
    # door
    dw = w * 0.24
    dx0 = (x0 + x1) / 2 - dw / 2
    dm = cv.rrect(dx0, y_ground - h * 0.5, dx0 + dw, y_ground + 6, dw / 2)
    cv.paint(dm, door, ow=3, shade=0.35, light=0.2)
    cv.paint(cv.circle(dx0 + dw * 0.78, y_ground - h * 0.22, 7), "#FFD23F", ow=2, shade=0, light=0)
    # windows
    for wx in (x0 + w * 0.1, x1 - w * 0.1 - w * 0.22):
        wy = top + h * 0.16
        ww, wh = w * 0.22, h * 0.3
        win = cv.rrect(wx, wy, wx + ww, wy + wh, 12)
        cv.paint(win, "#BDE7FF", ow=7, outline="#FFFFFF", shade=0.25, light=0)
        cv.flat(cv.union(cv.rrect(wx + ww / 2 - 3, wy, wx + ww / 2 + 3, wy + wh, 2),
                         cv.rrect(wx, wy + wh / 2 - 3, wx + ww, wy + wh / 2 + 3, 2)), "#FFFFFF")
        cv.flat(cv.stroke([(wx + 12, wy + wh / 2 - 12), (wx + ww / 2 - 14, wy + 14)], 6), "#FFFFFF", 0.6)
        box = cv.rrect(wx - 8, wy + wh + 4, wx + ww + 8, wy + wh + 26, 8)
        cv.paint(box, "#B9784A", ow=2.6, shade=0.3, light=0)
        for k in range(4):
            O.flower(Pen(cv, wx + ww * (0.12 + k * 0.25), wy + wh + 2, 0.55), petal=["#FF8FC0", "#FFD23F", "#FF7A6B", "#B197FC"][k], stem=False)


def path(cv, pts_top, y_bot, col="#F3D9A4"):
    m = cv.poly(pts_top)
    cv.paint(m, col, shade=0.2, light=0, shade_dir=(0, 1))


def wall_room(cv, wall, floor, y_floor, dots=None, seed=7):
    fill(cv, wall, lighter(wall, 0.25) if False else darker(wall, 0.04), (0, 0, cv.w, y_floor))
    if dots:
        rnd = random.Random(seed)
        for row in range(0, int(y_floor) // 70 + 1):
            for col in range(0, cv.w // 70 + 2):
                x = col * 70 + (35 if row % 2 else 0) + rnd.uniform(-4, 4)
                y = row * 70 + 30
                if y < y_floor - 20:
                    cv.flat(cv.star(x, y, 9, 4.5, round_=1.5) if (row + col) % 3 == 0 else cv.circle(x, y, 5), dots, 0.55)
    cv.paint(cv.rrect(0, y_floor, cv.w, cv.h, 0), floor, grad=(lighter(floor, 0.05), darker(floor, 0.08)), soft=0)
    # skirting board
    cv.paint(cv.rrect(-10, y_floor - 16, cv.w + 10, y_floor + 4, 4), "#FFFFFF", ow=0, shade=0.3, light=0,
             shadow=dict(dx=0, dy=4, blur=6, alpha=0.15))


def floor_boards(cv, y_floor, col, n=9):
    for i in range(1, n):
        x = i * cv.w / n
        cv.flat(cv.stroke([(x + (x - cv.w / 2) * 0.0, y_floor + 6), (x + (x - cv.w / 2) * 0.5, cv.h + 10)], 3), darker(col, 0.12), 0.6)


def window(cv, x0, y0, w, h, curtain="#FF8FB1", view=None):
    frame = cv.rrect(x0, y0, x0 + w, y0 + h, 18)
    cv.paint(frame, "#FFFFFF", ow=0, shade=0.25, light=0, shadow=dict(dx=0, dy=8, blur=10, alpha=0.16))
    glass_box = (x0 + 16, y0 + 16, x0 + w - 16, y0 + h - 16)
    glass = cv.rrect(*glass_box, 10)
    sub = Image.new("L", (cv.W, cv.H), 0)
    if view:
        view(cv, glass, glass_box)
    else:
        cv.paint(glass, C.SKY_TOP, grad=(C.SKY_TOP, C.SKY_BOTTOM), ow=0, shade=0)
    cv.flat(cv.union(cv.rrect(x0 + w / 2 - 6, y0 + 10, x0 + w / 2 + 6, y0 + h - 10, 3),
                     cv.rrect(x0 + 10, y0 + h / 2 - 6, x0 + w - 10, y0 + h / 2 + 6, 3)), "#FFFFFF")
    cv.flat(cv.inter(cv.stroke([(x0 + 40, y0 + h * 0.4), (x0 + w * 0.3, y0 + 40)], 10), glass), "#FFFFFF", 0.45)
    # curtains
    for side in (0, 1):
        cx = x0 - 30 if side == 0 else x0 + w + 30
        d = 1 if side == 0 else -1
        pts = [(cx - 40 * d, y0 - 30), (cx + 70 * d, y0 - 30), (cx + 52 * d, y0 + h * 0.45), (cx + 30 * d, y0 + h * 0.62),
               (cx + 52 * d, y0 + h + 40), (cx - 40 * d, y0 + h + 40)]
        cm = cv.smooth(pts, steps=10)
        cv.paint(cm, curtain, ow=3, shade=0.4, light=0.3, shadow=dict(dx=0, dy=6, blur=8, alpha=0.16))
        for k in range(3):
            fx = cx + (-12 + k * 22) * d
            cv.flat(cv.stroke([(fx, y0 - 10), (fx + 6 * d, y0 + h * 0.4)], 4), darker(curtain, 0.12), 0.5)
    rod = cv.rrect(x0 - 90, y0 - 42, x0 + w + 90, y0 - 28, 7)
    cv.paint(rod, "#B9784A", ow=2.6, shade=0.3, light=0.2)


def window_view(cv, glass, box):
    """Sky, a cloud and a hill seen through a window."""
    x0, y0, x1, y1 = box
    cv.paint(glass, C.SKY_TOP, grad=("#7CCBF6", "#D4F1FF"), ow=0, shade=0)
    hillm = cv.inter(cv.ellipse((x0 + x1) / 2 + 40, y1 + 30, (x1 - x0) * 0.75, (y1 - y0) * 0.4), glass)
    cv.paint(hillm, C.GRASS_LIGHT, ow=0, shade=0, light=0)
    cl = cv.union(cv.ellipse(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3, 40, 18), cv.circle(x0 + (x1 - x0) * 0.33, y0 + (y1 - y0) * 0.25, 22))
    cv.flat(cv.inter(cl, glass), "#FFFFFF", 0.95)


def table(cv, y_top, col="#FFFFFF", check="#FFB3C1"):
    """A table with a gingham cloth filling the bottom of the picture."""
    top = cv.rrect(-20, y_top, cv.w + 20, cv.h + 20, 0)
    cv.paint(top, col, ow=0, shade=0, light=0, shadow=dict(dx=0, dy=-6, blur=12, alpha=0.12))
    step = 70
    bands = []
    for i in range(-2, cv.w // step + 4):
        x = i * step
        # vertical bands fan out a little for perspective
        xb = cv.w / 2 + (x - cv.w / 2) * 1.25
        bands.append(cv.poly([(x, y_top), (x + step / 2, y_top), (xb + step / 2 * 1.25, cv.h + 20), (xb, cv.h + 20)]))
    vb = Pen.union(*bands)
    hb = []
    y = y_top
    k = 0
    while y < cv.h + 20:
        hgt = 30 + k * 5
        hb.append(cv.rrect(-20, y, cv.w + 20, y + hgt / 2, 0))
        y += hgt
        k += 1
    hbm = Pen.union(*hb)
    cv.flat(cv.inter(vb, top), check, 0.55, soft=0.6)
    cv.flat(cv.inter(hbm, top), check, 0.55, soft=0.6)
    cv.crescent(top, "#2E2650", 0.0)
    cv.flat(cv.rrect(-20, y_top - 2, cv.w + 20, y_top + 10, 0), darker(check, 0.1), 0.5)
