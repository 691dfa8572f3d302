#!/usr/bin/env python3
"""Writes the sample content under data/: textures (PNG), models and
animations (glTF 2.0: props, the trooper, the first-person arms, the sky dome), sounds (WAV), the sample movie's source (AVI), the height map of "tst1" and the hardware file device.def. Seeded:
every run writes the same bytes. Python 3's standard library only.

    python3 tools/samplegen/run.py            # into data/ beside tools/
    python3 tools/samplegen/run.py --data DIR
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import arms  # noqa: E402
import devicedef  # noqa: E402
import movies  # noqa: E402
import props  # noqa: E402
import rollgard  # noqa: E402
import soldier  # noqa: E402
import sky  # noqa: E402
import sounds  # noqa: E402
import terrain  # noqa: E402
import textures  # noqa: E402
import walker  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.normpath(os.path.join(here, "..", "..", "data")))
    args = parser.parse_args()
    names = textures.generate(args.data)
    print("textures:", " ".join(names))
    counts = props.generate(args.data)
    print("models:", ", ".join("%s %d triangles" % kv for kv in counts.items()))
    trooper = soldier.generate(args.data)
    print("trooper: %(bones)d bones, %(triangles)d triangles, %(clips)d clips" % trooper)
    print("first-person arms: %(bones)d bones, %(triangles)d triangles, %(clips)d clips" % arms.generate(args.data))
    print("walker: %(bones)d bones, %(triangles)d triangles, %(clips)d clips" % walker.generate(args.data))
    print("rolling robot: %(bones)d bones, %(triangles)d triangles, %(clips)d clips" % rollgard.generate(args.data))
    print("sounds:", " ".join(sounds.generate(args.data)))
    print("sky dome: %d triangles" % sky.generate(args.data))
    print("movie sources:", " ".join(movies.generate(args.data)))
    print("terrain: %(size)d x %(size)d points, highest %(highest)s m" % terrain.generate(args.data))
    print("device.def: %d vendor sections" % devicedef.generate(args.data))


if __name__ == "__main__":
    main()
