// Fuzz target: arbitrary bytes as the data of a "scr_" chunk, read into the
// script list and run as the game runs a held script (binary chunks are
// refused, source text is compiled and called in the script sandbox). An
// instruction budget, kept by a count hook, ends scripts that loop. The
// native functions are registered, and a mission's teams, spawn manager and
// characters exist, so scripts reach the team, character and timer functions;
// the mission's AI is set up, so they reach the goal and difficulty functions;
// the bonus manager runs a frame after each script, and the ambient birds and fish of the kinds it set are
// launched and run 60 frames.
// The system font exists, so scripts build interface screens; the GUI
// manager's frame runs after each script (delivering what it pushed or
// popped), and every screen and element it made is deleted after it, while
// the globals keep their (now foreign) pointers for the next runs. A spawn
// display is built over what the script made ("ifs_pc_SpawnSelect_fnInit")
// and runs a few frames before the screens go.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptChunk.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"

namespace {

constexpr int kBudgetInstructions = 200000;
constexpr int kRunsPerState = 500;   // a fresh state now and then: scripts keep globals

// Once the budget is spent every instruction raises an error, so even a
// script that catches errors ends.
void Budget(lua_State* L, lua_Debug*) {
    lua_sethook(L, &Budget, LUA_MASKCOUNT, 1);
    luaL_error(L, "instruction budget spent");
}

void FreshState() {
    CleanupAI();
    ClearInterfaceScreens();
    DestroyFonts();
    ClearTimerTable();
    DestroySpawnManager();
    StopBonusManager();
    DestroyBonusManager();
    DestroyTeams();
    GetTimerPool()->Release();
    SetupLevelHeaps(false);
    OpenLuaState();
    RegisterScriptCallbacks();
    CreateTeams();
    CreateBonusManager();
    StartBonusManager();
    CreateSpawnManager();
    SpawnManager::Get()->SetUnitCount(1, 2);
    SpawnManager::Get()->SetUnitCount(2, 2);
    SpawnManager::Begin();
    SetupAI();   // the goal and difficulty functions act on the mission's AI
    CreateSystemFont();
    CreateGlyphCache(6000);
    ResetGuiManager();
    SetSpawnDisplayAutoMode(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (runs++ % kRunsPerState == 0) FreshState();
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
            // Run under one known name, as DoLuaFile runs a held script.
            record->name = HashName("fuzz");
            lua_sethook(GetLuaState(), &Budget, LUA_MASKCOUNT, kBudgetInstructions);
            DestroyParticleManagers();
            CreateLeafParticles();
            CreateBirdParticles();
            CreateFishParticles();
            DoLuaFile("fuzz");
            lua_sethook(GetLuaState(), &Budget, LUA_MASKCOUNT, kBudgetInstructions);
            GuiManager::Instance().Update(0.016f);
            if (BonusManager* bonuses = BonusManager::Get()) bonuses->Run(6.0f);   // past the announcement delay
            // The bird and fish kinds it set, at mission start: birds and fish launched, 60 frames, the unload.
            SetupEffectRenderData();
            ScatterBirds(20, Vector3(0, 5, 0));
            ScatterFish(Vector3(0, 0, 0), 25, 4.0f);
            for (int frame = 0; frame < 60; ++frame) {
                BirdParticleManager::Get()->Run(1.0f / 30.0f);
                FishParticleManager::Get()->Run(1.0f / 30.0f);
                LeafParticleManager::Get()->Run(1.0f / 30.0f);
            }
            DestroyParticleManagers();
            // The spawn screen over whatever the script built; it lives only as long as the screens.
            CreateSpawnDisplay();
            PrepareSpawnDisplay();
            if (SpawnDisplay* display = SpawnDisplay::GetInstance())
                for (int frame = 0; frame < 4; ++frame) {
                    display->Run(0.05f);
                    GuiManager::Instance().Update(0.016f);
                }
            DestroySpawnDisplay();
            lua_sethook(GetLuaState(), nullptr, 0, 0);
            ClearInterfaceScreens();
        }
    }
    FreeAllScriptBodies();
    ClearScriptList();
    return 0;
}
