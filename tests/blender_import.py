"""Test helper, run inside Blender: imports a .glb or .obj model as a
user would (File > Import) and prints what came in: "imported: faces F
materials M textured T", T the materials whose image node holds an image
that loaded (pixels, not a missing file's pink).

usage: blender -b --factory-startup --python blender_import.py -- MODEL
"""
import sys

import bpy
import numpy

# Debian's Blender 3.4 reads glTF with numpy.bool, which numpy 1.24 took
# away; the name is put back as the plain bool it stood for.
if not hasattr(numpy, 'bool'):
    numpy.bool = bool

path = sys.argv[sys.argv.index('--') + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
if path.endswith('.glb'):
    bpy.ops.import_scene.gltf(filepath=path)
elif hasattr(bpy.ops.wm, 'obj_import'):
    bpy.ops.wm.obj_import(filepath=path)
else:
    bpy.ops.import_scene.obj(filepath=path)
textured = set()
for m in bpy.data.materials:
    if m.use_nodes:
        for n in m.node_tree.nodes:
            if n.type == 'TEX_IMAGE' and n.image is not None and n.image.has_data and n.image.size[0] > 0:
                textured.add(m.name)
faces = sum(len(o.data.polygons) for o in bpy.data.objects if o.type == 'MESH')
print('imported: faces %d materials %d textured %d' % (faces, len(bpy.data.materials), len(textured)))
