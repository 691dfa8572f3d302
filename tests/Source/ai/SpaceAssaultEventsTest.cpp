// The space-assault mode's critical hit out of sight: an unseen AI flyer
// hostile to a team deals one of the team's critical systems five shots of
// its best weapon (at most 15000, no more than the system's health), owned by
// the flyer; never in the first 30 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "AICombatWorld.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/CombatHelper.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/control/CameraServices.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/SpaceAssault.h"

namespace {

using namespace ai_combat;

class SpaceAssaultEvents : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        GameObject::SetTeamRelation(1, 2, -1);
        GameObject::SetTeamRelation(2, 1, -1);
        GameObject::SetTeamRelation(1, 1, 1);
        GameObject::SetTeamRelation(2, 2, 1);
        SpaceAssault::Get().Reset();
        SpaceAssault::Get().Enable(true);
        AIDifficulty::Reset();
    }
    void TearDown() override {
        SpaceAssault::Get().Reset();
        SpaceAssault::Get().Enable(false);
        weapons.clear();
        AICombatWorld::TearDown();
    }
    // An AI flyer of team 2 far beyond every camera, holding a rifle.
    Controllable* Flyer() {
        GameObject* o = Object("EntityFlyer", Vector3(5000, 0, 0), 2);
        ArmedUnit* unit = Unit(o, nullptr);
        WeaponDesc d;
        d.owner = unit;
        d.clipCount = 4;
        weapons.emplace_back(rifle->CreateWeapon(d));
        unit->weapon = weapons.back().get();
        unit->SetController(new (std::nothrow) UnitMobileController(unit), true);
        return unit;
    }
    // Events a mission minute apart until the system's health changes (each event picks either team).
    float RunUntilHit(GameObject* system, float from) {
        const float before = system->GetHealth();
        for (int i = 1; i <= 60 && system->GetHealth() == before; ++i) {
            SetMissionTimeForTests(from + 60.0f * static_cast<float>(i));
            AIDifficulty::RunSpaceAssaultEvents();
        }
        return before - system->GetHealth();
    }
    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> weapons;
};

TEST_F(SpaceAssaultEvents, AnUnseenFlyerHitsACriticalSystemWithFiveShotsOfItsBestWeapon) {
    Controllable* flyer = Flyer();
    GameObject* engine = Object("EntityBuilding", Vector3(0, 0, 0), 1, 100000.0f);
    ASSERT_TRUE(SpaceAssault::Get().AddCriticalSystem(engine, 10, 0.5f, 0.5f, true));
    ASSERT_FALSE(IsPointInAnyCameraView(Vector3(5000, 0, 0), 100.0f, 3000.0f));
    float damage = 0.0f, shield = 0.0f;
    ASSERT_TRUE(EstimateWeaponDamage(flyer, flyer->GetWeapon(0), engine, &damage, &shield));
    const float expected = std::min(5.0f * (shield > damage ? 2.0f * shield : damage), 15000.0f);
    ASSERT_GT(expected, 0.0f);

    SetMissionTimeForTests(29.0f);
    AIDifficulty::RunSpaceAssaultEvents();
    EXPECT_EQ(engine->GetHealth(), 100000.0f) << "not in the first 30 s";
    EXPECT_NEAR(RunUntilHit(engine, 29.0f), expected, 1e-2f);
    EXPECT_EQ(engine->GetLastDamage().object, flyer->GetEntity()) << "owned by the flyer";
    EXPECT_TRUE(flyer->GetEntity()->IsAlive()) << "no friend of it is there to lose it";

    // A system with less health left than the hit loses just that and is destroyed.
    engine->SetHealth(expected * 0.5f, false);
    EXPECT_NEAR(RunUntilHit(engine, GetMissionTime()), expected * 0.5f, 1e-2f);
    EXPECT_FALSE(engine->IsAlive());
}

}  // namespace
