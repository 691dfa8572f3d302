#!/usr/bin/env python3
"""Layer check: fails on an include that reaches up the layers, or into
another folder's private header, and prints the offending lines.

    tools/check_layers.py [ROOT]        # ROOT defaults to the tree holding this script

The layers come from ROOT/CMakeLists.txt: `sk_folder_library(LIB DIR)` names
each layer's folder and `sk_layer_uses(LIB ...)` what it may use. Code in a
layer folder may include its own folder and the folders of the libraries it
uses (directly or through them). app/, tools/, tests/ and bench/
sit on top and may include any layer. A private header (name ending in
"Local.h", or under a local/ folder) may be included only from its own folder
(for platform/, the interface's folder: platform/d3d9/ for platform/d3d9/gl/),
the folders below it and the tests of that folder (tests/<folder>/).
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp')
TOP_FOLDERS = ('tests', 'bench', 'tools', 'app')   # may include every layer
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(root):
    text = open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read()
    folders = dict(re.findall(r'sk_folder_library\(\s*(\w+)\s+([\w/]+)\s*\)', text))
    uses = {}
    for lib, deps in re.findall(r'sk_layer_uses\(\s*(\w+)\s+([^)]*)\)', text):
        uses[lib] = [d for d in deps.split() if d in folders]
    allowed = {}
    for lib, folder in folders.items():
        seen, stack = {lib}, [lib]
        while stack:
            for dep in uses.get(stack.pop(), []):
                if dep not in seen:
                    seen.add(dep)
                    stack.append(dep)
        allowed[folder] = {folders[l] for l in seen}
    return allowed


def layer_of(path, layers):
    # The longest layer folder that holds the path (app/ is none).
    best = None
    for folder in layers:
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best


def is_private(header):
    return header.endswith('Local.h') or '/local/' in '/' + header


def private_owner(header):
    # Under platform/ a private header belongs to its interface's folder
    # (platform/d3d9/ holds gl/ and recording/), elsewhere to its own folder.
    d = os.path.dirname(header)
    d = d[:-len('/local')] if d.endswith('/local') else d
    parts = d.split('/')
    return '/'.join(parts[:2]) if parts[0] == 'platform' and len(parts) > 2 else d


def check(root):
    layers = read_layers(root)
    problems = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        if rel_top == '.':
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, '/')
            folder = layer_of(path, layers)
            own_dir = os.path.dirname(path)
            try:
                lines = open(os.path.join(root, path), encoding='utf-8', errors='replace').read().splitlines()
            except OSError:
                continue
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                target_layer = layer_of(target, layers)
                if folder is not None and target_layer is not None and target_layer not in layers[folder]:
                    problems.append('%s:%d: %s/ may not include %s/: %s' %
                                    (path, number, folder, target_layer, line.strip()))
                if is_private(target):
                    owner = private_owner(target)
                    if not (own_dir == owner or own_dir.startswith(owner + '/') or own_dir == 'tests/' + owner
                            or own_dir.startswith('tests/' + owner + '/')):
                        problems.append('%s:%d: private header of %s/: %s' % (path, number, owner, line.strip()))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print('layer check: %d include(s) break the layer rules (CONTRIBUTING.md)' % len(problems))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
