"""The street, the cafe and the school."""

import math

from . import kit
from . import mesh as M
from . import scene


def build_street():
    """A straight street along X: road in the middle, pavements both sides, houses behind."""
    p = kit.Place("Street")
    g = "Street"
    L = 90.0
    p.box(g, (0, 0, -0.05), (L, 7.0, 0.1), "navy", bevel=0.0)
    p.collider("Road", (0, 0, -0.15), (L, 7.0, 0.3), walk=True)
    for i in range(int(L / 4)):
        p.box(g, (-L / 2 + 2 + i * 4, 0, 0.005), (2.0, 0.15, 0.01), "cream", bevel=0.0)
    for s in (-1, 1):
        y = s * 5.0
        p.box(g, (0, y, 0.08), (L, 3.0, 0.16), "path", bevel=0.02)
        p.collider("Pavement", (0, y, 0.0), (L, 3.0, 0.32), walk=True)
        p.box(g, (0, s * 3.55, 0.09), (L, 0.2, 0.18), "grey", bevel=0.02)
        p.box(g, (0, s * 12.0, -0.05), (L, 11.0, 0.1), "grass", bevel=0.0)
        p.collider("Verge", (0, s * 12.0, -0.15), (L, 11.0, 0.3), walk=True)
        for i in range(7):
            x = -39 + i * 13
            kit.street_light(p, g, (x + (3 if s > 0 else 0), s * 3.9, 0.16), rot=0 if s > 0 else 180)
    # houses on both sides, each its own colours
    looks = [("wall", "roof", "blue"), ("sand", "navy", "coral"), ("cream", "roof", "sage"), ("sky_horizon", "grey", "violet")]
    for i, x in enumerate((-32, -18, 16, 30)):
        w, r, d = looks[i % len(looks)]
        kit.house_shell(p, g, (x, 13.0, 0.0), 9.0, 7.0, 5.6, wall=w, roof=r, door_col=d, rot=180)
        kit.fence(p, g, (x - 5, 7.0), (x + 5, 7.0), h=0.8, gaps=[(5.0, 1.4)])
        kit.tree(p, g, (x + 6.5, 10.0, 0.0), 1.0)
    for i, x in enumerate((-30, -12, 8, 26)):
        w, r, d = looks[(i + 2) % len(looks)]
        kit.house_shell(p, g, (x, -13.0, 0.0), 10.0, 7.0, 5.6, wall=w, roof=r, door_col=d, rot=0)
        kit.tree(p, g, (x + 7, -9.5, 0.0), 1.1)
    # bus stop on the north pavement
    bx = 2.0
    p.box(g, (bx, 6.1, 1.25), (3.2, 0.08, 2.3), "sky_horizon", bevel=0.0, col="BusStop")
    p.box(g, (bx, 5.6, 2.45), (3.5, 1.3, 0.12), "blue", bevel=0.03)
    for sx in (-1.6, 1.6):
        p.box(g, (bx + sx, 5.6, 1.3), (0.1, 0.1, 2.3), "navy", bevel=0.0, col="BusStopPost")
    p.box(g, (bx, 5.85, 0.6), (2.4, 0.45, 0.08), "wood", col="BusStopBench")
    p.add(g, M.cylinder(0.05, 2.6, 6), "grey", M.T(bx + 2.3, 4.2, 0.16))
    p.add(g, M.cylinder(0.32, 0.06, 12), "coral", M.T(bx + 2.3, 4.2 - 0.03, 2.6) @ M.R("X", 90))
    p.box(g, (bx + 2.3, 4.2, 2.6), (0.34, 0.07, 0.16), "cream", bevel=0.0)
    p.collider("BusSign", (bx + 2.3, 4.2, 1.3), (0.2, 0.2, 2.6))
    # a crossing
    for i in range(6):
        p.box(g, (-4.0, -2.9 + i * 1.15, 0.006), (2.6, 0.55, 0.01), "cream", bevel=0.0)
    p.finish()
    return p


def build_cafe():
    """A small corner cafe: one room with a counter, round tables and a street terrace."""
    p = kit.Place("Cafe")
    g = "Cafe"
    W, D, Hh = 10.0, 8.0, 3.2
    p.box(g, (0, 0, 0.01), (W, D, 0.04), "floor", bevel=0.0)
    p.collider("Floor", (0, 0, -0.1), (W, D, 0.24), walk=True)
    p.box(g, (0, -7.0, -0.05), (W + 8, 6.0, 0.1), "path", bevel=0.0)
    p.collider("Terrace", (0, -7.0, -0.15), (W + 8, 6.0, 0.3), walk=True)
    win = lambda off, w=2.0: (off, w, 0.8, 2.5)  # noqa: E731
    p.wall(g, (-W / 2, -D / 2), (W / 2, -D / 2), 0, Hh, 0.2, "sand", [win(2.0), (5.0, 1.2, 0.0, 2.3), win(8.0)],
           name="WallFront", trim="cream", cell="Cafe")
    p.wall(g, (-W / 2, D / 2), (W / 2, D / 2), 0, Hh, 0.2, "sand", [], name="WallBack", cell="Cafe")
    p.wall(g, (-W / 2, -D / 2), (-W / 2, D / 2), 0, Hh, 0.2, "sand", [win(4.0, 2.4)], name="WallWest", trim="cream", cell="Cafe")
    p.wall(g, (W / 2, -D / 2), (W / 2, D / 2), 0, Hh, 0.2, "sand", [win(4.0, 2.4)], name="WallEast", trim="cream", cell="Cafe")
    p.door("Front", (-0.6, -D / 2, 0.0), 1.2, 2.3, "sage")
    p.cell("Cafe", (0, 0, Hh / 2), (W + 0.2, D + 0.2, Hh))
    p.box("Roof", (0, 0, Hh + 0.1), (W + 0.6, D + 0.6, 0.2), "navy", bevel=0.03)
    p.collider("Roof", (0, 0, Hh + 0.1), (W + 0.6, D + 0.6, 0.2))
    # striped awning over the front
    for i in range(10):
        x = -W / 2 + 0.5 + i
        ang = 20
        m = M.T(x, -D / 2 - 0.6, 2.75) @ M.R("X", ang)
        p.add("Awning", M.box(1.0, 1.3, 0.05, 0.0), "coral" if i % 2 == 0 else "cream", m)
    p.box("Awning", (0, -D / 2 - 0.08, 3.0), (W, 0.1, 0.5), "navy", bevel=0.01)
    # counter with a till and cakes
    p.box(g, (2.5, 2.6, 0.5), (4.0, 0.7, 1.0), "wood", col="Counter")
    p.box(g, (2.5, 2.6, 1.02), (4.1, 0.8, 0.05), "cream")
    p.box(g, (1.2, 2.6, 1.15), (0.4, 0.3, 0.2), "grey")
    for i, c in enumerate(("coral", "sand", "violet")):
        p.add(g, M.cylinder(0.15, 0.12, 10), c, M.T(2.6 + i * 0.45, 2.6, 1.05))
    p.box(g, (2.5, 3.85, 1.6), (4.0, 0.25, 0.04), "wood")
    p.box(g, (2.5, 3.85, 2.1), (4.0, 0.25, 0.04), "wood")
    for i in range(8):
        p.add(g, M.cylinder(0.06, 0.18, 8), ("cream", "blue", "coral", "sage")[i % 4], M.T(0.8 + i * 0.48, 3.85, 1.62))
    p.box(g, (2.5, 3.95, 2.7), (1.8, 0.05, 0.6), "board", bevel=0.02)
    # round tables with two chairs each
    for i, (x, y) in enumerate(((-3.0, -1.8), (-3.0, 1.6), (0.0, -1.0), (-0.2, 2.3))):
        p.add(g, M.cylinder(0.45, 0.05, 14), "cream", M.T(x, y, 0.72))
        p.add(g, M.cylinder(0.05, 0.72, 6), "navy", M.T(x, y, 0.0))
        p.add(g, M.cylinder(0.25, 0.03, 10), "navy", M.T(x, y, 0.0))
        p.collider("Table", (x, y, 0.38), (0.9, 0.9, 0.76), kind="Box")
        for s in (-1, 1):
            kit.chair(p, g, (x + s * 0.75, y, 0.0), 90 * s, color="sage" if i % 2 else "coral")
        p.add(g, M.cylinder(0.05, 0.1, 8), "cream", M.T(x + 0.1, y, 0.77))
    kit.plant(p, g, (-4.4, 3.4, 0.0))
    kit.plant(p, g, (4.4, -3.4, 0.0), 0.9)
    # terrace tables outside
    for x in (-5.5, 5.5):
        p.add("Terrace", M.cylinder(0.4, 0.05, 12), "cream", M.T(x, -6.0, 0.72))
        p.add("Terrace", M.cylinder(0.05, 0.72, 6), "navy", M.T(x, -6.0, 0.0))
        p.collider("TerraceTable", (x, -6.0, 0.38), (0.8, 0.8, 0.76))
        for s in (-1, 1):
            kit.chair(p, "Terrace", (x + s * 0.7, -6.0, 0.0), 90 * s, color="blue")
    p.finish()
    return p


def build_school():
    """The school: corridor with lockers, a classroom, the principal's office and a yard."""
    p = kit.Place("School")
    g = "School"
    Hh = 3.2
    # building x -12..12, y 0..14: corridor y 0..3 (front), classroom x -12..2, office x 2..12 (y 3..14)
    p.box(g, (0, 7, 0.01), (24, 14, 0.04), "floor", bevel=0.0)
    p.collider("Floor", (0, 7, -0.1), (24, 14, 0.24), walk=True)
    win = lambda off, w=2.2: (off, w, 0.9, 2.5)  # noqa: E731
    door = lambda off, w=1.2: (off, w, 0.0, 2.3)  # noqa: E731
    p.wall(g, (-12, 0), (12, 0), 0, Hh, 0.25, "school_wall", [win(4), door(12, 1.8), win(20)], name="WallFront",
           trim="blue", cell="School")
    p.wall(g, (-12, 14), (12, 14), 0, Hh, 0.25, "school_wall", [win(3), win(7), win(11), win(18)], name="WallBack",
           trim="blue", cell="School")
    p.wall(g, (-12, 0), (-12, 14), 0, Hh, 0.25, "school_wall", [win(8.5, 3.0)], name="WallWest", trim="blue", cell="School")
    p.wall(g, (12, 0), (12, 14), 0, Hh, 0.25, "school_wall", [win(8.5, 2.0)], name="WallEast", trim="blue", cell="School")
    p.wall(g, (-11.9, 3), (11.9, 3), 0, Hh, 0.15, "school_wall", [door(6), door(17)], name="WallCorridor", trim="wood")
    p.wall(g, (2, 3.05), (2, 13.9), 0, Hh, 0.15, "school_wall", [], name="WallOffice")
    p.door("Entrance", (-0.9, 0.0, 0.0), 0.9, 2.3, "blue")
    p.door("EntranceB", (0.9, 0.0, 0.0), 0.9, 2.3, "blue", swing=-1)
    p.door("Classroom", (-6.6, 3.0, 0.0), 1.2, 2.3, "wood")
    p.door("Office", (4.4, 3.0, 0.0), 1.2, 2.3, "wood")
    p.box("Roof", (0, 7, Hh + 0.12), (24.6, 14.6, 0.24), "grey", bevel=0.03)
    p.collider("Roof", (0, 7, Hh + 0.12), (24.6, 14.6, 0.24))
    p.box("Roof", (0, -0.1, Hh + 0.5), (6.0, 0.3, 0.8), "school_wall", bevel=0.02)
    p.box("Roof", (0, -0.28, Hh + 0.5), (4.6, 0.05, 0.4), "blue", bevel=0.0)
    # corridor lockers along the front wall
    for i in range(14):
        x = -11.3 + i * 0.62 + (6.5 if i >= 7 else 0)
        if abs(x) < 1.4 or abs(x - 8) < 1.2 or abs(x + 8) < 1.2:
            continue
        p.box(g, (x, 0.4, 0.95), (0.58, 0.5, 1.9), "locker", bevel=0.02)
        p.box(g, (x + 0.18, 0.14, 1.2), (0.05, 0.02, 0.16), "grey", bevel=0.0)
    p.collider("LockersWest", (-8.5, 0.4, 0.95), (5.6, 0.5, 1.9))
    p.collider("LockersEast", (8.5, 0.4, 0.95), (5.6, 0.5, 1.9))
    p.box(g, (0, 2.9, 1.7), (2.0, 0.04, 1.0), "sand", bevel=0.02)

    p.cell("School", (0, 7, Hh / 2), (24.25, 14.25, Hh))
    classroom(p)
    office(p)
    yard(p)
    p.finish()
    return p


def classroom(p):
    g = "Classroom"
    # the board and the teacher's desk at the west end, desks facing it
    p.box(g, (-11.8, 8.5, 1.6), (0.06, 4.0, 1.3), "board", bevel=0.02)
    p.box(g, (-11.75, 8.5, 0.9), (0.15, 4.0, 0.06), "wood", bevel=0.0)
    p.collider("Board", (-11.8, 8.5, 1.6), (0.1, 4.0, 1.3))
    kit.table(p, g, (-10.0, 8.5, 0.0), 1.6, 0.8, 0.78, color="wood", name="TeacherDesk")
    p.box(g, (-10.0, 8.5, 0.41), (1.5, 0.06, 0.7), "wood", bevel=0.0)
    kit.chair(p, g, (-10.9, 8.5, 0.0), 90, h=0.48, color="navy", name="TeacherChair")
    p.box(g, (-10.0, 8.8, 0.83), (0.3, 0.22, 0.06), "coral", bevel=0.005)
    p.add(g, M.sphere(0.09, 8, 5), "coral", M.T(-9.6, 8.2, 0.88))
    for r in range(4):
        for c in range(3):
            x = -7.6 + r * 2.2
            y = 5.5 + c * 2.6
            for s in (-0.35, 0.35):
                p.box(g, (x, y + s, 0.66), (0.55, 0.6, 0.04), "sand", bevel=0.01)
            for sx in (-0.22, 0.22):
                for sy in (-0.6, 0.6):
                    p.box(g, (x + sx, y + sy, 0.33), (0.04, 0.04, 0.66), "grey", bevel=0.0)
            p.collider("Desk", (x, y, 0.34), (0.55, 1.3, 0.68))
            p.contact((x, y, 0.0), 0.55, 1.3, shade=0.7)
            for s in (-0.35, 0.35):
                kit.chair(p, g, (x + 0.55, y + s, 0.0), -90, h=0.38, color="blue" if (r + c) % 2 else "coral",
                          name="StudentChair")
    kit.shelf(p, g, (1.6, 11.5, 0.0), -90, w=2.0, h=1.6, name="ClassShelf")
    kit.plant(p, g, (1.4, 13.4, 0.0))
    # a globe and a wall clock
    p.add(g, M.sphere(0.15, 10, 6), "blue", M.T(-10.4, 8.8, 1.0))
    p.add(g, M.cylinder(0.22, 0.05, 14), "cream", M.T(-11.85, 5.5, 2.6) @ M.R("Y", 90))


def office(p):
    g = "Office"
    kit.table(p, g, (7.0, 10.5, 0.0), 2.0, 0.9, 0.78, color="wood", name="PrincipalDesk")
    p.box(g, (7.0, 10.85, 0.41), (1.9, 0.06, 0.7), "wood", bevel=0.0)
    p.box(g, (7.0, 11.4, 0.55), (0.65, 0.6, 0.12), "navy", bevel=0.03)
    p.box(g, (7.0, 11.7, 1.0), (0.65, 0.1, 0.8), "navy", bevel=0.03)
    p.collider("PrincipalChair", (7.0, 11.5, 0.6), (0.7, 0.7, 1.2))
    for s in (-0.6, 0.6):
        kit.chair(p, g, (7.0 + s, 9.3, 0.0), 180, color="sage", name="VisitorChair")
    kit.shelf(p, g, (11.6, 8.5, 0.0), 90, w=2.4, h=2.0, name="OfficeShelf")
    kit.plant(p, g, (3.0, 13.3, 0.0), 1.1)
    p.box(g, (10.3, 13.85, 1.8), (1.1, 0.05, 0.8), "wood", bevel=0.02)  # a framed picture
    p.box(g, (10.3, 13.82, 1.8), (0.9, 0.03, 0.6), "sage", bevel=0.0)
    p.add(g, M.sphere(0.12, 8, 4), "sand", M.T(10.5, 13.8, 1.92) @ M.S(1, 0.2, 1))
    p.box(g, (7.3, 10.3, 0.82), (0.4, 0.3, 0.02), "cream", bevel=0.0)
    p.box(g, (6.4, 10.5, 0.85), (0.35, 0.25, 0.08), "blue", bevel=0.005)
    p.box(g, (4.5, 13.6, 0.9), (1.0, 0.5, 1.8), "grey", bevel=0.03, col="FileCabinet")


def yard(p):
    g = "Yard"
    # the yard in front of the school (towards -Y) with a basketball court
    p.box(g, (0, -14, -0.05), (40, 28, 0.1), "grass", bevel=0.0)
    p.collider("Yard", (0, -14, -0.15), (40, 28, 0.3), walk=True)
    p.box(g, (0, -8, 0.005), (18, 14, 0.02), "grey", bevel=0.0)
    for y in (-14.9, -1.1):
        p.box(g, (0, y, 0.02), (18, 0.1, 0.01), "cream", bevel=0.0)
    for x in (-8.9, 8.9):
        p.box(g, (x, -8, 0.02), (0.1, 14, 0.01), "cream", bevel=0.0)
    p.box(g, (0, -8, 0.02), (18, 0.1, 0.01), "cream", bevel=0.0)
    p.add(g, M.torus(1.8, 0.05, 24, 3), "cream", M.T(0, -8, 0.02) @ M.S(1, 1, 0.1))
    p.box(g, (0, 0.0 - 0.1, 0.005), (4, 0.2, 0.02), "path", bevel=0.0)
    # the hoop at the east end of the court
    hx = 8.3
    p.add(g, M.cylinder(0.09, 3.4, 8), "navy", M.T(hx + 0.9, -8, 0.0))
    p.box(g, (hx + 0.5, -8, 3.3), (0.9, 0.1, 0.1), "navy", bevel=0.0)
    p.box(g, (hx, -8, 3.35), (0.06, 1.8, 1.1), "cream", bevel=0.02)
    p.box(g, (hx - 0.04, -8, 3.25), (0.02, 0.6, 0.45), "coral", bevel=0.0)
    ring = M.T(hx - 0.3, -8, 3.05)
    p.add(g, M.torus(0.23, 0.02, 14, 4), "coral", ring)
    for i in range(8):
        a = 2 * math.pi * i / 8
        p.add(g, M.cylinder(0.008, 0.4, 3, r_top=0.006), "cream",
              M.T(hx - 0.3 + 0.2 * math.cos(a), -8 + 0.2 * math.sin(a), 2.65) @ M.R("X", 6 * math.sin(a)))
    p.collider("HoopPole", (hx + 0.9, -8, 1.7), (0.2, 0.2, 3.4), kind="Capsule")
    p.collider("Backboard", (hx, -8, 3.35), (0.1, 1.8, 1.1))
    scene.empty("Hoop_Target", parent=p.root, location=(hx - 0.3, -8, 3.05))
    kit.fence(p, g, (-20, -28), (20, -28), h=1.4, gaps=[(20, 3.0)], name="YardFence", color="grey")
    kit.fence(p, g, (-20, -28), (-20, 0), h=1.4, name="YardFence", color="grey")
    kit.fence(p, g, (20, -28), (20, 0), h=1.4, name="YardFence", color="grey")
    for x, y in ((-15, -20), (15, -22), (-16, -5), (16, -6)):
        kit.tree(p, g, (x, y, 0.0), 1.1)
    p.box(g, (-13, -12, 0.45), (1.8, 0.5, 0.08), "wood", col="YardBench")
    for sx in (-0.8, 0.8):
        p.box(g, (-13 + sx, -12, 0.22), (0.08, 0.45, 0.44), "navy")
    kit.flower_bed(p, g, (-6.5, -0.9, 0.0), 4.0, 0.8)
    kit.flower_bed(p, g, (6.5, -0.9, 0.0), 4.0, 0.8)
