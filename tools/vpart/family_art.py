"""Art of family sharing: the share badge of edit mode (a page with an arrow leaving it)."""
from . import ui
from .canvas import Canvas
from .pen import Pen


def _share(p):
    page = p.rbox(-8, 12, 62, 70, 10)
    hole = p.rbox(-8, 12, 40, 48, 5)
    frame = p.minus(page, hole)
    gap = p.rbox(14, -12, 34, 34, 4)
    frame = p.minus(frame, gap)
    shaft = p.stroke([(-4, 16), (30, -18)], 11)
    head = p.rpoly([(38, -34), (40, -2), (8, -30)], 4)
    return p.union(frame, shaft, head)


def button():
    w = h = 120
    col = "#3FA7F5"
    cv = Canvas(w, h)
    pad = 0.08 * w
    r = w / 2 - pad
    cx, cy = w / 2, h / 2 - pad * 0.3
    ui.button_base(cv, cx, cy, r, col)
    ui.icon(cv, _share(Pen(cv, cx, cy, r / 70)), col, w)
    return cv


MAKERS = {"btn_share.png": button}
SIZES = {"btn_share": (120, 120)}
