"""The sample photos of the content pack: nine categories x four age bands, three photos each, with one
named thing for the youngest band (0-24M), two for 24-36M, three for 4-5 and four for 5+.

A thing is either a Tux Paint stamp (tuxpaint-stamps-default, GPL-2) or drawn with this kit; each is
fitted into its slot of the scene and its clip is pinned on its centre, in the catalogue's canvas
units: picture pixel (px, py) is offset (px - 800, 450 - py) from the centre.
"""
import os
from dataclasses import dataclass, field

import numpy as np
from PIL import Image, ImageFilter

from . import colors as C
from . import objects as O
from . import people as P
from . import scenery as S
from .canvas import Canvas
from .colors import darker, lighter
from .pen import Pen
from .photos import butterfly, outdoor, plate, tiles

W, H = 1600, 900
STAMPS = "/usr/share/tuxpaint/stamps"

CATEGORIES = [("Animals", 2), ("Toys", 3), ("Clothes", 4), ("Food", 5), ("Colors", 6), ("Body", 7),
              ("Transport", 9), ("Nature", 10), ("Hygiene", 11)]
BANDS = [1, 3, 4, 5]
THINGS_PER_BAND = {1: 1, 3: 2, 4: 3, 5: 4}
PHOTOS_PER_BAND = 3


@dataclass(frozen=True)
class Thing:
    key: str              # clip id part: "Dog" -> clip "Smp_Dog_EN"
    says: str             # the spoken word
    stamp: str = ""       # stamp path under STAMPS without ".png"
    draw: str = ""        # name of a drawer in DRAWERS
    tint: str = ""        # colour for the stamps' white "t_" outlines
    sound: str = ""       # a stamp's own sound (path under STAMPS, ".ogg"), played after the word
    scale: float = 1.0    # relative size in its slot

    @property
    def clip_id(self):
        return "Smp_%s_EN" % self.key


def _stamp_sound(stamp):
    path = os.path.join(STAMPS, stamp + ".ogg")
    return stamp if os.path.exists(path) else ""


def S_(key, says, stamp, **kw):
    return Thing(key, says, stamp=stamp, sound=kw.pop("sound", _stamp_sound(stamp)), **kw)


def D_(key, says, draw, **kw):
    return Thing(key, says, draw=draw, **kw)


A = "animals/"
POOLS = {
    "Animals": [
        S_("Dog", "Dog", A + "mammals/dogs/dog"), S_("Cow", "Cow", A + "mammals/bovines/cow"),
        S_("Duck", "Duck", A + "birds/duck"), S_("Pig", "Pig", A + "mammals/pig"),
        S_("Horse", "Horse", A + "mammals/equines/horse"), S_("Hen", "Hen", A + "birds/hen"),
        S_("Frog", "Frog", A + "amphibians/frog"), S_("Owl", "Owl", A + "birds/owl"),
        S_("Sheep", "Sheep", A + "mammals/bovines/sheep_lamb"), S_("Elephant", "Elephant", A + "mammals/elephant"),
        S_("Lion", "Lion", A + "mammals/cats/lion"), S_("Rabbit", "Bunny", A + "mammals/rodents/rabbit", sound=""),
        S_("Donkey", "Donkey", A + "mammals/equines/donkey"), S_("Bee", "Bee", A + "insects/bee"),
    ],
    "Toys": [
        D_("Teddy", "Teddy bear", "teddy"), D_("Ball", "Ball", "ball"), D_("Blocks", "Blocks", "blocks"),
        S_("Duckie", "Rubber duck", "household/rubberduck"), S_("Train", "Train", "vehicles/locomotive/cartoon/toy_train"),
        D_("Balloon", "Balloon", "balloon"), S_("Drum", "Drum", "hobbies/music/percussion/drum_tomtom_floor"),
        D_("ToyCar", "Toy car", "car"), S_("Hat", "Funny hat", "clothes/hats/propeller_hat", sound=""),
        S_("Guitar", "Guitar", "hobbies/music/string/guitar_classical"), D_("Kite", "Kite", "kite"),
        S_("Trumpet", "Trumpet", "hobbies/music/brass/trumpet"),
    ],
    "Clothes": [
        S_("Shirt", "T-shirt", "clothes/t_tshirt", tint="#FF6B6B"), S_("Sock", "Sock", "clothes/t_sock", tint="#FFC93C"),
        S_("Cap", "Cap", "clothes/t_baseballcap", tint="#4DA3FF"), S_("Pants", "Trousers", "clothes/t_pants", tint="#5C7CFA"),
        S_("Jacket", "Jacket", "clothes/t_jacket", tint="#5CCB5F"), S_("Scarf", "Scarf", "clothes/t_scarf", tint="#FF8FC0"),
        S_("Glove", "Glove", "clothes/t_glove", tint="#9B7BEA"), S_("Sombrero", "Sun hat", "clothes/hats/sombrero"),
        S_("Polo", "Shirt", "clothes/t_poloshirt", tint="#2EC4B6"), S_("Tophat", "Top hat", "clothes/hats/tophat"),
        S_("Fedora", "Hat", "clothes/hats/green_fedora"), D_("Tee", "Star shirt", "tshirt"),
    ],
    "Food": [
        S_("Apple", "Apple", "food/fruit/cartoon/apple", sound=""), S_("Banana", "Banana", "food/fruit/cartoon/banana"),
        S_("Grapes", "Grapes", "food/fruit/cartoon/grapes"), S_("Orange", "Orange", "food/fruit/cartoon/orange"),
        S_("Pear", "Pear", "food/fruit/cartoon/pear"), S_("Strawberry", "Strawberry", "food/fruit/cartoon/strawberry"),
        S_("Cherries", "Cherries", "food/fruit/cartoon/cherries"), S_("Pineapple", "Pineapple", "food/fruit/cartoon/pineapple"),
        S_("Cake", "Cake", "food/dessert/cartoon/birthday_cake"), S_("Pizza", "Pizza", "food/pizza"),
        S_("Peach", "Peach", "food/fruit/cartoon/peach"), S_("Lemon", "Lemon", "food/fruit/cartoon/lemon"),
        S_("Tomato", "Tomato", "food/vegetables/tomato"), S_("Broccoli", "Broccoli", "food/vegetables/broccoli"),
    ],
    "Colors": [
        D_("Red", "Red", "balloon:#FF4D4D"), D_("Blue", "Blue", "ball:#4DA3FF"), D_("Yellow", "Yellow", "sun"),
        D_("Green", "Green", "tree"), D_("Orange_C", "Orange", "car:#FF9F43"), D_("Purple", "Purple", "grapes"),
        D_("Pink", "Pink", "flower:#FF8FC0"), D_("White", "White", "cloud"), D_("Brown", "Brown", "teddy"),
        D_("Blue2", "Blue", "balloon:#4DA3FF"), D_("Red2", "Red", "apple"), D_("Yellow2", "Yellow", "bus:#FFC93C"),
    ],
    "Body": [],  # drawn on a child, see body_photo
    "Transport": [
        S_("Car", "Car", "vehicles/auto/beetle"), S_("Fire", "Fire truck", "vehicles/emergency/cartoon/fire_engine"),
        S_("Plane", "Plane", "vehicles/flight/planes/cartoon/plane"), D_("Bus", "Bus", "bus"),
        S_("Tractor", "Tractor", "vehicles/farming/cartoon/tux_tractor"), S_("Truck", "Truck", "vehicles/auto/truck"),
        S_("Copter", "Helicopter", "vehicles/flight/cartoon/eddieCopter"), S_("Balloon_T", "Hot air balloon", "vehicles/flight/balloon360"),
        D_("Taxi", "Taxi", "car:#FFC93C"), S_("Garbage", "Garbage truck", "vehicles/garbagetruck"),
        S_("Trike", "Tricycle", "vehicles/cycle/pink_tricycle"), S_("Digger", "Digger", "vehicles/construction/cartoon/terex"),
        S_("DoubleBus", "Double-decker bus", "vehicles/masstransit/cartoon/double_decker_bus"),
    ],
    "Nature": [
        D_("Sun", "Sun", "sun"), S_("Flower", "Flower", "plants/flowers/flower3"), D_("Tree", "Tree", "tree"),
        D_("Butterfly", "Butterfly", "butterfly"), D_("Cloud", "Cloud", "cloud"), D_("Rainbow", "Rainbow", "rainbow"),
        S_("Mushroom", "Mushroom", "plants/mushrooms/cep"), S_("Rose", "Rose", "plants/flowers/rose"),
        S_("Pinecone", "Pine cone", "plants/trees/pinecone"), S_("Daffodil", "Daffodil", "plants/flowers/daffodil"),
        D_("Bush", "Bush", "bush"), S_("Poppy", "Red flower", "plants/flowers/anemone_red"),
    ],
    "Hygiene": [
        D_("Toothbrush", "Toothbrush", "toothbrush"), D_("Soap", "Soap", "soap"), D_("Bubbles", "Bubbles", "bubbles"),
        S_("BathDuck", "Rubber duck", "household/rubberduck"), D_("Towel", "Towel", "towel"), D_("Sponge", "Sponge", "sponge"),
        S_("Toilet", "Potty", "household/toilet"), D_("Comb", "Comb", "comb"), D_("Toothpaste", "Toothpaste", "toothpaste"),
        D_("Tub", "Bath", "tub"), D_("Brush", "Hairbrush", "hairbrush"), D_("Cup", "Cup", "cup"),
    ],
}

# The child's body: parts of the drawing of people.kid (head at the origin, radius 80; see people.py),
# in the kid's own units.
BODY_PARTS = {
    "Head": (0, -64), "Nose": (0, 14), "Hand": (118, -6), "Tummy": (0, 176), "Foot": (-32, 330),
    "Ear": (-78, 10), "Arm": (-78, 140), "Leg": (28, 272),
}
BODY_WORDS = {"Head": "Head", "Nose": "Nose", "Hand": "Hand", "Tummy": "Tummy", "Foot": "Foot", "Ear": "Ear",
              "Arm": "Arm", "Leg": "Leg", "Hands": "Hands", "Face": "Face", "Eye": "Eye"}
BODY_SETS = {
    1: [["Hand"], ["Face"], ["Eye"]],
    3: [["Head", "Foot"], ["Hand", "Tummy"], ["Nose", "Leg"]],
    4: [["Head", "Hand", "Foot"], ["Ear", "Tummy", "Leg"], ["Nose", "Arm", "Foot"]],
    5: [["Head", "Hand", "Tummy", "Foot"], ["Ear", "Arm", "Tummy", "Leg"], ["Nose", "Hand", "Arm", "Foot"]],
}

@dataclass
class Photo:
    photo_id: str
    category: str
    value: int
    band: int
    things: list = field(default_factory=list)    # Thing
    spots: list = field(default_factory=list)     # (x, y) canvas offsets, one per thing


def plan():
    """Every sample photo, in catalogue order: category by category, band by band."""
    out = []
    for cat, value in CATEGORIES:
        for band in BANDS:
            k = THINGS_PER_BAND[band]
            for i in range(PHOTOS_PER_BAND):
                pid = "Smp_%s_%d_%d" % (cat, band, i + 1)
                if cat == "Body":
                    things = [Thing(part, BODY_WORDS[part], draw="body") for part in BODY_SETS[band][i]]
                else:
                    pool = POOLS[cat]
                    start = (BANDS.index(band) * 5 + i * k) % len(pool)
                    things = [pool[(start + j) % len(pool)] for j in range(k)]
                out.append(Photo(pid, cat, value, band, things))
    return out


# ---------------------------------------------------------------- things as pictures
def _trim(im):
    box = im.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    return im.crop(box) if box else im


def _tint_outline(im, col):
    """Tux Paint's "t_" stamps are white with grey lines: colour the white, keep the lines."""
    a = np.asarray(im.convert("RGBA"), dtype=np.float32) / 255.0
    rgb_ = a[..., :3]
    light = rgb_.mean(axis=2, keepdims=True)
    tone = np.array(C.rgb(col), dtype=np.float32) / 255.0
    shade = np.clip((light - 0.35) / 0.65, 0, 1)
    out = tone * (0.55 + 0.45 * shade) * np.clip(light * 1.25, 0, 1) + 0 * rgb_
    dark = light < 0.45
    out = np.where(dark, np.array(C.rgb(darker(col, 0.55)), dtype=np.float32) / 255.0, out)
    res = np.concatenate([out, a[..., 3:]], axis=2)
    return Image.fromarray(np.clip(res * 255 + 0.5, 0, 255).astype(np.uint8), "RGBA")


def _drawn(name):
    """A thing drawn with the kit on a transparent square, trimmed."""
    kind, _, col = name.partition(":")
    cv = Canvas(520, 520)
    p = Pen(cv, 260, 260, 2.0)
    if kind == "teddy":
        O.teddy(p)
    elif kind == "ball":
        if col:
            ball_coloured(p, col)
        else:
            O.ball(p)
    elif kind == "blocks":
        O.blocks(Pen(cv, 260, 270, 1.8))
    elif kind == "balloon":
        O.balloon(Pen(cv, 260, 190, 2.0), col or "#FF5E6C", string=80)
    elif kind == "car":
        O.car(p, col or "#FF5E5B")
    elif kind == "bus":
        O.bus(p, col or "#FFC93C")
    elif kind == "tshirt":
        O.tshirt(p)
    elif kind == "sun":
        O.sun(Pen(cv, 260, 260, 3.2))
    elif kind == "tree":
        O.tree(Pen(cv, 260, 250, 1.9))
    elif kind == "grapes":
        O.grapes(p)
    elif kind == "apple":
        O.apple(p)
    elif kind == "flower":
        O.flower(Pen(cv, 260, 250, 2.1), petal=col or "#FF8FC0")
    elif kind == "cloud":
        O.cloud(Pen(cv, 260, 270, 2.2), "#FFFFFF")
        cv.paint(Pen(cv, 260, 270, 2.2).union(*_cloud_parts(Pen(cv, 260, 270, 2.2))), "#FFFFFF", ow=4,
                 outline="#9DC7EE", shade=0.18, light=0, shade_dir=(0, 1), shade_size=16)
    elif kind == "butterfly":
        butterfly(cv, 260, 260, 3.6, "#FF8FC0")
    elif kind == "rainbow":
        O.rainbow(Pen(cv, 260, 300, 2.0))
    elif kind == "bush":
        O.bush(Pen(cv, 260, 280, 2.0))
    elif kind == "kite":
        kite(p)
    elif kind == "toothbrush":
        O.toothbrush(Pen(cv, 260, 260, 2.4))
    elif kind == "soap":
        O.soap(Pen(cv, 260, 260, 2.6))
    elif kind == "bubbles":
        # tinted, with a rim, so they read on the pale bathroom wall
        for x, y, r in [(200, 220, 90), (330, 300, 70), (330, 160, 44), (180, 360, 50), (270, 410, 30)]:
            m = cv.circle(x, y, r)
            cv.flat(m, "#8FD0FF", 0.35)
            cv.flat(cv.minus(m, cv.circle(x, y, r - max(3, r * 0.08))), "#5AA8E6", 0.9)
            O.bubble(Pen(cv, x, y, 1.0), r)
    elif kind == "towel":
        towel(p)
    elif kind == "sponge":
        sponge(p)
    elif kind == "comb":
        comb(p)
    elif kind == "toothpaste":
        toothpaste(p)
    elif kind == "tub":
        tub(p)
    elif kind == "hairbrush":
        hairbrush(p)
    elif kind == "cup":
        cup(p)
    else:
        raise KeyError(name)
    return _trim(cv.result())


def _cloud_parts(p):
    return [p.ellipse(0, 10, 100, 34), p.circle(-40, -4, 38), p.circle(12, -22, 50), p.circle(58, 0, 34)]


def ball_coloured(p, col):
    m = p.circle(0, 0, 92)
    p.paint(m, col, shade=0.45, light=0.45, shadow=True)
    p.flat(p.inter(p.arc(0, 0, 92, 30, 0, 360, 14), m), "#FFFFFF", 0.9)
    p.flat(p.ellipse(-36, -42, 22, 14, -35), "#FFFFFF", 0.7)


def kite(p):
    m = p.rpoly([(0, -110), (80, -10), (0, 90), (-80, -10)], 10)
    p.paint(m, "#FF6B6B", shade=0.35, light=0.35, shadow=True)
    p.flat(p.inter(p.poly([(0, -110), (80, -10), (0, -10)]), m), "#FFC93C")
    p.flat(p.inter(p.poly([(0, -10), (-80, -10), (0, 90)]), m), "#4DA3FF")
    p.flat(p.curve([(0, 90), (-20, 120), (10, 150), (-10, 180)], 4), C.INK)
    for y, col in [(125, "#5CCB5F"), (160, "#FF8FC0")]:
        p.paint(p.rpoly([(-14, y - 8), (14, y + 8), (-14, y + 8), (14, y - 8)], 3), col, ow=2, shade=0, light=0)


def towel(p):
    m = p.rbox(0, 0, 170, 200, 18)
    p.paint(m, "#8FD3F4", shade=0.35, light=0.3, shadow=True)
    for y in (-50, 60):
        p.flat(p.inter(p.rbox(0, y, 180, 18, 0), m), "#FFFFFF", 0.9)
    p.flat(p.inter(p.rbox(0, -92, 180, 16, 0), m), darker("#8FD3F4", 0.15), 0.8)


def sponge(p):
    m = p.rbox(0, 0, 190, 120, 26)
    p.paint(m, "#FFD45C", shade=0.4, light=0.35, shadow=True)
    for x, y, r in [(-50, -20, 10), (10, 20, 13), (55, -25, 9), (-20, 30, 7), (60, 30, 8), (-65, 25, 6)]:
        p.flat(p.circle(x, y, r), darker("#FFD45C", 0.25), 0.8)
    p.paint(p.rbox(0, 52, 190, 26, 12), "#5CCB5F", ow=0, shade=0.2, light=0)


def comb(p):
    q = p.sub(0, 0, rot=-12)
    back = q.rbox(0, -40, 220, 44, 18)
    teeth = q.union(*[q.rbox(x, 6, 10, 70, 4) for x in range(-96, 100, 16)])
    q.paint(q.union(back, teeth), "#FF8FC0", shade=0.35, light=0.3, shadow=True)


def toothpaste(p):
    q = p.sub(0, 0, rot=-18)
    tube = q.rpoly([(-90, -40), (70, -30), (70, 30), (-90, 40)], 14)
    q.paint(tube, "#FFFFFF", ow=4, outline="#6CC3E8", shade=0.25, light=0.2, shadow=True)
    q.flat(q.inter(q.rbox(-20, 0, 70, 80, 0), tube), "#4DA3FF", 0.9)
    q.paint(q.rbox(88, 0, 36, 40, 8), "#FF6B6B", shade=0.3, light=0.3)


def tub(p):
    body = p.rpoly([(-120, -20), (120, -20), (100, 70), (-100, 70)], 24)
    for x, y, r in [(-60, -40, 26), (-10, -52, 32), (44, -40, 24), (86, -34, 16), (-96, -34, 16)]:
        O.bubble(p.sub(x, y), r)
    p.paint(body, "#FFFFFF", ow=4, outline="#8FCBF2", shade=0.3, light=0.2, shadow=True)
    for side in (-1, 1):
        p.paint(p.rbox(side * 80, 84, 22, 30, 8), "#FFC93C", shade=0.3, light=0.2)


def hairbrush(p):
    q = p.sub(0, 0, rot=-30)
    q.paint(q.rbox(60, 0, 120, 26, 13), "#9B7BEA", shade=0.35, light=0.3, shadow=True)
    head = q.ellipse(-50, 0, 70, 50)
    q.paint(head, "#9B7BEA", shade=0.35, light=0.3, shadow=True)
    q.flat(q.ellipse(-50, 0, 56, 38), "#EDE4FF")
    for x, y in [(-80, -16), (-60, 12), (-40, -16), (-20, 12), (-80, 16), (-40, 16), (-60, -20), (-20, -14)]:
        q.flat(q.circle(x, y, 4), "#5B4A99")


def cup(p):
    m = p.rpoly([(-60, -70), (60, -70), (48, 80), (-48, 80)], 16)
    p.paint(p.arc(62, 0, 30, 36, -90, 90, 14), "#5CCB5F", shade=0.3, light=0.2)
    p.paint(m, "#5CCB5F", shade=0.35, light=0.35, shadow=True)
    p.flat(p.inter(p.rbox(0, -10, 140, 16, 0), m), "#FFFFFF", 0.8)


def thing_image(t):
    if t.stamp:
        im = Image.open(os.path.join(STAMPS, t.stamp + ".png")).convert("RGBA")
        if t.tint:
            im = _tint_outline(im, t.tint)
        return _trim(im)
    return _drawn(t.draw)


def _paste_fitted(base, im, cx, cy, box, scale=1.0, anchor="center", shadow=True):
    """Fits `im` into a square of `box` pixels at (cx, cy), which is its centre, its bottom or its top
    (`anchor`); returns its centre."""
    # wide things (a bus, a lying lion) may run a little wider than the box
    k = min(box * 1.15 / im.width, box / im.height) * scale
    w, h = max(1, round(im.width * k)), max(1, round(im.height * k))
    small = im.resize((w, h), Image.LANCZOS)
    if k > 2.2:
        # a small stamp blown up: soften its pixel steps rather than show them
        small = small.filter(ImageFilter.GaussianBlur(radius=min(2.2, (k - 2.2) * 0.8)))
    top = {"center": cy - h / 2, "bottom": cy - h, "top": cy}[anchor]
    x, y = round(cx - w / 2), round(top)
    if shadow:
        # a soft shadow on the ground below it
        sh = Canvas(W, H, ss=1)
        sh.flat(sh.ellipse(cx, y + h - 4, w * 0.38, max(10, h * 0.06)), "#2E264E", 0.16, soft=8)
        base.alpha_composite(sh.result())
    base.alpha_composite(small, (x, y))
    return x + w / 2, y + h / 2


# ---------------------------------------------------------------- scenes
def background(cat, seed):
    cv = Canvas(W, H)
    if cat in ("Animals", "Nature"):
        outdoor(cv, horizon=520 + (seed % 3) * 20, sun_at=None if cat == "Nature" else (1480, 100),
                clouds=[(500, 110, 0.8), (1160, 80, 0.7)] if cat == "Animals" else [(300, 90, 0.5)])
        ground = cv.poly(S.wave_pts(W, 600, 10, 900, 1.0 + seed, H + 10))
        cv.paint(ground, "#8CD665", ow=0, light=0.5, shade_dir=(0, 1), shade_size=16)
        S.grass_tufts(cv, 640, 890, 50, "#5DB84A", seed=20 + seed)
        S.flowers(cv, [(70, 820, 0.8), (1530, 840, 0.8), (760, 870, 0.6)], seed=seed)
        if cat == "Animals":
            S.fence(cv, -20, W + 40, 440, 560, col="#FFF6E8")
    elif cat == "Transport":
        S.sky(cv, "#6CC4F4", "#D6F3FF", 640)
        S.clouds(cv, [(300, 110, 0.8), (1200, 140, 1.0)])
        S.hill_blob(cv, 400, 470, 600, "#B4E48C")
        S.hill_blob(cv, 1250, 450, 640, "#A3DE7C")
        cv.paint(cv.rrect(-20, 600, W + 20, H + 20, 0), "#8CD665", ow=0, shade=0, light=0)
        road = cv.rrect(-20, 640, W + 20, 800, 0)
        cv.paint(road, "#7A7F95", ow=0, shade=0.2, light=0, shade_dir=(0, 1), shade_size=12)
        for x in range(20, W, 160):
            cv.flat(cv.rrect(x, 714, x + 90, 726, 5), "#FFFFFF", 0.9)
    elif cat in ("Food",):
        S.wall_room(cv, "#FFF1D6", "#FFFFFF", 520)
        S.window(cv, 110, 70, 300, 240, curtain="#FFB3C1", view=S.window_view)
        S.table(cv, 540, col="#FFFFFF", check=["#FF9DB0", "#9DD6FF", "#B9E6A0"][seed % 3])
    elif cat == "Hygiene":
        S.wall_room(cv, "#E3F4FF", "#CFE9FA", 560)
        tiles(cv, 560)
        cv.paint(cv.rrect(-20, 560, W + 20, H + 20, 0), "#BFE0F5", ow=0, shade=0.15, light=0)
        for x, y, r in [(140, 140, 30), (1480, 200, 22), (1380, 90, 14), (260, 260, 16)]:
            O.bubble(Pen(cv, x, y), r)
    elif cat == "Colors":
        cols = [("#FFF3C4", "#FFD6E7"), ("#DDF4FF", "#E9E1FF"), ("#E3FBE0", "#FFF1CC")][seed % 3]
        S.fill(cv, cols[0], cols[1])
        for k, col in enumerate(["#FF5E5B", "#FF9F43", "#FFC93C", "#5CCB5F", "#4DA3FF", "#9B7BEA"]):
            cv.flat(cv.arc(800, 980, 1000 - k * 46, 760 - k * 46, 180, 360, 40), col, 0.16, soft=2)
    elif cat == "Body":
        S.wall_room(cv, "#FFEEDD", "#F2C99A", 640, dots="#FFD9B0", seed=seed)
        S.floor_boards(cv, 640, "#F2C99A")
        O.rug(Pen(cv, 800, 790, 3.0), "#C8E7FF")
    else:  # Toys, Clothes
        wall = {"Toys": ("#FFF1D6", "#E9B77E", "#FFD79A"), "Clothes": ("#F3EAFF", "#D9B88F", "#E2CCFF")}[cat]
        S.wall_room(cv, wall[0], wall[1], 580, dots=wall[2], seed=seed)
        S.floor_boards(cv, 580, wall[1])
        if cat == "Clothes":
            # a clothes line the clothes hang from
            cv.flat(cv.curve([(-10, 150), (400, 185), (800, 195), (1200, 185), (1610, 150)], 5), "#B38A62")
        else:
            O.rug(Pen(cv, 800, 760, 3.4), "#B9E6FF")
    return cv.result()


def body_photo(photo, seed):
    base = background("Body", seed)
    cv = Canvas(W, H)
    girl = seed % 2 == 1
    s = 1.6
    cx, cy = 800, 180
    shirts = ["#4DA3FF", "#FF6F91", "#5CCB5F", "#FFC93C", "#9B7BEA", "#FF9F43"]
    parts = [t.key for t in photo.things]
    if parts in (["Hand"], ["Face"], ["Eye"]):
        p = Pen(cv, 800, 440, 2.6)
        if parts == ["Hand"]:
            O.hand(p, skin=C.SKIN[seed % len(C.SKIN)])
        elif parts == ["Face"]:
            O.smiley_face(Pen(cv, 800, 440, 3.0), skin=C.SKIN[seed % len(C.SKIN)])
        base.alpha_composite(cv.result())
        if parts == ["Eye"]:
            im = thing_image(Thing("Eye", "Eye", stamp="people/body_parts/eye"))
            _paste_fitted(base, im, 800, 440, 560)
        return base, [(0, -10 if parts != ["Hand"] else 20)]
    P.kid(Pen(cv, cx, cy, s), girl=girl, shirt=shirts[seed % len(shirts)], skin=C.SKIN[seed % len(C.SKIN)],
          hair=list(C.HAIR.values())[seed % len(C.HAIR)], pose=("down", "wave"))
    base.alpha_composite(cv.result())
    spots = []
    for part in parts:
        lx, ly = BODY_PARTS[part]
        px_, py_ = cx + lx * s, cy + ly * s
        spots.append((round(px_ - 800), round(450 - py_)))
    return base, spots


# Things that float in the sky rather than stand on the ground.
SKY = {"Plane", "Copter", "Balloon_T", "Sun", "Cloud", "Rainbow", "Butterfly", "Balloon", "Kite", "Red", "Blue2",
       "Yellow", "White", "Bubbles"}
# Where things stand: the bottom line of each category's scene, in picture pixels.
GROUND = {"Animals": 770, "Nature": 770, "Transport": 765, "Food": 700, "Toys": 790, "Hygiene": 770,
          "Colors": 760}


def render(photo, seed):
    """The picture (RGB, W x H) and the clip spots in canvas units."""
    if photo.category == "Body":
        im, spots = body_photo(photo, seed)
        return im.convert("RGB"), spots
    base = background(photo.category, seed)
    k = len(photo.things)
    spots = []
    for j, t in enumerate(photo.things):
        im = thing_image(t)
        box = {1: 560, 2: 470, 3: 430, 4: 370}[k]
        sx = {1: [800], 2: [480, 1120], 3: [310, 800, 1290], 4: [230, 610, 990, 1370]}[k][j]
        if photo.category == "Clothes":
            # hangs from the line by two pegs
            cx, cy = _paste_fitted(base, im, sx, 205, box * 0.95, t.scale, "top", shadow=False)
            pegs = Canvas(W, H, ss=1)
            for dx in (-box * 0.18, box * 0.18):
                pegs.paint(pegs.rrect(sx + dx - 8, 172, sx + dx + 8, 216, 5), "#FF9F43", ow=2, shade=0.2, light=0)
            base.alpha_composite(pegs.result())
        elif t.key in SKY and k > 1:
            cx, cy = _paste_fitted(base, im, sx, 250 + (j % 2) * 40, box * 0.8, t.scale, shadow=False)
        else:
            ground = GROUND.get(photo.category, 760) + (25 if k >= 3 and j % 2 else 0)
            if k == 1:
                ground -= 40
            cx, cy = _paste_fitted(base, im, sx, ground, box, t.scale, "bottom")
        spots.append((round(cx - 800), round(450 - cy)))
    return base.convert("RGB"), spots
