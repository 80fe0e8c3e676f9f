"""The cat and the rabbit of the pet chooser: the dog's skeleton with their own proportions,
fur, ears and tails, and the clips Idle, Walk, Sit and Meow (cat) or Hop (rabbit)."""

import math

from mathutils import Vector

from . import humanoid as H
from . import mesh as M
from .clips import TAU, cs, sn
from .dog import BONES, DogClips, _part


class PetBody:
    """Bone segments from a table of (head, tail) points; the joints are the dog's."""

    def __init__(self, hip_z, segs):
        self.hip_z = hip_z
        self.segs = {k: (Vector(a), Vector(b)) for k, (a, b) in segs.items()}
        missing = [b for b, _ in BONES if b not in self.segs]
        if missing:
            raise ValueError("pet skeleton lacks %s" % missing)

    def bone_segments(self):
        return self.segs


def _legs(segs, front, back):
    """Front and back legs on both sides: (x, hip y, hip z, knee y, knee z, foot y, toe y) each."""
    for side, sx in (("Left", 1), ("Right", -1)):
        for end, (x, y0, z0, y1, z1, y2, y3) in (("Front", front), ("Back", back)):
            p = end + side
            segs[p + "Leg"] = ((sx * x, y0, z0), (sx * x, y1, z1))
            segs[p + "Shin"] = ((sx * x, y1, z1), (sx * x, y2, 0.025))
            segs[p + "Paw"] = ((sx * x, y2, 0.025), (sx * x, y3, 0.012))


def cat_body():
    s = {
        "Hips": ((0, 0.15, 0.24), (0, 0.04, 0.245)),
        "Spine": ((0, 0.04, 0.245), (0, -0.08, 0.25)),
        "Chest": ((0, -0.08, 0.25), (0, -0.16, 0.26)),
        "Neck": ((0, -0.16, 0.26), (0, -0.2, 0.33)),
        "Head": ((0, -0.2, 0.33), (0, -0.3, 0.33)),
        "Jaw": ((0, -0.23, 0.3), (0, -0.29, 0.295)),
        "LeftEar": ((0.04, -0.22, 0.38), (0.055, -0.225, 0.44)),
        "RightEar": ((-0.04, -0.22, 0.38), (-0.055, -0.225, 0.44)),
        "Tail": ((0, 0.17, 0.25), (0, 0.3, 0.29)),
        "TailTip": ((0, 0.3, 0.29), (0, 0.35, 0.44)),
    }
    _legs(s, (0.05, -0.13, 0.22, -0.135, 0.12, -0.13, -0.165), (0.05, 0.12, 0.22, 0.16, 0.12, 0.14, 0.1))
    return PetBody(0.24, s)


def rabbit_body():
    s = {
        "Hips": ((0, 0.1, 0.17), (0, 0.03, 0.185)),
        "Spine": ((0, 0.03, 0.185), (0, -0.04, 0.185)),
        "Chest": ((0, -0.04, 0.185), (0, -0.09, 0.175)),
        "Neck": ((0, -0.09, 0.175), (0, -0.12, 0.225)),
        "Head": ((0, -0.12, 0.225), (0, -0.2, 0.225)),
        "Jaw": ((0, -0.15, 0.195), (0, -0.19, 0.19)),
        "LeftEar": ((0.022, -0.13, 0.27), (0.035, -0.115, 0.4)),
        "RightEar": ((-0.022, -0.13, 0.27), (-0.035, -0.115, 0.4)),
        "Tail": ((0, 0.12, 0.16), (0, 0.15, 0.165)),
        "TailTip": ((0, 0.15, 0.165), (0, 0.17, 0.17)),
    }
    _legs(s, (0.035, -0.08, 0.13, -0.085, 0.07, -0.085, -0.11), (0.055, 0.06, 0.16, 0.095, 0.09, 0.1, 0.03))
    return PetBody(0.17, s)


def _eyes(body, x, y, z, r, iris):
    for sx in (1, -1):
        body.add(M.sphere(1.0, 8, 4), iris, M.T(sx * x, y, z) @ M.S(r, r * 0.65, r * 1.2), smooth=True, bones=["Head"])
        body.add(M.sphere(1.0, 6, 4), "dark", M.T(sx * x, y - r * 0.45, z) @ M.S(r * 0.45, r * 0.4, r * 1.0),
                 smooth=True, bones=["Head"])
        body.add(M.sphere(1.0, 4, 3), "highlight", M.T(sx * (x + r * 0.2), y - r * 0.6, z + r * 0.4) @ M.S(r * 0.3),
                 smooth=True, bones=["Head"])


def _limbs(body, s, fur, paw_col, thick):
    """Leg tubes over Leg and Shin and a paw over Shin and Paw, for all four legs."""
    for side in ("Left", "Right"):
        for end in ("Front", "Back"):
            n = end + side
            leg, shin, paw = s[n + "Leg"], s[n + "Shin"], s[n + "Paw"]
            r0, r1, r2 = thick[end]
            body.add(M.tube([leg[0] + Vector((0, 0, 0.02)), leg[1], shin[1]], [(r0, r0 * 1.15), (r1, r1), (r2, r2)],
                            segs=8, cap_start=False), fur, smooth=True,
                     bones=[n + "Leg", n + "Shin"] + (["Chest"] if end == "Front" else ["Hips"]))
            mid = paw[0] * 0.5 + paw[1] * 0.5
            plen = (paw[1] - paw[0]).length
            body.add(M.sphere(1.0, 8, 5), paw_col, M.T(mid.x, mid.y, 0.018) @ M.S(r2 * 1.15, plen * 0.75, 0.018),
                     smooth=True, bones=[n + "Shin", n + "Paw"])


def build_cat(name="cat"):
    b = cat_body()
    arm = H.build_armature(name, b, BONES)
    s = b.segs
    fur, light, pink = "grey", "cream", "coral"
    body = M.Builder()
    body.add(M.tube([(0, 0.18, 0.245), (0, 0.1, 0.245), (0, -0.02, 0.245), (0, -0.12, 0.255), (0, -0.18, 0.27)],
                    [(0.065, 0.07), (0.075, 0.08), (0.068, 0.072), (0.072, 0.078), (0.06, 0.06)], segs=12), fur,
             smooth=True, bones=["Hips", "Spine", "Chest"])
    body.add(M.tube([(0, -0.15, 0.27), (0, -0.19, 0.31), (0, -0.215, 0.35)],
                    [(0.05, 0.05), (0.045, 0.045), (0.04, 0.04)], segs=10, cap_start=False), fur, smooth=True,
             bones=["Chest", "Neck", "Head"])
    body.add(M.sphere(1.0, 8, 5), light, M.T(0, -0.2, 0.255) @ M.S(0.045, 0.03, 0.06), smooth=True,
             bones=["Chest", "Neck"])
    # a round head with a small muzzle, pointed ears and a pink nose
    body.add(M.sphere(1.0, 12, 8), fur, M.T(0, -0.245, 0.35) @ M.S(0.072, 0.065, 0.062), smooth=True, bones=["Head"])
    for sx in (1, -1):
        body.add(M.sphere(1.0, 8, 5), light, M.T(sx * 0.018, -0.3, 0.328) @ M.S(0.024, 0.02, 0.018), smooth=True,
                 bones=["Head"])
    body.add(M.sphere(1.0, 6, 4), light, M.T(0, -0.29, 0.31) @ M.S(0.022, 0.018, 0.012), smooth=True, bones=["Jaw"])
    body.add(M.sphere(1.0, 6, 4), pink, M.T(0, -0.318, 0.342) @ M.S(0.011, 0.008, 0.008), smooth=True, bones=["Head"])
    _eyes(body, 0.03, -0.296, 0.363, 0.014, "sage")
    for side, sx in (("Left", 1), ("Right", -1)):
        base = (sx * 0.04, -0.23, 0.382)
        body.add(M.cylinder(0.024, 0.058, segs=4, r_top=0.0), fur,
                 M.T(*base) @ M.R("Y", sx * 14) @ M.R("Z", 45) @ M.S(1.0, 0.45, 1.0), bones=[side + "Ear"])
        body.add(M.cylinder(0.015, 0.04, segs=4, r_top=0.0), pink,
                 M.T(base[0], base[1] - 0.008, base[2] + 0.004) @ M.R("Y", sx * 14) @ M.R("Z", 45) @ M.S(1.0, 0.3, 1.0),
                 bones=[side + "Ear"])
        # whiskers: thin flat wedges to each side of the muzzle
        for k, dz in enumerate((0.004, -0.006)):
            body.add(M.box(0.05, 0.002, 0.002), "cream",
                     M.T(sx * 0.05, -0.3, 0.33 + dz) @ M.R("Y", sx * (8 - 12 * k)), bones=["Head"])
    _limbs(body, s, fur, light, {"Front": (0.032, 0.024, 0.02), "Back": (0.045, 0.028, 0.02)})
    tail = [s["Tail"][0], s["Tail"][1], s["TailTip"][0] * 0.5 + s["TailTip"][1] * 0.5, s["TailTip"][1]]
    body.add(M.tube(tail, [(0.022, 0.022), (0.018, 0.018), (0.017, 0.017), (0.014, 0.014)], segs=7), fur, smooth=True,
             bones=["Hips", "Tail", "TailTip"])
    _part("Body", body, arm, b)
    collar = M.Builder()
    collar.add(M.torus(0.044, 0.008, 12, 4), "blue", M.T(0, -0.185, 0.3) @ M.R("X", -45), smooth=True, bones=["Neck"])
    collar.add(M.sphere(1.0, 6, 4), "sand", M.T(0, -0.22, 0.27) @ M.S(0.012), smooth=True, bones=["Neck"])
    _part("Collar", collar, arm, b)
    return arm, b


def build_rabbit(name="rabbit"):
    b = rabbit_body()
    arm = H.build_armature(name, b, BONES)
    s = b.segs
    fur, light, pink = "cream", "wall", "skin1"
    body = M.Builder()
    # a round, hunched body that is broadest over the haunches
    body.add(M.tube([(0, 0.14, 0.16), (0, 0.08, 0.175), (0, 0.0, 0.18), (0, -0.07, 0.17), (0, -0.11, 0.18)],
                    [(0.06, 0.06), (0.085, 0.09), (0.08, 0.085), (0.065, 0.07), (0.05, 0.05)], segs=12), fur,
             smooth=True, bones=["Hips", "Spine", "Chest"])
    body.add(M.sphere(1.0, 8, 5), light, M.T(0, -0.1, 0.14) @ M.S(0.045, 0.035, 0.05), smooth=True, bones=["Chest"])
    for sx in (1, -1):
        body.add(M.sphere(1.0, 10, 6), fur, M.T(sx * 0.05, 0.07, 0.13) @ M.S(0.035, 0.07, 0.06), smooth=True,
                 bones=["Hips", "Back%sLeg" % ("Left" if sx > 0 else "Right")])
    # head, cheeks, nose and the long ears
    body.add(M.sphere(1.0, 12, 8), fur, M.T(0, -0.145, 0.235) @ M.S(0.055, 0.065, 0.052), smooth=True,
             bones=["Head", "Neck"])
    for sx in (1, -1):
        body.add(M.sphere(1.0, 8, 5), light, M.T(sx * 0.016, -0.197, 0.212) @ M.S(0.02, 0.018, 0.016), smooth=True,
                 bones=["Head"])
    body.add(M.sphere(1.0, 6, 4), light, M.T(0, -0.19, 0.194) @ M.S(0.014, 0.012, 0.008), smooth=True, bones=["Jaw"])
    body.add(M.sphere(1.0, 6, 4), pink, M.T(0, -0.212, 0.225) @ M.S(0.009, 0.006, 0.007), smooth=True, bones=["Head"])
    _eyes(body, 0.036, -0.178, 0.248, 0.012, "hair_brown")
    for side, sx in (("Left", 1), ("Right", -1)):
        ear = s[side + "Ear"]
        c = ear[0] * 0.5 + ear[1] * 0.5
        d = ear[1] - ear[0]
        tilt = math.degrees(math.atan2(d.x, d.z))
        lean = math.degrees(math.atan2(-d.y, d.z))
        rot = M.R("X", lean) @ M.R("Y", tilt)
        body.add(M.sphere(1.0, 8, 5), fur, M.T(*c) @ rot @ M.S(0.02, 0.011, 0.075), smooth=True, bones=[side + "Ear"])
        body.add(M.sphere(1.0, 6, 4), pink, M.T(c.x, c.y - 0.007, c.z) @ rot @ M.S(0.012, 0.006, 0.06), smooth=True,
                 bones=[side + "Ear"])
    _limbs(body, s, fur, light, {"Front": (0.022, 0.017, 0.015), "Back": (0.03, 0.022, 0.018)})
    body.add(M.sphere(1.0, 8, 5), light, M.T(*s["Tail"][1]) @ M.S(0.028), smooth=True, bones=["Tail", "TailTip"])
    _part("Body", body, arm, b)
    return arm, b


class PetClips(DogClips):
    """The dog's clips on a smaller body: walk travel and sitting depth follow the hip height,
    and the cat meows, the rabbit hops, where the dog barks."""

    def __init__(self, body, voice, stride):
        super().__init__(body)
        self.voice = voice
        self.stride = stride
        self.k = body.hip_z / 0.36

    def clip_list(self):
        extra = ("Meow", 1.2, self.meow) if self.voice == "meow" else ("Hop", 0.6, self.hop)
        walk = self.hop_walk if self.voice == "hop" else self.walk
        return [("Idle", 2.0, self.idle), ("Walk", 0.8, walk), ("Sit", 2.0, self.sit), extra]

    def walk(self, t):
        p = super().walk(t)
        p["root"] = (0.0, -self.stride * t / 0.8, 0.008 * self.k * cs(2 * TAU * t / 0.8))
        return p

    def hop_walk(self, t):
        """Two small bounds per cycle: the hind legs push together, the front legs reach."""
        T = 0.8
        ph = 2 * TAU * t / T
        pairs = [("FrontLeft", 0.0), ("FrontRight", 0.15), ("BackLeft", math.pi), ("BackRight", math.pi + 0.15)]
        p = self._legs(ph, 30.0, 40.0, pairs)
        p["Spine"] = (6.0 * sn(ph), 0, 0)
        p["Head"] = (-4.0 * sn(ph), 0, 0)
        p["LeftEar"] = (-10.0 * abs(sn(ph)), 0, 0)
        p["RightEar"] = (-10.0 * abs(sn(ph)), 0, 0)
        p["root"] = (0.0, -self.stride * t / T, 0.035 * abs(sn(ph)))
        return p

    def sit(self, t):
        p = super().sit(t)
        if self.voice == "hop":
            # a rabbit sits up on its haunches: less tilt, and the ears stand up
            p = {k: (v[0] * 0.5, v[1], v[2]) for k, v in p.items() if k != "root"}
            p["LeftEar"] = (8.0 * sn(TAU * t / 2.0), 0, 0)
            p["RightEar"] = (8.0 * sn(TAU * t / 2.0 + 0.5), 0, 0)
        p["root"] = (0.0, 0.0, -0.15 * self.k * (0.5 if self.voice == "hop" else 1.0))
        return p

    def meow(self, t):
        """One meow a cycle: the head lifts, the mouth opens and closes, the tail curls."""
        u = t / 1.2
        o = sn(math.pi * min(1.0, u / 0.6)) ** 2
        p = {"Head": (-18.0 * o, 0, 0), "Neck": (-6.0 * o, 0, 0), "Jaw": (22.0 * o, 0, 0),
             "LeftEar": (8.0 * o, 0, 0), "RightEar": (8.0 * o, 0, 0)}
        p.update(self._tail(t, 1.0 / 1.2, 18.0))
        return p

    def hop(self, t):
        """A hop in place: crouch, spring up with the hind legs stretched, land soft."""
        u = t / 0.6
        up = sn(math.pi * u) ** 2
        crouch = sn(TAU * u) * 0.5
        p = {"Spine": (-8.0 * up, 0, 0), "Head": (6.0 * up, 0, 0),
             "LeftEar": (-15.0 * up, 0, 0), "RightEar": (-15.0 * up, 0, 0)}
        for side in ("Left", "Right"):
            p["Back%sLeg" % side] = (25.0 * up, 0, 0)
            p["Back%sShin" % side] = (-20.0 * up, 0, 0)
            p["Front%sLeg" % side] = (-20.0 * up, 0, 0)
        p["root"] = (0.0, 0.0, 0.08 * up - 0.01 * max(0.0, -crouch))
        return p
