#!/usr/bin/env python3
"""Layer check: fails on an include that reaches up the layers, up the order
of the folders inside a layer (the game's subsystems inside Source/), into
another folder's private header, or along a relative path, and prints the
offending lines.

    tools/check_layers.py [ROOT]        # ROOT defaults to the tree holding this script

Everything comes from ROOT/CMakeLists.txt (one copy of the rules):
- `sk_folder_library(LIB DIR)` names each layer's folder and `sk_layer_uses(LIB ...)`
  what it may use. Code in a layer folder may include its own folder and the folders
  of the libraries it uses (directly or through them). app/, tools/, tests/ and
  bench/ sit on top and may include any layer.
- `sk_folder_level(TOP N folders...)` gives the order inside the layer folder
  TOP: a file in TOP/<folder>/ includes headers of its own level and below.
  Inside Source/, headers matching `sk_source_faces(...)` (a file-name pattern,
  or a path under Source/) are faces, which any level may include; a face itself
  keeps the order in what it includes. ROOT/tools/layer_allowlist.txt lists the
  breaches of an order that were there when the order came: a listed include
  passes, a listed include that is gone fails (remove its line), and nothing is
  ever added to it.
A private header (name ending in "Local.h", or under a local/ folder) may be
included only from its own folder (for platform/, the interface's folder:
platform/d3d9/ for platform/d3d9/gl/), the folders below it and the tests of that
folder (tests/<folder>/). An include names its header from the root of the tree
(tests/ and bench/ also from tests/) or, bare, from its own folder; "../" and "./"
are refused.
"""
import collections
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp')
TOP_FOLDERS = ('tests', 'bench', 'tools', 'app')   # may include every layer
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ALLOWLIST = 'tools/layer_allowlist.txt'
NO_ADDING = ('a new breach is fixed by its author, never added to %s (it only shrinks)' % ALLOWLIST)


def cmake_text(root):
    text = open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read()
    return re.sub(r'#[^\n]*', '', text)


def read_layers(text):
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


def read_folder_order(text):
    """{top: {folder: level}} of sk_folder_level and the face patterns of sk_source_faces."""
    levels = {}
    for top, level, names in re.findall(r'sk_folder_level\(\s*([\w/]+)\s+(\d+)\s+([^)]*)\)', text):
        for name in names.split():
            levels.setdefault(top, {})[name] = int(level)
    faces = []
    for names in re.findall(r'sk_source_faces\(([^)]*)\)', text):
        faces.extend(names.split())
    return levels, faces


def is_face(header, faces):
    # header is a path under Source/ ("Source/net/NetRoles.h").
    rel = header[len('Source/'):]
    name = os.path.basename(header)
    return any(fnmatch.fnmatchcase(rel if '/' in f else name, f) for f in faces)


def ordered_folder(path, levels):
    """(top, folder) of a path inside an ordered layer folder, else (None, None)."""
    for top in levels:
        if path.startswith(top + '/'):
            rest = path[len(top) + 1:].split('/')
            return (top, rest[0]) if len(rest) > 1 else (top, None)
    return None, None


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


def resolve(root, path, target):
    """The include's header as a path from the root, or None for a relative
    include (one with ./ or ../, or a sub-path found only beside the file)."""
    if any(part in ('.', '..') for part in target.split('/')):
        return None
    own_dir = os.path.dirname(path)
    if '/' not in target and os.path.isfile(os.path.join(root, own_dir, target)):
        return os.path.join(own_dir, target) if own_dir else target
    if path.split('/')[0] in ('tests', 'bench') and os.path.isfile(os.path.join(root, 'tests', target)):
        return 'tests/' + target
    if '/' in target and own_dir and os.path.isfile(os.path.join(root, own_dir, target)) \
            and not os.path.isfile(os.path.join(root, target)):
        return None
    return target


def folder_faces(root, top, folder, faces):
    if top != 'Source':
        return []
    try:
        names = sorted(os.listdir(os.path.join(root, top, folder)))
    except OSError:
        return []
    return [n for n in names if n.endswith('.h') and is_face('%s/%s/%s' % (top, folder, n), faces)]


def read_allowlist(root):
    entries = []   # (line number, "file -> header")
    try:
        lines = open(os.path.join(root, ALLOWLIST), encoding='utf-8').read().splitlines()
    except OSError:
        return entries
    for number, line in enumerate(lines, 1):
        line = line.split('#', 1)[0].strip()
        if line:
            entries.append((number, ' -> '.join(p.strip() for p in line.split('->'))))
    return entries


def check(root):
    text = cmake_text(root)
    layers = read_layers(text)
    levels, faces = read_folder_order(text)
    problems = []
    breaches = []   # (key, message) of includes against the order inside a layer
    unknown = set()
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        if rel_top == '.':
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, '/')
            folder = layer_of(path, layers)
            own_dir = os.path.dirname(path)
            own_top, own_source = ordered_folder(path, levels)
            if own_source is not None and own_source not in levels[own_top]:
                unknown.add((own_top, own_source))
            try:
                lines = open(os.path.join(root, path), encoding='utf-8', errors='replace').read().splitlines()
            except OSError:
                continue
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                where = '%s:%d: ' % (path, number)
                target = resolve(root, path, m.group(1))
                if target is None:
                    problems.append(where + 'relative include, name the header from the root of the tree: ' +
                                    line.strip())
                    continue
                target_layer = layer_of(target, layers)
                if folder is not None and target_layer is not None and target_layer not in layers[folder]:
                    problems.append(where + '%s/ may not include %s/: %s' % (folder, target_layer, line.strip()))
                if is_private(target):
                    owner = private_owner(target)
                    if not (own_dir == owner or own_dir.startswith(owner + '/') or own_dir == 'tests/' + owner
                            or own_dir.startswith('tests/' + owner + '/')):
                        problems.append(where + 'private header of %s/: %s' % (owner, line.strip()))
                target_top, target_source = ordered_folder(target, levels)
                if own_source is None or target_top != own_top or target_source is None:
                    continue
                order = levels[own_top]
                if target_source not in order:
                    unknown.add((target_top, target_source))
                    continue
                if own_source not in order or (own_top == 'Source' and is_face(target, faces)):
                    continue
                if order[target_source] > order[own_source]:
                    offered = folder_faces(root, own_top, target_source, faces)
                    if offered:
                        hint = 'its faces (%s), a hook or a virtual' % ', '.join(offered)
                    elif own_top == 'Source':
                        hint = 'a face it offers, a hook or a virtual'
                    else:
                        hint = 'a hook, a virtual or a plain record the higher folder fills'
                    breaches.append(('%s -> %s' % (path, target),
                                     where + '%s/ (level %d) may not include %s/ (level %d), the order inside %s/: '
                                     '%s; ask %s/ through %s; %s' %
                                     (own_source, order[own_source], target_source, order[target_source], own_top,
                                      line.strip(), target_source, hint, NO_ADDING)))
    for top, name in sorted(unknown):
        problems.append('%s/%s/: no level in the order: add it to an sk_folder_level line of CMakeLists.txt'
                        % (top, name))
    allowed = collections.Counter()
    allow_lines = collections.defaultdict(list)
    for number, key in read_allowlist(root):
        allowed[key] += 1
        allow_lines[key].append(number)
    for key, message in breaches:
        if allowed[key] > 0:
            allowed[key] -= 1
        else:
            problems.append(message)
    for key, left in sorted(allowed.items()):
        for number in allow_lines[key][len(allow_lines[key]) - left:]:
            problems.append('%s:%d: stale line, the include is gone: remove the line (the allow-list only '
                            'shrinks): %s' % (ALLOWLIST, number, key))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print('layer check: %d problem(s) with the layer rules (CONTRIBUTING.md)' % len(problems))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
