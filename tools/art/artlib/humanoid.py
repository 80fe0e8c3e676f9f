"""The shared humanoid skeleton and the cast's bodies, faces, hair and clothes.

Blender space: Z up, the character faces -Y (glTF +Z after export), its left is +X.
"""

import math

import bpy
from mathutils import Matrix, Vector

from . import mesh as M
from . import scene

BONES = [
    # name, parent
    ("Hips", None),
    ("Spine", "Hips"),
    ("Chest", "Spine"),
    ("Neck", "Chest"),
    ("Head", "Neck"),
    ("LeftShoulder", "Chest"),
    ("LeftUpperArm", "LeftShoulder"),
    ("LeftLowerArm", "LeftUpperArm"),
    ("LeftHand", "LeftLowerArm"),
    ("RightShoulder", "Chest"),
    ("RightUpperArm", "RightShoulder"),
    ("RightLowerArm", "RightUpperArm"),
    ("RightHand", "RightLowerArm"),
    ("LeftUpperLeg", "Hips"),
    ("LeftLowerLeg", "LeftUpperLeg"),
    ("LeftFoot", "LeftLowerLeg"),
    ("LeftToes", "LeftFoot"),
    ("RightUpperLeg", "Hips"),
    ("RightLowerLeg", "RightUpperLeg"),
    ("RightFoot", "RightLowerLeg"),
    ("RightToes", "RightFoot"),
]

ARM_DROP = 22.0  # rest pose: arms hang this many degrees out from vertical


class Body:
    """Joint positions and sizes derived from height, head count and build."""

    def __init__(self, height, heads, width=1.0, belly=1.0, child=False):
        H = height
        self.H = H
        self.child = child
        hs = H / heads
        self.hs = hs
        self.head_base = H - hs
        neck = hs * (0.13 if child else 0.2)
        self.shoulder_z = self.head_base - neck
        self.hip_z = self.shoulder_z * (0.57 if child else 0.62)
        self.ankle_z = 0.055 * H / 1.7 + 0.02
        self.knee_z = self.ankle_z + (self.hip_z - self.ankle_z) * 0.5
        k = H / 1.7
        self.k = k
        self.width = width
        self.belly = belly
        self.sw = (0.17 if not child else 0.15) * k * width + 0.02  # shoulder half width
        self.hw = 0.085 * k * width  # hip joint half width
        ua = (0.185 if not child else 0.17) * H
        la = (0.155 if not child else 0.145) * H
        self.hand = 0.06 * H
        a = math.radians(ARM_DROP)
        self.arm_dir = {s: Vector((s * math.sin(a), 0, -math.cos(a))) for s in (1, -1)}
        self.shoulder = {s: Vector((s * self.sw, 0.0, self.shoulder_z - 0.035 * k)) for s in (1, -1)}
        self.elbow = {s: self.shoulder[s] + self.arm_dir[s] * ua for s in (1, -1)}
        self.wrist = {s: self.elbow[s] + self.arm_dir[s] * la for s in (1, -1)}
        self.hand_tip = {s: self.wrist[s] + self.arm_dir[s] * self.hand for s in (1, -1)}
        self.hip = {s: Vector((s * self.hw, 0, self.hip_z)) for s in (1, -1)}
        self.knee = {s: Vector((s * self.hw, -0.01, self.knee_z)) for s in (1, -1)}
        self.ankle = {s: Vector((s * self.hw, 0.0, self.ankle_z)) for s in (1, -1)}
        self.ball = {s: Vector((s * self.hw * 1.05, -0.11 * k - 0.02, 0.035 * k)) for s in (1, -1)}
        self.toe = {s: Vector((s * self.hw * 1.05, -0.17 * k - 0.03, 0.035 * k)) for s in (1, -1)}
        torso = self.shoulder_z - self.hip_z
        self.spine_z = self.hip_z + 0.3 * torso
        self.chest_z = self.hip_z + 0.6 * torso
        # head ellipsoid
        self.head_c = Vector((0, -0.01 * k, self.head_base + 0.5 * hs))
        self.head_r = (0.45 * hs, 0.46 * hs, 0.5 * hs)

    def bone_segments(self):
        s = {}
        s["Hips"] = (Vector((0, 0, self.hip_z)), Vector((0, 0, self.spine_z)))
        s["Spine"] = (Vector((0, 0, self.spine_z)), Vector((0, 0, self.chest_z)))
        s["Chest"] = (Vector((0, 0, self.chest_z)), Vector((0, 0, self.shoulder_z)))
        s["Neck"] = (Vector((0, 0, self.shoulder_z)), Vector((0, 0, self.head_base + 0.02 * self.k)))
        s["Head"] = (Vector((0, 0, self.head_base + 0.02 * self.k)), Vector((0, 0, self.H)))
        for side, n in ((1, "Left"), (-1, "Right")):
            s[n + "Shoulder"] = (Vector((side * 0.03 * self.k, 0, self.shoulder_z - 0.035 * self.k)), self.shoulder[side])
            s[n + "UpperArm"] = (self.shoulder[side], self.elbow[side])
            s[n + "LowerArm"] = (self.elbow[side], self.wrist[side])
            s[n + "Hand"] = (self.wrist[side], self.hand_tip[side])
            s[n + "UpperLeg"] = (self.hip[side], self.knee[side])
            s[n + "LowerLeg"] = (self.knee[side], self.ankle[side])
            s[n + "Foot"] = (self.ankle[side], self.ball[side])
            s[n + "Toes"] = (self.ball[side], self.toe[side])
        return s

    def on_head(self, az_deg, el_deg, out=0.0):
        """Point on the head surface and its normal; azimuth 0 = front, + = character's left."""
        az, el = math.radians(az_deg), math.radians(el_deg)
        rx, ry, rz = self.head_r
        d = Vector((math.sin(az) * math.cos(el), -math.cos(az) * math.cos(el), math.sin(el)))
        p = self.head_c + Vector((d.x * rx, d.y * ry, d.z * rz))
        n = Vector((d.x / rx, d.y / ry, d.z / rz)).normalized()
        return p + n * out, n


def build_armature(name, body, bones=BONES):
    arm_data = bpy.data.armatures.new(name + "_Skeleton")
    arm = bpy.data.objects.new(name, arm_data)
    scene.link(arm)
    bpy.context.view_layer.objects.active = arm
    arm.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    segs = body.bone_segments()
    ebs = {}
    for bname, parent in bones:
        eb = arm_data.edit_bones.new(bname)
        h, t = segs[bname]
        eb.head = h
        eb.tail = t
        eb.roll = 0.0
        eb.use_deform = True
        if parent:
            eb.parent = ebs[parent]
            eb.use_connect = False
        ebs[bname] = eb
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return arm


def _seg_dist(p, a, b):
    ab = b - a
    L = ab.length_squared
    t = 0.0 if L == 0 else max(0.0, min(1.0, (p - a).dot(ab) / L))
    return (a + ab * t - p).length


def skin(obj, builder, arm, body, max_influences=4, bones=BONES):
    """Weights each vertex over the bones its part allows, by distance to the bone segments."""
    segs = body.bone_segments()
    groups = {}
    for bname, _ in bones:
        groups[bname] = obj.vertex_groups.new(name=bname)
    for i, v in enumerate(builder.verts):
        allowed = builder.vert_bones[i]
        if len(allowed) == 1:
            groups[allowed[0]].add([i], 1.0, "REPLACE")
            continue
        ws = []
        for bname in allowed:
            d = _seg_dist(v, *segs[bname]) + 1e-3
            ws.append((1.0 / d ** 4, bname))
        ws.sort(key=lambda w: (-w[0], w[1]))
        ws = ws[:max_influences]
        total = sum(w for w, _ in ws)
        ws = [(w / total, b) for w, b in ws if w / total > 0.03]
        total = sum(w for w, _ in ws)
        for w, bname in ws:
            groups[bname].add([i], w / total, "REPLACE")
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm
    obj.parent = arm


def part(name, builder, arm, body):
    obj = scene.mesh_object(name, builder)
    skin(obj, builder, arm, body)
    return obj


# ---------------------------------------------------------------- body parts

TORSO = ["Hips", "Spine", "Chest", "LeftShoulder", "RightShoulder", "Neck"]


def arm_bones(s):
    n = "Left" if s > 0 else "Right"
    return [n + "Shoulder", n + "UpperArm", n + "LowerArm", n + "Hand"]


def leg_bones(s):
    n = "Left" if s > 0 else "Right"
    return ["Hips", n + "UpperLeg", n + "LowerLeg", n + "Foot", n + "Toes"]


def torso_tube(b, z0, z1, grow=1.0, segs=14, hem=0.0):
    """Torso rings between heights z0 and z1, shaped by the body; grow > 1 for outer layers."""
    k = b.k
    chest_r = (b.sw * 0.82, 0.12 * k * b.width)
    waist_r = (b.sw * 0.66 * b.belly, 0.105 * k * b.width * b.belly)
    hip_r = (b.hw + 0.075 * k, 0.11 * k * b.width * max(1.0, b.belly * 0.95))
    prof = [
        (b.hip_z - 0.07 * k, (hip_r[0] * 0.8, hip_r[1] * 0.8)),
        (b.hip_z + 0.02 * k, hip_r),
        (b.spine_z + 0.02 * k, waist_r),
        (b.chest_z + 0.02 * k, chest_r),
        (b.shoulder_z - 0.04 * k, (b.sw * 0.74, 0.105 * k * b.width)),
        (b.shoulder_z - 0.005 * k, (b.sw * 0.56, 0.088 * k)),
        (b.shoulder_z + 0.015 * k, (b.sw * 0.36, 0.07 * k)),
    ]

    def radius_at(z):
        for (za, ra), (zb, rb) in zip(prof, prof[1:]):
            if za <= z <= zb:
                t = (z - za) / (zb - za)
                return (ra[0] + (rb[0] - ra[0]) * t, ra[1] + (rb[1] - ra[1]) * t)
        return prof[0][1] if z < prof[0][0] else prof[-1][1]

    zs = [z0] + [z for z, _ in prof if z0 < z < z1] + [z1]
    pts = [(0, 0.005 * k, z) for z in zs]
    radii = [tuple(r * grow for r in radius_at(z)) for z in zs]
    if hem:
        # an open, slightly flared lower edge that hangs over the layer below
        radii[0] = tuple(r * (1 + hem) for r in radii[0])
        return M.tube(pts, radii, segs=segs, cap_start=False)
    return M.tube(pts, radii, segs=segs)


def limb(points, radii, segs=10, caps=(True, True)):
    return M.tube(points, [(r, r) if not isinstance(r, tuple) else r for r in radii], segs=segs,
                  cap_start=caps[0], cap_end=caps[1])


def lerp(a, b, t):
    return a + (b - a) * t


def sleeve(b, s, length, grow=1.0):
    """Arm tube from inside the shoulder to a fraction of the arm (1 = wrist)."""
    k = b.k
    sh, el, wr = b.shoulder[s], b.elbow[s], b.wrist[s]
    r_up = 0.056 * k * b.width * grow
    r_el = 0.045 * k * grow
    r_wr = 0.038 * k * grow
    # a straight tube along the arm with a dome over the shoulder joint
    d = b.arm_dir[s]
    pts = [sh - d * (0.01 * k), lerp(sh, el, 0.5)]
    radii = [r_up * 1.1, r_up]
    if length > 0.5:
        pts.append(el)
        radii.append(r_el)
        if length >= 1.0:
            pts.append(lerp(el, wr, 0.5))
            radii.append(r_el * 0.95)
            pts.append(wr)
            radii.append(r_wr)
    return limb(pts, radii, segs=8, caps=(True, True))


def forearm(b, s, from_upper=False):
    k = b.k
    el, wr = b.elbow[s], b.wrist[s]
    start = lerp(b.shoulder[s], el, 0.45) if from_upper else lerp(b.shoulder[s], el, 0.85)
    return limb([start, el, wr], [0.047 * k, 0.041 * k, 0.035 * k], segs=8, caps=(False, False))


def hand(b, s):
    k = b.k
    wr, tip = b.wrist[s], b.hand_tip[s]
    c = lerp(wr, tip, 0.55)
    d = (tip - wr).normalized()
    m = M.T(*c) @ M.look_z(d) @ M.S(0.03 * k + 0.008, 0.042 * k + 0.006, b.hand * 0.62)
    palm = M.sphere(1.0, 8, 5)
    thumb_c = lerp(wr, tip, 0.35) + Vector((0, -0.03 * k, 0))
    mt = M.T(*thumb_c) @ M.look_z(d + Vector((0, -0.8, 0))) @ M.S(0.014 * k + 0.004, 0.014 * k + 0.004, 0.03 * k)
    return [(palm, m), (M.sphere(1.0, 5, 3), mt)]


def leg(b, s, z_from=None, z_to=None, grow=1.0, segs=9, cap_end=False):
    """Leg tube between heights along hip-knee-ankle; z_from/z_to cut it."""
    k = b.k
    hip = b.hip[s] + Vector((0, 0, 0.01 * k))
    kn, an = b.knee[s], b.ankle[s]
    r_th = 0.072 * k * b.width * grow
    r_kn = 0.05 * k * grow
    r_an = 0.038 * k * grow
    path = [(hip, r_th), (lerp(hip, kn, 0.5), r_th * 0.9), (kn, r_kn), (lerp(kn, an, 0.45), r_kn * 0.95), (an, r_an)]
    zt = hip.z if z_to is None else z_to
    zf = an.z if z_from is None else z_from
    pts, radii = [], []
    # sample the path and keep points within [zf, zt]; add interpolated cut points
    for (pa, ra), (pb, rb) in zip(path, path[1:]):
        for t in (0.0,):
            p = lerp(pa, pb, t)
            r = lerp(ra, rb, t)
            if zf - 1e-6 <= p.z <= zt + 1e-6:
                pts.append(p)
                radii.append(r)
        for zc in (zt, zf):
            if min(pa.z, pb.z) < zc < max(pa.z, pb.z):
                t = (zc - pa.z) / (pb.z - pa.z)
                pts.append(lerp(pa, pb, t))
                radii.append(lerp(ra, rb, t))
    if zf - 1e-6 <= path[-1][0].z <= zt + 1e-6:
        pts.append(path[-1][0])
        radii.append(path[-1][1])
    order = sorted(range(len(pts)), key=lambda i: -pts[i].z)
    pts = [pts[i] for i in order]
    radii = [radii[i] for i in order]
    return limb(pts, radii, segs=segs, caps=(False, cap_end))


def shoe(b, s, grow=1.0):
    k = b.k
    w = 0.05 * k * grow + 0.006
    h = 0.04 * k * grow + 0.006
    an = b.ankle[s]
    heel = Vector((an.x, 0.035 * k, h))
    mid = Vector((an.x, -0.04 * k, h * 1.05))
    ball = Vector((b.ball[s].x, b.ball[s].y, h * 0.95))
    toe = Vector((b.toe[s].x, b.toe[s].y + 0.01, h * 0.8))
    return M.tube([heel, mid, ball, toe], [(w * 0.9, h), (w, h * 1.05), (w * 1.05, h * 0.95), (w * 0.85, h * 0.7)], segs=8)


def ankle_stub(b, s):
    k = b.k
    an = b.ankle[s]
    return limb([an + Vector((0, 0, 0.05 * k)), an + Vector((0, 0, -0.01))], [0.036 * k, 0.036 * k], segs=6, caps=(False, False))


# ---------------------------------------------------------------- head and face


def head_parts(b, skin_col, nose=True):
    k = b.k
    out = M.Builder()
    rx, ry, rz = b.head_r
    hb = ["Head"]
    out.add(M.sphere(1.0, 14, 10), skin_col, M.T(*b.head_c) @ M.S(rx, ry, rz), smooth=True, bones=hb)
    for s in (1, -1):
        p, n = b.on_head(s * 90, -8)
        m = M.T(*(p - n * 0.01)) @ M.S(0.022 * k + 0.012, 0.035 * k + 0.01, 0.05 * k + 0.015)
        out.add(M.sphere(1.0, 5, 3), skin_col, m, smooth=True, bones=hb)
    if nose:
        p, n = b.on_head(0, -14)
        out.add(M.sphere(1.0, 6, 4), skin_col, M.T(*p) @ M.S(0.025 * b.hs, 0.04 * b.hs, 0.04 * b.hs), smooth=True, bones=hb)
    # neck
    neck_r = 0.042 * k + 0.01
    out.add(limb([(0, 0.005, b.shoulder_z - 0.04 * k), (0, 0.0, b.head_base + 0.06 * k)], [neck_r, neck_r * 0.95], segs=8,
                 caps=(False, False)),
            skin_col, smooth=True, bones=["Chest", "Neck", "Head"])
    return out


def _surface_frame(p, n):
    z = n.normalized()
    x = Vector((0, 0, 1)).cross(z).normalized()
    y = z.cross(x)
    m = Matrix((x, y, z)).transposed().to_4x4()
    m.translation = p
    return m


def brows(b, tilt=0.0, raise_deg=0.0):
    """Brows as thin dark strips; tilt > 0 lifts their inner ends (sorry), raise_deg lifts both."""
    hs = b.hs
    out = M.Builder()
    for s in (1, -1):
        p, n = b.on_head(s * 24, 17 + raise_deg)
        m = _surface_frame(p, n) @ M.R("Z", -s * tilt + s * 4) @ M.S(0.15 * hs, 0.024 * hs, 0.025 * hs)
        out.add(M.box(1, 1, 1), "eye", m, bones=["Head"])
    return out


def face_parts(b, mouth="smile", blush=True, eye_scale=1.0):
    hs = b.hs
    out = M.Builder()
    hb = ["Head"]
    for s in (1, -1):
        p, n = b.on_head(s * 23, -6)
        m = _surface_frame(p - n * 0.01 * hs, n)
        out.add(M.sphere(1.0, 10, 5), "eye", m @ M.S(0.072 * hs * eye_scale, 0.098 * hs * eye_scale, 0.04 * hs), smooth=True, bones=hb)
        hl = m @ M.T(s * 0.022 * hs * eye_scale, 0.035 * hs * eye_scale, 0.033 * hs)
        out.add(M.sphere(1.0, 6, 3), "highlight", hl @ M.S(0.024 * hs * eye_scale, 0.026 * hs * eye_scale, 0.012 * hs), smooth=True, bones=hb)
        if blush:
            p, n = b.on_head(s * 38, -22)
            out.add(M.sphere(1.0, 6, 3), "coral", _surface_frame(p - n * 0.004 * hs, n) @ M.S(0.07 * hs, 0.04 * hs, 0.012 * hs),
                    smooth=True, bones=hb)
    # mouth: a short arc on the face
    pts = []
    n_pts = 5
    width = 0.2 if mouth == "smile" else 0.14
    curve = {"smile": 0.045, "flat": 0.0, "sad": -0.03}[mouth]
    for i in range(n_pts):
        t = i / (n_pts - 1) * 2 - 1
        az = t * width * 100
        el = -30 + curve * 100 * t * t
        p, n = b.on_head(az, el, out=0.002 * hs)
        pts.append(p)
    r = 0.014 * hs
    out.add(M.tube(pts, [(r * 1.3, r)] * n_pts, segs=5), "mouth", smooth=True, bones=hb)
    return out


# ---------------------------------------------------------------- hair


def hair_mesh(b, style, col):
    hs = b.hs
    out = M.Builder()
    hb = ["Head"]
    c = b.head_c
    r = b.head_r

    def cap(front, back, side=None, scale=1.07, segs=14, rings=4, pol0=None):
        side = (front + back) / 2 if side is None else side

        def pmax(az):
            a = (az + math.pi) % (2 * math.pi) - math.pi  # -pi..pi, 0 front
            t = abs(a) / math.pi
            if t < 0.5:
                return front + (side - front) * (t / 0.5) ** 1.5
            return side + (back - side) * ((t - 0.5) / 0.5)

        p0 = (lambda az: 0.0) if pol0 is None else pol0
        out.add(M.shell(r, c, scale, p0, pmax, segs, rings), col, smooth=True, bones=hb)

    def blob(az, el, size, out_f=1.0, stretch=(1, 1, 1)):
        p, n = b.on_head(az, el)
        p = c + (p - c) * out_f
        m = _surface_frame(p, n) @ M.S(size * stretch[0] * hs, size * stretch[1] * hs, size * stretch[2] * hs)
        out.add(M.sphere(1.0, 7, 4), col, m, smooth=True, bones=hb)

    def spike(az, el, length, rad):
        p, n = b.on_head(az, el)
        m = _surface_frame(p - n * 0.02 * hs, n) @ M.S(rad * hs, rad * hs, length * hs)
        out.add(M.cylinder(1.0, 1.0, 6, r_top=0.0, cap_bottom=False), col, m, smooth=False, bones=hb)

    def strand(points, radii, segs=7):
        out.add(M.tube(points, radii, segs=segs), col, smooth=True, bones=hb)

    if style == "Short":
        cap(1.0, 1.95, 1.45, scale=1.06)
        blob(0, 42, 0.16, 1.0, (1.6, 0.7, 0.45))  # fringe tuft
    elif style == "Spiky":
        cap(1.05, 1.9, 1.45, scale=1.05)
        for az, el in ((0, 48), (-35, 58), (35, 58), (0, 75), (-70, 45), (70, 45), (180, 60), (120, 55), (-120, 55)):
            spike(az, el, 0.24, 0.09)
    elif style == "Curly":
        cap(1.1, 2.0, 1.5, scale=1.06, segs=14, rings=4)
        for i, (az, el) in enumerate(((0, 50), (-45, 42), (45, 42), (-100, 30), (100, 30), (160, 40), (-160, 40),
                                      (0, 80), (-90, 65), (90, 65))):
            blob(az, el, 0.13, 1.02, (1, 1, 0.8))
    elif style == "Bob":
        cap(1.15, 2.35, 2.2, scale=1.15, segs=16, rings=5)
    elif style == "Ponytail":
        cap(1.0, 1.95, 1.5, scale=1.06)
        top = c + Vector((0, r[1] * 1.05, r[2] * 0.35))
        strand([top, top + Vector((0, 0.1 * hs, -0.12 * hs)), top + Vector((0, 0.14 * hs, -0.45 * hs)),
                top + Vector((0, 0.1 * hs, -0.75 * hs))],
               [(0.09 * hs, 0.09 * hs), (0.11 * hs, 0.1 * hs), (0.09 * hs, 0.08 * hs), (0.04 * hs, 0.04 * hs)])
        blob(180, 30, 0.08, 1.08, (1.2, 1.2, 0.8))
    elif style == "Pigtails":
        cap(1.05, 1.95, 1.55, scale=1.06)
        for s in (1, -1):
            base = c + Vector((s * r[0] * 1.0, r[1] * 0.35, r[2] * 0.2))
            strand([base, base + Vector((s * 0.12 * hs, 0.05 * hs, -0.2 * hs)), base + Vector((s * 0.14 * hs, 0.06 * hs, -0.5 * hs))],
                   [(0.1 * hs, 0.1 * hs), (0.095 * hs, 0.09 * hs), (0.05 * hs, 0.05 * hs)])
    elif style == "Bun":
        cap(1.05, 1.9, 1.5, scale=1.05)
        blob(180, 55, 0.2, 1.08, (1, 1, 0.9))
    elif style == "Long":
        cap(1.1, 2.3, 2.1, scale=1.15, segs=16, rings=5)
        back = c + Vector((0, r[1] * 0.75, -r[2] * 0.2))
        strand([back, back + Vector((0, 0.06 * hs, -0.45 * hs)), back + Vector((0, 0.02 * hs, -0.95 * hs))],
               [(0.36 * hs, 0.16 * hs), (0.38 * hs, 0.13 * hs), (0.3 * hs, 0.06 * hs)])
    elif style == "Slick":
        cap(0.95, 1.9, 1.4, scale=1.05)
        blob(0, 45, 0.16, 1.02, (1.9, 0.8, 0.5))
    elif style == "Receding":
        cap(1.5, 1.95, 1.55, scale=1.05, segs=16, rings=2, pol0=lambda az: 1.05)
    elif style == "Buzz":
        cap(1.05, 1.9, 1.4, scale=1.03, segs=14, rings=4)
    else:
        raise ValueError("unknown hair style " + style)
    return out


def beard(b, col):
    out = M.Builder()
    r = b.head_r
    shell = M.shell(r, b.head_c, 1.04, lambda az: 2.05, lambda az: 2.75, 10, 2,
                    az_range=(-math.radians(95), math.radians(95)))
    out.add(shell, col, smooth=True, bones=["Head"])
    return out


def glasses(b):
    hs = b.hs
    out = M.Builder()
    hb = ["Head"]
    for s in (1, -1):
        p, n = b.on_head(s * 23, -6, out=0.07 * hs)
        m = _surface_frame(p, n) @ M.S(1.0, 1.15, 1.0)
        out.add(M.torus(0.11 * hs, 0.016 * hs, 12, 4), "navy", m, smooth=True, bones=hb)
        pe, ne = b.on_head(s * 80, 0, out=0.02 * hs)
        mid = (p + pe) / 2
        d = (pe - p)
        m = M.T(*mid) @ M.look_z(d) @ M.S(0.012 * hs, 0.012 * hs, d.length)
        out.add(M.box(1, 1, 1), "navy", m, bones=hb)
    p, n = b.on_head(0, -2, out=0.075 * hs)
    out.add(M.box(0.1 * hs, 0.015 * hs, 0.015 * hs), "navy", M.T(*p), bones=hb)
    return out


# ---------------------------------------------------------------- the cast


class Look:
    def __init__(self, **kw):
        self.__dict__.update(kw)


def front_panel(b, col, width, z_top, z_bottom, grow, v_shape=True):
    """A flat panel on the chest front (a shirt under an open jacket, a tie)."""
    k = b.k
    y = -0.12 * k * b.width * grow - 0.004
    if v_shape:
        outline = [(-width, z_top), (0, z_bottom), (width, z_top)]
    else:
        outline = [(-width, z_top), (-width, z_bottom), (width, z_bottom), (width, z_top)]
    return M.prism(outline, 0.01), M.T(0, y, 0)


def build_humanoid(name, look):
    """Builds the armature and every mesh of one cast member."""
    b = Body(look.height, look.heads, look.width, look.belly, look.child)
    arm = build_armature(name, b)
    k = b.k
    skin_col = look.skin

    # skin: head, neck, hands, exposed arms and legs
    body = head_parts(b, skin_col)
    for s in (1, -1):
        for geo, m in hand(b, s):
            body.add(geo, skin_col, m, smooth=True, bones=arm_bones(s)[2:])
        if look.sleeves == "short":
            body.add(forearm(b, s, from_upper=True), skin_col, smooth=True, bones=arm_bones(s)[1:])
        if look.bottom in ("skirt", "dress", "shorts"):
            z_to = None if look.bottom != "shorts" else b.knee_z + 0.12 * k
            body.add(leg(b, s, z_to=z_to, segs=8), skin_col, smooth=True, bones=leg_bones(s)[1:4])
        else:
            body.add(ankle_stub(b, s), skin_col, smooth=True, bones=leg_bones(s)[2:4])
    part("Body", body, arm, b)
    part("Face", face_parts(b, look.mouth, look.blush), arm, b)
    # the brows carry the mood: the default set, and alternatives swapped in for moods
    part("Brows", brows(b, look.brow_tilt), arm, b)
    part("BrowsAlt_Sorry", brows(b, 24.0, 2.0), arm, b)
    part("BrowsAlt_Scared", brows(b, 12.0, 9.0), arm, b)

    # top layer (shirt, jumper, jacket, cardigan, dress top)
    top = M.Builder()
    top.add(torso_tube(b, b.hip_z - 0.01 * k, b.shoulder_z + 0.015 * k, 1.06, hem=0.1), look.top,
            smooth=True, bones=TORSO)
    sleeve_len = {"long": 1.0, "short": 0.45}[look.sleeves]
    for s in (1, -1):
        top.add(sleeve(b, s, sleeve_len, 1.15), look.top, smooth=True, bones=arm_bones(s)[:3])
    part(look.top_name, top, arm, b)

    # bottom layer
    bot = M.Builder()
    if look.bottom in ("trousers", "shorts"):
        bot.add(torso_tube(b, b.hip_z - 0.09 * k, b.spine_z - 0.03 * k, 0.97, segs=14), look.bottom_col, smooth=True,
                bones=["Hips", "Spine"])
        for s in (1, -1):
            z_from = None if look.bottom == "trousers" else b.knee_z + 0.1 * k
            bot.add(leg(b, s, z_from=z_from, grow=1.12 if look.bottom == "shorts" else 1.05), look.bottom_col, smooth=True,
                    bones=leg_bones(s)[:3])
        part("Trousers" if look.bottom == "trousers" else "Shorts", bot, arm, b)
    else:
        rr = b.hw + 0.1 * k
        flare = 1.45 if look.bottom == "skirt" else 1.35
        z_top = b.spine_z
        z_bot = b.knee_z + 0.06 * k
        # an open waistband a little wider than the top it is worn over
        wx, wy = b.sw * 0.66 * b.belly * 1.06 * 1.12, 0.105 * k * b.width * b.belly * 1.06 * 1.12
        skirt = M.tube([(0, 0.005, z_top), (0, 0.005, b.hip_z - 0.02 * k), (0, 0.01, z_bot)],
                       [(max(wx, rr * 0.95), max(wy, 0.1 * k)), (rr * 1.15, 0.13 * k), (rr * flare, 0.15 * k * flare)],
                       segs=14, cap_start=False, cap_end=False)
        bot.add(skirt, look.bottom_col, smooth=True, bones=["Hips"])
        part("Skirt" if look.bottom == "skirt" else "DressSkirt", bot, arm, b)

    shoes = M.Builder()
    for s in (1, -1):
        shoes.add(shoe(b, s), look.shoes, smooth=True, bones=leg_bones(s)[3:])
    part("Shoes", shoes, arm, b)

    # accessories
    for acc in look.extras:
        kind = acc[0]
        g = M.Builder()
        if kind == "panel":  # shirt front under an open jacket
            geo, m = front_panel(b, acc[1], 0.07 * k, b.shoulder_z + 0.0 * k, b.spine_z + 0.02 * k, 1.2)
            g.add(geo, acc[1], m, bones=["Spine", "Chest"])
            part("ShirtFront", g, arm, b)
        elif kind == "tie":
            y = -0.12 * k * b.width * 1.2 - 0.012
            outline = [(-0.018 * k, b.shoulder_z - 0.02 * k), (-0.03 * k, b.spine_z + 0.06 * k), (0, b.spine_z + 0.01 * k),
                       (0.03 * k, b.spine_z + 0.06 * k), (0.018 * k, b.shoulder_z - 0.02 * k)]
            g.add(M.prism(outline, 0.012), acc[1], M.T(0, y, 0), bones=["Spine", "Chest"])
            part("Tie", g, arm, b)
        elif kind == "glasses":
            part("Glasses", glasses(b), arm, b)
        elif kind == "beard":
            part("Beard", beard(b, acc[1]), arm, b)
        elif kind == "apron":
            y = -0.12 * k * b.width * 1.15 - 0.01
            outline = [(-0.13 * k, b.spine_z), (-0.15 * k, b.knee_z + 0.02), (0.15 * k, b.knee_z + 0.02), (0.13 * k, b.spine_z)]
            g.add(M.prism(outline, 0.015), acc[1], M.T(0, y, 0), bones=["Hips"])
            part("Apron", g, arm, b)
        elif kind == "collar":
            g.add(M.torus(0.05 * k, 0.018 * k, 12, 4), acc[1], M.T(0, 0, b.shoulder_z + 0.005), smooth=True, bones=["Chest", "Neck"])
            part("Collar", g, arm, b)
        elif kind == "cap":
            p = b.head_c + Vector((0, 0, b.head_r[2] * 0.55))
            g.add(M.shell(b.head_r, b.head_c, 1.1, lambda az: 0.0, lambda az: 1.25, 14, 3), acc[1], smooth=True, bones=["Head"])
            g.add(M.box(0.5 * b.hs, 0.3 * b.hs, 0.03 * b.hs, 0.01), acc[1], M.T(0, b.head_c.y - b.head_r[1] * 1.05, p.z - 0.02 * k)
                  @ M.R("X", 10), bones=["Head"])
            part("Cap", g, arm, b)
        elif kind == "bow":
            p, n = b.on_head(-60, 55, out=0.05 * b.hs)
            m = _surface_frame(p, n)
            for s in (1, -1):
                g.add(M.sphere(1.0, 6, 4), acc[1], m @ M.T(s * 0.06 * b.hs, 0, 0) @ M.S(0.07 * b.hs, 0.05 * b.hs, 0.03 * b.hs),
                      smooth=True, bones=["Head"])
            part("HairBow", g, arm, b)

    # hair styles: the first is the default, the rest are alternatives swapped at run time
    for i, style in enumerate(look.hair):
        part(("Hair_" if i == 0 else "HairAlt_") + style, hair_mesh(b, style, look.hair_col), arm, b)
    return arm, b
