"""Things: category icons and the objects of the built-in photos. Each fits a box of about 200 x 200
local units around the pen's origin, so `Pen(cv, x, y, s)` draws it about 200*s pixels tall."""
import math

from . import colors as C
from .colors import darker, lighter, mix

INK = C.INK


# ---------------------------------------------------------------- animals
def puppy_face(p):
    fur, patch, ear = "#F6DDB4", "#C98A55", "#9C6136"
    ears = []
    head = p.ellipse(0, 5, 80, 72)
    p.shadow(p.union(head, p.ellipse(-78, 0, 30, 60, 18), p.ellipse(78, 0, 30, 60, -18)), dy=6, blur=8, alpha=0.2)
    p.paint(head, fur, shade=0.45, light=0.4)
    p.paint(p.inter(p.circle(34, -18, 30), head), patch, ow=0, shade=0.2, light=0)
    for side in (-1, 1):
        e = p.smooth([(side * 48, -58), (side * 78, -62), (side * 104, -30), (side * 102, 20),
                      (side * 86, 46), (side * 66, 30), (side * 58, -16)])
        p.paint(e, ear, shade=0.45, light=0.25)
        ears.append(e)
    muzzle = p.ellipse(0, 38, 46, 33)
    p.paint(muzzle, "#FFF4E2", ow=0, shade=0.3, light=0)
    p.eye(-32, -14, 12)
    p.eye(32, -14, 12)
    # tongue first so the mouth line sits over it
    tongue = p.smooth([(-11, 50), (11, 50), (13, 70), (0, 80), (-13, 70)])
    p.paint(tongue, "#FF7E93", ow=2.4, shade=0.3, light=0)
    p.flat(p.arc(-11, 40, 11, 10, 10, 170, 4), INK)
    p.flat(p.arc(11, 40, 11, 10, 10, 170, 4), INK)
    nose = p.smooth([(-18, 18), (0, 15), (18, 18), (8, 32), (0, 35), (-8, 32)])
    p.paint(nose, "#3D3552", ow=0, shade=0, light=0, gloss=0.8)
    p.flat(p.stroke([(0, 30), (0, 42)], 4), INK)
    p.cheek(-56, 22, 14)
    p.cheek(56, 22, 14)


# ---------------------------------------------------------------- toys
def teddy(p):
    fur, light_fur = "#C98A55", "#F0CDA0"
    sil = p.union(p.circle(0, -40, 60), p.ellipse(0, 50, 58, 55), p.circle(-48, -88, 24), p.circle(48, -88, 24))
    p.shadow(sil, dy=6, blur=8, alpha=0.22)
    for side in (-1, 1):
        p.paint(p.ellipse(side * 42, 94, 26, 22), fur)  # legs
    body = p.ellipse(0, 48, 56, 54)
    p.paint(body, fur)
    p.paint(p.ellipse(0, 58, 33, 32), light_fur, ow=0, shade=0.2, light=0)
    for side in (-1, 1):
        p.paint(p.ellipse(side * 44, 100, 17, 14), light_fur, ow=2.5, shade=0.2, light=0)
        p.paint(p.ellipse(side * 58, 38, 20, 34, side * -32), fur, shade=0.4)  # arms
        ear = p.circle(side * 48, -88, 24)
        p.paint(ear, fur)
        p.paint(p.circle(side * 48, -86, 12), light_fur, ow=0, shade=0.2, light=0)
    head = p.circle(0, -40, 60)
    p.paint(head, fur, light=0.45)
    p.paint(p.ellipse(0, -18, 28, 22), light_fur, ow=0, shade=0.25, light=0)
    p.paint(p.ellipse(0, -27, 11, 8), INK, ow=0, shade=0, light=0, gloss=0.6)
    p.flat(p.arc(-7, -16, 7, 6, 10, 170, 3.5), INK)
    p.flat(p.arc(7, -16, 7, 6, 10, 170, 3.5), INK)
    p.eye(-24, -50, 9)
    p.eye(24, -50, 9)
    p.cheek(-38, -24, 11)
    p.cheek(38, -24, 11)
    bow = p.union(p.rpoly([(0, 10), (-30, -6), (-30, 26)], 7), p.rpoly([(0, 10), (30, -6), (30, 26)], 7))
    p.paint(bow, "#FF5E7E", shade=0.3)
    p.paint(p.circle(0, 10, 9), "#FF5E7E", shade=0.2)


def blocks(p):
    """Three toy blocks, two below and one on top."""
    specs = [(-52, 42, "#FF5E5B", "star"), (52, 42, "#4DA3FF", "heart"), (0, -58, "#FFC93C", "circle")]
    sil = p.union(*[p.rbox(x + 8, y - 8, 104, 104, 16) for x, y, _, _ in specs])
    p.shadow(sil, dy=8, blur=8, alpha=0.24)
    for x, y, col, sym in specs:
        cube(p.sub(x, y), col, sym)


def cube(p, col, sym, size=96):
    h = size / 2
    d = 18
    top = p.rpoly([(-h, -h), (-h + d, -h - d), (h + d, -h - d), (h, -h)], 5)
    side = p.rpoly([(h, -h), (h + d, -h - d), (h + d, h - d), (h, h)], 5)
    front = p.rbox(0, 0, size, size, 14)
    p.paint(p.union(top, side), darker(col, 0.15), shade=0, light=0)
    p.paint(p.inter(top, p.minus(top, front)), lighter(col, 0.3), ow=0, shade=0, light=0)
    p.paint(front, col, shade=0.35, light=0.4)
    p.paint(p.rbox(0, 0, size - 22, size - 22, 10), lighter(col, 0.18), ow=0, shade=0.1, light=0)
    if sym == "star":
        p.paint(p.star(0, 2, 30, 14, round_=3), "#FFFFFF", ow=0, shade=0.15, light=0)
    elif sym == "heart":
        p.paint(heart_mask(p, 0, 2, 30), "#FFFFFF", ow=0, shade=0.15, light=0)
    else:
        p.paint(p.circle(0, 0, 24), "#FFFFFF", ow=0, shade=0.15, light=0)


def heart_mask(p, x, y, r):
    pts = []
    for i in range(80):
        t = 2 * math.pi * i / 80
        hx = 16 * math.sin(t) ** 3
        hy = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x + hx * r / 16, y + hy * r / 16 - r * 0.1))
    return p.poly(pts)


def balloon(p, col="#FF5E6C", string=110, to=None):
    body = p.smooth([(0, -92), (52, -78), (76, -30), (66, 30), (30, 74), (0, 84), (-30, 74), (-66, 30), (-76, -30), (-52, -78)])
    ex, ey = to or (-2, 90 + string)
    p.flat(p.curve([(0, 90), (ex * 0.3 - 10, 90 + (ey - 90) * 0.35), (ex * 0.7 + 10, 90 + (ey - 90) * 0.7), (ex, ey)], 3.5),
           "#8A8296")
    p.shadow(body, dy=8, blur=10, alpha=0.18)
    p.paint(p.rpoly([(0, 78), (12, 98), (-12, 98)], 4), darker(col, 0.1), shade=0, light=0)
    p.paint(body, col, shade=0.5, light=0.4, gloss=0.9)
    p.flat(p.ellipse(-30, -40, 10, 22, 25), "#FFFFFF", 0.65)


def ball(p):
    r = 92
    disc = p.circle(0, 0, r)
    p.shadow(disc, dy=8, blur=8, alpha=0.22)
    p.paint(disc, "#FFFFFF", shade=0, light=0)
    cols = ["#FF5E5B", "#FFC93C", "#4DA3FF", "#FFFFFF", "#5CCB5F", "#FFFFFF"]
    for i, col in enumerate(cols):
        a0 = -90 + i * 60
        pts = [(0, 0)]
        for k in range(21):
            a = math.radians(a0 + 60 * k / 20)
            pts.append((r * 1.05 * math.cos(a), r * 1.05 * math.sin(a)))
        # bend the wedge edges a little so it reads as a sphere
        seg = p.smooth([(0, 0)] + pts[1::4] + [pts[-1]], steps=6)
        p.flat(p.inter(seg, disc), col)
    p.cv.ring(disc, darker("#4DA3FF", 0.45), 3.2 * p.s)
    p.cv.crescent(disc, "#2E2650", 0.28)
    p.paint(p.circle(0, 0, 18), "#FFFFFF", ow=2.4, shade=0.2, light=0)
    p.flat(p.ellipse(-36, -44, 26, 14, -35), "#FFFFFF", 0.7)


# ---------------------------------------------------------------- clothes
def tshirt(p, col="#FF5E5B", star="#FFD23F"):
    pts = [(-34, -84), (-20, -72), (0, -66), (20, -72), (34, -84), (100, -50), (80, -4), (62, -16),
           (62, 88), (-62, 88), (-62, -16), (-80, -4), (-100, -50)]
    m = p.rpoly(pts, 10)
    p.paint(m, col, shade=0.45, light=0.35, shadow=True)
    p.flat(p.curve([(-34, -80), (-18, -66), (0, -60), (18, -66), (34, -80)], 8), darker(col, 0.18))
    for side in (-1, 1):
        p.flat(p.stroke([(side * 97, -44), (side * 79, -6)], 8), lighter(col, 0.35))
    p.paint(p.star(0, 18, 38, 17, round_=4), star, ow=2.4, shade=0.25, light=0)


# ---------------------------------------------------------------- food
def apple(p, col="#FF4D4D"):
    pts = [(0, -58), (30, -76), (66, -62), (84, -18), (74, 36), (44, 76), (16, 82), (0, 74), (-16, 82),
           (-44, 76), (-74, 36), (-84, -18), (-66, -62), (-30, -76)]
    body = p.smooth(pts)
    p.paint(p.curve([(0, -56), (2, -78), (10, -98)], 9), "#8A5A3A", shade=0, light=0)
    p.paint(body, col, shade=0.5, light=0.35, shadow=True)
    p.flat(p.ellipse(-40, -36, 13, 22, 30), "#FFFFFF", 0.6)
    leaf = p.smooth([(8, -84), (34, -104), (62, -100), (38, -80)])
    p.paint(leaf, "#5CCB5F", shade=0.3, light=0.3)
    p.flat(p.curve([(12, -86), (36, -95), (56, -98)], 2.5), darker("#5CCB5F", 0.3))


def banana(p):
    outer = [(math.cos(math.radians(a)) * 100, -40 + math.sin(math.radians(a)) * 100) for a in range(10, 171, 8)]
    inner = [(math.cos(math.radians(a)) * 84, -62 + math.sin(math.radians(a)) * 86) for a in range(166, 13, -8)]
    m = p.rpoly(outer + inner, 10)
    p.paint(m, "#FFD93B", shade=0.5, light=0.4, shadow=True)
    p.flat(p.curve([(-70, 10), (-30, 36), (30, 36), (70, 10)], 3), darker("#FFD93B", 0.18))
    p.paint(p.rbox(-99, -30, 12, 22, 4, -10), "#8A6A3A", ow=2.4, shade=0, light=0)
    p.paint(p.circle(95, -24, 6), "#6B4F2E", ow=0, shade=0, light=0)


def strawberry(p):
    body = p.smooth([(0, -66), (48, -70), (82, -40), (78, 4), (52, 50), (16, 88), (0, 92), (-16, 88),
                     (-52, 50), (-78, 4), (-82, -40), (-48, -70)])
    p.paint(body, "#FF4760", shade=0.55, light=0.35, shadow=True)
    for i, (x, y) in enumerate([(-46, -30), (-14, -34), (18, -34), (50, -28), (-58, 8), (-28, 4), (4, 2),
                                (36, 4), (60, 4), (-40, 40), (-10, 38), (20, 40), (44, 38), (-22, 68), (8, 70)]):
        seed = p.ellipse(x, y, 4.2, 6.5, (x * 0.4))
        p.flat(seed, "#FFE08A")
    leaves = []
    for k in range(5):
        a = math.radians(-90 + (k - 2) * 38)
        tip = (math.cos(a) * 46, -66 + math.sin(a) * 30 + 8)
        leaves.append(p.rpoly([(-12 + (k - 2) * 6, -62), tip, (12 + (k - 2) * 6, -62)], 4))
    crown = p.union(*leaves, p.ellipse(0, -66, 34, 14))
    p.paint(crown, "#4DBB4F", shade=0.3, light=0.3)
    p.paint(p.curve([(0, -72), (2, -92), (8, -104)], 8), "#4DBB4F", shade=0, light=0)
    p.flat(p.ellipse(-44, -16, 9, 20, 25), "#FFFFFF", 0.45)


def grapes(p):
    col = "#9B5DE5"
    balls = [(-45, -38), (-15, -44), (15, -44), (45, -38), (-30, -8), (0, -12), (30, -8), (58, -10), (-58, -10),
             (-14, 22), (16, 22), (44, 20), (-42, 20), (0, 52), (28, 50), (-28, 50), (12, 80), (-14, 80)]
    r = 21
    sil = p.union(*[p.circle(x, y, r) for x, y in balls])
    p.shadow(sil, dy=6, blur=8, alpha=0.22)
    p.paint(p.curve([(0, -64), (4, -86), (14, -100)], 9), "#8A5A3A", shade=0, light=0)
    leaf = p.smooth([(6, -72), (30, -104), (66, -106), (78, -84), (50, -66), (24, -64)])
    p.paint(leaf, "#5CCB5F", shade=0.3, light=0.3)
    p.flat(p.curve([(12, -74), (40, -88), (66, -92)], 2.5), darker("#5CCB5F", 0.3))
    for x, y in sorted(balls, key=lambda b: b[1]):
        g = p.circle(x, y, r)
        p.paint(g, col, ow=3.0, shade=0.5, light=0.3)
        p.flat(p.ellipse(x - 7, y - 8, 5, 7, 30), "#FFFFFF", 0.65)


# ---------------------------------------------------------------- colors
def palette(p):
    base = p.smooth([(-96, -18), (-70, -70), (0, -88), (72, -66), (98, -10), (80, 48), (30, 76), (8, 58),
                     (-12, 40), (-38, 62), (-80, 44)])
    hole = p.ellipse(-2, 14, 17, 14)
    m = p.minus(base, hole)
    p.paint(m, "#F6D9A8", shade=0.45, light=0.4, shadow=True)
    for (x, y, col) in [(-56, -28, "#FF5E5B"), (-18, -58, "#FFC93C"), (28, -56, "#5CCB5F"), (64, -20, "#4DA3FF"),
                        (52, 26, "#9B7BEA")]:
        blob = p.smooth([(x - 16, y - 4), (x - 6, y - 17), (x + 12, y - 14), (x + 17, y + 3), (x + 6, y + 15), (x - 12, y + 12)])
        p.paint(blob, col, ow=2.2, shade=0.3, light=0.3)
        p.flat(p.circle(x - 5, y - 5, 4), "#FFFFFF", 0.7)
    # brush across the palette
    b = p.sub(-24, 52, rot=-38)
    b.paint(b.rbox(-10, 0, 120, 14, 7), "#B9784A", ow=2.6, shade=0.3, light=0.2)
    b.paint(b.rbox(56, 0, 20, 18, 3), "#C9CED9", ow=2.6, shade=0.3, light=0.2)
    b.paint(b.smooth([(66, -9), (88, -7), (104, 0), (88, 7), (66, 9)]), "#FF5E5B", ow=2.6, shade=0.3, light=0.2)


def rainbow(p):
    for i, col in enumerate(["#FF5E5B", "#FF9F43", "#FFD23F", "#5CCB5F", "#4DA3FF", "#9B7BEA"]):
        r = 96 - i * 12
        p.flat(p.arc(0, 40, r, r, 180, 360, 12.5), col)


# ---------------------------------------------------------------- body
def hand(p, skin="#FFD2AE"):
    fingers = [((-34, -2), (-44, -78), 26), ((-11, -6), (-13, -96), 27), ((12, -6), (16, -90), 27), ((33, 0), (44, -62), 24)]
    parts = [p.rbox(0, 40, 96, 100, 40)]
    for a, b, w in fingers:
        parts.append(p.stroke([a, b], w))
    parts.append(p.stroke([(-34, 52), (-62, 18), (-84, -10)], 28))
    m = p.union(*parts)
    p.paint(m, skin, shade=0.45, light=0.3, shadow=True, shade_size=14)
    for a, b, w in fingers:
        tx, ty = b
        p.flat(p.ellipse(tx + (a[0] - tx) * 0.08, ty + 9, 7, 8), lighter(skin, 0.5), 0.85)
    p.flat(p.arc(-4, 46, 30, 22, 200, 300, 3), darker(skin, 0.2), 0.7)
    cuff = p.rbox(0, 98, 88, 26, 10)
    p.paint(cuff, "#4DA3FF", shade=0.3, light=0.3)


def smiley_face(p, skin="#FFD2AE"):
    head = p.circle(0, 0, 90)
    p.paint(head, skin, shade=0.45, light=0.35, shadow=True)
    p.eye(-30, -12, 13)
    p.eye(30, -12, 13)
    mouth = p.poly([(-40 + 80 * i / 20, 18 + math.sin(math.pi * i / 20) * 36) for i in range(21)])
    p.paint(mouth, "#8A2F45", ow=2.4, outline=INK, shade=0, light=0)
    p.flat(p.inter(p.ellipse(0, 44, 20, 11), mouth), "#FF7C8E")
    p.cheek(-58, 22, 16)
    p.cheek(58, 22, 16)


# ---------------------------------------------------------------- transport
def car(p, col="#FF5E5B"):
    cabin = p.rpoly([(-58, -70), (40, -70), (72, -8), (-80, -8)], 18)
    body = p.rbox(0, 18, 200, 66, 26)
    sil = p.union(cabin, body, p.circle(-56, 52, 30), p.circle(56, 52, 30))
    p.shadow(sil, dy=8, blur=8, alpha=0.22)
    p.paint(p.union(cabin, body), col, shade=0.45, light=0.35)
    for win in ([(-50, -58), (-8, -58), (-8, -14), (-66, -14)], [(2, -58), (34, -58), (58, -14), (2, -14)]):
        w = p.rpoly(win, 8)
        p.paint(w, "#CFEFFF", ow=2.4, shade=0.25, light=0)
        p.flat(p.inter(p.stroke([(win[0][0] + 6, -20), (win[0][0] + 24, -56)], 7), w), "#FFFFFF", 0.8)
    p.flat(p.rbox(0, 22, 180, 6, 3), lighter(col, 0.35), 0.9)
    p.paint(p.rbox(90, 8, 16, 16, 6), "#FFE58A", ow=2.4, shade=0, light=0)
    p.paint(p.rbox(-92, 6, 12, 14, 5), "#FFB3B3", ow=2.4, shade=0, light=0)
    for x in (-56, 56):
        p.paint(p.circle(x, 52, 28), "#3D3552", ow=0, shade=0.2, light=0.3)
        p.paint(p.circle(x, 52, 12), "#D7DCE6", ow=0, shade=0.3, light=0)


def bus(p, col="#FFC93C"):
    body = p.rbox(0, -4, 210, 120, 26)
    sil = p.union(body, p.circle(-58, 58, 26), p.circle(58, 58, 26))
    p.shadow(sil, dy=8, blur=8, alpha=0.22)
    p.paint(body, col, shade=0.45, light=0.35)
    for x in (-74, -30, 14):
        p.paint(p.rbox(x, -30, 36, 40, 9), "#CFEFFF", ow=2.4, shade=0.2, light=0)
    p.paint(p.rbox(72, -10, 40, 80, 9), "#CFEFFF", ow=2.4, shade=0.2, light=0)
    p.flat(p.rbox(-20, 26, 170, 8, 4), darker(col, 0.15))
    for x in (-58, 58):
        p.paint(p.circle(x, 58, 24), "#3D3552", ow=0, shade=0.2, light=0.3)
        p.paint(p.circle(x, 58, 10), "#D7DCE6", ow=0, shade=0.3, light=0)


# ---------------------------------------------------------------- nature
def sun(p, r=44, rays=True, face=True):
    if rays:
        for k in range(10):
            a = math.radians(k * 36 - 90)
            ray = p.rpoly([(math.cos(a - 0.17) * (r + 8), math.sin(a - 0.17) * (r + 8)),
                           (math.cos(a) * (r + 30), math.sin(a) * (r + 30)),
                           (math.cos(a + 0.17) * (r + 8), math.sin(a + 0.17) * (r + 8))], 4)
            p.paint(ray, "#FFC93C", ow=0, shade=0, light=0)
    disc = p.circle(0, 0, r)
    p.glow(disc, "#FFF2B0", r * 0.3, 0.6)
    p.paint(disc, "#FFD23F", ow=0, shade=0.35, light=0.45)
    if face:
        f = r / 44
        p.flat(p.arc(-15 * f, -4 * f, 6 * f, 5 * f, 200, 340, 3.5 * f), INK)
        p.flat(p.arc(15 * f, -4 * f, 6 * f, 5 * f, 200, 340, 3.5 * f), INK)
        p.flat(p.arc(0, 8 * f, 13 * f, 9 * f, 20, 160, 3.5 * f), INK)
        p.cheek(-26 * f, 10 * f, 8 * f)
        p.cheek(26 * f, 10 * f, 8 * f)


def tree(p, leaf="#52BE4F", trunk="#A86B43", fruit=None):
    tr = p.rpoly([(-16, 0), (16, 0), (22, 96), (-22, 96)], 8)
    p.paint(tr, trunk, shade=0.4, light=0.2, shadow=True)
    circles = [(0, -52, 56), (-52, -16, 44), (50, -16, 46), (-20, 14, 44), (24, 14, 44), (0, -10, 50)]
    crown = p.union(*[p.circle(x, y, r) for x, y, r in circles])
    p.shadow(crown, dy=8, blur=10, alpha=0.2)
    p.paint(crown, leaf, shade=0.45, light=0.35)
    for x, y, r in [(-30, -58, 14), (26, -34, 11), (-50, -6, 10), (10, 6, 12)]:
        p.flat(p.circle(x, y, r), lighter(leaf, 0.28), 0.8)
    if fruit:
        for x, y in [(-28, -22), (30, -54), (36, 14), (-46, 20), (4, -78)]:
            p.paint(p.circle(x, y, 9), fruit, ow=2.2, shade=0.3, light=0, gloss=0.6)


def flower(p, petal="#FF8FC0", center="#FFD23F", stem=True):
    if stem:
        p.paint(p.curve([(0, 0), (4, 40), (0, 80)], 7), "#4DBB4F", ow=2, shade=0, light=0)
        p.paint(p.ellipse(14, 50, 14, 7, -30), "#5CCB5F", ow=2, shade=0.2, light=0)
    petals = p.union(*[p.circle(math.cos(math.radians(a)) * 18, math.sin(math.radians(a)) * 18, 14) for a in range(0, 360, 72)])
    p.paint(petals, petal, ow=2.4, shade=0.35, light=0.2)
    p.paint(p.circle(0, 0, 11), center, ow=2.2, shade=0.3, light=0)


def cloud(p, col="#FFFFFF", shadow=True):
    m = p.union(p.ellipse(0, 10, 100, 34), p.circle(-40, -4, 38), p.circle(12, -22, 50), p.circle(58, 0, 34))
    if shadow:
        p.shadow(m, dy=6, blur=10, alpha=0.1)
    p.paint(m, col, ow=0, shade=0.22, light=0, shade_dir=(0, 1), shade_size=14)


def bush(p, col="#4FB84C"):
    m = p.union(p.ellipse(0, 10, 90, 40), p.circle(-45, -8, 40), p.circle(10, -26, 48), p.circle(56, -2, 36))
    p.paint(m, col, shade=0.45, light=0.3, shadow=dict(dx=0, dy=6 * p.s, blur=8 * p.s, alpha=0.18))
    for x, y in [(-30, -20), (22, -38), (50, -10)]:
        p.flat(p.circle(x, y, 9), lighter(col, 0.3), 0.8)


# ---------------------------------------------------------------- hygiene
def toothbrush(p, handle="#FF6FA5"):
    b = p.sub(0, 0, rot=-32)
    hmask = b.union(b.rbox(-30, 0, 150, 22, 11), b.rbox(58, -2, 50, 26, 12))
    b.paint(hmask, handle, shade=0.4, light=0.35, shadow=True)
    b.flat(b.rbox(-40, 0, 70, 6, 3), lighter(handle, 0.45), 0.9)
    bristles = b.union(*[b.rbox(x, -24, 9, 28, 3) for x in (44, 54, 64, 74)])
    b.paint(bristles, "#E8F7FF", ow=2.2, shade=0.25, light=0)
    paste = b.smooth([(36, -38), (48, -50), (62, -44), (76, -52), (88, -40), (82, -32), (40, -30)])
    b.paint(paste, "#FFFFFF", ow=2.2, outline="#6CC3E8", shade=0.2, light=0)
    b.flat(b.curve([(44, -40), (60, -42), (78, -42)], 4), "#7FD6F0", 0.9)


def bubble(p, r=20):
    m = p.circle(0, 0, r)
    p.flat(m, "#FFFFFF", 0.25)
    ring = p.minus(m, p.circle(0, 0, r - max(2.5, r * 0.12)))
    p.flat(ring, "#FFFFFF", 0.9)
    p.flat(p.ellipse(-r * 0.38, -r * 0.4, r * 0.22, r * 0.14, -40), "#FFFFFF", 0.95)
    p.flat(p.arc(0, 0, r * 0.72, r * 0.72, 20, 70, max(2, r * 0.1)), "#CBB8FF", 0.7)


def soap(p, col="#FFB3D1"):
    m = p.rbox(0, 0, 120, 70, 28)
    p.paint(m, col, shade=0.4, light=0.4, shadow=True)
    p.paint(p.rbox(0, -4, 80, 34, 16), lighter(col, 0.35), ow=0, shade=0.15, light=0)


def hygiene(p):
    soap(p.sub(-40, 60, 0.9))
    toothbrush(p.sub(10, -10, 1.05))
    for (x, y, r) in [(-70, -60, 22), (-40, -92, 14), (62, 54, 18), (84, 24, 11), (-90, 10, 12), (30, 88, 12)]:
        bubble(p.sub(x, y), r)


# ---------------------------------------------------------------- pets
def cat(p, fur="#FFA95C", stripe="#EE8A3C", belly="#FFF0DC"):
    sil = p.union(p.circle(0, -52, 58), p.ellipse(0, 44, 62, 64))
    p.shadow(sil, dy=6, blur=8, alpha=0.2)
    tail = p.curve([(44, 90), (94, 76), (104, 30), (84, -6)], 24)
    p.paint(tail, fur, shade=0.4, light=0.2)
    p.flat(p.inter(p.circle(84, -2, 16), tail), stripe)
    body = p.smooth([(-34, -10), (34, -10), (62, 40), (60, 90), (30, 108), (-30, 108), (-60, 90), (-62, 40)])
    p.paint(body, fur, shade=0.45, light=0.3)
    p.paint(p.ellipse(0, 56, 30, 44), belly, ow=0, shade=0.2, light=0)
    for x in (-24, 24):
        p.paint(p.ellipse(x, 104, 20, 13), belly, ow=2.8, shade=0.2, light=0)
    for side in (-1, 1):
        ear = p.rpoly([(side * 20, -96), (side * 56, -124), (side * 56, -72)], 8)
        p.paint(ear, fur, shade=0.35, light=0.3)
        p.flat(p.rpoly([(side * 30, -94), (side * 50, -112), (side * 50, -82)], 5), "#FFB0B8")
    head = p.ellipse(0, -50, 64, 54)
    p.paint(head, fur, shade=0.4, light=0.35)
    for dx in (-14, 0, 14):
        p.flat(p.stroke([(dx, -102), (dx * 0.8, -88)], 6), stripe)
    for side in (-1, 1):
        p.flat(p.stroke([(side * 60, -56), (side * 46, -54)], 5), stripe)
        p.flat(p.stroke([(side * 56, 20), (side * 44, 26)], 6), stripe)
    p.paint(p.ellipse(0, -30, 28, 19), belly, ow=0, shade=0.15, light=0)
    for side in (-1, 1):
        ex, ey = side * 26, -56
        p.paint(p.ellipse(ex, ey, 14, 16), "#9BE36B", ow=2.6, outline=INK, shade=0.2, light=0)
        p.flat(p.ellipse(ex + 1, ey + 1, 6, 12), INK)
        p.flat(p.circle(ex + 5, ey - 6, 4.5), "#FFFFFF")
    p.paint(p.rpoly([(-8, -40), (8, -40), (0, -31)], 3), "#FF7E93", ow=0, shade=0, light=0)
    p.flat(p.arc(-7, -30, 7, 6, 10, 170, 3.2), INK)
    p.flat(p.arc(7, -30, 7, 6, 10, 170, 3.2), INK)
    for side in (-1, 1):
        for dy in (-6, 4):
            p.flat(p.stroke([(side * 34, -34 + dy * 0.5), (side * 70, -38 + dy * 1.6)], 2.6), "#8C6F66")
    p.cheek(-40, -28, 10)
    p.cheek(40, -28, 10)


def bird(p, col="#53B6F5", belly="#FFE9A8"):
    sil = p.ellipse(0, 0, 72, 64)
    p.shadow(sil, dy=6, blur=8, alpha=0.2)
    for x in (-16, 14):
        p.flat(p.stroke([(x, 56), (x, 80)], 5), "#F29A38")
        p.flat(p.stroke([(x - 10, 82), (x + 10, 82)], 5), "#F29A38")
    tail = p.rpoly([(-58, 0), (-104, -26), (-96, 8), (-106, 30), (-56, 26)], 10)
    p.paint(tail, darker(col, 0.12), shade=0.3, light=0.2)
    body = p.smooth([(-64, 8), (-56, -36), (-10, -64), (36, -58), (66, -22), (70, 20), (44, 56), (-6, 64), (-48, 48)])
    p.paint(body, col, shade=0.45, light=0.35)
    p.paint(p.inter(p.ellipse(18, 26, 46, 36), body), belly, ow=0, shade=0.2, light=0)
    wing = p.smooth([(-40, -6), (-2, -14), (18, 8), (0, 32), (-38, 30), (-56, 14)])
    p.paint(wing, darker(col, 0.1), shade=0.35, light=0.3)
    p.flat(p.curve([(-40, 14), (-16, 20), (4, 18)], 3), darker(col, 0.3), 0.7)
    # tuft
    p.paint(p.rpoly([(0, -60), (6, -84), (18, -62)], 4), col, shade=0, light=0)
    p.paint(p.rpoly([(12, -60), (28, -80), (30, -56)], 4), col, shade=0, light=0)
    beak = p.rpoly([(62, -22), (96, -10), (62, 4)], 5)
    p.paint(beak, "#FFA93A", shade=0.3, light=0.2)
    p.eye(38, -28, 9)
    p.cheek(44, -4, 10)


# ---------------------------------------------------------------- household
def rug(p, col="#FFC3D8"):
    m = p.ellipse(0, 0, 200, 48)
    p.paint(m, col, ow=0, shade=0.3, light=0, shade_dir=(0, 1))
    p.flat(p.minus(p.ellipse(0, 0, 170, 36), p.ellipse(0, 0, 160, 31)), lighter(col, 0.5), 0.9)


ICONS = {
    "animals": puppy_face,
    "toys": teddy,
    "clothes": tshirt,
    "colors": palette,
    "body": hand,
    "transport": car,
    "hygiene": hygiene,
}


def food_icon(p):
    banana(p.sub(22, 36, 0.82, rot=-14))
    apple(p.sub(-26, -8, 0.82))


def nature_icon(p):
    sun(p.sub(62, -70, 0.72))
    tree(p.sub(-20, 6, 0.9))


ICONS["food"] = food_icon
ICONS["nature"] = nature_icon
