"""Mesh building: primitives as plain vertex/face lists merged into one builder,
then turned into a Blender mesh with per-corner colours."""

import math

import bmesh
import bpy
from mathutils import Matrix, Vector

from . import palette


class Builder:
    """Collects vertices and faces with a colour and a smooth flag per face."""

    def __init__(self):
        self.verts = []
        self.faces = []
        self.colors = []
        self.smooth = []
        # optional per-vertex bone hint for skinning: list of bone names allowed
        self.vert_bones = []
        # optional per-vertex colours overriding the face colour (soft shades)
        self.vert_colors = []

    def add(self, part, color, matrix=None, smooth=False, bones=None):
        verts, faces = part
        base = len(self.verts)
        m = matrix if matrix is not None else Matrix.Identity(4)
        for v in verts:
            self.verts.append(m @ Vector(v))
            self.vert_bones.append(bones)
            self.vert_colors.append(None)
        flip = m.to_3x3().determinant() < 0
        for f in faces:
            f = list(reversed(f)) if flip else f
            self.faces.append([base + i for i in f])
            self.colors.append(palette.rgba(color) if isinstance(color, str) else color)
            self.smooth.append(smooth)
        return self

    def add_shaded(self, verts, faces, shades, matrix=None):
        """A part whose vertices each have their own grey (linear, 1 = white)."""
        base = len(self.verts)
        self.add((verts, faces), (1.0, 1.0, 1.0, 1.0), matrix)
        for i, s in enumerate(shades):
            self.vert_colors[base + i] = (s, s, s, 1.0)
        return self

    def triangles(self):
        return sum(len(f) - 2 for f in self.faces)

    def to_mesh(self, name):
        me = bpy.data.meshes.new(name)
        me.from_pydata([tuple(v) for v in self.verts], [], self.faces)
        me.update()
        if len(me.polygons) != len(self.faces):
            raise RuntimeError("%s: %d faces given, %d made" % (name, len(self.faces), len(me.polygons)))
        # colours per vertex: every part added has its own vertices and one colour, and the
        # exporter reads per-vertex colours reliably
        vcol = [None] * len(self.verts)
        for f, c in zip(self.faces, self.colors):
            for i in f:
                vcol[i] = c
        for i, c in enumerate(self.vert_colors):
            if c is not None:
                vcol[i] = c
        attr = me.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
        cols = []
        for c in vcol:
            cols.extend(c if c is not None else (1.0, 1.0, 1.0, 1.0))
        attr.data.foreach_set("color", cols)
        me.color_attributes.active_color = attr
        try:
            me.color_attributes.render_color_index = 0
        except AttributeError:
            pass
        me.polygons.foreach_set("use_smooth", self.smooth)
        return me


def _bm_extract(bm):
    bm.verts.index_update()
    verts = [tuple(v.co) for v in bm.verts]
    faces = [[v.index for v in f.verts] for f in bm.faces]
    bm.free()
    return verts, faces


def box(sx, sy, sz, bevel=0.0):
    """Axis-aligned box centred on the origin; an optional chamfer on every edge."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=(sx, sy, sz), verts=bm.verts)
    if bevel > 0:
        b = min(bevel, 0.45 * min(sx, sy, sz))
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=b, segments=1, affect="EDGES", profile=0.5)
    return _bm_extract(bm)


def cylinder(r, h, segs=12, r_top=None, cap_bottom=True, cap_top=True):
    """Cylinder (or cone/frustum with r_top) standing on the origin along +Z."""
    rt = r if r_top is None else r_top
    verts, faces = [], []
    for ring, (rad, z) in enumerate(((r, 0.0), (rt, h))):
        for i in range(segs):
            a = 2 * math.pi * i / segs
            verts.append((rad * math.cos(a), rad * math.sin(a), z))
    for i in range(segs):
        j = (i + 1) % segs
        faces.append([i, j, segs + j, segs + i])
    if cap_bottom:
        faces.append(list(reversed(range(segs))))
    if cap_top and rt > 0:
        faces.append([segs + i for i in range(segs)])
    return verts, faces


def sphere(r=1.0, segs=12, rings=8):
    """UV sphere centred on the origin (scale with a matrix for ellipsoids)."""
    verts = [(0, 0, -r)]
    for k in range(1, rings):
        th = math.pi * k / rings
        z = -r * math.cos(th)
        rr = r * math.sin(th)
        for i in range(segs):
            a = 2 * math.pi * i / segs
            verts.append((rr * math.cos(a), rr * math.sin(a), z))
    verts.append((0, 0, r))
    top = len(verts) - 1
    faces = []
    for i in range(segs):
        j = (i + 1) % segs
        faces.append([0, 1 + j, 1 + i])
    for k in range(rings - 2):
        a0 = 1 + k * segs
        a1 = a0 + segs
        for i in range(segs):
            j = (i + 1) % segs
            faces.append([a0 + i, a0 + j, a1 + j, a1 + i])
    last = 1 + (rings - 2) * segs
    for i in range(segs):
        j = (i + 1) % segs
        faces.append([last + i, last + j, top])
    return verts, faces


def torus(R, r, segs=16, tube=6):
    """Torus around +Z."""
    verts, faces = [], []
    for i in range(segs):
        a = 2 * math.pi * i / segs
        for k in range(tube):
            b = 2 * math.pi * k / tube
            rr = R + r * math.cos(b)
            verts.append((rr * math.cos(a), rr * math.sin(a), r * math.sin(b)))
    for i in range(segs):
        i2 = (i + 1) % segs
        for k in range(tube):
            k2 = (k + 1) % tube
            faces.append([i * tube + k, i2 * tube + k, i2 * tube + k2, i * tube + k2])
    return verts, faces


def _frame(t):
    """Ring axes perpendicular to direction t: u leans towards +X, v completes the frame."""
    ref = Vector((1, 0, 0))
    if abs(t.dot(ref)) > 0.9:
        ref = Vector((0, -1, 0))
    u = (ref - t * ref.dot(t)).normalized()
    v = t.cross(u).normalized()
    return u, v


def tube(points, radii, segs=10, cap_start=True, cap_end=True):
    """A smooth loft through points; radii are (ru, rv) per point, ring axes from _frame.
    Caps are rounded domes so limbs end softly."""
    pts = [Vector(p) for p in points]
    n = len(pts)
    rings = []
    for i in range(n):
        if i == 0:
            t = (pts[1] - pts[0]).normalized()
        elif i == n - 1:
            t = (pts[-1] - pts[-2]).normalized()
        else:
            t = ((pts[i + 1] - pts[i]).normalized() + (pts[i] - pts[i - 1]).normalized()).normalized()
        u, v = _frame(t)
        rings.append((pts[i], t, u, v, radii[i]))
    verts, faces = [], []

    def ring_verts(c, u, v, ru, rv):
        base = len(verts)
        for k in range(segs):
            a = 2 * math.pi * k / segs
            verts.append(tuple(c + u * (ru * math.cos(a)) + v * (rv * math.sin(a))))
        return base

    def dome(c, t, u, v, ru, rv, sign):
        # two shrinking rings then a pole
        idx = []
        for f, d in ((0.75, 0.55), (0.4, 0.88)):
            idx.append(ring_verts(c + t * (sign * d * min(ru, rv)), u, v, ru * f, rv * f))
        pole = len(verts)
        verts.append(tuple(c + t * (sign * min(ru, rv))))
        return idx, pole

    ring_idx = []
    start_dome = None
    if cap_start:
        c, t, u, v, (ru, rv) = rings[0]
        start_dome = dome(c, t, u, v, ru, rv, -1)
    for c, t, u, v, (ru, rv) in rings:
        ring_idx.append(ring_verts(c, u, v, ru, rv))
    end_dome = None
    if cap_end:
        c, t, u, v, (ru, rv) = rings[-1]
        end_dome = dome(c, t, u, v, ru, rv, 1)

    def bridge(a, b):
        for k in range(segs):
            k2 = (k + 1) % segs
            faces.append([a + k, a + k2, b + k2, b + k])

    for i in range(n - 1):
        bridge(ring_idx[i], ring_idx[i + 1])
    if start_dome:
        (r0, r1), pole = start_dome
        bridge(r0, ring_idx[0])
        bridge(r1, r0)
        for k in range(segs):
            k2 = (k + 1) % segs
            faces.append([r1 + k2, r1 + k, pole])
    if end_dome:
        (r0, r1), pole = end_dome
        bridge(ring_idx[-1], r0)
        bridge(r0, r1)
        for k in range(segs):
            k2 = (k + 1) % segs
            faces.append([r1 + k, r1 + k2, pole])
    return verts, faces


def shell(radii, center, scale, pol0, pol1, segs, rings, az_range=None):
    """A patch of an ellipsoid surface around center between polar angles pol0(az) and
    pol1(az) (0 = top, pi = bottom). Azimuth 0 is the face's front (-Y), +pi/2 the left (+X).
    With az_range None the patch wraps all round; with pol0 == 0 it closes at a top pole."""
    rx, ry, rz = radii
    wrap = az_range is None
    a0, a1 = (0.0, 2 * math.pi) if wrap else az_range
    cols = segs if wrap else segs + 1
    pole = wrap and all(pol0(2 * math.pi * i / segs) == 0 for i in range(segs))
    verts, faces = [], []

    def point(th, az):
        d = Vector((math.sin(th) * math.sin(az), -math.sin(th) * math.cos(az), math.cos(th)))
        return (center[0] + d.x * rx * scale, center[1] + d.y * ry * scale, center[2] + d.z * rz * scale)

    if pole:
        verts.append(point(0.0, 0.0))
    first = 1 if pole else 0
    for k in range(first, rings + 1):
        for i in range(cols):
            az = a0 + (a1 - a0) * i / segs
            p0, p1 = pol0(az), pol1(az)
            verts.append(point(p0 + (p1 - p0) * k / rings, az))
    nrows = rings + 1 - first

    def idx(row, i):
        return (1 if pole else 0) + row * cols + (i % cols)

    if pole:
        for i in range(segs):
            faces.append([0, idx(0, i), idx(0, i + 1)])
    for row in range(nrows - 1):
        for i in range(segs):
            faces.append([idx(row, i), idx(row + 1, i), idx(row + 1, i + 1), idx(row, i + 1)])
    return verts, faces


def prism(outline, depth):
    """An outline in the XZ plane (counter-clockwise seen from -Y) extruded along Y, centred."""
    n = len(outline)
    h = depth / 2.0
    verts = [(x, -h, z) for x, z in outline] + [(x, h, z) for x, z in outline]
    faces = [list(range(n)), [n + i for i in reversed(range(n))]]
    for i in range(n):
        j = (i + 1) % n
        faces.append([i, n + i, n + j, j])
    return verts, faces


def T(x=0.0, y=0.0, z=0.0):
    return Matrix.Translation((x, y, z))


def S(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return Matrix.Diagonal((x, y, z, 1.0))


def R(axis, deg):
    return Matrix.Rotation(math.radians(deg), 4, axis)


def look_z(direction):
    """Rotation taking +Z onto direction."""
    d = Vector(direction).normalized()
    q = Vector((0, 0, 1)).rotation_difference(d)
    return q.to_matrix().to_4x4()
