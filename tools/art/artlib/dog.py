"""The family's dog: its own small skeleton, a friendly low-poly body and five clips."""

import math

from mathutils import Vector

from . import humanoid as H
from . import mesh as M
from .clips import TAU, cs, sn, smooth

BONES = [
    ("Hips", None),
    ("Spine", "Hips"),
    ("Chest", "Spine"),
    ("Neck", "Chest"),
    ("Head", "Neck"),
    ("Jaw", "Head"),
    ("LeftEar", "Head"),
    ("RightEar", "Head"),
    ("Tail", "Hips"),
    ("TailTip", "Tail"),
]
for _side in ("Left", "Right"):
    for _end in ("Front", "Back"):
        _p = _end + _side
        BONES += [(_p + "Leg", "Chest" if _end == "Front" else "Hips"), (_p + "Shin", _p + "Leg"), (_p + "Paw", _p + "Shin")]


class DogBody:
    def __init__(self):
        V = Vector
        self.hip_z = 0.36
        s = {}
        s["Hips"] = (V((0, 0.24, 0.36)), V((0, 0.06, 0.37)))
        s["Spine"] = (V((0, 0.06, 0.37)), V((0, -0.1, 0.38)))
        s["Chest"] = (V((0, -0.1, 0.38)), V((0, -0.24, 0.4)))
        s["Neck"] = (V((0, -0.24, 0.4)), V((0, -0.31, 0.52)))
        s["Head"] = (V((0, -0.31, 0.52)), V((0, -0.48, 0.52)))
        s["Jaw"] = (V((0, -0.35, 0.47)), V((0, -0.47, 0.46)))
        s["LeftEar"] = (V((0.08, -0.33, 0.6)), V((0.11, -0.32, 0.5)))
        s["RightEar"] = (V((-0.08, -0.33, 0.6)), V((-0.11, -0.32, 0.5)))
        s["Tail"] = (V((0, 0.29, 0.4)), V((0, 0.37, 0.5)))
        s["TailTip"] = (V((0, 0.37, 0.5)), V((0, 0.42, 0.6)))
        for side, x in (("Left", 0.08), ("Right", -0.08)):
            s["Front%sLeg" % side] = (V((x, -0.19, 0.32)), V((x, -0.2, 0.17)))
            s["Front%sShin" % side] = (V((x, -0.2, 0.17)), V((x, -0.19, 0.04)))
            s["Front%sPaw" % side] = (V((x, -0.19, 0.04)), V((x, -0.24, 0.025)))
            s["Back%sLeg" % side] = (V((x, 0.2, 0.32)), V((x, 0.24, 0.18)))
            s["Back%sShin" % side] = (V((x, 0.24, 0.18)), V((x, 0.21, 0.04)))
            s["Back%sPaw" % side] = (V((x, 0.21, 0.04)), V((x, 0.16, 0.025)))
        self.segs = s

    def bone_segments(self):
        return self.segs


def build_dog(name="dog"):
    b = DogBody()
    arm = H.build_armature(name, b, BONES)
    s = b.segs
    fur, light, dark = "hair_auburn", "cream", "dark"
    body = M.Builder()
    body.add(M.tube([(0, 0.29, 0.37), (0, 0.18, 0.37), (0, 0.0, 0.37), (0, -0.16, 0.39), (0, -0.25, 0.41)],
                    [(0.1, 0.1), (0.115, 0.115), (0.105, 0.1), (0.12, 0.12), (0.1, 0.1)], segs=12), fur,
             smooth=True, bones=["Hips", "Spine", "Chest"])
    body.add(M.tube([(0, -0.21, 0.4), (0, -0.28, 0.48), (0, -0.31, 0.54)], [(0.075, 0.075), (0.068, 0.068), (0.06, 0.06)],
                    segs=10, cap_start=False), fur, smooth=True, bones=["Chest", "Neck", "Head"])
    body.add(M.sphere(1.0, 8, 5), light, M.T(0, -0.3, 0.39) @ M.S(0.07, 0.04, 0.08), smooth=True, bones=["Chest", "Neck"])
    # head, snout and ears
    body.add(M.sphere(1.0, 12, 8), fur, M.T(0, -0.36, 0.56) @ M.S(0.1, 0.105, 0.095), smooth=True, bones=["Head"])
    body.add(M.sphere(1.0, 10, 6), light, M.T(0, -0.455, 0.515) @ M.S(0.058, 0.075, 0.048), smooth=True, bones=["Head"])
    body.add(M.sphere(1.0, 8, 5), light, M.T(0, -0.43, 0.465) @ M.S(0.045, 0.055, 0.022), smooth=True, bones=["Jaw"])
    body.add(M.sphere(1.0, 6, 4), dark, M.T(0, -0.527, 0.53) @ M.S(0.024, 0.018, 0.018), smooth=True, bones=["Head"])
    for side, x in (("Left", 1), ("Right", -1)):
        body.add(M.sphere(1.0, 6, 4), "hair_brown", M.T(x * 0.1, -0.345, 0.54) @ M.R("Y", x * 25) @ M.S(0.024, 0.05, 0.085),
                 smooth=True, bones=[side + "Ear"])
        body.add(M.sphere(1.0, 8, 4), dark, M.T(x * 0.045, -0.447, 0.585) @ M.S(0.02, 0.013, 0.026), smooth=True,
                 bones=["Head"])
        body.add(M.sphere(1.0, 4, 3), "highlight", M.T(x * 0.05, -0.458, 0.596) @ M.S(0.007, 0.005, 0.008), smooth=True,
                 bones=["Head"])
        for end in ("Front", "Back"):
            leg, shin, paw = (s["%s%s%s" % (end, side, p)] for p in ("Leg", "Shin", "Paw"))
            body.add(M.tube([leg[0] + Vector((0, 0, 0.03)), leg[1], shin[1]], [(0.05, 0.058), (0.038, 0.04), (0.032, 0.032)],
                            segs=8, cap_start=False), fur, smooth=True,
                     bones=["%s%s%s" % (end, side, p) for p in ("Leg", "Shin")] + (["Chest"] if end == "Front" else ["Hips"]))
            body.add(M.sphere(1.0, 8, 5), light, M.T(*(paw[0] * 0.5 + paw[1] * 0.5)) @ M.S(0.038, 0.052, 0.028), smooth=True,
                     bones=["%s%s%s" % (end, side, p) for p in ("Shin", "Paw")])
    body.add(M.tube([s["Tail"][0], s["Tail"][1], s["TailTip"][1]], [(0.025, 0.025), (0.022, 0.022), (0.012, 0.012)], segs=7),
             fur, smooth=True, bones=["Hips", "Tail", "TailTip"])
    _part("Body", body, arm, b)
    collar = M.Builder()
    collar.add(M.torus(0.062, 0.014, 12, 4), "coral", M.T(0, -0.265, 0.46) @ M.R("X", -50), smooth=True, bones=["Neck"])
    collar.add(M.sphere(1.0, 6, 4), "sand", M.T(0, -0.315, 0.41) @ M.S(0.02), smooth=True, bones=["Neck"])
    _part("Collar", collar, arm, b)
    return arm, b


def _part(name, builder, arm, body):
    from . import scene

    obj = scene.mesh_object(name, builder)
    H.skin(obj, builder, arm, body, bones=BONES)
    return obj


class DogClips:
    def __init__(self, body):
        self.b = body

    def clip_list(self):
        return [
            ("Idle", 2.0, self.idle),
            ("Walk", 0.8, self.walk),
            ("Run", 0.5, self.run),
            ("Bark", 0.8, self.bark),
            ("Sit", 2.0, self.sit),
        ]

    def _tail(self, t, rate, amp):
        w = sn(TAU * t * rate)
        return {"Tail": (-20.0, 0, amp * w), "TailTip": (-10.0, 0, amp * 0.8 * w)}

    def idle(self, t):
        br = sn(TAU * t / 2.0)
        p = {"Chest": (1.5 * br, 0, 0), "Head": (-3.0 * br, 0, 6.0 * sn(TAU * t / 2.0 + 1)), "root": (0, 0, 0.003 * br)}
        p.update(self._tail(t, 1.0, 25.0))
        return p

    def _legs(self, ph, amp, bend, pairs):
        p = {}
        for (name, off) in pairs:
            a = ph + off
            p[name + "Leg"] = (-amp * sn(a), 0, 0)
            p[name + "Shin"] = (bend * max(0.0, cs(a)) * (1 if name.startswith("Front") else -1), 0, 0)
            p[name + "Paw"] = (0.0, 0, 0)
        return p

    def walk(self, t):
        T = 0.8
        ph = TAU * t / T
        pairs = [("FrontLeft", 0.0), ("BackRight", 0.0), ("FrontRight", math.pi), ("BackLeft", math.pi)]
        p = self._legs(ph, 22.0, 35.0, pairs)
        p["Head"] = (3.0 * sn(2 * ph), 0, 0)
        p["Spine"] = (0, 0, 3.0 * sn(ph))
        p.update(self._tail(t, 2.5, 20.0))
        p["root"] = (0.0, -0.9 * t / T, 0.008 * cs(2 * ph))
        return p

    def run(self, t):
        T = 0.5
        ph = TAU * t / T
        pairs = [("FrontLeft", 0.0), ("FrontRight", 0.35), ("BackLeft", math.pi), ("BackRight", math.pi + 0.35)]
        p = self._legs(ph, 40.0, 55.0, pairs)
        p["Spine"] = (8.0 * sn(ph), 0, 0)
        p["Chest"] = (-6.0 * sn(ph), 0, 0)
        p["Head"] = (-6.0 * sn(ph), 0, 0)
        p["LeftEar"] = (-30.0, 0, 0)
        p["RightEar"] = (-30.0, 0, 0)
        p.update(self._tail(t, 2.0, 10.0))
        p["Tail"] = (-40.0, 0, p["Tail"][2])
        p["root"] = (0.0, -2.6 * t / T, 0.03 * abs(sn(ph)) - 0.01)
        return p

    def bark(self, t):
        u = (t / 0.4) % 1.0
        o = sn(math.pi * min(1.0, u / 0.5))
        p = {"Head": (-15.0 * o, 0, 0), "Neck": (-8.0 * o, 0, 0), "Jaw": (25.0 * o, 0, 0), "Chest": (-3.0 * o, 0, 0),
             "LeftEar": (-15.0 * o, 0, 0), "RightEar": (-15.0 * o, 0, 0)}
        for side in ("Left", "Right"):
            p["Front%sLeg" % side] = (4.0 * o, 0, 0)
        p.update(self._tail(t, 2.5, 15.0))
        return p

    def sit(self, t):
        br = sn(TAU * t / 2.0)
        p = {"Hips": (-35.0, 0, 0), "Spine": (-8.0, 0, 0), "Chest": (0.0 + br, 0, 0), "Neck": (20.0, 0, 0),
             "Head": (20.0, 0, 5.0 * sn(TAU * t / 2.0 + 1))}
        for side in ("Left", "Right"):
            p["Back%sLeg" % side] = (-55.0, 0, 0)
            p["Back%sShin" % side] = (-50.0, 0, 0)
            p["Back%sPaw" % side] = (70.0, 0, 0)
            p["Front%sLeg" % side] = (32.0, 0, 0)
            p["Front%sShin" % side] = (0.0, 0, 0)
        p.update(self._tail(t, 1.0, 20.0))
        p["Tail"] = (60.0, 0, p["Tail"][2])
        p["root"] = (0.0, 0.0, -0.15)
        return p
