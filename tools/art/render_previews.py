"""Renders preview pictures of generated models with Cycles on the CPU.

blender -b --factory-startup --python tools/art/render_previews.py -- OUT.png MODE FILE.glb [FILE.glb ...]
MODE: lineup (side by side, front three-quarter view), turn (one model from four sides),
      clips:NAME,NAME (one model posed mid-clip for each named clip), place (from above at an angle),
      view:x,y,z,tx,ty,tz,lens (a camera at x,y,z looking at tx,ty,tz, Blender axes)
"""

import math
import os
import sys

import bpy
import numpy

# the bundled glTF importer still uses an alias newer numpy dropped
if not hasattr(numpy, "bool"):
    numpy.bool = bool
from mathutils import Vector

argv = sys.argv[sys.argv.index("--") + 1:]
out, mode, files = argv[0], argv[1], argv[2:]

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = 16
scene.cycles.use_denoising = False
scene.render.resolution_x = 480
scene.render.resolution_y = 480
scene.render.film_transparent = False
world = bpy.data.worlds.new("World")
scene.world = world
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.72, 0.86, 0.93, 1)
world.node_tree.nodes["Background"].inputs[1].default_value = 0.9


def import_glb(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    for o in new:
        if o.name.startswith("COL_"):
            o.hide_render = True
    roots = [o for o in new if o.parent is None]
    return new, roots


def bounds(objs):
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    bpy.context.view_layer.update()
    for o in objs:
        if o.type != "MESH" or o.hide_render:
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def sun():
    s = bpy.data.lights.new("Sun", "SUN")
    s.energy = 3.5
    s.angle = math.radians(8)
    o = bpy.data.objects.new("Sun", s)
    o.rotation_euler = (math.radians(50), 0, math.radians(-35))
    scene.collection.objects.link(o)


def camera(loc, target, lens=50, ortho=None):
    cam = bpy.data.cameras.new("Cam")
    cam.lens = lens
    cam.clip_end = 500
    if ortho:
        cam.type = "ORTHO"
        cam.ortho_scale = ortho
    o = bpy.data.objects.new("Cam", cam)
    scene.collection.objects.link(o)
    o.location = loc
    d = Vector(target) - Vector(loc)
    o.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    scene.camera = o


def ground(size=200):
    me = bpy.data.meshes.new("Ground")
    s = size
    me.from_pydata([(-s, -s, 0), (s, -s, 0), (s, s, 0), (-s, s, 0)], [], [(0, 1, 2, 3)])
    o = bpy.data.objects.new("Ground", me)
    mat = bpy.data.materials.new("G")
    mat.diffuse_color = (0.6, 0.7, 0.5, 1)
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs[0].default_value = (0.45, 0.62, 0.35, 1)
    me.materials.append(mat)
    scene.collection.objects.link(o)


def find_action(obj, clip):
    # the importer names each clip "<clip>_<armature>"
    for a in bpy.data.actions:
        if a.name == clip + "_" + obj.name:
            return a
    return None


def pose(objs, clip, frac=0.4):
    for o in objs:
        # alternatives (HairAlt_, BrowsAlt_) stay hidden unless PREVIEW_SHOW names them, and then
        # replace the default of their kind
        show = os.environ.get("PREVIEW_SHOW", "").split(",")
        base = o.name.split(".")[0]
        if "Alt_" in base:
            o.hide_render = base not in show
        elif any(x.startswith(base + "Alt_") for x in show if x):
            o.hide_render = True
        if o.type == "ARMATURE":
            act = find_action(o, clip)
            if act is None:
                continue
            o.animation_data_create()
            for t in o.animation_data.nla_tracks:
                t.mute = True
            o.animation_data.action = act
            f0, f1 = act.frame_range
            scene.frame_set(int(round(f0 + (f1 - f0) * frac)))
            # freeze this pose so later models posed at other frames keep it
            bpy.context.view_layer.update()
            for pb in o.pose.bones:
                pb.rotation_quaternion = pb.rotation_quaternion.copy()
                pb.location = pb.location.copy()
            o.animation_data.action = None


sun()
if mode == "lineup":
    x = 0.0
    groups = []
    for f in files:
        new, roots = import_glb(f)
        pose(new, "Idle", 0.0)
        lo, hi = bounds(new)
        w = hi.x - lo.x
        for r in roots:
            r.location.x += x - lo.x
        x += w + 0.15
        groups.append(new)
    allo = [o for g in groups for o in g]
    lo, hi = bounds(allo)
    c = (lo + hi) / 2
    width = max(hi.x - lo.x, (hi.z - lo.z))
    scene.render.resolution_x = 960 if len(files) > 3 else 480
    camera((c.x, c.y - 20, c.z + 2.5), (c.x, c.y, c.z), ortho=width * 1.08 if len(files) > 3 else width * 1.15)
    ground()
elif mode == "turn":
    new, roots = import_glb(files[0])
    pose(new, "Idle", 0.0)
    lo, hi = bounds(new)
    dup = []
    for i, ang in enumerate((0, 90, 180, 270)):
        if i > 0:
            n2, r2 = import_glb(files[0])
            pose(n2, "Idle", 0.0)
        else:
            r2 = roots
        for r in r2:
            r.location.x += i * (hi.x - lo.x + 0.3) * 1.2
            r.rotation_mode = "XYZ"
            r.rotation_euler.z += math.radians(ang)
    scene.render.resolution_x = 960
    allo = [o for o in bpy.data.objects if o.type == "MESH"]
    lo, hi = bounds(allo)
    c = (lo + hi) / 2
    camera((c.x, c.y - 20, c.z + 1.5), (c.x, c.y, c.z), ortho=max(hi.x - lo.x, 2 * (hi.z - lo.z)) * 1.1)
    ground()
elif mode.startswith("clips:"):
    names = mode[6:].split(",")
    for i, clip in enumerate(names):
        new, roots = import_glb(files[0])
        # NAME@FRACTION poses the model at that fraction of the clip
        clip, _, frac = clip.partition("@")
        pose(new, clip, float(frac) if frac else 0.3)
        for r in roots:
            r.location.x += i * 1.6
            r.rotation_mode = "XYZ"
            r.rotation_euler.z += math.radians(float(os.environ.get("PREVIEW_TURN", "0")))
    scene.render.resolution_x = 960
    cx = len(names) * 0.8 - 0.8
    if os.environ.get("PREVIEW_SMALL"):
        # small models (the dog): a closer three-quarter view from the side
        camera((cx + 8, -14, 4.0), (cx, 0, 0.3), ortho=len(names) * 1.7)
    else:
        camera((cx, -20, 3.0), (cx, 0, 0.8), ortho=max(3.0, len(names) * 1.6))
    ground()
elif mode == "place":
    new, roots = import_glb(files[0])
    lo, hi = bounds(new)
    c = (lo + hi) / 2
    size = (hi - lo).length
    camera((c.x + size * 0.5, c.y - size * 0.75, c.z + size * 0.6), (c.x, c.y, lo.z), lens=35)
elif mode.startswith("seat:"):
    # seat:EMPTY:CLIP vehicle.glb character.glb: the character's root on the vehicle's seat point
    _, seat_name, clip = mode.split(":")
    vnew, vroots = import_glb(files[0])
    cnew, croots = import_glb(files[1])
    pose(cnew, clip, 0.3)
    bpy.context.view_layer.update()
    seat = [o for o in vnew if o.name.startswith(seat_name)][0]
    for r in croots:
        r.matrix_world = seat.matrix_world.copy()
    camera((6, -6, 2.8), (0, 0, 0.9), lens=40)
    ground()
elif mode.startswith("view:"):
    v = [float(x) for x in mode[5:].split(",")]
    for f in files:
        # FILE@x,y,yaw places a model (Blender axes, degrees) and poses it idle
        f, _, at = f.partition("@")
        new, roots = import_glb(f)
        pose(new, "Idle", 0.0)
        if at:
            x, y, yaw = (float(a) for a in at.split(","))
            for r in roots:
                r.location.x += x
                r.location.y += y
                r.rotation_mode = "XYZ"
                r.rotation_euler.z += math.radians(yaw)
    camera(v[0:3], v[3:6], lens=v[6])
    if len(v) > 7:
        # a fill light for interiors
        pl = bpy.data.lights.new("Fill", "POINT")
        pl.energy = v[7]
        pl.shadow_soft_size = 0.3
        po = bpy.data.objects.new("Fill", pl)
        po.location = (v[0], v[1], v[2] - 0.8)
        scene.collection.objects.link(po)
    scene.render.resolution_x = 640
if os.environ.get("PREVIEW_CULL"):
    # workbench with back faces culled: faces wound the wrong way show up as holes
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.show_backface_culling = True
    scene.display.shading.color_type = "VERTEX"
    scene.display.shading.light = "STUDIO"
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
