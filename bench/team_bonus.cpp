// One frame of the bonus manager with "sarvel_tanks" on team 1's 64 members
// and "autoturrets" on team 2's 16 posts of 3 turrets each (all standing),
// against a plain loop over the same objects doing the 64 heals and the 16
// post and 48 turret team tests (members found through their characters). Prints the ratio manager / loop (aim: at
// most 2) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "BenchmarkTimes.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostClasses.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaRuntime.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierClasses.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/ThreadScheduler.h"
#include "support/PathLevel.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kMembers = 64;
constexpr int kPosts = 16;
// The hash must come from the same text that names the path in the level bytes and in the posts'
// spawn path property.
constexpr uint32_t kPathName = HashName("bench_turrets");

// Builds the level objects both benchmarks work on and takes them down again. The constructor does
// not report failure itself: missing pieces leave ok_ false or a list short, and Ready tells main.
class World {
public:
    World() {
        SetupLevelHeaps(false);
        OpenLuaState();
        EventManager::Init();
        CreateTeams();
        InitCommandPostTables();
        // The three-node spawn path every post uses, read as the level reader reads it.
        bytes_ = PathLevelBytes("bench_turrets", {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(4, 0, 0)});
        FileStream stream;
        stream.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        // The lookup runs only if the level was read, and it proves that the path is found under
        // its hash.
        ok_ = ReadLevelStream(stream) && FindPath(kPathName) != nullptr;
        soldierRoot_ = std::make_unique<EntitySoldierClass>(HashName("bench_soldier_root"));
        postRoot_ = std::make_unique<CommandBuildingClass>(HashName("bench_post_root"));
        turretRoot_ = std::make_unique<EntityDefenseGridTurretClass>(HashName("bench_grid_root"));
        // The class is derived under the identifier the bonus manager defines for its turrets, and
        // the unique_ptr takes it over. If creation returned null, the cast stays null and the
        // body is skipped.
        turretClass_.reset(turretRoot_->CreateDerivedClass(BonusManager::kTurretClass));
        if (auto* grid = static_cast<EntityDefenseGridTurretClass*>(turretClass_.get())) {
            CollisionPrimitive base;   // a turret class makes turrets only with a model or a body
            base.SetSphere(0.5f);
            grid->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("base"), Matrix4::Identity(), 0, base));
        }
        // Makes the 64 records that the loop below takes, one per member.
        CreateCharacters(kMembers);
        Team* team = Team::GetByIndex(1);
        for (int i = 0; i < kMembers; ++i) {
            EntityDesc desc;
            // Row 3 of the placement is the position, so the soldiers stand one unit apart along
            // x.
            desc.placement.Row(3) = Vector3(static_cast<float>(i), 0, 0);
            auto* s = static_cast<EntitySoldier*>(soldierRoot_->CreateObject(desc));
            s->SetTeam(1);
            s->Initialize();
            s->SetMaxHealth(1e9f);   // never capped while timed
            s->SetHealth(1.0f, false);
            Character* c = Character::TakeFreeRecord();
            c->Setup(1, u"bench", -1);
            // Character and soldier are linked in both directions before the character joins the
            // team. The plain loop later follows member, unit and entity to reach the soldier.
            c->SetUnit(s);
            s->SetCharacter(c);
            team->AppendMember(c);
            soldiers_.push_back(s);
        }
        for (int i = 0; i < kPosts; ++i) {
            EntityDesc desc;
            // The posts stand 20 units apart at z = 50, from x = 0 to x = 300.
            desc.placement.Row(3) = Vector3(20.0f * i, 0, 50);
            auto* host = static_cast<CommandBuilding*>(postRoot_->CreateObject(desc));
            host->SetTeam(2);
            host->Initialize();
            hosts_.push_back(host);
            // A host without a post is still kept for deletion, but posts_ then stays below 16 and
            // Ready returns false.
            if (CommandPost* p = host->GetPost()) {
                p->SetHostProperties(CommandPost::kInstSpawnPath, "bench_turrets");
                posts_.push_back(p);
            }
        }
        // The manager is created and started after the teams, members and posts exist, and the
        // bonuses are set after that. The single Run then puts up the turrets, which must happen
        // before they are collected below.
        CreateBonusManager();
        StartBonusManager();
        BonusManager::SetBonus(1, BonusManager::kSarvelTanks, true);
        BonusManager::SetBonus(2, BonusManager::kAutoTurrets, true);
        BonusManager::Get()->Run(kDt);   // the turrets stand
        // Collects the turrets post entry by post entry, three slots each, so they lie in groups
        // of three. Empty slots are passed over, and the count in Ready then fails.
        for (int e = 0; e < BonusManager::Get()->GetPostEntryCount(); ++e)
            for (int s = 0; s < BonusManager::Get()->GetTurretSlotCount(e); ++s)
                if (GameObject* t = BonusManager::Get()->GetTurret(e, s)) turrets_.push_back(t);
    }
    ~World() {
        // The manager is taken down first, while the objects it works on still exist. Soldiers and
        // hosts go before the classes that made them, and the derived turret class before its
        // root.
        StopBonusManager();
        DestroyBonusManager();
        for (EntitySoldier* s : soldiers_) delete s;
        for (CommandBuilding* h : hosts_) delete h;
        DeleteCommandPosts();
        DestroyTeams();
        DestroyCharacters();
        turretClass_.reset();
        turretRoot_.reset();
        soldierRoot_.reset();
        postRoot_.reset();
        DeleteLevelPaths();
        EventManager::Shutdown();
        CloseLuaState();
        ClearAllThreadSchedules();
    }
    // Requires 64 soldiers, 16 posts and 3 * 16 = 48 turrets. With fewer, the two benchmarks would
    // not do the work the ratio is meant to compare, and PlainFrame could read past the end of
    // turrets_.
    bool Ready() const {
        return ok_ && static_cast<int>(soldiers_.size()) == kMembers && static_cast<int>(posts_.size()) == kPosts &&
               static_cast<int>(turrets_.size()) == 3 * kPosts;
    }
    // The same work written out: 64 heals, 16 post and 48 turret team tests.
    int PlainFrame() {
        int standing = 0, turret = 0;
        const Team* team = Team::GetByIndex(1);
        for (int32_t i = 0; i < team->GetMemberCount(); ++i) {   // the members, as the heal finds them
            Controllable* unit = team->GetMember(i)->GetUnit();
            GameObject* s = unit != nullptr ? unit->GetEntity() : nullptr;
            // Skips members without a unit or entity and those with no health left. Written as a
            // negated comparison, it also skips a health that is not a number.
            if (s == nullptr || !(s->GetHealth() > 0.0f)) continue;
            // Heals one percent of the maximum per second: a maximum of 300 gives 300 * 0.01 / 30
            // = 0.1 per frame. The result is capped at the maximum.
            const float maximum = s->GetMaxHealth(), health = s->GetHealth() + maximum * 0.01f * kDt;
            s->SetHealth(health < maximum ? health : maximum, false);
        }
        for (CommandPost* p : posts_) {
            GameObject* host = p->GetHost();
            if (host == nullptr || host->GetTeam() != 2 || !host->IsAlive()) continue;
            // The index runs on across the posts: post 0 takes turrets 0 to 2, post 1 takes 3 to
            // 5. This pairing relies on no post being skipped above, which holds while the hosts
            // stay alive on team 2.
            for (int i = 0; i < 3; ++i) standing += turrets_[turret++]->GetTeam() == 2 ? 1 : 0;
        }
        return standing;
    }

private:
    bool ok_ = false;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<EntitySoldierClass> soldierRoot_;
    std::unique_ptr<CommandBuildingClass> postRoot_;
    std::unique_ptr<EntityDefenseGridTurretClass> turretRoot_;
    std::unique_ptr<EntityClass> turretClass_;
    std::vector<EntitySoldier*> soldiers_;
    std::vector<CommandBuilding*> hosts_;
    std::vector<CommandPost*> posts_;
    // Not owned: the turrets come from the bonus manager, and the destructor deletes none of them
    // from this list.
    std::vector<GameObject*> turrets_;
};

// Points at main's local world, and is set after Ready has passed and before the benchmarks run.
World* s_world = nullptr;

void BM_BonusManagerFrame(benchmark::State& state) {
    for (auto _ : state) {
        // Uses the same time step as the plain loop, so both heal by the same amount per frame.
        BonusManager::Get()->Run(kDt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BonusManagerFrame)->Unit(benchmark::kNanosecond);

void BM_PlainLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(s_world->PlainFrame());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Built before the benchmarks so that none of the setup is timed. It is destroyed when main
    // returns, after the results have been printed.
    World world;
    if (!world.Ready()) {
        std::printf("team bonus: the world was not built\n");
        return 1;
    }
    s_world = &world;
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // The names must match the benchmark functions, as the times are looked up by them.
    times.PrintRatio("team bonus frame / plain loop (aim at most 2)", "BM_BonusManagerFrame", "BM_PlainLoop");
    return 0;
}
