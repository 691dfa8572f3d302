#!/usr/bin/env python3
"""Writes the sample content under data/: textures (PNG), models and
animations (glTF 2.0), sounds (WAV) and the height map of "tst1". Seeded:
every run writes the same bytes. Python 3's standard library only.

    python3 tools/samplegen/run.py            # into data/ beside tools/
    python3 tools/samplegen/run.py --data DIR
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import props  # noqa: E402
import textures  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.normpath(os.path.join(here, "..", "..", "data")))
    args = parser.parse_args()
    names = textures.generate(args.data)
    print("textures:", " ".join(names))
    counts = props.generate(args.data)
    print("models:", ", ".join("%s %d triangles" % kv for kv in counts.items()))


if __name__ == "__main__":
    main()
