// The fixture of the AI goal tests: soldiers with characters (bots with
// their unit controllers, or humans), command posts of a team, teams 1 and 2
// hostile, the AI set up and the mission clock at 0; manager runs a mission
// second apart.
//
//   class Goals : public goal_test::GoalWorld {};
//   CommandPost* p = MakePost(2, Vector3(40, 0, 0));
//   Character* bot = Member(1);
//   Runs(1);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/ScriptRegistration.h"
#include "base/StringPool.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace goal_test {

class GoalWorld : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateTeams();
        StringPool::Reset();
        InitCommandPostTables();
        RegisterScriptCallbacks();
        postRoot = std::make_unique<CommandBuildingClass>(HashName("test_goalpost"));
        GameObject::SetTeamRelation(1, 2, -1);
        GameObject::SetTeamRelation(2, 1, -1);
        GameObject::SetTeamRelation(1, 1, 1);
        GameObject::SetTeamRelation(2, 2, 1);
        SetupAI();
        SetMissionTimeForTests(0.0f);
    }
    void TearDown() override {
        SetMissionTimeForTests(-1.0f);
        CleanupAI();
        for (Character* c : bots) c->SetUnit(nullptr);
        soldiers.clear();
        hosts.clear();
        DeleteCommandPosts();
        DestroyTeams();
        postRoot.reset();
        StringPool::Free();
        SoldierWorld::TearDown();
    }
    CommandPost* MakePost(int32_t team, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        const std::string name = "cp" + std::to_string(hosts.size() + 1);
        desc.objectId = HashName(name.c_str());
        InternName(desc.objectId, name.c_str());
        auto* host = static_cast<CommandBuilding*>(postRoot->CreateObject(desc));
        hosts.emplace_back(host);
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        host->SetInstanceProperty(CommandPost::kInstRadius, "5");
        host->Initialize();
        return host->GetPost();
    }
    // A soldier of the team with a character (a bot with its unit controller unless player >= 0).
    Character* Member(int32_t team, int32_t player = -1, const Vector3& at = Vector3(0, 0, 0)) {
        EntitySoldier* s = Spawn(at, player);
        s->SetTeam(team);
        Character* c = Character::TakeFreeRecord();
        c->Setup(team, u"unit", player);
        s->SetCharacter(c);
        c->SetUnit(s);
        if (player < 0) s->CreateController();
        bots.push_back(c);
        return c;
    }
    static UnitController* Unit(Character* c) { return UnitController::Cast(c->GetControllable()); }
    // Manager runs, one mission second apart.
    void Runs(int n) {
        for (int i = 0; i < n; ++i) {
            SetMissionTimeForTests(GetMissionTime() + 1.0f);
            AI::AIGoalManager::Get()->Run(1.0f);
        }
    }
    void Thinks() {
        for (Character* c : bots)
            if (UnitController* u = Unit(c)) u->Think(GetMissionTime());
    }
    AI::AIGoalManager& Manager() { return *AI::AIGoalManager::Get(); }

    std::unique_ptr<CommandBuildingClass> postRoot;
    std::vector<std::unique_ptr<GameObject>> hosts;
    std::vector<Character*> bots;
};

}  // namespace goal_test
