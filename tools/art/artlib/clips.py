"""Humanoid clips as pose functions of time.

A pose maps bone names to rotations (degrees about the armature's X, Y, Z axes, relative to
the parent) and may carry "root": a Hips offset in armature space (metres). Pitch (X) is
positive when the top of a bone tips forward (-Y); for limbs hanging down that swings them
backward. Side-dependent angles use s = +1 for the left side and -1 for the right.
"""

import math

from mathutils import Euler, Matrix, Quaternion, Vector

from . import scene

TAU = 2 * math.pi


def sn(x):
    return math.sin(x)


def cs(x):
    return math.cos(x)


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    """Blends two poses."""
    out = {}
    for key in set(a) | set(b):
        va = a.get(key, (0.0, 0.0, 0.0))
        vb = b.get(key, (0.0, 0.0, 0.0))
        out[key] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


def add(a, b):
    out = dict(a)
    for key, v in b.items():
        base = out.get(key, (0.0, 0.0, 0.0))
        out[key] = tuple(x + y for x, y in zip(base, v))
    return out


def side(name, s):
    return ("Left" if s > 0 else "Right") + name


def arms(up_x, abd, elbow, s_only=None, twist=0.0, hand=(0.0, 0.0, 0.0)):
    """Arm pose: upper arm pitch (negative = forward), abduction (outward), elbow bend."""
    p = {}
    for s in (1, -1) if s_only is None else (s_only,):
        p[side("UpperArm", s)] = (up_x, -s * abd, -s * twist)
        p[side("LowerArm", s)] = (-elbow, 0.0, 0.0)
        p[side("Hand", s)] = (hand[0], -s * hand[1], -s * hand[2])
    return p


def legs(thigh, knee, foot=0.0, s_only=None, spread=0.0):
    p = {}
    for s in (1, -1) if s_only is None else (s_only,):
        p[side("UpperLeg", s)] = (thigh, -s * spread, 0.0)
        p[side("LowerLeg", s)] = (knee, 0.0, 0.0)
        p[side("Foot", s)] = (foot, 0.0, 0.0)
    return p


class Clips:
    """All humanoid clips for one body (distances scale with the body's legs)."""

    def __init__(self, body):
        self.b = body
        self.L = body.hip_z

    # -------------------------------------------------------------- base poses
    def stand(self, t=0.0, period=3.0):
        # breathing; period must divide the length of a looping clip that uses it
        br = sn(TAU * t / period)
        p = {
            "Spine": (1.0 * br, 0, 0),
            "Chest": (1.0 * br, 0, 0),
            "Neck": (-1.0 * br, 0, 0),
            "Head": (0, 0, 0),
        }
        p.update(arms(2.0, -12.0 + 1.5 * br, 12.0))
        p["LeftShoulder"] = (0, 0, 0)
        p["RightShoulder"] = (0, 0, 0)
        p["root"] = (0.0, 0.0, -0.004 * br)
        return p

    def seated(self, t=0.0):
        b = self.b
        drop = b.knee_z - b.hip_z + 0.02
        p = self.stand(t)
        p.update(legs(-88.0, 88.0, 0.0))
        p.update(arms(-25.0, -8.0, 30.0))
        p["Spine"] = (-4.0, 0, 0)
        p["root"] = (0.0, 0.02, drop)
        return p

    def crouch(self, depth):
        """Knees bent by depth (0..1) with the hips lowered to keep the feet on the ground."""
        b = self.b
        knee = 70.0 * depth
        thigh = -knee * 0.55
        shin = b.knee_z - b.ankle_z
        thighlen = b.hip_z - b.knee_z
        a1 = math.radians(-thigh)
        a2 = math.radians(knee + thigh)
        hz = thighlen * math.cos(a1) + shin * math.cos(a2) + b.ankle_z
        p = legs(thigh, knee, -(thigh + knee))
        p["Spine"] = (knee * 0.35, 0, 0)
        p["root"] = (0.0, 0.0, hz - b.hip_z)
        return p

    # -------------------------------------------------------------- clips
    def clip_list(self):
        b = self.b
        walk_T = max(0.7, round(30 * 1.0 * math.sqrt(self.L / 0.83)) / 30)
        run_T = max(0.45, round(30 * 0.62 * math.sqrt(self.L / 0.83)) / 30)
        return [
            ("Idle", 3.0, self.idle),
            ("Walk", walk_T, self.walk(walk_T)),
            ("Run", run_T, self.run(run_T)),
            ("JumpStart", 0.35, self.jump_start),
            ("Airborne", 0.6, self.airborne),
            ("Land", 0.45, self.land),
            ("TurnLeft", 1.0, self.turn(1)),
            ("TurnRight", 1.0, self.turn(-1)),
            ("SitDown", 1.0, self.sit_down),
            ("Sitting", 3.0, self.sitting),
            ("StandUp", 1.0, self.stand_up),
            ("Talk", 3.0, self.talk),
            ("Wave", 1.2, self.wave),
            ("LookAround", 4.0, self.look_around),
            ("Sleep", 4.0, self.sleep),
            ("PickUp", 1.5, self.pick_up),
            ("Throw", 1.0, self.throw),
            ("Clap", 0.8, self.clap),
            ("Cheer", 1.0, self.cheer),
            ("Sorry", 3.0, self.sorry),
            ("Scared", 1.0, self.scared),
            ("Drive", 2.0, self.drive),
            ("Ride", 2.0, self.ride),
        ]

    def idle(self, t):
        p = self.stand(t)
        w = sn(TAU * t / 3.0)
        p["Hips"] = (0, 0.8 * w, 0)
        p["Head"] = (0, -1.0 * w, 2.0 * sn(TAU * t / 3.0 + 1))
        return p

    def walk(self, T):
        L = self.L
        dist = 1.7 * L  # two steps per cycle

        def f(t):
            ph = TAU * t / T
            p = {}
            for s in (1, -1):
                a = ph if s > 0 else ph + math.pi
                thigh = -24.0 * sn(a)
                knee = 8.0 + 45.0 * max(0.0, cs(a)) ** 2
                p[side("UpperLeg", s)] = (thigh, 0.0, 0.0)
                p[side("LowerLeg", s)] = (knee, 0.0, 0.0)
                p[side("Foot", s)] = (-(thigh + knee) * 0.7 + 6.0 * cs(a), 0.0, 0.0)
                p[side("UpperArm", s)] = (20.0 * sn(a), s * 10.0, 0.0)
                p[side("LowerArm", s)] = (-(15.0 + 10.0 * max(0.0, -sn(a))), 0.0, 0.0)
                p[side("Hand", s)] = (0.0, 0.0, 0.0)
            p["Hips"] = (0.0, 0.0, 5.0 * sn(ph))
            p["Spine"] = (3.0, 0.0, -2.0 * sn(ph))
            p["Chest"] = (0.0, 0.0, -4.0 * sn(ph))
            p["Head"] = (0.0, 0.0, 2.0 * sn(ph))
            p["root"] = (0.0, -dist * t / T, 0.018 * L * cs(2 * ph) - 0.012 * L)
            return p

        return f

    def run(self, T):
        L = self.L
        dist = 3.6 * L

        def f(t):
            ph = TAU * t / T
            p = {}
            for s in (1, -1):
                a = ph if s > 0 else ph + math.pi
                thigh = -40.0 * sn(a) - 10.0
                knee = 20.0 + 75.0 * max(0.0, cs(a)) ** 1.5
                p[side("UpperLeg", s)] = (thigh, 0.0, 0.0)
                p[side("LowerLeg", s)] = (knee, 0.0, 0.0)
                p[side("Foot", s)] = (-(thigh + knee) * 0.5, 0.0, 0.0)
                p[side("UpperArm", s)] = (45.0 * sn(a), s * 14.0, 0.0)
                p[side("LowerArm", s)] = (-80.0, 0.0, 0.0)
                p[side("Hand", s)] = (0.0, 0.0, 0.0)
            p["Hips"] = (8.0, 0.0, 7.0 * sn(ph))
            p["Spine"] = (6.0, 0.0, -3.0 * sn(ph))
            p["Chest"] = (2.0, 0.0, -6.0 * sn(ph))
            p["Head"] = (-10.0, 0.0, 3.0 * sn(ph))
            p["root"] = (0.0, -dist * t / T, 0.045 * L * abs(cs(ph)) - 0.05 * L)
            return p

        return f

    def jump_start(self, t):
        u = t / 0.35
        dip = sn(math.pi * min(1.0, u / 0.75))
        p = self.stand()
        p = add(p, self.crouch(dip * 0.8))
        p.update(arms(25.0 * dip - 40.0 * smooth((u - 0.6) / 0.4), -10.0 + 20.0 * smooth((u - 0.6) / 0.4), 15.0))
        if u > 0.75:
            ext = smooth((u - 0.75) / 0.25)
            p = add(p, {"LeftFoot": (30.0 * ext, 0, 0), "RightFoot": (30.0 * ext, 0, 0), "root": (0, 0, 0.03 * ext)})
        return p

    def airborne(self, t):
        w = sn(TAU * t / 0.6)
        p = self.stand()
        p.update(legs(-25.0, 40.0, 10.0))
        p["LeftUpperLeg"] = (-30.0 + 6 * w, 0, 0)
        p["RightUpperLeg"] = (-15.0 - 6 * w, 0, 0)
        p.update(arms(-30.0, 40.0 + 8.0 * w, 25.0))
        p["Head"] = (-6.0, 0, 0)
        return p

    def land(self, t):
        u = t / 0.45
        dip = sn(math.pi * min(1.0, u)) * (1 - 0.3 * u)
        air = self.airborne(0.0)
        st = self.stand()
        base = mix(air, st, smooth(u / 0.3))
        p = add(base, self.crouch(dip * 0.7))
        p = add(p, {"LeftUpperArm": (-10 * dip, 0, 0), "RightUpperArm": (-10 * dip, 0, 0)})
        return p

    def turn(self, direction):
        def f(t):
            u = t
            ph = TAU * u
            p = self.stand()
            step = max(0.0, sn(ph * 2))
            for s in (1, -1):
                lift = step if (s == direction) == (u < 0.5) else 0.0
                p[side("UpperLeg", s)] = (-20.0 * lift, 0, 0)
                p[side("LowerLeg", s)] = (35.0 * lift, 0, 0)
                p[side("Foot", s)] = (-15.0 * lift, 0, 0)
            yaw = direction * 90.0 * smooth(u) if u < 1.0 else direction * 90.0
            p["Hips"] = (0.0, 0.0, yaw)
            p["Chest"] = (0.0, 0.0, direction * 8.0 * sn(math.pi * u))
            p["Head"] = (0.0, 0.0, direction * 12.0 * sn(math.pi * u))
            p["root"] = (0.0, 0.0, -0.01 * self.L * step)
            return p

        return f

    def sit_down(self, t):
        u = smooth(t / 1.0)
        lean = sn(math.pi * u)
        p = mix(self.stand(), self.seated(), u)
        p = add(p, {"Spine": (25.0 * lean, 0, 0), "Chest": (10.0 * lean, 0, 0), "root": (0, 0.05 * lean, 0)})
        return p

    def sitting(self, t):
        p = self.seated(t)
        p["Head"] = (0, 0, 5.0 * sn(TAU * t / 3.0))
        return p

    def stand_up(self, t):
        u = smooth(t / 1.0)
        lean = sn(math.pi * u)
        p = mix(self.seated(), self.stand(), u)
        p = add(p, {"Spine": (30.0 * lean, 0, 0), "Chest": (10.0 * lean, 0, 0)})
        return p

    def talk(self, t):
        p = self.stand(t)
        g1 = sn(TAU * t / 1.5)
        g2 = sn(TAU * t / 1.0 + 0.7)
        p.update(arms(-25.0 - 12.0 * g1, 2.0, 60.0 + 20.0 * g1, s_only=-1, twist=12.0))
        p.update(arms(-15.0 - 8.0 * g2, 0.0, 45.0 + 15.0 * g2, s_only=1, twist=8.0))
        p["RightHand"] = (0, 0, 20.0 * g1)
        p["Head"] = (4.0 * sn(TAU * t / 0.75), 0, 6.0 * sn(TAU * t / 3.0))
        p["Chest"] = (0, 0, 5.0 * sn(TAU * t / 3.0))
        return p

    def wave(self, t):
        p = self.stand()
        w = sn(TAU * t / 0.6)
        p.update(arms(-10.0, 140.0, 35.0, s_only=-1))
        p["RightLowerArm"] = (-30.0, 25.0 * w, 0.0)
        p["RightHand"] = (0.0, 10.0 * w, 0.0)
        p["Head"] = (0, -6.0, 0)
        p["Chest"] = (0, -3.0, 0)
        return p

    def look_around(self, t):
        p = self.stand(t, period=4.0)
        a = sn(TAU * t / 4.0)
        p["Head"] = (-4.0 * cs(TAU * t / 2.0), 0, 45.0 * a)
        p["Neck"] = (0, 0, 15.0 * a)
        p["Chest"] = (0, 0, 10.0 * a)
        p.update(arms(-40.0, 35.0, 120.0, s_only=1, twist=25.0))  # a hand shading the eyes
        return p

    def sleep(self, t):
        b = self.b
        br = sn(TAU * t / 4.0)
        p = {
            "Hips": (-90.0, 0, 0),
            "Spine": (0.0, 0, 0),
            "Chest": (2.0 * br, 0, 0),
            "Neck": (10.0, 0, 0),
            "Head": (5.0, 0, 10.0),
        }
        p.update(arms(0.0, -15.0, 10.0))
        p.update(legs(2.0, 4.0, -30.0))
        p["root"] = (0.0, 0.0, 0.13 * b.k - b.hip_z + 0.003 * br)
        return p

    def pick_up(self, t):
        u = t / 1.5
        down = sn(math.pi * min(1.0, u / 0.8))
        p = mix(self.stand(), add(self.crouch(0.95), {"Spine": (25.0, 0, 0), "Chest": (15.0, 0, 0)}), down)
        reach = arms(-55.0 * down - 30.0 * smooth((u - 0.6) / 0.4), 5.0, 15.0 + 60.0 * smooth((u - 0.6) / 0.4), s_only=-1)
        p.update(reach)
        p["Head"] = (15.0 * down, 0, 0)
        return p

    def throw(self, t):
        u = t / 1.0
        wind = smooth(u / 0.35) * (1 - smooth((u - 0.38) / 0.3))
        rel = smooth((u - 0.38) / 0.3) * (1 - smooth((u - 0.72) / 0.28))
        p = self.stand()
        p.update(arms(40.0 * wind - 100.0 * rel, 60.0 * wind + 10.0 * rel - 12 * (1 - wind - rel), 90.0 * wind + 10.0 * rel + 12 * (1 - wind - rel), s_only=-1))
        p.update(arms(-40.0 * wind + 20.0 * rel, 30.0 * wind, 30.0, s_only=1))
        p["Chest"] = (10.0 * rel, 0, -25.0 * wind + 25.0 * rel)
        p["Spine"] = (8.0 * rel, 0, -10.0 * wind + 10.0 * rel)
        p["LeftUpperLeg"] = (-20.0 * (wind + rel), 0, 0)
        p["LeftLowerLeg"] = (15.0 * (wind + rel), 0, 0)
        return p

    def clap(self, t):
        c = 0.5 + 0.5 * cs(TAU * t / 0.4)
        p = self.stand()
        p.update(arms(-50.0, -5.0, 55.0, twist=25.0 + 15.0 * c))
        p["Head"] = (-4.0, 0, 0)
        return p

    def cheer(self, t):
        j = max(0.0, sn(TAU * t / 1.0))
        w = sn(TAU * t / 0.5)
        p = self.stand()
        p.update(arms(-15.0, 150.0 + 8.0 * w, 15.0))
        p["Head"] = (-12.0, 0, 0)
        p["Chest"] = (-5.0, 0, 0)
        p = add(p, self.crouch(0.25 * (1 - j)))
        p["root"] = (p["root"][0], p["root"][1], p["root"][2] + 0.06 * self.b.k * j)
        return p

    def sorry(self, t):
        p = self.stand(t)
        sw = sn(TAU * t / 3.0)
        p["Head"] = (30.0, 0, 4.0 * sw)
        p["Neck"] = (12.0, 0, 0)
        p["Chest"] = (8.0, 0, 0)
        p["LeftShoulder"] = (0, 0, 8.0)
        p["RightShoulder"] = (0, 0, -8.0)
        p.update(arms(-18.0, -18.0, 45.0, twist=30.0))
        p["LeftUpperLeg"] = (0, 0, -3.0)
        return p

    def scared(self, t):
        tr = sn(TAU * t * 8.0)
        p = self.stand()
        p = add(p, self.crouch(0.3))
        p["Spine"] = (-6.0, 0, 0)
        p["Chest"] = (6.0 + 1.5 * tr, 0, 0)
        p["Head"] = (10.0, 0, 2.0 * tr)
        p.update(arms(-75.0 + 2.0 * tr, 10.0, 110.0, twist=20.0))
        p["LeftShoulder"] = (0, 10.0, 0)
        p["RightShoulder"] = (0, -10.0, 0)
        return p

    def drive(self, t):
        st = sn(TAU * t / 2.0)
        p = self.seated()
        p.update(arms(-58.0, -2.0, 35.0, twist=10.0))
        p["LeftUpperArm"] = (-58.0 + 5.0 * st, -2.0, -10.0)
        p["RightUpperArm"] = (-58.0 - 5.0 * st, 2.0, 10.0)
        p["Chest"] = (0, 0, 3.0 * st)
        p["Head"] = (0, 0, 4.0 * sn(TAU * t / 2.0 + 1))
        p["LeftLowerLeg"] = (70.0, 0, 0)
        p["RightLowerLeg"] = (70.0, 0, 0)
        return p

    def ride(self, t):
        b = self.b
        bob = sn(TAU * t / 1.0)
        p = self.stand()
        p.update(legs(-65.0, 80.0, -10.0, spread=22.0))
        p.update(arms(-62.0, 12.0, 25.0))
        p["Spine"] = (14.0, 0, 0)
        p["Chest"] = (6.0 + bob, 0, 0)
        p["Head"] = (-14.0, 0, 3.0 * sn(TAU * t / 2.0))
        p["root"] = (0.0, 0.02, b.knee_z - b.hip_z + 0.05 * b.k + 0.003 * bob)
        return p


# ---------------------------------------------------------------- baking into actions


def bake(arm, clips):
    """One action per clip, each on its own NLA track and strip named after it."""
    import bpy

    rest = {pb.name: pb.bone.matrix_local.to_quaternion() for pb in arm.pose.bones}
    ad = arm.animation_data_create()
    for name, dur, fn in clips.clip_list():
        act = bpy.data.actions.new(name)
        act.use_fake_user = True
        act.id_root = "OBJECT"
        frames = max(2, int(round(dur * scene.FPS)))
        samples = [fn(min(dur, f / scene.FPS)) for f in range(frames + 1)]
        curves = {}
        for pb in arm.pose.bones:
            bq = rest[pb.name]
            bqi = bq.inverted()
            prev = None
            keys = []
            for f, pose in enumerate(samples):
                rx, ry, rz = pose.get(pb.name, (0.0, 0.0, 0.0))
                qa = Euler((math.radians(rx), math.radians(ry), math.radians(rz)), "XYZ").to_quaternion()
                ql = bqi @ qa @ bq
                if prev is not None and prev.dot(ql) < 0:
                    ql = -ql
                prev = ql
                keys.append(ql)
            path = 'pose.bones["%s"].rotation_quaternion' % pb.name
            for i in range(4):
                fc = act.fcurves.new(path, index=i, action_group=pb.name)
                fc.keyframe_points.add(len(keys))
                co = []
                for f, q in enumerate(keys):
                    co.extend((float(f), q[i]))
                fc.keyframe_points.foreach_set("co", co)
                for kp in fc.keyframe_points:
                    kp.interpolation = "LINEAR"
                fc.update()
            if pb.name == "Hips":
                locs = []
                for pose in samples:
                    off = Vector(pose.get("root", (0.0, 0.0, 0.0)))
                    locs.append(bqi @ off)
                path = 'pose.bones["Hips"].location'
                for i in range(3):
                    fc = act.fcurves.new(path, index=i, action_group="Hips")
                    fc.keyframe_points.add(len(locs))
                    co = []
                    for f, v in enumerate(locs):
                        co.extend((float(f), v[i]))
                    fc.keyframe_points.foreach_set("co", co)
                    for kp in fc.keyframe_points:
                        kp.interpolation = "LINEAR"
                    fc.update()
        track = ad.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 0, act)
        strip.name = name
    ad.action = None
