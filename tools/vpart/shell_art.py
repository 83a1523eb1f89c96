"""Art of the app shell: the tutorial's tablet and badges, the consent shield, the profile form's
choice frame, age pills and text field, switches, the age path and its stones, the slide-to-quit knob
and track hints, and the parents' buttons. Drawn in the same candy style as ui.py."""
import math

from . import objects as O
from .canvas import Canvas
from .colors import darker, lighter
from .pen import Pen
from .ui import _ico_arrow, button_base, icon

INK = "#3B2F5C"


def tablet():
    """A friendly tablet seen from the front; the app lays a photo into its 640 x 360 screen."""
    cv = Canvas(760, 480)
    body = cv.rrect(10, 10, 750, 462, 56)
    cv.shadow(body, dy=10, blur=12, alpha=0.28)
    cv.paint(body, "#6C5BB5", grad=("#8C7BD6", "#5A4A9E"), ow=0, soft=0.8)
    cv.crescent(body, "#3E3270", 0.3, size=12, direction=(0, 1))
    cv.flat(cv.minus(body, cv.shift(body, 0, 6)), "#FFFFFF", 0.35)
    screen = cv.rrect(58, 52, 702, 416, 20)
    cv.flat(cv.grow(screen, 4), "#2E2454", 0.9)
    # the screen itself stays clear for the photo
    cv.img.paste((0, 0, 0, 0), None, screen)
    cv.flat(cv.circle(32, 236, 7), "#B8ACEB", 0.9)
    cv.flat(cv.circle(730, 236, 11), "#4B3C86", 0.9)
    return cv


def badge(col, draw):
    cv = Canvas(160, 160)
    face = button_base(cv, 80, 76, 66, col)
    draw(cv, Pen(cv, 80, 76, 66 / 70), col)
    return cv


def _mic(cv, p, col):
    head = p.rbox(0, -14, 36, 56, 18)
    cradle = p.arc(0, -6, 30, 32, 0, 180, 8)
    stem = p.rbox(0, 34, 8, 20, 3)
    foot = p.rbox(0, 44, 38, 8, 4)
    icon(cv, p.union(head, cradle, stem, foot), col, 160)
    cv.flat(p.circle(16, -42, 5), "#FFFFFF", 0.0)


def mic_badge():
    return badge("#FF6F91", _mic)


def _lock(cv, p, col):
    shackle = p.arc(0, -10, 22, 26, 180, 360, 10)
    body = p.rbox(0, 18, 62, 48, 12)
    hole = p.union(p.circle(0, 12, 7), p.rbox(0, 22, 6, 14, 3))
    icon(cv, p.minus(p.union(shackle, body), hole), col, 160)


def lock_badge():
    return badge("#9B7BEA", _lock)


def _info(cv, p, col):
    dot = p.circle(0, -30, 10)
    bar = p.rbox(0, 14, 18, 52, 9)
    foot = p.rbox(-2, 38, 34, 10, 5)
    icon(cv, p.union(dot, bar, foot), col, 160)


def btn_intro():
    cv = Canvas(160, 160)
    button_base(cv, 80, 76, 68, "#FF9F43")
    _info(cv, Pen(cv, 80, 76, 68 / 70), "#FF9F43")
    return cv


def _power(cv, p, col):
    ring = p.arc(0, 4, 32, 32, -55, 235, 11)
    bar = p.rbox(0, -20, 12, 44, 6)
    icon(cv, p.union(ring, bar), col, 160)


def btn_quit():
    cv = Canvas(140, 140)
    button_base(cv, 70, 66, 58, "#FF6B6B")
    _power(cv, Pen(cv, 70, 66, 58 / 70), "#FF6B6B")
    return cv


def quit_arrows():
    """Three chevrons pointing left, for the slide-to-quit hint."""
    cv = Canvas(300, 120)
    for k, op in enumerate((1.0, 0.7, 0.45)):
        p = Pen(cv, 60 + k * 90, 60, 1.0)
        m = p.union(p.rbox(-2, -18, 14, 54, 7, 35), p.rbox(-2, 18, 14, 54, 7, -35))
        # the leading chevron is solid, the ones behind it fade out
        cv.shadow(m, dy=3, blur=3, alpha=0.25 * op)
        cv.flat(m, "#FFFFFF", op)
    return cv


def shield():
    cv = Canvas(360, 360)
    p = Pen(cv, 180, 176, 1.0)
    m = p.smooth([(0, -140), (70, -112), (124, -108), (120, -10), (88, 70), (40, 118), (0, 140), (-40, 118),
                  (-88, 70), (-120, -10), (-124, -108), (-70, -112)])
    cv.shadow(m, dy=10, blur=10, alpha=0.25)
    cv.paint(m, "#4DA3FF", grad=("#7CC0FF", "#3B86E0"), ow=0, soft=0.8)
    inner = cv.shrink(m, 18)
    cv.paint(inner, "#EAF5FF", ow=0, shade=0.12, light=0, shade_dir=(0, 1), shade_size=10)
    O_heart = O.heart_mask(p, 0, -6, 66)
    p.paint(O_heart, "#FF6F91", ow=0, shade=0.3, light=0.3, gloss=0.6)
    # a small padlock on the heart
    lk = p.sub(0, 8, 0.8)
    shackle = lk.arc(0, -18, 16, 18, 180, 360, 8)
    body = lk.rbox(0, 4, 46, 34, 9)
    keyhole = lk.union(lk.circle(0, 0, 5), lk.rbox(0, 8, 5, 10, 2))
    cv.paint(lk.minus(lk.union(shackle, body), keyhole), "#FFFFFF", ow=0, shade=0.15, light=0)
    for (x, y, s) in [(-132, -126, 0.5), (140, -80, 0.38), (128, 110, 0.45)]:
        sp = Pen(cv, 180 + x, 176 + y, s)
        sp.paint(sp.star(0, 0, 40, 18, round_=5), "#FFC93C", ow=0, shade=0.3, light=0.3)
    return cv


def choice_frame():
    """The selection frame around the boy or girl choice: a thick golden ring with a soft glow."""
    cv = Canvas(400, 440)
    outer = cv.rrect(14, 14, 386, 426, 58)
    inner = cv.rrect(34, 34, 366, 406, 42)
    ring = cv.minus(outer, inner)
    cv.glow(ring, "#FFE27A", 10, 0.8)
    cv.paint(ring, "#FFC93C", ow=0, shade=0.3, light=0.3, gloss=0.5)
    # a check badge in the top right corner
    p = Pen(cv, 348, 52, 1.0)
    disc = p.circle(0, 0, 34)
    cv.paint(disc, "#45C46B", ow=0, shade=0.25, light=0.2, shadow=dict(dx=0, dy=3, blur=3, alpha=0.3))
    tick = p.union(p.rbox(-9, 6, 10, 28, 5, -45), p.rbox(8, -2, 10, 44, 5, 40))
    cv.flat(tick, "#FFFFFF")
    return cv


def choice_card(col):
    cv = Canvas(360, 400)
    m = cv.rrect(10, 8, 350, 388, 44)
    cv.shadow(m, dy=8, blur=8, alpha=0.22)
    cv.paint(m, col, grad=(lighter(col, 0.55), lighter(col, 0.2)), ow=0, soft=0.8)
    cv.flat(cv.minus(m, cv.shift(m, 0, 6)), "#FFFFFF", 0.5)
    cv.flat(cv.ellipse(180, 330, 120, 22), darker(col, 0.2), 0.25)
    return cv


def pill(col, w=300, h=120):
    cv = Canvas(w, h)
    pad = 0.08 * h
    button_base(cv, w / 2, h / 2 - pad * 0.25, 0, col, pill=(w - pad * 2, h - pad * 2.4))
    return cv


def text_field():
    cv = Canvas(900, 130)
    m = cv.rrect(8, 8, 892, 118, 54)
    cv.shadow(m, dy=5, blur=6, alpha=0.18)
    cv.paint(m, "#FFFFFF", ow=6, outline="#B8A6F0", shade=0.0, light=0)
    top = cv.minus(cv.rrect(14, 14, 886, 112, 48), cv.shift(cv.rrect(14, 14, 886, 112, 48), 0, 7))
    cv.flat(top, "#D9CFF7", 0.7)
    # a little pencil at the start of the field
    from .ui import _ico_pencil
    p = Pen(cv, 74, 64, 0.62)
    cv.paint(_ico_pencil(p), "#B8A6F0", ow=0, shade=0.1, light=0)
    return cv


def switch(on):
    cv = Canvas(200, 110)
    col = "#45C46B" if on else "#C9C2DD"
    track = cv.rrect(10, 14, 190, 96, 41)
    cv.shadow(track, dy=3, blur=4, alpha=0.2)
    cv.paint(track, col, grad=(darker(col, 0.12), lighter(col, 0.1)), ow=0, soft=0.8)
    cv.flat(cv.minus(track, cv.shift(track, 0, -5)), darker(col, 0.35), 0.35)
    kx = 146 if on else 54
    knob = cv.circle(kx, 53, 34)
    cv.shadow(knob, dy=4, blur=4, alpha=0.3)
    cv.paint(knob, "#FFFFFF", ow=0, shade=0.18, light=0, shade_dir=(0, 1), shade_size=8)
    if on:
        p = Pen(cv, 62, 55, 0.7)
        cv.flat(p.union(p.rbox(-9, 6, 10, 28, 5, -45), p.rbox(8, -2, 10, 44, 5, 40)), "#FFFFFF", 0.95)
    else:
        p = Pen(cv, 140, 55, 0.6)
        cv.flat(p.union(p.rbox(0, 0, 10, 46, 5, 45), p.rbox(0, 0, 10, 46, 5, -45)), "#FFFFFF", 0.95)
    return cv


STONE_COLS = ["#FF8FC0", "#FFC93C", "#5CCB5F", "#4DA3FF"]


def stone(k):
    """A stepping stone of the age path; the band's label is drawn on it at run time."""
    col = STONE_COLS[k]
    cv = Canvas(220, 150)
    base = cv.ellipse(110, 84, 100, 52)
    cv.shadow(base, dy=8, blur=7, alpha=0.25)
    cv.paint(cv.shift(base, 0, 10), darker(col, 0.3), ow=0)
    top = cv.ellipse(110, 72, 100, 52)
    cv.paint(top, col, grad=(lighter(col, 0.3), col), ow=0, soft=0.8)
    cv.flat(cv.inter(cv.ellipse(92, 56, 66, 24), top), "#FFFFFF", 0.3)
    return cv


def path_dots():
    """The dotted trail between the stones."""
    cv = Canvas(1500, 200)
    pts = []
    for i in range(0, 61):
        t = i / 60
        x = 40 + t * 1420
        y = 120 - 55 * math.sin(t * math.pi * 1.0) + 18 * math.sin(t * math.pi * 3)
        pts.append((x, y))
    for i, (x, y) in enumerate(pts):
        if i % 2:
            continue
        cv.paint(cv.ellipse(x, y, 11, 8), "#FFF3D6", ow=0, shade=0.25, light=0, shade_dir=(0, 1), shade_size=3,
                 shadow=dict(dx=0, dy=2, blur=2, alpha=0.18))
    return cv


def voice_spot():
    """A glowing spot for the tutorial's voice buttons (a small speaker in a golden bubble)."""
    cv = Canvas(140, 140)
    cv.glow(cv.circle(70, 70, 44), "#FFF3B0", 16, 0.9)
    disc = cv.circle(70, 70, 40)
    cv.paint(disc, "#FFC93C", ow=5, outline="#FFFFFF", shade=0.3, light=0.35, gloss=0.6)
    from .ui import _ico_speaker
    p = Pen(cv, 72, 70, 0.48)
    cv.flat(_ico_speaker(p), "#FFFFFF")
    return cv


MAKERS = {
    "tut_tablet.png": tablet, "tut_mic.png": mic_badge, "tut_lock.png": lock_badge, "tut_voice.png": voice_spot,
    "privacy_shield.png": shield, "choice_frame.png": choice_frame,
    "choice_boy.png": lambda: choice_card("#4DA3FF"), "choice_girl.png": lambda: choice_card("#FF6F91"),
    "btn_age.png": lambda: pill("#9B7BEA"), "btn_age_on.png": lambda: pill("#FFB020"),
    "btn_wide.png": lambda: pill("#45C46B", 420, 130), "btn_wide_off.png": lambda: pill("#BDB6CF", 420, 130),
    "text_field.png": text_field, "switch_on.png": lambda: switch(True), "switch_off.png": lambda: switch(False),
    "btn_intro.png": btn_intro, "btn_quit.png": btn_quit, "quit_arrows.png": quit_arrows,
    "path_dots.png": path_dots,
}
for _k in range(4):
    MAKERS["age_stop_%d.png" % (_k + 1)] = (lambda k=_k: stone(k))

SIZES = {
    "tut_tablet": (760, 480), "tut_mic": (160, 160), "tut_lock": (160, 160), "tut_voice": (140, 140),
    "privacy_shield": (360, 360), "choice_frame": (400, 440), "choice_boy": (360, 400), "choice_girl": (360, 400),
    "btn_age": (300, 120), "btn_age_on": (300, 120), "btn_wide": (420, 130), "btn_wide_off": (420, 130),
    "text_field": (900, 130), "switch_on": (200, 110), "switch_off": (200, 110), "btn_intro": (160, 160),
    "btn_quit": (140, 140), "quit_arrows": (300, 120), "path_dots": (1500, 200), "age_stop_": (220, 150),
}


def tap_hand():
    """The hint overlays' hand: a pointing hand over two tap ripples (the fingertip at the top left)."""
    from .ui import hint_hand
    cv = Canvas(260, 260)
    for r, op in ((46, 0.55), (30, 0.8)):
        ring = cv.minus(cv.circle(58, 58, r), cv.circle(58, 58, r - 7))
        cv.flat(ring, "#FFFFFF", op)
        cv.glow(ring, "#FFE27A", 4, 0.5)
    hand = hint_hand()
    im = hand.result() if hasattr(hand, "result") else hand
    cv.paste_image(im, 40, 40)
    return cv


def overlay_bubble():
    """A soft cloud-shaped bubble with its tail at the lower left, for the hint overlays' words."""
    cv = Canvas(600, 240)
    body = cv.rrect(20, 46, 580, 190, 66)
    puffs = [cv.circle(x, y, r) for x, y, r in ((130, 56, 40), (250, 46, 38), (370, 50, 40), (480, 58, 36))]
    tail = cv.rounded_poly([(90, 176), (170, 176), (60, 232)], 10)
    m = cv.union(body, tail, *puffs)
    cv.paint(m, "#FFFFFF", ow=5, outline="#FFC93C", shade=0.15, light=0, shade_dir=(0, 1), shade_size=10,
             shadow=dict(dx=0, dy=6, blur=6, alpha=0.22))
    for x, y, s in ((548, 70, 0.3), (46, 90, 0.24)):
        sp = Pen(cv, x, y, s)
        sp.paint(sp.star(0, 0, 40, 18, round_=5), "#FFC93C", ow=0, shade=0.3, light=0.3)
    return cv


MAKERS["tap_hand.png"] = tap_hand
MAKERS["overlay_bubble.png"] = overlay_bubble
SIZES["tap_hand"] = (260, 260)
SIZES["overlay_bubble"] = (600, 240)
