#!/usr/bin/env python3
"""Checks the shipped models: skeletons and clips of the cast, looping and root motion of
the locomotion clips, triangle and influence budgets, vertex colours, and the collider
naming convention of places and props.

    python3 tools/art/check_models.py [content/models]

Exits non-zero and names the file and the problem when a model breaks a rule.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb_summary as G  # noqa: E402

HUMANOID_BONES = [
    "Hips", "Spine", "Chest", "Neck", "Head",
    "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes",
]
HUMANOID_CLIPS = ["Idle", "Walk", "Run", "JumpStart", "Airborne", "Land", "TurnLeft", "TurnRight", "SitDown",
                  "Sitting", "StandUp", "Talk", "Wave", "LookAround", "Sleep", "PickUp", "Throw", "Clap", "Cheer",
                  "Sorry", "Scared", "Drive", "Ride"]
PET_BONES = ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw", "LeftEar", "RightEar", "Tail", "TailTip"] + [
    end + side + part for side in ("Left", "Right") for end in ("Front", "Back") for part in ("Leg", "Shin", "Paw")]
ONE_SHOT = {"JumpStart", "Land", "SitDown", "StandUp", "PickUp", "Throw"}
PET_CLIPS = {
    "dog": ["Idle", "Walk", "Run", "Bark", "Sit"],
    "cat": ["Idle", "Walk", "Sit", "Meow"],
    "rabbit": ["Idle", "Walk", "Sit", "Hop"],
}

CHILDREN = {"son", "daughter", "student_boy_small", "student_boy_tall", "student_boy_tall_b", "student_girl_small",
            "student_girl_small_b", "student_girl_tall"}

# file, kind, extra node names that must be present
MODELS = [
    ("cast/mother", "humanoid", []),
    ("cast/son", "humanoid", []),
    ("cast/daughter", "humanoid", []),
    ("cast/ex_husband", "humanoid", []),
    ("cast/property_dealer", "humanoid", ["Tie"]),
    ("cast/teacher", "humanoid", ["Cardigan", "Glasses"]),
    ("cast/principal", "humanoid", ["Jacket"]),
    ("cast/waiter", "humanoid", ["Apron"]),
    ("cast/student_boy_small", "humanoid", []),
    ("cast/student_boy_tall", "humanoid", []),
    ("cast/student_boy_tall_b", "humanoid", []),
    ("cast/student_girl_small", "humanoid", []),
    ("cast/student_girl_small_b", "humanoid", []),
    ("cast/student_girl_tall", "humanoid", []),
    ("cast/dog", "pet", ["Collar"]),
    ("cast/cat", "pet", ["Collar"]),
    ("cast/rabbit", "pet", []),
    ("places/home", "place", ["Door_Front", "Door_Living", "Door_Kitchen", "Door_Bedroom", "Door_Bathroom",
                              "Gate_Front", "COL_Box_Stairs01_Walk"]),
    ("places/street", "place", []),
    ("places/cafe", "place", ["Door_Front"]),
    ("places/school", "place", ["Door_Classroom", "Door_Office", "Hoop_Target"]),
    ("props/car", "prop", ["Wheel_FrontLeft", "Wheel_FrontRight", "Wheel_RearLeft", "Wheel_RearRight",
                           "SteeringWheel", "Seat_Driver", "Door_FrontLeft", "Door_FrontRight"]),
    ("props/motorbike", "prop", ["Wheel_Front", "Wheel_Rear", "Handlebars", "Seat_Rider"]),
    ("props/school_bus", "prop", ["Seat_Driver", "Door_Front"]),
    ("props/balloons", "prop", ["Balloon_Coral", "Balloon_Blue", "Balloon_Sage", "Balloon_Sand", "Balloon_Violet"]),
    ("props/water_balloon", "prop", []),
    ("props/books", "prop", ["BookStack"]),
    ("props/ball", "prop", []),
    ("props/basketball", "prop", []),
    ("props/ceiling_fan", "prop", ["Blades"]),
    ("props/rotating_sign", "prop", ["Sign"]),
    ("props/trail_lights", "prop", ["TrailLight_Coral", "TrailLight_Blue", "TrailLight_Sage"]),
]

BUDGET = {"humanoid": 3000, "pet": 3000, "place": 60000, "prop": 60000}
COLLIDER_KINDS = ("COL_Box", "COL_Sphere", "COL_Capsule", "COL_Mesh")


class Model:
    def __init__(self, path):
        self.path = path
        self.doc, self.blob = G.load(path)
        self.nodes = self.doc.get("nodes", [])
        self.names = [n.get("name", "") for n in self.nodes]

    def acc(self, i):
        return G.accessor(self.doc, self.blob, i)

    def parent_of(self):
        par = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                par[c] = i
        return par


def quat_angle(a, b):
    d = abs(sum(x * y for x, y in zip(a, b)))
    return 2 * math.degrees(math.acos(min(1.0, d)))


def check_clips(m, clip_names, errors):
    anims = {a["name"]: a for a in m.doc.get("animations", [])}
    if sorted(anims) != sorted(clip_names):
        errors.append("clips %s, expected %s" % (sorted(anims), sorted(clip_names)))
        return
    hips = m.names.index("Hips")
    for name, anim in anims.items():
        loops = name not in ONE_SHOT
        travel = None
        yaw = 0.0
        for ch in anim["channels"]:
            smp = anim["samplers"][ch["sampler"]]
            vals = m.acc(smp["output"])
            node, path = ch["target"]["node"], ch["target"]["path"]
            if path == "rotation":
                worst = max((quat_angle(a, b) for a, b in zip(vals, vals[1:])), default=0.0)
                if worst > 30.0:
                    errors.append("%s: %s turns %.0f degrees in one frame" % (name, m.names[node], worst))
            if node == hips and path == "translation":
                travel = [b - a for a, b in zip(vals[0], vals[-1])]
            if node == hips and path == "rotation":
                yaw = quat_angle(vals[0], vals[-1])
            if not loops or len(vals) < 2:
                continue
            if node == hips and path == "translation":
                # forward travel is root motion; sideways and height must come back
                off = max(abs(vals[0][0] - vals[-1][0]), abs(vals[0][1] - vals[-1][1]))
                if off > 1e-3:
                    errors.append("%s: hips end %.3f m away from where they start" % (name, off))
            elif node == hips and path == "rotation" and name.startswith("Turn"):
                pass
            elif path == "rotation" and quat_angle(vals[0], vals[-1]) > 0.5:
                errors.append("%s: %s does not loop (%.1f degrees off)" % (name, m.names[node],
                                                                          quat_angle(vals[0], vals[-1])))
            elif path == "translation" and max(abs(a - b) for a, b in zip(vals[0], vals[-1])) > 1e-3:
                errors.append("%s: %s translation does not loop" % (name, m.names[node]))
        if name in ("Walk", "Run"):
            if travel is None or travel[2] < 0.5 or abs(travel[0]) > 1e-3:
                errors.append("%s: root travel %s, expected forward along +Z" % (name, travel))
        if name.startswith("Turn") and abs(yaw - 90.0) > 1.0:
            errors.append("%s: hips turn %.1f degrees, expected 90" % (name, yaw))
        if name == "Idle" and travel and max(abs(t) for t in travel) > 1e-3:
            errors.append("Idle moves the root")


def check(root):
    failures = []
    for rel, kind, required in MODELS:
        path = os.path.join(root, rel + ".glb")
        errors = []
        if not os.path.exists(path):
            failures.append("%s: missing" % path)
            continue
        m = Model(path)
        drawn, col, infl, skins, clips, names = G.summary(path)
        if drawn > BUDGET[kind]:
            errors.append("%d triangles, budget %d" % (drawn, BUDGET[kind]))
        if infl > 4:
            errors.append("%d bone influences on a vertex" % infl)
        for img in m.doc.get("images", []):
            errors.append("carries an image; colours come from the vertex colours")
        for n in m.nodes:
            if "mesh" in n and not n.get("name", "").startswith("COL_"):
                for prim in m.doc["meshes"][n["mesh"]]["primitives"]:
                    if "COLOR_0" not in prim["attributes"]:
                        errors.append("%s has no vertex colours" % n.get("name"))
        for want in required:
            if want not in names:
                errors.append("no node %s" % want)
        cols = [n for n in m.nodes if n.get("name", "").startswith("COL_")]
        for n in cols:
            if not n["name"].startswith(COLLIDER_KINDS):
                errors.append("collider %s has an unknown shape" % n["name"])
            if "mesh" not in n:
                errors.append("collider %s has no mesh for its bounds" % n["name"])
        if kind == "place" and not any("_Walk" in n["name"] for n in cols):
            errors.append("no walkable floor")
        if kind in ("place", "prop") and not cols and rel != "props/ceiling_fan":
            errors.append("no colliders")
        if kind == "humanoid":
            if len(skins) != 1 or sorted(skins[0]) != sorted(HUMANOID_BONES):
                errors.append("skeleton %s" % skins)
            par = m.parent_of()
            joints = set(skins[0]) if skins else set()
            hips = names.index("Hips") if "Hips" in names else -1
            if hips < 0 or names[par.get(hips, hips)] in joints:
                errors.append("Hips is not the root of the skeleton")
            hair = [x for x in names if x.startswith("Hair_")]
            alt = [x for x in names if x.startswith("HairAlt_")]
            if len(hair) != 1:
                errors.append("%d default hair meshes" % len(hair))
            if os.path.basename(rel) in CHILDREN and len(hair) + len(alt) < 3:
                errors.append("only %d hair styles" % (len(hair) + len(alt)))
            for part in ("Body", "Face", "Brows", "BrowsAlt_Sorry", "BrowsAlt_Scared", "Shoes"):
                if part not in names:
                    errors.append("no %s mesh" % part)
            check_clips(m, HUMANOID_CLIPS, errors)
        if kind == "pet":
            if len(skins) != 1 or sorted(skins[0]) != sorted(PET_BONES):
                errors.append("skeleton %s" % skins)
            check_clips(m, PET_CLIPS[os.path.basename(rel)], errors)
        failures += ["%s: %s" % (path, e) for e in errors]
    return failures


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "models")
    failures = check(root)
    for f in failures:
        print(f)
    if failures:
        sys.exit(1)
    print("%d models checked" % len(MODELS))


if __name__ == "__main__":
    main()
