// A shell level of the test's own: "data/_lvl_pc/shell.lvl" below the working
// folder holding one script, "shell_interface", which the shell runs at entry.
//
//   TempFolder folder("sk_shell", TempFolder::kEnterAsLevelRoot);
//   ASSERT_TRUE(WriteShellLevel("shell_ran = true"));
#pragma once

#include <cstring>

#include "base/ChunkWriter.h"

inline bool WriteShellLevel(const char* script) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("scr_");
    w.StringChunk("NAME", "shell_interface");
    w.Chunk("BODY", script, std::strlen(script));
    w.End();
    w.End();
    return w.SaveTo("data/_lvl_pc/shell.lvl");
}
