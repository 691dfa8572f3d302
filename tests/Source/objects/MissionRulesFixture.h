// Fixture of the mission-rule tests: the object-test set-up plus teams, a
// spawn manager, a soldier class per side, a command post per side and a
// frame step that runs the manager and every character.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierClasses.h"
#include "Source/world/LevelBoundary.h"
#include "base/MemoryPool.h"
#include "base/StringPool.h"
#include "support/ObjectWorldTest.h"

class MissionRulesTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        GetAIRandomGenerator() = RandomGenerator();   // the bots' class picks do not hang on earlier tests' draws
        CreateTeams();
        CreateSpawnManager();
        ClearPointTable();
        ResetHudGameEvents();
        ResetNetCharacterServices();
        soldierRoot = std::make_unique<EntitySoldierClass>(HashName("rules_soldier_root"));
        for (int t = 1; t <= 2; ++t) {
            char name[32];
            std::snprintf(name, sizeof name, "rules_trooper_%d", t);
            troopers[t] = new EntitySoldierClass(soldierRoot.get(), HashName(name));
            troopers[t]->SetProperty(GameObjectClass::kPropMaxHealth, "100");
            ownedClasses.emplace_back(troopers[t]);
            Team::GetByIndex(t)->AddClass(troopers[t], 0, Team::kUnlimited);
            Team::GetByIndex(t)->SetReinforcementCount(100);
        }
        postRoot = std::make_unique<CommandBuildingClass>(HashName("rules_post_root"));
        // Four class spawn points on a ring of 4 around the host.
        postRoot->SetProperty(CommandPostClass::kPropSpawnPointCount, "4");
        for (const char* point : {"4 0 0 0", "0 0 4 90", "-4 0 0 180", "0 0 -4 270"})
            postRoot->SetProperty(CommandPostClass::kPropSpawnPoint, point);
        for (int t = 1; t <= 2; ++t) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(t == 1 ? -50.0f : 50.0f, 0, 0);
            posts[t].reset(static_cast<CommandBuilding*>(postRoot->CreateObject(desc)));
            posts[t]->SetTeam(t);
            posts[t]->Initialize();
        }
    }
    void TearDown() override {
        for (EntitySoldier* s : LiveSoldiers()) delete s;
        dead.clear();
        DestroySpawnManager();   // the characters go with it
        for (auto& p : posts) p.reset();
        DeleteCommandPosts();
        DestroyTeams();
        ownedClasses.clear();
        soldierRoot.reset();
        postRoot.reset();
        LevelBoundary::Clear();
        SetPreGameCountdownActive(false);
        SetDemoMode(false);
        SpawnManager::SetMaxBotsPerTeam(kDefaultSessionBots);
        ObjectWorldTest::TearDown();
        // The pools' blocks lie in this test's level heaps, which the next test lays out anew.
        ClearTimerTable();
        MemoryPool::ReleaseAll();
    }

    SpawnManager* Manager() { return SpawnManager::Get(); }
    // Creates the characters and runs their set-up: character 0 is the local
    // player (team 1, never ready until he chooses), then the bots of team 1
    // (1 .. bots1), then those of team 2.
    void BeginMission(int bots1, int bots2) {
        Manager()->SetSpawnDelay(1, 1.0f, 0.5f);
        Manager()->SetSpawnDelay(2, 1.0f, 0.5f);
        Manager()->SetUnitCount(1, bots1 + 1);
        Manager()->SetUnitCount(2, bots2);
        LoadTeamSideNames();
        SpawnManager::Begin();
        FinishTeamSetup();
    }
    // One frame of the rules, the soldiers' own steps included (dead ones are deleted).
    void Frame(float dt) {
        Manager()->Run(dt);
        for (int32_t i = 0; i < Character::GetCount(); ++i) GetCharacter(i)->Run(dt);
        for (EntitySoldier* s : LiveSoldiers())
            if (!s->Run(dt)) {
                dead.erase(std::remove(dead.begin(), dead.end(), s), dead.end());
                delete s;
            }
    }
    void Frames(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
    // The soldiers that characters hold or that died and still lie in the world.
    std::vector<EntitySoldier*> LiveSoldiers() {
        std::vector<EntitySoldier*> out;
        for (int32_t i = 0; i < Character::GetCount(); ++i) {
            Controllable* u = GetCharacter(i)->GetUnit();
            if (u != nullptr) out.push_back(static_cast<EntitySoldier*>(u->GetEntity()));
        }
        for (EntitySoldier* s : dead)
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        return out;
    }
    int AliveOf(int team) {
        int n = 0;
        for (int32_t i = 0; i < Character::GetCount(); ++i)
            n += GetCharacter(i)->GetTeamIndex() == team && GetCharacter(i)->GetUnit() != nullptr ? 1 : 0;
        return n;
    }
    // Kills the unit of character i by `killer` (null: no killer).
    void KillUnitOf(int i, Character* killer) {
        Controllable* u = GetCharacter(i)->GetUnit();
        ASSERT_NE(u, nullptr);
        auto* soldier = static_cast<EntitySoldier*>(u->GetEntity());
        DamageOwner owner(killer, nullptr, killer != nullptr ? killer->GetTeamIndex() : 0, nullptr, nullptr);
        soldier->Kill(&owner, false);
        dead.push_back(soldier);
    }

    std::unique_ptr<EntitySoldierClass> soldierRoot;
    std::unique_ptr<CommandBuildingClass> postRoot;
    EntitySoldierClass* troopers[3] = {};
    std::vector<std::unique_ptr<EntitySoldierClass>> ownedClasses;
    std::unique_ptr<CommandBuilding> posts[3];
    std::vector<EntitySoldier*> dead;
};
