#!/usr/bin/env python3
"""Reports what a generated .glb holds: triangles drawn and in colliders, skins and their
bones, the most bone influences per vertex, clips with their length and root travel.

    python3 tools/art/glb_summary.py content/models/**/*.glb
"""

import json
import struct
import sys

COMP = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
NCOMP = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        raise SystemExit("%s: not a glTF 2.0 binary" % path)
    off = 12
    doc, blob = None, b""
    while off < length:
        clen, ctype = struct.unpack_from("<I4s", data, off)
        chunk = data[off + 8: off + 8 + clen]
        if ctype == b"JSON":
            doc = json.loads(chunk)
        elif ctype == b"BIN\x00":
            blob = chunk
        off += 8 + clen
    return doc, blob


def accessor(doc, blob, idx):
    acc = doc["accessors"][idx]
    view = doc["bufferViews"][acc["bufferView"]]
    fmt, size = COMP[acc["componentType"]]
    n = NCOMP[acc["type"]]
    stride = view.get("byteStride", size * n)
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    out = []
    for i in range(acc["count"]):
        vals = struct.unpack_from("<%d%s" % (n, fmt), blob, base + i * stride)
        out.append(vals if n > 1 else vals[0])
    return out


def summary(path):
    doc, blob = load(path)
    nodes = doc.get("nodes", [])
    drawn = colliders = 0
    max_infl = 0
    for node in nodes:
        if "mesh" not in node:
            continue
        tris = 0
        for prim in doc["meshes"][node["mesh"]]["primitives"]:
            if "indices" in prim:
                tris += doc["accessors"][prim["indices"]]["count"] // 3
            else:
                tris += doc["accessors"][prim["attributes"]["POSITION"]]["count"] // 3
            if "WEIGHTS_0" in prim["attributes"]:
                for w in accessor(doc, blob, prim["attributes"]["WEIGHTS_0"]):
                    max_infl = max(max_infl, sum(1 for x in w if x > 0))
        if node.get("name", "").startswith(("COL_", "CELL_", "PORTAL_")):
            colliders += tris
        else:
            drawn += tris
    skins = [[nodes[j]["name"] for j in s["joints"]] for s in doc.get("skins", [])]
    clips = []
    for anim in doc.get("animations", []):
        t_end = 0.0
        travel = None
        for ch in anim["channels"]:
            smp = anim["samplers"][ch["sampler"]]
            times = accessor(doc, blob, smp["input"])
            t_end = max(t_end, times[-1])
            tgt = ch["target"]
            if nodes[tgt["node"]].get("name") == "Hips" and tgt["path"] == "translation":
                vals = accessor(doc, blob, smp["output"])
                travel = tuple(round(b - a, 3) for a, b in zip(vals[0], vals[-1]))
        clips.append((anim["name"], round(t_end, 3), travel))
    return drawn, colliders, max_infl, skins, clips, [n.get("name", "") for n in nodes]


def main():
    for path in sys.argv[1:]:
        drawn, col, infl, skins, clips, names = summary(path)
        print("%s: %d triangles drawn, %d in colliders, %d nodes, max %d influences" % (path, drawn, col, len(names), infl))
        for s in skins:
            print("  skin: %s" % " ".join(s))
        for name, t, travel in clips:
            print("  clip %-10s %5.2f s  root travel %s" % (name, t, travel))


if __name__ == "__main__":
    main()
