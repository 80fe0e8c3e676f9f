"""Builds every model of the game and writes it as glTF binary under content/models.

Run inside Blender: blender -b --factory-startup --python tools/art/generate.py -- [OUT_DIR] [NAME...]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artlib import cast, clips, dog, home, humanoid, pets, props, scene, town  # noqa: E402


def build_cast_member(name, look):
    def build():
        arm, body = humanoid.build_humanoid(name, look)
        clips.bake(arm, clips.Clips(body))
    return build


def build_dog():
    arm, body = dog.build_dog("dog")
    clips.bake(arm, dog.DogClips(body))


def build_cat():
    arm, body = pets.build_cat("cat")
    clips.bake(arm, pets.PetClips(body, "meow", stride=0.6))


def build_rabbit():
    arm, body = pets.build_rabbit("rabbit")
    clips.bake(arm, pets.PetClips(body, "hop", stride=0.55))


def models():
    out = []
    for name, look in cast.CAST:
        out.append(("cast/" + name, build_cast_member(name, look)))
    out.append(("cast/dog", build_dog))
    out.append(("cast/cat", build_cat))
    out.append(("cast/rabbit", build_rabbit))
    out.append(("places/home", home.build_home))
    out.append(("places/street", town.build_street))
    out.append(("places/cafe", town.build_cafe))
    out.append(("places/school", town.build_school))
    out += props.ALL
    return out


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    root = os.path.abspath(os.path.join(HERE, "..", ".."))
    out_dir = argv[0] if argv else os.path.join(root, "content", "models")
    only = set(argv[1:])
    t_all = time.time()
    for rel, build in models():
        if only and rel not in only and os.path.basename(rel) not in only:
            continue
        t0 = time.time()
        scene.reset()
        build()
        scene.export(os.path.join(out_dir, rel + ".glb"))
        print("built %s in %.2f s" % (rel, time.time() - t0), flush=True)
    print("all models built in %.1f s" % (time.time() - t_all), flush=True)


main()
