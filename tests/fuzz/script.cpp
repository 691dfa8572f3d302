// Fuzz target: arbitrary bytes as the data of a "scr_" chunk, read into the
// script list and compiled by the Lua library (not run: a script may loop).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptChunk.h"

namespace {

struct Compile {
    const ScriptChunk* script;
};

void CompileBody(lua_State* L, void* context) {
    const ScriptChunk* s = static_cast<Compile*>(context)->script;
    // A compiled function or the error message.
    luaL_loadbuffer(L, reinterpret_cast<const char*>(s->body), static_cast<size_t>(s->bodySize), "fuzz");
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        SetupLevelHeaps(false);
        OpenLuaState();
        ready = true;
    }
    if (size > 1u << 20) return 0;
    std::vector<uint8_t> bytes(8 + size);
    const uint32_t n = static_cast<uint32_t>(size);
    const uint8_t header[8] = {'s', 'c', 'r', '_', uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    std::copy(header, header + 8, bytes.begin());
    std::copy(data, data + size, bytes.begin() + 8);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz") && ReadScriptChunk(chunk)) {
        ScriptChunk* record = GetScriptChunk(0);
        if (record != nullptr && record->body != nullptr) {
            Compile compile{record};
            LuaRunUnpanicked(&CompileBody, &compile);
        }
    }
    FreeAllScriptBodies();
    ClearScriptList();
    return 0;
}
