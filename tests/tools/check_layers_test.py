#!/usr/bin/env python3
"""The layer check on small planted trees: a clean tree passes; a reach up,
a reach sideways between sibling layers and a private header included from
another folder each fail with the offending line printed."""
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
'''

CLEAN = {
    'platform/win32/Win32.h': '#pragma once\n',
    'platform/win32/Win32InternalLocal.h': '#pragma once\n',
    'platform/win32/Win32Time.cpp': '#include "platform/win32/Win32InternalLocal.h"\n#include "platform/win32/Win32.h"\n',
    'app/Main.cpp': '#include "Source/core/Game.h"\n',
    'base/Log.cpp': '#include "platform/win32/Win32.h"\n#include <cstdio>\n',
    'sound/Mixer.cpp': '#include "base/Log.h"\n',
    'Source/core/Game.h': '#pragma once\n#include "sound/Mixer.h"\n#include "Graphics/PC/Device.h"\n',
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


if __name__ == '__main__':
    unittest.main()
