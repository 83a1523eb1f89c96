"""Art of the content-pack panels: the progress bar's track and fill, the download cloud and the
no-connection cloud."""
from . import objects as O
from .canvas import Canvas
from .colors import darker, lighter
from .pen import Pen

BAR = (620, 84)


def bar_track():
    w, h = BAR
    cv = Canvas(w, h)
    m = cv.rrect(6, 6, w - 6, h - 6, (h - 12) / 2)
    cv.paint(m, "#EAF4FF", ow=5, outline="#9DC7EE", shade=0, light=0)
    # an inner shadow along the top makes it read as a groove
    inner = cv.minus(m, cv.shift(m, 0, 7))
    cv.flat(cv.inter(inner, m), "#7FA9D6", 0.35, soft=2)
    return cv


def bar_fill():
    w, h = BAR
    cv = Canvas(w, h)
    m = cv.rrect(13, 13, w - 13, h - 13, (h - 26) / 2)
    cv.paint(m, "#FFB43C", grad=("#FFD45C", "#FF9A2E"), ow=0, shade=0, light=0)
    # candy stripes, then a gloss band across the top
    stripes = [cv.poly([(x, 13), (x + 26, 13), (x - 4, h - 13), (x - 30, h - 13)]) for x in range(0, w + 40, 56)]
    cv.flat(cv.inter(Canvas.union(*stripes), m), "#FFFFFF", 0.22, soft=1)
    cv.flat(cv.inter(cv.rrect(28, 18, w - 28, 34, 8), m), "#FFFFFF", 0.45, soft=2)
    return cv


def _photo(p, tilt, sky="#6CC4F4"):
    q = p.sub(0, 0, 1.0, rot=tilt)
    card = q.rbox(0, 0, 150, 118, 14)
    q.paint(card, "#FFFFFF", ow=0, shade=0.15, light=0, shadow=dict(dx=0, dy=5, blur=6, alpha=0.22))
    pic = q.rbox(0, -6, 128, 88, 8)
    q.paint(pic, sky, grad=(sky, "#D6F3FF"), ow=0, shade=0, light=0)
    q.flat(q.inter(q.ellipse(-26, 46, 90, 40), pic), "#8ED665")
    q.flat(q.inter(q.ellipse(46, 52, 70, 36), pic), "#6FC653")
    O.sun(q.sub(34, -26, 0.3), face=False)


def pack_download():
    cv = Canvas(380, 380)
    p = Pen(cv, 190, 150, 1.6)
    O.cloud(p, "#FFFFFF")
    cv.paint(p.union(p.ellipse(0, 10, 100, 34), p.circle(-40, -4, 38), p.circle(12, -22, 50), p.circle(58, 0, 34)),
             "#EAF6FF", ow=4, outline="#8FCBF2", shade=0.18, light=0, shade_dir=(0, 1), shade_size=16)
    _photo(Pen(cv, 120, 270, 1.0), -10, "#FF9DB0")
    _photo(Pen(cv, 190, 250, 1.05), 6)
    # a green button with an arrow pointing down into the photos
    b = Pen(cv, 286, 282, 1.0)
    ring = b.circle(0, 0, 62)
    b.paint(ring, "#5CCB5F", grad=(lighter("#5CCB5F", 0.2), darker("#5CCB5F", 0.1)), ow=4, outline="#FFFFFF",
            shade=0, light=0, shadow=dict(dx=0, dy=6, blur=6, alpha=0.28))
    arrow = b.union(b.rbox(0, -14, 26, 52, 12), b.rpoly([(-34, 4), (34, 4), (0, 40)], 8))
    b.paint(arrow, "#FFFFFF", ow=0, shade=0.1, light=0)
    return cv


def pack_offline():
    cv = Canvas(380, 380)
    p = Pen(cv, 190, 170, 1.7)
    cloud = p.union(p.ellipse(0, 10, 100, 34), p.circle(-40, -4, 38), p.circle(12, -22, 50), p.circle(58, 0, 34))
    cv.paint(cloud, "#E3E9F5", ow=4, outline="#A9B8D6", shade=0.2, light=0, shade_dir=(0, 1), shade_size=16,
             shadow=dict(dx=0, dy=8, blur=10, alpha=0.18))
    # a sleepy face: the cloud is resting, not broken
    for side in (-1, 1):
        cv.flat(p.arc(side * 26, 0, 12, 8, 20, 160, 4.5), "#5B5780")
    cv.flat(p.arc(0, 22, 10, 6, 20, 160, 4), "#5B5780")
    for side in (-1, 1):
        cv.flat(p.circle(side * 46, 14, 9), "#FFB3C6", 0.7, soft=2)
    # a small "z z" above it and a red badge with a cross
    z = Pen(cv, 300, 70, 1.0)
    for k, (dx, dy, s) in enumerate([(0, 0, 1.0), (34, -34, 0.7)]):
        q = z.sub(dx, dy, s)
        cv.paint(q.stroke([(-12, -12), (12, -12), (-12, 12), (12, 12)], 7), "#8FA3CC", ow=0, shade=0, light=0)
    b = Pen(cv, 282, 282, 1.0)
    b.paint(b.circle(0, 0, 54), "#FF6B6B", grad=("#FF8A80", "#F25555"), ow=4, outline="#FFFFFF", shade=0, light=0,
            shadow=dict(dx=0, dy=6, blur=6, alpha=0.28))
    cross = b.union(b.rbox(0, 0, 64, 18, 9, 45), b.rbox(0, 0, 64, 18, 9, -45))
    b.paint(cross, "#FFFFFF", ow=0, shade=0.1, light=0)
    return cv


def pack_failed():
    """The download did not work: a cloud with a little rain, and a green "again" arrow."""
    cv = Canvas(380, 380)
    p = Pen(cv, 190, 150, 1.7)
    cloud = p.union(p.ellipse(0, 10, 100, 34), p.circle(-40, -4, 38), p.circle(12, -22, 50), p.circle(58, 0, 34))
    cv.paint(cloud, "#E3E9F5", ow=4, outline="#A9B8D6", shade=0.2, light=0, shade_dir=(0, 1), shade_size=16,
             shadow=dict(dx=0, dy=8, blur=10, alpha=0.18))
    for side in (-1, 1):
        cv.flat(p.circle(side * 26, 2, 6), "#5B5780")
        cv.flat(p.circle(side * 46, 16, 9), "#FFB3C6", 0.7, soft=2)
    cv.flat(p.arc(0, 32, 12, 7, 200, 340, 4), "#5B5780")
    for x, y in [(120, 250), (165, 285), (210, 255), (95, 300)]:
        drop = Pen(cv, x, y, 1.0)
        drop.paint(drop.rpoly([(0, -18), (11, 4), (0, 14), (-11, 4)], 6), "#7FC4F2", ow=0, shade=0.2, light=0.3)
    b = Pen(cv, 282, 282, 1.0)
    b.paint(b.circle(0, 0, 54), "#5CCB5F", grad=(lighter("#5CCB5F", 0.2), darker("#5CCB5F", 0.1)), ow=4,
            outline="#FFFFFF", shade=0, light=0, shadow=dict(dx=0, dy=6, blur=6, alpha=0.28))
    ring = b.arc(0, 0, 26, 26, -60, 220, 11)
    head = b.rpoly([(14, -36), (36, -22), (12, -8)], 3)
    b.paint(b.union(ring, head), "#FFFFFF", ow=0, shade=0.1, light=0)
    return cv
