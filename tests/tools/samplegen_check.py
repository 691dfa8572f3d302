#!/usr/bin/env python3
"""The sample generators are seeded: run into a temporary folder, they write
the same bytes as the sources committed under data/."""

import filecmp
import os
import subprocess
import sys
import tempfile


def main():
    root = sys.argv[1]
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(root, "tools", "samplegen", "run.py"), "--data", out],
                       check=True, stdout=subprocess.DEVNULL)
        written = []
        for folder, _, files in os.walk(out):
            for f in files:
                written.append(os.path.relpath(os.path.join(folder, f), out))
        bad = [f for f in sorted(written)
               if not os.path.exists(os.path.join(root, "data", f)) or
               not filecmp.cmp(os.path.join(out, f), os.path.join(root, "data", f), shallow=False)]
        print("%d files generated, %d differ from data/" % (len(written), len(bad)))
        for f in bad:
            print("  differs:", f)
        return 1 if bad or not written else 0


if __name__ == "__main__":
    sys.exit(main())
