"""Cartoon people: children and a mother, big heads and soft shapes. The pen origin is the head centre."""
import math

from . import colors as C
from .colors import darker, lighter

INK = C.INK


def face(p, r, mouth="open", look=(0.0, 0.2), lashes=False):
    k = r / 80
    for side in (-1, 1):
        ex, ey = side * 30 * k, 6 * k
        p.eye(ex, ey, 11.5 * k, look)
        p.flat(p.arc(ex, ey - 20 * k, 14 * k, 8 * k, 210, 330, 4.2 * k), darker(INK, 0), 0.85)
        if lashes:
            p.flat(p.stroke([(ex + side * 11 * k, ey - 9 * k), (ex + side * 18 * k, ey - 15 * k)], 3.4 * k), INK)
    if mouth == "open":
        pts = [(-22 * k + 44 * k * i / 20, 34 * k + math.sin(math.pi * i / 20) * 22 * k) for i in range(21)]
        m = p.poly(pts)
        p.paint(m, "#8A2F45", ow=2.4 * k, outline=INK, shade=0, light=0)
        p.flat(p.inter(p.ellipse(0, 52 * k, 13 * k, 8 * k), m), "#FF7C8E")
    else:
        p.flat(p.arc(0, 28 * k, 20 * k, 13 * k, 20, 160, 4.5 * k), INK)
    p.cheek(-46 * k, 32 * k, 14 * k)
    p.cheek(46 * k, 32 * k, 14 * k)


def arm(p, shoulder, hand, sleeve_col, skin, width=26, sleeve_frac=0.45):
    sx, sy = shoulder
    hx, hy = hand
    ex, ey = sx + (hx - sx) * sleeve_frac, sy + (hy - sy) * sleeve_frac
    p.paint(p.stroke([shoulder, hand], width * 0.86), skin, shade=0.3, light=0)
    p.paint(p.stroke([shoulder, (ex, ey)], width), sleeve_col, shade=0.3, light=0.2)
    p.paint(p.circle(hx, hy, width * 0.62), skin, shade=0.35, light=0)


def kid(p, girl=False, skin=C.SKIN[0], hair=C.HAIR["brown"], shirt="#4DA3FF", pants="#3D5A99",
        shoe="#FF5E5B", pose=("down", "down"), mouth="open", extra=None, body=True):
    """A child about 430 units tall: head (r 80) centred at the origin, feet near y 345."""
    r = 80
    # arms' hand targets
    hands = {"down": (80, 210), "wave": (118, -6), "up": (96, -40), "out": (132, 150), "hold": (100, 200)}
    if body:
        sil = p.union(p.circle(0, 0, r), p.rbox(0, 160, 130, 190, 40))
        p.shadow(sil, dy=8, blur=10, alpha=0.16)
        # legs and shoes
        for side in (-1, 1):
            if girl:
                p.paint(p.stroke([(side * 22, 230), (side * 24, 318)], 26), skin, shade=0.3, light=0)
            else:
                p.paint(p.stroke([(side * 24, 230), (side * 26, 300)], 36), pants, shade=0.3, light=0.1)
                p.paint(p.stroke([(side * 26, 300), (side * 26, 318)], 24), skin, shade=0.3, light=0)
            p.paint(p.ellipse(side * 32, 330, 32, 17), shoe, shade=0.35, light=0.3)
        # arms behind the body for poses pointing down
        for side, name in zip((-1, 1), pose):
            hx, hy = hands[name] if isinstance(name, str) else name
            if name in ("down", "hold"):
                arm(p, (side * 50, 104), (side * hx, hy), shirt, skin)
        # torso
        if girl:
            dress = p.rpoly([(-46, 82), (46, 82), (94, 262), (-94, 262)], 24)
            p.paint(dress, shirt, shade=0.38, light=0.3)
            p.flat(p.inter(p.rbox(0, 236, 220, 12, 0), dress), lighter(shirt, 0.45), 0.9)
            for x, y in [(-34, 190), (12, 216), (46, 170), (-8, 150), (-56, 238), (58, 236)]:
                p.flat(p.circle(x, y, 7), "#FFFFFF", 0.85)
        else:
            top = p.rpoly([(-52, 80), (52, 80), (60, 238), (-60, 238)], 24)
            p.paint(top, shirt, shade=0.38, light=0.3)
            for yy in (150, 192):
                p.flat(p.inter(p.rbox(0, yy, 160, 16, 0), top), lighter(shirt, 0.4), 0.9)
        p.paint(p.ellipse(0, 86, 26, 12), skin, ow=0, shade=0, light=0)

    # hair behind the head
    if girl:
        back = p.inter(p.ellipse(0, 4, 92, 88), p.rbox(0, -40, 240, 160, 0))
        p.paint(back, hair, shade=0.4, light=0.2)
        for side in (-1, 1):
            tail = p.smooth([(side * 70, -20), (side * 120, -6), (side * 134, 40), (side * 118, 86), (side * 96, 56), (side * 84, 10)])
            p.paint(tail, hair, shade=0.45, light=0.3)
    for side in (-1, 1):
        p.paint(p.circle(side * 78, 10, 16), skin, shade=0.3, light=0)
    head = p.circle(0, 0, r)
    p.paint(head, skin, shade=0.35, light=0.35)
    # fringe on top
    if girl:
        cap = p.smooth([(-84, 4), (-80, -46), (-40, -84), (10, -90), (60, -74), (86, -30), (84, 6), (60, -34),
                        (24, -46), (-6, -30), (-30, -46), (-62, -30)])
        p.paint(p.inter(cap, p.circle(0, 0, r + 8)), hair, shade=0.35, light=0.35)
        for side in (-1, 1):
            bow = p.union(p.rpoly([(side * 86, -36), (side * 64, -58), (side * 62, -16)], 6),
                          p.rpoly([(side * 86, -36), (side * 110, -58), (side * 110, -16)], 6))
            p.paint(bow, "#FF5E8A", shade=0.3, light=0.3)
            p.paint(p.circle(side * 86, -36, 9), "#FF5E8A", shade=0.2, light=0)
    else:
        cap = p.smooth([(-84, 0), (-84, -44), (-50, -84), (0, -96), (52, -86), (86, -44), (86, 0), (70, -22),
                        (50, -38), (30, -30), (10, -44), (-14, -30), (-36, -42), (-58, -26), (-72, -18)])
        p.paint(p.inter(cap, p.circle(0, 0, r + 10)), hair, shade=0.35, light=0.35)
        p.paint(p.rpoly([(-6, -86), (10, -112), (20, -84)], 5), hair, shade=0.2, light=0.2)
    face(p, r, mouth)
    if body:
        # raised arms go in front of the hair
        for side, name in zip((-1, 1), pose):
            hx, hy = hands[name] if isinstance(name, str) else name
            if name not in ("down", "hold"):
                arm(p, (side * 50, 104), (side * hx, hy), shirt, skin)
    if extra:
        extra(p)


def mother(p, skin=C.SKIN[1], hair=C.HAIR["dark"], dress="#9B7BEA", shoe="#FF6F91", pose=("down", "down")):
    """A woman about 600 units tall: head (r 66) at the origin, feet near y 540."""
    r = 66
    hands = {"down": (86, 280), "hold": (96, 300), "wave": (124, -30), "out": (150, 180)}
    sil = p.union(p.circle(0, 0, r), p.rbox(0, 280, 170, 420, 50))
    p.shadow(sil, dy=8, blur=12, alpha=0.16)
    # long hair behind
    back = p.smooth([(-72, -30), (-80, 60), (-70, 130), (-30, 150), (30, 150), (70, 130), (80, 60), (72, -30), (0, -70)])
    p.paint(back, hair, shade=0.45, light=0.2)
    for side in (-1, 1):
        p.paint(p.stroke([(side * 26, 380), (side * 28, 510)], 28), skin, shade=0.3, light=0)
        p.paint(p.ellipse(side * 36, 522, 34, 17), shoe, shade=0.35, light=0.3)
    for side, name in zip((-1, 1), pose):
        hx, hy = hands[name] if isinstance(name, str) else name
        if name in ("down", "hold"):
            arm(p, (side * 50, 120), (side * hx, hy), dress, skin, width=26, sleeve_frac=0.3)
    body = p.rpoly([(-52, 96), (52, 96), (62, 220), (112, 400), (-112, 400), (-62, 220)], 26)
    p.paint(body, dress, shade=0.45, light=0.3)
    p.flat(p.inter(p.rbox(0, 222, 200, 16, 0), body), darker(dress, 0.18), 0.95)
    for x, y in [(-60, 330), (0, 300), (56, 340), (-24, 370), (30, 376)]:
        p.paint(p.circle(x, y, 10), "#FFFFFF", ow=0, shade=0, light=0)
    p.paint(p.rbox(0, 84, 30, 40, 12), skin, ow=0, shade=0.3, light=0)
    p.paint(p.ellipse(0, 100, 30, 12), skin, ow=0, shade=0, light=0)
    for side, name in zip((-1, 1), pose):
        hx, hy = hands[name] if isinstance(name, str) else name
        if name not in ("down", "hold"):
            arm(p, (side * 50, 120), (side * hx, hy), dress, skin, width=26, sleeve_frac=0.3)
    for side in (-1, 1):
        p.paint(p.circle(side * 64, 8, 13), skin, shade=0.3, light=0)
        p.paint(p.circle(side * 64, 28, 5), "#FFD23F", ow=1.8, shade=0, light=0)
    head = p.ellipse(0, 0, r, r * 1.04)
    p.paint(head, skin, shade=0.35, light=0.35)
    cap = p.smooth([(-72, 10), (-70, -40), (-36, -74), (14, -78), (58, -56), (74, -12), (72, 14), (48, -30),
                    (20, -42), (-10, -52), (-40, -34), (-60, -14)])
    p.paint(p.inter(cap, p.ellipse(0, 0, r + 10, r + 12)), hair, shade=0.35, light=0.35)
    face(p, r, "open", lashes=True)
