// The shell's scripting for fuzz targets and benchmarks that build interface
// screens (the tests use the shell script fixture): fresh level heaps, a Lua
// state with every callback table, the system font and glyph pool and a reset
// GUI manager; Lua source run as the shell runs a level's script (read through
// the level loader as a "scr_" chunk of that name, then DoLuaFile).
//   OpenShellScripting();
//   RunLevelScript("bench_screens", "ScriptCB_AddIFScreen('a') ...");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Source/core/LevelLoader.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/ShellLevelServices.h"

inline void OpenShellScripting() {
    SetupLevelHeaps(false);
    OpenLuaState();
    RegisterScriptCallbacks();
    CreateSystemFont();
    CreateGlyphCache(6000);
    ResetGuiManager();
}

// The script's run status (0: it ran to its end).
inline int RunLevelScript(const char* name, const std::string& body) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("scr_");
    w.StringChunk("NAME", name);
    w.Chunk("BODY", body.data(), body.size());
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ReadLevelStream(stream);
    return DoLuaFile(name);
}
