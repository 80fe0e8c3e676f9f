"""Building kit for places and props: grouped static meshes, convention colliders, doors,
and reusable pieces (walls with openings, furniture, trees, lamps)."""

import math

from mathutils import Vector

from . import mesh as M
from . import scene


class Place:
    """Static geometry merged per group (few draw calls) plus colliders and separate nodes."""

    def __init__(self, root_name):
        self.root = scene.empty(root_name)
        self.groups = {}
        self.counts = {}
        self.nodes = []

    def group(self, name):
        if name not in self.groups:
            self.groups[name] = M.Builder()
        return self.groups[name]

    def _cname(self, base):
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        return "%s%02d" % (base, n)

    def collider(self, name, center, size, rot_z=0.0, walk=False, kind="Box", parent=None, rot=None):
        nm = self._cname(name) + ("_Walk" if walk else "")
        r = rot if rot is not None else ((0, 0, math.radians(rot_z)) if rot_z else None)
        return scene.collider(nm, size, center, parent=parent or self.root, rotation=r, kind=kind)

    def box(self, group, center, size, color, bevel=0.02, col=None, walk=False, rot_z=0.0, smooth=False):
        m = M.T(*center) @ M.R("Z", rot_z) if rot_z else M.T(*center)
        self.group(group).add(M.box(*size, bevel=bevel), color, m, smooth=smooth)
        if col:
            self.collider(col, center, size, rot_z=rot_z, walk=walk)

    def add(self, group, part, color, matrix=None, smooth=False):
        self.group(group).add(part, color, matrix, smooth=smooth)

    def cell(self, name, center, size):
        """A closed room or building the camera can stand in (a box out to the outer faces
        of its walls): seen from inside, the world outside shows only through the portals
        of the walls built with cell=name (their doorways); seen from outside, what lies
        within shows only through them. Node CELL_<name>."""
        scene.marker("CELL_" + name, size, center, parent=self.root)

    def portal(self, cell, center, size, rot_z=0.0):
        nm = self._cname("PORTAL_%s_" % cell)
        r = (0, 0, math.radians(rot_z)) if rot_z else None
        scene.marker(nm, size, center, parent=self.root, rotation=r)

    def contact(self, c, w, d, rot_z=0.0, shade=0.62, soft=0.22, lift=0.07):
        """A soft contact shadow on the floor under something standing at c (x, y, floor z)
        with a footprint of w x d: darkest under it, fading out `soft` metres past its edge.
        It floats `lift` above the floor, clear of rugs. All of a place's shadows make one
        node, Contact_Shadows, which the engine draws as a shade (it darkens the floor)."""
        x, y, z = c
        xs = (-(w / 2 + soft), -w * 0.4, w * 0.4, w / 2 + soft)
        ys = (-(d / 2 + soft), -d * 0.4, d * 0.4, d / 2 + soft)
        verts, shades, faces = [], [], []
        for j in range(4):
            for i in range(4):
                verts.append((xs[i], ys[j], 0.0))
                shades.append(shade if i in (1, 2) and j in (1, 2) else 1.0)
        for j in range(3):
            for i in range(3):
                a = j * 4 + i
                faces.append([a, a + 1, a + 5, a + 4])
        m = M.T(x, y, z + lift) @ M.R("Z", rot_z) if rot_z else M.T(x, y, z + lift)
        self.group("Contact_Shadows").add_shaded(verts, faces, shades, m)

    def finish(self):
        for name in sorted(self.groups):
            scene.mesh_object(name, self.groups[name], parent=self.root)

    # ---------------------------------------------------------- pieces
    def wall(self, group, a, b, z0, height, thick, color, openings=(), name="Wall", trim=None, cell=None):
        """A straight wall from a to b (x, y) with openings (offset along the wall, width, bottom, top).
        Solid parts get colliders; door openings (bottom at z0) stay open for walking. In the
        outer wall of a cell each door opening is one of its portals (windows are glazed with
        an opaque pane: nothing shows through them)."""
        a, b = Vector((a[0], a[1], 0)), Vector((b[0], b[1], 0))
        d = b - a
        L = d.length
        u = d / L
        ang = math.degrees(math.atan2(u.y, u.x))
        ops = sorted(openings)
        cuts = [0.0]
        for off, w, bot, top in ops:
            cuts += [off - w / 2, off + w / 2]
        cuts.append(L)

        def piece(s0, s1, zb, zt, collide):
            if s1 - s0 < 1e-3 or zt - zb < 1e-3:
                return
            c = a + u * ((s0 + s1) / 2)
            center = (c.x, c.y, z0 + (zb + zt) / 2)
            size = (s1 - s0, thick, zt - zb)
            self.box(group, center, size, color, bevel=0.01, rot_z=ang, col=name if collide else None)

        if cell:
            for off, w, bot, top in ops:
                if bot > 0.01:
                    continue
                c = a + u * off
                self.portal(cell, (c.x, c.y, z0 + (bot + top) / 2), (w, thick + 0.2, top - bot), rot_z=ang)
        # solid runs between openings
        for i in range(0, len(cuts), 2):
            piece(cuts[i], cuts[i + 1], 0.0, height, True)
        for off, w, bot, top in ops:
            s0, s1 = off - w / 2, off + w / 2
            piece(s0, s1, top, height, False)
            if bot > 0.01:
                piece(s0, s1, 0.0, bot, False)
                # window: glass, a sill, and a collider so nobody walks through
                c = a + u * off
                self.box(group, (c.x, c.y, z0 + (bot + top) / 2), (w, 0.03, top - bot), "sky_top", bevel=0.0, rot_z=ang)
                self.box(group, (c.x, c.y, z0 + bot), (w + 0.1, thick + 0.1, 0.06), trim or "cream", bevel=0.01, rot_z=ang)
                if trim:
                    # frame and a cross bar, proud of both faces of the wall
                    for sd in (-1, 1):
                        cc = c + u * (sd * (w / 2 + 0.03))
                        self.box(group, (cc.x, cc.y, z0 + (bot + top) / 2), (0.07, thick + 0.06, top - bot + 0.06), trim,
                                 bevel=0.01, rot_z=ang)
                    self.box(group, (c.x, c.y, z0 + top + 0.03), (w + 0.12, thick + 0.06, 0.07), trim, bevel=0.01, rot_z=ang)
                    self.box(group, (c.x, c.y, z0 + (bot + top) / 2), (0.05, 0.06, top - bot), trim, bevel=0.0, rot_z=ang)
                self.collider(name + "Window", (c.x, c.y, z0 + height / 2), (w, thick, height), rot_z=ang)
            elif trim:
                c = a + u * off
                for s in (-1, 1):
                    cc = c + u * (s * (w / 2 + 0.04))
                    self.box(group, (cc.x, cc.y, z0 + top / 2), (0.08, thick + 0.06, top), trim, bevel=0.01, rot_z=ang)
                self.box(group, (c.x, c.y, z0 + top + 0.04), (w + 0.16, thick + 0.06, 0.08), trim, bevel=0.01, rot_z=ang)

    def door(self, name, hinge, width, height, color, rot_z=0.0, swing=1, thick=0.06):
        """A door as its own node: the node sits on the hinge, the leaf extends along +X
        (or -X with swing=-1), and its collider is a child so it turns with the door."""
        node = scene.empty("Door_" + name, parent=self.root, location=hinge, rotation=(0, 0, math.radians(rot_z)))
        b = M.Builder()
        cx = swing * width / 2
        b.add(M.box(width - 0.02, thick, height - 0.02, bevel=0.015), color, M.T(cx, 0, height / 2))
        b.add(M.box(width * 0.8, thick + 0.02, height * 0.35, bevel=0.01), "cream" if color != "cream" else "wood",
              M.T(cx, 0, height * 0.7))
        b.add(M.sphere(0.035, 6, 4), "sand", M.T(swing * (width - 0.12), -thick / 2 - 0.02, height * 0.47))
        b.add(M.sphere(0.035, 6, 4), "sand", M.T(swing * (width - 0.12), thick / 2 + 0.02, height * 0.47))
        scene.mesh_object("Door_%s_Leaf" % name, b, parent=node)
        scene.collider("Door_%s" % name, (width, thick, height), (cx, 0, height / 2), parent=node)
        return node


# ---------------------------------------------------------------- furniture and things


def table(p, g, c, w, d, h, color="wood", name="Table"):
    x, y, z = c
    p.box(g, (x, y, z + h - 0.03), (w, d, 0.06), color, 0.02)
    for sx in (-1, 1):
        for sy in (-1, 1):
            p.box(g, (x + sx * (w / 2 - 0.06), y + sy * (d / 2 - 0.06), z + (h - 0.06) / 2), (0.06, 0.06, h - 0.06), color, 0.01)
    p.collider(name, (x, y, z + h / 2), (w, d, h))
    p.contact(c, w, d, shade=0.7)


def chair(p, g, c, rot, h=0.45, color="wood", name="Chair", back=True):
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    bld.add(M.box(0.42, 0.42, 0.05, 0.015), color, m @ M.T(0, 0, h))
    for sx in (-1, 1):
        for sy in (-1, 1):
            bld.add(M.box(0.04, 0.04, h, 0.0), color, m @ M.T(sx * 0.18, sy * 0.18, h / 2))
    if back:
        bld.add(M.box(0.42, 0.05, 0.45, 0.015), color, m @ M.T(0, 0.19, h + 0.25))
    p.collider(name, (x, y, z + h / 2 + 0.1), (0.44, 0.44, h + 0.2), rot_z=rot)
    p.contact(c, 0.42, 0.42, rot, shade=0.75, soft=0.15)


def sofa(p, g, c, rot, w=2.0, color="blue", name="Sofa"):
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    bld.add(M.box(w, 0.85, 0.42, 0.06), color, m @ M.T(0, 0, 0.21))
    bld.add(M.box(w, 0.22, 0.5, 0.06), color, m @ M.T(0, 0.32, 0.65))
    for s in (-1, 1):
        bld.add(M.box(0.2, 0.85, 0.25, 0.06), color, m @ M.T(s * (w / 2 - 0.1), 0, 0.55))
        bld.add(M.box(w / 2 - 0.25, 0.6, 0.12, 0.05), "cream", m @ M.T(s * (w / 4 - 0.05), -0.05, 0.47))
    p.collider(name, (x, y, z + 0.45), (w, 0.85, 0.9), rot_z=rot)
    p.contact(c, w, 0.85, rot, shade=0.55)


def bed(p, g, c, rot, color="coral", name="Bed", length=1.9, width=0.95):
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    bld.add(M.box(width, length, 0.3, 0.03), "wood", m @ M.T(0, 0, 0.2))
    bld.add(M.box(width - 0.05, length - 0.1, 0.16, 0.05), "cream", m @ M.T(0, 0, 0.42))
    bld.add(M.box(width - 0.02, length * 0.62, 0.08, 0.04), color, m @ M.T(0, -length * 0.18, 0.52))
    bld.add(M.box(width * 0.6, 0.3, 0.12, 0.05), "cream", m @ M.T(0, length / 2 - 0.25, 0.55))
    bld.add(M.box(width, 0.07, 0.9, 0.03), "wood", m @ M.T(0, length / 2, 0.45))
    p.collider(name, (x, y, z + 0.3), (width, length, 0.6), rot_z=rot)
    p.contact(c, width, length, rot, shade=0.55)


def shelf(p, g, c, rot, w=1.0, h=1.8, name="Shelf", books=True):
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    for s in (-1, 1):
        bld.add(M.box(0.04, 0.35, h, 0.0), "wood", m @ M.T(s * w / 2, 0, h / 2))
    n = 4
    cols = ["coral", "blue", "sage", "sand", "violet", "navy"]
    for i in range(n + 1):
        zz = 0.04 + i * (h - 0.08) / n
        bld.add(M.box(w, 0.35, 0.03, 0.0), "wood", m @ M.T(0, 0, zz))
        if books and i < n:
            xx = -w / 2 + 0.08
            k = 0
            while xx < w / 2 - 0.15:
                bw = 0.05 + 0.02 * ((i + k) % 3)
                bh = 0.22 + 0.04 * ((i * 2 + k) % 3)
                bld.add(M.box(bw, 0.24, bh, 0.0), cols[(i * 3 + k) % len(cols)], m @ M.T(xx + bw / 2, 0, zz + 0.015 + bh / 2))
                xx += bw + 0.01
                k += 1
                if k == 5 + i % 2:
                    xx += 0.15
    p.collider(name, (x, y, z + h / 2), (w + 0.04, 0.35, h), rot_z=rot)
    p.contact(c, w, 0.35, rot, shade=0.6, soft=0.18)


def lamp(p, g, c, h=1.5, shade="sand", name="Lamp"):
    x, y, z = c
    bld = p.group(g)
    bld.add(M.cylinder(0.15, 0.04, 10), "navy", M.T(x, y, z))
    bld.add(M.cylinder(0.02, h, 6), "navy", M.T(x, y, z))
    bld.add(M.cylinder(0.24, 0.3, 10, r_top=0.14), shade, M.T(x, y, z + h - 0.1))
    p.collider(name, (x, y, z + h / 2), (0.3, 0.3, h))


def plant(p, g, c, s=1.0, name="Plant"):
    x, y, z = c
    bld = p.group(g)
    bld.add(M.cylinder(0.16 * s, 0.3 * s, 8, r_top=0.2 * s), "roof", M.T(x, y, z))
    bld.add(M.sphere(0.3 * s, 8, 5), "tree", M.T(x, y, z + 0.55 * s) @ M.S(1, 1, 1.2))
    p.collider(name, (x, y, z + 0.4 * s), (0.4 * s, 0.4 * s, 0.8 * s))


def tree(p, g, c, s=1.0, name="Tree"):
    x, y, z = c
    bld = p.group(g)
    bld.add(M.cylinder(0.16 * s, 1.6 * s, 7, r_top=0.11 * s), "wood", M.T(x, y, z))
    bld.add(M.sphere(1.1 * s, 9, 6), "tree", M.T(x, y, z + 2.3 * s) @ M.S(1, 1, 1.05))
    bld.add(M.sphere(0.75 * s, 8, 5), "tree", M.T(x + 0.5 * s, y - 0.3 * s, z + 3.0 * s))
    bld.add(M.sphere(0.7 * s, 8, 5), "grass", M.T(x - 0.55 * s, y + 0.2 * s, z + 2.8 * s))
    p.collider(name, (x, y, z + 1.2 * s), (0.4 * s, 0.4 * s, 2.4 * s), kind="Capsule")


def street_light(p, g, c, rot=0.0, name="StreetLight"):
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    bld.add(M.cylinder(0.12, 0.3, 8), "navy", m)
    bld.add(M.cylinder(0.06, 4.2, 8), "navy", m)
    bld.add(M.box(0.08, 0.9, 0.08, 0.0), "navy", m @ M.T(0, -0.42, 4.2))
    bld.add(M.cylinder(0.22, 0.22, 8, r_top=0.08), "navy", m @ M.T(0, -0.85, 4.0))
    bld.add(M.sphere(0.14, 8, 4), "sand", m @ M.T(0, -0.85, 4.0))
    p.collider(name, (x, y, z + 2.1), (0.25, 0.25, 4.2))


def flower_bed(p, g, c, w, d, name="FlowerBed"):
    x, y, z = c
    bld = p.group(g)
    bld.add(M.box(w, d, 0.2, 0.03), "wood", M.T(x, y, z + 0.1))
    bld.add(M.box(w - 0.1, d - 0.1, 0.04, 0.0), "hair_brown", M.T(x, y, z + 0.2))
    cols = ["coral", "violet", "sand", "cream", "roof"]
    nx, ny = max(1, int(w / 0.35)), max(1, int(d / 0.35))
    for i in range(nx):
        for j in range(ny):
            fx = x - w / 2 + (i + 0.5) * w / nx
            fy = y - d / 2 + (j + 0.5) * d / ny
            bld.add(M.cylinder(0.015, 0.25, 4), "tree", M.T(fx, fy, z + 0.2))
            bld.add(M.sphere(0.08, 6, 3), cols[(i * 3 + j * 2) % len(cols)], M.T(fx, fy, z + 0.47))
    p.collider(name, (x, y, z + 0.15), (w, d, 0.3))


def fence(p, g, a, b, h=1.0, gaps=(), name="Fence", color="cream", z0=0.0):
    """Picket fence from a to b with gaps (offset, width) left open; rails and posts merged."""
    a, b = Vector((a[0], a[1], 0)), Vector((b[0], b[1], 0))
    d = b - a
    L = d.length
    u = d / L
    ang = math.degrees(math.atan2(u.y, u.x))
    bld = p.group(g)
    spans = []
    s = 0.0
    for off, w in sorted(gaps):
        spans.append((s, off - w / 2))
        s = off + w / 2
    spans.append((s, L))
    for s0, s1 in spans:
        if s1 - s0 < 0.05:
            continue
        c = a + u * ((s0 + s1) / 2)
        for zz in (0.35, 0.75):
            bld.add(M.box(s1 - s0, 0.04, 0.08, 0.0), color, M.T(c.x, c.y, z0 + zz * h) @ M.R("Z", ang))
        n = max(2, int((s1 - s0) / 0.25))
        for i in range(n + 1):
            pc = a + u * (s0 + (s1 - s0) * i / n)
            bld.add(M.box(0.09, 0.03, h, 0.0), color, M.T(pc.x, pc.y, z0 + h / 2) @ M.R("Z", ang))
        p.collider(name, (c.x, c.y, z0 + h / 2), (s1 - s0, 0.15, h), rot_z=ang)


def house_shell(p, g, c, w, d, h, wall="wall", roof="roof", door_col="blue", rot=0.0, name="House"):
    """A closed house seen from the street: walls, windows, a door and a gabled roof."""
    x, y, z = c
    m = M.T(x, y, z) @ M.R("Z", rot)
    bld = p.group(g)
    bld.add(M.box(w, d, h, 0.04), wall, m @ M.T(0, 0, h / 2))
    # windows on the front (-Y) and back
    floors = max(1, int(h / 2.8))
    for fl in range(floors):
        zz = 1.5 + fl * 2.8
        for i in range(3):
            xx = -w / 2 + (i + 0.5) * w / 3
            if fl == 0 and i == 1:
                bld.add(M.box(1.0, 0.08, 2.1, 0.02), door_col, m @ M.T(xx, -d / 2 - 0.02, 1.05))
                continue
            bld.add(M.box(1.0, 0.06, 1.1, 0.02), "sky_top", m @ M.T(xx, -d / 2 - 0.02, zz))
            bld.add(M.box(1.15, 0.12, 0.08, 0.01), "cream", m @ M.T(xx, -d / 2 - 0.04, zz - 0.58))
            bld.add(M.box(1.0, 0.06, 1.1, 0.02), "sky_top", m @ M.T(xx, d / 2 + 0.02, zz))
    rh = 0.45 * w
    bld.add(M.prism([(-w / 2 - 0.35, 0), (w / 2 + 0.35, 0), (0, rh)], d + 0.5), roof, m @ M.T(0, 0, h))
    bld.add(M.box(0.5, 0.5, 1.0, 0.02), "roof", m @ M.T(w * 0.25, 0.0, h + rh * 0.6))
    cc = m @ Vector((0, 0, h / 2))
    p.collider(name, tuple(cc), (w, d, h), rot_z=rot)
