// "CharacterDeath" raised to 64 handlers sitting under Team, Class and Name
// filters that all accept the victim, against the same 64 Lua functions
// called directly from C (the same two arguments pushed). Prints the time
// ratio event / direct.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchmarkTimes.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/EventManager.h"
#include "Source/script/GameEvents.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "base/MemHeap.h"

namespace {

constexpr int kHandlers = 64;
// One pass is 2000 events to 64 handlers, so 128,000 Lua calls whichever way they are made. Fire
// and CallDirect both loop on this count, and main divides by it, so a change here keeps the two
// comparable.
constexpr int kFires = 2000;

class Victim : public GameObject, public Controllable {
public:
    Victim(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, 0, nullptr), Controllable(nullptr, -1) {}
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // The qualified name calls the geometry base's version directly. A plain GetMatrix() would
    // resolve to this override and recurse without end.
    const Matrix4& GetMatrix() const override { return EntityGeometry::GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
};

struct Scene {
    lua_State* L = nullptr;
    GameObjectClass* cls = nullptr;
    Victim* unit = nullptr;
    Character* victim = nullptr;
    DamageOwner killer;
};

Scene& Get() {
    // Built on the first call and shared by both benchmarks, so they run the same Lua functions.
    // The scene is held by pointer and not deleted, so its destructor does not run at exit.
    static Scene* scene = [] {
        auto* s = new Scene;
        SetupLevelHeaps(false);
        OpenLuaState();
        s->L = GetLuaState();
        EventManager::Init();
        Character::ResetAll();
        s->cls = new GameObjectClass(HashName("bench_trooper"));
        EntityDesc desc;
        desc.objectId = HashName("bench_unit");
        s->unit = new Victim(s->cls, desc);
        s->victim = Character::Get(7);
        // Team 2, class "bench_trooper" and object name "bench_unit" must match the filters
        // written into the script below. If one of them differed, its third of the handlers would
        // stay silent and the event side would be timed on less work.
        s->victim->team = 2;
        s->victim->SetUnit(s->unit);
        s->killer = DamageOwner(Character::Get(3), nullptr, 1, nullptr, nullptr);
        std::string script = "sum = 0 handlers = {} ";
        for (int i = 0; i < kHandlers; ++i) {
            // Each function is kept in the handlers table as well as registered, so that
            // CallDirect can reach it. Lua indices start at 1: i = 0 writes handlers[1] and
            // registers it with OnCharacterDeathTeam, i = 1 writes handlers[2] for
            // OnCharacterDeathClass.
            script += "handlers[" + std::to_string(i + 1) + "] = function(c, k) sum = sum + c + k end ";
            const char* kinds[] = {"Team(handlers[%d], 2) ", "Class(handlers[%d], 'bench_trooper') ",
                                   "Name(handlers[%d], 'bench_unit') "};
            char line[96];
            // The filters rotate with i % 3, which splits the 64 handlers into 22 Team, 21 Class
            // and 21 Name.
            std::snprintf(line, sizeof line, kinds[i % 3], i + 1);
            script += std::string("OnCharacterDeath") + line;
        }
        luaL_dostring(s->L, script.c_str());
        return s;
    }();
    return *scene;
}

// kFires events; the handlers' running sum.
double Fire() {
    Scene& s = Get();
    for (int n = 0; n < kFires; ++n) FireCharacterDeath(s.victim, &s.killer);
    // The script sets sum to 0 once, so this value carries on growing over passes of both
    // benchmarks. It serves as a result the compiler must keep, not as a count for one pass.
    lua_getglobal(s.L, "sum");
    const double sum = lua_tonumber(s.L, -1);
    lua_pop(s.L, 1);
    return sum;
}

// The same handlers called straight, kFires times each; their running sum.
double CallDirect() {
    Scene& s = Get();
    lua_State* L = s.L;
    lua_getglobal(L, "handlers");
    // An absolute index, which stays valid while the function and its arguments are pushed above
    // the table.
    const int table = lua_gettop(L);
    for (int n = 0; n < kFires; ++n) {
        for (int i = 1; i <= kHandlers; ++i) {
            lua_rawgeti(L, table, i);
            LuaPushInt(L, s.victim->GetIndex());
            LuaPushInt(L, s.killer.character->GetIndex());
            // Takes the function and its two arguments off the stack and asks for no results, so
            // after a successful call the table is on top again for the next round.
            lua_pcall(L, 2, 0, 0);
        }
    }
    lua_pop(L, 1);
    lua_getglobal(L, "sum");
    const double sum = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return sum;
}

void BM_CharacterDeathEvent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Fire());
    // An item is one event with its 64 handler calls, not one handler call.
    state.SetItemsProcessed(state.iterations() * kFires);
}
BENCHMARK(BM_CharacterDeathEvent)->Unit(benchmark::kMillisecond);

void BM_DirectLuaCalls(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CallDirect());
    state.SetItemsProcessed(state.iterations() * kFires);
}
BENCHMARK(BM_DirectLuaCalls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Both benchmarks report milliseconds per pass, so * 1e3 / 2000 gives microseconds per event:
    // a pass of 40 ms prints as 20.0 us. The direct figure likewise covers 64 calls, not one.
    std::printf("CharacterDeath to %d filtered handlers %.1f us, %d direct calls %.1f us\n", kHandlers,
                times.Of("BM_CharacterDeathEvent") * 1e3 / kFires, kHandlers, times.Of("BM_DirectLuaCalls") * 1e3 / kFires);
    times.PrintRatio("ratio event/direct", "BM_CharacterDeathEvent", "BM_DirectLuaCalls");
    return 0;
}
