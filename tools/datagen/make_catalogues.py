#!/usr/bin/env python3
"""Writes the block catalogues of the installation tree from the tables below:

  data/blocks/lib_*.blk        block descriptions (one file per catalogue family) that qv_datagen
                               turns into block drawings and slides at build time;
  data/drive_c/Quintavelo/...  the list files the catalogue commands read (Windows-1252, CR LF).

Every object is drawn at its real size in the unit its catalogue is inserted from: centimetres for
the libraries, Celite, Modline and the Tigre pipes; millimetres for Ideal Standard and Sasazaki;
metres for Eternit, Deca and Giroflex. Run from anywhere: python3 tools/datagen/make_catalogues.py
"""
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BLOCKS = os.path.join(ROOT, "data", "blocks")
DRIVE = os.path.join(ROOT, "data", "drive_c")


# ------------------------------------------------------------------ output helpers
def num(v):
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def quote(text):
    if any(c in text for c in ' "#\t') or text == "":
        return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
    return text


class Block:
    """One block: statements in centimetres, written scaled by `k` (10 for millimetres, 0.01 for metres)."""

    def __init__(self, name, file, slide=None, k=1.0, frame=0.0):
        self.name, self.file, self.slide, self.k = name, file, slide, k
        self.out = []
        self.rot = 0.0
        self.origin = (0.0, 0.0)
        self.frame = frame  # turn of the whole drawing, after every placement

    # placement of the following statements: turned by `deg` about the origin, then moved
    def place(self, x=0.0, y=0.0, deg=0.0):
        self.origin, self.rot = (x, y), deg

    def _p(self, p):
        x, y = p[0], p[1]
        a = math.radians(self.rot)
        xr, yr = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
        x, y = xr + self.origin[0], yr + self.origin[1]
        f = math.radians(self.frame)
        return (x * math.cos(f) - y * math.sin(f), x * math.sin(f) + y * math.cos(f))

    def _pt(self, p, z=None):
        x, y = self._p(p)
        s = num(x * self.k) + "," + num(y * self.k)
        if z is not None:
            s += "," + num(z * self.k)
        return s

    def line(self, *pts):
        self.out.append("line " + " ".join(self._pt(p) for p in pts))

    def line3(self, *pts):
        self.out.append("line " + " ".join(self._pt(p, p[2]) for p in pts))

    def pline(self, pts, closed=False):
        words = []
        for p in pts:
            s = self._pt(p)
            if len(p) > 2 and p[2]:
                s += "," + num(p[2])
            words.append(s)
        self.out.append("pline " + ("closed " if closed else "") + " ".join(words))

    def rect(self, x0, y0, x1, y1):
        self.pline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], True)

    def rrect(self, x0, y0, x1, y1, r):
        r = min(r, abs(x1 - x0) / 2 - 0.01, abs(y1 - y0) / 2 - 0.01)
        if r <= 0.05:
            return self.rect(x0, y0, x1, y1)
        b = math.tan(math.radians(22.5))
        self.pline([(x0 + r, y0), (x1 - r, y0, b), (x1, y0 + r), (x1, y1 - r, b), (x1 - r, y1),
                    (x0 + r, y1, b), (x0, y1 - r), (x0, y0 + r, b)], True)

    def circle(self, c, r, z=None):
        self.out.append("circle %s %s" % (self._pt(c, z), num(r * self.k)))

    def arc(self, c, r, a0, a1):
        self.out.append("arc %s %s %s %s" % (self._pt(c), num(r * self.k), num(a0 + self.rot + self.frame),
                                                  num(a1 + self.rot + self.frame)))

    def ellipse(self, c, rx, ry, n=28, a0=0.0, a1=360.0, closed=True):
        pts = []
        steps = n if closed else n + 1
        for i in range(steps):
            t = math.radians(a0 + (a1 - a0) * i / n)
            pts.append((c[0] + rx * math.cos(t), c[1] + ry * math.sin(t)))
        self.pline(pts, closed)

    def polygon(self, c, r, n, start=90.0):
        self.pline([(c[0] + r * math.cos(math.radians(start + 360.0 * i / n)),
                     c[1] + r * math.sin(math.radians(start + 360.0 * i / n))) for i in range(n)], True)

    def solid(self, *pts):
        self.out.append("solid " + " ".join(self._pt(p) for p in pts))

    def text(self, at, h, s, deg=0.0):
        self.out.append('text %s %s "%s" %s' % (self._pt(at), num(h * self.k), s.replace("\\", "\\\\").replace('"', '\\"'),
                                                 num(deg + self.rot + self.frame)))

    def color(self, c):
        self.out.append("color %s" % c)

    def render(self):
        head = ["block " + quote(self.name), "file " + quote(self.file)]
        if self.slide:
            head.append("slide " + quote(self.slide))
        head.append("base 0,0")
        return "\n".join(head + self.out) + "\n"


# ------------------------------------------------------------------ shapes (centimetres)


def toilet(b, w=37, d=66, tank=True):
    if tank:
        b.rrect(-w / 2 - 2, 0, w / 2 + 2, 18, 3)
        b.rect(-4, 18, 4, 20)
        y0 = 18
    else:
        b.rrect(-w / 2 + 6, 0, w / 2 - 6, 10, 2)
        y0 = 8
    ry = (d - y0) / 2
    b.ellipse((0, y0 + ry), w / 2, ry)
    b.ellipse((0, y0 + ry + 2), w / 2 - 6, ry - 8)
    b.line((-w / 2 + 4, y0 + 3), (w / 2 - 4, y0 + 3))


def bidet(b, w=36, d=53):
    b.rrect(-w / 2 + 5, 0, w / 2 - 5, 10, 2)
    ry = (d - 6) / 2
    b.ellipse((0, 6 + ry), w / 2, ry)
    b.ellipse((0, 8 + ry), w / 2 - 6, ry - 8)
    b.circle((0, 13), 2)
    b.circle((0, 6 + ry + 6), 1.5)


def basin(b, w=55, d=45, pedestal=True):
    b.rrect(-w / 2, 0, w / 2, d, min(w, d) / 3)
    b.ellipse((0, d * 0.55), w / 2 - 7, d * 0.32)
    b.circle((0, 6), 2.2)
    b.circle((0, d * 0.55), 1.8)
    if pedestal:
        b.rect(-9, 2, 9, 4)


def cuba(b, kind="oval", w=50, d=38):
    if kind == "redonda":
        b.circle((0, 0), w / 2)
        b.circle((0, 0), w / 2 - 4)
    elif kind == "retangular":
        b.rrect(-w / 2, -d / 2, w / 2, d / 2, 4)
        b.rrect(-w / 2 + 4, -d / 2 + 4, w / 2 - 4, d / 2 - 4, 6)
    else:
        b.ellipse((0, 0), w / 2, d / 2)
        b.ellipse((0, 0), w / 2 - 4, d / 2 - 4)
    b.circle((0, 0), 2)


def urinal(b, w=36, d=32):
    b.pline([(-w / 2, 0), (w / 2, 0), (w / 2, d * 0.45, 1), (-w / 2, d * 0.45)], True)
    b.ellipse((0, d * 0.5), w / 2 - 6, d * 0.35)
    b.circle((0, d * 0.5), 1.5)
    b.circle((0, 4), 2)


def tanque(b, w=60, d=55):
    b.rect(-w / 2, 0, w / 2, d)
    b.rrect(-w / 2 + 4, 4, w / 2 - 4, d * 0.6, 4)
    for i in range(5):
        y = d * 0.65 + i * (d * 0.3) / 5
        b.line((-w / 2 + 6, y), (w / 2 - 6, y))
    b.circle((0, d * 0.3), 2)
    b.circle((0, 2), 1.5)


def squat(b, w=45, d=60):
    b.rect(-w / 2, 0, w / 2, d)
    b.pline([(-8, d * 0.25), (8, d * 0.25), (8, d * 0.6, 1), (-8, d * 0.6)], True)
    b.rect(-w / 2 + 4, d * 0.65, -4, d * 0.85)
    b.rect(4, d * 0.65, w / 2 - 4, d * 0.85)


def accessory(b, kind, w=15, d=10):
    if kind == "papeleira":
        b.rect(-w / 2, 0, w / 2, 3)
        b.circle((0, 6), 5.5)
        b.circle((0, 6), 2)
    elif kind == "cabide":
        b.rect(-w / 2, 0, w / 2, 2)
        b.line((-3, 2), (-3, d))
        b.line((3, 2), (3, d))
        b.circle((-3, d), 1)
        b.circle((3, d), 1)
    elif kind == "toalheiro":
        b.rect(-w / 2, 0, -w / 2 + 3, 6)
        b.rect(w / 2 - 3, 0, w / 2, 6)
        b.rect(-w / 2 + 3, 4, w / 2 - 3, 6)
    else:  # soap dish
        b.rect(-w / 2, 0, w / 2, 2)
        b.rrect(-w / 2, 2, w / 2, d, 2)
        b.ellipse((0, 2 + (d - 2) / 2), w / 2 - 2, (d - 2) / 2 - 1.5)


def bathtub(b, w=170, d=75, hydro=False):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.rrect(7, 7, w - 7, d - 7, 18)
    b.circle((18, d / 2), 2.5)
    if hydro:
        for x in (w * 0.4, w * 0.6, w * 0.8):
            b.circle((x, 12), 2)
            b.circle((x, d - 12), 2)
    b.place()


def corner_tub(b, s=140):
    b.pline([(0, 0), (s, 0), (s, 45), (45, s), (0, s)], True)
    b.pline([(8, 8), (s - 8, 8), (s - 8, 45, 0.35), (45, s - 8), (8, s - 8)], True)
    b.circle((30, 30), 2.5)


def shower(b, w=80, d=80, glass=True):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.line((0, 0), (w, d))
    b.line((w, 0), (0, d))
    b.circle((w / 2, d / 2), 4)
    if glass:
        b.rect(-1, d, w + 1, d + 1.2)
    b.place()


def shower_head(b, r=10):
    b.circle((0, 0), r)
    b.circle((0, 0), r * 0.6)
    for a in range(0, 360, 45):
        b.line((r * 0.6 * math.cos(math.radians(a)), r * 0.6 * math.sin(math.radians(a))),
               (r * math.cos(math.radians(a)), r * math.sin(math.radians(a))))


def counter(b, w, d, upper=False):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    if upper:
        b.line((0, 0), (w, d))
        b.line((w, 0), (0, d))
    else:
        n = max(1, int(round(w / 50)))
        for i in range(1, n):
            b.line((w * i / n, 0), (w * i / n, 4))
    b.place()


def sink(b, w=120, d=55, bowls=1):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    bw = 40 if bowls == 1 else 34
    xs = [w / 2] if bowls == 1 else [w / 2 - bw / 2 - 3, w / 2 + bw / 2 + 3]
    for x in xs:
        b.rrect(x - bw / 2, 10, x + bw / 2, d - 6, 4)
        b.circle((x, (d + 4) / 2), 2)
    b.circle((w / 2, 5), 2)
    if w >= 150:
        for i in range(6):
            yy = 12 + i * 6
            b.line((8, yy), (w * 0.2, yy))
    b.place()


def stove(b, w=55, d=60, burners=4):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.rect(2, 2, w - 2, 8)
    cols = 2 if burners <= 4 else 3
    rows = 2
    spots = []
    for r in range(rows):
        for c in range(cols):
            spots.append((w * (c + 1) / (cols + 1), 14 + (d - 14) * (r + 0.5) / rows))
    if burners == 5:
        spots = spots[:2] + [(w / 2, 14 + (d - 14) / 2)] + spots[-2:]
    for i, (x, y) in enumerate(spots[:burners]):
        rr = 7 if i % 2 == 0 else 5
        b.circle((x, y), rr)
        b.circle((x, y), rr * 0.45)
    for i in range(burners):
        b.circle((w * (i + 1) / (burners + 1), 5), 1.5)
    b.place()


def fridge(b, w=70, d=70, doors=1):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.line((0, 6), (w, 6))
    if doors == 2:
        b.line((w / 2, 0), (w / 2, 6))
    b.rect(w - 8, 1, w - 5, 5)
    b.line((3, 9), (w - 3, d - 3))
    b.place()


def washer(b, w=60, d=60):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.rect(3, 3, w - 3, 12)
    b.circle((w / 2, (d + 12) / 2), min(w, d) * 0.3)
    b.circle((w / 2, (d + 12) / 2), min(w, d) * 0.22)
    b.place()


def dishwasher(b, w=60, d=60):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.rect(3, 3, w - 3, d - 3)
    b.line((3, 3), (w - 3, d - 3))
    b.line((w - 3, 3), (3, d - 3))
    b.place()


def microwave(b, w=50, d=38):
    b.place(-w / 2, 0)
    b.rect(0, 0, w, d)
    b.rect(3, 3, w * 0.68, d - 3)
    for i in range(3):
        b.circle((w * 0.84, 8 + i * (d - 16) / 2), 2)
    b.place()


def hood(b, w=90, d=50):
    b.place(-w / 2, 0)
    b.pline([(0, 0), (w, 0), (w * 0.65, d), (w * 0.35, d)], True)
    b.rect(w * 0.35, d - 6, w * 0.65, d)
    b.line((10, 5), (w - 10, 5))
    b.place()


def chair(b, x, y, deg, w=44, d=46):
    b.place(x, y, deg)
    b.rect(-w / 2, 0, w / 2, d - 6)
    b.rrect(-w / 2, d - 6, w / 2, d, 2)
    b.place()


def table_rect(b, w, d, seats_long, seats_short=0):
    b.rect(-w / 2, -d / 2, w / 2, d / 2)
    for i in range(seats_long):
        x = -w / 2 + w * (i + 0.5) / seats_long
        chair(b, x, -d / 2 + 8, 180)
        chair(b, x, d / 2 - 8, 0)
    for i in range(seats_short):
        chair(b, -w / 2 + 8, 0, 90)
        chair(b, w / 2 - 8, 0, 270)


def table_round(b, dia, seats):
    b.circle((0, 0), dia / 2)
    for i in range(seats):
        a = 360.0 * i / seats
        x, y = (dia / 2 - 8) * math.cos(math.radians(a)), (dia / 2 - 8) * math.sin(math.radians(a))
        chair(b, x, y, a - 90)


def bed(b, w=88, l=188, pillows=1, headboard=True):
    b.rect(-w / 2, 0, w / 2, l)
    if headboard:
        b.rect(-w / 2 - 2, -4, w / 2 + 2, 0)
    pw = (w - 10) / pillows
    for i in range(pillows):
        x0 = -w / 2 + 5 + i * pw
        b.rrect(x0 + 2, 5, x0 + pw - 2, 40, 6)
    b.line((-w / 2, 55), (w / 2, 55))
    b.pline([(-w / 2, 55), (-w / 2 + w * 0.35, 75), (w / 2, 55)])


def crib(b, w=70, l=130):
    b.rect(-w / 2, 0, w / 2, l)
    b.rect(-w / 2 + 4, 4, w / 2 - 4, l - 4)
    for i in range(1, 12):
        y = l * i / 12
        b.line((-w / 2, y), (-w / 2 + 4, y))
        b.line((w / 2 - 4, y), (w / 2, y))
    b.rrect(-15, 8, 15, 30, 5)


def nightstand(b, w=45, d=40):
    b.rect(-w / 2, 0, w / 2, d)
    b.circle((0, d / 2), min(w, d) * 0.25)
    b.line((-6, d / 2), (6, d / 2))
    b.line((0, d / 2 - 6), (0, d / 2 + 6))


def wardrobe(b, w=160, d=60, doors=3):
    b.rect(0, 0, w, d)
    b.line((2, d / 2), (w - 2, d / 2))
    for i in range(int(w // 8)):
        x = 6 + i * 8
        if x < w - 4:
            b.line((x - 2, d / 2 - 10), (x + 2, d / 2 + 10))
    for i in range(1, doors):
        b.line((w * i / doors, 0), (w * i / doors, 3))


def desk(b, w=120, d=60, with_chair=True):
    b.rect(-w / 2, 0, w / 2, d)
    b.rect(w / 2 - 40, 2, w / 2 - 2, d - 2)
    if with_chair:
        office_chair(b, 0, -25)


def office_chair(b, x=0, y=0, r=26):
    b.place(x, y)
    b.circle((0, 0), r * 0.7)
    b.arc((0, 0), r, 20, 160)
    b.arc((0, 0), r - 4, 20, 160)
    for i in range(5):
        a = math.radians(-90 + i * 72)
        b.line((0, 0), (r * math.cos(a), r * math.sin(a)))
        b.circle((r * math.cos(a), r * math.sin(a)), 2.5)
    b.place()


def bookcase(b, w=90, d=35, shelves=3):
    b.rect(0, 0, w, d)
    b.rect(2, 2, w - 2, d - 2)
    for i in range(1, shelves + 1):
        b.line((w * i / (shelves + 1), 2), (w * i / (shelves + 1), d - 2))


def sofa(b, seats=3, seat_w=60, d=85, arm=18):
    w = seats * seat_w + 2 * arm
    b.rrect(-w / 2, 0, w / 2, d, 5)
    b.rect(-w / 2 + arm, 0, w / 2 - arm, 20)
    b.rect(-w / 2, 0, -w / 2 + arm, d)
    b.rect(w / 2 - arm, 0, w / 2, d)
    for i in range(seats):
        x0 = -w / 2 + arm + i * seat_w
        b.rrect(x0 + 1, 21, x0 + seat_w - 1, d - 3, 4)


def armchair(b, w=80, d=80):
    sofa(b, 1, w - 36, d, 18)


def sofa_l(b, w=240, l=180, d=85):
    b.pline([(0, 0), (w, 0), (w, d), (d, d), (d, l), (0, l)], True)
    b.pline([(20, 20), (w - 18, 20), (w - 18, d - 3), (d - 3, d - 3), (d - 3, l - 18), (20, l - 18)], True)
    b.rect(w - 18, 0, w, d)
    b.rect(0, l - 18, d, l)


def coffee_table(b, kind, w=100, d=60):
    if kind == "redonda":
        b.circle((0, 0), w / 2)
        b.circle((0, 0), w / 2 - 3)
    elif kind == "oval":
        b.ellipse((0, 0), w / 2, d / 2)
    else:
        b.rect(-w / 2, -d / 2, w / 2, d / 2)
        b.rect(-w / 2 + 3, -d / 2 + 3, w / 2 - 3, d / 2 - 3)


def tv_rack(b, w=180, d=45):
    b.rect(0, 0, w, d)
    b.rect(w / 2 - 55, d - 8, w / 2 + 55, d - 3)
    for i in (1, 2):
        b.line((w * i / 3, 0), (w * i / 3, d - 10))


def piano(b, grand=True):
    if grand:
        b.pline([(0, 0), (150, 0), (150, 60), (120, 140, -0.4), (60, 190), (0, 160)], True)
        b.rect(0, -15, 150, 0)
        for i in range(1, 30):
            b.line((5 * i, -15), (5 * i, -5))
        b.rect(55, -45, 95, -25)
    else:
        b.rect(0, 0, 150, 60)
        b.rect(0, 60, 150, 75)
        for i in range(1, 30):
            b.line((5 * i, 60), (5 * i, 70))
        b.rect(55, 85, 95, 110)


def fireplace(b, w=120, d=50):
    b.rect(0, 0, w, d)
    b.pline([(20, d), (w - 20, d), (w - 35, 12), (35, 12)], True)
    b.rect(-10, d, w + 10, d + 6)


def rug(b, w=200, d=140):
    b.rect(-w / 2, -d / 2, w / 2, d / 2)
    b.rect(-w / 2 + 8, -d / 2 + 8, w / 2 - 8, d / 2 - 8)
    for i in range(0, int(w), 10):
        b.line((-w / 2 + i, -d / 2), (-w / 2 + i, -d / 2 - 4))
        b.line((-w / 2 + i, d / 2), (-w / 2 + i, d / 2 + 4))


def car(b, l=420, w=175, kind="sedan"):
    r = w * 0.28
    b.rrect(0, -w / 2, l, w / 2, r)
    ws = l * (0.36 if kind != "hatch" else 0.33)
    rw = l * (0.78 if kind == "sedan" else 0.86)
    b.pline([(ws, -w / 2 + 12), (ws + 35, -w / 2 + 20), (ws + 35, w / 2 - 20), (ws, w / 2 - 12)], True)
    b.pline([(rw, -w / 2 + 16), (rw - 22, -w / 2 + 22), (rw - 22, w / 2 - 22), (rw, w / 2 - 16)], True)
    b.rect(ws + 35, -w / 2 + 20, rw - 22, w / 2 - 20)
    b.rect(ws - 8, -w / 2 - 8, ws + 4, -w / 2)
    b.rect(ws - 8, w / 2, ws + 4, w / 2 + 8)
    b.line((l * 0.05, -w / 2 + 15), (l * 0.05, w / 2 - 15))
    if kind == "pickup":
        b.rect(l * 0.62, -w / 2 + 8, l - 8, w / 2 - 8)


def motorcycle(b, l=210, w=75):
    b.ellipse((l / 2, 0), l / 2 - 10, 16)
    b.line((0, 0), (30, 0))
    b.line((l - 30, 0), (l, 0))
    b.line((l * 0.72, -w / 2), (l * 0.72, w / 2))
    b.rrect(l * 0.35, -14, l * 0.62, 14, 6)


def bicycle(b, l=175, w=60):
    b.line((0, 0), (66, 0))
    b.line((l - 66, 0), (l, 0))
    b.line((40, 0), (l - 40, 0))
    b.line((l - 45, -w / 2), (l - 45, w / 2))
    b.rect(45, -6, 70, 6)


def truck(b, l=800, w=250, kind="bau"):
    cab = 200 if l < 1000 else 240
    b.rrect(0, -w / 2 + 5, cab, w / 2 - 5, 25)
    b.rect(cab * 0.2, -w / 2 + 15, cab * 0.35, w / 2 - 15)
    b.rect(cab * 0.45, -w / 2 - 12, cab * 0.5, -w / 2 + 5)
    b.rect(cab * 0.45, w / 2 - 5, cab * 0.5, w / 2 + 12)
    if kind == "tanque":
        b.rrect(cab + 15, -w / 2 + 10, l, w / 2 - 10, w / 2 - 12)
        b.line((cab + 40, 0), (l - 25, 0))
    elif kind == "cacamba":
        b.rect(cab + 15, -w / 2, l, w / 2)
        b.line((cab + 15, -w / 2), (l, w / 2))
        b.line((cab + 15, w / 2), (l, -w / 2))
    elif kind == "guindaste":
        b.rect(cab + 15, -w / 2, l, w / 2)
        b.circle((cab + 120, 0), 60)
        b.rect(cab + 100, -20, l + 350, 20)
    elif kind == "carreta":
        b.rect(cab + 60, -w / 2, l, w / 2)
        b.circle((cab - 20, 0), 25)
    elif kind == "bombeiro":
        b.rect(cab + 15, -w / 2, l, w / 2)
        b.rect(cab + 40, -30, l + 120, 30)
        for i in range(1, 20):
            x = cab + 40 + i * (l + 80 - cab - 40) / 20
            b.line((x, -30), (x, 30))
    else:
        b.rect(cab + 15, -w / 2, l, w / 2)
        b.line((cab + 15, 0), (l, 0))


def bus(b, l=1200, w=255):
    b.rrect(0, -w / 2, l, w / 2, 30)
    b.line((40, -w / 2 + 10), (40, w / 2 - 10))
    for i in range(1, int(l // 150)):
        b.rect(i * 150 - 40, -w / 2 + 20, i * 150 + 40, w / 2 - 20)
    b.rect(60, -w / 2 - 10, 70, -w / 2)
    b.rect(60, w / 2, 70, w / 2 + 10)


def tractor(b, l=380, w=200):
    b.rect(0, -40, l * 0.55, 40)
    b.rect(l * 0.55, -60, l * 0.9, 60)
    b.rect(l * 0.6, -w / 2, l, -w / 2 + 45)
    b.rect(l * 0.6, w / 2 - 45, l, w / 2)
    b.rect(10, -w / 2 + 20, 80, -w / 2 + 45)
    b.rect(10, w / 2 - 45, 80, w / 2 - 20)


def tree(b, dia=400, style=0):
    r = dia / 2
    if style == 0:  # scalloped crown
        n = 12
        pts = []
        for i in range(n):
            a = math.radians(360.0 * i / n)
            pts.append((r * math.cos(a), r * math.sin(a), 0.45))
        b.pline(pts, True)
        b.circle((0, 0), r * 0.08)
        for i in range(6):
            a = math.radians(60 * i + 15)
            b.line((r * 0.1 * math.cos(a), r * 0.1 * math.sin(a)), (r * 0.55 * math.cos(a), r * 0.55 * math.sin(a)))
    elif style == 1:  # conifer
        pts = []
        for i in range(32):
            rr = r if i % 2 == 0 else r * 0.78
            a = math.radians(360.0 * i / 32)
            pts.append((rr * math.cos(a), rr * math.sin(a)))
        b.pline(pts, True)
        b.circle((0, 0), r * 0.06)
        for i in range(8):
            a = math.radians(45 * i)
            b.line((0, 0), (r * 0.8 * math.cos(a), r * 0.8 * math.sin(a)))
    elif style == 2:  # palm
        b.circle((0, 0), r * 0.1)
        for i in range(9):
            a = math.radians(40 * i + 10)
            tip = (r * math.cos(a), r * math.sin(a))
            b.line((0, 0), tip)
            for f in (0.45, 0.65, 0.85):
                px, py = r * f * math.cos(a), r * f * math.sin(a)
                for s in (-1, 1):
                    ang = a + s * math.radians(35)
                    b.line((px, py), (px + r * 0.18 * math.cos(ang), py + r * 0.18 * math.sin(ang)))
    elif style == 3:  # round crown with branches
        b.circle((0, 0), r)
        b.circle((0, 0), r * 0.07)
        for i in range(5):
            a = math.radians(72 * i + 20)
            mid = (r * 0.5 * math.cos(a), r * 0.5 * math.sin(a))
            b.line((0, 0), mid)
            for s in (-1, 1):
                ang = a + s * math.radians(30)
                b.line(mid, (mid[0] + r * 0.35 * math.cos(ang), mid[1] + r * 0.35 * math.sin(ang)))
    else:  # shrub mass
        for (cx, cy, cr) in ((0, 0, 0.55), (-0.45, 0.2, 0.4), (0.45, 0.15, 0.42), (0.05, -0.45, 0.4)):
            b.circle((cx * r, cy * r), cr * r)
        b.circle((0, 0), r * 0.06)


def tree_elevation(b, h=600, w=400, conifer=False):
    b.rect(-w * 0.04, 0, w * 0.04, h * 0.35)
    if conifer:
        b.pline([(-w / 2, h * 0.25), (w / 2, h * 0.25), (0, h)], True)
        b.pline([(-w * 0.35, h * 0.5), (w * 0.35, h * 0.5)])
    else:
        b.ellipse((0, h * 0.35 + (h * 0.65) / 2), w / 2, h * 0.65 / 2)
        b.line((0, h * 0.35), (-w * 0.2, h * 0.6))
        b.line((0, h * 0.4), (w * 0.22, h * 0.65))
    b.line((-w * 0.3, 0), (w * 0.3, 0))


def person_plan(b, shoulder=48, deg=0, arms=False):
    b.place(0, 0, deg)
    b.ellipse((0, 0), shoulder / 2, 12)
    b.circle((0, 2), 9.5)
    b.line((0, 11.5), (0, 14))
    if arms:
        b.ellipse((-shoulder / 2 - 2, -10), 5, 14)
        b.ellipse((shoulder / 2 + 2, -10), 5, 14)
    b.place()


def person_side(b, h=175, pose="parado", extra=None, woman=False):
    k = h / 175.0
    head = 11 * k
    b.circle((0, h - head), head)
    sh = h - 2 * head - 4 * k
    hip = h * 0.52
    wdt = 22 * k if not woman else 19 * k
    if woman:
        b.pline([(-wdt, sh), (wdt, sh), (wdt * 0.7, hip * 1.15), (wdt * 1.3, h * 0.38), (-wdt * 1.3, h * 0.38),
                 (-wdt * 0.7, hip * 1.15)], True)
    else:
        b.pline([(-wdt, sh), (wdt, sh), (wdt * 0.8, hip), (-wdt * 0.8, hip)], True)
    if pose == "andando":
        b.line((-6 * k, hip), (-30 * k, 0))
        b.line((6 * k, hip), (28 * k, 0))
        b.line((-wdt, sh), (-wdt - 14 * k, hip * 1.05))
        b.line((wdt, sh), (wdt + 14 * k, hip * 1.05))
    elif pose == "sentado":
        b.line((-8 * k, hip), (35 * k, hip))
        b.line((35 * k, hip), (35 * k, 0))
        b.line((8 * k, hip - 10 * k), (45 * k, hip - 10 * k))
        b.rect(-25 * k, 0, 45 * k, hip - 12 * k)
        b.line((-wdt, sh), (-wdt, hip * 1.05))
        b.line((wdt, sh), (wdt + 18 * k, hip * 1.1))
    elif pose == "cadeirante":
        b.line((-8 * k, hip), (35 * k, hip))
        b.line((35 * k, hip), (35 * k, 8 * k))
        b.circle((-10 * k, 33 * k), 33 * k)
        b.circle((32 * k, 8 * k), 8 * k)
        b.line((-30 * k, hip + 35 * k), (-28 * k, hip))
    else:
        b.line((-8 * k, hip), (-10 * k, 0))
        b.line((8 * k, hip), (10 * k, 0))
        b.line((-wdt, sh), (-wdt - 5 * k, hip * 0.95))
        b.line((wdt, sh), (wdt + 5 * k, hip * 0.95))
    b.line((-16 * k, 0), (-4 * k, 0))
    b.line((4 * k, 0), (16 * k, 0))
    if extra == "bolsa":
        b.rect(wdt + 4 * k, hip * 0.8, wdt + 20 * k, hip * 1.0)
    elif extra == "guarda-chuva":
        b.line((wdt + 5 * k, hip), (wdt + 5 * k, h * 1.15))
        b.arc((wdt + 5 * k, h * 1.15), 55 * k, 0, 180)
        b.line((wdt - 50 * k, h * 1.15), (wdt + 60 * k, h * 1.15))
    elif extra == "mala":
        b.rect(wdt + 6 * k, 0, wdt + 40 * k, 55 * k)
        b.line((wdt + 10 * k, 55 * k), (wdt + 10 * k, 95 * k))
    elif extra == "cachorro":
        b.ellipse((60 * k, 35 * k), 28 * k, 12 * k)
        b.circle((92 * k, 48 * k), 9 * k)
        for x in (40, 78):
            b.line((x * k, 25 * k), (x * k, 0))
        b.line((wdt + 5 * k, hip * 0.95), (88 * k, 45 * k))


def arrow(b, l=100, w=30, solid=False):
    b.pline([(0, -w * 0.2), (l * 0.65, -w * 0.2), (l * 0.65, -w / 2), (l, 0), (l * 0.65, w / 2),
             (l * 0.65, w * 0.2), (0, w * 0.2)], True)
    if solid:
        b.solid((l * 0.65, -w / 2), (l, 0), (l * 0.65, w / 2))


def north(b, style, r=50):
    if style == 0:
        b.circle((0, 0), r)
        b.pline([(0, r * 0.95), (r * 0.3, -r * 0.6), (0, -r * 0.3), (-r * 0.3, -r * 0.6)], True)
        b.solid((0, r * 0.95), (0, -r * 0.3), (r * 0.3, -r * 0.6))
    elif style == 1:
        for a in range(0, 360, 90):
            b.place(0, 0, a)
            b.pline([(0, r), (r * 0.18, r * 0.18), (0, 0), (-r * 0.18, r * 0.18)], True)
            b.solid((0, r), (0, 0), (r * 0.18, r * 0.18))
            b.place()
        b.circle((0, 0), r * 0.55)
    elif style == 2:
        for a in range(0, 360, 45):
            rr = r if a % 90 == 0 else r * 0.6
            b.place(0, 0, a)
            b.pline([(0, rr), (rr * 0.13, rr * 0.13), (0, 0), (-rr * 0.13, rr * 0.13)], True)
            b.place()
        b.circle((0, 0), r * 0.7)
        b.circle((0, 0), r * 0.75)
    elif style == 3:
        b.line((0, -r), (0, r))
        b.pline([(0, r), (-r * 0.25, r * 0.5), (r * 0.25, r * 0.5)], True)
        b.solid((0, r), (-r * 0.25, r * 0.5), (r * 0.25, r * 0.5))
        b.line((-r * 0.4, 0), (r * 0.4, 0))
    elif style == 4:
        b.polygon((0, 0), r, 3)
        b.line((0, r), (0, -r * 0.5))
        b.circle((0, 0), r * 0.15)
    else:
        b.circle((0, 0), r)
        b.circle((0, 0), r * 0.9)
        b.pline([(0, r * 0.9), (r * 0.22, 0), (0, -r * 0.9), (-r * 0.22, 0)], True)
        b.solid((0, r * 0.9), (r * 0.22, 0), (-r * 0.22, 0))
        for a in range(0, 360, 30):
            ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
            b.line((r * 0.9 * ca, r * 0.9 * sa), (r * ca, r * sa))
    b.text((-r * 0.12, r * 1.1), r * 0.3, "N")


def boat(b, l=600, w=220, kind="lancha"):
    b.pline([(0, -w / 2), (l * 0.6, -w / 2), (l, 0, 0), (l * 0.6, w / 2), (0, w / 2)], True)
    b.pline([(l * 0.6, -w / 2, 0.25), (l, 0)])
    b.pline([(l, 0, 0.25), (l * 0.6, w / 2)])
    if kind == "veleiro":
        b.circle((l * 0.55, 0), 8)
        b.line((l * 0.55, 0), (l * 0.12, 0))
        b.rect(l * 0.2, -w * 0.25, l * 0.5, w * 0.25)
    elif kind == "iate":
        b.rrect(l * 0.2, -w * 0.35, l * 0.65, w * 0.35, 20)
        b.rrect(l * 0.3, -w * 0.25, l * 0.55, w * 0.25, 15)
    elif kind == "caiaque":
        b.ellipse((l * 0.5, 0), l * 0.12, w * 0.3)
    else:
        b.rect(l * 0.3, -w * 0.32, l * 0.45, w * 0.32)
        b.line((l * 0.05, -w * 0.4), (l * 0.05, w * 0.4))


def canoe(b, l=480, w=90):
    b.pline([(0, 0, 0.3), (l, 0, 0.3)], True)
    for f in (0.3, 0.5, 0.7):
        b.line((l * f, -w * 0.38), (l * f, w * 0.38))


def jetski(b, l=320, w=120):
    b.pline([(0, -w / 2), (l * 0.7, -w / 2), (l, 0, 0), (l * 0.7, w / 2), (0, w / 2)], True)
    b.rrect(l * 0.2, -w * 0.2, l * 0.6, w * 0.2, 10)
    b.line((l * 0.62, -w * 0.35), (l * 0.62, w * 0.35))


def court(b, kind):
    if kind == "tenis":
        L, W, S = 2377, 1097, 823
        b.rect(0, 0, L, W)
        b.line((0, (W - S) / 2), (L, (W - S) / 2))
        b.line((0, (W + S) / 2), (L, (W + S) / 2))
        b.line((L / 2, -90), (L / 2, W + 90))
        b.line((L / 2 - 640, (W - S) / 2), (L / 2 - 640, (W + S) / 2))
        b.line((L / 2 + 640, (W - S) / 2), (L / 2 + 640, (W + S) / 2))
        b.line((L / 2 - 640, W / 2), (L / 2 + 640, W / 2))
    elif kind == "basquete":
        L, W = 2800, 1500
        b.rect(0, 0, L, W)
        b.line((L / 2, 0), (L / 2, W))
        b.circle((L / 2, W / 2), 180)
        for x0, s in ((0, 1), (L, -1)):
            b.rect(min(x0, x0 + s * 580), W / 2 - 245, max(x0, x0 + s * 580), W / 2 + 245)
            b.circle((x0 + s * 580, W / 2), 180)
            b.circle((x0 + s * 157.5, W / 2), 22.5)
            if s == 1:
                b.arc((x0 + 157.5, W / 2), 675, -78, 78)
            else:
                b.arc((x0 - 157.5, W / 2), 675, 102, 258)
    elif kind == "volei":
        L, W = 1800, 900
        b.rect(0, 0, L, W)
        b.line((L / 2, -50), (L / 2, W + 50))
        b.line((L / 2 - 300, 0), (L / 2 - 300, W))
        b.line((L / 2 + 300, 0), (L / 2 + 300, W))
    elif kind in ("futsal", "society", "handebol"):
        L, W = (4000, 2000) if kind != "society" else (5000, 3000)
        b.rect(0, 0, L, W)
        b.line((L / 2, 0), (L / 2, W))
        b.circle((L / 2, W / 2), 300)
        b.circle((L / 2, W / 2), 10)
        rr = 600 if kind != "society" else 800
        b.arc((0, W / 2), rr, -90, 90)
        b.arc((L, W / 2), rr, 90, 270)
        b.rect(-60, W / 2 - 150, 0, W / 2 + 150)
        b.rect(L, W / 2 - 150, L + 60, W / 2 + 150)
    elif kind == "futebol":
        L, W = 10500, 6800
        b.rect(0, 0, L, W)
        b.line((L / 2, 0), (L / 2, W))
        b.circle((L / 2, W / 2), 915)
        for x0, s in ((0, 1), (L, -1)):
            b.rect(min(x0, x0 + s * 1650), W / 2 - 2016, max(x0, x0 + s * 1650), W / 2 + 2016)
            b.rect(min(x0, x0 + s * 550), W / 2 - 916, max(x0, x0 + s * 550), W / 2 + 916)
            b.circle((x0 + s * 1100, W / 2), 20)
    elif kind == "badminton":
        L, W = 1340, 610
        b.rect(0, 0, L, W)
        b.line((L / 2, -30), (L / 2, W + 30))
        b.line((L / 2 - 198, 0), (L / 2 - 198, W))
        b.line((L / 2 + 198, 0), (L / 2 + 198, W))
        b.line((76, 0), (76, W))
        b.line((L - 76, 0), (L - 76, W))
        b.line((0, W / 2), (L / 2 - 198, W / 2))
        b.line((L / 2 + 198, W / 2), (L, W / 2))
    elif kind == "piscina":
        L, W = 2500, 1250
        b.rect(0, 0, L, W)
        b.rect(-30, -30, L + 30, W + 30)
        for i in range(1, 6):
            b.line((200, W * i / 6), (L - 200, W * i / 6))
        for i in range(6):
            y = W * (i + 0.5) / 6
            b.rect(L, y - 30, L + 70, y + 30)
    elif kind == "sinuca":
        b.rect(0, 0, 284, 157)
        b.rect(15, 15, 269, 142)
        for x, y in ((15, 15), (142, 12), (269, 15), (15, 142), (142, 145), (269, 142)):
            b.circle((x, y), 6)
    elif kind == "pingue":
        b.rect(0, 0, 274, 152.5)
        b.line((137, -15), (137, 167.5))
        b.line((0, 76.25), (274, 76.25))


def elec_symbol(b, kind, s=20):
    h = s / 2
    if kind.startswith("tomada"):
        b.pline([(-h, 0), (h, 0), (0, s * 0.87)], True)
        if kind == "tomada_baixa":
            b.solid((-h, 0), (h, 0), (0, s * 0.43))
        elif kind == "tomada_media":
            b.solid((-h, 0), (0, 0), (0, s * 0.87))
        elif kind == "tomada_alta":
            b.solid((-h, 0), (h, 0), (0, s * 0.87))
        elif kind == "tomada_piso":
            b.rect(-h - 3, -3, h + 3, s * 0.87 + 3)
    elif kind.startswith("interruptor"):
        b.circle((0, 0), h)
        n = {"interruptor_simples": 1, "interruptor_duplo": 2, "interruptor_triplo": 3}.get(kind, 1)
        for i in range(n):
            x = (i - (n - 1) / 2) * h * 0.5
            b.line((x, 0), (x + h * 0.6, h * 1.4))
        if kind == "interruptor_paralelo":
            b.line((-h * 0.5, 0), (-h * 1.1, h * 1.3))
    elif kind == "luz_teto":
        b.circle((0, 0), h)
        b.line((-h * 0.7, -h * 0.7), (h * 0.7, h * 0.7))
        b.line((-h * 0.7, h * 0.7), (h * 0.7, -h * 0.7))
    elif kind == "arandela":
        b.arc((0, 0), h, 0, 180)
        b.line((-h, 0), (h, 0))
        b.line((0, 0), (0, h))
    elif kind == "fluorescente":
        b.rect(-s * 1.5, -h * 0.5, s * 1.5, h * 0.5)
        b.line((-s * 1.5, 0), (s * 1.5, 0))
    elif kind == "spot":
        b.circle((0, 0), h * 0.6)
        b.circle((0, 0), h)
    elif kind == "quadro":
        b.rect(-s, -h * 0.6, s, h * 0.6)
        b.solid((-s, -h * 0.6), (s, -h * 0.6), (-s, h * 0.6))
    elif kind == "medidor":
        b.rect(-h, -h, h, h)
        b.circle((0, 0), h * 0.6)
    elif kind == "campainha":
        b.arc((0, 0), h, 180, 360)
        b.line((-h, 0), (h, 0))
        b.line((0, 0), (0, h))
    elif kind == "botao":
        b.circle((0, 0), h * 0.5)
        b.solid((-h * 0.25, -h * 0.25), (h * 0.25, -h * 0.25), (-h * 0.25, h * 0.25), (h * 0.25, h * 0.25))
    elif kind in ("telefone", "tv", "logica", "interfone", "som"):
        b.pline([(-h, 0), (h, 0), (0, s * 0.87)], True)
        letter = {"telefone": "T", "tv": "TV", "logica": "L", "interfone": "I", "som": "S"}[kind]
        b.text((-h * 0.3 * len(letter), s * 0.2), h * 0.6, letter)
    elif kind == "sensor":
        b.circle((0, 0), h)
        b.arc((0, 0), h * 1.4, 30, 150)
        b.arc((0, 0), h * 1.8, 30, 150)
    elif kind == "caixa_passagem":
        b.rect(-h, -h, h, h)
        b.line((-h, -h), (h, h))
    elif kind == "subindo":
        b.circle((0, 0), h * 0.4)
        b.line((0, 0), (s, s))
        b.pline([(s, s), (s - h * 0.6, s - h * 0.1), (s - h * 0.1, s - h * 0.6)], True)
    elif kind == "descendo":
        b.circle((0, 0), h * 0.4)
        b.line((0, 0), (s, -s))
        b.pline([(0, 0), (h * 0.6, -h * 0.1), (h * 0.1, -h * 0.6)], True)
    elif kind == "ar_condicionado":
        b.rect(-s, -h * 0.5, s, h * 0.5)
        b.text((-h * 0.7, -h * 0.3), h * 0.6, "AC")
    elif kind == "chuveiro_eletrico":
        b.circle((0, 0), h)
        b.text((-h * 0.3, -h * 0.3), h * 0.6, "CH")
    elif kind == "aterramento":
        b.line((0, s), (0, 0))
        for i, f in enumerate((1.0, 0.65, 0.3)):
            b.line((-h * f, -i * h * 0.35), (h * f, -i * h * 0.35))


def hydro_symbol(b, kind, s=20):
    h = s / 2
    if kind == "registro_gaveta":
        b.pline([(-s, -h), (-s, h), (s, -h), (s, h)], True)
        b.line((0, 0), (0, s))
        b.line((-h * 0.5, s), (h * 0.5, s))
    elif kind == "registro_pressao":
        b.pline([(-s, -h), (-s, h), (s, -h), (s, h)], True)
        b.line((0, 0), (0, s))
        b.circle((0, s + h * 0.4), h * 0.4)
    elif kind == "valvula_retencao":
        b.pline([(-s, -h), (-s, h), (s, -h), (s, h)], True)
        b.solid((-s, -h), (-s, h), (0, 0))
    elif kind == "valvula_descarga":
        b.circle((0, 0), h)
        b.text((-h * 0.3, -h * 0.3), h * 0.6, "VD")
    elif kind == "ralo":
        b.circle((0, 0), h)
        for i in range(-2, 3):
            b.line((i * h * 0.3, -h * 0.8), (i * h * 0.3, h * 0.8))
    elif kind == "caixa_sifonada":
        b.circle((0, 0), s)
        b.circle((0, 0), s * 0.7)
        b.line((-s * 0.7, 0), (s * 0.7, 0))
    elif kind == "caixa_gordura":
        b.rect(-s * 1.5, -s * 1.5, s * 1.5, s * 1.5)
        b.circle((0, 0), s)
        b.text((-h * 0.7, -h * 0.3), h * 0.6, "CG")
    elif kind == "caixa_inspecao":
        b.rect(-s * 1.5, -s * 1.5, s * 1.5, s * 1.5)
        b.rect(-s * 1.2, -s * 1.2, s * 1.2, s * 1.2)
        b.text((-h * 0.7, -h * 0.3), h * 0.6, "CI")
    elif kind == "hidrometro":
        b.circle((0, 0), h)
        b.line((-s * 1.5, 0), (-h, 0))
        b.line((h, 0), (s * 1.5, 0))
        b.text((-h * 0.3, -h * 0.3), h * 0.6, "H")
    elif kind == "torneira":
        b.line((-s, 0), (0, 0))
        b.pline([(0, 0), (h, 0, -1), (h, -h)])
        b.line((-h * 0.5, 0), (-h * 0.5, h))
        b.line((-h, h), (0, h))
    elif kind in ("ponto_fria", "ponto_quente"):
        b.circle((0, 0), h * 0.6)
        if kind == "ponto_quente":
            b.solid((-h * 0.4, -h * 0.4), (h * 0.4, -h * 0.4), (-h * 0.4, h * 0.4), (h * 0.4, h * 0.4))
        b.line((h * 0.6, 0), (s, 0))
    elif kind in ("coluna_agua", "tubo_queda", "tubo_ventilacao", "coluna_pluvial"):
        b.circle((0, 0), h)
        letter = {"coluna_agua": "AF", "tubo_queda": "TQ", "tubo_ventilacao": "TV", "coluna_pluvial": "AP"}[kind]
        b.text((h * 1.2, -h * 0.3), h * 0.8, letter)
    elif kind == "bomba":
        b.circle((0, 0), h)
        b.pline([(-h * 0.5, -h * 0.5), (h * 0.7, 0), (-h * 0.5, h * 0.5)], True)
    elif kind == "boia":
        b.line((-s, 0), (0, 0))
        b.line((0, 0), (s, -h))
        b.circle((s + h * 0.5, -h), h * 0.5)
    elif kind == "filtro":
        b.rect(-h, -s, h, s)
        for i in range(-2, 3):
            b.line((-h, i * h * 0.35), (h, i * h * 0.35))
    elif kind == "aquecedor":
        b.rrect(-s, -s * 1.5, s, s * 1.5, s * 0.8)
        b.text((-h * 0.3, -h * 0.3), h * 0.6, "AQ")
    elif kind == "registro_esfera":
        b.pline([(-s, -h), (-s, h), (s, -h), (s, h)], True)
        b.circle((0, 0), h * 0.45)
    elif kind == "te":
        b.line((-s, 0), (s, 0))
        b.line((0, 0), (0, s))
        b.circle((0, 0), h * 0.25)
    elif kind == "joelho":
        b.line((-s, 0), (0, 0))
        b.line((0, 0), (0, s))
        b.arc((0, 0), h * 0.4, 90, 180)


def box3d(b, x0, y0, z0, x1, y1, z1):
    c = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    for z in (z0, z1):
        for i in range(4):
            p, q = c[i], c[(i + 1) % 4]
            b.line3((p[0], p[1], z), (q[0], q[1], z))
    for p in c:
        b.line3((p[0], p[1], z0), (p[0], p[1], z1))


def dental_chair(b):
    b.pline([(0, -25), (60, -28), (120, -30), (170, -25), (185, 0, 1), (170, 25), (120, 30), (60, 28), (0, 25)], True)
    b.rrect(140, -22, 200, 22, 15)
    b.circle((45, 0), 20)
    b.rrect(70, 30, 110, 45, 4)
    b.rrect(70, -45, 110, -30, 4)


def dental_unit(b):
    b.circle((0, 0), 25)
    b.line((0, 0), (70, 30))
    b.rrect(60, 20, 110, 55, 5)
    for i in range(4):
        b.circle((68 + i * 12, 48), 3)


def stool(b, r=22):
    b.circle((0, 0), r * 0.7)
    for i in range(5):
        a = math.radians(90 + i * 72)
        b.line((0, 0), (r * math.cos(a), r * math.sin(a)))
        b.circle((r * math.cos(a), r * math.sin(a)), 2.5)


def med_bed(b, w=100, l=210, rails=True):
    b.rect(-w / 2, 0, w / 2, l)
    b.rrect(-w / 2 + 6, 6, w / 2 - 6, 40, 6)
    b.line((-w / 2, l * 0.35), (w / 2, l * 0.35))
    if rails:
        b.rect(-w / 2 - 4, 50, -w / 2, l * 0.7)
        b.rect(w / 2, 50, w / 2 + 4, l * 0.7)
    for x in (-w / 2 + 5, w / 2 - 5):
        for y in (5, l - 5):
            b.circle((x, y), 4)


def iv_pole(b, r=30):
    for i in range(5):
        a = math.radians(90 + i * 72)
        b.line((0, 0), (r * math.cos(a), r * math.sin(a)))
        b.circle((r * math.cos(a), r * math.sin(a)), 3)
    b.circle((0, 0), 2.5)
    b.line((-15, 0), (15, 0))


def cabinet(b, w, d, doors=2, glass=False):
    b.rect(0, 0, w, d)
    for i in range(1, doors):
        b.line((w * i / doors, 0), (w * i / doors, d))
    if glass:
        b.line((0, 0), (w, d))
    b.line((0, 3), (w, 3))


def wheelchair(b):
    b.rect(-25, 0, 25, 45)
    b.rect(-33, 5, -28, 60)
    b.rect(28, 5, 33, 60)
    b.rect(-22, 45, 22, 52)
    b.rect(-18, -25, -10, -5)
    b.rect(10, -25, 18, -5)


def window_plan(b, w, wall=15, kind="correr", leaves=2):
    b.rect(-8, 0, 0, wall)
    b.rect(w, 0, w + 8, wall)
    b.line((0, 0), (w, 0))
    b.line((0, wall), (w, wall))
    if kind == "correr":
        for i in range(leaves):
            y = wall * (0.35 if i % 2 == 0 else 0.6)
            x0, x1 = w * i / leaves - (2 if i else 0), w * (i + 1) / leaves + (2 if i < leaves - 1 else 0)
            b.rect(x0, y - 1.5, x1, y + 1.5)
    elif kind == "maxim":
        b.rect(0, wall / 2 - 1.5, w, wall / 2 + 1.5)
        b.line((0, wall / 2), (w / 2, -w * 0.3))
        b.line((w, wall / 2), (w / 2, -w * 0.3))
    elif kind == "basculante":
        b.rect(0, wall / 2 - 1.5, w, wall / 2 + 1.5)
        for i in range(1, 4):
            b.line((w * i / 4, wall / 2), (w * i / 4 + 6, wall / 2 + 8))
    elif kind == "abrir":
        for s in (0, 1):
            x = 0 if s == 0 else w
            b.line((x, wall), (x, wall + w / 2))
            b.arc((x, wall), w / 2, 0 if s == 0 else 90, 90 if s == 0 else 180)


def door_plan(b, w, wall=15, kind="abrir", leaves=1):
    b.rect(-8, 0, 0, wall)
    b.rect(w, 0, w + 8, wall)
    if kind == "abrir":
        lw = w / leaves
        b.rect(0, wall, 4, wall + lw)
        b.arc((0, wall), lw, 0, 90)
        if leaves == 2:
            b.rect(w - 4, wall, w, wall + lw)
            b.arc((w, wall), lw, 90, 180)
    elif kind == "correr":
        b.rect(0, wall * 0.3, w * 0.55, wall * 0.3 + 3)
        b.rect(w * 0.45, wall * 0.6, w, wall * 0.6 + 3)
        b.line((w * 0.2, -10), (w * 0.45, -10))
        b.pline([(w * 0.45, -10), (w * 0.4, -13), (w * 0.4, -7)], True)
    elif kind == "pivotante":
        b.rect(w * 0.2, wall / 2 - 2, w, wall / 2 + 2)
        b.arc((w * 0.25, wall / 2), w * 0.75, 0, 90)
        b.circle((w * 0.25, wall / 2), 2)


def eternit_tile(b, l, w, wave):
    b.rect(0, 0, w, l)
    n = int(round(w / wave))
    for i in range(1, n):
        b.line((w * i / n, 0), (w * i / n, l))


def eternit_tank(b, litres):
    dia = {250: 95, 310: 107, 500: 122, 1000: 152, 2000: 190}.get(litres, 120)
    b.circle((0, 0), dia / 2)
    b.circle((0, 0), dia / 2 - 3)
    b.circle((0, 0), dia * 0.18)
    b.line((-dia * 0.18, 0), (dia * 0.18, 0))


def faucet(b, reach=18, kind="torneira"):
    b.circle((0, 0), 3.2)
    if kind == "misturador":
        b.circle((-10, 0), 3)
        b.circle((10, 0), 3)
        b.line((-7, 0), (-3.2, 0))
        b.line((3.2, 0), (7, 0))
    b.rrect(-1.5, 0, 1.5, reach, 1.4)
    b.circle((0, reach), 1.8)
    if kind == "monocomando":
        b.line((0, 0), (-9, -6))
        b.circle((-9, -6), 1.5)


def shower_bar(b, h=80):
    b.rect(-1.2, 0, 1.2, h)
    b.rect(-4, h * 0.6, 4, h * 0.66)
    b.circle((0, h * 0.63 + 8), 6)
    b.circle((0, h * 0.63 + 8), 4)
    b.rect(-3, -3, 3, 0)
    b.rect(-3, h, 3, h + 3)


def valve(b, kind="registro"):
    b.circle((0, 0), 6)
    b.circle((0, 0), 3.5)
    if kind == "descarga":
        b.rrect(-10, -4, 10, 4, 3)
        b.circle((0, 0), 2)
    else:
        for a in range(0, 360, 60):
            b.line((3.5 * math.cos(math.radians(a)), 3.5 * math.sin(math.radians(a))),
                   (6 * math.cos(math.radians(a)), 6 * math.sin(math.radians(a))))


def office_table(b, w, d, kind="reta"):
    if kind == "redonda":
        b.circle((0, 0), w / 2)
        b.circle((0, 0), 8)
    elif kind == "l":
        b.pline([(0, 0), (w, 0), (w, d), (d * 1.2, d), (d * 1.2, w * 0.8), (0, w * 0.8)], True)
    elif kind == "reuniao":
        b.rrect(-w / 2, -d / 2, w / 2, d / 2, d / 2 - 1)
    else:
        b.rect(-w / 2, -d / 2, w / 2, d / 2)
        b.line((-w / 2 + 5, -d / 2 + 5), (-w / 2 + 5, d / 2 - 5))
        b.line((w / 2 - 5, -d / 2 + 5), (w / 2 - 5, d / 2 - 5))


def workstation(b, n=2, w=140, d=70):
    for i in range(n):
        b.place(i * w, 0)
        b.rect(0, 0, w, d)
        b.rect(w * 0.3, d - 10, w * 0.7, d - 5)
        b.place()
        office_chair(b, i * w + w / 2, -20)
    b.rect(0, d, n * w, d + 4)


def modline_module(b, w, d, kind):
    b.rect(0, 0, w, d)
    if kind == "pia":
        b.rrect(w / 2 - 22, 10, w / 2 + 22, d - 8, 4)
        b.circle((w / 2, d / 2 + 1), 2)
    elif kind == "cooktop":
        for x in (w * 0.3, w * 0.7):
            for y in (d * 0.3, d * 0.7):
                b.circle((x, y), 8)
    elif kind == "aereo":
        b.line((0, 0), (w, d))
        b.line((w, 0), (0, d))
    elif kind == "canto":
        b.line((0, 0), (w, d))
    else:
        n = max(1, int(round(w / 45)))
        for i in range(1, n):
            b.line((w * i / n, 0), (w * i / n, d))
    b.line((0, 3), (w, 3))


# ------------------------------------------------------------------ catalogues
# Each entry: (text shown in the list, drawing function, arguments)
def catalogue_entries():
    cat = {}

    ban = []
    for w, d in ((36, 64), (37, 66), (38, 68), (36, 70), (40, 72)):
        ban.append(("Bacia com caixa acoplada %dx%d" % (w, d), toilet, dict(w=w, d=d)))
    for w, d in ((36, 54), (37, 56), (38, 58), (40, 60)):
        ban.append(("Bacia convencional %dx%d" % (w, d), toilet, dict(w=w, d=d, tank=False)))
    for w, d in ((35, 52), (36, 54), (37, 56)):
        ban.append(("Bidê %dx%d" % (w, d), bidet, dict(w=w, d=d)))
    for w, d in ((45, 36), (50, 40), (55, 45), (60, 48), (65, 50)):
        ban.append(("Lavatório de coluna %dx%d" % (w, d), basin, dict(w=w, d=d)))
    for w, d in ((40, 32), (45, 35), (50, 40), (55, 42)):
        ban.append(("Lavatório suspenso %dx%d" % (w, d), basin, dict(w=w, d=d, pedestal=False)))
    for w, d in ((40, 30), (45, 34), (50, 38), (55, 40), (60, 42)):
        ban.append(("Cuba oval %dx%d" % (w, d), cuba, dict(kind="oval", w=w, d=d)))
    for dia in (35, 40, 45):
        ban.append(("Cuba redonda ø%d" % dia, cuba, dict(kind="redonda", w=dia)))
    for w, d in ((40, 30), (50, 35), (60, 40)):
        ban.append(("Cuba retangular %dx%d" % (w, d), cuba, dict(kind="retangular", w=w, d=d)))
    for w, d in ((150, 70), (160, 70), (170, 70), (170, 75), (180, 80), (190, 90)):
        ban.append(("Banheira %dx%d" % (w, d), bathtub, dict(w=w, d=d)))
    for w, d in ((170, 80), (180, 90), (190, 100)):
        ban.append(("Banheira de hidromassagem %dx%d" % (w, d), bathtub, dict(w=w, d=d, hydro=True)))
    for s in (120, 140, 150):
        ban.append(("Banheira de canto %dx%d" % (s, s), corner_tub, dict(s=s)))
    for w, d in ((30, 28), (36, 32), (40, 35)):
        ban.append(("Mictório %dx%d" % (w, d), urinal, dict(w=w, d=d)))
    for w, d in ((45, 60), (50, 65)):
        ban.append(("Bacia turca %dx%d" % (w, d), squat, dict(w=w, d=d)))
    for w, d in ((50, 45), (60, 55), (70, 60)):
        ban.append(("Tanque %dx%d" % (w, d), tanque, dict(w=w, d=d)))
    ban += [("Papeleira", accessory, dict(kind="papeleira")),
            ("Cabide duplo", accessory, dict(kind="cabide")),
            ("Saboneteira", accessory, dict(kind="saboneteira")),
            ("Toalheiro 60 cm", accessory, dict(kind="toalheiro", w=60)),
            ("Toalheiro 80 cm", accessory, dict(kind="toalheiro", w=80))]
    for w in (80, 100, 120, 150):
        ban.append(("Bancada com cuba %d cm" % w, sink, dict(w=w, d=55)))
    for w in (120, 160):
        ban.append(("Bancada com duas cubas %d cm" % w, sink, dict(w=w, d=55, bowls=2)))
    for w, d in ((70, 70), (80, 80), (90, 90), (80, 120), (90, 140)):
        ban.append(("Box de chuveiro %dx%d" % (w, d), shower, dict(w=w, d=d)))
    for w, d in ((36, 60), (38, 62), (40, 64), (36, 66), (38, 68), (40, 70), (37, 63), (39, 65), (41, 67),
                 (35, 62), (42, 70), (38, 64), (40, 66), (36, 68), (39, 69), (37, 67), (41, 71), (43, 72),
                 (36, 61), (38, 61), (40, 61), (42, 66), (44, 68), (37, 60), (39, 62), (41, 64), (43, 66),
                 (45, 70), (36, 58), (38, 59), (40, 60), (42, 62), (44, 64), (46, 66)):
        if len(ban) >= 97:
            break
        ban.append(("Bacia com caixa acoplada %dx%d" % (w, d), toilet, dict(w=w, d=d)))
    # the bathroom layouts insert Ban-3 (toilet), Ban-6 (bidet), Ban-9 (washbasin) and Ban-24, the
    # washbasin set into a bench, whose drawing comes with the bench command's blocks
    ban = [("Bacia convencional 36x54", toilet, dict(w=36, d=54, tank=False)),
                ("Bacia convencional 38x58", toilet, dict(w=38, d=58, tank=False)),
                ("Bacia com caixa acoplada 36x64", toilet, dict(w=36, d=64)),
                ("Bacia com caixa acoplada 37x66", toilet, dict(w=37, d=66)),
                ("Bacia com caixa acoplada 38x68", toilet, dict(w=38, d=68)),
                ("Bidê 35x52", bidet, dict(w=35, d=52)),
                ("Bidê 36x54", bidet, dict(w=36, d=54)),
                ("Bidê 37x56", bidet, dict(w=37, d=56)),
                ("Lavatório de coluna 50x40", basin, dict(w=50, d=40)),
                ("Lavatório de coluna 55x45", basin, dict(w=55, d=45))] + \
        [e for e in ban if e[0] not in ("Bacia convencional 36x54", "Bacia convencional 38x58",
                                        "Bacia com caixa acoplada 36x64", "Bacia com caixa acoplada 37x66",
                                        "Bacia com caixa acoplada 38x68", "Bidê 35x52", "Bidê 36x54", "Bidê 37x56",
                                        "Lavatório de coluna 50x40", "Lavatório de coluna 55x45")]
    ban.insert(24, ("Cuba de embutir em bancada 50x40", None, None))
    shown = set(e[0] for e in ban)
    for w in range(35, 47):
        for d in range(60, 74, 2):
            text = "Bacia com caixa acoplada %dx%d" % (w, d)
            if len(ban) < 97 and text not in shown:
                ban.append((text, toilet, dict(w=w, d=d)))
                shown.add(text)
    cat["ban"] = ban

    coz = []
    for w in (80, 100, 120, 150, 180, 200):
        coz.append(("Pia com cuba simples %d cm" % w, sink, dict(w=w, d=60)))
    for w in (120, 150, 180, 200):
        coz.append(("Pia com cuba dupla %d cm" % w, sink, dict(w=w, d=60, bowls=2)))
    for w, n in ((55, 4), (60, 4), (75, 5), (76, 5), (90, 6)):
        coz.append(("Fogão %d bocas %d cm" % (n, w), stove, dict(w=w, d=60, burners=n)))
    for w, n in ((30, 2), (60, 4), (75, 5), (90, 6)):
        coz.append(("Cooktop %d bocas %d cm" % (n, w), stove, dict(w=w, d=52, burners=n)))
    for w, d in ((60, 65), (70, 70), (75, 72)):
        coz.append(("Refrigerador %dx%d" % (w, d), fridge, dict(w=w, d=d)))
    for w, d in ((85, 75), (90, 75), (100, 80)):
        coz.append(("Refrigerador duplex %dx%d" % (w, d), fridge, dict(w=w, d=d, doors=2)))
    coz += [("Freezer vertical 60x65", fridge, dict(w=60, d=65)),
            ("Freezer horizontal 110x70", fridge, dict(w=110, d=70))]
    for w in (60, 65):
        coz.append(("Lavadora de roupas %d cm" % w, washer, dict(w=w, d=w)))
    for w in (60, 65):
        coz.append(("Secadora de roupas %d cm" % w, washer, dict(w=w, d=w)))
    coz += [("Lava-louças 45 cm", dishwasher, dict(w=45, d=60)),
            ("Lava-louças 60 cm", dishwasher, dict(w=60, d=60)),
            ("Micro-ondas 45x35", microwave, dict(w=45, d=35)),
            ("Micro-ondas 50x38", microwave, dict(w=50, d=38)),
            ("Forno de embutir 60 cm", microwave, dict(w=60, d=55)),
            ("Coifa 60 cm", hood, dict(w=60, d=45)),
            ("Coifa 90 cm", hood, dict(w=90, d=50)),
            ("Coifa ilha 120 cm", hood, dict(w=120, d=60))]
    for w in (40, 60, 80, 100, 120):
        coz.append(("Armário inferior %d cm" % w, counter, dict(w=w, d=55)))
    for w in (40, 60, 80, 100, 120):
        coz.append(("Armário aéreo %d cm" % w, counter, dict(w=w, d=35, upper=True)))
    for w, d, s in ((80, 80, 1), (120, 80, 2), (140, 90, 2)):
        coz.append(("Mesa de cozinha %dx%d com %d cadeiras" % (w, d, 2 * s), table_rect, dict(w=w, d=d, seats_long=s)))
    for dia, n in ((80, 3), (90, 4), (100, 4)):
        coz.append(("Mesa redonda ø%d com %d cadeiras" % (dia, n), table_round, dict(dia=dia, seats=n)))
    coz += [("Tanque de lavanderia 60x55", tanque, dict(w=60, d=55)),
            ("Tanque de lavanderia 70x60", tanque, dict(w=70, d=60)),
            ("Ilha de cocção 180x90", counter, dict(w=180, d=90)),
            ("Ilha de cocção 220x100", counter, dict(w=220, d=100)),
            ("Bancada de apoio 150x60", counter, dict(w=150, d=60)),
            ("Balcão americano 180x45", counter, dict(w=180, d=45))]
    w = 90
    while len(coz) < 75:
        coz.append(("Bancada com cuba %d cm" % w, sink, dict(w=w, d=60)))
        w += 10
    # the kitchen run inserts these by number: sinks Coz-3 (80) and Coz-6 (120), stoves Coz-18 (65)
    # and Coz-21 (86), refrigerators Coz-30 (80) and Coz-48 (stretched from 105.2 to 150 wide)
    coz[3] = ("Pia com cuba simples 80x60", sink, dict(w=80, d=60))
    coz[6] = ("Pia com cuba dupla 120 cm", sink, dict(w=120, d=60, bowls=2))
    coz[18] = ("Fogão 4 bocas 65 cm", stove, dict(w=65, d=60, burners=4))
    coz[21] = ("Fogão 6 bocas 86 cm", stove, dict(w=86, d=65, burners=6))
    coz[30] = ("Refrigerador 80x72", fridge, dict(w=80, d=72))
    coz[48] = ("Refrigerador duplex lado a lado 105x75", fridge, dict(w=105.2, d=75, doors=2))
    cat["coz"] = coz

    qua = [("Cama de solteiro 88x188", bed, dict(w=88, l=188)),
           ("Cama de solteiro 96x203", bed, dict(w=96, l=203)),
           ("Cama de casal 138x188", bed, dict(w=138, l=188, pillows=2)),
           ("Cama queen 158x198", bed, dict(w=158, l=198, pillows=2)),
           ("Cama king 193x203", bed, dict(w=193, l=203, pillows=2)),
           ("Berço 70x130", crib, dict(w=70, l=130)),
           ("Criado-mudo 45x40", nightstand, dict(w=45, d=40)),
           ("Criado-mudo 50x45", nightstand, dict(w=50, d=45)),
           ("Guarda-roupa 2 portas 100x60", wardrobe, dict(w=100, d=60, doors=2)),
           ("Guarda-roupa 3 portas 160x60", wardrobe, dict(w=160, d=60, doors=3)),
           ("Guarda-roupa 4 portas 200x60", wardrobe, dict(w=200, d=60, doors=4)),
           ("Cômoda 120x50", cabinet, dict(w=120, d=50, doors=3)),
           ("Cama de hóspede 80x190", bed, dict(w=80, l=190, headboard=False))]
    cat["qua"] = qua

    mov = [("Escrivaninha 120x60", desk, dict(w=120, d=60)),
           ("Escrivaninha 150x70", desk, dict(w=150, d=70)),
           ("Estante 90x35", bookcase, dict(w=90, d=35)),
           ("Estante 120x40", bookcase, dict(w=120, d=40, shelves=4)),
           ("Cadeira giratória", office_chair, dict()),
           ("Arquivo de aço 4 gavetas", cabinet, dict(w=47, d=70, doors=1)),
           ("Armário baixo 80x45", cabinet, dict(w=80, d=45)),
           ("Armário alto 90x50", cabinet, dict(w=90, d=50, glass=True)),
           ("Piano de cauda", piano, dict(grand=True)),
           ("Piano vertical", piano, dict(grand=False)),
           ("Tapete 200x140", rug, dict(w=200, d=140)),
           ("Tapete 300x200", rug, dict(w=300, d=200)),
           ("Sapateira 80x35", cabinet, dict(w=80, d=35)),
           ("Aparador 140x40", cabinet, dict(w=140, d=40, doors=3)),
           ("Cristaleira 100x45", cabinet, dict(w=100, d=45, glass=True))]
    cat["mov"] = mov

    est = []
    for n in (2, 3, 4):
        for sw in (55, 60, 65):
            est.append(("Sofá de %d lugares %d cm" % (n, n * sw + 36), sofa, dict(seats=n, seat_w=sw)))
    for w in (70, 80, 90):
        est.append(("Poltrona %dx%d" % (w, w), armchair, dict(w=w, d=w)))
    for w, l in ((220, 160), (240, 180), (260, 200), (280, 220)):
        est.append(("Sofá de canto %dx%d" % (w, l), sofa_l, dict(w=w, l=l)))
    for w, d in ((80, 50), (100, 60), (120, 60), (120, 70)):
        est.append(("Mesa de centro %dx%d" % (w, d), coffee_table, dict(kind="retangular", w=w, d=d)))
    for dia in (60, 80, 90):
        est.append(("Mesa de centro redonda ø%d" % dia, coffee_table, dict(kind="redonda", w=dia)))
    est.append(("Mesa de centro oval 110x60", coffee_table, dict(kind="oval", w=110, d=60)))
    for w in (140, 180, 220):
        est.append(("Rack de TV %d cm" % w, tv_rack, dict(w=w)))
    for w in (100, 120, 150):
        est.append(("Lareira %d cm" % w, fireplace, dict(w=w)))
    for w, d in ((160, 120), (200, 140), (250, 200), (300, 250)):
        est.append(("Tapete %dx%d" % (w, d), rug, dict(w=w, d=d)))
    est += [("Mesa lateral 50x50", coffee_table, dict(kind="retangular", w=50, d=50)),
            ("Mesa lateral redonda ø50", coffee_table, dict(kind="redonda", w=50)),
            ("Pufe 50x50", coffee_table, dict(kind="retangular", w=50, d=50)),
            ("Chaise longue 160x70", sofa, dict(seats=1, seat_w=124, d=160))]
    for n in (2, 3, 4):
        est.append(("Sofá retrátil de %d lugares" % n, sofa, dict(seats=n, seat_w=70, d=100)))
    est += [("Namoradeira 130x75", sofa, dict(seats=2, seat_w=47, d=75)),
            ("Recamier 150x60", sofa, dict(seats=1, seat_w=114, d=60)),
            ("Poltrona reclinável 90x95", armchair, dict(w=90, d=95))]
    cat["est"] = est

    car = [("Automóvel popular 370x160", car_fn, dict(l=370, w=160, kind="hatch")),
           ("Automóvel hatch 400x170", car_fn, dict(l=400, w=170, kind="hatch")),
           ("Automóvel sedã 450x175", car_fn, dict(l=450, w=175)),
           ("Automóvel sedã grande 490x185", car_fn, dict(l=490, w=185)),
           ("Utilitário esportivo 460x185", car_fn, dict(l=460, w=185, kind="hatch")),
           ("Caminhonete 520x190", car_fn, dict(l=520, w=190, kind="pickup")),
           ("Picape pequena 440x170", car_fn, dict(l=440, w=170, kind="pickup")),
           ("Perua 470x180", car_fn, dict(l=470, w=180, kind="hatch")),
           ("Minivan 480x190", car_fn, dict(l=480, w=190, kind="hatch")),
           ("Motocicleta 210x75", motorcycle, dict(l=210, w=75)),
           ("Motoneta 180x70", motorcycle, dict(l=180, w=70)),
           ("Bicicleta 175x60", bicycle, dict(l=175, w=60)),
           ("Vaga de automóvel 250x500", rect_fn, dict(w=250, d=500)),
           ("Vaga para deficiente 370x500", rect_fn, dict(w=370, d=500, cross=True))]
    cat["car"] = car

    cam = []
    for l in (650, 750, 850, 950):
        cam.append(("Caminhão baú %d cm" % l, truck, dict(l=l)))
    for l in (700, 800, 900):
        cam.append(("Caminhão caçamba %d cm" % l, truck, dict(l=l, kind="cacamba")))
    for l in (800, 1000, 1200):
        cam.append(("Caminhão tanque %d cm" % l, truck, dict(l=l, kind="tanque")))
    for l in (1500, 1650, 1850):
        cam.append(("Carreta %d cm" % l, truck, dict(l=l, w=260, kind="carreta")))
    for l in (900, 1100):
        cam.append(("Caminhão guindaste %d cm" % l, truck, dict(l=l, kind="guindaste")))
    for l in (850, 1000):
        cam.append(("Caminhão de bombeiros %d cm" % l, truck, dict(l=l, kind="bombeiro")))
    for l in (900, 1100, 1200, 1400):
        cam.append(("Ônibus %d cm" % l, bus, dict(l=l)))
    cam += [("Micro-ônibus 750 cm", bus, dict(l=750, w=230)),
            ("Ônibus articulado 1800 cm", bus, dict(l=1800)),
            ("Van 540x200", car_fn, dict(l=540, w=200, kind="hatch")),
            ("Ambulância 560x210", car_fn, dict(l=560, w=210, kind="hatch")),
            ("Furgão 600x210", truck, dict(l=600, w=210)),
            ("Trator 380x200", tractor, dict()),
            ("Trator agrícola 450x240", tractor, dict(l=450, w=240)),
            ("Caminhão de lixo 900 cm", truck, dict(l=900, kind="cacamba")),
            ("Caminhão betoneira 850 cm", truck, dict(l=850, kind="tanque")),
            ("Caminhão cegonha 2200 cm", truck, dict(l=2200, w=260, kind="carreta")),
            ("Empilhadeira 250x120", tractor, dict(l=250, w=120)),
            ("Retroescavadeira 700x230", tractor, dict(l=700, w=230)),
            ("Caminhão pipa 800 cm", truck, dict(l=800, kind="tanque")),
            ("Caminhão plataforma 750 cm", truck, dict(l=750, kind="bau"))]
    cat["cam"] = cam

    arv = []
    names0 = ["Ipê-amarelo", "Ipê-roxo", "Jacarandá", "Flamboyant", "Quaresmeira", "Pau-ferro", "Sibipiruna",
              "Oiti", "Mangueira", "Jabuticabeira"]
    for i, n in enumerate(names0):
        arv.append(("%s ø%d" % (n, 400 + 100 * (i % 5)), tree, dict(dia=400 + 100 * (i % 5), style=[0, 3][i % 2])))
    for n, dia in (("Pinheiro", 400), ("Araucária", 600), ("Cipreste", 250), ("Tuia", 150)):
        arv.append(("%s ø%d" % (n, dia), tree, dict(dia=dia, style=1)))
    for n, dia in (("Palmeira-imperial", 500), ("Palmeira-real", 400), ("Coqueiro", 600), ("Palmeira-leque", 300),
                   ("Areca-bambu", 250)):
        arv.append(("%s ø%d" % (n, dia), tree, dict(dia=dia, style=2)))
    for n, dia in (("Arbusto", 100), ("Arbusto", 150), ("Buxinho", 80), ("Azaleia", 120), ("Hibisco", 180)):
        arv.append(("%s ø%d" % (n, dia), tree, dict(dia=dia, style=4)))
    arv += [("Árvore em elevação 600x400", tree_elevation, dict(h=600, w=400)),
            ("Árvore em elevação 900x600", tree_elevation, dict(h=900, w=600)),
            ("Conífera em elevação 800x300", tree_elevation, dict(h=800, w=300, conifer=True)),
            ("Figueira ø1000", tree, dict(dia=1000, style=3)),
            ("Chapéu-de-sol ø800", tree, dict(dia=800, style=0)),
            ("Manacá-da-serra ø300", tree, dict(dia=300, style=0)),
            ("Cerejeira ø350", tree, dict(dia=350, style=3))]
    cat["arv"] = arv

    pes = []
    for deg in (0, 45, 90, 135, 180, 225, 270, 315):
        pes.append(("Pessoa em planta, %d graus" % deg, person_plan, dict(deg=deg)))
    for deg in (0, 90, 180, 270):
        pes.append(("Pessoa em planta com braços, %d graus" % deg, person_plan, dict(deg=deg, arms=True)))
    poses = [("parado", None), ("andando", None), ("parado", "bolsa"), ("andando", "mala"), ("parado", "guarda-chuva"),
             ("andando", "cachorro"), ("sentado", None), ("cadeirante", None)]
    for h in (180, 175, 170, 165, 160):
        for pose, extra in poses:
            if len(pes) >= 12 + 36:
                break
            who = "Homem" if h >= 170 else "Mulher"
            txt = "%s %d cm, %s" % (who, h, pose if not extra else pose + " com " + extra)
            pes.append((txt, person_side, dict(h=h, pose=pose, extra=extra, woman=h < 170)))
    for h in (90, 110, 130, 150):
        for pose in ("parado", "andando", "sentado"):
            pes.append(("Criança %d cm, %s" % (h, pose), person_side, dict(h=h, pose=pose)))
    while len(pes) < 63:
        h = 160 + 5 * (len(pes) % 6)
        pes.append(("Pessoa %d cm, parada" % h, person_side, dict(h=h)))
    cat["pes"] = pes

    sim = []
    for letter in "ABCDEF":
        sim.append(("Eixo %s" % letter, bubble, dict(text=letter)))
    for n in "123456":
        sim.append(("Eixo %s" % n, bubble, dict(text=n)))
    sim += [("Nível em planta", level_mark, dict(plan=True)),
            ("Nível em corte", level_mark, dict(plan=False)),
            ("Corte A", section_mark, dict(text="A")),
            ("Corte B", section_mark, dict(text="B")),
            ("Corte C", section_mark, dict(text="C")),
            ("Corte D", section_mark, dict(text="D")),
            ("Seta simples", arrow, dict(l=100, w=30)),
            ("Seta cheia", arrow, dict(l=100, w=30, solid=True)),
            ("Seta longa", arrow, dict(l=200, w=30)),
            ("Seta de rampa", ramp_arrow, dict()),
            ("Seta de escada", stair_arrow, dict()),
            ("Caimento", slope_mark, dict()),
            ("Revisão 1", revision, dict(text="1")),
            ("Revisão 2", revision, dict(text="2")),
            ("Revisão 3", revision, dict(text="3")),
            ("Detalhe 1", detail_mark, dict(text="1")),
            ("Detalhe 2", detail_mark, dict(text="2")),
            ("Vista 1", view_mark, dict(text="1")),
            ("Vista 2", view_mark, dict(text="2")),
            ("Indicação de porta", tag, dict(kind="porta", text="P1")),
            ("Indicação de janela", tag, dict(kind="janela", text="J1")),
            ("Indicação de ambiente", tag, dict(kind="ambiente", text="SALA")),
            ("Acessibilidade", wheelchair_sign, dict()),
            ("Extintor", extinguisher, dict()),
            ("Hidrante", hydrant, dict()),
            ("Saída de emergência", exit_sign, dict()),
            ("Elevador", elevator_sign, dict())]
    sim.append(("Selo de aprovação (bloco indisponível)", None, None))  # entry 39: no drawing
    sim += [("Escada de emergência", stair_arrow, dict(l=150)),
            ("Linha de interrupção", break_line, dict()),
            ("Eixo de simetria", symmetry, dict()),
            ("Escala gráfica 1:50", scale_bar, dict(l=500)),
            ("Escala gráfica 1:100", scale_bar, dict(l=1000)),
            ("Escala gráfica 1:200", scale_bar, dict(l=2000)),
            ("Alarme de incêndio", alarm, dict()),
            ("Detector de fumaça", smoke_detector, dict()),
            ("Iluminação de emergência", emergency_light, dict()),
            ("Sentido de fluxo", arrow, dict(l=80, w=20, solid=True)),
            ("Cota de nível com triângulo cheio", level_mark, dict(plan=False, filled=True)),
            ("Ponto cotado", spot_height, dict()),
            ("Marco de coordenada", coordinate_mark, dict()),
            ("Curva de nível, marca", spot_height, dict(r=8)),
            ("Projeção", dashed_box, dict()),
            ("Referência de desenho", detail_mark, dict(text="A")),
            ("Seta de inclinação de telhado", slope_mark, dict(l=150)),
            ("Abertura no piso", floor_opening, dict()),
            ("Shaft", floor_opening, dict(w=60, d=60)),
            ("Vazio", floor_opening, dict(w=200, d=150)),
            ("Bebedouro", drinking_fountain, dict()),
            ("Sanitário masculino", toilet_sign, dict(text="M")),
            ("Sanitário feminino", toilet_sign, dict(text="F")),
            ("Telefone público", toilet_sign, dict(text="T")),
            ("Informação", toilet_sign, dict(text="i")),
            ("Proibido fumar", no_smoking, dict()),
            ("Lixeira", bin_sign, dict()),
            ("Estacionamento", toilet_sign, dict(text="E")),
            ("Bicicletário", toilet_sign, dict(text="B")),
            ("Ponto de encontro", meeting_point, dict()),
            ("Marco de obra", coordinate_mark, dict(r=40)),
            ("Cruzeta", coordinate_mark, dict(r=15)),
            ("Carimbo de aprovação", stamp, dict()),
            ("Seta curva", curved_arrow, dict())]
    cat["sim"] = sim

    jan = []
    for w, d, s, e in ((120, 80, 2, 0), (140, 90, 2, 1), (160, 90, 3, 0), (180, 90, 3, 1), (200, 100, 3, 1),
                       (240, 100, 4, 1)):
        jan.append(("Mesa retangular %dx%d com %d lugares" % (w, d, 2 * s + 2 * e), table_rect,
                    dict(w=w, d=d, seats_long=s, seats_short=e)))
    for dia, n in ((90, 4), (110, 5), (120, 6), (150, 8)):
        jan.append(("Mesa redonda ø%d com %d lugares" % (dia, n), table_round, dict(dia=dia, seats=n)))
    jan += [("Mesa quadrada 90x90 com 4 lugares", table_rect, dict(w=90, d=90, seats_long=1, seats_short=1)),
            ("Mesa quadrada 120x120 com 8 lugares", table_rect, dict(w=120, d=120, seats_long=2, seats_short=1)),
            ("Buffet 160x50", cabinet, dict(w=160, d=50, doors=4))]
    cat["jan"] = jan

    pil = [("Banco de jardim 150x45", bench, dict(w=150, d=45)),
           ("Banco de jardim 200x50", bench, dict(w=200, d=50)),
           ("Mesa de jogos com 4 bancos", game_table, dict()),
           ("Mesa de piquenique 180x150", picnic_table, dict()),
           ("Floreira 100x40", planter, dict(w=100, d=40)),
           ("Floreira 150x50", planter, dict(w=150, d=50)),
           ("Vaso ø60", planter_round, dict(dia=60)),
           ("Vaso ø80", planter_round, dict(dia=80)),
           ("Escorregador", slide_play, dict()),
           ("Balanço duplo", swing, dict()),
           ("Gangorra", seesaw, dict()),
           ("Caixa de areia 300x300", sandbox, dict(s=300)),
           ("Gira-gira ø200", merry_go_round, dict(dia=200)),
           ("Churrasqueira 120x70", barbecue, dict()),
           ("Lixeira dupla", bin_pair, dict()),
           ("Bicicletário 5 vagas", bike_rack, dict(n=5)),
           ("Bicicletário 10 vagas", bike_rack, dict(n=10)),
           ("Vaga de garagem 250x500", rect_fn, dict(w=250, d=500)),
           ("Vaga de garagem 240x460", rect_fn, dict(w=240, d=460)),
           ("Ombrelone ø250", tree, dict(dia=250, style=3))]
    cat["pil"] = pil

    chu = [("Box de chuveiro 80x80", shower, dict(w=80, d=80)),
           ("Box de chuveiro 90x90", shower, dict(w=90, d=90)),
           ("Box de chuveiro 100x80", shower, dict(w=100, d=80)),
           # the shower of the bathroom layouts: it stands in a 68 to 90 wide recess behind a partition
           ("Área de chuveiro 70x70", shower, dict(w=70, d=70, glass=False)),
           ("Chuveiro de teto ø20", shower_head, dict(r=10)),
           ("Chuveiro de teto ø30", shower_head, dict(r=15)),
           ("Ducha higiênica", faucet, dict(reach=12)),
           ("Ducha de parede", shower_bar, dict(h=80)),
           ("Box de chuveiro 120x90", shower, dict(w=120, d=90))]
    cat["chu"] = chu

    nor = []
    for i in range(25):
        style = i % 6
        r = (40, 50, 60, 75)[i // 6 % 4]
        nor.append(("Norte modelo %d, raio %d cm" % (i + 1, r), north, dict(style=style, r=r)))
    cat["nor"] = nor

    bar = [("Lancha 600x220", boat, dict(l=600, w=220)),
           ("Lancha 800x280", boat, dict(l=800, w=280)),
           ("Veleiro 750x250", boat, dict(l=750, w=250, kind="veleiro")),
           ("Veleiro 1000x330", boat, dict(l=1000, w=330, kind="veleiro")),
           ("Iate 1400x420", boat, dict(l=1400, w=420, kind="iate")),
           ("Iate 1800x500", boat, dict(l=1800, w=500, kind="iate")),
           ("Caiaque 450x65", boat, dict(l=450, w=65, kind="caiaque")),
           ("Canoa 480x90", canoe, dict(l=480, w=90)),
           ("Bote inflável 300x140", boat, dict(l=300, w=140)),
           ("Jet ski 320x120", jetski, dict()),
           ("Barco a remo 400x140", canoe, dict(l=400, w=140))]
    cat["bar"] = bar

    esp = [("Quadra de tênis", court, dict(kind="tenis")),
           ("Quadra de basquete", court, dict(kind="basquete")),
           ("Quadra de vôlei", court, dict(kind="volei")),
           ("Quadra de futsal", court, dict(kind="futsal")),
           ("Campo de futebol society", court, dict(kind="society")),
           ("Quadra de handebol", court, dict(kind="handebol")),
           ("Campo de futebol 105x68 m", court, dict(kind="futebol")),
           ("Quadra de badminton", court, dict(kind="badminton")),
           ("Piscina semiolímpica 25x12,5 m", court, dict(kind="piscina")),
           ("Mesa de sinuca", court, dict(kind="sinuca")),
           ("Mesa de tênis de mesa", court, dict(kind="pingue"))]
    cat["esp"] = esp

    ele = [(t, elec_symbol, dict(kind=k)) for t, k in (
        ("Tomada baixa (30 cm)", "tomada_baixa"), ("Tomada média (110 cm)", "tomada_media"),
        ("Tomada alta (200 cm)", "tomada_alta"), ("Tomada de piso", "tomada_piso"),
        ("Interruptor simples", "interruptor_simples"), ("Interruptor duplo", "interruptor_duplo"),
        ("Interruptor triplo", "interruptor_triplo"), ("Interruptor paralelo", "interruptor_paralelo"),
        ("Ponto de luz no teto", "luz_teto"), ("Arandela", "arandela"), ("Luminária fluorescente", "fluorescente"),
        ("Spot", "spot"), ("Quadro de distribuição", "quadro"), ("Medidor de energia", "medidor"),
        ("Campainha", "campainha"), ("Botão de campainha", "botao"), ("Ponto de telefone", "telefone"),
        ("Ponto de TV", "tv"), ("Ponto de lógica", "logica"), ("Interfone", "interfone"), ("Ponto de som", "som"),
        ("Sensor de presença", "sensor"), ("Caixa de passagem", "caixa_passagem"), ("Eletroduto que sobe", "subindo"),
        ("Eletroduto que desce", "descendo"), ("Ponto de ar-condicionado", "ar_condicionado"),
        ("Ponto de chuveiro elétrico", "chuveiro_eletrico"), ("Aterramento", "aterramento"))]
    cat["ele"] = ele

    hid = [(t, hydro_symbol, dict(kind=k)) for t, k in (
        ("Registro de gaveta", "registro_gaveta"), ("Registro de pressão", "registro_pressao"),
        ("Registro de esfera", "registro_esfera"), ("Válvula de retenção", "valvula_retencao"),
        ("Válvula de descarga", "valvula_descarga"), ("Ralo seco", "ralo"), ("Caixa sifonada", "caixa_sifonada"),
        ("Caixa de gordura", "caixa_gordura"), ("Caixa de inspeção", "caixa_inspecao"), ("Hidrômetro", "hidrometro"),
        ("Torneira", "torneira"), ("Ponto de água fria", "ponto_fria"), ("Ponto de água quente", "ponto_quente"),
        ("Coluna de água fria", "coluna_agua"), ("Tubo de queda", "tubo_queda"),
        ("Tubo de ventilação", "tubo_ventilacao"), ("Coluna de águas pluviais", "coluna_pluvial"),
        ("Bomba de recalque", "bomba"), ("Torneira de boia", "boia"), ("Filtro", "filtro"),
        ("Aquecedor de passagem", "aquecedor"), ("Tê", "te"), ("Joelho 90 graus", "joelho"))]
    cat["hid"] = hid

    b3d = [("Mesa 3D 120x80x75", table3d, dict(w=120, d=80, h=75)),
           ("Mesa 3D 160x90x75", table3d, dict(w=160, d=90, h=75)),
           ("Cadeira 3D", chair3d, dict()),
           ("Banqueta 3D", stool3d, dict()),
           ("Cama de casal 3D 138x188", bed3d, dict(w=138, l=188)),
           ("Cama de solteiro 3D 88x188", bed3d, dict(w=88, l=188)),
           ("Sofá 3D 3 lugares", sofa3d, dict(w=210)),
           ("Sofá 3D 2 lugares", sofa3d, dict(w=160)),
           ("Armário 3D 160x60x210", cabinet3d, dict(w=160, d=60, h=210)),
           ("Estante 3D 90x35x180", shelf3d, dict(w=90, d=35, h=180)),
           ("Balcão 3D 120x60x90", cabinet3d, dict(w=120, d=60, h=90))]
    cat["B3d"] = b3d

    den = [("Cadeira odontológica", dental_chair, dict()),
           ("Equipo odontológico", dental_unit, dict()),
           ("Mocho", stool, dict()),
           ("Armário clínico 120x45", cabinet, dict(w=120, d=45, glass=True)),
           ("Cuspideira", cuba, dict(kind="redonda", w=30))]
    cat["Den"] = den

    med = [("Cama hospitalar 100x210", med_bed, dict()),
           ("Cama hospitalar 90x200", med_bed, dict(w=90, l=200)),
           ("Maca 70x190", med_bed, dict(w=70, l=190, rails=False)),
           ("Mesa de exames 70x190", med_bed, dict(w=70, l=190, rails=False)),
           ("Mesa cirúrgica 55x200", med_bed, dict(w=55, l=200, rails=False)),
           ("Berço hospitalar 60x110", crib, dict(w=60, l=110)),
           ("Incubadora 60x100", incubator, dict()),
           ("Suporte de soro", iv_pole, dict()),
           ("Cadeira de rodas", wheelchair, dict()),
           ("Biombo de 3 folhas", screen3, dict()),
           ("Mocho clínico", stool, dict(r=20)),
           ("Mesa de Mayo", coffee_table, dict(kind="retangular", w=50, d=35)),
           ("Hamper", planter_round, dict(dia=45)),
           ("Armário de medicamentos 100x45", cabinet, dict(w=100, d=45, glass=True)),
           ("Carro de curativos 60x45", cabinet, dict(w=60, d=45, doors=1)),
           ("Carro de anestesia 80x60", cabinet, dict(w=80, d=60, doors=2)),
           ("Negatoscópio 45x10", cabinet, dict(w=45, d=10, doors=1)),
           ("Balança antropométrica", scale_platform, dict()),
           ("Autoclave 60x55", washer, dict(w=60, d=55)),
           ("Foco cirúrgico ø70", shower_head, dict(r=35)),
           ("Escada de dois degraus", two_steps, dict()),
           ("Poltrona de coleta", armchair, dict(w=75, d=90))]
    cat["Med"] = med
    # the paged catalogue lists these many entries of each family, and Sim-39 has no drawing
    least = dict(arv=29, ban=97, chu=6, coz=73, Den=3, ele=20, esp=6, est=43, jan=10, Med=20, nor=24, pes=62,
                 pil=19, qua=7, sim=68, cam=35)
    for key, n in least.items():
        assert len(cat[key]) >= n, (key, len(cat[key]), n)
    assert cat["sim"][39][1] is None and all(e[1] for i, e in enumerate(cat["sim"]) if i != 39)
    assert cat["ban"][24][1] is None
    return cat


def car_fn(b, **k):
    car(b, **k)


def rect_fn(b, w, d, cross=False):
    b.rect(0, 0, w, d)
    if cross:
        b.rect(w - 120, 0, w, d)
        b.line((w - 120, 0), (w, d))
        b.line((w, 0), (w - 120, d))
        wheelchair_sign(b, (w - 120) / 2, d / 2, 40)


def bubble(b, text, r=40):
    b.circle((0, 0), r)
    b.line((0, -r), (0, -r * 2.5))
    b.text((-r * 0.25 * len(text), -r * 0.35), r * 0.7, text)


def level_mark(b, plan=True, filled=False, s=25):
    if plan:
        b.circle((0, 0), s)
        b.line((-s, 0), (s, 0))
        b.line((0, -s), (0, s))
        b.solid((0, 0), (s, 0), (0, s))
        b.solid((0, 0), (-s, 0), (0, -s))
        b.line((s, 0), (s * 4, 0))
    else:
        b.pline([(0, 0), (-s * 0.6, s), (s * 0.6, s)], True)
        if filled:
            b.solid((0, 0), (-s * 0.6, s), (s * 0.6, s))
        b.line((-s * 2, 0), (s * 5, 0))
        b.line((0, s), (s * 5, s))


def section_mark(b, text, r=35):
    b.circle((0, 0), r)
    b.line((-r, 0), (r, 0))
    b.solid((-r, 0), (r, 0), (0, -r * 1.6))
    b.line((0, r), (0, r * 3))
    b.text((-r * 0.3, r * 0.15), r * 0.6, text)


def ramp_arrow(b, l=200):
    b.line((0, 0), (l, 0))
    b.pline([(l, 0), (l - 25, -10), (l - 25, 10)], True)
    b.circle((0, 0), 5)
    b.text((l * 0.3, 8), 15, "i=8%")


def stair_arrow(b, l=200):
    b.circle((0, 0), 6)
    b.line((0, 0), (l, 0))
    b.pline([(l, 0), (l - 25, -10), (l - 25, 10)], True)
    b.text((l * 0.3, 8), 15, "SOBE")


def slope_mark(b, l=120):
    b.line((0, 0), (l, 0))
    b.pline([(l, 0), (l - 20, -8), (l - 20, 8)], True)
    b.solid((l, 0), (l - 20, -8), (l - 20, 8))
    b.text((l * 0.2, 6), 12, "2%")


def revision(b, text, s=40):
    b.polygon((0, 0), s * 0.6, 3)
    b.text((-s * 0.1, -s * 0.15), s * 0.35, text)


def detail_mark(b, text, r=30):
    b.circle((0, 0), r)
    b.line((-r, 0), (r, 0))
    b.text((-r * 0.25, r * 0.15), r * 0.55, text)
    b.text((-r * 0.5, -r * 0.7), r * 0.45, "D-1")
    b.line((r * 0.7, r * 0.7), (r * 2.5, r * 2.5))


def view_mark(b, text, r=30):
    b.circle((0, 0), r)
    b.pline([(-r, 0), (0, r * 1.6), (r, 0)])
    b.solid((-r * 0.5, r * 0.8), (0, r * 1.6), (r * 0.5, r * 0.8))
    b.text((-r * 0.25, -r * 0.3), r * 0.6, text)


def tag(b, kind, text):
    if kind == "porta":
        b.circle((0, 0), 25)
    elif kind == "janela":
        b.ellipse((0, 0), 35, 20)
    else:
        b.rect(-60, -20, 60, 20)
    b.text((-8 * len(text), -7), 15, text)


def wheelchair_sign(b, x=0, y=0, s=60):
    b.place(x, y)
    b.rect(-s / 2, -s / 2, s / 2, s / 2)
    b.circle((-s * 0.05, s * 0.32), s * 0.07)
    b.line((-s * 0.08, s * 0.22), (-s * 0.08, -s * 0.02))
    b.line((-s * 0.08, -s * 0.02), (s * 0.15, -s * 0.02))
    b.line((s * 0.15, -s * 0.02), (s * 0.22, -s * 0.28))
    b.arc((-s * 0.08, -s * 0.12), s * 0.2, 120, 400)
    b.place()


def extinguisher(b, r=30):
    b.circle((0, 0), r)
    b.pline([(0, r * 0.8), (-r * 0.7, -r * 0.4), (r * 0.7, -r * 0.4)], True)
    b.solid((0, r * 0.8), (-r * 0.7, -r * 0.4), (r * 0.7, -r * 0.4))


def hydrant(b, r=30):
    b.rect(-r, -r, r, r)
    b.circle((0, 0), r * 0.6)
    b.line((-r * 0.6, 0), (r * 0.6, 0))
    b.line((0, -r * 0.6), (0, r * 0.6))


def exit_sign(b):
    b.rect(-60, -25, 60, 25)
    arrow(b, 60, 30)
    b.text((-55, -8), 15, "SAÍDA")


def elevator_sign(b, s=150):
    b.rect(0, 0, s, s)
    b.line((0, 0), (s, s))
    b.line((s, 0), (0, s))


def break_line(b, l=200):
    b.pline([(0, 0), (l * 0.45, 0), (l * 0.48, 15), (l * 0.52, -15), (l * 0.55, 0), (l, 0)])


def symmetry(b, l=200):
    b.line((0, 0), (l, 0))
    for x in (l * 0.1, l * 0.9):
        b.line((x - 4, -10), (x - 4, 10))
        b.line((x + 4, -10), (x + 4, 10))


def scale_bar(b, l=500):
    for i in range(5):
        x0, x1 = l * i / 5, l * (i + 1) / 5
        b.rect(x0, 0, x1, l / 50)
        if i % 2 == 0:
            b.solid((x0, 0), (x1, 0), (x0, l / 50), (x1, l / 50))
    b.text((0, l / 50 + 5), l / 40, "0")
    b.text((l - l / 20, l / 50 + 5), l / 40, num(l / 100))


def alarm(b, r=20):
    b.circle((0, 0), r)
    b.text((-r * 0.4, -r * 0.3), r * 0.7, "A")


def smoke_detector(b, r=20):
    b.circle((0, 0), r)
    b.circle((0, 0), r * 0.4)
    b.text((-r * 0.4, r * 1.1), r * 0.6, "DF")


def emergency_light(b, s=30):
    b.rect(-s, -s * 0.4, s, s * 0.4)
    b.solid((-s, -s * 0.4), (0, -s * 0.4), (-s, s * 0.4), (0, s * 0.4))


def spot_height(b, r=10):
    b.line((-r, -r), (r, r))
    b.line((-r, r), (r, -r))
    b.text((r * 1.2, r * 0.2), r, "+0,00")


def coordinate_mark(b, r=25):
    b.circle((0, 0), r)
    b.line((-r * 1.5, 0), (r * 1.5, 0))
    b.line((0, -r * 1.5), (0, r * 1.5))


def dashed_box(b, w=200, d=120):
    for i in range(10):
        b.line((w * i / 10, 0), (w * (i + 0.6) / 10, 0))
        b.line((w * i / 10, d), (w * (i + 0.6) / 10, d))
    for i in range(6):
        b.line((0, d * i / 6), (0, d * (i + 0.6) / 6))
        b.line((w, d * i / 6), (w, d * (i + 0.6) / 6))


def floor_opening(b, w=100, d=80):
    b.rect(0, 0, w, d)
    b.line((0, 0), (w, d))
    b.line((w, 0), (0, d))


def drinking_fountain(b):
    b.rrect(-25, 0, 25, 35, 10)
    b.circle((0, 18), 8)
    b.circle((0, 18), 2)


def toilet_sign(b, text, s=40):
    b.rect(-s / 2, -s / 2, s / 2, s / 2)
    b.circle((0, 0), s * 0.4)
    b.text((-s * 0.12, -s * 0.18), s * 0.35, text)


def no_smoking(b, r=25):
    b.circle((0, 0), r)
    b.rect(-r * 0.6, -r * 0.1, r * 0.6, r * 0.1)
    b.line((-r * 0.7, -r * 0.7), (r * 0.7, r * 0.7))


def bin_sign(b, s=30):
    b.pline([(-s * 0.4, 0), (s * 0.4, 0), (s * 0.5, s), (-s * 0.5, s)], True)
    b.line((-s * 0.6, s), (s * 0.6, s))


def meeting_point(b, s=40):
    b.rect(-s / 2, -s / 2, s / 2, s / 2)
    for a in (45, 135, 225, 315):
        b.place(0, 0, a)
        b.pline([(s * 0.05, 0), (s * 0.3, 0), (s * 0.22, s * 0.06)])
        b.place()


def stamp(b, w=175, d=60):
    b.rect(0, 0, w, d)
    b.line((0, d / 2), (w, d / 2))
    b.line((w * 0.6, 0), (w * 0.6, d))
    b.text((5, d / 2 + 8), 10, "APROVADO")


def curved_arrow(b, r=60):
    b.arc((0, 0), r, 0, 150)
    b.pline([(r, 0), (r - 10, 18), (r + 10, 18)], True)


def bench(b, w=150, d=45):
    b.rect(0, 0, w, d)
    for i in range(1, 5):
        b.line((0, d * i / 5), (w, d * i / 5))
    b.rect(10, -3, 18, d + 3)
    b.rect(w - 18, -3, w - 10, d + 3)


def game_table(b):
    b.rect(-40, -40, 40, 40)
    b.rect(-30, -30, 30, 30)
    for i in range(1, 8):
        b.line((-30 + 60 * i / 8, -30), (-30 + 60 * i / 8, 30))
        b.line((-30, -30 + 60 * i / 8), (30, -30 + 60 * i / 8))
    for a in (0, 90, 180, 270):
        b.place(0, 0, a)
        b.circle((0, 70), 20)
        b.place()


def picnic_table(b):
    b.rect(0, 40, 180, 110)
    b.rect(0, 0, 180, 30)
    b.rect(0, 120, 180, 150)


def planter(b, w=100, d=40):
    b.rect(0, 0, w, d)
    b.rect(5, 5, w - 5, d - 5)
    for i in range(int(w // 25)):
        b.circle((15 + i * 25, d / 2), min(10, d / 2 - 6))


def planter_round(b, dia=60):
    b.circle((0, 0), dia / 2)
    b.circle((0, 0), dia / 2 - 4)
    tree(b, dia * 0.7, 4)


def slide_play(b):
    b.rect(0, 0, 60, 60)
    b.rect(60, 10, 280, 50)
    b.line((60, 30), (280, 30))
    b.rect(-60, 15, 0, 45)
    for i in range(1, 6):
        b.line((-60 + 10 * i, 15), (-60 + 10 * i, 45))


def swing(b):
    b.rect(0, 0, 300, 180)
    b.line((0, 90), (300, 90))
    for x in (90, 210):
        b.rect(x - 25, 80, x + 25, 100)


def seesaw(b):
    b.rect(0, -15, 300, 15)
    b.rect(140, -25, 160, 25)
    b.rect(10, -25, 30, 25)
    b.rect(270, -25, 290, 25)


def sandbox(b, s=300):
    b.rect(0, 0, s, s)
    b.rect(15, 15, s - 15, s - 15)
    for i in range(12):
        b.circle((40 + (i * 53) % (s - 80), 40 + (i * 97) % (s - 80)), 2)


def merry_go_round(b, dia=200):
    b.circle((0, 0), dia / 2)
    b.circle((0, 0), dia * 0.1)
    for a in range(0, 360, 60):
        b.line((dia * 0.1 * math.cos(math.radians(a)), dia * 0.1 * math.sin(math.radians(a))),
               (dia / 2 * math.cos(math.radians(a)), dia / 2 * math.sin(math.radians(a))))


def barbecue(b):
    b.rect(0, 0, 120, 70)
    b.rect(10, 10, 110, 60)
    for i in range(1, 10):
        b.line((10 + 10 * i, 10), (10 + 10 * i, 60))
    b.rect(35, 70, 85, 80)


def bin_pair(b):
    b.circle((-25, 0), 20)
    b.circle((25, 0), 20)
    b.rect(-50, -25, 50, -22)


def bike_rack(b, n=5):
    for i in range(n):
        b.line((i * 60, 0), (i * 60, 180))
        b.rect(i * 60 - 3, 80, i * 60 + 3, 100)
    b.line((-20, 90), ((n - 1) * 60 + 20, 90))


def table3d(b, w, d, h):
    box3d(b, 0, 0, h - 4, w, d, h)
    for x, y in ((3, 3), (w - 8, 3), (3, d - 8), (w - 8, d - 8)):
        box3d(b, x, y, 0, x + 5, y + 5, h - 4)


def chair3d(b):
    box3d(b, 0, 0, 43, 45, 45, 47)
    box3d(b, 0, 41, 47, 45, 45, 90)
    for x, y in ((1, 1), (40, 1), (1, 40), (40, 40)):
        box3d(b, x, y, 0, x + 4, y + 4, 43)


def stool3d(b):
    box3d(b, 0, 0, 72, 38, 38, 76)
    for x, y in ((2, 2), (32, 2), (2, 32), (32, 32)):
        box3d(b, x, y, 0, x + 4, y + 4, 72)


def bed3d(b, w, l):
    box3d(b, 0, 0, 10, w, l, 45)
    box3d(b, 0, -5, 0, w, 0, 100)
    box3d(b, 8, 8, 45, w - 8, 45, 57)


def sofa3d(b, w=210):
    box3d(b, 0, 0, 0, w, 85, 42)
    box3d(b, 0, 65, 42, w, 85, 85)
    box3d(b, 0, 0, 42, 18, 65, 62)
    box3d(b, w - 18, 0, 42, w, 65, 62)


def cabinet3d(b, w, d, h):
    box3d(b, 0, 0, 0, w, d, h)
    for i in range(1, 3):
        b.line3((w * i / 3, 0, 0), (w * i / 3, 0, h))


def shelf3d(b, w, d, h):
    box3d(b, 0, 0, 0, w, d, h)
    for i in range(1, 5):
        z = h * i / 5
        b.line3((0, 0, z), (w, 0, z))
        b.line3((0, d, z), (w, d, z))


def incubator(b):
    b.rect(0, 0, 100, 60)
    b.rrect(10, 8, 90, 52, 15)
    b.circle((25, 30), 4)
    b.circle((75, 30), 4)


def screen3(b):
    b.pline([(0, 0), (55, 20), (110, 0), (165, 20)])
    b.pline([(0, 3), (55, 23), (110, 3), (165, 23)])


def scale_platform(b):
    b.rect(0, 0, 45, 55)
    b.rect(5, 5, 40, 40)
    b.rect(15, 45, 30, 55)


def two_steps(b):
    b.rect(0, 0, 50, 40)
    b.line((0, 20), (50, 20))


# ------------------------------------------------------------------ manufacturers
CELITE = [
    ("Acessorios", ["saboneteira", "cabide_2_ganchos", "papeleira", "porta_toalha", "saboneteira_pequena"]),
    ("Aloha", ["bacia_com_caixa_Aloha", "bacia_convencional_Aloha", "lavatório_com_coluna_Aloha",
               "lavatório_com_coluna_suspensa_Aloha", "bid_Aloha"]),
    ("Azalea", ["bacia_com_caixa_Azalea", "bacia_com_caix_saída_horizontal_Azalea", "bacia_convencional_Azalea",
                "bidê_Azalea", "lavatório_com_coluna_Azalea", "lavatório_suspenso_Azalea"]),
    ("Classica", ["Bacia_com_Caixa", "Bacia_Convencional", "Bide", "Lavatório_Peq_Col_Integrada",
                  "Lavatório_Peq_Col_Metalica", "Lavatório_Grande_Coluna"]),
    ("Donna", ["bacia_com_caixa_Donna", "bacia_convencional_Donna", "bidê_Donna", "cuba_de_apoio_Donna",
               "cuba_de_sobrepor_Donna", "cuba_suspensa_Donna", "lavatório_com_coluna_Donna"]),
    ("Infantil", ["bacia_infantil"]),
    ("Lavatorios e Cubas", ["cuba_de_embutir_oval_com_ladrao", "cuba_de_embutir_oval_sem_ladrao",
                            "cuba_de_embutir_redonda", "cuba_de_embutir_retangular", "cuba_de_sobrepor_oval",
                            "cuba_de_sobrepor_redonda", "cuba_de_sobrepor_retangular", "lavatório_de_semi-encaixe",
                            "lavatório_Oratório"]),
    ("Mictorios", ["mictório_convencional", "mictório_Mural"]),
    ("Proa", ["bacia_com_caixa_Proa", "bacia_convencional_Proa", "bidê_Proa", "lavatório_com_coluna_Proa"]),
    ("Riviera", ["bacia_com_caixa_Riviera", "bacia_convencional_Riviera", "bidê_Riviera",
                 "lavatório_com_coluna_Riviera"]),
    ("Saveiro", ["bacia_com_caixa_Saveiro", "bacia_convencional_Saveiro", "lavatório_com_coluna_Saveiro"]),
    ("Tanques", ["tanque_18_litros", "tanque_22_litros_Builders", "tanque_22_litros", "tanque_30_litros"]),
    ("Turca", ["bacia_turca"]),
    ("Versato", ["bacia_com_caixa_Versato", "bacia_convencional_Versato", "bidê_Versato",
                 "lavatório_com_coluna_Versato"]),
]

IDEAL = [
    ("Absolute", ["Bacia monobloco Absolute", "Bidê Absolute com 3 furos e ducha", "Lavatório Absolute para coluna"]),
    ("Avalon", ["Bacia Avalon convencional", "Bacia Avalon para caixa acoplada", "Bidê Avalon com 3 furos e ducha",
                "Lavatório Avalon para meia coluna", "Lavatório Avalon para coluna"]),
    ("Carina", ["Bacia Carina convencional", "Bacia Carina para caixa acoplada",
                "Bacia Carina para caixa com saída horizontal", "Bidê Carina com 3 furos e ducha",
                "Lavatório Carina luxo coluna", "Lavatório Carina para coluna", "Lavatório Carina pequeno"]),
    ("Ezedra", ["Bacia Ezedra para caixa acoplada", "Bacia monobloco Ezedra", "Bidê Ezedra",
                "Lavatório de sobrepor Ezedra", "Lavatório Ezedra para coluna"]),
    ("Lav_Apoio", ["Lavatório Good Morning", "Lavatório Pétala", "Lavatório Zen"]),
    ("Lav_Emb", ["Ovalav", "Ovalin", "Ovalux", "Ovalyn_II"]),
    ("Lav_Sob", ["Victoria", "Aqualyn", "Paris", "Plaza", "Rondelli", "Trapézio"]),
    ("Mictorios", ["Mictório Amazonas", "Mictório Guaíba", "Mictório Paraná", "Mictório Saara",
                   "Mictório Tocantins"]),
    ("Paris", ["Bacia Paris convencional", "Bacia Paris para caixa acoplada", "Bidê Paris com 3 furos e ducha",
               "Lavatório de sobrepor Paris", "Lavatório Paris para coluna"]),
    ("Plaza", ["B.Plaza P.E", "Bacia monobloco Essex Plaza", "Bacia monobloco Plaza", "Bacia Plaza convencional",
               "Bidê Plaza com 3 furos e ducha", "Lavatório de sobrepor Plaza"]),
    ("Tanques", ["Micro Tanque", "Tanque luxo", "Tanque sem ladrão"]),
    ("Tivoli", ["B.Tívoli 1.5 P.E", "B.Tívoli 1.7 P.E"]),
]


def sanitary_piece(b, name, series, i):
    """Draws a sanitary product from the words of its name; sizes vary a little by series."""
    n = name.lower()
    dw = (i % 3) - 1
    if "acessorios" in series.lower():
        kinds = {"papeleira": "papeleira", "cabide": "cabide", "porta_toalha": "toalheiro"}
        k = next((v for key, v in kinds.items() if key in n), "saboneteira")
        accessory(b, k, w=60 if k == "toalheiro" else (12 if "pequena" in n else 15))
    elif "tanque" in n:
        litres = next((int(t) for t in n.replace("_", " ").split() if t.isdigit()), 22)
        tanque(b, w=45 + litres, d=40 + litres // 2)
    elif "turca" in n:
        squat(b)
    elif "mict" in n:
        urinal(b, w=36 + dw * 2, d=32 if "mural" not in n else 38)
    elif n.startswith("bid") or "bidê" in n:
        bidet(b, w=36 + dw, d=54 + dw * 2)
    elif n.startswith("bacia") or n.startswith("b."):
        toilet(b, w=37 + dw, d=(52 if "infantil" in n else 64 + dw * 2),
               tank="convencional" not in n and "infantil" not in n)
    elif "cuba" in n or series in ("Lav_Emb", "Lav_Sob", "Lav_Apoio"):
        kind = "redonda" if ("redonda" in n or "zen" in n or "pétala" in n) else \
            "retangular" if ("retangular" in n or "trap" in n or "plaza" in n) else "oval"
        cuba(b, kind, w=48 + dw * 4, d=36 + dw * 2)
    else:
        basin(b, w=(42 if "peq" in n or "pequeno" in n else 55) + dw * 3, d=45 + dw * 2,
              pedestal="suspens" not in n and "sobrepor" not in n)


SASAZAKI = [
    ("JC2-1010", "Janela correr", "correr", 100, 2), ("JC2-1210", "Janela correr", "correr", 120, 2),
    ("JC2-1510", "Janela correr", "correr", 150, 2), ("JC2-2010", "Janela correr", "correr", 200, 2),
    ("JC4-1512", "Janela 4 folhas", "correr", 150, 4), ("JC4-2012", "Janela 4 folhas", "correr", 200, 4),
    ("JV3-1212", "Veneziana 3 fl", "correr", 120, 3), ("JV3-1512", "Veneziana 3 fl", "correr", 150, 3),
    ("MA1-0606", "Maxim-ar", "maxim", 60, 1), ("MA1-0806", "Maxim-ar", "maxim", 80, 1),
    ("MA2-1006", "Maxim-ar duplo", "maxim", 100, 1), ("BA1-0606", "Basculante", "basculante", 60, 1),
    ("BA1-0804", "Basculante", "basculante", 80, 1), ("BA1-1006", "Basculante", "basculante", 100, 1),
    ("JA2-1012", "Janela de abrir", "abrir", 100, 2), ("JA2-1212", "Janela de abrir", "abrir", 120, 2),
    ("PA1-0721", "Porta de abrir", "porta_abrir", 70, 1), ("PA1-0821", "Porta de abrir", "porta_abrir", 80, 1),
    ("PA1-0921", "Porta de abrir", "porta_abrir", 90, 1), ("PA2-1421", "Porta 2 folhas", "porta_abrir", 140, 2),
    ("PC2-1521", "Porta correr", "porta_correr", 150, 2), ("PC2-2021", "Porta correr", "porta_correr", 200, 2),
    ("PC4-3021", "Porta correr 4", "porta_correr", 300, 4), ("PV2-1621", "Porta veneziana", "porta_correr", 160, 2),
    ("PP1-1021", "Porta pivotante", "pivotante", 100, 1), ("PP1-1221", "Porta pivotante", "pivotante", 120, 1),
]

ETERNIT = [
    ("TO6-122", "telha", dict(l=122, w=110, wave=18)), ("TO6-183", "telha", dict(l=183, w=110, wave=18)),
    ("TO6-244", "telha", dict(l=244, w=110, wave=18)), ("TO6-305", "telha", dict(l=305, w=110, wave=18)),
    ("TO8-244", "telha", dict(l=244, w=110, wave=18)), ("TO8-366", "telha", dict(l=366, w=110, wave=18)),
    ("TMO-230", "telha", dict(l=230, w=100, wave=25)), ("TMO-300", "telha", dict(l=300, w=100, wave=25)),
    ("KAL-300", "telha", dict(l=300, w=100, wave=50)), ("KAL-600", "telha", dict(l=600, w=100, wave=50)),
    ("CAN-500", "telha", dict(l=500, w=90, wave=45)), ("CAN-750", "telha", dict(l=750, w=90, wave=45)),
    ("CUM-NOR", "cumeeira", dict(w=110)), ("CUM-ART", "cumeeira", dict(w=110)), ("RUF-PAR", "rufo", dict(w=110)),
    ("CXA-250", "caixa", dict(litres=250)), ("CXA-310", "caixa", dict(litres=310)),
    ("CXA-500", "caixa", dict(litres=500)), ("CXA-1M0", "caixa", dict(litres=1000)),
    ("CXA-2M0", "caixa", dict(litres=2000)),
]

DECA_GROUPS = [
    ("Banho", "Banhos", ["BarrasDeslizantes", "Misturadores"]),
    ("Básicos", "Básicos", ["Complementares", "Registros", "Torneiras"]),
    ("Cozinha", "Cozinha", ["BelleEpoque", "BelleEpoqueLight", "MistPremium", "Optima", "Spot", "Targa",
                            "TornParede", "Vogue"]),
    ("Hydra", "Hydra", ["Hydra"]),
    ("Louças", "Louças", ["Acessorios", "BelleEpoque", "Carrara", "Century", "CubasApoio", "CubasEmbutir",
                          "CubasSobrepor", "Deville", "Duomoplus", "Izy", "LavSemienc", "Master", "Mictorios",
                          "MonteCarlo", "Nuova", "Oxford", "Ravena", "Ritz", "Tanques", "Targa", "Village",
                          "VoguePlus", "Windsor"]),
    ("Metais", "Metais", ["Acessorios", "BelleEpoqueClassico", "BelleEpoqueDeville", "BelleEpoqueDevilleClassico",
                          "BelleEpoqueLight", "BelleEpoqueTiffany", "Decamix", "Duna", "DunaClassica", "Duomo",
                          "Evidence", "Izy", "Linea", "Master", "MaximLight", "MonoComandoVoguePlus", "Nordica",
                          "NordicaMix", "Optima", "Oxford", "Prata", "Revival", "Ritz", "Spot", "Synthesis",
                          "Targa", "Vogue", "Windsor"]),
    ("Uso Profissional", "Uso Profissional", ["DecaHotel", "Decalux", "DecaLuxMictorio", "DecaMatic",
                                              "DecaMaticMictorio", "DecaTerm", "LinhaConforto"]),
]


def spaced(name):
    out = ""
    for i, c in enumerate(name):
        if i and c.isupper() and not name[i - 1].isupper():
            out += " "
        out += c
    return out


def deca_products(g, l, line):
    """Product codes of one Deca line (at most 14 characters) and what each one is."""
    gl = "%d%d" % (g, l)
    low = line.lower()
    if g == 0:
        return [("1980.C.%s" % gl, "barra"), ("1981.C.%s" % gl, "barra")] if "barra" in low else \
            [("2993.C.%s" % gl, "misturador"), ("2994.C.%s" % gl, "misturador")]
    if g == 1:
        return {"registros": [("4900.%s" % gl, "registro"), ("4416.%s" % gl, "registro")],
                "torneiras": [("1126.C.%s" % gl, "torneira"), ("1158.C.%s" % gl, "torneira")]}.get(
            low, [("1601.C.%s" % gl, "registro"), ("1602.C.%s" % gl, "torneira")])
    if g == 2:
        return [("1167.C.%s" % gl, "torneira"), ("1256.C.%s" % gl, "misturador")]
    if g == 3:
        return [("2550.C.%s" % gl, "descarga"), ("2545.C.%s" % gl, "descarga")]
    if g == 4:
        if low == "acessorios":
            return [("A.%s.1" % gl, "papeleira"), ("A.%s.2" % gl, "saboneteira")]
        if low.startswith("cubas"):
            return [("L.%s.1" % gl, "cuba_oval"), ("L.%s.2" % gl, "cuba_redonda")]
        if low == "mictorios":
            return [("M.%s.17" % gl, "mictorio"), ("M.%s.19" % gl, "mictorio")]
        if low == "tanques":
            return [("T.%s.17" % gl, "tanque")]
        if low == "lavsemienc":
            return [("L.%s.17" % gl, "lavatorio")]
        return [("P.%s.17" % gl, "bacia"), ("L.%s.17" % gl, "lavatorio"), ("B.%s.17" % gl, "bide")]
    if g == 5:
        if low == "acessorios":
            return [("2020.C.%s" % gl, "papeleira"), ("2040.C.%s" % gl, "toalheiro")]
        return [("1190.C.%s" % gl, "torneira"), ("1875.C.%s" % gl, "misturador"), ("2875.C.%s" % gl, "monocomando")]
    if "mictorio" in low:
        return [("2573.C.%s" % gl, "mictorio")]
    return [("1173.C.%s" % gl, "torneira"), ("2545.C.%s" % gl, "descarga")]


def deca_piece(b, kind, i):
    if kind == "barra":
        shower_bar(b, 70 + 10 * i)
    elif kind in ("misturador", "torneira", "monocomando"):
        faucet(b, 15 + 3 * i, kind)
    elif kind in ("registro", "descarga"):
        valve(b, "descarga" if kind == "descarga" else "registro")
    elif kind == "papeleira":
        accessory(b, "papeleira")
    elif kind == "saboneteira":
        accessory(b, "saboneteira")
    elif kind == "toalheiro":
        accessory(b, "toalheiro", w=60)
    elif kind == "cuba_oval":
        cuba(b, "oval", 48, 36)
    elif kind == "cuba_redonda":
        cuba(b, "redonda", 40)
    elif kind == "mictorio":
        urinal(b, 34 + 2 * i, 32)
    elif kind == "tanque":
        tanque(b, 60, 55)
    elif kind == "lavatorio":
        basin(b, 52, 44)
    elif kind == "bide":
        bidet(b)
    else:
        toilet(b, 37, 64)


def chair_plain(b, w=46, d=48):
    chair(b, 0, 0, 0, w, d)


def beam_seats(b, n=3):
    b.rect(-10, 20, n * 55 + 10, 24)
    for i in range(n):
        chair(b, i * 55 + 27, 0, 0, 48, 50)


GIROFLEX = [
    ("Cadeiras", [("Cadeira 3030 Diretor", office_chair, dict(r=30)), ("Cadeira 3030 Executiva", office_chair, dict(r=28)),
                  ("Cadeira 64 Operativa", office_chair, dict(r=26)), ("Cadeira 64 Caixa", office_chair, dict(r=24)),
                  ("Cadeira Aproximação 5500", chair_plain, dict()), ("Cadeira Interlocutor 5500", chair_plain, dict(w=50)),
                  ("Cadeira Fixa Empilhável", chair_plain, dict(w=46)), ("Banqueta Alta 64", stool, dict(r=22))]),
    ("Poltronas e sofás", [("Poltrona Recepção 1 lugar", armchair, dict(w=75, d=75)),
                           ("Sofá Recepção 2 lugares", sofa, dict(seats=2, seat_w=55, d=75)),
                           ("Sofá Recepção 3 lugares", sofa, dict(seats=3, seat_w=55, d=75)),
                           ("Longarina 3 lugares", beam_seats, dict(n=3)),
                           ("Longarina 4 lugares", beam_seats, dict(n=4))]),
    ("Mesas", [("Mesa Reta 120x60", office_table, dict(w=120, d=60)), ("Mesa Reta 140x70", office_table, dict(w=140, d=70)),
               ("Mesa Reta 160x80", office_table, dict(w=160, d=80)), ("Mesa em L 160x160", office_table, dict(w=160, d=60, kind="l")),
               ("Mesa Redonda 100", office_table, dict(w=100, d=100, kind="redonda")),
               ("Mesa Redonda 120", office_table, dict(w=120, d=120, kind="redonda")),
               ("Mesa Reunião 240x110", office_table, dict(w=240, d=110, kind="reuniao")),
               ("Mesa Reunião 320x120", office_table, dict(w=320, d=120, kind="reuniao"))]),
    ("Armários", [("Armário Baixo 80x50", cabinet, dict(w=80, d=50)), ("Armário Alto 80x50", cabinet, dict(w=80, d=50, glass=True)),
                  ("Armário Alto 160x50", cabinet, dict(w=160, d=50, doors=4, glass=True)),
                  ("Gaveteiro Volante 3 gavetas", cabinet, dict(w=40, d=50, doors=1)),
                  ("Gaveteiro Fixo 4 gavetas", cabinet, dict(w=40, d=60, doors=1)),
                  ("Arquivo 4 gavetas", cabinet, dict(w=47, d=70, doors=1))]),
    ("Estações de trabalho", [("Estação Dupla 140", workstation, dict(n=2, w=140)),
                              ("Estação Tripla 140", workstation, dict(n=3, w=140)),
                              ("Estação Dupla 120", workstation, dict(n=2, w=120)),
                              ("Estação Quádrupla 120", workstation, dict(n=4, w=120)),
                              ("Painel Divisor 120", rect_fn, dict(w=120, d=5))]),
]


MODLINE = [("ML_Inferior_40", 40, 55, "porta"), ("ML_Inferior_80", 80, 55, "porta"), ("ML_Pia_120", 120, 55, "pia"),
           ("ML_Cooktop_80", 80, 55, "cooktop"), ("ML_Aereo_80", 80, 35, "aereo"), ("ML_Aereo_120", 120, 35, "aereo"),
           ("ML_Canto_90", 90, 90, "canto"), ("ML_Torre_60", 60, 60, "porta")]


def tigre_fittings():
    out = []
    b = Block("Tubo_Tigre", "Quintavelo/Ti/Dwg/Tubo_Tigre.dxf")
    # one unit long and one unit wide along +X: the X scale gives the length, the Y scale the diameter
    b.rect(0, -0.5, 1, 0.5)
    b.line((0, 0), (1, 0))
    out.append(b)
    for dn, d in ((40, 4.12), (50, 5.07), (75, 7.55), (100, 10.16)):
        b = Block("Joelho_90_%d" % dn, "Quintavelo/Ti/Dwg/Joelho_90_%d.dxf" % dn)
        r = d / 2
        b.rect(-d * 1.5, -r, -r, r)
        b.rect(-r, r, r, d * 1.5)
        b.arc((-r, -r), 2 * r, 0, 90)
        b.line((-r, -r), (r, -r))
        b.line((r, -r), (r, r))
        out.append(b)
        b = Block("Te_%d" % dn, "Quintavelo/Ti/Dwg/Te_%d.dxf" % dn)
        b.rect(-d * 1.5, -r, d * 1.5, r)
        b.rect(-r, r, r, d * 1.5)
        b.line((-d * 1.5, 0), (d * 1.5, 0))
        out.append(b)
        b = Block("Luva_%d" % dn, "Quintavelo/Ti/Dwg/Luva_%d.dxf" % dn)
        b.rect(-d, -r - 0.4, d, r + 0.4)
        b.line((0, -r - 0.4), (0, r + 0.4))
        out.append(b)
    return out


# ------------------------------------------------------------------ writers
def write_list(rel, lines):
    path = os.path.join(DRIVE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp1252"))


def draw(b, fn, args):
    fn(b, **args)
    if not b.out:
        raise SystemExit("%s draws nothing" % b.name)


# Ban-24, the washbasin set into a bench, is drawn with the bench command's blocks
# (arquitetura.blk); its preview is made from the same geometry, kept in a drawing of its own
# beside the other slide drawings.
BAN24_SLIDE = """block Ban-24-slide
file Quintavelo/Sld/Desenhos/Ban-24.dxf
slide Quintavelo/Sld/Ban-24.sld
base 0,0
rect 8,-25 48,25
pline closed 11,-21 11,21,-0.4142 14,24 42,24,-0.4142 45,21 45,-21,-0.4142 42,-24 14,-24,-0.4142
circle 28,0 2.5
circle 4,0 1.5
line 5.5,0 16,0
"""


# list file, file-name prefix and folder on disk, title of the list, turn of the drawings. One folder
# serves a family whatever case a command writes its path in; the families the paged catalogue and
# the architecture commands also use take the case those write ("Bib/Ban/Ban-24.dwg"). Fixtures
# are turned so that the wall is the Y axis and the fixture lies in +X, centred on its insertion
# point, as the bathroom and kitchen layouts insert them.
LIBRARY = [
    ("ban.txt", "Ban-", "Banheiros", -90), ("coz.txt", "Coz-", "Cozinhas e lavanderias", -90),
    ("qua.txt", "Qua-", "Quartos", 0), ("mov.txt", "MOV-", "Móveis", 0), ("est.txt", "Est-", "Estar", 0),
    ("car.txt", "CAR-", "Carros", 0), ("cam.txt", "Cam-", "Caminhões e ônibus", 0),
    ("arv.txt", "Arv-", "Árvores e arbustos", 0), ("pes.txt", "Pes-", "Pessoas", 0),
    ("sim.txt", "Sim-", "Símbolos", 0), ("jan.txt", "Jan-", "Salas de jantar", 0),
    ("pil.txt", "Pil-", "Pilotis, jardins e recreação", 0), ("chu.txt", "Chu-", "Chuveiros e boxes", -90),
    ("nor.txt", "Nor-", "Nortes", 0), ("bar.txt", "BAR-", "Barcos", 0), ("esp.txt", "Esp-", "Esportes", 0),
    ("ele.txt", "Ele-", "Símbolos de elétrica", 0), ("hid.txt", "HID-", "Símbolos de hidráulica", 0),
    ("B3d.txt", "B3D-", "Blocos 3D", 0), ("Den.txt", "Den-", "Consultório odontológico", 0),
    ("Med.txt", "Med-", "Equipamentos médico-hospitalares", 0),
]


def main():
    os.makedirs(BLOCKS, exist_ok=True)
    cat = catalogue_entries()
    header = "# Generated by tools/datagen/make_catalogues.py: edit the tables there, not this file.\n"

    for list_file, prefix, title, frame in LIBRARY:
        key = list_file[:-4] if list_file[:-4] in cat else list_file[:-4].lower()
        folder = prefix[:-1]
        entries = cat[key]
        lines = ["* %s - Quintavelo" % title, ""]
        blocks = []
        for i, (text, fn, args) in enumerate(entries):
            lines.append(text)
            if fn is None:
                continue
            name = "%s%d" % (prefix, i)
            b = Block(name, "Quintavelo/Bib/%s/%s.dxf" % (folder, name), "Quintavelo/Sld/%s.sld" % name, frame=frame)
            draw(b, fn, args)
            blocks.append(b.render())
        write_list("Quintavelo/Dat/" + list_file, lines)
        if prefix == "Ban-":
            blocks.insert(24, BAN24_SLIDE)
        with open(os.path.join(BLOCKS, "lib_%s.blk" % folder.lower()), "w", encoding="utf-8") as f:
            f.write(header + "# %s: %s, drawn in centimetres.\n\n" % (list_file, title) + "\n".join(blocks))

    for maker, table, folder, k in (("celite", CELITE, "Celite", 1.0), ("ideal", IDEAL, "Ideal_Standard", 10.0)):
        blocks = []
        for s, (series, products) in enumerate(table):
            for p, name in enumerate(products):
                b = Block(name, "Quintavelo/Bib/%s/%s/%s.dxf" % (folder, series, name),
                          "Quintavelo/Bib/%s/Sld/S_%d%d.sld" % (folder, s, p), k)
                sanitary_piece(b, name, series, p)
                blocks.append(b.render())
        unit = "centimetres" if k == 1 else "millimetres"
        with open(os.path.join(BLOCKS, "lib_%s.blk" % maker), "w", encoding="utf-8") as f:
            f.write(header + "# %s series and products, drawn in %s.\n\n" % (folder, unit) + "\n".join(blocks))

    blocks, lines = [], ["* Esquadrias Sasazaki - código e descrição", ""]
    for code, text, kind, w, leaves in SASAZAKI:
        entry = "%s %s" % (code, text)
        assert len(entry) <= 24, entry
        lines.append(entry)
        b = Block(code, "Quintavelo/Bib/Esq/%s.dxf" % code, "Quintavelo/Sld/Sas/%s.sld" % entry, 10.0)
        if kind.startswith("porta_"):
            door_plan(b, w, kind=kind[6:], leaves=leaves)
        elif kind == "pivotante":
            door_plan(b, w, kind="pivotante")
        else:
            window_plan(b, w, kind=kind, leaves=leaves)
        blocks.append(b.render())
    write_list("Quintavelo/Dat/Esq.txt", lines)
    with open(os.path.join(BLOCKS, "lib_sasazaki.blk"), "w", encoding="utf-8") as f:
        f.write(header + "# Sasazaki frames in plan, drawn in millimetres.\n\n" + "\n".join(blocks))

    blocks, lines = [], ["; Produtos Eternit: sete caracteres por linha", ""]
    for code, kind, args in ETERNIT:
        assert len(code) == 7, code
        lines.append(code)
        b = Block(code, "Quintavelo/Bib/Eternit/%s.dxf" % code, "Quintavelo/Bib/Eternit/Sld/%s.sld" % code, 0.01)
        if kind == "telha":
            eternit_tile(b, **args)
        elif kind == "caixa":
            eternit_tank(b, **args)
        elif kind == "cumeeira":
            b.rect(0, 0, args["w"], 60)
            b.line((0, 30), (args["w"], 30))
            for i in range(1, 6):
                b.line((args["w"] * i / 6, 0), (args["w"] * i / 6, 60))
        else:
            b.rect(0, 0, args["w"], 25)
            b.line((0, 10), (args["w"], 10))
        blocks.append(b.render())
    write_list("Quintavelo/Dat/Ete.txt", lines)
    with open(os.path.join(BLOCKS, "lib_eternit.blk"), "w", encoding="utf-8") as f:
        f.write(header + "# Eternit fibre-cement products, drawn in metres.\n\n" + "\n".join(blocks))

    blocks = []
    for g, (shown, folder, lines_) in enumerate(DECA_GROUPS):
        write_list("Quintavelo/Deca/%s/Lista.txt" % folder, [spaced(l) for l in lines_])
        for l, line in enumerate(lines_):
            products = deca_products(g, l, line)
            rows = ["; Deca - %s - %s" % (shown, spaced(line))]
            for i, (code, kind) in enumerate(products):
                assert len(code) <= 14, code
                rows.append(code)
                b = Block(code, "Quintavelo/Deca/%s/%s/%s.dxf" % (folder, line, code),
                          "Quintavelo/Deca/slides/%s.sld" % code, 0.01)
                deca_piece(b, kind, i)
                blocks.append(b.render())
            write_list("Quintavelo/Deca/Dat/%d%d.dat" % (g, l), rows)
    with open(os.path.join(BLOCKS, "lib_deca.blk"), "w", encoding="utf-8") as f:
        f.write(header + "# Deca sanitary ware and fittings, drawn in metres.\n\n" + "\n".join(blocks))

    blocks = []
    for n, (title, items) in enumerate(GIROFLEX, 1):
        rows = ["; Giroflex - %s" % title]
        for name, fn, args in items:
            assert len(name) <= 34, name
            rows.append(name)
            b = Block(name, "Quintavelo/Giroflex/Blocos/%s.dxf" % name, "Quintavelo/Giroflex/Slides/%s.sld" % name, 0.01)
            draw(b, fn, args)
            blocks.append(b.render())
        write_list("Quintavelo/Giroflex/G%d.txt" % n, rows)
    with open(os.path.join(BLOCKS, "lib_giroflex.blk"), "w", encoding="utf-8") as f:
        f.write(header + "# Giroflex office furniture, drawn in metres.\n\n" + "\n".join(blocks))

    blocks = []
    for name, w, d, kind in MODLINE:
        b = Block(name, "Quintavelo/Modline/Dwg/%s.dxf" % name)
        modline_module(b, w, d, kind)
        blocks.append(b.render())
    blocks += [b.render() for b in tigre_fittings()]
    with open(os.path.join(BLOCKS, "lib_modline_tigre.blk"), "w", encoding="utf-8") as f:
        f.write(header + "# Modline kitchen modules and Tigre pipe fittings, drawn in centimetres.\n\n" +
                "\n".join(blocks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
