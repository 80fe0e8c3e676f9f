"""The family's new home: a large two-storey house in a fenced garden.

Ground floor: hall with the stairs (centre), living room (west), kitchen (east).
Upper floor: children's bedroom (west), bathroom (east front), parents' room (east back).
The front door faces the gate and the street side (-Y in Blender, glTF +Z)."""

import math

from . import kit
from . import mesh as M
from . import scene

H0 = 3.0  # ground storey height to the first-floor slab
SLAB = 0.2
Z1 = H0 + SLAB  # first floor level
H1 = 2.8
T = 0.2  # wall thickness
DOOR_H = 2.2


def ext_wall(p, g, a, b, z0, h, openings, name):
    p.wall(g, a, b, z0, h, T, "wall", openings, name=name, trim="cream", cell="House")


def build_home():
    p = kit.Place("Home")
    S = "House"
    win = lambda off, w=1.6: (off, w, 0.9, 2.2)  # noqa: E731
    door = lambda off, w=1.0: (off, w, 0.0, DOOR_H)  # noqa: E731

    # ---------------------------------------------------------- floors and ceilings
    p.box(S, (0, 0, 0.01), (14.2, 10.2, 0.06), "floor", bevel=0.0)
    p.collider("GroundFloor", (0, 0, -0.1), (14, 10, 0.24), walk=True)
    # first floor slab with the stairwell cut out (stairwell x 0.7..1.9, y -0.5..3.5)
    slabs = [
        ((-7, -5), (0.7, 5)),
        ((1.9, -5), (7, 5)),
        ((0.7, -5), (1.9, -0.5)),
        ((0.7, 3.5), (1.9, 5)),
    ]
    for (x0, y0), (x1, y1) in slabs:
        c = ((x0 + x1) / 2, (y0 + y1) / 2, H0 + SLAB / 2)
        p.box(S, c, (x1 - x0, y1 - y0, SLAB), "floor", bevel=0.0)
        p.collider("UpperFloor", c, (x1 - x0, y1 - y0, SLAB), walk=True)

    # ---------------------------------------------------------- outer walls, both storeys
    for z0, h, tag in ((0.0, H0 + SLAB, "Ground"), (Z1, H1, "Upper")):
        front = [win(2.5), win(11.5)] + ([door(7, 1.2)] if tag == "Ground" else [win(7, 1.2)])
        ext_wall(p, S, (-7, -5), (7, -5), z0, h, front, "WallFront" + tag)
        ext_wall(p, S, (-7, 5), (7, 5), z0, h, [win(2.5), win(11.5)], "WallBack" + tag)
        ext_wall(p, S, (-7, -5), (-7, 5), z0, h, [win(5.0)], "WallWest" + tag)
        ext_wall(p, S, (7, -5), (7, 5), z0, h, [win(3.0), win(7.5)], "WallEast" + tag)

    # ---------------------------------------------------------- inner walls
    p.wall(S, (-2, -4.9), (-2, 4.9), 0, H0, 0.15, "wall", [door(2.9)], name="WallLiving")
    p.wall(S, (2, -4.9), (2, 4.9), 0, H0, 0.15, "wall", [door(2.9)], name="WallKitchen")
    p.wall(S, (-2, -4.9), (-2, 4.9), Z1, H1, 0.15, "wall", [door(2.9)], name="WallBedroom")
    p.wall(S, (2, -4.9), (2, 4.9), Z1, H1, 0.15, "wall", [door(1.4), door(9.0)], name="WallBath")
    p.wall(S, (2.05, 0), (6.95, 0), Z1, H1, 0.15, "wall", [], name="WallBathBack")

    # doors on their hinges
    p.door("Front", (-0.6, -5.0, 0.0), 1.2, DOOR_H, "blue")
    p.door("Living", (-2.0, -2.1 - 0.5, 0.0), 1.0, DOOR_H, "wood", rot_z=90)
    p.door("Kitchen", (2.0, -2.1 - 0.5, 0.0), 1.0, DOOR_H, "wood", rot_z=90)
    p.door("Bedroom", (-2.0, -2.1 - 0.5, Z1), 1.0, DOOR_H, "wood", rot_z=90)
    p.door("Bathroom", (2.0, -3.6 - 0.5, Z1), 1.0, DOOR_H, "wood", rot_z=90)
    p.door("Parents", (2.0, 4.1 - 0.5, Z1), 1.0, DOOR_H, "wood", rot_z=90)

    # ---------------------------------------------------------- stairs (rising towards +Y)
    n = 15
    rise = Z1 / n
    run = 5.0 / n
    for i in range(n):
        y = -1.5 + run * (i + 0.5)
        p.box(S, (1.3, y, rise * (i + 0.5)), (1.1, run + 0.02, rise), "wood" if i % 2 == 0 else "floor", bevel=0.01)
    ang = math.atan2(Z1, 5.0)
    L = math.hypot(Z1, 5.0)
    p.box(S, (0.72, 1.0, Z1 / 2 + 0.05), (0.06, L, 0.2), "wood", bevel=0.0, rot_z=0)
    p.collider("Stairs", (1.3, 1.0, Z1 / 2 - 0.02), (1.1, L, 0.08), walk=True, rot=(ang, 0, 0))
    # banister along the open side and round the stairwell above
    for i in range(8):
        y = -1.5 + i * 5.0 / 7
        z = Z1 * (y + 1.5) / 5.0
        p.box(S, (0.74, y, z + 0.45), (0.05, 0.05, 0.9), "cream", bevel=0.0)
    rail = M.T(0.74, 1.0, Z1 / 2 + 0.92) @ M.R("X", math.degrees(ang))
    p.add(S, M.box(0.07, L, 0.06), "wood", rail)
    p.collider("StairRail", (0.74, 1.0, Z1 / 2 + 0.5), (0.1, L, 1.0), rot=(ang, 0, 0))
    for (a, b) in (((0.7, -0.5), (0.7, 3.5)), ((0.7, -0.5), (1.9, -0.5))):
        kit.fence(p, S, a, b, h=0.95, name="Banister", color="cream", z0=Z1)

    # ---------------------------------------------------------- roof (gable, ridge along X)
    top = Z1 + H1
    p.box(S, (0, 0, top + 0.05), (14.2, 10.2, 0.1), "wall", bevel=0.0)  # upper ceiling
    roof = M.prism([(-5.6, 0), (5.6, 0), (0, 3.0)], 14.8)
    p.add("Roof", roof, "roof", M.T(0, 0, top) @ M.R("Z", 90))
    p.add("Roof", M.prism([(-5.0, 0), (5.0, 0), (0, 2.65)], 14.0), "wall", M.T(0, 0, top) @ M.R("Z", 90))
    p.add("Roof", M.box(0.7, 0.7, 2.0, 0.03), "wall", M.T(4.5, 2.0, top + 1.8))
    p.collider("Roof", (0, 0, top + 1.0), (14.8, 11.2, 2.0))

    # a plinth and a band between the storeys round the outside
    for (cx, cy, sx, sy) in ((0, -5.12, 14.4, 0.08), (0, 5.12, 14.4, 0.08), (-7.12, 0, 0.08, 10.4), (7.12, 0, 0.08, 10.4)):
        p.box(S, (cx, cy, 0.25), (sx, sy, 0.5), "grey", bevel=0.01)
        p.box(S, (cx, cy, H0 + 0.1), (sx, sy, 0.22), "cream", bevel=0.01)

    # porch
    p.box(S, (0, -5.6, 0.08), (2.6, 1.2, 0.16), "path", bevel=0.02)
    p.box(S, (0, -5.9, 2.5), (2.8, 1.6, 0.12), "roof", bevel=0.02)
    for sx in (-1.2, 1.2):
        p.box(S, (sx, -6.5, 1.25), (0.14, 0.14, 2.5), "cream", bevel=0.02, col="Porch")

    living(p)
    kitchen(p)
    hall(p)
    bedroom(p)
    bathroom(p)
    parents(p)
    garden(p)
    # to the outer faces of the walls: what reaches into them is hidden from outside too
    p.cell("House", (0, 0, (Z1 + H1) / 2), (14 + T, 10 + T, Z1 + H1))
    p.finish()
    return p


def living(p):
    g = "Living"
    p.box(g, (-4.5, 1.5, 0.05), (3.2, 2.4, 0.02), "sand", bevel=0.0)  # rug
    kit.sofa(p, g, (-4.5, 4.2, 0.0), 0, w=2.4, color="blue")
    kit.sofa(p, g, (-6.3, 1.3, 0.0), 90, w=1.2, color="sage", name="Armchair")
    kit.table(p, g, (-4.5, 2.4, 0.0), 1.2, 0.6, 0.42, name="CoffeeTable")
    kit.shelf(p, g, (-2.35, 0.8, 0.0), -90, w=1.4, h=1.9)
    kit.lamp(p, g, (-6.5, 4.4, 0.0))
    kit.lamp(p, g, (-2.6, 4.4, 0.0), shade="cream")
    kit.plant(p, g, (-6.5, -4.4, 0.0))
    # a low TV bench by the front window and toys on the rug
    p.box(g, (-4.5, -4.5, 0.25), (1.8, 0.45, 0.5), "wood", col="TvBench")
    p.contact((-4.5, -4.5, 0.0), 1.8, 0.45, shade=0.6, soft=0.18)
    p.box(g, (-4.5, -4.55, 0.85), (1.3, 0.08, 0.7), "navy", bevel=0.02)
    for i, (c, dx, dy) in enumerate((("coral", 0.0, 0.0), ("blue", 0.25, 0.1), ("sand", 0.1, 0.3), ("violet", -0.2, 0.25))):
        p.box(g, (-5.2 + dx, 0.9 + dy, 0.12 + (0.2 if i == 3 else 0)), (0.2, 0.2, 0.2), c, bevel=0.02)
    p.add(g, M.sphere(0.16, 10, 6), "coral", M.T(-3.6, 1.0, 0.2))
    for i, c in enumerate(("blue", "coral", "sage")):
        p.box(g, (-4.6 + i * 0.05, 2.4, 0.46 + i * 0.04), (0.3, 0.22, 0.04), c, bevel=0.005, rot_z=10 * i)


def kitchen(p):
    g = "Kitchen"
    p.box(g, (6.6, -1.5, 0.45), (0.7, 6.6, 0.9), "cream", bevel=0.02, col="Counter")
    p.box(g, (6.6, -1.5, 0.92), (0.76, 6.7, 0.05), "wood", bevel=0.01)
    p.box(g, (6.6, -3.2, 0.96), (0.6, 0.7, 0.03), "dark", bevel=0.0)  # hob
    p.box(g, (6.75, -1.5, 2.0), (0.4, 6.6, 0.7), "sage", bevel=0.02)  # wall cupboards
    p.box(g, (6.55, 3.6, 0.95), (0.8, 0.8, 1.9), "grey", bevel=0.04, col="Fridge")
    p.contact((6.55, 3.6, 0.0), 0.8, 0.8, shade=0.6, soft=0.2)
    kit.table(p, g, (4.2, 0.5, 0.0), 1.8, 1.0, 0.76, name="KitchenTable")
    for dx, dy, r in ((-0.5, -0.75, 180), (0.5, -0.75, 180), (-0.5, 0.75, 0), (0.5, 0.75, 0)):
        kit.chair(p, g, (4.2 + dx, 0.5 + dy, 0.0), r, color="wood")
    for dx in (-0.5, 0.5):
        for dy in (-0.25, 0.25):
            p.add(g, M.cylinder(0.12, 0.02, 10), "cream", M.T(4.2 + dx, 0.5 + dy, 0.77))
    p.add(g, M.cylinder(0.1, 0.2, 8), "coral", M.T(4.2, 0.5, 0.77))
    kit.plant(p, g, (2.5, 4.4, 0.0), 0.8)


def hall(p):
    g = "Hall"
    p.box(g, (-0.6, -3.0, 0.05), (1.4, 2.6, 0.02), "coral", bevel=0.0)
    p.box(g, (-1.6, 2.0, 0.4), (0.5, 1.2, 0.8), "wood", col="HallTable")
    p.contact((-1.6, 2.0, 0.0), 0.5, 1.2, shade=0.6, soft=0.18)
    kit.plant(p, g, (-1.6, 4.4, 0.0), 0.9)
    p.add(g, M.cylinder(0.03, 1.8, 6), "wood", M.T(-1.6, -4.5, 0.0))  # coat stand
    p.add(g, M.sphere(0.16, 6, 4), "blue", M.T(-1.6, -4.5, 1.6) @ M.S(1, 1, 1.4))
    p.collider("CoatStand", (-1.6, -4.5, 0.9), (0.3, 0.3, 1.8))


def bedroom(p):
    g = "Bedroom"
    z = 3.2
    p.box(g, (-4.5, 0.5, z + 0.01), (3.0, 2.6, 0.02), "sage", bevel=0.0)
    kit.bed(p, g, (-6.1, 3.9, z), 0, color="blue", name="BedSon")
    kit.bed(p, g, (-3.1, 3.9, z), 0, color="violet", name="BedDaughter")
    p.box(g, (-4.6, 4.6, z + 0.3), (0.9, 0.5, 0.6), "coral", bevel=0.03, col="ToyBox")
    p.contact((-4.6, 4.6, z), 0.9, 0.5, shade=0.6, soft=0.18)
    kit.table(p, g, (-4.5, -4.4, z), 1.4, 0.6, 0.7, name="Desk")
    kit.chair(p, g, (-4.5, -3.7, z), 0, color="blue")
    kit.shelf(p, g, (-6.75, -1.5, z), 90, w=1.2, h=1.5)
    kit.lamp(p, g, (-6.5, -4.4, z), h=1.2, shade="violet")
    p.add(g, M.sphere(0.15, 10, 6), "sand", M.T(-4.0, 0.5, z + 0.17))
    # a teddy on the daughter's bed
    p.add(g, M.sphere(0.14, 8, 5), "wood", M.T(-3.1, 4.4, z + 0.72))
    p.add(g, M.sphere(0.1, 8, 5), "wood", M.T(-3.1, 4.35, z + 0.92))
    for s in (-1, 1):
        p.add(g, M.sphere(0.04, 6, 3), "wood", M.T(-3.1 + s * 0.07, 4.35, z + 1.01))


def bathroom(p):
    g = "Bathroom"
    z = 3.2
    p.box(g, (4.5, -2.5, z + 0.01), (4.8, 4.8, 0.02), "sky_horizon", bevel=0.0)
    p.box(g, (6.1, -2.6, z + 0.3), (1.5, 0.85, 0.6), "cream", bevel=0.06, col="Bath")
    p.box(g, (6.1, -2.6, z + 0.58), (1.3, 0.65, 0.06), "sky_top", bevel=0.0)
    p.box(g, (3.0, -4.6, z + 0.45), (0.6, 0.45, 0.9), "cream", bevel=0.04, col="Sink")
    p.box(g, (3.0, -4.85, z + 1.5), (0.6, 0.04, 0.7), "sky_top", bevel=0.02)
    p.add(g, M.cylinder(0.2, 0.4, 10, r_top=0.22), "cream", M.T(6.4, -0.6, z))
    p.box(g, (6.4, -0.3, z + 0.7), (0.45, 0.2, 0.55), "cream", bevel=0.04)
    p.collider("Toilet", (6.4, -0.55, z + 0.4), (0.5, 0.7, 0.8))
    p.box(g, (4.5, -0.3, z + 1.0), (0.9, 0.3, 0.04), "wood", bevel=0.0)


def parents(p):
    g = "Parents"
    z = 3.2
    kit.bed(p, g, (4.8, 3.9, z), 0, color="coral", name="BedParents", width=1.6)
    p.box(g, (6.6, 1.3, z + 1.0), (0.6, 1.6, 2.0), "wood", bevel=0.03, col="Wardrobe")
    p.contact((6.6, 1.3, z), 0.6, 1.6, shade=0.6, soft=0.2)
    kit.lamp(p, g, (3.4, 4.5, z), h=1.1)


def garden(p):
    g = "Garden"
    p.box(g, (0, -4, -0.05), (40, 36, 0.1), "grass", bevel=0.0)
    p.collider("Garden", (0, -4, -0.15), (40, 36, 0.3), walk=True)
    # path from the gate to the porch
    for i in range(10):
        y = -15.4 + i * 0.98
        p.box(g, (0.0 + 0.12 * math.sin(i), y, 0.01), (1.5, 0.85, 0.04), "path", bevel=0.02)
    # fence with a gate gap at the front
    kit.fence(p, g, (-16, -16), (16, -16), gaps=[(16.0, 1.6)], name="Fence")
    kit.fence(p, g, (-16, -16), (-16, 10), name="Fence")
    kit.fence(p, g, (16, -16), (16, 10), name="Fence")
    kit.fence(p, g, (-16, 10), (16, 10), name="Fence")
    gate = scene.empty("Gate_Front", parent=p.root, location=(-0.8, -16.0, 0.0))
    b = M.Builder()
    for i in range(6):
        b.add(M.box(0.09, 0.03, 1.1, 0.0), "wood", M.T(0.14 + i * 0.26, 0, 0.55))
    for zz in (0.35, 0.8):
        b.add(M.box(1.56, 0.05, 0.09, 0.0), "wood", M.T(0.8, 0, zz))
    scene.mesh_object("Gate_Front_Leaf", b, parent=gate)
    scene.collider("Gate_Front", (1.6, 0.12, 1.1), (0.8, 0, 0.55), parent=gate)
    for sx in (-0.85, 0.85):
        p.box(g, (sx, -16.0, 0.65), (0.14, 0.14, 1.3), "wood", bevel=0.02)
    for x, y, s in ((-11, -10, 1.2), (12, -11, 1.0), (-12.5, 5.5, 1.3), (12.5, 6, 1.1), (-8, -14, 0.8), (8.5, -14.5, 0.9)):
        kit.tree(p, g, (x, y, 0.0), s)
    kit.flower_bed(p, g, (-2.2, -10.5, 0.0), 1.6, 3.0)
    kit.flower_bed(p, g, (2.2, -10.5, 0.0), 1.6, 3.0)
    kit.flower_bed(p, g, (-4.5, -5.9, 0.0), 3.0, 0.8)
    kit.flower_bed(p, g, (4.5, -5.9, 0.0), 3.0, 0.8)
    # a bench and a swing frame for the kids
    p.box(g, (-8.0, -7.0, 0.45), (1.6, 0.5, 0.08), "wood", col="Bench")
    p.box(g, (-8.0, -6.78, 0.75), (1.6, 0.06, 0.45), "wood")
    for sx in (-0.7, 0.7):
        p.box(g, (-8.0 + sx, -7.0, 0.22), (0.08, 0.45, 0.44), "navy")
    for sx in (-1.2, 1.2):
        p.box(g, (9.0 + sx, -5.0, 1.2), (0.1, 0.1, 2.4), "coral", col="Swing")
    p.box(g, (9.0, -5.0, 2.4), (2.6, 0.12, 0.12), "coral")
    for sx in (-0.3, 0.3):
        p.box(g, (9.0 + sx, -5.0, 1.6), (0.02, 0.02, 1.6), "grey", bevel=0.0)
    p.box(g, (9.0, -5.0, 0.8), (0.7, 0.3, 0.05), "wood")
