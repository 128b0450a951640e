"""Test helper, run inside Blender: imports a .glb or .obj model as a
user would (File > Import) and prints what came in: "imported: faces F
materials M textured T floor X0,Y0,X1,Y1", T the materials whose image
node holds an image that loaded (pixels, not a missing file's pink), and
the floor's bounds in Blender's own axes (z up), from the faces of the
material named floor that face up (or "floor none").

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
            # The pixels are read, which loads the image: a file that is
            # missing has none.
            if n.type == 'TEX_IMAGE' and n.image is not None and len(n.image.pixels) > 0:
                textured.add(m.name)
faces = sum(len(o.data.polygons) for o in bpy.data.objects if o.type == 'MESH')
floor = []
for o in bpy.data.objects:
    if o.type != 'MESH':
        continue
    names = [m.name if m else '' for m in o.data.materials]
    for p in o.data.polygons:
        if p.material_index < len(names) and names[p.material_index].startswith('floor'):
            normal = o.matrix_world.to_3x3() @ p.normal
            if normal.z > 0.99:
                floor += [o.matrix_world @ o.data.vertices[v].co for v in p.vertices]
bounds = 'none'
if floor:
    bounds = '%g,%g,%g,%g' % (min(c.x for c in floor), min(c.y for c in floor),
                              max(c.x for c in floor), max(c.y for c in floor))
print('imported: faces %d materials %d textured %d floor %s'
      % (faces, len(bpy.data.materials), len(textured), bounds))
