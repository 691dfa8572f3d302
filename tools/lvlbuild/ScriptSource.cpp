/*
 * Checks that a Lua source compiles, then writes its name and unchanged bytes as one scr_ chunk;
 * nothing is written until both the name and the source have passed.
 */
#include "tools/lvlbuild/ScriptSource.h"

#include <lua5.1/lua.hpp>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"

bool ScriptSource::Write(ChunkWriter& writer, const std::string& name, const std::string& body,
                         const std::string& file, BuildLog& log) {
    // The name is written as a zero-terminated string, so a zero byte inside it would cut it
    // short.
    if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos) {
        log.Error(file, 0, "script name '%s' must have 1 to %zu characters", name.c_str(), kMaxNameLength);
        return false;
    }
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        log.Error(file, 0, "cannot create a Lua state to check the script");
        return false;
    }
    // The leading '@' tells Lua that the chunk name is a file name, which gives its messages the
    // form file:line.
    const std::string chunkName = "@" + file;
    const int status = luaL_loadbuffer(L, body.data(), body.size(), chunkName.c_str());
    if (status != 0) {
        // The message belongs to the Lua state, so it is logged before lua_close frees it.
        const char* message = lua_tostring(L, -1);
        log.Raw(message != nullptr ? message : file + ": script does not compile");
    }
    lua_close(L);
    if (status != 0) return false;

    writer.Begin("scr_");
    writer.StringChunk("NAME", name.c_str());
    writer.Chunk("BODY", body.data(), body.size());
    writer.End();
    return true;
}
