"""Scene setup, shared material, object helpers and the fixed glTF export."""

import os

import bpy
from mathutils import Matrix, Vector

from . import mesh as M

FPS = 30


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


_material = None


def material():
    """One material for everything: base colour from the vertex colours."""
    mat = bpy.data.materials.get("Palette")
    if mat:
        return mat
    mat = bpy.data.materials.new("Palette")
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes.get("Principled BSDF")
    attr = nt.nodes.new("ShaderNodeVertexColor")
    attr.layer_name = "Col"
    nt.links.new(attr.outputs["Color"], bsdf.inputs["Base Color"])
    # the exporter writes the unlinked default as the base colour factor: keep it white so the
    # vertex colours come through unchanged
    bsdf.inputs["Base Color"].default_value = (1.0, 1.0, 1.0, 1.0)
    mat.use_backface_culling = True
    bsdf.inputs["Roughness"].default_value = 0.85
    bsdf.inputs["Specular"].default_value = 0.2
    return mat


def link(obj, parent=None):
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    return obj


def mesh_object(name, builder, parent=None, location=(0, 0, 0), rotation=None):
    me = builder.to_mesh(name)
    me.materials.append(material())
    obj = bpy.data.objects.new(name, me)
    obj.location = location
    if rotation is not None:
        obj.rotation_euler = rotation
    return link(obj, parent)


def empty(name, parent=None, location=(0, 0, 0), rotation=None):
    obj = bpy.data.objects.new(name, None)
    obj.location = location
    if rotation is not None:
        obj.rotation_euler = rotation
    obj.empty_display_size = 0.2
    return link(obj, parent)


def collider(name, size, location, parent=None, rotation=None, kind="Box"):
    """A convention collider: node named COL_<kind>_<name>, its mesh a box of the given size
    centred on the node. Sphere and capsule use the same box as their bounds."""
    return marker("COL_%s_%s" % (kind, name), size, location, parent, rotation)


def marker(name, size, location, parent=None, rotation=None):
    """A node the engine reads by its name and does not draw (a collider, a view cell or
    portal): its mesh a box of the given size centred on the node."""
    b = M.Builder().add(M.box(*size), "grey")
    me = b.to_mesh(name)
    obj = bpy.data.objects.new(name, me)
    obj.location = location
    if rotation is not None:
        obj.rotation_euler = rotation
    obj.display_type = "WIRE"
    obj.hide_render = True
    return link(obj, parent)


def export(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        check_existing=False,
        export_format="GLB",
        export_copyright="",
        export_image_format="NONE",
        export_texcoords=False,
        export_normals=True,
        export_tangents=False,
        export_materials="EXPORT",
        export_colors=True,
        export_attributes=False,
        export_cameras=False,
        use_selection=False,
        use_visible=False,
        export_extras=False,
        export_yup=True,
        export_apply=True,
        export_animations=True,
        export_frame_range=False,
        export_frame_step=1,
        export_force_sampling=True,
        export_nla_strips=True,
        export_def_bones=False,
        export_optimize_animation_size=True,
        export_anim_single_armature=True,
        export_reset_pose_bones=True,
        export_current_frame=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_lights=False,
    )
