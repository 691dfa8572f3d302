// Fixture of the script tests: fresh level heaps (and with them fresh Lua
// pools), an empty script list and an open Lua state; helpers to read
// scripts through the level loader and to run Lua text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "Source/core/LevelLoader.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptChunk.h"
#include "support/MemoryLevel.h"

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseLuaState();
        ClearRunningLuaScript();
        ClearScriptList();
        SetupLevelHeaps(UseShellPools());
        OpenLuaState();
        L = GetLuaState();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        CloseLuaState();
        DestroyLuaPools();
        ClearRunningLuaScript();
        ClearScriptList();
    }
    virtual bool UseShellPools() const { return false; }

    // A level file of "scr_" chunks {name, body}, read through the level loader.
    static void ReadScripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
        ChunkWriter w;
        w.Begin("ucfb");
        for (const auto& [name, body] : scripts) {
            w.Begin("scr_");
            w.StringChunk("NAME", name.c_str());
            w.Chunk("BODY", body.data(), body.size());
            w.End();
        }
        w.End();
        ReadLevelBytes(w.Bytes());
    }
    static void ReadLevelBytes(std::vector<uint8_t> bytes) { ReadMemoryLevel(bytes); }

    // Runs Lua text; the status of load and call (0 = success).
    int Run(const char* text) {
        int status = luaL_loadstring(L, text);
        if (status == 0) status = lua_pcall(L, 0, 0, 0);
        if (status != 0) {
            lastError = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
            lua_pop(L, 1);
        }
        return status;
    }
    // The value of a Lua expression as text ("nil", "true", numbers with 17 digits).
    std::string Eval(const char* expression) {
        const std::string chunk = std::string("local v = ") + expression +
                                  " if type(v) == 'number' then return string.format('%.17g', v) end return tostring(v)";
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string value = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
    std::string lastError;
};
