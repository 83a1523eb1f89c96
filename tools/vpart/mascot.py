"""Nupi, the app's mascot: a round orange-yellow creature with big eyes and two bobble antennae."""
import math

from . import colors as C
from .colors import darker, lighter

OUT = 3.2  # outline width at scale 1


class Pose:
    def __init__(self, mouth="smile", eyes="open", arms=("down", "down"), look=(0.0, 0.0), tilt=0.0, hold=(62, 62)):
        self.mouth, self.eyes, self.arms, self.look, self.tilt = mouth, eyes, arms, look, tilt
        self.hold = hold  # where the hands of a holding pose go


# Arm angles (degrees from straight down, positive = outwards) by pose name.
ARM_ANGLE = {"down": 28, "wave": 150, "up": 140, "hold": -48, "side": 75, "hug": -30}


def draw_mascot(cv, cx, cy, s=1.0, pose=None, hands_front=None):
    """Draw Nupi with the body centre at (cx, cy); the body is about 270*s wide.

    hands_front: called after the body and before the front hands, to draw a held item.
    Returns the canvas positions of the two hands.
    """
    p = pose or Pose()

    def T(x, y):
        a = math.radians(p.tilt)
        xr, yr = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
        return cx + xr * s, cy + yr * s

    def TP(pts):
        return [T(x, y) for x, y in pts]

    ow = OUT * s
    body_c = C.NUPI_BODY
    # ground shadow
    gx, gy = T(0, 150)
    cv.flat(cv.ellipse(gx, gy, 120 * s, 16 * s), C.SHADOW if hasattr(C, "SHADOW") else (60, 50, 90), 0.16)

    # body silhouette: a soft gumdrop
    body_pts = []
    for i in range(96):
        t = 2 * math.pi * i / 96
        x = math.cos(t)
        y = math.sin(t)
        w = 132 + 10 * max(0.0, y)        # a little wider at the bottom
        h = 124 if y < 0 else 128
        body_pts.append((x * w, y * h + 6))
    body = cv.poly(TP(body_pts))

    # feet
    feet = cv.union(cv.ellipse(*T(-55, 128), 40 * s, 24 * s), cv.ellipse(*T(55, 128), 40 * s, 24 * s))
    cv.paint(feet, darker(body_c, 0.12), ow=ow, shade=0.5)

    # antennae (behind the head)
    for side in (-1, 1):
        stalk = [T(side * 30, -100), T(side * 44, -140), T(side * 66, -168)]
        cv.paint(cv.curve(stalk, 12 * s), darker(body_c, 0.06), ow=ow)
        bx, by = T(side * 70, -174)
        cv.paint(cv.circle(bx, by, 21 * s), C.NUPI_ANT, ow=ow, shade=0.5, gloss=0.7)

    hands = {}
    arms_back = []
    arms_front = []
    for side, name in zip((-1, 1), p.arms):
        ang = ARM_ANGLE.get(name, name if isinstance(name, (int, float)) else 28)
        sx, sy = side * 112, 40
        a = math.radians(ang)
        L = 62
        hx, hy = sx + side * math.sin(a) * L, sy + math.cos(a) * L
        if name == "hold":
            hx, hy = side * p.hold[0], p.hold[1]
        arm = [T(sx, sy), T((sx + hx) / 2 + side * 6, (sy + hy) / 2), T(hx, hy)]
        hands[side] = T(hx, hy)
        (arms_front if name in ("hold", "hug") else arms_back).append(arm)

    for arm in arms_back:
        cv.paint(cv.curve(arm, 30 * s), body_c, ow=ow, shade=0.4)

    cv.paint(body, body_c, ow=ow, shade=0.55, light=0.5,
             shadow=dict(dx=0, dy=6 * s, blur=8 * s, alpha=0.18))
    belly = cv.ellipse(*T(0, 74), 80 * s, 52 * s)
    cv.paint(cv.inter(belly, body), C.NUPI_BELLY, shade=0.25, soft=1.0)

    # cheeks
    for side in (-1, 1):
        ch = cv.ellipse(*T(side * 86, 28), 22 * s, 14 * s)
        cv.glow(ch, C.CHEEK, 3 * s, 0.85)

    # eyes
    lx, ly = p.look
    for side in (-1, 1):
        ex, ey = T(side * 44, -24)
        if p.eyes == "closed":
            # happy closed eyes: upward arcs
            cv.flat(cv.arc(ex, ey + 6 * s, 22 * s, 18 * s, 200, 340, 8 * s), C.INK)
            continue
        white = cv.ellipse(ex, ey, 31 * s, 37 * s)
        cv.paint(white, C.WHITE, ow=ow * 0.9, outline=darker(body_c, 0.45), shade=0.25)
        px, py = ex + (lx * 9 + side * 2) * s, ey + (ly * 9 + 5) * s
        cv.flat(cv.ellipse(px, py, 20 * s, 23 * s), C.INK)
        cv.flat(cv.circle(px + 7 * s, py - 9 * s, 7.5 * s), C.WHITE)
        cv.flat(cv.circle(px - 7 * s, py + 9 * s, 3.2 * s), C.WHITE, 0.8)
    # brows for a friendly look
    # mouth
    mx, my = T(0, 30)
    if p.mouth == "smile":
        cv.flat(cv.arc(mx, my - 8 * s, 28 * s, 18 * s, 20, 160, 7 * s), C.INK)
    elif p.mouth == "talk":
        mouth = cv.ellipse(mx, my + 6 * s, 19 * s, 17 * s)
        cv.paint(mouth, "#8A2F45", ow=2.2 * s, outline=C.INK, soft=0.8)
        tongue = cv.inter(cv.ellipse(mx, my + 18 * s, 13 * s, 9 * s), mouth)
        cv.flat(tongue, "#FF7C8E")
    elif p.mouth == "happy":
        pts = [(mx - 32 * s + 64 * s * i / 30, my - 6 * s + math.sin(math.pi * i / 30) * 30 * s) for i in range(31)]
        mouth = cv.poly(pts)
        cv.paint(mouth, "#8A2F45", ow=2.4 * s, outline=C.INK, soft=0.8)
        tongue = cv.inter(cv.ellipse(mx, my + 22 * s, 17 * s, 10 * s), mouth)
        cv.flat(tongue, "#FF7C8E")

    if hands_front:
        hands_front(cv, hands)
    for arm in arms_front:
        cv.paint(cv.curve(arm, 30 * s), body_c, ow=ow, shade=0.35)
    return hands
