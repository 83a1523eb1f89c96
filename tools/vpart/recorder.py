"""Art of the recorder: the recording circle and microphone, the trash can, the source mascots,
its buttons (turn, save, capture, switch camera, delete badge), the progress bar and its background."""
import math
import random

from . import ui
from .canvas import Canvas
from .colors import darker, lighter
from .mascot import Pose, draw_mascot
from .pen import Pen


# ================================================================ background
def bg_record():
    cv = Canvas(ui.BW, ui.BH)
    ui.S.sky(cv, "#DDF3EA", "#EEE6FA")
    glow = cv.ellipse(ui.BW / 2, ui.BH / 2, 900, 500)
    cv.glow(glow, "#F7FFFB", 140, 0.6)
    rnd = random.Random(71)
    for _ in range(26):
        x, y = rnd.uniform(0, ui.BW), rnd.uniform(0, ui.BH)
        if 160 < x < ui.BW - 160 and 90 < y < ui.BH - 90:
            continue
        kind = rnd.random()
        if kind < 0.6:
            cv.flat(cv.circle(x, y, rnd.uniform(26, 80)), "#FFFFFF", 0.38)
        else:
            p = Pen(cv, x, y, rnd.uniform(0.6, 1.1), rot=rnd.uniform(-20, 20))
            cv.flat(p.star(0, 0, 34, 16, round_=4), rnd.choice(["#FFE38A", "#FFC1DA", "#C8F0D8"]), 0.7)
    return cv


# ================================================================ icons
def _mic(p):
    head = p.rbox(0, -14, 44, 70, 22)
    arc = p.arc(0, -4, 34, 36, 20, 160, 8)
    stem = p.rbox(0, 36, 9, 22, 3)
    base = p.rbox(0, 48, 44, 9, 4.5)
    return p.union(head, arc, stem, base)


def _trash(p):
    body = p.rpoly([(-30, -22), (30, -22), (24, 40), (-24, 40)], 7)
    lid = p.rbox(0, -31, 76, 11, 5)
    knob = p.rbox(0, -41, 24, 10, 4)
    m = p.union(body, lid, knob)
    for x in (-11, 0, 11):
        m = p.minus(m, p.rbox(x, 10, 5, 40, 2.5))
    return m


def _turn(p):
    ring = p.arc(0, 4, 34, 34, -200, 60, 13)
    head = p.rpoly([(22, -34), (52, -18), (20, 6)], 5)
    return p.union(ring, head)


def _check(p):
    return p.stroke([(-34, 2), (-10, 26), (36, -26)], 20)


def _swap(p):
    body = p.rbox(0, 8, 82, 58, 14)
    hump = p.rbox(-12, -24, 30, 14, 5)
    lens_hole = p.circle(0, 10, 19)
    cam = p.minus(p.union(body, hump), lens_hole)
    a1 = p.arc(0, 10, 11, 11, 200, 340, 5)
    a2 = p.arc(0, 10, 11, 11, 20, 160, 5)
    t1 = p.rpoly([(8, 1), (16, 8), (4, 11)], 1.5)
    t2 = p.rpoly([(-8, 19), (-16, 12), (-4, 9)], 1.5)
    return p.union(cam, a1, a2, t1, t2)


def _again(p):
    """The microphone with a small round arrow: record this spot again."""
    mic = p.union(p.rbox(-8, -16, 30, 48, 15), p.arc(-8, -8, 24, 26, 20, 160, 6),
                  p.rbox(-8, 22, 7, 14, 3), p.rbox(-8, 30, 30, 7, 3.5))
    ring = p.arc(22, 14, 20, 20, -210, 60, 7)
    head = p.rpoly([(30, -16), (48, -2), (28, 6)], 2.5)
    return p.union(mic, ring, head)


def _restore(p):
    """A curved arrow back: put a deleted photo back."""
    ring = p.arc(4, 6, 32, 32, -60, 200, 13)
    head = p.rpoly([(-50, -6), (-20, -30), (-14, 10)], 5)
    return p.union(ring, head)


EXTRA_BUTTONS = {
    "btn_rerecord": (120, 120, "#FF6F91", _again),
    "btn_restore": (160, 160, "#45C46B", _restore),
    "btn_bin": (160, 160, "#8FA3BF", _trash),
    "btn_turn": (160, 160, "#9B7BEA", _turn),
    "btn_save": (200, 200, "#45C46B", _check),
    "btn_switch_camera": (160, 160, "#2EC4B6", _swap),
    "btn_delete": (120, 120, "#FF6B6B", _trash),
}


def button(name):
    w, h, col, ico = EXTRA_BUTTONS[name]
    cv = Canvas(w, h)
    pad = 0.08 * w
    r = w / 2 - pad
    cx, cy = w / 2, h / 2 - pad * 0.3
    ui.button_base(cv, cx, cy, r, col)
    m = ico(Pen(cv, cx, cy, r / 70))
    ui.icon(cv, m, col, w)
    return cv


def btn_capture():
    """The shutter: a white ring round a red disc."""
    cv = Canvas(240, 240)
    cx, cy = 120, 116
    ui.button_base(cv, cx, cy, 100, "#FFFFFF")
    inner = cv.circle(cx, cy, 74)
    cv.paint(inner, "#FF5E6C", grad=("#FF8A94", "#E8414F"), ow=0, shade=0, light=0,
             shadow=dict(dx=0, dy=3, blur=4, alpha=0.3))
    cv.flat(cv.inter(inner, cv.ellipse(cx - 8, cy - 34, 50, 26)), "#FFFFFF", 0.35, soft=3)
    return cv


# ================================================================ recording circle
def rec_circle():
    """A soft pink halo with a white rim: the circle that grows under the finger."""
    cv = Canvas(300, 300)
    halo = cv.circle(150, 150, 146)
    cv.glow(cv.circle(150, 150, 110), "#FF8FB1", 24, 0.55)
    disc = cv.circle(150, 150, 118)
    cv.paint(disc, "#FF6F91", grad=("#FF93AD", "#F2557B"), ow=0, shade=0, light=0)
    cv.flat(cv.minus(disc, cv.circle(150, 150, 108)), "#FFFFFF", 0.6)
    cv.flat(cv.inter(disc, cv.ellipse(150, 98, 80, 40)), "#FFFFFF", 0.22, soft=3)
    del halo
    return cv


def rec_mic():
    cv = Canvas(120, 120)
    p = Pen(cv, 60, 58, 1.0)
    m = _mic(p)
    cv.shadow(m, dy=3, blur=3, alpha=0.3, color=(150, 40, 70))
    cv.paint(m, "#FFFFFF", ow=0, shade=0.12, light=0, shade_dir=(0, 1), shade_size=4)
    for y in (-30, -18, -6):
        p.flat(p.rbox(0, y, 28, 4, 2), "#FFC3D2", 0.9)
    return cv


def trash_can():
    """The can without its lid (the lid lifts separately)."""
    cv = Canvas(150, 150)
    p = Pen(cv, 75, 84, 1.0)
    body = p.rpoly([(-44, -34), (44, -34), (36, 52), (-36, 52)], 12)
    p.paint(body, "#8FA3BF", ow=4, outline="#55657F", shade=0.45, light=0.35,
            shadow=dict(dx=0, dy=5, blur=5, alpha=0.25))
    for x in (-18, 0, 18):
        p.flat(p.rbox(x, 10, 8, 62, 4), "#6F829E", 0.9)
    p.flat(p.rbox(-26, -4, 6, 44, 3), "#FFFFFF", 0.4)
    return cv


def trash_lid():
    cv = Canvas(150, 60)
    p = Pen(cv, 75, 36, 1.0)
    lid = p.rbox(0, 0, 112, 20, 9)
    knob = p.rbox(0, -16, 34, 16, 6)
    m = p.union(lid, knob)
    p.paint(m, "#9DB1CC", ow=4, outline="#55657F", shade=0.35, light=0.4)
    return cv


def progress_fill():
    cv = Canvas(620, 44)
    bar = cv.rrect(0, 0, 620, 44, 22)
    cv.paint(bar, "#FFB23F", grad=("#FFD45C", "#FF9F1C"), ow=0, shade=0, light=0)
    for k in range(-2, 22):
        x = k * 34
        stripe = cv.poly([(x, 44), (x + 16, 44), (x + 40, 0), (x + 24, 0)])
        cv.flat(cv.inter(stripe, bar), "#FFFFFF", 0.22)
    cv.flat(cv.inter(bar, cv.rrect(8, 5, 612, 16, 6)), "#FFFFFF", 0.35)
    return cv


# ================================================================ source mascots
def _picture_frame(p):
    """A framed photo of a sunny hill, held up by Nupi."""
    frame = p.rbox(0, 0, 170, 130, 16)
    p.paint(frame, "#FFFFFF", ow=4, outline="#B9A7E8", shade=0.2, light=0,
            shadow=dict(dx=0, dy=5, blur=5, alpha=0.25))
    pic = p.rbox(0, -4, 140, 96, 9)
    p.paint(pic, "#7CCBF6", grad=("#6CC4F4", "#D6F3FF"), ow=0, shade=0, light=0)
    p.flat(p.inter(p.ellipse(-30, 50, 100, 44), pic), "#8ED665")
    p.flat(p.inter(p.ellipse(50, 58, 80, 40), pic), "#6FC653")
    p.flat(p.inter(p.circle(38, -24, 14), pic), "#FFD23F")


def _camera(p):
    body = p.rbox(0, 6, 170, 112, 24)
    hump = p.rbox(-34, -56, 56, 26, 9)
    sil = p.union(body, hump)
    p.shadow(sil, dy=5, blur=5, alpha=0.25)
    p.paint(sil, "#4DA3FF", shade=0.45, light=0.35)
    p.paint(p.circle(0, 10, 44), "#3D3552", ow=3, shade=0.2, light=0.3)
    p.paint(p.circle(0, 10, 30), "#6FB7FF", ow=0, shade=0.3, light=0.4, gloss=0.7)
    p.flat(p.circle(-10, 0, 8), "#FFFFFF", 0.85)
    p.paint(p.rbox(56, -30, 22, 14, 5), "#FFE58A", ow=2.4, shade=0, light=0)
    p.paint(p.rbox(-58, -30, 20, 10, 4), "#FF6B6B", ow=2.4, shade=0, light=0)


def mascot_source(kind):
    cv = Canvas(420, 420)
    cx, cy, s = 210, 200, 0.82
    ix, iy = cx, cy + 96 * s
    if kind == "gallery":
        pose = Pose(mouth="happy", arms=("hold", "hold"), look=(0.2, 0.4), hold=(88, 100))
        draw_mascot(cv, cx, cy, s, pose, hands_front=lambda c, hands: _picture_frame(Pen(c, ix, iy, 0.95, rot=-6)))
    else:
        pose = Pose(mouth="smile", arms=("hold", "hold"), look=(-0.2, 0.4), hold=(84, 100))
        draw_mascot(cv, cx, cy, s, pose, hands_front=lambda c, hands: _camera(Pen(c, ix, iy, 0.92, rot=5)))
    return cv


def makers():
    m = {
        "bg_record.jpg": bg_record,
        "rec_circle.png": rec_circle, "rec_mic.png": rec_mic,
        "trash_can.png": trash_can, "trash_lid.png": trash_lid,
        "progress_fill.png": progress_fill, "btn_capture.png": btn_capture,
        "mascot_gallery.png": lambda: mascot_source("gallery"),
        "mascot_camera.png": lambda: mascot_source("camera"),
    }
    for name in EXTRA_BUTTONS:
        m[name + ".png"] = (lambda n=name: button(n))
    return m


SIZES = {
    "rec_circle": (300, 300), "rec_mic": (120, 120), "trash_can": (150, 150), "trash_lid": (150, 60),
    "progress_fill": (620, 44), "btn_capture": (240, 240), "btn_turn": (160, 160), "btn_save": (200, 200),
    "btn_switch_camera": (160, 160), "btn_delete": (120, 120), "btn_rerecord": (120, 120),
    "btn_restore": (160, 160), "btn_bin": (160, 160),
}
