"""The five built-in photos. Every clip's thing is drawn centred on its pinned point:
canvas offset (x, y) from the centre, y up, is picture pixel (800 + x, 450 - y)."""
from . import colors as C
from . import objects as O
from . import people as P
from . import scenery as S
from .canvas import Canvas
from .colors import darker, lighter
from .pen import Pen

W, H = 1600, 900

# Clip positions, in the catalogue's own units (also written into Data.txt).
PHOTOS = [
    ("Def_Cat_Family", [("Brother_EN", 128, -176), ("Mother_EN", 350, 50)]),
    ("Def_Cat_Friend", [("Carl_EN", -300, 30), ("Lisa_EN", 280, 30)]),
    ("Def_Cat_Pets", [("Bird_EN", 250, -180), ("Cat_EN", -180, -160)]),
    ("Def_Cat_Toys", [("Blocks_EN", -300, -200), ("Baloon_EN", 150, 130), ("Ball_EN", 430, -170)]),
    ("Def_Cat_Food", [("Apple_EN", -300, -130), ("Strawberry_EN", 75, -200), ("Grapes_EN", 280, 75)]),
]


def px(x, y):
    return 800 + x, 450 - y


def outdoor(cv, hill_far=C.GRASS_LIGHT, hill_near="#8FD866", horizon=560, sun_at=(150, 120), clouds=None):
    S.sky(cv, "#6CC4F4", "#D6F3FF", horizon + 60)
    if sun_at:
        O.sun(Pen(cv, sun_at[0], sun_at[1], 1.3))
    S.clouds(cv, clouds or [(560, 120, 0.9), (1300, 150, 1.1), (980, 70, 0.6)])
    S.hill_blob(cv, 300, horizon - 90, 520, "#B4E48C")
    S.hill_blob(cv, 1320, horizon - 120, 600, "#A3DE7C")
    S.hill(cv, horizon, 18, 900, 0.6, hill_near)


def family():
    cv = Canvas(W, H)
    outdoor(cv, horizon=600, sun_at=(1480, 110), clouds=[(640, 110, 0.9), (1150, 160, 0.75), (240, 200, 0.6)])
    S.fence(cv, 560, W + 40, 500, 640)
    O.tree(Pen(cv, 1470, 420, 1.7), fruit="#FF5E5B")
    S.house(cv, 110, 690, 400, 300)
    # grass and a path to the door
    ground = cv.poly(S.wave_pts(W, 660, 8, 700, 1.2, H + 10))
    cv.paint(ground, "#86D35F", ow=0, light=0.5, shade_dir=(0, 1), shade_size=16)
    S.grass_tufts(cv, 690, 890, 60, "#5DB84A", seed=11)
    S.path(cv, [(270, 690), (350, 690), (440, H + 10), (150, H + 10)], H)
    O.bush(Pen(cv, 610, 650, 0.9))
    S.flowers(cv, [(60, 760, 0.9), (540, 800, 1.0), (620, 840, 0.8), (1380, 800, 1.0), (1520, 760, 0.9), (1300, 860, 0.8)], seed=2)
    # mother and brother hold hands; each is centred on its own point
    mx, my = px(350, 50)
    bx, by = px(128, -176)
    mother = Pen(cv, mx, my - 105, 1.05)
    brother = Pen(cv, bx, by - 80, 0.8)
    P.mother(mother, dress="#9B7BEA", pose=((108, 312), "wave"))
    P.kid(brother, shirt="#5CCB5F", pants="#3D6FB8", shoe="#FF9F43", hair=C.HAIR["brown"], pose=("down", (138, 104)))
    return cv


def friends():
    cv = Canvas(W, H)
    outdoor(cv, horizon=580, sun_at=(180, 120), clouds=[(600, 100, 0.8), (1250, 130, 1.0), (950, 200, 0.55)])
    O.tree(Pen(cv, 1480, 420, 1.8))
    O.tree(Pen(cv, 90, 450, 1.4), leaf="#4CB64A")
    ground = cv.poly(S.wave_pts(W, 640, 10, 800, 0.3, H + 10))
    cv.paint(ground, "#86D35F", ow=0, light=0.5, shade_dir=(0, 1), shade_size=16)
    S.grass_tufts(cv, 660, 890, 60, "#5DB84A", seed=12)
    swing_set(cv, 790, 330, 660)
    slide(cv, 180, 700)
    sandbox(cv, 1280, 800)
    S.flowers(cv, [(60, 800, 0.9), (720, 860, 0.8), (900, 830, 0.9), (1560, 860, 0.8)], seed=8)
    cx, cy = px(-300, 30)
    lx, ly = px(280, 30)
    P.kid(Pen(cv, cx, cy - 110, 1.2), shirt="#4DA3FF", pants="#35508F", hair=C.HAIR["brown"], shoe="#FF5E5B",
          pose=("down", "wave"))
    P.kid(Pen(cv, lx, ly - 110, 1.2), girl=True, shirt="#FF6F91", hair=C.HAIR["ginger"], shoe="#9B7BEA",
          skin=C.SKIN[0], pose=("wave", "down"))
    return cv


def swing_set(cv, cx, top, ground):
    col = "#FF8A4C"
    legs = [(cx - 190, ground), (cx - 150, top), (cx + 150, top), (cx + 190, ground)]
    frame = cv.union(cv.stroke([legs[0], legs[1]], 18), cv.stroke([legs[3], legs[2]], 18),
                     cv.stroke([(cx - 160, top), (cx + 160, top)], 18))
    cv.paint(frame, col, ow=3, shade=0.3, light=0.2, shadow=dict(dx=6, dy=8, blur=8, alpha=0.15))
    for sx in (cx - 70, cx + 70):
        ch = cv.union(cv.stroke([(sx - 32, top), (sx - 32, ground - 110)], 5), cv.stroke([(sx + 32, top), (sx + 32, ground - 110)], 5))
        cv.paint(ch, "#B8C0CF", ow=2, shade=0, light=0)
        seat = cv.rrect(sx - 44, ground - 116, sx + 44, ground - 100, 7)
        cv.paint(seat, "#4DA3FF" if sx < cx else "#FFC93C", ow=3, shade=0.3, light=0.2, shadow=True)


def slide(cv, x, ground):
    ladder = cv.union(cv.stroke([(x - 70, ground), (x - 70, ground - 260)], 14),
                      cv.stroke([(x - 10, ground), (x - 10, ground - 260)], 14))
    cv.paint(ladder, "#4DA3FF", ow=3, shade=0.2, light=0.2)
    for k in range(5):
        y = ground - 40 - k * 48
        cv.paint(cv.stroke([(x - 70, y), (x - 10, y)], 9), "#4DA3FF", ow=2.5, shade=0, light=0)
    plat = cv.rrect(x - 84, ground - 272, x + 10, ground - 250, 8)
    cv.paint(plat, "#FFC93C", ow=3, shade=0.3, light=0.2)
    chute = cv.smooth([(x - 4, ground - 262), (x + 30, ground - 262), (x + 160, ground - 70), (x + 250, ground - 20),
                       (x + 250, ground + 4), (x + 200, ground - 4), (x + 120, ground - 50), (x - 4, ground - 236)], steps=10)
    cv.paint(chute, "#FF5E5B", ow=3, shade=0.35, light=0.35, shadow=dict(dx=6, dy=10, blur=10, alpha=0.16))


def sandbox(cv, cx, cy):
    box = cv.rrect(cx - 170, cy - 40, cx + 170, cy + 60, 20)
    cv.paint(box, "#D9A066", ow=3, shade=0.35, light=0.2, shadow=True)
    sand = cv.rrect(cx - 150, cy - 28, cx + 150, cy + 44, 14)
    cv.paint(sand, "#FBE3A8", ow=0, shade=0.2, light=0)
    pail = cv.rounded_poly([(cx + 60, cy - 60), (cx + 120, cy - 60), (cx + 110, cy + 10), (cx + 70, cy + 10)], 8)
    cv.paint(pail, "#4DA3FF", ow=3, shade=0.3, light=0.3)
    cv.flat(cv.arc(cx + 90, cy - 60, 30, 26, 180, 360, 4), darker("#4DA3FF", 0.3))
    mound = cv.ellipse(cx - 70, cy + 10, 60, 30)
    cv.paint(cv.inter(mound, sand), "#F4CF86", ow=0, shade=0.3, light=0.3)
    spade = Pen(cv, cx - 40, cy - 30, 1.0, rot=30)
    spade.paint(spade.rbox(0, -20, 10, 50, 5), "#FF5E5B", ow=2.5, shade=0, light=0)
    spade.paint(spade.smooth([(-18, 6), (18, 6), (14, 34), (0, 44), (-14, 34)]), "#FFC93C", ow=2.5, shade=0.3, light=0)


def pets():
    cv = Canvas(W, H)
    outdoor(cv, horizon=540, sun_at=(1460, 110), clouds=[(500, 110, 0.85), (1000, 80, 0.7), (220, 220, 0.55)])
    S.fence(cv, -20, W + 40, 430, 580, col="#FFF6E8")
    O.tree(Pen(cv, 150, 360, 1.7))
    ground = cv.poly(S.wave_pts(W, 590, 10, 900, 2.2, H + 10))
    cv.paint(ground, "#86D35F", ow=0, light=0.5, shade_dir=(0, 1), shade_size=16)
    O.bush(Pen(cv, 1400, 560, 1.3), "#55BD4F")
    O.bush(Pen(cv, 360, 575, 0.9), "#55BD4F")
    S.grass_tufts(cv, 620, 890, 70, "#5DB84A", seed=13)
    S.flowers(cv, [(80, 760, 1.0), (300, 830, 0.9), (880, 800, 0.8), (1320, 800, 0.9), (1480, 720, 1.0),
                   (1540, 850, 0.8), (820, 660, 0.7)], seed=4)
    butterfly(cv, 860, 420, 0.9, "#FF8FC0")
    butterfly(cv, 1200, 330, 0.7, "#FFC93C")
    cxp, cyp = px(-180, -160)
    bxp, byp = px(250, -180)
    O.rug(Pen(cv, cxp, cyp + 150, 0.75), "#FFD7E6")
    O.cat(Pen(cv, cxp, cyp + 8, 1.2))
    Pen(cv, bxp, byp + 118, 1.35).ground(0, 0, 60, 10, 0.18)
    O.bird(Pen(cv, bxp, byp + 8, 1.35))
    return cv


def butterfly(cv, x, y, s, col):
    p = Pen(cv, x, y, s)
    for side in (-1, 1):
        p.paint(p.ellipse(side * 24, -12, 24, 20, side * 20), col, ow=2.5, shade=0.3, light=0.3)
        p.paint(p.ellipse(side * 20, 16, 16, 13, side * -20), lighter(col, 0.2), ow=2.5, shade=0.3, light=0.2)
    p.paint(p.rbox(0, 2, 10, 46, 5), C.INK, ow=0, shade=0, light=0)
    p.flat(p.curve([(-2, -20), (-10, -36), (-16, -40)], 2.5), C.INK)
    p.flat(p.curve([(2, -20), (10, -36), (16, -40)], 2.5), C.INK)


def toys():
    cv = Canvas(W, H)
    floor_y = 560
    S.wall_room(cv, "#FFF1D6", "#E9B77E", floor_y, dots="#FFD79A")
    S.floor_boards(cv, floor_y, "#E9B77E")
    S.window(cv, 140, 90, 340, 290, curtain="#8FD3F4", view=S.window_view)
    shelf(cv, 1160, 250)
    O.rug(Pen(cv, 860, 740, 3.3), "#B9E6FF")
    bx, by = px(-300, -200)
    lx, ly = px(150, 130)
    gx, gy = px(430, -170)
    # the teddy holds the balloon's string
    O.balloon(Pen(cv, lx, ly, 1.25), "#FF5E6C", to=((890 + 46 - lx) / 1.25, (705 + 34 - ly) / 1.25))
    O.teddy(Pen(cv, 890, 705, 0.8))
    O.blocks(Pen(cv, bx, by + 10, 1.3))
    Pen(cv, gx, gy + 100, 1.1).ground(0, 0, 80, 12, 0.2)
    O.ball(Pen(cv, gx, gy, 1.1))
    return cv


def shelf(cv, x, y):
    board = cv.rrect(x - 190, y, x + 190, y + 22, 8)
    cv.paint(board, "#C98B5E", ow=3, shade=0.3, light=0.2, shadow=dict(dx=0, dy=10, blur=10, alpha=0.18))
    O.car(Pen(cv, x - 100, y - 36, 0.5), "#4DA3FF")
    O.bus(Pen(cv, x + 70, y - 46, 0.55), "#FFC93C")
    O.flower(Pen(cv, x + 170, y - 30, 0.7), stem=False)


def food():
    cv = Canvas(W, H)
    S.wall_room(cv, "#E3F6EC", "#FFFFFF", 520)
    tiles(cv, 520)
    S.window(cv, 120, 70, 320, 250, curtain="#FFD36E", view=S.window_view)
    kitchen_shelf(cv, 1330, 210)
    S.table(cv, 540, col="#FFFFFF", check="#FF9DB0")
    ax, ay = px(-300, -130)
    sx, sy = px(75, -200)
    gx, gy = px(280, 75)
    # grapes sit on a cake stand so they come up to their point
    stand(cv, gx, gy + 135, 620)
    O.grapes(Pen(cv, gx, gy, 1.3))
    Pen(cv, ax, ay + 108, 1.3).ground(0, 0, 80, 12, 0.2)
    O.apple(Pen(cv, ax, ay + 4, 1.3))
    plate(cv, sx, sy + 100, 150)
    O.strawberry(Pen(cv, sx, sy, 1.2))
    O.banana(Pen(cv, 230, 790, 0.6))
    return cv


def tiles(cv, y_floor):
    for row in range(0, y_floor // 80 + 1):
        y = row * 80
        cv.flat(cv.rrect(0, y, cv.w, y + 3, 0), "#CBEBDB", 0.8, soft=0)
        for col in range(0, cv.w // 80 + 1):
            x = col * 80 + (40 if row % 2 else 0)
            cv.flat(cv.rrect(x, y, x + 3, y + 80, 0), "#CBEBDB", 0.8, soft=0)


def kitchen_shelf(cv, x, y):
    board = cv.rrect(x - 200, y, x + 200, y + 22, 8)
    cv.paint(board, "#C98B5E", ow=3, shade=0.3, light=0.2, shadow=dict(dx=0, dy=10, blur=10, alpha=0.18))
    for i, (col, h) in enumerate([("#FF9F43", 90), ("#4DA3FF", 70), ("#FFC93C", 100)]):
        jx = x - 130 + i * 120
        jar = cv.rrect(jx - 40, y - h, jx + 40, y, 16)
        cv.paint(jar, lighter(col, 0.55), ow=3, outline=darker(col, 0.3), shade=0.25, light=0.3)
        cv.paint(cv.rrect(jx - 44, y - h - 14, jx + 44, y - h + 6, 8), col, ow=3, shade=0.3, light=0.2)


def stand(cv, x, y_plate, y_table):
    stem = cv.union(cv.rrect(x - 14, y_plate, x + 14, y_table - 10, 10), cv.ellipse(x, y_table - 8, 70, 16))
    cv.paint(stem, "#E9F4FF", ow=3, outline="#9DB7D8", shade=0.35, light=0.3, shadow=dict(dx=0, dy=8, blur=8, alpha=0.2))
    cv.paint(cv.ellipse(x, y_plate, 150, 22), "#FFFFFF", ow=3, outline="#9DB7D8", shade=0.3, light=0)


def plate(cv, x, y, r):
    cv.paint(cv.ellipse(x, y, r, r * 0.28), "#FFFFFF", ow=3, outline="#9DB7D8", shade=0.3, light=0,
             shadow=dict(dx=0, dy=8, blur=8, alpha=0.2))
    cv.flat(cv.minus(cv.ellipse(x, y, r * 0.78, r * 0.2), cv.ellipse(x, y, r * 0.74, r * 0.18)), "#9DB7D8", 0.7)


SCENES = {"Def_Cat_Family": family, "Def_Cat_Friend": friends, "Def_Cat_Pets": pets, "Def_Cat_Toys": toys,
          "Def_Cat_Food": food}


def render(photo_id):
    return SCENES[photo_id]().result().convert("RGB")
