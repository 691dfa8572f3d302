#!/usr/bin/env python3
"""The layer check on small planted trees: a clean tree passes; a reach up,
a reach sideways between sibling layers, a private header included from
another folder, a reach up the order inside Source/, a face that reaches up, a
relative include and a stale allow-list line each fail with the offending line
printed; an allow-listed breach passes."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check_layers.py')

CMAKE = '''
sk_folder_library(sk_platform platform)
sk_folder_library(sk_base     base)
sk_folder_library(sk_sound    sound)
sk_folder_library(sk_graphics Graphics)
sk_folder_library(sk_game     Source)
sk_layer_uses(sk_platform SDL2::SDL2)
sk_layer_uses(sk_base     sk_platform ZLIB::ZLIB)
sk_layer_uses(sk_sound    sk_base sk_platform)
sk_layer_uses(sk_graphics sk_base sk_platform)
sk_layer_uses(sk_game     sk_sound sk_graphics sk_base sk_platform)
# The order inside Source/ and inside Graphics/.
sk_folder_level(Source 1 collision world)
sk_folder_level(Source 2 objects)
sk_folder_level(Source 3 script)
sk_folder_level(Source 4 core)
sk_source_faces(*Services.h *Classes.h core/MissionSession.h)
sk_folder_level(Graphics 1 PC)
sk_folder_level(Graphics 2 scene)
'''

CLEAN = {
    'platform/win32/Win32.h': '#pragma once\n',
    'platform/win32/Win32InternalLocal.h': '#pragma once\n',
    'platform/win32/Win32Time.cpp': '#include "platform/win32/Win32InternalLocal.h"\n#include "platform/win32/Win32.h"\n',
    'app/Main.cpp': '#include "Source/core/Game.h"\n',
    'base/Log.cpp': '#include "platform/win32/Win32.h"\n#include <cstdio>\n',
    'sound/Mixer.cpp': '#include "base/Log.h"\n',
    'Source/core/Game.h': '#pragma once\n#include "sound/Mixer.h"\n#include "Graphics/PC/Device.h"\n',
    'Source/core/MissionSession.h': '#pragma once\n',
    'Source/collision/Body.h': '#pragma once\n',
    'Source/world/Terrain.cpp': '#include "Source/collision/Body.h"\n#include "Source/script/ScriptServices.h"\n',
    'Source/objects/Object.cpp': '#include "Source/world/Terrain.h"\n#include "Source/core/MissionSession.h"\n'
                                 '#include "Source/script/EventClasses.h"\n#include "Source/objects/Object.h"\n',
    'Source/objects/Object.h': '#pragma once\n',
    'Source/script/ScriptServices.h': '#pragma once\n#include "Source/objects/Object.h"\n',
    'Source/script/EventClasses.h': '#pragma once\n',
    'Source/script/Event.h': '#pragma once\n',
    'Source/core/Flow.cpp': '#include "Source/script/Event.h"\n',
    'tests/Source/objects/ObjectTest.cpp': '#include "Source/core/Flow.h"\n#include "support/Helper.h"\n'
                                           '#include "Fixture.h"\n',
    'tests/Source/objects/Fixture.h': '#pragma once\n',
    'tests/support/Helper.h': '#pragma once\n',
    'tools/layer_allowlist.txt': '# old breaches\nSource/objects/Old.cpp -> Source/core/Flow.h\n',
    'Source/objects/Old.cpp': '#include "Source/core/Flow.h"\n',
    'Graphics/scene/Light.cpp': '#include "Graphics/PC/Device.h"\n',
    'tests/platform/win32/Win32TimeTest.cpp': '#include "platform/win32/Win32InternalLocal.h"\n',
    'bench/mix.cpp': '#include "Source/core/Game.h"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'CMakeLists.txt'), 'w') as f:
            f.write(CMAKE)
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout


class LayerCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), (0, ''))

    def test_planted_includes_fail_with_their_lines(self):
        cases = [
            ('base/Thread.cpp', '#include "Source/net/NetServices.h"', 'base/Thread.cpp:2: base/ may not include Source/'),
            ('platform/Files.cpp', '#include "base/Log.h"', 'platform/Files.cpp:2: platform/ may not include base/'),
            ('sound/Reader.cpp', '#include "Graphics/PC/Device.h"', 'sound/Reader.cpp:2: sound/ may not include Graphics/'),
            ('base/Heap.cpp', '#include "platform/win32/Win32InternalLocal.h"', 'base/Heap.cpp:2: private header of platform/'),
            ('tests/base/HeapTest.cpp', '#include "platform/win32/Win32InternalLocal.h"',
             'tests/base/HeapTest.cpp:2: private header of platform/'),
            ('Source/objects/Spawn.cpp', '#include "Source/script/Event.h"',
             'Source/objects/Spawn.cpp:2: objects/ (level 2) may not include script/ (level 3)'),
            ('Source/collision/Grid.cpp', '#include "Source/core/Flow.h"',
             'Source/collision/Grid.cpp:2: collision/ (level 1) may not include core/ (level 4)'),
            ('Source/script/ScriptServices.h', '#include "Source/core/Flow.h"',
             'Source/script/ScriptServices.h:2: script/ (level 3) may not include core/ (level 4)'),
            ('tests/Source/objects/Other.cpp', '#include "../script/Event.h"',
             'tests/Source/objects/Other.cpp:2: relative include'),
            ('Source/world/Region.cpp', '#include "./Terrain.h"', 'Source/world/Region.cpp:2: relative include'),
            ('tests/Source/Other.cpp', '#include "objects/Fixture.h"', 'tests/Source/Other.cpp:2: relative include'),
            ('Graphics/PC/Queue.cpp', '#include "Graphics/scene/SceneServices.h"',
             'Graphics/PC/Queue.cpp:2: PC/ (level 1) may not include scene/ (level 2), the order inside Graphics/'),
        ]
        for path, line, expected in cases:
            with self.subTest(path=path):
                tree = dict(CLEAN)
                tree[path] = '// planted\n' + line + '\n'
                code, out = run(tree)
                self.assertEqual(code, 1)
                self.assertIn(expected, out)
                self.assertIn(line, out)
                self.assertEqual(out.count('\n'), 2)   # the one offending line and the summary

    def test_a_breach_of_the_order_names_the_faces_and_is_not_for_the_list(self):
        tree = dict(CLEAN)
        tree['Source/objects/Spawn.cpp'] = '#include "Source/script/Event.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1)
        self.assertIn('ask script/ through its faces (EventClasses.h, ScriptServices.h), a hook or a virtual', out)
        self.assertIn('never added to tools/layer_allowlist.txt', out)

    def test_stale_allowlist_line_fails(self):
        tree = dict(CLEAN)
        tree['Source/objects/Old.cpp'] = '#include "Source/objects/Object.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1)
        self.assertIn('tools/layer_allowlist.txt:2: stale line', out)
        self.assertIn('Source/objects/Old.cpp -> Source/core/Flow.h', out)
        self.assertEqual(out.count('\n'), 2)

    def test_allowlist_line_covers_one_include_only(self):
        tree = dict(CLEAN)
        tree['Source/objects/Old.cpp'] = '#include "Source/core/Flow.h"\n#include "Source/core/Flow.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1)
        self.assertIn('Source/objects/Old.cpp:2: objects/ (level 2) may not include core/ (level 4)', out)

    def test_folder_without_a_level_fails(self):
        tree = dict(CLEAN)
        tree['Source/radar/Radar.cpp'] = '#include "Source/objects/Object.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1)
        self.assertIn('Source/radar/: no level in the order', out)


if __name__ == '__main__':
    unittest.main()
