// A shell level of the test's own: "data/_lvl_pc/shell.lvl" below the working
// folder holding one script, "shell_interface", which the shell runs at entry,
// after any further chunks the test writes (classes, models, ...).
//
//   TempFolder folder("sk_shell", TempFolder::kEnterAsLevelRoot);
//   ASSERT_TRUE(WriteShellLevel("shell_ran = true"));
//   ASSERT_TRUE(WriteShellLevel(script, [](ChunkWriter& w) { WriteTestModelChunk(w, "crate", min, max); }));
#pragma once

#include <cstring>
#include <functional>

#include "base/ChunkWriter.h"

inline bool WriteShellLevel(const char* script, const std::function<void(ChunkWriter&)>& before = {}) {
    ChunkWriter w;
    w.Begin("ucfb");
    if (before) before(w);
    w.Begin("scr_");
    w.StringChunk("NAME", "shell_interface");
    w.Chunk("BODY", script, std::strlen(script));
    w.End();
    w.End();
    return w.SaveTo("data/_lvl_pc/shell.lvl");
}
