#!/usr/bin/env python3
"""Writes content/models/props/door_swing.glb: a door leaf hung on a hinge and the clips
that swing it, for doors that open when someone walks up to them.

    python3 tools/art/door_swing.py [MODELS_DIR]

The hinge node "Hinge" sits at the door's edge (the model's origin); the leaf "Leaf" reaches
along +x from it. Clips: "Closed" (still) and "OpenAndClose" (opens in 0.6 s, stays open,
closes again by 3 s). Pure Python and byte-for-byte repeatable: no Blender needed.
"""

import json
import math
import os
import struct
import sys

WIDTH, HEIGHT, THICK = 1.15, 2.2, 0.06
COLOR = (0.55, 0.36, 0.22, 1.0)
HANDLE = (0.85, 0.8, 0.55, 1.0)


def box(lo, hi, color):
    """Positions, normals, colours and indices of an axis-aligned box."""
    pos, nor, col, idx = [], [], [], []
    faces = [((0, 1), (2,), 1), ((0, 1), (2,), -1), ((1, 2), (0,), 1), ((1, 2), (0,), -1),
             ((0, 2), (1,), 1), ((0, 2), (1,), -1)]
    for (a, b), (n,), sign in faces:
        base = len(pos)
        for u, v in ((0, 0), (1, 0), (1, 1), (0, 1)):
            p = [0.0, 0.0, 0.0]
            p[a] = (lo, hi)[u][a]
            p[b] = (lo, hi)[v][b]
            p[n] = hi[n] if sign > 0 else lo[n]
            pos.append(p)
            nn = [0.0, 0.0, 0.0]
            nn[n] = float(sign)
            nor.append(nn)
            col.append(list(color))
        # Wind each face so it faces along its normal.
        quad = [0, 1, 2, 0, 2, 3]
        cross_sign = 1 if (a, b, n) in ((0, 1, 2), (1, 2, 0), (0, 2, 1)) else -1
        if (n == 1) ^ (sign * cross_sign < 0):
            quad = [0, 2, 1, 0, 3, 2]
        idx += [base + i for i in quad]
    return pos, nor, col, idx


def merge(parts):
    pos, nor, col, idx = [], [], [], []
    for p, n, c, i in parts:
        off = len(pos)
        pos += p
        nor += n
        col += c
        idx += [off + k for k in i]
    return pos, nor, col, idx


def quat_y(deg):
    h = math.radians(deg) / 2
    return [0.0, math.sin(h), 0.0, math.cos(h)]


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    models = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "models")
    out = os.path.join(models, "props", "door_swing.glb")
    leaf = box((0.0, 0.0, -THICK / 2), (WIDTH, HEIGHT, THICK / 2), COLOR)
    knob = box((WIDTH - 0.16, 1.0, -THICK / 2 - 0.05), (WIDTH - 0.08, 1.08, THICK / 2 + 0.05), HANDLE)
    pos, nor, col, idx = merge([leaf, knob])

    blob = bytearray()
    views, accessors = [], []

    def add(data, fmt, count, kind, comp, target=None, minmax=None):
        while len(blob) % 4:
            blob.append(0)
        start = len(blob)
        blob.extend(struct.pack("<" + fmt * (len(data)), *data))
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(blob) - start}
        if target:
            view["target"] = target
        views.append(view)
        acc = {"bufferView": len(views) - 1, "componentType": comp, "count": count, "type": kind}
        if minmax:
            acc["min"], acc["max"] = minmax
        accessors.append(acc)
        return len(accessors) - 1

    flat = [x for p in pos for x in p]
    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    a_pos = add(flat, "f", len(pos), "VEC3", 5126, 34962, (lo, hi))
    a_nor = add([x for n in nor for x in n], "f", len(nor), "VEC3", 5126, 34962)
    a_col = add([x for c in col for x in c], "f", len(col), "VEC4", 5126, 34962)
    a_idx = add(idx, "H", len(idx), "SCALAR", 5123, 34963)

    # Key times and hinge angles; the leaf swings away from the side it is pushed from.
    times = [0.0, 0.6, 2.4, 3.0]
    angles = [0.0, 95.0, 95.0, 0.0]
    a_t = add(times, "f", len(times), "SCALAR", 5126, None, ([0.0], [3.0]))
    a_r = add([x for d in angles for x in quat_y(d)], "f", len(angles), "VEC4", 5126)
    a_t0 = add([0.0, 1.0], "f", 2, "SCALAR", 5126, None, ([0.0], [1.0]))
    a_r0 = add(quat_y(0) + quat_y(0), "f", 2, "VEC4", 5126)

    doc = {
        "asset": {"version": "2.0", "generator": "door_swing.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Door", "children": [1]}, {"name": "Hinge", "children": [2]},
                  {"name": "Leaf", "mesh": 0}],
        "meshes": [{"name": "Leaf", "primitives": [{"attributes": {"POSITION": a_pos, "NORMAL": a_nor,
                                                                   "COLOR_0": a_col},
                                                    "indices": a_idx, "material": 0}]}],
        "materials": [{"name": "Door", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}}],
        "animations": [
            {"name": "Closed", "samplers": [{"input": a_t0, "output": a_r0, "interpolation": "LINEAR"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]},
            {"name": "OpenAndClose", "samplers": [{"input": a_t, "output": a_r, "interpolation": "LINEAR"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]},
        ],
        "buffers": [{"byteLength": 0}],
        "bufferViews": views,
        "accessors": accessors,
    }
    while len(blob) % 4:
        blob.append(0)
    doc["buffers"][0]["byteLength"] = len(blob)
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    glb = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(blob))
    glb += struct.pack("<I4s", len(text), b"JSON") + text
    glb += struct.pack("<I4s", len(blob), b"BIN\x00") + bytes(blob)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(glb)
    print("wrote", out, len(glb), "bytes")


main()
