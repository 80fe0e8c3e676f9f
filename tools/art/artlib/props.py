"""Vehicles and props. Moving parts are separate nodes placed on their pivots."""

import math

from . import kit
from . import mesh as M
from . import scene


def _node(name, parent, builder, location=(0, 0, 0), rotation=None):
    node = scene.empty(name, parent=parent, location=location, rotation=rotation)
    scene.mesh_object(name + "_Mesh", builder, parent=node)
    return node


def _wheel(r, w, tyre="dark", hub="grey", segs=12):
    b = M.Builder()
    b.add(M.cylinder(r, w, segs), tyre, M.R("Y", 90) @ M.T(0, 0, -w / 2))
    b.add(M.cylinder(r * 0.55, w + 0.02, 8), hub, M.R("Y", 90) @ M.T(0, 0, -w / 2 - 0.01))
    return b


def build_car():
    """A small family car facing -Y (glTF +Z); the driver sits on the left-hand seat (+X).
    The cabin is open (roof on pillars) so the people inside can be seen."""
    root = scene.empty("Car")
    body = M.Builder()
    body.add(M.box(1.8, 3.9, 0.55, 0.12), "coral", M.T(0, 0, 0.6))
    body.add(M.box(1.7, 1.0, 0.12, 0.04), "coral", M.T(0, -1.45, 0.92))  # bonnet
    body.add(M.box(1.7, 0.7, 0.12, 0.04), "coral", M.T(0, 1.6, 0.92))  # boot
    body.add(M.box(1.7, 2.3, 0.1, 0.04), "cream", M.T(0, 0.2, 1.85))  # roof
    for x in (-0.8, 0.8):
        for y, tilt in ((-0.9, -22), (1.3, 15)):
            body.add(M.box(0.08, 0.08, 0.95, 0.02), "cream", M.T(x, y, 1.38) @ M.R("X", tilt))
        body.add(M.box(0.06, 0.06, 0.95, 0.02), "cream", M.T(x, 0.35, 1.38))
    body.add(M.box(1.55, 0.04, 0.3, 0.02), "sky_top", M.T(0, -0.98, 1.15) @ M.R("X", -22))  # low windscreen
    for s in (-1, 1):
        body.add(M.box(0.32, 0.06, 0.16, 0.03), "sand", M.T(s * 0.6, -1.95, 0.7))
        body.add(M.box(0.32, 0.06, 0.12, 0.03), "roof", M.T(s * 0.6, 1.95, 0.75))
    body.add(M.box(1.85, 0.15, 0.16, 0.05), "grey", M.T(0, -1.97, 0.38))
    body.add(M.box(1.85, 0.15, 0.16, 0.05), "grey", M.T(0, 1.97, 0.38))
    # seats and dashboard
    for s in (-1, 1):
        body.add(M.box(0.55, 0.55, 0.15, 0.04), "navy", M.T(s * 0.38, 0.1, 0.85))
        body.add(M.box(0.55, 0.14, 0.7, 0.04), "navy", M.T(s * 0.38, 0.45, 1.2) @ M.R("X", -8))
    body.add(M.box(1.5, 0.5, 0.2, 0.04), "navy", M.T(0, 1.05, 0.95))
    body.add(M.box(1.6, 0.35, 0.2, 0.04), "dark", M.T(0, -0.75, 1.0))
    scene.mesh_object("Car_Body", body, parent=root)
    for name, x, y in (("Wheel_FrontLeft", 0.85, -1.25), ("Wheel_FrontRight", -0.85, -1.25),
                       ("Wheel_RearLeft", 0.85, 1.25), ("Wheel_RearRight", -0.85, 1.25)):
        _node(name, root, _wheel(0.36, 0.26), location=(x, y, 0.36))
    sw = M.Builder()
    sw.add(M.torus(0.17, 0.025, 14, 4), "dark")
    sw.add(M.box(0.3, 0.03, 0.03, 0.0), "dark")
    sw.add(M.cylinder(0.025, 0.3, 6), "dark", M.T(0, 0, -0.3))
    # the wheel's node turns about its own axis (its column, tilted towards the driver)
    _node("SteeringWheel", root, sw, location=(0.38, -0.45, 1.15), rotation=(math.radians(-65), 0, 0))
    for s, side in ((1, "Left"), (-1, "Right")):
        # hinge at the front edge of the door opening
        door = scene.empty("Door_Front" + side, parent=root, location=(s * 0.91, -0.6, 0.35))
        d = M.Builder()
        d.add(M.box(0.06, 1.1, 0.58, 0.03), "coral", M.T(0, 0.55, 0.3))
        d.add(M.box(0.05, 0.16, 0.04, 0.01), "grey", M.T(s * 0.03, 0.9, 0.45))
        scene.mesh_object("Door_Front%s_Leaf" % side, d, parent=door)
        scene.collider("Door_Front%s" % side, (0.06, 1.1, 0.58), (0, 0.55, 0.3), parent=door)
    # seat points: where a character's root goes while it plays Drive (feet on the floor)
    scene.empty("Seat_Driver", parent=root, location=(0.38, 0.06, 0.4))
    scene.empty("Seat_Passenger", parent=root, location=(-0.38, 0.06, 0.4))
    scene.collider("Car", (1.8, 3.95, 1.6), (0, 0, 1.1), parent=root)


def build_motorbike():
    root = scene.empty("Motorbike")
    b = M.Builder()
    b.add(M.box(0.22, 1.0, 0.3, 0.06), "blue", M.T(0, 0.0, 0.62) @ M.R("X", -8))
    b.add(M.box(0.28, 0.5, 0.3, 0.08), "blue", M.T(0, -0.25, 0.8))
    b.add(M.box(0.26, 0.6, 0.1, 0.04), "dark", M.T(0, 0.25, 0.82))
    b.add(M.box(0.2, 0.35, 0.22, 0.04), "grey", M.T(0, 0.05, 0.45))
    b.add(M.cylinder(0.04, 0.6, 6), "grey", M.T(0.12, 0.3, 0.35) @ M.R("X", -90) @ M.S(1, 1, 1))
    b.add(M.box(0.06, 0.5, 0.06, 0.0), "grey", M.T(0, 0.55, 0.42) @ M.R("X", 20))
    scene.mesh_object("Motorbike_Body", b, parent=root)
    _node("Wheel_Front", root, _wheel(0.3, 0.1), location=(0, -0.72, 0.3))
    _node("Wheel_Rear", root, _wheel(0.3, 0.12), location=(0, 0.65, 0.3))
    h = M.Builder()
    h.add(M.cylinder(0.03, 0.55, 6), "grey", M.T(0, 0.12, -0.5) @ M.R("X", 18))
    h.add(M.box(0.7, 0.04, 0.04, 0.0), "dark")
    for s in (-1, 1):
        h.add(M.cylinder(0.025, 0.12, 6), "dark", M.T(s * 0.3, 0, 0) @ M.R("Y", 90) @ M.T(0, 0, -0.06))
    h.add(M.sphere(0.08, 8, 5), "sand", M.T(0, -0.1, -0.12))
    # the handlebars turn about their vertical axis through the steering head
    _node("Handlebars", root, h, location=(0, -0.55, 1.0))
    # where the rider's root goes while it plays Ride
    scene.empty("Seat_Rider", parent=root, location=(0, 0.22, 0.45))
    scene.collider("Motorbike", (0.4, 1.9, 1.1), (0, 0, 0.55), parent=root)


def build_bus():
    root = scene.empty("SchoolBus")
    b = M.Builder()
    L = 9.0
    b.add(M.box(2.4, L, 2.2, 0.15), "sand", M.T(0, 0, 1.55))
    b.add(M.box(2.3, 1.2, 1.0, 0.1), "sand", M.T(0, -L / 2 - 0.5, 1.0))
    b.add(M.box(2.42, L, 0.12, 0.0), "dark", M.T(0, 0, 1.3))
    for i in range(7):
        y = -L / 2 + 1.2 + i * 1.1
        for s in (-1, 1):
            b.add(M.box(0.04, 0.9, 0.7, 0.02), "sky_top", M.T(s * 1.2, y, 2.05))
    b.add(M.box(2.0, 0.04, 0.8, 0.03), "sky_top", M.T(0, -L / 2 - 0.02, 2.1))
    b.add(M.box(0.04, 0.8, 1.7, 0.02), "sky_top", M.T(-1.21, -L / 2 + 0.55, 1.4))
    for s in (-1, 1):
        b.add(M.box(0.3, 0.06, 0.2, 0.03), "cream", M.T(s * 0.8, -L / 2 - 1.1, 1.0))
    b.add(M.box(2.4, 0.15, 0.25, 0.05), "dark", M.T(0, -L / 2 - 1.12, 0.55))
    b.add(M.box(1.6, 0.05, 0.35, 0.02), "navy", M.T(0, -L / 2 - 0.03, 2.6))
    scene.mesh_object("SchoolBus_Body", b, parent=root)
    for name, x, y in (("Wheel_FrontLeft", 1.1, -L / 2 + 0.2), ("Wheel_FrontRight", -1.1, -L / 2 + 0.2),
                       ("Wheel_RearLeft", 1.1, L / 2 - 1.8), ("Wheel_RearRight", -1.1, L / 2 - 1.8)):
        _node(name, root, _wheel(0.5, 0.35), location=(x, y, 0.5))
    d = M.Builder()
    d.add(M.box(0.05, 0.8, 1.9, 0.02), "sand", M.T(0, 0.4, 0.95))
    d.add(M.box(0.03, 0.6, 1.2, 0.01), "sky_top", M.T(0.02, 0.4, 1.15))
    # the passenger door on the right-hand side (-X), the driver on the left like the car
    door = scene.empty("Door_Front", parent=root, location=(-1.22, -L / 2 + 0.15, 0.45))
    scene.mesh_object("Door_Front_Leaf", d, parent=door)
    scene.empty("Seat_Driver", parent=root, location=(0.6, -L / 2 + 0.6, 0.5))
    scene.collider("SchoolBus", (2.4, L + 1.2, 2.7), (0, -0.6, 1.5), parent=root)


BALLOON_COLOURS = ["coral", "blue", "sage", "sand", "violet"]


def _balloon(col, r=0.22):
    b = M.Builder()
    b.add(M.sphere(r, 12, 8), col, M.T(0, 0, r * 1.2) @ M.S(1, 1, 1.2), smooth=True)
    b.add(M.cylinder(0.03, 0.05, 6, r_top=0.015), col, M.T(0, 0, -0.03))
    b.add(M.cylinder(0.004, 0.9, 3), "cream", M.T(0, 0, -0.93))
    return b


def build_balloons():
    root = scene.empty("Balloons")
    for i, c in enumerate(BALLOON_COLOURS):
        node = _node("Balloon_" + c.capitalize(), root, _balloon(c), location=(i * 0.6 - 1.2, 0, 1.0))
        scene.collider("Balloon_%s" % c.capitalize(), (0.44, 0.44, 0.53), (0, 0, 0.26), parent=node, kind="Sphere")


def build_water_balloon():
    root = scene.empty("WaterBalloon")
    b = M.Builder()
    b.add(M.sphere(0.1, 10, 7), "sky_top", M.T(0, 0, 0.09) @ M.S(1, 1, 0.9), smooth=True)
    b.add(M.cylinder(0.018, 0.05, 6, r_top=0.01), "blue", M.T(0, 0, 0.17))
    scene.mesh_object("WaterBalloon_Mesh", b, parent=root)
    scene.collider("WaterBalloon", (0.2, 0.2, 0.18), (0, 0, 0.09), parent=root, kind="Sphere")


def build_books():
    root = scene.empty("Books")
    cols = ["coral", "blue", "sage", "violet", "sand"]
    for i, c in enumerate(cols):
        b = M.Builder()
        b.add(M.box(0.22, 0.3, 0.04, 0.005), c)
        b.add(M.box(0.2, 0.28, 0.036, 0.0), "cream", M.T(0.012, 0, 0))
        node = _node("Book_%d" % (i + 1), root, b, location=(0.3 * i - 0.6, 0, 0.02),
                     rotation=(0, 0, math.radians(7 * ((i * 3) % 5) - 14)))
        scene.collider("Book_%d" % (i + 1), (0.22, 0.3, 0.04), (0, 0, 0), parent=node)
    stack = M.Builder()
    for i in range(4):
        stack.add(M.box(0.24 - 0.01 * i, 0.32 - 0.01 * i, 0.05, 0.005), cols[i], M.T(0, 0, 0.025 + 0.05 * i) @ M.R("Z", 8 * i))
    _node("BookStack", root, stack, location=(1.0, 0, 0))


def build_ball():
    root = scene.empty("Ball")
    b = M.Builder()
    b.add(M.sphere(0.11, 12, 8), "coral", M.T(0, 0, 0.11), smooth=True)
    b.add(M.torus(0.111, 0.012, 16, 3), "cream", M.T(0, 0, 0.11), smooth=True)
    b.add(M.torus(0.111, 0.012, 16, 3), "cream", M.T(0, 0, 0.11) @ M.R("X", 90), smooth=True)
    scene.mesh_object("Ball_Mesh", b, parent=root)
    scene.collider("Ball", (0.22, 0.22, 0.22), (0, 0, 0.11), parent=root, kind="Sphere")


def build_basketball():
    root = scene.empty("Basketball")
    b = M.Builder()
    b.add(M.sphere(0.12, 12, 8), "roof", M.T(0, 0, 0.12), smooth=True)
    for rot in (("X", 90), ("Y", 90), ("Z", 0)):
        b.add(M.torus(0.121, 0.006, 16, 3), "dark", M.T(0, 0, 0.12) @ M.R(*rot), smooth=True)
    scene.mesh_object("Basketball_Mesh", b, parent=root)
    scene.collider("Basketball", (0.24, 0.24, 0.24), (0, 0, 0.12), parent=root, kind="Sphere")


def build_ceiling_fan():
    root = scene.empty("CeilingFan")
    b = M.Builder()
    b.add(M.cylinder(0.1, 0.06, 10), "cream", M.T(0, 0, -0.06))
    b.add(M.cylinder(0.02, 0.4, 6), "cream", M.T(0, 0, -0.46))
    scene.mesh_object("CeilingFan_Mount", b, parent=root)
    r = M.Builder()
    r.add(M.cylinder(0.12, 0.14, 10, r_top=0.09), "wood", M.T(0, 0, -0.1))
    for i in range(4):
        r.add(M.box(0.7, 0.15, 0.015, 0.005), "wood", M.R("Z", 90 * i) @ M.T(0.45, 0, -0.05) @ M.R("X", 8))
    # blades turn about the node's Z axis
    _node("Blades", root, r, location=(0, 0, -0.5))


def build_rotating_sign():
    root = scene.empty("RotatingSign")
    b = M.Builder()
    b.add(M.cylinder(0.25, 0.1, 10), "navy")
    b.add(M.cylinder(0.05, 2.0, 8), "grey")
    scene.mesh_object("RotatingSign_Post", b, parent=root)
    s = M.Builder()
    s.add(M.box(1.2, 0.08, 0.7, 0.04), "coral")
    for side in (-1, 1):
        s.add(M.box(1.0, 0.02, 0.5, 0.02), "cream", M.T(0, side * 0.045, 0))
        s.add(M.sphere(0.14, 8, 5), "sand", M.T(-0.25, side * 0.06, 0) @ M.S(1, 0.2, 1))
        s.add(M.box(0.35, 0.02, 0.08, 0.0), "blue", M.T(0.2, side * 0.06, 0.08))
        s.add(M.box(0.3, 0.02, 0.08, 0.0), "blue", M.T(0.18, side * 0.06, -0.08))
    # the panel spins about the node's Z axis (the post)
    _node("Sign", root, s, location=(0, 0, 2.3))
    scene.collider("RotatingSign", (0.3, 0.3, 2.0), (0, 0, 1.0), parent=root)


TRAIL_COLOURS = ["coral", "blue", "sage", "sand", "violet"]


def build_trail_lights():
    root = scene.empty("TrailLights")
    for i, c in enumerate(TRAIL_COLOURS):
        b = M.Builder()
        b.add(M.cylinder(0.09, 0.05, 8, r_top=0.07), "navy")
        b.add(M.sphere(0.07, 8, 5), c, M.T(0, 0, 0.1), smooth=True)
        b.add(M.sphere(0.1, 8, 5), c, M.T(0, 0, 0.1) @ M.S(1, 1, 0.25), smooth=True)
        node = _node("TrailLight_" + c.capitalize(), root, b, location=(i * 0.4 - 0.8, 0, 0))
        scene.collider("TrailLight_" + c.capitalize(), (0.2, 0.2, 0.2), (0, 0, 0.1), parent=node, kind="Sphere")


ALL = [
    ("props/car", build_car),
    ("props/motorbike", build_motorbike),
    ("props/school_bus", build_bus),
    ("props/balloons", build_balloons),
    ("props/water_balloon", build_water_balloon),
    ("props/books", build_books),
    ("props/ball", build_ball),
    ("props/basketball", build_basketball),
    ("props/ceiling_fan", build_ceiling_fan),
    ("props/rotating_sign", build_rotating_sign),
    ("props/trail_lights", build_trail_lights),
]
