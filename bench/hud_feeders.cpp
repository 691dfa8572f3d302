// One frame of the HUD's game event feeders (UpdateHudGameEvents) for a
// local player standing still with nothing changed (health, team numbers,
// statistics, flags, map, lock-on and missile warning: the caches hold),
// against one frame that only reads the same fields into locals. Prints the time ratio feeders / reads (aim: at
// most 3).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchmarkTimes.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/MissionTimers.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/LuaRuntime.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "support/FedUnit.h"

namespace {

// Plain pointers without ownership: no destructor releases the player or the unit, and they stay
// in place until the process ends.
struct Scene {
    Character* player = nullptr;
    FedUnit* unit = nullptr;
};

// Builds the world on the first call and returns the same one afterwards. The order matters: heaps
// and Lua state come first, then the HUD and teams, then the player and its unit. The last step
// runs the feeders themselves, so everything they read has to be in place by then.
Scene& Get() {
    static Scene* scene = [] {
        auto* s = new Scene;
        SetupLevelHeaps(false);
        OpenLuaState();
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        CreateTeams();
        Team::GetByIndex(1)->SetStartingReinforcements(50);
        // Differs from the starting 50 on purpose of the check in main, which looks for 37 in the
        // feed and so cannot be satisfied by the starting count.
        Team::GetByIndex(1)->SetReinforcementCount(37);
        Character::ResetAll();
        s->player = Character::TakeFreeRecord();
        // Uses local slot 0, the slot through which BM_ReadFields later looks up the active
        // character.
        s->player->Setup(1, u"bench_player", GetLocalPlayerSlot(0));
        auto* cls = new GameObjectClass(HashName("bench_trooper"));
        cls->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        s->unit = new FedUnit(cls);
        s->unit->SetMaxHealth(100.0f);
        // Full health equal to the maximum. main compares the fed value with exactly 100, which a
        // float holds without rounding.
        s->unit->SetHealth(100.0f, false);
        // The link is made in both directions: the character refers to the unit here, and the unit
        // to its character in the next call.
        s->player->SetUnit(s->unit);
        s->unit->SetCharacter(s->player);
        // The first frames see every value as new. Running them here keeps that work out of the
        // timed loop, which is meant to measure unchanged values.
        for (int i = 0; i < 3; ++i) UpdateHudGameEvents();   // the caches settle
        return s;
    }();
    return *scene;
}

void BM_FeederFrame(benchmark::State& state) {
    // Makes sure the scene exists before timing starts; after the call in main this only returns
    // it.
    Get();
    for (auto _ : state) {
        UpdateHudGameEvents();
        // Makes the compiler treat memory as read and changed after each frame, so the feeders'
        // stores are kept and their inputs are loaded again.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FeederFrame);

// The fields the feeders read, each into a local the optimiser must keep.
void BM_ReadFields(benchmark::State& state) {
    Get();
    for (auto _ : state) {
        float now = GetMissionTime();
        // Only the two pointers are read, not what the timers hold; the energy bar and the vehicle
        // below are treated the same way.
        const void* timers[2] = {GetHudTimer(), GetMissionClockTimer()};
        benchmark::DoNotOptimize(now);
        benchmark::DoNotOptimize(timers);
        // The result is used without a null check, as are its controllable and that one's entity.
        // This holds only because Get() has set up the player in slot 0 and given it a unit.
        const Character* c = Character::GetActive(GetLocalPlayerSlot(0));
        benchmark::DoNotOptimize(c);
        bool shown[2] = {IsSpawnDisplayShown(), IsScopeDisplayOn(0)};
        benchmark::DoNotOptimize(shown);
        float alpha = GetProfileReticuleAlpha(c->GetProfile());
        benchmark::DoNotOptimize(alpha);
        bool bonuses[2] = {BonusManager::IsBonusActive(c->GetTeamIndex(), 0xC10B9CDCu),
                           BonusManager::IsBonusActive(c->GetTeamIndex(), 0x85AD826Du)};
        benchmark::DoNotOptimize(bonuses);
        Controllable* controlled = c->GetControllable();
        GameObject* entity = controlled->GetEntity();
        float health = entity->GetHealth(), maximum = entity->GetMaxHealth();
        benchmark::DoNotOptimize(health);
        benchmark::DoNotOptimize(maximum);
        // Team numbers start at 1 here, while the feed that main checks counts from 0: team 1
        // appears there as teams[0].
        for (int n = 1; n <= 2; ++n) {
            const Team* t = Team::GetByIndex(n);
            int32_t r = t->GetReinforcements(), m = t->GetStartingReinforcements(), p = t->GetPoints();
            float bleed = t->GetBleedRate();
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(m);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(bleed);
        }
        const CharacterStats* stats = c->GetStats();
        // Seven getter calls fill five values, as the first and the last are sums.
        // GetPoints(false) is called twice, once for the total and once by itself.
        int32_t values[5] = {stats->GetPoints(true) + stats->GetPoints(false), stats->GetKills(-1, -1),
                             stats->GetDeaths(-1, -1), stats->GetPoints(false),
                             stats->GetPostCaptures(-1) + stats->GetFlagCaptures(-1, -1)};
        benchmark::DoNotOptimize(values);
        for (int w = 0; w < 2; ++w) {
            int32_t index = controlled->GetWeaponIndex(w);
            benchmark::DoNotOptimize(index);
        }
        int flags = FlagItem::GetCount();
        benchmark::DoNotOptimize(flags);
        Controllable* vehicle = c->GetVehicle();
        benchmark::DoNotOptimize(vehicle);
        EnergyBar* energy = controlled->GetEnergyBar();
        float shield = entity->GetShield(), maximumShield = entity->GetMaxShield();
        benchmark::DoNotOptimize(energy);
        benchmark::DoNotOptimize(shield);
        benchmark::DoNotOptimize(maximumShield);
        const ControlRecord* record = OvInputManager::GetControlRecord(0);
        bool toggle = record->TestBit(28);
        const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0);
        // A player without a map element gives a null pointer here, which reads as mode 0.
        int32_t mode = map != nullptr ? map->GetMode() : 0;
        uint8_t hidden = OvInputManager::GetLcdViewFlag();
        // Four separate kind tests on the same entity; all are made whatever the earlier ones
        // return, since each fills its own array entry.
        bool kinds[4] = {entity->IsKindOf(HashName("EntityFlyer")), entity->IsKindOf(HashName("EntityBuildingArmed")),
                         entity->IsKindOf(HashName("MountedTurret")), entity->IsKindOf(HashName("EntitySoldier"))};
        float missile = controlled->GetIncomingMissile().state;
        benchmark::DoNotOptimize(toggle);
        benchmark::DoNotOptimize(mode);
        benchmark::DoNotOptimize(hidden);
        benchmark::DoNotOptimize(kinds);
        benchmark::DoNotOptimize(missile);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadFields);

}  // namespace

int main(int argc, char** argv) {
    // Initialize comes first so that the library takes its flags out of argv. The scene is then
    // built by the condition below, whose comma operator runs Get() before the feed is read; the
    // other way round the feed would be checked before the feeders had run.
    benchmark::Initialize(&argc, argv);
    // The frame times the fed player only when the feeders reached its unit and teams.
    if (Get(), GetHudPlayerFeed().unitHealth != 100.0f || GetHudPlayerFeed().teams[0].reinforcements != 37) {
        // Either mismatch ends the program with exit code 1 before any benchmark runs, so no ratio
        // is printed for a player the feeders did not reach.
        std::printf("the local player is not fed\n");
        // The scene has no destructor to do this, so both ways out of main tear the HUD down
        // themselves.
        HUD::Manager::Teardown();
        return 1;
    }
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Both benchmarks do one frame per iteration, so their times divide directly: 300 ns against
    // 100 ns is a ratio of 3, the upper end of the aim.
    times.PrintRatio("ratio feeders/reads", "BM_FeederFrame", "BM_ReadFields");
    HUD::Manager::Teardown();
    return 0;
}
